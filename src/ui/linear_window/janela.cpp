/*
 * Builds the bar-cutting dialog and runs its optimisation. The constructor joins a left column of
 * forms and cut list to a right column of tabs and outputs, then fills the table. A run starts in
 * otimizar, which reads and validates the job and hands it to a LinearWorker; the worker's signals
 * bring progress, a result or a failure back to the ao_ methods on the interface thread. The
 * result is kept in resultado, which feeds the drawing and decides whether the output buttons are
 * enabled. The worker has to be let go before the window does, so both done and the destructor
 * call soltar_worker.
 */
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "core/exceptions.h"
#include "core/log.h"
#include "core/numeros.h"
#include "services/bar_service.h"
#include "services/linear_service.h"
#include "ui/caixas.h"
#include "ui/linear_window/comum.h"
#include "ui/guarda.h"
#include "ui/linear_remnants_panel.h"
#include "ui/linear_window.h"
#include "ui/passo_substituivel.h"
#include "ui/qtexto.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {

namespace {

constexpr char AJUDA_COMPRIMENTO[] =
    "Comprimento da barra que você compra, inteira, como vem do depósito. No Brasil, tubo e perfil costumam vir em "
    "6 metros (6000 mm).";
constexpr char AJUDA_QUANTIDADE[] =
    "Quantas barras você tem no pátio.\n\n"
    "Deixe em 'ilimitada' (zero) para a pergunta ser outra: quantas barras preciso comprar? O plano responde na "
    "Lista de compra. Se informar uma quantidade, o que não couber sai listado como peça não cortada.";
constexpr char AJUDA_PERFIL[] =
    "O material desta barra — 'Tubo 40x40x2', 'Perfil U 100'.\n\n"
    "Em branco, ela atende qualquer peça da lista, que é o mais simples quando o serviço é de um material só. "
    "Preenchido, atende apenas as peças do mesmo perfil.";
constexpr char DICA_BIBLIOTECA[] =
    "Retalhos guardados de jobs anteriores. Eles entram automaticamente na frente da barra inteira quando o perfil "
    "bate; aqui você consulta o estoque e pode carregar um deles como a barra deste job.";
constexpr char AJUDA_SERRA[] =
    "Quanto de material cada corte consome de comprimento.\n\n"
    "É a espessura do disco da serra (ou da lâmina, ou da fresa de corte): um disco de 3 mm come 3 mm de barra a "
    "cada corte. Numa barra de 6 m com dez cortes, são 3 cm que somem — o suficiente para a última peça não "
    "caber.\n\n"
    "Se não souber: corte um pedaço, meça o que sobrou e compare com a conta.";
constexpr char DICA_ENGRENAGEM[] =
    "Configurações: qualidade, tempo máximo, refile de ponta e tamanho mínimo do retalho";

QString u8(const char* texto) { return QString::fromUtf8(texto); }

// The picker used until another is installed. Both Qt dialogs return an empty string when the user
// cancels, and the callers take an empty path as the sign to stop.
QString pelo_sistema(QWidget* pai, const QString& titulo, const QString& proposto, const QString& filtro,
                     bool gravar) {
  return gravar ? QFileDialog::getSaveFileName(pai, titulo, proposto, filtro)
                : QFileDialog::getOpenFileName(pai, titulo, proposto, filtro);
}

// The static is built on first use, so no start-up order between sources matters, and the whole
// process shares this one step.
PassoSubstituivel<CorteLinearDialog::EscolherArquivo>& escolher() {
  static PassoSubstituivel<CorteLinearDialog::EscolherArquivo> passo{CorteLinearDialog::EscolherArquivo(pelo_sistema)};
  return passo;
}

QPushButton* botao(const char* texto) { return new QPushButton(u8(texto)); }

// Used for the forms and for the summary under them, so a long summary wraps instead of widening
// the column.
constexpr int LARGURA_DA_COLUNA_PX = 440;

}  // namespace

