#pragma once
// The number boxes of the forms. Every box shows numbers with a decimal point, whatever the
// system language, so the forms quote their figures the same way everywhere; a decimal box
// takes a typed or pasted comma as that point.
#include <QString>
#include <optional>

class QDoubleSpinBox;
class QSpinBox;

namespace ravelin::caixas {

// A decimal box with that range, decimals, suffix and arrow step; the value shown is rounded
// to the decimals and clamped to the range.
QDoubleSpinBox* spin(double minimo, double maximo, double valor, const QString& sufixo, int casas, double passo);
// The arrow step of the catalogue forms: half a unit from two decimals on, else one.
double passo_de_formulario(int casas);
// A whole box; the value is clamped to the range.
QSpinBox* inteiro(int minimo, int maximo, int valor, const QString& sufixo = {});
// A decimal value brought to a whole box: truncated (30.7 gives 30), then clamped.
int truncado(double valor, int minimo, int maximo);

// The number an optional value stands for in a box where zero means not given.
double numero_ou_zero(std::optional<double> valor);
// A decimal box from 0 to maximo that shows texto_vazio at zero.
QDoubleSpinBox* opcional_spin(std::optional<double> valor, double maximo, const QString& sufixo, int casas = 2,
                              double passo = 0.5, const QString& texto_vazio = QStringLiteral("padrão do dialeto"));
// Not given at zero.
std::optional<double> opcional(const QDoubleSpinBox& caixa);

}  // namespace ravelin::caixas
