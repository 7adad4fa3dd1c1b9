/*
 * Signs and verifies messages with Ed25519, computes SHA-256 digests and converts bytes to and
 * from Base64 text. A key in text form is trimmed, decoded and measured before use; whatever is
 * unusable becomes empty bytes, which verification then refuses by length. Signing and public-key
 * derivation both start from a 32-byte seed, turned into an OpenSSL key for that one call.
 * Verification reports failure as false, while the seed and decoding functions throw
 * ValidationError.
 */
#include "updates/signing.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

#include "core/exceptions.h"
#include "core/texto.h"
#include "updates/embutido.h"

namespace ravelin {

namespace {

// Deleter that lets a unique_ptr release the key on every way out, including the throws in the
// signing functions.
struct LiberaChave {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct LiberaContexto {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Chave = std::unique_ptr<EVP_PKEY, LiberaChave>;
using Contexto = std::unique_ptr<EVP_MD_CTX, LiberaContexto>;

Chave chave_privada(std::span<const std::uint8_t> semente) {
  if (semente.size() != TAMANHO_SEMENTE) throw ValidationError("A semente Ed25519 deve ter 32 bytes.");
  Chave k(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, semente.data(), semente.size()));
  if (!k) throw ValidationError("Semente Ed25519 recusada.");
  return k;
}

// Values 62 and 63 are "-" and "_" here; de_texto maps them to "+" and "/", the only forms
// valor_base64 knows.
constexpr char ALFABETO[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int valor_base64(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

[[noreturn]] void invalido() { throw ValidationError("Texto base64 invalido."); }

}  // namespace

bool verificar(std::span<const std::uint8_t> publica, std::span<const std::uint8_t> assinatura,
               std::span<const std::uint8_t> mensagem) {
  if (publica.size() != TAMANHO_CHAVE_PUBLICA || assinatura.size() != TAMANHO_ASSINATURA) return false;
  Chave k(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publica.data(), publica.size()));
  Contexto ctx(EVP_MD_CTX_new());
  if (!k || !ctx) return false;
  // No digest is named because Ed25519 does its own hashing; OpenSSL therefore takes the message
  // in one call, not in successive updates.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) != 1) return false;
  // An empty message must still pass a valid pointer.
  static const std::uint8_t nada = 0;
  // OpenSSL answers 0 for a wrong signature and may answer a negative value for other errors, so
  // only 1 counts as success.
  return EVP_DigestVerify(ctx.get(), assinatura.data(), assinatura.size(),
                          mensagem.empty() ? &nada : mensagem.data(), mensagem.size()) == 1;
}

std::string para_texto(std::span<const std::uint8_t> bruto) {
  std::string t;
  // The exact unpadded length, rounded up: 32 bytes give (128 + 2) / 3 = 43 characters, 64 bytes
  // give 86.
  t.reserve((bruto.size() * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= bruto.size(); i += 3) {
    const std::uint32_t v = (bruto[i] << 16) | (bruto[i + 1] << 8) | bruto[i + 2];
    for (int s = 18; s >= 0; s -= 6) t += ALFABETO[(v >> s) & 63];
  }
  // One leftover byte gives two characters, two give three, with the unused low bits zero. The
  // byte 65 splits into 16 and 16, written "QQ".
  if (const std::size_t resto = bruto.size() - i; resto > 0) {
    std::uint32_t v = bruto[i] << 16;
    if (resto == 2) v |= bruto[i + 1] << 8;
    t += ALFABETO[(v >> 18) & 63];
    t += ALFABETO[(v >> 12) & 63];
    if (resto == 2) t += ALFABETO[(v >> 6) & 63];
  }
  return t;
}

Bytes de_texto(std::string_view texto) {
  std::string limpo;
  // Works on code points, so the blank test sees whole characters rather than single UTF-8 bytes.
  for (char32_t c : para_u32(texto)) {
    if (espaco_em_branco(c)) continue;
    if (c == U'-') c = U'+';
    if (c == U'_') c = U'/';
    limpo += para_utf8(c);
  }
  while (limpo.size() % 4 != 0) limpo += '=';

  // Characters outside the alphabet are skipped; enough "=" after two or three characters of
  // a group ends the text, as the usual lenient decoders do.
  Bytes saida;
  std::uint32_t acumulado = 0;
  int posicao = 0;
  int preenchimento = 0;
  for (char c : limpo) {
    if (c == '=') {
      // Two characters need two "=" and three need one. "QQ==" accumulates 16 * 64 + 16 = 1040,
      // and 1040 >> 4 = 65 is its single byte.
      if (posicao >= 2 && posicao + ++preenchimento >= 4) {
        // A group closed by padding leaves its whole bytes.
        saida.push_back(static_cast<std::uint8_t>(acumulado >> (posicao == 2 ? 4 : 10)));
        if (posicao == 3) saida.push_back(static_cast<std::uint8_t>(acumulado >> 2));
        posicao = 0;
        break;
      }
      continue;
    }
    const int v = valor_base64(c);
    if (v < 0) continue;
    preenchimento = 0;
    acumulado = (acumulado << 6) | static_cast<std::uint32_t>(v);
    if (++posicao == 4) {
      saida.push_back(static_cast<std::uint8_t>(acumulado >> 16));
      saida.push_back(static_cast<std::uint8_t>(acumulado >> 8));
      saida.push_back(static_cast<std::uint8_t>(acumulado));
      acumulado = 0;
      posicao = 0;
    }
  }
  // An unfinished group is an error: "AAAAA" yields three bytes, then one character holding 6
  // bits, too few for a byte, and padding cannot close it.
  if (posicao != 0) invalido();
  return saida;
}

std::string chave_publica_texto() { return std::string(embutido::chave_publica()); }

Bytes chave_publica() { return chave_publica_de(embutido::chave_publica()); }

Bytes chave_publica_de(std::string_view bruto) {
  const std::string_view texto = aparar(bruto);
  if (texto.empty()) return {};
  try {
    Bytes k = de_texto(texto);
    // A wrong length is answered like undecodable text, so callers have one case to test: empty.
    return k.size() == TAMANHO_CHAVE_PUBLICA ? k : Bytes{};
  } catch (const ValidationError&) {
    return {};
  }
}

Bytes assinar(std::span<const std::uint8_t> semente, std::span<const std::uint8_t> mensagem) {
  Chave k = chave_privada(semente);
  Contexto ctx(EVP_MD_CTX_new());
  Bytes assinatura(TAMANHO_ASSINATURA);
  // In and out: OpenSSL reads the room available here and writes back the length used.
  std::size_t tamanho = assinatura.size();
  static const std::uint8_t nada = 0;
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) != 1 ||
      EVP_DigestSign(ctx.get(), assinatura.data(), &tamanho, mensagem.empty() ? &nada : mensagem.data(),
                     mensagem.size()) != 1)
    throw ValidationError("Falha ao assinar com Ed25519.");
  return assinatura;
}

Bytes derivar_publica(std::span<const std::uint8_t> semente) {
  Chave k = chave_privada(semente);
  Bytes publica(TAMANHO_CHAVE_PUBLICA);
  std::size_t tamanho = publica.size();
  if (EVP_PKEY_get_raw_public_key(k.get(), publica.data(), &tamanho) != 1)
    throw ValidationError("Falha ao derivar a chave pública Ed25519.");
  return publica;
}

std::pair<Bytes, Bytes> gerar_par() {
  Bytes semente(TAMANHO_SEMENTE);
  if (RAND_bytes(semente.data(), static_cast<int>(semente.size())) != 1)
    throw ValidationError("Sem fonte segura de números aleatórios.");
  // Must come before the return, which moves the seed away.
  Bytes publica = derivar_publica(semente);
  return {std::move(semente), std::move(publica)};
}

ResumoSha256::ResumoSha256() : contexto_(EVP_MD_CTX_new()) {
  if (!contexto_ || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(contexto_), EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 indisponível");
}

ResumoSha256::~ResumoSha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(contexto_)); }

void ResumoSha256::atualizar(const void* dados, std::size_t n) {
  EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(contexto_), dados, n);
}

// Call once, after the last atualizar: the context takes no more data once finalised. The 32
// digest bytes become 64 characters.
std::string ResumoSha256::hexadecimal() {
  std::uint8_t bruto[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(contexto_), bruto, &tamanho);
  // Qualified because the member of the same name hides the free function.
  return ravelin::hexadecimal({bruto, tamanho});
}

std::string hexadecimal(std::span<const std::uint8_t> bytes) {
  static constexpr char D[] = "0123456789abcdef";
  std::string t;
  t.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    t += D[b >> 4];
    t += D[b & 15];
  }
  return t;
}

bool iguais_em_tempo_constante(std::string_view a, std::string_view b) {
  // Different lengths answer at once, so only the content is compared in constant time, not the
  // length.
  if (a.size() != b.size()) return false;
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace ravelin
