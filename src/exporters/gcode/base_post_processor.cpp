/*
 * Turns a nested layout into the text of a G-code program, through steps that the dialects share.
 * The positions are checked first, then the tool path is fetched or made, and header, contour
 * blocks and footer are joined and handed to montar, which numbers the lines and checks that the
 * controller can read them. A contour is cut once per depth pass; its tabs are kept either by
 * raising the tool or by switching the beam off. Tab positions are distances along the profile
 * from its start, so lead-in and lead-out points stay outside the walks that look for tabs.
 */
#include "exporters/gcode/base_post_processor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/avisos_de_processo.h"
#include "core/concatenar.h"
#include "core/cut_chart.h"
#include "core/exceptions.h"
#include "core/layout.h"
#include "core/machine.h"
#include "core/nesting_config.h"
#include "core/numeros.h"
#include "core/pacote.h"
#include "core/texto.h"
#include "exporters/gcode/formato.h"
#include "exporters/gcode/modelo_de_linha.h"
#include "exporters/gcode/tempo_do_programa.h"
#include "exporters/toolpaths_guardados.h"

namespace ravelin {

namespace {

// Tolerances in millimetres. EPS_ESTADO must stay larger than EPS_FRONTEIRA: a boundary within
// EPS_FRONTEIRA of a vertex is left out of the segment, and the state read EPS_ESTADO past that
// vertex is what still catches it.
constexpr double EPS_FRONTEIRA = 1e-9;
constexpr double EPS_SEGMENTO = 1e-12;
constexpr double EPS_ESTADO = 1e-6;
// Text of one warning comment line: a controller's screen shows it whole.
constexpr std::size_t LARGURA_DO_AVISO = 100;

std::vector<std::string> separar_palavras(std::string_view texto) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < texto.size()) {
    while (i < texto.size() && texto[i] == ' ') ++i;
    // The last word has no blank after it: find then gives npos, which min brings back to the end
    // of the text.
    const std::size_t fim = std::min(texto.find(' ', i), texto.size());
    if (fim > i) out.emplace_back(texto.substr(i, fim - i));
    i = fim;
  }
  return out;
}

double distancia(Ponto a, Ponto b) { return std::hypot(b.x - a.x, b.y - a.y); }

Ponto interpolar(Ponto a, Ponto b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Index of the profile's last point. With 8 points of which 2 belong to the lead-out it is 8 - 1 -
// 2 = 5, and points 6 and 7 are the way out.
int fim_do_perfil(const CutContour& c) { return static_cast<int>(c.pontos.size()) - 1 - c.pontos_lead_out; }

// The walk along the profile shared by the router tab moves and the beam interruptions:
// each boundary with the state just past it, then each segment's end. A tab that starts or
// ends on a vertex lies inside no segment, so the state is also checked on entering each
// segment; that boundary is reported with `no_vertice`, the move to it being already written.
template <class Fronteira, class FimDoSegmento>
void percorrer_abas(const BasePostProcessor& pp, const CutContour& c, Fronteira&& fronteira,
                    FimDoSegmento&& fim_do_segmento) {
  double percorrido = 0.0;
  // On a first edge of 100 mm with a tab from 40 to 48 the walk reports the boundary at 40 as
  // inside, the one at 48 as outside, and then the segment's end. The state is read a little past
  // each boundary because on the boundary itself it would be ambiguous.
  bool estado = c.dentro_de_aba(0.0);
  for (int i = c.inicio_perfil; i < fim_do_perfil(c); ++i) {
    const Ponto a = c.pontos[static_cast<std::size_t>(i)];
    const Ponto b = c.pontos[static_cast<std::size_t>(i) + 1];
    const double comprimento = distancia(a, b);
    if (comprimento < EPS_SEGMENTO) continue;
    // The first segment needs no check on entry, as the state at distance 0 was read before the
    // loop. For later ones, a tab that ends exactly on the vertex at 100 is reported here.
    if (percorrido > 0.0) {
      const bool ao_entrar = c.dentro_de_aba(percorrido + EPS_ESTADO);
      if (ao_entrar != estado) fronteira(a, ao_entrar, true);
      estado = ao_entrar;
    }
    for (double d : pp._fronteiras(c, percorrido, comprimento)) {
      estado = c.dentro_de_aba(d + EPS_ESTADO);
      fronteira(interpolar(a, b, (d - percorrido) / comprimento), estado, false);
    }
    fim_do_segmento(b);
    percorrido += comprimento;
  }
}

// Whether the dialect's comment cuts the text: once cut, what follows the text no longer shows.
bool comentario_cortado(const BasePostProcessor& pp, const std::string& texto) {
  return pp.comentario(texto) == pp.comentario(texto + "x");
}

// The contour's comment: the part name, then what tells the instances and the contours apart
// (" #2 — furo"). A name too long for the line is cut, with three dots, and never that end.
std::string titulo_do_contorno(const BasePostProcessor& pp, const CutContour& c) {
  // Instances are counted from 0 in the path and from 1 in the title. The depth appears only on
  // contours that carry their own.
  std::string sufixo = " #" + std::to_string(c.instancia + 1) + " \u2014 " + std::string(valor(c.tipo));
  if (c.profundidade_mm) sufixo += " " + texto_curto(*c.profundidade_mm) + " mm";
  std::string inteiro = pp.comentario(c.peca + sufixo);
  if (inteiro != pp.comentario(c.peca + sufixo + "x")) return inteiro;
  // Cut by code point, so that an accented letter is not split into half a UTF-8 sequence.
  const std::u32string nome = para_u32(c.peca);
  const auto com_nome_de = [&](std::size_t tamanho) { return para_utf8(nome.substr(0, tamanho)) + "..." + sufixo; };
  // The longest start of the name that lets the whole title stand.
  std::size_t cabe = 0, passa = nome.size();
  // Bisection between a length taken to fit and one that does not. For a 40-letter name of which
  // 12 letters fit it tries 20, 10, 15, 12 and 13, and ends with 12. If not even the bare dots
  // fit, it ends at 0.
  while (cabe + 1 < passa) {
    const std::size_t meio = cabe + (passa - cabe) / 2;
    (comentario_cortado(pp, com_nome_de(meio)) ? passa : cabe) = meio;
  }
  return pp.comentario(com_nome_de(cabe));
}

std::optional<Ponto> unitario(Ponto a, Ponto b) {
  const double d = std::hypot(b.x - a.x, b.y - a.y);
  // Written as a negation so that a NaN distance is refused along with coincident points. Callers
  // then go on to the next point.
  if (!(d > 1e-9)) return std::nullopt;
  return Ponto{(b.x - a.x) / d, (b.y - a.y) / d};
}

// The direction the compensated tool comes into the contour's first point from: along the
// closing edge when the profile starts there, so the controller turns the first corner as
// any other; along the lead-in's own first segment otherwise.
Ponto direcao_de_chegada(const CutContour& c) {
  const auto& p = c.pontos;
  if (!c.tem_lead_in())
    for (int k = fim_do_perfil(c); k > 0; --k)
      if (auto u = unitario(p[static_cast<std::size_t>(k) - 1], p[static_cast<std::size_t>(k)])) return *u;
  for (std::size_t k = 1; k < p.size(); ++k)
    if (auto u = unitario(p[0], p[k])) return *u;
  // Reached when no point lies apart from the first. A fixed direction still gives the entry move
  // a length.
  return {1.0, 0.0};
}

// The stretch cut again past the closing vertex: from the profile's first point to the
// middle of its first edge that has a length, `comprimento` long.
struct Sobreposicao {
  Ponto inicio, fim;
  double comprimento;
};

// A first edge of 100 mm gives a stretch from its start to 50 mm along it. There is none with a
// lead-out, where the path leaves the profile by its own points, nor when the profile has no edge
// with a length.
std::optional<Sobreposicao> sobreposicao_do_perfil(const CutContour& c) {
  if (c.tem_lead_out() || c.pontos.size() < 2) return std::nullopt;
  const Ponto a = c.pontos[static_cast<std::size_t>(c.inicio_perfil)];
  for (int k = c.inicio_perfil + 1; k <= fim_do_perfil(c); ++k) {
    const Ponto b = c.pontos[static_cast<std::size_t>(k)];
    if (unitario(a, b)) return Sobreposicao{a, interpolar(a, b, 0.5), distancia(a, b) / 2.0};
  }
  return std::nullopt;
}

// Where a stretch from the profile's start first meets a tab, as a distance along it: 0
// when the start lies on one; none when no tab begins before `ate`.
std::optional<double> primeira_aba_ate(const CutContour& c, double ate) {
  // A tab that wraps past the closing point covers distance 0 although its own start lies near the
  // end of the profile, so this case is tested before the starts are compared. The minimum is
  // taken because the order of the tabs is not relied on.
  if (c.dentro_de_aba(0.0)) return 0.0;
  std::optional<double> d;
  for (const Aba& aba : c.abas)
    if (aba.inicio_mm > 0.0 && aba.inicio_mm < ate - EPS_FRONTEIRA)
      d = std::min(d.value_or(aba.inicio_mm), aba.inicio_mm);
  return d;
}

// A router pass that begins on a tab without a lead-in plunges only to the tab's top: going
// to the pass depth would cut into the tab and then climb back out of it.
bool entra_sobre_aba(const CutContour& c, std::optional<double> z, const ToolPath& caminho) {
  // With the tab's top at -12, a pass at -6 runs above the tab and is not affected, while one at
  // -18 is. The margin keeps a pass level with the top from counting as below it.
  return z && caminho.usinagem && !c.abas.empty() && !c.tem_lead_in() &&
         *z < caminho.usinagem->z_topo_da_aba(caminho.espessura_mm) - 1e-9 && c.dentro_de_aba(0.0);
}

}  // namespace

