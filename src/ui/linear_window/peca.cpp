/*
 * Shows the form for one part of the cut list and turns its fields into a LinearPart. The
 * constructor fills the fields from the part it is given, or from starting values when there is
 * none. After exec returns Accepted, the caller asks peca() for the result, which is a new part;
 * the one being edited is only read, and the caller puts the new one in its place.
 */
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/caixas.h"
#include "ui/linear_window.h"
#include "ui/qtexto.h"

namespace ravelin {

namespace {

constexpr char DICA_ANGULO[] =
    "Esquadria da ponta, só para a etiqueta e o plano de corte: o comprimento informado é sempre o maior lado da "
    "peça.";

}  // namespace

PecaLinearDialog::PecaLinearDialog(QWidget* parent, LinearPartPtr part) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Peça de barra"));
  setMinimumWidth(380);
  // A null part means a new one, which starts as "Nova peça", 1000 mm, one unit, with the
  // remaining fields at the defaults of LinearPartCampos.
  const LinearPartCampos inicial =
      part ? part->campos() : LinearPartCampos{.nome = "Nova peça", .comprimento_mm = 1000, .quantidade = 1};

  nome = new QLineEdit(qtexto(inicial.nome));
  comprimento = caixas::spin(0.1, 100000, inicial.comprimento_mm, QStringLiteral(" mm"), 1, 1);
  quantidade = caixas::inteiro(0, 100000, inicial.quantidade);
  perfil = new QLineEdit(inicial.perfil ? qtexto(inicial.perfil->nome) : QString());
  perfil->setPlaceholderText(QStringLiteral("Tubo 40x40x2 (opcional)"));
  perfil->setToolTip(QStringLiteral(
      "Peças e barras do mesmo perfil são otimizadas juntas. Em branco, a peça usa qualquer barra disponível."));
  angulo_a = caixas::spin(1, 180, inicial.angulo_inicial_graus, QStringLiteral("°"), 1, 1);
  angulo_b = caixas::spin(1, 180, inicial.angulo_final_graus, QStringLiteral("°"), 1, 1);
  for (auto* angulo : {angulo_a, angulo_b}) angulo->setToolTip(QString::fromUtf8(DICA_ANGULO));
  prioridade = caixas::inteiro(-99, 99, inicial.prioridade);
  prioridade->setToolTip(QStringLiteral("Maior prioridade é cortada primeiro."));

  auto* formulario = new QFormLayout;
  formulario->addRow(QStringLiteral("Nome:"), nome);
  formulario->addRow(QStringLiteral("Comprimento:"), comprimento);
  formulario->addRow(QStringLiteral("Quantidade:"), quantidade);
  formulario->addRow(QStringLiteral("Perfil:"), perfil);
  formulario->addRow(QStringLiteral("Ângulo da ponta A:"), angulo_a);
  formulario->addRow(QStringLiteral("Ângulo da ponta B:"), angulo_b);
  formulario->addRow(QStringLiteral("Prioridade:"), prioridade);

  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  // Ok only closes the dialog. Values that cannot form a part show up later, when the caller runs
  // peca() inside guardar.
  connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* coluna = new QVBoxLayout(this);
  coluna->addLayout(formulario);
  coluna->addWidget(botoes);
}

// Each call builds a new part from what the fields hold at that moment. Spaces around the texts
// are dropped: a name of spaces only becomes "Peça", and a blank profile becomes null, which lets
// the part use any available bar.
LinearPartPtr PecaLinearDialog::peca() const {
  const QString nome_limpo = nome->text().trimmed();
  const QString perfil_limpo = perfil->text().trimmed();
  return LinearPart::criar({
      .nome = nome_limpo.isEmpty() ? std::string("Peça") : texto_utf8(nome_limpo),
      .comprimento_mm = comprimento->value(),
      .quantidade = quantidade->value(),
      .perfil = perfil_limpo.isEmpty() ? nullptr : Profile::criar({.nome = texto_utf8(perfil_limpo)}),
      .angulo_inicial_graus = angulo_a->value(),
      .angulo_final_graus = angulo_b->value(),
      .prioridade = prioridade->value(),
  });
}

}  // namespace ravelin
