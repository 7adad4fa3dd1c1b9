#include "exporters/toolpath_vizinhanca.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/distancia_2d.h"
#include "core/geos_context.h"
#include "core/geos_polygon.h"
#include "core/indice_espacial.h"

namespace ravelin {

// The answer is GEOS's: the length of the line's intersection with the outline. Most lines
// are plainly clear of an outline or plainly deep inside it, and plain float tests over the
// outline's edges say so: clear when no edge comes within FOLGA_MM but at a shared vertex
// left at a clear angle, inside when a point of the line lies FUNDO_MINIMO_MM deep in the
// material. Anything else (a line along an edge, a sliver, an outline that is not simple)
// goes to GEOS, as every line did before. The tests see only the rings and edges the index
// finds near the line, so a plate of thousands of holes costs each lead what one hole costs.
namespace {

constexpr double ENTRADA_MINIMA_MM = 1e-6;
constexpr double FOLGA_MM = 1e-6;
constexpr double SENO_MINIMO = 1e-4;
constexpr double TRECHO_MINIMO_MM = 1e-4;
constexpr double FUNDO_MINIMO_MM = 1e-4;

struct Aresta {
  Point a, b;
  Bounds caixa;
};

Bounds caixa_de(Point a, Point b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool cruzam(const Bounds& p, const Bounds& q, double folga) {
  return p.minx <= q.maxx + folga && q.minx <= p.maxx + folga && p.miny <= q.maxy + folga && q.miny <= p.maxy + folga;
}

bool dentro_da_caixa(const Bounds& dentro, const Bounds& fora) {
  return dentro.minx >= fora.minx && dentro.miny >= fora.miny && dentro.maxx <= fora.maxx && dentro.maxy <= fora.maxy;
}

// Two segments from the same point V towards u and w meet only at V unless they run
// (nearly) the same way.
bool so_no_vertice(Point v, Point u, Point w) {
  const double ux = u.x - v.x, uy = u.y - v.y, wx = w.x - v.x, wy = w.y - v.y;
  const double nu2 = ux * ux + uy * uy, nw2 = wx * wx + wy * wy;
  if (nu2 <= 0.0 || nw2 <= 0.0) return false;
  const double seno = (ux * wy - uy * wx) / std::sqrt(nu2 * nw2);
  return ux * wx + uy * wy <= 0.0 || std::abs(seno) >= SENO_MINIMO;
}

enum class Contato { LONGE, VERTICE, PERTO };

Contato contato(Point a, Point b, const Aresta& e) {
  for (const auto& [v, outro] : {std::pair{a, b}, std::pair{b, a}}) {
    if (v == e.a) return so_no_vertice(v, outro, e.b) ? Contato::VERTICE : Contato::PERTO;
    if (v == e.b) return so_no_vertice(v, outro, e.a) ? Contato::VERTICE : Contato::PERTO;
  }
  return distancia2_entre_segmentos(a, b, e.a, e.b) > FOLGA_MM * FOLGA_MM ? Contato::LONGE : Contato::PERTO;
}

// Where along a→b (0..1) the segment crosses the edge's line, or comes nearest to the edge.
double parametro_de_encontro(Point a, Point b, const Aresta& e) {
  const double dx = b.x - a.x, dy = b.y - a.y, ex = e.b.x - e.a.x, ey = e.b.y - e.a.y;
  const double den = dx * ey - dy * ex;
  if (std::abs(den) > 1e-12 * std::sqrt((dx * dx + dy * dy) * (ex * ex + ey * ey)))
    return std::clamp(((e.a.x - a.x) * ey - (e.a.y - a.y) * ex) / den, 0.0, 1.0);
  const double l2 = dx * dx + dy * dy;
  return std::clamp(((e.a.x - a.x) * dx + (e.a.y - a.y) * dy) / l2, 0.0, 1.0);
}

// How far past a box an edge may still pass one of the plain tests below by rounding: the
// index is asked that much wider, and each edge it offers is tested as before.
double margem(double escala) { return 1e-12 * (1.0 + escala); }

double escala_de(const Bounds& b) {
  return std::max({std::abs(b.minx), std::abs(b.miny), std::abs(b.maxx), std::abs(b.maxy)});
}

// One ring's edges, with an index of them when they are many.
struct Anel {
  std::vector<Aresta> arestas;
  Bounds caixa{};
  IndiceEspacial indice{};

  static constexpr std::size_t ARESTAS_SEM_INDICE = 16;

  explicit Anel(std::vector<Aresta> a) : arestas(std::move(a)) {
    if (arestas.empty()) return;
    caixa = arestas.front().caixa;
    for (const Aresta& e : arestas)
      caixa = {std::min(caixa.minx, e.caixa.minx), std::min(caixa.miny, e.caixa.miny),
               std::max(caixa.maxx, e.caixa.maxx), std::max(caixa.maxy, e.caixa.maxy)};
    if (arestas.size() > ARESTAS_SEM_INDICE) {
      std::vector<Bounds> caixas;
      caixas.reserve(arestas.size());
      for (const Aresta& e : arestas) caixas.push_back(e.caixa);
      indice = IndiceEspacial(caixas);
    }
  }

  // f(edge) for every edge whose box meets `q`, and maybe a few more.
  template <class F>
  void arestas_perto(const Bounds& q, F&& f) const {
    if (indice.size() == 0) {
      for (const Aresta& e : arestas)
        if (caixas_se_tocam(e.caixa, q)) f(e);
      return;
    }
    indice.visitar(q, [&](int i) { f(arestas[static_cast<std::size_t>(i)]); });
  }

  // The even-odd rule along the ray from p towards +x; only the edges near the ray can cross it.
  bool contem(Point p, double m) const {
    bool dentro = false;
    arestas_perto(Bounds{p.x - m, p.y, std::numeric_limits<double>::infinity(), p.y}, [&](const Aresta& e) {
      if ((e.a.y > p.y) != (e.b.y > p.y) && p.x < (e.b.x - e.a.x) * (p.y - e.a.y) / (e.b.y - e.a.y) + e.a.x)
        dentro = !dentro;
    });
    return dentro;
  }
};

enum class Veredito { LIVRE, ATRAVESSA, INCERTO };

// An outline's edges on a grid, each in the cells it passes through: a long slanted edge,
// whose own box covers hundreds of others, is offered only where it runs. A question meets
// every edge that comes near its box (and maybe a few more), each once.
struct IndiceDeArestas {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> arestas;  // ring and place of each edge
  Bounds caixa{};
  double lx = 1.0, ly = 1.0, passo = 1.0, folga = 0.0;
  int nx = 0, ny = 0;
  std::vector<std::uint32_t> inicio;   // where each cell's edges start, and the end
  std::vector<std::uint32_t> celulas;  // the edges of each cell, in the outline's order
  std::vector<std::uint32_t> soltas;   // an edge not wholly finite goes to every question

  static constexpr double CELULAS_POR_ARESTA = 4;
  static constexpr double ENTRADAS_POR_ARESTA = 256;

  bool vazio() const { return nx == 0; }

  IndiceDeArestas() = default;
  IndiceDeArestas(const std::vector<Anel>& aneis, double escala) {
    std::vector<const Aresta*> todas;
    for (std::size_t k = 0; k < aneis.size(); ++k)
      for (std::size_t i = 0; i < aneis[k].arestas.size(); ++i) {
        arestas.emplace_back(static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(i));
        todas.push_back(&aneis[k].arestas[i]);
      }
    // The grid spans the finite edges, whatever box the outline was given.
    bool alguma = false;
    for (const Aresta* e : todas) {
      if (!finita(*e)) continue;
      caixa = alguma ? Bounds{std::min(caixa.minx, e->caixa.minx), std::min(caixa.miny, e->caixa.miny),
                              std::max(caixa.maxx, e->caixa.maxx), std::max(caixa.maxy, e->caixa.maxy)}
                     : e->caixa;
      alguma = true;
    }
    if (!alguma) return;
    // A piece's corners are found by rounding; its box grows well past that.
    folga = 1e-9 * (1.0 + std::max(escala, escala_de(caixa)));
    caixa = caixa_crescida(caixa, folga);
    const double w = caixa.maxx - caixa.minx, h = caixa.maxy - caixa.miny;
    const double n = static_cast<double>(todas.size());
    if (!(std::isfinite(w) && std::isfinite(h) && w > 0.0 && h > 0.0)) return;
    // Square cells, about CELULAS_POR_ARESTA for each edge, larger when the edges are so long
    // that they would pass through too many.
    double comprimentos = 0.0;
    for (const Aresta* e : todas)
      if (finita(*e)) comprimentos += std::hypot(e->b.x - e->a.x, e->b.y - e->a.y);
    const double celulas_ao_todo = CELULAS_POR_ARESTA * n;
    double lado = std::max({std::sqrt(w * h / celulas_ao_todo), w / celulas_ao_todo, h / celulas_ao_todo});
    const double entradas = 2 * comprimentos / lado + 4 * n;
    if (entradas > ENTRADAS_POR_ARESTA * n) lado *= entradas / (ENTRADAS_POR_ARESTA * n);
    if (!(std::isfinite(lado) && lado > 0.0)) return;  // the rings alone answer
    const auto celulas_em = [&](double t) {
      return static_cast<int>(std::clamp(std::ceil(t / lado), 1.0, celulas_ao_todo + 1));
    };
    const int gx = celulas_em(w), gy = celulas_em(h);
    lx = w / gx;
    ly = h / gy;
    // Pieces half a cell long, each put in the cells its box meets: a slanted edge
    // goes in little more than the cells it crosses.
    passo = lado / 2;
    nx = gx;
    ny = gy;
    const std::size_t total = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    std::vector<std::uint32_t> conta(total + 1, 0), ultima(total, UINT32_MAX);
    const auto uma_vez = [&](std::uint32_t i, auto&& f) {
      return [&ultima, i, f](std::size_t cel) {
        if (ultima[cel] == i) return;
        ultima[cel] = i;
        f(cel);
      };
    };
    for (std::uint32_t i = 0; i < todas.size(); ++i)
      if (finita(*todas[i])) celulas_da_aresta(*todas[i], 0.0, uma_vez(i, [&](std::size_t cel) { ++conta[cel + 1]; }));
      else soltas.push_back(i);
    for (std::size_t k = 0; k < total; ++k) conta[k + 1] += conta[k];
    inicio = conta;
    celulas.resize(conta[total]);
    std::fill(ultima.begin(), ultima.end(), UINT32_MAX);
    for (std::uint32_t i = 0; i < todas.size(); ++i)
      if (finita(*todas[i])) celulas_da_aresta(*todas[i], 0.0, uma_vez(i, [&](std::size_t cel) { celulas[conta[cel]++] = i; }));
  }

  static bool finita(const Aresta& e) {
    return std::isfinite(e.a.x) && std::isfinite(e.a.y) && std::isfinite(e.b.x) && std::isfinite(e.b.y);
  }

  // f(cell) for each cell met by a piece of the edge grown by `mais`; a cell may come twice.
  template <class F>
  void celulas_da_aresta(const Aresta& e, double mais, F&& f) const {
    const double comprimento = std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
    const auto m = static_cast<std::size_t>(std::max(1.0, std::ceil(comprimento / passo)));
    Point antes = e.a;
    for (std::size_t j = 1; j <= m; ++j) {
      const double t = static_cast<double>(j) / static_cast<double>(m);
      const Point depois = j == m ? e.b : Point{e.a.x + (e.b.x - e.a.x) * t, e.a.y + (e.b.y - e.a.y) * t};
      const Bounds q = caixa_crescida(caixa_de(antes, depois), folga + mais);
      antes = depois;
      const int x0 = coluna(q.minx), x1 = coluna(q.maxx), y0 = linha(q.miny), y1 = linha(q.maxy);
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
          f(static_cast<std::size_t>(y) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(x));
    }
  }

  // f(j) once for each edge j after edge i that may come within `d` of it, in no stated
  // order; f returns false to stop, and then so does this. `celula_vista` (one per cell) and
  // `aresta_vista` (one per edge) hold the last edge asked about, so ask in ascending order.
  template <class F>
  bool depois_de(std::uint32_t i, const Aresta& e, double d, std::vector<std::uint32_t>& celula_vista,
                 std::vector<std::uint32_t>& aresta_vista, F&& f) const {
    const auto uma = [&](std::uint32_t j) {
      if (j <= i || aresta_vista[j] == i) return true;
      aresta_vista[j] = i;
      return f(j);
    };
    for (std::uint32_t j : soltas)
      if (!uma(j)) return false;
    if (!finita(e)) {
      for (std::uint32_t j = i + 1; j < arestas.size(); ++j)
        if (!uma(j)) return false;
      return true;
    }
    bool ok = true;
    celulas_da_aresta(e, d, [&](std::size_t cel) {
      if (!ok || celula_vista[cel] == i) return;
      celula_vista[cel] = i;
      for (std::uint32_t k = inicio[cel]; ok && k < inicio[cel + 1]; ++k) ok = uma(celulas[k]);
    });
    return ok;
  }

  // The ring of the edge nearest p; none when p is off the grid or some edge is not finite.
  std::optional<std::uint32_t> anel_mais_proximo(Point p, const std::vector<Anel>& aneis) const {
    if (vazio() || !soltas.empty() || !(p.x >= caixa.minx && p.x <= caixa.maxx && p.y >= caixa.miny && p.y <= caixa.maxy))
      return std::nullopt;
    const int cx = coluna(p.x), cy = linha(p.y);
    const double lado_menor = std::min(lx, ly);
    double melhor = std::numeric_limits<double>::infinity();
    std::optional<std::uint32_t> anel;
    const auto olhar = [&](int x, int y) {
      if (x < 0 || y < 0 || x >= nx || y >= ny) return;
      const std::size_t cel = static_cast<std::size_t>(y) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(x);
      for (std::uint32_t k = inicio[cel]; k < inicio[cel + 1]; ++k) {
        const auto [r, i] = arestas[celulas[k]];
        const Aresta& e = aneis[r].arestas[i];
        const double d2 = distancia2_ponto_segmento(p, e.a, e.b);
        if (d2 < melhor) {
          melhor = d2;
          anel = r;
        }
      }
    };
    // Ring after ring of cells round p's; a cell k rings out is at least k - 1 cells away.
    for (int k = 0; k <= std::max(nx, ny); ++k) {
      if (anel && (k - 1) * lado_menor > std::sqrt(melhor) + FOLGA_MM) break;
      if (k == 0) {
        olhar(cx, cy);
        continue;
      }
      for (int x = cx - k; x <= cx + k; ++x) {
        olhar(x, cy - k);
        olhar(x, cy + k);
      }
      for (int y = cy - k + 1; y <= cy + k - 1; ++y) {
        olhar(cx - k, y);
        olhar(cx + k, y);
      }
    }
    return anel;
  }

  int coluna(double x) const { return indice_na_grade((x - caixa.minx) / lx, nx); }
  int linha(double y) const { return indice_na_grade((y - caixa.miny) / ly, ny); }

  // False when `q` covers more cells than a look at the rings would cost.
  template <class F>
  bool visitar(const Bounds& q, F&& f) const {
    if (!(q.minx <= caixa.maxx && q.maxx >= caixa.minx && q.miny <= caixa.maxy && q.maxy >= caixa.miny)) {
      for (std::uint32_t i : soltas) f(arestas[i].first, arestas[i].second);
      return true;
    }
    const int x0 = coluna(q.minx), x1 = coluna(q.maxx), y0 = linha(q.miny), y1 = linha(q.maxy);
    if (static_cast<double>(x1 - x0 + 1) * static_cast<double>(y1 - y0 + 1) > static_cast<double>(arestas.size())) return false;
    thread_local std::vector<std::uint32_t> achadas;
    achadas.assign(soltas.begin(), soltas.end());
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const std::size_t cel = static_cast<std::size_t>(y) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(x);
        achadas.insert(achadas.end(), celulas.begin() + inicio[cel], celulas.begin() + inicio[cel + 1]);
      }
    std::sort(achadas.begin(), achadas.end());
    achadas.erase(std::unique(achadas.begin(), achadas.end()), achadas.end());
    for (std::uint32_t i : achadas) f(arestas[i].first, arestas[i].second);
    return true;
  }
};

struct Contorno {
  Polygon poligono;
  Bounds caixa;
  int dono;
  bool proprio;
  std::vector<Anel> aneis;     // the shell, then the holes
  IndiceEspacial indice_furos;  // the holes' boxes, when they are many
  mutable std::optional<IndiceDeArestas> indice_arestas;  // built when first asked
  double escala = 0.0;
  mutable int simples = -1;  // unknown until a fast answer needs it

