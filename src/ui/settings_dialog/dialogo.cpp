// The three tabs of the settings, their controls and the way back to a record.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/faixas.h"
#include "ui/caixas.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"
#include "ui/settings_dialog.h"
#include "ui/settings_dialog/ajudas.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {

namespace {

using namespace ajudas_de_configuracao;

// Qt shows the special text in place of the number whenever the box stands at its minimum, so
// no_zero reads at minimo, which is 0 just where the range starts there. value() still returns the
// number. An empty text leaves the minimum shown as a number.
QDoubleSpinBox* spin(double minimo, double maximo, const QString& sufixo, int casas = 1, const QString& no_zero = {}) {
  QDoubleSpinBox* caixa = caixas::spin(minimo, maximo, minimo, sufixo, casas, 1.0);
  if (!no_zero.isEmpty()) caixa->setSpecialValueText(no_zero);
  return caixa;
}

// Takes the limits from core/faixas.h, so the box follows when a range changes there.
QDoubleSpinBox* spin(const Faixa& faixa, const QString& sufixo, int casas = 1, const QString& no_zero = {}) {
  return spin(faixa.minimo, faixa.maximo, sufixo, casas, no_zero);
}

// The time box is whole seconds.
constexpr int TEMPO_MINIMO = static_cast<int>(FAIXA_TEMPO_LIMITE_S.minimo);
// The cast drops any fraction, so the box cannot offer a second beyond the upper limit.
constexpr int TEMPO_MAXIMO = static_cast<int>(FAIXA_TEMPO_LIMITE_S.maximo);
// The record keeps the remnant area in mm² and the box shows cm². preencher divides by this and
// preferencias multiplies: 50 000 mm² reads 500 cm² and goes back as 50 000.
constexpr double MM2_POR_CM2 = 100.0;

// Each entry carries its enumerator as data, so reading and selecting do not depend on the label
// or its position. The combo is created without a parent; the form it is added to gives it one.
QComboBox* combo_qualidade() {
  auto* lista = new QComboBox;
  for (NestingQuality q : membros<NestingQuality>()) lista->addItem(qtexto(label(q)), static_cast<int>(q));
  return lista;
}

// findData gives -1 for a value that is not in the list; max turns it into 0, the first entry,
// because index -1 would leave the combo with nothing selected and no data to read back.
void escolher(QComboBox& lista, int dado) { lista.setCurrentIndex(std::max(0, lista.findData(dado))); }

// The cast is valid because combo_qualidade puts nothing but enumerators in the list, and Qt
// selects the first entry as soon as it is added.
NestingQuality qualidade_de(const QComboBox& lista) { return static_cast<NestingQuality>(lista.currentData().toInt()); }

// A column of titled groups, each a form, with the spare height at the bottom.
class Coluna {
 public:
  // The tab widget has no parent yet; whoever receives it from terminar takes it over.
  Coluna() : aba_(new QWidget), layout_(new QVBoxLayout(aba_)) {}
  // Opens a group, and the rows added from then on go into it until the next call. It must come
  // before the first linha or marca, which use form_ without a check.
  QFormLayout& grupo(const QString& titulo) {
    auto* caixa = new QGroupBox(titulo);
    form_ = new QFormLayout(caixa);
    layout_->addWidget(caixa);
    return *form_;
  }
  // com_ajuda joins the control and its help in one widget, which becomes the field of the row;
  // the caller keeps its own pointer to the bare control.
  void linha(const QString& rotulo, QWidget* campo, const char* ajuda) {
    form_->addRow(rotulo, widgets::com_ajuda(campo, QString::fromUtf8(ajuda)));
  }
  // Added without a label, so the check box spans both columns of the form. Returns the box
  // itself, not the wrapper, since the dialog reads its state later.
  QCheckBox* marca(const QString& texto, const char* ajuda) {
    auto* caixa = new QCheckBox(texto);
    form_->addRow(widgets::com_ajuda(caixa, QString::fromUtf8(ajuda)));
    return caixa;
  }
  // Goes below the groups added so far, outside any form. Call it before terminar, or the note
  // lands under the stretch.
  void aviso(QLabel* rotulo) { layout_->addWidget(rotulo); }
  // Call last: the stretch takes the spare height, so that the groups keep together at the top
  // instead of spreading apart.
  QWidget* terminar() {
    layout_->addStretch(1);
    return aba_;
  }

