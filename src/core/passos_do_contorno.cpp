#include "core/passos_do_contorno.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <span>

#include "core/aneis_proximos.h"
#include "core/anel_convexo.h"
#include "core/cruzamentos.h"
#include "core/distancia_2d.h"
#include "core/exceptions.h"
#include "core/geometry_data.h"
#include "core/indice_espacial.h"
#include "core/nesting_config.h"
#include "core/validade_por_aneis.h"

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
  void zerar(std::size_t n) { t_.assign(n + 1, 0); }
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
// the new one's height as all of them but those wholly below and wholly above. Its buffers are
// kept from one count to the next, for the many small counts of the rings one by one.
class ParesDeCaixas {
 public:
  std::uint64_t contar(std::span<const Caixa> caixas) {
    // The rank of every bottom and top among all of them, from one sort.
    ys_.clear();
    for (std::uint32_t i = 0; i < caixas.size(); ++i) {
      ys_.push_back({caixas[i].y0, 2 * i});
      ys_.push_back({caixas[i].y1, 2 * i + 1});
    }
    std::sort(ys_.begin(), ys_.end());
    posto_.resize(ys_.size());
    std::uint32_t r = 0;
    for (std::size_t k = 0; k < ys_.size(); ++k) {
      if (k > 0 && ys_[k].first != ys_[k - 1].first) ++r;
      posto_[ys_[k].second] = r;
    }
    eventos_.clear();
    for (std::uint32_t i = 0; i < caixas.size(); ++i) {
      eventos_.push_back({caixas[i].x0, false, i});
      eventos_.push_back({caixas[i].x1, true, i});
    }
    // Boxes that touch at one x meet: those that start there enter before those that end leave.
    std::sort(eventos_.begin(), eventos_.end(),
              [](const Evento& a, const Evento& b) { return a.x < b.x || (a.x == b.x && !a.sai && b.sai); });
    baixos_.zerar(r + 1);
    altos_.zerar(r + 1);
    std::int64_t ativas = 0;
    std::uint64_t pares = 0;
    for (const Evento& e : eventos_) {
      const std::size_t y0 = posto_[2 * e.caixa], y1 = posto_[2 * e.caixa + 1];
      if (e.sai) {
        baixos_.somar(y0, -1);
        altos_.somar(y1, -1);
        --ativas;
        continue;
      }
      const std::int64_t abaixo = altos_.ate(y0);               // tops below its bottom
      const std::int64_t acima = ativas - baixos_.ate(y1 + 1);  // bottoms above its top
      pares += static_cast<std::uint64_t>(ativas - abaixo - acima);
      baixos_.somar(y0, 1);
      altos_.somar(y1, 1);
      ++ativas;
    }
    return pares;
  }

 private:
  struct Evento {
    double x;
    bool sai;
    std::uint32_t caixa;
  };
  std::vector<std::pair<double, std::uint32_t>> ys_;
  std::vector<std::uint32_t> posto_;
  std::vector<Evento> eventos_;
  Fenwick baixos_, altos_;
};

