/*
 * Checks the material service on a real database: seeding the standard list, saving, and deleting
 * under references from sheets and profiles. The base fixture supplies the store, the row count
 * and a way to make chosen inserts fail. Saving fills in the id on the shared Material, and later
 * calls rely on it. After a refusal the tests count rows again, because a correct message alone
 * would not show that nothing was written.
 */
#include "services/material_service.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../core/recusa.h"
#include "banco_em_pasta.h"
#include "core/linear_models.h"
#include "core/sheet.h"
#include "persistence/repositorios.h"

namespace ravelin {
namespace {

class MaterialServiceTeste : public teste::BancoEmPasta {
 protected:
  // Returned unsaved and without an id; two calls with one name give two separate materials.
  static MaterialPtr material(const std::string& nome) { return std::make_shared<Material>(Material{.nome = nome}); }
  std::vector<std::string> nomes(const std::vector<MaterialPtr>& ms) {
    std::vector<std::string> out;
    for (const auto& m : ms) out.push_back(m->nome);
    return out;
  }

  MaterialService servico{banco};
};

TEST_F(MaterialServiceTeste, SemearNumBancoVazioInsereOsVinteEmOrdemEDepoisNada) {
  const auto inseridos = servico.semear_padroes();
  ASSERT_EQ(inseridos.size(), 20u);
  EXPECT_EQ(inseridos.front()->nome, "Aço carbono 1020");
  EXPECT_EQ(inseridos[7]->nome, "Alumínio composto (ACM)");
  EXPECT_EQ(inseridos.back()->nome, "EVA");
  for (const auto& m : inseridos) EXPECT_TRUE(m->id) << m->nome;
  EXPECT_EQ(quantas("material"), 20);

  // Reads one seeded material back and compares it whole, so a field lost on the way to the store
  // would show. The id is copied from the inserted object because it is part of the comparison.
  const MaterialPtr lido = servico.obter(*inseridos[2]->id);
  EXPECT_EQ(*lido, (Material{.nome = "Aço inox 316",
                             .densidade_kg_m3 = 8000,
                             .custo_por_m2 = 380,
                             .observacoes = "Resistência química superior — uso naval/alimentício",
                             .id = inseridos[2]->id}));

  EXPECT_TRUE(servico.semear_padroes().empty());
  EXPECT_EQ(quantas("material"), 20);
}

TEST_F(MaterialServiceTeste, SemearComparaONomeExatoEGuardadoNaoMuda) {
  MaterialPtr proprio = material("MDF cru");
  proprio->custo_por_m2 = 61;
  servico.salvar(proprio);
  MaterialPtr renomeado = material("aço inox 304");  // one letter's case differs
  servico.salvar(renomeado);

  // The exact match "MDF cru" is skipped and its price of 61 kept. "aço inox 304" does not block
  // "Aço inox 304", so 19 of 20 go in, and 19 + 2 makes the 21 counted below.
  const auto inseridos = nomes(servico.semear_padroes());
  EXPECT_EQ(inseridos.size(), 19u);
  EXPECT_EQ(std::count(inseridos.begin(), inseridos.end(), "MDF cru"), 0);
  EXPECT_EQ(std::count(inseridos.begin(), inseridos.end(), "Aço inox 304"), 1);
  EXPECT_EQ(servico.obter(*proprio->id)->custo_por_m2, 61);
  EXPECT_EQ(quantas("material"), 21);
}

TEST_F(MaterialServiceTeste, SemeaduraQueFalhaNaoInsereNenhum) {
  // "EVA" closes the seeded list, so the failure comes after the other inserts. A count of zero
  // then shows that the seeding is one transaction.
  recusar_insercao("material", "NEW.nome = 'EVA'");
  const std::string erro = mensagem_de_recusa<PersistenceError>([&] { servico.semear_padroes(); });
  EXPECT_TRUE(erro.starts_with("Falha ao gravar no banco de dados: ")) << erro;
  EXPECT_EQ(quantas("material"), 0);
}

TEST_F(MaterialServiceTeste, SalvarInsereAtualizaERecusaNomeEmBranco) {
  // Tabs and line breaks count as blank too, not only spaces.
  for (const char* nome : {"", "   ", " \t\n"}) {
    EXPECT_EQ(mensagem_de_recusa([&] { servico.salvar(material(nome)); }), "Informe o nome do material.")
        << '"' << nome << '"';
  }
  EXPECT_EQ(quantas("material"), 0);

  MaterialPtr m = material("Latão");
  // salvar hands back the very object it was given, with the id filled in, so the next save
  // updates it.
  EXPECT_EQ(servico.salvar(m), m);
  ASSERT_TRUE(m->id);
  m->nome = "Latão 360";
  servico.salvar(m);
  EXPECT_EQ(nomes(servico.listar()), std::vector<std::string>{"Latão 360"});
}

TEST_F(MaterialServiceTeste, SalvarComIdApagadoNaoEncontraENaoInsere) {
  MaterialPtr m = material("Cobre");
  servico.salvar(m);
  const auto id = *m->id;
  servico.excluir(id);
  // Caught by hand instead of with EXPECT_THROW because the entity named by the exception is
  // checked as well.
  try {
    servico.salvar(m);
    FAIL() << "salvou um material apagado";
  } catch (const EntityNotFoundError& e) {
    EXPECT_EQ(e.entity(), "Material");
  }
  // The failed save leaves the old id in place, so saving again would fail again and not insert.
  EXPECT_EQ(m->id, id);
  EXPECT_EQ(quantas("material"), 0);
  EXPECT_THROW(servico.obter(id), EntityNotFoundError);
}

TEST_F(MaterialServiceTeste, ExcluirRecusaMaterialEmUsoENaoApagaNada) {
  MaterialPtr da_chapa = material("Aço Corten");
  MaterialPtr do_perfil = material("Alumínio 6063");
  MaterialPtr livre = material("EVA");
  for (const auto& m : {da_chapa, do_perfil, livre}) servico.salvar(m);
  // The sheet and the profile are stored through their repositories in one transaction, after the
  // materials have their ids.
  banco->transacao([&](Sessao& s) {
    SheetRepository(s).salvar(Sheet::criar({.largura_mm = 100, .altura_mm = 100, .material = da_chapa}));
    ProfileRepository(s).salvar(Profile::criar({.nome = "Tubo 40x40", .material = do_perfil}));
  });

  EXPECT_EQ(mensagem_de_recusa<PersistenceError>([&] { servico.excluir(*da_chapa->id); }),
            "Não é possível excluir o material: há chapas cadastradas com ele.");
  // Only the sheet case has a message of its own. A profile's reference surfaces as the general
  // write failure, so just its fixed beginning is compared.
  const std::string pelo_perfil = mensagem_de_recusa<PersistenceError>([&] { servico.excluir(*do_perfil->id); });
  EXPECT_TRUE(pelo_perfil.starts_with("Falha ao gravar no banco de dados: ")) << pelo_perfil;
  EXPECT_EQ(quantas("material"), 3);

  servico.excluir(*livre->id);
  EXPECT_NO_THROW(servico.excluir(*livre->id));
  // The list follows the bytes of the name: "l" sorts before the first byte of "ç" in UTF-8, so
  // Alumínio precedes Aço.
  EXPECT_EQ(nomes(servico.listar()), (std::vector<std::string>{"Alumínio 6063", "Aço Corten"}));
}

}  // namespace
}  // namespace ravelin
