// The material form: a name, and the density and price when the operator knows them.
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cmath>

#include "core/numeros.h"
#include "ui/caixas.h"
#include "ui/dialogs.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"
#include "ui/widgets.h"

namespace ravelin {

// A null material opens a blank form. A given one only fills in the starting values and is never
// modified: material() builds a separate record from the fields.
MaterialDialog::MaterialDialog(QWidget* parent, MaterialPtr material) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Material"));
  setMinimumWidth(360);
  auto* coluna = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  coluna->addLayout(form);

  nome_ = new QLineEdit(material ? qtexto(material->nome) : QString());
  aviso_nome_ = widgets::aviso_de_campo();
  const QString nao_informado = QStringLiteral("não informado");
  densidade_ = caixas::opcional_spin(material ? material->densidade_kg_m3 : std::nullopt, 30000,
                                     QStringLiteral(" kg/m³"), 0, 10, nao_informado);
  custo_ = caixas::opcional_spin(material ? material->custo_por_m2 : std::nullopt, 1000000, QStringLiteral(" R$/m²"), 2,
                                 0.5, nao_informado);
  observacoes_ = new QLineEdit(material ? qtexto(material->observacoes) : QString());
  form->addRow(widgets::rotulo_obrigatorio(QStringLiteral("Nome:")), nome_);
  form->addRow(aviso_nome_);
  form->addRow(QStringLiteral("Densidade:"), densidade_);
  aviso_densidade_ = widgets::aviso_de_campo();
  form->addRow(aviso_densidade_);
  // textEdited fires for the user's typing but not when the box rewrites its own text, so
  // densidade_digitada_ holds what was typed, before rounding.
  if (auto* linha = densidade_->findChild<QLineEdit*>())
    connect(linha, &QLineEdit::textEdited, this, [this](QString texto) {
      guardar(this, [&] {
        // The suffix goes first and a decimal comma becomes a point, so "2,7 kg/m³" reaches
        // ler_numero as "2.7".
        texto.remove(densidade_->suffix()).replace(QChar(','), QChar('.'));
        densidade_digitada_ = ler_numero(texto_utf8(texto.trimmed()));
      });
    });
  form->addRow(QStringLiteral("Custo:"), custo_);
  form->addRow(QStringLiteral("Observações:"), observacoes_);

  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  coluna->addWidget(botoes);
  connect(botoes, &QDialogButtonBox::accepted, this, [this] { guardar(this, [&] { confirmar(); }); });
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The name is checked first. While it is missing, && skips densidade_aceitavel(), which would
// otherwise use up its one question about the density.
void MaterialDialog::confirmar() {
  if (widgets::exigir_preenchido(*nome_, *aviso_nome_,
                                 QStringLiteral("Dê um nome ao material — \"MDF 15 mm\", \"Aço 1020 3 mm\". "
                                                "É por ele que você escolhe a chapa depois.")) &&
      densidade_aceitavel())
    accept();
}

bool MaterialDialog::densidade_aceitavel() {
  // The typed figure while the box still holds what it was rounded to; the arrows or a later
  // value leave the box's own.
  double figura = densidade_->value();
  // Typing 2.7 into a box that rounds it to 3 gives a difference of 0.3, below 1, so 2.7 is the
  // figure judged and quoted in the warning.
  if (densidade_digitada_ && std::abs(*densidade_digitada_ - figura) < 1.0) figura = *densidade_digitada_;
  // Zero passes, as do 10 and above. The exact comparison works because a repeated OK arrives at
  // the same stored double.
  if (figura <= 0.0 || figura >= 10.0 || densidade_questionada_ == figura) {
    aviso_densidade_->hide();
    return true;
  }
  // Remembered before returning false, so a second OK on the same figure goes through while a
  // different light figure is asked about anew. For 2.7 the message suggests 2700.
  densidade_questionada_ = figura;
  widgets::mostrar_aviso(
      *aviso_densidade_,
      QStringLiteral("A densidade vai em kg/m³, e %1 kg/m³ é leve demais para uma chapa. Digitou em g/cm³? Então são "
                     "%2 kg/m³? Corrija o número, ou OK de novo para manter.")
          .arg(qtexto(texto_curto(figura)), qtexto(texto_curto(std::round(figura * 1000.0)))));
  // With the whole text selected, the next keystroke replaces the doubtful number.
  densidade_->setFocus(Qt::OtherFocusReason);
  densidade_->selectAll();
  return false;
}

// Each call returns a new record made from the four fields alone. Any other member of Material
// takes its default, not the value in the record being edited.
MaterialPtr MaterialDialog::material() const {
  return std::make_shared<Material>(Material{.nome = texto_utf8(nome_->text().trimmed()),
                                             .densidade_kg_m3 = caixas::opcional(*densidade_),
                                             .custo_por_m2 = caixas::opcional(*custo_),
                                             .observacoes = texto_utf8(observacoes_->text().trimmed())});
}

}  // namespace ravelin