const std::vector<std::string>& EXTENSOES_GCODE() {
  static const std::vector<std::string> e{".nc", ".tap", ".cnc", ".gcode", ".ngc", ".mpf", ".din"};
  return e;
}

std::string extensao_recusada(std::string_view digitada) {
  return concatenar("'", digitada,
                    "' não serve como extensão de arquivo. Use letras e números, sem ponto no meio nem espaço — as "
                    "usuais são ",
                    juntar(EXTENSOES_GCODE(), ", "), ".");
}

// Missing, null, blank and zero all give no value, so the caller's default applies and a stored 0
// cannot be told from an absent one. A switch, text that is no number, and an infinite or NaN
// value throw invalid_argument, naming the parameter.
std::optional<double> parametro_numerico(const Machine& machine, std::string_view chave) {
  const ValorParametro* v = machine.param(chave);
  if (!v || std::holds_alternative<std::nullptr_t>(*v)) return std::nullopt;
  if (const auto* s = std::get_if<std::string>(v); s && aparar(*s).empty()) return std::nullopt;
  if (std::holds_alternative<bool>(*v))
    throw std::invalid_argument("parâmetro '" + std::string(chave) + "' não é um número");
  const auto numero = como_numero(*v);
  if (!numero) throw std::invalid_argument("parâmetro '" + std::string(chave) + "' não é um número: " + como_texto(*v));
  if (!std::isfinite(*numero))
    throw std::invalid_argument("parâmetro '" + std::string(chave) + "' não é um número finito: " + como_texto(*v));
  if (*numero == 0.0) return std::nullopt;
  return numero;
}

int parametro_inteiro(const Machine& machine, std::string_view chave, int padrao) {
  const auto v = parametro_numerico(machine, chave);
  if (!v) return padrao;
  // 3.9 becomes 3, while 0.5 and negative values fall back to the default. The cap comes before
  // the cast, which would be undefined for a number beyond the range of int.
  const double inteiro = std::trunc(*v);
  if (inteiro < 1) return padrao;
  return inteiro > 1e9 ? 1000000000 : static_cast<int>(inteiro);
}

bool parametro_ligado(const Machine& machine, std::string_view chave, bool padrao) {
  const ValorParametro* v = machine.param(chave);
  // The default stands only for an absent key; a key present with a null value is off.
  return v ? valor_ligado(*v) : padrao;
}

bool valor_ligado(const ValorParametro& v) {
  if (std::holds_alternative<std::nullptr_t>(v)) return false;
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (const auto* s = std::get_if<std::string>(&v)) {
    const std::string t = minusculas(aparar(*s));
    // Any text outside this list counts as on. The text "0.0" is therefore on, while the number
    // 0.0 is off.
    return !(t.empty() || t == "false" || t == "0" || t == "nao" || t == "não");
  }
  const auto numero = como_numero(v);
  return !numero || *numero != 0.0;
}

double exigir_numero(double valor, std::string_view campo) {
  // The finite test is needed beside the limit because a comparison with NaN is false and would
  // let it through. The value is returned so that the check can wrap an expression where it is
  // used.
  if (!std::isfinite(valor) || std::abs(valor) > MAX_COORD_MM)
    throw ExportError("Não foi possível gerar o programa: valor inválido em " + std::string(campo) + " (" +
                      texto_plano(valor) + ").");
  return valor;
}

void exigir_posicoes(const Layout& layout) {
  for (const Placement& p : layout.placements) {
    const std::string de = " de '" + p.part->nome + "'";
    exigir_numero(p.x_mm, "coordenada X" + de);
    exigir_numero(p.y_mm, "coordenada Y" + de);
    exigir_numero(p.angulo_graus, "ângulo" + de);
  }
}

std::string BasePostProcessor::generate(const Layout& layout, const Machine& machine, const NestingConfig* config,
                                        const OpcoesToolpath& opcoes) {
  // Done before the tool path is built, so that a bad position is reported with the part's name
  // instead of travelling into the geometry.
  exigir_posicoes(layout);
  // The shared pointer keeps the path alive for the whole call; `caminho` is only a reference into
  // it.
  const std::shared_ptr<const ToolPath> guardado = toolpath_guardado_ou_novo(caminhos, layout, &machine, config, opcoes);
  const ToolPath& caminho = *guardado;
  _exigir_eixo_z_para_gravacao(caminho, machine);
  // Path points are computed values, with leads and offsets in them, so they are checked again
  // even though the placements passed.
  for (const CutContour& c : caminho.contornos)
    for (const Ponto& p : c.pontos) {
      exigir_numero(p.x, "coordenada X de '" + c.peca + "'");
      exigir_numero(p.y, "coordenada Y de '" + c.peca + "'");
    }
  Linhas linhas = cabecalho(caminho, machine);
  for (const CutContour& c : caminho.contornos) {
    Linhas bloco = bloco_contorno(c, caminho, machine);
    linhas.insert(linhas.end(), bloco.begin(), bloco.end());
  }
  Linhas fim = rodape(caminho, machine);
  linhas.insert(linhas.end(), fim.begin(), fim.end());
  return montar(linhas);
}

