// What the drawing writers share, seen through all three: a placement whose position or angle
// is not a number a drawing can hold is refused before anything is drawn or written; a part
// kept as stored with an outline the kernel refuses is left out, and the drawing says so.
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

TEST_F(Desenhos, PecaComoGravadaFicaForaDizendoPorque) {
  const PartPtr grade = Part::como_gravada({.nome = "Grade", .geometry = rectangle(100, 50)},
                                           std::make_exception_ptr(ExcessoDePassos(20)));
  const std::string aviso = "A peça 'Grade' não foi cortada: " + *grade->recusa();
  const std::vector<Layout> layouts = {
      layout(chapa(1000, 1000), {Placement(retangulo("Lateral", 100, 50), 10, 10), Placement(grade, 300, 300)}, 1),
      layout(chapa(1000, 1000), {Placement(grade, 10, 10), Placement(retangulo("Tampa", 100, 50), 300, 300)}, 2)};
  for (const char* formato : {"dxf", "dxf_aama", "svg"})
    for (const bool por_chapa : {false, true}) {
      SCOPED_TRACE(std::string(formato) + (por_chapa ? " por chapa" : " num arquivo"));
      std::filesystem::remove_all(pasta);
      std::filesystem::create_directories(pasta);
      const auto escritos = exportar(formato, layouts, pasta / "job", {.arquivo_por_chapa = por_chapa});
      ASSERT_EQ(escritos.size(), por_chapa ? 2u : 1u);
      for (const auto& arquivo : escritos) {
        const std::string t = ler(arquivo);
        std::size_t avisos = 0;
        for (std::size_t at = t.find(aviso); at != std::string::npos; at = t.find(aviso, at + 1)) ++avisos;
        EXPECT_EQ(avisos, 1u) << arquivo;  // once, though both sheets hold the part
        // Its label is not drawn, the other parts' are.
        const bool svg = std::string(formato) == "svg";
        EXPECT_EQ(t.find(svg ? ">Grade#1<" : "\nGrade#1\r"), std::string::npos) << arquivo;
      }
      const std::string todos = por_chapa ? ler(escritos[0]) + ler(escritos[1]) : ler(escritos[0]);
      for (const char* nome : {"Lateral", "Tampa"})
        EXPECT_NE(todos.find(std::string(formato) == "svg" ? std::string(">") + nome + "#1<" : std::string("\n") + nome + "#1\r"),
                  std::string::npos)
            << nome;
    }
}

}  // namespace
}  // namespace ravelin
