// The cutting group under the lists: machine, tool and kerf, how they follow the machine's
// process, and the job configurations built from the panel and the preferences.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <string>

#include "core/exceptions.h"
#include "core/faixas.h"
#include "core/kerf_efetivo.h"
#include "core/numeros.h"
#include "core/process_profiles.h"
#include "services/services.h"
#include "ui/caixas.h"
#include "ui/main_window.h"
#include "ui/main_window/comum.h"
#include "ui/qtexto.h"
#include "ui/settings_dialog.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {

using janela::u8;

namespace {

constexpr char AJUDA_MAQUINA[] =
    "A máquina que vai cortar. Define o dialeto do G-code gerado e preenche o kerf com o valor cadastrado nela.\n\n"
    "Só é obrigatória para exportar G-code: para otimizar e imprimir o plano, pode ficar em branco.";

constexpr char AJUDA_FERRAMENTA[] =
    "A fresa que vai cortar este trabalho.\n\n"
    "Escolher aqui preenche o kerf com o diâmetro dela e leva para o G-code a rotação, o avanço, o avanço de "
    "mergulho e a profundidade por passe cadastrados — são os números que a fresa determina, não a máquina.\n\n"
    "Cadastre e edite em Cadastros ▸ Ferramentas. Aparece só em máquina com eixo Z (router e fresadora): no laser "
    "e no plasma a ferramenta é o feixe.";

constexpr char AJUDA_KERF[] =
    "Quanto de material o corte consome de largura.\n\n"
    "É a espessura do risco: a largura do feixe do laser, do jato do plasma, do fio ou — na fresadora e no router "
    "— o diâmetro da fresa. Uma fresa de 6 mm tem kerf de 6 mm.\n\n"
    "O programa afasta as peças e desloca o contorno por essa medida, para a peça sair na cota. Kerf errado "
    "significa peça fora de medida.\n\n"
    "Se não souber: corte um retalho, meça a diferença entre a medida pedida e a obtida, e cadastre o valor na "
    "máquina.";

constexpr char KERF_DA_FACA[] = "A lâmina não remove material: em corte por faca o kerf é sempre zero.";

// The same catalogue record: one object, or two readings of one stored row.
bool mesma_maquina(const MachinePtr& a, const MachinePtr& b) {
  // Two null pointers count as the same machine, and so do two objects with equal ids, which is
  // how a record read again from the catalogue still matches the one held before. Two distinct
  // objects match only when both have an id, so machines without one are compared by address
  // alone.
  return a == b || (a && b && a->id && b->id && *a->id == *b->id);
}

QString nomes_na_tela(const std::vector<std::string_view>& campos) {
  QStringList nomes;
  for (std::string_view c : campos) nomes << qtexto(rotulo_do_campo(c));
  return nomes.join(u8(", "));
}

}  // namespace

