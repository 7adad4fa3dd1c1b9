// The strip of big numbers along the foot of a drawing.
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>

#include "ui/widgets.h"

namespace ravelin::widgets {

FaixaDeNumeros::FaixaDeNumeros(const QStringList& rotulos, QWidget* parent) : QFrame(parent) {
  setObjectName(tema::FAIXA);
  setFrameShape(QFrame::NoFrame);
  auto* linha = new QHBoxLayout(this);
  linha->setContentsMargins(0, 0, 0, 0);
  linha->setSpacing(0);
  for (qsizetype i = 0; i < rotulos.size(); ++i) {
    if (i > 0) {
      auto* divisa = new QFrame;
      divisa->setFrameShape(QFrame::VLine);
      divisa->setFixedWidth(1);
      linha->addWidget(divisa);
    }
    auto* celula = new QWidget;
    auto* coluna = new QVBoxLayout(celula);
    coluna->setContentsMargins(tema::ESPACO_SECAO, tema::ESPACO, tema::ESPACO_SECAO, tema::ESPACO);
    coluna->setSpacing(tema::ESPACO_APERTADO / 2);
    auto* rotulo = new QLabel(rotulos[i]);
    rotulo->setFont(tema::fonte_olho());
    rotulo->setObjectName(tema::ROTULO_MICRO);
    auto* valor = new QLabel(QStringLiteral("—"));
    valor->setObjectName(tema::NUMERO_FORTE);
    valor->setProperty("tom", QStringLiteral("neutro"));
    coluna->addWidget(rotulo);
    coluna->addWidget(valor);
    linha->addWidget(celula, 1);
    valores_.push_back(valor);
  }
}

void FaixaDeNumeros::definir(int indice, const QString& valor, const QString& tom) {
  if (indice < 0 || static_cast<std::size_t>(indice) >= valores_.size())
    throw std::out_of_range("a faixa não tem a célula " + std::to_string(indice));
  QLabel& rotulo = *valores_[static_cast<std::size_t>(indice)];
  rotulo.setText(valor);
  // Re-polishing is what costs: a strip refreshed on every edit keeps its tone most times.
  if (rotulo.property("tom").toString() != tom) tema::marcar(rotulo, {{"tom", tom}});
}

}  // namespace ravelin::widgets
