/*
 * Edits cutting tools in a form and manages the stored collection in a table with buttons. The
 * library dialog reads its list from the service, opens the form on a copy of the selected tool,
 * and passes the tool built from the fields back to the service before it reloads the table. The
 * form keeps lengths in millimetres behind fields that may show inches, and pairs each shown
 * number with its exact value so that rounding does not alter an untouched measure. Its
 * constructor must fill the fields, switch the unit and only then take the snapshot used to detect
 * unsaved edits. Table rows can be sorted, so each row carries its index into the loaded list.
 */
#include "ui/tool_library.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/enums.h"
#include "core/numeros.h"
#include "ui/caixas.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {

namespace {

struct FaixaMm {
  double minimo, maximo;
  int casas;
  double passo;
};

// The millimetre range of each length field; a unit switch scales from it, never from the
// range the field shows, so switching back and forth does not drift.
FaixaMm faixa_mm(FerramentaDialog::Comprimento c) {
  // The shank and length fields start at zero because zero there means not informed. A cutting
  // diameter is required, so its range starts above zero.
  switch (c) {
    case FerramentaDialog::DIAMETRO: return {0.05, 100.0, 3, 0.5};
    case FerramentaDialog::HASTE: return {0.0, 100.0, 3, 0.5};
    default: return {0.0, 400.0, 1, 1.0};
  }
}

// Each caller sets the value once the box exists.
QDoubleSpinBox* numero(double minimo, double maximo, int casas, double passo, const QString& sufixo = {}) {
  return caixas::spin(minimo, maximo, minimo, sufixo, casas, passo);
}

// Each entry stores the enum's number as item data, and the code reads that data instead of the
// position, so the entries can be reordered or relabelled without changing what is saved.
template <class E>
QComboBox* lista_de() {
  auto* lista = new QComboBox;
  for (E e : membros<E>()) lista->addItem(qtexto(label(e)), static_cast<int>(e));
  return lista;
}

template <class E>
void escolher(QComboBox& lista, E e) {
  // findData() gives -1 for a value not in the list; the first entry is then selected, instead of
  // leaving the box with no choice.
  lista.setCurrentIndex(std::max(0, lista.findData(static_cast<int>(e))));
}

template <class E>
E escolhido(const QComboBox& lista) {
  return static_cast<E>(lista.currentData().toInt());
}

// The literals hold UTF-8 accents, which must be decoded as such to show correctly.
QString aspas(const char* texto) { return QString::fromUtf8(texto); }

const QString AJUDA_UNIDADE = aspas(
    "Como você comprou a ferramenta.\n\nEm polegada, os campos de medida passam a pedir e mostrar polegada — você "
    "digita 0,25 na fresa de 1/4\", e não 6,35. A fração aparece escrita abaixo da geometria.\n\nPor dentro o "
    "programa continua calculando tudo em milímetro, e é em milímetro que a medida é gravada: trocar a unidade não "
    "muda a ferramenta, muda só como ela é lida.");
const QString AJUDA_DIAMETRO = aspas(
    "Diâmetro de corte da ferramenta — e o **kerf** do programa: é a largura de material que ela come.\n\nNuma "
    "ponta em V o diâmetro é o do corpo; a largura do risco depende da profundidade e o programa calcula sozinho.");
const QString AJUDA_ANGULO = aspas(
    "Ângulo total da ponta em V. Define a largura do risco: num V de 90° a largura é o dobro da profundidade.");
const QString AJUDA_CORTES = aspas(
    "Quantas arestas de corte (navalhas) a ferramenta tem.\n\nEntra na conta da carga por dente: com o dobro de "
    "cortes, o mesmo avanço tira metade do cavaco por dente. Fresa de 1 corte é a indicada para acrílico e "
    "alumínio, que precisam de cavaco grosso para não derreter.");
const QString AJUDA_HASTE = aspas(
    "Diâmetro do encaixe na pinça do spindle — 1/8\", 1/4\", 6 mm, 8 mm. Zero quando não informado.");
const QString AJUDA_COMPRIMENTO = aspas(
    "Comprimento da aresta de corte (parte cortante).\n\nLimita a espessura que a ferramenta vence: uma fresa com "
    "20 mm de aresta não corta chapa de 25 mm. O programa avisa quando o corte pedido passa desse valor.");
const QString AJUDA_ROTACAO = aspas(
    "Rotação do eixo-árvore (spindle) durante o corte.\n\nFerramenta grande gira mais devagar que ferramenta "
    "pequena. Rotação alta demais com avanço baixo queima o material e a fresa.");
const QString AJUDA_AVANCO = aspas(
    "Velocidade com que a ferramenta caminha no plano da chapa, em mm por minuto.\n\nÉ o par da rotação: os dois "
    "juntos definem a espessura do cavaco. Confira a carga por dente que aparece abaixo.");
const QString AJUDA_MERGULHO = aspas(
    "Velocidade de descida em Z ao entrar no material, em mm por minuto.\n\nSempre menor que o avanço de corte: no "
    "mergulho é o centro da fresa que trabalha, e ali a velocidade de corte é zero. Mergulhar rápido demais é a "
    "causa mais comum de fresa quebrada.");
const QString AJUDA_PASSE = aspas(
    "Quanto a ferramenta desce a cada passe.\n\nRegra de bolso para madeira: até o valor do diâmetro (fresa de 6 "
    "mm, passe de 6 mm). Em alumínio, uma fração disso. Zero significa cortar a espessura inteira de uma vez — só "
    "para material fino.");

QString curto(double v) { return qtexto(texto_curto(v)); }

// Turns the zero that a field shows for "not informed" back into an absent value. The exact
// comparison is enough because an empty measure is loaded as exactly 0.0.
std::optional<double> se_positivo(double v) { return v == 0.0 ? std::nullopt : std::optional<double>(v); }

}  // namespace

