// The main window on a laptop screen: at every step of a job, at both text sizes, it takes
// 1366 x 740 (a 1366 x 768 screen less its panel) and keeps "Otimizar" in sight.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMoveEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <map>
#include <sstream>

#include "apoio.h"
#include "core/faixas.h"
#include "layout_apoio.h"
#include "main_window_apoio.h"
#include "services/services.h"
#include "telas.h"
#include "ui/dialogs.h"
#include "ui/layout_view.h"
#include "ui/start_screen.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {
namespace {

using teste::enquadrada;
using teste::JanelaIsolada;

const QSize TELA(1366, 740);

// The layouts that a change asked for have run, nested ones too.
void assentar() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
  }
}

// The widgets whose least width passes the screen's room, widest first: what to mend.
std::string quem_alarga(QWidget& janela) {
  std::vector<std::pair<int, std::string>> largos;
  for (QWidget* w : janela.findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    const int minimo = std::max(w->minimumSizeHint().width(), w->minimumWidth());
    if (minimo < 300) continue;
    std::string nome = w->metaObject()->className();
    if (auto* r = qobject_cast<QLabel*>(w)) nome += " '" + r->text().left(60).toStdString() + "'";
    if (!w->objectName().isEmpty()) nome += " #" + w->objectName().toStdString();
    largos.emplace_back(minimo, nome);
  }
  std::stable_sort(largos.begin(), largos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::ostringstream s;
  s << "mínimo da janela " << janela.minimumSizeHint().width() << " x " << janela.minimumSizeHint().height() << ":";
  for (const auto& [minimo, nome] : largos) s << "\n  " << minimo << "  " << nome;
  return s.str();
}

class MainWindowNaTela : public JanelaIsolada, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    JanelaIsolada::SetUp();
    tema::aplicar_escala_de_fonte(GetParam());
    tema::aplicar_tema(*qApp, tema::ESCURO);
  }

  // Resized to the screen: it keeps that size, and "Otimizar" lies wholly in sight.
  static void cabe(MainWindow& j) {
    assentar();
    j.resize(TELA);
    static_cast<void>(QTest::qWaitFor([&] { return j.size() == TELA; }, 1000));
    assentar();
    EXPECT_EQ(j.size(), TELA) << quem_alarga(j);
    QPushButton& b = *j.botao_otimizar;
    EXPECT_TRUE(b.isVisible());
    const QRect na_janela(b.mapTo(&j, QPoint(0, 0)), b.size());
    EXPECT_TRUE(j.rect().contains(na_janela)) << na_janela.y() << " + " << na_janela.height();
    EXPECT_EQ(b.visibleRegion().boundingRect(), b.rect());
    // The drawing is not left a strip while the docks on the right can still narrow.
    EXPECT_TRUE(j.centralWidget()->width() >= MainWindow::LARGURA_CONFORTAVEL_DO_DESENHO ||
                j.dock_relatorio->width() <= j.dock_relatorio->minimumWidth())
        << j.centralWidget()->width() << " ao lado de " << j.dock_relatorio->width();
  }

  // A kitchen job with long names, a router (its tool row shows) and two materials.
  void com_pecas(MainWindow& j) {
    Project& p = j.projeto;
    p.nome = "Armário da cozinha da casa de praia do cliente Fernandes";
    p.add_part(peca("Lateral esquerda do armário superior com furação para dobradiças", 720, 560, 2));
    p.add_part(peca("Prateleira", 764, 520, 3));
    p.add_part(peca("Porta", 396, 716, 2));
    p.add_part(peca("Fundo", 780, 700, 1));
    p.add_part(peca("Tampo", 800, 320, 2));
    auto mdf = std::make_shared<Material>(Material{.nome = "MDF Branco Texturizado Dupla Face Ultra"});
    p.add_sheet(Sheet::criar({.largura_mm = 1830, .altura_mm = 1000, .espessura_mm = 15, .material = mdf, .quantidade = 6}));
    j._atualizar_tabelas();
    const auto lista = MachineService().listar();
    for (std::size_t i = 0; i < lista.size(); ++i)
      if (lista[i]->tipo_processo == ProcessType::ROUTER_CNC) j.combo_maquina->setCurrentIndex(static_cast<int>(i) + 1);
  }
};

