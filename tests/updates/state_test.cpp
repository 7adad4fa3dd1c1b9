/*
 * Exercises the saved update state: how JSON text becomes an Estado, when the next check is due,
 * how the publication mark moves, which pending package path counts, and what is written back to
 * disk. Most tests load through the fixture, which supplies the file's location and a clock that
 * reads the field agora. Tests move time by changing that field, even after the state has been
 * loaded. Bad content falls back to defaults, and a failed write returns false.
 */
#include "updates/state.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "apoio.h"
#include "core/log.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::Json;
using namespace std::chrono;


class EstadoDeAtualizacao : public ::testing::Test {
 protected:
  // Writes the text to disk and loads it by the normal route. No location is passed, so the load
  // has to find the file at dados.estado() by itself.
  Estado carregar(std::string_view texto) {
    teste::gravar_arquivo(dados.estado(), texto);
    return Estado::carregar(std::nullopt, relogio());
  }
  // The lambda captures the fixture and reads agora on each call, so a state loaded earlier sees
  // later changes to it. Such a state must not outlive the fixture.
  RelogioLocal relogio() {
    return [this] { return agora; };
  }

  teste::DadosIsolados dados;
  DataHora agora = *ler_data_iso("2026-12-15T12:00:00");
};

TEST_F(EstadoDeAtualizacao, SemArquivoValemOsPadroes) {
  Estado e = Estado::carregar(std::nullopt, relogio());
  EXPECT_TRUE(e.deve_verificar());
  EXPECT_TRUE(e.verificar_automaticamente);
  EXPECT_TRUE(e.baixar_automaticamente);
  EXPECT_EQ(e.canal, "estavel");
  EXPECT_FALSE(e.caminho_pendente());
}

struct CasoDeLeitura {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* nome;
  const char* json;
  // Each case brings its own checks, since the cases look at different fields.
  std::function<void(const Estado&)> conferir;
};

// Joins the fixture's files and clock with a parameter per test, which is why it uses
// WithParamInterface and not TestWithParam.
class LeituraDoEstado : public EstadoDeAtualizacao, public ::testing::WithParamInterface<CasoDeLeitura> {};

TEST_P(LeituraDoEstado, CadaChaveCaiNoSeuPadrao) { GetParam().conferir(carregar(GetParam().json)); }

INSTANTIATE_TEST_SUITE_P(
    Casos, LeituraDoEstado,
    ::testing::Values(
        CasoDeLeitura{"canal_maiusculo", R"({"canal": " BETA "})", [](const Estado& e) { EXPECT_EQ(e.canal, "beta"); }},
        CasoDeLeitura{"canal_desconhecido", R"({"canal": "noturno"})",
                      [](const Estado& e) { EXPECT_EQ(e.canal, "estavel"); }},
        CasoDeLeitura{"sim_e_verdade", R"({"verificar_automaticamente": "Sim", "baixar_automaticamente": "nao"})",
                      [](const Estado& e) {
                        // Words work as booleans too: "Sim" counts as true whatever its case, and
                        // "nao" as false.
                        EXPECT_TRUE(e.verificar_automaticamente);
                        EXPECT_FALSE(e.baixar_automaticamente);
                      }},
        CasoDeLeitura{"numero_e_nulo_dao_o_padrao", R"({"verificar_automaticamente": 0, "baixar_automaticamente": null})",
                      [](const Estado& e) {
                        // The number 0 isn't taken as false. Neither it nor null is a usable
                        // boolean here, so both settings keep their default of true.
                        EXPECT_TRUE(e.verificar_automaticamente);
                        EXPECT_TRUE(e.baixar_automaticamente);
                      }},
        CasoDeLeitura{"falso_json", R"({"verificar_automaticamente": false, "baixar_automaticamente": " TRUE "})",
                      [](const Estado& e) {
                        EXPECT_FALSE(e.verificar_automaticamente);
                        EXPECT_TRUE(e.baixar_automaticamente);
                        // With automatic checks off none is due, even though no earlier check is
                        // on record.
                        EXPECT_FALSE(e.deve_verificar());
                      }},
        CasoDeLeitura{"resumo_aparado_e_minusculo", R"({"sha256_pendente": " ABC ", "versao_ignorada": 7})",
                      [](const Estado& e) {
                        // The digest is trimmed and lowercased on loading, so later comparisons
                        // can be exact. The number 7 in a text field is not turned into "7".
                        EXPECT_EQ(e.sha256_pendente, "abc");
                        EXPECT_EQ(e.versao_ignorada, "");
                      }},
        CasoDeLeitura{"lista_em_vez_de_objeto", R"(["canal", "beta"])",
                      [](const Estado& e) { EXPECT_EQ(e.serializar(), Estado{}.serializar()); }},
        CasoDeLeitura{"truncado", R"({"canal": "beta", "versao_ign)",
                      [](const Estado& e) { EXPECT_EQ(e.serializar(), Estado{}.serializar()); }},
        CasoDeLeitura{"utf8_invalido", "{\"versao_ignorada\": \"\xc3\x28\", \"canal\": \"beta\"}",
                      [](const Estado& e) { EXPECT_EQ(e.serializar(), Estado{}.serializar()); }}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EstadoDeAtualizacao, ArquivoIlegivelDeixaUmaLinha) {
  // The capture has to exist before the load, or the line would be missed.
  CapturaDeLog log;
  carregar("{");
  EXPECT_EQ(log.mensagens(),
            std::vector<std::string>{"Estado de atualização ilegível em " + dados.estado().string() +
                                     "; recomeçando do padrão."});
}

