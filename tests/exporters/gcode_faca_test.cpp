// The knife G-code dialect: the blade's depth in passes, the turn height between them and
// the tangential lifts written as three moves.
#include <gtest/gtest.h>

#include <regex>

#include "exporters/gcode/faca.h"
#include "gcode_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

// Builds knife programs for one 100 by 50 rectangle and compares whole lines of them: the depth of
// each pass, the climb between passes, the corner lift and the words a knife must not get. faca
// makes the machine with corner actions and overcut switched off, so a test meets only the
// features it asks for. programa then runs the post-processor with zero kerf and no compensation;
// the last test calls generate itself because it needs the MAQUINA mode.
std::vector<std::string> programa(const Machine& m, const Layout& l = um_retangulo()) {
  FacaGCodePostProcessor pp;
  const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::NENHUMA});
  return linhas_de(pp.generate(l, m, &cfg));
}

Machine faca(Parametros p = {}) {
  Parametros sem_cantos{{"canto_faca", std::string("nenhum")}, {"overcut_mm", std::int64_t{0}}};
  // The caller's values go in after the defaults, so canto_faca "levantar" replaces "nenhum" in
  // the corner test.
  for (const auto& [k, v] : p) sem_cantos.definir(k, v);
  return maquina_de("FACA_GCODE", ProcessType::KNIFE, sem_cantos);
}

TEST(FacaGCode, ProfundidadePassesEAlturaDeGiro) {
  struct Caso {
    Parametros p;
    std::vector<std::string> descidas;
    const char* nota;
  };
  // The depth's sign is dropped and the depth split evenly: -4 in 2 passes gives Z-2 and Z-4.
  // Zeros count as unset and fall back to 3.5 mm, 1 pass and 2 mm; 2.7 passes are cut to 2, hence
  // 3.5 / 2 = 1.75.
  const Caso casos[] = {
      {{}, {"G1 Z-3.5 F500 ; desce a lamina"}, "; Lamina: profundidade 3.5 mm em 1 passe(s) - altura de giro 2 mm"},
      {{{"profundidade_lamina_mm", std::int64_t{-4}}, {"passes_faca", std::int64_t{2}}},
       {"G1 Z-2 F500 ; desce a lamina", "G1 Z-4 F500 ; desce a lamina"},
       "; Lamina: profundidade 4 mm em 2 passe(s) - altura de giro 2 mm"},
      {{{"z_giro_mm", std::int64_t{0}}, {"passes_faca", std::int64_t{0}}, {"profundidade_lamina_mm", 0.0}},
       {"G1 Z-3.5 F500 ; desce a lamina"},
       "; Lamina: profundidade 3.5 mm em 1 passe(s) - altura de giro 2 mm"},
      {{{"z_giro_mm", 1.25}, {"passes_faca", 2.7}},
       {"G1 Z-1.75 F500 ; desce a lamina", "G1 Z-3.5 F500 ; desce a lamina"},
       "; Lamina: profundidade 3.5 mm em 2 passe(s) - altura de giro 1.25 mm"},
  };
  for (const auto& c : casos) {
    const auto l = programa(faca(c.p));
    EXPECT_TRUE(tem(l, c.nota)) << c.nota;
    std::vector<std::string> descidas;
    for (const auto& linha : l)
      if (linha.find("desce a lamina") != std::string::npos) descidas.push_back(linha);
    EXPECT_EQ(descidas, c.descidas);
  }
}

TEST(FacaGCode, EntrePassesSobeAteOGiroEVoltaAoInicio) {
  const auto l = programa(faca({{"profundidade_lamina_mm", std::int64_t{-4}}, {"passes_faca", std::int64_t{2}}}));
  const auto primeira = posicao(l, "G1 Z-2 F500 ; desce a lamina");
  const auto segunda = posicao(l, "G1 Z-4 F500 ; desce a lamina");
  ASSERT_GE(primeira, 0);
  ASSERT_GT(segunda, primeira);
  // The blade rises to the turn height before it travels back to the start; the other order would
  // drag it through the sheet at Z-2.
  EXPECT_EQ(l[static_cast<std::size_t>(segunda) - 2], "G0 Z2");
  EXPECT_EQ(l[static_cast<std::size_t>(segunda) - 1], "G0 X10 Y60");
  EXPECT_EQ(l[static_cast<std::size_t>(primeira) - 1], "G0 X10 Y60");
  EXPECT_EQ(std::vector<std::string>(l.end() - 4, l.end()),
            (std::vector<std::string>{"G0 Z5", "G0 Z5", "G0 X0 Y0", "M2 ; fim do programa"}));
}

TEST(FacaGCode, LevantaNoCantoEmTresMovimentos) {
  FacaGCodePostProcessor pp;
  CutContour c;
  c.pontos = {{0, 0}, {10, 0}, {10, 1}, {10, 10}};
  // Index 2 names the point where the blade comes down again: it rises at {10, 0}, crosses raised
  // to {10, 1} and descends there. A nullopt move carries no Z, and the starting point {0, 0} gets
  // no move.
  c.elevacoes = {2};
  const auto mov = pp.movimentos_do_passe(c, -1.5, ToolPath{});
  const std::vector<MovimentoDoPasse> esperado{{{10, 0}, std::nullopt}, {{10, 0}, 2.0}, {{10, 1}, 2.0},
                                               {{10, 1}, -1.5},         {{10, 10}, std::nullopt}};
  ASSERT_EQ(mov.size(), esperado.size());
  for (std::size_t i = 0; i < mov.size(); ++i) {
    EXPECT_EQ(mov[i].first, esperado[i].first) << i;
    EXPECT_EQ(mov[i].second, esperado[i].second) << i;
  }
  // Written out with the machine's turn height.
  const auto l = programa(faca({{"canto_faca", std::string("levantar")}, {"z_giro_mm", 3.0}}));
  const auto canto = posicao(l, "G1 X110 Y60");
  ASSERT_GE(canto, 0);
  EXPECT_EQ(std::vector<std::string>(l.begin() + canto + 1, l.begin() + canto + 4),
            (std::vector<std::string>{"G1 X110 Y60 Z3", "G1 X110 Y60 Z3", "G1 X110 Y60 Z-3.5"}));
}

TEST(FacaGCode, SemPalavraDeSpindleNemCompensacao) {
  const NestingConfig maquina({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA});
  FacaGCodePostProcessor pp;
  const auto l = linhas_de(pp.generate(um_retangulo(), faca(), &maquina));
  for (const auto& linha : l) {
    const std::string palavras = linha.substr(0, linha.find(';'));
    // The word boundaries keep M30 from matching as M3, and G40 stays allowed.
    EXPECT_FALSE(std::regex_search(palavras, std::regex(R"(\bM0?[35]\b|G4[12])"))) << linha;
  }
  EXPECT_TRUE(tem(l, "G40 ; sem compensacao de ferramenta"));
}

}  // namespace
}  // namespace ravelin