// Builds the group with both boxes empty; _atualizar_maquinas and _atualizar_ferramentas fill
// them. The signals are connected here already, so code that later refills a box or sets a value
// has to block them unless it wants the handlers to run.
QWidget* MainWindow::_grupo_corte() {
  auto* grupo = new QGroupBox(u8("Corte"));
  auto* form = new QFormLayout(grupo);

  combo_maquina = new QComboBox;
  _encurtar(*combo_maquina);
  form->addRow(u8("Máquina:"), widgets::com_ajuda(combo_maquina, u8(AJUDA_MAQUINA)));
  connect(combo_maquina, &QComboBox::currentIndexChanged, this,
          [this] { _guardar(u8("Máquina"), [&] { _maquina_alterada(); }); });

  combo_ferramenta = new QComboBox;
  _encurtar(*combo_ferramenta);
  // The row and its label are kept as members because _atualizar_campos_do_processo shows and
  // hides the two together.
  linha_ferramenta = widgets::com_ajuda(combo_ferramenta, u8(AJUDA_FERRAMENTA));
  rotulo_ferramenta = new QLabel(u8("Ferramenta:"));
  form->addRow(rotulo_ferramenta, linha_ferramenta);
  connect(combo_ferramenta, &QComboBox::currentIndexChanged, this,
          [this] { _guardar(u8("Ferramenta"), [&] { _ferramenta_alterada(); }); });

  // The spin box is connected only after it is built, so its construction does not reach
  // _kerf_alterado while the notices and buttons below do not exist yet.
  spin_kerf = caixas::spin(FAIXA_KERF_MM.minimo, FAIXA_KERF_MM.maximo, 0.2, u8(" mm"), 2, caixas::passo_de_formulario(2));
  form->addRow(u8("Kerf:"), widgets::com_ajuda(spin_kerf, u8(AJUDA_KERF)));
  connect(spin_kerf, &QDoubleSpinBox::valueChanged, this, [this] { _guardar(u8("Kerf"), [&] { _kerf_alterado(); }); });
  aviso_kerf = new QLabel;
  aviso_kerf->setWordWrap(true);
  aviso_kerf->hide();
  form->addRow(aviso_kerf);

  botao_otimizar = new QPushButton(u8("Otimizar"));
  botao_otimizar->setObjectName(tema::BOTAO_PRIMARIO);
  botao_otimizar->setMinimumHeight(40);
  connect(botao_otimizar, &QPushButton::clicked, this, [this] { _guardar(u8("Otimizar"), [&] { _otimizar(); }); });
  botao_aplicar = new QPushButton(u8("Aplicar mudanças"));
  connect(botao_aplicar, &QPushButton::clicked, this,
          [this] { _guardar(u8("Aplicar mudanças"), [&] { _aplicar_mudancas(); }); });
  aviso_plano_anterior = new QLabel(u8(janela::PLANO_ANTERIOR_A_LISTA));
  aviso_plano_anterior->setObjectName(QStringLiteral("aviso_plano_anterior"));
  aviso_plano_anterior->setWordWrap(true);
  aviso_plano_anterior->hide();
  aviso_kerf_do_plano = new QLabel;
  aviso_kerf_do_plano->setObjectName(QStringLiteral("aviso_kerf_do_plano"));
  aviso_kerf_do_plano->setWordWrap(true);
  aviso_kerf_do_plano->hide();
  progresso = new QProgressBar;
  progresso->setTextVisible(true);
  progresso->setAlignment(Qt::AlignCenter);
  progresso->hide();
  return grupo;
}

// Refills the machine box and keeps the choice where it can. Entry i of the box and element i of
// maquinas_do_combo_ describe the same machine, with null at 0 for the "none" entry; maquina_atual
// relies on this pairing, so each addItem needs its push_back.
void MainWindow::_atualizar_maquinas() {
  // Text and pointer are both taken before the box is cleared: the text finds the choice among the
  // new entries, and the pointer tells further down whether the choice was the project's own
  // machine.
  const QString antes = combo_maquina->count() > 0 ? combo_maquina->currentText() : QString();
  const MachinePtr escolhida = maquina_atual();
  {
    // Without this, clearing and refilling would fire _maquina_alterada, which would overwrite
    // projeto.machine and the kerf with whatever entry was current halfway through.
    const QSignalBlocker bloqueio(combo_maquina);
    combo_maquina->clear();
    maquinas_do_combo_.assign(1, nullptr);
    maquina_sem_cadastro_.reset();
    combo_maquina->addItem(u8("(nenhuma — exportação sem G-code)"));
    try {
      for (const MachinePtr& m : maquinas->listar()) {
        maquinas_do_combo_.push_back(m);
        combo_maquina->addItem(qtexto(m->descricao()));
      }
    } catch (const RavelinError&) {
    }
    // The count before the extra entry is added is also the index that entry will get: "none" plus
    // three machines gives 4, and the project's machine then sits at 4.
    const int cadastradas = combo_maquina->count();
    int i = escolhida ? combo_maquina->findText(antes) : 0;
    // A machine that came in a project file, or left the catalogue, is still the one the
    // project cuts with: the box names it rather than show none.
    const MachinePtr& do_projeto = projeto.machine;
    // The search starts at the second element because the first is the null of the "none" entry. A
    // machine found in the catalogue by id gets no second entry.
    if (do_projeto && std::none_of(maquinas_do_combo_.begin() + 1, maquinas_do_combo_.end(),
                                   [&](const MachinePtr& m) { return mesma_maquina(m, do_projeto); })) {
      maquina_sem_cadastro_ = do_projeto;
      maquinas_do_combo_.push_back(do_projeto);
      combo_maquina->addItem(qtexto(do_projeto->descricao()) + u8(" (não cadastrada)"));
      combo_maquina->setItemData(cadastradas,
                                 u8("Veio com o projeto e não está no cadastro de máquinas desta instalação."),
                                 Qt::ToolTipRole);
      // Replaces the search by text, which can miss this entry because its text carries a suffix
      // that the previous one may not have had.
      if (mesma_maquina(escolhida, do_projeto)) i = cadastradas;
    }
    // findText gives -1 when the earlier text is gone; that falls back to 0, the "none" entry.
    combo_maquina->setCurrentIndex(i > 0 ? i : 0);
  }
  // Both calls come after the machine selection is settled, since the fields shown depend on
  // maquina_atual.
  _atualizar_ferramentas();
  _atualizar_campos_do_processo();
}

