// The sketch dialog: fields built from FORMAS, the live preview and the parts sent.
#include "ui/sketch_view/desenho.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>

#include "core/enums.h"
#include "core/exceptions.h"
#include "core/numeros.h"
#include "ui/caixas.h"
#include "ui/guarda.h"
#include "ui/lista_de_enum.h"
#include "ui/qtexto.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {

namespace {

// Carries typed measures to a finished part. The chosen shape and mode decide which fields
// reconstruir_campos creates in campos_; valores() gathers them by key, the mode's construir makes
// a polygon, and that goes to the preview or, in enviar, into a Part announced by peca_criada. A
// change of shape refills the modes, then the fields, then the preview, in that order. A refused
// measure leaves its message in ultima_recusa_ for the footer, and slots run inside protegido so
// that failures end up there too.
QAbstractSpinBox* caixa_de(const CampoMedida& campo) {
  const QString sufixo = qtexto(campo.sufixo);
  if (campo.inteiro) {
    QSpinBox* caixa = caixas::inteiro(static_cast<int>(std::trunc(campo.minimo)),
                                      static_cast<int>(std::trunc(campo.maximo)),
                                      static_cast<int>(std::trunc(campo.padrao)), sufixo);
    caixa->setSingleStep(static_cast<int>(campo.passo));
    return caixa;
  }
  return caixas::spin(campo.minimo, campo.maximo, campo.padrao, sufixo, 2, campo.passo);
}

// Whole and decimal fields both come out as double, the one type that ValoresDeMedida holds. A box
// that is not a QSpinBox is taken to be a QDoubleSpinBox without a check, so caixa_de must create
// no third kind.
double valor_de(const QAbstractSpinBox& caixa) {
  if (auto* inteira = qobject_cast<const QSpinBox*>(&caixa)) return inteira->value();
  return static_cast<const QDoubleSpinBox&>(caixa).value();
}

void dar_valor(QAbstractSpinBox& caixa, double valor) {
  // The value may come from another mode's field with a different range, so an integer box gets it
  // fitted to its own limits. QDoubleSpinBox does the same inside setValue.
  if (auto* inteira = qobject_cast<QSpinBox*>(&caixa))
    inteira->setValue(caixas::truncado(valor, inteira->minimum(), inteira->maximum()));
  else
    static_cast<QDoubleSpinBox&>(caixa).setValue(valor);
}

const char* const DICA_PROFUNDIDADE =
    "Quanto a ferramenta desce, medido da superfície da chapa.\n\n"
    "A gravação não atravessa: ela pode ficar dentro do perímetro de outra peça, que é onde ela serve. Exige eixo "
    "Z — router ou fresadora.";

}  // namespace

template <class F>
void SketchDialog::protegido(F&& corpo) {
  // capturar_falha gives back a value only when the body failed, so a successful slot leaves the
  // footer as it was.
  if (auto falha = capturar_falha(std::forward<F>(corpo))) mostrar_no_rodape(*falha);
}

