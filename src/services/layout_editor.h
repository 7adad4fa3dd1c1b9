#pragma once
// Every manual adjustment of an optimised sheet layout, through one fit rule: a candidate is
// applied only when it lies inside the usable area and keeps the clearance from every other
// part; otherwise the layout stays exactly as it was. The editor holds nothing: each call
// works on the layout it is given, and replaces placements instead of changing them, so a
// list kept for undo keeps the previous state.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/layout.h"

namespace ravelin {

// A group of placements: index to a position (x, y) of its box corner.
using PosicoesDoGrupo = std::map<int, Point>;

class LayoutEditor {
 public:
  static constexpr int MAX_PASSOS_ENCAIXE = 2000;
  static constexpr double TOLERANCIA_ENCOSTE_MM = 0.01;
  static constexpr int MAX_BISSECCOES = 20;
  static constexpr double PRECISAO_ENCOSTE_MM = 0.000001;
  static constexpr int MAX_REFINAMENTOS = 6;

  // The placement at the index; ValidationError "Peça {indice} não existe neste layout."
  // for an index outside the list.
  static const Placement& peca(const Layout& layout, int indice);

  // Whether the candidate may take the index's place (the index is only left out of the
  // test, not checked). Boxes are compared before any outline is built.
  static bool cabe(const Layout& layout, int indice, const Placement& candidato, double folga_mm = 0.0,
                   const std::set<int>& ignorar = {});
  static bool aplicar(Layout& layout, int indice, const Placement& candidato, double folga_mm = 0.0);
  static bool posicao_valida(const Layout& layout, int indice, double x_mm, double y_mm, double folga_mm = 0.0,
                             const std::set<int>& ignorar = {});
  static Placement remover(Layout& layout, int indice);
  // One text per overlapping pair, then one per part outside the usable area.
  static std::vector<std::string> validar(const Layout& layout);

  bool mover(Layout& layout, int indice, double x_mm, double y_mm, double folga_mm = 0.0) const;
  // All or nothing; an empty map is false.
  bool mover_grupo(Layout& layout, const PosicoesDoGrupo& destinos, double folga_mm = 0.0) const;
  // Turns the part to the absolute angle about the centroid of its placed outline.
  bool girar(Layout& layout, int indice, double angulo_graus, double folga_mm = 0.0,
             bool respeitar_politica = true) const;

  struct OpcoesDeGiro {
    double folga_mm = 0.0;
    double sentido = 1.0;
    double passo_busca_graus = 1.0;
    bool respeitar_politica = false;
  };
  // The first angle from the target on, step by step, at which the turned part fits, in
  // [0, 360); absent when none does.
  std::optional<double> girar_ate_caber(Layout& layout, int indice, double alvo_graus,
                                        const OpcoesDeGiro& opcoes) const;
  std::optional<double> girar_ate_caber(Layout& layout, int indice, double alvo_graus) const {
    return girar_ate_caber(layout, indice, alvo_graus, OpcoesDeGiro{});
  }

  // Pushes the part down, then left, in steps of 8 × passo and then passo; true when it moved.
  bool encaixar(Layout& layout, int indice, double passo_mm = 1.0, double folga_mm = 0.0) const;

  // Dragging: the farthest position toward `destino` from the valid `origem`, then sliding
  // along each free axis. The layout is not changed.
  Point aproximar(const Layout& layout, int indice, Point origem, Point destino, double folga_mm = 0.0) const;
  // The same for a group of start positions, in displacements of the whole group.
  Point aproximar_grupo(const Layout& layout, const PosicoesDoGrupo& inicio, Point origem, Point destino,
                        double folga_mm = 0.0) const;
};

}  // namespace ravelin
