// The machine form: built once, then reshaped by every change of process.
#include "ui/dialogs/maquina.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/faixas.h"
#include "core/texto.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/registro.h"
#include "exporters/knife.h"
#include "ui/caixas.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"
#include "ui/theme.h"

namespace ravelin {

using namespace maquina_form;

namespace {

// Builds one form holding the rows of all processes, then shows, hides and fills them for the
// process chosen. While building, each row that can hide is recorded under a key and each group
// under the set of keys it contains; a change of process compares those with the fields its
// profile lists. The same change rebuilds the dialect list, seeds starting values into boxes that
// are neither stored nor edited, and refits labels and height. A snapshot of the fields taken
// after building lets closing tell whether anything changed.
QString u8(const char* texto) { return QString::fromUtf8(texto); }

// The pierce methods: label and stored value.
constexpr std::pair<const char*, const char*> METODOS_DE_PERFURACAO[] = {
    {"(não informado)", ""},
    {"Estacionária (jato parado)", "estacionaria"},
    {"Com oscilação (wiggle)", "oscilacao"},
    {"Dinâmica (entra avançando)", "dinamica"},
    {"Baixa pressão (material frágil)", "baixa_pressao"},
};

// Sets the order of the corner list and is also the full set that canto_valido can return.
constexpr KnifeCorner CANTOS[] = {KnifeCorner::ARRASTE, KnifeCorner::LEVANTAR, KnifeCorner::NENHUM};

// The corner whose value is the stored value as text, else the drag knife's arc.
KnifeCorner canto_valido(const ValorParametro& valor) {
  // The result is one of CANTOS, the same values that fill the corner list, so a findData on it
  // finds an entry.
  const std::string texto = como_texto(valor);
  for (KnifeCorner c : CANTOS)
    if (ravelin::valor(c) == texto) return c;
  return KnifeCorner::ARRASTE;
}

std::string chave_de(CampoMaquina c) { return std::string(valor(c)); }

// An absent parameter and one that does not read as a number both come back empty, so callers
// treat them alike.
std::optional<double> numero_de(const ValorParametro* v) { return v ? como_numero(*v) : std::nullopt; }

// Points into the stored value instead of copying it, so it must not outlive that value. Null when
// the parameter is absent or holds another type.
const std::string* texto_de(const ValorParametro* v) { return v ? std::get_if<std::string>(v) : nullptr; }

// Text with markup needs rica set; otherwise the tags would be shown as plain characters.
QLabel* nota(const QString& texto, bool rica = false) {
  auto* rotulo = new QLabel(texto);
  rotulo->setObjectName(tema::ROTULO_FRACO);
  rotulo->setWordWrap(true);
  rotulo->setTextFormat(rica ? Qt::RichText : Qt::PlainText);
  return rotulo;
}

// The text boxes' heights are set for the normal text size and grow with a larger one, so
// that no line shows cut in half.
int altura_de_texto(int px) { return px * tema::corpo_pt() / tema::ESCALAS_DE_FONTE.front().corpo_pt; }

// Built on the group, the layout becomes its child, which is how alinhar_rotulos later finds every
// form by searching the content widget.
QFormLayout* formulario(QGroupBox* grupo) {
  auto* form = new QFormLayout(grupo);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  return form;
}

const char* const DICA_PROCESSO =
    "O processo decide o que esta tela pergunta: entrada de corte só aparece em laser, plasma e jato; altura da "
    "tocha só em plasma e jato; lâmina só em faca.";
const char* const DICA_DIALETO =
    "A lista mostra os dialetos escritos para o processo escolhido. Controladora de propósito geral (Mach3, "
    "LinuxCNC, Fanuc) aparece em todos, porque roda qualquer um deles.";
const char* const DICA_EXTENSAO =
    "Extensão que esta máquina espera ver no pendrive.\n\n"
    "O programa é o mesmo em .nc, .tap ou .cnc — o que muda é o que a controladora lista no painel: muita DSP "
    "filtra por extensão e simplesmente não mostra o resto, e parece que o pendrive está vazio.\n\n"
    "Fixe aqui a extensão da sua máquina e não precisa pensar nisso de novo. Para um arquivo só, dá para escolher "
    "outra na hora de exportar, no tipo de arquivo do 'salvar como'.\n\n"
    "Vazio usa a extensão padrão do dialeto escolhido acima.";
const char* const DICA_DXF =
    "Qualquer software CAM do mercado importa DXF, e é o caminho seguro até você confirmar o dialeto da sua "
    "máquina.\n\nMáquina laser CO2 com RDWorks ou LightBurn: exporte em SVG ou DXF e abra no programa dela.";
const char* const DICA_LEAD =
    "Comprimento da entrada/saída no refugo, fora do perfil da peça. 0 = automático (o programa calcula pelo "
    "kerf). Vale para laser, plasma e jato d'água.";

}  // namespace

MaquinaDialog::MaquinaDialog(QWidget* parent, MachinePtr machine)
    : QDialog(parent), p_(std::make_unique<Partes>(*this)) {
  // The machine and its parameters have to be in place before construir, because the group
  // builders read their starting values from them.
  p_->machine = std::move(machine);
  if (p_->machine) {
    p_->parametros_originais = p_->machine->parametros;
    // Remembered from the start, so that a machine opened on a zero-kerf process gets its stored
    // kerf back when the operator moves to a process that has one.
    p_->kerf_anterior = p_->machine->kerf_padrao_mm;
  }
  // An existing machine opens as stored: nothing is seeded over it while it loads.
  p_->pode_semear = !p_->machine;
  p_->construir();
  // From here on a change of process may seed, also for a stored machine, though its stored
  // parameters still win over the seeds.
  p_->pode_semear = true;
  // Taken last, so that the values seeded for a new machine belong to the starting state and
  // closing an untouched form does not count as discarding changes.
  p_->estado_inicial = widgets::estado_dos_campos(*this);
}

// Defined here because the header only declares Partes, and unique_ptr needs the complete type to
// destroy it.
MaquinaDialog::~MaquinaDialog() = default;

Parametros MaquinaDialog::parametros_informados() const { return p_->parametros_informados(); }

void MaquinaDialog::accept() {
  guardar(this, [&] {
    // When conferir returns false the dialog is not closed and the fields stay as typed.
    if (p_->conferir()) QDialog::accept();
  });
}

void MaquinaDialog::reject() {
  guardar(this, [&] {
    // Compares the fields with the snapshot from the constructor; a refusal to discard leaves the
    // dialog open.
    if (widgets::confirmar_descarte_do_formulario(*this, p_->estado_inicial)) QDialog::reject();
  });
}

int altura_do_rolador(int conteudo_px, int botoes_px, std::optional<int> tela_disponivel_px) {
  const int altura = conteudo_px + MARGEM_DIALOGO_PX;
  if (!tela_disponivel_px) return altura;
  // The margin is counted twice here, apart from the one already added to the content. With 1000
  // px available and a 40 px button row, the ceiling is 920 - 40 = 880, less two margins.
  const int reservada = botoes_px + 2 * MARGEM_DIALOGO_PX;
  const int teto = static_cast<int>(std::floor(0.92 * *tela_disponivel_px)) - reservada;
  // The least height lifts only the ceiling, not the result: on a tiny screen tall content still
  // gets that minimum, while content shorter than it keeps its own height and leaves no empty
  // band.
  return std::min(altura, std::max(ALTURA_MINIMA_ROLADOR_PX, teto));
}

void MaquinaDialog::Partes::construir() {
  dialogo.setWindowTitle(QStringLiteral("Perfil de máquina"));
  dialogo.setMinimumWidth(560);
  auto* raiz = new QVBoxLayout(&dialogo);

  conteudo = new QWidget;
  auto* coluna = new QVBoxLayout(conteudo);
  coluna->setContentsMargins(0, 0, 0, 0);
  // The call order is the order on screen. Each builder creates its widgets and records its rows,
  // and processo_alterado touches widgets from several groups, so all six must have run before it.
  coluna->addWidget(grupo_maquina());
  coluna->addWidget(grupo_corte());
  coluna->addWidget(grupo_leads());
  coluna->addWidget(grupo_tocha());
  coluna->addWidget(grupo_lamina());
  coluna->addWidget(grupo_avancado());
  // Takes up the spare height, so the groups keep together at the top instead of spreading apart
  // when others are hidden.
  coluna->addStretch(1);

  rolador = new QScrollArea;
  rolador->setFrameShape(QFrame::NoFrame);
  rolador->setWidgetResizable(true);
  // Content wider than the view could not be reached without this bar, which is why ajustar_altura
  // sets a minimum width.
  rolador->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rolador->setWidget(conteudo);
  raiz->addWidget(rolador);

  botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  raiz->addWidget(botoes);
  // Both slots are virtual, so the buttons reach the overrides with their checks, not the plain
  // QDialog versions.
  QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
  QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);