SketchDialog::SketchDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Desenhar peça"));
  setModal(true);
  setMinimumSize(780, 540);
  auto* linha = new QHBoxLayout(this);

  esquerda_ = new QWidget;
  esquerda_->setFixedWidth(330);
  auto* coluna = new QVBoxLayout(esquerda_);
  coluna->setContentsMargins(0, 0, 0, 0);

  auto* grupo_peca = new QGroupBox(QStringLiteral("Peça"));
  form_peca_ = new QFormLayout(grupo_peca);
  // The column is narrow: a row whose label and field do not fit side by side puts the field
  // under its label instead of clipping either.
  form_peca_->setRowWrapPolicy(QFormLayout::WrapLongRows);
  forma_ = new QComboBox;
  // Items go in the order of FORMAS, so the combo index is also the index into that vector;
  // forma_atual depends on it. Sorting the menu would break the link.
  for (const FormaSketch& forma : FORMAS) forma_->addItem(qtexto(forma.rotulo));
  form_peca_->addRow(QStringLiteral("Forma:"), forma_);
  rotulo_modo_ = new QLabel;
  modo_ = new QComboBox;
  form_peca_->addRow(rotulo_modo_, modo_);
  nome_ = new QLineEdit;
  nome_->setPlaceholderText(QStringLiteral("(automático pela forma)"));
  form_peca_->addRow(QStringLiteral("Nome:"), nome_);
  quantidade_ = caixas::inteiro(1, 100000, 1);
  form_peca_->addRow(QStringLiteral("Quantidade:"), quantidade_);
  tipo_ = lista_de(membros<PartType>().front());
  form_peca_->addRow(QStringLiteral("Tipo:"), tipo_);
  profundidade_ = caixas::spin(0.1, 1000, 3.0, QStringLiteral(" mm"), 1, caixas::passo_de_formulario(1));
  profundidade_->setToolTip(QString::fromUtf8(DICA_PROFUNDIDADE));
  form_peca_->addRow(QStringLiteral("Profundidade:"), profundidade_);
  rotacao_ = lista_de(RotationPolicy::QUARTER);
  form_peca_->addRow(QStringLiteral("Rotação permitida:"), rotacao_);
  coluna->addWidget(grupo_peca);

  grupo_medidas_ = new QGroupBox(QStringLiteral("Medidas"));
  form_medidas_ = new QFormLayout(grupo_medidas_);
  form_medidas_->setRowWrapPolicy(QFormLayout::WrapLongRows);
  coluna->addWidget(grupo_medidas_);

  auto* adicionar = new QPushButton(QStringLiteral("Adicionar ao projeto"));
  adicionar->setObjectName(tema::BOTAO_PRIMARIO);
  adicionar->setMinimumHeight(38);
  // In a QDialog a push button is auto-default, and Enter in a measure field would press it and
  // send a part.
  adicionar->setAutoDefault(false);
  coluna->addWidget(adicionar);

  auto* grupo_enviadas = new QGroupBox(QStringLiteral("Enviadas nesta sessão"));
  auto* caixa_enviadas = new QVBoxLayout(grupo_enviadas);
  enviadas_ = new QListWidget;
  enviadas_->setToolTip(QStringLiteral("Peças que este desenho já mandou para o projeto."));
  enviadas_->setWordWrap(true);
  enviadas_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The list takes the spare height and gives it back first: the column asks no more of the
  // screen than its least.
  enviadas_->setMinimumHeight(enviadas_->minimumSizeHint().height());
  enviadas_->setSizePolicy(enviadas_->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
  caixa_enviadas->addWidget(enviadas_);
  coluna->addWidget(grupo_enviadas, 1);
  // On a short screen the column scrolls, and the preview with its footer stays in sight.
  coluna_ = widgets::rolagem_vertical(esquerda_);
  linha->addWidget(coluna_);

  auto* direita = new QVBoxLayout;
  previa_ = new PreviaDesenho;
  direita->addWidget(previa_, 1);
  rodape_ = new QLabel(QStringLiteral("Escolha a forma e digite a medida; a peça aparece ao lado."));
  rodape_->setObjectName(tema::ROTULO_FRACO);
  // Part names typed by the user appear here, and automatic detection could read one as rich text.
  rodape_->setTextFormat(Qt::PlainText);
  rodape_->setWordWrap(true);
  direita->addWidget(rodape_);
  linha->addLayout(direita, 1);

  // Connected after the combos are filled, because the first item added changes the current index
  // and would run the slots before the dialog is complete. The two calls at the end set the first
  // state instead.
  connect(forma_, &QComboBox::currentIndexChanged, this, [this] { protegido([&] { aplicar_forma(); }); });
  connect(modo_, &QComboBox::currentIndexChanged, this, [this] { protegido([&] { reconstruir_campos(true); }); });
  connect(tipo_, &QComboBox::currentIndexChanged, this, [this] { protegido([&] { aplicar_tipo(); }); });
  connect(adicionar, &QPushButton::clicked, this, [this] { protegido([&] { enviar(); }); });

  aplicar_tipo();
  aplicar_forma();
}

const FormaSketch& SketchDialog::forma_atual() const {
  // An empty combo reports index -1, which is taken as the first shape.
  return FORMAS.at(static_cast<std::size_t>(std::max(0, forma_->currentIndex())));
}

