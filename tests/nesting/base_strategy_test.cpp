#include "nesting/base_strategy.h"

#include <gtest/gtest.h>

#include "core/exceptions.h"

namespace ravelin {
namespace {

NestingConfig config(std::function<void(NestingConfigCampos&)> mudar = {}) {
  NestingConfigCampos c;
  c.kerf_mm = 0;
  if (mudar) mudar(c);
  return NestingConfig(c);
}

PartPtr peca(const std::string& nome, double w, double h, int qtd = 1,
             RotationPolicy r = RotationPolicy::QUARTER, int prioridade = 0) {
  return Part::retangular(nome, w, h, {.quantidade = qtd, .rotacao_permitida = r, .prioridade = prioridade});
}

// The smallest strategy: places nothing, so the shared steps can be read.
struct Nada : BaseNestingStrategy {
  NestingResult nest(NestingRequest& r) override {
    r.iniciar_cronometro();
    return {};
  }
};

TEST(NestingRequest, CronometroInjetadoEJanelaDeBusca) {
  double agora = 100.0;
  NestingRequest r({}, {}, config([](auto& c) { c.tempo_limite_s = 10; }), {}, [&] { return agora; });
  EXPECT_EQ(r.decorrido_s(), 0.0);
  EXPECT_FALSE(r.tempo_de_busca_esgotado());
  r.iniciar_cronometro();
  agora = 103.4;
  EXPECT_NEAR(r.decorrido_s(), 3.4, 1e-12);
  EXPECT_FALSE(r.tempo_de_busca_esgotado());  // equilibrada: 35 % of 10 s
  agora = 103.5;
  EXPECT_TRUE(r.tempo_de_busca_esgotado());
  EXPECT_FALSE(r.tempo_esgotado());
  r.fracao_busca = 0.9;
  EXPECT_FALSE(r.tempo_de_busca_esgotado());
  agora = 110.0;
  EXPECT_TRUE(r.tempo_esgotado());

  NestingRequest rapida({}, {}, config([](auto& c) { c.qualidade = NestingQuality::RAPIDA; }));
  EXPECT_TRUE(rapida.tempo_de_busca_esgotado());  // no search at all, even before the start
}

TEST(NestingRequest, ReportarCancelaSoComFalso) {
  std::vector<double> fracoes;
  NestingRequest r({}, {}, config(), [&](const std::string&, double f) {
    fracoes.push_back(f);
    return f < 0.9 ? std::optional<bool>() : std::optional<bool>(false);
  });
  r.reportar("a", -0.5);
  r.reportar("b", 0.5);
  EXPECT_THROW(r.reportar("c", 1.7), NestingCancelledError);
  EXPECT_EQ(fracoes, (std::vector<double>{0.0, 0.5, 1.0}));
  NestingRequest sem_gancho({}, {});
  EXPECT_NO_THROW(sem_gancho.reportar("x", 2));
}

TEST(NestingRequest, PecasEfetivasSaoAsDoProjetoComAPoliticaDaRodada) {
  const PartPtr a = peca("A", 10, 10, 2, RotationPolicy::FREE), zero = peca("Z", 10, 10, 0),
                b = peca("B", 10, 10, 1, RotationPolicy::QUARTER);
  NestingRequest r({a, zero, b}, {}, config([](auto& c) { c.rotacao_forcada = RotationPolicy::NONE; }));
  const std::vector<PecaEfetiva> e = r.pecas_efetivas();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].part, a);  // the project's own record, never a copy
  EXPECT_EQ(e[1].part, b);
  EXPECT_EQ(e[0].rotacao, RotationPolicy::NONE);
  EXPECT_EQ(a->rotacao_permitida, RotationPolicy::FREE);
  NestingRequest livre({a}, {});
  EXPECT_EQ(livre.pecas_efetivas()[0].rotacao, RotationPolicy::FREE);
}

TEST(BaseNestingStrategy, ExpandirInstanciasPorPecaEIndiceComContornoCompartilhado) {
  const PartPtr a = peca("A", 100, 50, 3), b = peca("B", 20, 20, 1);
  NestingRequest r({a, peca("Z", 5, 5, 0), b}, {}, NestingConfig(),  {});
  r.config = config([](auto& c) {
    c.kerf_mm = 0.2;
    c.rotacao_forcada = RotationPolicy::NONE;
  });
  const std::vector<PartInstance> inst = BaseNestingStrategy::expandir_instancias(r);
  ASSERT_EQ(inst.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(inst[i].part, a);
    EXPECT_EQ(inst[i].indice, i);
    EXPECT_TRUE(inst[i].nesting_geometry().is(inst[0].nesting_geometry()));
  }
  EXPECT_EQ(inst[3].part, b);
  EXPECT_EQ(inst[3].indice, 0);
  const auto [w, h] = size(inst[0].nesting_geometry());
  EXPECT_NEAR(w, 100.2, 1e-9);
  EXPECT_NEAR(h, 50.2, 1e-9);
}