  // Connected only now: grupo_maquina already set the current process while the other groups did
  // not exist, and the handler would have used their null pointers.
  QObject::connect(processo, &QComboBox::currentIndexChanged, &dialogo,
                   [this] { guardar(&dialogo, [&] { processo_alterado(); }); });
  // The first shaping is called by hand, since no change signal was heard during building. It
  // needs the scroll area and the button row to measure them.
  processo_alterado();
}

void MaquinaDialog::Partes::registrar(QFormLayout* form, const std::string& chave) {
  // Takes the last row of the form, so it must directly follow the addRow it records. The number
  // stays valid because rows are hidden later, not removed, and new ones go at the end. One key
  // may hold several rows, which then show and hide together.
  linhas[chave].emplace_back(form, form->rowCount() - 1);
}

// The tooltip is optional, for fields such as the code pairs that set it on their inner widgets.
// The row goes in first and is recorded right after, as registrar expects.
void MaquinaDialog::Partes::linha(QFormLayout* form, const std::string& chave, const char* rotulo, QWidget* campo,
                                  const char* dica) {
  if (dica) campo->setToolTip(u8(dica));
  form->addRow(u8(rotulo), campo);
  registrar(form, chave);
}

void MaquinaDialog::Partes::registrar_grupo(QWidget* grupo, std::set<std::string> chaves) {
  grupos.emplace_back(grupo, std::move(chaves));
}