FerramentaDialog::FerramentaDialog(QWidget* parent, std::optional<Tool> inicial) : QDialog(parent) {
  // Works on a copy, so the caller's tool is untouched whether the form is accepted or cancelled.
  const Tool t = inicial ? *inicial : Tool(ToolCampos{.nome = "Nova fresa"});
  // Neither the id nor the catalogue mark has a field on the form. They are kept here and put back
  // by ferramenta(), so that an edit keeps the identity of the stored tool.
  id_ = t.id;
  do_catalogo_ = t.do_catalogo;
  setWindowTitle(QStringLiteral("Ferramenta"));
  setMinimumWidth(520);

  auto* raiz = new QVBoxLayout(this);
  // The four groups scroll on a short screen; OK and Cancel stay in sight under them.
  auto* grupos = new QWidget;
  auto* coluna = new QVBoxLayout(grupos);
  coluna->setContentsMargins(0, 0, 0, 0);

  auto* identificacao = new QGroupBox(QStringLiteral("Identificação"));
  auto* fi = new QFormLayout(identificacao);
  nome = new QLineEdit(qtexto(t.nome));
  aviso_nome = widgets::aviso_de_campo();
  // The name and its warning share one column widget, so the warning appears right under the field
  // within the same form row.
  auto* coluna_nome = new QWidget;
  auto* vn = new QVBoxLayout(coluna_nome);
  vn->setContentsMargins(0, 0, 0, 0);
  vn->addWidget(nome);
  vn->addWidget(aviso_nome);
  fi->addRow(widgets::rotulo_obrigatorio(QStringLiteral("Nome:")), coluna_nome);
  tipo = lista_de<ToolType>();
  escolher(*tipo, t.tipo);
  fi->addRow(QStringLiteral("Tipo:"), tipo);
  // Millimetre comes first and is therefore selected on creation, in step with the length fields,
  // which are built in millimetres. The tool's own unit is applied near the end of the
  // constructor.
  unidade = new QComboBox;
  unidade->addItem(QStringLiteral("Milímetro"), static_cast<int>(Unit::MM));
  unidade->addItem(QStringLiteral("Polegada"), static_cast<int>(Unit::INCH));
  fi->addRow(QStringLiteral("Cadastrada em:"), widgets::com_ajuda(unidade, AJUDA_UNIDADE));
  materiais_indicados = new QLineEdit(qtexto(t.materiais_indicados));
  materiais_indicados->setPlaceholderText(QStringLiteral("MDF, compensado, acrílico..."));
  fi->addRow(QStringLiteral("Materiais indicados:"), materiais_indicados);
  coluna->addWidget(identificacao);

  auto* geometria = new QGroupBox(QStringLiteral("Geometria"));
  auto* fg = new QFormLayout(geometria);
  // Takes the value in millimetres whatever unit the tool was registered in; trocar_unidade()
  // converts the fields afterwards. The box rounds the value to its decimals, and the exact one is
  // recorded further down.
  auto comprimento = [](Comprimento c, double valor) {
    const FaixaMm f = faixa_mm(c);
    auto* campo = numero(f.minimo, f.maximo, f.casas, f.passo, QStringLiteral(" mm"));
    campo->setValue(valor);
    return campo;
  };
  diametro = comprimento(DIAMETRO, t.diametro_mm);
  fg->addRow(QStringLiteral("Diâmetro (kerf):"), widgets::com_ajuda(diametro, AJUDA_DIAMETRO));
  angulo = numero(1, 179, 1, 5, QStringLiteral("°"));
  // A tool with no angle still gets 90 in the field, ready in case the type is changed to one that
  // uses it. ferramenta() leaves the angle out for the other types.
  angulo->setValue(t.angulo_v_graus.value_or(90.0));
  linha_angulo = widgets::com_ajuda(angulo, AJUDA_ANGULO);
  fg->addRow(QStringLiteral("Ângulo da ponta:"), linha_angulo);
  numero_cortes = caixas::inteiro(1, 12, t.numero_cortes);
  fg->addRow(QStringLiteral("Número de cortes:"), widgets::com_ajuda(numero_cortes, AJUDA_CORTES));
  helice = lista_de<Helice>();
  escolher(*helice, t.helice);
  fg->addRow(QStringLiteral("Hélice:"), helice);
  // An absent measure is shown as zero, and se_positivo() reverses this when the tool is built.
  haste = comprimento(HASTE, t.diametro_haste_mm.value_or(0.0));
  fg->addRow(QStringLiteral("Diâmetro da haste:"), widgets::com_ajuda(haste, AJUDA_HASTE));
  comprimento_util = comprimento(COMPRIMENTO_UTIL, t.comprimento_util_mm.value_or(0.0));
  fg->addRow(QStringLiteral("Comprimento de corte:"), widgets::com_ajuda(comprimento_util, AJUDA_COMPRIMENTO));
  comprimento_total = comprimento(COMPRIMENTO_TOTAL, t.comprimento_total_mm.value_or(0.0));
  fg->addRow(QStringLiteral("Comprimento total:"), comprimento_total);
  material = lista_de<MaterialFerramenta>();
  escolher(*material, t.material_ferramenta);
  fg->addRow(QStringLiteral("Material:"), material);
  revestimento = new QLineEdit(qtexto(t.revestimento));
  revestimento->setPlaceholderText(QStringLiteral("TiAlN, ZrN, diamante... (opcional)"));
  fg->addRow(QStringLiteral("Revestimento:"), revestimento);
  coluna->addWidget(geometria);

  auto* parametros = new QGroupBox(QStringLiteral("Parâmetros de corte"));
  auto* fp = new QFormLayout(parametros);
  rpm = numero(1000, 60000, 0, 1000, QStringLiteral(" rpm"));
  rpm->setValue(t.rpm);
  fp->addRow(QStringLiteral("Rotação:"), widgets::com_ajuda(rpm, AJUDA_ROTACAO));
  avanco = numero(1, 30000, 0, 100, QStringLiteral(" mm/min"));
  avanco->setValue(t.avanco_mm_min);
  fp->addRow(QStringLiteral("Avanço de corte:"), widgets::com_ajuda(avanco, AJUDA_AVANCO));
  mergulho = numero(1, 10000, 0, 50, QStringLiteral(" mm/min"));
  mergulho->setValue(t.avanco_mergulho_mm_min);
  fp->addRow(QStringLiteral("Avanço de mergulho:"), widgets::com_ajuda(mergulho, AJUDA_MERGULHO));
  profundidade_passe = numero(0, 100, 2, 0.5, QStringLiteral(" mm"));
  profundidade_passe->setValue(t.profundidade_passe_mm);
  fp->addRow(QStringLiteral("Profundidade por passe:"), widgets::com_ajuda(profundidade_passe, AJUDA_PASSE));
  rotulo_calculo = new QLabel;
  rotulo_calculo->setObjectName(tema::ROTULO_FRACO);
  rotulo_calculo->setWordWrap(true);
  // The text set by recalcular() contains bold and line-break tags, so the format is fixed instead
  // of left to detection.
  rotulo_calculo->setTextFormat(Qt::RichText);
  fp->addRow(rotulo_calculo);
  coluna->addWidget(parametros);

  auto* referencia = new QGroupBox(QStringLiteral("Referência (opcional)"));
  auto* fr = new QFormLayout(referencia);
  fabricante = new QLineEdit(qtexto(t.fabricante));
  fr->addRow(QStringLiteral("Fabricante:"), fabricante);
  codigo = new QLineEdit(qtexto(t.codigo));
  fr->addRow(QStringLiteral("Código:"), codigo);
  observacoes = new QPlainTextEdit(qtexto(t.observacoes));
  observacoes->setMaximumHeight(60);
  fr->addRow(QStringLiteral("Observações:"), observacoes);
  coluna->addWidget(referencia);

  QWidget* rolagem = widgets::rolagem_vertical(grupos);
  raiz->addWidget(rolagem, 1);
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  raiz->addWidget(botoes);

  // The stored millimetres stay exact behind the rounded display until the field is edited.
  const std::map<Comprimento, double> guardados{{DIAMETRO, t.diametro_mm},
                                                {HASTE, t.diametro_haste_mm.value_or(0.0)},
                                                {COMPRIMENTO_UTIL, t.comprimento_util_mm.value_or(0.0)},
                                                {COMPRIMENTO_TOTAL, t.comprimento_total_mm.value_or(0.0)}};
  for (Comprimento c : CAMPOS_DE_COMPRIMENTO) {
    casas_em_mm_[c] = faixa_mm(c).casas;
    // Pairs what the box shows after rounding with the stored value. A diameter of 0.396875 mm
    // shows as 0.397, so the pair is {0.397, 0.396875}, and mm() returns the second while the box
    // still reads 0.397.
    exato_mm_[c] = {campo(c)->value(), guardados.at(c)};
  }

  // The connections are made after the fields are filled, so loading a tool does not run the
  // calculation for each value set.
  connect(botoes, &QDialogButtonBox::accepted, this, [this] { guardar(this, [&] { confirmar(); }); });
  connect(botoes, &QDialogButtonBox::rejected, this, [this] { guardar(this, [&] { reject(); }); });
  for (QDoubleSpinBox* c : {rpm, avanco, diametro})
    connect(c, &QDoubleSpinBox::valueChanged, this, [this] { guardar(this, [&] { recalcular(); }); });
  connect(numero_cortes, &QSpinBox::valueChanged, this, [this] { guardar(this, [&] { recalcular(); }); });
  connect(tipo, &QComboBox::currentIndexChanged, this, [this] {
    guardar(this, [&] {
      // The angle row is updated first, as the type alone decides whether it is shown; the figures
      // are then refreshed.
      atualizar_angulo();
      recalcular();
    });
  });
  connect(unidade, &QComboBox::currentIndexChanged, this, [this] { guardar(this, [&] { trocar_unidade(); }); });

  atualizar_angulo();
  {
    // Selecting the stored unit runs the switch once, before the snapshot.
    const QSignalBlocker bloqueio(unidade);
    escolher(*unidade, t.unidade == Unit::INCH ? Unit::INCH : Unit::MM);
  }
  // Called by hand because the signal was blocked. It returns at once when the unit is already the
  // one in the fields, so recalcular() is still needed after it to fill the label.
  trocar_unidade();
  recalcular();
  // Must follow every change made by the constructor. Taken earlier, the unit switch would count
  // as an edit, and closing an untouched form would ask about discarding it.
  estado_inicial_ = widgets::estado_dos_campos(*this);

  // The whole form where the screen has room for it.
  ensurePolished();
  // The height that the scroll area would hide at its own size hint. Adding it to the dialog's
  // hint makes room for the full form; a negative difference counts as zero, so the dialog is not
  // made smaller.
  const int sem_rolar = grupos->sizeHint().height() - rolagem->sizeHint().height();
  widgets::tamanho_inicial(*this, sizeHint() + QSize(0, std::max(0, sem_rolar)));
}

