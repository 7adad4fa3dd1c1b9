/*
 * Supplies the update tests with signed release lists and with scoped changes to the process
 * environment. A list goes from lancamento_json to payload_de, which turns it into text, and then
 * to envelope_de, which signs that text; lista_assinada joins the last two steps. The two classes
 * save an environment variable, replace it and put it back on destruction, so they suit code that
 * reads it while they are alive.
 */
#pragma once
// A test publisher: a fixed seed, its key, and signed release lists built from JSON.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "updates/manifest.h"
#include "updates/signing.h"

namespace ravelin::teste {

using Json = nlohmann::ordered_json;

// Computed, not random, so the key pair is the same on each run. The bytes fall by 3 from 200:
// 200, 197, 194.
inline const Bytes SEMENTE_DO_FORNECEDOR = [] {
  Bytes s(TAMANHO_SEMENTE);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint8_t>(200 - i * 3);
  return s;
}();

inline Bytes chave_do_fornecedor() { return derivar_publica(SEMENTE_DO_FORNECEDOR); }

// Has the length and alphabet of a SHA-256 in hexadecimal, which is enough for tests that never
// compare it with a file.
inline const std::string SHA_EXEMPLO(64, 'a');

inline Json lancamento_json(std::string versao, std::string canal = "estavel", std::string minima = "") {
  return {{"versao_produto", versao},
          {"canal", canal},
          {"url", "https://exemplo.test/baixar/Ravelin-" + versao + ".exe"},
          {"sha256", SHA_EXEMPLO},
          {"tamanho", 1000},
          {"versao_minima", minima}};
}

// Returns the exact text to be signed. Serialising the JSON again later could change a byte and
// break the signature.
inline std::string payload_de(const Json& lancamentos, std::string publicado_em = "2026-12-01T10:00:00") {
  Json p = {{"versao", 1}, {"produto", "Ravelin"}, {"publicado_em", publicado_em}, {"lancamentos", lancamentos}};
  return p.dump();
}

// The envelope of payload bytes signed as the publisher signs them (label first), or not.
inline std::string envelope_de(std::string_view payload, bool com_rotulo = true,
                               const Bytes& semente = SEMENTE_DO_FORNECEDOR) {
  // The label goes into the signed message but not into the payload sent. Without it the signature
  // is correct for the payload alone, which a reader that adds the label must reject.
  std::string mensagem = (com_rotulo ? std::string(ROTULO_ATUALIZACAO) : std::string()) + std::string(payload);
  Json e = {{"payload", para_texto(bytes_de(payload))}, {"assinatura", para_texto(assinar(semente, bytes_de(mensagem)))}};
  return e.dump(2);
}

inline std::string lista_assinada(const Json& lancamentos, std::string publicado_em = "2026-12-01T10:00:00") {
  return envelope_de(payload_de(lancamentos, std::move(publicado_em)));
}

}  // namespace ravelin::teste

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "../security/pasta_temporaria.h"

namespace ravelin::teste {

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ler_arquivo(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Creates the parent folders first and replaces existing content.
inline void gravar_arquivo(const std::filesystem::path& p, std::string_view texto) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary);
  f << texto;
}

// The user data folder (XDG_DATA_HOME) in a fresh temporary folder while alive.
class DadosIsolados {
 public:
  // The old value is copied before setenv, which may invalidate the pointer from getenv. tinha_
  // keeps an unset variable apart from one set to empty.
  DadosIsolados() {
    const char* antes = std::getenv("XDG_DATA_HOME");
    if (antes) antes_ = antes;
    tinha_ = antes != nullptr;
    ::setenv("XDG_DATA_HOME", raiz_.caminho().c_str(), 1);
  }
  ~DadosIsolados() {
    if (tinha_)
      ::setenv("XDG_DATA_HOME", antes_.c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
  }
  // Only builds the path; the folder is not created here.
  std::filesystem::path dados() const { return raiz_ / "Ravelin"; }
  std::filesystem::path pacotes() const { return dados() / "atualizacoes"; }
  std::filesystem::path estado() const { return dados() / "atualizacoes.estado"; }
  const PastaTemporaria& raiz() const { return raiz_; }

 private:
  // A member is destroyed after the destructor body, so the variable no longer points at this
  // folder when the folder goes.
  PastaTemporaria raiz_;
  std::string antes_;
  bool tinha_ = false;
};

// The process's time zone set to `fuso` (a POSIX zone text) while alive.
class FusoFixo {
 public:
  // The C library caches the zone, so tzset has to follow the change of TZ, here and again on
  // restoring.
  explicit FusoFixo(const char* fuso) {
    const char* antes = std::getenv("TZ");
    if (antes) antes_ = antes;
    tinha_ = antes != nullptr;
    ::setenv("TZ", fuso, 1);
    ::tzset();
  }
  ~FusoFixo() {
    if (tinha_)
      ::setenv("TZ", antes_.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::string antes_;
  bool tinha_ = false;
};

}  // namespace ravelin::teste