void MainWindow::_atualizar_ferramentas() {
  // Clearing the box unblocked would run _ferramenta_alterada, which empties
  // preferencias.ferramenta_id, the very id the loop below needs to restore the choice.
  const QSignalBlocker bloqueio(combo_ferramenta);
  combo_ferramenta->clear();
  ferramentas_do_combo_.assign(1, std::nullopt);
  combo_ferramenta->addItem(u8("(nenhuma — kerf digitado à mão)"));
  int escolhida = 0;
  try {
    for (const Tool& t : ferramentas->listar()) {
      ferramentas_do_combo_.push_back(t);
      combo_ferramenta->addItem(qtexto(t.descricao()));
      // The choice is restored by id, so a renamed tool stays selected. The first test keeps a
      // tool without an id from matching an empty preference, as two empty optionals compare
      // equal.
      if (t.id && t.id == preferencias.ferramenta_id) escolhida = combo_ferramenta->count() - 1;
    }
  } catch (const RavelinError&) {
  }
  combo_ferramenta->setCurrentIndex(escolhida);
}

// Null stands for the "none" entry, for no selection and for a box not created yet, so callers
// need a single test.
MachinePtr MainWindow::maquina_atual() const {
  const int i = combo_maquina ? combo_maquina->currentIndex() : -1;
  return i > 0 && i < static_cast<int>(maquinas_do_combo_.size()) ? maquinas_do_combo_[i] : nullptr;
}

// Handles a machine change in a fixed order: the project first, then the machine's kerf, the
// process fields and the tool. Later steps override earlier ones, so a router with a 0.2 mm
// default and a 6 mm cutter ends at 6 mm, with one redraw.
void MainWindow::_maquina_alterada() {
  const MachinePtr m = maquina_atual();
  projeto.machine = m;
  if (maquina_sem_cadastro_ && m != maquina_sem_cadastro_) {
    // No longer the project's: its entry goes. It is the last, so the selection stays put.
    const QSignalBlocker bloqueio(combo_maquina);
    combo_maquina->removeItem(combo_maquina->count() - 1);
    maquinas_do_combo_.pop_back();
    maquina_sem_cadastro_.reset();
  }
  {
    // The machine's kerf, and its tool's below, are drawn once.
    const QSignalBlocker bloqueio(spin_kerf);
    // With no machine chosen, the kerf already in the box stays.
    if (m) spin_kerf->setValue(m->kerf_padrao_mm);
    // Comes after the machine's default so that a process with a fixed zero kerf ends at zero. It
    // also sets the enabled state that _ferramenta_alterada tests next.
    _atualizar_campos_do_processo();
  }
  _ferramenta_alterada();
}

