/*
 * Runs BarService against a database of its own and checks four things: lowering stock,
 * registering remnants, listing them, and confirming a cut job, which does the first two in one
 * unit of work. The fixture stores the profile tubo and then builds stock bars, loose remnants and
 * one-piece layouts. Results are checked on the returned records and by SQL on the tables, so a
 * record left stale in memory cannot hide a wrong row.
 */
#include "services/bar_service.h"

#include <gtest/gtest.h>

#include "../core/recusa.h"
#include "banco_em_pasta.h"
#include "core/log.h"
#include "services/profile_service.h"

namespace ravelin {
namespace {

class BarServiceTeste : public teste::BancoEmPasta {
 protected:
  // The base goes first because it prepares the database. Tests compare stored rows with tubo->id,
  // so tubo must be saved before a bar refers to it.
  void SetUp() override {
    BancoEmPasta::SetUp();
    ProfileService(banco).salvar(tubo);
  }

  // Saves the bar, so the result has the identifier that estoque() needs. A null perfil is
  // replaced by tubo; a bar without a profile has to come from sobra().
  BarPtr estocada(double comprimento, int quantidade, ProfilePtr perfil = nullptr, const std::string& nome = "") {
    return servico.salvar(Bar::criar(
        {.comprimento_mm = comprimento, .perfil = perfil ? perfil : tubo, .quantidade = quantidade, .nome = nome}));
  }
  // Builds a remnant without saving it. Here a null perfil stays null, which gives a remnant of no
  // known profile.
  BarPtr sobra(double comprimento, ProfilePtr perfil, int quantidade = 1) {
    return Bar::criar(
        {.comprimento_mm = comprimento, .perfil = std::move(perfil), .quantidade = quantidade, .eh_sobra = true});
  }
  // What a run hands a layout: a copy of quantity 1 of the stock bar, identifier kept.
  static BarPtr consumida(const BarPtr& b) {
    return b->copy([](BarCampos& c) { c.quantidade = 1; });
  }
  // One piece cut from the raw end; the rest of the bar is its remnant.
  static BarLayout com_peca(const BarPtr& barra, double peca_mm, int numero) {
    return BarLayout{
        .bar = barra,
        .placements = {LinearPlacement{.part = LinearPart::criar({.nome = "P", .comprimento_mm = peca_mm})}},
        .numero = numero,
        .serra_mm = 3};
  }
  // Reads the row itself, since the record in memory keeps its old quantity. The identifier is
  // dereferenced, so b must have been stored.
  std::int64_t estoque(const BarPtr& b) {
    return inteiro("SELECT quantidade_estoque FROM barra WHERE id_barra = " + std::to_string(*b->id));
  }
  std::int64_t retalhos() { return quantas("barra", "eh_sobra <> 0"); }
  // Keeps the order of the list, so comparing the result also checks the sorting.
  static std::vector<double> comprimentos(const std::vector<BarPtr>& bs) {
    std::vector<double> out;
    for (const auto& b : bs) out.push_back(b->comprimento_mm);
    return out;
  }