namespace detalhe_corte_linear {
// Titles and proposed names come as UTF-8 literals and are converted here. The step is looked up
// on each call, so a replacement takes effect from the next pick.
QString escolher_arquivo(QWidget* pai, const char* titulo, const char* proposto, const QString& filtro, bool gravar) {
  return escolher().atual()(pai, QString::fromUtf8(titulo), QString::fromUtf8(proposto), filtro, gravar);
}
}  // namespace detalhe_corte_linear

// The step belongs to the process and not to one dialog, so a replacement also reaches windows
// that are already open.
CorteLinearDialog::EscolherArquivo CorteLinearDialog::definir_escolher_arquivo(EscolherArquivo passo) {
  return escolher().definir(std::move(passo));
}

// Without prefs the saved preferences are loaded. A null estoque is accepted, because estoque()
// makes one when it is first needed.
CorteLinearDialog::CorteLinearDialog(QWidget* parent, std::optional<Preferencias> prefs,
                                     std::shared_ptr<BarService> estoque, LinearWorker::Otimizacao otimizacao)
    : QDialog(parent),
      preferencias(prefs ? std::move(*prefs) : Preferencias::carregar()),
      _estoque(std::move(estoque)),
      otimizacao_(std::move(otimizacao)) {
  setWindowTitle(u8(TITULO));
  widgets::tamanho_inicial(*this, {1180, 760});
  setSizeGripEnabled(true);
  auto* colunas = new QHBoxLayout(this);
  colunas->addLayout(coluna_esquerda());
  // The stretch of 1 gives all spare width to the tabs, as the left column has a fixed one.
  colunas->addWidget(coluna_direita(), 1);
  // Enter runs "Otimizar" wherever the focus is: a focused button does not take it over (a
  // click on "Adicionar" leaves the focus there). Space still presses the focused one.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setAutoDefault(b == botao_otimizar);
  // Both columns must exist by now: this fills the table on the left and, through
  // atualizar_botoes, touches the output buttons on the right.
  reescrever_tabela();
  atualizar_botoes();
}

CorteLinearDialog::~CorteLinearDialog() {
  // Destroyed without closing: a running worker must still not die with its parent.
  guardar(nullptr, [&] { soltar_worker(); });
}

