/*
 * Drives the linear cutting dialog, its worker thread and its plan view through real widgets, and
 * checks what a user would see and what ends up on disk. The window tests share a fixture that
 * supplies preferences, a bar service over a test database, a recording file chooser and an
 * optimisation function the test can hold or make fail. Such a test fills the cut list, sets up
 * the answer to a modal box before the click that opens it, and then pumps the event loop until
 * the run has ended. Only after that does it read the result, the summary and the outputs. The
 * worker and plan-view tests at the end need no window and build their own runs and layouts by
 * hand.
 */
#include "ui/linear_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <thread>

#include "../security/pasta_temporaria.h"
#include "../services/banco_em_pasta.h"
#include "apoio.h"
#include "sobras_apoio.h"
#include "telas.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "importers/lista_linear.h"
#include "reporting/linear_pages.h"
#include "persistence/database.h"
#include "services/bar_service.h"
#include "services/linear_report_service.h"
#include "services/linear_service.h"
#include "ui/background.h"
#include "ui/canvas_theme.h"
#include "ui/guarda.h"
#include "ui/linear_remnants_panel.h"
#include "ui/qtexto.h"
#include "ui/theme.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::RespostaDeCaixa;

// Waits in slices of 5 ms with QTest::qWait, which runs the event loop, so signals queued by the
// worker thread are delivered meanwhile; a plain sleep would never let them in. The limit counts
// slices, not the time pronto itself takes: 8000 ms is at most 1600 waits. The condition is
// evaluated again for the return value, so it must be repeatable and free of side effects.
bool esperar(const std::function<bool()>& pronto, int ms = 8000) {
  for (int t = 0; t < ms && !pronto(); t += 5) QTest::qWait(5);
  return pronto();
}