// Marks a box as edited by the operator, which keeps semear from overwriting it. Call it after the
// stored value is in the box, or loading would count as an edit; semear blocks signals for the
// same reason.
void MaquinaDialog::Partes::acompanhar(QDoubleSpinBox* caixa) {
  QObject::connect(caixa, &QDoubleSpinBox::valueChanged, &dialogo,
                   [this, caixa] { guardar(&dialogo, [&] { tocados.insert(caixa); }); });
}

void MaquinaDialog::Partes::acompanhar(QSpinBox* caixa) {
  QObject::connect(caixa, &QSpinBox::valueChanged, &dialogo,
                   [this, caixa] { guardar(&dialogo, [&] { tocados.insert(caixa); }); });
}

QDoubleSpinBox* MaquinaDialog::Partes::opcional(QFormLayout* form, const char* chave, const char* rotulo, double maximo,
                                                const char* sufixo, int casas, double passo, const char* dica) {
  // The box starts from the stored number, or unset when there is none. It is then listed under
  // its key in numericas, where semear looks up the box for a starting value.
  QDoubleSpinBox* caixa = caixas::opcional_spin(numero_de(guardado(chave)), maximo, u8(sufixo), casas, passo);
  linha(form, chave, rotulo, caixa, dica);
  acompanhar(caixa);
  numericas.emplace_back(chave, caixa);
  return caixa;
}

QDoubleSpinBox* MaquinaDialog::Partes::lead(QFormLayout* form, const char* chave, const char* rotulo) {
  // Differs from opcional in its fixed range and in the text for an unset length, which here means
  // automatic and not merely missing.
  QDoubleSpinBox* caixa = caixas::opcional_spin(numero_de(guardado(chave)), 500, QStringLiteral(" mm"), 1, 1.0,
                                                u8("automático (pelo kerf)"));
  linha(form, chave, rotulo, caixa, DICA_LEAD);
  acompanhar(caixa);
  numericas.emplace_back(chave, caixa);
  return caixa;
}

// A list rather than a check box: the default differs between dialects.
QComboBox* MaquinaDialog::Partes::tres_estados(const char* sim, const char* nao, const char* chave) {
  auto* lista = new QComboBox;
  lista->addItem(u8(PADRAO_DO_DIALETO));
  lista->addItem(u8(sim), true);
  lista->addItem(u8(nao), false);
  // Entry 1 is true and entry 2 false. A parameter that is absent or not a boolean leaves entry 0,
  // which carries no data and stands for the dialect's own default.
  if (const bool* b = guardado(chave) ? std::get_if<bool>(guardado(chave)) : nullptr)
    lista->setCurrentIndex(*b ? 1 : 2);
  return lista;
}

// Returns one widget that fits a single form row and hands the two edits back through the
// reference arguments, so the caller's members point at them once it returns.
QWidget* MaquinaDialog::Partes::par_de_codigos(const char* chave_liga, const char* chave_desliga, const char* dica,
                                               QLineEdit*& liga, QLineEdit*& desliga) {
  auto* linha = new QWidget;
  auto* colunas = new QHBoxLayout(linha);
  colunas->setContentsMargins(0, 0, 0, 0);
  colunas->setSpacing(tema::ESPACO);
  auto coluna = [&](const char* legenda, const char* exemplo, const char* chave) {
    auto* c = new QVBoxLayout;
    c->setSpacing(tema::ESPACO_APERTADO / 2);
    auto* rotulo = new QLabel(u8(legenda));
    // Read as text whatever its stored type. The example code is only a placeholder, so an absent
    // code leaves the edit empty and does not look like a typed one.
    const ValorParametro* v = guardado(chave);
    auto* campo = new QLineEdit(v ? qtexto(como_texto(*v)) : QString());
    campo->setPlaceholderText(u8(exemplo));
    campo->setMaximumWidth(130);
    campo->setToolTip(u8(dica));
    rotulo->setToolTip(u8(dica));
    rotulo->setBuddy(campo);
    c->addWidget(rotulo);
    c->addWidget(campo);
    colunas->addLayout(c);
    return campo;
  };
  liga = coluna("Liga", "M3", chave_liga);
  desliga = coluna("Desliga", "M5", chave_desliga);
  colunas->addStretch(1);
  return linha;
}