void BasePostProcessor::_exigir_eixo_z_para_gravacao(const ToolPath& caminho, const Machine& machine) const {
  if (uses_z_axis(machine.tipo_processo)) return;
  std::vector<std::string> nomes;
  // Each part is named once, however many contours with a depth it has, and the names are sorted
  // so that the message does not depend on the cutting order.
  for (const CutContour& c : caminho.contornos)
    if (c.profundidade_mm && std::find(nomes.begin(), nomes.end(), c.peca) == nomes.end()) nomes.push_back(c.peca);
  if (nomes.empty()) return;
  ordenar_por_codigo(nomes);
  for (auto& nome : nomes) nome = "'" + nome + "'";
  throw PostProcessorError(std::string(label(machine.tipo_processo)) +
                           " corta num passe só e não tem cota de profundidade: não é possível gerar G-code de "
                           "desbaste/gravação para " +
                           juntar(nomes, ", ") +
                           ". Tire essas peças do plano, ou exporte em DXF e faça o rebaixo no CAM da máquina.");
}

// Builds the lines of one contour: title, rapid move to its start, then for each pass the opening,
// the slowed entry, the path, the overlap past the closing point and the closing lines. A contour
// of fewer than two points gives nothing, not even its title.
Linhas BasePostProcessor::bloco_contorno(const CutContour& c, const ToolPath& caminho, const Machine& machine) const {
  if (c.pontos.size() < 2) return {};
  Linhas out;
  out.push_back(titulo_do_contorno(*this, c));
  out.push_back(mover_rapido(c.inicio()));

  const auto niveis = profundidades_do_contorno(c, caminho, machine);
  for (std::size_t i = 0; i < niveis.size(); ++i) {
    const std::optional<double> z = niveis[i];
    const std::optional<double> mergulho = altura_do_mergulho(c, z, caminho);
    Linhas abertura = iniciar_corte(c, caminho, machine, mergulho, static_cast<int>(i));
    std::optional<Linhas> micro;
    // Only a pass without a Z can switch the beam over tabs. When the dialect lacks the commands
    // for it, `micro` stays empty and the plain moves below are used.
    if (!z && !c.abas.empty()) micro = percurso_com_micro_juncoes(c, caminho, machine);
    auto [entrada, cheio] = rampa_de_entrada(c, caminho, machine);
    // An opening that ends by setting the full feed would be followed at once by the reduced one.
    // That line is dropped here, since it comes back where the profile starts.
    if (!entrada.empty() && !abertura.empty() && !cheio.empty() && abertura.back() == cheio.front())
      abertura.pop_back();
    out.insert(out.end(), abertura.begin(), abertura.end());
    out.insert(out.end(), entrada.begin(), entrada.end());
    std::optional<double> altura = mergulho;  // the Z in force
    if (micro) {
      out.insert(out.end(), micro->begin(), micro->end());
    } else {
      const auto movimentos = movimentos_do_passe(c, z, caminho);
      const Linhas saida = blocos_ao_iniciar_a_saida(c, caminho, machine);
      // Counted from the end because raising the tool over tabs adds moves in the middle: 10 moves
      // with 2 lead-out points put the start of the exit at index 8. The lead-in gains no extra
      // moves, so inicio_perfil can be used directly: with 2 lead-in points, moves 0 and 1 reach
      // the profile and the full feed goes before move 2.
      const int inicio_saida = static_cast<int>(movimentos.size()) - c.pontos_lead_out;
      for (int p = 0; p < static_cast<int>(movimentos.size()); ++p) {
        if (!cheio.empty() && p == c.inicio_perfil) out.insert(out.end(), cheio.begin(), cheio.end());
        if (!saida.empty() && c.tem_lead_out() && p == inicio_saida) out.insert(out.end(), saida.begin(), saida.end());
        const auto& [ponto, nova] = movimentos[static_cast<std::size_t>(p)];
        out.push_back(nova ? cortar_em_z(ponto, *nova) : cortar(ponto));
        if (nova) altura = nova;
      }
    }
    // The overlap gets the height the tool really ended at, which is the tab's top and not the
    // pass depth when the profile closes on a tab.
    const Linhas sobreposicao = sobreposicao_do_fecho(c, caminho, machine, altura, micro.has_value());
    out.insert(out.end(), sobreposicao.begin(), sobreposicao.end());
    const bool ultimo = i + 1 == niveis.size();
    Linhas fecho = finalizar_corte(c, caminho, machine, ultimo);
    out.insert(out.end(), fecho.begin(), fecho.end());
    // The next pass begins at the contour's start again; after the last one the next contour's own
    // rapid move takes over.
    if (!ultimo) out.push_back(mover_rapido(c.inicio()));
  }
  // A step may yield an empty string for a command that does not apply; such lines are dropped
  // here.
  std::erase_if(out, [](const std::string& l) { return l.empty(); });
  return out;
}

Linhas BasePostProcessor::subir_ou_apagar(const ToolPath& caminho, const Machine& machine, bool ultimo_passe,
                                          std::string_view rapido, std::string_view desliga) const {
  // A machine with a Z axis retracts after each pass. A beam has nothing to raise and is switched
  // off after the last pass only, so before that the result is empty.
  if (uses_z_axis(machine.tipo_processo)) return {std::string(rapido) + " Z" + n(z_seguranca(machine, &caminho))};
  if (ultimo_passe) return {std::string(desliga)};
  return {};
}

Linhas BasePostProcessor::fecho_do_corte(const ToolPath& caminho, const Machine& machine, bool ultimo_passe,
                                         std::string_view rapido, std::string_view desliga) const {
  Linhas l = subir_ou_apagar(caminho, machine, ultimo_passe, rapido, desliga);
  // The compensation is cancelled after the retract or the beam-off, not while the tool is still
  // cutting the contour.
  if (usar_compensacao_maquina(caminho)) l.push_back("G40");
  return l;
}

Linhas BasePostProcessor::sobreposicao_do_fecho(const CutContour& c, const ToolPath& caminho,
                                                const Machine& machine, std::optional<double> altura,
                                                bool feixe_apagado_nas_abas) const {
  Linhas l;
  percorrer_sobreposicao(c, caminho, altura, feixe_apagado_nas_abas,
                         {.avanco = [&](Ponto p, std::optional<double> z) { l.push_back(z ? cortar_em_z(p, *z) : cortar(p)); },
                          .rapido = [&](Ponto p) { l.push_back(mover_rapido(p)); },
                          .feixe =
                              [&](bool) {
                                // The flag is ignored because the overlap only ever switches the
                                // beam off, and it ends there.
                                const Linhas desligar = interromper_para_aba(c, caminho, machine);
                                l.insert(l.end(), desligar.begin(), desligar.end());
                              }});
  return l;
}

