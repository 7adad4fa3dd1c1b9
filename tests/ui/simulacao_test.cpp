#include "ui/simulation_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "apoio.h"
#include "campos.h"
#include "core/cut_chart.h"
#include "core/exceptions.h"
#include "core/machining.h"
#include "core/material.h"
#include "core/nesting_config.h"
#include "exporters/toolpath_geracao.h"
#include "exporters/toolpaths_guardados.h"
#include "caminho_segurado.h"
#include "layout_apoio.h"
#include "ui/background.h"
#include "ui/canvas_theme.h"
#include "ui/qtexto.h"
#include "ui/theme.h"

namespace ravelin {
namespace {

using teste::chapa;
using teste::cor_em;
using teste::placa;

constexpr char RODAPE[] =
    "Vista de cima, um passe. O tempo de máquina inclui os passes do eixo Z e bate com o relatório.";
constexpr char RODAPE_SEM_RELATORIO[] = "Vista de cima, um passe. O tempo de máquina inclui os passes do eixo Z.";
constexpr char SEM_MAQUINA[] = "  Máquina não escolhida: tempos aproximados.";
constexpr int ESPERA_MS = 20000;

// The window shows its simulation once its worker has made it.
bool pronta(const SimulacaoDialog& d) {
  return QTest::qWaitFor([&] { return d.pronta(); }, ESPERA_MS);
}

// Sheet 2 of a job: two plates on a 1000 × 500 sheet, cut by a plasma torch that waits 1.5 s
// at each pierce. Quick rapids leave the middle of the timeline on the second plate's cut.
Layout chapa_dois() {
  Layout layout = chapa(1000, 500);
  layout.numero = 2;
  layout.placements = {Placement(placa("Porta", 300, 200), 50, 50), Placement(placa("Tampo", 600, 150), 350, 300)};
  return layout;
}

Machine plasma() {
  Machine m{.nome = "Plasma 3 mm",
            .tipo_processo = ProcessType::PLASMA,
            .dialeto_controlador = "GCODE_GENERICO",
            .velocidade_deslocamento_mm_min = 12000};
  m.parametros.definir("pierce_delay_s", 1.5);
  return m;
}

QString relogio_esperado(double t, const SimulacaoCorte& s) {
  return qtexto(formatar_tempo(t) + " / " + formatar_tempo(s.duracao_s()) + "   " +
                std::string(rotulo_do_estado(s.tipo_em(t))));
}

class SimulacaoTest : public testing::Test {
 protected:
  void abrir(const Machine* machine, Layout layout = chapa_dois()) {
    layout_ = std::move(layout);
    dialogo = std::make_unique<SimulacaoDialog>(nullptr, layout_, machine);
    dialogo->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialogo.get()));
    ASSERT_TRUE(pronta(*dialogo));
  }
  const SimulacaoCorte& sim() const { return dialogo->simulacao(); }
  double duracao() const { return sim().duracao_s(); }

  QPushButton* botao(const char* texto) { return teste::botao<QPushButton>(*dialogo, QString::fromUtf8(texto)); }
  void clicar(const char* texto) {
    QPushButton* b = botao(texto);
    ASSERT_NE(b, nullptr) << texto;
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
  }
  QSlider& deslizante(int maximo) {
    for (auto* s : dialogo->findChildren<QSlider*>())
      if (s->maximum() == maximo) return *s;
    throw std::logic_error("sem deslizante");
  }
  QSlider& barra() { return deslizante(1000); }
  QSlider& velocidades() { return deslizante(7); }
  QLabel* rotulo_que(const std::function<bool(const QString&)>& criterio) {
    for (auto* r : dialogo->findChildren<QLabel*>())
      if (criterio(r->text())) return r;
    return nullptr;
  }
  QString relogio() {
    QLabel* r = rotulo_que([](const QString& t) { return t.contains(" / "); });
    return r ? r->text() : QString();
  }
  QString velocidade() {
    QLabel* r = rotulo_que([](const QString& t) { return t.endsWith(QStringLiteral("×")); });
    return r ? r->text() : QString();
  }
  QString rodape() { return dialogo->findChild<QLabel*>(tema::ROTULO_FRACO)->text(); }
  QList<QLabel*> celulas() { return dialogo->findChildren<QLabel*>(tema::NUMERO_FORTE); }
  QTimer& timer() { return *dialogo->findChild<QTimer*>(); }
  QString texto_do_botao_principal() { return dialogo->findChild<QPushButton*>(tema::BOTAO_PRIMARIO)->text(); }

