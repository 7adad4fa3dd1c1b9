/*
 * Checks the profiles, stock bars, pieces and settings of a bar-cutting job as they are built, and
 * derives the lengths, cuts, weights and losses of a finished plan. Nothing derived is cached:
 * figures are worked out from the placements on each call and follow later edits to the public
 * fields. Within a layout they build on one another: occupied end, raw remainder, final cut,
 * remnant. LinearResult adds up its layouts, and sobras_como_barras turns the remnants worth
 * keeping into stock bars again. Validation runs in the constructors alone, so a field changed
 * afterwards is not checked again, whereas copy() passes through the constructor.
 */
#include "core/linear_models.h"

#include <algorithm>
#include <cmath>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/texto.h"

namespace ravelin {

std::string normalizar_perfil(std::string_view nome) {
  // Lower-casing and accent removal come before the filter below, which keeps a–z and 0–9 only and
  // would drop a capital or an accented letter whole. A name made of symbols alone gives an empty
  // key, the same as a bar or piece without a profile.
  const std::string base = sem_acentos(minusculas(aparar(nome)));
  std::string chave;
  for (char c : base) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) chave += c;
  }
  return chave;
}

// ---- Profile ----

Profile::Profile(ProfileCampos campos) : ProfileCampos(std::move(campos)) {
  // Trimmed for the test only: the name is stored with its spaces.
  if (aparar(nome).empty()) throw ValidationError("O perfil precisa de um nome.");
  // Written as !(x >= 0) so that a NaN from a damaged record is refused too.
  if (peso_kg_m && !(*peso_kg_m >= 0.0)) throw ValidationError("Peso por metro negativo no perfil '" + nome + "'.");
  if (custo_por_m && !(*custo_por_m >= 0.0)) {
    throw ValidationError("Custo por metro negativo no perfil '" + nome + "'.");
  }
}

// Absent when the weight per metre is unknown, which is not the same as 0. At 2.5 kg/m, 6000 mm
// gives 6000 / 1000 * 2.5 = 15 kg.
std::optional<double> Profile::peso_kg(double comprimento_mm) const {
  if (!peso_kg_m) return std::nullopt;
  return comprimento_mm / 1000.0 * *peso_kg_m;
}

std::optional<double> Profile::custo(double comprimento_mm) const {
  if (!custo_por_m) return std::nullopt;
  return comprimento_mm / 1000.0 * *custo_por_m;
}

// ---- Bar ----

Bar::Bar(BarCampos campos) : BarCampos(std::move(campos)) {
  if (!(comprimento_mm > 0.0)) {
    throw ValidationError("Barra com comprimento inválido: " + texto_curto(comprimento_mm) + " mm.");
  }
  if (!(refile_inicial_mm >= 0.0) || !(refile_final_mm >= 0.0)) {
    throw ValidationError("O refile de ponta não pode ser negativo.");
  }
  if (eh_sobra && quantidade < 0) quantidade = 1;
  if (nome.empty()) nome = texto_curto(comprimento_mm) + " mm";
}

// `mudar` edits a plain copy of the fields, and the constructor then validates the outcome, so a
// bad edit throws and leaves this bar as it was. The id and the name are carried over; a name
// filled in from the length is no longer empty by then, so it stays as it was unless `mudar`
// changes it too.
BarPtr Bar::copy(const std::function<void(BarCampos&)>& mudar) const {
  BarCampos c = campos();
  if (mudar) mudar(c);
  return criar(std::move(c));
}

double Bar::comprimento_util_mm() const {
  // The constructor does not compare the trims with the length: 60 + 60 mm on a 100 mm bar gives 0
  // here, not -20.
  return std::max(0.0, comprimento_mm - refile_inicial_mm - refile_final_mm);
}

std::string Bar::descricao() const {
  std::string d = perfil ? perfil->nome + " — " : std::string();
  d += texto_curto(comprimento_mm) + " mm";
  if (eh_sobra) d += " (retalho)";
  return d;
}

