// The strip of big numbers along the foot of a drawing.
#include <QGridLayout>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>
#include <string>

#include "ui/guarda.h"
#include "ui/widgets.h"

namespace ravelin::widgets {

FaixaDeNumeros::FaixaDeNumeros(const QStringList& rotulos, QWidget* parent) : QFrame(parent) {
  setObjectName(tema::FAIXA);
  setFrameShape(QFrame::NoFrame);
  grade_ = new QGridLayout(this);
  grade_->setContentsMargins(0, 0, 0, 0);
  grade_->setSpacing(0);
  for (qsizetype i = 0; i < rotulos.size(); ++i) {
    if (i > 0) {
      auto* divisa = new QFrame;
      divisa->setFrameShape(QFrame::VLine);
      divisa->setFixedWidth(1);
      divisas_.push_back(divisa);
    }
    auto* celula = new QWidget;
    auto* coluna = new QVBoxLayout(celula);
    coluna->setContentsMargins(tema::ESPACO_SECAO, tema::ESPACO, tema::ESPACO_SECAO, tema::ESPACO);
    coluna->setSpacing(tema::ESPACO_APERTADO / 2);
    // Narrower still than two rows need, captions and figures are cut short.
    auto* rotulo = new RotuloEncurtavel(rotulos[i]);
    rotulo->setFont(tema::fonte_olho());
    rotulo->setObjectName(tema::ROTULO_MICRO);
    auto* valor = new RotuloEncurtavel(QStringLiteral("—"));
    valor->setObjectName(tema::NUMERO_FORTE);
    valor->setProperty("tom", QStringLiteral("neutro"));
    coluna->addWidget(rotulo);
    coluna->addWidget(valor);
    celulas_.push_back(celula);
    valores_.push_back(valor);
  }
  dispor(static_cast<int>(celulas_.size()));
}

int FaixaDeNumeros::colunas() const { return colunas_; }

void FaixaDeNumeros::dispor(int colunas) {
  colunas = std::max(1, colunas);
  if (colunas == colunas_) return;
  colunas_ = colunas;
  for (QWidget* w : celulas_) grade_->removeWidget(w);
  for (QFrame* d : divisas_) {
    grade_->removeWidget(d);
    d->hide();
  }
  // Cells in the even grid columns, a divider between two cells of a row.
  std::size_t proxima_divisa = 0;
  for (std::size_t i = 0; i < celulas_.size(); ++i) {
    const int linha = static_cast<int>(i) / colunas;
    const int coluna = static_cast<int>(i) % colunas;
    if (coluna > 0 && proxima_divisa < divisas_.size()) {
      QFrame* d = divisas_[proxima_divisa++];
      grade_->addWidget(d, linha, 2 * coluna - 1);
      d->show();
    }
    grade_->addWidget(celulas_[i], linha, 2 * coluna);
  }
  for (int c = 0; c < grade_->columnCount(); ++c) grade_->setColumnStretch(c, c % 2 == 0 && c < 2 * colunas ? 1 : 0);
}

void FaixaDeNumeros::resizeEvent(QResizeEvent* evento) {
  QFrame::resizeEvent(evento);
  guardar(this, [&] {
    // The cells share a row equally: one row while the widest shows whole, else two rows,
    // which keep every text whole down to about half that width.
    int mais_larga = 0;
    for (QWidget* c : celulas_) mais_larga = std::max(mais_larga, c->sizeHint().width());
    const int todas = static_cast<int>(celulas_.size());
    const int em_linha = todas * mais_larga + static_cast<int>(divisas_.size());
    dispor(evento->size().width() >= em_linha ? todas : (todas + 1) / 2);
  });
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