// Builds the forms and the list inside a scroll area, with the button, progress bar and summary
// below it. The layout is returned without a parent; adding it to the window's layout gives it and
// its widgets their owner.
QVBoxLayout* CorteLinearDialog::coluna_esquerda() {
  auto* formularios = new QWidget;
  formularios->setFixedWidth(LARGURA_DA_COLUNA_PX);
  auto* pilha = new QVBoxLayout(formularios);
  pilha->setContentsMargins(0, 0, 0, 0);

  auto* grupo_barra = new QGroupBox(u8("Barra de matéria-prima"));
  auto* form_barra = new QFormLayout(grupo_barra);
  comprimento = caixas::spin(1, 100000, 6000, QStringLiteral(" mm"), 1, 1);
  quantidade = caixas::inteiro(0, 100000, 0);
  // Qt shows the special text in place of the minimum, so 0 reads as "ilimitada"; barras() turns
  // that same 0 into ILIMITADO.
  quantidade->setSpecialValueText(QStringLiteral("ilimitada"));
  perfil = new QLineEdit;
  perfil->setPlaceholderText(QStringLiteral("(qualquer perfil)"));
  botao_biblioteca = botao("Biblioteca de retalhos...");
  botao_biblioteca->setToolTip(u8(DICA_BIBLIOTECA));
  form_barra->addRow(QStringLiteral("Comprimento:"), widgets::com_ajuda(comprimento, u8(AJUDA_COMPRIMENTO)));
  form_barra->addRow(QStringLiteral("Quantidade:"), widgets::com_ajuda(quantidade, u8(AJUDA_QUANTIDADE)));
  form_barra->addRow(QStringLiteral("Perfil:"), widgets::com_ajuda(perfil, u8(AJUDA_PERFIL)));
  form_barra->addRow(botao_biblioteca);
  pilha->addWidget(grupo_barra);

  auto* grupo_corte = new QGroupBox(QStringLiteral("Corte"));
  auto* form_corte = new QFormLayout(grupo_corte);
  serra = caixas::spin(0, 50, 3, QStringLiteral(" mm"), 2, 1);
  form_corte->addRow(QStringLiteral("Espessura da serra:"), widgets::com_ajuda(serra, u8(AJUDA_SERRA)));
  pilha->addWidget(grupo_corte);

  grupo_lista = new QGroupBox(QStringLiteral("Lista de corte"));
  auto* lista = new QVBoxLayout(grupo_lista);
  auto* lista_de_corte = new detalhe_corte_linear::TabelaDaLista(0, 5);
  lista_de_corte->definir_titulos({u8("Peça"), QStringLiteral("Perfil"), QStringLiteral("Compr. (mm)"),
                                   QStringLiteral("Qtd"), QStringLiteral("Esquadria")});
  // tabela is a plain QTableWidget pointer, but reescrever_tabela casts it back to TabelaDaLista
  // without a check, so nothing else may be stored in it.
  tabela = lista_de_corte;
  tabela->verticalHeader()->hide();
  tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabela->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The cells are only a view of pecas. Text typed into one would not reach the part, so changes
  // go through PecaLinearDialog and a rewrite of the table.
  tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Sized by the table itself to its width (TabelaDaLista).
  tabela->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // Once the user sorts, a row's number no longer tells its place in pecas; the index marked on
  // each row by reescrever_tabela does.
  widgets::ligar_ordenacao(*tabela);
  lista->addWidget(tabela, 1);
  auto* botoes_lista = new QHBoxLayout;
  botao_adicionar = botao("Adicionar");
  botao_editar = botao("Editar");
  botao_remover = botao("Remover");
  for (auto* b : {botao_adicionar, botao_editar, botao_remover}) botoes_lista->addWidget(b);
  lista->addLayout(botoes_lista);
  botao_importar = botao("Importar planilha...");
  lista->addWidget(botao_importar);
  pilha->addWidget(grupo_lista, 1);

  // On a short screen (a laptop at 125 %, or the larger text sizes) the forms and the list
  // scroll rather than make the window taller than the screen; the button, the progress and
  // the summary stay under them in sight, the summary with all its lines.
  auto* coluna = new QVBoxLayout;
  coluna->addWidget(widgets::rolagem_vertical(formularios), 1);
  botao_otimizar = botao("Otimizar");
  botao_otimizar->setObjectName(tema::BOTAO_PRIMARIO);
  botao_otimizar->setMinimumHeight(38);
  botao_otimizar->setDefault(true);
  coluna->addWidget(botao_otimizar);

  barra_progresso = new QProgressBar;
  // ao_progredir scales the worker's fraction to this range of 0 to 100.
  barra_progresso->setRange(0, 100);
  barra_progresso->hide();
  coluna->addWidget(barra_progresso);

  resumo = new QLabel(QStringLiteral("Pronto."));
  resumo->setWordWrap(true);
  resumo->setObjectName(tema::ROTULO_FRACO);
  resumo->setFixedWidth(LARGURA_DA_COLUNA_PX);
  coluna->addWidget(resumo);

  // Ties a button to a member function. The action runs inside guardar because an exception must
  // not leave a slot and enter Qt's event loop; the other connections in this window wrap their
  // calls for the same reason.
  auto ligar = [this](QPushButton* b, void (CorteLinearDialog::*acao)()) {
    connect(b, &QPushButton::clicked, this, [this, acao] { guardar(this, [&] { (this->*acao)(); }); });
  };
  ligar(botao_biblioteca, &CorteLinearDialog::abrir_biblioteca);
  ligar(botao_adicionar, &CorteLinearDialog::adicionar);
  ligar(botao_editar, &CorteLinearDialog::editar);
  ligar(botao_remover, &CorteLinearDialog::remover);
  ligar(botao_importar, &CorteLinearDialog::importar);
  ligar(botao_otimizar, &CorteLinearDialog::otimizar);
  connect(tabela, &QTableWidget::itemSelectionChanged, this, [this] { guardar(this, [&] { atualizar_botoes(); }); });
  // The clicked row and column are dropped: editar works from the selection, which the first press
  // of the double click has already set.
  connect(tabela, &QTableWidget::cellDoubleClicked, this, [this] { guardar(this, [&] { editar(); }); });
  return coluna;
}