// Recuts the start of the profile when the controller compensates, without harming a tab that lies
// there. Take an overlap of 50 mm and a tab starting at 40: a router cuts to 40, rises to the
// tab's top and goes on to 50 at that height, while a beam cuts to 40, goes off and makes a rapid
// move to 50. Without a tab in the way it is a single cut to the end.
void BasePostProcessor::percorrer_sobreposicao(const CutContour& c, const ToolPath& caminho,
                                               std::optional<double> altura, bool feixe_apagado_nas_abas,
                                               const Percurso& percurso) const {
  if (!compensa(c, caminho)) return;
  const auto s = sobreposicao_do_perfil(c);
  if (!s) return;
  std::optional<double> topo;
  if (altura && caminho.usinagem)
    topo = exigir_numero(caminho.usinagem->z_topo_da_aba(caminho.espessura_mm), "topo da aba");
  // False when the tool is already at the tab's top or above it, as after a profile that closed on
  // a tab: the overlap then runs straight on at that height.
  const bool sob_as_abas = topo && *altura < *topo - 1e-9;
  const auto aba = sob_as_abas || feixe_apagado_nas_abas ? primeira_aba_ate(c, s->comprimento) : std::nullopt;
  if (!aba) return percurso.avanco(s->fim, std::nullopt);
  const Ponto chegada = interpolar(s->inicio, s->fim, *aba / s->comprimento);
  // A tab at distance 0 leaves nothing to cut before it, and this move would have no length.
  if (*aba > 0.0) percurso.avanco(chegada, std::nullopt);
  if (sob_as_abas) {
    percurso.avanco(chegada, *topo);
    percurso.avanco(s->fim, std::nullopt);
  } else {
    percurso.feixe(false);
    percurso.rapido(s->fim);
  }
}

std::optional<double> BasePostProcessor::altura_do_mergulho(const CutContour& c, std::optional<double> z,
                                                            const ToolPath& caminho) const {
  // Must agree with movimentos_do_passe, which adds no climb at the start when the plunge has
  // already stopped at the tab's top.
  return entra_sobre_aba(c, z, caminho) ? caminho.usinagem->z_topo_da_aba(caminho.espessura_mm) : z;
}

Perfuracao BasePostProcessor::perfuracao(const CutContour&, const ToolPath&, const Machine& machine) const {
  if (uses_z_axis(machine.tipo_processo)) return {};
  // A negative delay is taken as no pause.
  return {.pausa_s = std::max(0.0, pierce_delay(machine))};
}

Perfuracao BasePostProcessor::perfuracao_apos_aba(const CutContour&, const ToolPath&, const Machine&) const {
  return {};
}

std::optional<double> BasePostProcessor::altura_de_deslocamento(const ToolPath& caminho, const Machine& machine) const {
  if (!uses_z_axis(machine.tipo_processo)) return std::nullopt;
  return z_seguranca(machine, &caminho);
}

// Lists the moves of one pass, with a Z only where the height changes. For a tab from 40 to 48
// with its top at -12 in a pass at -18, the tool goes to 40, rises to -12 there, goes to 48, drops
// to -18 there and goes on to the edge's end. Without a Z, tabs or machining settings, or in a
// pass that stays above the tabs, the contour's points are returned unchanged.
std::vector<MovimentoDoPasse> BasePostProcessor::movimentos_do_passe(const CutContour& c, std::optional<double> z,
                                                                     const ToolPath& caminho) const {
  std::vector<MovimentoDoPasse> simples;
  for (std::size_t i = 1; i < c.pontos.size(); ++i) simples.emplace_back(c.pontos[i], std::nullopt);
  if (!z || c.abas.empty() || !caminho.usinagem) return simples;
  const double topo = exigir_numero(caminho.usinagem->z_topo_da_aba(caminho.espessura_mm), "topo da aba");
  if (*z >= topo - 1e-9) return simples;

  std::vector<MovimentoDoPasse> mov;
  for (int i = 1; i <= c.inicio_perfil; ++i) mov.emplace_back(c.pontos[static_cast<std::size_t>(i)], std::nullopt);
  double h = *z;
  if (c.dentro_de_aba(0.0)) {
    // Needed after a lead-in, which arrives at the pass depth. Without one the plunge has already
    // stopped at the top.
    if (!entra_sobre_aba(c, z, caminho)) mov.emplace_back(c.pontos[static_cast<std::size_t>(c.inicio_perfil)], topo);
    h = topo;
  }
  percorrer_abas(
      *this, c,
      [&](Ponto p, bool dentro, bool no_vertice) {
        if (!no_vertice) mov.emplace_back(p, std::nullopt);
        const double nova = dentro ? topo : *z;
        // Where tabs overlap, a boundary can leave the state as it was; comparing with the current
        // height avoids a second Z move at the same point.
        if (nova != h) {
          mov.emplace_back(p, nova);
          h = nova;
        }
      },
      [&](Ponto fim) { mov.emplace_back(fim, std::nullopt); });
  // Down to the pass depth only for a lead-out: without one the retract follows, and a
  // descent here would plunge into the tab that ends the profile.
  if (h != *z && c.tem_lead_out()) mov.emplace_back(c.pontos[static_cast<std::size_t>(fim_do_perfil(c))], *z);
  for (std::size_t i = static_cast<std::size_t>(fim_do_perfil(c)) + 1; i < c.pontos.size(); ++i)
    mov.emplace_back(c.pontos[i], std::nullopt);
  return mov;
}

// By default there is no command to interrupt the beam. An empty result from either of these two
// methods means that the dialect cannot keep micro-joints.
Linhas BasePostProcessor::interromper_para_aba(const CutContour&, const ToolPath&, const Machine&) const { return {}; }
Linhas BasePostProcessor::retomar_apos_aba(const CutContour&, const ToolPath&, const Machine&) const { return {}; }
Linhas BasePostProcessor::blocos_ao_iniciar_a_saida(const CutContour&, const ToolPath&, const Machine&) const {
  return {};
}

std::optional<Linhas> BasePostProcessor::percurso_com_micro_juncoes(const CutContour& c, const ToolPath& caminho,
                                                                    const Machine& machine) const {
  const Linhas desligar = interromper_para_aba(c, caminho, machine);
  const Linhas religar = retomar_apos_aba(c, caminho, machine);
  // Both commands are needed: a beam that goes off and cannot be lit again, or the reverse, would
  // spoil the rest of the contour. The caller then uses the plain path.
  if (desligar.empty() || religar.empty()) return std::nullopt;
  Linhas out;
  out.push_back(comentario(std::to_string(c.abas.size()) + " micro-juncao(oes)"));
  // The lead-in is written before the walk because tab distances start at the profile. The full
  // feed follows it, in the same place as in bloco_contorno.
  for (int i = 1; i <= c.inicio_perfil; ++i) out.push_back(cortar(c.pontos[static_cast<std::size_t>(i)]));
  const Linhas cheio = rampa_de_entrada(c, caminho, machine).second;
  out.insert(out.end(), cheio.begin(), cheio.end());
  percorrer_micro_juncoes(c, {.avanco = [&](Ponto p, std::optional<double>) { out.push_back(cortar(p)); },
                              .rapido = [&](Ponto p) { out.push_back(mover_rapido(p)); },
                              .feixe =
                                  [&](bool aceso) {
                                    const Linhas& linhas = aceso ? religar : desligar;
                                    out.insert(out.end(), linhas.begin(), linhas.end());
                                  }});
  if (c.tem_lead_out()) {
    const Linhas saida = blocos_ao_iniciar_a_saida(c, caminho, machine);
    out.insert(out.end(), saida.begin(), saida.end());
    for (std::size_t i = static_cast<std::size_t>(fim_do_perfil(c)) + 1; i < c.pontos.size(); ++i)
      out.push_back(cortar(c.pontos[i]));
  }
  return out;
}