 private:
  // Must stay declared before layout_: members are initialised in this order, and the layout is
  // built on the widget.
  QWidget* aba_;
  QVBoxLayout* layout_;
  // The group that is open; null until the first grupo.
  QFormLayout* form_ = nullptr;
};

// A wrapped label needs more height the narrower it is, which is why PaginaRolavel asks for a
// height at a given width.
QLabel* aviso(const QString& texto) {
  auto* rotulo = new QLabel(texto);
  rotulo->setObjectName(tema::ROTULO_FRACO);
  rotulo->setWordWrap(true);
  return rotulo;
}

// Data of the "as each part says" entry, standing for an empty rotacao_forcada. It must differ
// from every RotationPolicy value, or that policy would read back as none.
constexpr int SEM_ROTACAO_FORCADA = -1;

// A tab scrolls rather than squeeze its rows when the window is shorter than the tab, and
// asks for the whole height of what it holds (a plain scroll area asks for a fixed part).
class PaginaRolavel : public QScrollArea {
 public:
  // setWidget takes ownership of the page. Resizable makes the page follow the width of the area,
  // which it needs because the horizontal bar is off and could not reveal what is cut.
  explicit PaginaRolavel(QWidget* pagina) {
    setWidget(pagina);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // Corrects the height for wrapped labels, then leaves room for the vertical bar. A page that
  // hints 500 × 700 but needs 760 at width 500, with a bar of 15, asks for 515 × 760.
  QSize sizeHint() const override {
    QSize dica = widget()->sizeHint();
    if (widget()->hasHeightForWidth()) dica.setHeight(widget()->heightForWidth(dica.width()));
    return dica + QSize(verticalScrollBar()->sizeHint().width(), 0);
  }
};

}  // namespace

// original_ is the record as received, or the defaults; nothing here changes it later, so Cancel
// has nothing to undo. The three tabs must be built before preencher runs, because it uses the
// control pointers that they set.
ConfiguracoesDialog::ConfiguracoesDialog(QWidget* parent, std::optional<Preferencias> preferencias,
                                         const QString& aba_inicial)
    : QDialog(parent), original_(preferencias.value_or(Preferencias{})) {
  setWindowTitle(QStringLiteral("Configurações"));
  setMinimumWidth(560);
  auto* coluna = new QVBoxLayout(this);
  coluna->addWidget(
      aviso(QStringLiteral("Estes ajustes valem para todos os serviços e ficam gravados. O que muda a "
                           "cada serviço — máquina, kerf, chapa, barra — continua no painel principal.")));
  abas_ = new QTabWidget;
  abas_->addTab(new PaginaRolavel(aba_chapa()), QStringLiteral("Corte de chapa"));
  abas_->addTab(new PaginaRolavel(aba_usinagem()), QStringLiteral("Usinagem e abas"));
  abas_->addTab(new PaginaRolavel(aba_linear()), QStringLiteral("Corte linear"));
  // The indices follow the order of the addTab calls above; moving a tab means changing them here.
  // Unknown text falls to 0.
  abas_->setCurrentIndex(aba_inicial == QStringLiteral("usinagem") ? 1
                         : aba_inicial == QStringLiteral("linear") ? 2
                                                                   : 0);
  coluna->addWidget(abas_, 1);

  auto* botoes =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults);
  QPushButton* restaurar = botoes->button(QDialogButtonBox::RestoreDefaults);
  restaurar->setText(QStringLiteral("Restaurar padrões"));
  coluna->addWidget(botoes);
  connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Only the controls go back to the defaults and the dialog stays open: the user can still
  // cancel, and the theme, text size and tool still come from original_.
  connect(restaurar, &QPushButton::clicked, this, [this] { guardar(this, [&] { preencher(Preferencias{}); }); });

  // Comes after the tabs exist; until here the controls hold just their starting values.
  preencher(original_);
  // Qt would hold a new window to two thirds of the screen: the tabs fit whole where they can.
  ensurePolished();
  // The polish before this applies the style, so the hint counts its fonts and margins. With 1920
  // × 1040 available the limit is 1728 × 936: a hint of 600 × 1000 becomes 600 × 936 and the pages
  // scroll. Without a screen the size is left to Qt.
  if (QScreen* tela = screen()) resize(sizeHint().boundedTo(tela->availableGeometry().size() * 0.9));
}