// Selects the project's machine without acting as a choice by the person: unblocked,
// _maquina_alterada would replace the project's kerf with the machine's default. A machine absent
// from the box selects "none".
void MainWindow::_mostrar_maquina_do_projeto() {
  int i = 0;
  if (projeto.machine)
    for (std::size_t k = 1; k < maquinas_do_combo_.size(); ++k)
      if (mesma_maquina(maquinas_do_combo_[k], projeto.machine)) {
        i = static_cast<int>(k);
        break;
      }
  const QSignalBlocker bloqueio(combo_maquina);
  combo_maquina->setCurrentIndex(i);
}

// Fits the tool row and the kerf box to the machine's process. The enabled state of spin_kerf
// doubles as the mark that its value may change: _ferramenta_alterada and _kerf_sugerido leave a
// disabled box alone. Zeroing the kerf emits valueChanged, so a caller that wants no redraw yet
// blocks the box first.
void MainWindow::_atualizar_campos_do_processo() {
  const MachinePtr m = maquina_atual();
  const PerfilDeProcesso& perfil = perfil_da_maquina(m.get());
  const bool fresa = perfil.familia_ferramenta == FamiliaFerramenta::FRESA;
  linha_ferramenta->setVisible(fresa);
  rotulo_ferramenta->setVisible(fresa);
  if (perfil.kerf_fixo_zero) {
    spin_kerf->setValue(0.0);
    spin_kerf->setEnabled(false);
    spin_kerf->setToolTip(u8(KERF_DA_FACA) + u8("\n\n") + u8(AJUDA_KERF));
  } else {
    spin_kerf->setEnabled(true);
    spin_kerf->setToolTip(u8(AJUDA_KERF));
  }
}

void MainWindow::_ferramenta_alterada() {
  const int i = combo_ferramenta->currentIndex();
  const std::optional<Tool> escolhida =
      i >= 0 && i < static_cast<int>(ferramentas_do_combo_.size()) ? ferramentas_do_combo_[i] : std::nullopt;
  // The raw choice is remembered even when the present machine takes no tool, so it is there again
  // on returning to one with a Z axis. The kerf below uses ferramenta_atual, which does look at
  // the machine.
  preferencias.ferramenta_id = escolhida ? escolhida->id : std::nullopt;
  const std::optional<Tool> t = ferramenta_atual();
  // For a tool defined by its angle the diameter is not taken as the cut width, so the kerf stays
  // as it was.
  if (t && !usa_angulo(t->tipo) && spin_kerf->isEnabled()) {
    const QSignalBlocker bloqueio(spin_kerf);
    spin_kerf->setValue(t->diametro_mm);
  }
  // Called directly because the change above was blocked, and because a new tool can alter the
  // notices and the drawing even when the kerf keeps its value.
  _kerf_alterado();
}

void MainWindow::_kerf_alterado() {
  _atualizar_botao_aplicar();
  // A save stores the kerf in the project: a new one is unsaved work.
  _atualizar_titulo();
  _redesenhar_do_que_vale();
}

// The kerf the panel would fill in by itself, in the same precedence as the handlers: the tool's
// diameter, then the machine's default. Empty when there is no machine or the process fixes the
// kerf. _cadastros_alterados compares it before and after an edit.
std::optional<double> MainWindow::_kerf_sugerido() const {
  const MachinePtr m = maquina_atual();
  if (!m || !spin_kerf->isEnabled()) return std::nullopt;
  const std::optional<Tool> t = ferramenta_atual();
  if (t && !usa_angulo(t->tipo)) return t->diametro_mm;
  return m->kerf_padrao_mm;
}