QDoubleSpinBox* FerramentaDialog::campo(Comprimento c) const {
  switch (c) {
    case DIAMETRO: return diametro;
    case HASTE: return haste;
    case COMPRIMENTO_UTIL: return comprimento_util;
    default: return comprimento_total;
  }
}

double FerramentaDialog::mm(Comprimento c) const {
  const double mostrado = campo(c)->value();
  auto exato = exato_mm_.find(c);
  if (exato != exato_mm_.end() && exato->second.first == mostrado) return exato->second.second;
  return unidade_dos_campos_ == Unit::INCH ? mostrado * POLEGADA_MM : mostrado;
}

// Converts the fields without changing the measures. For each one the exact millimetres are read,
// the box is set up for the new unit, and the new shown number is paired with the same
// millimetres, so repeated switching adds no error.
void FerramentaDialog::trocar_unidade() {
  const Unit escolhida = escolhido<Unit>(*unidade);
  if (escolhida == unidade_dos_campos_) return;
  const bool para_polegada = escolhida == Unit::INCH;
  for (Comprimento c : CAMPOS_DE_COMPRIMENTO) {
    QDoubleSpinBox* f = campo(c);
    // Read before the box is altered, while the field and unidade_dos_campos_ still agree on the
    // old unit; later the shown number would be converted by the wrong rule.
    const double exato = mm(c);
    const FaixaMm faixa = faixa_mm(c);
    // The limits and the value share this factor: in inches 6.35 mm becomes 0.25 and the upper
    // limit of 100 mm about 3.937.
    const double escala = para_polegada ? 1.0 / POLEGADA_MM : 1.0;
    // Changing the range or the value can emit valueChanged, which would run recalcular() while
    // some fields are in the old unit and others in the new.
    const QSignalBlocker bloqueio(f);
    // Decimals first: the range and the value are rounded to the decimals the field has.
    f->setDecimals(para_polegada ? CASAS_POL : casas_em_mm_[c]);
    f->setRange(faixa.minimo * escala, faixa.maximo * escala);
    f->setSingleStep(para_polegada ? PASSO_POL : PASSO_MM);
    f->setSuffix(para_polegada ? QStringLiteral("\"") : QStringLiteral(" mm"));
    f->setValue(exato * escala);
    // The number is read back from the box, not taken from the product, because mm() compares it
    // with what the box holds after rounding.
    exato_mm_[c] = {f->value(), exato};
  }
  // Set after the loop, since mm() relies on the old unit for each field not yet switched.
  unidade_dos_campos_ = escolhida;
  recalcular();
}

