#include "exporters/toolpath_vizinhanca.h"

#include <geos_c.h>

#include "core/geos_context.h"
#include "core/geos_polygon.h"

namespace ravelin {

namespace {

constexpr double ENTRADA_MINIMA_MM = 1e-6;

struct Contorno {
  GeosGeom geometria;
  const GEOSPreparedGeometry* preparada = nullptr;
};

GeosGeom linha_geos(GEOSContextHandle_t ctx, const std::vector<Point>& pontos) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pontos.size()), 2);
  if (!seq) geos_fail("GEOSCoordSeq_create");
  for (unsigned i = 0; i < pontos.size(); ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, pontos[i].x, pontos[i].y);
  return geos_checked(GEOSGeom_createLineString_r(ctx, seq), "GEOSGeom_createLineString");
}

}  // namespace

struct Vizinhanca::Dados {
  GEOSContextHandle_t ctx = nullptr;
  std::vector<Contorno> contornos;
  GEOSSTRtree* arvore = nullptr;

  ~Dados() {
    if (arvore) GEOSSTRtree_destroy_r(ctx, arvore);
    for (Contorno& c : contornos)
      if (c.preparada) GEOSPreparedGeom_destroy_r(ctx, c.preparada);
  }
};

Vizinhanca::Vizinhanca(const std::vector<Polygon>& poligonos) : d_(std::make_unique<Dados>()) {
  d_->ctx = geos_context();
  d_->contornos.reserve(poligonos.size());
  for (const Polygon& p : poligonos) {
    if (!p || p.empty()) continue;
    Contorno c{build_geos(*p.data())};
    c.preparada = GEOSPrepare_r(d_->ctx, c.geometria.get());
    if (!c.preparada) geos_fail("GEOSPrepare");
    d_->contornos.push_back(std::move(c));
  }
  if (d_->contornos.empty()) return;
  d_->arvore = GEOSSTRtree_create_r(d_->ctx, 10);
  if (!d_->arvore) geos_fail("GEOSSTRtree_create");
  for (Contorno& c : d_->contornos) GEOSSTRtree_insert_r(d_->ctx, d_->arvore, c.geometria.get(), &c);
}

Vizinhanca::~Vizinhanca() = default;

bool Vizinhanca::atravessa_alguma_peca(const std::vector<Point>& linha) const {
  if (!d_->arvore || linha.size() < 2) return false;
  GEOSContextHandle_t ctx = d_->ctx;
  GeosGeom g = linha_geos(ctx, linha);
  std::vector<const Contorno*> perto;
  GEOSSTRtree_query_r(
      ctx, d_->arvore, g.get(),
      [](void* item, void* dados) {
        static_cast<std::vector<const Contorno*>*>(dados)->push_back(static_cast<const Contorno*>(item));
      },
      &perto);
  for (const Contorno* c : perto) {
    const char toca = GEOSPreparedIntersects_r(ctx, c->preparada, g.get());
    if (toca == 0) continue;
    if (toca != 1) return true;  // GEOS could not tell: keep the lead out
    GEOSGeometry* dentro = GEOSIntersection_r(ctx, c->geometria.get(), g.get());
    if (!dentro) return true;
    double comprimento = 0.0;
    const int ok = GEOSLength_r(ctx, dentro, &comprimento);
    GEOSGeom_destroy_r(ctx, dentro);
    if (!ok || comprimento > ENTRADA_MINIMA_MM) return true;
  }
  return false;
}

}  // namespace ravelin
