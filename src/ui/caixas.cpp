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

}  // namespace

QDoubleSpinBox* spin(double minimo, double maximo, double valor, const QString& sufixo, int casas, double passo) {
  auto* caixa = new QDoubleSpinBox;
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