// Reads in binary so the bytes compare exactly, the byte order mark and line ends included. A file
// that cannot be opened reads as an empty string.
std::string ler(const fs::path& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

LinearPartPtr peca(const std::string& nome, double comprimento, int quantidade = 1, ProfilePtr perfil = nullptr) {
  return LinearPart::criar({.nome = nome, .comprimento_mm = comprimento, .quantidade = quantidade, .perfil = perfil});
}

// A run the test holds until it lets go, a run that fails, or the real service.
struct RunControlada {
  // A plain enum read on the worker's thread when a run begins, so a test sets it before pressing
  // the button. The two flags below are atomic because both threads use them while a run is going.
  enum Modo { REAL, SEGURAR, FALHAR, QUEBRAR } modo = REAL;
  // Raised after the progress report, so a test that sees it true knows the report has already
  // been made and the run is inside its waiting loop.
  std::atomic<bool> segurando{false};
  // Nothing sets it back to false: after the first release, later runs in SEGURAR mode pass
  // straight through the loop.
  std::atomic<bool> liberada{false};

  // The function captures this, so the mode is looked up at each run and can change between two
  // runs of one window. For the same reason the object must outlive a run that is still holding,
  // even when the window is gone.
  LinearWorker::Otimizacao funcao() {
    return [this](const std::vector<LinearPartPtr>& p, const std::vector<BarPtr>& b, const LinearConfig& c,
                  ProgressCallback progresso, const std::vector<BarPtr>& s) {
      switch (modo) {
        case FALHAR: throw ValidationError("Barra recusada pelo motor.");
        case QUEBRAR: throw std::logic_error("índice fora do lugar");
        case SEGURAR:
          // The fraction tells cutting from rounding: 0.427 is 42.7 %, and the closing test
          // expects the progress bar to stand at 42, where rounding would give 43.
          progresso("Preparando barras", 0.427);
          // Deaf to cancelling, like an engine between two progress reports.
          segurando = true;
          while (!liberada) std::this_thread::sleep_for(std::chrono::milliseconds(2));
          break;
        case REAL: break;
      }
      // A held run does not stop at its release: it goes on into the real service with the same
      // input and the same progress callback.
      return LinearService().otimizar(p, b, c, std::move(progresso), s);
    };
  }
};

// Base of the window tests. The parts that vary are plain members, which a test changes before it
// calls janela(), and later checks read back, such as the list of requests to the file chooser.
class CorteLinear : public teste::BancoEmPasta {
 protected:
  // The base is set up first. Low quality and a 0.5 s limit keep runs short, and stored offcuts
  // stay out of a run unless a test asks for them, so bar counts depend on the list alone.
  void SetUp() override {
    BancoEmPasta::SetUp();
    preferencias.linear_qualidade = NestingQuality::RAPIDA;
    preferencias.linear_tempo_limite_s = 0.5;
    preferencias.linear_priorizar_sobras = false;
    // The chooser is a static hook of the dialog class, so no native file dialog opens and each
    // request is recorded. The call hands back the earlier chooser, which is kept for TearDown.
    anterior_ = CorteLinearDialog::definir_escolher_arquivo(
        [this](QWidget*, const QString& titulo, const QString& proposto, const QString& filtro, bool gravar) {
          pedidos.push_back({titulo, proposto, filtro, gravar});
          return escolhido;
        });
  }
  void TearDown() override {
    // The installed function points at this fixture, so it has to be taken out before the fixture
    // is destroyed.
    CorteLinearDialog::definir_escolher_arquivo(anterior_);
    // Whatever a test left running ends before the next one.
    run.liberada = true;
  }

  // Three cases: a given service is used as it is, no service means the fixture's barras, and no
  // service with com_estoque false passes null, which leaves the window to find its own store. The
  // controlled optimisation function goes in every time, and in REAL mode it simply calls the
  // service.
  std::unique_ptr<CorteLinearDialog> janela(std::shared_ptr<BarService> servico = nullptr, bool com_estoque = true) {
    if (com_estoque && !servico) servico = barras;
    return std::make_unique<CorteLinearDialog>(nullptr, preferencias, servico, run.funcao());
  }

  // The run has ended and the window took its end, the thread's finished included (it hides
  // the bar): a finished still queued would reach the next run and end its wait early.
  static bool terminou(const CorteLinearDialog& j) {
    return j.worker && j.worker->isFinished() && j.botao_otimizar->isEnabled() && j.barra_progresso->isHidden();
  }

  // Presses "Otimizar" and waits until the run has ended and the window took its end.
  static void rodar(CorteLinearDialog& j) {
    // For runs that open no question beforehand; a box at the end needs its answer set up by the
    // caller. The click returns with the worker already created, so its absence means the window
    // refused the run. ASSERT leaves only this helper, not the calling test, which is why callers
    // check resultado themselves.
    j.botao_otimizar->click();
    ASSERT_TRUE(j.worker);
    ASSERT_TRUE(esperar([&] { return terminou(j); }));
  }

  // One request to the file chooser, in the order they were made; gravar tells a save from an
  // open.
  struct Pedido {
    QString titulo, proposto, filtro;
    bool gravar;
  };
  std::vector<Pedido> pedidos;
  // The path the chooser hands back. Left empty, it stands for a user who cancelled.
  QString escolhido;
  Preferencias preferencias;
  RunControlada run;
  // Built with the fixture itself, hence before SetUp runs, on the banco member of the base class.
  std::shared_ptr<BarService> barras = std::make_shared<BarService>(banco);

 private:
  CorteLinearDialog::EscolherArquivo anterior_;
};

// ---- Runs ----

using CorteLinearExecucao = CorteLinear;

// Both refusals happen before a thread exists: no worker is created and the summary keeps its
// initial text. A list whose parts all have quantity zero gets its own message, different from
// that of an empty list.
TEST_F(CorteLinearExecucao, ListaSemNadaACortarRecusaSemWorker) {
  const struct {
    std::vector<LinearPartPtr> pecas;
    const char* texto;
  } casos[] = {
      {{}, "A lista de corte está vazia."},
      {{peca("A", 1000, 0), peca("B", 500, 0)}, "Todas as peças estão com quantidade zero."},
  };
  for (const auto& caso : casos) {
    auto j = janela();
    j->pecas = caso.pecas;
    // The answer must exist before the click. The box is modal, so click() does not return until
    // something has closed it.
    RespostaDeCaixa caixa(QMessageBox::Ok);
    j->botao_otimizar->click();
    EXPECT_TRUE(caixa.atendida());
    EXPECT_EQ(caixa.titulo(), "Nada a otimizar");
    EXPECT_EQ(caixa.texto(), QString::fromUtf8(caso.texto));
    EXPECT_FALSE(j->worker);
    EXPECT_EQ(j->resumo->text(), "Pronto.");
  }
}

// A part longer than the bars leads to a question, not a refusal. Answering No leaves the window
// without a worker, so the same window can be asked again and answered Yes, after which the short
// part is cut and the long one is reported.
TEST_F(CorteLinearExecucao, PecaMaiorQueABarraPerguntaAntesDeRodar) {
  // "zero" in a name is no reason to refuse the run.
  for (const char* nome : {"Longa", "Marco zero"}) {
    auto j = janela();
    j->pecas = {peca(nome, 7000), peca("Curta", 1000)};

    RespostaDeCaixa nao(QMessageBox::No);
    j->botao_otimizar->click();
    EXPECT_EQ(nao.titulo(), "Continuar mesmo assim?") << nome;
    EXPECT_EQ(nao.texto(), QString::fromUtf8("• A peça '%1' (7000 mm) não cabe em nenhuma barra disponível.\n\n"
                                             "As peças que não couberem ficarão listadas como não cortadas.")
                               .arg(QString::fromUtf8(nome)));
    EXPECT_FALSE(j->worker);

    {
      // The block ends this answer's life before the next one is made, so the box at the end of
      // the run meets its own answer.
      RespostaDeCaixa sim(QMessageBox::Yes);
      j->botao_otimizar->click();
      EXPECT_TRUE(sim.atendida());
    }
    ASSERT_TRUE(j->worker);
    // Setting this up after the click is early enough: the worker's signals come from another
    // thread and reach the window only when the event loop runs, which first happens inside
    // esperar.
    RespostaDeCaixa nao_cortadas(QMessageBox::Ok);
    ASSERT_TRUE(esperar([&] { return nao_cortadas.atendida(); }));
    EXPECT_EQ(nao_cortadas.titulo(), QString::fromUtf8("Peças não cortadas"));
    ASSERT_TRUE(j->resultado);
    ASSERT_EQ(j->resultado->nao_posicionadas.size(), 1u);
    // The expected text is built from the reason in the result, so the engine's wording may change
    // without breaking the test, as long as it gives one.
    const std::string motivo = j->resultado->nao_posicionadas[0].motivo;
    EXPECT_FALSE(motivo.empty());
    EXPECT_EQ(nao_cortadas.texto(),
              QString::fromUtf8("• %1 (7000 mm): 1 unidade(s) — %2").arg(QString::fromUtf8(nome), qtexto(motivo)));
    EXPECT_EQ(j->resultado->total_pecas_posicionadas(), 1);
  }
}

// Zero in the quantity field means unlimited bars. A 6000 mm bar takes two parts of 2500 mm (5003
// mm with a 3 mm cut between them) but not three, so five parts need three bars. With two bars
// four parts are cut and one is left over.
TEST_F(CorteLinearExecucao, QuantidadeDeBarrasZeroEIlimitada) {
  const struct {
    int quantidade;
    int barras_usadas;
    int nao_cortadas;
  } casos[] = {{0, 3, 0}, {2, 2, 1}};
  for (const auto& caso : casos) {
    auto j = janela();
    j->pecas = {peca("Montante", 2500, 5)};
    j->quantidade->setValue(caso.quantidade);
    ASSERT_EQ(j->barras().size(), 1u);
    EXPECT_EQ(j->barras()[0]->quantidade, caso.quantidade == 0 ? ILIMITADO : caso.quantidade);
    // The bar built from the form carries no trim of its own; the trim setting travels in the
    // run's configuration.
    EXPECT_EQ(j->barras()[0]->refile_inicial_mm + j->barras()[0]->refile_final_mm, 0.0);

    // Filled only for the case that leaves a part uncut, the one that ends in a box. It lives
    // outside the if so that it is still there while rodar waits.
    std::optional<RespostaDeCaixa> caixa;
    if (caso.nao_cortadas) caixa.emplace(QMessageBox::Ok);
    rodar(*j);
    ASSERT_TRUE(j->resultado) << caso.quantidade;
    EXPECT_EQ(j->resultado->barras_usadas(), caso.barras_usadas);
    EXPECT_EQ(j->resultado->total_pecas_nao_posicionadas(), caso.nao_cortadas);
    if (caixa) {
      EXPECT_EQ(caixa->titulo(), QString::fromUtf8("Peças não cortadas"));
    }
    EXPECT_EQ(j->resumo->text(), qtexto(j->resultado->resumo()));
    EXPECT_TRUE(j->barra_progresso->isHidden());
    EXPECT_FALSE(j->relatorio->toPlainText().isEmpty());
  }
}

// Of the two stored offcuts only the one with the job's profile may be offered, and the spaces
// typed around the profile name must not spoil the match. The 2000 mm part fits the 2134 mm
// offcut, so the run uses that and opens no new bar.
TEST_F(CorteLinearExecucao, RetalhoGuardadoDoPerfilEntraNaFrenteDaBarra) {
  barras->registrar_sobras_selecionadas(
      {Bar::criar({.comprimento_mm = 2134, .perfil = Profile::criar({.nome = "Tubo 30x30"}), .eh_sobra = true}),
       Bar::criar({.comprimento_mm = 2500, .perfil = Profile::criar({.nome = "Perfil U"}), .eh_sobra = true})});
  preferencias.linear_priorizar_sobras = true;
  auto j = janela();
  j->perfil->setText(" Tubo 30x30 ");
  j->pecas = {peca("Travessa", 2000, 1, Profile::criar({.nome = "Tubo 30x30"}))};

  const auto sobras = j->sobras_do_estoque();
  ASSERT_EQ(sobras.size(), 1u);
  EXPECT_EQ(sobras[0]->comprimento_mm, 2134);
  rodar(*j);
  ASSERT_TRUE(j->resultado);
  ASSERT_EQ(j->resultado->barras_usadas(), 1);
  EXPECT_TRUE(j->resultado->layouts[0].bar->eh_sobra);
  EXPECT_EQ(j->resultado->layouts[0].bar->comprimento_mm, 2134);
}

// A plain file named Ravelin sits where the data folder would have to be, so the offcut store
// cannot be opened. The run must still finish with ordinary bars, leave one warning in the log and
// show no box.
TEST_F(CorteLinearExecucao, PastaDeDadosOcupadaTiraSoOsRetalhos) {
  teste::PastaTemporaria raiz;
  { std::ofstream(raiz / "Ravelin") << "não é uma pasta"; }
  const QByteArray antes = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(raiz.caminho().string()));
  // Called after each change of the variable, here and at the end, so the process-wide store does
  // not carry over from one data folder to the other.
  resetar_database();

  preferencias.linear_priorizar_sobras = true;
  std::vector<std::string> caixas;
  // Failure boxes are collected instead of shown, and the earlier handler is kept to be put back.
  // The window lives in the inner block, so it is gone before the handler and the folder change
  // back.
  const MostrarFalha passo = definir_mostrar_falha(
      [&](QWidget*, const std::string& titulo, const std::string& texto) { caixas.push_back(titulo + ": " + texto); });
  {
    auto j = janela(nullptr, false);  // the window's own service over the process-wide store
    j->pecas = {peca("Travessa", 1000, 2)};
    CapturaDeLog log;
    rodar(*j);
    EXPECT_TRUE(caixas.empty()) << caixas.front();
    ASSERT_TRUE(j->resultado);
    EXPECT_EQ(j->resultado->barras_usadas(), 1);
    std::vector<RegistroLog> avisos;
    for (const auto& r : log.registros())
      if (r.nivel == NivelLog::WARNING) avisos.push_back(r);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0].logger, "ravelin.ui.linear");
    EXPECT_TRUE(avisos[0].mensagem.starts_with("Estoque de retalhos indisponivel: ")) << avisos[0].mensagem;
  }
  definir_mostrar_falha(passo);
  qputenv("XDG_DATA_HOME", antes);
  resetar_database();
}