bool BasePostProcessor::interrompe_o_feixe(const CutContour& c, const ToolPath& caminho, const Machine& machine) const {
  return !interromper_para_aba(c, caminho, machine).empty() && !retomar_apos_aba(c, caminho, machine).empty();
}

// Walks the profile with the beam off over the tabs. For a tab from 40 to 48 it cuts to 40,
// switches off, makes a rapid move to 48, switches on and cuts on to the edge's end. `apagado` is
// the state in force, and each boundary must leave it equal to what the beam is really doing.
void BasePostProcessor::percorrer_micro_juncoes(const CutContour& c, const Percurso& percurso) const {
  bool apagado = false;
  if (c.dentro_de_aba(0.0)) {
    percurso.feixe(false);
    apagado = true;
  }
  percorrer_abas(
      *this, c,
      [&](Ponto p, bool dentro, bool no_vertice) {
        // Inner boundaries of overlapping tabs change nothing and must not repeat a beam command.
        if (dentro == apagado) return;
        if (dentro) {
          if (!no_vertice) percurso.avanco(p, std::nullopt);
        } else if (!no_vertice) {
          // The rapid move comes before the beam is lit, so the cut resumes at the far edge of the
          // tab. On a vertex the move to the point is already written.
          percurso.rapido(p);
        }
        percurso.feixe(!dentro);
        apagado = dentro;
      },
      [&](Ponto fim) { apagado ? percurso.rapido(fim) : percurso.avanco(fim, std::nullopt); });
  // A profile that closes on a tab would leave the beam off, while the lead-out or the closing
  // lines that follow expect it lit.
  if (apagado) percurso.feixe(true);
}

bool BasePostProcessor::mantem_micro_juncoes(const Machine& machine) const {
  if (uses_z_axis(machine.tipo_processo)) return true;
  // The dialect is asked by trial: a square with one tab shows whether it gives both an off and an
  // on command. The tool path passed is empty, so a dialect's two methods must cope with one that
  // has no contours, settings or cut chart.
  CutContour c;
  c.pontos = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
  c.abas = {Aba(40, 8)};
  const ToolPath caminho;
  return interrompe_o_feixe(c, caminho, machine);
}

// Gives the tab edges strictly inside one segment, in the order the walk meets them. Edges on a
// vertex are left out, since percorrer_abas looks at those on entering the next segment.
std::vector<double> BasePostProcessor::_fronteiras(const CutContour& c, double percorrido, double comprimento) const {
  const double perimetro = c.comprimento_perfil_mm();
  std::vector<double> d;
  auto considerar = [&](double x) {
    if (percorrido + EPS_FRONTEIRA < x && x < percorrido + comprimento - EPS_FRONTEIRA) d.push_back(x);
  };
  for (const Aba& aba : c.abas) {
    considerar(aba.inicio_mm);
    // A tab may run past the closing point: on a perimeter of 400, one from 396 with a length of 8
    // ends at 404, which is 4 mm into the profile.
    considerar(aba.fim_mm() > perimetro ? aba.fim_mm() - perimetro : aba.fim_mm());
  }
  std::stable_sort(d.begin(), d.end());
  return d;
}

std::string BasePostProcessor::comentario(std::string_view texto) const {
  return comentario_na_forma("(", texto, {.colchetes = true}, ")");
}

std::string BasePostProcessor::comentario_na_forma(std::string_view abre, std::string_view texto, RegrasDeTexto regras,
                                                   std::string_view fecha) const {
  // The opening and closing marks are taken off the width first, so shortening the text cannot
  // cost the comment its closing mark.
  regras.largura = largura_de_texto(abre.size() + fecha.size());
  return concatenar(abre, texto_para_maquina(texto, regras), fecha);
}

std::size_t BasePostProcessor::largura_de_texto(std::size_t moldura) const {
  // "N", ten digits and a blank: any block number an int holds.
  const std::size_t ocupado = moldura + (usar_numeracao ? 12 : 0);
  // The sizes are unsigned, so the room left is tested by addition: a plain subtraction would wrap
  // round to a huge width when the frame is too long.
  return ocupado + 3 < LINHA_MAXIMA ? LINHA_MAXIMA - ocupado : 3;
}

std::string BasePostProcessor::mover_rapido(Ponto p) const { return "G0 X" + n(p.x) + " Y" + n(p.y); }
std::string BasePostProcessor::cortar(Ponto p) const { return "G1 X" + n(p.x) + " Y" + n(p.y); }
std::string BasePostProcessor::cortar_em_z(Ponto p, double z) const {
  return "G1 X" + n(p.x) + " Y" + n(p.y) + " Z" + n(z);
}

const LinhaDeCorte* BasePostProcessor::linha_de_corte(const CutContour& c, const ToolPath& caminho) const {
  // The contour's own row wins over the job's. The pointer returned here refers into the contour
  // and must not outlive it.
  if (c.linha_de_corte) return &*c.linha_de_corte;
  return caminho.linha_do_job();
}

double BasePostProcessor::avanco_do_contorno(const CutContour& c, const ToolPath& caminho,
                                             const Machine& machine) const {
  const LinhaDeCorte* linha = linha_de_corte(c, caminho);
  // A feed of 0 in the row counts as not given and falls back to the general feed. With a usable
  // value in the row, the machining settings are not consulted here.
  if (linha && linha->avanco_mm_min() && *linha->avanco_mm_min() != 0.0)
    return exigir_numero(*linha->avanco_mm_min(), "avanço de corte");
  return avanco(machine, &caminho);
}

double BasePostProcessor::avanco_do_perfil(const CutContour& c, const ToolPath& caminho,
                                           const Machine& machine) const {
  return avanco_do_contorno(c, caminho, machine);
}

double BasePostProcessor::pierce_delay_do_contorno(const CutContour& c, const ToolPath& caminho,
                                                   const Machine& machine) const {
  const LinhaDeCorte* linha = linha_de_corte(c, caminho);
  // Unlike the feed, a delay of 0 in the row is a real value and stands.
  if (linha && linha->pierce_delay_s()) return exigir_numero(*linha->pierce_delay_s(), "tempo de perfuração");
  return pierce_delay(machine);
}

