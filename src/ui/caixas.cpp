#include "ui/caixas.h"

#include <QDoubleSpinBox>
#include <QLocale>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <string>

#include "core/numeros.h"

namespace ravelin::caixas {

namespace {

QLocale numeros_com_ponto() {
  QLocale c = QLocale::c();
  c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
  return c;
}

// The number part of a box's text, between its prefix and its suffix.
struct Trecho {
  qsizetype inicio;
  qsizetype fim;
};

// Brazilians type a comma, the forms show a point: a comma between the prefix and the suffix
// becomes the point before anything reads it, so the line shows what the box will keep.
// Digits past the box's decimals are kept while typing and rounded off when the edit ends:
// refused one by one, "0,75" in a box of whole numbers left "0.", which a box where zero
// stands for "not informed" then showed as that.
class CaixaDecimal final : public QDoubleSpinBox {
 public:
  QValidator::State validate(QString& texto, int& pos) const override {
    const auto [inicio, fim] = trecho(texto);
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
    if (separadores == 1) {
      const qsizetype ponto = texto.indexOf(QChar('.'), inicio);
      const qsizetype sobra = (fim - ponto - 1) - decimals();
      if (sobra > 0) {
        // Valid once rounded: what Qt says of the text without the extra digits.
        QString aparado = QString(texto).remove(fim - sobra, sobra);
        int pos_aparado = static_cast<int>(std::min<qsizetype>(pos, aparado.size()));
        return QDoubleSpinBox::validate(aparado, pos_aparado) == QValidator::Invalid ? QValidator::Invalid
                                                                                     : QValidator::Intermediate;
      }
    }
    return QDoubleSpinBox::validate(texto, pos);
  }

  void fixup(QString& texto) const override {
    texto.replace(QChar(','), QChar('.'));
    const auto [inicio, fim] = trecho(texto);
    const qsizetype ponto = texto.indexOf(QChar('.'), inicio);
    const bool decimais_demais = ponto >= 0 && ponto < fim && fim - ponto - 1 > decimals();
    const std::string numero = texto.mid(inicio, fim - inicio).toStdString();
    if (const std::optional<double> lido = decimais_demais ? ler_numero(numero) : std::nullopt) {
      double valor = std::clamp(arredondar(*lido, decimals()), minimum(), maximum());
      // A number typed is never turned into what the box shows in words at its least value
      // ("não informado"): it keeps the least number the box holds above it.
      if (!specialValueText().isEmpty() && valor == minimum() && *lido != minimum())
        valor = std::min(maximum(), minimum() + std::pow(10.0, -decimals()));
      texto = prefix() + textFromValue(valor) + suffix();
      return;
    }
    QDoubleSpinBox::fixup(texto);
  }

  double valueFromText(const QString& texto) const override {
    return QDoubleSpinBox::valueFromText(QString(texto).replace(QChar(','), QChar('.')));
  }

 private:
  Trecho trecho(const QString& texto) const {
    const qsizetype inicio = !prefix().isEmpty() && texto.startsWith(prefix()) ? prefix().size() : 0;
    const qsizetype fim =
        !suffix().isEmpty() && texto.endsWith(suffix()) ? texto.size() - suffix().size() : texto.size();
    return {inicio, std::max(inicio, fim)};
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