// Builds the sheet tab and sets the control members as it goes. A new setting needs its control
// here, its line in preencher and its line in preferencias; leaving out the last silently keeps
// the old value.
QWidget* ConfiguracoesDialog::aba_chapa() {
  Coluna c;
  c.grupo(QStringLiteral("Otimização"));
  qualidade_ = combo_qualidade();
  c.linha(QStringLiteral("Qualidade:"), qualidade_, AJUDA_QUALIDADE);
  // Keep this row right below the quality: the quality help speaks of the field below. The same
  // holds in the bar tab.
  tempo_limite_ = caixas::inteiro(TEMPO_MINIMO, TEMPO_MAXIMO, TEMPO_MINIMO, QStringLiteral(" s"));
  c.linha(QStringLiteral("Tempo máximo:"), tempo_limite_, AJUDA_TEMPO);
  rotacao_ = new QComboBox;
  // First on purpose of escolher: a rotation that is not in the list falls back to this entry and
  // forces nothing.
  rotacao_->addItem(QStringLiteral("Conforme cada peça"), SEM_ROTACAO_FORCADA);
  for (RotationPolicy r : membros<RotationPolicy>()) rotacao_->addItem(qtexto(label(r)), static_cast<int>(r));
  c.linha(QStringLiteral("Rotação das peças:"), rotacao_, AJUDA_ROTACAO);

  c.grupo(QStringLiteral("Corte"));
  separacao_ = spin(FAIXA_SEPARACAO_MM, QStringLiteral(" mm"), 2);
  c.linha(QStringLiteral("Folga extra entre peças:"), separacao_, AJUDA_SEPARACAO);
  distancia_borda_ = spin(FAIXA_DISTANCIA_BORDA_MM, QStringLiteral(" mm"), 2, QStringLiteral("Desligada"));
  c.linha(QStringLiteral("Distância da borda:"), distancia_borda_, AJUDA_DISTANCIA_BORDA);
  guilhotina_ = c.marca(QStringLiteral("Exigir cortes passantes (guilhotina)"), AJUDA_GUILHOTINA);

  c.grupo(QStringLiteral("Sobras"));
  preferir_sobras_ = c.marca(QStringLiteral("Usar as sobras do estoque antes de chapa nova"), AJUDA_PREFERIR_SOBRAS);
  // The range is in mm² and has to be divided like the value, or the limits would be a hundred
  // times too wide for a box in cm².
  area_minima_ = spin(FAIXA_AREA_MINIMA_SOBRA_MM2.minimo / MM2_POR_CM2, FAIXA_AREA_MINIMA_SOBRA_MM2.maximo / MM2_POR_CM2,
                      QStringLiteral(" cm²"), 0);
  c.linha(QStringLiteral("Área mínima do retalho:"), area_minima_, AJUDA_AREA_MINIMA);
  lado_minimo_ = spin(FAIXA_LADO_MINIMO_SOBRA_MM, QStringLiteral(" mm"), 0);
  c.linha(QStringLiteral("Lado mínimo do retalho:"), lado_minimo_, AJUDA_LADO_MINIMO);
  razao_maxima_ = spin(FAIXA_RAZAO_MAXIMA_SOBRA, QStringLiteral("  : 1"), 0, QStringLiteral("Sem limite"));
  c.linha(QStringLiteral("Proporção máxima do retalho:"), razao_maxima_, AJUDA_RAZAO_MAXIMA);
  // A count in a box of decimals, because the shared range is made of doubles; preferencias rounds
  // it back to an integer.
  sobras_por_chapa_ = spin(FAIXA_SOBRAS_POR_CHAPA, QString(), 0);
  c.linha(QStringLiteral("Retalhos por chapa:"), sobras_por_chapa_, AJUDA_SOBRAS_POR_CHAPA);
  sobras_irregulares_ = c.marca(QStringLiteral("Aceitar retalho em L (não retangular)"), AJUDA_SOBRAS_IRREGULARES);
  return c.terminar();
}

