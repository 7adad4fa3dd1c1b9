/*
 * Rewrites contour points so that a blade trailing behind its pivot, or one lifted to turn, cuts
 * its corners properly. Settings come from the machine's parameters. Each contour goes through
 * compensar_pontos, which drops repeated points, decides whether the path is closed and feeds its
 * corners to an emitter; the emitter's points and lifted indices then replace the contour's own. A
 * closed path finally runs on past its start.
 */
#include "exporters/knife.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/enum_tabela.h"
#include "core/machine.h"

namespace ravelin {

namespace {

const std::array<detalhe::LinhaEnum<KnifeCorner>, 3> CANTOS{{
    {KnifeCorner::NENHUM, "nenhum", "Nenhuma (a máquina compensa)"},
    {KnifeCorner::ARRASTE, "arraste", "Giro em arco (faca de arraste)"},
    {KnifeCorner::LEVANTAR, "levantar", "Levantar no canto (faca tangencial)"},
}};

constexpr double GRAUS = std::numbers::pi / 180.0;

std::optional<double> numero(const Machine& m, std::string_view chave) {
  const ValorParametro* v = m.param(chave);
  if (!v) return std::nullopt;
  const std::optional<double> n = como_numero(*v);
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return n;
}

// Only a missing value gives the default; 2.9 reads as 2, and a value below the minimum is raised
// to it. The clamp precedes the cast because converting a double outside int's range is undefined.
int inteiro(const Machine& m, std::string_view chave, int padrao, int minimo) {
  const std::optional<double> n = numero(m, chave);
  if (!n) return padrao;
  const double cortado = std::clamp(std::trunc(*n), -1e9, 1e9);
  return std::max(minimo, static_cast<int>(cortado));
}

double dist(Ponto a, Ponto b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The unit direction from a to b, absent when they coincide.
std::optional<Ponto> direcao(Ponto a, Ponto b) {
  const double d = dist(a, b);
  if (d <= faca::TOL) return std::nullopt;
  return Ponto{(b.x - a.x) / d, (b.y - a.y) / d};
}

// A repeated point has no direction to its twin and would hide the corner there. The closing point
// goes too: a closed square of five points becomes four, walked round with a modulo.
std::vector<Ponto> sem_repetidos(const std::vector<Ponto>& pontos) {
  std::vector<Ponto> out;
  for (const Ponto& p : pontos)
    if (out.empty() || dist(out.back(), p) > 1e-9) out.push_back(p);
  if (out.size() >= 2 && dist(out.back(), out.front()) <= 1e-9) out.pop_back();
  return out;
}

class Emissor {
 public:
  explicit Emissor(const KnifeConfig& c) : config_(c) {}

  void ponto(Ponto p) { saida_.pontos.push_back(p); }

  // The distance the treatment of V takes from each of its edges (0 when untreated). A
  // tangential blade turns about its own tip, so its treatment takes none.
  double distancia_do_canto(Ponto a, Ponto v, Ponto b) const {
    const auto u = direcao(a, v);
    const auto w = direcao(v, b);
    if (!u || !w || config_.canto == KnifeCorner::LEVANTAR) return 0.0;
    // Half of each edge at most, so the swivels at both ends of a short edge cannot overlap: 0.25
    // mm on a 0.3 mm edge becomes 0.15.
    return std::min({config_.offset_lamina_mm, dist(a, v) / 2, dist(v, b) / 2});
  }

  void canto(Ponto a, Ponto v, Ponto b) {
    const auto u = direcao(a, v);
    const auto w = direcao(v, b);
    if (!u || !w) return ponto(v);
    // Signed turn from the cross and dot products: positive to the left, negative to the right.
    const double giro = std::atan2(u->x * w->y - u->y * w->x, u->x * w->x + u->y * w->y);
    // A hair of slack so that a turn built as exactly the minimum counts as reaching it.
    if (config_.canto == KnifeCorner::NENHUM || std::abs(giro) < config_.angulo_minimo_graus * GRAUS - 1e-12)
      return ponto(v);
    // The tangential blade cuts to the vertex, goes up there and comes down on it turned:
    // carried past the vertex it would cut into the part at every concave corner.
    if (config_.canto == KnifeCorner::LEVANTAR) {
      ponto(v);
      // The size before the second push is that point's index: with the vertex at 3, index 4 is
      // marked as lifted.
      saida_.elevacoes.insert(static_cast<int>(saida_.pontos.size()));
      return ponto(v);
    }
    const double d = distancia_do_canto(a, v, b);
    if (d <= faca::TOL) return ponto(v);
    ponto({v.x + u->x * d, v.y + u->y * d});
    const double inicio = std::atan2(u->y, u->x);
    // At 0.25 mm the step is about 23 degrees, so a right angle takes 4 steps of 22.5, with three
    // points between the arc's entry and exit.
    const int passos = std::max(1, static_cast<int>(std::ceil(std::abs(giro) / passo_do_arco_rad(d))));
    for (int k = 1; k < passos; ++k) {
      const double ang = inicio + giro * k / passos;
      ponto({v.x + d * std::cos(ang), v.y + d * std::sin(ang)});
    }
    ponto({v.x + w->x * d, v.y + w->y * d});
  }

  PontosCompensados resultado() && { return std::move(saida_); }

 private:
  const KnifeConfig& config_;
  PontosCompensados saida_;
};

}  // namespace

RAVELIN_ENUM_VALOR(KnifeCorner, CANTOS)
RAVELIN_ENUM_LABEL(KnifeCorner, CANTOS)

double passo_do_arco_rad(double raio_mm) {
  constexpr double MAX = faca::PASSO_ARCO_MAX_GRAUS * GRAUS;
  constexpr double MIN = faca::PASSO_ARCO_MIN_GRAUS * GRAUS;
  if (raio_mm <= faca::TOL) return MAX;
  const double r = 1.0 - faca::TOLERANCIA_ARCO_MM / raio_mm;
  if (r <= -1.0) return MAX;
  // Solves radius * (1 - cos(step / 2)) = tolerance for the step: a 0.25 mm radius gives r = 0.98
  // and about 0.40 rad. Beyond roughly 5.2 mm the lower bound decides.
  return std::clamp(2.0 * std::acos(std::clamp(r, -1.0, 1.0)), MIN, MAX);
}

bool KnifeConfig::ativo() const {
  return overcut_mm > faca::TOL || canto == KnifeCorner::LEVANTAR ||
         (canto == KnifeCorner::ARRASTE && offset_lamina_mm > faca::TOL);
}

KnifeConfig KnifeConfig::da_maquina(const Machine* machine) {
  KnifeConfig c;
  if (!machine) return c;
  const Machine& m = *machine;
  const double offset = numero(m, "offset_lamina_mm").value_or(0.25);
  c.offset_lamina_mm = std::max(0.0, offset);
  // The default grows with the blade: an offset of 0.4 gives 0.8, while 0.25 or less gives 0.5.
  c.overcut_mm = std::max(0.0, numero(m, "overcut_mm").value_or(std::max(0.5, 2.0 * offset)));
  c.canto = KnifeCorner::ARRASTE;
  if (const ValorParametro* v = m.param("canto_faca"); v && std::holds_alternative<std::string>(*v))
    for (KnifeCorner k : membros<KnifeCorner>())
      if (valor(k) == std::get<std::string>(*v)) c.canto = k;
  c.angulo_minimo_graus = numero(m, "angulo_minimo_canto_graus").value_or(20.0);
  c.passes = inteiro(m, "passes_faca", 1, 1);
  c.forca = numero(m, "forca_faca");
  c.velocidade_cm_s = numero(m, "velocidade_faca_cm_s");
  c.ferramenta = inteiro(m, "ferramenta_faca", 1, 0);
  return c;
}

std::optional<KnifeConfig> config_para(const Machine* machine) {
  if (!machine || !is_knife(machine->tipo_processo)) return std::nullopt;
  return KnifeConfig::da_maquina(machine);
}

PontosCompensados compensar_pontos(const std::vector<Ponto>& pontos, const KnifeConfig& config) {
  const std::vector<Ponto> p = sem_repetidos(pontos);
  if (p.size() < 2) return {pontos, {}};
  const std::size_t n = p.size();
  const bool fechado = n >= 3 && dist(pontos.front(), pontos.back()) <= 1e-6;
  Emissor e(config);
  e.ponto(p[0]);
  if (!fechado) {
    for (std::size_t i = 1; i + 1 < n; ++i) e.canto(p[i - 1], p[i], p[i + 1]);
    e.ponto(p[n - 1]);
    return std::move(e).resultado();
  }
  // The corner at p[0] is treated last, when i reaches n, because the path arrives there only
  // after the closing edge.
  for (std::size_t i = 1; i <= n; ++i) e.canto(p[i - 1], p[i % n], p[(i + 1) % n]);
  if (config.overcut_mm > faca::TOL) {
    if (const auto u = direcao(p[0], p[1])) {
      // The swivel at p[0] may already have ended some way along the first edge; taking the larger
      // distance keeps the blade from moving back.
      const double alcance = std::max(config.overcut_mm, e.distancia_do_canto(p[n - 1], p[0], p[1]));
      e.ponto({p[0].x + u->x * alcance, p[0].y + u->y * alcance});
    }
  }
  return std::move(e).resultado();
}

// Works in place, so a second call would take the corrected points as input and treat their
// corners again.
void compensar_contorno(CutContour& contorno, const KnifeConfig& config) {
  PontosCompensados r = compensar_pontos(contorno.pontos, config);
  contorno.pontos = std::move(r.pontos);
  contorno.elevacoes = std::move(r.elevacoes);
}

void aplicar_faca(ToolPath& caminho, const KnifeConfig& config) {
  if (!config.ativo()) return;
  for (CutContour& c : caminho.contornos) compensar_contorno(c, config);
}

}  // namespace ravelin