  static constexpr std::size_t FUROS_SEM_INDICE = 8;
  static constexpr std::size_t ARESTAS_SEM_INDICE = 16;
  // Coordinates up to this far from the origin round distances well inside FOLGA_MM.
  static constexpr double ESCALA_DO_ATALHO = 1e6;

  void indexar() {
    escala = escala_de(caixa);
    if (aneis.size() - 1 <= FUROS_SEM_INDICE) return;
    std::vector<Bounds> caixas;
    caixas.reserve(aneis.size() - 1);
    for (std::size_t k = 1; k < aneis.size(); ++k) caixas.push_back(aneis[k].caixa);
    indice_furos = IndiceEspacial(caixas);
  }

  // Every edge along its length, when they are many; empty when they are few.
  const IndiceDeArestas& arestas_indexadas() const {
    if (!indice_arestas) {
      std::size_t arestas = 0;
      for (const Anel& anel : aneis) arestas += anel.arestas.size();
      indice_arestas = arestas > ARESTAS_SEM_INDICE ? IndiceDeArestas(aneis, escala) : IndiceDeArestas();
    }
    return *indice_arestas;
  }

  double margem_de(const Bounds& q) const { return margem(std::max(escala, escala_de(q))); }

  // f(k) for the shell (k = 0) and every hole whose box meets `q`, and maybe a few more.
  template <class F>
  void aneis_perto(const Bounds& q, F&& f) const {
    f(std::size_t{0});
    if (indice_furos.size() == 0) {
      for (std::size_t k = 1; k < aneis.size(); ++k)
        if (caixas_se_tocam(aneis[k].caixa, q)) f(k);
      return;
    }
    indice_furos.visitar(q, [&](int i) { f(static_cast<std::size_t>(i) + 1); });
  }