void FerramentaDialog::recalcular() {
  // Feed divided by the cuts made per minute. At 3000 mm/min, 18000 rpm and 2 cuts it is 3000 /
  // 36000 = 0.083 mm, between the two limits below, so no warning is added. The lower bounds of 1
  // rule out a division by zero.
  const double carga = avanco->value() / (std::max(1.0, rpm->value()) * std::max(1, numero_cortes->value()));
  QStringList pedacos{QStringLiteral("Carga por dente: <b>%1 mm</b>").arg(qtexto(texto_fixo(carga, 3)))};
  if (carga < 0.02) pedacos << QStringLiteral("— baixa: a ferramenta esfrega e esquenta");
  else if (carga > 0.3) pedacos << QStringLiteral("— alta: risco de lascar a aresta");
  if (unidade_dos_campos_ == Unit::INCH) {
    QStringList leituras;
    for (auto [c, rotulo] : {std::pair{DIAMETRO, "Diâmetro"}, std::pair{HASTE, "Haste"}}) {
      const double v = mm(c);
      // A shank of zero was not informed, so it is left out of the reading instead of appearing as
      // 0 mm.
      if (v <= 0.0) continue;
      // An empty result means there is no fraction to show for this measure; the inches are then
      // written with four decimals.
      std::string medida = fracao_polegada(v);
      if (medida.empty()) medida = texto_fixo(mm_para_polegadas(v), 4) + "\"";
      // The swap of point for comma runs over the finished reading, so a label that contained a
      // point would be changed as well.
      leituras << QStringLiteral("%1: %2 (%3 mm)")
                      .arg(QString::fromUtf8(rotulo), qtexto(medida), qtexto(texto_fixo(v, 2)))
                      .replace(QChar('.'), QChar(','));
    }
    pedacos << QStringLiteral("<br>") + leituras.join(QStringLiteral(" · "));
  }
  rotulo_calculo->setText(pedacos.join(QChar(' ')));
}

