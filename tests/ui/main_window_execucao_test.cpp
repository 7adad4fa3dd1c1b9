#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "apoio.h"
#include "main_window_apoio.h"
#include "core/concatenar.h"
#include "core/exceptions.h"
#include "ui/background.h"
#include "ui/layout_view.h"
#include "ui/main_window/execucao.h"
#include "ui/start_screen.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {
namespace {

using teste::JanelaIsolada;
using teste::RespostaDeCaixa;

using teste::u8;

class MainWindowExecucao : public JanelaIsolada {
 protected:
  // A job the engine places at once; `longo` gives one whose budget (thousands of attempts)
  // outlasts every step of a test, held at its start (its first look at the engine's clock)
  // until the test lets it go on: a run is caught while it works on a fast machine as on a
  // slow one. The clock then stands still until soltar_o_relogio(), so the run ends when the
  // test lets its time run out or cancels it.
  MainWindow& com_job(bool longo = false) {
    MainWindow& j = abrir();
    relogio->segurando = longo;
    relogio->leituras = 0;
    j.relogio_do_motor = [r = relogio] {
      const bool inicio = r->leituras++ == 0;
      r->segurando.wait(true);  // until the test lets it go, however long that takes
      return inicio ? 0.0 : r->agora.load();
    };
    j.preferencias.tempo_limite_s = longo ? 1.0 : 0.3;
    j.preferencias.qualidade = longo ? NestingQuality::ALTA : NestingQuality::RAPIDA;
    j.preferencias.preferir_sobras = false;
    if (longo) {
      for (int i = 0; i < 30; ++i) j.projeto.add_part(peca(concatenar("P", std::to_string(i)), 97 + 7 * i, 61 + 5 * i, 2));
    } else {
      j.projeto.add_part(peca("Lateral", 400, 300, 2));
    }
    j.projeto.add_sheet(Sheet::criar({.largura_mm = 2000, .altura_mm = 1200, .espessura_mm = 15, .quantidade = 9}));
    j._atualizar_tabelas();
    return j;
  }

  // No run outlives its test, nor the window its run.
  void TearDown() override {
    soltar_o_relogio();
    if (janela && janela->worker) janela->worker->wait();
    JanelaIsolada::TearDown();
  }

  static QAction& f5(MainWindow& j) {
    for (QAction* a : j.findChildren<QAction*>())
      if (a->shortcut() == QKeySequence(Qt::Key_F5)) return *a;
    throw std::runtime_error("sem F5");
  }

  // Until the run's finished handler put the bar away.
  static bool terminou(MainWindow& j) { return j.progresso->isHidden() && (!j.worker || j.worker->isFinished()); }

  // The held run goes on, on a clock that still stands.
  void liberar_a_rodada() {
    relogio->segurando = false;
    relogio->segurando.notify_all();
  }
  // Past every time limit: the run in progress ends at its next look at the clock.
  void soltar_o_relogio() {
    relogio->agora = 1e9;
    relogio->segurando = false;
    relogio->segurando.notify_all();
  }

  struct RelogioDoMotor {
    std::atomic<double> agora{0.0};
    std::atomic<bool> segurando{false};
    std::atomic<int> leituras{0};  // the first is the run's start, at 0 whenever it is let go
  };
  // Shared with the runs: one the window let go of may still read it after the test.
  std::shared_ptr<RelogioDoMotor> relogio = std::make_shared<RelogioDoMotor>();
};

TEST_F(MainWindowExecucao, BotaoRodaEMostraAsAbas) {
  MainWindow& j = com_job();
  EXPECT_EQ(j.botao_otimizar->objectName(), tema::BOTAO_PRIMARIO);
  EXPECT_GE(j.botao_otimizar->minimumHeight(), 40);
  QTest::mouseClick(j.botao_otimizar, Qt::LeftButton);
  EXPECT_FALSE(j.progresso->isHidden());
  EXPECT_EQ(j.botao_otimizar->text(), u8("Cancelar"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return terminou(j); }, 10000));
  EXPECT_EQ(j.botao_otimizar->text(), u8("Otimizar"));
  ASSERT_TRUE(j.projeto.result);
  EXPECT_EQ(j.abas->count(), j.projeto.result->chapas_usadas());
  EXPECT_FALSE(j.abas->isHidden());
  EXPECT_TRUE(j.vazio->isHidden());
  EXPECT_EQ(j.rotulo_resumo->text(), qtexto(j.projeto.result->resumo()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !j.texto_relatorio->toPlainText().isEmpty(); }, 10000));
  EXPECT_FALSE(j.faixa->isHidden());
}

