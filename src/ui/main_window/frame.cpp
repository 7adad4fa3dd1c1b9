// The window's frame: state, docks, status bar, first-use seeding, geometry, the unsaved-work
// signature and prompt, closing, and the small dialogs the other parts share.
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QWindow>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/pacote.h"
#include "exporters/toolpaths_guardados.h"
#include "persistence/formas_json.h"
#include "services/services.h"
#include "ui/background.h"
#include "ui/branding.h"
#include "ui/guarda.h"
#include "ui/main_window.h"
#include "ui/main_window/comum.h"
#include "ui/main_window/montagem.h"
#include "ui/passo_substituivel.h"
#include "ui/qtexto.h"
#include "ui/remnants_panel.h"
#include "ui/start_screen.h"
#include "ui/theme.h"
#include "ui/undo.h"
#include "ui/updates_dialog.h"
#include "ui/widgets.h"

namespace ravelin {

using janela::u8;

namespace janela {

QString nome_da_operacao(QString texto) {
  texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  texto.remove('&');
  texto.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  if (texto.endsWith(QStringLiteral("..."))) texto.chop(3);
  return texto.trimmed();
}

}  // namespace janela

namespace {

// Without a window manager nobody gives the keyboard back when a window closes: it then reaches
// no window of the program, and no shortcut works. The window that opened the one that closed
// (or the main window, for one opened without an owner) takes it back, unless the person has
// gone elsewhere meanwhile.
class DevolucaoDoFoco : public QObject {
 public:
  explicit DevolucaoDoFoco(QWidget& principal) : QObject(&principal), principal_(principal) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* alvo, QEvent* evento) override {
    if (evento->type() != QEvent::Hide || evento->spontaneous() || !alvo->isWidgetType()) return false;
    auto* fechada = static_cast<QWidget*>(alvo);
    const Qt::WindowType tipo = fechada->windowType();
    if (!fechada->isWindow() || (tipo != Qt::Dialog && tipo != Qt::Window)) return false;
    QWidget* dono = fechada->parentWidget() ? fechada->parentWidget()->window() : &principal_;
    QWidget* ativa = QApplication::activeWindow();
    if (dono != fechada && dono->isVisible() && (!ativa || ativa == fechada)) dono->activateWindow();
    return false;
  }

 private:
  QWidget& principal_;
};

// The least widths of the docks on a wide enough screen: the two on the right may narrow to
// theirs (their text scrolls sideways) so that, at the larger text sizes, the window still fits
// a laptop screen beside the project dock. On a narrower screen (a laptop at 125 %) both yield.
constexpr int LARGURA_MINIMA_DOCA_PROJETO = 400;
constexpr int LARGURA_MINIMA_DOCA_DIREITA = 340;

QString titulo_do_programa() { return qtexto(app_name) + ' ' + qtexto(version); }

QStringList passo_do_desktop(QWidget* pai, const PedidoAoSistema& p) {
  using T = PedidoAoSistema::Tipo;
  QString um;
  switch (p.tipo) {
    case T::ABRIR_ARQUIVO:
      um = QFileDialog::getOpenFileName(pai, p.titulo, p.proposto, p.filtro);
      break;
    case T::ABRIR_ARQUIVOS:
      return QFileDialog::getOpenFileNames(pai, p.titulo, p.proposto, p.filtro);
    case T::GRAVAR_ARQUIVO: {
      // The first type starts selected; the one chosen follows the path.
      QString tipo = p.filtro.section(QStringLiteral(";;"), 0, 0);
      um = QFileDialog::getSaveFileName(pai, p.titulo, p.proposto, p.filtro, &tipo);
      if (um.isEmpty()) return {};
      return p.filtro.isEmpty() ? QStringList{um} : QStringList{um, tipo};
    }
    case T::ESCOLHER_PASTA:
      um = QFileDialog::getExistingDirectory(pai, p.titulo, p.proposto);
      break;
    case T::ABRIR_NO_SISTEMA:
      if (QDesktopServices::openUrl(QUrl::fromLocalFile(p.proposto))) um = p.proposto;
      break;
  }
  return um.isEmpty() ? QStringList{} : QStringList{um};
}

PassoSubstituivel<PassoDoSistema>& passo_do_sistema() {
  static PassoSubstituivel<PassoDoSistema> passo{PassoDoSistema(passo_do_desktop)};
  return passo;
}

// One value of the signature: its text, then a separator no value contains.
void juntar(std::string& s, const std::string& valor) {
  s += valor;
  s += '\x1f';
}

// An outline as its point count and the points' bytes: exact, and cheap for long outlines.
void juntar_contorno(std::string& s, const Contour& anel) {
  juntar(s, texto_plano(static_cast<std::int64_t>(anel.size())));
  s.append(reinterpret_cast<const char*>(anel.data()), anel.size() * sizeof(Point));
}

void juntar_chapa(std::string& s, const Sheet& c) {
  juntar(s, c.nome);
  juntar(s, c.id ? texto_plano(*c.id) : std::string());
  for (double v : {c.largura_mm, c.altura_mm, c.espessura_mm, c.margem_mm, c.recuo_borda_mm}) juntar(s, texto_plano(v));
  juntar(s, texto_plano(c.quantidade));
  juntar(s, c.eh_sobra ? "1" : "0");
  juntar(s, c.material ? c.material->nome : std::string());
  juntar(s, c.material && c.material->id ? texto_plano(*c.material->id) : std::string());
}

}  // namespace

