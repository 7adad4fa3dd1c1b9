/*
 * Reads SVG number lists, transform lists and path data through one cursor, and builds shapes as
 * runs of SegmentoSVG records with absolute end points. Arcs are brought to centre form as they
 * are read, so sampling, measuring and transforming them needs only a centre, two vectors and two
 * angles. The path reader carries the current point, the subpath's start and the last control
 * point from one command to the next, and emits each segment before reading on. Failed reads
 * travel as empty optionals: a broken transform list is rejected whole, while broken path data
 * keeps what was already emitted.
 */
#include "importers/svg_geometria.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <numbers>

namespace ravelin {

namespace {

constexpr double PI = std::numbers::pi;

bool separador(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// A cursor over SVG number lists: blanks and one comma between items.
class Leitura {
 public:
  // The cursor holds a view, not a copy, so the text must outlive it.
  explicit Leitura(std::string_view t) : t_(t) {}

  // Takes one comma at most: in "1,,2" the second comma stays in place and the next numero() fails
  // on it.
  void pular_separadores() {
    while (i_ < t_.size() && separador(t_[i_])) ++i_;
    if (i_ < t_.size() && t_[i_] == ',') {
      ++i_;
      while (i_ < t_.size() && separador(t_[i_])) ++i_;
    }
  }
  void pular_brancos() {
    while (i_ < t_.size() && separador(t_[i_])) ++i_;
  }
  bool fim() const { return i_ >= t_.size(); }
  // Reads without a bounds check, so fim() must have returned false first.
  char atual() const { return t_[i_]; }
  void avancar() { ++i_; }

  // Number grammar of SVG: sign, digits with an optional point, exponent.
  std::optional<double> numero() {
    pular_brancos();
    // i_ passes the number only once it is accepted; after a failure the cursor rests on the first
    // character that is not blank.
    const std::size_t inicio = i_;
    std::size_t j = i_;
    if (j < t_.size() && (t_[j] == '+' || t_[j] == '-')) ++j;
    const std::size_t digitos = j;
    while (j < t_.size() && t_[j] >= '0' && t_[j] <= '9') ++j;
    // One digit on either side of the point is enough: "5." and ".5" are numbers, "." and "-" are
    // not.
    bool algum = j > digitos;
    if (j < t_.size() && t_[j] == '.') {
      const std::size_t fracao = ++j;
      while (j < t_.size() && t_[j] >= '0' && t_[j] <= '9') ++j;
      algum = algum || j > fracao;
    }
    if (!algum) return std::nullopt;
    if (j < t_.size() && (t_[j] == 'e' || t_[j] == 'E')) {
      std::size_t k = j + 1;
      if (k < t_.size() && (t_[k] == '+' || t_[k] == '-')) ++k;
      const std::size_t expoente = k;
      while (k < t_.size() && t_[k] >= '0' && t_[k] <= '9') ++k;
      // An exponent mark counts only when digits follow it: "3em" reads as 3 and leaves the cursor
      // on the "e".
      if (k > expoente) j = k;
    }
    std::string_view texto = t_.substr(inicio, j - inicio);
    // std::from_chars takes a minus sign but no plus sign, so the plus is cut off first.
    if (!texto.empty() && texto.front() == '+') texto.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(texto.data(), texto.data() + texto.size(), v);
    if (r.ec == std::errc::result_out_of_range) v = 0;  // underflow; overflow is caught below
    else if (r.ec != std::errc()) return std::nullopt;
    if (!std::isfinite(v)) return std::nullopt;
    i_ = j;
    pular_separadores();
    return v;
  }

  // An arc flag: one "0" or "1", which may be written without separator.
  std::optional<bool> bandeira() {
    pular_brancos();
    if (fim() || (t_[i_] != '0' && t_[i_] != '1')) return std::nullopt;
    // Takes a single character where numero() would take the whole run: in "0110 10" the flags are
    // 0 and 1, and the point after them is (10, 10).
    const bool v = t_[i_] == '1';
    ++i_;
    pular_separadores();
    return v;
  }

  bool comeca_numero() {
    pular_brancos();
    if (fim()) return false;
    const char c = t_[i_];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
  }

 private:
  std::string_view t_;
  std::size_t i_ = 0;
};

double norma(Point p) { return std::hypot(p.x, p.y); }
Point mais(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point menos(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point vezes(Point a, double k) { return {a.x * k, a.y * k}; }

SegmentoSVG reto(TipoDeSegmento tipo, std::optional<Point> inicio, std::optional<Point> fim) {
  SegmentoSVG s;
  s.tipo = tipo;
  s.inicio = inicio;
  s.fim = fim;
  return s;
}

// The ends come from the angles and carry the rounding of sine and cosine; a caller that needs an
// exact end overwrites it.
SegmentoSVG arco_central(Point centro, Point u, Point v, double t0, double dt) {
  SegmentoSVG s;
  s.tipo = TipoDeSegmento::ARCO;
  s.centro = centro;
  s.u = u;
  s.v = v;
  s.t0 = t0;
  s.dt = dt;
  s.inicio = mais(centro, mais(vezes(u, std::cos(t0)), vezes(v, std::sin(t0))));
  s.fim = mais(centro, mais(vezes(u, std::cos(t0 + dt)), vezes(v, std::sin(t0 + dt))));
  return s;
}

// Signed angle from u to v, between -π and π, positive from x towards y, which is clockwise on a
// screen whose y points down.
double angulo(Point u, Point v) {
  const double a = std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
  return a;
}

// The arc of an "A" command from p0 to p1 in centre form; a line when a radius is 0, nothing
// when the ends coincide.
std::optional<SegmentoSVG> arco_por_extremos(Point p0, double rx, double ry, double graus, bool grande, bool horario,
                                             Point p1) {
  if (p0 == p1) return std::nullopt;
  rx = std::abs(rx);
  ry = std::abs(ry);
  if (!(rx > 0) || !(ry > 0)) return reto(TipoDeSegmento::LINHA, p0, p1);
  const double phi = graus * PI / 180.0, cphi = std::cos(phi), sphi = std::sin(phi);
  const double dx = (p0.x - p1.x) / 2, dy = (p0.y - p1.y) / 2;
  // Half the chord, turned into the ellipse's own axes. With the chord's middle as origin, p0 lies
  // at (x1, y1) and p1 at (-x1, -y1).
  const double x1 = cphi * dx + sphi * dy, y1 = -sphi * dx + cphi * dy;
  const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
  // Radii too short to reach both ends grow together until they just do. From (0, 0) to (10, 0)
  // with both radii 1, x1 is -5 and lambda 25, so both become 5 and the centre falls on the
  // chord's middle.
  if (lambda > 1) {
    rx *= std::sqrt(lambda);
    ry *= std::sqrt(lambda);
  }
  const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
  const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
  // Rounding can push num just below zero, above all after the radii were stretched; the max keeps
  // the root real.
  double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
  // Two ellipses of this size pass through both ends, centred on opposite sides of the chord; the
  // sign of k picks the one that fits the flags.
  if (grande == horario) k = -k;
  const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
  const Point centro{cphi * cx1 - sphi * cy1 + (p0.x + p1.x) / 2, sphi * cx1 + cphi * cy1 + (p0.y + p1.y) / 2};
  const double t0 = angulo({1, 0}, {(x1 - cx1) / rx, (y1 - cy1) / ry});
  double dt = angulo({(x1 - cx1) / rx, (y1 - cy1) / ry}, {(-x1 - cx1) / rx, (-y1 - cy1) / ry});
  // angulo() gives at most half a turn, so a sweep whose sign disagrees with the flag is moved by
  // a full turn: -90° with horario set becomes 270°.
  if (!horario && dt > 0) dt -= 2 * PI;
  if (horario && dt < 0) dt += 2 * PI;
  SegmentoSVG s = arco_central(centro, {rx * cphi, rx * sphi}, {-ry * sphi, ry * cphi}, t0, dt);
  // The ends are the command's own points, not their recomputation.
  s.inicio = p0;
  s.fim = p1;
  return s;
}

// Adaptive Simpson rule for a length integral.
double simpson(const std::function<double(double)>& f, double a, double b, double fa, double fm, double fb,
               double inteiro, double erro, int profundidade) {
  // The values at both ends and the middle are handed down, so each level evaluates f at only two
  // new points.
  const double m = (a + b) / 2, lm = (a + m) / 2, rm = (m + b) / 2;
  const double flm = f(lm), frm = f(rm);
  const double esquerda = (m - a) / 6 * (fa + 4 * flm + fm), direita = (b - m) / 6 * (fm + 4 * frm + fb);
  const double soma = esquerda + direita;
  // The difference between the two halves and the whole is about 15 times the error left in soma,
  // hence the test and the correction by a fifteenth. The depth limit ends the recursion where the
  // tolerance is not met.
  if (profundidade <= 0 || std::abs(soma - inteiro) <= 15 * erro) return soma + (soma - inteiro) / 15;
  return simpson(f, a, m, fa, flm, fm, esquerda, erro / 2, profundidade - 1) +
         simpson(f, m, b, fm, frm, fb, direita, erro / 2, profundidade - 1);
}

double integral(const std::function<double(double)>& f, double erro) {
  const double fa = f(0), fm = f(0.5), fb = f(1);
  // An erro of zero is raised to 1e-12, since rounding alone could keep the halves from ever
  // matching the whole.
  return simpson(f, 0, 1, fa, fm, fb, (fa + 4 * fm + fb) / 6, std::max(erro, 1e-12), 24);
}

}  // namespace

// Evaluates the curve's polynomial directly: a quadratic from (0, 0) to (10, 0) with control point
// (5, 10) gives (5, 5) at t = 0.5. A missing end counts as (0, 0).
Point SegmentoSVG::ponto(double t) const {
  const Point p0 = inicio.value_or(Point{}), p1 = fim.value_or(Point{});
  const double s = 1 - t;
  switch (tipo) {
    case TipoDeSegmento::QUADRATICA:
      return {s * s * p0.x + 2 * s * t * c1.x + t * t * p1.x, s * s * p0.y + 2 * s * t * c1.y + t * t * p1.y};
    case TipoDeSegmento::CUBICA:
      return {s * s * s * p0.x + 3 * s * s * t * c1.x + 3 * s * t * t * c2.x + t * t * t * p1.x,
              s * s * s * p0.y + 3 * s * s * t * c1.y + 3 * s * t * t * c2.y + t * t * t * p1.y};
    case TipoDeSegmento::ARCO: {
      // Returns the stored end instead of recomputing it from the angles, so the arc meets the
      // next segment exactly.
      if (t >= 1) return p1;
      const double a = t0 + dt * t;
      return mais(centro, mais(vezes(u, std::cos(a)), vezes(v, std::sin(a))));
    }
    default:
      return {p0.x + (p1.x - p0.x) * t, p0.y + (p1.y - p0.y) * t};
  }
}

// Integrates the speed, the norm of the derivative, over t for curves; the other types take the
// distance between their ends. The result is absent when an end is missing or the integral is not
// finite.
std::optional<double> SegmentoSVG::comprimento(double erro) const {
  if (!inicio || !fim) return std::nullopt;
  const Point p0 = *inicio, p1 = *fim;
  std::function<double(double)> velocidade;
  switch (tipo) {
    case TipoDeSegmento::QUADRATICA:
      velocidade = [&](double t) {
        return norma(mais(vezes(menos(c1, p0), 2 * (1 - t)), vezes(menos(p1, c1), 2 * t)));
      };
      break;
    case TipoDeSegmento::CUBICA:
      velocidade = [&](double t) {
        const double s = 1 - t;
        return norma(mais(mais(vezes(menos(c1, p0), 3 * s * s), vezes(menos(c2, c1), 6 * s * t)),
                          vezes(menos(p1, c2), 3 * t * t)));
      };
      break;
    case TipoDeSegmento::ARCO:
      velocidade = [&](double t) {
        const double a = t0 + dt * t;
        // dt is negative for anticlockwise arcs, and a speed must not be.
        return norma(mais(vezes(u, -std::sin(a)), vezes(v, std::cos(a)))) * std::abs(dt);
      };
      break;
    default:
      return norma(menos(p1, p0));
  }
  const double l = integral(velocidade, erro);
  if (!std::isfinite(l)) return std::nullopt;
  return l;
}

// An affine map keeps the arc's centre form, so t0 and dt stay valid even under a mirror or a
// skew. u and v are directions and must not take the translation: scale(2 1) turns a circle of
// radius 5 into u = (10, 0), v = (0, 5).
void SegmentoSVG::transformar(const Matriz2D& m) {
  if (inicio) inicio = m.aplicar(*inicio);
  if (fim) fim = m.aplicar(*fim);
  c1 = m.aplicar(c1);
  c2 = m.aplicar(c2);
  centro = m.aplicar(centro);
  u = m.aplicar_vetor(u);
  v = m.aplicar_vetor(v);
}

// A list cut short by a bad character returns the numbers before it, with no sign of the cut.
std::vector<double> ler_numeros(std::string_view texto) {
  Leitura l(texto);
  std::vector<double> out;
  l.pular_brancos();
  while (auto v = l.numero()) out.push_back(*v);
  return out;
}

std::optional<Matriz2D> ler_transformacao(std::string_view texto) {
  // Starts as the identity, which is also the result for an empty or blank text.
  Matriz2D total;
  std::size_t i = 0;
  auto brancos = [&] {
    while (i < texto.size() && (separador(texto[i]) || texto[i] == ',')) ++i;
  };
  brancos();
  while (i < texto.size()) {
    std::size_t nome_fim = i;
    while (nome_fim < texto.size() && std::isalpha(static_cast<unsigned char>(texto[nome_fim]))) ++nome_fim;
    const std::string_view nome = texto.substr(i, nome_fim - i);
    i = nome_fim;
    while (i < texto.size() && separador(texto[i])) ++i;
    if (i >= texto.size() || texto[i] != '(') return std::nullopt;
    const std::size_t fecha = texto.find(')', i);
    if (fecha == std::string_view::npos) return std::nullopt;
    const std::string_view dentro = texto.substr(i + 1, fecha - i - 1);
    std::vector<double> v;
    Leitura l(dentro);
    while (auto x = l.numero()) v.push_back(*x);
    l.pular_brancos();
    // Anything left between the parentheses after the numbers rejects the whole list, not just
    // this item.
    if (!l.fim()) return std::nullopt;
    Matriz2D m;
    const std::size_t n = v.size();
    if (nome == "matrix" && n == 6) {
      m = {v[0], v[1], v[2], v[3], v[4], v[5]};
    } else if (nome == "translate" && (n == 1 || n == 2)) {
      m = Matriz2D::translacao(v[0], n == 2 ? v[1] : 0.0);
    } else if (nome == "scale" && (n == 1 || n == 2)) {
      m = Matriz2D::escala(v[0], n == 2 ? v[1] : v[0]);
    } else if (nome == "rotate" && (n == 1 || n == 3)) {
      const double a = v[0] * PI / 180, c = std::cos(a), s = std::sin(a);
      m = {c, s, -s, c, 0, 0};
      // Acts from right to left: centre to the origin, turn, centre back. Under rotate(90 10 0)
      // the point (10, 0) stays and (11, 0) goes to (10, 1).
      if (n == 3) m = Matriz2D::translacao(v[1], v[2]).vezes(m).vezes(Matriz2D::translacao(-v[1], -v[2]));
    } else if (nome == "skewX" && n == 1) {
      m.c = std::tan(v[0] * PI / 180);
    } else if (nome == "skewY" && n == 1) {
      m.b = std::tan(v[0] * PI / 180);
    } else {
      // Reached by an unknown name and also by a known one with the wrong count of numbers.
      return std::nullopt;
    }
    // Multiplying on the right makes the last item in the text act first: "translate(10 0)
    // scale(2)" takes (1, 0) to (2, 0) and then to (12, 0).
    total = total.vezes(m);
    i = fecha + 1;
    brancos();
  }
  return total;
}

CaminhoSVG ler_dados_de_caminho(std::string_view d) {
  CaminhoSVG out;
  ler_dados_de_caminho(d, [&](const SegmentoSVG& s) { out.push_back(s); });
  return out;
}

std::size_t ler_dados_de_caminho(std::string_view d, const EmissorDeSegmentos& emitir) {
  std::size_t emitidos = 0;
  auto push = [&](const SegmentoSVG& s) {
    ++emitidos;
    emitir(s);
  };
  Leitura l(d);
  Point atual{}, inicio_do_sub{};
  bool tem_atual = false;
  char comando = 0;
  Point ultimo_controle{};
  char ultimo_tipo = 0;  // 'C' or 'Q' when the last segment was one, for S and T
  for (;;) {
    l.pular_brancos();
    if (l.fim()) break;
    // A letter sets the command; without one the last command repeats with new numbers, as in "L
    // 10 0 20 0". The cast is needed because isalpha is undefined for negative char values.
    if (std::isalpha(static_cast<unsigned char>(l.atual()))) {
      comando = l.atual();
      l.avancar();
    } else if (comando == 0 || comando == 'z' || comando == 'Z') {
      break;  // numbers without a command
    }
    const bool relativo = std::islower(static_cast<unsigned char>(comando)) != 0;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(comando)));
    // Fixed for the whole segment: a relative curve measures its control points and its end from
    // the segment's start, not from one another.
    const Point base = relativo ? atual : Point{};
    auto par = [&]() -> std::optional<Point> {
      auto x = l.numero();
      if (!x) return std::nullopt;
      auto y = l.numero();
      if (!y) return std::nullopt;
      return Point{base.x + *x, base.y + *y};
    };
    if (!tem_atual && c != 'M') break;  // a path starts with a move
    char tipo_agora = 0;
    if (c == 'M') {
      auto p = par();
      if (!p) break;
      push(reto(TipoDeSegmento::MOVER, tem_atual ? std::optional<Point>(atual) : std::nullopt, *p));
      atual = inicio_do_sub = *p;
      tem_atual = true;
      comando = relativo ? 'l' : 'L';  // further pairs are lines
    } else if (c == 'Z') {
      push(reto(TipoDeSegmento::FECHAR, atual, inicio_do_sub));
      // A drawing command right after Z thus goes on from the subpath's start, with no move
      // between.
      atual = inicio_do_sub;
    } else if (c == 'L' || c == 'H' || c == 'V') {
      std::optional<Point> p;
      if (c == 'L') {
        p = par();
      } else if (auto v = l.numero()) {
        p = c == 'H' ? Point{(relativo ? atual.x : 0) + *v, atual.y} : Point{atual.x, (relativo ? atual.y : 0) + *v};
      }
      if (!p) break;
      push(reto(TipoDeSegmento::LINHA, atual, *p));
      atual = *p;
    } else if (c == 'C' || c == 'S') {
      // For S, the last control point mirrored about the current point: (8, 4) about (10, 0) gives
      // (12, -4). With no cubic just before, it is the current point itself.
      Point c1 = ultimo_tipo == 'C' ? mais(atual, menos(atual, ultimo_controle)) : atual;
      if (c == 'C') {
        auto p = par();
        if (!p) break;
        c1 = *p;
      }
      auto c2 = par();
      if (!c2) break;
      auto p = par();
      if (!p) break;
      SegmentoSVG s = reto(TipoDeSegmento::CUBICA, atual, *p);
      s.c1 = c1;
      s.c2 = *c2;
      push(s);
      ultimo_controle = *c2;
      atual = *p;
      tipo_agora = 'C';
    } else if (c == 'Q' || c == 'T') {
      Point c1 = ultimo_tipo == 'Q' ? mais(atual, menos(atual, ultimo_controle)) : atual;
      if (c == 'Q') {
        auto p = par();
        if (!p) break;
        c1 = *p;
      }
      auto p = par();
      if (!p) break;
      SegmentoSVG s = reto(TipoDeSegmento::QUADRATICA, atual, *p);
      s.c1 = c1;
      push(s);
      // The mirrored point is stored too, so each T in a run reflects the one before it.
      ultimo_controle = c1;
      atual = *p;
      tipo_agora = 'Q';
    } else if (c == 'A') {
      auto rx = l.numero();
      // Each value is read only if the one before it was, so the first missing one leaves p empty
      // and ends the path.
      auto ry = rx ? l.numero() : std::nullopt;
      auto rot = ry ? l.numero() : std::nullopt;
      auto grande = rot ? l.bandeira() : std::nullopt;
      auto horario = grande ? l.bandeira() : std::nullopt;
      auto p = horario ? par() : std::nullopt;
      if (!p) break;
      // Coinciding ends emit and count nothing, yet the path goes on.
      if (auto s = arco_por_extremos(atual, *rx, *ry, *rot, *grande, *horario, *p)) push(*s);
      atual = *p;
    } else {
      break;  // an unknown command
    }
    // Commands other than curves leave 0 here, so a later S or T does not mirror a stale control
    // point.
    ultimo_tipo = tipo_agora;
    // Z takes no numbers: another command must follow it.
    if (c == 'Z') comando = 0;
  }
  return emitidos;
}

CaminhoSVG caminho_do_retangulo(double x, double y, double w, double h, std::optional<double> rx,
                                std::optional<double> ry) {
  if (!(w > 0) || !(h > 0)) return {};
  if (rx && *rx < 0) rx.reset();
  if (ry && *ry < 0) ry.reset();
  // A single radius serves both axes, and each is then capped at half its side: a 10 by 4
  // rectangle with only rx = 3 gets r_x = 3 and r_y = 2.
  double r_x = rx ? *rx : ry.value_or(0.0), r_y = ry ? *ry : rx.value_or(0.0);
  r_x = std::min(r_x, w / 2);
  r_y = std::min(r_y, h / 2);
  CaminhoSVG c;
  if (!(r_x > 0) || !(r_y > 0)) {
    const Point p[] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    c.push_back(reto(TipoDeSegmento::MOVER, std::nullopt, p[0]));
    for (int i = 1; i < 4; ++i) c.push_back(reto(TipoDeSegmento::LINHA, p[i - 1], p[i]));
    c.push_back(reto(TipoDeSegmento::FECHAR, p[3], p[0]));
    return c;
  }
  const Point u{r_x, 0}, v{0, r_y};
  // Corner centres clockwise on screen from the top right; each corner a quarter of an ellipse.
  const Point centros[] = {{x + w - r_x, y + r_y}, {x + w - r_x, y + h - r_y}, {x + r_x, y + h - r_y}, {x + r_x, y + r_y}};
  const Point partida{x + r_x, y};
  c.push_back(reto(TipoDeSegmento::MOVER, std::nullopt, partida));
  Point atual = partida;
  for (int i = 0; i < 4; ++i) {
    const SegmentoSVG a = arco_central(centros[i], u, v, -PI / 2 + i * PI / 2, PI / 2);
    // The straight side is left out where two corners already meet.
    if (!(*a.inicio == atual)) c.push_back(reto(TipoDeSegmento::LINHA, atual, *a.inicio));
    c.push_back(a);
    atual = *a.fim;
  }
  c.push_back(reto(TipoDeSegmento::FECHAR, atual, partida));
  return c;
}

CaminhoSVG caminho_da_elipse(double cx, double cy, double rx, double ry) {
  if (!(rx > 0) || !(ry > 0)) return {};
  CaminhoSVG c;
  const Point partida{cx + rx, cy};
  c.push_back(reto(TipoDeSegmento::MOVER, std::nullopt, partida));
  for (int i = 0; i < 4; ++i) c.push_back(arco_central({cx, cy}, {rx, 0}, {0, ry}, i * PI / 2, PI / 2));
  // The end computed at a full turn can miss the start by rounding; this closes the outline on the
  // exact point.
  c.back().fim = partida;
  c.push_back(reto(TipoDeSegmento::FECHAR, partida, partida));
  return c;
}

// If the last point already repeats the first, fechar still adds its closing segment.
CaminhoSVG caminho_de_pontos(const std::vector<Point>& pontos, bool fechar) {
  CaminhoSVG c;
  if (pontos.empty()) return c;
  c.reserve(pontos.size() + 1);  // a list of half a million points would be copied many times over
  c.push_back(reto(TipoDeSegmento::MOVER, std::nullopt, pontos[0]));
  for (std::size_t i = 1; i < pontos.size(); ++i) c.push_back(reto(TipoDeSegmento::LINHA, pontos[i - 1], pontos[i]));
  if (fechar) c.push_back(reto(TipoDeSegmento::FECHAR, pontos.back(), pontos[0]));
  return c;
}

}  // namespace ravelin