double BasePostProcessor::potencia_do_contorno(const CutContour& c, const ToolPath& caminho,
                                               const Machine& machine) const {
  const LinhaDeCorte* linha = linha_de_corte(c, caminho);
  if (linha && linha->potencia()) return exigir_numero(*linha->potencia(), "potência");
  return potencia(machine);
}

std::optional<double> BasePostProcessor::fracao_de_avanco_na_entrada(const CutContour& c, const ToolPath& caminho,
                                                                     const Machine& machine) const {
  if (!c.tem_lead_in()) return std::nullopt;
  std::optional<double> f;
  const LinhaDeCorte* linha = linha_de_corte(c, caminho);
  if (linha && linha->fracao_avanco_lead()) {
    f = linha->fracao_avanco_lead();
  } else if (const ValorParametro* v = machine.param("fracao_avanco_lead")) {
    f = como_numero(*v);
  }
  // Only a fraction strictly between 0 and 1 slows the entry; anything else means no ramp. A
  // machine parameter that is no number is ignored here instead of raising an error.
  if (!f || !std::isfinite(*f) || *f <= 0.0 || *f >= 1.0) return std::nullopt;
  return f;
}

// Returns the lines to put before the lead-in and those for the profile's start. At 3000 with a
// fraction of 0.5 the entry runs at 1500, and the reduced feed never goes below 1. Both parts are
// filled or both are empty, since a slowed entry without the return to full feed would slow the
// whole profile.
std::pair<Linhas, Linhas> BasePostProcessor::rampa_de_entrada(const CutContour& c, const ToolPath& caminho,
                                                              const Machine& machine) const {
  const auto fracao = fracao_de_avanco_na_entrada(c, caminho, machine);
  if (!fracao) return {};
  const double cheio = avanco_do_perfil(c, caminho, machine);
  const auto antes = comando_de_avanco(std::max(1.0, cheio * *fracao));
  const auto depois = comando_de_avanco(cheio);
  if (!antes || !depois) return {};
  return {{*antes, comentario("entrada a " + texto_curto(*fracao * 100) + "% do avanco")},
          {*depois, comentario("avanco de corte cheio")}};
}

std::optional<std::string> BasePostProcessor::comando_de_avanco(double valor) const { return concatenar("F", n(valor)); }

// Every number a dialect writes passes here: whatever was not checked where it was resolved
// is still never written as "nan", "inf" or hundreds of digits.
std::string BasePostProcessor::n(double valor) const {
  return numero_gcode(exigir_numero(valor, "um número do programa"), casas_decimais, remover_zeros_a_direita);
}

namespace {

// The line quoted in a message: its start, when it is long.
std::string trecho(std::string_view linha) {
  std::u32string u = para_u32(linha);
  // 57 characters and three dots, so a quoted line is at most 60 long before linha_visivel treats
  // it.
  if (u.size() > 60) u = u.substr(0, 57) + U"...";
  return linha_visivel(para_utf8(u));
}

// The last guard of what the controller reads: comments and names are folded and cut long
// before, so only a code typed into the machine's parameters, or a template field given a
// width, can bring such a line here. A tab reads as a blank in G-code, and is written as one.
std::string linha_legivel(std::string_view linha, std::size_t numero) {
  std::string l(linha);
  std::replace(l.begin(), l.end(), '\t', ' ');
  std::size_t inicio = 0;
  // One entry may hold several lines, each measured alone; the block number counts towards the
  // first. For "G0\nM5" the stretches are 0 to 2 and 3 to 5, and the next start, 6, ends the loop.
  for (std::size_t fim; inicio <= l.size(); inicio = fim + 1) {
    fim = std::min(l.find('\n', inicio), l.size());
    const std::size_t tamanho = fim - inicio + (inicio == 0 ? numero : 0);
    if (tamanho > LINHA_MAXIMA)
      throw ExportError(concatenar("Não foi possível gerar o programa: a linha \"", trecho(l), "\" tem ",
                                   std::to_string(tamanho), " caracteres, e a controladora lê no máximo ",
                                   std::to_string(LINHA_MAXIMA),
                                   " por linha. Encurte os códigos da máquina ou a largura dos campos do arquivo de "
                                   "máquina."));
  }
  for (const char c : l)
    if ((c < 0x20 || c > 0x7E) && c != '\n')
      throw ExportError("Não foi possível gerar o programa: a linha \"" + linha_visivel(l) +
                        "\" tem um caractere que a controladora não lê. Use nos códigos da máquina só letras, "
                        "números e sinais sem acento.");
  return l;
}

}  // namespace

std::string BasePostProcessor::montar(const Linhas& linhas) const {
  std::string out;
  long long numero = inicio_numeracao;
  for (const std::string& l : linhas) {
    if (l.empty()) continue;
    std::string bloco;
    // The program marks "%" and "O..." stay without a number and use none up, so the count goes on
    // unbroken after them. An entry that holds several lines gets one number, on its first.
    if (usar_numeracao && l.front() != '%' && l.front() != 'O') {
      bloco = concatenar("N", std::to_string(numero), " ");
      numero += passo_numeracao;
    }
    out += bloco;
    out += linha_legivel(l, bloco.size());
    out += '\n';
  }
  return out;
}

// Pass depths for one contour. One with its own depth gets a copy of the settings with that depth
// and the fixed pass count cleared, so the count is worked out for the shallower cut; the job's
// settings stay as they were. Without settings it is a single pass at that depth.
std::vector<std::optional<double>> BasePostProcessor::profundidades_do_contorno(const CutContour& c,
                                                                                const ToolPath& caminho,
                                                                                const Machine& machine) const {
  if (!c.profundidade_mm) return profundidades(machine, caminho);
  std::vector<std::optional<double>> out;
  if (caminho.usinagem) {
    const double profundidade = *c.profundidade_mm;
    const MachiningConfig raso = caminho.usinagem->copy([&](MachiningConfigCampos& m) {
      m.profundidade_total_mm = profundidade;
      m.passes.reset();
    });
    for (double z : raso.profundidades(caminho.espessura_mm))
      out.emplace_back(exigir_numero(z, "profundidade do passe"));
  } else {
    out.emplace_back(exigir_numero(-*c.profundidade_mm, "profundidade do passe"));
  }
  return out;
}

std::vector<std::optional<double>> BasePostProcessor::profundidades(const Machine& machine,
                                                                    const ToolPath& caminho) const {
  // One entry without a value means one pass with no Z, which is how bloco_contorno recognises a
  // beam. An empty list would cut nothing.
  if (!uses_z_axis(machine.tipo_processo)) return {std::nullopt};
  std::vector<std::optional<double>> out;
  if (caminho.usinagem) {
    for (double z : caminho.usinagem->profundidades(caminho.espessura_mm))
      out.emplace_back(exigir_numero(z, "profundidade do passe"));
    return out;
  }
  const double total = parametro_numerico(machine, "profundidade_corte_mm").value_or(caminho.espessura_mm + 0.5);
  // Limited before the cast to keep it within int. A plate of 18 mm without a depth parameter
  // gives 18.5 in total, and 2 passes then reach -9.25 and -18.5.
  const int k = std::max(1, static_cast<int>(std::min(1e6, std::trunc(parametro_numerico(machine, "passes").value_or(1)))));
  for (int i = 0; i < k; ++i) out.emplace_back(exigir_numero(-total * (i + 1) / k, "profundidade do passe"));
  return out;
}