void MainWindow::_cadastros_alterados(std::optional<double> kerf_antes) {
  _atualizar_tabelas();
  // The records were read again: the project cuts with the machine as the catalogue holds it now.
  const MachinePtr m = maquina_atual();
  // Swaps the pointer for the fresh reading of the same record. The entry for a machine outside
  // the catalogue is left out, as it was not read again.
  if (m && m != maquina_sem_cadastro_ && mesma_maquina(m, projeto.machine)) projeto.machine = m;
  // Must follow _atualizar_tabelas, or it would be worked out from the old records.
  const std::optional<double> agora = _kerf_sugerido();
  // A kerf the person typed stays; one the panel filled in follows the edited record.
  if (kerf_antes && agora && std::abs(spin_kerf->value() - *kerf_antes) < 1e-9) {
    const QSignalBlocker bloqueio(spin_kerf);
    spin_kerf->setValue(*agora);
  }
  _kerf_alterado();
}

std::optional<Tool> MainWindow::ferramenta_atual() const { return _ferramenta_para(maquina_atual().get()); }

// The tool row may be hidden with a cutter still selected, so the process decides here: without a
// Z axis there is no tool, whatever the box holds.
std::optional<Tool> MainWindow::_ferramenta_para(const Machine* m) const {
  if (!m || !uses_z_axis(m->tipo_processo)) return std::nullopt;
  const int i = combo_ferramenta->currentIndex();
  return i >= 0 && i < static_cast<int>(ferramentas_do_combo_.size()) ? ferramentas_do_combo_[i] : std::nullopt;
}

std::optional<MachiningConfig> MainWindow::_usinagem_atual() const {
  return _usinagem_para(maquina_atual().get(), preferencias);
}

// A machine with a Z axis gets the full machining settings, even with no tool chosen; another
// process gets only the holding tabs, if its profile uses them and they are switched on; otherwise
// there is nothing to machine. The preferences are a parameter, so it can answer for a set not yet
// adopted.
std::optional<MachiningConfig> MainWindow::_usinagem_para(const Machine* m, const Preferencias& p) const {
  if (!m) return std::nullopt;
  if (uses_z_axis(m->tipo_processo)) return p.config_usinagem(_ferramenta_para(m));
  if (perfil_da_maquina(m).usa_abas && p.abas_ativas) return p.config_abas();
  return std::nullopt;
}

// Carries the kerf as typed, and this is what a save stores. _config_do_corte is the one that
// carries the kerf the cut really needs.
NestingConfig MainWindow::_config_atual() const { return preferencias.config_nesting(spin_kerf->value()); }

CorteDoJob MainWindow::_corte_atual() const {
  return {.usinagem = _usinagem_atual(), .tabela = _tabela_de_corte_atual()};
}

// Starts from the typed configuration and replaces only its kerf, so comparing it with a plan's
// configuration does not report a change just because the tool or the chart widened the cut.
NestingConfig MainWindow::_config_do_corte() const {
  NestingConfig config = _config_atual();
  config.kerf_mm = kerf_de_nesting(config, maquina_atual().get(), projeto.sheets, _corte_atual());
  return config;
}

void MainWindow::_atualizar_aviso_de_kerf() {
  if (!aviso_kerf) return;
  const std::optional<Tool> t = ferramenta_atual();
  const double kerf = spin_kerf->value();
  // Nothing to say when no cutter applies, when its diameter is not the cut width, or when the
  // typed kerf already equals it.
  if (!t || usa_angulo(t->tipo) || std::abs(kerf - t->diametro_mm) < 1e-9) {
    aviso_kerf->hide();
    return;
  }
  // Typing 4 mm with a 6 mm cutter gives the first text, with parts spaced by 6; typing 8 gives
  // the second, with the cut at 6 and the spacing at 8. The three texts go into one arg call, so a
  // tool name containing a percent mark and a digit is not itself replaced.
  const QString digitado = qtexto(texto_curto(kerf)), diametro = qtexto(texto_curto(t->diametro_mm));
  // The cutter cuts its own width whatever is typed; the parts are spaced by the wider of the two.
  if (kerf < t->diametro_mm)
    aviso_kerf->setText(u8("O kerf digitado (%1 mm) é menor que o diâmetro da fresa '%2' (%3 mm): a fresa corta %3 mm, "
                           "e é por essa largura que a otimização vai afastar as peças.")
                            .arg(digitado, qtexto(t->nome), diametro));
  else
    aviso_kerf->setText(u8("O kerf digitado (%1 mm) é maior que o diâmetro da fresa '%2' (%3 mm): a fresa corta só "
                           "%3 mm, e o programa sai com %3 mm; a otimização afasta as peças pelos %1 mm digitados.")
                            .arg(digitado, qtexto(t->nome), diametro));
  aviso_kerf->show();
}