// The worker's own record: the included parts are the list's, the sheets are copies, and
// later edits of the lists do not reach it.
TEST_F(MainWindowExecucao, ListasMexidasDuranteARodadaNaoMudamARodada) {
  MainWindow& j = com_job(true);
  j.projeto.add_part(Part::retangular("Fora", 50, 50, {.incluida = false}));
  const PartPtr primeira = j.projeto.parts[0];
  const SheetPtr chapa = j.projeto.sheets[0];
  f5(j).trigger();
  auto* w = qobject_cast<NestingWorker*>(j.worker.data());
  ASSERT_TRUE(w);
  ASSERT_EQ(w->projeto.parts.size(), 30u);
  EXPECT_EQ(w->projeto.parts[0], primeira);
  ASSERT_EQ(w->projeto.sheets.size(), 1u);
  EXPECT_NE(w->projeto.sheets[0], chapa);
  j.projeto.parts.erase(j.projeto.parts.begin());
  j.projeto.sheets.clear();
  EXPECT_TRUE(w->isRunning());
  soltar_o_relogio();
  ASSERT_TRUE(QTest::qWaitFor([&] { return terminou(j); }, 10000));
  ASSERT_TRUE(j.projeto.result);
  int da_primeira = 0;
  for (const Layout& l : j.projeto.result->layouts)
    for (const Placement& p : l.placements) da_primeira += p.part == primeira;
  EXPECT_EQ(da_primeira, 2);
}

// The engine's clock the window was given times its runs: every reading after the first is
// past the limit, so the long job ends after its first attempt, with the time warning.
TEST_F(MainWindowExecucao, RelogioDoMotorMedeARodadaDaJanela) {
  MainWindow& j = com_job(true);
  j.relogio_do_motor = [leituras = std::make_shared<std::atomic<int>>(0)] { return 1e9 * (*leituras)++; };
  f5(j).trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return terminou(j); }, 10000));
  ASSERT_TRUE(j.projeto.result);
  EXPECT_EQ(j.projeto.result->iteracoes, 1);
  EXPECT_EQ(j.projeto.result->avisos, std::vector<std::string>{"Tempo limite de 1s atingido após 1 tentativa(s)."});
}

// A new plan of another sheet count takes the old one's place: the old tabs come down while
// the plan they edit still stands (one never looked at is not drawn on its way out), and
// every tab shows a sheet of the new plan. Before and after a save in the store.
TEST_F(MainWindowExecucao, NovoPlanoTiraAsAbasAntigasAntesDeTrocarOPlano) {
  struct Caso {
    int antes;
    int depois;
    bool salvo;
  };
  for (const Caso c : {Caso{3, 6, false}, Caso{6, 3, false}, Caso{3, 6, true}, Caso{6, 3, true}}) {
    SCOPED_TRACE(testing::Message() << c.antes << " -> " << c.depois << (c.salvo ? " salvo" : ""));
    MainWindow& j = abrir();
    j.relogio_do_motor = [] { return 0.0; };
    j.preferencias.qualidade = NestingQuality::RAPIDA;
    j.preferencias.preferir_sobras = false;
    // One per sheet: two do not fit side by side nor one over the other.
    j.projeto.add_part(peca("Tampo", 900, 450, c.antes));
    j.projeto.add_sheet(Sheet::criar({.largura_mm = 1000, .altura_mm = 500, .espessura_mm = 15, .quantidade = 9}));
    j._atualizar_tabelas();
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    const auto otimizar = [&](int chapas) {
      f5(j).trigger();
      ASSERT_TRUE(QTest::qWaitFor([&] { return terminou(j) && j.projeto.result; }, 20000));
      ASSERT_EQ(j.projeto.result->chapas_usadas(), chapas);
    };
    otimizar(c.antes);
    if (c.salvo) {
      RespostaDeCaixa nome(QMessageBox::Ok, [&](QWidget& w) {
        w.findChild<QLineEdit*>()->setText(u8("Obra de %1 chapas").arg(c.antes));
      });
      ASSERT_TRUE(j._salvar_projeto());
    }
    RespostaDeCaixa caixa(QMessageBox::Ok);
    j.projeto.parts[0]->quantidade = c.depois;
    j._atualizar_tabelas();
    otimizar(c.depois);
    EXPECT_FALSE(caixa.atendida()) << caixa.titulo().toStdString() << ": " << caixa.texto().toStdString();
    ASSERT_EQ(j.abas->count(), c.depois);
    ASSERT_EQ(j.cenas.size(), static_cast<std::size_t>(c.depois));
    for (int i = 0; i < c.depois; ++i) {
      const auto k = static_cast<std::size_t>(i);
      EXPECT_EQ(&j.cenas[k]->layout_dados(), &j.projeto.result->layouts[k]) << "aba " << i;
      EXPECT_EQ(j.abas->widget(i), static_cast<QWidget*>(j.visualizacoes[k]));
      EXPECT_EQ(j.visualizacoes[k]->scene(), j.cenas[k]);
      EXPECT_EQ(j.cenas[k]->itens().size(), 1U);
      EXPECT_TRUE(j.abas->tabText(i).startsWith(u8("Chapa %1 ").arg(i + 1))) << j.abas->tabText(i).toStdString();
    }
    // Every tab of the new plan draws its own sheet when looked at.
    for (int i = 0; i < c.depois; ++i) j.abas->setCurrentIndex(i);
    EXPECT_FALSE(caixa.atendida()) << caixa.titulo().toStdString() << ": " << caixa.texto().toStdString();
    janela.reset();
  }
}

