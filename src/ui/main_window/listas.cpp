// The two lists of the open project: parts (with the inclusion check box) and sheets, the
// operations that change them, and the summary line of the status bar.
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "services/services.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/main_window/comum.h"
#include "ui/main_window/montagem.h"
#include "ui/qtexto.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {

using janela::u8;

namespace {

// One text for two places: _grupo_pecas sets it as the tip of the whole table and of the name
// column's header. The name cells carry a tip of their own, built by _dica_da_peca.
constexpr char AJUDA_LISTA_PECAS[] =
    "As peças deste job.\n\n"
    "A caixinha ao lado do nome diz se a peça entra no plano. Desmarcada, ela continua cadastrada e fica de fora "
    "desta otimização — é o 'essas hoje, o resto na próxima chapa' sem apagar nada.\n\n"
    "Arraste uma linha para cima do desenho da chapa para posicionar a peça à mão, no vão onde ela cabe.";

QTableWidget& preparar_lista(QTableWidget& tabela, const QStringList& cabecalhos) {
  // The column count comes first, because QTableWidget ignores header labels beyond the columns it
  // already has.
  tabela.setColumnCount(static_cast<int>(cabecalhos.size()));
  tabela.setHorizontalHeaderLabels(cabecalhos);
  tabela.verticalHeader()->hide();
  tabela.setSelectionBehavior(QAbstractItemView::SelectRows);
  tabela.setSelectionMode(QAbstractItemView::ExtendedSelection);
  // No cell can be typed into. The check box of a part still works, since Qt toggles it from the
  // item's flags and not through an edit trigger.
  tabela.setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the list for the next control (the arrows move inside it): walking every cell
  // of a long list to reach its buttons is no way to use the keyboard.
  tabela.setTabKeyNavigation(false);
  _ajustar_colunas(tabela);
  return tabela;
}

// Keeps room for a few rows at every text size; the dock scrolls before a list shrinks to a
// strip. An empty list keeps its header only, so that at the first start on a short screen
// (a laptop at 125 %) every control of the dock is in sight. Measured after a font or style
// change has reached the headers too, and again as rows come and go.
class LinhasMinimas : public QObject {
 public:
  // The object is a child of the table it watches, so the table deletes it and the reference
  // cannot outlive its target. That is why the callers create it with new and keep no pointer.
  LinhasMinimas(QTableWidget& tabela, int linhas) : QObject(&tabela), tabela_(tabela), linhas_(linhas) {
    tabela.installEventFilter(this);
    // Put off to the next turn of the event loop, so that a run of column changes has ended before
    // the header length is read. With this object as context, the pending call is dropped if the
    // table goes first.
    connect(tabela.horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { QTimer::singleShot(0, this, [this] { ajustar(); }); });
    // These are the model's signals, not the table's: encher blocks the signals of the table while
    // it fills it, and the row changes still arrive here.
    for (auto sinal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      connect(tabela.model(), sinal, this, [this] { ajustar(); });
  }

  bool eventFilter(QObject*, QEvent* evento) override {
    const auto tipo = evento->type();
    // Resize is in the list because the width of the viewport decides whether the sideways scroll
    // bar takes up height.
    if (tipo == QEvent::Polish || tipo == QEvent::FontChange || tipo == QEvent::StyleChange || tipo == QEvent::Resize)
      QTimer::singleShot(0, this, [this] { ajustar(); });
    // The filter only watches; returning true would keep the event from the table.
    return false;
  }

 private:
  void ajustar() {
    // Room for the sideways scroll bar only while it shows, so a list that fits its width
    // takes no more height than its rows.
    const int rolagem = tabela_.horizontalHeader()->length() > tabela_.viewport()->width()
                            ? tabela_.horizontalScrollBar()->sizeHint().height()
                            : 0;
    // With a limit of 5, a list of 2 rows gets room for 2, a list of 8 gets room for 5 and
    // scrolls, and an empty one gets none.
    const int linhas = std::min(linhas_, tabela_.rowCount());
    // The frame counts twice, for the top and the bottom edge. Only the minimum is set, so the
    // layout may still give the list more height.
    tabela_.setMinimumHeight(2 * tabela_.frameWidth() + tabela_.horizontalHeader()->sizeHint().height() +
                             linhas * tabela_.verticalHeader()->defaultSectionSize() + rolagem);
  }

  QTableWidget& tabela_;
  int linhas_;
};

// The button starts without a parent; the layout of the group box it is added to gives it one and
// with it an owner.
QPushButton* botao(const QString& texto, const QString& dica = {}) {
  auto* b = new QPushButton(texto);
  if (!dica.isEmpty()) b->setToolTip(dica);
  return b;
}

// The cell belongs to the caller until encher hands it to a table.
std::unique_ptr<QTableWidgetItem> celula(const QString& texto, bool numero) {
  auto item = std::make_unique<QTableWidgetItem>(texto);
  // The flags are set as a whole, which drops the editable and checkable ones a new item has by
  // default. The name cell of a part gets the check box back in _linhas_das_listas.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
  if (numero) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// An included part in the text colour, one left out faded; the name carries the tip.
void pintar_peca(QTableWidgetItem* const* itens, int quantos, const Part& part) {
  // The colour is read from the current theme and stored in each item, so a theme change does not
  // reach cells already built: _trocar_tema rebuilds the lists for this reason.
  const tema::Paleta& t = tema::tema_atual();
  const QColor cor(qtexto(part.incluida ? t.TEXTO : t.TEXTO_3));
  // Null cells are skipped, because _pintar_linha_peca passes on whatever the table returns for a
  // position, and that is null where no item was set.
  for (int c = 0; c < quantos; ++c)
    if (itens[c]) itens[c]->setForeground(cor);
  if (itens[0]) itens[0]->setToolTip(MainWindow::_dica_da_peca(part));
}

// Deletes the rows from the highest down, so every index stays valid while it runs.
template <class T>
void apagar_linhas(std::vector<T>& lista, std::vector<int> linhas) {
  // The order of the caller is not relied on. Removing rows 1 and 3 of five erases 3 and then 1;
  // the other way round, the old row 4 would have moved into place 3 and gone instead. The indices
  // must be distinct, as a repeated one would erase the row that moved into the gap. An index
  // outside the list is skipped.
  std::stable_sort(linhas.begin(), linhas.end(), std::greater<>());
  for (int l : linhas)
    if (l >= 0 && l < static_cast<int>(lista.size())) lista.erase(lista.begin() + l);
}

}  // namespace

// Builds the group with the parts table and its buttons and stores them in members that other
// methods read, so it has to run before anything fills or paints the parts list. Every handler
// runs through _guardar with the name of its operation.
QWidget* MainWindow::_grupo_pecas() {
  auto* grupo = new QGroupBox(u8("Peças"));
  auto* caixa = new QVBoxLayout(grupo);
  tabela_pecas = new widgets::TabelaDePecas;
  preparar_lista(*tabela_pecas, {u8("Peça"), u8("Larg."), u8("Alt."), u8("Qtd"), u8("Rotação")});
  new LinhasMinimas(*tabela_pecas, 5);
  tabela_pecas->setToolTip(u8(AJUDA_LISTA_PECAS));
  tabela_pecas->horizontalHeaderItem(0)->setToolTip(u8(AJUDA_LISTA_PECAS));
  // The clicked item is not passed on: _editar_peca works from the selection.
  connect(tabela_pecas, &QTableWidget::itemDoubleClicked, this,
          [this] { _guardar(u8("Editar peça"), [&] { _editar_peca(); }); });
  // This signal comes for a change to any cell, colour and tip included, not just for the check
  // box. Code that writes to the table therefore blocks its signals first, and _marcacao_alterada
  // filters what still arrives.
  connect(tabela_pecas, &QTableWidget::itemChanged, this,
          [this](QTableWidgetItem* item) { _guardar(u8("Marcar peça"), [&] { _marcacao_alterada(item); }); });
  // The key and the Remover button end in the same method, so both ask the same question before
  // deleting several rows.
  _ligar_delete(*tabela_pecas, [this] { _remover_peca(); });
  caixa->addWidget(tabela_pecas);

  auto* botoes = new QHBoxLayout;
  botao_nova_peca = botao(u8("+ &Peça"), u8("Cadastra uma peça retangular"));
  botao_importar = botao(u8("&Importar"), u8("Importa um ou vários arquivos DXF, SVG ou planilha CSV"));
  botao_editar_contorno =
      // No letter: every one of "Editar" is taken, its first by the Editar menu.
      botao(u8("Editar"), u8("Redesenha o contorno da peça selecionada (dois cliques na peça mudam as medidas)"));
  botao_remover_peca =
      botao(u8("&Remover"), u8("Remove as peças selecionadas (Ctrl e Shift selecionam várias, Delete remove)"));
  connect(botao_importar, &QPushButton::clicked, this,
          [this] { _guardar(u8("Importar peças"), [&] { _importar_pecas(); }); });
  connect(botao_editar_contorno, &QPushButton::clicked, this,
          [this] { _guardar(u8("Editar contorno"), [&] { _editar_contorno_selecionado(); }); });
  connect(botao_nova_peca, &QPushButton::clicked, this, [this] { _guardar(u8("Nova peça"), [&] { _nova_peca(); }); });
  connect(botao_remover_peca, &QPushButton::clicked, this,
          [this] { _guardar(u8("Remover peças"), [&] { _remover_peca(); }); });
  for (QPushButton* b : {botao_nova_peca, botao_importar, botao_editar_contorno, botao_remover_peca})
    botoes->addWidget(b);
  caixa->addLayout(botoes);
  return grupo;
}

// Built like the parts group, but on a plain table with room for two rows and no handler for
// double clicks or cell changes: here sheets are added and removed, not edited.
QWidget* MainWindow::_grupo_chapas() {
  auto* grupo = new QGroupBox(u8("Chapas do projeto"));
  auto* caixa = new QVBoxLayout(grupo);
  tabela_chapas = new QTableWidget;
  preparar_lista(*tabela_chapas, {u8("Chapa"), u8("Esp."), u8("Qtd"), u8("Material")});
  new LinhasMinimas(*tabela_chapas, 2);
  _ligar_delete(*tabela_chapas, [this] { _remover_chapa(); });
  caixa->addWidget(tabela_chapas);

  auto* botoes = new QHBoxLayout;
  botao_nova_chapa = botao(u8("+ C&hapa"));
  botao_do_estoque = botao(u8("Do es&toque"));
  botao_remover_chapa = botao(u8("Remo&ver"));
  connect(botao_nova_chapa, &QPushButton::clicked, this,
          [this] { _guardar(u8("Nova chapa"), [&] { _nova_chapa(); }); });
  connect(botao_do_estoque, &QPushButton::clicked, this,
          [this] { _guardar(u8("Chapa do estoque"), [&] { _chapa_do_estoque(); }); });
  connect(botao_remover_chapa, &QPushButton::clicked, this,
          [this] { _guardar(u8("Remover chapas"), [&] { _remover_chapa(); }); });
  for (QPushButton* b : {botao_nova_chapa, botao_do_estoque, botao_remover_chapa}) botoes->addWidget(b);
  caixa->addLayout(botoes);
  return grupo;
}

void MainWindow::_ligar_delete(QTableWidget& tabela, std::function<void()> remover) {
  // The table and its children only: Delete on a sheet drawing stays with the drawing.
  auto* atalho = new QShortcut(QKeySequence::Delete, &tabela);
  atalho->setContext(Qt::WidgetWithChildrenShortcut);
  // The function is captured by value, because the caller's object is gone long before the key is
  // pressed.
  connect(atalho, &QShortcut::activated, this, [this, remover] { _guardar(u8("Remover"), remover); });
}

// Rebuilds both lists from the project. It has to follow every change to the order or number of
// parts or sheets, because the other methods use a row number directly as an index into those
// vectors.
void MainWindow::_atualizar_tabelas() { _instalar_listas(_linhas_das_listas(projeto)); }

// Prepares the cells without touching a table, so it can be const and work on the project it is
// given. Row i of each list stands for element i of the matching vector; nothing is filtered or
// sorted, and parts left out of the plan keep their row.
MainWindow::LinhasDasListas MainWindow::_linhas_das_listas(const Project& p) const {
  LinhasDasListas linhas;
  for (const PartPtr& peca : p.parts) {
    const Part& part = *peca;
    // The order of the five cells has to match the headers given in _grupo_pecas.
    auto& itens = linhas.pecas.emplace_back(std::array{
        celula(qtexto(part.nome), false), celula(qtexto(texto_fixo(part.largura_mm(), 1)), true),
        celula(qtexto(texto_fixo(part.altura_mm(), 1)), true), celula(qtexto(texto_plano(part.quantidade)), true),
        celula(qtexto(label(part.rotacao_permitida)), true)});
    // Only the name cell gets a check box, which is why _marcacao_alterada ignores every column
    // but the first.
    itens[0]->setFlags(itens[0]->flags() | Qt::ItemIsUserCheckable);
    itens[0]->setCheckState(part.incluida ? Qt::Checked : Qt::Unchecked);
    if (!part.avisos.empty()) itens[0]->setIcon(widgets::icone_aviso());
    // Plain pointers for pintar_peca; the cells still belong to the array in linhas.
    QTableWidgetItem* crus[5];
    for (int c = 0; c < 5; ++c) {
      crus[c] = itens[c].get();
      // Engraving parts, which do not cut through the sheet, are set in italics across the whole
      // row.
      if (part.eh_gravacao()) {
        QFont fonte = crus[c]->font();
        fonte.setItalic(true);
        crus[c]->setFont(fonte);
      }
    }
    pintar_peca(crus, 5, part);
  }
  for (const SheetPtr& chapa : p.sheets) {
    const Sheet& c = *chapa;
    // The measures are rounded to whole millimetres for display, so a remnant of 600 by 400 reads
    // "600 x 400 (sobra)".
    QString medida = qtexto(texto_fixo(c.largura_mm, 0) + " x " + texto_fixo(c.altura_mm, 0));
    if (c.eh_sobra) medida += u8(" (sobra)");
    // A sheet may have no material; its cell then shows a dash. The order again follows the
    // headers, those of _grupo_chapas.
    linhas.chapas.emplace_back(std::array{celula(medida, false), celula(qtexto(texto_fixo(c.espessura_mm, 1)), true),
                                          celula(qtexto(texto_plano(c.quantidade)), true),
                                          celula(c.material ? qtexto(c.material->nome) : u8("-"), false)});
  }
  return linhas;
}

namespace {

// One pass over the rows: the columns stop measuring themselves while the cells go in (each
// cell re-measured its column over every row, minutes for a long list) and are sized to
// their contents once at the end; the table keeps its own signals quiet meanwhile.
template <std::size_t N>
void encher(QTableWidget& tabela, std::vector<std::array<std::unique_ptr<QTableWidgetItem>, N>>& linhas) {
  // Without this, filling the parts list could reach _marcacao_alterada through itemChanged while
  // rows and parts do not match yet.
  const QSignalBlocker bloqueio(&tabela);
  QHeaderView* cabecalho = tabela.horizontalHeader();
  for (int c = 0; c < tabela.columnCount(); ++c) cabecalho->setSectionResizeMode(c, QHeaderView::Fixed);
  // The former state is kept and restored, so a caller that had already switched updates off does
  // not find them on again.
  const bool atualizava = tabela.updatesEnabled();
  tabela.setUpdatesEnabled(false);
  tabela.setRowCount(static_cast<int>(linhas.size()));
  // release() hands each cell to the table, which deletes the item it replaces. The array is left
  // with null pointers, so one set of rows can be installed only once.
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i)
    for (int c = 0; c < static_cast<int>(N); ++c) tabela.setItem(i, c, linhas[static_cast<std::size_t>(i)][c].release());
  tabela.setUpdatesEnabled(atualizava);
  _ajustar_colunas(tabela);
}

}  // namespace

// Puts prepared rows on screen and then refreshes what depends on the project: the machines and
// the summary. The rows must have been built from the project as it stands now.
void MainWindow::_instalar_listas(LinhasDasListas linhas) {
  encher(*tabela_pecas, linhas.pecas);
  encher(*tabela_chapas, linhas.chapas);
  _atualizar_maquinas();
  _atualizar_resumo();
}

// Repaints one row without rebuilding the list. The caller blocks the table's signals first,
// because setting a colour or a tip on a cell counts as a change to it.
void MainWindow::_pintar_linha_peca(int linha, const Part& part) {
  QTableWidgetItem* itens[5];
  for (int c = 0; c < 5; ++c) itens[c] = tabela_pecas->item(linha, c);
  pintar_peca(itens, 5, part);
}

QString MainWindow::_dica_da_peca(const Part& part) {
  QStringList linhas;
  if (part.eh_gravacao())
    linhas << u8("Desbaste / gravação · %1 mm de profundidade — não atravessa a chapa e pode ficar dentro de "
                 "outra peça.")
                  .arg(qtexto(texto_fixo(part.profundidade_mm, 1)));
  // The area goes from mm² to cm², hence the division by 100: 25000 mm² are shown as 250 cm².
  if (!part.eh_retangular())
    linhas << u8("Contorno irregular · %1 furo(s) · area %2 cm²")
                  .arg(part.furos())
                  .arg(qtexto(texto_fixo(part.area_mm2() / 100.0, 1)));
  linhas << (part.incluida ? u8("Marcada: entra no plano.") : u8("Desmarcada: fica de fora do plano, sem sair do cadastro."));
  if (!part.avisos.empty()) {
    // The empty string becomes a blank line once the lines are joined, which sets the warnings
    // apart from the rest.
    linhas << QString() << u8("⚠ Avisos da importação:");
    for (const std::string& aviso : part.avisos) linhas << u8("• ") + qtexto(aviso);
  }
  return linhas.join('\n');
}

void MainWindow::_atualizar_resumo() {
  _atualizar_titulo();
  // Counts records, not pieces: one part left out with a quantity of 10 adds 1.
  const auto fora = std::count_if(projeto.parts.begin(), projeto.parts.end(), [](const PartPtr& p) { return !p->incluida; });
  QString texto = u8("%1 — %2 tipo(s), %3 peça(s), %4 chapa(s)")
                      .arg(qtexto(projeto.nome))
                      .arg(projeto.parts.size())
                      .arg(projeto.total_pecas())
                      .arg(projeto.sheets.size());
  if (fora > 0) texto += u8("  ·  %1 fora do plano").arg(fora);
  rotulo_resumo->setText(texto);
  _atualizar_aviso_do_plano();
}

// Takes a click on a check box into the project. The row is used as the index of the part, so an
// item without a row or beyond the list is ignored.
void MainWindow::_marcacao_alterada(QTableWidgetItem* item) {
  if (!item || item->column() != 0) return;
  const int linha = item->row();
  if (linha < 0 || linha >= static_cast<int>(projeto.parts.size())) return;
  const PartPtr& part = projeto.parts[linha];
  const bool incluida = item->checkState() == Qt::Checked;
  // A change to the name cell that was not the tick ends here, so the project is not touched for
  // nothing.
  if (incluida == part->incluida) return;
  // The record is changed in place and not swapped for a new one as in _substituir_peca, so the
  // pointers held to it stay valid.
  part->incluida = incluida;
  projeto.touch();
  {
    // Only this row: the table is never rebuilt from inside its own change signal.
    const QSignalBlocker bloqueio(tabela_pecas);
    _pintar_linha_peca(linha, *part);
  }
  // The summary shows how many parts are left out, so it has to follow the new flag. The plan on
  // screen is not recalculated; the message says so.
  _atualizar_resumo();
  _status(u8("'%1' %2 plano. Otimize de novo para valer na chapa.")
              .arg(qtexto(part->nome), incluida ? u8("entra no") : u8("ficou fora do")),
          5000);
}

void MainWindow::_nova_peca() {
  PecaDialog dialogo(this);
  if (dialogo.exec() != QDialog::Accepted) return;
  projeto.add_part(dialogo.peca());
  _atualizar_tabelas();
}

void MainWindow::_editar_peca() {
  // With several rows selected, only the first one returned is edited. The check against the list
  // size keeps the index valid.
  const std::vector<int> linhas = _linhas_selecionadas(*tabela_pecas);
  if (linhas.empty() || linhas.front() >= static_cast<int>(projeto.parts.size())) {
    _status(u8("Selecione uma peça na lista para editar."), 4000);
    return;
  }
  const int linha = linhas.front();
  PecaDialog dialogo(this, projeto.parts[linha]);
  if (dialogo.exec() != QDialog::Accepted) return;
  _substituir_peca(projeto.parts[linha], dialogo.peca());
}

// The list takes the new record, on the stored row of the old one; the plan keeps the record
// it was nested with until the next run, and the panel says so.
void MainWindow::_substituir_peca(PartPtr& lugar, PartPtr nova) {
  if (!nova->id) nova->id = lugar->id;
  // lugar refers to the slot inside the vector, so this assignment is what replaces the part in
  // the list. From here on nova is empty, and the name for the message has to come from lugar.
  lugar = std::move(nova);
  projeto.touch();
  _atualizar_tabelas();
  // The reminder appears only when a plan exists that is older than the list, as the project
  // reports it.
  if (projeto.plano_anterior_a_lista())
    _status(u8("'%1' alterada. Otimize de novo (F5) para valer no plano.").arg(qtexto(lugar->nome)), 6000);
}

void MainWindow::_peca_redesenhada(const PartPtr& antes, const PartPtr& nova) {
  auto& lista = projeto.parts;
  // Looks for the very record that was opened for drawing and falls back to its name, since an
  // edit in the meantime may have put a new record in its place. If neither is found, or no new
  // part came back, nothing changes.
  auto onde = std::find(lista.begin(), lista.end(), antes);
  if (onde == lista.end() && antes)
    onde = std::find_if(lista.begin(), lista.end(), [&](const PartPtr& p) { return p->nome == antes->nome; });
  if (onde == lista.end() || !nova) return;
  _substituir_peca(*onde, nova);
  // Sent after _substituir_peca, so this text takes the place of the one that method may have
  // shown.
  _status(u8("'%1' redesenhada. Otimize de novo (F5) para valer no plano.").arg(qtexto(nova->nome)), 6000);
}

void MainWindow::_peca_desenhada(const PartPtr& peca) {
  projeto.add_part(peca);
  _atualizar_tabelas();
  _status(u8("'%1' criada no desenho e adicionada.").arg(qtexto(peca->nome)), 5000);
}

// The rows to delete: none without a selection (the status bar says so) or when the user
// declines; more than one row asks first.
std::vector<int> MainWindow::_linhas_a_remover(QTableWidget& tabela, const QString& sem_selecao, const QString& titulo,
                                               const QString& pergunta) {
  const std::vector<int> linhas = _linhas_selecionadas(tabela);
  if (linhas.empty()) {
    _status(sem_selecao, 4000);
    return {};
  }
  if (linhas.size() > 1 && !_confirmar(this, titulo, pergunta.arg(linhas.size()))) return {};
  return linhas;
}

void MainWindow::_remover_peca() {
  const std::vector<int> linhas = _linhas_a_remover(*tabela_pecas, u8("Selecione uma peça na lista para remover."),
                                                    u8("Remover peças"), u8("Remover %1 peças da lista?"));
  if (linhas.empty()) return;
  apagar_linhas(projeto.parts, linhas);
  projeto.touch();
  // The selection goes before the rebuild, because rows move up: after row 1 is deleted, the old
  // row 2 stands in its place and would look selected without having been chosen.
  tabela_pecas->clearSelection();
  _atualizar_tabelas();
}

void MainWindow::_nova_chapa() {
  std::vector<MaterialPtr> lista;
  try {
    // The materials only fill a choice in the dialog, so a failed read leaves the list empty and
    // the dialog still opens.
    lista = materiais->listar();
  } catch (const RavelinError&) {
    lista.clear();
  }
  ChapaDialog dialogo(this, lista);
  if (dialogo.exec() != QDialog::Accepted) return;
  SheetPtr chapa = dialogo.chapa();
  try {
    // The project takes the record that the service returns. If saving fails, the assignment does
    // not happen and the sheet from the dialog is used in this project, with a warning in the log
    // only.
    chapa = chapas->salvar(chapa);
  } catch (const RavelinError& e) {
    janela::log_ui().warning(std::string("Chapa nao persistida: ") + e.what());
  }
  projeto.add_sheet(chapa);
  _atualizar_tabelas();
}

void MainWindow::_chapa_do_estoque() {
  std::vector<SheetPtr> estoque;
  try {
    // Unlike in _nova_chapa, a failed read ends the operation here, as there would be nothing to
    // choose from.
    estoque = chapas->listar(true);
  } catch (const RavelinError& e) {
    _erro(u8("Não foi possível ler o estoque de chapas"), u8("O programa não conseguiu consultar as chapas cadastradas."),
          u8("Cadastre a chapa deste job à mão em Cadastros ▸ Chapas para seguir agora. Se o erro repetir, confira se "
             "não há outra janela do Ravelin aberta no mesmo computador."),
          qtexto(e.what()));
    return;
  }
  if (estoque.empty()) {
    QMessageBox::information(this, u8("Estoque"), u8("Não há chapas com estoque. Cadastre uma em '+ Chapa'."));
    return;
  }
  // One text per sheet, in the order of estoque, so that the position of the chosen text is also
  // the position of the sheet.
  QStringList opcoes;
  for (const SheetPtr& c : estoque)
    opcoes << qtexto(c->descricao() + " — " + texto_curto(c->espessura_mm) + " mm (x" + texto_plano(c->quantidade) +
                     ")");
  auto [escolha, aceito] = _perguntar_opcao(this, u8("Chapas em estoque"), u8("Chapa:"), opcoes);
  if (!aceito) return;
  const auto i = opcoes.indexOf(escolha);
  if (i < 0) return;
  projeto.add_sheet(estoque[static_cast<std::size_t>(i)]);
  _atualizar_tabelas();
}

// The same steps as _remover_peca, on the sheets: ask, erase, touch, clear the selection, rebuild.
void MainWindow::_remover_chapa() {
  const std::vector<int> linhas = _linhas_a_remover(*tabela_chapas, u8("Selecione uma chapa na lista para remover."),
                                                    u8("Remover chapas"), u8("Remover %1 chapas do projeto?"));
  if (linhas.empty()) return;
  apagar_linhas(projeto.sheets, linhas);
  projeto.touch();
  tabela_chapas->clearSelection();
  _atualizar_tabelas();
}

}  // namespace ravelin