// Needs the angle row to be in its form already, since it finds the layout through the parent
// widget. Hiding the widget alone would leave its caption behind; setRowVisible() hides both.
void FerramentaDialog::atualizar_angulo() {
  const bool usa = usa_angulo(escolhido<ToolType>(*tipo));
  linha_angulo->setVisible(usa);
  if (auto* forma = qobject_cast<QFormLayout*>(linha_angulo->parentWidget()->layout()))
    forma->setRowVisible(linha_angulo, usa);
}

// Builds a new tool from the fields at each call and changes nothing in the form, so it can be
// called to test the values and again to fetch them. Lengths go through mm() and come out in
// millimetres whatever unit is shown.
Tool FerramentaDialog::ferramenta() const {
  ToolCampos c;
  c.id = id_;
  c.do_catalogo = do_catalogo_;
  c.nome = texto_utf8(nome->text().trimmed());
  c.tipo = escolhido<ToolType>(*tipo);
  c.helice = escolhido<Helice>(*helice);
  c.material_ferramenta = escolhido<MaterialFerramenta>(*material);
  c.diametro_mm = mm(DIAMETRO);
  c.numero_cortes = numero_cortes->value();
  // The hidden field still holds a number, so the type is checked here to keep an unused angle out
  // of the tool.
  if (usa_angulo(c.tipo)) c.angulo_v_graus = angulo->value();
  c.diametro_haste_mm = se_positivo(mm(HASTE));
  c.comprimento_util_mm = se_positivo(mm(COMPRIMENTO_UTIL));
  c.comprimento_total_mm = se_positivo(mm(COMPRIMENTO_TOTAL));
  c.revestimento = texto_utf8(revestimento->text().trimmed());
  c.materiais_indicados = texto_utf8(materiais_indicados->text().trimmed());
  c.fabricante = texto_utf8(fabricante->text().trimmed());
  c.codigo = texto_utf8(codigo->text().trimmed());
  c.observacoes = texto_utf8(observacoes->toPlainText().trimmed());
  c.rpm = rpm->value();
  c.avanco_mm_min = avanco->value();
  c.avanco_mergulho_mm_min = mergulho->value();
  c.profundidade_passe_mm = profundidade_passe->value();
  // Records how the measures are to be shown next time; it does not affect the lengths set above.
  c.unidade = escolhido<Unit>(*unidade);
  return Tool(std::move(c));
}