QWidget* MaquinaDialog::Partes::grupo_maquina() {
  auto* grupo = new QGroupBox(QStringLiteral("Máquina"));
  auto* form = formulario(grupo);
  nome = new QLineEdit(machine ? qtexto(machine->nome) : QString());
  aviso_nome = widgets::aviso_de_campo();
  fabricante = new QLineEdit(machine ? qtexto(machine->fabricante) : QString());
  form->addRow(widgets::rotulo_obrigatorio(QStringLiteral("Nome:")), nome);
  form->addRow(aviso_nome);
  form->addRow(QStringLiteral("Fabricante:"), fabricante);

  processo = new QComboBox;
  for (ProcessType p : membros<ProcessType>()) processo->addItem(qtexto(label(p)), static_cast<int>(p));
  // findData gives -1 for a process that is not listed, and max turns that into the first entry,
  // so a process is always current for perfil to read. A new machine starts on laser.
  processo->setCurrentIndex(
      std::max(0, processo->findData(static_cast<int>(machine ? machine->tipo_processo : ProcessType::LASER))));
  processo->setToolTip(u8(DICA_PROCESSO));
  form->addRow(QStringLiteral("Processo:"), processo);

  // Left without entries here: they depend on the process, and atualizar_dialetos fills them on
  // the first shaping.
  dialeto = new QComboBox;
  // As wide as its longest entry: the labels are long, and a cut one names no controller.
  dialeto->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  dialeto->setToolTip(u8(DICA_DIALETO));
  form->addRow(QStringLiteral("Dialeto do controlador:"), dialeto);

  extensao = new QComboBox;
  extensao->setEditable(true);
  // A typed extension stays in the edit line only; pressing Enter does not add it to the list.
  extensao->setInsertPolicy(QComboBox::NoInsert);
  extensao->addItem(QString());
  for (const std::string& e : EXTENSOES_GCODE()) extensao->addItem(qtexto(e));
  extensao->lineEdit()->setPlaceholderText(QStringLiteral("(padrão do dialeto)"));
  const ValorParametro* ext = guardado("extensao_saida");
  // On an editable list this sets the text even when no entry matches, so a stored extension
  // outside the known ones still shows.
  extensao->setCurrentText(ext ? qtexto(como_texto(*ext)) : QString());
  extensao->setToolTip(u8(DICA_EXTENSAO));
  form->addRow(QStringLiteral("Extensão do arquivo:"), extensao);

  auto* dxf = nota(u8("Não sabe qual é a sua controladora? Exporte em <b>DXF</b>."), true);
  dxf->setToolTip(u8(DICA_DXF));
  form->addRow(dxf);
  registrar_grupo(grupo, {});
  return grupo;
}

QWidget* MaquinaDialog::Partes::grupo_corte() {
  auto* grupo = new QGroupBox(QStringLiteral("Corte"));
  auto* form = formulario(grupo);
  kerf = caixas::opcional_spin(machine ? std::optional(machine->kerf_padrao_mm) : std::nullopt, FAIXA_KERF_MM.maximo,
                               QStringLiteral(" mm"), 2, 0.5, u8("não informado"));
  linha(form, chave_de(CampoMaquina::KERF), "Kerf padrão:", kerf,
        "Largura que o corte come do material. Em fresa é o diâmetro dela; em laser e plasma vem da "
        "tabela do consumível.");
  // A second kerf row with a fixed text. When the process fixes kerf at zero, aplicar_visibilidade
  // shows this one in place of the box above.
  form->addRow(QStringLiteral("Kerf:"), nota(u8("0 mm — a lâmina não remove material, então não há o que compensar.")));
  registrar(form, LINHA_KERF_ZERO);

  auto velocidade = [&](double maximo, double guardada) {
    // The lower bound of 1 means that a speed of zero cannot be entered.
    return caixas::spin(1, maximo, guardada, QStringLiteral(" mm/min"), 0, caixas::passo_de_formulario(0));
  };
  velocidade_corte = velocidade(60000, machine ? machine->velocidade_corte_mm_min : 1500.0);
  velocidade_deslocamento = velocidade(90000, machine ? machine->velocidade_deslocamento_mm_min : 3000.0);
  form->addRow(QStringLiteral("Velocidade de corte:"), velocidade_corte);
  form->addRow(QStringLiteral("Velocidade de deslocamento:"), velocidade_deslocamento);

  // Caption and unit are provisional: processo_alterado replaces both from the profile, which is
  // why the label is kept as a member.
  rotulo_potencia = new QLabel(QStringLiteral("Potência:"));
  potencia =
      caixas::spin(0, 100000, machine ? machine->potencia_padrao : 100.0, QString(), 0, caixas::passo_de_formulario(0));
  // Tracked like the optional boxes but not listed in numericas, because the parameter it stands
  // for changes with the process; semear finds it through the profile's power key.
  acompanhar(potencia);
  rotulo_potencia->setBuddy(potencia);
  form->addRow(rotulo_potencia, potencia);
  registrar(form, chave_de(CampoMaquina::POTENCIA));

  laser_dinamico = tres_estados("Sim (M4 — acompanha a velocidade)", "Não (M3 — potência constante)", "laser_dinamico");
  linha(form, "laser_dinamico", "Potência dinâmica:", laser_dinamico,
        "No modo dinâmico o firmware reduz a potência quando a máquina desacelera, o que evita queimar canto e "
        "início de curva. Kit de laser com driver próprio (J Tech) pede potência constante: modular duas vezes "
        "produz corte irregular.");

  opcional(form, "z_seguranca_mm", "Altura de segurança:", 500, " mm", 1, 1.0,
           "Altura em que a máquina se desloca em rápido entre um corte e outro. Tem de passar por cima de castanha, "
           "sargento e peça já cortada.");
  // Registered without keys: always shown.
  registrar_grupo(grupo, {});
  return grupo;
}