TEST_P(MainWindowNaTela, CadaPassoDoJobCabeNaTelaComOtimizarAVista) {
  MainWindow& j = abrir();
  j.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
  {
    SCOPED_TRACE("vazia");
    cabe(j);
  }
  com_pecas(j);
  {
    SCOPED_TRACE("com peças");
    cabe(j);
  }
  // The settings box's least: the job is saved and opened again, and a file holds the box's range.
  j.preferencias.tempo_limite_s = FAIXA_TEMPO_LIMITE_S.minimo;
  j.preferencias.qualidade = NestingQuality::RAPIDA;
  j.botao_otimizar->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return j.worker && j.worker->isFinished() && j.progresso->isHidden(); }, 30000));
  ASSERT_GE(j.abas->count(), 2);
  {
    SCOPED_TRACE("depois de otimizar");
    cabe(j);
  }
  const std::filesystem::path arquivo = pasta / "cozinha.ravelin";
  j.projetos->salvar_como(j.projeto, arquivo);
  {
    // The file names a material this store lacks; the window says so.
    teste::RespostaDeCaixa ressalvas(QMessageBox::Ok);
    ASSERT_TRUE(j.abrir_arquivo_de_projeto(arquivo));
  }
  ASSERT_GE(j.abas->count(), 2);
  {
    SCOPED_TRACE("projeto aberto");
    cabe(j);
  }
  j._marcar_salvo();
}

// What a person reads or operates: buttons, number boxes, lists, help marks and captions.
bool eh_controle(const QWidget& w) {
  return qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w) ||
         qobject_cast<const QComboBox*>(&w) || qobject_cast<const QAbstractItemView*>(&w) ||
         qobject_cast<const QProgressBar*>(&w) || qobject_cast<const QLabel*>(&w);
}

// The part of the widget on the screen, clipped by what holds it.
QRect parte_visivel(const QWidget& w) {
  return w.visibleRegion().boundingRect().translated(w.mapToGlobal(QPoint(0, 0)));
}

// Empty and with the router's tool row shown: every control of the cutting group and the
// buttons under it lie whole in sight, and the kerf box's rectangle meets no other control.
TEST_P(MainWindowNaTela, PainelDeCorteInteiroENadaSobreOKerf) {
  MainWindow& j = abrir();
  j.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
  for (const bool pecas : {false, true}) {
    SCOPED_TRACE(pecas ? "router com peças" : "vazia");
    if (pecas) com_pecas(j);
    cabe(j);
    std::vector<QWidget*> do_corte{j.combo_maquina, j.spin_kerf, j.botao_otimizar, j.botao_aplicar};
    if (pecas) {
      EXPECT_TRUE(j.combo_ferramenta->isVisible());
      do_corte.push_back(j.combo_ferramenta);
    }
    for (QWidget* w : do_corte) {
      SCOPED_TRACE(w->metaObject()->className());
      EXPECT_TRUE(w->isVisible());
      EXPECT_EQ(w->visibleRegion().boundingRect(), w->rect());
    }
    const QRect kerf(j.spin_kerf->mapToGlobal(QPoint(0, 0)), j.spin_kerf->size());
    for (QWidget* w : j.dock_projeto->findChildren<QWidget*>()) {
      if (w == j.spin_kerf || !w->isVisible() || !eh_controle(*w) || j.spin_kerf->isAncestorOf(w)) continue;
      EXPECT_FALSE(kerf.intersects(parte_visivel(*w)))
          << w->metaObject()->className() << " '" << w->property("text").toString().toStdString() << "' em "
          << parte_visivel(*w).y() << " + " << parte_visivel(*w).height() << ", o kerf em " << kerf.y() << " + "
          << kerf.height();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TamanhosDoTexto, MainWindowNaTela, ::testing::Values("normal", "maior"));

// The start screen as the window shows it on a laptop's 1366 x 768 at 100 % and 125 %, at
// each text size: every text whole (a folded label as tall as its lines, a one-line label as
// wide as its text), every card's text at least two words a line on average (side by side
// at "Maior" they fell to one word a line), and the whole page within its scroll area. The
// cards side by side never keep the window wider: the page asks less than two cards' width.
class NoNotebook : public JanelaIsolada {
 protected:
  // The window on that screen, resized to a laptop's free area at its scale, and shown.
  MainWindow& abrir_no_notebook(QScreen& tela) {
    MainWindow& j = abrir();
    teste::levar_para(j, tela);
    j.resize(teste::notebook_na_escala(tela));
    j.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&j));
    return j;
  }
};
using TelaInicialNaJanela = NoNotebook;