TEST_F(EstadoDeAtualizacao, IntervaloEntreVerificacoes) {
  struct Caso {
    // Time since the last check; a negative value puts that check in the future.
    minutes desde_a_ultima;
    bool devida;
  };
  // The limit is inclusive: 5 h 59 min is too soon, 6 h is due. A check stamped one hour ahead is
  // not due.
  for (const Caso& c : {Caso{minutes(5 * 60 + 59), false}, Caso{minutes(6 * 60), true}, Caso{minutes(-60), false},
                        Caso{minutes(0), false}}) {
    Estado e = Estado::carregar(std::nullopt, relogio());
    e.ultima_verificacao = texto_iso(agora - c.desde_a_ultima);
    EXPECT_EQ(e.deve_verificar(), c.devida) << c.desde_a_ultima.count();
  }
  // A check stored in the future holds checks off until six hours after it.
  Estado e = Estado::carregar(std::nullopt, relogio());
  e.ultima_verificacao = texto_iso(agora + hours(1));
  // The stored check is at 13:00 and the clock moves from 12:00 to 19:00, exactly six hours past
  // it.
  agora += hours(7);
  EXPECT_TRUE(e.deve_verificar());
  // A date that can't be read counts as no check at all, so one is due.
  e.ultima_verificacao = "ontem";
  EXPECT_TRUE(e.deve_verificar());
  e.ultima_verificacao = texto_iso(agora);
  // Zero time has passed, which the default interval would call too soon; an interval of -1 makes
  // the check due anyway.
  EXPECT_TRUE(e.deve_verificar(-1));
}

TEST_F(EstadoDeAtualizacao, MarcaDePublicacaoNuncaVoltaAtras) {
  Estado e = Estado::carregar(std::nullopt, relogio());
  const DataHora marca = *ler_data_iso("2026-12-01T10:00:00");
  // With no mark on record, no list can be older than it.
  EXPECT_FALSE(e.manifesto_regrediu(marca - hours(100)));
  // The mark is kept in whole seconds, so the 700 ms are dropped.
  e.registrar_publicacao(marca + milliseconds(700));
  EXPECT_EQ(e.ultima_publicacao, "2026-12-01T10:00:00");
  EXPECT_FALSE(e.manifesto_regrediu(marca + milliseconds(300)));  // same second
  EXPECT_TRUE(e.manifesto_regrediu(marca - seconds(1)));
  // An earlier date leaves the mark alone; only a later one, as little as a second, moves it.
  e.registrar_publicacao(marca - hours(1));
  EXPECT_EQ(e.ultima_publicacao, "2026-12-01T10:00:00");
  e.registrar_publicacao(marca + seconds(1));
  EXPECT_EQ(e.ultima_publicacao, "2026-12-01T10:00:01");
  e.ultima_publicacao = "2026-12-01T10:00:00+00:00";  // a mark that came with an offset
  EXPECT_EQ(e.manifesto_regrediu(*ler_data_iso("2026-12-01T09:59:59Z")), true);
  // An unreadable mark holds nothing back, and the next publication replaces it.
  e.ultima_publicacao = "lixo";
  EXPECT_FALSE(e.manifesto_regrediu(marca));
  e.registrar_publicacao(marca);
  EXPECT_EQ(e.ultima_publicacao, "2026-12-01T10:00:00");
}