// Looks for the data folder as evidence: if building or showing the window opened the store, the
// folder would appear under the temporary root. The short wait gives work queued by show() its
// chance to run first.
TEST_F(CorteLinearExecucao, ConstruirAJanelaNaoAbreOEstoque) {
  teste::PastaTemporaria raiz;
  const QByteArray antes = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(raiz.caminho().string()));
  resetar_database();
  {
    CorteLinearDialog j;  // preferences from the settings store, no bar service
    j.show();
    QTest::qWait(10);
    EXPECT_FALSE(fs::exists(raiz / "Ravelin"));
  }
  qputenv("XDG_DATA_HOME", antes);
  resetar_database();
}

// A time limit of zero is refused while the configuration is being built, on the window's own
// thread, so the box opens within the click and no worker comes into being.
TEST_F(CorteLinearExecucao, ConfiguracaoRecusadaMostraDadosInvalidos) {
  preferencias.linear_tempo_limite_s = 0;
  auto j = janela();
  j->pecas = {peca("A", 1000)};
  RespostaDeCaixa caixa(QMessageBox::Ok);
  j->botao_otimizar->click();
  EXPECT_EQ(caixa.titulo(), QString::fromUtf8("Dados inválidos"));
  EXPECT_FALSE(caixa.texto().isEmpty());
  EXPECT_FALSE(j->worker);
}

TEST_F(CorteLinearExecucao, ConfiguracaoDaRodadaVemDasPreferenciasComASerraDaTela) {
  preferencias.linear_refile_mm = 12;
  preferencias.linear_sobra_minima_mm = 450;
  auto j = janela();
  j->serra->setValue(4.25);
  const LinearConfig c = j->config();
  EXPECT_EQ(c.espessura_serra_mm, 4.25);
  EXPECT_EQ(c.refile_mm, 12);
  EXPECT_EQ(c.comprimento_minimo_sobra_mm, 450);
  EXPECT_EQ(c.qualidade, NestingQuality::RAPIDA);
  EXPECT_FALSE(c.priorizar_sobras);
}

// ---- The cut list ----

using CorteLinearLista = CorteLinear;

// Follows one part through the form: added, shown, edited and left alone on cancel. The title
// counts units, not rows: 5 × 1500 mm gives 7.50 m, and after the edit 2 × 1500 mm gives 3.00 m.
TEST_F(CorteLinearLista, PecaNovaEditadaETituloComTotais) {
  auto j = janela();
  EXPECT_EQ(j->grupo_lista->title(), QString::fromUtf8("Lista de corte — 0 peça(s), 0.00 m"));
  EXPECT_FALSE(j->botao_editar->isEnabled());
  EXPECT_FALSE(j->botao_remover->isEnabled());
  {
    // The callback works on the form while it is open, before OK is pressed. The cast to a
    // reference throws if some other dialog turns up in its place.
    RespostaDeCaixa ok(QMessageBox::Ok, [](QWidget& caixa) {
      auto& d = dynamic_cast<PecaLinearDialog&>(caixa);
      EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Peça de barra"));
      EXPECT_EQ(d.nome->text(), QString::fromUtf8("Nova peça"));
      EXPECT_EQ(d.comprimento->value(), 1000);
      d.nome->setText("  Travessa ");
      d.comprimento->setValue(1500);
      d.quantidade->setValue(5);
      d.perfil->setText(" Tubo 40x40x2 ");
      d.angulo_a->setValue(45);
    });
    j->botao_adicionar->click();
    EXPECT_TRUE(ok.atendida());
  }
  ASSERT_EQ(j->pecas.size(), 1u);
  EXPECT_EQ(j->pecas[0]->nome, "Travessa");
  ASSERT_TRUE(j->pecas[0]->perfil);
  EXPECT_EQ(j->pecas[0]->perfil->nome, "Tubo 40x40x2");
  QStringList linha;
  for (int c = 0; c < 5; ++c) linha << j->tabela->item(0, c)->text();
  // The second angle was not touched and stays at 90°, so the cell shows both ends. When both are
  // 90° the cell reads "reto" instead.
  EXPECT_EQ(linha, QStringList({"Travessa", "Tubo 40x40x2", "1500", "5", QString::fromUtf8("45° / 90°")}));
  EXPECT_EQ(j->grupo_lista->title(), QString::fromUtf8("Lista de corte — 5 peça(s), 7.50 m"));

  j->tabela->selectRow(0);
  EXPECT_TRUE(j->botao_editar->isEnabled());
  {
    RespostaDeCaixa ok(QMessageBox::Ok, [](QWidget& caixa) {
      auto& d = dynamic_cast<PecaLinearDialog&>(caixa);
      EXPECT_EQ(d.nome->text(), "Travessa");
      EXPECT_EQ(d.quantidade->value(), 5);
      EXPECT_EQ(d.angulo_a->value(), 45);
      // An emptied name falls back to a default one, while a profile made only of spaces becomes
      // no profile at all, a null pointer shown as a dash.
      d.nome->clear();
      d.perfil->setText("   ");
      d.angulo_a->setValue(90);
      d.quantidade->setValue(2);
    });
    j->botao_editar->click();
  }
  ASSERT_EQ(j->pecas.size(), 1u);
  EXPECT_EQ(j->pecas[0]->nome, QString::fromUtf8("Peça").toStdString());
  EXPECT_FALSE(j->pecas[0]->perfil);
  EXPECT_EQ(j->tabela->item(0, 1)->text(), QString::fromUtf8("—"));
  EXPECT_EQ(j->tabela->item(0, 4)->text(), "reto");
  EXPECT_EQ(j->grupo_lista->title(), QString::fromUtf8("Lista de corte — 2 peça(s), 3.00 m"));

  // Cancelling the form changes nothing.
  {
    RespostaDeCaixa cancelar(QMessageBox::Cancel);
    j->botao_adicionar->click();
  }
  EXPECT_EQ(j->pecas.size(), 1u);
}

// The table may be sorted, so a screen row is not a position in the list. Screen row 3 is E, while
// list position 3 is D: the last case fails if the two are mixed up. Rows 0 to 2 are A, D and B,
// which leaves C and E in their list order. The sort must be by number, as text would put "1200"
// before "500".
TEST_F(CorteLinearLista, RemoverPerguntaSoComVariasEUsaAPosicaoNaLista) {
  // Sorted by length the screen rows are 0:A(500) 1:D(800) 2:B(1200) 3:E(1900) 4:C(3000).
  const std::vector<LinearPartPtr> lista = {peca("A", 500), peca("B", 1200), peca("C", 3000), peca("D", 800),
                                            peca("E", 1900)};
  const struct {
    std::vector<int> linhas;
    std::optional<QMessageBox::StandardButton> resposta;  // absent: no question expected
    std::vector<std::string> ficam;
  } casos[] = {
      {{0, 1, 2}, QMessageBox::Yes, {"C", "E"}},
      {{0, 1, 2}, QMessageBox::No, {"A", "B", "C", "D", "E"}},
      {{3}, std::nullopt, {"A", "B", "C", "D"}},
  };
  for (const auto& caso : casos) {
    auto j = janela();
    j->pecas = lista;
    // The list was assigned directly, which the table does not notice; it has to be rewritten
    // before rows can be sorted or selected.
    j->reescrever_tabela();
    j->tabela->sortByColumn(2, Qt::AscendingOrder);
    j->tabela->clearSelection();
    // In the extended mode selectRow replaces the selection, so rows are gathered in the
    // multi-selection mode and the mode is then put back.
    j->tabela->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int linha : caso.linhas) j->tabela->selectRow(linha);
    j->tabela->setSelectionMode(QAbstractItemView::ExtendedSelection);

    std::optional<RespostaDeCaixa> pergunta;
    if (caso.resposta) pergunta.emplace(*caso.resposta);
    j->botao_remover->click();
    if (pergunta) {
      EXPECT_TRUE(pergunta->atendida());
      EXPECT_EQ(pergunta->titulo(), QString::fromUtf8("Remover peças"));
      EXPECT_EQ(pergunta->texto(), "Remover 3 peças da lista de corte?");
    }
    std::vector<std::string> ficaram;
    for (const auto& p : j->pecas) ficaram.push_back(p->nome);
    EXPECT_EQ(ficaram, caso.ficam);
    EXPECT_EQ(j->tabela->rowCount(), static_cast<int>(caso.ficam.size()));
  }
}

