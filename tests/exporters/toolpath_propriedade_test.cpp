// Random sheets checked with GEOS directly, not with the generator's own index: no lead
// enters any outline, every lead stays on the sheet, and a contour with free room around
// it gets a lead of an allowed length.
#include <gtest/gtest.h>
#include <geos_c.h>

#include <cmath>
#include <numbers>

#include "core/concatenar.h"
#include "core/geos_context.h"
#include "core/geos_polygon.h"
#include "core/random.h"
#include "exporters/toolpath_geracao.h"
#include "nesting/kerf.h"
#include "toolpath_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

// Sides are drawn first, then one of four shapes, so the seed fixes the whole sequence: adding or
// reordering a draw changes the parts after it. The name built from i is unique on a sheet, and
// the test matches contours to parts by it.
PartPtr peca_aleatoria(GeradorAleatorio& g, int i) {
  const double w = g.uniforme(15, 60), h = g.uniforme(15, 60);
  PartCampos c{.nome = concatenar("P", std::to_string(i))};
  switch (g.inteiro_abaixo(4)) {
    case 0: {  // rectangle with a rectangular hole, sometimes too small for any lead
      // The hole starts at a quarter of each side and measures at most half the shorter one, so it
      // stays inside: for 40 x 20, f is at most 10 and the hole reaches no further than (20, 15).
      const double f = g.uniforme(0.3, std::min(w, h) / 2);
      c.geometry = make_polygon({{0, 0}, {w, 0}, {w, h}, {0, h}},
                                {{{w / 4, h / 4}, {w / 4 + f, h / 4}, {w / 4 + f, h / 4 + f}, {w / 4, h / 4 + f}}});
      break;
    }
    case 1:  // L shape: one reflex corner
      c.geometry = make_polygon({{0, 0}, {w, 0}, {w, h / 3}, {w / 3, h / 3}, {w / 3, h}, {0, h}});
      break;
    case 2: {  // star with a faceted round hole
      Contour estrela, furo;
      const double r = std::min(w, h) / 2;
      for (int k = 0; k < 10; ++k) {
        const double a = k * std::numbers::pi / 5;
        // Vertices 36 degrees apart alternate between r and r / 2, giving five points; the hole's
        // radius of 0.2 r stays clear of the inner 0.5 r.
        const double raio = k % 2 ? r * 0.5 : r;
        estrela.push_back({r + raio * std::cos(a), r + raio * std::sin(a)});
      }
      for (int k = 0; k < 16; ++k) {
        const double a = k * std::numbers::pi / 8;
        furo.push_back({r + r * 0.2 * std::cos(a), r + r * 0.2 * std::sin(a)});
      }
      c.geometry = make_polygon(estrela, {furo});
      break;
    }
    default:  // engraving
      c.geometry = make_polygon({{0, 0}, {w, 0}, {w, h}, {0, h}});
      c.tipo = PartType::GRAVACAO;
      c.profundidade_mm = 0.3;
  }
  return Part::criar(c);
}

// Parts in rows, some pressed against the sheet edges and some close to each other.
Layout layout_aleatorio(GeradorAleatorio& g, double largura, double altura) {
  // No part exceeds 60 mm on a side, so one started before largura - 60 and altura - 60 ends on
  // the sheet. Rows advance by their tallest part plus a gap, so they never overlap.
  std::vector<Placement> pl;
  double y = 0;
  int i = 0;
  while (y < altura - 60) {
    double x = 0, linha = 0;
    while (x < largura - 60) {
      const PartPtr p = peca_aleatoria(g, i);
      pl.emplace_back(p, x, y, 0.0, 0);
      linha = std::max(linha, p->altura_mm());
      x += p->largura_mm() + g.escolha(std::vector<double>{0.3, 1.0, 4.0, 20.0});
      ++i;
    }
    y += linha + g.escolha(std::vector<double>{0.3, 2.0, 15.0});
  }
  return layout(chapa(largura, altura), std::move(pl));
}

// Holds one outline as a GEOS geometry for repeated queries. get() only lends the pointer, while
// the two buffers return new geometries that the caller owns.
class Geos {
 public:
  explicit Geos(const Polygon& p) : ctx_(geos_context()), g_(build_geos(*p.data())) {}
  GEOSGeometry* get() const { return g_.get(); }
  GeosGeom encolhido(double d) const { return geos_checked(GEOSBuffer_r(ctx_, g_.get(), -d, 8), "buffer"); }
  GeosGeom crescido(double d) const { return geos_checked(GEOSBuffer_r(ctx_, g_.get(), d, 8), "buffer"); }

 private:
  GEOSContextHandle_t ctx_;
  GeosGeom g_;
};

GeosGeom linha(const std::vector<Ponto>& pts) {
  GEOSContextHandle_t ctx = geos_context();
  GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pts.size()), 2);
  for (unsigned i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(ctx, s, i, pts[i].x, pts[i].y);
  // The line string takes ownership of the sequence, so it must not be destroyed here.
  return geos_checked(GEOSGeom_createLineString_r(ctx, s), "linha");
}

// A faceted arc is shorter than the true one, so summing its segments would miss the nominal
// length. The chord gives it back: a 1.5 mm quarter arc has a radius of 0.955 and a chord of
// 1.350, and 1.350 / sqrt(2) * pi / 2 is 1.5 again.
double comprimento_nominal(const std::vector<Ponto>& lead, Ponto v) {
  const double corda = std::hypot(lead.front().x - v.x, lead.front().y - v.y);
  if (lead.size() == 2) return corda;
  return corda / std::sqrt(2.0) * std::numbers::pi / 2;  // a quarter arc of that chord
}

