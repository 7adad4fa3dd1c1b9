/*
 * Tests storing, matching by name and deleting profiles through a ProfileService on the fixture's
 * store. The guardado helper saves a name exactly as given, while obter_ou_criar matches by key,
 * and quantas counts the rows left behind.
 */
#include "services/profile_service.h"

#include <gtest/gtest.h>

#include "../core/recusa.h"
#include "banco_em_pasta.h"
#include "services/bar_service.h"

namespace ravelin {
namespace {

class ProfileServiceTeste : public teste::BancoEmPasta {
 protected:
  ProfilePtr guardado(const std::string& nome) { return servico.salvar(Profile::criar({.nome = nome})); }

  ProfileService servico{banco};
};

TEST_F(ProfileServiceTeste, ObterOuCriarCasaPelaChaveDoNome) {
  ProfilePtr tubo = guardado("Tubo 40x40x2");
  ProfilePtr maiusculo = guardado("TUBO 40X40X2");  // same key, first by name

  ProfilePtr mesmo = servico.obter_ou_criar("  tubo 40 x 40 x 2 ");
  ASSERT_TRUE(mesmo);
  EXPECT_EQ(mesmo->id, maiusculo->id);
  // Spaces, the hyphen, the "!" and letter case do not enter the key, so this too is
  // "tubo40x40x2".
  EXPECT_EQ(servico.obter_ou_criar("Tubo-40x40x2 !")->id, maiusculo->id);

  ProfilePtr outro = servico.obter_ou_criar("  Tubo 40x40x3  ");
  EXPECT_EQ(outro->nome, "Tubo 40x40x3");
  EXPECT_NE(outro->id, tubo->id);
  // Two rows from guardado, which does not merge equal keys, and one for 40x40x3.
  EXPECT_EQ(quantas("perfil"), 3);

  // A name with no letter or digit has no key: nothing to match it with.
  ProfilePtr p1 = servico.obter_ou_criar("--");
  ProfilePtr p2 = servico.obter_ou_criar("--");
  EXPECT_NE(p1->id, p2->id);
  EXPECT_EQ(quantas("perfil"), 5);
}

TEST_F(ProfileServiceTeste, NomeEmBrancoNaoTocaOBanco) {
  // The folder does not exist, so touching this store would fail; blank names must be settled
  // first.
  ProfileService sem_banco(std::make_shared<Database>(url_sqlite(pasta / "nao-existe" / "ravelin.db")));
  EXPECT_EQ(sem_banco.obter_ou_criar(" \t "), nullptr);
  EXPECT_EQ(sem_banco.obter_ou_criar(""), nullptr);

  ProfilePtr p = Profile::criar({.nome = "Cantoneira"});
  p->nome = "   ";
  EXPECT_EQ(mensagem_de_recusa([&] { sem_banco.salvar(p); }), "Informe o nome do perfil.");
}

TEST_F(ProfileServiceTeste, SalvarApagadoEExcluirEmUso) {
  ProfilePtr usado = guardado("Tubo 30x30");
  ProfilePtr livre = guardado("Barra chata");
  // The bar refers to the profile's row, which is what makes its deletion refused below.
  BarService(banco).salvar(Bar::criar({.comprimento_mm = 6000, .perfil = usado}));

  EXPECT_THROW(servico.excluir(*usado->id), PersistenceError);
  servico.excluir(*livre->id);
  EXPECT_NO_THROW(servico.excluir(*livre->id));
  EXPECT_EQ(quantas("perfil"), 1);
  try {
    // livre still carries the deleted row's identifier, so saving it is refused instead of making
    // a new row.
    servico.salvar(livre);
    FAIL() << "salvou um perfil apagado";
  } catch (const EntityNotFoundError& e) {
    EXPECT_EQ(e.entity(), "Perfil");
  }
  EXPECT_THROW(servico.obter(*livre->id), EntityNotFoundError);
  EXPECT_EQ(servico.obter(*usado->id)->nome, "Tubo 30x30");
}

}  // namespace
}  // namespace ravelin
