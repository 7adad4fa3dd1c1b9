/*
 * Exercises the update manifest from signed envelope to the release offered for an installed
 * version. Helpers build and sign a JSON document, the reader checks the envelope, the signature,
 * the payload and then each release, and the tests compare the result and the exact log lines. Two
 * parametrised suites separate damage that costs one release from damage that costs the whole
 * document, and a third covers the choice of an offer. The remaining tests cover the key,
 * ordering, dates, package file names and a round trip through the generator. No server is started
 * here; everything is read from strings in memory.
 */
#include "updates/manifest.h"

#include <gtest/gtest.h>

#include <functional>

#include "../core/recusa.h"
#include "apoio.h"
#include "core/concatenar.h"
#include "core/log.h"
#include "updates/manifest_json.h"
#include "updates/tempo.h"

namespace ravelin {
namespace {

using teste::Json;

// Reads with the public key that matches the helpers' default signature, so a refusal comes from
// the document under test. Tests about the key itself call ler_manifesto directly.
std::optional<Manifesto> ler(const std::string& envelope) { return ler_manifesto(envelope, teste::chave_do_fornecedor()); }

// One change to a good 0.4.0 release and what the reader should make of it. The change works in
// place and may replace the whole entry, as the last case does with the number 42.
struct CasoDeLancamento {
  const char* nome;
  std::function<void(Json&)> mudar;
  // Three meanings: empty for accepted, "-" for dropped without a log line, and anything else for
  // dropped with exactly that line.
  const char* aviso;  // empty: accepted
  // Runs on the release as read, and only when it is accepted. Left empty, acceptance alone is
  // enough.
  std::function<void(const Lancamento&)> conferir = {};
};

class LeituraDeLancamento : public ::testing::TestWithParam<CasoDeLancamento> {};

// Each case sits beside a good release, which must stay usable whatever happens to it.
TEST_P(LeituraDeLancamento, AceitaOuDescartaSozinho) {
  const auto& caso = GetParam();
  Json entrada = teste::lancamento_json("0.4.0");
  caso.mudar(entrada);
  // Declared after the entry is built, just before reading, so that the lines compared below are
  // those of the reader.
  CapturaDeLog log;
  auto m = ler(teste::lista_assinada(Json::array({entrada, teste::lancamento_json("0.3.5")})));
  ASSERT_TRUE(m);
  const std::string aviso = caso.aviso;
  if (aviso.empty()) {
    // A failed size check must stop the test here, because the next line indexes the list.
    ASSERT_EQ(m->lancamentos.size(), 2u) << log.mensagens().size();
    // Index 0 is the changed release: the reader sorts newest first, and no accepted case alters
    // the version, so 0.4.0 comes before 0.3.5.
    if (caso.conferir) caso.conferir(m->lancamentos[0]);
  } else {
    ASSERT_EQ(m->lancamentos.size(), 1u);
    EXPECT_EQ(m->lancamentos[0].versao, "0.3.5");
    // The whole list of messages is compared, so a second line, or the right line logged twice,
    // fails as well.
    if (aviso != "-") EXPECT_EQ(log.mensagens(), std::vector<std::string>{aviso});
    else EXPECT_TRUE(log.mensagens().empty());
  }
}

const char* const IGNORADO = "Lançamento 0.4.0 ignorado no manifesto: ";

// The size cases sit on both sides of the limit: 1073741824 bytes is 1024 * 1024 * 1024, or 1024
// MB, and passes, while one byte more is dropped. Text with blanks around it still reads as a
// number, and 12.9 is cut to 12 rather than rounded. A size that can't be read counts as an absent
// field, so its line names no version, whereas a size of 0 is read and then refused by name.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeituraDeLancamento,
    ::testing::Values(
        CasoDeLancamento{"resumo_maiusculo", [](Json& e) { e["sha256"] = std::string(64, 'A'); }, "",
                         [](const Lancamento& l) { EXPECT_EQ(l.sha256, std::string(64, 'a')); }},
        CasoDeLancamento{"resumo_de_63", [](Json& e) { e["sha256"] = std::string(63, 'a'); },
                         "Lançamento 0.4.0 ignorado no manifesto: sha256 não é um resumo de 64 dígitos hexadecimais"},
        CasoDeLancamento{"resumo_nao_hexadecimal", [](Json& e) { e["sha256"] = concatenar(std::string(63, 'a'), "g"); },
                         "Lançamento 0.4.0 ignorado no manifesto: sha256 não é um resumo de 64 dígitos hexadecimais"},
        CasoDeLancamento{"tamanho_no_limite", [](Json& e) { e["tamanho"] = 1073741824; }, "",
                         [](const Lancamento& l) { EXPECT_EQ(l.tamanho, LIMITE_TAMANHO); }},
        CasoDeLancamento{"tamanho_um_acima", [](Json& e) { e["tamanho"] = 1073741825; },
                         "Lançamento 0.4.0 ignorado no manifesto: tamanho declarado acima do limite (1024 MB)"},
        CasoDeLancamento{"tamanho_zero", [](Json& e) { e["tamanho"] = 0; },
                         "Lançamento 0.4.0 ignorado no manifesto: tamanho declarado inválido"},
        CasoDeLancamento{"tamanho_em_texto_e_fracao", [](Json& e) { e["tamanho"] = " 2048 "; }, "",
                         [](const Lancamento& l) { EXPECT_EQ(l.tamanho, 2048); }},
        CasoDeLancamento{"tamanho_fracionario", [](Json& e) { e["tamanho"] = 12.9; }, "",
                         [](const Lancamento& l) { EXPECT_EQ(l.tamanho, 12); }},
        CasoDeLancamento{"tamanho_ilegivel", [](Json& e) { e["tamanho"] = "dez"; },
                         "Lançamento ignorado no manifesto: campos obrigatórios ausentes."},
        CasoDeLancamento{"sem_url", [](Json& e) { e.erase("url"); },
                         "Lançamento ignorado no manifesto: campos obrigatórios ausentes."},
        CasoDeLancamento{"url_http", [](Json& e) { e["url"] = "http://exemplo.test/a.exe"; },
                         "Lançamento 0.4.0 ignorado no manifesto: URL não é HTTPS"},
        CasoDeLancamento{"url_https_maiusculo", [](Json& e) { e["url"] = " HTTPS://exemplo.test/a.exe "; }, "",
                         [](const Lancamento& l) { EXPECT_EQ(l.url, "HTTPS://exemplo.test/a.exe"); }},
        CasoDeLancamento{"versao_ilegivel", [](Json& e) { e["versao_produto"] = "quatro"; },
                         "Lançamento quatro ignorado no manifesto: número de versão não reconhecido"},
        CasoDeLancamento{"versao_vazia", [](Json& e) { e["versao_produto"] = " "; },
                         "Lançamento ? ignorado no manifesto: número de versão não reconhecido"},
        CasoDeLancamento{"minima_ilegivel", [](Json& e) { e["versao_minima"] = "0..3"; },
                         "Lançamento 0.4.0 ignorado no manifesto: versão mínima não reconhecida"},
        CasoDeLancamento{"canal_com_maiuscula_e_branco", [](Json& e) { e["canal"] = "Beta "; }, "",
                         [](const Lancamento& l) { EXPECT_EQ(l.canal, "beta"); }},
        CasoDeLancamento{"canal_vazio", [](Json& e) { e["canal"] = ""; }, "",
                         [](const Lancamento& l) { EXPECT_EQ(l.canal, "estavel"); }},
        CasoDeLancamento{"canal_desconhecido", [](Json& e) { e["canal"] = "noturno"; },
                         "Lançamento 0.4.0 ignorado no manifesto: canal desconhecido (noturno)"},
        CasoDeLancamento{"obrigatoria_por_texto", [](Json& e) { e["obrigatoria"] = "sim"; }, "",
                         [](const Lancamento& l) {
                           // The text "sim" counts as true, so the flag need not be a JSON
                           // boolean.
                           EXPECT_TRUE(l.obrigatoria);
                           // The helper's default size is small enough to show as 0.0 MB at one
                           // decimal.
                           EXPECT_EQ(l.descricao(), "0.4.0 (obrigatória) — 0.0 MB");
                         }},
        CasoDeLancamento{"nao_e_objeto", [](Json& e) { e = 42; }, "-"}),
    [](const auto& info) { return std::string(info.param.nome); });

// A whole document, built only when the case runs, and the fate of the manifest read from it.
struct CasoDeDocumento {
  const char* nome;
  std::function<std::string()> documento;
  const char* linha;  // the one log line; empty: none
  // Kept apart from the log line because neither implies the other: an empty release list is
  // accepted with a line, and a payload that is a list is refused with none.
  bool aceito = false;
};

class LeituraDeDocumento : public ::testing::TestWithParam<CasoDeDocumento> {};

TEST_P(LeituraDeDocumento, RecusaInteiroComUmaLinha) {
  const auto& caso = GetParam();
  // Built before the log capture starts, so that only reading can add lines.
  const std::string documento = caso.documento();
  CapturaDeLog log;
  auto m = ler(documento);
  EXPECT_EQ(m.has_value(), caso.aceito);
  std::vector<std::string> esperado;
  // An empty text leaves the expected list empty, which makes the comparison demand silence.
  if (*caso.linha) esperado.push_back(caso.linha);
  EXPECT_EQ(log.mensagens(), esperado);
  for (const auto& r : log.registros()) EXPECT_EQ(r.logger, "ravelin.atualizacao");
}

// Signs whatever payload it is given, even broken JSON, so that the reader gets past the signature
// and the refusal comes from the payload.
std::string assinado(std::string payload) { return teste::envelope_de(payload); }
Json lista_boa() { return Json::array({teste::lancamento_json("0.4.0")}); }

// Each case breaks one stage and leaves the earlier ones valid, so the line expected belongs to
// that stage: envelope JSON, envelope shape, fields, signature, payload JSON, format number, date,
// releases. Reordering those checks in the reader would change which line a document gets.
INSTANTIATE_TEST_SUITE_P(
    Casos, LeituraDeDocumento,
    ::testing::Values(
        CasoDeDocumento{"json_invalido", [] { return std::string("{nao é json"); },
                        "Manifesto de atualização ilegível (JSON inválido)."},
        CasoDeDocumento{"lista", [] { return std::string("[1, 2]"); },
                        "Manifesto de atualização com formato inesperado."},
        CasoDeDocumento{"sem_assinatura",
                        [] {
                          Json e = Json::parse(teste::lista_assinada(lista_boa()));
                          e.erase("assinatura");
                          return e.dump();
                        },
                        "Manifesto de atualização sem payload ou assinatura."},
        CasoDeDocumento{"payload_nao_decodifica",
                        [] {
                          Json e = Json::parse(teste::lista_assinada(lista_boa()));
                          // A payload that is present but can't be decoded shares its line with a
                          // missing signature.
                          e["payload"] = "A";
                          return e.dump();
                        },
                        "Manifesto de atualização sem payload ou assinatura."},
        CasoDeDocumento{"assinado_sem_rotulo",
                        [] { return teste::envelope_de(teste::payload_de(lista_boa()), false); },
                        "Manifesto de atualização descartado: não foi assinado pelo fornecedor. Nenhuma atualização "
                        "será baixada."},
        CasoDeDocumento{"payload_alterado",
                        [] {
                          Json e = Json::parse(teste::lista_assinada(lista_boa()));
                          std::string p = e["payload"];
                          // Swaps one character for another that is sure to differ: 'A' becomes
                          // 'B' and anything else becomes 'A'. The text still decodes, so it is
                          // the signature that fails.
                          p[10] = p[10] == 'A' ? 'B' : 'A';
                          e["payload"] = p;
                          return e.dump();
                        },
                        "Manifesto de atualização descartado: não foi assinado pelo fornecedor. Nenhuma atualização "
                        "será baixada."},
        CasoDeDocumento{"outra_chave",
                        [] {
                          // Parentheses matter here: 32 bytes of value 9, where braces would give
                          // the two bytes 32 and 9.
                          Bytes outra(32, 9);
                          return teste::envelope_de(teste::payload_de(lista_boa()), true, outra);
                        },
                        "Manifesto de atualização descartado: não foi assinado pelo fornecedor. Nenhuma atualização "
                        "será baixada."},
        CasoDeDocumento{"payload_nao_json", [] { return assinado("{\"versao\": 1,"); },
                        "Payload do manifesto de atualização ilegível."},
        CasoDeDocumento{"payload_utf8_invalido", [] { return assinado("{\"a\": \"\xff\"}"); },
                        "Payload do manifesto de atualização ilegível."},
        CasoDeDocumento{"payload_lista", [] { return assinado("[]"); }, ""},
        CasoDeDocumento{"formato_2",
                        [] {
                          Json p = Json::parse(teste::payload_de(lista_boa()));
                          // The payload is edited first and signed afterwards; an edit after
                          // signing would stop at the signature and never reach the format check.
                          p["versao"] = 2;
                          return assinado(p.dump());
                        },
                        "Manifesto de atualização em formato 2, mais novo que o suportado (1). Atualize o produto "
                        "manualmente."},
        CasoDeDocumento{"formato_ilegivel",
                        [] {
                          Json p = Json::parse(teste::payload_de(lista_boa()));
                          p["versao"] = "um";
                          return assinado(p.dump());
                        },
                        "Manifesto de atualização com número de formato ilegível."},
        CasoDeDocumento{"sem_data",
                        [] {
                          Json p = Json::parse(teste::payload_de(lista_boa()));
                          p.erase("publicado_em");
                          return assinado(p.dump());
                        },
                        "Manifesto de atualização sem data de publicação válida."},
        CasoDeDocumento{"sem_lancamentos", [] { return teste::lista_assinada(Json::array()); },
                        "Manifesto de atualização sem lançamento utilizável.", true},
        CasoDeDocumento{"formato_ausente",
                        [] {
                          Json p = Json::parse(teste::payload_de(lista_boa()));
                          // A missing format number is accepted in silence, unlike one that is
                          // there but unreadable.
                          p.erase("versao");
                          return assinado(p.dump());
                        },
                        "", true}),
    [](const auto& info) { return std::string(info.param.nome); });

// The document is good, so the missing key is the sole reason to refuse. Leaving the key out and
// passing an empty one must behave alike, each logging the same line, hence two copies in the
// expected list.
TEST(Manifesto, SemChaveNenhumaListaEConfiavel) {
  const std::string doc = teste::lista_assinada(lista_boa());
  CapturaDeLog log;
  EXPECT_FALSE(ler_manifesto(doc));  // this build carries no key
  EXPECT_FALSE(ler_manifesto(doc, Bytes{}));
  EXPECT_EQ(log.mensagens(), std::vector<std::string>(2, "Build sem chave pública do fornecedor — atualização indisponível."));
}

// The signature covers the payload and not the envelope around it. An extra member or other
// indentation must therefore not matter, as long as the payload and signature strings are carried
// over untouched.
TEST(Manifesto, OsMesmosBytesEmOutroEnvelopeSaoAceitos) {
  Json e = Json::parse(teste::lista_assinada(lista_boa()));
  Json invertido = {{"assinatura", e["assinatura"]}, {"extra", 1}, {"payload", e["payload"]}};
  EXPECT_TRUE(ler(invertido.dump()));
  EXPECT_TRUE(ler(invertido.dump(7)));
  // The entry point for an envelope already parsed must apply the same rules as the one that takes
  // text, including the refusal of a list below.
  EXPECT_TRUE(ler_manifesto_objeto(invertido, teste::chave_do_fornecedor()));
  CapturaDeLog log;
  EXPECT_FALSE(ler_manifesto_objeto(Json::array(), teste::chave_do_fornecedor()));
  EXPECT_TRUE(log.contem("Manifesto de atualização com formato inesperado."));
}

// Versions compare by number, so 0.10.0 comes before 0.4, and 0.4 equals 0.4.0. The notes tell
// those two apart: "primeiro" stands first in the input and must stay first, which an unstable
// sort would not guarantee.
TEST(Manifesto, OrdenaDoMaisNovoEGuardaAOrdemDosIguais) {
  Json a = teste::lancamento_json("0.4");
  a["notas"] = "primeiro";
  Json b = teste::lancamento_json("0.4.0");
  b["notas"] = "segundo";
  auto m = ler(teste::lista_assinada(
      Json::array({teste::lancamento_json("0.3.9"), a, teste::lancamento_json("0.10.0"), b}), "2026-12-01"));
  ASSERT_TRUE(m);
  std::vector<std::string> ordem;
  for (const auto& l : m->lancamentos) ordem.push_back(l.versao + l.notas);
  EXPECT_EQ(ordem, (std::vector<std::string>{"0.10.0", "0.4primeiro", "0.4.0segundo", "0.3.9"}));
  // A date without a time reads as midnight local time.
  EXPECT_EQ(texto_iso(m->publicado_em), "2026-12-01T00:00:00");
}

TEST(Manifesto, DataComFusoViraHoraLocal) {
  // 10:00 at +02:00 is 08:00 UTC, and the fraction .75 is dropped.
  auto m = ler(teste::lista_assinada(lista_boa(), "2026-12-01T10:00:00.75+02:00"));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->publicado_em, *ler_data_iso("2026-12-01T08:00:00Z"));
  EXPECT_EQ(ler_data_iso("2026-12-01T10:00:00.75"), ler_data_iso("2026-12-01T10:00:00"));
  // In turn: month 13, hour 25, an hour without minutes, day first, and a zone offset that is not
  // written in full.
  for (const char* ruim : {"2026-13-01", "2026-12-01T25:00", "2026-12-01T10", "01/12/2026", "2026-12-01T10:00+2"})
    EXPECT_FALSE(ler_data_iso(ruim)) << ruim;
}

