/*
 * Builds and drives the two widgets the bar and sheet remnants share: a panel with tick boxes for
 * new leftovers and a dialog over the stored ones. Subclasses supply texts, rows and storage
 * calls, while the code here fills the tables, reads ticks or the current row, and asks or informs
 * the user. A table row number doubles as the index into the subclass's list, so the tables must
 * not be sorted or filtered on their own. User actions run inside guardar, whose result tells
 * whether the step went through.
 */
#include "ui/remnants/comum.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "ui/guarda.h"
#include "ui/qtexto.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin::sobras_ui {

namespace {

std::string utf8(const QString& texto) { return texto_utf8(texto); }

// Single selection of whole rows lets currentRow stand for one record. Switching off the edit
// triggers blocks text editing but not ticking, which depends on the item's flags.
QTableWidget* nova_tabela(const QStringList& colunas, QWidget* dono) {
  auto* tabela = new QTableWidget(0, static_cast<int>(colunas.size()), dono);
  tabela->setHorizontalHeaderLabels(colunas);
  tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabela->setSelectionMode(QAbstractItemView::SingleSelection);
  tabela->verticalHeader()->setVisible(false);
  return tabela;
}

bool contem(const std::vector<int>& colunas, int coluna) {
  return std::find(colunas.begin(), colunas.end(), coluna) != colunas.end();
}

// The item has no owner until setItem hands it to the table.
QTableWidgetItem* celula(const QString& texto, const QString& dica, bool a_direita) {
  auto* item = new QTableWidgetItem(texto);
  item->setToolTip(dica);
  item->setTextAlignment((a_direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  return item;
}

}  // namespace

// Pads to two digits and does not cut longer numbers: 7 gives 07, 123 stays 123.
QString numero_de_dois_digitos(int numero) { return QStringLiteral("%1").arg(numero, 2, 10, QLatin1Char('0')); }

// Builds the widgets and connections but no rows; the subclass constructor loads the first list
// once its own members exist.
PainelDeSobras::PainelDeSobras(QWidget* parent, TextosDoPainel textos) : QWidget(parent), textos_(std::move(textos)) {
  auto* coluna = new QVBoxLayout(this);
  coluna->setContentsMargins(tema::ESPACO, tema::ESPACO, tema::ESPACO, tema::ESPACO);
  resumo_ = new QLabel(this);
  resumo_->setTextFormat(Qt::RichText);
  resumo_->setWordWrap(true);
  coluna->addWidget(resumo_);

  tabela_ = nova_tabela(textos_.colunas, this);
  for (int c : textos_.colunas_elasticas) tabela_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
  coluna->addWidget(tabela_, 1);

  auto* marcas = new QHBoxLayout;
  auto* todas = new QPushButton(textos_.marcar_todas, this);
  auto* nenhuma = new QPushButton(QStringLiteral("Desmarcar"), this);
  marcas->addWidget(todas);
  marcas->addWidget(nenhuma);
  marcas->addStretch(1);
  coluna->addLayout(marcas);

  guardar_ = new QPushButton(textos_.guardar, this);
  guardar_->setObjectName(tema::BOTAO_AZUL);
  guardar_->setToolTip(textos_.dica_guardar);
  coluna->addWidget(guardar_);

  // Slots are guarded because an exception must not escape into Qt's event loop.
  connect(todas, &QPushButton::clicked, this, [this] { guardar(this, utf8(textos_.titulo), [&] { marcar(true); }); });
  connect(nenhuma, &QPushButton::clicked, this,
          [this] { guardar(this, utf8(textos_.titulo), [&] { marcar(false); }); });
  connect(guardar_, &QPushButton::clicked, this, [this] { guardar_marcadas(); });
  connect(tabela_, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) {
    // The column is ignored, so a double click on the tick box counts too. The row is checked
    // against the current list before it is used as an index.
    guardar(this, utf8(textos_.titulo), [&] {
      if (linha >= 0 && linha < quantidade()) solicitar(linha);
    });
  });
}

// Redraws the table from the current list, with each row ticked, so ticks the user had cleared are
// lost on a rebuild.
void PainelDeSobras::reconstruir() {
  const int n = quantidade();
  tabela_->clearContents();
  tabela_->setRowCount(n);
  for (int i = 0; i < n; ++i) {
    auto* marca = new QTableWidgetItem;
    marca->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    marca->setCheckState(Qt::Checked);
    tabela_->setItem(i, 0, marca);
    const Linha l = linha(i);
    // Cells move one column right to make room for the tick box: the sheet panel's third cell, the
    // area, lands in column 3, which its list right-aligns.
    for (int c = 0; c < l.celulas.size(); ++c)
      tabela_->setItem(i, c + 1, celula(l.celulas[c], l.dica, contem(textos_.colunas_a_direita, c + 1)));
  }
  tabela_->resizeColumnsToContents();
  if (n == 0) {
    // The theme colour is written into the text here, so a later theme change shows after the next
    // rebuild.
    resumo_->setText(
        QStringLiteral("<span style='color:%1'>%2</span>").arg(qtexto(tema::tema_atual().TEXTO_2), textos_.nota_vazia));
  } else {
    resumo_->setText(resumo_com_itens());
  }
  // Covers only the empty table; rows with no tick left are caught in guardar_marcadas.
  guardar_->setEnabled(n > 0);
}

std::vector<int> PainelDeSobras::linhas_marcadas() const {
  std::vector<int> linhas;
  for (int i = 0; i < tabela_->rowCount(); ++i)
    if (const QTableWidgetItem* marca = tabela_->item(i, 0); marca && marca->checkState() == Qt::Checked)
      linhas.push_back(i);
  return linhas;
}

void PainelDeSobras::marcar(bool marcada) {
  for (int i = 0; i < tabela_->rowCount(); ++i)
    if (QTableWidgetItem* marca = tabela_->item(i, 0)) marca->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
}

// Saves and announces in two separate guarded steps, so a failure in a listener or message box is
// not taken for a failed save.
void PainelDeSobras::guardar_marcadas() {
  // Stays at -1 when nothing is ticked or saving fails, which keeps both apart from a finished
  // save that returned 0.
  int registros = -1;
  const bool ok = guardar(this, utf8(textos_.titulo), [&] {
    if (linhas_marcadas().empty()) {
      QMessageBox::information(this, textos_.titulo, textos_.nenhuma_marcada);
      return;
    }
    registros = registrar_marcadas();
  });
  if (!ok || registros < 0) return;
  guardar(this, utf8(textos_.titulo), [&] {
    // Emitted before the message box, which blocks until closed, so listeners react without
    // waiting for the user.
    emit sobras_cadastradas(registros);
    QMessageBox::information(this, textos_.titulo_guardadas, texto_das_guardadas(registros));
  });
}

BibliotecaDeSobras::BibliotecaDeSobras(QWidget* parent, TextosDaBiblioteca textos)
    : QDialog(parent), textos_(std::move(textos)) {
  setWindowTitle(textos_.titulo);
  widgets::tamanho_inicial(*this, {textos_.largura, textos_.altura});
  auto* coluna = new QVBoxLayout(this);
  resumo_ = new QLabel(this);
  resumo_->setWordWrap(textos_.resumo_quebra);
  coluna->addWidget(resumo_);

  tabela_ = nova_tabela(textos_.colunas, this);
  tabela_->horizontalHeader()->setSectionResizeMode(textos_.coluna_elastica, QHeaderView::Stretch);
  coluna->addWidget(tabela_, 1);

  auto* acoes = new QHBoxLayout;
  usar_ = new QPushButton(textos_.usar, this);
  if (!textos_.dica_usar.isEmpty()) usar_->setToolTip(textos_.dica_usar);
  descartar_ = new QPushButton(QStringLiteral("Descartar"), this);
  descartar_->setObjectName(tema::BOTAO_PERIGO);
  descartar_->setToolTip(QStringLiteral("Remove a sobra do estoque (retalho perdido ou já usado)."));
  auto* fechar = new QDialogButtonBox(QDialogButtonBox::Close, this);
  acoes->addWidget(usar_);
  acoes->addWidget(descartar_);
  acoes->addStretch(1);
  acoes->addWidget(fechar);
  coluna->addLayout(acoes);

  // The Close button has the reject role, so it arrives as rejected.
  connect(fechar, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(usar_, &QPushButton::clicked, this, [this] { usar(); });
  // The double click has already made its row current, so usar can read it from the table.
  connect(tabela_, &QTableWidget::cellDoubleClicked, this, [this] { usar(); });
  connect(descartar_, &QPushButton::clicked, this, [this] { descartar(); });
}

// Reads, then draws. If reading fails, the list is emptied and the table is still redrawn, so no
// old rows remain whose numbers no longer match a record.
void BibliotecaDeSobras::recarregar() {
  const std::string titulo = utf8(textos_.titulo_das_caixas);
  quantidade_ = 0;
  if (!guardar(this, titulo, [&] { quantidade_ = ler(); })) {
    quantidade_ = 0;
    guardar(this, titulo, [&] { esvaziar(); });
  }
  guardar(this, titulo, [&] {
    tabela_->clearContents();
    tabela_->setRowCount(quantidade_);
    for (int i = 0; i < quantidade_; ++i) {
      const Linha l = linha(i);
      // Right alignment is the default here, and cells map straight to columns because there is no
      // tick box.
      for (int c = 0; c < l.celulas.size(); ++c)
        tabela_->setItem(i, c, celula(l.celulas[c], l.dica, !contem(textos_.colunas_a_esquerda, c)));
    }
    tabela_->resizeColumnsToContents();
    resumo_->setText(quantidade_ == 0 ? textos_.vazia : resumo_com_itens());
  });
}

void BibliotecaDeSobras::usar() {
  guardar(this, utf8(textos_.titulo_das_caixas), [&] {
    const int linha = tabela_->currentRow();
    // currentRow is -1 when no row is current, as in an empty library.
    if (linha < 0 || linha >= quantidade_) {
      QMessageBox::information(this, textos_.titulo_das_caixas, textos_.selecione);
      return;
    }
    // The choice is made before the dialog closes; if it throws, accept is skipped and the dialog
    // stays open.
    escolher(linha);
    accept();
  });
}

// A record without an id is left alone without a message. The question defaults to No, so pressing
// Enter keeps the remnant.
void BibliotecaDeSobras::descartar() {
  const std::string titulo = utf8(textos_.titulo_das_caixas);
  bool excluida = false;
  guardar(this, titulo, [&] {
    const int linha = tabela_->currentRow();
    if (linha < 0 || linha >= quantidade_ || !tem_id(linha)) return;
    const auto resposta = QMessageBox::question(this, textos_.titulo_descartar, pergunta_de_descarte(linha),
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (resposta != QMessageBox::Yes) return;
    excluir(linha);
    excluida = true;
  });
  // Reloads only after a completed deletion, since the rows below have moved up; recarregar does
  // its own guarding.
  if (excluida) recarregar();
}

}  // namespace ravelin::sobras_ui