QWidget* MaquinaDialog::Partes::grupo_leads() {
  auto* grupo = new QGroupBox(QStringLiteral("Entrada e saída de corte"));
  auto* form = formulario(grupo);
  form->addRow(nota(u8("O feixe acende e apaga <b>fora do perfil da peça</b>: a marca da perfuração fica no "
                       "refugo, não na borda boa. Em 'automático' o comprimento sai do mínimo publicado para este "
                       "processo."),
                    true));
  lead(form, "lead_in_mm", "Entrada de corte:");
  lead(form, "lead_out_mm", "Saída de corte:");

  lead_forma = new QComboBox;
  lead_forma->addItem(QStringLiteral("padrão do processo"));
  for (FormaLead f : {FormaLead::RETO, FormaLead::ARCO}) {
    lead_forma->addItem(qtexto(label(f)), qtexto(valor(f)));
    // A stored text that matches neither shape leaves entry 0, the process default, which has no
    // data. The entry just added is the last, hence count() - 1.
    if (const std::string* s = texto_de(guardado("lead_forma")); s && *s == valor(f))
      lead_forma->setCurrentIndex(lead_forma->count() - 1);
  }
  linha(form, "lead_forma", "Forma da entrada:", lead_forma,
        "O arco entra tangente ao contorno: o feixe já está alinhado com a linha de corte quando encosta na peça, "
        "e não deixa o entalhe que o segmento em ângulo deixa. Volte para reta se a sua controladora engasgar com "
        "percurso de muitos pontos.");
  // The keys repeat those of the rows above: once none of them is shown, the whole group hides,
  // its explanatory note included.
  registrar_grupo(grupo, {"lead_in_mm", "lead_out_mm", "lead_forma"});
  return grupo;
}

QWidget* MaquinaDialog::Partes::grupo_tocha() {
  auto* grupo = new QGroupBox(QStringLiteral("Perfuração e altura da tocha"));
  auto* form = formulario(grupo);
  opcional(form, "pierce_delay_s", "Atraso de perfuração:", 30, " s", 2, 0.1,
           "Tempo parado depois de acionar a tocha, antes de começar a andar. Curto demais e a tocha sai cortando "
           "antes de atravessar a chapa.");
  opcional(form, "altura_perfuracao_mm", "Altura de perfuração:", 100, " mm", 2, 0.5,
           "Altura da tocha no instante da perfuração — mais alta que a de corte, para o respingo não voltar no "
           "bico.");
  opcional(form, "altura_corte_mm", "Altura de corte:", 100, " mm", 2, 0.5);

  // The key names the row for hiding and is not a parameter; the two codes are read under their
  // own keys, codigo_tocha_liga and codigo_tocha_desliga.
  linha(form, "codigos_tocha", "Códigos da tocha:",
        par_de_codigos("codigo_tocha_liga", "codigo_tocha_desliga",
                       "Códigos de acionamento da tocha, do manual da sua controladora. Em branco usa M3 / "
                       "M5, que é o caso mais comum.",
                       tocha_liga, tocha_desliga),
        nullptr);

  usar_thc = tres_estados("Sim — a mesa tem controle de altura", "Não — altura fixa de corte", "usar_thc");
  linha(form, "usar_thc", "Controle de altura (THC):", usar_thc,
        "O THC mantém a distância da tocha à chapa durante o corte. Se a sua mesa não tem THC, "
        "marque 'Não': assim o programa não aciona uma saída que não existe.");

  // As with the torch codes, one row key covers two separately stored parameters.
  linha(form, "codigos_thc", "Códigos do THC:",
        par_de_codigos("codigo_thc_liga", "codigo_thc_desliga",
                       "Códigos de habilitar e desabilitar o THC. Variam por fabricante e firmware e não "
                       "estão em manual público — pegue no manual da SUA controladora. Em branco, vale o do "
                       "dialeto (M10 / M11 no plasma genérico; nenhum no DSP de entrada).",
                       thc_liga, thc_desliga),
        nullptr);

  metodo_perfuracao = new QComboBox;
  const std::string* metodo = texto_de(guardado("metodo_perfuracao"));
  for (const auto& [rotulo, valor] : METODOS_DE_PERFURACAO) {
    metodo_perfuracao->addItem(u8(rotulo), u8(valor));
    // An absent, empty or unknown method stays on the first entry, whose value is the empty text.
    if (metodo && !metodo->empty() && *metodo == valor)
      metodo_perfuracao->setCurrentIndex(metodo_perfuracao->count() - 1);
  }
  linha(form, "metodo_perfuracao", "Método de perfuração:", metodo_perfuracao,
        "Como o jato atravessa a chapa antes de começar o contorno. Material acima de ~12,7 mm normalmente pede "
        "oscilação, e material frágil pede baixa pressão para não trincar.\n\nO programa ainda não emite a "
        "sequência de cada método: jato d'água é herança declarada do plasma nesta versão, e o método escolhido "
        "viaja como anotação no cabeçalho do programa, para o setup.");
  registrar_grupo(grupo, {"pierce_delay_s", "altura_perfuracao_mm", "altura_corte_mm", "codigos_tocha", "usar_thc",
                          "codigos_thc", "metodo_perfuracao"});
  return grupo;
}

