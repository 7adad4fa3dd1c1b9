#include "core/passos_do_contorno.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "core/cruzamentos.h"
#include "core/distancia_2d.h"
#include "core/exceptions.h"
#include "core/geometry_data.h"
#include "core/nesting_config.h"

namespace ravelin {

namespace {

struct Caixa {
  double x0, y0, x1, y1;
};

Caixa caixa_da_aresta(Point a, Point b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// A ring's points without the closing one.
std::span<const Point> sem_o_fecho(const Contour& anel) {
  return {anel.data(), anel.size() > 1 && anel.back() == anel.front() ? anel.size() - 1 : anel.size()};
}

class Fenwick {
 public:
  explicit Fenwick(std::size_t n) : t_(n + 1, 0) {}
  void somar(std::size_t i, std::int64_t v) {
    for (++i; i < t_.size(); i += i & (~i + 1)) t_[i] += v;
  }
  // The sum over positions below i.
  std::int64_t ate(std::size_t i) const {
    std::int64_t s = 0;
    for (; i > 0; i -= i & (~i + 1)) s += t_[i];
    return s;
  }

 private:
  std::vector<std::int64_t> t_;
};

// Pairs of edges whose closed boxes meet: a sweep in x, counting the active boxes that meet
// the new one's height as all of them but those wholly below and wholly above.
std::uint64_t pares_de_caixas(const std::vector<Caixa>& caixas) {
  // The rank of every bottom and top among all of them, from one sort.
  std::vector<std::pair<double, std::uint32_t>> ys;
  ys.reserve(2 * caixas.size());
  for (std::uint32_t i = 0; i < caixas.size(); ++i) {
    ys.push_back({caixas[i].y0, 2 * i});
    ys.push_back({caixas[i].y1, 2 * i + 1});
  }
  std::sort(ys.begin(), ys.end());
  std::vector<std::uint32_t> posto(ys.size());
  std::uint32_t r = 0;
  for (std::size_t k = 0; k < ys.size(); ++k) {
    if (k > 0 && ys[k].first != ys[k - 1].first) ++r;
    posto[ys[k].second] = r;
  }
  struct Evento {
    double x;
    bool sai;
    std::uint32_t caixa;
  };
  std::vector<Evento> eventos;
  eventos.reserve(2 * caixas.size());
  for (std::uint32_t i = 0; i < caixas.size(); ++i) {
    eventos.push_back({caixas[i].x0, false, i});
    eventos.push_back({caixas[i].x1, true, i});
  }
  // Boxes that touch at one x meet: those that start there enter before those that end leave.
  std::sort(eventos.begin(), eventos.end(),
            [](const Evento& a, const Evento& b) { return a.x < b.x || (a.x == b.x && !a.sai && b.sai); });
  Fenwick baixos(r + 1), altos(r + 1);
  std::int64_t ativas = 0;
  std::uint64_t pares = 0;
  for (const Evento& e : eventos) {
    const std::size_t y0 = posto[2 * e.caixa], y1 = posto[2 * e.caixa + 1];
    if (e.sai) {
      baixos.somar(y0, -1);
      altos.somar(y1, -1);
      --ativas;
      continue;
    }
    const std::int64_t abaixo = altos.ate(y0);               // tops below its bottom
    const std::int64_t acima = ativas - baixos.ate(y1 + 1);  // bottoms above its top
    pares += static_cast<std::uint64_t>(ativas - abaixo - acima);
    baixos.somar(y0, 1);
    altos.somar(y1, 1);
    ++ativas;
  }
  return pares;
}

// The edges whose height holds each given height.
std::uint64_t alturas_cobertas(const std::vector<Caixa>& caixas, const std::vector<double>& alturas) {
  std::vector<double> de, ate;
  de.reserve(caixas.size());
  ate.reserve(caixas.size());
  for (const Caixa& c : caixas) {
    de.push_back(c.y0);
    ate.push_back(c.y1);
  }
  std::sort(de.begin(), de.end());
  std::sort(ate.begin(), ate.end());
  std::uint64_t total = 0;
  for (double y : alturas) {
    const auto comecadas = std::upper_bound(de.begin(), de.end(), y) - de.begin();
    const auto acabadas = std::lower_bound(ate.begin(), ate.end(), y) - ate.begin();
    total += static_cast<std::uint64_t>(comecadas - acabadas);
  }
  return total;
}

// The distances a Douglas-Peucker simplification of the closed ring at `tolerancia` computes
// when no section is flattened before its points are all within the tolerance of the chord,
// up to `teto`: each section is split at its farthest point (the first of equals), as GEOS
// splits it.
std::uint64_t distancias_da_simplificacao(std::span<const Point> q, std::uint64_t teto, double tolerancia) {
  const std::size_t n = q.size();
  if (n < 3) return 0;
  auto ponto = [&](std::size_t i) { return q[i % n]; };
  const double tolerancia2 = tolerancia * tolerancia;
  std::uint64_t total = 0;
  std::vector<std::pair<std::size_t, std::size_t>> secoes{{0, n}};
  while (!secoes.empty() && total < teto) {
    const auto [i, j] = secoes.back();
    secoes.pop_back();
    if (j <= i + 1) continue;
    total += j - i - 1;
    double mais_longe = 0.0;
    std::size_t k = i;
    const Point a = ponto(i), b = ponto(j);  // only a section's end can be the ring's first point again
    for (std::size_t m = i + 1; m < j; ++m) {
      const double d = distancia2_ponto_segmento(q[m], a, b);
      if (d > mais_longe) {
        mais_longe = d;
        k = m;
      }
    }
    if (k == i || mais_longe <= tolerancia2) continue;  // every point on the chord or near it
    secoes.push_back({k, j});
    secoes.push_back({i, k});
  }
  return total;
}

// A run of a ring's edges monotone in x and in y.
struct Cadeia {
  std::span<const Point> anel;
  std::size_t de, ate;  // its edges, in the order of the ring: edge i runs from point i to the next
  Caixa caixa;
  bool desce_x, desce_y;  // x (y) never grows along it
  std::size_t deitadas;   // the longest run of its edges lying flat at one height
  Caixa aresta(std::size_t i) const { return caixa_da_aresta(anel[i], anel[(i + 1) % anel.size()]); }
};

// The chain's edges whose boxes meet `r`: a range, since along a chain both ends of the edges'
// boxes move one way in x and one way in y.
std::size_t arestas_que_tocam(const Cadeia& c, const Caixa& r) {
  // The first edge from `de` on for which `antes` no longer holds.
  auto primeira = [&](auto antes) {
    std::size_t de = c.de, ate = c.ate;
    while (de < ate) {
      const std::size_t meio = de + (ate - de) / 2;
      if (antes(c.aresta(meio)))
        de = meio + 1;
      else
        ate = meio;
    }
    return de;
  };
  auto faixa = [&](auto baixo, auto alto, double r0, double r1, bool desce) {
    // Growing: the edges wholly before r0 come first, those starting past r1 last.
    if (!desce)
      return std::pair{primeira([&](const Caixa& e) { return alto(e) < r0; }),
                       primeira([&](const Caixa& e) { return baixo(e) <= r1; })};
    return std::pair{primeira([&](const Caixa& e) { return baixo(e) > r1; }),
                     primeira([&](const Caixa& e) { return alto(e) >= r0; })};
  };
  const auto [x0, x1] =
      faixa([](const Caixa& e) { return e.x0; }, [](const Caixa& e) { return e.x1; }, r.x0, r.x1, c.desce_x);
  const auto [y0, y1] =
      faixa([](const Caixa& e) { return e.y0; }, [](const Caixa& e) { return e.y1; }, r.y0, r.y1, c.desce_y);
  const std::size_t de = std::max(x0, y0), ate = std::min(x1, y1);
  return ate > de ? ate - de : 0;
}

bool tocam(const Caixa& a, const Caixa& b) { return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1; }

}  // namespace

std::optional<PassosDoContorno> passos_por_cadeias(const std::vector<const Contour*>& aneis, std::uint64_t teto,
                                                   double tolerancia_mm) {
  std::vector<Cadeia> cadeias;
  std::size_t arestas = 0, alturas = 0;  // heights: every vertex's, and each local minimum's once more
  double y_min = 0.0, y_max = 0.0;
  for (const Contour* anel : aneis) {
    const std::span<const Point> q = sem_o_fecho(*anel);
    const std::size_t n = q.size();
    for (const Point& p : q) {
      y_min = alturas == 0 ? p.y : std::min(y_min, p.y);
      y_max = alturas == 0 ? p.y : std::max(y_max, p.y);
      ++alturas;
    }
    if (n < 2) continue;
    int sx = 0, sy = 0;  // the chain's signs so far, 0 while undecided
    std::size_t deitadas = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Point a = q[i], b = q[(i + 1) % n];
      if (a == b) return std::nullopt;  // a point of an edge meets its neighbours' boxes unforeseen
      const int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
      const Caixa e = caixa_da_aresta(a, b);
      const bool segue = i > 0 && (dx == 0 || sx == 0 || dx == sx) && (dy == 0 || sy == 0 || dy == sy);
      if (!segue) {
        cadeias.push_back({q, i, i, e, false, false, 0});
        sx = sy = 0;
      }
      Cadeia& c = cadeias.back();
      if (dx != 0) sx = dx;
      if (dy != 0) sy = dy;
      c.desce_x = sx < 0;
      c.desce_y = sy < 0;
      c.caixa = {std::min(c.caixa.x0, e.x0), std::min(c.caixa.y0, e.y0), std::max(c.caixa.x1, e.x1),
                 std::max(c.caixa.y1, e.y1)};
      ++c.ate;
      deitadas = !segue || dy != 0 ? (dy == 0) : deitadas + 1;  // the run of flat edges ending here
      c.deitadas = std::max(c.deitadas, deitadas);
    }
    arestas += n;
  }
  // Short runs (a gear, a comb, a grid of holes): the sweep costs no more than this would.
  if (arestas == 0 || cadeias.size() > arestas / 8) return std::nullopt;