PassoDoSistema definir_passo_do_sistema(PassoDoSistema passo) { return passo_do_sistema().definir(std::move(passo)); }

QStringList pedir_ao_sistema(QWidget* pai, const PedidoAoSistema& pedido) { return passo_do_sistema().atual()(pai, pedido); }

// --- module helpers ---

bool _confirmar(QWidget* parent, const QString& titulo, const QString& mensagem) {
  return QMessageBox::question(parent, titulo, mensagem, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::pair<QString, bool> _perguntar_texto(QWidget* parent, const QString& titulo, const QString& rotulo,
                                          const QString& valor) {
  bool aceito = false;
  QString texto = QInputDialog::getText(parent, titulo, rotulo, QLineEdit::Normal, valor, &aceito);
  return {texto, aceito};
}

std::pair<QString, bool> _perguntar_opcao(QWidget* parent, const QString& titulo, const QString& rotulo,
                                          const QStringList& opcoes) {
  bool aceito = false;
  QString texto = QInputDialog::getItem(parent, titulo, rotulo, opcoes, 0, false, &aceito);
  return {texto, aceito};
}

void _ajustar_colunas(QTableWidget& tabela) {
  QHeaderView* cabecalho = tabela.horizontalHeader();
  for (int c = 0; c < tabela.columnCount(); ++c) cabecalho->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  if (tabela.columnCount() > 0) cabecalho->setSectionResizeMode(tabela.columnCount() - 1, QHeaderView::Stretch);
}

std::vector<int> _linhas_selecionadas(const QTableWidget& tabela) {
  std::vector<int> linhas;
  if (!tabela.selectionModel()) return linhas;
  for (const QModelIndex& i : tabela.selectionModel()->selectedRows()) linhas.push_back(i.row());
  std::stable_sort(linhas.begin(), linhas.end());
  return linhas;
}

void _encurtar(QComboBox& combo, int caracteres) {
  combo.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo.setMinimumContentsLength(caracteres);
}

// --- construction ---

MainWindow::MainWindow(QWidget* pai)
    : QMainWindow(pai),
      projeto(novo_projeto()),
      projetos(std::make_shared<ProjectService>()),
      materiais(std::make_shared<MaterialService>()),
      chapas(std::make_shared<SheetService>()),
      maquinas(std::make_shared<MachineService>()),
      ferramentas(std::make_shared<ToolService>()),
      relatorios(std::make_shared<ReportService>()),
      caminhos_guardados(std::make_shared<ToolpathsGuardados>()) {
  // 1. State, undo limit, settings and preferences.
  desfazer = new QUndoStack(this);
  desfazer->setUndoLimit(LIMITE_DE_PASSOS);
  settings = new QSettings(qtexto(Preferencias::ORGANIZACAO), qtexto(Preferencias::APLICACAO), this);
  preferencias = Preferencias::carregar(settings);

  new DevolucaoDoFoco(*this);

  // 2. Title, icon, size.
  setWindowTitle(titulo_do_programa());
  setWindowIcon(branding::icone_app());
  widgets::tamanho_inicial(*this, {1400, 880});

  // 3. Central area.
  abas = new QTabWidget;
  abas->setDocumentMode(true);
  abas->setTabPosition(QTabWidget::South);
  abas->hide();
  vazio = new TelaInicial;
  pilha = new QSplitter(Qt::Vertical);
  pilha->addWidget(vazio);
  pilha->addWidget(abas);
  faixa = new widgets::FaixaDeNumeros(
      {u8("Aproveitamento"), u8("Chapas usadas"), u8("Peças cortadas"), u8("Sobras aproveitáveis")});
  faixa->hide();
  auto* central = new QWidget;
  auto* caixa_central = new QVBoxLayout(central);
  caixa_central->setContentsMargins(0, 0, 0, 0);
  caixa_central->setSpacing(0);
  caixa_central->addWidget(pilha, 1);
  caixa_central->addWidget(faixa);
  setCentralWidget(central);

  // 4. Project dock.
  auto* painel = new QWidget;
  auto* caixa = new QVBoxLayout(painel);
  caixa->setContentsMargins(8, 8, 8, 8);
  caixa->addWidget(_grupo_pecas(), 3);
  caixa->addWidget(_grupo_chapas(), 2);
  QWidget* corte = _grupo_corte();
  // At larger text or on a short screen the lists outgrow the dock: they scroll rather than
  // squeeze to a strip, and the cutting group with the buttons under them stays whole in
  // sight (scrolled with the lists, the kerf box ended half under "Otimizar").
  QWidget* rolagem = widgets::rolagem_vertical(painel);
  auto* doca = new QWidget;
  auto* pilha_da_doca = new QVBoxLayout(doca);
  pilha_da_doca->setContentsMargins(0, 0, 0, 0);
  pilha_da_doca->setSpacing(0);
  pilha_da_doca->addWidget(rolagem, 1);
  auto* acoes = new QVBoxLayout;
  acoes->setContentsMargins(8, 0, 8, 8);
  for (QWidget* w : std::initializer_list<QWidget*>{corte, botao_otimizar, botao_aplicar, aviso_plano_anterior,
                                                    aviso_kerf_do_plano, progresso})
    acoes->addWidget(w);
  pilha_da_doca->addLayout(acoes);
  dock_projeto = new QDockWidget(u8("Projeto"), this);
  dock_projeto->setObjectName(QStringLiteral("dock_projeto"));
  dock_projeto->setWidget(doca);
  dock_projeto->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  dock_projeto->setMinimumWidth(LARGURA_MINIMA_DOCA_PROJETO);
  addDockWidget(Qt::LeftDockWidgetArea, dock_projeto);

  // 5. Report dock.
  texto_relatorio = new QTextEdit;
  texto_relatorio->setReadOnly(true);
  texto_relatorio->setFont(tema::fonte_mono());
  // The report's columns line up in a fixed-width font; folding its lines breaks them.
  texto_relatorio->setLineWrapMode(QTextEdit::NoWrap);
  texto_relatorio->setPlainText(u8("O relatório de aproveitamento aparece aqui depois da otimização."));
  rotulo_atualizando = new QLabel(u8("Atualizando…"));
  rotulo_atualizando->setObjectName(tema::ROTULO_FRACO);
  rotulo_atualizando->hide();
  auto* painel_relatorio = new QWidget;
  auto* pilha_relatorio = new QVBoxLayout(painel_relatorio);
  pilha_relatorio->setContentsMargins(0, 0, 0, 0);
  pilha_relatorio->addWidget(rotulo_atualizando);
  pilha_relatorio->addWidget(texto_relatorio);
  dock_relatorio = new QDockWidget(u8("Relatório de aproveitamento"), this);
  dock_relatorio->setObjectName(QStringLiteral("dock_relatorio"));
  dock_relatorio->setWidget(painel_relatorio);
  dock_relatorio->setMinimumWidth(LARGURA_MINIMA_DOCA_DIREITA);
  addDockWidget(Qt::RightDockWidgetArea, dock_relatorio);

  // 6. Remnants dock, tabbed behind the report.
  painel_sobras = new SobrasPanel(this, chapas);
  connect(painel_sobras, &SobrasPanel::sobras_cadastradas, this,
          [this](int n) { _guardar(u8("Guardar sobras"), [&] { _sobras_cadastradas(n); }); });
  connect(painel_sobras, &SobrasPanel::chapa_solicitada, this,
          [this](int n) { _guardar(u8("Mostrar chapa"), [&] { _mostrar_chapa(n); }); });
  dock_sobras = new QDockWidget(u8("Sobras aproveitáveis"), this);
  dock_sobras->setObjectName(QStringLiteral("dock_sobras"));
  // On a laptop at 125 % with the largest text its store button alone kept the window wider
  // than the screen: where the docks must be narrower than the panel, it scrolls sideways.
  dock_sobras->setWidget(widgets::rolagem_nos_dois_sentidos(painel_sobras));
  dock_sobras->setMinimumWidth(LARGURA_MINIMA_DOCA_DIREITA);
  addDockWidget(Qt::RightDockWidgetArea, dock_sobras);
  tabifyDockWidget(dock_relatorio, dock_sobras);
  dock_relatorio->raise();
  _docas_cabem_na_tela();
  resizeDocks({dock_projeto, dock_relatorio}, {420, 470}, Qt::Horizontal);

  // 7. Menus and the settings button.
  _montar_acoes();

  // 8. Status bar.
  // A long project name or run summary is cut short rather than widen the window.
  rotulo_resumo = new widgets::RotuloEncurtavel(u8("Pronto."));
  statusBar()->addWidget(rotulo_resumo, 1);

  // 9-11.
  _primeiro_uso();
  _atualizar_tabelas();
  _restaurar_janela();
}

// The report worker has no parent: ended here too when the window goes without closing.
MainWindow::~MainWindow() {
  _encerrar_saida();
  background::encerrar(worker_relatorio);
}

void MainWindow::_primeiro_uso() {
  try {
    if (maquinas->listar().empty()) maquinas->semear_padroes();
    std::vector<MaterialPtr> lista = materiais->listar();
    if (lista.empty()) lista = materiais->semear_padroes();
    if (chapas->listar().empty()) chapas->semear_padroes(lista);
    if (ferramentas->listar().empty()) ferramentas->semear_padroes();
  } catch (const RavelinError& e) {
    janela::log_ui().warning(std::string("Nao foi possivel semear cadastros: ") + e.what());
  }
}

void MainWindow::_restaurar_janela() {
  // Saved on another screen, or under another frame, the window still comes back whole on
  // this one; bytes that hold no geometry leave the first size.
  const QByteArray geometria = settings->value(QStringLiteral("janela/geometria")).toByteArray();
  if (!geometria.isEmpty()) widgets::restaurar_geometria(*this, geometria);
}

// --- unsaved work ---

// Whatever a save stores, but the machine (the panel keeps it): the configuration as the panel
// builds it now, every field of the parts and sheets, and the plan with its hand-placed tabs.
std::size_t MainWindow::_assinatura_do_projeto() const {
  std::string s;
  juntar(s, projeto.nome);
  juntar(s, projeto.observacoes);
  try {
    juntar(s, config_para_json(_config_atual()));
  } catch (const RavelinError&) {
    // Preferences the configuration refuses: every operation that builds it says so; the
    // title only has to follow the kerf.
    juntar(s, texto_plano(spin_kerf->value()));
  }
  juntar(s, texto_plano(static_cast<std::int64_t>(projeto.parts.size())));
  juntar(s, texto_plano(static_cast<std::int64_t>(projeto.sheets.size())));
  for (const PartPtr& p : projeto.parts) {
    for (const std::string* t : {&p->nome, &p->observacoes, &p->origem}) juntar(s, *t);
    for (int v : {p->quantidade, p->prioridade}) juntar(s, texto_plano(v));
    juntar(s, p->incluida ? "1" : "0");
    juntar(s, std::string(valor(p->rotacao_permitida)));
    juntar(s, std::string(valor(p->tipo)));
    juntar(s, texto_fixo(p->profundidade_mm, 3));
    juntar_contorno(s, p->geometry().exterior());
    for (const Contour& furo : p->geometry().holes()) juntar_contorno(s, furo);
  }
  for (const SheetPtr& c : projeto.sheets) juntar_chapa(s, *c);
  if (projeto.result) {
    juntar(s, projeto.result->confirmado_em ? "confirmado" : "");
    for (const Layout& layout : projeto.result->layouts) {
      juntar(s, texto_plano(layout.numero));
      if (layout.sheet) juntar_chapa(s, *layout.sheet);
      for (const Placement& pl : layout.placements) {
        juntar(s, pl.part ? pl.part->nome : std::string());
        juntar(s, texto_plano(pl.instancia));
        for (double v : {pl.x_mm, pl.y_mm, pl.angulo_graus}) juntar(s, texto_fixo(v, 3));
        juntar(s, pl.abas_mm ? texto_plano(static_cast<std::int64_t>(pl.abas_mm->size())) : std::string("auto"));
        if (pl.abas_mm)
          for (double v : *pl.abas_mm) juntar(s, texto_fixo(v, 3));
      }
    }
  }
  return std::hash<std::string>{}(s);
}

void MainWindow::_marcar_salvo() {
  _assinatura_salva = _assinatura_do_projeto();
  _atualizar_titulo();
}

bool MainWindow::_ha_alteracao_pendente() const {
  if (projeto.parts.empty() && projeto.sheets.empty()) return false;
  if (!_assinatura_salva) return true;
  return *_assinatura_salva != _assinatura_do_projeto();
}

void MainWindow::_atualizar_titulo() {
  const QString nome = projeto.nome.empty() ? u8("Novo projeto") : qtexto(projeto.nome);
  setWindowTitle((_ha_alteracao_pendente() ? u8("*") : QString()) + nome + u8(" — ") + titulo_do_programa());
}

bool MainWindow::_confirmar_descarte(const QString& titulo) {
  if (!_ha_alteracao_pendente()) return true;
  QMessageBox caixa(this);
  caixa.setIcon(QMessageBox::Warning);
  caixa.setWindowTitle(titulo);
  const QString nome = projeto.nome.empty() ? u8("sem nome") : qtexto(projeto.nome);
  caixa.setText(u8("O projeto '%1' tem alterações não salvas.").arg(nome));
  caixa.setInformativeText(u8("O que você quer fazer com elas?"));
  QPushButton* salvar = caixa.addButton(u8("Salvar"), QMessageBox::AcceptRole);
  QPushButton* descartar = caixa.addButton(u8("Descartar"), QMessageBox::DestructiveRole);
  descartar->setObjectName(tema::BOTAO_PERIGO);
  QPushButton* cancelar = caixa.addButton(u8("Cancelar"), QMessageBox::RejectRole);
  caixa.setDefaultButton(salvar);
  caixa.setEscapeButton(cancelar);
  caixa.exec();
  if (caixa.clickedButton() == descartar) return true;
  if (caixa.clickedButton() != salvar) return false;
  _salvar_projeto();
  return !_ha_alteracao_pendente();
}

void MainWindow::closeEvent(QCloseEvent* evento) {
  bool fechar = true;
  guardar(this, "Sair do Ravelin", [&] {
    if (!sem_perguntar_ao_fechar_ && !_confirmar_descarte(u8("Sair do Ravelin"))) {
      fechar = false;
      return;
    }
    settings->setValue(QStringLiteral("janela/geometria"), saveGeometry());
    settings->sync();
    _abandonar_chegada();
    background::encerrar(worker);
    _abandonar_relatorio();
    _encerrar_saida();
    background::encerrar(worker_relatorio);
  });
  sem_perguntar_ao_fechar_ = false;
  if (fechar) evento->accept();
  else evento->ignore();
}

void MainWindow::resizeEvent(QResizeEvent* evento) {
  QMainWindow::resizeEvent(evento);
  guardar(this, [this] {
    _docas_cabem_na_tela();
    _dar_lugar_ao_desenho();
  });
}

bool MainWindow::event(QEvent* evento) {
  const QEvent::Type tipo = evento->type();
  if (tipo == QEvent::Move || tipo == QEvent::WindowActivate || tipo == QEvent::Paint ||
      tipo == QEvent::ScreenChangeInternal)
    guardar(this, [this] { _docas_cabem_na_tela(); });
  return QMainWindow::event(evento);
}

// The frame the window system draws around the window, or until it has told, the last one seen.
QMargins MainWindow::_moldura() const {
  return windowHandle() && !windowHandle()->frameMargins().isNull() ? windowHandle()->frameMargins()
                                                                     : widgets::moldura_das_janelas();
}

// The docks' least widths yield to a narrow screen (a laptop at 125 %): at them the drawing
// keeps at least a third of the width the screen gives the window. The project dock keeps what
// its controls need side by side; the docks on the right give the rest (their text scrolls).
void MainWindow::_docas_cabem_na_tela() {
  const QScreen* tela = screen();
  if (!tela || !dock_projeto || !dock_relatorio || !dock_sobras) return;
  const QMargins moldura = _moldura();
  const int largura = widgets::area_livre_da_tela(*tela).width() - moldura.left() - moldura.right();
  const int separadores = 2 * style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
  const int desenho = std::max((largura + 2) / 3, centralWidget() ? centralWidget()->minimumSizeHint().width() : 0);
  const int para_docas = largura - desenho - separadores;
  const double fator =
      std::clamp(static_cast<double>(para_docas) / (LARGURA_MINIMA_DOCA_PROJETO + LARGURA_MINIMA_DOCA_DIREITA), 0.0, 1.0);
  // Below what its controls need the dock does not narrow, whatever its least width says.
  const int projeto_min = static_cast<int>(LARGURA_MINIMA_DOCA_PROJETO * fator);
  const int projeto = std::max(projeto_min, dock_projeto->widget()->minimumSizeHint().width());
  // Where the screen has room, the docks on the right hold the remnants panel whole.
  const int direita_min = std::clamp(para_docas - projeto, 0,
                                     std::max(LARGURA_MINIMA_DOCA_DIREITA, painel_sobras->minimumSizeHint().width()));
  const bool estreitou = dock_projeto->minimumWidth() > projeto_min || dock_relatorio->minimumWidth() > direita_min ||
                         dock_sobras->minimumWidth() > direita_min;
  if (dock_projeto->minimumWidth() != projeto_min) dock_projeto->setMinimumWidth(projeto_min);
  for (QDockWidget* doca : {dock_relatorio, dock_sobras})
    if (doca->minimumWidth() != direita_min) doca->setMinimumWidth(direita_min);
  if (!estreitou || !isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  // The frame, once known, may have asked for a width the old least widths held the window
  // above: once the layout has taken the new ones, the window is brought inside.
  QTimer::singleShot(0, this, [this] {
    guardar(this, [this] {
      const QScreen* t = screen();
      if (!t || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
      if (layout()) layout()->activate();
      const QRect alvo = widgets::dentro_da_area(geometry(), _moldura(), widgets::area_livre_da_tela(*t));
      if (alvo != geometry()) setGeometry(alvo);
    });
  });
}

// On a laptop screen, at the larger text sizes, the project dock needs all its width and the
// drawing would be left a strip: the report and remnants docks give way first, down to their
// least width (their text scrolls sideways), then the project dock, down to what its controls
// need side by side (at 125 % it opens wider than that).
void MainWindow::_dar_lugar_ao_desenho() {
  int falta = LARGURA_CONFORTAVEL_DO_DESENHO - centralWidget()->width();
  if (falta <= 0) return;
  const auto estreitar = [this, &falta](QDockWidget* doca, int minimo) {
    const int largura = std::max(minimo, doca->width() - falta);
    if (largura >= doca->width()) return;
    falta -= doca->width() - largura;
    resizeDocks({doca}, {largura}, Qt::Horizontal);
  };
  for (QDockWidget* doca : {dock_relatorio, dock_sobras}) {
    if (doca->isHidden() || doca->isFloating() || dockWidgetArea(doca) != Qt::RightDockWidgetArea) continue;
    estreitar(doca, doca->minimumWidth());
    break;
  }
  if (falta > 0 && !dock_projeto->isHidden() && !dock_projeto->isFloating())
    estreitar(dock_projeto, std::max(dock_projeto->minimumWidth(), dock_projeto->minimumSizeHint().width()));
}

void MainWindow::fechar_sem_perguntar() {
  sem_perguntar_ao_fechar_ = true;
  close();
}

// --- boxes ---

void MainWindow::_erro(const QString& titulo, const QString& o_que, const QString& o_que_fazer,
                       const QString& detalhe) {
  QMessageBox caixa(this);
  caixa.setIcon(QMessageBox::Warning);
  caixa.setWindowTitle(titulo);
  caixa.setText(o_que);
  caixa.setInformativeText(o_que_fazer);
  if (!detalhe.isEmpty()) caixa.setDetailedText(detalhe);
  caixa.exec();
}

void MainWindow::_guardar(const QString& operacao, const std::function<void()>& corpo) {
  auto falha = capturar_falha(corpo);
  if (!falha) return;
  // Reached only by failures no operation routes itself: what it meant to change is as it was.
  guardar(this, texto_utf8(operacao), [&] {
    _erro(operacao, u8("A operação não foi concluída. O que está na tela continua como estava."),
          u8("Confira os valores em Arquivo ▸ Configurações e tente de novo. O texto do erro está nos detalhes."),
          qtexto(*falha));
  });
}

void MainWindow::_status(const QString& texto, int ms) { statusBar()->showMessage(texto, ms); }

void MainWindow::abrir_atualizacoes() {
  guardar(this, "Verificar atualizações", [&] {
    AtualizacaoDialog dialogo(this, nullptr, [this] { return _confirmar_descarte(u8("Sair do Ravelin")); });
    dialogo.exec();
    // The dialog asked before it started the installer; the program now makes way for it.
    if (dialogo.instalando()) fechar_sem_perguntar();
  });
}

}  // namespace ravelin