  // f(edge) for every edge that comes near `q`, and maybe a few more; each edge once.
  template <class F>
  void arestas_perto(const Bounds& q, F&& f) const {
    const IndiceDeArestas& ia = arestas_indexadas();
    if (!ia.vazio() && ia.visitar(q, [&](std::uint32_t k, std::uint32_t i) { f(aneis[k].arestas[i]); }))
      return;
    aneis_perto(q, [&](std::size_t k) { aneis[k].arestas_perto(q, f); });
  }

  // In the shell and in no hole; a hole whose box is away from p has it outside.
  bool dentro(Point p) const {
    const double m = margem_de({p.x, p.y, p.x, p.y});
    if (!aneis.front().contem(p, m)) return false;
    // In a simple outline the rings keep FOLGA_MM apart and the holes apart: a hole that held
    // p would lie nearer it than any other ring, so only the nearest ring's answer counts.
    if (simples == 1 && aneis.size() - 1 > FUROS_SEM_INDICE) {
      const IndiceDeArestas& ia = arestas_indexadas();
      if (!ia.vazio() && escala_de(ia.caixa) <= ESCALA_DO_ATALHO)
        if (const auto r = ia.anel_mais_proximo(p, aneis)) return *r == 0 || !aneis[*r].contem(p, m);
    }
    bool num_furo = false;
    aneis_perto(caixa_crescida({p.x, p.y, p.x, p.y}, m), [&](std::size_t k) {
      if (k > 0 && !num_furo && aneis[k].contem(p, m)) num_furo = true;
    });
    return !num_furo;
  }