  PassosDoContorno passos;
  passos.aneis = aneis.size();
  // Within a chain only consecutive edges' boxes meet (none has no length); between two chains
  // whose boxes meet, at most every edge of one that meets the other's box with every such
  // edge of the other. The pairs of chains are found by a sweep in x, given up when the chains
  // overlap too much for it to be cheap.
  for (const Cadeia& c : cadeias) passos.caixas += c.ate - c.de - 1;
  std::vector<std::size_t> ordem(cadeias.size());
  for (std::size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
  std::sort(ordem.begin(), ordem.end(),
            [&](std::size_t a, std::size_t b) { return cadeias[a].caixa.x0 < cadeias[b].caixa.x0; });
  std::vector<std::size_t> ativas;
  std::size_t comparacoes = 0;
  const std::size_t comparacoes_no_maximo = 64 * cadeias.size() + 4096;
  for (std::size_t i : ordem) {
    const Cadeia& c = cadeias[i];
    std::erase_if(ativas, [&](std::size_t a) { return cadeias[a].caixa.x1 < c.caixa.x0; });
    comparacoes += ativas.size();
    if (comparacoes > comparacoes_no_maximo) return std::nullopt;
    for (std::size_t a : ativas) {
      const Cadeia& o = cadeias[a];
      if (tocam(c.caixa, o.caixa)) passos.caixas += arestas_que_tocam(c, o.caixa) * arestas_que_tocam(o, c.caixa);
    }
    ativas.push_back(i);
  }
  if (passos.total() >= teto) return passos;
  // A height meets at most two of a chain's edges besides those lying flat on it; the heights
  // within each chain's span are counted in buckets of the heights' range.
  const double faixa = y_max - y_min;
  const std::size_t baldes = std::max<std::size_t>(1, alturas / 4);
  auto balde = [&](double y) {
    if (!(faixa > 0.0)) return std::size_t{0};
    return std::min(baldes - 1, static_cast<std::size_t>((y - y_min) / faixa * static_cast<double>(baldes)));
  };
  std::vector<std::uint64_t> ate_o_balde(baldes + 1, 0);
  for (const Contour* anel : aneis) {
    const std::span<const Point> q = sem_o_fecho(*anel);
    const std::size_t n = q.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Point a = q[i], b = q[(i + 1) % n], antes = q[(i + n - 1) % n];
      ate_o_balde[balde(a.y) + 1] += n > 1 && a.y <= antes.y && a.y <= b.y ? 2 : 1;
    }
  }
  for (std::size_t b = 0; b < baldes; ++b) ate_o_balde[b + 1] += ate_o_balde[b];
  for (const Cadeia& c : cadeias)
    passos.alturas += (ate_o_balde[balde(c.caixa.y1) + 1] - ate_o_balde[balde(c.caixa.y0)]) * (2 + c.deitadas);
  for (const Contour* anel : aneis) {
    if (passos.total() >= teto) break;
    passos.distancias += distancias_da_simplificacao(sem_o_fecho(*anel), teto - passos.total(), tolerancia_mm);
  }
  return passos;
}

PassosDoContorno medir_passos(const std::vector<const Contour*>& aneis, std::uint64_t teto, double tolerancia_mm) {
  // Clipper's sweep walks its list of edges at every height of a vertex, and again from its
  // start for every local minimum it inserts.
  std::vector<Caixa> caixas;
  std::vector<double> alturas;
  std::vector<std::span<const Point>> pontos;
  for (const Contour* anel : aneis) {
    const std::span<const Point> q = pontos.emplace_back(sem_o_fecho(*anel));
    const std::size_t n = q.size();
    for (std::size_t i = 0; i < n && n > 1; ++i) {
      const Point a = q[i], b = q[(i + 1) % n], antes = q[(i + n - 1) % n];
      caixas.push_back(caixa_da_aresta(a, b));
      if (a.y <= antes.y && a.y <= b.y) alturas.push_back(a.y);
    }
  }
  const std::size_t minimos = alturas.size();
  for (const auto& q : pontos)
    for (const Point& p : q) alturas.push_back(p.y);
  std::sort(alturas.begin() + static_cast<std::ptrdiff_t>(minimos), alturas.end());
  alturas.erase(std::unique(alturas.begin() + static_cast<std::ptrdiff_t>(minimos), alturas.end()), alturas.end());
  PassosDoContorno passos;
  passos.aneis = aneis.size();
  passos.caixas = pares_de_caixas(caixas);
  if (passos.total() >= teto) return passos;
  passos.alturas = alturas_cobertas(caixas, alturas);
  for (const auto& q : pontos) {
    if (passos.total() >= teto) break;
    passos.distancias += distancias_da_simplificacao(q, teto - passos.total(), tolerancia_mm);
  }
  return passos;
}

namespace {

enum Tratavel : signed char { DESCONHECIDO = -1, PASSOS_DEMAIS = 0, SIM = 1, CRUZAMENTOS_DEMAIS = 2 };

// The most steps the rings can cost, from their sizes alone: every pair of edges, every edge
// at every height and minimum, every section of every ring split one point at a time. Below
// the limit (an outline of up to about 2 200 points) the sweep is not needed.
std::uint64_t passos_no_maximo(const std::vector<const Contour*>& aneis) {
  std::uint64_t arestas = 0, pontos = 0, distancias = 0;
  for (const Contour* anel : aneis) {
    std::uint64_t n = anel->size();
    if (n > 1 && anel->back() == anel->front()) --n;
    if (n > 1) arestas += n;
    pontos += n;
    distancias += n * (n + 1) / 2;
  }
  return PassosDoContorno{arestas * arestas / 2, arestas * (arestas + pontos), distancias, aneis.size()}.total();
}

Tratavel julgar(const std::vector<const Contour*>& aneis, double tolerancia) {
  if (passos_no_maximo(aneis) <= LIMITE_PASSOS) return SIM;
  if (const auto cota = passos_por_cadeias(aneis, LIMITE_PASSOS + 1, tolerancia); cota && cota->total() <= LIMITE_PASSOS)
    return SIM;
  if (passos_do_contorno(aneis, LIMITE_PASSOS + 1, tolerancia) <= LIMITE_PASSOS) return SIM;
  return custo_do_reparo(aneis, LIMITE_CRUZAMENTOS + 1) > LIMITE_CRUZAMENTOS ? CRUZAMENTOS_DEMAIS : PASSOS_DEMAIS;
}

void recusar(Tratavel t) {
  if (t == CRUZAMENTOS_DEMAIS) throw ExcessoDeCruzamentos(LIMITE_CRUZAMENTOS);
  if (t == PASSOS_DEMAIS) throw ExcessoDePassos(LIMITE_PASSOS);
}

}  // namespace

void exigir_contorno_tratavel(const Polygon& poligono) {
  if (!poligono || poligono.empty()) return;
  const PolygonData& d = *poligono.data();
  auto t = static_cast<Tratavel>(d.tratavel.load(std::memory_order_relaxed));
  if (t == DESCONHECIDO) {
    std::vector<const Contour*> aneis{&poligono.exterior()};
    for (const Contour& furo : poligono.holes()) aneis.push_back(&furo);
    t = julgar(aneis, NestingConfig{}.simplificacao_mm);
    d.tratavel.store(t, std::memory_order_relaxed);
  }
  recusar(t);
}

void exigir_contorno_tratavel(const Geometry& geometria) {
  if (geometria.polygons().size() == 1) return exigir_contorno_tratavel(geometria.polygons().front());
  std::vector<const Contour*> aneis;
  for (const Polygon& p : geometria.polygons()) {
    if (!p || p.empty()) continue;
    aneis.push_back(&p.exterior());
    for (const Contour& furo : p.holes()) aneis.push_back(&furo);
  }
  recusar(julgar(aneis, NestingConfig{}.simplificacao_mm));
}

void exigir_contorno_tratavel(const Polygon& poligono, double tolerancia_mm) {
  exigir_contorno_tratavel(poligono);
  // A finer simplification splits more; none, or a coarser one, costs no more than the default.
  if (!(tolerancia_mm > 0.0 && tolerancia_mm < NestingConfig{}.simplificacao_mm)) return;
  std::vector<const Contour*> aneis{&poligono.exterior()};
  for (const Contour& furo : poligono.holes()) aneis.push_back(&furo);
  recusar(julgar(aneis, tolerancia_mm));
}

void herdar_tratavel(const Polygon& original, const Polygon& reparado) {
  if (!original || !reparado || original.empty() || reparado.empty()) return;
  if (original.data()->tratavel.load(std::memory_order_relaxed) != SIM) return;
  signed char desconhecido = DESCONHECIDO;
  reparado.data()->tratavel.compare_exchange_strong(desconhecido, SIM, std::memory_order_relaxed);
}

}  // namespace ravelin
