#pragma once
// The neighbourhood as it was before its outlines had an index of their edges, kept while
// the new one is compared with it.
#include <memory>
#include <span>
#include <vector>

#include "core/geometry.h"

namespace ravelin::teste {

class VizinhancaAntiga {
 public:
  // `donos`, when given, names the placement each outline belongs to (one per outline).
  // `proprios` marks the outlines asked about only for their own placement's leads
  // (atravessa_o_proprio, o_proprio_contem); every other question passes them over.
  explicit VizinhancaAntiga(const std::vector<Polygon>& contornos, const std::vector<int>& donos = {},
                      const std::vector<bool>& proprios = {});
  ~VizinhancaAntiga();
  VizinhancaAntiga(const VizinhancaAntiga&) = delete;
  VizinhancaAntiga& operator=(const VizinhancaAntiga&) = delete;

  // The outlines whose box comes near a box, found once for all the lead candidates of one
  // contour; a line leaving the box is looked up again in the whole index.
  struct Perto {
    Bounds caixa{};
    std::vector<int> indices{};
  };
  Perto perto_de(const Bounds& caixa) const;

  // True when the polyline overlaps some outline by more than 1e-6 mm of length; a line
  // that only touches an outline (a lead ends on its own contour) does not count. The
  // outlines of the placement `exceto` (0 or more) are passed over.
  static constexpr int NENHUM = -1;
  bool atravessa_alguma_peca(const std::vector<Point>& linha) const;
  bool atravessa_alguma_peca(std::span<const Point> linha, const Perto& perto, int exceto = NENHUM) const;

  // The owners of the outlines whose material holds the point, or whose box covers the
  // box, in index order.
  std::vector<int> donos_contendo(Point p) const;
  std::vector<int> donos_cobrindo(const Bounds& caixa) const;

  // The same questions about the outlines marked as the placement `dono`'s own.
  bool atravessa_o_proprio(std::span<const Point> linha, const Perto& perto, int dono) const;
  bool o_proprio_contem(Point p, int dono) const;

 private:
  template <class Conta>
  bool atravessa(std::span<const Point> linha, const Perto& perto, Conta&& conta) const;
  struct Dados;
  std::unique_ptr<Dados> d_;
};

}  // namespace ravelin::teste