  bool longe_da_borda(Point p, double folga) const {
    const Bounds ponto{p.x, p.y, p.x, p.y};
    bool longe = true;
    arestas_perto(caixa_crescida(ponto, folga * (1 + 1e-9) + margem_de(ponto)), [&](const Aresta& e) {
      if (longe && distancia2_ponto_segmento(p, e.a, e.b) <= folga * folga) longe = false;
    });
    return longe;
  }

  // Rings without repeated points, no two edges closer than FOLGA_MM except neighbours
  // meeting at a clear angle, holes inside the shell and outside one another: a valid
  // polygon, where the point tests above and GEOS agree.
  bool eh_simples() const {
    if (simples < 0) simples = verificar_simples() ? 1 : 0;
    return simples == 1;
  }

  // Two edges of the outline are compared only when their boxes come within FOLGA_MM.
  bool verificar_simples() const {
    struct Item {
      const Aresta* e;
      std::size_t anel, indice;
    };
    std::vector<Item> itens;
    std::vector<Bounds> caixas;
    for (std::size_t k = 0; k < aneis.size(); ++k) {
      if (aneis[k].arestas.size() < 3) return false;
      for (std::size_t i = 0; i < aneis[k].arestas.size(); ++i) {
        const Aresta& e = aneis[k].arestas[i];
        if (std::hypot(e.b.x - e.a.x, e.b.y - e.a.y) <= FOLGA_MM) return false;
        itens.push_back({&e, k, i});
        caixas.push_back(e.caixa);
      }
    }
    const double m = margem(escala);
    const auto separadas = [&](std::size_t i, std::size_t j) {
      const Item &p = itens[i], &q = itens[j];
      if (!cruzam(p.e->caixa, q.e->caixa, FOLGA_MM)) return true;
      const std::size_t n = aneis[p.anel].arestas.size();
      const bool vizinhas = p.anel == q.anel && ((p.indice + 1) % n == q.indice || (q.indice + 1) % n == p.indice);
      if (vizinhas) {
        // In a triangle each pair is both; check the vertex each way round.
        for (const auto& [antes, depois] : {std::pair{p.e, q.e}, std::pair{q.e, p.e}})
          if (antes->b == depois->a && !so_no_vertice(antes->b, antes->a, depois->b)) return false;
        return p.e->b == q.e->a || q.e->b == p.e->a;
      }
      return distancia2_entre_segmentos(p.e->a, p.e->b, q.e->a, q.e->b) > FOLGA_MM * FOLGA_MM;
    };
    if (const IndiceDeArestas& ia = arestas_indexadas(); !ia.vazio()) {
      // Only edges that come that near each other share a cell; the items are numbered as
      // the index numbers the edges.
      std::vector<std::uint32_t> celula_vista(ia.inicio.size(), UINT32_MAX), aresta_vista(itens.size(), UINT32_MAX);
      for (std::size_t i = 0; i < itens.size(); ++i)
        if (!ia.depois_de(static_cast<std::uint32_t>(i), *itens[i].e, FOLGA_MM + m, celula_vista, aresta_vista,
                          [&](std::uint32_t j) { return separadas(i, j); }))
          return false;
    } else {
      const IndiceEspacial todas(caixas);
      for (std::size_t i = 0; i < itens.size(); ++i) {
        const bool ok = todas.visitar(caixa_crescida(itens[i].e->caixa, FOLGA_MM + m), [&](int j) {
          return static_cast<std::size_t>(j) <= i || separadas(i, static_cast<std::size_t>(j));
        });
        if (!ok) return false;
      }
    }
    for (std::size_t k = 1; k < aneis.size(); ++k) {
      const Point p = aneis[k].arestas.front().a;
      const double mp = margem_de({p.x, p.y, p.x, p.y});
      if (!aneis.front().contem(p, mp)) return false;
      bool noutro = false;
      aneis_perto(caixa_crescida({p.x, p.y, p.x, p.y}, mp), [&](std::size_t j) {
        if (j > 0 && j != k && !noutro && aneis[j].contem(p, mp)) noutro = true;
      });
      if (noutro) return false;
    }
    return true;
  }

