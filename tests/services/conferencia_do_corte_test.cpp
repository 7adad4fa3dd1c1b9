// A small irregular job nested through the service, written in every dialect of its process
// and measured by the checker that knows nothing of the export's own: LinuxCNC's trace of each
// program against the placed nominal outlines (the full matrix is bench/conferencia_do_corte).
#include "../../bench/conferencia_do_corte.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "../core/programa_externo.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;

Contour circulo(double cx, double cy, double r) {
  Contour c;
  for (int i = 0; i < 24; ++i) c.push_back({cx + r * std::cos(i * M_PI / 12), cy + r * std::sin(i * M_PI / 12)});
  return c;
}

// Wedges, an L with a square window and a disc with a round hole, turned freely.
std::vector<PartPtr> pecas() {
  const auto peca = [](std::string nome, Polygon g, int q) {
    return Part::criar(
        {.nome = std::move(nome), .geometry = std::move(g), .quantidade = q, .rotacao_permitida = RotationPolicy::FREE});
  };
  return {peca("Cunha", make_polygon({{0, 0}, {150, 0}, {0, 35}}), 3),
          peca("Esquadro",
               make_polygon({{0, 0}, {140, 0}, {140, 40}, {40, 40}, {40, 120}, {0, 120}},
                            {{{50, 8}, {110, 8}, {110, 32}, {50, 32}}}),
               2),
          peca("Disco", make_polygon(circulo(45, 45, 45), {circulo(45, 45, 18)}), 2)};
}

class ConferenciaDoCorte : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = fs::temp_directory_path() / ("ravelin_conferencia_" + std::to_string(getpid()));
    fs::remove_all(pasta);
  }
  void TearDown() override { fs::remove_all(pasta); }
  fs::path pasta;
};

TEST_F(ConferenciaDoCorte, CadaProgramaCortaOQueFoiPlanejado) {
  // The paths offset by the program, by the controller (a wide cutter's corners) and by
  // nobody (the leads kept clear of the bare neighbours).
  const bench::Corte cortes[] = {
      {ProcessType::ROUTER_CNC, 6.0, KerfCompensationMode::SOFTWARE},
      {ProcessType::ROUTER_CNC, 12.7, KerfCompensationMode::MAQUINA},
      {ProcessType::PLASMA, 1.5, KerfCompensationMode::NENHUMA},
  };
  std::vector<std::string> conferir{teste::PYTHON_DO_SISTEMA, RAVELIN_SOURCE_ROOT "/scripts/conferir_programas.py"};
  for (const bench::Corte& c : cortes) {
    SCOPED_TRACE(c.nome());
    Project p;
    p.parts = pecas();
    p.sheets = {Sheet::criar({.largura_mm = 700, .altura_mm = 450, .espessura_mm = c.fresa() ? 18.0 : 3.0,
                              .material = std::make_shared<Material>(Material{.nome = "Aço"}), .quantidade = 3})};
    p.config = NestingConfig({.qualidade = NestingQuality::RAPIDA, .tempo_limite_s = 1000, .estrategia = "irregular"});
    const NestingResult r = bench::aninhar(p, c);
    ASSERT_EQ(r.total_pecas_posicionadas(), 7);
    for (const bench::Escrita& e : bench::escrever_caso(pasta / c.nome(), c.nome(), p, c))
      EXPECT_EQ(e.recusa, "") << e.dialeto;
    conferir.push_back((pasta / c.nome()).string());
  }
  const teste::SaidaDoPrograma s = teste::rodar_programa(conferir, pasta / "conferencia.txt");
  EXPECT_EQ(s.status, 0) << s.texto;
  EXPECT_NE(s.texto.find("faltas=0\n"), std::string::npos) << s.texto;

  // The same programs said to cut, and to have been nested, a millimetre wider: the checker
  // finds the parts too close and the tool centre too near the neighbours.
  const fs::path largo = pasta / "largo";
  fs::copy(pasta / cortes[0].nome(), largo, fs::copy_options::recursive);
  nlohmann::ordered_json caso;
  std::ifstream(largo / "caso.json") >> caso;
  caso["kerf_mm"] = caso["kerf_mm"].get<double>() + 1.0;
  caso["kerf_nesting_mm"] = caso["kerf_nesting_mm"].get<double>() + 1.0;
  caso["programas"] = nlohmann::ordered_json::array({caso["programas"][0]});
  std::ofstream(largo / "caso.json") << caso.dump();
  const teste::SaidaDoPrograma falhas = teste::rodar_programa(
      {teste::PYTHON_DO_SISTEMA, RAVELIN_SOURCE_ROOT "/scripts/conferir_programas.py", largo.string()},
      pasta / "largo.txt");
  EXPECT_EQ(falhas.status, 1) << falhas.texto;
  EXPECT_NE(falhas.texto.find("(o plano pede 7.0000)"), std::string::npos) << falhas.texto;
  EXPECT_NE(falhas.texto.find("o centro da ferramenta fica "), std::string::npos) << falhas.texto;
}

}  // namespace
}  // namespace ravelin
