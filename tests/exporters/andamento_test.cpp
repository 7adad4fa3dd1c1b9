#include "exporters/andamento.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "exporters/toolpath_geracao.h"
#include "toolpath_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

// A 400 x 200 plate with a row of square holes, alone on sheet 7: one outer ring and `furos`
// holes, each a contour whose leads the generator chooses.
Layout placa_furada(int furos) {
  std::vector<Contour> buracos;
  for (int i = 0; i < furos; ++i) {
    const double x = 20.0 + 35.0 * i;
    buracos.push_back({{x, 80}, {x + 15, 80}, {x + 15, 120}, {x, 120}});
  }
  const PartPtr placa = Part::criar(
      {.nome = "Placa", .geometry = make_polygon({{0, 0}, {400, 0}, {400, 200}, {0, 200}}, std::move(buracos))});
  return layout(chapa(1000, 600), {Placement(placa, 100, 100)}, 7);
}

// The contours' progress reaches the scope, sheet by sheet and in order, up to the whole sheet,
// and a scope changes nothing of what is cut.
TEST(Andamento, RelataCadaContornoDaChapaSemMudarOPercurso) {
  const Layout l = placa_furada(10);
  const Machine plasma = maquina(ProcessType::PLASMA, 1.5);
  std::vector<std::pair<int, double>> relatos;
  ToolPath com_escopo;
  {
    const EscopoDoAndamento escopo({}, [&](int numero, double fracao) { relatos.emplace_back(numero, fracao); });
    com_escopo = gerar_toolpath(l, &plasma);
  }
  ASSERT_EQ(relatos.size(), 11u);  // the outer ring and ten holes
  for (std::size_t i = 0; i < relatos.size(); ++i) {
    EXPECT_EQ(relatos[i].first, 7);
    EXPECT_DOUBLE_EQ(relatos[i].second, static_cast<double>(i + 1) / 11.0);
  }
  const ToolPath sem = gerar_toolpath(l, &plasma);
  ASSERT_EQ(com_escopo.contornos.size(), sem.contornos.size());
  for (std::size_t i = 0; i < sem.contornos.size(); ++i) EXPECT_EQ(com_escopo.contornos[i].pontos, sem.contornos[i].pontos);
}

// Given up within the sheet: once the scope says so, the next contour is not cut. A scope
// inside another is given up by either, and both hear the progress.
TEST(Andamento, AbandonadoDentroDaChapaPorQualquerEscopo) {
  const Layout l = placa_furada(10);
  const Machine plasma = maquina(ProcessType::PLASMA, 1.5);
  struct Caso {
    const char* nome;
    bool de_fora;  // the outer scope gives up, the inner one never does
  };
  for (const Caso c : {Caso{"o próprio", false}, Caso{"o de fora", true}}) {
    SCOPED_TRACE(c.nome);
    int vistos = 0, vistos_fora = 0;
    const EscopoDoAndamento fora([&] { return c.de_fora && vistos >= 3; }, [&](int, double) { ++vistos_fora; });
    const EscopoDoAndamento dentro([&] { return !c.de_fora && vistos >= 3; }, [&](int, double) { ++vistos; });
    EXPECT_THROW(gerar_toolpath(l, &plasma), TrabalhoAbandonado);
    EXPECT_EQ(vistos, 3);
    EXPECT_EQ(vistos_fora, 3);
    EXPECT_TRUE(andamento::abandonado());
  }
  // Without a scope the work is wanted.
  EXPECT_FALSE(andamento::abandonado());
  EXPECT_NO_THROW(andamento::conferir());
}

int vigiados = 0;

// The watch the interface layer sets hears of every tool path made.
TEST(Andamento, AVigiaOuveCadaPercurso) {
  vigiados = 0;
  definir_vigia_do_percurso([] { ++vigiados; });
  const Layout l = placa_furada(2);
  gerar_toolpath(l);
  gerar_toolpaths({l, l});
  definir_vigia_do_percurso(nullptr);
  gerar_toolpath(l);
  EXPECT_EQ(vigiados, 3);
}

}  // namespace
}  // namespace ravelin
