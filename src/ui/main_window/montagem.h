#pragma once
// What the window builds aside before it changes the screen: the tabs of a plan and the rows
// of both lists. A failure while building drops them unseen and leaves the screen as it was.
#include <QString>
#include <QTableWidgetItem>
#include <array>
#include <memory>
#include <vector>

#include "ui/layout_view.h"
#include "ui/main_window.h"

namespace ravelin {

struct MainWindow::AbasDoPlano {
  // Each view owns its scene; views never installed go with this record.
  std::vector<std::unique_ptr<LayoutView>> visualizacoes;
  std::vector<LayoutScene*> cenas;
  std::vector<QString> rotulos;
};

struct MainWindow::LinhasDasListas {
  std::vector<std::array<std::unique_ptr<QTableWidgetItem>, 5>> pecas;
  std::vector<std::array<std::unique_ptr<QTableWidgetItem>, 4>> chapas;
};

}  // namespace ravelin