  Layout layout_;
  std::unique_ptr<SimulacaoDialog> dialogo;
};

// At its least size, with the program's theme, the clock's longest state is read whole, not
// cut at the window's edge (at 125 % the window once opened narrower than its controls).
TEST_F(SimulacaoTest, RelogioInteiroNoMenorTamanho) {
  tema::aplicar_tema(*qApp, tema::ESCURO);
  const Machine m = plasma();
  abrir(&m);
  dialogo->resize(dialogo->minimumSize());
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialogo->size() == dialogo->minimumSize(); }, 5000));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QLabel* rotulo = rotulo_que([](const QString& t) { return t.contains(" / "); });
  ASSERT_NE(rotulo, nullptr);
  ASSERT_TRUE(relogio().endsWith(QStringLiteral("Deslocando em vazio"))) << relogio().toStdString();
  EXPECT_GE(rotulo->width(), rotulo->sizeHint().width()) << relogio().toStdString();
  EXPECT_LE(rotulo->mapTo(dialogo.get(), QPoint(rotulo->width(), 0)).x(), dialogo->width());
}

TEST_F(SimulacaoTest, AberturaParadaNoInicioComOsTemposDaMaquina) {
  const Machine m = plasma();
  abrir(&m);
  EXPECT_EQ(dialogo->windowTitle(), "Simulação de corte — chapa 2");
  EXPECT_TRUE(dialogo->isModal());
  EXPECT_GE(dialogo->minimumWidth(), 720);
  EXPECT_GE(dialogo->minimumHeight(), 620);
  EXPECT_EQ(velocidade(), "10×");
  EXPECT_EQ(dialogo->velocidade(), 10);
  EXPECT_EQ(velocidades().value(), 3);
  EXPECT_EQ(texto_do_botao_principal(), "▶ Iniciar");
  EXPECT_NE(botao("⟲ Reiniciar"), nullptr);
  EXPECT_EQ(barra().value(), 0);
  EXPECT_EQ(dialogo->tempo_s(), 0.0);
  EXPECT_FALSE(timer().isActive());
  EXPECT_EQ(timer().interval(), 33);
  ASSERT_GT(duracao(), 20.0);
  EXPECT_EQ(relogio(), qtexto("0:00 / " + formatar_tempo(duracao()) + "   Deslocando em vazio"));
  EXPECT_EQ(rodape(), QString::fromUtf8(RODAPE));

  // The machine time is the tool path's estimate for this very machine; the parts come from
  // the timeline, with two pierces of 1.5 s.
  const teste::PercursoDoTeste esperado;
  const ToolPath caminho = gerar_toolpath(layout_, &m);
  const auto numeros = celulas();
  ASSERT_EQ(numeros.size(), 4);
  EXPECT_EQ(numeros[0]->text(), qtexto(formatar_tempo(caminho.tempo_estimado_s(m))));
  EXPECT_EQ(numeros[0]->property("tom").toString(), "ok");
  EXPECT_EQ(numeros[1]->text(), qtexto(formatar_tempo(sim().tempo_corte_s)));
  EXPECT_EQ(numeros[2]->text(), qtexto(formatar_tempo(sim().tempo_deslocamento_s)));
  EXPECT_DOUBLE_EQ(sim().tempo_perfuracao_s, 3.0);
  EXPECT_EQ(numeros[3]->text(), "0:03");
  for (int i = 1; i < 4; ++i) EXPECT_EQ(numeros[i]->property("tom").toString(), "neutro") << i;
}

