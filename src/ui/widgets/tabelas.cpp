// The draggable part list and the sortable tables that keep the source index.
#include <QHeaderView>
#include <QMimeData>
#include <algorithm>
#include <set>

#include "ui/guarda.h"
#include "ui/widgets.h"

namespace ravelin::widgets {

namespace {

// Cells made by celula_numerica sort by a number stored beside their text, so a column can show
// formatted values and still order by size. Sorting moves rows, so marcar_indice keeps the source
// index in the column 0 item, where it travels with the row, and indice_do_modelo reads it back
// for the current row. A drag carries the row number instead.
class CelulaNumerica : public QTableWidgetItem {
 public:
  using QTableWidgetItem::QTableWidgetItem;
  bool operator<(const QTableWidgetItem& outra) const override {
    const QVariant a = data(PAPEL_ORDEM);
    const QVariant b = outra.data(PAPEL_ORDEM);
    // Both cells need a number, or the base comparison decides. By number 9 comes before 10; as
    // text "10" would come first.
    if (a.isValid() && b.isValid()) return a.toDouble() < b.toDouble();
    return QTableWidgetItem::operator<(outra);
  }
};

}  // namespace

TabelaDePecas::TabelaDePecas(int linhas, int colunas, QWidget* parent) : QTableWidget(linhas, colunas, parent) {
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setDefaultDropAction(Qt::CopyAction);
}

QMimeData* TabelaDePecas::mimeData(const QList<QTableWidgetItem*>& itens) const {
  QMimeData* dados = QTableWidget::mimeData(itens);
  guardar(nullptr, [&] {
    if (!dados) dados = new QMimeData;
    // One entry per row, however many of its cells are selected, in ascending order: with rows 2
    // and 5 dragged, current row 5 gives 5, and current row 7 gives 2.
    std::set<int> linhas;
    for (const QTableWidgetItem* item : itens)
      if (item) linhas.insert(row(item));
    if (linhas.empty()) return;
    // The press that starts a drag makes its row current: that is the part the user grabbed.
    const int linha = linhas.count(currentRow()) ? currentRow() : *linhas.begin();
    dados->setData(QString::fromUtf8(MIME_PECA), QByteArray::number(linha));
  });
  return dados;
}

void ligar_ordenacao(QTableWidget& tabela, int coluna_inicial) {
  tabela.setSortingEnabled(true);
  tabela.sortByColumn(coluna_inicial, Qt::AscendingOrder);
  tabela.horizontalHeader()->setSortIndicatorShown(true);
}

void marcar_indice(QTableWidget& tabela, int linha, int indice) {
  // Without an item in column 0 nothing is stored, so fill that cell first.
  if (QTableWidgetItem* primeira = tabela.item(linha, 0)) primeira->setData(Qt::UserRole, indice);
}

int indice_do_modelo(const QTableWidget& tabela) {
  const int linha = tabela.currentRow();
  if (linha < 0) return -1;
  const QTableWidgetItem* primeira = tabela.item(linha, 0);
  if (!primeira) return -1;
  const QVariant indice = primeira->data(Qt::UserRole);
  // An unmarked row answers with its place on screen, which is the source index only while the
  // rows keep their source order.
  return indice.isValid() ? indice.toInt() : linha;
}

QTableWidgetItem* celula_numerica(const QString& texto, double valor) {
  auto* celula = new CelulaNumerica(texto);
  celula->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  celula->setData(PAPEL_ORDEM, valor);
  return celula;
}

}  // namespace ravelin::widgets