// A run's plan of `chapas` sheets, each holding the list's first part.
NestingResult plano_de(MainWindow& j, int chapas) {
  NestingResult plano;
  for (int n = 1; n <= chapas; ++n) {
    plano.layouts.push_back(Layout{.sheet = j.projeto.sheets[0], .numero = n});
    plano.layouts.back().placements = {Placement(j.projeto.parts[0], 10.0 * n, 10)};
  }
  plano.config = j._config_atual();
  return plano;
}

// A run's plan goes on screen a sheet per turn of the event loop: the old plan and its tabs
// stay until the last sheet is built, the bar says what is being done, and what comes in
// between wins: the button (which still reads "Cancelar"), a new project, a newer plan, or a
// sheet that cannot be drawn. Nothing of a plan given up lands later.
TEST_F(MainWindowExecucao, PlanoNovoEntraNaTelaUmaChapaPorVez) {
  enum class Entre { NADA, CANCELAR, NOVO_PROJETO, OUTRO_PLANO, FALHA };
  struct Caso {
    const char* nome;
    Entre entre;
    int chapas_no_fim;  // 0: the old plan stays; -1: no plan at all
  };
  for (const Caso& c : {Caso{"nada", Entre::NADA, 3}, Caso{"Cancelar", Entre::CANCELAR, 0},
                        Caso{"novo projeto", Entre::NOVO_PROJETO, -1}, Caso{"outro plano", Entre::OUTRO_PLANO, 2},
                        Caso{"chapa que falha", Entre::FALHA, 0}}) {
    SCOPED_TRACE(c.nome);
    MainWindow& j = com_job();
    j.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
    dar_plano(j);
    j._montar_abas(*j.projeto.result);
    const Layout* antigo = &j.projeto.result->layouts[0];
    int montadas = 0, turnos = 0;
    bool turno_entre_chapas = true;
    QObject marcas;  // its turns are dropped with it
    j.cena_da_chapa = [&](Layout& l, const OpcoesDaCena& o) -> LayoutScene* {
      // The window answered since the sheet before, and shows the old plan still.
      if (montadas > 0 && turnos == 0) turno_entre_chapas = false;
      turnos = 0;
      QTimer::singleShot(0, &marcas, [&] { ++turnos; });
      EXPECT_EQ(&j.projeto.result->layouts[0], antigo);
      EXPECT_EQ(j.abas->count(), 1);
      if (++montadas == 2 && c.entre == Entre::FALHA) throw DegenerateGeometryError("a chapa 2 não entrou na tela");
      return new LayoutScene(l, o);
    };
    std::optional<RespostaDeCaixa> caixa;
    if (c.entre == Entre::FALHA) caixa.emplace(QMessageBox::Ok);
    j._otimizacao_concluida(plano_de(j, 3));
    EXPECT_EQ(j.progresso->format(), u8("Desenhando as chapas · %p%"));
    EXPECT_FALSE(j.progresso->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return montadas >= 1; }, 10000));
    switch (c.entre) {
      case Entre::CANCELAR:
        QTest::mouseClick(j.botao_otimizar, Qt::LeftButton);
        EXPECT_EQ(j.statusBar()->currentMessage(), u8("Otimização cancelada."));
        break;
      case Entre::NOVO_PROJETO: {
        RespostaDeCaixa descarte(u8("Descartar"));
        j._novo_projeto();
        break;
      }
      case Entre::OUTRO_PLANO:
        j._otimizacao_concluida(plano_de(j, 2));
        break;
      default:
        break;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminou(j); }, 10000));
    EXPECT_EQ(j.botao_otimizar->text(), u8("Otimizar"));
    if (caixa) {
      ASSERT_TRUE(caixa->atendida());
      EXPECT_EQ(caixa->titulo(), u8("O plano novo não entrou na tela"));
      EXPECT_EQ(caixa->texto(), u8("A chapa 2 do plano novo não pôde ser desenhada. O plano anterior, a lista de "
                                   "peças e as chapas continuam como estavam."));
    }
    // Turns enough for any sheet left of a plan given up: none is built, none lands.
    const int ate_aqui = montadas;
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(montadas, ate_aqui);
    EXPECT_TRUE(turno_entre_chapas);
    if (c.chapas_no_fim < 0) {
      EXPECT_FALSE(j.projeto.result);
      EXPECT_EQ(j.abas->count(), 0);
    } else if (c.chapas_no_fim == 0) {
      ASSERT_TRUE(j.projeto.result);
      EXPECT_EQ(&j.projeto.result->layouts[0], antigo);
      EXPECT_EQ(j.abas->count(), 1);
    } else {
      ASSERT_TRUE(j.projeto.result);
      ASSERT_EQ(j.projeto.result->layouts.size(), static_cast<std::size_t>(c.chapas_no_fim));
      ASSERT_EQ(j.abas->count(), c.chapas_no_fim);
      for (std::size_t k = 0; k < j.cenas.size(); ++k) {
        EXPECT_EQ(&j.cenas[k]->layout_dados(), &j.projeto.result->layouts[k]);
        EXPECT_EQ(j.abas->widget(static_cast<int>(k)), static_cast<QWidget*>(j.visualizacoes[k]));
      }
    }
    j.cena_da_chapa = {};
    janela.reset();
  }
}

