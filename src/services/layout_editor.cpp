/*
 * Each adjustment builds a candidate placement, tests it in `cabe`, and writes it into the list
 * only when the test passes. Single moves, turns and the push toward the corner reach the list
 * through `aplicar`, while `mover_grupo` writes first and restores on failure. Dragging changes
 * nothing: `aproximar` treats one part as a group of one, and `aproximar_grupo` asks `Grupo` how
 * far a displacement can go. `Grupo` answers by bisection between a displacement that fits and one
 * that doesn't, then closes the remaining gap using real outline distances. Placements are
 * identified by their position in the list, so an index held by a caller goes stale after
 * `remover`.
 */
#include "services/layout_editor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/exceptions.h"
#include "core/numeros.h"

namespace ravelin {

namespace {

// In degrees; used for the rotation policy and for recognising the angle a part already has.
constexpr double TOLERANCIA_ANGULO = 1e-6;

// A negative clearance counts as zero, which sends `cabe` to its overlap test instead of its
// distance test.
double folga_efetiva(double folga_mm) { return std::max(0.0, folga_mm); }

void conferir_indice(const Layout& layout, int indice) {
  if (indice < 0 || indice >= static_cast<int>(layout.placements.size()))
    throw ValidationError("Peça " + std::to_string(indice) + " não existe neste layout.");
}

// The comparisons are strict, so boxes exactly `m` apart still count as meeting and go on to the
// outline test. With m = 5, a box ending at x = 100 and one starting at 105 meet; one starting at
// 105.1 doesn't.
bool caixas_se_encontram(const Bounds& a, const Bounds& b, double m) {
  return !(a.maxx + m < b.minx || b.maxx + m < a.minx || a.maxy + m < b.miny || b.maxy + m < a.miny);
}

// The group as one body moved by a displacement: the members never meet each other.
class Grupo {
 public:
  // Copies each member's placement and pairs it with the given start position, which may differ
  // from where the layout has it now. An index outside the list throws here, before any search
  // starts.
  Grupo(const Layout& layout, const PosicoesDoGrupo& inicio, double folga_mm)
      : layout_(layout), folga_(folga_efetiva(folga_mm)) {
    for (const auto& [indice, posicao] : inicio) {
      membros_.push_back({indice, posicao, LayoutEditor::peca(layout, indice)});
      indices_.insert(indice);
    }
  }

  // Members ignore one another through `indices_`, so only the sheet and the other placements can
  // refuse a displacement. An empty group fits anywhere.
  bool cabe(Point d) const {
    return std::all_of(membros_.begin(), membros_.end(), [&](const Membro& m) {
      return LayoutEditor::cabe(layout_, m.indice, movido(m, d), folga_, indices_);
    });
  }

  // The smallest outline distance from the moved group to every other placement,
  // engravings included, less the clearance.
  double sobra(Point d) const {
    // Stays infinite when nothing lies outside the group; `encostar` then stops, because the value
    // exceeds the remaining path.
    double menor = std::numeric_limits<double>::infinity();
    for (const auto& m : membros_) {
      Polygon contorno = movido(m, d).geometry();
      for (int i = 0; i < static_cast<int>(layout_.placements.size()); ++i)
        if (!indices_.count(i)) menor = std::min(menor, distance_between(contorno, layout_.placements[i].geometry()));
    }
    return menor - folga_;
  }

  // From a displacement that fits toward b: bisection, then the contact refinement.
  Point avancar(Point a, Point b) const {
    // The end point is tested alone, so a group may pass over an obstacle to reach free space
    // behind it.
    if (cabe(b)) return b;
    // The longer axis turns the fraction interval into millimetres. For a 100 mm move, 14 halvings
    // leave about 0.006 mm, below the 0.01 tolerance; the limit of 20 halvings reaches that
    // tolerance for moves up to about 10 485 mm.
    const double d = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    double baixo = 0.0, alto = 1.0;
    for (int i = 0; i < LayoutEditor::MAX_BISSECCOES; ++i) {
      if ((alto - baixo) * d <= LayoutEditor::TOLERANCIA_ENCOSTE_MM) break;
      // `baixo` holds a fraction that fits and `alto` one that doesn't. Fraction 0 is never
      // tested, so `a` must already fit; otherwise the search may return an invalid position.
      const double meio = (baixo + alto) / 2;
      (cabe(entre(a, b, meio)) ? baixo : alto) = meio;
    }
    return encostar(entre(a, b, baixo), b);
  }