void FerramentaDialog::confirmar() {
  if (!widgets::exigir_preenchido(*nome, *aviso_nome,
                                  aspas("Dê um nome à ferramenta — \"Fresa 6 mm 2 cortes\", \"Bico 45 A\". É por "
                                        "ele que você a escolhe no painel.")))
    return;
  // The tool is built here just to find out whether its values are accepted, and the result is
  // dropped. On failure the form stays open with what was typed; on success the caller builds it
  // again after exec().
  if (!guardar(this, "Ferramenta inválida", [&] { ferramenta(); })) return;
  accept();
}

// QDialog sends the Escape key and the window's close button here too, so each of these ways out
// goes through the same question about unsaved edits. Refusing to discard leaves the form open.
void FerramentaDialog::reject() {
  if (widgets::confirmar_descarte_do_formulario(*this, estado_inicial_)) QDialog::reject();
}

// A null service is replaced by a new one, so the methods below can use servico without testing
// it. A service that is passed in is shared with the caller.
BibliotecaFerramentasDialog::BibliotecaFerramentasDialog(QWidget* parent, std::shared_ptr<ToolService> s)
    : QDialog(parent), servico(s ? std::move(s) : std::make_shared<ToolService>()) {
  setWindowTitle(QStringLiteral("Biblioteca de ferramentas"));
  widgets::tamanho_inicial(*this, {1000, 560});
  setSizeGripEnabled(true);
  auto* raiz = new QVBoxLayout(this);
  auto* dica = new QLabel(aspas(
      "Os parâmetros de corte são <b>ponto de partida</b>: dependem do material, da máquina e do estado da "
      "ferramenta. Ajuste-os pela sua experiência e pela tabela do fabricante — e confira a carga por dente ao "
      "editar."));
  dica->setObjectName(tema::ROTULO_FRACO);
  dica->setWordWrap(true);
  raiz->addWidget(dica);

  tabela = new QTableWidget(0, COLUNAS);
  tabela->setHorizontalHeaderLabels({QStringLiteral("Ferramenta"), QStringLiteral("Tipo"), aspas("Ø (kerf)"),
                                     QStringLiteral("Cortes"), QStringLiteral("RPM"), aspas("Avanço"),
                                     QStringLiteral("Mergulho"), QStringLiteral("Passe"), QStringLiteral("Materiais")});
  tabela->verticalHeader()->hide();
  tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabela->setSelectionMode(QAbstractItemView::SingleSelection);
  tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabela->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  widgets::ligar_ordenacao(*tabela, 0);
  raiz->addWidget(tabela, 1);

  auto* linha = new QHBoxLayout;
  auto botao = [&](const QString& texto, void (BibliotecaFerramentasDialog::*acao)()) {
    auto* b = new QPushButton(texto);
    // The click comes long after this lambda has returned, so the method pointer is captured by
    // value.
    connect(b, &QPushButton::clicked, this, [this, acao] { guardar(this, [&] { (this->*acao)(); }); });
    linha->addWidget(b);
  };
  botao(QStringLiteral("Adicionar"), &BibliotecaFerramentasDialog::adicionar);
  botao(QStringLiteral("Editar"), &BibliotecaFerramentasDialog::editar);
  botao(QStringLiteral("Duplicar"), &BibliotecaFerramentasDialog::duplicar);
  botao(QStringLiteral("Remover"), &BibliotecaFerramentasDialog::remover);
  botao(aspas("Restaurar catálogo"), &BibliotecaFerramentasDialog::restaurar_catalogo);
  linha->addStretch(1);
  raiz->addLayout(linha);
  // A Close button has the reject role, so it reports through rejected() and not accepted().
  auto* fechar = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(fechar, &QDialogButtonBox::rejected, this, &QDialog::reject);
  raiz->addWidget(fechar);
  connect(tabela, &QTableWidget::cellDoubleClicked, this, [this] { guardar(this, [&] { editar(); }); });

  recarregar();
}