// A run the user stopped is no fault: the status bar says so, and no box blames the parts.
TEST_F(MainWindowExecucao, F5DuranteARodadaCancelaEMantemOPlanoAnterior) {
  MainWindow& j = com_job(true);
  dar_plano(j);
  j._montar_abas(*j.projeto.result);
  const Layout* antes = &j.projeto.result->layouts[0];
  RespostaDeCaixa caixa(QMessageBox::Ok);
  f5(j).trigger();
  f5(j).trigger();
  liberar_a_rodada();
  ASSERT_TRUE(QTest::qWaitFor([&] { return terminou(j); }, 10000));
  EXPECT_FALSE(caixa.atendida()) << caixa.titulo().toStdString() << ": " << caixa.texto().toStdString();
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("Otimização cancelada."));
  ASSERT_TRUE(j.projeto.result);
  EXPECT_EQ(&j.projeto.result->layouts[0], antes);
  EXPECT_EQ(j.abas->count(), 1);
  EXPECT_EQ(j.botao_otimizar->text(), u8("Otimizar"));
}

TEST_F(MainWindowExecucao, AjustesAMaoPerguntamAntes) {
  struct Caso {
    std::set<int> ajustadas;
    QString texto;
  };
  for (const Caso& c : {Caso{{5, 2}, u8("Você ajustou as chapas 2, 5 à mão.")},
                        Caso{{3}, u8("Você ajustou a chapa 3 à mão.")}}) {
    MainWindow& j = com_job();
    j._ajustes_manuais = c.ajustadas;
    RespostaDeCaixa caixa(u8("Manter o plano atual"), [&](QWidget& w) {
      auto& mb = static_cast<QMessageBox&>(w);
      EXPECT_EQ(mb.icon(), QMessageBox::Warning);
      EXPECT_EQ(mb.defaultButton()->text(), u8("Manter o plano atual"));
      for (QAbstractButton* b : mb.buttons())
        if (b->text() == u8("Reotimizar mesmo assim")) {
          EXPECT_EQ(mb.buttonRole(b), QMessageBox::DestructiveRole);
          EXPECT_EQ(b->objectName(), tema::BOTAO_PERIGO);
        }
    });
    f5(j).trigger();
    EXPECT_TRUE(caixa.atendida());
    EXPECT_EQ(caixa.titulo(), u8("Reotimizar apaga os ajustes"));
    EXPECT_EQ(caixa.texto(), c.texto);
    EXPECT_TRUE(j.worker.isNull());
    EXPECT_TRUE(j.progresso->isHidden());
  }
}