TEST_F(TelaInicialNaJanela, TextosInteirosECartoesLegiveisEmCadaTamanho) {
  teste::em_cada_tamanho_e_escala([&](QScreen& tela, const char* tamanho) {
    MainWindow& j = abrir_no_notebook(tela);
    const QSize notebook = teste::notebook_na_escala(tela);
    static_cast<void>(QTest::qWaitFor([&] { return j.size() == notebook.expandedTo(j.minimumSizeHint()); }, 1000));
    assentar();
    TelaInicial& inicio = *j.vazio;
    ASSERT_TRUE(inicio.isVisible());
    auto* rolagem = inicio.findChild<QScrollArea*>();
    ASSERT_NE(rolagem, nullptr);
    QWidget& pagina = *rolagem->widget();
    EXPECT_GE(pagina.height(), pagina.heightForWidth(pagina.width())) << "a página cortada embaixo";
    for (QLabel* l : inicio.findChildren<QLabel*>()) {
      if (!l->isVisible()) continue;
      SCOPED_TRACE(l->text().left(40).toStdString());
      const QRect na_pagina(l->mapTo(&pagina, QPoint(0, 0)), l->size());
      EXPECT_GE(na_pagina.left(), 0);
      EXPECT_LE(na_pagina.right(), pagina.width());
      EXPECT_GE(l->width(), l->minimumSizeHint().width()) << "a palavra mais longa não cabe";
      if (l->wordWrap()) {
        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << "linhas dobradas espremidas";
      } else {
        EXPECT_GE(l->width(), l->sizeHint().width());
      }
    }
    const QList<QFrame*> cartoes = inicio.findChildren<QFrame*>(tema::CARTAO);
    ASSERT_EQ(cartoes.size(), 3);
    for (QFrame* cartao : cartoes) {
      QLabel* descricao = nullptr;
      for (QLabel* l : cartao->findChildren<QLabel*>(tema::ROTULO_FRACO)) descricao = l;
      ASSERT_NE(descricao, nullptr);
      QTextDocument documento;
      documento.setHtml(descricao->text());
      const auto palavras = documento.toPlainText().split(QChar(' '), Qt::SkipEmptyParts).size();
      const int linhas = descricao->heightForWidth(descricao->width()) / descricao->fontMetrics().lineSpacing();
      EXPECT_LE(2 * linhas, palavras) << linhas << " linhas para " << palavras << " palavras, em "
                                      << descricao->width() << " px";
    }
    EXPECT_LT(inicio.minimumSizeHint().width(), 2 * cartoes[0]->minimumSizeHint().width() + 16 + 2 * 28);
    // Where they have room, as on the laptop at 100 % with the normal text, side by side.
    if (&tela == teste::tela_do_notebook() && std::string(tamanho) == "normal") {
      EXPECT_TRUE(cartoes[0]->y() == cartoes[1]->y() && cartoes[1]->y() == cartoes[2]->y());
    }
    janela.reset();
  });
}

// The first start on a laptop screen without a window manager, where nothing can move the
// window afterwards: it opens inside the screen's free area, with "Otimizar", the status bar
// and the settings gear in sight.
class MainWindowPrimeiraAbertura : public JanelaIsolada {};

