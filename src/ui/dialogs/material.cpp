// The material form: a name, and the density and price when the operator knows them.
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/caixas.h"
#include "ui/dialogs.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"
#include "ui/widgets.h"

namespace ravelin {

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
  form->addRow(QStringLiteral("Custo:"), custo_);
  form->addRow(QStringLiteral("Observações:"), observacoes_);

  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  coluna->addWidget(botoes);
  connect(botoes, &QDialogButtonBox::accepted, this, [this] { guardar(this, [&] { confirmar(); }); });
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void MaterialDialog::confirmar() {
  if (widgets::exigir_preenchido(*nome_, *aviso_nome_,
                                 QStringLiteral("Dê um nome ao material — \"MDF 15 mm\", \"Aço 1020 3 mm\". "
                                                "É por ele que você escolhe a chapa depois.")))
    accept();
}

MaterialPtr MaterialDialog::material() const {
  return std::make_shared<Material>(Material{.nome = texto_utf8(nome_->text().trimmed()),
                                             .densidade_kg_m3 = caixas::opcional(*densidade_),
                                             .custo_por_m2 = caixas::opcional(*custo_),
                                             .observacoes = texto_utf8(observacoes_->text().trimmed())});
}

}  // namespace ravelin