TEST_F(SimulacaoTest, CadaTiqueSomaOPassoDaVelocidadeEOUltimoParaNaDuracao) {
  const Machine m = plasma();
  abrir(&m);
  velocidades().setValue(0);
  EXPECT_EQ(velocidade(), "1×");
  clicar("▶ Iniciar");
  EXPECT_TRUE(dialogo->tocando());
  EXPECT_TRUE(timer().isActive());
  EXPECT_EQ(texto_do_botao_principal(), "⏸ Pausar");
  dialogo->avancar();
  EXPECT_NEAR(dialogo->tempo_s(), 0.033, 1e-12);

  velocidades().setValue(7);
  EXPECT_EQ(velocidade(), "200×");
  EXPECT_EQ(dialogo->velocidade(), 200);
  // t grows by exactly 6.6 s: the bar the window moves itself never feeds back into t.
  double esperado = 0.033;
  while (esperado + 6.6 < duracao()) {
    dialogo->avancar();
    esperado += 6.6;
    ASSERT_NEAR(dialogo->tempo_s(), esperado, 1e-9);
    EXPECT_EQ(barra().value(), static_cast<int>(1000 * dialogo->tempo_s() / duracao()));
    EXPECT_TRUE(dialogo->tocando());
  }
  dialogo->avancar();
  EXPECT_EQ(dialogo->tempo_s(), duracao());
  EXPECT_FALSE(dialogo->tocando());
  EXPECT_FALSE(timer().isActive());
  EXPECT_EQ(texto_do_botao_principal(), "▶ Continuar");
  EXPECT_EQ(barra().value(), 1000);
  EXPECT_EQ(relogio(), relogio_esperado(duracao(), sim()));

  clicar("▶ Continuar");
  EXPECT_EQ(dialogo->tempo_s(), 0.0);
  EXPECT_TRUE(dialogo->tocando());
  EXPECT_EQ(texto_do_botao_principal(), "⏸ Pausar");
  EXPECT_EQ(barra().value(), 0);
}

TEST_F(SimulacaoTest, PausarEReiniciar) {
  const Machine m = plasma();
  abrir(&m);
  clicar("▶ Iniciar");
  dialogo->avancar();
  dialogo->avancar();
  clicar("⏸ Pausar");
  EXPECT_FALSE(dialogo->tocando());
  EXPECT_FALSE(timer().isActive());
  EXPECT_EQ(texto_do_botao_principal(), "▶ Continuar");
  EXPECT_NEAR(dialogo->tempo_s(), 0.66, 1e-12);

  clicar("▶ Continuar");  // from where it stopped
  EXPECT_NEAR(dialogo->tempo_s(), 0.66, 1e-12);
  EXPECT_TRUE(dialogo->tocando());
  dialogo->avancar();
  clicar("⟲ Reiniciar");
  EXPECT_FALSE(dialogo->tocando());
  EXPECT_FALSE(timer().isActive());
  EXPECT_EQ(dialogo->tempo_s(), 0.0);
  EXPECT_EQ(texto_do_botao_principal(), "▶ Iniciar");
  EXPECT_EQ(barra().value(), 0);
  EXPECT_EQ(relogio(), relogio_esperado(0.0, sim()));
}

