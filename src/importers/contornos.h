#pragma once
// From the loose paths a drawing reader flattened to parts: paths joined into closed
// contours, contours nested into outlines with holes, identical outlines grouped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "importers/resultado_importacao.h"

namespace ravelin {

struct ContornosEncadeados {
  std::vector<Contour> fechados;  // closing point left out
  std::vector<Contour> abertos;
  // For each closed contour, whether the drawing fills it by the even-odd rule (a chain
  // only when every path in it says so); empty when the paths came without a rule.
  std::vector<bool> par_impar;
};

// Joins paths end to end (ends within `tolerancia_mm` meet) into closed contours; what
// never closes comes back as open chains. Taken by value: a reader hands its paths over,
// with the fill rule of each when the drawing gives one (`par_impar`, one per path).
ContornosEncadeados encadear_segmentos(std::vector<Contour> caminhos, double tolerancia_mm,
                                       std::vector<bool> par_impar = {});

// Holes an outline lost on the way to a part, and why: the reader names the part in its
// warning, so that no hole vanishes without a word.
struct FurosPerdidos {
  std::size_t contorno = 0;  // index of the outline
  std::size_t perdidos = 0;
  std::size_t furos = 0;  // those it was drawn with
  std::string motivo;
};

// A drawn contour that crossed itself, rebuilt by its winding, and what was made of its
// pieces (the filled areas of the rebuilt contour): the reader says it in a warning.
struct PedacoMantido {
  std::size_t contorno = 0;  // the outline it is, or is a hole of
  double area = 0.0;
};
struct ContornoRefeito {
  Point canto{};  // lower-left corner of the drawn contour's box
  bool par_impar = false;
  std::size_t pedacos = 0;
  std::vector<PedacoMantido> pecas;  // kept as outlines
  std::vector<PedacoMantido> furos;  // kept as holes
  std::size_t pequenos = 0;        // pieces below the least area, dropped
  double area_pequenos = 0.0;
  std::size_t agrupados = 0;  // pieces dropped by the "arquivo" grouping
  double area_agrupados = 0.0;
};

// An outline that holes crossing it cut: they were cut from it, as notches, with every
// piece of at least the least area kept as an outline (a slot across a plate leaves two).
struct ContornoRecortado {
  std::size_t primeiro = 0, pedacos = 0;  // the outlines it became, from `primeiro` on
  Point canto{};                           // lower-left corner of its box in the drawing
  std::size_t entalhes = 0;                // the holes that crossed it
  std::size_t pequenos = 0;                // pieces below the least area, dropped
  double area_pequenos = 0.0;
};

// Two outlines read as parts whose interiors share more than a sliver (AREA_DE_LASCA_MM2):
// a contour drawn across another's edge that was not taken for its hole.
struct Sobreposicao {
  std::size_t a = 0, b = 0;  // the outlines, a before b
  double area = 0.0;
};
inline constexpr double AREA_DE_LASCA_MM2 = 1.0;

// What the contours went through on the way to outlines, told in the warnings that name the
// parts they became.
struct RelatoDaMontagem {
  std::vector<FurosPerdidos> furos_perdidos;
  std::vector<ContornoRefeito> refeitos;
  std::vector<ContornoRecortado> recortados;
  // The first pairs found, in the order of their first outline, one past those a warning names.
  std::vector<Sobreposicao> sobreposicoes;
};

struct PoligonosMontados : RelatoDaMontagem {
  std::vector<Polygon> contornos;
  std::int64_t descartados = 0;
  // Those discarded because the kernel cannot check or repair them within its bounds
  // (ContornoIntratavel): the refusals of the first ones, each placed by the lower-left
  // corner of its box, and how many more crossed themselves too often or cost too much.
  std::vector<std::string> recusas;
  std::int64_t outros_cruzados = 0;
  std::int64_t outros_complexos = 0;
};

// Closed contours to outlines: by nesting depth, odd levels are holes of the level above
// (unless `furos_como_furos` is false); degenerate contours and those below the least
// area are discarded and counted. A contour that crosses itself is rebuilt by its winding
// (even-odd where `par_impar` says so, one flag per contour), each of its pieces of at
// least the least area nested as a contour of its own, the gaps inside them as its holes.
// Holes that cross their outline are cut from it, keeping every piece; outlines that overlap
// each other are told apart in `sobreposicoes` (only when holes are holes).
PoligonosMontados montar_poligonos(std::vector<Contour> fechados, bool furos_como_furos = true,
                                   double area_minima_mm2 = 1.0, const std::vector<bool>& par_impar = {});

// Outlines to parts: moved to the origin, simplified when asked, identical shapes merged
// into one part with a quantity; named after the prefix ("porta", or "porta-01", ...).
// With `avisos`, what `relato` tells becomes warnings naming the parts: every rebuilt
// contour (the parts and holes its pieces became and the area of those dropped), every
// outline cut by holes that crossed it, every pair of overlapping outlines, and every loss
// of holes (by outline, and any the simplification makes) with why.
std::vector<std::shared_ptr<Part>> montar_pecas(std::vector<Polygon> contornos, const ImportOptions& opcoes,
                                                const std::string& prefixo, const std::string& origem,
                                                std::vector<std::string>* avisos = nullptr,
                                                const RelatoDaMontagem& relato = {});

}  // namespace ravelin