// Twelve unreadable lines give twelve warnings, of which the box lists the first eight. Imported
// parts go after those already there: 1 + 4 + 2 units and 1000 + 4 × 2400 + 2 × 800 = 12200 mm
// make the title's 7 parts and 12.20 m.
TEST_F(CorteLinearLista, ImportarAcrescentaEMostraOitoAvisos) {
  teste::PastaTemporaria pasta_csv;
  const fs::path arquivo = pasta_csv / "lista.csv";
  {
    // The block closes the stream, so the whole list is on disk before the window reads it.
    std::ofstream f(arquivo);
    f << "nome;comprimento;quantidade\nMontante;2400;4\nTravessa;800;2\n";
    for (int i = 0; i < 12; ++i) f << "Ruim " << i << ";x;1\n";
  }
  auto j = janela();
  j->pecas = {peca("Antes", 1000)};
  escolhido = qcaminho(arquivo);
  RespostaDeCaixa caixa(QMessageBox::Ok);
  j->botao_importar->click();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].titulo, "Importar lista de corte");
  EXPECT_EQ(pedidos[0].filtro, "Lista de corte (*.csv *.tsv *.txt);;Todos os arquivos (*)");
  EXPECT_FALSE(pedidos[0].gravar);

  // The same file is read again through the importer to get the expected texts, so this test fixes
  // how the box arranges the warnings and not their wording.
  const LinearImportResult lida = importar_lista_linear(arquivo);
  ASSERT_EQ(lida.avisos.size(), 12u);
  QString esperado = qtexto(lida.resumo()) + "\n\nAvisos:";
  for (int i = 0; i < 8; ++i) esperado += QString::fromUtf8("\n• ") + qtexto(lida.avisos[static_cast<std::size_t>(i)]);
  EXPECT_EQ(caixa.titulo(), "Lista importada");
  EXPECT_EQ(caixa.texto(), esperado);
  ASSERT_EQ(j->pecas.size(), 3u);
  EXPECT_EQ(j->pecas[0]->nome, "Antes");
  EXPECT_EQ(j->pecas[1]->nome, "Montante");
  EXPECT_EQ(j->grupo_lista->title(), QString::fromUtf8("Lista de corte — 7 peça(s), 12.20 m"));
}

// A file with no usable line ends in a box that names the file; an empty choice ends silently.
// Both requests are recorded, and in both cases the list stays as it was.
TEST_F(CorteLinearLista, ImportarArquivoSemItensOuCanceladoDeixaALista) {
  teste::PastaTemporaria pasta_csv;
  const fs::path arquivo = pasta_csv / "vazia.csv";
  { std::ofstream(arquivo) << "nome;comprimento\nRuim;abc\n"; }
  auto j = janela();
  j->pecas = {peca("Antes", 1000)};

  escolhido = qcaminho(arquivo);
  {
    RespostaDeCaixa caixa(QMessageBox::Ok);
    j->botao_importar->click();
    EXPECT_EQ(caixa.titulo(), QString::fromUtf8("Não foi possível importar"));
    EXPECT_TRUE(caixa.texto().contains("vazia.csv")) << caixa.texto().toStdString();
  }
  escolhido.clear();
  j->botao_importar->click();
  EXPECT_EQ(pedidos.size(), 2u);
  ASSERT_EQ(j->pecas.size(), 1u);
  EXPECT_EQ(j->pecas[0]->nome, "Antes");
}

// ---- The window at its default size, as a person uses it ----

class CorteLinearNaTela : public CorteLinear, public ::testing::WithParamInterface<const char*> {
 protected:
  // Text size and theme belong to the whole application, so they are set before the window is
  // built.
  void SetUp() override {
    CorteLinear::SetUp();
    tema::aplicar_escala_de_fonte(GetParam());
    tema::aplicar_tema(*qApp, tema::ESCURO);
  }

  // A locksmith's list: long names, a long profile, mitred ends.
  static std::vector<LinearPartPtr> serralheria() {
    const ProfilePtr tubo = Profile::criar({.nome = "Tubo retangular 50x30x1.5 galvanizado"});
    std::vector<LinearPartPtr> lista;
    for (const char* nome : {"Montante do portão basculante da garagem", "Travessa superior", "Reforço diagonal"})
      lista.push_back(LinearPart::criar(
          {.nome = nome, .comprimento_mm = 1180.5, .quantidade = 12, .perfil = tubo, .angulo_inicial_graus = 45}));
    return lista;
  }

  // Returns null when the window never becomes active, so a test must check the pointer first.
  // Keyboard focus, which the Enter test depends on, exists only in an active window.
  std::unique_ptr<CorteLinearDialog> mostrada() {
    auto j = janela();
    j->pecas = serralheria();
    j->reescrever_tabela();
    j->show();
    j->activateWindow();
    if (!QTest::qWaitForWindowActive(j.get())) return nullptr;
    return j;
  }
};

// At the default size every column lies within the table, the mitres included; a name that
// does not fit is cut short and whole in its tooltip.
TEST_P(CorteLinearNaTela, NoTamanhoPadraoTodaColunaAparece) {
  auto j = mostrada();
  ASSERT_TRUE(j);
  EXPECT_EQ(j->size(), QSize(1180, 760));
  QTableWidget& t = *j->tabela;
  const QHeaderView& h = *t.horizontalHeader();
  for (int c = 0; c < t.columnCount(); ++c) {
    SCOPED_TRACE(t.horizontalHeaderItem(c)->text().toStdString());
    EXPECT_GE(h.sectionViewportPosition(c), 0);
    EXPECT_LE(h.sectionViewportPosition(c) + h.sectionSize(c), t.viewport()->width());
    // Numbers and mitres are never cut short.
    if (c < 2) continue;
    // The option takes over the viewport's font metrics, so the width a cell asks for is measured
    // at the text size under test.
    QStyleOptionViewItem opcao;
    opcao.initFrom(t.viewport());
    for (int l = 0; l < t.rowCount(); ++l)
      EXPECT_GE(h.sectionSize(c), t.itemDelegate()->sizeHint(opcao, t.model()->index(l, c)).width())
          << t.item(l, c)->text().toStdString();
  }
  EXPECT_FALSE(t.horizontalScrollBar()->isVisible());
  EXPECT_EQ(t.item(0, 0)->toolTip(), QString::fromUtf8("Montante do portão basculante da garagem"));
  EXPECT_EQ(t.item(0, 1)->toolTip(), QString::fromUtf8("Tubo retangular 50x30x1.5 galvanizado"));
  // A heading may be cut short, never replaced: its tooltip holds it whole.
  const QStringList titulos{QString::fromUtf8("Peça"), "Perfil", "Compr. (mm)", "Qtd", "Esquadria"};
  for (int c = 0; c < t.columnCount(); ++c) {
    const QString mostrado = t.horizontalHeaderItem(c)->text();
    EXPECT_EQ(t.horizontalHeaderItem(c)->toolTip(), titulos[c]);
    // A shortened heading must be the start of the real one plus an ellipsis: "Esquad…" without
    // its last character is "Esquad", which begins "Esquadria". Any other text fails.
    EXPECT_TRUE(mostrado == titulos[c] || (mostrado.endsWith(QChar(0x2026)) && titulos[c].startsWith(mostrado.chopped(1))))
        << mostrado.toStdString();
  }
}