std::uint64_t pares_de_caixas(std::span<const Caixa> caixas) { return ParesDeCaixas().contar(caixas); }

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
// and the sections it splits or flattens (GEOS looks each chord up among the outline's
// edges), added to `passos` until its total reaches `teto`: each section is split at its
// farthest point (the first of equals), as GEOS splits it.
void medir_simplificacao(std::span<const Point> q, std::uint64_t teto, double tolerancia, PassosDoContorno& passos) {
  const std::size_t n = q.size();
  if (n < 3) return;
  auto ponto = [&](std::size_t i) { return q[i % n]; };
  const double tolerancia2 = tolerancia * tolerancia;
  std::vector<std::pair<std::size_t, std::size_t>> secoes{{0, n}};
  while (!secoes.empty() && passos.total() < teto) {
    const auto [i, j] = secoes.back();
    secoes.pop_back();
    if (j <= i + 1) continue;
    passos.distancias += j - i - 1;
    ++passos.secoes;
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

// The pairs of rings the search for groups can meet, or more: those whose boxes meet, grown
// by half the distance, in the sheet's frame, in the one turned 45° and in the one along most
// of the edges (each ring is looked up in one of them).
std::uint64_t pares_de_aneis_no_maximo(const std::vector<const Contour*>& aneis, double distancia) {
  std::vector<Caixa> retas, giradas, ao_longo;
  const std::optional<Referencial> ref = referencial_das_arestas(aneis);
  const double m = distancia / 2, mg = distancia * std::numbers::sqrt2 / 2;
  for (const Contour* anel : aneis) {
    if (anel->empty()) continue;
    const Point p0 = anel->front(), q0 = ref ? ref->em(p0) : p0;
    Caixa r{p0.x, p0.y, p0.x, p0.y}, g{p0.x + p0.y, p0.y - p0.x, p0.x + p0.y, p0.y - p0.x}, l{q0.x, q0.y, q0.x, q0.y};
    for (const Point& p : *anel) {
      r = {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
      g = {std::min(g.x0, p.x + p.y), std::min(g.y0, p.y - p.x), std::max(g.x1, p.x + p.y), std::max(g.y1, p.y - p.x)};
      if (!ref) continue;
      const Point q = ref->em(p);
      l = {std::min(l.x0, q.x), std::min(l.y0, q.y), std::max(l.x1, q.x), std::max(l.y1, q.y)};
    }
    retas.push_back({r.x0 - m, r.y0 - m, r.x1 + m, r.y1 + m});
    giradas.push_back({g.x0 - mg, g.y0 - mg, g.x1 + mg, g.y1 + mg});
    if (ref) ao_longo.push_back({l.x0 - m, l.y0 - m, l.x1 + m, l.y1 + m});
  }
  return pares_de_caixas(retas) + pares_de_caixas(giradas) + (ref ? pares_de_caixas(ao_longo) : 0);
}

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
  if (aneis.size() > 1) {
    // Every hole as if convex, GEOS's check of the whole as if run, and both searches for
    // groups, the preparation's and the check's.
    passos.aneis_convexos = aneis.size() - 1;
    passos.pontos_convexos = alturas - sem_o_fecho(*aneis.front()).size();
    passos.pontos_do_todo = alturas;
    passos.pares_de_aneis = 2 * pares_de_aneis_no_maximo(aneis, std::max(distancia_de_agrupar(tolerancia_mm),
                                                                          distancia_de_afastados(aneis)));
  }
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
  for (const Contour* anel : aneis) medir_simplificacao(sem_o_fecho(*anel), teto, tolerancia_mm, passos);
  return passos;
}

namespace {

// A ring's edges in a spatial index of their own once it has many, to find those whose boxes
// meet an edge of another ring.
class ArestasDoAnel {
 public:
  explicit ArestasDoAnel(std::span<const Caixa> caixas) : caixas_(caixas) {}
  std::size_t que_tocam(const Caixa& c) {
    std::size_t n = 0;
    if (caixas_.size() <= 32) {
      for (const Caixa& e : caixas_) n += tocam(e, c);
      return n;
    }
    if (!indice_) {
      std::vector<Bounds> b;
      for (const Caixa& e : caixas_) b.push_back({e.x0, e.y0, e.x1, e.y1});
      indice_ = std::make_unique<IndiceEspacial>(b);
    }
    indice_->visitar(Bounds{c.x0, c.y0, c.x1, c.y1}, [&](int) { ++n; });
    return n;
  }
  std::span<const Caixa> caixas() const { return caixas_; }

 private:
  std::span<const Caixa> caixas_;
  std::unique_ptr<IndiceEspacial> indice_;
};

Caixa caixa_do_anel(std::span<const Caixa> arestas) {
  Caixa c = arestas.front();
  for (const Caixa& e : arestas) c = {std::min(c.x0, e.x0), std::min(c.y0, e.y0), std::max(c.x1, e.x1), std::max(c.y1, e.y1)};
  return c;
}

// Pairs of edges of different rings whose boxes meet: through the pairs of rings whose boxes
// meet when those are few (a plate of holes: each meets the plate only), else from one sweep
// of every edge, less each ring's own pairs.
std::uint64_t pares_entre_aneis(const std::vector<std::span<const Caixa>>& arestas, std::span<const Caixa> todas,
                                std::uint64_t proprios) {
  std::vector<std::size_t> com_arestas;
  std::vector<Caixa> caixas;
  for (std::size_t i = 0; i < arestas.size(); ++i)
    if (!arestas[i].empty()) com_arestas.push_back(i), caixas.push_back(caixa_do_anel(arestas[i]));
  if (pares_de_caixas(caixas) > 4 * caixas.size()) return pares_de_caixas(todas) - proprios;
  std::vector<Bounds> b;
  for (const Caixa& c : caixas) b.push_back({c.x0, c.y0, c.x1, c.y1});
  const IndiceEspacial indice(b);
  std::vector<ArestasDoAnel> detalhe;
  for (std::size_t i : com_arestas) detalhe.emplace_back(arestas[i]);
  std::uint64_t pares = 0;
  for (std::size_t i = 0; i < caixas.size(); ++i)
    indice.visitar(b[i], [&](int k) {
      const auto j = static_cast<std::size_t>(k);
      if (j <= i) return;
      ArestasDoAnel& menor = detalhe[i].caixas().size() <= detalhe[j].caixas().size() ? detalhe[i] : detalhe[j];
      ArestasDoAnel& maior = &menor == &detalhe[i] ? detalhe[j] : detalhe[i];
      for (const Caixa& e : menor.caixas()) pares += maior.que_tocam(e);
    });
  return pares;
}

}  // namespace

PassosDoContorno medir_passos(const std::vector<const Contour*>& aneis, std::uint64_t teto, double tolerancia_mm,
                              bool com_furos) {
  const std::size_t n = aneis.size();
  std::vector<Caixa> caixas;
  std::vector<std::size_t> primeira{0};  // each ring's first edge
  std::vector<std::span<const Point>> pontos;
  std::uint64_t todos_os_pontos = 0;
  for (const Contour* anel : aneis) {
    const std::span<const Point> q = pontos.emplace_back(sem_o_fecho(*anel));
    for (std::size_t i = 0; i < q.size() && q.size() > 1; ++i) caixas.push_back(caixa_da_aresta(q[i], q[(i + 1) % q.size()]));
    primeira.push_back(caixas.size());
    todos_os_pontos += q.size();
  }
  std::vector<std::span<const Caixa>> arestas(n);
  for (std::size_t i = 0; i < n; ++i)
    arestas[i] = std::span<const Caixa>(caixas.data() + primeira[i], primeira[i + 1] - primeira[i]);
  PassosDoContorno passos;
  ParesDeCaixas contador;
  std::vector<std::uint64_t> proprios(n);
  std::uint64_t todos_proprios = 0;
  for (std::size_t i = 0; i < n; ++i) todos_proprios += proprios[i] = contador.contar(arestas[i]);
  passos.caixas = todos_proprios;
  passos.aneis = n;
  if (passos.total() >= teto) return passos;
  // The groups the preparation simplifies together; without simplification, those the check
  // of rings apart leaves to GEOS.
  std::vector<std::size_t> grupo(n);
  for (std::size_t i = 0; i < n; ++i) grupo[i] = i;
  if (n > 1) {
    const double distancia = tolerancia_mm > 0.0 ? distancia_de_agrupar(tolerancia_mm) : distancia_de_afastados(aneis);
    const std::uint64_t resta = (teto - passos.total()) / PassosDoContorno::PESO_PAR_DE_ANEIS + 1;
    const GruposDeAneis g = grupos_de_aneis(aneis, distancia, resta);
    passos.pares_de_aneis = g.pares;
    if (passos.total() >= teto) return passos;
    grupo = g.grupo;
  }
  // GEOS's check of the whole walks every point and compares the pairs of edges of different
  // rings whose boxes meet, when rings come near each other, the search for them grows long,
  // or the outline is of several polygons; else each ring is checked on its own.
  const std::uint64_t teto_do_exame = 64 * (todos_os_pontos + n) + 4096;
  bool perto = n > 1 && (!com_furos || passos.pares_de_aneis >= teto_do_exame);
  bool juntos = false;
  for (std::size_t i = 0; i < n; ++i) juntos = juntos || grupo[i] != i;
  if (!perto && juntos) {
    perto = !(tolerancia_mm > 0.0);  // the groups are those the check finds near
    if (!perto) {
      const GruposDeAneis g = grupos_de_aneis(aneis, distancia_de_afastados(aneis), teto_do_exame);
      passos.pares_de_aneis += g.pares;
      perto = g.pares >= teto_do_exame;
      for (std::size_t i = 0; i < n && !perto; ++i) perto = g.grupo[i] != i;
    }
  }
  if (perto) {
    passos.caixas_entre_grupos = pares_entre_aneis(arestas, caixas, todos_proprios);
    passos.pontos_do_todo = todos_os_pontos;
    if (passos.total() >= teto) return passos;
  }
  std::vector<std::size_t> ordem(n);
  for (std::size_t i = 0; i < n; ++i) ordem[i] = i;
  std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) { return grupo[a] < grupo[b]; });
  // Each group's own work: the pairs of its edges, the heights its edges span (the preparation
  // offsets it on its own), the distances of its simplification; a hole on its own that is
  // strictly convex is checked and simplified without GEOS, in a few steps a point.
  passos.caixas = 0;
  std::vector<Caixa> do_grupo;
  std::vector<double> alturas;
  for (std::size_t k = 0; k < n;) {
    std::size_t fim = k + 1;
    while (fim < n && grupo[ordem[fim]] == grupo[ordem[k]]) ++fim;
    do_grupo.clear();
    alturas.clear();
    std::uint64_t deles = 0;
    for (std::size_t j = k; j < fim; ++j) {
      const std::size_t i = ordem[j];
      do_grupo.insert(do_grupo.end(), arestas[i].begin(), arestas[i].end());
      deles += proprios[i];
      const std::span<const Point> q = pontos[i];
      for (std::size_t m = 0; m < q.size() && q.size() > 1; ++m) {
        const Point a = q[m], b = q[(m + 1) % q.size()], antes = q[(m + q.size() - 1) % q.size()];
        if (a.y <= antes.y && a.y <= b.y) alturas.push_back(a.y);
      }
    }
    const auto minimos = static_cast<std::ptrdiff_t>(alturas.size());
    for (std::size_t j = k; j < fim; ++j)
      for (const Point& p : pontos[ordem[j]]) alturas.push_back(p.y);
    std::sort(alturas.begin() + minimos, alturas.end());
    alturas.erase(std::unique(alturas.begin() + minimos, alturas.end()), alturas.end());
    passos.alturas += alturas_cobertas(do_grupo, alturas);
    const std::size_t i = ordem[k];
    if (fim - k == 1 && com_furos && i > 0 && estritamente_convexo(*aneis[i])) {
      ++passos.aneis_convexos;
      --passos.aneis;
      passos.pontos_convexos += pontos[i].size();
    } else {
      const std::uint64_t dentro = fim - k == 1 ? deles : contador.contar(do_grupo);
      passos.caixas += dentro;
      // Those pairs are the group's own, not the check's across rings.
      passos.caixas_entre_grupos -= std::min(passos.caixas_entre_grupos, dentro - deles);
      for (std::size_t j = k; j < fim; ++j) medir_simplificacao(pontos[ordem[j]], teto, tolerancia_mm, passos);
    }
    if (passos.total() >= teto) return passos;
    k = fim;
  }
  return passos;
}