QWidget* MaquinaDialog::Partes::grupo_lamina() {
  auto* grupo = new QGroupBox(QStringLiteral("Lâmina"));
  auto* form = formulario(grupo);
  opcional(form, "offset_lamina_mm", "Arraste da lâmina:", 10, " mm", 2, 0.05,
           "Distância da ponta da lâmina ao eixo de giro do cabeçote. Numa faca de arraste a ponta fica atrás do eixo "
           "e se orienta pelo atrito: errar para menos arredonda o canto, para mais entalha. O usual é 0,25 a 1,0 "
           "mm, e está no painel da máquina. Com 'Levantar no canto' (faca tangencial) este valor não é usado: a "
           "lâmina gira sobre a própria ponta, então corta até o vértice, levanta, gira e desce ali mesmo.");
  opcional(form, "overcut_mm", "Overcut de fechamento:", 50, " mm", 2, 0.1,
           "Quanto passar do ponto de partida ao fechar o contorno. No começo do percurso a lâmina ainda não estava "
           "alinhada, e sem overcut a peça fica presa por um filete e rasga ao ser destacada.");

  canto_faca = new QComboBox;
  for (KnifeCorner c : CANTOS) canto_faca->addItem(qtexto(label(c)), qtexto(valor(c)));
  // A stored corner that is not recognised shows as the drag knife's arc. Without a stored value
  // the first entry stays until semear sets the one of the profile.
  if (const ValorParametro* v = guardado("canto_faca"))
    canto_faca->setCurrentIndex(canto_faca->findData(qtexto(valor(canto_valido(*v)))));
  linha(form, "canto_faca", "Tratamento de canto:", canto_faca,
        "Faca de arraste gira em arco em torno do vértice. Faca tangencial ou oscilante levanta, gira e desce — o "
        "arco cortaria material que devia ficar inteiro. Escolha 'Nenhuma' se o firmware da máquina já compensa: "
        "compensar duas vezes é pior que não compensar.");

  opcional(form, "velocidade_faca_cm_s", "Velocidade da lâmina:", 2000, " cm/s", 0, 1.0,
           "Velocidade na unidade nativa das recortadoras. Em branco, vale a velocidade de corte em mm/min informada "
           "acima.");

  // Absent or unreadable counts as 0, the minimum of the box, and at its minimum the special text
  // below appears instead of the number.
  passes_faca = caixas::inteiro(0, 20, caixas::truncado(numero_de(guardado("passes_faca")).value_or(0.0), 0, 20));
  passes_faca->setSpecialValueText(u8(PADRAO_DO_DIALETO));
  acompanhar(passes_faca);
  linha(form, "passes_faca", "Passes da lâmina:", passes_faca,
        "Quantas vezes percorrer o contorno antes de levantar a lâmina. Couro grosso e papelão de parede dupla não "
        "saem num passe só.");

  opcional(form, "profundidade_lamina_mm", "Profundidade da lâmina:", 100, " mm", 2, 0.1,
           "Cota em que a ponta atravessa o material, em mesa com Z comandado. Em branco, atravessa a espessura com "
           "meio milímetro de folga.");
  opcional(form, "z_giro_mm", "Altura de giro:", 100, " mm", 2, 0.5,
           "O quanto basta erguer para a lâmina sair do material e poder girar. Subir até a altura de segurança em "
           "cada canto de uma peça de papelão com quarenta vértices custaria mais tempo que o corte inteiro.");
  registrar_grupo(grupo, {"offset_lamina_mm", "overcut_mm", "canto_faca", "velocidade_faca_cm_s", "passes_faca",
                          "profundidade_lamina_mm", "z_giro_mm"});
  return grupo;
}

