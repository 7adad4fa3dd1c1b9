#pragma once
// DXF entities to point paths: object coordinate systems, block placement and the
// flattening of arcs, bulges, circles, ellipses and splines within a deviation.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/geometry.h"
#include "importers/dxf_entidades.h"
#include "importers/limites.h"

namespace ravelin {

// Most straight segments that replace one curve: past it the deviation is no longer kept
// (a radius of kilometres at a tolerance of hundredths).
inline constexpr std::size_t MAX_SEGMENTOS_POR_CURVA = 100000;

// Affine map of 3D points: p' = A p + t.
struct Transformacao {
  double a[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double t[3] = {0, 0, 0};

  Vec3 aplicar(Vec3 p) const;
  // this ∘ outra: `outra` first.
  Transformacao apos(const Transformacao& outra) const;

  static Transformacao escala(double sx, double sy, double sz);
  static Transformacao translacao(Vec3 d);
  static Transformacao rotacao_z(double graus);
  // From the object coordinate system of that extrusion to world coordinates.
  static Transformacao ocs(Vec3 extrusao);
};

// Where a block reference puts its block's entities (the first cell of its grid), and how
// far the next column and the next row are moved; and the largest stretch of that
// placement, to keep deviations in world units.
Transformacao transformacao_do_insert(const EntidadeDXF& insert, Vec3 base);
Vec3 passo_da_coluna(const EntidadeDXF& insert);
Vec3 passo_da_linha(const EntidadeDXF& insert);
double esticamento_do_insert(const EntidadeDXF& insert);
// The axes of the plane ("X", "Y", "X e Y") that a reference scales to nothing, which flattens its
// block to a line or a point; empty when none. A Z scale of zero leaves the plan as it is.
std::string escalas_nulas_do_insert(const EntidadeDXF& insert);

struct CaminhoAchatado {
  Contour pontos;      // x and y of the mapped points; z dropped
  std::string falha;   // short name of what could not be converted; empty on success
};
// The failure of an entity with a point beyond the kernel's range.
inline constexpr std::string_view FALHA_COORDENADAS = "coordenadas";

// The path of a geometric entity (ARC, LINE, CIRCLE, SPLINE, ELLIPSE, POLYLINE, LWPOLYLINE)
// mapped by `m`, its curves within `desvio` in the entity's own units. A closed polyline
// and a circle end on their start point.
CaminhoAchatado achatar_entidade(const EntidadeDXF& e, const Transformacao& m, double desvio,
                                 OrcamentoDePontos& orcamento);

}  // namespace ravelin