const ModoForma& SketchDialog::modo_atual() const {
  // Valid only while modo_ lists the modes of the current shape, which is why aplicar_forma
  // refills it before anything asks for the mode.
  return forma_atual().modos.at(static_cast<std::size_t>(std::max(0, modo_->currentIndex())));
}

void SketchDialog::aplicar_tipo() {
  // The depth matters to engravings alone. Showing or hiding its row alters the height of the
  // column, so that is measured again.
  form_peca_->setRowVisible(profundidade_, escolhido<PartType>(*tipo_) == PartType::GRAVACAO);
  ajustar_coluna();
}

// Wrapped rows need more height than the window's layout asks for by itself.
void SketchDialog::ajustar_coluna() {
  // The order counts: style first, since it sets fonts and margins, then dropping the sizes the
  // layouts have cached, and last the measuring. Otherwise heightForWidth would answer with old
  // figures.
  esquerda_->ensurePolished();
  for (auto* filho : esquerda_->findChildren<QWidget*>()) filho->ensurePolished();
  for (auto* form : esquerda_->findChildren<QFormLayout*>()) form->invalidate();
  esquerda_->layout()->invalidate();
  esquerda_->setMinimumHeight(esquerda_->layout()->heightForWidth(esquerda_->width()));
  // As wide as the column and the scroll bar it may show.
  if (coluna_) coluna_->setFixedWidth(coluna_->minimumSizeHint().width());
}

void SketchDialog::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  protegido([&] {
    // The style sheet's sizes are known only now: the column may need more height, and the
    // list of parts sent its usual rows, which they get as far as the screen has room.
    ajustar_coluna();
    const QMargins margens = layout()->contentsMargins();
    // The height the list would like beyond its minimum: a hint of 190 over a minimum of 70 adds
    // 120 to the window.
    const int lista = std::max(0, enviadas_->sizeHint().height() - enviadas_->minimumHeight());
    const int altura = std::max(layout()->totalMinimumSize().height(),
                                esquerda_->minimumHeight() + lista + margens.top() + margens.bottom());
    // The window only grows here; a height that is already sufficient is kept.
    if (height() < altura) widgets::tamanho_inicial(*this, {width(), altura});
  });
}

void SketchDialog::aplicar_forma() {
  const FormaSketch& forma = forma_atual();
  {
    // Clearing and refilling change the current index, and each change would rebuild the fields
    // from a half-filled combo. The blocker ends with this scope, and the fields are rebuilt once
    // below.
    const QSignalBlocker calado(modo_);
    modo_->clear();
    for (const ModoForma& modo : forma.modos) modo_->addItem(qtexto(modo.rotulo));
    modo_->setCurrentIndex(0);
  }
  rotulo_modo_->setText(qtexto(forma.rotulo_modo) + QStringLiteral(":"));
  form_peca_->setRowVisible(modo_, forma.multimodo());
  // Values are not carried between shapes, even where the keys match: the width typed for a
  // rectangle does not reach the ellipse, which starts from its own default.
  reconstruir_campos(false);
}

void SketchDialog::reconstruir_campos(bool manter_valores) {
  std::map<std::string, double> anteriores;
  // Values are read before the rows go, because removeRow deletes the boxes that campos_ points
  // to. They return by key: a largura of 620 survives the change from straight to rounded corners,
  // while raio, new in that mode, starts at its default.
  if (manter_valores)
    for (const auto& [chave, caixa] : campos_) anteriores[chave] = valor_de(*caixa);
  campos_.clear();
  while (form_medidas_->rowCount() > 0) form_medidas_->removeRow(0);

  const ModoForma& modo = modo_atual();
  for (const CampoMedida& campo : modo.campos) {
    QAbstractSpinBox* caixa = caixa_de(campo);
    // The old value is set before the signal is connected, so restoring it does not redraw the
    // preview with some fields still absent.
    if (auto anterior = anteriores.find(campo.chave); anterior != anteriores.end()) dar_valor(*caixa, anterior->second);
    const auto atualizar = [this] { protegido([&] { atualizar_previa(); }); };
    if (auto* inteira = qobject_cast<QSpinBox*>(caixa))
      connect(inteira, &QSpinBox::valueChanged, this, atualizar);
    else
      connect(static_cast<QDoubleSpinBox*>(caixa), &QDoubleSpinBox::valueChanged, this, atualizar);
    form_medidas_->addRow(qtexto(campo.rotulo) + QStringLiteral(":"), caixa);
    campos_.emplace_back(campo.chave, caixa);
  }
  ajustar_coluna();
  grupo_medidas_->setToolTip(qtexto(modo.dica));
  // The tip comes before the preview so that a refusal from atualizar_previa replaces it and is
  // the sentence left in view.
  if (!modo.dica.empty()) mostrar_no_rodape(modo.dica);
  atualizar_previa();
}

