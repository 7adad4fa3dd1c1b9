// What the drawing writers share, seen through all three: a placement whose position or angle
// is not a number a drawing can hold is refused before anything is drawn or written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "core/exceptions.h"
#include "desenho_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

TEST_F(Desenhos, PosicaoOuAnguloQueNaoEhNumeroRecusadoSemArquivo) {
  constexpr double INF = std::numeric_limits<double>::infinity();
  const double NAN_ = std::nan("");
  struct Caso {
    double x, y, angulo;
    const char* mensagem;
  };
  const Caso casos[] = {
      {10, INF, 0, "Não foi possível gerar o programa: valor inválido em coordenada Y de 'Tampa' (inf)."},
      {10, NAN_, 0, "Não foi possível gerar o programa: valor inválido em coordenada Y de 'Tampa' (nan)."},
      {1e300, 10, 0, "Não foi possível gerar o programa: valor inválido em coordenada X de 'Tampa' (1e+300)."},
      {10, 10, NAN_, "Não foi possível gerar o programa: valor inválido em ângulo de 'Tampa' (nan)."},
  };
  for (const char* formato : {"dxf", "dxf_aama", "svg"})
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(formato) + " " + c.mensagem);
      // A sound placement beside the faulty one: nothing of it is written either.
      const Layout l = layout(chapa(1000, 1000), {Placement(retangulo("Lateral", 100, 50), 10, 10),
                                                  Placement(retangulo("Tampa", 100, 50), c.x, c.y, c.angulo)});
      try {
        exportar(formato, {l}, pasta / "job", {});
        ADD_FAILURE() << "desenho escrito";
      } catch (const ExportError& e) {
        EXPECT_STREQ(e.what(), c.mensagem);
      }
      EXPECT_TRUE(std::filesystem::is_empty(pasta));
    }
}

}  // namespace
}  // namespace ravelin