  ProfilePtr tubo = Profile::criar({.nome = "Tubo 40x40"});
  BarService servico{banco};
};

TEST_F(BarServiceTeste, BaixarEstoqueNuncaBaixaNemFaltaBarraIlimitada) {
  BarPtr ilimitada = estocada(6000, ILIMITADO);
  BarPtr uma = estocada(3000, 1, nullptr, "Tubo curto");
  BarPtr digitada = Bar::criar({.comprimento_mm = 1000, .quantidade = 1});

  // The unlimited bar is used twice and keeps its marker. digitada was never stored and is passed
  // over without an error, while uma falls from 1 to 0.
  servico.baixar_estoque({consumida(ilimitada), consumida(ilimitada), digitada, consumida(uma)});
  EXPECT_EQ(estoque(ilimitada), ILIMITADO);
  EXPECT_EQ(estoque(uma), 0);

  // Each entry in the list counts as one bar, whatever quantity its record holds: duas needs 2 and
  // has 2, so only uma is short. The refusal must leave duas at 2 as well.
  BarPtr duas = estocada(2000, 2);
  EXPECT_EQ(mensagem_de_recusa<PersistenceError>([&] {
              servico.baixar_estoque({duas, duas, uma});
            }),
            "Estoque insuficiente da barra 'Tubo curto': disponível 0, necessário 1.");
  EXPECT_EQ(estoque(duas), 2);
}

TEST_F(BarServiceTeste, ListarSobrasFiltraPorComprimentoEChaveDoPerfil) {
  ProfilePtr cantoneira = ProfileService(banco).salvar(Profile::criar({.nome = "Cantoneira 2\""}));
  servico.registrar_sobras_selecionadas({sobra(500, tubo), sobra(600, cantoneira), sobra(700, nullptr)});
  estocada(6000, 3);
  BarPtr esgotada = servico.registrar_sobras_selecionadas({sobra(800, tubo)})[0];
  // A remnant brought down to quantity 0 keeps its row but must appear in neither listing below.
  servico.salvar(esgotada->copy([](BarCampos& c) { c.quantidade = 0; }));

  struct Caso {
    double minimo;
    std::optional<std::string> perfil;
    std::vector<double> esperados;
  };
  // Profiles are compared by key, so case and spaces do not matter, and "--" filters nothing, like
  // no profile at all. A remnant without a profile passes any filter: with 550 and "TUBO40X40",
  // 500 is too short, 600 is of another profile and 700 stays.
  for (const Caso& caso :
       {Caso{0, std::nullopt, {500, 600, 700}}, Caso{0, "tubo 40 X 40", {500, 700}}, Caso{0, "--", {500, 600, 700}},
        Caso{550, std::nullopt, {600, 700}}, Caso{550, "TUBO40X40", {700}}}) {
    EXPECT_EQ(comprimentos(servico.listar_sobras(caso.minimo, caso.perfil)), caso.esperados)
        << caso.minimo << " " << caso.perfil.value_or("(nenhum)");
  }
  EXPECT_EQ(comprimentos(servico.listar(true)), (std::vector<double>{500, 600, 700, 6000}));
}

TEST_F(BarServiceTeste, RegistrarCasaPerfilNaoGuardadoPelaChave) {
  ProfilePtr mesmo_tubo = Profile::criar({.nome = "TUBO 40 X 40"});
  ProfilePtr novo = Profile::criar({.nome = "Barra chata 1/2"});
  ProfilePtr sem_chave = Profile::criar({.nome = "---"});
  CapturaDeLog log;

  // Two remnants share the record novo, to show that it is stored once. Lengths 100 mm apart keep
  // the four from being merged.
  const auto r = servico.registrar_sobras_selecionadas(
      {sobra(900, mesmo_tubo), sobra(1000, novo), sobra(1100, novo), sobra(1200, sem_chave)});

  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0]->perfil->id, tubo->id);
  EXPECT_FALSE(mesmo_tubo->id);  // a copy was registered with the stored profile
  ASSERT_TRUE(novo->id);         // stored first, once, and carried by the record
  EXPECT_EQ(r[1]->perfil->id, novo->id);
  EXPECT_EQ(r[2]->perfil->id, novo->id);
  EXPECT_TRUE(sem_chave->id);
  // tubo, novo and sem_chave; mesmo_tubo adds no row because its key is already stored.
  EXPECT_EQ(quantas("perfil"), 3);
  EXPECT_EQ(retalhos(), 4);
  EXPECT_TRUE(log.contem("Registrados 4 retalho(s) linear(es)."));
}

TEST_F(BarServiceTeste, RetalhoEquivalenteSomaEstoque) {
  ProfilePtr outro = ProfileService(banco).salvar(Profile::criar({.nome = "Tubo 50x50"}));
  struct Caso {
    const char* nome;
    double comprimento;
    ProfilePtr perfil;
    // 2 when the new remnant was added to the stored one, 1 when it got a row of its own.
    std::int64_t estoque_guardado;
  };
  const Caso casos[] = {
      {"dentro da tolerância", 1000.8, tubo, 2},
      {"mesma chave, outro registro", 999.2, Profile::criar({.nome = "tubo-40x40"}), 2},
      {"fora da tolerância", 1001.2, tubo, 1},
      {"outro perfil", 1000, outro, 1},
      {"sem perfil", 1000, nullptr, 1},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Without this, a remnant left by an earlier case could absorb the new one.
    executar("DELETE FROM barra");
    BarPtr guardado = servico.registrar_sobras_selecionadas({sobra(1000, tubo)})[0];
    BarPtr novo = sobra(caso.comprimento, caso.perfil);
    const auto r = servico.registrar_sobras_selecionadas({novo});
    EXPECT_EQ(estoque(guardado), caso.estoque_guardado);
    EXPECT_EQ(r[0]->id == guardado->id, caso.estoque_guardado == 2);
    // Unlike a new profile, the remnant passed in is not given an identifier; callers must use the
    // returned record.
    EXPECT_FALSE(novo->id);
  }
}