// Reads the list again and rebuilds the table from nothing. With an id, the row of that tool is
// selected at the end; without one, or if the id is not in the list, no row is selected here.
void BibliotecaFerramentasDialog::recarregar(std::optional<std::int64_t> id_selecionado) {
  // Cleared before the service is asked, so a failed read leaves an empty table and not rows that
  // no longer match the stored tools.
  ferramentas.clear();
  guardar(this, "Biblioteca de ferramentas", [&] { ferramentas = servico->listar(); });
  // With sorting on, filling a cell of the sorted column would move its row at once, and the
  // remaining cells of that tool would land in another row.
  tabela->setSortingEnabled(false);
  // Going through zero discards the old items and the selection, so nothing from the previous list
  // survives in reused rows.
  tabela->setRowCount(0);
  tabela->setRowCount(static_cast<int>(ferramentas.size()));
  for (int i = 0; i < static_cast<int>(ferramentas.size()); ++i) {
    const Tool& f = ferramentas[static_cast<std::size_t>(i)];
    const QList<QTableWidgetItem*> celulas{
        new QTableWidgetItem(qtexto(f.nome)),
        new QTableWidgetItem(qtexto(label(f.tipo))),
        widgets::celula_numerica(qtexto(f.diametro_texto()), f.diametro_mm),
        widgets::celula_numerica(QString::number(f.numero_cortes), f.numero_cortes),
        widgets::celula_numerica(curto(f.rpm) + QStringLiteral(" rpm"), f.rpm),
        widgets::celula_numerica(curto(f.avanco_mm_min), f.avanco_mm_min),
        widgets::celula_numerica(curto(f.avanco_mergulho_mm_min), f.avanco_mergulho_mm_min),
        widgets::celula_numerica(curto(f.profundidade_passe_mm) + QStringLiteral(" mm"), f.profundidade_passe_mm),
        new QTableWidgetItem(qtexto(f.materiais_indicados))};
    // The notes serve as the tooltip; a tool without notes shows its generated description
    // instead.
    const QString dica = qtexto(f.observacoes.empty() ? f.descricao() : f.observacoes);
    for (int coluna = 0; coluna < COLUNAS; ++coluna) {
      celulas[coluna]->setToolTip(dica);
      tabela->setItem(i, coluna, celulas[coluna]);
    }
    // Row and list index are still equal at this point. The index is stored with the row because
    // sorting will separate the two.
    widgets::marcar_indice(*tabela, i, i);
  }
  tabela->setSortingEnabled(true);
  tabela->resizeColumnsToContents();
  if (!id_selecionado) return;
  for (int linha = 0; linha < tabela->rowCount(); ++linha) {
    // The rows have been sorted by now, so the tool is found through the stored index and not
    // through the row number.
    const int indice = tabela->item(linha, 0)->data(Qt::UserRole).toInt();
    if (ferramentas[static_cast<std::size_t>(indice)].id == id_selecionado) {
      tabela->selectRow(linha);
      tabela->setCurrentCell(linha, 0);
      break;
    }
  }
}