TEST_F(MainWindowPrimeiraAbertura, SemGeometriaGuardadaCabeNaTelaDoNotebook) {
  QScreen* tela = teste::tela_do_notebook();
  if (!tela) GTEST_SKIP() << "a tela de 1366 x 768 dos testes não está nesta execução";
  MainWindow& j = abrir();
  EXPECT_EQ(j.size(), QSize(1366, 768)) << "1400 x 880 pedidos, limitados pela tela";
  j.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
  assentar();
  const QRect livre = tela->availableGeometry();
  EXPECT_TRUE(livre.contains(j.frameGeometry())) << j.frameGeometry().width() << " x " << j.frameGeometry().height();
  for (QWidget* w : std::initializer_list<QWidget*>{j.botao_otimizar, j.statusBar(), j.botao_configuracoes}) {
    SCOPED_TRACE(w->metaObject()->className());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(livre.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())));
    EXPECT_EQ(w->visibleRegion().boundingRect(), w->rect());
  }
}

// The first start on whatever screen the run has (the offscreen laptop screen, or an X screen
// at 100, 125 or 150 %, with or without a window manager): the window lies inside with its
// frame, and every control of the project dock lies whole in sight, under none other. The
// sheet buttons once sat under the cutting group.
TEST_F(MainWindowPrimeiraAbertura, NenhumControleDaDocaDoProjetoSobOutro) {
  // As the program starts: with its theme, whose paddings make the buttons taller.
  tema::aplicar_tema(*qApp, tema::ESCURO);
  MainWindow& j = abrir();
  j.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
  QScreen* tela = j.screen();
  ASSERT_NE(tela, nullptr);
  const QRect livre = widgets::area_livre_da_tela(*tela);
  // Under a window manager the frame comes later, and the window may be moved inside then.
  static_cast<void>(QTest::qWaitFor([&] { return livre.contains(j.frameGeometry()); }, 5000));
  assentar();
  EXPECT_TRUE(livre.contains(j.frameGeometry()))
      << j.frameGeometry().x() << ", " << j.frameGeometry().y() << ", " << j.frameGeometry().width() << " x "
      << j.frameGeometry().height() << " em " << livre.width() << " x " << livre.height() << "\n" << quem_alarga(j);
  EXPECT_GE(j.centralWidget()->width() * 3, livre.width() - (j.frameGeometry().width() - j.width()) - 2)
      << "o desenho com " << j.centralWidget()->width() << " de " << livre.width();
  std::vector<QWidget*> controles;
  for (QWidget* w : j.dock_projeto->findChildren<QWidget*>()) {
    if (!w->isVisible() || !eh_controle(*w)) continue;
    bool dentro_de_outro = false;
    for (QWidget* p = w->parentWidget(); p && p != j.dock_projeto; p = p->parentWidget())
      dentro_de_outro = dentro_de_outro || eh_controle(*p);
    if (!dentro_de_outro) controles.push_back(w);
  }
  ASSERT_FALSE(controles.empty());
  const auto nome = [](const QWidget& w) {
    return std::string(w.metaObject()->className()) + " '" + w.property("text").toString().toStdString() + "'";
  };
  const auto na_tela = [](const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); };
  for (std::size_t a = 0; a < controles.size(); ++a) {
    const QWidget& w = *controles[a];
    const QRect visivel = w.visibleRegion().boundingRect();
    EXPECT_EQ(visivel, w.rect()) << nome(w) << " não está inteiro à vista: " << visivel.height() << " de "
                                 << w.height() << " de altura, " << visivel.width() << " de " << w.width()
                                 << " de largura";
    for (std::size_t b = a + 1; b < controles.size(); ++b)
      EXPECT_FALSE(na_tela(w).intersects(na_tela(*controles[b])))
          << nome(w) << " em " << na_tela(w).y() << " + " << w.height() << " e " << nome(*controles[b]) << " em "
          << na_tela(*controles[b]).y() << " + " << controles[b]->height();
  }
}