ValoresDeMedida SketchDialog::valores() const {
  ValoresDeMedida v;
  for (const auto& [chave, caixa] : campos_) v[chave] = valor_de(*caixa);
  return v;
}

std::optional<Polygon> SketchDialog::construir_poligono() {
  // Cleared first so that a message from an earlier attempt cannot be shown for this one. Errors
  // outside the RavelinError family pass through to protegido.
  ultima_recusa_.reset();
  try {
    return modo_atual().construir(valores());
  } catch (const RavelinError& e) {
    ultima_recusa_ = e.what();
    return std::nullopt;
  }
}

void SketchDialog::atualizar_previa() {
  std::optional<Polygon> poligono = construir_poligono();
  // Noted before the polygon is moved into the preview, after which the local one should not be
  // consulted. With no polygon the preview is emptied rather than left showing the last good
  // shape.
  const bool recusado = !poligono;
  previa_->mostrar(std::move(poligono));
  // A valid drawing leaves the footer alone: the last sentence stays until another replaces it.
  if (recusado && ultima_recusa_) mostrar_no_rodape(*ultima_recusa_);
}

void SketchDialog::enviar() {
  // Built again from the fields, not taken from the preview, so the part matches the values at the
  // moment of the press.
  const std::optional<Polygon> poligono = construir_poligono();
  if (!poligono) {
    mostrar_no_rodape(ultima_recusa_.value_or("Medida inválida."));
    return;
  }
  std::string nome = texto_utf8(nome_->text().trimmed());
  // The counter moves only for automatic names and is common to all shapes: an unnamed circle and
  // then an unnamed star become "Círculo 1" and "Estrela 2".
  if (nome.empty()) nome = forma_atual().rotulo + " " + std::to_string(++contador_);
  const PartType tipo = escolhido<PartType>(*tipo_);
  PartPtr peca;
  try {
    // The hidden depth box keeps its value, so other types get 0 explicitly instead of a depth the
    // user cannot see.
    peca = Part::criar({.nome = nome,
                        .geometry = *poligono,
                        .quantidade = quantidade_->value(),
                        .rotacao_permitida = escolhido<RotationPolicy>(*rotacao_),
                        .tipo = tipo,
                        .profundidade_mm = tipo == PartType::GRAVACAO ? profundidade_->value() : 0.0,
                        .origem = "desenho"});
  } catch (const RavelinError& e) {
    mostrar_no_rodape(e.what());
    return;
  }
  emit peca_criada(peca);

  std::string linha = peca->nome + "  —  " + texto_curto(peca->largura_mm()) + " × " +
                      texto_curto(peca->altura_mm()) + " mm  (x" + std::to_string(peca->quantidade) + ")";
  if (peca->eh_gravacao()) linha += "  ·  gravação " + texto_curto(peca->profundidade_mm) + " mm";
  enviadas_->addItem(qtexto(linha));
  mostrar_no_rodape("'" + peca->nome + "' enviada para a lista de peças do projeto.");
  // Only the name is emptied. The measures stay for the next part, which would otherwise repeat
  // this name.
  nome_->clear();
}

void SketchDialog::mostrar_no_rodape(const std::string& texto) { rodape_->setText(qtexto(texto)); }

}  // namespace ravelin