// Unlike the sheet tab, the limits here are written in place, so a change of range is made in
// these calls.
QWidget* ConfiguracoesDialog::aba_usinagem() {
  Coluna c;
  c.grupo(QStringLiteral("Passes de profundidade (router e fresadora)"));
  // 0 is a choice and not a depth: it shows "da ferramenta" and is stored as 0.
  profundidade_passe_ = spin(0, 100, QStringLiteral(" mm"), 2, QStringLiteral("da ferramenta"));
  c.linha(QStringLiteral("Profundidade por passe:"), profundidade_passe_, AJUDA_PROFUNDIDADE_PASSE);
  passes_ = caixas::inteiro(0, 100, 0);
  passes_->setSpecialValueText(QStringLiteral("automático"));
  c.linha(QStringLiteral("Número de passes:"), passes_, AJUDA_PASSES);
  folga_fundo_ = spin(0, 20, QStringLiteral(" mm"), 2);
  c.linha(QStringLiteral("Passar do fundo:"), folga_fundo_, AJUDA_FOLGA_FUNDO);
  // Starts at 0.5, so a height of zero cannot be entered and a lower one in a record is raised to
  // it.
  z_seguranca_ = spin(0.5, 200, QStringLiteral(" mm"), 1);
  c.linha(QStringLiteral("Altura de segurança:"), z_seguranca_, AJUDA_Z_SEGURANCA);

  c.grupo(QStringLiteral("Abas de sustentação"));
  abas_ativas_ = c.marca(QStringLiteral("Deixar abas segurando as peças"), AJUDA_ABAS_ATIVAS);
  abas_automatico_ = c.marca(QStringLiteral("Distribuir pelo tamanho da peça"), AJUDA_ABAS_AUTOMATICO);
  // The count starts at 1 because having no tabs at all is said by the check above, not by a zero.
  abas_quantidade_ = caixas::inteiro(1, 24, 1);
  c.linha(QStringLiteral("Quantidade por peça:"), abas_quantidade_, AJUDA_ABAS_QUANTIDADE);
  abas_comprimento_ = spin(1, 100, QStringLiteral(" mm"), 1);
  c.linha(QStringLiteral("Comprimento da aba:"), abas_comprimento_, AJUDA_ABAS_COMPRIMENTO);
  abas_espessura_ = spin(0.1, 20, QStringLiteral(" mm"), 2);
  c.linha(QStringLiteral("Espessura da aba:"), abas_espessura_, AJUDA_ABAS_ESPESSURA);
  abas_em_furos_ = c.marca(QStringLiteral("Também nos furos internos"), AJUDA_ABAS_EM_FUROS);

  QLabel* nota = aviso(QStringLiteral(
      "A ferramenta usada em cada trabalho é escolhida no painel principal; rotação, avanço e profundidade por "
      "passe vêm dela. <b>Cadastros → Ferramentas</b> abre a biblioteca.<br><br>O que depende do <b>processo</b> da "
      "máquina — entrada de corte, altura da tocha, arraste da lâmina — fica no cadastro dela, em <b>Cadastros → "
      "Máquinas</b>, e aparece conforme o processo escolhido."));
  // The note holds bold and line-break tags, which would show as typed in plain text.
  nota->setTextFormat(Qt::RichText);
  c.aviso(nota);
  return c.terminar();
}

QWidget* ConfiguracoesDialog::aba_linear() {
  Coluna c;
  c.grupo(QStringLiteral("Otimização"));
  linear_qualidade_ = combo_qualidade();
  c.linha(QStringLiteral("Qualidade:"), linear_qualidade_, AJUDA_QUALIDADE);
  // preencher repeats the limits 1 and 600 for this box; change both together.
  linear_tempo_limite_ = caixas::inteiro(1, 600, 1, QStringLiteral(" s"));
  c.linha(QStringLiteral("Tempo máximo:"), linear_tempo_limite_, AJUDA_TEMPO);

  c.grupo(QStringLiteral("Barra"));
  linear_refile_ = spin(0, 1000, QStringLiteral(" mm"), 1);
  c.linha(QStringLiteral("Refile de ponta:"), linear_refile_, AJUDA_LINEAR_REFILE);

  c.grupo(QStringLiteral("Retalhos"));
  linear_sobra_minima_ = spin(0, 100000, QStringLiteral(" mm"), 0);
  c.linha(QStringLiteral("Retalho útil a partir de:"), linear_sobra_minima_, AJUDA_LINEAR_SOBRA_MINIMA);
  linear_priorizar_sobras_ =
      c.marca(QStringLiteral("Usar os retalhos antes de barra nova"), AJUDA_LINEAR_PRIORIZAR_SOBRAS);
  return c.terminar();
}