// Every four-digit year reads, with a zone or without, also past what a nanosecond clock spans.
TEST(Manifesto, DataDeQualquerAnoDeQuatroDigitos) {
  // In POSIX notation a positive offset lies west of Greenwich, so BRT3 is UTC-3. Fixing the zone
  // keeps the local times below the same on every machine.
  const teste::FusoFixo fuso("BRT3");
  struct Caso {
    const char* publicado_em;
    const char* local;
  };
  // A time without a zone is already local and comes back unchanged. One with a zone moves:
  // 1677-09-21T00:12:43+02:00 is 22:12:43 UTC the day before, and 19:12:43 at UTC-3. The 1677 and
  // 2262 values lie around the ends of a signed 64-bit count of nanoseconds from 1970, where a
  // narrower conversion would overflow.
  for (const Caso& c : {Caso{"1013-06-15T10:00:00", "1013-06-15T10:00:00"},
                        Caso{"1013-01-01T00:00:00Z", "1012-12-31T21:00:00"},
                        Caso{"1677-09-21T00:12:43+02:00", "1677-09-20T19:12:43"},
                        Caso{"1677-01-01", "1677-01-01T00:00:00"}, Caso{"2262-04-11T23:47:16", "2262-04-11T23:47:16"},
                        Caso{"2262-04-12T02:47:17Z", "2262-04-11T23:47:17"},
                        Caso{"9999-12-31T23:59:59", "9999-12-31T23:59:59"},
                        Caso{"9999-12-31T23:59:59+02:00", "9999-12-31T18:59:59"}}) {
    auto m = ler(teste::lista_assinada(lista_boa(), c.publicado_em));
    ASSERT_TRUE(m) << c.publicado_em;
    EXPECT_EQ(texto_iso(m->publicado_em), c.local) << c.publicado_em;
    EXPECT_EQ(m->lancamentos.size(), 1u) << c.publicado_em;
  }
}

