#include "exporters/alcance_por_janelas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <tuple>

#include "core/exceptions.h"
#include "core/geometry_clipper.h"
#include "core/indice_espacial.h"
#include "core/offset_de_corte.h"
#include "exporters/andamento.h"

namespace ravelin {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

constexpr double VOLTA = 2.0 * std::numbers::pi;
constexpr std::int64_t DA_MOLDURA = -1;  // a point of a window's frame, no vertex of the ring

Path para_o_clipper(const ClipperPath& c) {
  Path p;
  p.reserve(c.size());
  for (const ClipperPoint& q : c) p.emplace_back(q.x, q.y);
  return p;
}

Paths booleana(ClipperLib::ClipType op, const Paths& sujeito, const Paths& recorte) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(sujeito, ClipperLib::ptSubject, true);
  clipper.AddPaths(recorte, ClipperLib::ptClip, true);
  Paths solucao;
  if (!clipper.Execute(op, solucao, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
    throw GeometryError("Falha na operação booleana de polígonos.");
  return solucao;
}

Paths caminhos_de(const std::vector<Polygon>& ps) {
  Paths out;
  add_clipper_paths(out, ps);
  return out;
}

struct Vertice {
  IntPoint p;
  std::int64_t indice;  // its place in the ring, or DA_MOLDURA
};

// Closed for a window, half-open ([x0, x1) × [y0, y1)) for the stretch of plane a node owns.
struct Caixa {
  cInt x0, y0, x1, y1;
  Caixa crescida(cInt d) const { return {x0 - d, y0 - d, x1 + d, y1 + d}; }
  bool possui(IntPoint p) const { return x0 <= p.X && p.X < x1 && y0 <= p.Y && p.Y < y1; }
  Bounds em_mm() const {
    return {static_cast<double>(x0) / CLIPPER_SCALE, static_cast<double>(y0) / CLIPPER_SCALE,
            static_cast<double>(x1) / CLIPPER_SCALE, static_cast<double>(y1) / CLIPPER_SCALE};
  }
};

// Whether the segment's box enters the window's inside; one along its frame stays out.
bool aresta_entra(IntPoint a, IntPoint b, const Caixa& j) {
  return std::min(a.X, b.X) < j.x1 && j.x0 < std::max(a.X, b.X) && std::min(a.Y, b.Y) < j.y1 &&
         j.y0 < std::max(a.Y, b.Y);
}

// Whether the segment meets the box, its frame included.
bool segmento_na_caixa(IntPoint a, IntPoint b, const Caixa& c) {
  double t0 = 0, t1 = 1;
  const double ax = static_cast<double>(a.X), ay = static_cast<double>(a.Y);
  const double dx = static_cast<double>(b.X - a.X), dy = static_cast<double>(b.Y - a.Y);
  const double limites[4][2] = {{-dx, ax - static_cast<double>(c.x0)}, {dx, static_cast<double>(c.x1) - ax},
                                {-dy, ay - static_cast<double>(c.y0)}, {dy, static_cast<double>(c.y1) - ay}};
  for (const auto& [p, q] : limites) {
    if (p == 0) {
      if (q < 0) return false;
      continue;
    }
    const double t = q / p;
    if (p < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

IntPoint preso(IntPoint p, const Caixa& j) { return {std::clamp(p.X, j.x0, j.x1), std::clamp(p.Y, j.y0, j.y1)}; }

// How far the segment a → b turns about the window's centre, counter-clockwise positive.
struct Centro {
  double x, y;
  double giro(IntPoint a, IntPoint b) const {
    const double ax = static_cast<double>(a.X) - x, ay = static_cast<double>(a.Y) - y;
    const double bx = static_cast<double>(b.X) - x, by = static_cast<double>(b.Y) - y;
    return std::atan2(ax * by - ay * bx, ax * bx + ay * by);
  }
};

void juntar(std::vector<Vertice>& out, IntPoint p) {
  if (out.empty() || !(out.back().p == p)) out.push_back({p, DA_MOLDURA});
}

// A node's stretch of the ring: the ring's edges that meet its window, whole, and in place of
// each run of edges that does not, a way round outside the window that turns about it as that
// run does (to the nearest point of the frame, along the frame, and back), so every point in
// the window lies as often inside as it does inside the ring. `voltas`: how often a path that
// keeps no edge goes round the window.
struct Trecho {
  std::vector<Vertice> caminho;
  long voltas = 0;
};

class Moldura {
 public:
  explicit Moldura(const Caixa& j)
      : j_(j), centro_{(static_cast<double>(j.x0) + static_cast<double>(j.x1)) / 2,
                       (static_cast<double>(j.y0) + static_cast<double>(j.y1)) / 2} {}

  Trecho recortar(const std::vector<Vertice>& caminho) const {
    const std::size_t m = caminho.size();
    std::vector<char> fica(m);
    std::size_t ficam = 0;
    for (std::size_t k = 0; k < m; ++k) ficam += fica[k] = aresta_entra(caminho[k].p, caminho[(k + 1) % m].p, j_);
    if (ficam == m) return {caminho};
    if (ficam == 0) {
      double giro = 0;
      for (std::size_t k = 0; k < m; ++k) giro += centro_.giro(caminho[k].p, caminho[(k + 1) % m].p);
      return {{}, std::lround(giro / VOLTA)};
    }
    std::size_t inicio = 0;
    while (!fica[inicio] || fica[(inicio + m - 1) % m]) ++inicio;
    Trecho t;
    for (std::size_t feitas = 0, k = inicio; feitas < m;) {
      if (fica[k]) {
        t.caminho.push_back(caminho[k]);
        k = (k + 1) % m;
        ++feitas;
        continue;
      }
      const Vertice& u = caminho[k];
      double giro = 0;
      for (; !fica[k]; k = (k + 1) % m, ++feitas) giro += centro_.giro(caminho[k].p, caminho[(k + 1) % m].p);
      t.caminho.push_back(u);
      contornar(t.caminho, u.p, caminho[k].p, giro);
    }
    return t;
  }

 private:
  // From u to v outside the window, turning `giro` about it.
  void contornar(std::vector<Vertice>& out, IntPoint u, IntPoint v, double giro) const {
    const IntPoint pu = preso(u, j_), pv = preso(v, j_);
    const double alvo = giro - centro_.giro(u, pu) - centro_.giro(pv, v);
    juntar(out, pu);
    const double w = static_cast<double>(j_.x1 - j_.x0), h = static_cast<double>(j_.y1 - j_.y0);
    const double perimetro = 2 * (w + h);
    const auto posicao = [&](IntPoint p) {
      if (p.Y == j_.y0) return static_cast<double>(p.X - j_.x0);
      if (p.X == j_.x1) return w + static_cast<double>(p.Y - j_.y0);
      if (p.Y == j_.y1) return w + h + static_cast<double>(j_.x1 - p.X);
      return 2 * w + h + static_cast<double>(j_.y1 - p.Y);
    };
    // Along the frame counter-clockwise from pu to pv, then whole turns either way.
    const double a = posicao(pu), adiante = std::fmod(posicao(pv) - a + perimetro, perimetro);
    double angulo = pu == pv ? 0.0 : centro_.giro(pu, pv);
    if (angulo < 0) angulo += VOLTA;
    const double percurso = adiante + static_cast<double>(std::lround((alvo - angulo) / VOLTA)) * perimetro;
    const IntPoint cantos[4] = {{j_.x0, j_.y0}, {j_.x1, j_.y0}, {j_.x1, j_.y1}, {j_.x0, j_.y1}};
    const double onde[4] = {0, w, w + h, 2 * w + h};
    const bool anti = percurso > 0;
    double ate[4];
    for (int c = 0; c < 4; ++c) {
      ate[c] = std::fmod((anti ? onde[c] - a : a - onde[c]) + perimetro, perimetro);
      if (ate[c] == 0) ate[c] = perimetro;
    }
    std::array<int, 4> ordem{0, 1, 2, 3};
    std::sort(ordem.begin(), ordem.end(), [&](int p, int q) { return ate[p] < ate[q]; });
    for (double volta = 0; volta < std::abs(percurso); volta += perimetro)
      for (int c : ordem)
        if (volta + ate[c] < std::abs(percurso)) juntar(out, cantos[c]);
    juntar(out, pv);
  }

  Caixa j_;
  Centro centro_;
};

Path caminho_do_clipper(const std::vector<Vertice>& c) {
  Path p;
  p.reserve(c.size());
  for (const Vertice& v : c) p.push_back(v.p);
  return p;
}

std::size_t arestas_do_anel(const std::vector<Vertice>& c, std::size_t n) {
  std::size_t k = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Vertice &a = c[i], &b = c[(i + 1) % c.size()];
    k += a.indice >= 0 && b.indice >= 0 && static_cast<std::size_t>(a.indice + 1) % n == static_cast<std::size_t>(b.indice);
  }
  return k;
}


// Whether an edge of the ring in the path meets the box.
bool atravessa(const std::vector<Vertice>& c, const Caixa& caixa) {
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Vertice &a = c[i], &b = c[(i + 1) % c.size()];
    if (a.indice >= 0 && b.indice >= 0 && segmento_na_caixa(a.p, b.p, caixa)) return true;
  }
  return false;
}

IntPoint em_unidades(Point q) {
  return {static_cast<cInt>(std::llround(q.x * CLIPPER_SCALE)), static_cast<cInt>(std::llround(q.y * CLIPPER_SCALE))};
}

// A vertex of the piece where Clipper's sweep meets it first: the highest, the leftmost of those.
IntPoint primeiro_ponto(const Polygon& p) {
  IntPoint melhor{0, 0};
  bool achou = false;
  for (const Point& q : p.exterior()) {
    const IntPoint i = em_unidades(q);
    if (!achou || i.Y > melhor.Y || (i.Y == melhor.Y && i.X < melhor.X)) melhor = i;
    achou = true;
  }
  return melhor;
}

// The piece put together again without the points where it was cut at the windows' borders: a
// point on a border line within a unit and a half of the line through its neighbours was made by
// the cut, not by the offsets, which would not have put it there.
Contour sem_costuras(const Contour& anel, const std::vector<cInt>& em_x, const std::vector<cInt>& em_y) {
  std::vector<IntPoint> v;
  for (const Point& q : anel) v.push_back(em_unidades(q));
  if (v.size() > 1 && v.front() == v.back()) v.pop_back();
  const auto na_borda = [&](IntPoint p) {
    return std::binary_search(em_x.begin(), em_x.end(), p.X) || std::binary_search(em_y.begin(), em_y.end(), p.Y);
  };
  for (bool tirou = true; tirou && v.size() > 3;) {
    tirou = false;
    for (std::size_t i = 0; i < v.size() && v.size() > 3;) {
      const IntPoint a = v[(i + v.size() - 1) % v.size()], b = v[i], c = v[(i + 1) % v.size()];
      const double dx = static_cast<double>(c.X - a.X), dy = static_cast<double>(c.Y - a.Y);
      const double cruz = dx * static_cast<double>(b.Y - a.Y) - dy * static_cast<double>(b.X - a.X);
      if (na_borda(b) && std::abs(cruz) <= 1.5 * std::hypot(dx, dy)) {
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        tirou = true;
      } else {
        ++i;
      }
    }
  }
  Contour out;
  for (const IntPoint& p : v) out.push_back({static_cast<double>(p.X) / CLIPPER_SCALE, static_cast<double>(p.Y) / CLIPPER_SCALE});
  return out;
}

Polygon sem_as_costuras(const Polygon& p, const std::vector<cInt>& em_x, const std::vector<cInt>& em_y) {
  std::vector<Contour> furos;
  for (const Contour& h : p.holes()) furos.push_back(sem_costuras(h, em_x, em_y));
  return raw_polygon(sem_costuras(p.exterior(), em_x, em_y), furos);
}

Polygon retangulo(const Caixa& c) {
  const Bounds b = c.em_mm();
  return raw_polygon({{b.minx, b.miny}, {b.maxx, b.miny}, {b.maxx, b.maxy}, {b.minx, b.maxy}});
}

class Janelas {
 public:
  Janelas(Path anel, const JanelasDoAnel& p, const SobraDaRegiao& sobra, bool deixada)
      : anel_(std::move(anel)), p_(p), sobra_(sobra), deixada_(deixada) {
    const std::size_t n = anel_.size();
    para_dentro_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const IntPoint a = anel_[(i + n - 1) % n], b = anel_[i], c = anel_[(i + 1) % n];
      const double ux = static_cast<double>(b.X - a.X), uy = static_cast<double>(b.Y - a.Y);
      const double wx = static_cast<double>(c.X - b.X), wy = static_cast<double>(c.Y - b.Y);
      const double giro = std::atan2(ux * wy - uy * wx, ux * wx + uy * wy);
      // Counter-clockwise: the material's way in is to the right of an outer contour, to the
      // left of a hole.
      para_dentro_[i] = p.material_dentro ? -giro : giro;
    }
    const double raio = p.raio_mm * CLIPPER_SCALE, tol = p.tolerancia_mm * CLIPPER_SCALE;
    // The closing at a point looks at the ring within twice the radius: a window reaches that
    // and four tolerances beyond what it owns, so what it finds there is what the whole ring
    // gives, and a piece that meets what it owns and spans no more than two tolerances lies where
    // the window sees the whole ring around it. A larger one is put together again from what
    // each window owns of it.
    margem_ = static_cast<cInt>(std::ceil(2 * raio + 4 * tol)) + 1;
    pequena_mm_ = 2 * p.tolerancia_mm;
    // A kink of θ lets the tool's disc sink into the ring r(1 - cos θ): a quarter of the
    // tolerance at most, which an inset by twice it removes.
    dobra_maxima_ = std::acos(std::max(-1.0, 1.0 - tol / (4 * raio)));
    raio_da_curva_ = 1.5 * raio;
  }

  bool divisivel(const Caixa& c) const { return std::max(c.x1 - c.x0, c.y1 - c.y0) >= 2 * margem_; }

  std::optional<SobrasDoAnel> resolver() {
    Caixa caixa{anel_[0].X, anel_[0].Y, anel_[0].X, anel_[0].Y};
    for (const IntPoint& q : anel_)
      caixa = {std::min(caixa.x0, q.X), std::min(caixa.y0, q.Y), std::max(caixa.x1, q.X), std::max(caixa.y1, q.Y)};
    if (!divisivel(caixa)) return std::nullopt;
    // What the tool leaves lies within the ring's box, but for the offsets' rounding.
    const Caixa raiz = caixa.crescida(margem_);
    std::vector<Vertice> caminho;
    caminho.reserve(anel_.size());
    for (std::size_t i = 0; i < anel_.size(); ++i) caminho.push_back({anel_[i], static_cast<std::int64_t>(i)});
    dividir(raiz, std::move(caminho), true);
    std::vector<Bounds> caixas;
    for (const Folha& f : folhas_) caixas.push_back(f.nucleo.em_mm());
    donos_ = IndiceEspacial(caixas);
    for (std::size_t k = 0; k < folhas_.size(); ++k) resolver_folha(k);
    return SobrasDoAnel{deixada_ ? regiao_deixada() : pecas(), cabe_};
  }

 private:
  struct Folha {
    Caixa nucleo;
    std::vector<Vertice> caminho;
  };
  struct Peca {
    IntPoint primeiro;
    Polygon poligono;
  };
  struct Parte {
    Polygon poligono;
    std::size_t folha;
  };

  // One run of the ring's edges alone in the window that the tool's disc follows: never
  // bending the material's way in tighter than a radius half as large again as the tool's, but for
  // kinks that let the disc sink in r(1 - cos θ) at most, nor by a quarter turn in all, so that it
  // cannot come back round a pocket either. The turn between two edges is the difference of their
  // directions, so the rounding of the points to Clipper's grid, which bends each edge a little,
  // never adds up.
  bool passa_sozinho(const std::vector<Vertice>& c) const {
    const std::size_t m = c.size(), n = anel_.size();
    const auto do_anel = [&](std::size_t k) {
      const Vertice &a = c[k % m], &b = c[(k + 1) % m];
      return a.indice >= 0 && b.indice >= 0 &&
             static_cast<std::size_t>(a.indice + 1) % n == static_cast<std::size_t>(b.indice);
    };
    std::size_t trechos = 0, inicio = 0;
    for (std::size_t k = 0; k < m; ++k)
      if (do_anel(k) && !do_anel(k + m - 1)) {
        ++trechos;
        inicio = k;
      }
    if (trechos != 1) return false;  // none: the whole ring lies in the window
    // Along the run, how far the direction turned the material's way in since the edge that
    // turned it least so far, with and without what the bend allowed over the length between.
    double direcao = 0, menor = 0, curvado = 0, menor_curvado = 0;
    for (std::size_t passo = 1; passo < m && do_anel(inicio + passo); ++passo) {
      const Vertice &a = c[(inicio + passo - 1) % m], &b = c[(inicio + passo) % m];
      direcao += para_dentro_[static_cast<std::size_t>(b.indice)];
      curvado += para_dentro_[static_cast<std::size_t>(b.indice)] -
                 std::hypot(static_cast<double>(b.p.X - a.p.X), static_cast<double>(b.p.Y - a.p.Y)) / raio_da_curva_;
      menor = std::min(menor, direcao);
      menor_curvado = std::min(menor_curvado, curvado);
      if (direcao - menor > std::numbers::pi / 2 || curvado - menor_curvado > dobra_maxima_) return false;
    }
    return true;
  }

  void dividir(const Caixa& nucleo, std::vector<Vertice> caminho, bool raiz) {
    andamento::conferir();
    // Far from the ring the tool goes everywhere on the free side; along a stretch it follows
    // alone it touches the ring everywhere, and fits there.
    if (arestas_do_anel(caminho, anel_.size()) == 0) {
      if (!p_.material_dentro && !cabe_ &&
          ClipperLib::PointInPolygon({(nucleo.x0 + nucleo.x1) / 2, (nucleo.y0 + nucleo.y1) / 2}, caminho_do_clipper(caminho)) != 0)
        cabe_ = true;
      return;
    }
    if (!raiz && passa_sozinho(caminho)) {
      // Where the stretch crosses the core the window holds all the disc would meet.
      if (!cabe_) cabe_ = atravessa(caminho, nucleo);
      return;
    }
    if (arestas_do_anel(caminho, anel_.size()) <= p_.arestas_por_janela || !divisivel(nucleo)) {
      folhas_.push_back({nucleo, std::move(caminho)});
      return;
    }
    const bool em_x = nucleo.x1 - nucleo.x0 >= nucleo.y1 - nucleo.y0;
    const cInt meio = em_x ? nucleo.x0 + (nucleo.x1 - nucleo.x0) / 2 : nucleo.y0 + (nucleo.y1 - nucleo.y0) / 2;
    const Caixa a = em_x ? Caixa{nucleo.x0, nucleo.y0, meio, nucleo.y1} : Caixa{nucleo.x0, nucleo.y0, nucleo.x1, meio};
    const Caixa b = em_x ? Caixa{meio, nucleo.y0, nucleo.x1, nucleo.y1} : Caixa{nucleo.x0, meio, nucleo.x1, nucleo.y1};
    for (const Caixa& metade : {a, b}) {
      Trecho t = Moldura(metade.crescida(margem_)).recortar(caminho);
      if (!t.caminho.empty()) {
        dividir(metade, std::move(t.caminho), false);
      } else if (!p_.material_dentro && t.voltas != 0) {
        cabe_ = true;  // the window lies wholly inside the hole
      }
    }
  }

  int dono(IntPoint p) const {
    int achado = -1;
    const double x = static_cast<double>(p.X) / CLIPPER_SCALE, y = static_cast<double>(p.Y) / CLIPPER_SCALE;
    donos_.visitar({x, y, x, y}, [&](int k) {
      if (!folhas_[static_cast<std::size_t>(k)].nucleo.possui(p)) return true;
      achado = k;
      return false;
    });
    return achado;
  }

  void resolver_folha(std::size_t k) {
    andamento::conferir();
    const Folha& f = folhas_[k];
    ClipperPath caminho;
    caminho.reserve(f.caminho.size());
    for (const Vertice& v : f.caminho) caminho.push_back({v.p.X, v.p.Y});
    const Caixa j = f.nucleo.crescida(margem_);
    const SobraDaJanela s = sobra_(RegiaoDaJanela(caminho, {{j.x0, j.y0}, {j.x1, j.y0}, {j.x1, j.y1}, {j.x0, j.y1}}));
    const Bounds nucleo = f.nucleo.em_mm();
    const Polygon retangulo_do_nucleo = retangulo(f.nucleo);
    if (deixada_) {
      for (Polygon& q : intersection(s.deixada, {retangulo_do_nucleo})) ladrilhos_.push_back(std::move(q));
      return;
    }
    if (!p_.material_dentro && !cabe_)
      for (const Polygon& q : s.miolo)
        if (caixas_se_tocam(bounds(q), nucleo) && !intersection({q}, {retangulo_do_nucleo}).empty()) cabe_ = true;
    for (const Polygon& q : s.sobra) {
      const Bounds b = bounds(q);
      if (!caixas_se_tocam(b, nucleo)) continue;
      const IntPoint primeiro = primeiro_ponto(q);
      if (b.width() <= pequena_mm_ && b.height() <= pequena_mm_) {
        // Whole in every window that owns a point of it: the one that owns its first point keeps it.
        const int d = dono(primeiro);
        if (d == static_cast<int>(k)) {
          aceitas_.push_back({primeiro, q});
          continue;
        }
        if (d >= 0) continue;
      }
      // Larger, or first met where no window looks: each window gives what it owns of it.
      for (Polygon& parte : intersection({q}, {retangulo_do_nucleo})) partes_.push_back({std::move(parte), k});
    }
  }

  // The pieces kept whole and those put together again from what each window owns of them, in
  // the order Clipper's sweep over the whole ring meets them (its highest point first).
  std::vector<Polygon> pecas() {
    std::vector<std::vector<Polygon>> juntas = partes_juntas();
    const auto [em_x, em_y] = bordas_dos_nucleos();
    for (std::vector<Polygon>& g : juntas) {
      andamento::conferir();
      for (Polygon& q : union_(g)) {
        Polygon limpo = sem_as_costuras(q, em_x, em_y);
        aceitas_.push_back({primeiro_ponto(limpo), std::move(limpo)});
      }
    }
    std::stable_sort(aceitas_.begin(), aceitas_.end(), [](const Peca& a, const Peca& b) {
      return a.primeiro.Y != b.primeiro.Y ? a.primeiro.Y > b.primeiro.Y : a.primeiro.X < b.primeiro.X;
    });
    std::vector<Polygon> out;
    out.reserve(aceitas_.size());
    for (Peca& q : aceitas_) out.push_back(std::move(q.poligono));
    return out;
  }

  // The lines the leaves' cores are bounded by, across x and across y.
  std::pair<std::vector<cInt>, std::vector<cInt>> bordas_dos_nucleos() const {
    std::vector<cInt> em_x, em_y;
    for (const Folha& f : folhas_) {
      em_x.insert(em_x.end(), {f.nucleo.x0, f.nucleo.x1});
      em_y.insert(em_y.end(), {f.nucleo.y0, f.nucleo.y1});
    }
    for (std::vector<cInt>* v : {&em_x, &em_y}) {
      std::sort(v->begin(), v->end());
      v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    return {std::move(em_x), std::move(em_y)};
  }

  // What each leaf gives of the region in its core, and the region itself elsewhere: there the
  // tool follows the ring alone, or never comes near it.
  std::vector<Polygon> regiao_deixada() {
    andamento::conferir();
    std::vector<Polygon> partes = ladrilhos_, nucleos;
    for (const Folha& f : folhas_) nucleos.push_back(retangulo(f.nucleo));
    for (Polygon& q : difference(polygons_from_paths({anel_}), union_(nucleos))) partes.push_back(std::move(q));
    const auto [em_x, em_y] = bordas_dos_nucleos();
    std::vector<Polygon> out;
    for (const Polygon& q : union_(partes)) out.push_back(sem_as_costuras(q, em_x, em_y));
    return out;
  }

  // The parts of one piece: those whose edges on the windows' borders overlap along a stretch,
  // never at a single point, where two pieces may meet.
  std::vector<std::vector<Polygon>> partes_juntas() {
    struct Borda {
      bool vertical;
      cInt linha, de, ate;
      std::size_t parte;
    };
    std::vector<Borda> bordas;
    for (std::size_t i = 0; i < partes_.size(); ++i) {
      const Caixa& c = folhas_[partes_[i].folha].nucleo;
      const Contour& anel = partes_[i].poligono.exterior();
      for (std::size_t k = 0; k + 1 < anel.size(); ++k) {
        const IntPoint a = em_unidades(anel[k]), b = em_unidades(anel[k + 1]);
        if (a.X == b.X && (a.X == c.x0 || a.X == c.x1) && a.Y != b.Y)
          bordas.push_back({true, a.X, std::min(a.Y, b.Y), std::max(a.Y, b.Y), i});
        else if (a.Y == b.Y && (a.Y == c.y0 || a.Y == c.y1) && a.X != b.X)
          bordas.push_back({false, a.Y, std::min(a.X, b.X), std::max(a.X, b.X), i});
      }
    }
    std::sort(bordas.begin(), bordas.end(), [](const Borda& a, const Borda& b) {
      return std::tie(a.vertical, a.linha, a.de) < std::tie(b.vertical, b.linha, b.de);
    });
    std::vector<std::size_t> grupo(partes_.size());
    std::iota(grupo.begin(), grupo.end(), 0);
    const auto raiz = [&](std::size_t i) {
      while (grupo[i] != i) i = grupo[i] = grupo[grupo[i]];
      return i;
    };
    // Along each line, every stretch against the one reaching furthest before it.
    for (std::size_t k = 0, mais_longe = 0; k < bordas.size(); ++k) {
      const Borda& b = bordas[k];
      const bool mesma_linha = k > 0 && bordas[k - 1].vertical == b.vertical && bordas[k - 1].linha == b.linha;
      if (mesma_linha && bordas[mais_longe].ate > b.de) grupo[raiz(b.parte)] = raiz(bordas[mais_longe].parte);
      if (!mesma_linha || b.ate > bordas[mais_longe].ate) mais_longe = k;
    }
    std::vector<std::vector<Polygon>> juntas(partes_.size());
    for (std::size_t i = 0; i < partes_.size(); ++i) juntas[raiz(i)].push_back(std::move(partes_[i].poligono));
    std::erase_if(juntas, [](const std::vector<Polygon>& g) { return g.empty(); });
    return juntas;
  }

  Path anel_;
  const JanelasDoAnel& p_;
  const SobraDaRegiao& sobra_;
  bool deixada_;
  std::vector<double> para_dentro_;  // at each vertex, how far the ring turns the material's way in
  cInt margem_ = 0;
  double pequena_mm_ = 0;
  double dobra_maxima_ = 0;
  double raio_da_curva_ = 1;
  bool cabe_ = false;
  std::vector<Folha> folhas_;
  IndiceEspacial donos_;
  std::vector<Peca> aceitas_;
  std::vector<Parte> partes_;
  std::vector<Polygon> ladrilhos_;  // what each leaf gives of the region left, cut to its core
};

}  // namespace

RegiaoDaJanela::RegiaoDaJanela(const ClipperPath& caminho, ClipperPath janela) : janela_(std::move(janela)) {
  // The frame's points stay, so the region is not changed near the window's border.
  const ClipperPoint j0 = janela_.at(0), j1 = janela_.at(2);
  const Path p = sem_pontos_alinhados(para_o_clipper(caminho), DESVIO_DOS_PONTOS_DENSOS, [&](const IntPoint& q) {
    return q.X == j0.x || q.X == j1.x || q.Y == j0.y || q.Y == j1.y;
  });
  caminho_.reserve(p.size());
  for (const IntPoint& q : p) caminho_.push_back({q.X, q.Y});
}

namespace {

// Outside the window the path is only its frame, and what is made of it there goes.
std::vector<Polygon> na_janela(const Paths& caminhos, const ClipperPath& janela) {
  return polygons_from_paths(booleana(ClipperLib::ctIntersection, caminhos, {para_o_clipper(janela)}));
}

}  // namespace

std::vector<Polygon> RegiaoDaJanela::deslocada(double distancia_mm, double tolerancia_clipper_mm) const {
  const Path p = para_o_clipper(caminho_);
  // Clipper turns every path round when the one lowest down runs clockwise; the window's path
  // may, so a small square lowest of all, far from the window, runs counter-clockwise.
  cInt x = p.front().X, y = p.front().Y;
  for (const IntPoint& q : p) {
    x = std::min(x, q.X);
    y = std::max(y, q.Y);
  }
  y += static_cast<cInt>(std::ceil(4 * std::abs(distancia_mm) * CLIPPER_SCALE)) + 10;
  ClipperLib::ClipperOffset offset(2.0, std::max(tolerancia_clipper_mm, 0.0001) * CLIPPER_SCALE);
  offset.AddPath(p, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  offset.AddPath({{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}}, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  Paths solucao;
  offset.Execute(solucao, distancia_mm * CLIPPER_SCALE);
  return na_janela(solucao, janela_);
}

std::vector<Polygon> RegiaoDaJanela::menos_ela(const std::vector<Polygon>& de) const {
  if (de.empty()) return {};
  return na_janela(booleana(ClipperLib::ctDifference, caminhos_de(de), {para_o_clipper(caminho_)}), janela_);
}

std::vector<Polygon> RegiaoDaJanela::ela_menos(const std::vector<Polygon>& tirar) const {
  return na_janela(booleana(ClipperLib::ctDifference, {para_o_clipper(caminho_)}, caminhos_de(tirar)), janela_);
}

namespace {

std::optional<SobrasDoAnel> por_janelas(const Contour& anel, const JanelasDoAnel& janelas, const SobraDaRegiao& sobra,
                                        bool deixada) {
  Path caminho;
  for (const IntPoint& q : clipper_path(prepare_ring(anel, true)))
    if (caminho.empty() || !(caminho.back() == q)) caminho.push_back(q);
  while (caminho.size() > 1 && caminho.front() == caminho.back()) caminho.pop_back();
  if (caminho.size() <= janelas.arestas_por_janela || caminho.size() < 3) return std::nullopt;
  return Janelas(std::move(caminho), janelas, sobra, deixada).resolver();
}

}  // namespace

std::optional<SobrasDoAnel> sobras_por_janelas(const Contour& anel, const JanelasDoAnel& janelas,
                                               const SobraDaRegiao& sobra) {
  return por_janelas(anel, janelas, sobra, false);
}

std::optional<std::vector<Polygon>> deixada_por_janelas(const Contour& anel, const JanelasDoAnel& janelas,
                                                        const SobraDaRegiao& sobra) {
  auto r = por_janelas(anel, janelas, sobra, true);
  if (!r) return std::nullopt;
  return std::move(r->pecas);
}

}  // namespace ravelin
