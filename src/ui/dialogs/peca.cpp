// The part form: a rectangle by its size, or an imported outline kept as it is.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/numeros.h"
#include "ui/caixas.h"
#include "ui/dialogs.h"
#include "ui/guarda.h"
#include "ui/lista_de_enum.h"
#include "ui/qtexto.h"
#include "ui/widgets.h"

namespace ravelin {

namespace {

// Sizes and depth share the millimetre suffix, and the arrow step follows from the number of
// decimals.
QDoubleSpinBox* spin(double minimo, double maximo, double valor, int casas = 2) {
  return caixas::spin(minimo, maximo, valor, QStringLiteral(" mm"), casas, caixas::passo_de_formulario(casas));
}

const char* const DICA_TIPO =
    "O que a máquina faz com este contorno.\n\n"
    "Corte atravessa a chapa e solta a peça — é o de sempre.\n\n"
    "Desbaste / gravação desce até a profundidade que você informar e volta: não solta nada, não gasta chapa, e "
    "por isso pode ficar dentro do perímetro de outra peça. É o logotipo na tampa, a canaleta no painel, o "
    "alojamento da dobradiça.\n\n"
    "Exige eixo Z: router e fresadora. Laser, plasma, jato e faca cortam num passe só e não têm cota de "
    "profundidade para programar.";

const char* const DICA_PROFUNDIDADE =
    "Quanto a ferramenta desce, medido da superfície da chapa.\n\n"
    "Não é a espessura: a gravação não atravessa. Confira que ela é menor que a espessura da chapa — quem "
    "conhece o material é você.";

}  // namespace

// The area turns from mm² to cm² by dividing by 100: a 500 × 300 mm part has 150000 mm², shown as
// 1500.0 cm². Holes and origin are added only when there are some.
std::string descricao_do_contorno(const Part& part) {
  std::string texto = texto_fixo(part.largura_mm(), 1) + " × " + texto_fixo(part.altura_mm(), 1) + " mm  ·  " +
                      texto_fixo(part.area_mm2() / 100.0, 1) + " cm²";
  if (part.furos() > 0) texto += "  ·  " + std::to_string(part.furos()) + " furo(s)";
  if (!part.origem.empty()) texto += "\nOrigem: " + part.origem;
  return texto;
}

// A null part means a new rectangle. irregular_ must read part_, since the parameter has already
// been moved from, and this relies on part_ being declared before irregular_ in the class.
PecaDialog::PecaDialog(QWidget* parent, PartPtr part)
    : QDialog(parent), part_(std::move(part)), irregular_(part_ && !part_->eh_retangular()) {
  setWindowTitle(irregular_ ? QStringLiteral("Peça irregular") : QStringLiteral("Peça retangular"));
  setMinimumWidth(380);
  auto* coluna = new QVBoxLayout(this);
  form_ = new QFormLayout;
  coluna->addLayout(form_);

  nome_ = new QLineEdit(part_ ? qtexto(part_->nome) : QStringLiteral("Nova peça"));
  aviso_nome_ = widgets::aviso_de_campo();
  form_->addRow(widgets::rotulo_obrigatorio(QStringLiteral("Nome:")), nome_);
  form_->addRow(aviso_nome_);

  // Only the rectangular branch creates largura_ and altura_. Code that reads them has to rule out
  // irregular_ first, as peca() does.
  if (irregular_) {
    auto* contorno = new QLabel(qtexto(descricao_do_contorno(*part_)));
    contorno->setWordWrap(true);
    contorno->setToolTip(QStringLiteral(
        "Contorno importado de arquivo. Para mudar a forma, corrija o desenho na origem e importe outra vez."));
    form_->addRow(QStringLiteral("Contorno:"), contorno);
  } else {
    largura_ = spin(0.1, 100000, part_ ? part_->largura_mm() : 500.0);
    altura_ = spin(0.1, 100000, part_ ? part_->altura_mm() : 300.0);
    form_->addRow(QStringLiteral("Largura:"), largura_);
    form_->addRow(QStringLiteral("Altura:"), altura_);
  }

  quantidade_ = caixas::inteiro(0, 100000, part_ ? part_->quantidade : 1);
  form_->addRow(QStringLiteral("Quantidade:"), quantidade_);

  tipo_ = lista_de(part_ ? part_->tipo : PartType::CORTE);
  tipo_->setToolTip(QString::fromUtf8(DICA_TIPO));
  form_->addRow(QStringLiteral("Tipo:"), tipo_);

  // A through cut's depth of 0 shows as the least depth an engraving may have.
  profundidade_ = spin(0.1, 1000, part_ ? part_->profundidade_mm : 6.0);
  profundidade_->setToolTip(QString::fromUtf8(DICA_PROFUNDIDADE));
  form_->addRow(QStringLiteral("Profundidade:"), profundidade_);

  // A new part starts without rotation, not on the record's own default of quarter turns.
  rotacao_ = lista_de(part_ ? part_->rotacao_permitida : RotationPolicy::NONE);
  form_->addRow(QStringLiteral("Rotação permitida:"), rotacao_);

  prioridade_ = caixas::inteiro(-99, 99, part_ ? part_->prioridade : 0);
  prioridade_->setToolTip(QStringLiteral("Maior prioridade é posicionada primeiro."));
  form_->addRow(QStringLiteral("Prioridade:"), prioridade_);

  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  coluna->addWidget(botoes);
  connect(botoes, &QDialogButtonBox::accepted, this, [this] { guardar(this, [&] { confirmar(); }); });
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(tipo_, &QComboBox::currentIndexChanged, this, [this] { guardar(this, [&] { mostrar_profundidade(); }); });
  // The list got its starting value before the connection above, so no signal has set the row's
  // visibility yet.
  mostrar_profundidade();
}

// Hiding the row takes the label with it but leaves the box's value alone, so switching to a cut
// and back brings the same depth up again.
void PecaDialog::mostrar_profundidade() {
  form_->setRowVisible(profundidade_, escolhido<PartType>(*tipo_) == PartType::GRAVACAO);
}

// The name is the only thing checked here; the numeric boxes already keep their values within
// range.
void PecaDialog::confirmar() {
  if (widgets::exigir_preenchido(
          *nome_, *aviso_nome_,
          QStringLiteral("Dê um nome à peça: é por ele que ela aparece na lista, na etiqueta e no relatório.")))
    accept();
}

// Builds the part from the fields at the moment of the call, by copying an irregular part or
// making a rectangle again from its size. The part passed to the constructor is not edited.
PartPtr PecaDialog::peca() const {
  const auto tipo = escolhido<PartType>(*tipo_);
  // Both paths below apply this one set of edits, so a field added to the form needs writing only
  // here.
  const auto editar = [&](PartCampos& c) {
    c.nome = texto_utf8(nome_->text().trimmed());
    c.quantidade = quantidade_->value();
    c.rotacao_permitida = escolhido<RotationPolicy>(*rotacao_);
    c.prioridade = prioridade_->value();
    c.tipo = tipo;
    // The hidden box still holds a number, such as the 6.0 of a new part, so a cut has to write 0
    // explicitly.
    c.profundidade_mm = tipo == PartType::GRAVACAO ? profundidade_->value() : 0.0;
  };
  // The copy keeps the imported outline. It must return before the size boxes are read, because an
  // irregular part has none.
  if (irregular_) return part_->copy(editar);
  PartCampos campos;
  // A rectangle starts from blank fields, so whatever the form does not show has to be carried
  // over by hand. A field left out here would fall back to its default on every edit.
  if (part_) {
    campos.id = part_->id;
    campos.origem = part_->origem;
    campos.observacoes = part_->observacoes;
    campos.incluida = part_->incluida;
  }
  editar(campos);
  // Copied out beforehand because argument order is unspecified: reading campos.nome beside
  // std::move(campos) could find the name already moved away.
  std::string nome = campos.nome;
  return Part::retangular(std::move(nome), largura_->value(), altura_->value(), std::move(campos));
}

}  // namespace ravelin