  Veredito classificar(std::span<const Point> linha) const {
    if (!eh_simples()) return Veredito::INCERTO;
    bool incerto = false;
    for (std::size_t k = 0; k + 1 < linha.size(); ++k) {
      const Point a = linha[k], b = linha[k + 1];
      const Bounds caixa_s = caixa_de(a, b);
      if (!cruzam(caixa_s, caixa, FOLGA_MM)) continue;
      const double comprimento = std::hypot(b.x - a.x, b.y - a.y);
      if (comprimento < TRECHO_MINIMO_MM) {
        incerto = true;
        continue;
      }
      // Where the segment meets an edge it may pass from in to out; the stretches between
      // those places are sampled. A sample inside and clear of every edge proves an entry of
      // more than the minimum, however the places were found.
      thread_local std::vector<double> cortes;
      cortes.clear();
      arestas_perto(caixa_crescida(caixa_s, FOLGA_MM + margem_de(caixa_s)), [&](const Aresta& e) {
        if (!cruzam(caixa_s, e.caixa, FOLGA_MM)) return;
        if (contato(a, b, e) == Contato::PERTO) cortes.push_back(parametro_de_encontro(a, b, e));
      });
      const auto ponto_em = [&](double t) { return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; };
      if (cortes.empty()) {
        // Off every edge but at shared vertices, the open segment is wholly in or out.
        if (dentro(ponto_em(0.5))) return Veredito::ATRAVESSA;
        continue;
      }
      cortes.push_back(0.0);
      cortes.push_back(1.0);
      std::sort(cortes.begin(), cortes.end());
      for (std::size_t j = 0; j + 1 < cortes.size(); ++j) {
        if ((cortes[j + 1] - cortes[j]) * comprimento < 2 * FUNDO_MINIMO_MM) continue;
        const Point q = ponto_em((cortes[j] + cortes[j + 1]) / 2);
        if (dentro(q) && longe_da_borda(q, FUNDO_MINIMO_MM)) return Veredito::ATRAVESSA;
      }
      incerto = true;
    }
    return incerto ? Veredito::INCERTO : Veredito::LIVRE;
  }