// The widest kerf today's machine, tool and chart would cut on the plan's sheets. Each sheet is
// looked up separately, so sheets at 0.2 and 0.35 mm give 0.35, the one that decides whether the
// spacing still suffices. Empty without a plan or when no layout has a sheet.
std::optional<double> MainWindow::_kerf_do_corte_no_plano() const {
  if (!projeto.result || projeto.result->layouts.empty()) return std::nullopt;
  const NestingConfig config = _config_atual();
  const CorteDoJob corte = _corte_atual();
  const MachinePtr m = maquina_atual();
  std::optional<double> maior;
  for (const Layout& l : projeto.result->layouts) {
    if (!l.sheet) continue;
    const double k = kerf_efetivo(m.get(), config, consulta_da_chapa(*l.sheet, corte.tabela, corte.qualidade),
                                  corte.usinagem ? &*corte.usinagem : nullptr);
    maior = std::max(maior.value_or(k), k);
  }
  return maior;
}

std::optional<TabelaDeCorte> MainWindow::_tabela_de_corte_atual() const {
  const MachinePtr m = maquina_atual();
  if (!m || !m->id) return std::nullopt;
  return ExportService::tabela_de_corte(m);
}

// Overlays the project's nesting settings on a copy of the preferences; what is not listed, such
// as the chosen tool and the holding tabs, stays the person's own. The kerf is not among them
// because it lives in spin_kerf. Working on a copy lets _adotar_projeto prepare this before it
// changes the window.
Preferencias MainWindow::_preferencias_do_projeto(const NestingConfig& config) const {
  Preferencias p = preferencias.copia();
  p.qualidade = config.qualidade;
  p.tempo_limite_s = config.tempo_limite_s;
  p.separacao_mm = config.separacao_mm;
  p.distancia_borda_mm = config.distancia_borda_mm;
  p.rotacao_forcada = config.rotacao_forcada;
  p.corte_guilhotinado = config.corte_guilhotinado;
  p.preferir_sobras = config.preferir_sobras;
  p.area_minima_sobra_mm2 = config.area_minima_sobra_mm2;
  p.lado_minimo_sobra_mm = config.lado_minimo_sobra_mm;
  p.maximo_sobras_por_chapa = config.maximo_sobras_por_chapa;
  p.razao_maxima_sobra = config.razao_maxima_sobra;
  p.sobras_irregulares = config.sobras_irregulares;
  return p;
}

void MainWindow::_configuracoes() {
  ConfiguracoesDialog dialogo(this, preferencias);
  if (dialogo.exec() != QDialog::Accepted) return;
  Preferencias novas = dialogo.preferencias();
  // Refused before anything is adopted or saved: the window keeps what it had.
  NestingConfig config = novas.config_nesting(spin_kerf->value());
  preferencias = std::move(novas);
  preferencias.salvar(settings);
  // Read after the new preferences are in place, because the comparison builds the current
  // configuration from them.
  const auto [alterados, exige] = _mudancas_pendentes();
  projeto.config = std::move(config);
  _atualizar_botao_aplicar();
  _atualizar_titulo();
  // Holding tabs, passes and depths reach the program at once: the drawing follows them.
  _redesenhar_do_que_vale();
  const QString botao = u8("\"Aplicar mudanças\"");
  if (alterados.empty())
    _status(u8("Configurações salvas."), 5000);
  else if (!exige.empty())
    _status(u8("Configurações salvas. Estas mudanças pedem um plano novo — use %1 para ver quais.").arg(botao), 8000);
  else
    _status(u8("Configurações salvas. Clique em %1 para valerem no plano atual, sem recalcular.").arg(botao), 8000);
}

