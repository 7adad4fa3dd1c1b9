#pragma once
// Ed25519 verification (OpenSSL, no fallback), the Base64 text form in which keys and signed
// data travel inside JSON, and the publisher key the build carries. The program only
// verifies; the signing helpers serve the publisher's side and the tests.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravelin {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t TAMANHO_SEMENTE = 32;
inline constexpr std::size_t TAMANHO_CHAVE_PUBLICA = 32;
inline constexpr std::size_t TAMANHO_ASSINATURA = 64;

inline std::span<const std::uint8_t> bytes_de(std::string_view texto) {
  return {reinterpret_cast<const std::uint8_t*>(texto.data()), texto.size()};
}

// True only for the Ed25519 signature of the message under that key. Never raises.
bool verificar(std::span<const std::uint8_t> publica, std::span<const std::uint8_t> assinatura,
               std::span<const std::uint8_t> mensagem);

// URL-safe alphabet, no trailing "=".
std::string para_texto(std::span<const std::uint8_t> bruto);
// Either alphabet, with or without "=", blanks and line breaks anywhere; ValidationError
// "Texto base64 invalido." when it does not decode.
Bytes de_texto(std::string_view texto);

// The key text compiled into this build (empty: no key, no list is trusted).
std::string chave_publica_texto();
// A key text as 32 bytes; empty bytes for an empty text, one that does not decode or one of
// another length. Never raises.
Bytes chave_publica_de(std::string_view texto);
// The compiled key as 32 bytes, or empty bytes when there is no usable key. Decoded at every
// call. Never raises.
Bytes chave_publica();

// Publisher side. ValidationError for a seed of the wrong size.
Bytes assinar(std::span<const std::uint8_t> semente, std::span<const std::uint8_t> mensagem);
Bytes derivar_publica(std::span<const std::uint8_t> semente);
// A new seed from the system's secure random source, and its public key.
std::pair<Bytes, Bytes> gerar_par();

// SHA-256 fed block by block, so that no file is held in memory whole.
class ResumoSha256 {
 public:
  ResumoSha256();
  ~ResumoSha256();
  ResumoSha256(const ResumoSha256&) = delete;
  ResumoSha256& operator=(const ResumoSha256&) = delete;
  void atualizar(const void* dados, std::size_t n);
  // Lower-case hexadecimal; ends the digest.
  std::string hexadecimal();

 private:
  void* contexto_;
};

// Lower-case hexadecimal text of bytes, and a comparison whose time does not depend on
// where two texts differ.
std::string hexadecimal(std::span<const std::uint8_t> bytes);
bool iguais_em_tempo_constante(std::string_view a, std::string_view b);

}  // namespace ravelin