  // What GEOS is asked of a close call: a simple outline with many holes as its shell and
  // the holes near the line only, which the line meets in the same places.
  std::optional<Polygon> perto_da_linha(const Bounds& caixa_da_linha) const {
    if (indice_furos.size() == 0 || simples != 1) return std::nullopt;
    std::vector<Contour> furos;
    indice_furos.visitar(caixa_crescida(caixa_da_linha, FOLGA_MM + margem_de(caixa_da_linha)), [&](int i) {
      furos.push_back(poligono.holes()[static_cast<std::size_t>(i)]);
    });
    return raw_polygon(poligono.exterior(), furos);
  }
};

GeosGeom linha_geos(GEOSContextHandle_t ctx, std::span<const Point> pontos) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pontos.size()), 2);
  if (!seq) geos_fail("GEOSCoordSeq_create");
  for (unsigned i = 0; i < pontos.size(); ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, pontos[i].x, pontos[i].y);
  return geos_checked(GEOSGeom_createLineString_r(ctx, seq), "GEOSGeom_createLineString");
}

bool geos_atravessa(GEOSContextHandle_t ctx, const Polygon& poligono, const GEOSGeometry* g) {
  return with_prepared(poligono, poligono, [&](const GEOSPreparedGeometry* preparada, const GEOSGeometry* geometria) {
    const char toca = GEOSPreparedIntersects_r(ctx, preparada, g);
    if (toca == 0) return false;
    if (toca != 1) return true;  // GEOS could not tell: keep the lead out
    GEOSGeometry* dentro = GEOSIntersection_r(ctx, geometria, g);
    if (!dentro) return true;
    double comprimento = 0.0;
    const int ok = GEOSLength_r(ctx, dentro, &comprimento);
    GEOSGeom_destroy_r(ctx, dentro);
    return !ok || comprimento > ENTRADA_MINIMA_MM;
  });
}

