#pragma once
// Shared by the sources of the bar-cutting window only.
#include <QHeaderView>
#include <QString>
#include <QTableWidget>
#include <algorithm>

class QWidget;

namespace ravelin::detalhe_corte_linear {

// The window's one file picker step (replaceable through definir_escolher_arquivo).
QString escolher_arquivo(QWidget* pai, const char* titulo, const char* proposto, const QString& filtro, bool gravar);

// The cut list. Its name column takes the spare width but never less than its names: the
// other columns fit their contents, and when all of them need more than the window's column
// the table scrolls sideways rather than hide the names.
class TabelaDaLista : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;

  void ajustar_nomes() {
    QHeaderView* h = horizontalHeader();
    const auto precisa = [&](int c) { return std::max(sizeHintForColumn(c), h->sectionSizeHint(c)); };
    int outras = 0;
    for (int c = 1; c < columnCount(); ++c) outras += precisa(c);
    h->resizeSection(0, std::max(precisa(0), viewport()->width() - outras));
  }

 protected:
  void resizeEvent(QResizeEvent* evento) override {
    QTableWidget::resizeEvent(evento);
    ajustar_nomes();
  }
};

}  // namespace ravelin::detalhe_corte_linear