 private:
  struct Membro {
    int indice;
    Point inicio;
    Placement atual;
  };

  // `inicio` plus the displacement is an absolute position, so each test starts from the copied
  // placement and no rounding builds up between tries.
  static Placement movido(const Membro& m, Point d) { return m.atual.moved(m.inicio.x + d.x, m.inicio.y + d.y); }
  static Point entre(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

  // Closes the gap left by the bisection: each advance covers exactly the spare clearance.
  Point encostar(Point atual, Point b) const {
    const double comprimento = std::hypot(b.x - atual.x, b.y - atual.y);
    // Avoids dividing by zero when the bisection has ended on the target itself.
    if (comprimento <= 1e-12) return atual;
    const Point u{(b.x - atual.x) / comprimento, (b.y - atual.y) / comprimento};
    for (int i = 0; i < LayoutEditor::MAX_REFINAMENTOS; ++i) {
      const double s = sobra(atual);
      // Travelling `s` can shorten an outline distance by at most `s`, so the clearance survives
      // the advance. At 5.008 mm from a neighbour with 5 mm clearance, `s` is 0.008. A slanted
      // approach closes only part of that, hence the repeats. A spare longer than the path means
      // the neighbours aren't what stopped the move.
      if (s <= LayoutEditor::PRECISAO_ENCOSTE_MM || s > comprimento) break;
      const Point candidato{atual.x + u.x * s, atual.y + u.y * s};
      // The distances ignore the sheet edge, so the full rule has to confirm the advance.
      if (!cabe(candidato)) break;
      atual = candidato;
    }
    return atual;
  }

  // Held by reference: the layout must outlive the group and stay unchanged while it is used.
  const Layout& layout_;
  double folga_;
  std::vector<Membro> membros_;
  std::set<int> indices_;
};

}  // namespace

const Placement& LayoutEditor::peca(const Layout& layout, int indice) {
  conferir_indice(layout, indice);
  return layout.placements[static_cast<std::size_t>(indice)];
}

// Tests run from cheap to costly: usable area, box against box, then outlines. An engraving only
// has to lie inside the usable area, and parts ignore engravings in return.
bool LayoutEditor::cabe(const Layout& layout, int indice, const Placement& candidato, double folga_mm,
                        const std::set<int>& ignorar) {
  const Bounds c = candidato.bounds();
  const Point u = layout.sheet->origem_util();
  const double ux1 = u.x + layout.sheet->largura_util_mm();
  const double uy1 = u.y + layout.sheet->altura_util_mm();
  if (c.minx < u.x - TOUCH_TOL || c.miny < u.y - TOUCH_TOL || c.maxx > ux1 + TOUCH_TOL || c.maxy > uy1 + TOUCH_TOL)
    return false;
  if (candidato.eh_gravacao()) return true;

  const double m = folga_efetiva(folga_mm);
  std::optional<Polygon> contorno;  // built only when a neighbour's box comes near
  for (int i = 0; i < static_cast<int>(layout.placements.size()); ++i) {
    const Placement& outro = layout.placements[static_cast<std::size_t>(i)];
    if (i == indice || ignorar.count(i) || outro.eh_gravacao()) continue;
    if (!caixas_se_encontram(c, outro.bounds(), m)) continue;
    if (!contorno) contorno = candidato.geometry();
    // At zero clearance a distance can't tell touching from overlapping, so the overlap test
    // decides and parts may share an edge. With a clearance of 5 mm, a neighbour is refused below
    // 5 less `TOUCH_TOL`.
    if (m > 0 ? distance_between(*contorno, outro.geometry()) < m - TOUCH_TOL
              : polygons_overlap(*contorno, outro.geometry()))
      return false;
  }
  return true;
}

bool LayoutEditor::aplicar(Layout& layout, int indice, const Placement& candidato, double folga_mm) {
  // `cabe` doesn't check the index, so it must be checked before the write below.
  conferir_indice(layout, indice);
  if (!cabe(layout, indice, candidato, folga_mm)) return false;
  layout.placements[static_cast<std::size_t>(indice)] = candidato;
  return true;
}

bool LayoutEditor::posicao_valida(const Layout& layout, int indice, double x_mm, double y_mm, double folga_mm,
                                  const std::set<int>& ignorar) {
  return cabe(layout, indice, peca(layout, indice).moved(x_mm, y_mm), folga_mm, ignorar);
}

Placement LayoutEditor::remover(Layout& layout, int indice) {
  // Copied before the erase, since `peca` returns a reference into the list. Later placements move
  // down one index.
  Placement removida = peca(layout, indice);
  layout.placements.erase(layout.placements.begin() + indice);
  return removida;
}

std::vector<std::string> LayoutEditor::validar(const Layout& layout) {
  std::vector<std::string> problemas;
  for (const auto& [a, b] : layout.sobreposicoes())
    problemas.push_back("As peças '" + layout.placements[a].nome() + "' e '" + layout.placements[b].nome() +
                        "' estão sobrepostas.");
  for (int i : layout.fora_da_chapa())
    problemas.push_back("A peça '" + layout.placements[i].nome() + "' está fora da área útil da chapa.");
  return problemas;
}

bool LayoutEditor::mover(Layout& layout, int indice, double x_mm, double y_mm, double folga_mm) const {
  return aplicar(layout, indice, peca(layout, indice).moved(x_mm, y_mm), folga_mm);
}

bool LayoutEditor::mover_grupo(Layout& layout, const PosicoesDoGrupo& destinos, double folga_mm) const {
  if (destinos.empty()) return false;
  std::vector<std::pair<int, Placement>> guardadas;
  // Every index is checked while saving, so a bad one throws before any placement has moved.
  for (const auto& [indice, _] : destinos) guardadas.emplace_back(indice, peca(layout, indice));
  for (const auto& [indice, destino] : destinos)
    layout.placements[static_cast<std::size_t>(indice)] =
        layout.placements[static_cast<std::size_t>(indice)].moved(destino.x, destino.y);
  // Tested only once all members stand at their destinations, so two parts can swap places. Unlike
  // in `Grupo`, members are also tested against each other here.
  const bool todos = std::all_of(destinos.begin(), destinos.end(), [&](const auto& par) {
    return cabe(layout, par.first, layout.placements[static_cast<std::size_t>(par.first)], folga_mm);
  });
  if (!todos)
    for (auto& [indice, guardada] : guardadas) layout.placements[static_cast<std::size_t>(indice)] = guardada;
  return todos;
}

bool LayoutEditor::girar(Layout& layout, int indice, double angulo_graus, double folga_mm,
                         bool respeitar_politica) const {
  const Placement& atual = peca(layout, indice);
  if (respeitar_politica && !permite(atual.part->rotacao_permitida, angulo_graus, TOLERANCIA_ANGULO)) return false;
  const Point antes = centroid(atual.geometry());
  Placement girada = atual.rotated(angulo_graus);
  const Point depois = centroid(girada.geometry());
  // Shifts the turned part so its centroid returns to where it was. If it went from (100, 50) to
  // (90, 60), the part moves by +10 in x and -10 in y.
  return aplicar(layout, indice, girada.moved(girada.x_mm + antes.x - depois.x, girada.y_mm + antes.y - depois.y),
                 folga_mm);
}

std::optional<double> LayoutEditor::girar_ate_caber(Layout& layout, int indice, double alvo_graus,
                                                    const OpcoesDeGiro& opcoes) const {
  const double atual = peca(layout, indice).angulo_graus;
  const double passo = opcoes.passo_busca_graus == 0.0 ? 1.0 : std::abs(opcoes.passo_busca_graus);
  const double sentido = opcoes.sentido >= 0 ? 1.0 : -1.0;
  // Enough tries for a full circle: a step of 1 gives 361, a step of 7 gives 52. The count stays a
  // double, so a tiny step can't overflow an integer.
  const double tentativas = arredondar(360.0 / passo) + 1;
  for (double k = 0; k < tentativas; ++k) {
    const double angulo = alvo_graus + sentido * passo * k;
    const double voltas = (angulo - atual) / 360.0;
    // Skips the angle the part already has, whole turns included: from 90, a try at 450 is one
    // full turn away. Otherwise the search could succeed without turning anything.
    if (std::abs(voltas - std::round(voltas)) * 360.0 <= TOLERANCIA_ANGULO) continue;
    if (girar(layout, indice, angulo, opcoes.folga_mm, opcoes.respeitar_politica)) return mod_piso(angulo, 360.0);
  }
  return std::nullopt;
}

bool LayoutEditor::encaixar(Layout& layout, int indice, double passo_mm, double folga_mm) const {
  // Called only for its index check, as the loops below read the list directly.
  peca(layout, indice);
  bool moveu = false;
  for (double passo : {8 * passo_mm, passo_mm}) {
    // Written this way so that a NaN step is skipped along with zero and negative ones.
    if (!(passo > 0)) continue;
    for (bool eixo_y : {true, false})
      for (int i = 0; i < MAX_PASSOS_ENCAIXE; ++i) {
        const Placement& p = layout.placements[static_cast<std::size_t>(indice)];
        Placement candidato = eixo_y ? p.moved(p.x_mm, p.y_mm - passo) : p.moved(p.x_mm - passo, p.y_mm);
        // Each accepted step becomes the start of the next, and the first refusal ends that
        // direction. With 21 mm free below and a step of 1, the coarse pass goes down 16 and the
        // fine pass the other 5.
        if (!aplicar(layout, indice, candidato, folga_mm)) break;
        moveu = true;
      }
  }
  return moveu;
}

Point LayoutEditor::aproximar(const Layout& layout, int indice, Point origem, Point destino, double folga_mm) const {
  // The displacement is measured from `origem`, not from the stored position. From (10, 20) toward
  // (60, 20), a reached displacement of (30, 0) gives (40, 20).
  Point d = aproximar_grupo(layout, {{indice, origem}}, {0.0, 0.0}, {destino.x - origem.x, destino.y - origem.y},
                            folga_mm);
  return {origem.x + d.x, origem.y + d.y};
}

Point LayoutEditor::aproximar_grupo(const Layout& layout, const PosicoesDoGrupo& inicio, Point origem,
                                    Point destino, double folga_mm) const {
  const Grupo grupo(layout, inicio, folga_mm);
  if (grupo.cabe(destino)) return destino;
  Point alcancado = grupo.avancar(origem, destino);
  // After the straight path is blocked, x is tried with y held, then y from wherever x ended.
  // Stopped at (20, 12) on the way to (50, 30), it first heads for (50, 12). An axis within the
  // tolerance of its target is left alone.
  if (std::abs(alcancado.x - destino.x) > TOLERANCIA_ENCOSTE_MM)
    alcancado = grupo.avancar(alcancado, {destino.x, alcancado.y});
  if (std::abs(alcancado.y - destino.y) > TOLERANCIA_ENCOSTE_MM)
    alcancado = grupo.avancar(alcancado, {alcancado.x, destino.y});
  return alcancado;
}

}  // namespace ravelin
