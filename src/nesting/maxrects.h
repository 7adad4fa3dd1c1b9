#pragma once
// MaxRects packer: keeps every maximal free rectangle (they overlap each other) and
// chooses where a box goes by one of four fit keys. Also serves remnant detection, which
// only subtracts occupied areas.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nesting/rect_bin.h"

namespace ravelin {

// Key of one try: smaller is better, compared element by element.
using ChaveDeEncaixe = std::array<double, 3>;
using FuncaoDeEncaixe = ChaveDeEncaixe (*)(const Rect& livre, double pw, double ph, bool girada);

// Fit keys by name, and the order in which the rectangular strategy tries them.
const std::vector<std::pair<std::string, FuncaoDeEncaixe>>& HEURISTICAS_MAXRECTS();
inline constexpr std::array<std::string_view, 4> ORDEM_HEURISTICAS = {"lado_curto", "area",
                                                                      "alinhada", "lado_longo"};

class MaxRectsBin : public RectBin {
 public:
  // `heuristica` must be one of HEURISTICAS_MAXRECTS (std::invalid_argument otherwise).
  MaxRectsBin(double x, double y, double largura, double altura,
              std::string_view heuristica = "lado_curto");

  std::optional<Insertion> insert(double w, double h, bool permitir_giro) override;

  // Takes the area out of the free list without placing a box.
  void remover_area(const Rect& usado);

  // From now on, pieces of a split that are narrower than `lado_minimo` or smaller than
  // `area_minima` are dropped at once. Their own pieces could only be smaller, so a caller
  // that wants only rectangles above those sizes gets the same ones, much sooner.
  void descartar_menores(double lado_minimo, double area_minima) {
    lado_minimo_ = lado_minimo;
    area_minima_ = area_minima;
  }

 private:
  void dividir(const Rect& usado);
  void podar();

  FuncaoDeEncaixe chave_;
  std::vector<bool> novos_;  // parallel to livres_ while pruning: pieces of the last split
  std::vector<Rect> troca_;  // the list being built by a split
  std::vector<std::size_t> indices_novos_;
  std::vector<char> vivo_;
  double lado_minimo_ = 0.0;
  double area_minima_ = 0.0;
};

}  // namespace ravelin