std::vector<Aresta> arestas_do_anel(const Contour& anel) {
  std::vector<Aresta> out;
  for (std::size_t i = 0; i + 1 < anel.size(); ++i) out.push_back({anel[i], anel[i + 1], caixa_de(anel[i], anel[i + 1])});
  // A ring left open still closes for GEOS.
  if (anel.size() >= 2 && !(anel.front() == anel.back()))
    out.push_back({anel.back(), anel.front(), caixa_de(anel.back(), anel.front())});
  return out;
}

}  // namespace

// The outlines in one index of their boxes.
struct Vizinhanca::Dados {
  std::vector<Contorno> contornos;
  IndiceEspacial indice;
  double escala = 0.0;

  std::vector<int> consultar(const Bounds& caixa) const {
    std::vector<int> out;
    indice.visitar(caixa_crescida(caixa, FOLGA_MM + margem(std::max(escala, escala_de(caixa)))), [&](int k) {
      if (cruzam(contornos[static_cast<std::size_t>(k)].caixa, caixa, FOLGA_MM)) out.push_back(k);
    });
    std::sort(out.begin(), out.end());
    return out;
  }
};

Vizinhanca::Vizinhanca(const std::vector<Polygon>& poligonos, const std::vector<int>& donos,
                       const std::vector<bool>& proprios)
    : d_(std::make_unique<Dados>()) {
  d_->contornos.reserve(poligonos.size());
  std::vector<Bounds> caixas;
  for (std::size_t i = 0; i < poligonos.size(); ++i) {
    const Polygon& p = poligonos[i];
    if (!p || p.empty()) continue;
    Contorno c{p, bounds(p), i < donos.size() ? donos[i] : NENHUM, i < proprios.size() && proprios[i], {}, {}, {}};
    c.aneis.emplace_back(arestas_do_anel(p.exterior()));
    for (const Contour& h : p.holes()) c.aneis.emplace_back(arestas_do_anel(h));
    c.indexar();
    d_->escala = std::max(d_->escala, c.escala);
    caixas.push_back(c.caixa);
    d_->contornos.push_back(std::move(c));
  }
  d_->indice = IndiceEspacial(caixas);
}

