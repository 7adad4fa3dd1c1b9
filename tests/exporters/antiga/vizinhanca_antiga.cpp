#include "vizinhanca_antiga.h"
#include "exporters/toolpath_vizinhanca.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>

#include "core/distancia_2d.h"
#include "core/geos_context.h"
#include "core/geos_polygon.h"

namespace ravelin::teste {

// The answer is GEOS's: the length of the line's intersection with the outline. Most lines
// are plainly clear of an outline or plainly deep inside it, and plain float tests over the
// outline's edges say so: clear when no edge comes within FOLGA_MM but at a shared vertex
// left at a clear angle, inside when a point of the line lies FUNDO_MINIMO_MM deep in the
// material. Anything else (a line along an edge, a sliver, an outline that is not simple)
// goes to GEOS, as every line did before.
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

bool dentro_do_anel(const std::vector<Aresta>& anel, Point p) {
  bool dentro = false;
  for (const Aresta& e : anel)
    if ((e.a.y > p.y) != (e.b.y > p.y) && p.x < (e.b.x - e.a.x) * (p.y - e.a.y) / (e.b.y - e.a.y) + e.a.x)
      dentro = !dentro;
  return dentro;
}

enum class Veredito { LIVRE, ATRAVESSA, INCERTO };

struct Contorno {
  Polygon poligono;
  Bounds caixa;
  int dono;
  bool proprio;
  std::vector<std::vector<Aresta>> aneis;  // the shell, then the holes
  mutable int simples = -1;                // unknown until a fast answer needs it

  bool dentro(Point p) const {
    if (!dentro_do_anel(aneis.front(), p)) return false;
    for (std::size_t k = 1; k < aneis.size(); ++k)
      if (dentro_do_anel(aneis[k], p)) return false;
    return true;
  }

  bool longe_da_borda(Point p, double folga) const {
    for (const auto& anel : aneis)
      for (const Aresta& e : anel)
        if (distancia2_ponto_segmento(p, e.a, e.b) <= folga * folga) return false;
    return true;
  }

  // Rings without repeated points, no two edges closer than FOLGA_MM except neighbours
  // meeting at a clear angle, holes inside the shell and outside one another: a valid
  // polygon, where the point tests above and GEOS agree.
  bool eh_simples() const {
    if (simples < 0) simples = verificar_simples() ? 1 : 0;
    return simples == 1;
  }

  bool verificar_simples() const {
    struct Item {
      const Aresta* e;
      std::size_t anel, indice;
    };
    std::vector<Item> itens;
    for (std::size_t k = 0; k < aneis.size(); ++k) {
      if (aneis[k].size() < 3) return false;
      for (std::size_t i = 0; i < aneis[k].size(); ++i) {
        const Aresta& e = aneis[k][i];
        if (std::hypot(e.b.x - e.a.x, e.b.y - e.a.y) <= FOLGA_MM) return false;
        itens.push_back({&e, k, i});
      }
    }
    std::sort(itens.begin(), itens.end(), [](const Item& p, const Item& q) { return p.e->caixa.minx < q.e->caixa.minx; });
    for (std::size_t i = 0; i < itens.size(); ++i)
      for (std::size_t j = i + 1; j < itens.size() && itens[j].e->caixa.minx <= itens[i].e->caixa.maxx + FOLGA_MM;
           ++j) {
        const Item &p = itens[i], &q = itens[j];
        if (!cruzam(p.e->caixa, q.e->caixa, FOLGA_MM)) continue;
        const std::size_t n = aneis[p.anel].size();
        const bool vizinhas = p.anel == q.anel && ((p.indice + 1) % n == q.indice || (q.indice + 1) % n == p.indice);
        if (vizinhas) {
          // In a triangle each pair is both; check the vertex each way round.
          for (const auto& [antes, depois] : {std::pair{p.e, q.e}, std::pair{q.e, p.e}})
            if (antes->b == depois->a && !so_no_vertice(antes->b, antes->a, depois->b)) return false;
          if (!(p.e->b == q.e->a) && !(q.e->b == p.e->a)) return false;
          continue;
        }
        if (distancia2_entre_segmentos(p.e->a, p.e->b, q.e->a, q.e->b) <= FOLGA_MM * FOLGA_MM) return false;
      }
    for (std::size_t k = 1; k < aneis.size(); ++k) {
      const Point p = aneis[k].front().a;
      if (!dentro_do_anel(aneis.front(), p)) return false;
      for (std::size_t j = 1; j < aneis.size(); ++j)
        if (j != k && dentro_do_anel(aneis[j], p)) return false;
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
      for (const auto& anel : aneis)
        for (const Aresta& e : anel) {
          if (!cruzam(caixa_s, e.caixa, FOLGA_MM)) continue;
          if (contato(a, b, e) == Contato::PERTO) cortes.push_back(parametro_de_encontro(a, b, e));
        }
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
};

GeosGeom linha_geos(GEOSContextHandle_t ctx, std::span<const Point> pontos) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pontos.size()), 2);
  if (!seq) geos_fail("GEOSCoordSeq_create");
  for (unsigned i = 0; i < pontos.size(); ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, pontos[i].x, pontos[i].y);
  return geos_checked(GEOSGeom_createLineString_r(ctx, seq), "GEOSGeom_createLineString");
}

