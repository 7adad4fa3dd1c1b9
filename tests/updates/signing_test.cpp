/*
 * Checks Ed25519 signing and verification, the Base64 text forms, and the reading of a public key
 * from text. The fixture derives a public key from one fixed seed and signs one message with it;
 * the tests then alter copies of those three values, or pass them to openssl and back. The Base64
 * and key tests need no fixture and work on literal bytes or on a key derived from the same seed.
 */
#include "updates/signing.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../core/programa_externo.h"
#include "../core/recusa.h"
#include "../security/pasta_temporaria.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;

Bytes bytes(std::string_view t) { return Bytes(t.begin(), t.end()); }

// A file that can't be opened reads as empty bytes instead of failing here, so callers check the
// program's exit status first.
Bytes ler(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

// The stream closes when the function returns, which puts the bytes on disk before openssl is
// started on the file.
void gravar(const fs::path& p, const Bytes& b) {
  std::ofstream f(p, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bytes juntar(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A fixed seed makes the signatures repeatable.
const Bytes SEMENTE = [] {
  Bytes s(TAMANHO_SEMENTE);
  // The bytes run 1, 8, 15 and so on; with 32 of them the last is 31 * 7 + 1 = 218, so no value
  // wraps.
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return s;
}();

class Assinatura : public ::testing::Test {
 protected:
  Bytes publica = derivar_publica(SEMENTE);
  Bytes mensagem = bytes("lista de versões");
  // Members are initialised in the order they are declared, so the message must stay above the
  // signature that is made from it.
  Bytes assinatura = assinar(SEMENTE, mensagem);
};

TEST_F(Assinatura, ConfereAMensagemAssinada) {
  EXPECT_EQ(assinatura.size(), TAMANHO_ASSINATURA);
  EXPECT_TRUE(verificar(publica, assinatura, mensagem));
  auto [semente, outra] = gerar_par();
  EXPECT_EQ(derivar_publica(semente), outra);
  // An empty message is valid input and gets a signature of its own.
  EXPECT_TRUE(verificar(outra, assinar(semente, {}), {}));
}

TEST_F(Assinatura, RecusaTamanhosErradosEQualquerByteTrocado) {
  Bytes curta(assinatura.begin(), assinatura.end() - 1);
  Bytes longa = juntar(assinatura, {0});
  Bytes chave_curta(publica.begin(), publica.end() - 1);
  EXPECT_FALSE(verificar(publica, curta, mensagem));
  EXPECT_FALSE(verificar(publica, longa, mensagem));
  EXPECT_FALSE(verificar(chave_curta, assinatura, mensagem));
  // Each round damages a copy of just one of the three inputs. Comparing addresses decides which
  // one, and the other two stay good, so a refusal can only come from the changed byte.
  for (Bytes* alvo : {&mensagem, &assinatura, &publica}) {
    // First, middle and last byte. In a 64-byte signature these are 0, 32 and 63, which touch both
    // of its 32-byte halves.
    for (std::size_t i : {std::size_t{0}, alvo->size() / 2, alvo->size() - 1}) {
      Bytes copia = *alvo;
      copia[i] ^= 0x01;
      Bytes m = alvo == &mensagem ? copia : mensagem;
      Bytes s = alvo == &assinatura ? copia : assinatura;
      Bytes k = alvo == &publica ? copia : publica;
      EXPECT_FALSE(verificar(k, s, m)) << "byte " << i;
    }
  }
}

// The second half of a signature is a number S, and the base point has order L, so S + L satisfies
// the same curve equation as S. Only an explicit check that S is below L refuses it; without that
// check one message would have several valid signatures.
TEST_F(Assinatura, RecusaSMaisAOrdemDoGrupo) {
  // L = 2^252 + 27742317777372353535851937790883648493, little-endian.
  static const std::uint8_t L[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                     0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                                     0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
  Bytes s = assinatura;
  unsigned vai_um = 0;
  for (int i = 0; i < 32; ++i) {
    // Byte-by-byte addition from the low end: 0xff + 0xed gives 0x1ec, which stores 0xec and
    // carries 1.
    unsigned soma = s[32 + i] + L[i] + vai_um;
    s[32 + i] = static_cast<std::uint8_t>(soma);
    vai_um = soma >> 8;
  }
  // S is below L and L is below 2^253, so the sum stays under 2^254 and fits in the 32 bytes.
  ASSERT_EQ(vai_um, 0u);
  EXPECT_FALSE(verificar(publica, s, mensagem));
}

// The command-line tool of the same library is a second signer with its own key handling.
TEST_F(Assinatura, OutroAssinanteConfereAsNossasEViceVersa) {
  teste::PastaTemporaria pasta;
  // openssl wants keys in DER, so a fixed header goes before the raw bytes: 16 + 32 = 48 for the
  // private key, 12 + 32 = 44 for the public one.
  const Bytes pkcs8 = juntar({0x30, 0x2e, 0x02, 0x01, 0x00, 0x30, 0x05, 0x06, 0x03, 0x2b, 0x65, 0x70, 0x04, 0x22, 0x04, 0x20},
                             SEMENTE);
  const Bytes spki = juntar({0x30, 0x2a, 0x30, 0x05, 0x06, 0x03, 0x2b, 0x65, 0x70, 0x03, 0x21, 0x00}, publica);
  gravar(pasta / "privada.der", pkcs8);
  gravar(pasta / "publica.der", spki);
  gravar(pasta / "mensagem", mensagem);
  gravar(pasta / "nossa.sig", assinatura);

  // The -rawin option hands over the message itself and not a digest, since Ed25519 does its own
  // hashing.
  auto r = teste::rodar_programa({"openssl", "pkeyutl", "-sign", "-rawin", "-inkey", (pasta / "privada.der").string(),
                                  "-keyform", "DER", "-in", (pasta / "mensagem").string(), "-out",
                                  (pasta / "deles.sig").string()},
                                 pasta / "saida1");
  ASSERT_EQ(r.status, 0) << r.texto;
  const Bytes deles = ler(pasta / "deles.sig");
  EXPECT_EQ(deles, assinatura);  // Ed25519 is deterministic
  EXPECT_TRUE(verificar(publica, deles, mensagem));

  r = teste::rodar_programa({"openssl", "pkeyutl", "-verify", "-rawin", "-pubin", "-inkey",
                             (pasta / "publica.der").string(), "-keyform", "DER", "-in", (pasta / "mensagem").string(),
                             "-sigfile", (pasta / "nossa.sig").string()},
                            pasta / "saida2");
  EXPECT_EQ(r.status, 0) << r.texto;

  r = teste::rodar_programa({"openssl", "genpkey", "-algorithm", "ed25519", "-outform", "DER", "-out",
                             (pasta / "nova.der").string()},
                            pasta / "saida3");
  ASSERT_EQ(r.status, 0) << r.texto;
  const Bytes nova = ler(pasta / "nova.der");
  // The size is asserted first because the next step counts back 32 bytes from the end, where the
  // seed lies in this layout.
  ASSERT_EQ(nova.size(), 48u);
  const Bytes semente_deles(nova.end() - 32, nova.end());
  r = teste::rodar_programa({"openssl", "pkeyutl", "-sign", "-rawin", "-inkey", (pasta / "nova.der").string(),
                             "-keyform", "DER", "-in", (pasta / "mensagem").string(), "-out",
                             (pasta / "nova.sig").string()},
                            pasta / "saida4");
  ASSERT_EQ(r.status, 0) << r.texto;
  EXPECT_TRUE(verificar(derivar_publica(semente_deles), ler(pasta / "nova.sig"), mensagem));
}

TEST(Base64, AsTresGrafiasDaoOsMesmosBytes) {
  const Bytes b = {0xfb, 0xff, 0xbf, 0x00, 0x3e, 0x3f, 0x41};
  const std::string url = para_texto(b);
  EXPECT_EQ(url, "-_-_AD4_QQ");
  EXPECT_EQ(de_texto(url), b);
  // The same bytes in the standard alphabet with padding, then in the URL alphabet broken up by
  // spaces, tabs and line ends.
  EXPECT_EQ(de_texto("+/+/AD4/QQ=="), b);
  EXPECT_EQ(de_texto("-_-_\n AD4_\r\n\tQQ"), b);
  // Lengths 0 to 6 cover each remainder modulo 3, so the unpadded ends of two and three characters
  // are both tried.
  for (std::size_t n = 0; n <= 6; ++n) {
    Bytes parte(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(de_texto(para_texto(parte)), parte) << n;
  }
}

TEST(Base64, TextoQueNaoDecodificaERecusado) {
  // One character beyond a group of four holds only 6 bits, too few for a byte, so lengths 1 and 5
  // are refused, with padding or without.
  for (const char* t : {"A", "AAAAA", "A===", "*"})
    EXPECT_EQ(mensagem_de_recusa([&] { de_texto(t); }), t == std::string("*") ? "" : "Texto base64 invalido.") << t;
  EXPECT_TRUE(de_texto("").empty());
}

TEST(ChavePublica, TextosRuinsDaoBytesVazios) {
  const Bytes k = derivar_publica(SEMENTE);
  const std::string texto = para_texto(k);
  EXPECT_EQ(texto.size(), 43u);
  EXPECT_EQ(chave_publica_de("  " + texto + "\n"), k);
  // A key is 32 bytes, or 43 characters. Cutting one leaves 31 bytes and adding four makes 35;
  // both decode, so it is the length that rules them out. The lone "A" shows that a decoding
  // refusal also ends as empty bytes here, not as an error.
  for (const std::string& ruim : {std::string(""), std::string("   "), texto.substr(0, 42), texto + "AAAA", std::string("A")})
    EXPECT_TRUE(chave_publica_de(ruim).empty()) << ruim;
  // The build under test carries no key: no list can be trusted.
  EXPECT_EQ(chave_publica_texto(), "");
  EXPECT_TRUE(chave_publica().empty());
}

}  // namespace
}  // namespace ravelin