// Enter runs "Otimizar" wherever the focus is; after "Adicionar" it does not open the form
// again.
TEST_P(CorteLinearNaTela, EnterRodaOtimizarDeOndeEstiverOFoco) {
  auto j = mostrada();
  ASSERT_TRUE(j);
  {
    RespostaDeCaixa ok(QMessageBox::Ok);
    QTest::mouseClick(j->botao_adicionar, Qt::LeftButton);
    ASSERT_TRUE(ok.atendida());
  }
  ASSERT_EQ(j->pecas.size(), 4u);
  // The form gone, the window is active again with the focus where the click left it.
  j->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(j.get()));
  ASSERT_EQ(QApplication::focusWidget(), j->botao_adicionar);
  auto* fechar = j->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close);
  // The null entry leaves the focus on "Adicionar", where the click put it. The Close button is
  // the hardest case: Enter there must start a run and not close the window.
  for (QWidget* foco : std::initializer_list<QWidget*>{nullptr, j->tabela, j->serra, fechar}) {
    if (foco) foco->setFocus();
    SCOPED_TRACE(QApplication::focusWidget()->metaObject()->className());
    // Should the form open again, it is answered, so the test cannot hang on it.
    RespostaDeCaixa formulario(QMessageBox::Cancel);
    // Each run has a new worker, so a changed pointer proves that Enter started one. QPointer
    // turns null when the old worker is deleted, so a new one placed at the same address is not
    // taken for it.
    QPointer<LinearWorker> antes = j->worker;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(formulario.atendida());
    ASSERT_TRUE(j->isVisible());
    ASSERT_TRUE(j->worker && j->worker != antes);
    // The run button is disabled while a run is going, so the next key press has to wait for this
    // one to end.
    ASSERT_TRUE(esperar([&] { return terminou(*j); }));
  }
}

INSTANTIATE_TEST_SUITE_P(TamanhosDoTexto, CorteLinearNaTela, ::testing::Values("normal", "maior"));

// After a run, the summary under "Otimizar" shows every line it folds onto, in sight with the
// button, on a laptop's 1366 x 768 at 100 % and 125 % at each text size: at "Maior" the forms
// and the list fill the column, which scrolls, and the summary once lay under them, out of view.
TEST_F(CorteLinear, ResumoInteiroAVistaEmCadaTamanho) {
  teste::em_cada_tamanho_e_escala([&](QScreen& tela, const char*) {
    auto j = janela();
    j->pecas = {peca("Montante", 2350, 6), peca("Travessa", 1180, 8), peca("Reforço", 640, 6), peca("Pé", 420, 4)};
    j->reescrever_tabela();
    teste::levar_para(*j, tela);
    // boundedTo takes the smaller of each dimension: the window keeps its default size where that
    // fits the notebook screen and shrinks where it does not.
    j->resize(j->size().boundedTo(teste::notebook_na_escala(tela)));
    j->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
    rodar(*j);
    // The new summary text changes the heights through layout requests that are only posted. They
    // are delivered here, or the measurements below would see the old layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_EQ(j->resumo->text(), qtexto(j->resultado->resumo()));
    for (QWidget* w : std::initializer_list<QWidget*>{j->botao_otimizar, j->resumo}) {
      SCOPED_TRACE(w->metaObject()->className());
      EXPECT_TRUE(w->isVisible());
      // The visible region equals the widget's own rectangle only when no scroll area clips it and
      // no opaque sibling lies over it; isVisible alone stays true in both situations.
      EXPECT_EQ(w->visibleRegion().boundingRect(), w->rect()) << "coberto ou fora da rolagem";
      EXPECT_TRUE(j->rect().contains(QRect(w->mapTo(j.get(), QPoint(0, 0)), w->size())));
    }
    // A label that wraps needs the height it reports for its current width; with less, its lines
    // are squeezed or cut even though the widget itself is in full view.
    EXPECT_GE(j->resumo->height(), j->resumo->heightForWidth(j->resumo->width())) << "linhas espremidas";
  });
}

// ---- Outputs ----

using CorteLinearSaidas = CorteLinear;

// Printing and exporting depend on a plan with at least one bar, not on the mere existence of a
// result. A failed run must take nothing away: the earlier result, report, view and buttons all
// stay.
TEST_F(CorteLinearSaidas, SoComUmPlanoEContinuamAposFalha) {
  auto j = janela();
  const auto saidas = {j->botao_imprimir, j->botao_pdf, j->botao_csv};
  for (auto* b : saidas) EXPECT_FALSE(b->isEnabled());

  // A run that places no bar leaves them off.
  j->pecas = {peca("Longa", 7000)};
  {
    RespostaDeCaixa sim(QMessageBox::Yes);
    j->botao_otimizar->click();
  }
  {
    RespostaDeCaixa nao_cortadas(QMessageBox::Ok);
    // The box answers before the window has finished taking the run's end, so terminou must hold
    // as well. Otherwise the next run could start while this one's finished signal is still
    // queued.
    ASSERT_TRUE(esperar([&] { return nao_cortadas.atendida() && terminou(*j); }));
  }
  ASSERT_TRUE(j->resultado);
  for (auto* b : saidas) EXPECT_FALSE(b->isEnabled());

  j->pecas = {peca("Montante", 2500, 2)};
  rodar(*j);
  for (auto* b : saidas) EXPECT_TRUE(b->isEnabled());
  const std::string antes = j->relatorio->toPlainText().toStdString();

  // The window already holds its optimisation function, and that function looks up the mode at
  // each call, so the change takes effect on the next run.
  run.modo = RunControlada::FALHAR;
  RespostaDeCaixa falha(QMessageBox::Ok);
  rodar(*j);
  EXPECT_TRUE(falha.atendida());
  EXPECT_EQ(falha.titulo(), QString::fromUtf8("Falha na otimização"));
  EXPECT_EQ(falha.texto(), "Barra recusada pelo motor.");
  EXPECT_EQ(j->resumo->text(), "Falhou.");
  for (auto* b : saidas) EXPECT_TRUE(b->isEnabled());
  ASSERT_TRUE(j->resultado);
  EXPECT_EQ(j->resultado->barras_usadas(), 1);
  EXPECT_EQ(j->relatorio->toPlainText().toStdString(), antes);
  EXPECT_EQ(j->vista->grupos().size(), 1u);
}

TEST_F(CorteLinearSaidas, CsvComMarcaDeOrdemEPdfDoServico) {
  teste::PastaTemporaria destino;
  const teste::MascaraComum mascara;
  auto j = janela();
  j->pecas = {peca("Montante", 2500, 3), peca("Travessa", 700, 2)};
  rodar(*j);
  ASSERT_TRUE(j->resultado);

  escolhido = qcaminho(destino / "plano.csv");
  j->botao_csv->click();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].titulo, "Exportar plano de corte");
  EXPECT_EQ(pedidos[0].proposto, "plano_corte.csv");
  EXPECT_EQ(pedidos[0].filtro, "CSV (*.csv)");
  EXPECT_TRUE(pedidos[0].gravar);
  const LinearReportService servico;
  const std::string plano = servico.gerar(*j->resultado, {.nome_projeto = "Corte linear"}).plano_csv();
  // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
  // encoding of accented names. The service's text comes without it, so the window's export has to
  // add it.
  EXPECT_EQ(ler(destino / "plano.csv"), "\xEF\xBB\xBF" + plano);
  EXPECT_EQ(j->resumo->text(), "Plano exportado para " + escolhido);

  escolhido = qcaminho(destino / "plano.pdf");
  const std::string antes = servico.pdf(*j->resultado, {.nome_projeto = "Corte linear"});
  j->botao_pdf->click();
  const std::string depois = servico.pdf(*j->resultado, {.nome_projeto = "Corte linear"});
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[1].titulo, "Salvar plano de corte");
  EXPECT_EQ(pedidos[1].proposto, "plano_corte.pdf");
  EXPECT_EQ(pedidos[1].filtro, "PDF (*.pdf)");
  // The plan carries its time to the second: it matches the plan of that second.
  const std::string gravado = ler(destino / "plano.pdf");
  EXPECT_TRUE(gravado == antes || gravado == depois);
  EXPECT_TRUE(gravado.starts_with("%PDF-1.4"));
  EXPECT_EQ(j->resumo->text(), "PDF gravado em " + escolhido);
  // Shared as the sheet exports are, not the owner's alone.
  for (const char* nome : {"plano.csv", "plano.pdf"})
    EXPECT_EQ(teste::modo_de(destino / nome), teste::MODO_DAS_SAIDAS) << nome;
}

