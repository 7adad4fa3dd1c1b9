// The stock sheet form, with the commercial sizes of the material's family.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/faixas.h"
#include "ui/caixas.h"
#include "ui/dialogs.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"

namespace ravelin {

namespace {

// A form that shows a stock sheet in boxes and builds a new sheet from them. The material list and
// the size list both begin with an entry that stands for none, so entry n maps to element n - 1 of
// the vector behind it. Changing the material refills the size list and leaves the boxes alone,
// while choosing a size writes into the boxes. The resulting sheet takes its measures from the
// boxes only.
QDoubleSpinBox* spin(double minimo, double maximo, double valor) {
  return caixas::spin(minimo, maximo, valor, QStringLiteral(" mm"), 2, caixas::passo_de_formulario(2));
}

// The list entry of the sheet's material: the same store id, else the same name; 0 is none.
int entrada_do_material(const std::vector<MaterialPtr>& materiais, const MaterialPtr& procurado) {
  if (!procurado) return 0;
  // Two passes, so that an id match further down wins over an earlier material of the same name. A
  // material without an id can only match by name. A match at element 2 returns entry 3.
  for (std::size_t i = 0; i < materiais.size(); ++i)
    if (procurado->id && materiais[i]->id == procurado->id) return static_cast<int>(i) + 1;
  for (std::size_t i = 0; i < materiais.size(); ++i)
    if (materiais[i]->nome == procurado->nome) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace

ChapaDialog::ChapaDialog(QWidget* parent, std::vector<MaterialPtr> materiais, SheetPtr sheet)
    : QDialog(parent), materiais_(std::move(materiais)) {
  // Nulls go before the list is filled: the code below reads each name unguarded, and the entry
  // numbers must keep matching the vector.
  std::erase(materiais_, nullptr);
  setWindowTitle(QStringLiteral("Chapa de matéria-prima"));
  setMinimumWidth(420);
  auto* coluna = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  coluna->addLayout(form);

  material_ = new QComboBox;
  material_->addItem(QStringLiteral("(sem material)"));
  for (const auto& m : materiais_) material_->addItem(qtexto(m->nome));
  material_->setCurrentIndex(sheet ? entrada_do_material(materiais_, sheet->material) : 0);
  form->addRow(QStringLiteral("Material:"), material_);

  padrao_ = new QComboBox;
  padrao_->setToolTip(QStringLiteral(
      "Medidas comerciais correntes. Escolher uma preenche largura, altura e espessura — dá para ajustar depois."));
  form->addRow(QStringLiteral("Medida comercial:"), padrao_);

  largura_ = spin(1, 100000, sheet ? sheet->largura_mm : 3000.0);
  altura_ = spin(1, 100000, sheet ? sheet->altura_mm : 1500.0);
  espessura_ = spin(0.1, 1000, sheet ? sheet->espessura_mm : 6.0);
  margem_ = spin(FAIXA_MARGEM_MM.minimo, FAIXA_MARGEM_MM.maximo, sheet ? sheet->margem_mm : 0.0);
  margem_->setToolTip(QStringLiteral(
      "Faixa de borda inutilizável: castanhas de fixação, zona de entrada da tocha, deformação de borda."));
  quantidade_ = caixas::inteiro(0, 10000, sheet ? sheet->quantidade : 5);
  sobra_ = new QCheckBox(QStringLiteral("É uma sobra reaproveitável"));
  sobra_->setChecked(sheet && sheet->eh_sobra);
  form->addRow(QStringLiteral("Largura:"), largura_);
  form->addRow(QStringLiteral("Altura:"), altura_);
  form->addRow(QStringLiteral("Espessura:"), espessura_);
  form->addRow(QStringLiteral("Margem de borda:"), margem_);
  form->addRow(QStringLiteral("Quantidade em estoque:"), quantidade_);
  form->addRow(sobra_);

  // The range of every box keeps the sheet valid: OK needs no check.
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  coluna->addWidget(botoes);
  connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Needs the width and height boxes already filled, since it looks their values up to preselect a
  // commercial size.
  recarregar_padroes();
  connect(material_, &QComboBox::currentIndexChanged, this, [this] { guardar(this, [&] { recarregar_padroes(); }); });
  connect(padrao_, &QComboBox::currentIndexChanged, this,
          [this](int indice) { guardar(this, [&] { aplicar_padrao(indice); }); });
}

void ChapaDialog::recarregar_padroes() {
  const int escolhido = material_->currentIndex();
  // Entry 0 has no material, so the whole catalogue is offered.
  padroes_ = escolhido > 0 ? sugerir_para_material(materiais_[static_cast<std::size_t>(escolhido - 1)]->nome)
                           : CHAPAS_PADRAO();
  // Refilling is no choice of the operator's: the sizes typed stay as they are.
  const QSignalBlocker calado(padrao_);
  padrao_->clear();
  padrao_->addItem(QStringLiteral("(medida livre — digitar abaixo)"));
  for (const auto& p : padroes_) padrao_->addItem(qtexto(p.descricao()));
  // Looked up in the whole catalogue: a match of another family leaves the free entry.
  if (auto atual = buscar(largura_->value(), altura_->value())) {
    const int entrada = padrao_->findText(qtexto(atual->descricao()));
    // findText gives -1 when the list lacks the size, and 0 is the free entry, so only a real size
    // gets selected.
    if (entrada > 0) padrao_->setCurrentIndex(entrada);
  }
}

void ChapaDialog::aplicar_padrao(int indice) {
  // The free entry and the -1 of an empty list change nothing, so sizes typed by hand survive.
  if (indice <= 0 || indice > static_cast<int>(padroes_.size())) return;
  const ChapaPadrao& p = padroes_[static_cast<std::size_t>(indice - 1)];
  largura_->setValue(p.largura_mm);
  altura_->setValue(p.altura_mm);
  // The middle of the listed thicknesses is proposed: of 5 the third, and of 4 also the third, as
  // 4 / 2 is index 2. With none listed the thickness stays.
  if (!p.espessuras_mm.empty()) espessura_->setValue(p.espessuras_mm[p.espessuras_mm.size() / 2]);
}

SheetPtr ChapaDialog::chapa() const {
  const int escolhido = material_->currentIndex();
  // Reads the boxes, not the chosen commercial size, so a figure adjusted after the choice is the
  // one that counts.
  return Sheet::criar({.largura_mm = largura_->value(),
                       .altura_mm = altura_->value(),
                       .espessura_mm = espessura_->value(),
                       .material = escolhido > 0 ? materiais_[static_cast<std::size_t>(escolhido - 1)] : nullptr,
                       .quantidade = quantidade_->value(),
                       .margem_mm = margem_->value(),
                       .eh_sobra = sobra_->isChecked()});
}

}  // namespace ravelin
