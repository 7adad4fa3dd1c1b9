/*
 * Checks the service that stands between a cutting list and the linear engine: it validates parts
 * and bars, chooses which remnants to offer, runs the optimisation and picks the reusable remnants
 * out of the result. Validation yields problems with a flag, and only flagged ones stop a
 * validated run. A strategy that records the bars it receives shows what reaches the engine and in
 * which order.
 */
#include "services/linear_service.h"

#include <gtest/gtest.h>

#include "../core/recusa.h"
#include "linear/strategies/first_fit.h"

namespace ravelin {
namespace {

LinearPartPtr peca(std::string nome, double comprimento, int quantidade = 1, ProfilePtr perfil = nullptr) {
  return LinearPart::criar(
      {.nome = std::move(nome), .comprimento_mm = comprimento, .quantidade = quantidade, .perfil = std::move(perfil)});
}
// The service returns a list even for a single bar; the shared pointer is copied out of it before
// the temporary list goes away.
BarPtr barra(double comprimento, int quantidade = ILIMITADO, ProfilePtr perfil = nullptr, double refile = 0.0) {
  return LinearService::barras(comprimento, quantidade, std::move(perfil), refile)[0];
}
BarPtr sobra(double comprimento, ProfilePtr perfil = nullptr) {
  return Bar::criar({.comprimento_mm = comprimento, .perfil = std::move(perfil), .quantidade = 1, .eh_sobra = true});
}
ProfilePtr perfil(std::string nome) { return Profile::criar({.nome = std::move(nome)}); }

std::vector<std::string> textos(const std::vector<Problema>& problemas, bool bloqueiam) {
  std::vector<std::string> out;
  for (const auto& p : problemas)
    if (p.bloqueia == bloqueiam) out.push_back(p.texto);
  return out;
}

using Textos = std::vector<std::string>;

TEST(LinearServiceValidar, ProblemasComSuaMarcaDeBloqueio) {
  const auto tubo = perfil("Tubo 40x40");
  // Blocking problems concern empty or all-zero lists; a part that fits nowhere only warns.
  // Negative stock such as -1 or -5 counts as unlimited. Trims of 3000 at both ends leave 0 of
  // 6000 mm, so that bar serves no part. At the limit of 5980, a part 0.001 mm longer is already
  // refused, though its message still prints 5980. Parts with quantity zero are not checked for
  // length.
  struct Caso {
    const char* nome;
    std::vector<LinearPartPtr> pecas;
    std::vector<BarPtr> barras;
    Textos bloqueiam, avisam;
  } casos[] = {
      {"nada", {}, {}, {"A lista de corte está vazia.", "Nenhuma barra de matéria-prima informada."}, {}},
      {"quantidades zero e estoque zero",
       {peca("A", 100, 0)},
       {barra(6000, 0)},
       {"Todas as peças estão com quantidade zero.", "Todas as barras estão com estoque zero."},
       {}},
      {"só barras ilimitadas", {peca("A", 100)}, {barra(6000, -1), barra(3000, -5)}, {}, {}},
      {"refile come a barra",
       {peca("A", 100)},
       {barra(6000, 2, nullptr, 3000)},
       {},
       {"O refile de ponta consome toda a barra de 6000 mm.",
        "A peça 'A' (100 mm) não cabe em nenhuma barra disponível."}},
      // The usable length with its tolerance: 6000 less 2 x 10 mm of trims.
      {"no limite",
       {peca("Exata", 5980), peca("Longa", 5980.001), peca("Sem quantidade", 9000, 0)},
       {barra(6000, 1, nullptr, 10)},
       {},
       {"A peça 'Longa' (5980 mm) não cabe em nenhuma barra disponível."}},
      {"estoque acabado não serve", {peca("A", 100)}, {barra(6000, 0), barra(50, 3)}, {},
       {"A peça 'A' (100 mm) não cabe em nenhuma barra disponível."}},
      // Another profile's bar does not serve; a bar without profile does.
      {"perfil",
       {peca("Com perfil", 2000, 1, tubo), peca("Longa com perfil", 4000, 1, perfil("tubo 40 X 40"))},
       {barra(6000, -1, perfil("Tubo 30x30")), barra(3000)},
       {},
       {"A peça 'Longa com perfil' (4000 mm) não cabe em nenhuma barra disponível."}},
  };
  for (const auto& c : casos) {
    const auto problemas = LinearService::validar(c.pecas, c.barras);
    EXPECT_EQ(textos(problemas, true), c.bloqueiam) << c.nome;
    EXPECT_EQ(textos(problemas, false), c.avisam) << c.nome;
  }
}

TEST(LinearServiceValidar, SoOsProblemasQueBloqueiamImpedemARodada) {
  LinearService servico;
  EXPECT_EQ(mensagem_de_recusa([&] { servico.otimizar_validando({}, {}); }),
            "A lista de corte está vazia. Nenhuma barra de matéria-prima informada.");

  // A name with "zero" in it is no refusal: the flag decides, not the words.
  const auto r = servico.otimizar_validando({peca("Marco zero", 7000), peca("Travessa", 1000, 2)}, {barra(6000)});
  // The 7000 mm part exceeds the 6000 mm bar, which is only a warning, so the run goes ahead and
  // reports that part as unplaced.
  EXPECT_EQ(r.total_pecas_posicionadas(), 2);
  ASSERT_EQ(r.nao_posicionadas.size(), 1u);
  EXPECT_EQ(r.nao_posicionadas[0].part->nome, "Marco zero");
}

// First fit, noting the bars the engine handed it.
class Anotadora : public FirstFitStrategy {
 public:
  // The notes go to a vector owned by the test, because the strategy itself is handed to the
  // engine. That vector must outlive the service.
  explicit Anotadora(std::vector<std::string>& barras) : barras_(barras) {}
  Solucao otimizar(const LinearRequest& request) override {
    for (const auto& b : request.bars()) barras_.push_back(b->nome);
    return FirstFitStrategy::otimizar(request);
  }