// A plan without layouts counts as no plan, so the button and the notices treat both alike.
std::optional<NestingConfig> MainWindow::_config_do_plano() const {
  if (!projeto.result || projeto.result->layouts.empty()) return std::nullopt;
  return projeto.result->config;
}

// The first list names the fields that differ from the plan, the second those that need a new
// nesting. Both are empty without a plan, so callers that must tell that apart from "nothing
// changed" ask _config_do_plano first.
std::pair<std::vector<std::string_view>, std::vector<std::string_view>> MainWindow::_mudancas_pendentes() const {
  const std::optional<NestingConfig> plano = _config_do_plano();
  if (!plano) return {};
  // The plan keeps the kerf it was nested with, which a tool or a chart may make wider than
  // the typed one.
  const NestingConfig atual = _config_do_corte();
  return {plano->campos_alterados(atual), plano->exige_recalculo(atual)};
}

void MainWindow::_atualizar_aviso_do_plano() {
  if (aviso_plano_anterior) aviso_plano_anterior->setVisible(projeto.plano_anterior_a_lista());
  if (!aviso_kerf_do_plano) return;
  const std::optional<NestingConfig> plano = _config_do_plano();
  // Only a cut wider than the plan's kerf matters: a plan at 0.2 mm with a cut now at 0.35 shows
  // the notice, while a narrower cut leaves more room between the parts. The small margin absorbs
  // rounding.
  const std::optional<double> corte = _kerf_do_corte_no_plano();
  // Said here, before an export finds the cut running into the neighbours and refuses it.
  if (!plano || !corte || !(*corte > plano->kerf_mm + 1e-9)) {
    aviso_kerf_do_plano->hide();
    return;
  }
  aviso_kerf_do_plano->setText(u8("Otimize de novo (F5): o corte agora tem %1 mm de kerf e o plano foi otimizado com "
                                  "%2 mm, então as peças ficaram perto demais para ele. Assim o programa não sai.")
                                   .arg(qtexto(texto_curto(*corte)), qtexto(texto_curto(plano->kerf_mm))));
  aviso_kerf_do_plano->show();
}

void MainWindow::_atualizar_botao_aplicar() {
  // The notices come first because the returns below would skip them, and they must also be
  // refreshed, or hidden, when there is no plan.
  _atualizar_aviso_do_plano();
  _atualizar_aviso_de_kerf();
  if (!botao_aplicar) return;
  if (!_config_do_plano()) {
    botao_aplicar->setEnabled(false);
    botao_aplicar->setToolTip(u8(janela::SEM_PLANO));
    return;
  }
  const auto [alterados, exige] = _mudancas_pendentes();
  if (alterados.empty()) {
    botao_aplicar->setEnabled(false);
    botao_aplicar->setToolTip(u8("O plano já está de acordo com as configurações atuais"));
    return;
  }
  // Stays enabled even when the changes need a new plan, since pressing it is how the person
  // learns which ones; the tooltip tells the two cases apart.
  botao_aplicar->setEnabled(true);
  botao_aplicar->setToolTip(u8("Mudou: %1.\n\n%2")
                                .arg(nomes_na_tela(alterados),
                                     exige.empty() ? u8("Dá para aplicar sem refazer o plano: as peças ficam onde estão.")
                                                   : u8("Estas mudanças pedem um plano novo — o botão explica o que "
                                                        "fazer.")));
}

}  // namespace ravelin