QWidget* MaquinaDialog::Partes::grupo_avancado() {
  auto* grupo = new QGroupBox(QStringLiteral("Avançado"));
  auto* form = formulario(grupo);
  // Filled from the parameters as they were stored, once; later edits in the fields above do not
  // rewrite this text.
  json = new QPlainTextEdit(json_livre(parametros_originais));
  // The 72 px hold for the normal text size; with a body text twice as large the limit becomes
  // 144.
  json->setMaximumHeight(altura_de_texto(72));
  json->setPlaceholderText(
      u8("Só o que não tem campo próprio acima, em JSON. É o que permite atender controladora exótica sem versão "
         "nova do programa.\n{\"codigo_vacuo_liga\": \"M62\"}"));
  form->addRow(QStringLiteral("Outros parâmetros (JSON):"), json);
  mcodes = new QPlainTextEdit(machine ? qtexto(machine->observacoes_mcodes_proprietarios) : QString());
  mcodes->setMaximumHeight(altura_de_texto(60));
  mcodes->setPlaceholderText(
      u8("Anotações suas, do manual da máquina. Ex.: vácuo zona 1 M62, zona 2 M63. Viajam "
         "como comentário no cabeçalho do programa."));
  form->addRow(QStringLiteral("Códigos próprios (anotação):"), mcodes);
  registrar_grupo(grupo, {});
  return grupo;
}

const PerfilDeProcesso& MaquinaDialog::Partes::perfil() const {
  // The entry data holds the enum's number, so the result does not depend on the order or the
  // wording of the list.
  return perfil_de(static_cast<ProcessType>(processo->currentData().toInt()));
}

void MaquinaDialog::Partes::processo_alterado() {
  const PerfilDeProcesso& p = perfil();
  // The order matters. Dialects and visible rows settle first, then the power caption, whose width
  // alinhar_rotulos measures; the height comes last, because it depends on which rows show and how
  // wide they are.
  atualizar_dialetos();
  aplicar_visibilidade(p);
  rotulo_potencia->setText(qtexto(p.rotulo_potencia));
  potencia->setSuffix(qtexto(p.sufixo_potencia));
  semear(p);
  alinhar_rotulos();
  ajustar_altura();
}

void MaquinaDialog::Partes::atualizar_dialetos() {
  const std::optional<std::string> guardado_ =
      machine ? std::optional(maiusculas(machine->dialeto_controlador)) : std::nullopt;
  std::optional<std::string> escolher = guardado_;
  // On the first run the list is empty and the stored dialect is wanted. On later runs the entry
  // on screen is wanted, so a choice survives a change of process whenever the new list also has
  // it.
  if (dialeto->currentIndex() >= 0) escolher = texto_utf8(dialeto->currentData().toString());

  // Clearing and refilling would otherwise send out changes of dialect that the operator did not
  // make.
  const QSignalBlocker bloqueio(dialeto);
  dialeto->clear();
  bool guardado_na_lista = false;
  for (const auto& [chave, rotulo] : post_processors_para(perfil().processo)) {
    dialeto->addItem(qtexto(chave + " — " + rotulo), qtexto(chave));
    guardado_na_lista = guardado_na_lista || chave == guardado_;
  }
  // Only the stored dialect is kept off its processes; one chosen here for a process the
  // operator has left is not.
  if (guardado_ && !guardado_na_lista)
    for (const auto& [chave, rotulo] : available_post_processors())
      if (chave == *guardado_)
        dialeto->addItem(qtexto(chave + " — " + rotulo + " (não previsto para este processo)"), qtexto(chave));
  // A dialect the rebuilt list lacks gives -1, and the first entry is taken instead.
  const int indice = escolher ? dialeto->findData(qtexto(*escolher)) : -1;
  dialeto->setCurrentIndex(indice >= 0 ? indice : 0);
}

void MaquinaDialog::Partes::aplicar_visibilidade(const PerfilDeProcesso& p) {
  std::set<std::string> mostradas;
  for (CampoMaquina c : p.campos) mostradas.insert(chave_de(c));
  if (p.kerf_fixo_zero) {
    // Only a positive kerf is remembered, so passing through two zero-kerf processes does not lose
    // it. With 1.5 in the box, moving to a knife stores 1.5 and shows 0; moving on to a laser puts
    // 1.5 back.
    if (kerf->value() > 0) kerf_anterior = kerf->value();
    mostradas.erase(chave_de(CampoMaquina::KERF));
    mostradas.insert(LINHA_KERF_ZERO);
    kerf->setValue(0.0);
  } else if (kerf->value() <= 0 && kerf_anterior > 0) {
    kerf->setValue(kerf_anterior);
  }
  // Rows whose key is not among those shown are hidden with their label. Their boxes keep their
  // values, so returning to the process brings them back.
  for (const auto& [chave, lugares] : linhas)
    for (const auto& [form, linha] : lugares) form->setRowVisible(linha, mostradas.contains(chave));
  // A group goes once all of its keyed rows are hidden, or an empty titled frame would remain. One
  // without keys stays.
  for (const auto& [grupo, chaves] : grupos)
    grupo->setVisible(chaves.empty() ||
                      std::any_of(chaves.begin(), chaves.end(), [&](const auto& c) { return mostradas.contains(c); }));
}

