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
// The most one release-list query may take, redirects included: the time-out of each read
// alone lets a server that trickles a byte now and then hold a check for hours.
inline constexpr double PRAZO_CONSULTA_S = 30.0;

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
// Asked before each block of a query or a download and every tenth of a second while the
// server is silent; true stops it.
using CanceladoDownload = std::function<bool()>;

// The build's release-list address, trimmed; empty (with a warning) when it is not HTTPS.
std::string url_configurada();
bool habilitado();

// What tests replace: the certificates trusted, the publisher key, the download's time-out
// and the query's deadline. The program uses the defaults.
struct AjustesDoCliente {
  std::string arquivo_ca{};          // empty: the system's store
  std::optional<Bytes> chave{};      // none: the build's key
  double timeout_download = TIMEOUT_DOWNLOAD_S;
  double prazo_consulta = PRAZO_CONSULTA_S;
};

class UpdateClient {
 public:
  // A given address is used unchanged (empty switches the client off); none takes the build's.
  explicit UpdateClient(std::optional<std::string> url = std::nullopt, double timeout = TIMEOUT_S,
                        AjustesDoCliente ajustes = {});

  const std::string& url() const { return url_; }
  double timeout() const { return timeout_; }
  bool habilitado() const { return !url_.empty(); }

  // Never raises; ends soon after `cancelado` answers true.
  Consulta consultar(const CanceladoDownload& cancelado = {}) const;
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