// A hand-edited file may hold any four-digit year, with a zone or without; the far past is
// long ago and the far future holds checks off and makes every list older than the mark.
TEST_F(EstadoDeAtualizacao, DatasDeQualquerAnoNoArquivo) {
  // "BRT3" is a zone three hours behind UTC, so results don't depend on the machine's own zone.
  const teste::FusoFixo fuso("BRT3");
  struct Caso {
    const char* data;
    bool no_futuro;
  };
  // Read as UTC, 1677-09-21T00:12:43 and 2262-04-11T23:47:17 lie a fraction of a second outside
  // what a signed 64-bit count of nanoseconds since 1970 can hold. Arithmetic in that unit would
  // wrap and swap past with future.
  for (const Caso& c : {Caso{"1013-06-15T10:00:00", false}, Caso{"1013-06-15T10:00:00Z", false},
                        Caso{"1677-09-21T00:12:43", false}, Caso{"1677-09-21T00:12:43-03:00", false},
                        Caso{"2262-04-11T23:47:17", true}, Caso{"2262-04-11T23:47:17+02:00", true},
                        Caso{"9999-12-31T23:59:59", true}, Caso{"9999-12-31T23:59:59Z", true}}) {
    Estado e = carregar(fmt::format(R"({{"ultima_verificacao": "{0}", "ultima_publicacao": "{0}"}})", c.data));
    // The text is kept exactly as it came, offset included.
    EXPECT_EQ(e.ultima_verificacao, c.data);
    EXPECT_EQ(e.deve_verificar(), !c.no_futuro) << c.data;
    EXPECT_EQ(e.manifesto_regrediu(agora), c.no_futuro) << c.data;
    e.registrar_publicacao(agora);
    // A past mark gives way to the current time, while a future one stays.
    EXPECT_EQ(e.ultima_publicacao, c.no_futuro ? std::string(c.data) : texto_iso(agora)) << c.data;
  }
}

TEST_F(EstadoDeAtualizacao, VerificacaoEContatoComOMesmoTexto) {
  Estado e = Estado::carregar(std::nullopt, relogio());
  // Without the argument only the check is recorded; with true the contact gets the same text as
  // well.
  e.marcar_verificacao();
  EXPECT_EQ(e.ultima_verificacao, "2026-12-15T12:00:00");
  EXPECT_EQ(e.ultimo_contato, "");
  agora += seconds(5);
  e.marcar_verificacao(true);
  EXPECT_EQ(e.ultimo_contato, "2026-12-15T12:00:05");
  EXPECT_EQ(e.ultima_verificacao, e.ultimo_contato);
}

TEST_F(EstadoDeAtualizacao, PacoteDaVersaoIgnoradaDesfazOSalto) {
  Estado e;
  e.versao_ignorada = " 0.4.0";
  // Both sides are trimmed before comparing, but the texts must then match: "0.4" doesn't match
  // "0.4.0", although as versions they would be equal.
  EXPECT_TRUE(e.ignora("0.4.0 "));
  EXPECT_FALSE(e.ignora("0.4"));
  EXPECT_FALSE(e.ignora(""));
  e.registrar_pacote("0.5.0", "/x/a.exe", " AB ");
  EXPECT_EQ(e.versao_ignorada, " 0.4.0");
  EXPECT_EQ(e.sha256_pendente, "ab");
  // Registering a package for the skipped version lifts the skip; 0.5.0 above left it in place,
  // with its stray space.
  e.registrar_pacote("0.4.0", "/x/a.exe");
  EXPECT_EQ(e.versao_ignorada, "");
  e.limpar_pacote();
  EXPECT_EQ(e.pacote_pendente + e.versao_pendente + e.sha256_pendente, "");
}