namespace {

enum Tratavel : signed char { DESCONHECIDO = -1, PASSOS_DEMAIS = 0, SIM = 1, CRUZAMENTOS_DEMAIS = 2 };

// The most steps the rings can cost, from their sizes alone: every pair of edges, every edge
// at every height and minimum, every section of every ring split one point at a time, every
// hole weighed as convex and GEOS's check of the whole run besides. Below the limit (an
// outline of up to about 2 200 points) the sweep is not needed.
std::uint64_t passos_no_maximo(const std::vector<const Contour*>& aneis) {
  std::uint64_t arestas = 0, pontos = 0, distancias = 0;
  for (const Contour* anel : aneis) {
    std::uint64_t n = anel->size();
    if (n > 1 && anel->back() == anel->front()) --n;
    if (n > 1) arestas += n;
    pontos += n;
    distancias += n * (n + 1) / 2;
  }
  PassosDoContorno p;
  p.caixas = arestas * arestas / 2;
  p.alturas = arestas * (arestas + pontos);
  p.distancias = distancias;
  p.secoes = pontos;
  p.aneis = aneis.size();
  p.aneis_convexos = aneis.size();
  p.pontos_convexos = pontos;
  p.pares_de_aneis = 2 * aneis.size() * aneis.size();
  p.pontos_do_todo = pontos;
  return p.total();
}

Tratavel julgar(const std::vector<const Contour*>& aneis, double tolerancia, bool com_furos = true) {
  if (passos_no_maximo(aneis) <= LIMITE_PASSOS) return SIM;
  if (const auto cota = passos_por_cadeias(aneis, LIMITE_PASSOS + 1, tolerancia); cota && cota->total() <= LIMITE_PASSOS)
    return SIM;
  if (medir_passos(aneis, LIMITE_PASSOS + 1, tolerancia, com_furos).total() <= LIMITE_PASSOS) return SIM;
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
  recusar(julgar(aneis, NestingConfig{}.simplificacao_mm, false));
}

void exigir_contorno_tratavel(const Polygon& poligono, double tolerancia_mm) {
  exigir_contorno_tratavel(poligono);
  // A finer simplification splits more, a coarser one groups more rings; none costs no more
  // than the default.
  if (!(tolerancia_mm > 0.0) || tolerancia_mm == NestingConfig{}.simplificacao_mm) return;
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
