// The project service carries a project's own sheet list through the store.
#include <gtest/gtest.h>

#include "banco_em_pasta.h"
#include "services/project_service.h"

namespace ravelin {
namespace {

using Lista = std::vector<std::pair<std::optional<std::int64_t>, int>>;  // identifier and quantity, in order

class ProjetoChapasServico : public teste::BancoEmPasta {
 protected:
  static Lista lista(const Project& p) {
    Lista out;
    for (const SheetPtr& c : p.sheets) out.emplace_back(c->id, c->quantidade);
    return out;
  }
  static SheetPtr chapa(double largura, int quantidade) {
    return Sheet::criar({.largura_mm = largura, .altura_mm = 1000, .espessura_mm = 3, .quantidade = quantidade});
  }
  // One sheet already in the catalogue, two new ones the save stores, and no plan.
  Project guardado() {
    SheetPtr catalogo = chapa(2000, 8);
    banco->transacao([&](Sessao& s) { SheetRepository(s).salvar(catalogo); });
    Project p = novo_projeto("Estante");
    p.parts = {Part::retangular("Lateral", 600, 300)};
    p.sheets = {chapa(1200, 2), catalogo->copy([](SheetCampos& c) { c.quantidade = 1; }), chapa(900, 5)};
    servico.salvar(p);
    return p;
  }

  ProjectService servico{banco};
};

TEST_F(ProjetoChapasServico, NovasChapasGanhamLinhaEAListaVoltaEmOrdem) {
  Project p = guardado();
  EXPECT_EQ(quantas("chapa"), 3);
  for (const SheetPtr& c : p.sheets) EXPECT_TRUE(c->id);

  Project lido = servico.abrir(*p.id);
  EXPECT_EQ(lista(lido), lista(p));
  servico.salvar(lido);
  EXPECT_EQ(quantas("chapa"), 3);  // stored once: the reopened sheets refer to their rows
  EXPECT_EQ(lista(servico.abrir(*p.id)), lista(p));
}

TEST_F(ProjetoChapasServico, DuplicarLevaAListaEExcluirOriginalNaoALeva) {
  Project p = guardado();
  Project copia = servico.duplicar(*p.id);
  EXPECT_EQ(copia.nome, "Estante (copia)");
  EXPECT_EQ(lista(servico.abrir(*copia.id)), lista(p));
  EXPECT_EQ(quantas("chapa"), 3);
  EXPECT_EQ(quantas("projeto_chapa"), 6);

  servico.excluir(*p.id);
  EXPECT_EQ(quantas("projeto_chapa"), 3);
  EXPECT_EQ(lista(servico.abrir(*copia.id)), lista(p));
  ASSERT_EQ(servico.listar().size(), 1u);
  EXPECT_EQ(servico.listar()[0].nome, "Estante (copia)");
}

}  // namespace
}  // namespace ravelin