TEST_F(MainWindowExecucao, SemChapaNaoComecaNenhumaRodada) {
  MainWindow& j = com_job();
  j.projeto.sheets.clear();
  RespostaDeCaixa caixa(QMessageBox::Ok, [](QWidget& w) {
    auto& mb = static_cast<QMessageBox&>(w);
    EXPECT_TRUE(mb.text().startsWith(u8("• "))) << mb.text().toStdString();
    EXPECT_EQ(mb.informativeText(),
              u8("Complete o que falta nos painéis à esquerda: a lista de peças em cima, as chapas embaixo. Nada do "
                 "que você já cadastrou foi perdido."));
    EXPECT_TRUE(mb.detailedText().isEmpty());
  });
  f5(j).trigger();
  EXPECT_TRUE(caixa.atendida());
  EXPECT_EQ(caixa.titulo(), u8("Não dá para otimizar ainda"));
  EXPECT_TRUE(j.worker.isNull());
  EXPECT_TRUE(j.progresso->isHidden());
}

// The fit check prepares every part, so it runs on the worker, the window answering: a
// part that no sheet holds comes back in the same box, and no plan is made.
TEST_F(MainWindowExecucao, PecaQueNaoCabeVoltaDoTrabalhadorNaMesmaCaixa) {
  MainWindow& j = com_job();
  j.projeto.add_part(peca("Tampo", 2500, 500, 1));
  QString texto;
  RespostaDeCaixa caixa(QMessageBox::Ok, [&](QWidget& w) { texto = static_cast<QMessageBox&>(w).text(); });
  f5(j).trigger();
  EXPECT_FALSE(caixa.atendida());
  EXPECT_FALSE(j.worker.isNull());
  ASSERT_TRUE(QTest::qWaitFor([&] { return caixa.atendida() && terminou(j); }, 20000));
  EXPECT_EQ(caixa.titulo(), u8("Não dá para otimizar ainda"));
  EXPECT_TRUE(texto.startsWith(u8("• A peça 'Tampo' não cabe em nenhuma chapa disponível"))) << texto.toStdString();
  EXPECT_FALSE(j.projeto.result);
  EXPECT_EQ(j.botao_otimizar->text(), u8("Otimizar"));
}

TEST_F(MainWindowExecucao, PecasSemLugarVemDepoisDasAbas) {
  MainWindow& j = com_job();
  j.projeto.parts[0]->quantidade = 3;
  j.projeto.sheets[0] = Sheet::criar({.largura_mm = 1000, .altura_mm = 800, .espessura_mm = 15, .quantidade = 1});
  j.projeto.parts[0] = peca("Tampo", 600, 500, 3);
  RespostaDeCaixa caixa(QMessageBox::Ok, [&](QWidget& w) {
    EXPECT_EQ(j.abas->count(), 1);
    EXPECT_FALSE(j.abas->isHidden());
    EXPECT_EQ(static_cast<QMessageBox&>(w).text(),
              u8("Não havia chapa disponível para todas as peças:\n\n• Tampo: 2 unidade(s)\n\nAumente a quantidade em "
                 "estoque ou use uma chapa maior."));
  });
  f5(j).trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return terminou(j); }, 10000));
  EXPECT_TRUE(caixa.atendida());
  EXPECT_EQ(caixa.titulo(), u8("Peças não posicionadas"));
}