// For both outputs, a path that cannot be written gives a warning and an empty path gives nothing.
// Either way the summary keeps the text of the run, so it never reports a file that was not
// written.
TEST_F(CorteLinearSaidas, EscritaRecusadaOuCanceladaNaoGravaNada) {
  teste::PastaTemporaria destino;
  { std::ofstream(destino / "ocupada") << "arquivo comum"; }
  auto j = janela();
  j->pecas = {peca("Montante", 2500, 2)};
  rodar(*j);
  const QString resumo = j->resumo->text();

  const struct {
    QPushButton* botao;
    const char* titulo;
    const char* nome;
  } casos[] = {{j->botao_pdf, "Salvar plano de corte", "plano.pdf"},
               {j->botao_csv, "Exportar plano de corte", "plano.csv"}};
  for (const auto& caso : casos) {
    // A folder that is a plain file refuses even the superuser.
    escolhido = qcaminho(destino / "ocupada" / caso.nome);
    RespostaDeCaixa aviso(QMessageBox::Ok);
    caso.botao->click();
    EXPECT_TRUE(aviso.atendida()) << caso.titulo;
    EXPECT_EQ(aviso.titulo(), QString::fromUtf8(caso.titulo));
    EXPECT_TRUE(aviso.texto().startsWith(QString::fromUtf8("Não foi possível gravar: "))) << aviso.texto().toStdString();
    EXPECT_EQ(j->resumo->text(), resumo);

    escolhido.clear();
    caso.botao->click();
    EXPECT_EQ(j->resumo->text(), resumo);
  }
  EXPECT_EQ(ler(destino / "ocupada"), "arquivo comum");
  // The folder listing must show the plain file and nothing else, so neither a target nor a
  // half-written or temporary file may stay behind.
  std::vector<fs::path> restos;
  for (const auto& e : fs::directory_iterator(destino.caminho())) restos.push_back(e.path().filename());
  EXPECT_EQ(restos, std::vector<fs::path>({"ocupada"}));
}

TEST_F(CorteLinearSaidas, ImprimirAbreAPreviaDoJob) {
  auto j = janela();
  j->pecas = {peca("Montante", 2500, 2)};
  rodar(*j);
  RespostaDeCaixa previa(Qt::Key_Escape);
  j->botao_imprimir->click();
  EXPECT_TRUE(previa.atendida());
  EXPECT_EQ(previa.titulo(), QString::fromUtf8("Visualizar impressão — Corte linear"));
}

// Both parts are followed by a 3 mm cut, so 6000 − 2 × (2500 + 3) leaves 994 mm, one row in the
// offcut panel. Tab 2 holds that panel and tab 0 the plan, where a double click on the row must
// lead back.
TEST_F(CorteLinearSaidas, RetalhosDaRodadaGuardadosEDuploCliqueVoltaAoPlano) {
  auto j = janela();
  j->pecas = {peca("Montante", 2500, 2)};  // one bar, 994 mm left at its end
  rodar(*j);
  ASSERT_EQ(j->painel_sobras->tabela().rowCount(), 1);
  j->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
  j->abas->setCurrentIndex(2);
  teste::duplo_clique(j->painel_sobras->tabela(), 0);
  EXPECT_EQ(j->abas->currentIndex(), 0);

  j->abas->setCurrentIndex(2);
  RespostaDeCaixa guardadas(QMessageBox::Ok);
  j->painel_sobras->botao_guardar().click();
  EXPECT_TRUE(guardadas.atendida());
  EXPECT_EQ(j->resumo->text(), "1 retalho(s) guardado(s) no estoque.");
  EXPECT_EQ(quantas("barra", "eh_sobra = 1"), 1);  // through the window's own bar service
}

// ---- The settings gear and the offcut library ----

using CorteLinearEstoqueEConfiguracoes = CorteLinear;

// Theme and text size start from chosen values, so a settings dialog that wrote back its own
// defaults would be noticed. After OK the saved preferences and the window's copy must agree.
TEST_F(CorteLinearEstoqueEConfiguracoes, EngrenagemSalvaEMantemTemaETamanho) {
  preferencias.tema = "claro";
  preferencias.escala_de_fonte = "maior";
  auto j = janela();
  EXPECT_EQ(j->engrenagem->accessibleName(), QString::fromUtf8("Configurações"));
  QString aba;
  {
    // The tab is read while the dialog is open, since the widget may be gone once click() returns.
    // It has to open on the linear cutting page.
    RespostaDeCaixa ok(QMessageBox::Ok, [&](QWidget& caixa) {
      if (auto* abas = caixa.findChild<QTabWidget*>()) aba = abas->tabText(abas->currentIndex());
    });
    j->engrenagem->click();
    EXPECT_TRUE(ok.atendida());
  }
  EXPECT_EQ(aba, "Corte linear");
  EXPECT_EQ(j->preferencias.tema, "claro");
  EXPECT_EQ(j->preferencias.escala_de_fonte, "maior");
  EXPECT_EQ(Preferencias::carregar(), j->preferencias);
  EXPECT_EQ(j->resumo->text(), QString::fromUtf8("Configurações salvas. Valem a partir da próxima otimização."));
  // The store file goes, as it was before: other tests expect none.
  fs::remove(fs::path(qEnvironmentVariable("XDG_CONFIG_HOME").toStdString()) / "Tessaly" / "Ravelin.conf");
}

TEST_F(CorteLinearEstoqueEConfiguracoes, RetalhoDaBibliotecaViraABarraDoJob) {
  barras->registrar_sobras_selecionadas(
      {Bar::criar({.comprimento_mm = 2134, .perfil = Profile::criar({.nome = "Tubo 30x30"}), .quantidade = 3,
                   .eh_sobra = true})});
  auto j = janela();
  // Zero means unlimited and differs from the stored count, so the 3 read later can only have come
  // from the chosen offcut.
  j->quantidade->setValue(0);
  // The button to press is found by its text, and the callback selects the row first, so there is
  // an offcut to use when it is pressed.
  RespostaDeCaixa usar(QStringLiteral("Usar no job"), [](QWidget& caixa) {
    auto* tabela = caixa.findChild<QTableWidget*>();
    ASSERT_TRUE(tabela);
    tabela->selectRow(0);
  });
  j->botao_biblioteca->click();
  EXPECT_TRUE(usar.atendida());
  EXPECT_EQ(j->comprimento->value(), 2134);
  EXPECT_EQ(j->quantidade->value(), 3);
  EXPECT_EQ(j->perfil->text(), "Tubo 30x30");
  EXPECT_EQ(j->resumo->text(), "Retalho de 2134 mm carregado como barra do job.");
}

// ---- Closing during a run ----

enum class Fechamento { BOTAO, ESC, CONTROLE };

struct CasoDeFechamento {
  Fechamento como;
  bool destruir_antes_do_fim;  // the window object goes too while the run still holds
};

// GoogleTest finds this by argument-dependent lookup when it prints a test parameter, so it must
// stay in the namespace of the struct. Without it a failure would show the raw bytes.
void PrintTo(const CasoDeFechamento& c, std::ostream* os) {
  *os << (c.como == Fechamento::BOTAO ? "Fechar" : c.como == Fechamento::ESC ? "Esc" : "controle da janela")
      << (c.destruir_antes_do_fim ? ", janela destruída" : "");
}

class CorteLinearFechar : public CorteLinear, public ::testing::WithParamInterface<CasoDeFechamento> {};

