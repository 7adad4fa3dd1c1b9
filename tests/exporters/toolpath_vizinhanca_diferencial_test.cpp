// The neighbourhood that looks only at the rings near a line, asked everything the one
// before it was asked, on the outlines of the shops and on generated ones: every answer the
// same.
#include <gtest/gtest.h>

#include "antiga/vizinhanca_antiga.h"
#include "exporters/toolpath_vizinhanca.h"
#include "vizinhanca_fixture.h"

namespace ravelin {
namespace {

// Both structures are built from the same outlines, owners and proprios, then asked the same
// questions line by line. Lists are compared with ASSERT_EQ, so their order must match too, and
// the first difference ends the test.
TEST(ToolpathVizinhancaDiferencial, CadaPerguntaComAMesmaRespostaDeAntes) {
  using namespace teste;
  for (const Folha& f : folhas()) {
    SCOPED_TRACE(f.nome);
    const Vizinhanca nova(f.contornos, f.donos, f.proprios);
    const VizinhancaAntiga antiga(f.contornos, f.donos, f.proprios);
    int divergencias = 0;
    // Takes the new answer first and the old one second. Every mismatch is counted but only the
    // first five of a sheet are printed; the count is checked after the last line.
    const auto conferir = [&](bool a, bool b, const std::vector<Point>& linha, const char* pergunta) {
      if (a == b) return;
      if (++divergencias <= 5)
        ADD_FAILURE() << pergunta << ": (" << linha.front().x << ", " << linha.front().y << ") -> (" << linha.back().x
                      << ", " << linha.back().y << ") antes " << b << ", agora " << a;
    };
    for (const std::vector<Point>& linha : linhas_de(f.contornos)) {
      conferir(nova.atravessa_alguma_peca(linha), antiga.atravessa_alguma_peca(linha), linha, "atravessa");
      // An empty neighbourhood does not cover the line, which forces a fresh lookup.
      conferir(nova.atravessa_alguma_peca(linha, {}), antiga.atravessa_alguma_peca(linha, {}), linha, "sem perto");
      const Bounds caixa = caixa_crescida(caixa_da_linha(linha), 1.0);
      const Vizinhanca::Perto perto = nova.perto_de(caixa);
      const VizinhancaAntiga::Perto perto_antes = antiga.perto_de(caixa);
      ASSERT_EQ(perto.indices, perto_antes.indices);
      // Midpoint of the two ends; on a line with a bend it may lie off the line, which is fine for
      // a point query.
      const Point meio{(linha.front().x + linha.back().x) / 2, (linha.front().y + linha.back().y) / 2};
      ASSERT_EQ(nova.donos_contendo(meio), antiga.donos_contendo(meio));
      // Sheets without owners skip the questions that name one.
      if (!f.donos.empty()) {
        for (int dono : {0, 3}) {
          conferir(nova.atravessa_alguma_peca(linha, perto, dono),
                   antiga.atravessa_alguma_peca(linha, {perto_antes.caixa, perto_antes.indices}, dono), linha, "exceto");
          conferir(nova.atravessa_o_proprio(linha, perto, dono),
                   antiga.atravessa_o_proprio(linha, {perto_antes.caixa, perto_antes.indices}, dono), linha, "o próprio");
          for (const Point& p : {linha.front(), meio}) ASSERT_EQ(nova.o_proprio_contem(p, dono), antiga.o_proprio_contem(p, dono));
        }
      }
      ASSERT_EQ(nova.donos_cobrindo(caixa_da_linha(linha)), antiga.donos_cobrindo(caixa_da_linha(linha)));
    }
    EXPECT_EQ(divergencias, 0);
  }
}

}  // namespace
}  // namespace ravelin
