/*
 * Flattens DXF entities into paths of points and builds the maps that place block references.
 * achatar_entidade picks a routine by entity type; the routine sends its points to Saida, which
 * maps them, charges the budget and appends them to a scratch path shared by the whole thread. The
 * path is copied into the result only when no failure was noted, so entities are flattened one at
 * a time per thread. The deviation is measured before the map is applied, so a map that enlarges
 * the entity enlarges the deviation too.
 */
#include "importers/dxf_achatar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/numeros.h"

namespace ravelin {

namespace {

constexpr double PI = std::numbers::pi;
// Sizes the fixed arrays in Spline::ponto and bases, so a degree must be checked or clamped before
// either runs.
constexpr int GRAU_MAXIMO = 20;
constexpr int PROFUNDIDADE_MAXIMA = 16;  // halvings of a quarter span, at most

Vec3 mais(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 menos(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 vezes(Vec3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
Vec3 vetorial(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norma(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// A zero or non-finite vector becomes the Z axis, so such an extrusion gives the default
// orientation in ocs.
Vec3 unitario(Vec3 a) {
  const double n = norma(a);
  return n > 0 && std::isfinite(n) ? vezes(a, 1.0 / n) : Vec3{0, 0, 1};
}

// Distance from p to the segment a-b.
double distancia_ao_segmento(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = menos(b, a), ap = menos(p, a);
  const double l2 = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
  // A segment of no length leaves t at 0, and the distance is then the one to `a`.
  double t = l2 > 0 ? (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / l2 : 0.0;
  // Without the clamp the distance would be to the endless line, and a curve running past an end
  // and back would count as close.
  t = std::clamp(t, 0.0, 1.0);
  return norma(menos(p, mais(a, vezes(ab, t))));
}

// The negated comparisons also catch NaN, which becomes 1, while infinity becomes the maximum. The
// clamping must precede the cast, as converting a double out of range is undefined.
std::size_t segmentos(double razao) {
  double k = std::ceil(razao);
  if (!(k >= 1.0)) k = 1.0;
  if (!(k < static_cast<double>(MAX_SEGMENTOS_POR_CURVA))) k = static_cast<double>(MAX_SEGMENTOS_POR_CURVA);
  return static_cast<std::size_t>(k);
}

// Chords of a circular arc that stay within `desvio` of it.
std::size_t segmentos_do_arco(double raio, double varredura, double desvio) {
  if (!(raio > 0)) return 1;
  // A chord over an angle h strays from the arc by raio · (1 - cos(h/2)), solved here for h.
  // Radius 10 and deviation 0.1 give a step of about 0.283, so a full circle takes 23 chords. A
  // deviation as large as the radius is held to quarter turns, which leaves a circle four chords.
  const double passo = desvio >= raio ? PI / 2 : 2.0 * std::acos(1.0 - desvio / raio);
  return segmentos(varredura / passo);
}

// The buffer keeps its capacity from one entity to the next. Its contents last only until the next
// achatar_entidade on the same thread clears it.
Contour& rascunho() {
  thread_local Contour c;
  return c;
}

// Points go through the map into the scratch path, and are counted against the file's budget.
class Saida {
 public:
  Saida(CaminhoAchatado&, const Transformacao& m, OrcamentoDePontos& o) : c_(rascunho()), m_(m), o_(o) {}
  void ponto(Vec3 p) {
    o_.gastar(1);
    const Vec3 q = m_.aplicar(p);
    // Z is dropped after the map, so only X and Y are checked. One bad point lowers the flag for
    // good, and the caller reads it once the path is complete.
    if (!coordenada_utilizavel(q.x) || !coordenada_utilizavel(q.y)) utilizavel_ = false;
    c_.push_back({q.x, q.y});
  }
  // The path ends exactly where it began.
  void fechar() {
    // Replaces the last point and adds none, so the routine must already have come back to the
    // start; this only removes the rounding left by the sines and cosines.
    if (c_.size() >= 2) c_.back() = c_.front();
  }
  // Every point finite and within the readers' range.
  bool utilizavel() const { return utilizavel_; }

 private:
  Contour& c_;
  const Transformacao& m_;
  OrcamentoDePontos& o_;
  bool utilizavel_ = true;
};

// Points of a circular arc in its plane, after the first, up to the last.
void arco(Saida& s, Vec3 centro, double raio, double inicio, double varredura, double desvio) {
  // The caller emits the first point itself; a negative sweep runs clockwise with the same number
  // of chords.
  const std::size_t n = segmentos_do_arco(raio, std::abs(varredura), desvio);
  for (std::size_t i = 1; i <= n; ++i) {
    const double a = inicio + varredura * static_cast<double>(i) / static_cast<double>(n);
    s.ponto({centro.x + raio * std::cos(a), centro.y + raio * std::sin(a), centro.z});
  }
}

// The points after p1 up to p2 of a polyline segment with that bulge (tan of a quarter of
// the arc's angle; negative turns clockwise).
void segmento_com_bulge(Saida& s, Vec3 p1, Vec3 p2, double bulge, double desvio) {
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  if (std::abs(bulge) < 1e-12) {  // a straight segment: no chord to measure
    s.ponto(p2);
    return;
  }
  const double corda = std::hypot(dx, dy);
  // Coincident ends give no chord to derive a radius from, yet the point is still emitted.
  if (!(corda > 0)) {
    s.ponto(p2);
    return;
  }
  // From (0,0) to (10,0) with bulge 1 the sweep is π, the radius 5 and the centre (5,0); the arc
  // starts at angle π and passes through (5,-5).
  const double varredura = 4.0 * std::atan(bulge);
  const double raio = corda / (2.0 * std::abs(std::sin(varredura / 2.0)));
  // Offset of the centre from the chord's midpoint, to the left of p1-p2, as a fraction of the
  // chord. Bulge 0.5 gives 0.375 and bulge 1 gives 0; past 1 the sign turns, because the arc is
  // then more than half a circle.
  const double f = (1.0 - bulge * bulge) / (4.0 * bulge);
  const Vec3 centro{p1.x + dx / 2.0 - dy * f, p1.y + dy / 2.0 + dx * f, p1.z};
  const double inicio = std::atan2(p1.y - centro.y, p1.x - centro.x);
  const std::size_t n = segmentos_do_arco(raio, std::abs(varredura), desvio);
  // Stops one short so that p2 is emitted exactly as given, and the next segment starts from the
  // very same vertex.
  for (std::size_t i = 1; i < n; ++i) {
    const double a = inicio + varredura * static_cast<double>(i) / static_cast<double>(n);
    s.ponto({centro.x + raio * std::cos(a), centro.y + raio * std::sin(a), p1.z});
  }
  s.ponto(p2);
}

// Vertices at the given elevation (2D polylines) or as they are.
void polilinha(Saida& s, const std::vector<VerticeDXF>& v, bool fechada, double desvio,
               std::optional<double> elevacao = std::nullopt) {
  if (v.empty()) return;
  auto em = [&](std::size_t i) {
    Vec3 p = v[i].p;
    if (elevacao) p.z = *elevacao;
    return p;
  };
  s.ponto(em(0));
  // A vertex's bulge shapes the segment that leaves it, so the last vertex's bulge counts only
  // when the polyline is closed.
  for (std::size_t i = 0; i + 1 < v.size(); ++i) segmento_com_bulge(s, em(i), em(i + 1), v[i].bulge, desvio);
  if (fechada && v.size() >= 2) {
    segmento_com_bulge(s, em(v.size() - 1), em(0), v.back().bulge, desvio);
    s.fechar();
  }
}

// --- Splines ---------------------------------------------------------------------------

struct Spline {
  int grau = 3;
  std::vector<double> nos;
  std::vector<Vec3> controle;
  std::vector<double> pesos;  // empty: all 1

  // The curve is defined from nos[grau] to nos[n], n being the number of control points. Both ends
  // index the knots directly, so conferir_spline compares the counts before calling them.
  double inicio() const { return nos[static_cast<std::size_t>(grau)]; }
  double fim() const { return nos[controle.size()]; }

  // Span k with nos[k] <= u < nos[k+1], within the curve's domain.
  std::size_t vao(double u) const {
    const std::size_t p = static_cast<std::size_t>(grau), n = controle.size();
    // The end of the domain belongs to no half-open span, so the last span with any length is
    // taken. With degree 2, four control points and knots 0 0 0 2 2 2 2, k steps back from 3 to 2.
    if (u >= nos[n]) {
      std::size_t k = n - 1;
      while (k > p && nos[k] >= nos[n]) --k;
      return k;
    }
    // upper_bound passes over knots equal to u, so repeated knots never give an empty span. The
    // max holds a u below the domain to the first span.
    auto it = std::upper_bound(nos.begin() + static_cast<std::ptrdiff_t>(p), nos.begin() + static_cast<std::ptrdiff_t>(n), u);
    return std::max(p, static_cast<std::size_t>(it - nos.begin()) - 1);
  }

  // De Boor's algorithm on the p + 1 control points that act on span k. Coordinates are multiplied
  // by their weights and blended along with them, and the division at the end gives the rational
  // curve.
  Vec3 ponto(double u) const {
    const std::size_t p = static_cast<std::size_t>(grau), k = vao(u);
    std::array<std::array<double, 4>, GRAU_MAXIMO + 1> d{};
    for (std::size_t j = 0; j <= p; ++j) {
      const Vec3 c = controle[k - p + j];
      const double w = pesos.empty() ? 1.0 : pesos[k - p + j];
      d[j] = {c.x * w, c.y * w, c.z * w, w};
    }
    for (std::size_t r = 1; r <= p; ++r)
      for (std::size_t j = p; j >= r; --j) {
        // j runs downwards so that d[j - 1] still holds the previous round's value.
        const std::size_t i = k - p + j;
        const double den = nos[i + p + 1 - r] - nos[i];
        const double alfa = den > 0 ? (u - nos[i]) / den : 0.0;
        for (int c = 0; c < 4; ++c) d[j][static_cast<std::size_t>(c)] = (1 - alfa) * d[j - 1][static_cast<std::size_t>(c)] + alfa * d[j][static_cast<std::size_t>(c)];
      }
    const double w = d[p][3];
    // w cannot be zero for checked data: conferir_spline accepts only positive weights, and
    // without weights each counts as 1.
    return {d[p][0] / w, d[p][1] / w, d[p][2] / w};
  }
};

// The falha text when the spline's own data do not make a curve, else empty.
std::string conferir_spline(const Spline& s) {
  // The order of the checks matters: the degree comes before the cast to unsigned, and the counts
  // before inicio and fim index the knots. Comparisons are negated so that NaN is refused as well.
  if (s.grau < 1 || s.grau > GRAU_MAXIMO) return "grau";
  const std::size_t n = s.controle.size(), p = static_cast<std::size_t>(s.grau);
  if (n < p + 1) return "pontos";
  // A cubic with 7 control points needs 11 knots.
  if (s.nos.size() != n + p + 1) return "nós";
  for (std::size_t i = 1; i < s.nos.size(); ++i)
    if (!(s.nos[i] >= s.nos[i - 1])) return "nós";
  if (!(s.fim() > s.inicio())) return "nós";
  if (!s.pesos.empty()) {
    if (s.pesos.size() != n) return "pesos";
    for (double w : s.pesos)
      if (!(w > 0)) return "pesos";
  }
  return "";
}

// Basis functions of degree p at u in span k (all p + 1 that are not zero there).
std::array<double, GRAU_MAXIMO + 1> bases(const std::vector<double>& nos, std::size_t k, std::size_t p, double u) {
  // The triangular recurrence, built in place: `guardado` carries the share each entry hands to
  // the next, and the values add up to 1. For degree 1, in a span from 0 to 2 at u = 0.5, the
  // result is 0.75 and 0.25.
  std::array<double, GRAU_MAXIMO + 1> n{}, esquerda{}, direita{};
  n[0] = 1.0;
  for (std::size_t j = 1; j <= p; ++j) {
    esquerda[j] = u - nos[k + 1 - j];
    direita[j] = nos[k + j] - u;
    double guardado = 0.0;
    for (std::size_t r = 0; r < j; ++r) {
      const double den = direita[r + 1] + esquerda[j - r];
      const double t = den != 0 ? n[r] / den : 0.0;
      n[r] = guardado + direita[r + 1] * t;
      guardado = esquerda[j - r] * t;
    }
    n[j] = guardado;
  }
  return n;
}

// The curve through the fit points: chord-length parameters, averaged knots, and the
// banded system solved without pivoting (its matrix is totally positive).
std::optional<Spline> interpolar(std::vector<Vec3> q, int grau_pedido) {
  std::vector<Vec3> pontos;
  // Consecutive equal points are dropped: they would get the same parameter and two equal rows,
  // which no elimination can solve.
  for (const Vec3& p : q)
    if (pontos.empty() || norma(menos(p, pontos.back())) > 0) pontos.push_back(p);
  if (pontos.size() < 2) return std::nullopt;
  const std::size_t m = pontos.size() - 1;
  // The degree cannot exceed the number of intervals: two fit points give a straight line whatever
  // degree was asked for.
  const std::size_t p = std::min<std::size_t>(static_cast<std::size_t>(std::clamp(grau_pedido, 1, GRAU_MAXIMO)), m);
  std::vector<double> u(m + 1, 0.0);
  double total = 0.0;
  for (std::size_t k = 1; k <= m; ++k) total += norma(menos(pontos[k], pontos[k - 1]));
  if (!(total > 0) || !std::isfinite(total)) return std::nullopt;
  // Parameters grow with the distance covered: three points 1 and then 3 apart get 0, 0.25 and 1.
  for (std::size_t k = 1; k < m; ++k) u[k] = u[k - 1] + norma(menos(pontos[k], pontos[k - 1])) / total;
  // Set outright, since the running sum could miss the last knot by rounding.
  u[m] = 1.0;
  Spline s;
  s.grau = static_cast<int>(p);
  s.nos.assign(m + p + 2, 0.0);
  // Zeros fill the first p + 1 knots and ones the last p + 1, which makes the curve start and end
  // on the outer fit points.
  for (std::size_t j = m + 1; j < s.nos.size(); ++j) s.nos[j] = 1.0;
  // Each inner knot is the mean of p consecutive parameters, which keeps the matrix solvable. Five
  // points, degree 3 and parameters 0, 0.2, 0.5, 0.8, 1 give one inner knot, at 0.5.
  for (std::size_t j = 1; j + p <= m; ++j) {
    double soma = 0.0;
    for (std::size_t i = j; i < j + p; ++i) soma += u[i];
    s.nos[j + p] = soma / static_cast<double>(p);
  }
  // Band of half-width p around the diagonal.
  const std::size_t largura = 2 * p + 1;
  std::vector<double> a((m + 1) * largura, 0.0);
  // Only columns from linha - p to linha + p have storage; any other would land in a neighbouring
  // row, hence the band check before each write below.
  auto em = [&](std::size_t linha, std::size_t coluna) -> double& { return a[linha * largura + (coluna + p - linha)]; };
  s.controle = pontos;
  // Row k states that the curve at u[k] passes through fit point k.
  for (std::size_t k = 0; k <= m; ++k) {
    const std::size_t v = s.vao(u[k]);
    const auto n = bases(s.nos, v, p, u[k]);
    for (std::size_t j = 0; j <= p; ++j) {
      const std::size_t coluna = v - p + j;
      if (n[j] == 0.0) continue;
      if (coluna + p < k || coluna > k + p) return std::nullopt;
      em(k, coluna) = n[j];
    }
  }
  // The control points start as a copy of the fit points, the right-hand side, and are solved in
  // place.
  std::vector<Vec3>& x = s.controle;
  for (std::size_t k = 0; k <= m; ++k) {
    const double pivo = em(k, k);
    // A pivot near zero or NaN gives up on the curve instead of dividing by it.
    if (!(std::abs(pivo) > 1e-14)) return std::nullopt;
    for (std::size_t r = k + 1; r <= std::min(m, k + p); ++r) {
      const double f = em(r, k) / pivo;
      if (f == 0.0) continue;
      for (std::size_t c = k; c <= std::min(m, k + p); ++c) em(r, c) -= f * em(k, c);
      x[r] = menos(x[r], vezes(x[k], f));
    }
  }
  // Back substitution from the last row up; testing before decrementing lets the unsigned k reach
  // 0 without wrapping.
  for (std::size_t k = m + 1; k-- > 0;) {
    Vec3 soma = x[k];
    for (std::size_t c = k + 1; c <= std::min(m, k + p); ++c) soma = menos(soma, vezes(x[c], em(k, c)));
    x[k] = vezes(soma, 1.0 / em(k, k));
  }
  return s;
}

// Recursive halving until the curve's midpoint and quarter points lie within the
// deviation of the chord; points after `a` up to `b` are emitted.
template <class Curva>
void subdividir(Saida& s, const Curva& f, double u0, Vec3 a, double u1, Vec3 b, double desvio, int profundidade) {
  const double um = (u0 + u1) / 2.0;
  const Vec3 meio = f(um);
  if (profundidade < PROFUNDIDADE_MAXIMA) {
    // The midpoint alone is not enough: an S-shaped piece can cross its chord right there, and the
    // quarter points reveal it. At the depth limit the chord is accepted however far the curve
    // strays, so the recursion always ends.
    const bool longe = distancia_ao_segmento(meio, a, b) > desvio ||
                       distancia_ao_segmento(f((u0 + um) / 2.0), a, b) > desvio ||
                       distancia_ao_segmento(f((um + u1) / 2.0), a, b) > desvio;
    if (longe) {
      subdividir(s, f, u0, a, um, meio, desvio, profundidade + 1);
      subdividir(s, f, um, meio, u1, b, desvio, profundidade + 1);
      return;
    }
  }
  s.ponto(b);
}

void curva_da_spline(Saida& s, const Spline& sp, double desvio) {
  auto f = [&](double u) { return sp.ponto(u); };
  const double u_inicio = sp.inicio(), u_fim = sp.fim();
  Vec3 anterior = f(u_inicio);
  s.ponto(anterior);
  // Each knot span in quarters first, so that a turn inside a span is never missed.
  double u0 = u_inicio;
  for (std::size_t k = static_cast<std::size_t>(sp.grau); k < sp.controle.size(); ++k) {
    const double u1 = std::min(sp.nos[k + 1], u_fim);
    // Repeated knots make spans of no length, which would only emit the same point again.
    if (!(u1 > u0)) continue;
    for (int q = 1; q <= 4; ++q) {
      // The fourth quarter ends on u1 itself, so that rounding leaves no gap before the next span.
      const double a = u0 + (u1 - u0) * (q - 1) / 4.0, b = q == 4 ? u1 : u0 + (u1 - u0) * q / 4.0;
      const Vec3 pb = f(b);
      subdividir(s, f, a, anterior, b, pb, desvio, 0);
      anterior = pb;
    }
    u0 = u1;
  }
}

std::string achatar_spline(Saida& s, const EntidadeDXF& e, double desvio) {
  const bool fechada = (e.v70 & 1) != 0;
  Spline sp;
  // Control points win over fit points when both are present; the curve is interpolated only
  // without them. The degree is 3 when none is given.
  if (!e.controle.empty()) {
    sp.grau = static_cast<int>(e.tem_71 ? e.v71 : 3);
    sp.nos = e.nos;
    sp.controle = e.controle;
    sp.pesos = e.pesos;
    if (std::string falha = conferir_spline(sp); !falha.empty()) return falha;
  } else {
    std::vector<Vec3> ajuste = e.ajuste;
    // A closed curve whose fit points do not return to the first gets it appended, so that the
    // interpolation covers the closing stretch.
    if (fechada && ajuste.size() >= 2 && norma(menos(ajuste.front(), ajuste.back())) > 0) ajuste.push_back(ajuste.front());
    auto interpolada = interpolar(std::move(ajuste), static_cast<int>(e.tem_71 ? e.v71 : 3));
    if (!interpolada) return "pontos";
    sp = std::move(*interpolada);
  }
  curva_da_spline(s, sp, desvio);
  if (fechada) s.fechar();
  return "";
}

// --- The other kinds -------------------------------------------------------------------

std::string achatar_elipse(Saida& s, const EntidadeDXF& e, double desvio) {
  const Vec3 maior = e.p11;
  // The minor axis is perpendicular to the major one in the ellipse's plane, with v40 as the ratio
  // of lengths: major (10,0,0), ratio 0.5 and extrusion Z give (0,5,0).
  const Vec3 menor = vezes(vetorial(unitario(e.extrusao), maior), e.v40);
  const double a = std::max(norma(maior), norma(menor));
  if (!(a > 0) || !(e.v40 > 0)) return "eixos";
  const double t0 = e.tem_41 ? e.v41 : 0.0, t1 = e.tem_42 ? e.v42 : 2 * PI;
  // The floor modulus lets an ellipse run past the zero parameter: from 3π/2 to π/2 the sweep is
  // π. Equal ends, or ends a full turn apart, come out near 0 or 2π and count as the whole
  // ellipse.
  double varredura = mod_piso(t1 - t0, 2 * PI);
  const bool inteira = varredura <= 1e-12 || std::abs(varredura - 2 * PI) < 1e-9;
  if (inteira) varredura = 2 * PI;
  // A chord of parameter step h is within h²/8 · max|r''| of the curve, and |r''| <= a.
  const std::size_t n = segmentos(varredura / std::sqrt(8.0 * desvio / a));
  for (std::size_t i = 0; i <= n; ++i) {
    const double t = t0 + varredura * static_cast<double>(i) / static_cast<double>(n);
    s.ponto(mais(e.p10, mais(vezes(maior, std::cos(t)), vezes(menor, std::sin(t)))));
  }
  if (inteira) s.fechar();
  return "";
}

std::string achatar_polilinha(Saida& s, const EntidadeDXF& e, double desvio) {
  if (e.v70 & (16 | 64)) return "malha";
  const bool tres_d = (e.v70 & 8) != 0;
  std::vector<VerticeDXF> v;
  for (const auto& vertice : e.vertices) {
    if (vertice.flags & 16) continue;  // frame of a spline-fit polyline, not on the curve
    v.push_back(vertice);
    // Bulges bend in the XY plane at a single height, so a 3D polyline is drawn with straight
    // segments between its own Z values.
    if (tres_d) v.back().bulge = 0.0;
  }
  polilinha(s, v, (e.v70 & 1) != 0, desvio, tres_d ? std::nullopt : std::optional<double>(e.p10.z));
  return "";
}

}  // namespace

Vec3 Transformacao::aplicar(Vec3 p) const {
  return {a[0][0] * p.x + a[0][1] * p.y + a[0][2] * p.z + t[0], a[1][0] * p.x + a[1][1] * p.y + a[1][2] * p.z + t[1],
          a[2][0] * p.x + a[2][1] * p.y + a[2][2] * p.z + t[2]};
}

// The result applies `o` first and this map second: a shift of 10 apos a scale of 2 takes x = 3 to
// 16.
Transformacao Transformacao::apos(const Transformacao& o) const {
  Transformacao r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.a[i][j] = a[i][0] * o.a[0][j] + a[i][1] * o.a[1][j] + a[i][2] * o.a[2][j];
    r.t[i] = a[i][0] * o.t[0] + a[i][1] * o.t[1] + a[i][2] * o.t[2] + t[i];
  }
  return r;
}

Transformacao Transformacao::escala(double sx, double sy, double sz) {
  Transformacao r;
  r.a[0][0] = sx;
  r.a[1][1] = sy;
  r.a[2][2] = sz;
  return r;
}

Transformacao Transformacao::translacao(Vec3 d) {
  Transformacao r;
  r.t[0] = d.x;
  r.t[1] = d.y;
  r.t[2] = d.z;
  return r;
}

Transformacao Transformacao::rotacao_z(double graus) {
  const double a = graus * PI / 180.0, c = std::cos(a), s = std::sin(a);
  Transformacao r;
  r.a[0][0] = c;
  r.a[0][1] = -s;
  r.a[1][0] = s;
  r.a[1][1] = c;
  return r;
}

Transformacao Transformacao::ocs(Vec3 extrusao) {
  const Vec3 n = unitario(extrusao);
  if (n.x == 0 && n.y == 0 && n.z == 1) return {};
  // The arbitrary axis rule of the format.
  const Vec3 ax = unitario(std::abs(n.x) < 1.0 / 64 && std::abs(n.y) < 1.0 / 64 ? vetorial({0, 1, 0}, n)
                                                                               : vetorial({0, 0, 1}, n));
  const Vec3 ay = unitario(vetorial(n, ax));
  Transformacao r;
  // The axes become the columns, so a point (1,0,0) in the entity's own system lands on ax.
  const Vec3 colunas[3] = {ax, ay, n};
  for (int j = 0; j < 3; ++j) {
    r.a[0][j] = colunas[j].x;
    r.a[1][j] = colunas[j].y;
    r.a[2][j] = colunas[j].z;
  }
  return r;
}

namespace {

Vec3 escalas_do_insert(const EntidadeDXF& e) {
  return {e.tem_41 ? e.v41 : 1.0, e.tem_42 ? e.v42 : 1.0, e.tem_43 ? e.v43 : 1.0};
}

}  // namespace

// Read from the last step up: the block's base goes to the origin, then come scale, rotation, the
// move to the insertion point and the extrusion's orientation. Scaling before the base is moved
// would shift the block.
Transformacao transformacao_do_insert(const EntidadeDXF& insert, Vec3 base) {
  const Vec3 s = escalas_do_insert(insert);
  return Transformacao::ocs(insert.extrusao)
      .apos(Transformacao::translacao(insert.p10))
      .apos(Transformacao::rotacao_z(insert.v50))
      .apos(Transformacao::escala(s.x, s.y, s.z))
      .apos(Transformacao::translacao(vezes(base, -1.0)));
}

namespace {

// A grid step is laid along the reference's rotated axes, unscaled.
Vec3 passo(const EntidadeDXF& insert, Vec3 celula) {
  // There is no translation in this map, so the result is a displacement to add to a position, not
  // a point.
  const Transformacao giro = Transformacao::ocs(insert.extrusao).apos(Transformacao::rotacao_z(insert.v50));
  return giro.aplicar(celula);
}

}  // namespace

Vec3 passo_da_coluna(const EntidadeDXF& insert) { return passo(insert, {insert.v44, 0.0, 0.0}); }
Vec3 passo_da_linha(const EntidadeDXF& insert) { return passo(insert, {0.0, insert.v45, 0.0}); }

// Absolute values are used because a mirrored reference has negative scales and enlarges just as
// much.
double esticamento_do_insert(const EntidadeDXF& insert) {
  const Vec3 s = escalas_do_insert(insert);
  return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

std::string escalas_nulas_do_insert(const EntidadeDXF& insert) {
  const Vec3 s = escalas_do_insert(insert);
  if (s.x == 0 && s.y == 0) return "X e Y";
  if (s.x == 0) return "X";
  if (s.y == 0) return "Y";
  return "";
}

CaminhoAchatado achatar_entidade(const EntidadeDXF& e, const Transformacao& m, double desvio,
                                 OrcamentoDePontos& orcamento) {
  CaminhoAchatado c;
  // A previous entity leaves its points here, whether it succeeded or failed.
  rascunho().clear();
  // Circles, arcs and flat polylines are given in the plane of their extrusion and need this map;
  // lines, ellipses, splines and 3D polylines already hold world coordinates and take `m` alone.
  const Transformacao no_plano = m.apos(Transformacao::ocs(e.extrusao));
  if (e.tipo == "LINE") {
    Saida s(c, m, orcamento);
    s.ponto(e.p10);
    s.ponto(e.p11);
    if (!s.utilizavel()) c.falha = FALHA_COORDENADAS;
  } else if (e.tipo == "CIRCLE" || e.tipo == "ARC") {
    Saida s(c, no_plano, orcamento);
    const bool circulo = e.tipo == "CIRCLE";
    if (!(e.v40 > 0)) {
      c.falha = "raio";
    } else {
      double inicio = circulo ? 0.0 : e.v50 * PI / 180.0;
      // An arc from 350 to 10 degrees sweeps 20, since the floor modulus turns -340 into 20. Equal
      // angles give 0, which the next line takes as a full turn.
      double varredura = circulo ? 360.0 : mod_piso(e.v51 - e.v50, 360.0);
      if (varredura == 0.0) varredura = 360.0;
      varredura *= PI / 180.0;
      s.ponto({e.p10.x + e.v40 * std::cos(inicio), e.p10.y + e.v40 * std::sin(inicio), e.p10.z});
      arco(s, e.p10, e.v40, inicio, varredura, desvio);
      if (circulo) s.fechar();
    }
    if (c.falha.empty() && !s.utilizavel()) c.falha = FALHA_COORDENADAS;
  } else if (e.tipo == "LWPOLYLINE") {
    Saida s(c, no_plano, orcamento);
    polilinha(s, e.vertices, (e.v70 & 1) != 0, desvio, e.v38);
    if (!s.utilizavel()) c.falha = FALHA_COORDENADAS;
  } else if (e.tipo == "POLYLINE") {
    const bool tres_d = (e.v70 & 8) != 0;
    Saida s(c, tres_d ? m : no_plano, orcamento);
    c.falha = achatar_polilinha(s, e, desvio);
    if (c.falha.empty() && !s.utilizavel()) c.falha = FALHA_COORDENADAS;
  } else if (e.tipo == "ELLIPSE") {
    Saida s(c, m, orcamento);
    c.falha = achatar_elipse(s, e, desvio);
    if (c.falha.empty() && !s.utilizavel()) c.falha = FALHA_COORDENADAS;
  } else if (e.tipo == "SPLINE") {
    Saida s(c, m, orcamento);
    c.falha = achatar_spline(s, e, desvio);
    if (c.falha.empty() && !s.utilizavel()) c.falha = FALHA_COORDENADAS;
  } else {
    c.falha = "tipo";
  }
  // Made in a scratch buffer, kept at its exact size: a drawing's paths are held all at once.
  if (c.falha.empty()) c.pontos.assign(rascunho().begin(), rascunho().end());
  return c;
}

}  // namespace ravelin
