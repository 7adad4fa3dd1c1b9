/*
 * Exercises the tool service over a test database: seeding the default catalogue, duplicating,
 * refusing blank names, looking up, listing and deleting. The tests call the service built on the
 * fixture's banco, then compare what it returned with what the ferramenta table holds, by row
 * count or by reading a tool back. Saving fills in the tool's id, and that id is what later calls
 * use to reach the same row.
 */
#include "services/tool_service.h"

#include <gtest/gtest.h>

#include "../core/recusa.h"
#include "banco_em_pasta.h"
#include "core/tool_catalogue.h"

namespace ravelin {
namespace {

class ToolServiceTeste : public teste::BancoEmPasta {
 protected:
  static std::vector<std::string> nomes(const std::vector<Tool>& fs) {
    std::vector<std::string> out;
    for (const auto& f : fs) out.push_back(f.nome);
    return out;
  }

  ToolService servico{banco};
};

TEST_F(ToolServiceTeste, SemearInsereOCatalogoEmOrdemPulandoNomesGuardados) {
  const std::vector<Tool> catalogo = catalogo_padrao();
  ASSERT_EQ(catalogo.size(), 24u);
  // The fourth entry (index 3) is stored first with do_catalogo off, so seeding meets a name
  // already taken by a row it must not replace.
  Tool ja_guardada = catalogo[3].copy([](ToolCampos& c) { c.do_catalogo = false; });
  servico.salvar(ja_guardada);

  const auto inseridas = servico.semear_padroes();
  std::vector<std::string> esperadas = nomes(catalogo);
  // Seeding returns only what it inserted: 23 names, still in catalogue order. With the row saved
  // above, the table reaches 24.
  esperadas.erase(esperadas.begin() + 3);
  EXPECT_EQ(nomes(inseridas), esperadas);
  for (const auto& f : inseridas) EXPECT_TRUE(f.id && f.do_catalogo) << f.nome;
  EXPECT_EQ(quantas("ferramenta"), 24);
  EXPECT_FALSE(servico.obter(*ja_guardada.id).do_catalogo);

  EXPECT_TRUE(servico.semear_padroes().empty());
  EXPECT_EQ(quantas("ferramenta"), 24);
}

TEST_F(ToolServiceTeste, SemeaduraQueFalhaNaoInsereNenhuma) {
  // The refusal starts once 23 rows are in, so the last of the 24 defaults fails. A count of 0
  // afterwards shows that the earlier 23 inserts were undone too.
  recusar_insercao("ferramenta", "(SELECT count(*) FROM ferramenta) = 23");
  EXPECT_THROW(servico.semear_padroes(), PersistenceError);
  EXPECT_EQ(quantas("ferramenta"), 0);
}

TEST_F(ToolServiceTeste, DuplicarGuardaUmaCopiaForaDoCatalogoSemMudarAOriginal) {
  Tool original = catalogo_padrao().front();
  servico.salvar(original);
  const Tool antes = original;

  struct Caso {
    std::string sufixo;
    std::string nome;
  };
  // The first case leaves the suffix out to get the default one. For "  v2  " the joining space
  // and the two leading spaces stay, giving three, while the trailing ones are cut.
  for (const Caso& caso : {Caso{"(cópia)", original.nome + " (cópia)"}, Caso{"", original.nome},
                           Caso{"  v2  ", original.nome + "   v2"}}) {
    const Tool copia = caso.sufixo == "(cópia)" ? servico.duplicar(original) : servico.duplicar(original, caso.sufixo);
    EXPECT_EQ(copia.nome, caso.nome);
    EXPECT_FALSE(copia.do_catalogo);
    ASSERT_TRUE(copia.id);
    EXPECT_NE(copia.id, original.id);
    EXPECT_EQ(servico.obter(*copia.id).nome, caso.nome);
    EXPECT_EQ(copia.diametro_mm, original.diametro_mm);
  }
  EXPECT_EQ(original, antes);
  const Tool guardada = servico.obter(*original.id);
  EXPECT_TRUE(guardada.do_catalogo);
  EXPECT_EQ(guardada.nome, antes.nome);
  // The original plus three copies.
  EXPECT_EQ(quantas("ferramenta"), 4);
}

TEST_F(ToolServiceTeste, NomeEmBrancoRecusadoAntesDoBanco) {
  Tool f(ToolCampos{.nome = "Fresa 6 mm"});
  f.nome = "  ";
  EXPECT_EQ(mensagem_de_recusa([&] { servico.salvar(f); }), "Informe o nome da ferramenta.");
  EXPECT_EQ(mensagem_de_recusa([&] { servico.duplicar(f, " "); }), "Informe o nome da ferramenta.");
  EXPECT_FALSE(f.id);
  EXPECT_EQ(quantas("ferramenta"), 0);
}

TEST_F(ToolServiceTeste, BuscaExataBibliotecaEExclusao) {
  Tool larga(ToolCampos{.nome = "Fresa larga", .diametro_mm = 10});
  Tool fina(ToolCampos{.nome = "Fresa fina", .diametro_mm = 3});
  servico.salvar(larga);
  servico.salvar(fina);

  EXPECT_EQ(nomes(servico.listar()), (std::vector<std::string>{"Fresa fina", "Fresa larga"}));
  ASSERT_TRUE(servico.buscar_por_nome("Fresa fina"));
  EXPECT_EQ(servico.buscar_por_nome("Fresa fina")->id, fina.id);
  // The lookup matches the exact name: neither another case nor a trailing space finds the tool.
  EXPECT_FALSE(servico.buscar_por_nome("fresa fina"));
  EXPECT_FALSE(servico.buscar_por_nome("Fresa fina "));
  const ToolLibrary biblioteca = servico.biblioteca();
  ASSERT_NE(biblioteca.por_id(*larga.id), nullptr);
  EXPECT_EQ(biblioteca.por_id(*larga.id)->nome, "Fresa larga");

  servico.excluir(*fina.id);
  // Deleting an id that is already gone is accepted silently, whereas obter on it throws.
  EXPECT_NO_THROW(servico.excluir(*fina.id));
  try {
    servico.obter(*fina.id);
    FAIL() << "obteve uma ferramenta apagada";
  } catch (const EntityNotFoundError& e) {
    EXPECT_EQ(e.entity(), "Ferramenta");
  }
  EXPECT_EQ(nomes(servico.listar()), std::vector<std::string>{"Fresa larga"});
}

}  // namespace
}  // namespace ravelin