// Builds the tabs and the row of outputs. Widgets made here without a parent get one when they are
// added to a tab, a scroll area or a layout.
QWidget* CorteLinearDialog::coluna_direita() {
  auto* coluna = new QWidget;
  auto* pilha = new QVBoxLayout(coluna);
  pilha->setContentsMargins(0, 0, 0, 0);

  abas = new QTabWidget;
  mesa = new QScrollArea;
  mesa->setObjectName(tema::MESA_DESENHO);
  // With the widget resizable and the horizontal bar off, the drawing follows the width of the
  // view and scrolls only up and down.
  mesa->setWidgetResizable(true);
  mesa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  vista = new VistaBarras;
  mesa->setWidget(vista);
  abas->addTab(mesa, QStringLiteral("Plano de corte"));

  relatorio = new QPlainTextEdit;
  relatorio->setReadOnly(true);
  relatorio->setFont(tema::fonte_mono());
  // A report of aligned columns: a long line scrolls rather than wraps.
  relatorio->setLineWrapMode(QPlainTextEdit::NoWrap);
  abas->addTab(relatorio, u8("Relatório"));

  painel_sobras = new SobrasLinearesPanel(nullptr, _estoque);
  abas->addTab(painel_sobras, QStringLiteral("Retalhos"));

  engrenagem = new QToolButton;
  engrenagem->setAutoRaise(true);
  engrenagem->setIcon(widgets::icone_engrenagem(20, tema::tema_atual().TEXTO_3));
  engrenagem->setIconSize(QSize(20, 20));
  engrenagem->setToolTip(u8(DICA_ENGRENAGEM));
  // The button has an icon and no text, so a screen reader needs this name.
  engrenagem->setAccessibleName(u8("Configurações"));
  abas->setCornerWidget(engrenagem, Qt::TopRightCorner);
  pilha->addWidget(abas, 1);

  auto* saidas = new QHBoxLayout;
  botao_imprimir = botao("Imprimir...");
  botao_pdf = botao("Salvar PDF...");
  botao_csv = botao("Exportar plano (CSV)...");
  for (auto* b : {botao_imprimir, botao_pdf, botao_csv}) saidas->addWidget(b);
  saidas->addStretch(1);
  // A Close button has the reject role, so pressing it emits rejected; that leads through reject
  // to done, where the worker is let go.
  auto* fechar = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(fechar, &QDialogButtonBox::rejected, this, &QDialog::reject);
  saidas->addWidget(fechar);
  pilha->addLayout(saidas);

  connect(engrenagem, &QToolButton::clicked, this, [this] { guardar(this, [&] { abrir_configuracoes(); }); });
  connect(botao_imprimir, &QPushButton::clicked, this, [this] { guardar(this, [&] { imprimir(); }); });
  connect(botao_pdf, &QPushButton::clicked, this, [this] { guardar(this, [&] { salvar_pdf(); }); });
  connect(botao_csv, &QPushButton::clicked, this, [this] { guardar(this, [&] { exportar_csv(); }); });
  // Index 0 is the cutting plan because its tab is added first; changing the order of the addTab
  // calls means changing this number.
  connect(painel_sobras, &SobrasLinearesPanel::barra_solicitada, this,
          [this] { guardar(this, [&] { abas->setCurrentIndex(0); }); });
  connect(painel_sobras, &SobrasLinearesPanel::sobras_cadastradas, this, [this](int n) {
    guardar(this, [&] { resumo->setText(QStringLiteral("%1 retalho(s) guardado(s) no estoque.").arg(n)); });
  });
  return coluna;
}

// Makes the store on the first call when the constructor was given none, and keeps it for later
// ones. Making it can throw, which is why sobras_do_estoque calls this inside its try.
BarService& CorteLinearDialog::estoque() {
  if (!_estoque) _estoque = std::make_shared<BarService>();
  return *_estoque;
}