// For the raw length, trims included, since the whole bar is bought and weighed.
std::optional<double> Bar::peso_kg() const { return perfil ? perfil->peso_kg(comprimento_mm) : std::nullopt; }
std::optional<double> Bar::custo() const { return perfil ? perfil->custo(comprimento_mm) : std::nullopt; }

// ---- LinearPart ----

LinearPart::LinearPart(LinearPartCampos campos) : LinearPartCampos(std::move(campos)) {
  if (!(comprimento_mm > 0.0)) {
    throw ValidationError("Peça '" + nome + "': o comprimento deve ser positivo (recebido " +
                          texto_curto(comprimento_mm) + " mm).");
  }
  if (quantidade < 0) throw ValidationError("Quantidade negativa na peça '" + nome + "'.");
  // The bounds are tested as a negated whole so that a NaN angle is refused as well.
  for (double a : {angulo_inicial_graus, angulo_final_graus}) {
    if (!(a > 0.0 && a <= 180.0)) {
      throw ValidationError("Peça '" + nome + "': ângulo de esquadria inválido (" + texto_curto(a) + "°).");
    }
  }
  if (nome.empty()) nome = texto_curto(comprimento_mm) + " mm";
}

LinearPartPtr LinearPart::copy(const std::function<void(LinearPartCampos&)>& mudar) const {
  LinearPartCampos c = campos();
  if (mudar) mudar(c);
  return criar(std::move(c));
}

bool LinearPart::em_esquadria() const {
  return !(std::abs(angulo_inicial_graus - 90.0) <= 1e-9 && std::abs(angulo_final_graus - 90.0) <= 1e-9);
}

std::string LinearPart::descricao_angulos() const {
  if (!em_esquadria()) return "";
  return texto_curto(angulo_inicial_graus) + "° / " + texto_curto(angulo_final_graus) + "°";
}

std::optional<double> LinearPart::peso_kg() const { return perfil ? perfil->peso_kg(comprimento_mm) : std::nullopt; }

std::string LinearPart::texto_depuracao() const {
  std::string t = "LinearPart(" + literal(nome) + ", " + texto_curto(comprimento_mm) + "mm, qtd=" +
                  std::to_string(quantidade);
  if (perfil) t += ", " + perfil->nome;
  return t + ")";
}

// ---- LinearPlacement ----

std::string LinearPlacement::nome() const { return part->nome + "#" + std::to_string(instancia + 1); }

// ---- BarLayout ----

double BarLayout::comprimento_pecas_mm() const {
  double soma = 0.0;
  for (const auto& p : placements) soma += p.comprimento_mm();
  return soma;
}

// Takes the largest end instead of the last placement's, because the list need not be in position
// order. An empty layout ends at the start trim, which leaves the whole usable length as
// remainder.
double BarLayout::fim_ocupado_mm() const {
  if (placements.empty()) return bar->inicio_util_mm();
  double fim = placements.front().fim_mm();
  for (const auto& p : placements) fim = std::max(fim, p.fim_mm());
  return fim;
}

// Material between the last piece and the end trim, before the final cut. For a 6000 mm bar with
// 10 mm trims and pieces ending at 4500, it is 5990 - 4500 = 1490 mm.
double BarLayout::sobra_bruta_mm() const {
  return std::max(0.0, (bar->comprimento_mm - bar->refile_final_mm) - fim_ocupado_mm());
}

// With 1490 mm left and a 3 mm saw the cut takes 3 and the remnant is 1487; with 2 mm left it
// takes those 2 and the remnant is 0. A remainder within TOL_MM counts as the bar's end and needs
// no cut.
double BarLayout::corte_final_mm() const {
  const double bruta = sobra_bruta_mm();
  return bruta <= TOL_MM ? 0.0 : std::min(serra_mm, bruta);
}

double BarLayout::sobra_mm() const { return std::max(0.0, sobra_bruta_mm() - corte_final_mm()); }

double BarLayout::refile_mm() const { return bar->refile_inicial_mm + bar->refile_final_mm; }

