/*
 * Checks text handling, log output and the lookup of asset files. The text tests are pure input
 * and output, with huge inputs to show that quoted text in messages stays short. The log and asset
 * tests touch process-wide state (log file, standard output, working directory) and put it back
 * before they end, because other tests run in the same process.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/assets.h"
#include "core/concatenar.h"
#include "core/log.h"
#include "core/texto.h"

namespace ravelin {
namespace {

TEST(Texto, CaixaENormalizacao) {
  EXPECT_EQ(minusculas("AÇÃO Ü"), "ação ü");
  EXPECT_EQ(maiusculas("peça"), "PEÇA");
  EXPECT_EQ(dobrar_caixa("Straße"), "strasse");
  // The half sign is taken apart as well, into 1, the fraction slash U+2044 and 2; that slash is
  // not the ASCII one.
  EXPECT_EQ(sem_acentos("Perfil Ú ½"), "Perfil U 1⁄2");
  // The no-break space counts as blank at the ends, while spaces inside the text stay.
  EXPECT_EQ(aparar("\u00a0 x y \t\n"), "x y");
  EXPECT_EQ(aparar(""), "");
  std::vector<std::string> v{"b", "B", "á", "a"};
  ordenar_por_codigo(v);
  // Order follows code points, not a language's alphabet: B is 66, a is 97, b is 98 and á is 225.
  EXPECT_EQ(v, (std::vector<std::string>{"B", "a", "b", "á"}));
  // A bad byte becomes U+FFFD instead of stopping the conversion.
  EXPECT_EQ(para_u32("a\xff"), U"a\uFFFD");
  EXPECT_FALSE(utf8_valido("\xc3"));
}

// Input quoted in a message keeps a line: a damaged file of one 20-million-digit number must
// not give a 20-million-byte message.
TEST(Texto, CitacaoCortadaComReticencias) {
  const std::string oitenta(80, 'a');
  struct Caso {
    std::string entrada, citada;
  };
  // Exactly 80 characters pass unchanged; the 81st brings the cut and the ellipsis. In the last
  // row the literal is split so that b is not read as part of the hex escape.
  const Caso casos[] = {
      {"abc", "abc"},
      {oitenta, oitenta},
      {oitenta + "b", oitenta + "…"},
      {std::string(20000000, '7'), std::string(80, '7') + "…"},
      // Characters, not bytes; control characters and bad bytes made visible.
      {[] { std::string t; for (int i = 0; i < 100; ++i) t += "ç"; return t; }(),
       [] { std::string t; for (int i = 0; i < 80; ++i) t += "ç"; return t + "…"; }()},
      {"linha\nnova\x01", "linha?nova?"},
      {"a\xFF" "b", "a?b"},
  };
  for (const Caso& c : casos) EXPECT_EQ(citar(c.entrada), c.citada) << c.entrada.substr(0, 20);
  EXPECT_EQ(citar("abcdef", 3), "abc…");
}

TEST(Texto, CitacoesDeUmaMensagemDeBibliotecaCortadas) {
  const std::string numero(20000000, '9');
  EXPECT_EQ(citacoes_curtas("[json.exception.out_of_range.406] number overflow parsing '" + numero + "'"),
            concatenar("[json.exception.out_of_range.406] number overflow parsing '", std::string(80, '9'), "…'"));
  EXPECT_EQ(citacoes_curtas("sem aspas"), "sem aspas");
  // A quote that is never closed runs to the end of the text and is cut as one citation.
  EXPECT_EQ(citacoes_curtas("aberta 'até o fim" + numero), "aberta '" + citar("até o fim" + numero));
  // Whatever stands outside the quotes, the whole keeps to a few lines.
  EXPECT_LE(citacoes_curtas(numero + "'x'" + numero).size(), 4 * CITACAO_MAXIMA + 3);
}

TEST(Log, LayoutDaLinha) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  // Months count from 0, so 11 is December. With tm_isdst at -1, mktime works out daylight saving
  // itself, and the expected local time holds in any time zone.
  t.tm_mon = 11;
  t.tm_mday = 15;
  t.tm_hour = 6;
  t.tm_isdst = -1;
  auto quando = std::chrono::system_clock::from_time_t(std::mktime(&t)) + std::chrono::milliseconds(123);
  // The level is padded to seven characters plus a space. CRITICAL has eight, so it pushes the
  // rest along instead of being cut, and a long logger name does the same.
  EXPECT_EQ(formatar_linha_log(quando, NivelLog::INFO, "ravelin", "Ravelin 0.3.0 ..."),
            "2026-12-15 06:00:00,123 INFO    ravelin                Ravelin 0.3.0 ...");
  EXPECT_EQ(formatar_linha_log(quando, NivelLog::CRITICAL, "ravelin.nome.bem.mais.comprido", "m"),
            "2026-12-15 06:00:00,123 CRITICAL ravelin.nome.bem.mais.comprido m");
}

TEST(Log, NivelCapturaEArquivo) {
  // The process id in the name keeps test runs at the same time from sharing a file.
  auto arquivo = std::filesystem::temp_directory_path() / concatenar("ravelin_log_", std::to_string(::getpid()), ".log");
  std::filesystem::remove(arquivo);
  {
    // The old line is there to show that opening the log appends and does not empty the file.
    std::ofstream(arquivo) << "linha antiga\n";
  }
  configurar_arquivo_de_log(arquivo);
  definir_saida_padrao(false);
  CapturaDeLog captura;
  const Logger& banco = obter_logger("ravelin.banco");
  // Asking twice for a name must give the same object, since callers hold on to the reference.
  EXPECT_EQ(&banco, &obter_logger("ravelin.banco"));
  banco.debug("descartada");
  banco.info("ação registrada");
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([i] { for (int k = 0; k < 50; ++k) obter_logger("ravelin.ui").warning(concatenar("t", std::to_string(i))); });
  for (auto& t : threads) t.join();
  auto registros = captura.registros();
  // One info line plus 4 threads × 50 warnings makes 201: the debug line is dropped and no
  // concurrent one is lost. The threads must be joined before this count.
  ASSERT_EQ(registros.size(), 201u);
  EXPECT_EQ(registros[0].mensagem, "ação registrada");
  EXPECT_EQ(registros[0].logger, "ravelin.banco");
  // An empty path ends logging to the file, so that later tests do not write to one that is
  // removed below.
  configurar_arquivo_de_log({});
  definir_saida_padrao(true);
  std::ifstream in(arquivo);
  std::string primeira, segunda;
  std::getline(in, primeira);
  std::getline(in, segunda);
  EXPECT_EQ(primeira, "linha antiga");
  EXPECT_NE(segunda.find(" INFO    ravelin.banco          ação registrada"), std::string::npos);
  std::filesystem::remove(arquivo);
}

TEST(Assets, CaminhosNaoDependemDaPastaDeTrabalho) {
  auto antes = assets::CAMINHO_ICONE();
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  EXPECT_EQ(assets::CAMINHO_ICONE(), antes);
  // Restored before the remaining checks, because the working directory belongs to the whole
  // process.
  std::filesystem::current_path(cwd);
  EXPECT_TRUE(antes.is_absolute());
  EXPECT_TRUE(std::filesystem::exists(antes)) << antes;
  EXPECT_TRUE(std::filesystem::exists(assets::PASTA_UI() / "visto.svg"));
}

TEST(Assets, ManualNoPacoteAntesDasFontes) {
  namespace fs = std::filesystem;
  fs::path raiz = fs::temp_directory_path() / concatenar("ravelin_manual_", std::to_string(::getpid()));
  fs::create_directories(raiz / "assets");
  fs::create_directories(raiz / "src" / "docs");
  // The steps build on each other: no manual anywhere, then one under the sources, then one in the
  // assets folder too, which must win while both exist.
  EXPECT_EQ(assets::caminho_do_manual(raiz / "assets", raiz / "src"), std::nullopt);
  std::ofstream(raiz / "src" / "docs" / assets::NOME_DO_MANUAL) << "%PDF";
  EXPECT_EQ(assets::caminho_do_manual(raiz / "assets", raiz / "src"), raiz / "src" / "docs" / assets::NOME_DO_MANUAL);
  std::ofstream(raiz / "assets" / assets::NOME_DO_MANUAL) << "%PDF";
  EXPECT_EQ(assets::caminho_do_manual(raiz / "assets", raiz / "src"), raiz / "assets" / assets::NOME_DO_MANUAL);
  fs::remove_all(raiz);
}

}  // namespace
}  // namespace ravelin
