/*
 * Works out where the grooves of a sheet run and what material they leave. The constructor gathers
 * the centre rings and leads of the through-cut contours as lines, indexes them in short pieces
 * and, for a sheet with a size, has Clipper take the swept grooves from its rectangle. After that
 * the object only answers: one query measures which stretches of a ring lie near another groove or
 * the edge, the other finds the piece that holds a point. An index knows its entries by position
 * alone, so each list of boxes must be filled in step with the list it stands for.
 */
#include "exporters/sulcos_da_chapa.h"

#include <algorithm>
#include <cmath>

#include "core/distancia_2d.h"
#include "core/geometry_clipper.h"
#include "core/offset_de_corte.h"
#include "exporters/faixa_de_corte.h"

namespace ravelin {

namespace {

// Segments per indexed piece: a box per few segments keeps the index small on fine outlines.
constexpr std::size_t SEGMENTOS_POR_TRECHO = 8;

// Both ends count: the box covers the points from de to ate, so neighbouring pieces share their
// joint. Both must be valid positions in the line.
Bounds caixa_dos_pontos(const std::vector<Ponto>& l, std::size_t de, std::size_t ate) {
  Bounds b{l[de].x, l[de].y, l[de].x, l[de].y};
  for (std::size_t i = de + 1; i <= ate; ++i)
    b = {std::min(b.minx, l[i].x), std::min(b.miny, l[i].y), std::max(b.maxx, l[i].x), std::max(b.maxy, l[i].y)};
  return b;
}

// The stretch of a→b within `borda` of the sheet's edge or off the sheet: on each side a linear
// condition on the segment's parameter, so up to four stretches.
void perto_da_borda(Ponto a, Ponto b, double largura, double altura, double borda, double andado, double l,
                    std::vector<std::pair<double, double>>& trechos) {
  // f0 is how far a lies inside the strip along one side and f1 how that changes on the way to b;
  // the stretch is where f0 + t * f1 is above zero. With a limit of 10, a at 4 and b at 24, f0 = 6
  // and f1 = -20, so t runs from 0 to 0.3.
  const auto lado = [&](double v0, double v1, double limite, bool abaixo) {
    const double f0 = abaixo ? limite - v0 : v0 - limite, f1 = abaixo ? v0 - v1 : v1 - v0;  // > 0 within it
    double t0 = 0.0, t1 = 1.0;
    // A segment parallel to the side is inside the strip as a whole or not at all.
    if (f1 == 0.0) {
      if (!(f0 > 0.0)) return;
    } else if (f1 > 0.0) {
      t0 = std::max(t0, -f0 / f1);
    } else {
      t1 = std::min(t1, -f0 / f1);
    }
    if (t0 < t1) trechos.emplace_back(andado + t0 * l, andado + t1 * l);
  };
  // The sides are tested one by one, so stretches may overlap near a corner; marcados joins them.
  lado(a.x, b.x, borda, true);
  lado(a.y, b.y, borda, true);
  lado(a.x, b.x, largura - borda, false);
  lado(a.y, b.y, altura - borda, false);
}

}  // namespace

SulcosDaChapa::SulcosDaChapa(const std::vector<CutContour>& contornos, double kerf, bool pelo_controlador,
                             double largura, double altura)
    : centros_(contornos.size()), largura_(largura), altura_(altura) {
  // The three lists grow together, so one line number serves them all. A line of fewer than two
  // points has no segment and is left out.
  const auto juntar = [&](std::vector<Ponto> linha, std::size_t dono, bool lead) {
    if (linha.size() < 2) return;
    linhas_.push_back(std::move(linha));
    dono_.push_back(dono);
    lead_.push_back(lead);
  };
  std::vector<std::vector<Ponto>> leads;
  for (std::size_t i = 0; i < contornos.size(); ++i) {
    const CutContour& c = contornos[i];
    // An engraving keeps its empty place in centros_, so contour numbers stay the same as in the
    // input.
    if (c.tipo == TipoContorno::MARCACAO) continue;
    centros_[i] = caminhos_do_centro(c, kerf, pelo_controlador);
    for (const std::vector<Ponto>& anel : centros_[i]) juntar(anel, i, false);
    const auto inicio = static_cast<std::ptrdiff_t>(std::max(0, c.inicio_perfil));
    const auto saida = static_cast<std::ptrdiff_t>(std::max(0, c.pontos_lead_out));
    // The lead-in includes the profile's first point, so that it meets the ring: with
    // inicio_perfil 3 it takes points 0 to 3.
    if (inicio > 0 && static_cast<std::size_t>(inicio) < c.pontos.size()) {
      leads.emplace_back(c.pontos.begin(), c.pontos.begin() + inicio + 1);
      juntar(leads.back(), i, true);
    }
    if (saida > 0 && static_cast<std::size_t>(saida) < c.pontos.size()) {
      // The lead-out likewise begins at the profile's last point: of 10 points with 2 in the
      // lead-out, it takes 7, 8 and 9.
      leads.emplace_back(c.pontos.end() - saida - 1, c.pontos.end());
      juntar(leads.back(), i, true);
    }
  }
  meio_kerf_ao_lado_ = pelo_controlador ? kerf / 2 : 0.0;
  std::vector<Bounds> caixas;
  for (std::size_t k = 0; k < linhas_.size(); ++k)
    for (std::size_t de = 0; de + 1 < linhas_[k].size(); de += SEGMENTOS_POR_TRECHO) {
      // Each piece ends on the point where the next begins, so no segment falls between two: 20
      // points give 0 to 8, 8 to 16 and 16 to 19.
      const std::size_t ate = std::min(linhas_[k].size() - 1, de + SEGMENTOS_POR_TRECHO);
      trechos_.push_back({k, de, ate});
      caixas.push_back(caixa_dos_pontos(linhas_[k], de, ate));
    }
  indice_ = IndiceEspacial(caixas);
  if (largura > 0.0 && altura > 0.0) cortar_em_pedacos(leads, kerf);
}

// The sheet less every groove (each centre and lead swept by the tool's disc), in pieces: one
// Clipper offset of every line at once, which joins them, taken from the sheet's rectangle.
void SulcosDaChapa::cortar_em_pedacos(const std::vector<std::vector<Ponto>>& leads, double kerf) {
  const double raio = kerf / 2;
  // Without a real width there is no groove to take away, and the sheet gets no pieces. Written
  // this way, the test also stops a NaN.
  if (!(raio > 1e-6)) return;
  // The miter limit plays no part with round joins. The arc tolerance is in Clipper's integer
  // units, hence the scale.
  ClipperLib::ClipperOffset sulco(2.0, tolerancia_para_o_clipper(raio, tolerancia_de_arco(kerf)) * CLIPPER_SCALE);
  // A centre ring is swept as a closed line, on both sides of it, which leaves the material inside
  // the ring standing. The leads are open lines with round ends, as the tool's disc leaves them.
  for (const auto& do_contorno : centros_)
    for (const std::vector<Ponto>& anel : do_contorno)
      if (anel.size() >= 2) sulco.AddPath(clipper_path(anel), ClipperLib::jtRound, ClipperLib::etClosedLine);
  for (const std::vector<Ponto>& lead : leads)
    sulco.AddPath(clipper_path(lead), ClipperLib::jtRound, ClipperLib::etOpenRound);
  ClipperLib::Paths sulcos;
  sulco.Execute(sulcos, raio * CLIPPER_SCALE);
  const auto inteiro = [](double v) { return static_cast<ClipperLib::cInt>(std::llround(v * CLIPPER_SCALE)); };
  const ClipperLib::cInt w = inteiro(largura_), h = inteiro(altura_);
  ClipperLib::Clipper recorte;
  recorte.AddPath({{0, 0}, {w, 0}, {w, h}, {0, h}}, ClipperLib::ptSubject, true);
  recorte.AddPaths(sulcos, ClipperLib::ptClip, true);
  // The tree keeps the nesting, which tells the holes of a piece from the pieces that lie within
  // those holes.
  ClipperLib::PolyTree resto;
  recorte.Execute(ClipperLib::ctDifference, resto, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  const auto anel_de = [](const ClipperLib::Path& p) {
    std::vector<Ponto> a = contour_from_path(p);
    // Clipper leaves the closing segment implied; here the first point is repeated to close the
    // ring.
    if (!a.empty()) a.push_back(a.front());
    return a;
  };
  std::vector<Bounds> caixas;
  // The walk reaches nodes at every depth, so a part inside another piece's hole becomes a piece
  // of its own. A hole is passed over here because its parent takes it as a child.
  for (ClipperLib::PolyNode* no = resto.GetFirst(); no; no = no->GetNext()) {
    if (no->IsHole() || no->Contour.size() < 3) continue;
    Pedaco p;
    p.borda = anel_de(no->Contour);
    for (const ClipperLib::PolyNode* furo : no->Childs) p.furos.push_back(anel_de(furo->Contour));
    // One integer unit of slack allows for rounding in Clipper's coordinates.
    p.na_borda = std::any_of(no->Contour.begin(), no->Contour.end(), [&](const ClipperLib::IntPoint& q) {
      return q.X <= 1 || q.Y <= 1 || q.X >= w - 1 || q.Y >= h - 1;
    });
    caixas.push_back(caixa_dos_pontos(p.borda, 0, p.borda.size() - 1));
    pedacos_.push_back(std::move(p));
  }
  indice_dos_pedacos_ = IndiceEspacial(caixas);
}

int SulcosDaChapa::pedaco_em(Ponto p) const {
  int achado = -1;
  // The index narrows the choice by box only; the ring tests decide. A point inside a hole is not
  // on this piece, though it may be on another one nested there.
  indice_dos_pedacos_.visitar(Bounds{p.x, p.y, p.x, p.y}, [&](int k) {
    const Pedaco& pd = pedacos_[static_cast<std::size_t>(k)];
    if (!ponto_dentro_do_anel(p, pd.borda) ||
        std::any_of(pd.furos.begin(), pd.furos.end(), [&](const std::vector<Ponto>& f) { return ponto_dentro_do_anel(p, f); }))
      return true;
    achado = k;  // the pieces are disjoint
    return false;
  });
  return achado;
}

std::vector<std::pair<double, double>> SulcosDaChapa::marcados(std::size_t i, const std::vector<Ponto>& anel,
                                                                double alcance, double borda) const {
  std::vector<std::pair<double, double>> trechos;
  // Without a positive reach nothing is marked, not even near the sheet's edge.
  if (!(alcance > 0.0) || anel.size() < 2) return trechos;
  const bool com_borda = largura_ > 0.0 && altura_ > 0.0;
  double andado = 0.0;
  for (std::size_t k = 1; k < anel.size(); ++k) {
    const Ponto a = anel[k - 1], b = anel[k];
    const double l = std::hypot(b.x - a.x, b.y - a.y);
    if (l > 0.0) {
      // Beyond a groove along the edge there is no sheet for a bridge to reach.
      if (com_borda) perto_da_borda(a, b, largura_, altura_, borda, andado, l, trechos);
      // The box grows by the larger reach, that of a lead, so that the index misses no candidate;
      // the reach that applies to each line is set further down.
      const Bounds caixa = caixa_crescida(caixa_dos_pontos(anel, k - 1, k), alcance + meio_kerf_ao_lado_);
      indice_.visitar(caixa, [&](int n) {
        const Trecho& t = trechos_[static_cast<std::size_t>(n)];
        // A contour's own leads cut past its profile as a neighbour's pass does.
        if (dono_[t.linha] == i && !lead_[t.linha]) return;
        const std::vector<Ponto>& outra = linhas_[t.linha];
        const double ate = alcance + (lead_[t.linha] ? meio_kerf_ao_lado_ : 0.0);
        for (std::size_t j = t.de + 1; j <= t.ate; ++j)
          if (auto u = trecho_ao_alcance(a, b, outra[j - 1], outra[j], ate))
            trechos.emplace_back(andado + u->first * l, andado + u->second * l);
      });
    }
    andado += l;
  }
  // Once sorted by start, one pass is enough to join: 0 to 5, 3 to 8 and 8 to 9 become 0 to 9. A
  // stretch that runs across the ring's first point stays in two, one at each end of the range.
  std::stable_sort(trechos.begin(), trechos.end());
  std::vector<std::pair<double, double>> juntos;
  for (const auto& t : trechos) {
    if (!juntos.empty() && t.first <= juntos.back().second) juntos.back().second = std::max(juntos.back().second, t.second);
    else juntos.push_back(t);
  }
  return juntos;
}

}  // namespace ravelin
