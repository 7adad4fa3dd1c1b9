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
};

// Joins paths end to end (ends within `tolerancia_mm` meet) into closed contours; what
// never closes comes back as open chains. Taken by value: a reader hands its paths over.
ContornosEncadeados encadear_segmentos(std::vector<Contour> caminhos, double tolerancia_mm);

// Holes an outline lost on the way to a part, and why: the reader names the part in its
// warning, so that no hole vanishes without a word.
struct FurosPerdidos {
  std::size_t contorno = 0;  // index of the outline
  std::size_t perdidos = 0;
  std::size_t furos = 0;  // those it was drawn with
  std::string motivo;
};

struct PoligonosMontados {
  std::vector<Polygon> contornos;
  std::vector<FurosPerdidos> furos_perdidos;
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
// area are discarded and counted.
PoligonosMontados montar_poligonos(std::vector<Contour> fechados, bool furos_como_furos = true,
                                   double area_minima_mm2 = 1.0);

// Outlines to parts: moved to the origin, simplified when asked, identical shapes merged
// into one part with a quantity; named after the prefix ("porta", or "porta-01", ...).
// With `avisos`, every loss of holes (those in `perdas`, by outline, and any the
// simplification makes) becomes one warning naming the part, the holes and why.
std::vector<std::shared_ptr<Part>> montar_pecas(std::vector<Polygon> contornos, const ImportOptions& opcoes,
                                                const std::string& prefixo, const std::string& origem,
                                                std::vector<FurosPerdidos> perdas = {},
                                                std::vector<std::string>* avisos = nullptr);

}  // namespace ravelin