TEST_F(BarServiceTeste, ConfirmarJobBaixaERegistraNumaSoUnidadeDeTrabalho) {
  BarPtr barra = estocada(6000, 2);
  CapturaDeLog log;
  const LinearResult resultado{.layouts = {com_peca(consumida(barra), 2000, 1), com_peca(consumida(barra), 2500, 2)}};

  // Identifying remnants only computes them: the table is still empty afterwards.
  ASSERT_EQ(BarService::identificar_sobras(resultado).size(), 2u);
  EXPECT_EQ(retalhos(), 0);

  const auto r = servico.confirmar_job(resultado);
  EXPECT_EQ(estoque(barra), 0);
  ASSERT_EQ(r.size(), 2u);
  // With a 3 mm saw, 6000 - 2000 - 3 leaves 3997 and 6000 - 2500 - 3 leaves 3497.
  EXPECT_GT(r[0]->comprimento_mm, r[1]->comprimento_mm);
  for (const auto& b : r) EXPECT_TRUE(b->id && b->eh_sobra && b->perfil->id == tubo->id);
  EXPECT_EQ(retalhos(), 2);
  EXPECT_TRUE(log.contem("Registrados 2 retalho(s) linear(es)."));

  // A minimum longer than every remnant: the stock goes down, nothing is registered.
  BarPtr outra = estocada(6000, 1);
  // The remnant would be 6000 - 5000 - 3 = 997 mm, below the minimum of 1500.
  EXPECT_TRUE(servico
                  .confirmar_job(LinearResult{.layouts = {com_peca(consumida(outra), 5000, 1)}},
                                 LinearConfig(LinearConfigCampos{.comprimento_minimo_sobra_mm = 1500}))
                  .empty());
  EXPECT_EQ(estoque(outra), 0);
  EXPECT_EQ(retalhos(), 2);
}

TEST_F(BarServiceTeste, ConfirmarJobQueFalhaNoRegistroNaoDeixaOEstoqueBaixado) {
  BarPtr a = estocada(6000, 1);
  BarPtr b = estocada(6000, 1);
  // The second layout's bar names a profile row that does not exist: its remnant breaks the
  // foreign key after both stocks were lowered and the first remnant registered.
  BarPtr sem_linha =
      consumida(b)->copy([](BarCampos& c) { c.perfil = Profile::criar({.nome = "Tubo fantasma", .id = 9999}); });
  // The first remnant's profile is not stored yet: it is stored in the same unit of work.
  ProfilePtr novo = Profile::criar({.nome = "Tubo 60x60"});
  BarPtr de_perfil_novo = consumida(a)->copy([&](BarCampos& c) { c.perfil = novo; });
  // The good layout comes first, so there is work to undo when the second one fails.
  const LinearResult resultado{.layouts = {com_peca(de_perfil_novo, 2000, 1), com_peca(sem_linha, 2500, 2)}};

  const std::string erro = mensagem_de_recusa<PersistenceError>([&] { servico.confirmar_job(resultado); });
  EXPECT_TRUE(erro.starts_with("Falha ao gravar no banco de dados: ")) << erro;
  EXPECT_NE(erro.find("FOREIGN KEY"), std::string::npos) << erro;
  EXPECT_EQ(estoque(a), 1);
  EXPECT_EQ(estoque(b), 1);
  EXPECT_EQ(retalhos(), 0);
  // Only tubo is left: the row stored for novo was rolled back too.
  EXPECT_EQ(quantas("perfil"), 1);
  EXPECT_FALSE(novo->id);  // taken back with the rest
}

TEST_F(BarServiceTeste, NadaARegistrarNaoAbreOBanco) {
  // The folder does not exist, so SQLite could not open this file; the calls below pass only if
  // they never try.
  BarService sem_banco(std::make_shared<Database>(url_sqlite(pasta / "nao-existe" / "ravelin.db")));
  EXPECT_TRUE(sem_banco.registrar_sobras_selecionadas({}).empty());
  // The piece and the saw use up the whole bar: 2003 - 2000 - 3 = 0.
  const LinearResult sem_sobra{.layouts = {com_peca(Bar::criar({.comprimento_mm = 2003}), 2000, 1)}};
  EXPECT_TRUE(sem_banco.registrar_sobras(sem_sobra).empty());
}

}  // namespace
}  // namespace ravelin