TEST_F(SimulacaoTest, ABarraPausaAoPressionarELevaACabecaAFracaoDaDuracao) {
  const Machine m = plasma();
  abrir(&m);
  clicar("▶ Iniciar");
  dialogo->avancar();

  // Moved while playing: t follows, the play state and the button do not change.
  barra().setValue(250);
  EXPECT_DOUBLE_EQ(dialogo->tempo_s(), 0.25 * duracao());
  EXPECT_TRUE(dialogo->tocando());
  EXPECT_EQ(texto_do_botao_principal(), "⏸ Pausar");

  QStyleOptionSlider opcao;
  opcao.initFrom(&barra());
  opcao.orientation = Qt::Horizontal;
  opcao.minimum = barra().minimum();
  opcao.maximum = barra().maximum();
  opcao.sliderPosition = opcao.sliderValue = barra().value();
  opcao.subControls = QStyle::SC_All;
  const QRect alca = barra().style()->subControlRect(QStyle::CC_Slider, &opcao, QStyle::SC_SliderHandle, &barra());
  QTest::mousePress(&barra(), Qt::LeftButton, {}, alca.center());
  EXPECT_FALSE(dialogo->tocando());
  EXPECT_FALSE(timer().isActive());
  EXPECT_EQ(texto_do_botao_principal(), "▶ Continuar");
  QTest::mouseRelease(&barra(), Qt::LeftButton, {}, alca.center());

  barra().setValue(500);
  const double meio = duracao() / 2;
  EXPECT_DOUBLE_EQ(dialogo->tempo_s(), meio);
  EXPECT_EQ(relogio(), relogio_esperado(meio, sim()));
  EXPECT_EQ(texto_do_botao_principal(), "▶ Continuar");

  // The head is painted at the timeline's position for that time: the sheet view's own
  // mapping (margin 24 px, sheet centred, Y up) puts it there.
  auto* mesa = dialogo->findChild<_MesaSimulacao*>();
  ASSERT_NE(mesa, nullptr);
  EXPECT_DOUBLE_EQ(mesa->tempo_s(), meio);
  ASSERT_EQ(sim().tipo_em(meio), CORTE);
  const double s = std::min((mesa->width() - 48) / 1000.0, (mesa->height() - 48) / 500.0);
  const double esquerda = 24 + ((mesa->width() - 48) - 1000 * s) / 2;
  const double topo = 24 + ((mesa->height() - 48) - 500 * s) / 2;
  const Ponto p = sim().posicao_em(meio);
  const QPoint centro(static_cast<int>(esquerda + p.x * s), static_cast<int>(topo + (500 - p.y) * s));
  EXPECT_EQ(cor_em(*mesa, centro), canvas_theme::cor_por_nome("COR_TOCHA_CORTE"));
}

TEST_F(SimulacaoTest, SemMaquinaUsaAGenericaETemposAproximados) {
  abrir(nullptr);
  EXPECT_TRUE(rodape().endsWith(QString::fromUtf8(SEM_MAQUINA)));
  // The report has no time without a machine: the footer claims no match with it.
  EXPECT_EQ(rodape(), QString::fromUtf8(RODAPE_SEM_RELATORIO) + QString::fromUtf8(SEM_MAQUINA));
  EXPECT_EQ(sim().tempo_perfuracao_s, 0.0);
  EXPECT_EQ(celulas()[3]->text(), "0:00");

  // The generic laser with its default kerf, not the path of no machine at all.
  const teste::PercursoDoTeste esperado;
  const Machine generica{.nome = "(genérica)", .tipo_processo = ProcessType::LASER, .dialeto_controlador = "GRBL"};
  const SimulacaoCorte esperada = construir_simulacao(gerar_toolpath(layout_, &generica), generica);
  EXPECT_DOUBLE_EQ(duracao(), esperada.duracao_s());
  EXPECT_NE(duracao(), construir_simulacao(gerar_toolpath(layout_), generica).duracao_s());
}