struct Processo {
  ProcessType tipo;
  std::string forma;
  double lead;
};

TEST(ToolPathPropriedade, LeadsNuncaEntramNoMaterialEFicamNaChapa) {
  const double W = 500, H = 350;
  GEOSContextHandle_t ctx = geos_context();
  int com_lead = 0, livres = 0;
  for (std::int64_t semente = 1; semente <= 8; ++semente) {
    GeradorAleatorio g(semente);
    const Layout lay = layout_aleatorio(g, W, H);
    const NestingConfig cfg({.kerf_mm = 0.2});
    std::vector<Polygon> contornos;
    // Parallel to contornos: the placement each outline came from, needed because compensation can
    // return several outlines for one part.
    std::vector<std::size_t> dono;
    for (std::size_t i = 0; i < lay.placements.size(); ++i) {
      const Placement& p = lay.placements[i];
      const std::vector<Polygon> c = p.eh_gravacao() ? std::vector<Polygon>{p.geometry()}
                                                     : compensar_contorno_para_corte(p.geometry(), 0.2);
      for (const Polygon& x : c) {
        contornos.push_back(x);
        dono.push_back(i);
      }
    }
    std::vector<std::unique_ptr<Geos>> geos;
    std::vector<GeosGeom> encolhidos;
    for (const Polygon& c : contornos) {
      geos.push_back(std::make_unique<Geos>(c));
      // A lead ends on the outline itself, so against the full outline each one would count as
      // intersecting. Shrinking by 0.0001 mm leaves that contact out and still catches a real
      // entry.
      encolhidos.push_back(geos.back()->encolhido(1e-4));
    }
    for (const Processo& pr : {Processo{ProcessType::LASER, "reto", 1.5}, Processo{ProcessType::LASER, "arco", 1.5},
                               Processo{ProcessType::PLASMA, "arco", 6.0}}) {
      const Machine m = maquina(pr.tipo, 0.2, {{"lead_forma", pr.forma}});
      const ToolPath tp = gerar_toolpath(lay, &m, &cfg);
      for (const CutContour& c : tp.contornos) {
        if (c.tipo == TipoContorno::MARCACAO) {
          EXPECT_FALSE(c.tem_lead_in());
          continue;
        }
        const Ponto v = c.pontos[static_cast<std::size_t>(c.inicio_perfil)];
        std::vector<std::vector<Ponto>> leads;
        // The profile's first point is included, so the line tested reaches the outline:
        // inicio_perfil = 1 gives a two-point, straight lead.
        if (c.tem_lead_in()) leads.emplace_back(c.pontos.begin(), c.pontos.begin() + c.inicio_perfil + 1);
        if (c.tem_lead_out())
          leads.emplace_back(c.pontos.end() - c.pontos_lead_out - 1, c.pontos.end());
        for (const auto& lead : leads) {
          for (const Ponto& p : lead) {
            // Only the points a lead adds must lie on the sheet; the one it shares with the
            // profile is exempt.
            if (p == v) continue;
            EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x <= W && p.y <= H) << p.x << " " << p.y;
          }
          const GeosGeom l = linha(lead);
          // The part's own outline is tested too. A lead inside one of its holes passes, since the
          // hole is not part of the polygon. GEOS returns 2 on an error, which also fails here.
          for (std::size_t k = 0; k < encolhidos.size(); ++k)
            EXPECT_EQ(GEOSIntersects_r(ctx, l.get(), encolhidos[k].get()), 0)
                << "semente " << semente << " peça " << c.peca << " entra em " << k;
        }
        if (c.tem_lead_in()) {
          ++com_lead;
          const double l = comprimento_nominal(leads.front(), v);
          // Full length or one of two reductions: 1.5, 0.9 or 0.525 mm for the laser, 6, 3.6 or
          // 2.1 mm for the plasma.
          const bool permitido = std::abs(l - pr.lead) < 1e-6 || std::abs(l - 0.6 * pr.lead) < 1e-6 ||
                                 std::abs(l - 0.35 * pr.lead) < 1e-6;
          EXPECT_TRUE(permitido) << l;
        }
        if (c.tipo != TipoContorno::EXTERNO) continue;
        // Free room: the outline grown by the lead length stays on the sheet, clear of others.
        std::size_t proprio = 0;
        for (std::size_t k = 0; k < contornos.size(); ++k)
          if (lay.placements[dono[k]].part->nome == c.peca && !lay.placements[dono[k]].eh_gravacao()) proprio = k;
        // The full lead length is used although shorter leads are allowed, so an outline with room
        // only for a reduced lead is not required to have one.
        const GeosGeom zona = geos[proprio]->crescido(pr.lead);
        const Bounds b = bounds(polygon_from_geos(geos_checked(GEOSGeom_clone_r(ctx, zona.get()), "clone")));
        bool livre = b.minx >= 0 && b.miny >= 0 && b.maxx <= W && b.maxy <= H;
        // Neighbours count at their full size, not shrunk, so one that merely touches the zone
        // already makes the outline not free.
        for (std::size_t k = 0; livre && k < contornos.size(); ++k)
          if (k != proprio && GEOSIntersects_r(ctx, zona.get(), geos[k]->get())) livre = false;
        if (!livre) continue;
        ++livres;
        EXPECT_TRUE(c.tem_lead_in()) << "semente " << semente << " peça " << c.peca;
      }
    }
  }
  // The random sheets must exercise both sides of the property.
  EXPECT_GT(com_lead, 50);
  // Without this, the demand for a lead could pass with no free outline ever met.
  EXPECT_GT(livres, 10);
}

}  // namespace
}  // namespace ravelin