// Three pieces with a start trim and a remnant make 2 + 1 + 1 = 4 cuts. The end trim adds none.
int BarLayout::cortes() const {
  int n = std::max(0, quantidade_pecas() - 1);
  if (corte_final_mm() > TOL_MM) ++n;
  if (bar->refile_inicial_mm > TOL_MM) ++n;  // the squaring cut
  return n;
}

// Charges one nominal saw width between neighbours, not the gaps actually left in the plan. The
// squaring cut is absent because its width is already inside the trim.
double BarLayout::perda_serra_mm() const {
  return std::max(0, quantidade_pecas() - 1) * serra_mm + corte_final_mm();
}

double BarLayout::aproveitamento() const {
  return bar->comprimento_mm > 0.0 ? comprimento_pecas_mm() / bar->comprimento_mm : 0.0;
}

bool BarLayout::sobra_aproveitavel(double comprimento_minimo_mm) const {
  const double sobra = sobra_mm();
  // A remnant of exactly the minimum is kept. The second test matters when the minimum is zero or
  // negative: without it, a leftover within TOL_MM would count as a remnant.
  return sobra >= std::max(0.0, comprimento_minimo_mm) && sobra > TOL_MM;
}

std::vector<std::pair<std::string, int>> BarLayout::contagem_por_peca() const {
  std::vector<std::pair<std::string, int>> contagem;
  for (const auto& p : placements) {
    // Pieces are matched by name alone, so different parts sharing a name are counted together.
    auto it = std::find_if(contagem.begin(), contagem.end(), [&](const auto& c) { return c.first == p.part->nome; });
    if (it == contagem.end()) contagem.emplace_back(p.part->nome, 1);
    else ++it->second;
  }
  return contagem;
}

// Lengths are rounded so that floating-point noise does not split equal patterns, and the pieces
// are sorted so that A, B, A and A, A, B give one signature. Positions, trims and saw width take
// no part in it.
PadraoDeBarra BarLayout::padrao() const {
  PadraoDeBarra p{bar->chave_perfil(), arredondar(bar->comprimento_mm, 4), bar->eh_sobra, {}};
  for (const auto& pl : placements) p.pecas.emplace_back(pl.part->nome, arredondar(pl.comprimento_mm(), 4));
  std::sort(p.pecas.begin(), p.pecas.end());
  return p;
}

// The pointers lead into `placements` and hold only until that list is changed or the layout is
// gone.
std::vector<const LinearPlacement*> BarLayout::por_posicao() const {
  std::vector<const LinearPlacement*> ordem;
  for (const auto& p : placements) ordem.push_back(&p);
  std::stable_sort(ordem.begin(), ordem.end(),
                   [](const LinearPlacement* a, const LinearPlacement* b) { return a->posicao_mm < b->posicao_mm; });
  return ordem;
}

// Comparing neighbours is enough once the pieces are sorted by start: a piece that runs past its
// neighbour into a later one already leaves too small a gap to that neighbour.
std::vector<std::string> BarLayout::problemas() const {
  const std::vector<const LinearPlacement*> ordem = por_posicao();
  const double inicio = bar->inicio_util_mm();
  const double limite = bar->comprimento_mm - bar->refile_final_mm;
  std::vector<std::string> out;
  for (std::size_t i = 0; i < ordem.size(); ++i) {
    const LinearPlacement& p = *ordem[i];
    if (p.posicao_mm < inicio - TOL_MM) out.push_back(concatenar("'", p.nome(), "' começa dentro do refile da ponta."));
    if (p.fim_mm() > limite + TOL_MM) out.push_back(concatenar("'", p.nome(), "' ultrapassa o fim da barra."));
    if (i + 1 < ordem.size()) {
      const LinearPlacement& proxima = *ordem[i + 1];
      const double folga = proxima.posicao_mm - p.fim_mm();
      // Overlapping pieces give a negative gap and are reported here too. The 0.0001 mm allowance
      // absorbs rounding in summed positions.
      if (folga < serra_mm - 0.0001) {
        out.push_back(concatenar("'", p.nome(), "' e '", proxima.nome(), "' estão a ", texto_fixo(folga, 3),
                                 " mm — menos que a espessura da serra (", texto_curto(serra_mm), " mm)."));
      }
    }
  }
  return out;
}

