#include "core/passos_do_contorno.h"

#include <algorithm>
#include <cmath>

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

// A ring's points without the closing one.
std::vector<Point> pontos_do_anel(const Contour& anel) {
  std::vector<Point> q(anel.begin(), anel.end());
  if (q.size() > 1 && q.back() == q.front()) q.pop_back();
  return q;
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
std::uint64_t distancias_da_simplificacao(const std::vector<Point>& q, std::uint64_t teto, double tolerancia) {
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
    for (std::size_t m = i + 1; m < j; ++m) {
      const double d = distancia2_ponto_segmento(ponto(m), ponto(i), ponto(j));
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

}  // namespace

PassosDoContorno medir_passos(const std::vector<const Contour*>& aneis, std::uint64_t teto, double tolerancia_mm) {
  // Clipper's sweep walks its list of edges at every height of a vertex, and again from its
  // start for every local minimum it inserts.
  std::vector<Caixa> caixas;
  std::vector<double> alturas;
  std::vector<std::vector<Point>> pontos;
  for (const Contour* anel : aneis) {
    pontos.push_back(pontos_do_anel(*anel));
    const std::vector<Point>& q = pontos.back();
    const std::size_t n = q.size();
    for (std::size_t i = 0; i < n && n > 1; ++i) {
      const Point a = q[i], b = q[(i + 1) % n], antes = q[(i + n - 1) % n];
      caixas.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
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

Tratavel julgar(const std::vector<const Contour*>& aneis) {
  if (passos_no_maximo(aneis) <= LIMITE_PASSOS) return SIM;
  if (passos_do_contorno(aneis, LIMITE_PASSOS + 1, NestingConfig{}.simplificacao_mm) <= LIMITE_PASSOS) return SIM;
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
    t = julgar(aneis);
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
  recusar(julgar(aneis));
}

void herdar_tratavel(const Polygon& original, const Polygon& reparado) {
  if (!original || !reparado || original.empty() || reparado.empty()) return;
  if (original.data()->tratavel.load(std::memory_order_relaxed) != SIM) return;
  signed char desconhecido = DESCONHECIDO;
  reparado.data()->tratavel.compare_exchange_strong(desconhecido, SIM, std::memory_order_relaxed);
}

}  // namespace ravelin