// A router of three passes: the clock runs the whole machine time, and the strip's three parts
// add up to it (an animation of one pass at one pass's time fell short of its own total).
TEST_F(SimulacaoTest, RouterDeTresPassesAnimaOTempoDeMaquinaInteiro) {
  Machine router = plasma();
  router.nome = "Router";
  router.tipo_processo = ProcessType::ROUTER_CNC;
  const MachiningConfig tres_passes({.passes = 3, .avanco_mergulho_mm_min = 300.0});
  layout_ = chapa_dois();
  dialogo = std::make_unique<SimulacaoDialog>(nullptr, layout_, &router, nullptr, tres_passes);
  ASSERT_TRUE(pronta(*dialogo));
  const teste::PercursoDoTeste esperado;
  const double total = gerar_toolpath(layout_, &router, nullptr, {.usinagem = tres_passes}).tempo_estimado_s(router);
  EXPECT_EQ(sim().tempo_maquina_s, total);
  EXPECT_EQ(duracao(), total);
  EXPECT_NEAR(sim().tempo_corte_s + sim().tempo_deslocamento_s + sim().tempo_perfuracao_s, total, 1e-9 * total);
  EXPECT_GT(sim().tempo_perfuracao_s, 0.0);  // the plunges, where a router pierces
  EXPECT_EQ(celulas()[0]->text(), qtexto(formatar_tempo(total)));
  EXPECT_EQ(relogio(), qtexto("0:00 / " + formatar_tempo(total) + "   Deslocando em vazio"));
}

// Each setting of the job changes the figures, and the window shows those of the generator
// fed with it: a kerf of the job moves the outlines, the machining feed slows the cut, and
// the cut chart's feed enters the machine time.
struct CasoDeAjuste {
  const char* nome;
  bool com_config;
  bool com_usinagem;
  bool com_tabela;
};

class SimulacaoAjustes : public testing::TestWithParam<CasoDeAjuste> {};

TEST_P(SimulacaoAjustes, ChegamAoGerador) {
  const CasoDeAjuste& c = GetParam();
  Layout layout = chapa_dois();
  layout.sheet = Sheet::criar({.largura_mm = 1000, .altura_mm = 500, .espessura_mm = 3,
                               .material = std::make_shared<Material>(Material{.nome = "Aço"})});
  const Machine m = plasma();
  const NestingConfig config({.kerf_mm = 4});
  const MachiningConfig usinagem({.avanco_mm_min = 600});
  const TabelaDeCorte tabela({LinhaDeCorte({.material = "Aço", .espessura_mm = 3, .avanco_mm_min = 4000})});
  const NestingConfig* cfg = c.com_config ? &config : nullptr;
  const auto u = c.com_usinagem ? std::optional(usinagem) : std::nullopt;
  const auto t = c.com_tabela ? std::optional(tabela) : std::nullopt;

  SimulacaoDialog dialogo(nullptr, layout, &m, cfg, u, "Estrutura", t);
  ASSERT_TRUE(pronta(dialogo));
  const teste::PercursoDoTeste esperado;
  const ToolPath caminho = gerar_toolpath(layout, &m, cfg, {.nome_projeto = "Estrutura", .usinagem = u, .tabela = t});
  const SimulacaoCorte esperada = construir_simulacao(caminho, m);
  const SimulacaoCorte simples = construir_simulacao(gerar_toolpath(layout, &m), m);
  EXPECT_DOUBLE_EQ(dialogo.simulacao().duracao_s(), esperada.duracao_s());
  EXPECT_DOUBLE_EQ(dialogo.simulacao().tempo_maquina_s, esperada.tempo_maquina_s);
  EXPECT_DOUBLE_EQ(dialogo.simulacao().tempo_maquina_s, caminho.tempo_estimado_s(m));
  EXPECT_NE(dialogo.simulacao().tempo_maquina_s, simples.tempo_maquina_s);
}