// The machine travels over its own clamps: the job's settings may raise its height, never
// lower it. The tabs-only settings of a thermal job hold no height of their own.
double BasePostProcessor::z_seguranca(const Machine& machine, const ToolPath* caminho) const {
  std::optional<double> z = parametro_numerico(machine, "z_seguranca_mm");
  if (caminho && caminho->usinagem && !caminho->usinagem->apenas_abas) {
    const double do_job = exigir_numero(caminho->usinagem->z_seguranca_mm, "altura de segurança");
    // A machine height of 20 with 15 in the job gives 20, and 30 in the job gives 30. With
    // neither, the height below is 5.
    z = std::max(z.value_or(do_job), do_job);
  }
  return exigir_numero(z.value_or(5.0), "altura de segurança");
}

double BasePostProcessor::avanco(const Machine& machine, const ToolPath* caminho) const {
  // Each source replaces the one before: 1000 when the machine has no speed, the machine's speed,
  // then the feed of the job's row. The machining settings come last and receive that result as
  // their fallback.
  double v = machine.velocidade_corte_mm_min != 0.0 ? machine.velocidade_corte_mm_min : 1000.0;
  if (caminho) {
    if (const LinhaDeCorte* job = caminho->linha_do_job(); job && job->avanco_mm_min() && *job->avanco_mm_min() != 0.0)
      v = *job->avanco_mm_min();
    if (caminho->usinagem) v = caminho->usinagem->avanco_efetivo(v);
  }
  return exigir_numero(v, "avanço de corte");
}

double BasePostProcessor::avanco_mergulho(const Machine& machine, const ToolPath* caminho) const {
  const double corte = machine.velocidade_corte_mm_min != 0.0 ? machine.velocidade_corte_mm_min : 1000.0;
  // A third of the cutting feed but at least 100: 3000 gives 1000, and 240 gives 100 rather than
  // 80.
  double v = parametro_numerico(machine, "velocidade_mergulho").value_or(std::max(100.0, corte / 3));
  if (caminho && caminho->usinagem) v = caminho->usinagem->mergulho_efetivo(v);
  return exigir_numero(v, "avanço de mergulho");
}

double BasePostProcessor::rotacao(const Machine& machine, const ToolPath* caminho) const {
  double v = parametro_numerico(machine, "rpm").value_or(18000.0);
  if (caminho && caminho->usinagem) v = caminho->usinagem->rpm_efetivo(v);
  return exigir_numero(v, "rotação do spindle");
}

double BasePostProcessor::potencia(const Machine& machine) const {
  // The parameter wins over the machine's default power; a default of 0 counts as not set.
  if (auto p = parametro_numerico(machine, "potencia")) return *p;
  return exigir_numero(machine.potencia_padrao != 0.0 ? machine.potencia_padrao : 1000.0, "potência");
}

double BasePostProcessor::pierce_delay(const Machine& machine) const {
  return parametro_numerico(machine, "pierce_delay_s").value_or(0.0);
}

Linhas BasePostProcessor::resumo_da_tabela_de_corte(const ToolPath& caminho) const {
  if (!caminho.consulta) return {};
  const ResultadoDaConsulta& consulta = *caminho.consulta;
  // A lookup that found no row is stated in the program with its reason, so the operator knows
  // that the values come from the machine's record. No lookup at all writes nothing.
  if (!consulta.linha)
    return {comentario("Tabela de corte NAO aplicada a este programa:"), comentario("  " + consulta.motivo + "."),
            comentario("  Os valores abaixo vem do cadastro da maquina.")};
  const LinhaDeCorte& linha = *consulta.linha;
  // A typed kerf or the router's tool wins over the row's: the row's is then not what cuts.
  const std::optional<double> kerf_da_linha = linha.kerf_mm();
  // A row without a kerf has nothing to contradict, so it counts as applied.
  const bool kerf_aplicado = !kerf_da_linha || std::abs(*kerf_da_linha - caminho.kerf_mm) <= 1e-9;
  Linhas out{comentario("Tabela de corte: " + linha.material() + " " + texto_curto(linha.espessura_mm()) + " mm - " +
                        std::string(label(linha.qualidade()))),
             comentario("  " + linha.resumo(kerf_aplicado))};
  if (!kerf_aplicado)
    out.push_back(comentario("  Kerf da tabela (" + texto_curto(*kerf_da_linha) + " mm) NAO aplicado: o corte usa " +
                             texto_curto(caminho.kerf_mm) + " mm."));
  if (consulta.rebaixada) out.push_back(comentario("  " + consulta.motivo + "."));
  if (!linha.observacao().empty()) out.push_back(comentario("  " + linha.observacao()));
  return out;
}

bool BasePostProcessor::usar_compensacao_maquina(const ToolPath& caminho) const {
  return caminho.compensacao == KerfCompensationMode::MAQUINA;
}

std::string BasePostProcessor::codigo_compensacao(const CutContour& c) const {
  // G41 serves outer contours and holes alike because the waste lies to the left of the path on
  // both: outside an outer contour and inside a hole. A marking is followed on its line, without
  // an offset.
  return c.tipo == TipoContorno::MARCACAO ? "G40" : "G41";
}

bool BasePostProcessor::compensa(const CutContour& c, const ToolPath& caminho) const {
  // The mode alone is not enough: the dialect must also be able to hand the offset to the
  // controller. falta_compensacao covers the case where it cannot.
  return compensacao_pelo_controlador && usar_compensacao_maquina(caminho) && c.tipo != TipoContorno::MARCACAO;
}

Linhas BasePostProcessor::entrada_da_compensacao(const CutContour& c, const ToolPath& caminho,
                                                 const std::string& linha_de_compensacao) const {
  // The compensation is switched on at a point before the contour, so the offset is taken up over
  // the straight move to the start and is complete when cutting begins.
  return {mover_rapido(entrada_compensada(c, caminho).antes), linha_de_compensacao, mover_rapido(c.inicio())};
}

EntradaCompensada BasePostProcessor::entrada_compensada(const CutContour& c, const ToolPath& caminho) const {
  // At least 5 mm, or two kerfs when that is more: a kerf of 6 gives 12. For a contour that starts
  // at the origin and is reached going down along Y, a kerf of 1.5 puts the entry point at (0, 5).
  const double entrada = std::max(5.0, 2.0 * caminho.kerf_mm);
  const Ponto u = direcao_de_chegada(c);
  const Ponto inicio = c.inicio();
  return {{inicio.x - u.x * entrada, inicio.y - u.y * entrada}, u};
}

Linhas BasePostProcessor::comentarios_em_linhas(std::string_view texto) const {
  Linhas out;
  std::string linha;
  for (const std::string& palavra : separar_palavras(texto)) {
    // The 1 is the blank between words. Length is counted in bytes, so accented text breaks a
    // little sooner, and a word longer than the limit gets a line to itself.
    if (!linha.empty() && linha.size() + 1 + palavra.size() > LARGURA_DO_AVISO) {
      out.push_back(comentario(linha));
      linha.clear();
    }
    linha += (linha.empty() ? "" : " ") + palavra;
  }
  if (!linha.empty()) out.push_back(comentario(linha));
  return out;
}

