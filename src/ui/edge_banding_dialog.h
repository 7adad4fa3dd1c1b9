#pragma once
// How many metres of edge banding the project's parts take and how many rolls to buy: one
// row per part with its four edge marks, and the totals recomputed on every click.
#include <QDialog>
#include <array>
#include <vector>

#include "core/edge_banding.h"
#include "core/part.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QTableWidget;

namespace ravelin {

class FitaDeBordoDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr std::array<const char*, 9> COLUNAS{"Peça", "Qtd", "Compr. (mm)", "Largura (mm)", "C1",
                                                      "C2",   "L1",  "L2",          "Fita (m)"};
  static constexpr int COL_BORDA = 4;
  static constexpr int COL_METROS = 8;

  // Computes once; changes nothing in the parts.
  FitaDeBordoDialog(QWidget* parent, const std::vector<PartPtr>& pecas);

  // The items with the edges whose marks are checked now, in the order of BORDAS.
  std::vector<ItemFita> itens_marcados() const;

 private:
  void recalcular();
  void marcar_todas(bool marcadas);

  std::vector<ItemFita> itens_;
  std::vector<std::array<QCheckBox*, 4>> marcas_;
  QTableWidget* tabela_ = nullptr;
  QDoubleSpinBox* sobra_ = nullptr;
  QDoubleSpinBox* perda_ = nullptr;
  QDoubleSpinBox* rolo_ = nullptr;
  QDoubleSpinBox* preco_ = nullptr;
  QLabel* fita_colada_ = nullptr;
  QLabel* a_comprar_ = nullptr;
  QLabel* rolos_ = nullptr;
  QLabel* custo_ = nullptr;
};

}  // namespace ravelin