// ---- LinearConfig ----

LinearConfig::LinearConfig(LinearConfigCampos campos) : LinearConfigCampos(std::move(campos)) {
  if (!(espessura_serra_mm >= 0.0)) throw ValidationError("A espessura da serra não pode ser negativa.");
  if (!(refile_mm >= 0.0)) throw ValidationError("O refile de ponta não pode ser negativo.");
  if (!(comprimento_minimo_sobra_mm >= 0.0)) {
    throw ValidationError("O comprimento mínimo de sobra não pode ser negativo.");
  }
  if (!(tempo_limite_s > 0.0)) throw ValidationError("O tempo limite deve ser positivo.");
}

int LinearConfig::orcamento_iteracoes() const {
  switch (qualidade) {
    case NestingQuality::RAPIDA: return 1;
    case NestingQuality::ALTA: return 120;
    // EQUILIBRADA, like a value outside the enum, ends at the 24 below.
    case NestingQuality::EQUILIBRADA: break;
  }
  return 24;
}

// ---- LinearResult ----

namespace {

template <class F>
double somar(const std::vector<BarLayout>& layouts, F f) {
  double soma = 0.0;
  for (const auto& l : layouts) soma += f(l);
  return soma;
}

// Sum of the known figures; absent when not one is known.
template <class F>
std::optional<double> somar_conhecidos(const std::vector<BarLayout>& layouts, F f) {
  std::optional<double> soma;
  for (const auto& l : layouts) {
    // Bars without a known figure are skipped, so the total may cover only part of them: 10 kg, 5
    // kg and one unknown give 15 kg.
    if (auto v = f(*l.bar)) soma = soma.value_or(0.0) + *v;
  }
  return soma;
}

}  // namespace

int LinearResult::total_pecas_posicionadas() const {
  int n = 0;
  for (const auto& l : layouts) n += l.quantidade_pecas();
  return n;
}

int LinearResult::total_pecas_nao_posicionadas() const {
  int n = 0;
  // Counts pieces, not entries: one entry may stand for several pieces.
  for (const auto& u : nao_posicionadas) n += u.quantidade;
  return n;
}

double LinearResult::comprimento_barras_mm() const {
  return somar(layouts, [](const BarLayout& l) { return l.bar->comprimento_mm; });
}

double LinearResult::comprimento_pecas_mm() const {
  return somar(layouts, [](const BarLayout& l) { return l.comprimento_pecas_mm(); });
}

double LinearResult::perda_serra_mm() const {
  return somar(layouts, [](const BarLayout& l) { return l.perda_serra_mm(); });
}

double LinearResult::perda_refile_mm() const {
  return somar(layouts, [](const BarLayout& l) { return l.refile_mm(); });
}

int LinearResult::total_cortes() const {
  int n = 0;
  for (const auto& l : layouts) n += l.cortes();
  return n;
}

// Weighted by bar length, not a mean of the bars' own ratios: 5400 of 6000 mm and 1800 of 3000 mm
// give 7200 / 9000 = 0.8, where the mean would be 0.75.
double LinearResult::aproveitamento_global() const {
  const double barras = comprimento_barras_mm();
  return barras > 0.0 ? comprimento_pecas_mm() / barras : 0.0;
}

std::vector<const BarLayout*> LinearResult::sobras_aproveitaveis() const {
  // Without a configuration any remnant above TOL_MM counts, while sobras_como_barras falls back
  // to the default minimum of 300 mm. The returned pointers lead into `layouts`.
  const double minimo = config ? config->comprimento_minimo_sobra_mm : 0.0;
  std::vector<const BarLayout*> out;
  for (const auto& l : layouts) {
    if (l.sobra_aproveitavel(minimo)) out.push_back(&l);
  }
  return out;
}

double LinearResult::comprimento_sobras_mm() const {
  double soma = 0.0;
  for (const auto* l : sobras_aproveitaveis()) soma += l->sobra_mm();
  return soma;
}

