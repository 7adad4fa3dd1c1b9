/*
 * Finds which boxes meet a given box by means of a GEOS STR tree. Each box's position in the input
 * is stored as the tree item itself, packed into a pointer that is never dereferenced, and a query
 * turns it back into a number for the callback.
 */
#include "core/indice_de_caixas.h"

#include <cstdint>

#include "core/geos_context.h"

namespace ravelin {

namespace {

GeosGeom caixa_geos(const Bounds& b) {
  return geos_checked(GEOSGeom_createRectangle_r(geos_context(), b.minx, b.miny, b.maxx, b.maxy), "caixa");
}

}  // namespace

IndiceDeCaixas::IndiceDeCaixas(const std::vector<Bounds>& caixas) {
  GEOSContextHandle_t h = geos_context();
  arvore_ = GEOSSTRtree_create_r(h, 10);
  if (!arvore_) geos_fail("índice espacial");
  // The tree keeps each box's envelope, not its geometry.
  for (std::size_t i = 0; i < caixas.size(); ++i)
    GEOSSTRtree_insert_r(h, arvore_, caixa_geos(caixas[i]).get(), reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)));
}

IndiceDeCaixas::~IndiceDeCaixas() {
  if (arvore_) GEOSSTRtree_destroy_r(geos_context(), arvore_);
}

void IndiceDeCaixas::consultar(const Bounds& caixa, void (*f)(std::size_t, void*), void* dados) const {
  // GEOS hands its callback a single pointer, so the function and its data travel together in this
  // struct. It can live on the stack because the query makes all its calls before it returns.
  struct Chamada {
    void (*f)(std::size_t, void*);
    void* dados;
  } chamada{f, dados};
  GEOSSTRtree_query_r(
      geos_context(), arvore_, caixa_geos(caixa).get(),
      [](void* item, void* d) {
        const auto* c = static_cast<Chamada*>(d);
        c->f(static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(item)), c->dados);
      },
      &chamada);
}

}  // namespace ravelin