// Returns a copy, so the tool stays valid after recarregar() has replaced the list. Nothing
// selected or an index outside the list gives no value, and the callers then do nothing.
std::optional<Tool> BibliotecaFerramentasDialog::selecionada() const {
  // A table can keep a current cell with no row selected; testing the selection prevents an action
  // on a tool that is not highlighted.
  if (tabela->selectedItems().isEmpty()) return std::nullopt;
  const int indice = widgets::indice_do_modelo(*tabela);
  if (indice < 0 || indice >= static_cast<int>(ferramentas.size())) return std::nullopt;
  return ferramentas[static_cast<std::size_t>(indice)];
}

void BibliotecaFerramentasDialog::adicionar() {
  FerramentaDialog formulario(this);
  if (formulario.exec() == QDialog::Accepted) salvar(formulario.ferramenta());
}

void BibliotecaFerramentasDialog::editar() {
  const auto atual = selecionada();
  if (!atual) return;
  FerramentaDialog formulario(this, *atual);
  // The form is only hidden after exec(), not destroyed, so its fields can still be read here.
  if (formulario.exec() == QDialog::Accepted) salvar(formulario.ferramenta());
}

void BibliotecaFerramentasDialog::salvar(Tool ferramenta) {
  // If saving fails the table is not reloaded, which keeps the current rows and selection as they
  // were.
  if (!guardar(this, "Ferramenta", [&] { servico->salvar(ferramenta); })) return;
  recarregar(ferramenta.id);
}

void BibliotecaFerramentasDialog::duplicar() {
  const auto atual = selecionada();
  if (!atual) return;
  std::optional<std::int64_t> id_copia;
  // The id comes from the tool the service returns, so the copy ends up selected and not the
  // original.
  if (!guardar(this, "Ferramenta", [&] { id_copia = servico->duplicar(*atual).id; })) return;
  recarregar(id_copia);
}

void BibliotecaFerramentasDialog::remover() {
  const auto atual = selecionada();
  // A tool without an id has no stored record to delete, so no question is asked.
  if (!atual || !atual->id) return;
  if (QMessageBox::question(this, QStringLiteral("Remover ferramenta"),
                            QStringLiteral("Remover '%1' da biblioteca?").arg(qtexto(atual->nome)),
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  guardar(this, "Ferramenta", [&] { servico->excluir(*atual->id); });
  // Reloads whether or not the removal worked, so the table shows what the service actually holds.
  recarregar();
}

void BibliotecaFerramentasDialog::restaurar_catalogo() {
  std::size_t repostas = 0;
  // The number of tools returned is the number put back, and zero means that none was missing.
  // After a failure the method ends here, without the message that the catalogue is complete.
  if (!guardar(this, "Ferramenta", [&] { repostas = servico->semear_padroes().size(); })) return;
  recarregar();
  QMessageBox::information(this, QStringLiteral("Catálogo de fábrica"),
                           repostas ? QStringLiteral("%1 ferramenta(s) reposta(s). As suas não foram alteradas.")
                                          .arg(repostas)
                                    : QStringLiteral("O catálogo de fábrica já está completo."));
}

}  // namespace ravelin