// The run is held in the middle, the window is closed, and only then is the run released. The
// worker must carry on without the window, end cancelled and delete itself, while no box opens and
// nothing more reaches the window.
TEST_P(CorteLinearFechar, WorkerSegueSozinhoENadaChegaAJanela) {
  std::vector<std::string> caixas;
  const MostrarFalha passo = definir_mostrar_falha(
      [&](QWidget*, const std::string& titulo, const std::string& texto) { caixas.push_back(titulo + ": " + texto); });
  run.modo = RunControlada::SEGURAR;
  auto j = janela();
  j->pecas = {peca("Montante", 2500, 2)};
  j->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(j.get()));
  j->botao_otimizar->click();
  ASSERT_TRUE(esperar([&] { return run.segurando.load(); }));
  // A QPointer, because the worker deletes itself after the run: it turns null at that moment,
  // which is how the test later sees the end.
  QPointer<LinearWorker> worker = j->worker;
  ASSERT_TRUE(worker);
  ASSERT_TRUE(esperar([&] { return j->barra_progresso->value() == 42; }));
  EXPECT_EQ(j->resumo->text(), "Preparando barras");
  EXPECT_FALSE(j->botao_otimizar->isEnabled());
  // Called directly because the button is disabled and a click on it would do nothing; the method
  // itself has to refuse a second run.
  j->otimizar();  // a second press while it runs starts nothing
  EXPECT_EQ(j->worker, worker);

  switch (GetParam().como) {
    case Fechamento::BOTAO:
      j->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
      break;
    case Fechamento::ESC: QTest::keyClick(j.get(), Qt::Key_Escape); break;
    case Fechamento::CONTROLE: j->close(); break;
  }
  EXPECT_FALSE(j->isVisible());
  ASSERT_TRUE(worker);
  EXPECT_TRUE(worker->cancelado());
  // With no parent the thread is not deleted along with the window. Destroying a QThread that is
  // still running ends the program, so the background keeper has to hold it until the run is over.
  EXPECT_EQ(worker->parent(), nullptr);
  EXPECT_TRUE(background::mantida(worker.data()));
  if (GetParam().destruir_antes_do_fim) j.reset();

  // The released run ends cancelled: its failure must reach no box.
  RespostaDeCaixa nenhuma(QMessageBox::Ok);
  // Released only after the window is closed, and in one case destroyed, so the cancelled run has
  // to end without it.
  run.liberada = true;
  EXPECT_TRUE(esperar([&] { return worker.isNull(); }));
  QCoreApplication::processEvents();  // whatever it queued came before its deletion
  EXPECT_FALSE(nenhuma.atendida()) << nenhuma.titulo().toStdString();
  EXPECT_TRUE(caixas.empty());
  if (j) {
    // A window that outlives its run still shows the last progress text and has no result: closing
    // cut the link to the worker for good.
    EXPECT_EQ(j->resumo->text().toStdString(), "Preparando barras");
    EXPECT_FALSE(j->resultado);
  }
  definir_mostrar_falha(passo);
}

INSTANTIATE_TEST_SUITE_P(TresCaminhos, CorteLinearFechar,
                         ::testing::Values(CasoDeFechamento{Fechamento::BOTAO, false},
                                           CasoDeFechamento{Fechamento::ESC, false},
                                           CasoDeFechamento{Fechamento::CONTROLE, true}));

// ---- The worker ----

TEST(CorteLinearWorker, CanceladoFalhaComATextoDoMotorEDepoisTermina) {
  LinearWorker worker({peca("Montante", 2500, 4)}, LinearService::barras(6000),
                      LinearConfig({.qualidade = NestingQuality::RAPIDA, .tempo_limite_s = 1}));
  std::vector<QString> ordem;
  // Lives in the test's thread, so the worker's signals are queued to it and handled one by one
  // while esperar pumps events. That keeps their order and means one thread alone touches ordem.
  QObject contexto;
  QObject::connect(&worker, &LinearWorker::falhou, &contexto, [&](const QString& m) { ordem.push_back(m); });
  QObject::connect(&worker, &LinearWorker::concluido, &contexto, [&] { ordem.push_back("concluido"); });
  QObject::connect(&worker, &QThread::finished, &contexto, [&] { ordem.push_back("finished"); });

  QSignalSpy progresso(&worker, &LinearWorker::progresso);
  // The return value tells the engine whether to go on: true while nobody has cancelled, false
  // afterwards. Called from the test before the thread starts, it gives the signal at once.
  EXPECT_TRUE(worker._relatar("Preparando", 0.25));
  ASSERT_EQ(progresso.size(), 1);
  EXPECT_EQ(progresso[0][0].toString(), "Preparando");
  EXPECT_EQ(progresso[0][1].toDouble(), 0.25);

  // Cancelling before start() must hold: starting does not clear the request, and the run ends as
  // a failure without concluido.
  worker.cancelar();
  EXPECT_FALSE(worker._relatar("Preparando", 0.5));
  worker.start();
  ASSERT_TRUE(esperar([&] { return ordem.size() == 2; }));
  // finished is emitted by the thread shortly before it really ends. The worker is a local object,
  // so the test waits for the true end before it is destroyed.
  worker.wait();
  EXPECT_EQ(ordem, std::vector<QString>({QString::fromUtf8("Otimização cancelada pelo usuário."), "finished"}));
}

// An error of the program's own family passes its text on unchanged and leaves no log entry here.
// Any other exception is unexpected: the text gets a prefix, and the log gets an entry with the
// exception's type.
TEST(CorteLinearWorker, FalhaForaDaFamiliaVaiAoLogEComoTexto) {
  const struct {
    std::function<LinearResult()> falha;
    const char* texto;
    bool registra;
  } casos[] = {
      {[]() -> LinearResult { throw std::logic_error("índice fora do lugar"); },
       "Falha inesperada: índice fora do lugar", true},
      {[]() -> LinearResult { throw PersistenceError("banco fechado"); }, nullptr, false},
  };
  for (const auto& caso : casos) {
    // The injected function ignores its arguments and just throws, so the case depends on the
    // exception alone and not on the list or the bars.
    LinearWorker worker({peca("A", 1000)}, LinearService::barras(6000), LinearConfig(), nullptr, {},
                        [&](auto&&...) { return caso.falha(); });
    QSignalSpy falhou(&worker, &LinearWorker::falhou);
    QSignalSpy concluido(&worker, &LinearWorker::concluido);
    CapturaDeLog log;
    worker.start();
    ASSERT_TRUE(esperar([&] { return worker.isFinished() && falhou.size() > 0; }));
    ASSERT_EQ(falhou.size(), 1);
    EXPECT_EQ(concluido.size(), 0);
    std::vector<RegistroLog> erros;
    for (const auto& r : log.registros())
      if (r.logger == "ravelin.ui.linear") erros.push_back(r);
    if (caso.registra) {
      EXPECT_EQ(falhou[0][0].toString(), QString::fromUtf8(caso.texto));
      ASSERT_EQ(erros.size(), 1u);
      EXPECT_EQ(erros[0].nivel, NivelLog::ERROR);
      EXPECT_TRUE(erros[0].mensagem.starts_with("Falha inesperada na otimizacao linear\n")) << erros[0].mensagem;
      EXPECT_NE(erros[0].mensagem.find("std::logic_error: índice fora do lugar"), std::string::npos)
          << erros[0].mensagem;
    } else {
      EXPECT_EQ(falhou[0][0].toString().toStdString(), PersistenceError("banco fechado").what());
      EXPECT_TRUE(erros.empty());
    }
  }
}

// ---- The plan view ----

BarLayout layout(int numero, double comprimento_barra, std::vector<std::pair<std::string, double>> pecas) {
  // Parts are placed from the start of the bar with one 3 mm cut after each: lengths 1000 and 2000
  // start at 0 and 1003. The step below must match serra_mm. The parts are not checked against the
  // bar's length.
  BarLayout l{.bar = Bar::criar({.comprimento_mm = comprimento_barra}), .numero = numero, .serra_mm = 3};
  double x = 0;
  for (const auto& [nome, comprimento] : pecas) {
    l.placements.push_back({.part = peca(nome, comprimento), .posicao_mm = x});
    x += comprimento + 3;
  }
  return l;
}

