#pragma once
// The network side of updates: the signed release list and the package download, HTTPS on
// every hop. Nothing about the user or the machine is sent, and a downloaded file takes its
// final name only once its size and SHA-256 match the signed list.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/exceptions.h"
#include "updates/manifest.h"

namespace ravelin {

inline constexpr double TIMEOUT_S = 8.0;
inline constexpr double TIMEOUT_DOWNLOAD_S = 60.0;
inline constexpr std::size_t LIMITE_MANIFESTO = 262144;
inline constexpr std::size_t BLOCO = 262144;
inline constexpr std::string_view SUFIXO_PARCIAL = ".parcial";
inline constexpr int MAXIMO_REDIRECIONAMENTOS = 10;

// A download that did not end in a verified file, for any reason; the message is ready to
// show.
class ErroDownload : public RavelinError {
 public:
  explicit ErroDownload(const std::string& mensagem) : RavelinError(mensagem) {}
};

struct Consulta {
  bool online = false;
  std::optional<Manifesto> manifesto{};
  std::string mensagem{};
};

using ProgressoDownload = std::function<void(std::int64_t feitos, std::int64_t total)>;
using CanceladoDownload = std::function<bool()>;

// The build's release-list address, trimmed; empty (with a warning) when it is not HTTPS.
std::string url_configurada();
bool habilitado();

// What tests replace: the certificates trusted, the publisher key and the download's
// time-out. The program uses the defaults.
struct AjustesDoCliente {
  std::string arquivo_ca{};          // empty: the system's store
  std::optional<Bytes> chave{};      // none: the build's key
  double timeout_download = TIMEOUT_DOWNLOAD_S;
};

class UpdateClient {
 public:
  // A given address is used unchanged (empty switches the client off); none takes the build's.
  explicit UpdateClient(std::optional<std::string> url = std::nullopt, double timeout = TIMEOUT_S,
                        AjustesDoCliente ajustes = {});

  const std::string& url() const { return url_; }
  double timeout() const { return timeout_; }
  bool habilitado() const { return !url_.empty(); }

  // Never raises.
  Consulta consultar() const;
  // Returns `destino`; raises ErroDownload on every other outcome, leaving no partial file
  // and whatever was under `destino` before untouched.
  std::filesystem::path baixar(const Lancamento& lancamento, const std::filesystem::path& destino,
                               const ProgressoDownload& progresso = {},
                               const CanceladoDownload& cancelado = {}) const;

 private:
  std::string url_;
  double timeout_;
  AjustesDoCliente ajustes_;
};

}  // namespace ravelin