// The scroll area that brings the control into sight (a list scrolls its own rows, not itself).
const QScrollArea* rolagem_de(const QWidget& w) {
  for (const QWidget* p = w.parentWidget(); p; p = p->parentWidget())
    if (auto* r = qobject_cast<const QScrollArea*>(p)) return r;
  return nullptr;
}

const QDockWidget* doca_de(const QWidget& w) {
  for (const QWidget* p = &w; p; p = p->parentWidget())
    if (auto* d = qobject_cast<const QDockWidget*>(p)) return d;
  return nullptr;
}

// Every control a person can reach on the screen: whole in sight inside the screen's free
// area, or inside a scroll area that lies so and is tall enough to show it whole when
// scrolled to; and no control lies over another.
void cada_controle_alcancavel(QWidget& janela, const QRect& livre) {
  const auto nome = [](const QWidget& w) {
    std::string n = w.metaObject()->className();
    const QString texto = w.property("text").toString();
    if (!texto.isEmpty()) n += " '" + texto.left(40).toStdString() + "'";
    return n;
  };
  const auto na_tela = [](const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); };
  std::vector<const QWidget*> soltos;
  std::map<const QScrollArea*, std::vector<const QWidget*>> rolados;
  for (QWidget* w : janela.findChildren<QWidget*>()) {
    if (!w->isVisible() || !eh_controle(*w) || w->window() != &janela) continue;
    // A dock tabbed behind another is reached by its tab, and Qt keeps it out of sight meanwhile.
    if (const QDockWidget* doca = doca_de(*w); doca && doca->visibleRegion().isEmpty()) continue;
    bool dentro_de_outro = false;
    for (QWidget* p = w->parentWidget(); p && p != &janela; p = p->parentWidget())
      dentro_de_outro = dentro_de_outro || eh_controle(*p);
    if (dentro_de_outro) continue;
    if (const QScrollArea* r = rolagem_de(*w)) rolados[r].push_back(w);
    else soltos.push_back(w);
  }
  ASSERT_FALSE(soltos.empty());
  for (const QWidget* w : soltos) {
    EXPECT_EQ(w->visibleRegion().boundingRect(), w->rect())
        << nome(*w) << " não está inteiro à vista: " << w->visibleRegion().boundingRect().height() << " de "
        << w->height() << " de altura";
    EXPECT_TRUE(livre.contains(na_tela(*w))) << nome(*w) << " fora da tela, em " << na_tela(*w).y() << " + "
                                             << w->height();
  }
  for (std::size_t a = 0; a < soltos.size(); ++a)
    for (std::size_t b = a + 1; b < soltos.size(); ++b)
      EXPECT_FALSE(na_tela(*soltos[a]).intersects(na_tela(*soltos[b])))
          << nome(*soltos[a]) << " em " << na_tela(*soltos[a]).y() << " sobre " << nome(*soltos[b]) << " em "
          << na_tela(*soltos[b]).y();
  for (const auto& [rolagem, controles] : rolados) {
    const QWidget& conteudo = *rolagem->widget();
    EXPECT_EQ(rolagem->visibleRegion().boundingRect(), rolagem->rect()) << "a rolagem não está inteira à vista";
    EXPECT_TRUE(livre.contains(na_tela(*rolagem))) << "a rolagem sai da tela, em " << na_tela(*rolagem).y() << " + "
                                                   << rolagem->height();
    const auto no_conteudo = [&](const QWidget& w) { return QRect(w.mapTo(&conteudo, QPoint(0, 0)), w.size()); };
    for (const QWidget* w : controles) {
      EXPECT_TRUE(conteudo.rect().contains(no_conteudo(*w))) << nome(*w) << " fora do que a rolagem mostra";
      EXPECT_LE(w->height(), rolagem->viewport()->height())
          << nome(*w) << " não cabe inteiro na rolagem de " << rolagem->viewport()->height() << " px";
    }
    for (std::size_t a = 0; a < controles.size(); ++a)
      for (std::size_t b = a + 1; b < controles.size(); ++b)
        EXPECT_FALSE(no_conteudo(*controles[a]).intersects(no_conteudo(*controles[b])))
            << nome(*controles[a]) << " em " << no_conteudo(*controles[a]).y() << " sobre " << nome(*controles[b])
            << " em " << no_conteudo(*controles[b]).y();
  }
}