bool geos_atravessa(GEOSContextHandle_t ctx, const Contorno& c, const GEOSGeometry* g) {
  return with_prepared(c.poligono, c.poligono, [&](const GEOSPreparedGeometry* preparada, const GEOSGeometry* geometria) {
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

// The outlines bucketed by box on a uniform grid.
struct VizinhancaAntiga::Dados {
  std::vector<Contorno> contornos;
  Bounds total{};
  double celula = 1.0;
  int nx = 1, ny = 1;
  std::vector<std::vector<int>> grade;

  std::pair<int, int> coluna_e_linha(double x, double y) const {
    return {indice_na_grade((x - total.minx) / celula, nx), indice_na_grade((y - total.miny) / celula, ny)};
  }

  std::vector<int> consultar(const Bounds& caixa) const {
    std::vector<int> out;
    if (contornos.empty() || !cruzam(caixa, total, FOLGA_MM)) return out;
    const auto [i0, j0] = coluna_e_linha(caixa.minx, caixa.miny);
    const auto [i1, j1] = coluna_e_linha(caixa.maxx, caixa.maxy);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i)
        for (int k : grade[static_cast<std::size_t>(j) * nx + i])
          if (cruzam(contornos[k].caixa, caixa, FOLGA_MM)) out.push_back(k);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
};

VizinhancaAntiga::VizinhancaAntiga(const std::vector<Polygon>& poligonos, const std::vector<int>& donos,
                       const std::vector<bool>& proprios)
    : d_(std::make_unique<Dados>()) {
  d_->contornos.reserve(poligonos.size());
  double soma_lados = 0.0;
  for (std::size_t i = 0; i < poligonos.size(); ++i) {
    const Polygon& p = poligonos[i];
    if (!p || p.empty()) continue;
    Contorno c{p, bounds(p), i < donos.size() ? donos[i] : NENHUM, i < proprios.size() && proprios[i], {}};
    c.aneis.push_back(arestas_do_anel(p.exterior()));
    for (const Contour& h : p.holes()) c.aneis.push_back(arestas_do_anel(h));
    soma_lados += std::max(c.caixa.width(), c.caixa.height());
    if (d_->contornos.empty()) d_->total = c.caixa;
    d_->total = {std::min(d_->total.minx, c.caixa.minx), std::min(d_->total.miny, c.caixa.miny),
                 std::max(d_->total.maxx, c.caixa.maxx), std::max(d_->total.maxy, c.caixa.maxy)};
    d_->contornos.push_back(std::move(c));
  }
  if (d_->contornos.empty()) return;
  const double n = static_cast<double>(d_->contornos.size());
  // Cells about one outline wide, and never many more cells than outlines.
  d_->celula = std::max({soma_lados / n, std::sqrt(d_->total.width() * d_->total.height() / (4 * n)), 1e-3});
  d_->nx = static_cast<int>(std::clamp(std::ceil(d_->total.width() / d_->celula), 1.0, 4096.0));
  d_->ny = static_cast<int>(std::clamp(std::ceil(d_->total.height() / d_->celula), 1.0, 4096.0));
  d_->grade.assign(static_cast<std::size_t>(d_->nx) * d_->ny, {});
  for (std::size_t k = 0; k < d_->contornos.size(); ++k) {
    const Bounds& b = d_->contornos[k].caixa;
    const auto [i0, j0] = d_->coluna_e_linha(b.minx, b.miny);
    const auto [i1, j1] = d_->coluna_e_linha(b.maxx, b.maxy);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) d_->grade[static_cast<std::size_t>(j) * d_->nx + i].push_back(static_cast<int>(k));
  }
}

VizinhancaAntiga::~VizinhancaAntiga() = default;

VizinhancaAntiga::Perto VizinhancaAntiga::perto_de(const Bounds& caixa) const { return {caixa, d_->consultar(caixa)}; }

std::vector<int> VizinhancaAntiga::donos_contendo(Point p) const {
  std::vector<int> out;
  for (int k : d_->consultar({p.x, p.y, p.x, p.y})) {
    const Contorno& c = d_->contornos[k];
    if (!c.proprio && dentro_da_caixa({p.x, p.y, p.x, p.y}, c.caixa) && c.dentro(p)) out.push_back(c.dono);
  }
  return out;
}

std::vector<int> VizinhancaAntiga::donos_cobrindo(const Bounds& caixa) const {
  std::vector<int> out;
  for (int k : d_->consultar(caixa)) {
    const Contorno& c = d_->contornos[k];
    if (!c.proprio && dentro_da_caixa(caixa, c.caixa)) out.push_back(c.dono);
  }
  return out;
}

bool VizinhancaAntiga::o_proprio_contem(Point p, int dono) const {
  for (int k : d_->consultar({p.x, p.y, p.x, p.y})) {
    const Contorno& c = d_->contornos[k];
    if (c.proprio && c.dono == dono && dentro_da_caixa({p.x, p.y, p.x, p.y}, c.caixa) && c.dentro(p)) return true;
  }
  return false;
}

bool VizinhancaAntiga::atravessa_o_proprio(std::span<const Point> linha, const Perto& perto, int dono) const {
  return atravessa(linha, perto, [dono](const Contorno& c) { return c.proprio && c.dono == dono; });
}

bool VizinhancaAntiga::atravessa_alguma_peca(const std::vector<Point>& linha) const {
  if (linha.size() < 2) return false;
  Bounds caixa = caixa_de(linha.front(), linha.front());
  for (const Point& p : linha)
    caixa = {std::min(caixa.minx, p.x), std::min(caixa.miny, p.y), std::max(caixa.maxx, p.x), std::max(caixa.maxy, p.y)};
  return atravessa_alguma_peca(linha, perto_de(caixa));
}

bool VizinhancaAntiga::atravessa_alguma_peca(std::span<const Point> linha, const Perto& perto, int exceto) const {
  return atravessa(linha, perto, [exceto](const Contorno& c) { return !c.proprio && (exceto == NENHUM || c.dono != exceto); });
}

template <class Conta>
bool VizinhancaAntiga::atravessa(std::span<const Point> linha, const Perto& perto, Conta&& conta) const {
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
  for (int k : incertos)
    if (geos_atravessa(ctx, d_->contornos[k], g.get())) return true;
  return false;
}

}  // namespace ravelin::teste