// Serves both the opening and the restore button. Qt pulls a number outside the range of its box
// to the nearest limit, so such a record reads back changed even when the user touches nothing.
void ConfiguracoesDialog::preencher(const Preferencias& p) {
  escolher(*qualidade_, static_cast<int>(p.qualidade));
  tempo_limite_->setValue(caixas::truncado(p.tempo_limite_s, TEMPO_MINIMO, TEMPO_MAXIMO));
  // An empty policy selects the -1 entry; otherwise the enumerator is looked up in the data of the
  // list.
  escolher(*rotacao_, p.rotacao_forcada ? static_cast<int>(*p.rotacao_forcada) : SEM_ROTACAO_FORCADA);
  separacao_->setValue(p.separacao_mm);
  distancia_borda_->setValue(p.distancia_borda_mm);
  guilhotina_->setChecked(p.corte_guilhotinado);
  preferir_sobras_->setChecked(p.preferir_sobras);
  area_minima_->setValue(p.area_minima_sobra_mm2 / MM2_POR_CM2);
  lado_minimo_->setValue(p.lado_minimo_sobra_mm);
  razao_maxima_->setValue(p.razao_maxima_sobra);
  sobras_por_chapa_->setValue(p.maximo_sobras_por_chapa);
  sobras_irregulares_->setChecked(p.sobras_irregulares);

  profundidade_passe_->setValue(p.profundidade_passe_mm);
  passes_->setValue(p.passes);
  folga_fundo_->setValue(p.folga_fundo_mm);
  z_seguranca_->setValue(p.z_seguranca_mm);
  abas_ativas_->setChecked(p.abas_ativas);
  abas_automatico_->setChecked(p.abas_automatico);
  abas_quantidade_->setValue(p.abas_quantidade);
  abas_comprimento_->setValue(p.abas_comprimento_mm);
  abas_espessura_->setValue(p.abas_espessura_mm);
  abas_em_furos_->setChecked(p.abas_em_furos);

  escolher(*linear_qualidade_, static_cast<int>(p.linear_qualidade));
  linear_tempo_limite_->setValue(caixas::truncado(p.linear_tempo_limite_s, 1, 600));
  linear_refile_->setValue(p.linear_refile_mm);
  linear_sobra_minima_->setValue(p.linear_sobra_minima_mm);
  linear_priorizar_sobras_->setChecked(p.linear_priorizar_sobras);
}

// Reads the controls as they stand at the call, accepted or not; checking for OK is up to the
// caller. Fields without a control keep the value of original_.
Preferencias ConfiguracoesDialog::preferencias() const {
  // The record opened with carries the theme, the text size and the tool.
  Preferencias p = original_;
  p.qualidade = qualidade_de(*qualidade_);
  p.tempo_limite_s = tempo_limite_->value();
  const int rotacao = rotacao_->currentData().toInt();
  // The reverse of preencher: -1 becomes an empty optional, any other number the policy it was
  // made from.
  p.rotacao_forcada = rotacao == SEM_ROTACAO_FORCADA
                          ? std::nullopt
                          : std::optional<RotationPolicy>(static_cast<RotationPolicy>(rotacao));
  p.separacao_mm = separacao_->value();
  p.distancia_borda_mm = distancia_borda_->value();
  p.corte_guilhotinado = guilhotina_->isChecked();
  p.preferir_sobras = preferir_sobras_->isChecked();
  p.area_minima_sobra_mm2 = area_minima_->value() * MM2_POR_CM2;
  p.lado_minimo_sobra_mm = lado_minimo_->value();
  p.razao_maxima_sobra = razao_maxima_->value();
  // lround takes the nearest integer, where a plain cast would cut: 2.9999 gives 3, not 2.
  p.maximo_sobras_por_chapa = static_cast<int>(std::lround(sobras_por_chapa_->value()));
  p.sobras_irregulares = sobras_irregulares_->isChecked();

  p.profundidade_passe_mm = profundidade_passe_->value();
  p.passes = passes_->value();
  p.folga_fundo_mm = folga_fundo_->value();
  p.z_seguranca_mm = z_seguranca_->value();
  p.abas_ativas = abas_ativas_->isChecked();
  p.abas_automatico = abas_automatico_->isChecked();
  p.abas_quantidade = abas_quantidade_->value();
  p.abas_comprimento_mm = abas_comprimento_->value();
  p.abas_espessura_mm = abas_espessura_->value();
  p.abas_em_furos = abas_em_furos_->isChecked();

  p.linear_qualidade = qualidade_de(*linear_qualidade_);
  p.linear_tempo_limite_s = linear_tempo_limite_->value();
  p.linear_refile_mm = linear_refile_->value();
  p.linear_sobra_minima_mm = linear_sobra_minima_->value();
  p.linear_priorizar_sobras = linear_priorizar_sobras_->isChecked();
  return p;
}

}  // namespace ravelin