// Turns the form into the job's bars. With 6000 mm, quantity 0 and a blank profile, the call
// passes 6000, ILIMITADO and a null profile. A profile of spaces only is trimmed to nothing and
// counts as blank.
std::vector<BarPtr> CorteLinearDialog::barras() const {
  const QString nome = perfil->text().trimmed();
  const int q = quantidade->value();
  return LinearService::barras(comprimento->value(), q == 0 ? ILIMITADO : q,
                               nome.isEmpty() ? nullptr : Profile::criar({.nome = texto_utf8(nome)}));
}

// The saw width comes from the form and the rest from the preferences. They are combined anew for
// each run, so changed settings apply from the next one.
LinearConfig CorteLinearDialog::config() const { return preferencias.config_linear(serra->value()); }

// Lists the stored offcuts that match the profile typed in the form, or without a profile filter
// when it is blank. A store that cannot be opened or read does not stop the job: the reason goes
// to the log and the empty list lets the run go on with the job's own bars.
std::vector<BarPtr> CorteLinearDialog::sobras_do_estoque() {
  std::string motivo;
  try {
    const QString nome = perfil->text().trimmed();
    return estoque().listar_sobras(0.0, nome.isEmpty() ? std::nullopt : std::optional(texto_utf8(nome)));
  } catch (const RavelinError& e) {
    motivo = e.what();
  } catch (const std::filesystem::filesystem_error& e) {
    // The data folder cannot be made: no usable store either.
    motivo = e.what();
  }
  obter_logger("ravelin.ui.linear").warning("Estoque de retalhos indisponivel: " + motivo);
  return {};
}