 private:
  std::vector<std::string>& barras_;
};

TEST(LinearServiceOtimizar, SobrasCompativeisNaFrenteQuandoPriorizadas) {
  const auto tubo = perfil("Tubo 40x40");
  std::vector<std::string> vistas;
  LinearService servico{LinearEngine(std::make_shared<Anotadora>(vistas))};
  const std::vector<LinearPartPtr> pecas{peca("A", 500, 2, tubo)};
  const std::vector<BarPtr> estoque{barra(6000, -1, tubo)};
  auto do_tubo = sobra(1200, perfil("TUBO 40 x 40"));
  auto de_outro = sobra(1500, perfil("Cantoneira"));
  auto sem_perfil = sobra(900);
  do_tubo->nome = "retalho tubo";
  sem_perfil->nome = "retalho solto";
  estoque[0]->nome = "barra";

  // The remnant of another profile is dropped, the one without a profile is kept, and "TUBO 40 x
  // 40" matches "Tubo 40x40" because case and spaces do not count. The remnants left come before
  // the stock bar.
  const LinearResult r = servico.otimizar(pecas, estoque, std::nullopt, {}, {de_outro, sem_perfil, do_tubo});
  EXPECT_EQ(vistas, (Textos{"retalho solto", "retalho tubo", "barra"}));
  EXPECT_TRUE(r.completo());

  // The strategy appends to this list, so the bars of the first run must be cleared before the
  // second. With the priority off, the remnants are not offered at all, not even after the stock.
  vistas.clear();
  servico.otimizar(pecas, estoque, LinearConfig({.priorizar_sobras = false}), {}, {sem_perfil, do_tubo});
  EXPECT_EQ(vistas, (Textos{"barra"}));
}

TEST(LinearServiceOtimizar, FiltroDeSobrasPeloPerfilDasPecas) {
  auto tubo = sobra(1200, perfil("Tubo 40x40"));
  auto outro = sobra(1500, perfil("Cantoneira"));
  auto solta = sobra(900);
  const std::vector<BarPtr> sobras{tubo, outro, solta};
  EXPECT_EQ(LinearService::sobras_compativeis(sobras, {peca("A", 100, 1, perfil("tubo 40X40"))}),
            (std::vector<BarPtr>{tubo, solta}));
  // No part with a quantity names a profile: every remnant passes.
  EXPECT_EQ(LinearService::sobras_compativeis(sobras, {peca("A", 100), peca("B", 100, 0, perfil("Perfil U"))}),
            sobras);
  EXPECT_EQ(LinearService::sobras_compativeis(sobras, {}), sobras);
}

TEST(LinearServiceBarras, UmaBarraESuasSobras) {
  const auto b = LinearService::barras(6000);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_TRUE(b[0]->ilimitada());
  EXPECT_EQ(b[0]->refile_inicial_mm, 0);
  EXPECT_EQ(b[0]->refile_final_mm, 0);
  EXPECT_FALSE(b[0]->perfil);
  const auto com_refile = LinearService::barras(6000, 4, perfil("Tubo"), 5)[0];
  EXPECT_EQ(com_refile->quantidade, 4);
  EXPECT_EQ(com_refile->comprimento_util_mm(), 5990);

  // Remnants of about 1000 and 200 mm: the configuration given decides which are kept.
  LinearService servico;
  // The parts add up to 10800 mm and cannot share a 6000 mm bar, so two bars are opened. The
  // default minimum keeps just the longer remnant, while a minimum of 150 keeps both.
  const LinearResult r = servico.otimizar({peca("A", 5000), peca("B", 5800)}, {barra(6000)});
  ASSERT_EQ(r.layouts.size(), 2u);
  EXPECT_EQ(LinearService::sobras_do_resultado(r).size(), 1u);
  EXPECT_EQ(LinearService::sobras_do_resultado(r, LinearConfig({.comprimento_minimo_sobra_mm = 150})).size(), 2u);
}

}  // namespace
}  // namespace ravelin
