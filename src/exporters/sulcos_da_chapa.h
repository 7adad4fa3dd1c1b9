#pragma once
// Where the tool centre of every through-cut contour of a sheet runs, in one spatial index, and
// the pieces the sheet falls into once every groove is cut. A holding tab is the material left
// once every contour of the sheet is cut: the neighbour's pass down a shared groove cuts it as
// surely as the contour's own, so a contour asks which stretches of its own centre another
// contour's centre comes within reach of, and what piece a bridge joins its part to.
#include <cstddef>
#include <utility>
#include <vector>

#include "core/indice_espacial.h"
#include "exporters/toolpath.h"

namespace ravelin {

class SulcosDaChapa {
 public:
  // The centres as the sheet cuts them (caminhos_do_centro, in the sheet's mode), each with its
  // leads; engravings cut no groove through the sheet. The sheet, from (0, 0) to (largura,
  // altura), has no edge and no pieces to ask about where either is not above 0.
  SulcosDaChapa(const std::vector<CutContour>& contornos, double kerf, bool pelo_controlador, double largura = 0.0,
                double altura = 0.0);

  // Contour i's centre rings, as caminhos_do_centro gives them (none for an engraving).
  const std::vector<std::vector<Ponto>>& centros(std::size_t i) const { return centros_[i]; }

  // The stretches of a closed ring of contour i's centre, as distances along it from its first
  // point, sorted and joined, where its own leads or the centre of any other contour pass nearer than
  // `alcance`, or the sheet's edge nearer than `borda` (or the ring runs off the sheet). Under
  // the controller's compensation a lead is run half a kerf aside, which the reach of a lead
  // allows for.
  std::vector<std::pair<double, double>> marcados(std::size_t i, const std::vector<Ponto>& anel, double alcance,
                                                  double borda) const;

  // The piece of the sheet left whole by every groove (a part, a slug, scrap) that holds p, by
  // number; none (-1) where p lies in a groove or off the sheet, or the sheet has no pieces.
  int pedaco_em(Ponto p) const;
  // Whether a piece lies along the sheet's edge: the sheet itself, for what it holds.
  bool na_borda(int pedaco) const { return pedacos_[static_cast<std::size_t>(pedaco)].na_borda; }
  std::size_t total_de_pedacos() const { return pedacos_.size(); }

 private:
  struct Trecho {
    std::size_t linha;
    std::size_t de, ate;  // segments de+1 .. ate of the line
  };
  struct Pedaco {
    std::vector<Ponto> borda;
    std::vector<std::vector<Ponto>> furos;
    bool na_borda = false;
  };
  void cortar_em_pedacos(const std::vector<std::vector<Ponto>>& leads, double kerf);

  std::vector<std::vector<std::vector<Ponto>>> centros_;
  std::vector<std::vector<Ponto>> linhas_;  // every centre ring and lead, indexed in pieces
  std::vector<std::size_t> dono_;           // the contour of each line
  std::vector<bool> lead_;
  double meio_kerf_ao_lado_ = 0.0;  // a lead the controller runs half a kerf aside
  std::vector<Trecho> trechos_;
  IndiceEspacial indice_;
  double largura_, altura_;
  std::vector<Pedaco> pedacos_;
  IndiceEspacial indice_dos_pedacos_;
};

}  // namespace ravelin
