#include "ui/caixas.h"

#include <QDoubleSpinBox>
#include <QLocale>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

namespace ravelin::caixas {

namespace {

QLocale numeros_com_ponto() {
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return c;
}

// Brazilians type a comma, the forms show a point: a comma between the prefix and the suffix
// becomes the point before anything reads it, so the line shows what the box will keep.
class CaixaDecimal final : public QDoubleSpinBox {
 public:
  QValidator::State validate(QString& texto, int& pos) const override {
    const qsizetype inicio = !prefix().isEmpty() && texto.startsWith(prefix()) ? prefix().size() : 0;
    const qsizetype fim =
        !suffix().isEmpty() && texto.endsWith(suffix()) ? texto.size() - suffix().size() : texto.size();
    int separadores = 0;
    for (qsizetype i = inicio; i < fim; ++i) {
      if (texto[i] == QChar(',')) texto[i] = QChar('.');
      if (texto[i] == QChar('.')) ++separadores;
    }
    // A separator typed just before the one already there steps over it, as Qt does for the
    // point; any other second separator ("1,2.3") is refused.
    const bool passa_por_cima = separadores == 2 && pos > inicio && pos < fim && texto[pos - 1] == QChar('.') &&
                                texto[pos] == QChar('.');
    if (separadores > 1 && !passa_por_cima) return QValidator::Invalid;
    return QDoubleSpinBox::validate(texto, pos);
  }

  void fixup(QString& texto) const override {
    texto.replace(QChar(','), QChar('.'));
    QDoubleSpinBox::fixup(texto);
  }

  double valueFromText(const QString& texto) const override {
    return QDoubleSpinBox::valueFromText(QString(texto).replace(QChar(','), QChar('.')));
  }
};

}  // namespace

QDoubleSpinBox* spin(double minimo, double maximo, double valor, const QString& sufixo, int casas, double passo) {
  QDoubleSpinBox* caixa = new CaixaDecimal;
  caixa->setLocale(numeros_com_ponto());
  // Decimals first: the range and the value are rounded to them.
  caixa->setDecimals(casas);
  caixa->setRange(minimo, maximo);
  caixa->setSingleStep(passo);
  caixa->setSuffix(sufixo);
  caixa->setValue(valor);
  return caixa;
}

double passo_de_formulario(int casas) { return casas >= 2 ? 0.5 : 1.0; }

QSpinBox* inteiro(int minimo, int maximo, int valor, const QString& sufixo) {
  auto* caixa = new QSpinBox;
  caixa->setLocale(numeros_com_ponto());
  caixa->setRange(minimo, maximo);
  caixa->setSuffix(sufixo);
  caixa->setValue(valor);
  return caixa;
}

int truncado(double valor, int minimo, int maximo) {
  if (std::isnan(valor)) return minimo;
  return static_cast<int>(std::clamp(std::trunc(valor), static_cast<double>(minimo), static_cast<double>(maximo)));
}

double numero_ou_zero(std::optional<double> valor) { return valor && std::isfinite(*valor) ? *valor : 0.0; }

QDoubleSpinBox* opcional_spin(std::optional<double> valor, double maximo, const QString& sufixo, int casas,
                              double passo, const QString& texto_vazio) {
  QDoubleSpinBox* caixa = spin(0.0, maximo, numero_ou_zero(valor), sufixo, casas, passo);
  caixa->setSpecialValueText(texto_vazio);
  return caixa;
}

std::optional<double> opcional(const QDoubleSpinBox& caixa) {
  if (caixa.value() == 0.0) return std::nullopt;
  return caixa.value();
}

}  // namespace ravelin::caixas
