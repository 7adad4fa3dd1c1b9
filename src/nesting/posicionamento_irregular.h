#pragma once
// The geometric layer of the irregular strategy: where one instance at one angle may go on a
// sheet among the instances already fixed there (inner-fit rectangles less no-fit polygons),
// which of those places is best, the fill of sheets for one order and the compression pass.
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "core/layout.h"
#include "core/nesting_config.h"
#include "core/part_instance.h"
#include "core/placement.h"
#include "nesting/nfp_cache.h"

namespace ravelin {

class NestingConfig;
class NestingRequest;
class VigiaDeTentativa;

inline constexpr double EPS_NFP = 0.0001;
// Candidates tested for overlap when one of them passes; when none does, the walk goes on.
inline constexpr int MAX_VERIFICACOES = 25;
inline constexpr double TOLERANCIA_ENCAIXE = 0.06;

// One instance fixed by a fill: its rotated nesting polygon moved to (x, y).
struct Colocada {
  PartInstance instancia;
  double angulo = 0.0;
  double x = 0.0;
  double y = 0.0;
  Polygon poligono;
};

// An inner-fit rectangle of translations with the placed instance whose hole it is (-1: the
// sheet's usable area).
struct RegiaoDeEncaixe {
  Bounds ifr;
  int dono = -1;
};

std::vector<RegiaoDeEncaixe> regioes_de_encaixe(const Polygon& forma, const Sheet& sheet,
                                                const std::vector<Colocada>& colocadas);
// The rectangle's corners, then the vertices of the rectangle less the no-fit polygons.
std::vector<Point> candidatos(const Bounds& ifr, const std::vector<Polygon>& nfps);
// Strictly inside one of the polygons and further than EPS_NFP from its outline.
bool dentro_de_algum(Point p, const std::vector<Polygon>& nfps);

// False when polygons_overlap(a, b, tolerancia_mm) can only answer no: the boxes overlap by
// too little area for the shared area to pass its threshold. Touching parts, the usual case
// after a no-fit position, then never reach GEOS.
bool pode_sobrepor(const Polygon& a, const Polygon& b, double tolerancia_mm = TOUCH_TOL);
// The overlap tolerance of the placement test. No-fit positions may sink a part into its
// neighbour by the grid the no-fit polygons are computed on; with kerf and gap that depth
// stays inside the clearance, but without any (or with less than that depth) it would be a
// real overlap of the cut outlines, which the engine would take out of the plan: then only
// what the layout check itself ignores is allowed.
double tolerancia_de_sobreposicao(const NestingConfig& config);

// `alem`, when given, counts one more when the position was found past the first
// MAX_VERIFICACOES candidates, none of which passed the overlap test.
std::optional<Point> melhor_posicao(const PartInstance& instancia, double angulo, const Sheet& sheet,
                                    const std::vector<Colocada>& colocadas, const NestingConfig& config,
                                    int regra, NFPCache& memo, int* alem = nullptr);

struct Preenchimento {
  std::vector<Layout> layouts;
  std::vector<int> sobrando;  // instance numbers, in order
  std::vector<std::vector<Colocada>> colocadas_por_chapa;
  bool interrompido = false;  // the watch dropped the fill for time: the rest is incomplete
  int alem_das_verificacoes = 0;  // instances placed past the first MAX_VERIFICACOES candidates
};

// Fills sheets of a fresh supply with the instances in `ordem`, each at angulos[number]. A
// watch, when given, is stepped before each instance (and may raise a cancel).
Preenchimento posicionar(const std::vector<int>& ordem, const std::vector<double>& angulos, int regra,
                         const std::vector<PartInstance>& instancias, const NestingRequest& request,
                         NFPCache& memo, VigiaDeTentativa* vigia = nullptr);

// Takes each instance out and puts it back at a strictly better place; true when one moved.
// A watch, when given, is stepped before each instance; when it stops the pass, the pass
// returns false and sets `interrompido`, and what it moved is not to be used.
bool passe_de_compressao(std::vector<Colocada>& colocadas, const Sheet& sheet,
                         const NestingConfig& config, int regra, NFPCache& memo,
                         VigiaDeTentativa* vigia = nullptr, bool* interrompido = nullptr,
                         int* alem = nullptr);

Placement colocada_para_placement(const Colocada& c);

}  // namespace ravelin