// Checks everything that can end the run early before it changes a widget, so each early return
// leaves the window as it was. Once the worker has started, ao_terminar is what restores the
// button and the progress bar.
void CorteLinearDialog::otimizar() {
  // A second run would overwrite the worker pointer while the first thread still works.
  if (worker && worker->isRunning()) return;
  std::vector<BarPtr> barras_do_job;
  std::optional<LinearConfig> configuracao;
  // Both values are set inside guardar. When it returns false the configuration may still be
  // empty, so the method has to end here; past this point it can be dereferenced.
  if (!guardar(this, "Dados inválidos", [&] {
        barras_do_job = barras();
        configuracao = config();
      }))
    return;

  // One blocking problem ends the run, and then only the blocking ones are shown. Warnings alone
  // leave the choice to the user.
  QStringList bloqueios, avisos;
  for (const Problema& p : LinearService::validar(pecas, barras_do_job, configuracao))
    (p.bloqueia ? bloqueios : avisos) << qtexto(p.texto);
  if (!bloqueios.isEmpty()) {
    QMessageBox::warning(this, QStringLiteral("Nada a otimizar"), bloqueios.join('\n'));
    return;
  }
  if (!avisos.isEmpty()) {
    QString texto;
    for (const QString& aviso : avisos) texto += u8("• ") + aviso + '\n';
    texto += u8("\nAs peças que não couberem ficarão listadas como não cortadas.");
    if (QMessageBox::question(this, QStringLiteral("Continuar mesmo assim?"), texto,
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
      return;
  }

  barra_progresso->setValue(0);
  barra_progresso->show();
  botao_otimizar->setEnabled(false);
  resumo->setText(QStringLiteral("Otimizando..."));
  // Read here, on the interface thread: the worker never touches the store.
  std::vector<BarPtr> sobras = configuracao->priorizar_sobras ? sobras_do_estoque() : std::vector<BarPtr>{};

  // Each worker is a child of the window, so without this the finished ones would pile up until it
  // closes.
  if (worker) worker->deleteLater();  // the previous run, finished
  // The offcuts are moved in because they serve this run only; otimizacao_ is not moved, as the
  // next run needs it again.
  worker = new LinearWorker(pecas, barras_do_job, *configuracao, this, std::move(sobras), otimizacao_);
  // The window as context: disconnecting it on close cuts off whatever the worker sends later.
  connect(worker, &LinearWorker::progresso, this,
          [this](const QString& m, double f) { guardar(this, [&] { ao_progredir(m, f); }); });
  connect(worker, &LinearWorker::concluido, this,
          [this](const LinearResult& r) { guardar(this, [&] { ao_concluir(r); }); });
  connect(worker, &LinearWorker::falhou, this, [this](const QString& m) { guardar(this, [&] { ao_falhar(m); }); });
  connect(worker, &QThread::finished, this, [this] { guardar(this, [&] { ao_terminar(); }); });
  // Started after the connections: a very short run could otherwise end before anything listens,
  // leaving the button disabled.
  worker->start();
}

void CorteLinearDialog::ao_progredir(const QString& mensagem, double fracao) {
  // The cast drops the decimals, so 0.426 shows as 42 and the bar reaches 100 only at a fraction
  // of 1.
  barra_progresso->setValue(static_cast<int>(fracao * 100.0));
  resumo->setText(mensagem);
}

// Keeps the result first, since the drawing is given the stored copy and the output methods read
// it long after the worker's signal is over.
void CorteLinearDialog::ao_concluir(const LinearResult& r) {
  resultado = r;
  vista->definir(resultado);
  relatorio->setPlainText(qtexto(relatorios.gerar(r, {.nome_projeto = TITULO}).texto()));
  // Uses the configuration carried by the result, not the form, whose saw width may have been
  // changed during the run.
  painel_sobras->definir_sobras(BarService::identificar_sobras(r, r.config));
  resumo->setText(qtexto(r.resumo()));
  // The message box runs its own event loop, so ao_terminar may be called while it is open. The
  // result and the views are already in place by then.
  if (!r.completo()) {
    QStringList linhas;
    for (const auto& u : r.nao_posicionadas)
      linhas << u8("• %1 (%2 mm): %3 unidade(s) — %4")
                    .arg(qtexto(u.part->nome), qtexto(texto_curto(u.part->comprimento_mm)))
                    .arg(u.quantidade)
                    .arg(qtexto(u.motivo));
    QMessageBox::warning(this, u8("Peças não cortadas"), linhas.join('\n'));
  }
  atualizar_botoes();
}

// resultado is left alone, so an earlier plan stays on show and can still be printed or exported.
// The button comes back in ao_terminar, not here.
void CorteLinearDialog::ao_falhar(const QString& mensagem) {
  resumo->setText(QStringLiteral("Falhou."));
  QMessageBox::critical(this, u8("Falha na otimização"), mensagem);
}

// Runs after a success and after a failure alike, so the clean-up they share is here. Without the
// wait, atualizar_botoes could still see a running thread and leave "Otimizar" disabled.
void CorteLinearDialog::ao_terminar() {
  // finished is sent just before the thread stops: let it stop, so isRunning reads false.
  if (worker) worker->wait();
  barra_progresso->hide();
  atualizar_botoes();
}

// Works out each button from the current selection, result and worker, so it can be called at any
// time. Selecting a row during a run, for example, does not bring "Otimizar" back.
void CorteLinearDialog::atualizar_botoes() {
  const bool selecao = !indices_selecionados().empty();
  botao_editar->setEnabled(selecao);
  botao_remover->setEnabled(selecao);
  // A result without layouts has nothing to draw or print; the output methods repeat this same
  // test.
  const bool com_plano = resultado && !resultado->layouts.empty();
  for (auto* b : {botao_imprimir, botao_pdf, botao_csv}) b->setEnabled(com_plano);
  botao_otimizar->setEnabled(!(worker && worker->isRunning()));
}

// Disconnects before asking the thread to end, so that what it sends while stopping does not act
// on a window that is going away.
void CorteLinearDialog::soltar_worker() {
  if (!worker) return;
  worker->disconnect(this);
  if (!background::encerrar(worker.data())) worker = nullptr;  // detached, kept until it ends
}

// Accepting, rejecting, Escape and the title bar's close button all pass through here in QDialog,
// so one override covers every way of closing.
void CorteLinearDialog::done(int r) {
  guardar(this, [&] { soltar_worker(); });
  QDialog::done(r);
}

}  // namespace ravelin