Linhas BasePostProcessor::aviso_sem_compensacao(const ToolPath& caminho) const {
  if (!falta_compensacao(caminho)) return {};
  return comentarios_em_linhas("AVISO: " + aviso_de_compensacao_ausente(rotulo, caminho.kerf_mm));
}

bool BasePostProcessor::falta_compensacao(const ToolPath& caminho) const {
  // With a kerf of practically zero there is no offset to miss, so no warning is given.
  return !compensacao_pelo_controlador && usar_compensacao_maquina(caminho) && caminho.kerf_mm > 1e-9;
}

std::vector<std::string> BasePostProcessor::avisos_de_fabricacao(const ToolPath& caminho,
                                                                 const Machine& machine) const {
  std::vector<std::string> out;
  const auto juntar_aviso = [&](std::string aviso) {
    // The same text can come from the settings and from the path; the first occurrence stays and
    // fixes its place in the order.
    if (std::find(out.begin(), out.end(), aviso) == out.end()) out.push_back(std::move(aviso));
  };
  if (falta_compensacao(caminho)) juntar_aviso(aviso_de_compensacao_ausente(rotulo, caminho.kerf_mm));
  // Asked only when the path has tabs, since a dialect that cannot interrupt the beam loses
  // nothing without them.
  if (caminho.total_abas() > 0 && !mantem_micro_juncoes(machine)) juntar_aviso(aviso_de_micro_juncoes_cortadas(rotulo));
  if (caminho.usinagem)
    for (std::string& aviso : caminho.usinagem->avisos(caminho.espessura_mm)) juntar_aviso(std::move(aviso));
  for (const std::string& aviso : caminho.avisos) juntar_aviso(aviso);
  return out;
}

// Gathers the warnings written into the program itself: first the missing compensation, then those
// of the path, each folded to the width of the controller's screen. Warnings from the machining
// settings are added by resumo_ferramenta.
Linhas BasePostProcessor::avisos_do_programa(const ToolPath& caminho) const {
  Linhas out = aviso_sem_compensacao(caminho);
  for (const std::string& aviso : caminho.avisos) {
    const Linhas l = comentarios_em_linhas("AVISO: " + aviso);
    out.insert(out.end(), l.begin(), l.end());
  }
  return out;
}

Linhas BasePostProcessor::observacoes_da_maquina(const Machine& machine) const {
  const std::string_view texto = aparar(machine.observacoes_mcodes_proprietarios);
  if (texto.empty()) return {};
  Linhas out{comentario("Anotacoes desta maquina:")};
  // A note can have several lines and a comment ends with its own, so each line is wrapped
  // separately.
  for (const std::string& linha : linhas_aparadas(texto)) out.push_back(comentario("  " + linha));
  return out;
}

Linhas BasePostProcessor::resumo_ferramenta(const ToolPath& caminho, const Machine& machine) const {
  if (!caminho.usinagem) return {};
  const MachiningConfig& u = *caminho.usinagem;
  const double esp = caminho.espessura_mm;
  Linhas out;
  // Settings that hold only tabs belong to a beam job, so tool, depth and pass count would say
  // nothing about the cut.
  if (!u.apenas_abas) {
    if (const Tool* t = caminho.tool()) {
      out.push_back(comentario("Ferramenta: " + t->nome + " - " + t->diametro_texto() + " - " +
                               std::string(label(t->tipo)) + " - " + std::to_string(t->numero_cortes) + " corte(s)"));
      out.push_back(comentario("Corte: " + t->resumo_corte()));
    }
    out.push_back(comentario("Profundidade: " + texto_curto(u.profundidade_final_mm(esp)) + " mm em " +
                             std::to_string(u.numero_de_passes(esp)) + " passe(s) de " +
                             texto_curto(u.passe_efetivo_mm(esp)) + " mm"));
  }
  // The tab count comes from the path and not from the settings, so tabs that were asked for but
  // not placed are not announced.
  if (const int abas = caminho.total_abas(); abas > 0) {
    // The count and the bridge the tabs really leave, not what the settings asked for.
    const std::string ponte = texto_curto(caminho.ponte_das_abas_mm.value_or(u.abas.comprimento_mm));
    // A beam that cannot be switched off over a tab cuts it through: say so.
    if (!mantem_micro_juncoes(machine))
      out.push_back(comentario("Micro-juncoes: " + std::to_string(abas) + " de " + ponte +
                               " mm NAO mantidas - o dialeto nao apaga o feixe no trecho e as pecas se soltam"));
    else if (u.apenas_abas)
      out.push_back(comentario("Micro-juncoes: " + std::to_string(abas) + " de " + ponte +
                               " mm - feixe apagado no trecho"));
    else
      out.push_back(comentario("Abas: " + std::to_string(abas) + " - " + ponte + " mm de comprimento - " +
                               texto_curto(u.abas.espessura_mm) + " mm de espessura"));
  }
  for (const std::string& aviso : u.avisos(esp)) out.push_back(comentario("AVISO: " + aviso));
  return out;
}

// Builds the comment block that describes the program. Lengths are held in millimetres and shown
// in metres, and the time is held in seconds and shown in minutes.
Linhas BasePostProcessor::resumo(const ToolPath& caminho, const Machine& machine) const {
  Linhas out;
  out.push_back(comentario(std::string(app_name) + " " + std::string(version) + " - " + rotulo));
  out.push_back(comentario("Projeto: " + (caminho.nome_projeto.empty() ? std::string("sem nome") : caminho.nome_projeto)));
  std::string chapa = "Chapa " + std::to_string(caminho.numero_chapa) + ": " + texto_curto(caminho.largura_chapa_mm) +
                      " x " + texto_curto(caminho.altura_chapa_mm) + " x " + texto_curto(caminho.espessura_mm) + " mm";
  if (!caminho.material.empty()) chapa += " - " + caminho.material;
  out.push_back(comentario(chapa));
  out.push_back(comentario("Maquina: " + machine.descricao()));
  out.push_back(comentario("Kerf: " + texto_curto(exigir_numero(caminho.kerf_mm, "kerf")) + " mm - compensacao " +
                           std::string(valor(caminho.compensacao))));
  out.push_back(comentario("Contornos: " + std::to_string(caminho.perfuracoes()) + " - corte " +
                           texto_fixo(caminho.comprimento_corte_mm() / 1000.0, 2) + " m - deslocamento " +
                           texto_fixo(caminho.comprimento_deslocamento_mm() / 1000.0, 2) + " m"));
  out.push_back(comentario(
      "Tempo estimado: " +
      texto_fixo(exigir_numero(tempos_do_programa(caminho, machine, *this).total_s, "tempo estimado") / 60.0, 1) +
      " min"));
  // The warnings of the path come last, after the cut chart and the tool, and so close the block.
  for (auto&& bloco : {resumo_da_tabela_de_corte(caminho), resumo_ferramenta(caminho, machine),
                       avisos_do_programa(caminho)})
    out.insert(out.end(), bloco.begin(), bloco.end());
  return out;
}

}  // namespace ravelin
