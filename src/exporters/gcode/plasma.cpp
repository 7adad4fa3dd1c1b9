/*
 * Writes torch programs whose Z is a pierce and cut height instead of a depth. Settings come from
 * the machine first and from a table of defaults second, while a cut chart row, when one applies,
 * overrides pierce time and heights for a contour start. The header refuses a machine that uses
 * THC without its codes. Each contour then runs through start, optional THC freeze at the lead-out
 * and finish, and a tab interrupts and re-pierces in between. THC is switched off before each
 * pierce and back on at cutting height, unless a small hole keeps it frozen.
 */
#include "exporters/gcode/plasma.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "core/concatenar.h"
#include "core/cut_chart.h"
#include "core/exceptions.h"
#include "core/machine.h"
#include "core/process_profiles.h"
#include "core/texto.h"

namespace ravelin {

namespace {

const std::vector<ProcessType>& processos_plasma() {
  static const std::vector<ProcessType> p{ProcessType::PLASMA, ProcessType::WATERJET};
  return p;
}

}  // namespace

// The fallback for keys the machine does not define. Each post-processor copies this table, so a
// dialect can change its own copy without touching the others.
const PadroesPlasma& PADROES() {
  static const PadroesPlasma p{
      {"codigo_tocha_liga", std::string("M3")},
      {"codigo_tocha_desliga", std::string("M5")},
      {"codigo_thc_liga", std::string("M10")},
      {"codigo_thc_desliga", std::string("M11")},
      {"pierce_delay_s", 0.5},
      {"altura_perfuracao_mm", 3.8},
      {"altura_corte_mm", 1.5},
      {"z_seguranca_mm", 25.0},
      {"usar_thc", true},
      {"usar_z", true},
      {"congelar_thc_em_furo_pequeno", true},
      {"congelar_thc_na_saida", true},
  };
  return p;
}

// Pairs the value stored in the machine with the wording printed in the header note; it selects no
// code.
const std::vector<std::pair<std::string, std::string>>& METODOS_DE_PERFURACAO() {
  static const std::vector<std::pair<std::string, std::string>> m{
      {"estacionaria", "estacionaria (jato parado)"},
      {"oscilacao", "com oscilacao (wiggle)"},
      {"dinamica", "dinamica (entra avancando)"},
      {"baixa_pressao", "em baixa pressao (material fragil)"},
  };
  return m;
}

PlasmaGenericPostProcessor::PlasmaGenericPostProcessor() : padroes(PADROES()) {
  dialeto = "PLASMA_GENERICO";
  rotulo = "Plasma genérico (THC parametrizável)";
  processos = processos_plasma();
}

// Runs after the generic constructor has filled the defaults, and turns THC off by blanking its
// codes. A machine that sets usar_thc itself must therefore supply both codes too, or the header
// throws.
DSPPlasmaPostProcessor::DSPPlasmaPostProcessor() {
  dialeto = "DSP_PLASMA";
  rotulo = "Plasma DSP de entrada (AKZ250 / A11 / F2100B, pendrive)";
  for (auto& [chave, valor] : padroes) {
    if (chave == "usar_thc") valor = false;
    if (chave == "codigo_thc_liga" || chave == "codigo_thc_desliga") valor = std::string();
  }
}

// Looks in the machine, then in the defaults, and gives a null value for a key found in neither. A
// parameter present in the machine wins even when its text is empty, which is how conferir_thc can
// find a blank code despite the defaults.
ValorParametro PlasmaGenericPostProcessor::p(const Machine& machine, std::string_view chave) const {
  if (const ValorParametro* v = machine.param(chave)) return *v;
  for (const auto& [k, v] : padroes)
    if (k == chave) return v;
  return nullptr;
}

std::string PlasmaGenericPostProcessor::texto(const Machine& machine, std::string_view chave) const {
  return como_texto(p(machine, chave));
}

// A height or a time that does not read as a number is not guessed at: the export reports it.
double PlasmaGenericPostProcessor::numero(const Machine& machine, std::string_view chave) const {
  const ValorParametro v = p(machine, chave);
  const std::optional<double> n = como_numero(v);
  // Infinity and NaN are refused along with text, since they would otherwise end up printed in a Z
  // or P word.
  if (!n || !std::isfinite(*n))
    throw std::invalid_argument("parâmetro '" + std::string(chave) + "' não é um número: " + como_texto(v));
  return *n;
}

bool PlasmaGenericPostProcessor::usa_thc(const Machine& machine) const {
  return valor_ligado(p(machine, "usar_thc"));
}

bool PlasmaGenericPostProcessor::usa_z(const Machine& machine) const { return valor_ligado(p(machine, "usar_z")); }

// One pass with no depth: the torch cuts through in a single go, and its Z comes from perfuracao,
// so iniciar_corte ignores its depth argument.
std::vector<std::optional<double>> PlasmaGenericPostProcessor::profundidades(const Machine&, const ToolPath&) const {
  return {std::nullopt};
}

// Decides whether a hole is too small for the arc to settle. The chart is asked first; if it does
// not mark the hole as derated, the diameter of a circle of equal area is compared with a multiple
// of the thickness. With a factor of 1.5, 10 mm plate and an area of 100 mm², the diameter is
// about 11.3 mm, below 15, so the hole is small.
bool PlasmaGenericPostProcessor::contorno_pequeno(const CutContour& c, const ToolPath& caminho,
                                                  const Machine& machine) const {
  if (c.tipo != TipoContorno::FURO) return false;
  if (caminho.tabela && !caminho.tabela->vazia() && !caminho.material.empty() &&
      caminho.tabela->consultar(caminho.material, caminho.espessura_mm, caminho.qualidade, c.area_mm2).rebaixada)
    return true;
  const double fator = perfil_da_maquina(&machine).furo_minimo_x_espessura;
  // A zero factor switches the size rule off, and an unknown thickness or area cannot be judged,
  // so the contour counts as normal.
  if (fator <= 0 || caminho.espessura_mm <= 0 || c.area_mm2 <= 0) return false;
  return 2.0 * std::sqrt(c.area_mm2 / std::numbers::pi) < fator * caminho.espessura_mm;
}

// Looks at the freeze setting and the hole size, not at whether THC is in use; code that emits a
// THC word has to check usa_thc as well.
bool PlasmaGenericPostProcessor::thc_travado(const CutContour& c, const ToolPath& caminho,
                                             const Machine& machine) const {
  return valor_ligado(p(machine, "congelar_thc_em_furo_pequeno")) && contorno_pequeno(c, caminho, machine);
}

// The chart row wins field by field. If it gives a pierce height of 4 but no cut height, the torch
// pierces at 4 and cuts at the machine's value. Any key other than altura_perfuracao_mm reads the
// chart's cut height.
double PlasmaGenericPostProcessor::altura(const CutContour& c, const ToolPath& caminho, const Machine& machine,
                                          std::string_view chave) const {
  if (const LinhaDeCorte* linha = linha_de_corte(c, caminho)) {
    const auto& da_tabela = chave == "altura_perfuracao_mm" ? linha->altura_perfuracao_mm() : linha->altura_corte_mm();
    if (da_tabela) return *da_tabela;
  }
  return numero(machine, chave);
}

// Same precedence as altura. The value is returned as found; perfuracao clamps a negative one.
double PlasmaGenericPostProcessor::tempo_de_perfuracao(const CutContour& c, const ToolPath& caminho,
                                                       const Machine& machine) const {
  if (const LinhaDeCorte* linha = linha_de_corte(c, caminho); linha && linha->pierce_delay_s())
    return *linha->pierce_delay_s();
  return numero(machine, "pierce_delay_s");
}

// Both headers call this first, so a bad setup stops the export before any line of the program is
// built. Missing keys are gathered and reported together, and a code made of blanks counts as
// missing.
void PlasmaGenericPostProcessor::conferir_thc(const Machine& machine) const {
  if (!usa_thc(machine)) return;
  std::vector<std::string> faltando;
  for (const char* chave : {"codigo_thc_liga", "codigo_thc_desliga"})
    if (aparar(texto(machine, chave)).empty()) faltando.emplace_back(chave);
  if (faltando.empty()) return;
  throw ValidationError("A máquina '" + machine.nome +
                        "' está configurada para usar THC (controle de altura da tocha), mas os códigos não foram "
                        "cadastrados: " +
                        juntar(faltando, ", ") +
                        ". Esses códigos variam por fabricante e firmware \u2014 pegue no manual da sua controladora "
                        "e informe em Parâmetros (JSON). Se a sua mesa não tem THC, desmarque \"usar_thc\" no "
                        "cadastro da máquina.");
}

// The values as the machine holds them (4 and 4.0 differ), never the cut chart's.
Linhas PlasmaGenericPostProcessor::nota_de_perfuracao_do_cadastro(const Machine& machine) const {
  return {comentario("Cadastro da maquina: perfuracao " + texto(machine, "pierce_delay_s") + " s a " +
                     texto(machine, "altura_perfuracao_mm") + " mm, corte a " + texto(machine, "altura_corte_mm") +
                     " mm")};
}

Linhas PlasmaGenericPostProcessor::nota_de_congelamento_do_thc(const Machine& machine) const {
  if (!usa_thc(machine)) return {};
  std::vector<std::string> lugares;
  if (valor_ligado(p(machine, "congelar_thc_em_furo_pequeno"))) lugares.emplace_back("furo pequeno");
  if (valor_ligado(p(machine, "congelar_thc_na_saida"))) lugares.emplace_back("saida de corte");
  if (lugares.empty()) return {};
  return {comentario("THC travado em: " + juntar(lugares, ", ") + " (alem da perfuracao)")};
}

// Reads the machine directly because the defaults hold no method: absent or blank means no note. A
// value outside the known list is printed as it was typed.
Linhas PlasmaGenericPostProcessor::nota_de_metodo_de_perfuracao(const Machine& machine) const {
  const ValorParametro* v = machine.param("metodo_perfuracao");
  const std::string metodo(v ? aparar(como_texto(*v)) : std::string_view());
  if (metodo.empty()) return {};
  std::string rotulo_metodo = metodo;
  for (const auto& [valor, r] : METODOS_DE_PERFURACAO())
    if (valor == metodo) rotulo_metodo = r;
  return {comentario("Metodo de perfuracao previsto: " + rotulo_metodo),
          comentario("  Confira no painel da maquina: este programa nao comanda o metodo.")};
}

Linhas PlasmaGenericPostProcessor::nota_de_sentido_de_percurso() const {
  return {comentario("Percurso: externo horario, furo anti-horario - deixa o lado bom"),
          comentario("  do kerf na peca (turbilhao de gas horario da maioria das tochas).")};
}

// Puts the machine in a known state before the first move: torch off, THC off, then the lift, so
// height control cannot act on that Z move. The empty ToolPath is enough because
// altura_de_deslocamento does not read it.
Linhas PlasmaGenericPostProcessor::preparacao(const Machine& machine, const Linhas& unidades) const {
  Linhas l = unidades;
  l.push_back(texto(machine, "codigo_tocha_desliga") + " (tocha desligada)");
  if (usa_thc(machine)) l.push_back(texto(machine, "codigo_thc_desliga") + " (THC desabilitado)");
  if (const auto z = altura_de_deslocamento(ToolPath{}, machine)) l.push_back("G0 Z" + n(*z));
  return l;
}

// A negative delay becomes 0, which makes iniciar_corte leave out the G4. When the machine does
// not drive Z, the heights stay unset and the lines that depend on them disappear.
Perfuracao PlasmaGenericPostProcessor::perfuracao(const CutContour& c, const ToolPath& caminho,
                                                  const Machine& machine) const {
  Perfuracao p{.pausa_s = std::max(0.0, tempo_de_perfuracao(c, caminho, machine))};
  if (usa_z(machine)) {
    p.altura_de_perfuracao = altura(c, caminho, machine, "altura_perfuracao_mm");
    p.altura_de_corte = altura(c, caminho, machine, "altura_corte_mm");
  }
  return p;
}

// Skips the chart on purpose of consistency: interromper_para_aba and retomar_apos_aba both read
// this, so the height at which the torch crosses the tab is the one at which it fires again.
Perfuracao PlasmaGenericPostProcessor::perfuracao_apos_aba(const CutContour&, const ToolPath&,
                                                           const Machine& machine) const {
  Perfuracao p{.pausa_s = std::max(0.0, numero(machine, "pierce_delay_s"))};
  if (usa_z(machine)) {
    p.altura_de_perfuracao = numero(machine, "altura_perfuracao_mm");
    p.altura_de_corte = numero(machine, "altura_corte_mm");
  }
  return p;
}

// No value means the program must not command Z; callers then skip the lift entirely.
std::optional<double> PlasmaGenericPostProcessor::altura_de_deslocamento(const ToolPath&,
                                                                         const Machine& machine) const {
  if (!usa_z(machine)) return std::nullopt;
  return numero(machine, "z_seguranca_mm");
}

Linhas PlasmaGenericPostProcessor::cabecalho(const ToolPath& caminho, const Machine& machine) const {
  conferir_thc(machine);
  Linhas l;
  for (auto&& bloco : {resumo(caminho, machine), observacoes_da_maquina(machine),
                       nota_de_perfuracao_do_cadastro(machine), nota_de_congelamento_do_thc(machine),
                       nota_de_metodo_de_perfuracao(machine), nota_de_sentido_de_percurso(),
                       preparacao(machine, {"G21 G90 G17 G94 (mm, absoluto, plano XY)",
                                            "G40 (sem compensacao de raio)"})})
    l.insert(l.end(), bloco.begin(), bloco.end());
  return l;
}

// Same order of blocks as the generic header, but with one G word per line and an added note when
// THC is not in use.
Linhas DSPPlasmaPostProcessor::cabecalho(const ToolPath& caminho, const Machine& machine) const {
  conferir_thc(machine);
  const Linhas altura_fixa =
      usa_thc(machine) ? Linhas{} : Linhas{comentario("THC nao acionado por este programa (altura fixa de corte)")};
  Linhas l;
  for (auto&& bloco : {resumo(caminho, machine), observacoes_da_maquina(machine),
                       nota_de_perfuracao_do_cadastro(machine), nota_de_congelamento_do_thc(machine), altura_fixa,
                       nota_de_metodo_de_perfuracao(machine), nota_de_sentido_de_percurso(),
                       preparacao(machine, {"G21 (milimetros)", "G90 (coordenada absoluta)", "G17 (plano XY)"})})
    l.insert(l.end(), bloco.begin(), bloco.end());
  return l;
}

// The order matters: THC off, rapid to pierce height, torch on, wait, descend, THC on, cutting
// feed. With the generic defaults and no chart row that is M11, Z 3.8, M3, a 0.5 s dwell, Z 1.5,
// M10 and the F word.
Linhas PlasmaGenericPostProcessor::iniciar_corte(const CutContour& c, const ToolPath& caminho, const Machine& machine,
                                                 std::optional<double>, int) const {
  Linhas l;
  const bool travado = thc_travado(c, caminho, machine);
  if (contorno_pequeno(c, caminho, machine))
    l.push_back(comentario(travado ? "Furo pequeno: THC travado - o arco nao estabiliza neste diametro"
                                   : "Furo pequeno para esta espessura - confira o acabamento"));
  const bool thc = usa_thc(machine);
  const Perfuracao furo = perfuracao(c, caminho, machine);
  if (thc) l.push_back(texto(machine, "codigo_thc_desliga") + " (THC off durante a perfuracao)");
  if (furo.altura_de_perfuracao) l.push_back("G0 Z" + n(*furo.altura_de_perfuracao) + " (altura de perfuracao)");
  l.push_back(texto(machine, "codigo_tocha_liga") + " (aciona a tocha)");
  if (furo.pausa_s > 0) l.push_back("G4 P" + n(furo.pausa_s) + " (pierce delay)");
  // Comes after the dwell, so the torch stays at the higher pierce height while the plate is being
  // pierced.
  if (furo.altura_de_corte)
    l.push_back("G1 Z" + n(*furo.altura_de_corte) + " F" + n(avanco_mergulho(machine, &caminho)) + " (altura de corte)");
  // Enabled only once the torch is at cutting height; a frozen small hole leaves THC off from the
  // start of its cut.
  if (thc && !travado) l.push_back(texto(machine, "codigo_thc_liga") + " (THC on)");
  // The descent left the plunge feed active, and F is modal, so the contour's own feed has to be
  // set before its first move.
  l.push_back(concatenar("F", n(avanco_do_contorno(c, caminho, machine))));
  return l;
}

Linhas PlasmaGenericPostProcessor::blocos_ao_iniciar_a_saida(const CutContour& c, const ToolPath& caminho,
                                                             const Machine& machine) const {
  // A small hole that is already frozen never had THC turned on, so a second off code would add
  // nothing.
  if (!usa_thc(machine) || !valor_ligado(p(machine, "congelar_thc_na_saida")) || thc_travado(c, caminho, machine))
    return {};
  return {texto(machine, "codigo_thc_desliga") + " (THC travado na saida: a tensao do arco cai ao deixar o material)"};
}

// The torch goes off before the lift, so the arc is not drawn up with the head.
Linhas PlasmaGenericPostProcessor::finalizar_corte(const CutContour&, const ToolPath& caminho,
                                                   const Machine& machine, bool) const {
  Linhas l{texto(machine, "codigo_tocha_desliga") + " (tocha off)"};
  if (usa_thc(machine)) l.push_back(texto(machine, "codigo_thc_desliga"));
  if (const auto z = altura_de_deslocamento(caminho, machine)) l.push_back("G0 Z" + n(*z));
  return l;
}

Linhas PlasmaGenericPostProcessor::rodape(const ToolPath& caminho, const Machine& machine) const {
  Linhas l{texto(machine, "codigo_tocha_desliga") + " (tocha desligada)"};
  if (usa_thc(machine)) l.push_back(texto(machine, "codigo_thc_desliga"));
  if (const auto z = altura_de_deslocamento(caminho, machine)) l.push_back("G0 Z" + n(*z));
  // Placed after the lift, so the return to the origin crosses the sheet at travel height when Z
  // is driven.
  if (parametro_ligado(machine, "retornar_origem", true)) l.push_back("G0 X0 Y0");
  l.push_back("M30 (fim do programa)");
  return l;
}

// The torch crosses the tab at pierce height; the machine's values, never the chart's.
Linhas PlasmaGenericPostProcessor::interromper_para_aba(const CutContour& c, const ToolPath& caminho,
                                                        const Machine& machine) const {
  Linhas l{texto(machine, "codigo_tocha_desliga") + " (micro-juncao: tocha off)"};
  if (usa_thc(machine)) l.push_back(texto(machine, "codigo_thc_desliga"));
  if (const auto z = perfuracao_apos_aba(c, caminho, machine).altura_de_perfuracao) l.push_back("G0 Z" + n(*z));
  return l;
}

// A real pierce on the cut line. A small hole keeps its height control frozen here too:
// the arc is no steadier after a tab than at the start.
Linhas PlasmaGenericPostProcessor::retomar_apos_aba(const CutContour& c, const ToolPath& caminho,
                                                    const Machine& machine) const {
  // No Z move comes before the torch fires: interromper_para_aba has already left it at pierce
  // height and turned THC off. The two must be used as a pair, in that order.
  Linhas l{texto(machine, "codigo_tocha_liga") + " (refura apos a micro-juncao)"};
  const Perfuracao furo = perfuracao_apos_aba(c, caminho, machine);
  if (furo.pausa_s > 0) l.push_back("G4 P" + n(furo.pausa_s) + " (pierce delay)");
  if (furo.altura_de_corte)
    l.push_back("G1 Z" + n(*furo.altura_de_corte) + " F" + n(avanco_mergulho(machine, &caminho)) +
                " (altura de corte)");
  if (usa_thc(machine) && !thc_travado(c, caminho, machine)) l.push_back(texto(machine, "codigo_thc_liga") + " (THC on)");
  l.push_back(concatenar("F", n(avanco(machine, &caminho))));
  return l;
}

}  // namespace ravelin