// The main window as a job fills it, on whatever screen the run has (the offscreen laptop
// screen, or an X screen at 100 % and 125 %, with or without a window manager): with 0, 4, 8
// and 200 parts listed, and after a part was edited in its form, every control is in sight or
// can be scrolled into it. The sheet buttons once went under the cutting group as the list
// filled, and the sheets group off the screen at 125 %.
TEST_F(MainWindowPrimeiraAbertura, CadaControleNaTelaOuNumaRolagem) {
  tema::aplicar_tema(*qApp, tema::ESCURO);
  MainWindow& j = abrir();
  j.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
  QScreen* tela = j.screen();
  ASSERT_NE(tela, nullptr);
  const QRect livre = widgets::area_livre_da_tela(*tela);
  static_cast<void>(QTest::qWaitFor([&] { return livre.contains(j.frameGeometry()); }, 5000));
  auto mdf = std::make_shared<Material>(Material{.nome = "MDF Branco"});
  for (const int n : {0, 4, 8, 200}) {
    SCOPED_TRACE(std::to_string(n) + " peça(s)");
    j.projeto.parts.clear();
    j.projeto.sheets.clear();
    for (int i = 0; i < n; ++i) j.projeto.add_part(peca("Peça " + std::to_string(i + 1), 300 + i, 200, 2));
    if (n > 0) {
      j.projeto.add_sheet(Sheet::criar({.largura_mm = 2750, .altura_mm = 1850, .espessura_mm = 15, .material = mdf}));
      j.projeto.add_sheet(Sheet::criar({.largura_mm = 1830, .altura_mm = 1000, .espessura_mm = 15}));
    }
    j._atualizar_tabelas();
    assentar();
    cada_controle_alcancavel(j, livre);
  }
  {
    SCOPED_TRACE("depois de editar uma peça");
    j.tabela_pecas->selectRow(0);
    teste::RespostaDeCaixa ok(Qt::Key_Return, [](QWidget& caixa) { EXPECT_TRUE(qobject_cast<PecaDialog*>(&caixa)); });
    j._editar_peca();
    EXPECT_TRUE(ok.atendida());
    assentar();
    cada_controle_alcancavel(j, livre);
  }
  j._marcar_salvo();
}

// Least widths found before the frame was known (without it the docks may take the whole
// screen) hold the window wider than the screen until they are found again: once they drop,
// the window is brought inside with its frame. A fast build once saw the frame bring the window
// in while the old ones still held it, and then stayed a pixel wider than the screen.
TEST_F(MainWindowPrimeiraAbertura, LargurasMinimasQueCaemTrazemAJanelaParaDentro) {
  QScreen* tela = teste::tela_do_notebook();
  if (!tela) GTEST_SKIP() << "a tela de 1366 x 768 dos testes não está nesta execução";
  MainWindow& j = abrir();
  j.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
  assentar();
  const QMargins moldura(4, 24, 4, 4);
  widgets::definir_moldura_das_janelas(moldura);
  j.dock_projeto->setMinimumWidth(1000);  // what a screen without a frame once let it take
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QRect livre = widgets::area_livre_da_tela(*tela);
  ASSERT_GT(j.width(), livre.width());
  QMoveEvent movida(j.pos(), j.pos());
  QCoreApplication::sendEvent(&j, &movida);
  const bool dentro = QTest::qWaitFor([&] { return livre.contains(j.geometry().marginsAdded(moldura)); }, 5000);
  widgets::definir_moldura_das_janelas({});
  EXPECT_TRUE(dentro) << j.geometry().width() << " x " << j.geometry().height() << " com a moldura, em "
                      << livre.width() << " x " << livre.height();
  EXPECT_LT(j.dock_projeto->minimumWidth(), 1000);
}