// A run belongs to the project it started on: after Ctrl+N nothing of it arrives.
TEST_F(MainWindowExecucao, NovoProjetoDuranteARodadaNaoRecebePlanoNemCaixa) {
  MainWindow& j = com_job(true);
  f5(j).trigger();
  QPointer<QThread> antigo = j.worker;
  ASSERT_TRUE(antigo);
  {
    RespostaDeCaixa descarte(u8("Descartar"));
    j._novo_projeto();
    ASSERT_TRUE(descarte.atendida());
  }
  EXPECT_TRUE(j.worker.isNull());
  EXPECT_TRUE(j.progresso->isHidden());
  EXPECT_EQ(j.botao_otimizar->text(), u8("Otimizar"));
  RespostaDeCaixa nenhuma(QMessageBox::Ok);
  liberar_a_rodada();
  ASSERT_TRUE(QTest::qWaitFor([&] { return antigo.isNull(); }, 10000));  // deleted once it finished
  QCoreApplication::processEvents();  // whatever it queued came before its deletion
  EXPECT_FALSE(nenhuma.atendida());
  EXPECT_FALSE(j.projeto.result);
  EXPECT_EQ(j.abas->count(), 0);
}

// The run, held, does not stop within the close's wait: it is let go of, kept alive while it
// runs, and deleted once it ends.
TEST_F(MainWindowExecucao, FecharDuranteARodadaNaoDerrubaOPrograma) {
  MainWindow& j = com_job(true);
  f5(j).trigger();
  QPointer<QThread> w = j.worker;
  RespostaDeCaixa descarte(u8("Descartar"));
  EXPECT_TRUE(j.close());
  ASSERT_TRUE(descarte.atendida());
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isRunning());
  EXPECT_EQ(w->parent(), nullptr);
  EXPECT_TRUE(background::mantida(w.data()));
  liberar_a_rodada();
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 10000));
}

// Only a long run that ends behind another window asks the taskbar for attention.
TEST_F(MainWindowExecucao, AvisoNaBarraDeTarefasSoDepoisDeRodadaLongaSemFoco) {
  struct Caso {
    std::int64_t duracao_ms;
    bool ativa;
    int avisos;
  };
  for (const Caso& c : {Caso{10000, false, 1}, Caso{10000, true, 0}, Caso{3000, false, 0}}) {
    MainWindow& j = com_job();
    std::int64_t agora = 0;
    int avisos = 0;
    j.relogio_ms = [&] { return agora; };
    j.janela_ativa = [&] { return c.ativa; };
    j.pedir_atencao = [&] { ++avisos; };
    f5(j).trigger();
    agora = c.duracao_ms;
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminou(j); }, 10000));
    EXPECT_EQ(avisos, c.avisos) << c.duracao_ms << " " << c.ativa;
    EXPECT_FALSE(j._cronometro_otimizacao);
    janela.reset();
  }
}

TEST_F(MainWindowExecucao, ProgressoNaBarraENoResumo) {
  MainWindow& j = com_job();
  j._progresso(u8("Encaixando"), 0.456);
  EXPECT_EQ(j.progresso->value(), 45);
  EXPECT_EQ(j.progresso->format(), u8("Encaixando · %p%"));
  EXPECT_EQ(j.rotulo_resumo->text(), u8("Encaixando"));
  j._progresso(QString(), 1.0);
  EXPECT_EQ(j.progresso->value(), 100);
  EXPECT_EQ(j.progresso->format(), u8("%p%"));
  // A step longer than the bar: cut at its end, the percentage whole, the status line whole.
  j.show();
  j.progresso->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
  const QString passo = u8("Melhorando o arranjo (176 testados) · melhor até agora: 1 chapa · 24 peças");
  j._progresso(passo, 0.24);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QProgressBar& barra = *j.progresso;
  EXPECT_LE(barra.fontMetrics().horizontalAdvance(barra.text()), barra.contentsRect().width()) << barra.text().toStdString();
  EXPECT_TRUE(barra.text().startsWith(u8("Melhorando"))) << barra.text().toStdString();
  EXPECT_TRUE(barra.text().endsWith(u8(" · 24%"))) << barra.text().toStdString();
  EXPECT_EQ(j.rotulo_resumo->text(), passo);
}

}  // namespace
}  // namespace ravelin