Vizinhanca::~Vizinhanca() = default;

Vizinhanca::Perto Vizinhanca::perto_de(const Bounds& caixa) const { return {caixa, d_->consultar(caixa)}; }

std::vector<int> Vizinhanca::donos_contendo(Point p) const {
  std::vector<int> out;
  for (int k : d_->consultar({p.x, p.y, p.x, p.y})) {
    const Contorno& c = d_->contornos[k];
    if (!c.proprio && dentro_da_caixa({p.x, p.y, p.x, p.y}, c.caixa) && c.dentro(p)) out.push_back(c.dono);
  }
  return out;
}

std::vector<int> Vizinhanca::donos_cobrindo(const Bounds& caixa) const {
  std::vector<int> out;
  for (int k : d_->consultar(caixa)) {
    const Contorno& c = d_->contornos[k];
    if (!c.proprio && dentro_da_caixa(caixa, c.caixa)) out.push_back(c.dono);
  }
  return out;
}

bool Vizinhanca::o_proprio_contem(Point p, int dono) const {
  for (int k : d_->consultar({p.x, p.y, p.x, p.y})) {
    const Contorno& c = d_->contornos[k];
    if (c.proprio && c.dono == dono && dentro_da_caixa({p.x, p.y, p.x, p.y}, c.caixa) && c.dentro(p)) return true;
  }
  return false;
}

bool Vizinhanca::atravessa_o_proprio(std::span<const Point> linha, const Perto& perto, int dono) const {
  return atravessa(linha, perto, [dono](const Contorno& c) { return c.proprio && c.dono == dono; });
}

bool Vizinhanca::atravessa_alguma_peca(const std::vector<Point>& linha) const {
  if (linha.size() < 2) return false;
  Bounds caixa = caixa_de(linha.front(), linha.front());
  for (const Point& p : linha)
    caixa = {std::min(caixa.minx, p.x), std::min(caixa.miny, p.y), std::max(caixa.maxx, p.x), std::max(caixa.maxy, p.y)};
  return atravessa_alguma_peca(linha, perto_de(caixa));
}

bool Vizinhanca::atravessa_alguma_peca(std::span<const Point> linha, const Perto& perto, int exceto) const {
  return atravessa(linha, perto, [exceto](const Contorno& c) { return !c.proprio && (exceto == NENHUM || c.dono != exceto); });
}

template <class Conta>
bool Vizinhanca::atravessa(std::span<const Point> linha, const Perto& perto, Conta&& conta) const {
  if (d_->contornos.empty() || linha.size() < 2) return false;
  Bounds caixa = caixa_de(linha.front(), linha.front());
  for (const Point& p : linha)
    caixa = {std::min(caixa.minx, p.x), std::min(caixa.miny, p.y), std::max(caixa.maxx, p.x), std::max(caixa.maxy, p.y)};
  std::vector<int> outros;
  const bool coberta = dentro_da_caixa(caixa, perto.caixa);
  if (!coberta) outros = d_->consultar(caixa);
  const std::vector<int>& candidatos = coberta ? perto.indices : outros;

  thread_local std::vector<int> incertos;
  incertos.clear();
  for (int k : candidatos) {
    const Contorno& c = d_->contornos[k];
    if (!conta(c)) continue;
    if (!cruzam(c.caixa, caixa, 0.0)) continue;  // GEOS's own index would not offer it
    const Veredito v = c.classificar(linha);
    if (v == Veredito::ATRAVESSA) return true;
    if (v == Veredito::INCERTO) incertos.push_back(k);
  }
  if (incertos.empty()) return false;
  GEOSContextHandle_t ctx = geos_context();
  const GeosGeom g = linha_geos(ctx, linha);
  for (int k : incertos) {
    const Contorno& c = d_->contornos[k];
    const std::optional<Polygon> perto_da_linha = c.perto_da_linha(caixa);
    if (geos_atravessa(ctx, perto_da_linha ? *perto_da_linha : c.poligono, g.get())) return true;
  }
  return false;
}

}  // namespace ravelin