void MaquinaDialog::Partes::semear(const PerfilDeProcesso& p) {
  // Off only while a stored machine is loading, so its missing parameters open as missing and not
  // as suggestions.
  if (!pode_semear) return;
  static const std::set<std::string> semeaveis{"lead_in_mm",           "lead_out_mm",     "pierce_delay_s",
                                               "altura_perfuracao_mm", "altura_corte_mm", "z_seguranca_mm",
                                               "offset_lamina_mm",     "overcut_mm",      "z_giro_mm"};
  auto caixa_de = [&](const std::string& chave) -> QDoubleSpinBox* {
    // The power box comes first because its key varies by process and is in neither the list above
    // nor numericas.
    if (p.chave_potencia && chave == *p.chave_potencia) return potencia;
    if (!semeaveis.contains(chave)) return nullptr;
    for (const auto& [k, c] : numericas)
      if (k == chave) return c;
    return nullptr;
  };
  // Only keys in this profile are written; a box whose key it lacks keeps what it had.
  for (const auto& [chave, valor] : p.parametros_iniciais) {
    QDoubleSpinBox* caixa = caixa_de(chave);
    // Skips a key without a box, a box the operator has edited and a parameter that came with the
    // machine.
    if (!caixa || tocados.contains(caixa) || guardado(chave)) continue;
    // Without this the seeded value would mark the box as edited, and the next process could no
    // longer replace it with its own.
    const QSignalBlocker bloqueio(caixa);
    caixa->setValue(como_numero(valor).value_or(0.0));
  }
  // The corner list is not protected: a corner the operator chose gives way to the knife's own.
  if (const ValorParametro* canto = p.parametros_iniciais.procurar("canto_faca"); canto && !guardado("canto_faca"))
    canto_faca->setCurrentIndex(canto_faca->findData(qtexto(valor(canto_valido(*canto)))));
}

// One label column for all groups, whichever rows show, so that the fields line up.
void MaquinaDialog::Partes::alinhar_rotulos() {
  std::vector<QWidget*> rotulos;
  int largura = 0;
  // The first pass finds the widest label over all forms and the second gives that width to every
  // one. Hidden rows are measured too, so the column does not shift with visibility. Notes that
  // span a row have no label item and are passed over.
  for (auto* form : conteudo->findChildren<QFormLayout*>())
    for (int i = 0; i < form->rowCount(); ++i)
      if (QLayoutItem* item = form->itemAt(i, QFormLayout::LabelRole); item && item->widget()) {
        rotulos.push_back(item->widget());
        item->widget()->setMinimumWidth(0);
        largura = std::max(largura, item->widget()->sizeHint().width());
      }
  for (QWidget* r : rotulos) r->setMinimumWidth(largura);
}

void MaquinaDialog::Partes::ajustar_altura() {
  // Wide enough for the content, so that no list is cut short and no frame runs under the
  // scroll bar.
  std::optional<int> tela;
  // Without a screen there is no limit on the width, and the height stays that of the content.
  int largura_da_tela = QWIDGETSIZE_MAX;
  if (QScreen* s = dialogo.screen()) {
    tela = s->availableGeometry().height();
    // At most nine tenths of the screen: on one 1920 px wide, 1728.
    largura_da_tela = s->availableGeometry().width() * 9 / 10;
  }
  // The width of the vertical bar is added whether or not it shows, so its appearance does not
  // cover the fields.
  rolador->setMinimumWidth(std::min(
      largura_da_tela, conteudo->sizeHint().width() + rolador->verticalScrollBar()->sizeHint().width()));

  // Wrapped notes get taller as the width shrinks, so the height is asked for a given width, at
  // least the dialog's minimum.
  const int largura = std::max(dialogo.width(), dialogo.minimumWidth());
  int conteudo_px = conteudo->heightForWidth(largura);
  // heightForWidth gives -1 when the layout does not depend on width; the size hint serves then.
  if (conteudo_px <= 0) conteudo_px = conteudo->sizeHint().height();
  const int altura = altura_do_rolador(conteudo_px, botoes->sizeHint().height(), tela);
  // Equal minimum and maximum fix the height, so adjustSize fits the dialog around it and a later
  // process can shrink the form as well as grow it.
  rolador->setMinimumHeight(altura);
  rolador->setMaximumHeight(altura);
  dialogo.adjustSize();
}

}  // namespace ravelin