// A list of releases, the installed version and its channel, with the version that should be
// offered.
struct CasoDeOferta {
  const char* nome;
  Json lancamentos;
  const char* instalada;
  const char* canal;
  const char* oferta;  // empty: none
};

class Oferta : public ::testing::TestWithParam<CasoDeOferta> {};

TEST_P(Oferta, EscolheOLancamentoAlcancavel) {
  const auto& c = GetParam();
  auto m = ler(teste::lista_assinada(c.lancamentos));
  ASSERT_TRUE(m);
  auto l = m->melhor_para(c.instalada, c.canal);
  // No offer is turned into the empty string, so one comparison covers both outcomes.
  EXPECT_EQ(l ? l->versao : "", c.oferta);
}

using teste::lancamento_json;
// In the first case 0.5.0 needs at least 0.4.0, so an installed 0.3.0 is offered 0.4.0 as a step
// on the way; without that step nothing is offered. The beta channel sees stable releases too, but
// not the reverse. An installed version that can't be read, such as "dev", gets no offer.
INSTANTIATE_TEST_SUITE_P(
    Casos, Oferta,
    ::testing::Values(
        CasoDeOferta{"intermediaria",
                     Json::array({lancamento_json("0.5.0", "estavel", "0.4.0"), lancamento_json("0.4.0")}), "0.3.0",
                     "estavel", "0.4.0"},
        CasoDeOferta{"sem_intermediaria", Json::array({lancamento_json("0.5.0", "estavel", "0.4.0")}), "0.3.0",
                     "estavel", ""},
        CasoDeOferta{"beta_ve_estavel_e_beta",
                     Json::array({lancamento_json("0.4.0"), lancamento_json("0.5.0-rc1", "beta")}), "0.3.0", "beta",
                     "0.5.0-rc1"},
        CasoDeOferta{"estavel_nao_ve_beta",
                     Json::array({lancamento_json("0.4.0"), lancamento_json("0.5.0-rc1", "beta")}), "0.3.0",
                     "estavel", "0.4.0"},
        CasoDeOferta{"nada_mais_novo", Json::array({lancamento_json("0.3.0"), lancamento_json("0.2.9")}), "0.3.0",
                     "estavel", ""},
        CasoDeOferta{"instalada_ilegivel", Json::array({lancamento_json("0.4.0")}), "dev", "estavel", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// The name comes from a URL in the manifest and becomes a file on disk, so it must hold no path
// separator, even an encoded one: "..%2F..%2Fx.exe" ends as "_.._x.exe". The query and fragment
// are cut off, and a last segment that is empty or gives no .exe name falls back to a name made
// from the version.
TEST(NomeDoArquivo, NuncaSaiDaPastaDePacotes) {
  struct Caso {
    std::string url;
    std::string nome;
  };
  // With ".exe" this makes 130 characters. The expected name has 116 + 4 = 120, so the cut falls
  // on the stem and the extension survives.
  const std::string longo(126, 'a');
  // The version also goes through the replacement: "0.4.0+b 1" has its plus sign and its blank
  // turned into underscores.
  const std::string PADRAO = "Ravelin-0.4.0_b_1-instalador.exe";
  for (const Caso& c : std::vector<Caso>{
           {"https://h.test/baixar/", PADRAO},
           {"https://h.test/d/..%2F..%2Fx.exe", "_.._x.exe"},
           {"https://h.test/d/Setup.EXE?x=1#f", "Setup.EXE"},
           {"https://h.test/d/%C3%A9%20x.exe", "__x.exe"},
           {"https://h.test/d/..exe", PADRAO},
           {"https://h.test/d/pacote.zip", PADRAO},
           {"https://h.test/d/" + longo + ".exe", std::string(116, 'a') + ".exe"},
           {"https://h.test", PADRAO},
       }) {
    Lancamento l{.versao = "0.4.0+b 1", .url = c.url, .sha256 = teste::SHA_EXEMPLO, .tamanho = 1};
    EXPECT_EQ(l.nome_arquivo(), c.nome) << c.url;
  }
}

// Generator and reader must agree: what one signs the other accepts unchanged, and a release the
// reader would drop is refused before anything is signed for it.
TEST(GeracaoDoManifesto, AssinaOQueOLeitorAceitaERecusaListasRuins) {
  Lancamento l{.versao = "0.4.0", .url = "https://h.test/a.exe", .sha256 = teste::SHA_EXEMPLO, .tamanho = 10,
               .notas = "Correções — ação"};
  const std::string doc = gerar_manifesto({l}, teste::SEMENTE_DO_FORNECEDOR, "2026-12-01T10:00:00");
  EXPECT_TRUE(doc.ends_with("\n"));
  // The notes hold accents and a dash, so pure ASCII output means they were written as JSON
  // escapes.
  for (char c : doc) ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
  auto m = ler(doc);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->lancamentos.size(), 1u);
  // Compares the complete release, which also shows that the escaped notes come back as they were.
  EXPECT_EQ(m->lancamentos[0], l);
  EXPECT_EQ(mensagem_de_recusa([&] { gerar_manifesto({}, teste::SEMENTE_DO_FORNECEDOR, "2026-12-01"); }),
            "O manifesto precisa de ao menos um lançamento.");
  // Only the scheme changes, so the refusal can come from nothing but the HTTPS rule. Here it
  // stops the generation, where the reader would skip that release and go on.
  l.url = "http://h.test/a.exe";
  EXPECT_EQ(mensagem_de_recusa([&] { gerar_manifesto({l}, teste::SEMENTE_DO_FORNECEDOR, "2026-12-01"); }),
            "Lançamento 0.4.0 inválido: URL não é HTTPS");
}

}  // namespace
}  // namespace ravelin