class MainWindowPrimeiroAjuste : public JanelaIsolada {
 protected:
  // Three sheets of 1000 x 500, as a run hands them over.
  NestingResult tres_chapas(MainWindow& j) {
    const PartPtr a = j.projeto.add_part(peca("A", 200, 100, 2));
    NestingResult plano;
    for (int n = 1; n <= 3; ++n) {
      plano.layouts.push_back(Layout{.sheet = Sheet::criar({.largura_mm = 1000, .altura_mm = 500}), .numero = n});
      plano.layouts.back().placements = {Placement(a, 10, 10)};
    }
    plano.config = j._config_atual();
    return plano;
  }

  static void redimensionar(MainWindow& j, QSize tamanho) {
    j.resize(tamanho);
    static_cast<void>(QTest::qWaitFor([&] { return j.size() == tamanho; }, 1000));
    assentar();
  }
  static LayoutView& aba(MainWindow& j, int i) {
    j.abas->setCurrentIndex(i);
    assentar();
    return *j.visualizacoes.at(static_cast<std::size_t>(i));
  }
};

// After a run each sheet is whole and fills its view the first time its tab shows, and
// follows the window's size until the operator zooms; then the operator's zoom stays.
TEST_F(MainWindowPrimeiroAjuste, ChapaNovaInteiraAteOOperadorDarZoom) {
  MainWindow& j = abrir();
  j.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&j));
  j._otimizacao_concluida(tres_chapas(j));
  // Put on screen a sheet per turn of the event loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return j.abas->count() == 3 && j.progresso->isHidden(); }, 10000));
  assentar();
  EXPECT_TRUE(enquadrada(aba(j, 0)));
  redimensionar(j, {1366, 740});
  EXPECT_TRUE(enquadrada(aba(j, 0)));
  EXPECT_TRUE(enquadrada(aba(j, 1)));

  LayoutView& dois = aba(j, 1);
  QTest::keyClick(&dois, Qt::Key_Plus);
  const double escala = dois.transform().m11();
  redimensionar(j, {1300, 700});
  EXPECT_DOUBLE_EQ(dois.transform().m11(), escala);
  EXPECT_NEAR(dois.zoom(), 1.25, 1e-9);
  EXPECT_TRUE(enquadrada(aba(j, 2)));
  EXPECT_TRUE(enquadrada(aba(j, 0)));

  // The fit button takes it back to the whole sheet, which follows the window again.
  aba(j, 1).botao_ajustar()->click();
  redimensionar(j, {1366, 740});
  EXPECT_TRUE(enquadrada(aba(j, 1)));

  // A project opened with its plan.
  const std::filesystem::path arquivo = pasta / "plano.ravelin";
  j.projetos->salvar_como(j.projeto, arquivo);
  redimensionar(j, {1300, 700});
  ASSERT_TRUE(j.abrir_arquivo_de_projeto(arquivo));
  assentar();
  EXPECT_TRUE(enquadrada(aba(j, 0)));
  redimensionar(j, {1366, 740});
  EXPECT_TRUE(enquadrada(aba(j, 0)));
  EXPECT_TRUE(enquadrada(aba(j, 2)));
  j._marcar_salvo();
}

// At each text size, on a laptop's 1366 x 768 at 100 % and at 125 %, the window asks no more
// than the screen's free area: at 125 % with "Maior" the remnants dock's store button kept it
// 13 px wider than the screen.
using MainWindowMinimo = NoNotebook;

TEST_F(MainWindowMinimo, CabeNoNotebookEmCadaTamanhoEEscala) {
  teste::em_cada_tamanho_e_escala([&](QScreen& tela, const char*) {
    MainWindow& j = abrir_no_notebook(tela);
    const QSize notebook = teste::notebook_na_escala(tela);
    assentar();
    EXPECT_LE(j.minimumSizeHint().width(), notebook.width()) << quem_alarga(j);
    EXPECT_LE(j.minimumSizeHint().height(), notebook.height()) << quem_alarga(j);
    janela.reset();
  });
}

}  // namespace
}  // namespace ravelin