TEST_F(EstadoDeAtualizacao, PendenteSoUmArquivoComumNaPastaDePacotes) {
  const fs::path pasta = *Estado::pasta_pacotes();
  EXPECT_EQ(pasta, dados.pacotes());
  teste::gravar_arquivo(pasta / "Ravelin-0.4.0.exe", "MZ");
  teste::gravar_arquivo(dados.raiz() / "fora.exe", "MZ");
  // The link sits inside the folder but leads to a file outside it, so a check on the path's text
  // alone would let it through.
  fs::create_symlink(dados.raiz() / "fora.exe", pasta / "elo.exe");
  fs::create_directories(pasta / "pasta.exe");
  struct Caso {
    std::string caminho;
    bool vale;
  };
  // Only an existing regular file inside the packages folder counts. The bare name is refused even
  // though a file of that name is there.
  for (const Caso& c : std::vector<Caso>{{(pasta / "Ravelin-0.4.0.exe").string(), true},
                                         {(pasta / "sumiu.exe").string(), false},
                                         {(dados.raiz() / "fora.exe").string(), false},
                                         {(pasta / ".." / ".." / "fora.exe").string(), false},
                                         {(pasta / "elo.exe").string(), false},
                                         {(pasta / "pasta.exe").string(), false},
                                         {"Ravelin-0.4.0.exe", false},
                                         {"", false}}) {
    Estado e;
    e.pacote_pendente = c.caminho;
    EXPECT_EQ(e.caminho_pendente().has_value(), c.vale) << c.caminho;
  }
}

TEST_F(EstadoDeAtualizacao, ArquivoGravadoTemAsDezChavesEmOrdem) {
  // A megabyte of digits must load whole, and the unknown key "extra" must be gone from the saved
  // file.
  Estado e = carregar(R"({"extra": 1, "canal": "beta", "versao_pendente": ")" + std::string(1 << 20, '9') + "\"}");
  EXPECT_EQ(e.versao_pendente.size(), 1u << 20);
  EXPECT_FALSE(e.caminho_pendente());
  e.versao_ignorada = "D’Ávila";
  e.versao_pendente = "0.4.0";
  ASSERT_TRUE(e.salvar());
  const std::string texto = teste::ler_arquivo(dados.estado());
  EXPECT_FALSE(texto.ends_with("\n"));
  EXPECT_NE(texto.find("\"D’Ávila\""), std::string::npos);
  // Readable and writable by the owner only.
  EXPECT_EQ(teste::modo(dados.estado()), 0600u);
  std::vector<std::string> chaves;
  const Json lido = Json::parse(texto);
  // The expected order isn't alphabetical, so this relies on Json keeping keys in the order of the
  // file.
  for (const auto& [k, v] : lido.items()) chaves.push_back(k);
  EXPECT_EQ(chaves, (std::vector<std::string>{"ultima_verificacao", "ultimo_contato", "ultima_publicacao",
                                              "versao_ignorada", "pacote_pendente", "versao_pendente",
                                              "sha256_pendente", "canal", "verificar_automaticamente",
                                              "baixar_automaticamente"}));
  EXPECT_EQ(texto.substr(0, 28), "{\n  \"ultima_verificacao\": \"\"");
  // Loading the file and serialising it again must give the same text, byte for byte.
  EXPECT_EQ(Estado::carregar().serializar(), texto);
}

TEST_F(EstadoDeAtualizacao, GravacaoQueFalhaSoDevolveFalso) {
  fs::create_directories(dados.estado());  // a folder where the file should be
  CapturaDeLog log;
  EXPECT_FALSE(Estado{}.salvar());
  // Asserted, because the next line indexes the first message.
  ASSERT_EQ(log.mensagens().size(), 1u);
  EXPECT_TRUE(log.mensagens()[0].starts_with("Não foi possível gravar o estado de atualização: "));
}

}  // namespace
}  // namespace ravelin