QImage desenho(VistaBarras& vista, int largura) {
  vista.show();  // a hidden widget gets its resize only when shown
  // The width comes first because the minimum height depends on it; the second resize then gives
  // the widget exactly the height it asks for.
  vista.resize(largura, 10);
  vista.resize(largura, vista.minimumHeight());
  QImage imagem(vista.size(), QImage::Format_RGB32);
  imagem.fill(QColor("#ff00ff"));
  // Empty render flags leave out the window background, so the magenta fill survives wherever the
  // view paints nothing, and the tests can tell drawn from undrawn pixels.
  vista.render(&imagem, QPoint(), QRegion(), {});
  return imagem;
}

// The drawn extent of the row at that paper height, left of the information column.
std::pair<int, int> extensao(const QImage& imagem, double y_mm, double px_mm) {
  // Scans one pixel row from the end of the label column to just past the longest possible bar,
  // 202 mm wide and starting 2 mm after the labels. Returns the first and last painted pixel, so
  // gaps between them go unnoticed; a row with nothing painted gives -1 for both.
  const int y = static_cast<int>(y_mm * px_mm);
  int inicio = -1, fim = -1;
  for (int x = 0; x < static_cast<int>((LARGURA_ROTULO_MM + 2 + 202 + 1.5) * px_mm); ++x)
    if (imagem.pixelColor(x, y) != QColor("#ff00ff") && x >= static_cast<int>(LARGURA_ROTULO_MM * px_mm)) {
      if (inicio < 0) inicio = x;
      fim = x;
    }
  return {inicio, fim};
}

// No result and a result without bars must look the same: no groups, the minimum height and
// nothing but the hint. Setting a plan first shows that clearing really removes it.
TEST(CorteLinearVista, SemResultadoSoADicaComAlturaMinima) {
  VistaBarras vista;
  vista.resize(560, 300);
  EXPECT_TRUE(vista.grupos().empty());
  EXPECT_EQ(vista.minimumHeight(), 160);

  LinearResult r;
  r.layouts = {layout(1, 6000, {{"A", 1000}})};
  vista.definir(r);
  EXPECT_EQ(vista.grupos().size(), 1u);
  vista.definir(std::nullopt);
  EXPECT_TRUE(vista.grupos().empty());
  EXPECT_EQ(vista.escala(), 0.0);
  EXPECT_EQ(vista.minimumHeight(), 160);
  vista.definir(LinearResult{});
  EXPECT_TRUE(vista.grupos().empty());

  const QImage imagem = desenho(vista, 560);
  EXPECT_EQ(imagem.height(), 160);
  const QColor fraco(qtexto(canvas_theme::paleta_atual().COR_TEXTO_FRACO));
  int fracos_no_meio = 0, fora_do_meio = 0;
  for (int y = 0; y < imagem.height(); ++y)
    for (int x = 0; x < imagem.width(); ++x) {
      if (imagem.pixelColor(x, y) == QColor("#ff00ff")) continue;
      // The image is 560 × 160, so its centre is (280, 80). The hint must lie within 200 pixels to
      // either side and 15 above or below, and all the rest must stay unpainted.
      const bool meio = std::abs(y - 80) < 15 && std::abs(x - 280) < 200;
      if (!meio) ++fora_do_meio;
      else if (imagem.pixelColor(x, y) == fraco) ++fracos_no_meio;
    }
  // Only pixels in the exact text colour count; the smoothed edges of letters have blended
  // colours, so a low threshold is enough.
  EXPECT_GT(fracos_no_meio, 10);
  EXPECT_EQ(fora_do_meio, 0);
}

// The longest bar sets the scale: 202 mm of paper for 6000 mm, hence 101 mm for 3000. At 2 pixels
// per millimetre that is 404 and 202 pixels, both starting at the same left edge. The tolerances
// absorb rounding at the ends.
TEST(CorteLinearVista, BarraMaisLongaOcupaALarguraEAsOutrasEmProporcao) {
  LinearResult r;
  r.layouts = {layout(1, 6000, {{"A", 5000}}), layout(2, 3000, {{"B", 2500}})};
  VistaBarras vista;
  vista.definir(r);
  EXPECT_DOUBLE_EQ(vista.escala() * 6000, 202);
  EXPECT_DOUBLE_EQ(vista.escala() * 3000, 101);
  EXPECT_EQ(vista.minimo_sobra_mm(), 300);  // a result without configuration: the defaults
  EXPECT_EQ(vista.cores().nomes(), std::vector<std::string>({"A", "B"}));

  const QImage imagem = desenho(vista, 560);  // 2 pixels per paper millimetre
  const auto [inicio1, fim1] = extensao(imagem, VistaBarras::TOPO_MM + 4.5, 2);
  const auto [inicio2, fim2] = extensao(imagem, VistaBarras::TOPO_MM + ALTURA_LINHA_BARRA_MM + 4.5, 2);
  EXPECT_NEAR(inicio1, 88, 1);
  EXPECT_NEAR(fim1 - inicio1, 404, 2);
  EXPECT_NEAR(inicio2, 88, 1);
  EXPECT_NEAR(fim2 - inicio2, 202, 2);
}

// Seven bars with the same cuts share one row, whose label lists six numbers and then the count;
// the eighth differs and gets its own. With grouping off each bar has a row, so index 6 is bar 07.
TEST(CorteLinearVista, PadroesIguaisNumaLinhaComRotuloCortadoDepoisDoSexto) {
  LinearResult r;
  for (int n = 1; n <= 7; ++n) r.layouts.push_back(layout(n, 6000, {{"A", 1000}, {"B", 2000}}));
  r.layouts.push_back(layout(8, 6000, {{"C", 4000}}));
  r.config = LinearConfig({.comprimento_minimo_sobra_mm = 500});
  VistaBarras vista;
  vista.definir(r);
  ASSERT_EQ(vista.grupos().size(), 2u);
  EXPECT_EQ(vista.grupos()[0].rotulo(), "Barras 01, 02, 03, 04, 05, 06, ... (7x)");
  EXPECT_EQ(vista.grupos()[0].repeticoes, 7);
  EXPECT_EQ(vista.grupos()[1].rotulo(), "Barra 08");
  // The result's own configuration takes precedence over the 300 mm used when a result has none.
  EXPECT_EQ(vista.minimo_sobra_mm(), 500);
  EXPECT_DOUBLE_EQ(vista.altura_conteudo_mm(), 6 + 2 * ALTURA_LINHA_BARRA_MM);

  vista.definir(r, false);
  ASSERT_EQ(vista.grupos().size(), 8u);
  EXPECT_EQ(vista.grupos()[6].rotulo(), "Barra 07");
}

// The drawing scales with the width: 560 pixels give 2 per paper millimetre and 1120 give 4, so
// 134 mm become 268 and then 536 pixels. The view is shown first because a hidden widget gets no
// resize event, and the height is worked out again on that event.
TEST(CorteLinearVista, AlturaCresceComALarguraENuncaFicaAbaixoDe160) {
  LinearResult r;
  for (int n = 1; n <= 8; ++n) r.layouts.push_back(layout(n, 6000, {{"A", 1000}}));
  VistaBarras vista;
  vista.show();
  vista.definir(r, false);  // 6 + 8 × 16 = 134 paper millimetres
  vista.resize(560, 100);
  EXPECT_EQ(vista.minimumHeight(), 268);
  vista.resize(1120, 100);
  EXPECT_EQ(vista.minimumHeight(), 536);

  // Grouped, the eight equal bars take one row, whose 44 pixels fall below the floor of 160.
  // Coming back from 1120 is a real change of width, so the height must also be able to shrink.
  vista.definir(r);  // one row: 22 mm, 44 pixels at 560
  vista.resize(560, 100);
  EXPECT_EQ(vista.minimumHeight(), 160);
}

}  // namespace
}  // namespace ravelin