INSTANTIATE_TEST_SUITE_P(Ajustes, SimulacaoAjustes,
                         testing::Values(CasoDeAjuste{"kerf", true, false, false},
                                         CasoDeAjuste{"usinagem", false, true, false},
                                         CasoDeAjuste{"tabela", false, false, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(SimulacaoTest, ChapaSemPecasTemDuracaoZeroEParaNoPrimeiroTique) {
  const Machine m = plasma();
  abrir(&m, chapa(1000, 500));
  EXPECT_EQ(duracao(), 0.0);
  EXPECT_EQ(barra().value(), 0);
  EXPECT_EQ(relogio(), "0:00 / 0:00   Deslocando em vazio");
  clicar("▶ Iniciar");
  EXPECT_TRUE(dialogo->tocando());
  dialogo->avancar();
  EXPECT_FALSE(dialogo->tocando());
  EXPECT_FALSE(timer().isActive());
  EXPECT_EQ(dialogo->tempo_s(), 0.0);
  EXPECT_EQ(texto_do_botao_principal(), "▶ Iniciar");
  EXPECT_EQ(barra().value(), 0);
  EXPECT_EQ(relogio(), "0:00 / 0:00   Deslocando em vazio");
}

TEST_F(SimulacaoTest, FecharUmaJanelaQueTocaParaOTimer) {
  const Machine m = plasma();
  abrir(&m);
  clicar("▶ Iniciar");
  dialogo->avancar();
  ASSERT_TRUE(timer().isActive());
  dialogo->close();
  EXPECT_FALSE(dialogo->isVisible());
  EXPECT_FALSE(timer().isActive());
  EXPECT_FALSE(dialogo->tocando());
}

// F6 opens at once with its progress while the path is made elsewhere, the interface thread
// answering throughout; the timeline comes when the path does.
TEST(SimulacaoEspera, AbreComOProgressoEnquantoOPercursoEFeito) {
  auto guardados = std::make_shared<ToolpathsGuardados>();
  const Layout layout = chapa_dois();
  const Machine m = plasma();
  teste::CaminhoSegurado outro(*guardados, layout, m);
  // The window finds the path in the making only once the other thread has begun it.
  ASSERT_TRUE(outro.segurado());
  SimulacaoDialog janela(nullptr, layout, &m, nullptr, std::nullopt, {}, std::nullopt, guardados);
  janela.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
  auto* barra = janela.findChild<QProgressBar*>();
  ASSERT_NE(barra, nullptr);
  // The other thread is held after the first of the two plates: half the sheet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return barra->value() == 50; }, ESPERA_MS));
  EXPECT_TRUE(barra->isVisible());
  EXPECT_FALSE(janela.pronta());
  EXPECT_NE(teste::botao<QPushButton>(janela, QStringLiteral("Cancelar")), nullptr);
  EXPECT_EQ(janela.findChild<_MesaSimulacao*>(), nullptr);
  outro.soltar();
  ASSERT_TRUE(pronta(janela));
  EXPECT_EQ(guardados->geracoes(), 1u);
  EXPECT_EQ(janela.findChild<QProgressBar*>(), nullptr);
  const teste::PercursoDoTeste esperado;
  EXPECT_DOUBLE_EQ(janela.simulacao().duracao_s(), construir_simulacao(gerar_toolpath(layout, &m), m).duracao_s());
}

// "Cancelar" while the path is made closes the window and its worker stops waiting at once.
TEST(SimulacaoEspera, CancelarFechaEDesisteDoPercurso) {
  auto guardados = std::make_shared<ToolpathsGuardados>();
  const Layout layout = chapa_dois();
  const Machine m = plasma();
  teste::CaminhoSegurado outro(*guardados, layout, m);
  // The window finds the path in the making only once the other thread has begun it.
  ASSERT_TRUE(outro.segurado());
  const std::size_t antes = background::quantas_mantidas();
  {
    SimulacaoDialog janela(nullptr, layout, &m, nullptr, std::nullopt, {}, std::nullopt, guardados);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    auto* barra = janela.findChild<QProgressBar*>();
    ASSERT_TRUE(QTest::qWaitFor([&] { return barra->value() == 50; }, ESPERA_MS));
    teste::botao<QPushButton>(janela, QStringLiteral("Cancelar"))->click();
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(janela.result(), QDialog::Rejected);
  }
  // Its worker gave up while the other thread still holds the path.
  ASSERT_TRUE(QTest::qWaitFor([&] { return background::quantas_mantidas() == antes; }, ESPERA_MS));
  EXPECT_EQ(guardados->geracoes(), 0u);
}

// A machine whose lead cannot be read: the window says why in its own words, and offers to
// close; nothing of a simulation is built.
TEST(SimulacaoConstrucao, MaquinaComLeadIlegivelDizPorQueENaoSimula) {
  Machine m = plasma();
  m.parametros.definir("lead_in_mm", std::string("cinco"));
  SimulacaoDialog janela(nullptr, chapa_dois(), &m);
  bool preparada = false;
  QObject::connect(&janela, &SimulacaoDialog::preparada, [&] { preparada = true; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return preparada; }, ESPERA_MS));
  EXPECT_FALSE(janela.pronta());
  EXPECT_EQ(janela.findChild<_MesaSimulacao*>(), nullptr);
  QLabel* motivo = nullptr;
  for (QLabel* r : janela.findChildren<QLabel*>())
    if (r->text().startsWith(QString::fromUtf8("A simulação não foi montada: "))) motivo = r;
  ASSERT_NE(motivo, nullptr);
  EXPECT_TRUE(motivo->text().contains(QString::fromUtf8("'lead_in_mm'"))) << motivo->text().toStdString();
  QPushButton* fechar = teste::botao<QPushButton>(janela, QStringLiteral("Fechar"));
  ASSERT_NE(fechar, nullptr);
  janela.show();
  fechar->click();
  EXPECT_FALSE(janela.isVisible());
  EXPECT_EQ(janela.result(), QDialog::Rejected);
}

// The footer says the time is the report's only when the report is made with this machine.
TEST(SimulacaoRodape, BateComORelatorioSoComAMesmaMaquina) {
  struct Caso {
    const char* nome;
    bool com_maquina;
    bool mesma_do_relatorio;
    std::string rodape;
  };
  const Caso casos[] = {
      {"a mesma máquina", true, true, RODAPE},
      {"outra máquina no relatório", true, false, RODAPE_SEM_RELATORIO},
      {"sem máquina", false, true, std::string(RODAPE_SEM_RELATORIO) + SEM_MAQUINA},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    PedidoDeSimulacao pedido{.layout = chapa_dois(), .mesma_maquina_do_relatorio = c.mesma_do_relatorio};
    if (c.com_maquina) pedido.maquina = plasma();
    SimulacaoDialog janela(nullptr, std::move(pedido));
    ASSERT_TRUE(pronta(janela));
    EXPECT_EQ(janela.findChild<QLabel*>(tema::ROTULO_FRACO)->text(), QString::fromUtf8(c.rodape.c_str()));
  }
}

// The mark of each kind, drawn with radius 6 around the middle of a pixel: the centre, a
// point on the rim (the outline) and one on the +X ray.
struct CasoDaTocha {
  std::string_view tipo;
  std::string_view rotulo;
  const char* centro;  // palette role, or empty for the background
  const char* borda;
  const char* raio;
};

class SimulacaoTocha : public testing::TestWithParam<CasoDaTocha> {};

TEST_P(SimulacaoTocha, MarcaEPalavraDoTipo) {
  const CasoDaTocha& c = GetParam();
  EXPECT_EQ(rotulo_do_estado(c.tipo), c.rotulo);
  QImage imagem(41, 41, QImage::Format_RGB32);
  imagem.fill(QColor("#808080"));
  {
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    desenhar_tocha(pintor, QPointF(20.5, 20.5), c.tipo);
  }
  auto cor = [](const char* papel) { return *papel ? canvas_theme::cor_por_nome(papel) : std::string("#808080"); };
  EXPECT_EQ(imagem.pixelColor(20, 20).name().toStdString(), cor(c.centro));
  EXPECT_EQ(imagem.pixelColor(26, 20).name().toStdString(), cor(c.borda));
  EXPECT_EQ(imagem.pixelColor(28, 20).name().toStdString(), cor(c.raio));
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, SimulacaoTocha,
    testing::Values(CasoDaTocha{CORTE, "Cortando", "COR_TOCHA_CORTE", "COR_FUNDO", ""},
                    CasoDaTocha{RAPIDO, "Deslocando em vazio", "", "COR_TOCHA_RAPIDO", ""},
                    CasoDaTocha{PERFURACAO, "Perfurando", "COR_TOCHA_PERFURACAO", "COR_FUNDO", "COR_TOCHA_PERFURACAO"},
                    CasoDaTocha{"mergulho", "Cortando", "COR_TOCHA_CORTE", "COR_FUNDO", ""}));

// A hand-made timeline on a 500 × 380 sheet shown at one pixel per millimetre: a cut along
// y = 100 from x = 50 to 450 in 10 s, then a pause of a kind the table does not know.
TEST(SimulacaoMesa, DesenhaOCortadoAteTEACabecaNoPontoDoTempo) {
  Layout layout = chapa(500, 380);
  layout.placements = {Placement(placa("Aba", 100, 50), 300.5, 200.5)};
  const SimulacaoCorte sim({{std::string(CORTE), {50, 100}, {450, 100}, 0, 10},
                            {"mergulho", {400, 300}, {400, 300}, 10, 12}},
                           10, 0, 0, 12, 400, 0, 0);
  _MesaSimulacao mesa(sim, layout);
  mesa.resize(548, 428);
  auto tela = [](double x, double y) { return QPoint(static_cast<int>(24 + x), static_cast<int>(24 + 380 - y)); };
  const auto& paleta = canvas_theme::paleta_atual();

  mesa.definir_tempo(5);  // half-way along the cut
  EXPECT_EQ(mesa.tempo_s(), 5.0);
  EXPECT_EQ(cor_em(mesa, tela(100, 100)), paleta.COR_PERCURSO);
  EXPECT_EQ(cor_em(mesa, tela(350, 100)), paleta.COR_CHAPA);
  EXPECT_EQ(cor_em(mesa, tela(250, 100)), paleta.COR_TOCHA_CORTE);
  EXPECT_EQ(cor_em(mesa, tela(300.5, 225)), paleta.COR_TEXTO_FRACO);  // the part's left edge
  EXPECT_EQ(cor_em(mesa, tela(320, 225)), paleta.COR_CHAPA);        // outlines are not filled
  EXPECT_EQ(cor_em(mesa, QPoint(10, 10)), paleta.COR_FUNDO);

  mesa.definir_tempo(11);  // the unknown kind: the disc of a cut, the whole cut traced
  EXPECT_EQ(cor_em(mesa, tela(350, 100)), paleta.COR_PERCURSO);
  EXPECT_EQ(cor_em(mesa, tela(400, 300)), paleta.COR_TOCHA_CORTE);
}

struct CasoDaLegenda {
  const char* escala;
  int altura;
};

class SimulacaoLegenda : public testing::TestWithParam<CasoDaLegenda> {};

TEST_P(SimulacaoLegenda, AlturaMinimaSegueOCorpoDoTexto) {
  tema::aplicar_escala_de_fonte(GetParam().escala);
  _LegendaDaTocha legenda;
  EXPECT_EQ(legenda.minimumHeight(), GetParam().altura);
  EXPECT_EQ(legenda.minimumSizeHint().height(), GetParam().altura);
  EXPECT_EQ(legenda.sizeHint().height(), GetParam().altura);
  EXPECT_EQ(legenda.accessibleName(), "Legenda da simulação");
  EXPECT_EQ(legenda.accessibleDescription(), "Cortando; Deslocando em vazio; Perfurando");
}

INSTANTIATE_TEST_SUITE_P(Escalas, SimulacaoLegenda,
                         testing::Values(CasoDaLegenda{"normal", 26}, CasoDaLegenda{"grande", 31},
                                         CasoDaLegenda{"maior", 36}));

TEST_F(SimulacaoTest, ALegendaCabeInteiraNaJanela) {
  const Machine m = plasma();
  abrir(&m);
  auto* legenda = dialogo->findChild<_LegendaDaTocha*>();
  ASSERT_NE(legenda, nullptr);
  EXPECT_GE(legenda->width(), legenda->sizeHint().width());
  EXPECT_GT(legenda->sizeHint().width(), 3 * (30 + 22));
}

}  // namespace
}  // namespace ravelin
