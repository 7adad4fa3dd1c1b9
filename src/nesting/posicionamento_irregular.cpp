/*
 * Searches the best place for one part at one angle among the parts already on a sheet, and uses
 * that search to fill sheets in a given order and to tighten a filled one. Positions are
 * translations of the rotated outline: rectangles of allowed translations lose the no-fit polygons
 * of the neighbours, and the vertices left are scored, sorted and tested for overlap, best first.
 * Each placement is fixed before the next instance is tried, so the order shapes the plan. The
 * fill keeps its moved no-fit polygons in a list that must stay index for index with the placed
 * instances.
 */
#include "nesting/posicionamento_irregular.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "core/exceptions.h"
#include "core/geometry_data.h"
#include "core/nesting_config.h"
#include "core/numeros.h"
#include "core/sheet.h"
#include "nesting/vigia.h"
#include "nesting/contato_encaixe.h"
#include "nesting/criterio_posicao.h"
#include "nesting/request.h"
#include "nesting/sheet_supply.h"

namespace ravelin {

namespace {

// Boxes that share only an edge or a corner count as touching, so such a neighbour still goes on
// to the finer tests.
bool caixas_se_tocam(const Bounds& a, const Bounds& b) {
  return !(a.maxx < b.minx || b.maxx < a.minx || a.maxy < b.miny || b.maxy < a.miny);
}

std::optional<Bounds> uniao_de_caixas(const std::vector<Colocada>& colocadas) {
  std::optional<Bounds> u;
  for (const Colocada& c : colocadas) {
    const Bounds& b = c.poligono.data()->box;
    if (!u) {
      u = b;
    } else {
      u->minx = std::min(u->minx, b.minx);
      u->miny = std::min(u->miny, b.miny);
      u->maxx = std::max(u->maxx, b.maxx);
      u->maxy = std::max(u->maxy, b.maxy);
    }
  }
  return u;
}

struct Candidato {
  Point p;
  NotaPosicao nota;
};

// The first candidate on an empty sheet; else the best by fit among those that pass the
// overlap test, contact deciding within a small window above the best analytic cost. The
// walk stops at the first MAX_VERIFICACOES candidates once one of them passed; when none did
// it goes on through the rest, in order, so that a sheet with room is never given up for
// want of looking (`alem` then counts one answer found past them).
std::optional<Point> escolher_por_encaixe(const std::vector<Candidato>& ordenados, const Polygon& forma,
                                          const std::vector<Colocada>& colocadas,
                                          const NestingConfig& config, const Criterio& criterio, int* alem) {
  // The front exists because the caller returns before this on an empty list.
  if (colocadas.empty()) return ordenados.front().p;
  const int limite = std::max(1, config.candidatos_refinados());
  // Measured from the front of the list even when that candidate turns out to overlap: a best cost
  // of 1.00 lets costs up to 1.06 compete on contact.
  const double teto = ordenados.front().nota[0] + TOLERANCIA_ENCAIXE;
  const double tolerancia = tolerancia_de_sobreposicao(config);
  std::vector<Candidato> retidos;
  for (std::size_t i = 0; i < ordenados.size(); ++i) {
    if (i == static_cast<std::size_t>(MAX_VERIFICACOES) && !retidos.empty()) break;
    const Candidato& c = ordenados[i];
    // The list is sorted, so the walk can end here. While nothing has passed, the ceiling cuts no
    // candidate.
    if (!retidos.empty() && c.nota[0] > teto) break;
    const Polygon movida = translate(forma, c.p.x, c.p.y);
    // The halo holds the shape, so a neighbour beyond the shape's box cannot overlap it:
    // the halo is grown only for a candidate that passed.
    const Bounds& caixa = movida.data()->box;
    bool sobrepoe = false;
    // Cheapest test first: the boxes, then the bound on the shared area, and the exact polygon
    // test only for pairs that survive both.
    for (const Colocada& k : colocadas)
      if (caixas_se_tocam(k.poligono.data()->box, caixa) && pode_sobrepor(movida, k.poligono, tolerancia) &&
          polygons_overlap(movida, k.poligono, tolerancia)) {
        sobrepoe = true;
        break;
      }
    if (sobrepoe) continue;
    // Counts at most once per call, since the first candidate to pass either returns just below or
    // fills `retidos`.
    if (alem && i >= static_cast<std::size_t>(MAX_VERIFICACOES) && retidos.empty()) ++*alem;
    // With room for one candidate there is nothing to compare, so its halo and contact are not
    // worked out.
    if (limite == 1) return c.p;
    const Geometry halo = halo_de(movida);
    const Bounds caixa_halo = bounds(halo);
    std::vector<Polygon> vizinhos;
    for (const Colocada& k : colocadas)
      if (caixas_se_tocam(k.poligono.data()->box, caixa_halo)) vizinhos.push_back(k.poligono);
    retidos.push_back({c.p, criterio.refinar(c.nota, contato_mm(halo, vizinhos))});
    if (static_cast<int>(retidos.size()) >= limite) break;
  }
  if (retidos.empty()) return std::nullopt;
  const Candidato* melhor = &retidos.front();
  // The strict comparison leaves a tie with the earlier candidate, the one with the better or
  // equal analytic score.
  for (const Candidato& r : retidos)
    if (r.nota < melhor->nota) melhor = &r;
  return melhor->p;
}

}  // namespace

std::vector<RegiaoDeEncaixe> regioes_de_encaixe(const Polygon& forma, const Sheet& sheet,
                                                const std::vector<Colocada>& colocadas) {
  std::vector<RegiaoDeEncaixe> regioes;
  if (auto ifr = inner_fit_rectangle(forma, sheet.largura_util_mm(), sheet.altura_util_mm(),
                                     sheet.origem_util()))
    regioes.push_back({*ifr, -1});
  const auto [w, h] = size(forma);
  for (std::size_t i = 0; i < colocadas.size(); ++i) {
    for (const Contour& furo : colocadas[i].poligono.holes()) {
      const Polygon f = make_polygon(furo);
      const Bounds bf = bounds(f);
      // The slack keeps a hole that matches the part but for rounding: a hole 100 wide still
      // admits a part measured at 100.00000005.
      if (bf.width() < w - 1e-7 || bf.height() < h - 1e-7) continue;
      // The allowed translations form a plain rectangle only when the hole is one, so holes of
      // other shapes are not offered.
      if (!is_rectangle(f)) continue;
      if (auto ifr = inner_fit_rectangle(forma, bf.width(), bf.height(), {bf.minx, bf.miny}))
        regioes.push_back({*ifr, static_cast<int>(i)});
    }
  }
  return regioes;
}

std::vector<Point> candidatos(const Bounds& r, const std::vector<Polygon>& nfps) {
  std::vector<Point> pts{{r.minx, r.miny}, {r.maxx, r.miny}, {r.minx, r.maxy}, {r.maxx, r.maxy}};
  // A part exactly as wide or as high as its region leaves a rectangle without area, from which
  // nothing can be subtracted; the corners then stand alone.
  if (nfps.empty() || r.width() <= 1e-7 || r.height() <= 1e-7) return pts;
  std::vector<Polygon> viavel;
  try {
    viavel = difference({rectangle(r.width(), r.height(), {r.minx, r.miny})}, nfps);
  } catch (const RavelinError&) {
    // A failed difference costs candidates, not correctness: the caller still checks the corners
    // against the no-fit polygons and for overlap.
    return pts;
  }
  for (const Polygon& p : viavel)
    for (const Contour& anel : contour_points(p, false)) pts.insert(pts.end(), anel.begin(), anel.end());
  std::vector<Point> unicos;
  std::set<std::pair<double, double>> vistos;
  // Points are compared on a grid of a thousandth, so 12.3401 and 12.3404 share the key 12340. The
  // first one is kept with its own coordinates, and the corners come first.
  for (const Point& p : pts)
    if (vistos.emplace(arredondar(p.x * 1000.0), arredondar(p.y * 1000.0)).second) unicos.push_back(p);
  return unicos;
}

bool dentro_de_algum(Point p, const std::vector<Polygon>& nfps) {
  for (const Polygon& n : nfps) {
    const Bounds& b = n.data()->box;
    if (p.x < b.minx || p.x > b.maxx || p.y < b.miny || p.y > b.maxy) continue;
    // A point on the outline is a position where the parts touch, which is what the search wants.
    // One 0.00005 inside is therefore kept as rounding, and one 0.001 inside is refused.
    if (contains_point(n, p) && boundary_distance(n, p) > EPS_NFP) return true;
  }
  return false;
}

namespace {

// The no-fit polygons of one placed instance already moved to its place, by moving part and
// angle. A fill keeps them while the instance stays, so each keeps its GEOS form and the
// inside test prepares it once instead of once per instance placed after it.
struct NfpMovido {
  const Part* part;
  double angulo;
  std::optional<Polygon> nfp;
};
using NfpsMovidos = std::vector<NfpMovido>;

// The memo's polygon lies in the fixed shape's own frame, so adding the instance's position turns
// it into forbidden translations on the sheet, and one entry serves every copy of the same pair
// and angles.
std::optional<Polygon> nfp_movido(const Colocada& c, const PartInstance& instancia, double angulo, NFPCache& memo) {
  const std::optional<Polygon>& n = memo.obter(c.instancia, c.angulo, instancia, angulo);
  if (!n) return std::nullopt;
  return translate(*n, c.x, c.y);
}

// When `movidos` is given it needs one list per entry of `colocadas`, in the same order; when
// null, each polygon is moved anew for this call.
std::optional<Point> melhor_posicao_com(const PartInstance& instancia, double angulo, const Sheet& sheet,
                                        const std::vector<Colocada>& colocadas, const NestingConfig& config,
                                        int regra, NFPCache& memo, std::vector<NfpsMovidos>* movidos, int* alem) {
  const Polygon forma = instancia.rotated(angulo);
  const auto [w, h] = size(forma);
  struct NfpDono {
    Polygon nfp;
    int dono;
  };
  std::vector<NfpDono> nfps;
  for (std::size_t i = 0; i < colocadas.size(); ++i) {
    const Colocada& c = colocadas[i];
    std::optional<Polygon> n;
    if (movidos) {
      NfpsMovidos& lista = (*movidos)[i];
      auto it = std::find_if(lista.begin(), lista.end(), [&](const NfpMovido& m) {
        return m.part == instancia.part.get() && m.angulo == angulo;
      });
      // An absent polygon is stored as well, so the pair is not looked up again while the sheet is
      // being filled.
      if (it == lista.end()) it = lista.insert(lista.end(), {instancia.part.get(), angulo, nfp_movido(c, instancia, angulo, memo)});
      // A copy, because `n` is moved from below and the kept entry must stay whole for the next
      // instance.
      n = it->nfp;
    } else {
      n = nfp_movido(c, instancia, angulo, memo);
    }
    if (n) nfps.push_back({std::move(*n), static_cast<int>(i)});
  }
  const std::vector<RegiaoDeEncaixe> regioes = regioes_de_encaixe(forma, sheet, colocadas);
  if (regioes.empty()) return std::nullopt;
  const std::optional<Bounds> atuais = uniao_de_caixas(colocadas);
  const Criterio criterio = Criterio::para(sheet, forma, config, regra);

  std::vector<Candidato> pontuados;
  for (const RegiaoDeEncaixe& reg : regioes) {
    const Bounds& r = reg.ifr;
    std::vector<Polygon> aqui;
    for (const NfpDono& n : nfps) {
      // The no-fit polygon has no holes of its own, so the owner's would cover the very hole being
      // offered and rule out every place in it.
      if (n.dono == reg.dono && reg.dono >= 0) continue;
      const Bounds& b = n.nfp.data()->box;
      if (b.maxx < r.minx || b.minx > r.maxx || b.maxy < r.miny || b.miny > r.maxy) continue;
      aqui.push_back(n.nfp);
    }
    for (Point p : candidatos(r, aqui)) {
      // The difference may return vertices slightly off the rectangle. With an upper limit of 500,
      // 500.00004 is pulled back to 500 below, while 500.001 is dropped.
      if (p.x < r.minx - EPS_NFP || p.x > r.maxx + EPS_NFP || p.y < r.miny - EPS_NFP ||
          p.y > r.maxy + EPS_NFP)
        continue;
      p.x = std::clamp(p.x, r.minx, r.maxx);
      p.y = std::clamp(p.y, r.miny, r.maxy);
      // Checked after the clamp, on the final coordinates; the corners need it too, as they were
      // added without regard to the no-fit polygons.
      if (dentro_de_algum(p, aqui)) continue;
      pontuados.push_back({p, criterio.nota(p.x, p.y, w, h, atuais)});
    }
  }
  if (pontuados.empty()) return std::nullopt;
  // Equal scores keep the order in which they were generated, so the same input gives the same
  // choice.
  std::stable_sort(pontuados.begin(), pontuados.end(),
                   [](const Candidato& a, const Candidato& b) { return a.nota < b.nota; });
  return escolher_por_encaixe(pontuados, forma, colocadas, config, criterio, alem);
}

}  // namespace

std::optional<Point> melhor_posicao(const PartInstance& instancia, double angulo, const Sheet& sheet,
                                    const std::vector<Colocada>& colocadas, const NestingConfig& config,
                                    int regra, NFPCache& memo, int* alem) {
  return melhor_posicao_com(instancia, angulo, sheet, colocadas, config, regra, memo, nullptr, alem);
}

// Every pending instance is tried on each sheet, and those that do not fit pass to the next one in
// their order. Each turn consumes or discards a sheet, so the loop ends.
Preenchimento posicionar(const std::vector<int>& ordem, const std::vector<double>& angulos, int regra,
                         const std::vector<PartInstance>& instancias, const NestingRequest& request,
                         NFPCache& memo, VigiaDeTentativa* vigia) {
  Preenchimento saida;
  SheetSupply estoque(request.sheets, request.config.preferir_sobras);
  std::vector<int> pendentes = ordem;
  while (!pendentes.empty() && estoque.tem_disponivel()) {
    const SheetPtr chapa = estoque.proxima();
    std::vector<Colocada> colocadas;
    std::vector<NfpsMovidos> movidos;
    std::vector<int> restantes;
    for (int n : pendentes) {
      if (vigia && vigia->parar()) {
        saida.interrompido = true;
        // Only the sheets already closed are in the result; the current one and the instances
        // still pending are left out.
        return saida;
      }
      const PartInstance& inst = instancias[static_cast<std::size_t>(n)];
      const double a = angulos[static_cast<std::size_t>(n)];
      if (auto p = melhor_posicao_com(inst, a, *chapa, colocadas, request.config, regra, memo, &movidos,
                                      &saida.alem_das_verificacoes)) {
        colocadas.push_back({inst, a, p->x, p->y, translate(inst.rotated(a), p->x, p->y)});
        // Opens the new instance's list, to be filled as later instances ask; without it the
        // indices of the two vectors would part.
        movidos.emplace_back();
      } else
        restantes.push_back(n);
    }
    // Nothing fitted even on the empty sheet, so nothing pending ever will. Left in the queue, the
    // sheet would come back without end.
    if (colocadas.empty()) {
      estoque.descartar(chapa);
      continue;
    }
    Layout layout{estoque.consumir(chapa)};
    for (const Colocada& c : colocadas) layout.placements.push_back(colocada_para_placement(c));
    layout.numero = static_cast<int>(saida.layouts.size()) + 1;
    saida.layouts.push_back(std::move(layout));
    saida.colocadas_por_chapa.push_back(std::move(colocadas));
    pendentes = std::move(restantes);
  }
  saida.sobrando = std::move(pendentes);
  return saida;
}

bool passe_de_compressao(std::vector<Colocada>& colocadas, const Sheet& sheet,
                         const NestingConfig& config, int regra, NFPCache& memo,
                         VigiaDeTentativa* vigia, bool* interrompido, int* alem) {
  std::vector<std::size_t> visita(colocadas.size());
  for (std::size_t i = 0; i < visita.size(); ++i) visita[i] = i;
  // Starts with the instances furthest from the origin, so (300, 200) goes before (100, 50). The
  // order is fixed here and does not follow the moves.
  std::stable_sort(visita.begin(), visita.end(), [&](std::size_t a, std::size_t b) {
    return colocadas[a].x + colocadas[a].y > colocadas[b].x + colocadas[b].y;
  });
  bool moveu = false;
  for (std::size_t i : visita) {
    if (vigia && vigia->parar()) {
      if (interrompido) *interrompido = true;
      return false;
    }
    std::vector<Colocada> outras;
    for (std::size_t k = 0; k < colocadas.size(); ++k)
      if (k != i) outras.push_back(colocadas[k]);
    const Colocada& c = colocadas[i];
    const Polygon forma = c.instancia.rotated(c.angulo);
    const auto [w, h] = size(forma);
    const Criterio criterio = Criterio::para(sheet, forma, config, regra);
    const std::optional<Bounds> atuais = uniao_de_caixas(outras);
    const NotaPosicao agora = criterio.nota(c.x, c.y, w, h, atuais);
    const auto p = melhor_posicao(c.instancia, c.angulo, sheet, outras, config, regra, memo, alem);
    // Both scores are taken against the same remaining parts, and an equal one does not count, so
    // a swap between equivalent places is not reported as progress.
    if (!p || !(criterio.nota(p->x, p->y, w, h, atuais) < agora)) continue;
    // `c` refers to this same element, so the new value is built in full before it replaces the
    // old one.
    colocadas[i] = Colocada{c.instancia, c.angulo, p->x, p->y, translate(forma, p->x, p->y)};
    moveu = true;
  }
  return moveu;
}

// The shared area is at most the overlap of the two boxes; half the threshold leaves room for
// the rounding of GEOS's own measure.
double tolerancia_de_sobreposicao(const NestingConfig& config) {
  return config.inflacao_mm() < TOUCH_TOL ? 0.0 : TOUCH_TOL;
}

bool pode_sobrepor(const Polygon& a, const Polygon& b, double tolerancia_mm) {
  const Bounds& ba = a.data()->box;
  const Bounds& bb = b.data()->box;
  const double w = std::min(ba.maxx, bb.maxx) - std::max(ba.minx, bb.minx);
  const double h = std::min(ba.maxy, bb.maxy) - std::max(ba.miny, bb.miny);
  // Needed before the product: boxes apart on both axes give two negative sides, whose product
  // would be positive.
  if (w < 0.0 || h < 0.0) return false;
  // Grows with the side of the larger part: a tolerance of 0.01 and an area of 10000 give 1, if
  // TOL is less. Boxes sharing 0.004 by 100 (0.4) are then ruled out, and 0.006 by 100 (0.6) goes
  // on.
  const double limiar = std::max(TOL, tolerancia_mm * std::sqrt(std::max(area(a), area(b))));
  return w * h > 0.5 * limiar;
}

Placement colocada_para_placement(const Colocada& c) {
  const auto [dx, dy] = c.instancia.offset_para_nominal(c.angulo);
  return Placement(c.instancia.part, c.x + dx, c.y + dy, c.angulo, c.instancia.indice);
}

}  // namespace ravelin
