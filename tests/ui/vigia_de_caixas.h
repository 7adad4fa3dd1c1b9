#pragma once
// A modal box that nobody answers holds the program inside the box's own event loop until
// CTest's timeout ends the whole executable. Past its limit the box is reported by its title
// and closed, so the run goes on and fails under the right name. The interface tests and the
// capture program both run under it.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>

namespace ravelin::teste {

class VigiaDeCaixas {
 public:
  // Receives the failure's text, just before the box is closed.
  using Aviso = std::function<void(const std::string& falha)>;

  VigiaDeCaixas(int limite_s, Aviso avisar) : limite_s_(limite_s), avisar_(std::move(avisar)) {
    timer_.setInterval(1000);
    QObject::connect(&timer_, &QTimer::timeout, [this] { olhar(); });
    timer_.start();
  }
  VigiaDeCaixas(const VigiaDeCaixas&) = delete;
  VigiaDeCaixas& operator=(const VigiaDeCaixas&) = delete;

 private:
  void olhar() {
    QWidget* caixa = QApplication::activeModalWidget();
    if (caixa != vista_.data()) {
      vista_ = caixa;
      segundos_ = 0;
      return;
    }
    if (!caixa || ++segundos_ < limite_s_) return;
    avisar_("a caixa modal \"" + caixa->windowTitle().toStdString() + "\" ficou " + std::to_string(limite_s_) +
            " s sem resposta");
    if (auto* dialogo = qobject_cast<QDialog*>(caixa)) dialogo->reject();
    else caixa->close();
    vista_.clear();
  }

  int limite_s_;
  Aviso avisar_;
  QTimer timer_;
  QPointer<QWidget> vista_;
  int segundos_ = 0;
};

}  // namespace ravelin::teste