// Saw, trims, wider gaps and remnants too short to keep. A 6000 mm bar with 4487 mm of pieces and
// a kept remnant of 1487 loses 26: 20 of trims and two 3 mm cuts. Under a 1500 mm minimum that
// remnant is lost as well, making 1513.
double LinearResult::perda_efetiva_mm() const {
  return std::max(0.0, comprimento_barras_mm() - comprimento_pecas_mm() - comprimento_sobras_mm());
}

double LinearResult::aproveitamento_com_sobras() const {
  const double barras = comprimento_barras_mm();
  return barras > 0.0 ? (comprimento_pecas_mm() + comprimento_sobras_mm()) / barras : 0.0;
}

// Weight of the whole bars used, remnants and trims included, not of the pieces alone.
std::optional<double> LinearResult::peso_total_kg() const {
  return somar_conhecidos(layouts, [](const Bar& b) { return b.peso_kg(); });
}

std::optional<double> LinearResult::custo_total() const {
  return somar_conhecidos(layouts, [](const Bar& b) { return b.custo(); });
}

std::vector<std::pair<std::string, int>> LinearResult::barras_por_tipo() const {
  std::vector<std::pair<std::string, int>> tipos;
  for (const auto& l : layouts) {
    // Grouped by the descriptive text, so remnants, marked "(retalho)", are listed apart from new
    // bars of the same length.
    const std::string d = l.bar->descricao();
    auto it = std::find_if(tipos.begin(), tipos.end(), [&](const auto& t) { return t.first == d; });
    if (it == tipos.end()) tipos.emplace_back(d, 1);
    else ++it->second;
  }
  return tipos;
}

std::string LinearResult::resumo() const {
  std::string r = std::to_string(total_pecas_posicionadas()) + " peça(s) em " + std::to_string(barras_usadas()) +
                  " barra(s) — aproveitamento " + texto_fixo(aproveitamento_global() * 100.0, 1) + "% (" +
                  texto_fixo(tempo_s, 2) + "s, " + estrategia + ")";
  if (!nao_posicionadas.empty()) {
    r += " — " + std::to_string(total_pecas_nao_posicionadas()) + " peça(s) NÃO posicionada(s)";
  }
  return r;
}

// ---- Remnants as stock ----

BarPtr sobra_da_barra(const BarLayout& layout, double comprimento_minimo_mm) {
  if (!layout.sobra_aproveitavel(comprimento_minimo_mm)) return nullptr;
  const double comprimento = arredondar(layout.sobra_mm(), 3);
  // A sliver kept under a zero minimum may round to nothing: no bar of 0 mm.
  if (!(comprimento > 0.0)) return nullptr;
  const ProfilePtr& perfil = layout.bar->perfil;
  std::string numero = std::to_string(layout.numero);
  // Pads the sheet number to two digits: 7 becomes "07", 12 stays as it is.
  if (layout.numero >= 0 && numero.size() < 2) numero.insert(0, 2 - numero.size(), '0');
  BarCampos c;
  c.comprimento_mm = comprimento;
  c.perfil = perfil;
  c.quantidade = 1;
  c.eh_sobra = true;
  // Stays absent when the source bar has no id. The trims keep their default of 0, so the
  // remnant's full length is usable.
  c.id_sobra_origem = layout.bar->id;
  c.nome = "Retalho " + (perfil ? perfil->nome + " " : std::string()) + texto_curto(comprimento) + " mm (barra " +
           numero + ")";
  return Bar::criar(std::move(c));
}

std::vector<BarPtr> sobras_como_barras(const LinearResult& resultado, const std::optional<LinearConfig>& config) {
  const LinearConfig cfg = config ? *config : resultado.config ? *resultado.config : LinearConfig();
  std::vector<BarPtr> out;
  for (const auto& l : resultado.layouts) {
    // Layouts whose remnant is refused give null and add nothing, so the list may be shorter than
    // `layouts` and its indices do not match.
    if (auto b = sobra_da_barra(l, cfg.comprimento_minimo_sobra_mm)) out.push_back(std::move(b));
  }
  return out;
}

}  // namespace ravelin
