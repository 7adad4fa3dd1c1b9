#pragma once
// What the window builds aside before it changes the screen: the tabs of a plan (at once, or a
// sheet per turn for a run's plan) and the rows of both lists. A failure while building drops
// them unseen and leaves the screen as it was.
#include <QString>
#include <QTableWidgetItem>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/nesting_config.h"
#include "core/nesting_result.h"
#include "ui/layout_view.h"
#include "ui/main_window.h"

namespace ravelin {

struct MainWindow::AbasDoPlano {
  // Each view owns its scene; views never installed go with this record.
  std::vector<std::unique_ptr<LayoutView>> visualizacoes;
  std::vector<LayoutScene*> cenas;
  std::vector<QString> rotulos;
};

struct MainWindow::ChegadaDoPlano {
  std::uint64_t numero = 0;
  NestingResult resultado;  // declared before the tabs, which point into its layouts
  NestingConfig config;     // as it stood when the plan arrived
  std::map<std::string, int> cores;
  AbasDoPlano novas;
  bool encerrada = false;  // the run's thread ended meanwhile: the run ends with the tabs
};

struct MainWindow::LinhasDasListas {
  std::vector<std::array<std::unique_ptr<QTableWidgetItem>, 5>> pecas;
  std::vector<std::array<std::unique_ptr<QTableWidgetItem>, 4>> chapas;
};

}  // namespace ravelin