TEST(BaseNestingStrategy, SepararGrandesDemaisAgrupaPorPecaComMotivo) {
  const PartPtr longa = peca("Longa", 2500, 400, 2), cabe = peca("Cabe", 100, 100, 1);
  NestingRequest r({longa, cabe}, {}, config());
  const auto inst = BaseNestingStrategy::expandir_instancias(r);
  const auto [ficam, fora] = BaseNestingStrategy::separar_grandes_demais(inst, 1000, 3000, r.config);
  EXPECT_EQ(ficam.size(), 3u);  // turned a quarter it fits
  EXPECT_TRUE(fora.empty());

  // a forced "nenhuma" forbids the quarter turn whatever the part's own policy
  const NestingConfig fixa = config([](auto& c) { c.rotacao_forcada = RotationPolicy::NONE; });
  const auto [ficam2, fora2] = BaseNestingStrategy::separar_grandes_demais(inst, 1000, 3000, fixa);
  ASSERT_EQ(ficam2.size(), 1u);
  EXPECT_EQ(ficam2[0].part, cabe);
  ASSERT_EQ(fora2.size(), 1u);
  EXPECT_EQ(fora2[0].part, longa);
  EXPECT_EQ(fora2[0].quantidade, 2);
  EXPECT_EQ(fora2[0].motivo, "2500 x 400 mm com kerf, maior que a área útil disponível (1000 x 3000 mm)");
}

TEST(BaseNestingStrategy, OrdemDeDificuldade) {
  const PartPtr b = peca("B", 100, 100, 1, RotationPolicy::QUARTER, 0);
  const PartPtr a = peca("A", 10, 10, 1, RotationPolicy::QUARTER, 1);
  const PartPtr y = peca("Y", 50, 20, 2), x = peca("X", 50, 20, 2), longa = peca("L", 100, 10, 1);
  NestingRequest r({b, y, x, a, longa}, {}, config());
  std::vector<std::string> nomes;
  for (const PartInstance& i : BaseNestingStrategy::ordenar_por_dificuldade(BaseNestingStrategy::expandir_instancias(r)))
    nomes.push_back(i.nome());
  // priority first; then area (B 10000, X/Y/L 1000); then the longer side (L 100); then name, index
  EXPECT_EQ(nomes, (std::vector<std::string>{"A#1", "B#1", "L#1", "X#1", "X#2", "Y#1", "Y#2"}));
}

TEST(BaseNestingStrategy, AngulosDaPoliticaEfetiva) {
  const PartPtr livre = peca("F", 100, 30, 1, RotationPolicy::FREE);
  NestingRequest r({livre, peca("Q", 10, 10), peca("N", 10, 10, 1, RotationPolicy::NONE)}, {}, config());
  const auto inst = BaseNestingStrategy::expandir_instancias(r);
  EXPECT_EQ(BaseNestingStrategy::angulos_de(inst[0], r.config), (std::vector<double>{0, 90, 180, 270}));
  EXPECT_EQ(BaseNestingStrategy::angulos_de(inst[0], config([](auto& c) { c.passos_rotacao_livre = 2; })),
            (std::vector<double>{0, 90}));
  EXPECT_EQ(BaseNestingStrategy::angulos_de(inst[1], r.config), (std::vector<double>{0, 90, 180, 270}));
  EXPECT_EQ(BaseNestingStrategy::angulos_de(inst[2], r.config), (std::vector<double>{0}));
  const NestingConfig fixa = config([](auto& c) { c.rotacao_forcada = RotationPolicy::NONE; });
  for (const auto& i : inst) EXPECT_EQ(BaseNestingStrategy::angulos_de(i, fixa), (std::vector<double>{0}));
}

TEST(BaseNestingStrategy, NomeRotuloESuporte) {
  Nada n;
  EXPECT_EQ(n.nome(), "base");
  EXPECT_EQ(n.rotulo(), "Estrategia base");
  NestingRequest r({}, {});
  EXPECT_TRUE(n.suporta(r));
}

}  // namespace
}  // namespace ravelin
