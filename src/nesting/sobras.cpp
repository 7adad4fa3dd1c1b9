/*
 * Turns the empty space of a finished layout into remnants. Each placement's box, grown by half
 * the kerf, is carved out of the usable area; the free rectangles left are sorted, filtered and
 * picked greedily. The picks may then be grown into outlines, and each is paired with a stock
 * sheet record. The sheet-only and whole-job functions just repackage that result, so the choice
 * is made in one place.
 */
#include "nesting/sobras.h"

#include <algorithm>
#include <cstdint>

#include "core/layout.h"
#include "core/numeros.h"
#include "nesting/crescer_sobra.h"
#include "nesting/maxrects.h"

namespace ravelin {

namespace {

std::string inteiro(double v) { return texto_fixo(v, 0); }

// Shared material above the tolerance: the same piece is never catalogued twice.
bool sobrepoe(const Rect& a, const Rect& b) {
  // Negative when the boxes are apart on that axis. Both signs are tested because two negatives
  // multiply to a positive: boxes 20 mm apart both ways would give 400 mm² of false overlap.
  const double w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
  const double h = std::min(a.top(), b.top()) - std::max(a.y, b.y);
  return w > 0.0 && h > 0.0 && w * h > SOBREPOSICAO_MAXIMA_MM2;
}

// With thresholds set to 0 a sliver could pass that the stock cannot record (its size,
// rounded to hundredths, would be 0).
bool armazenavel(const Rect& r) { return arredondar(r.w, 2) > 0.0 && arredondar(r.h, 2) > 0.0; }

SheetPtr sheet_da_sobra(const Layout& layout, const Rect& r, int i) {
  const Sheet& origem = *layout.sheet;
  SheetCampos c;
  c.nome = "Sobra " + origem.nome + " #" + std::to_string(layout.numero) + "." + std::to_string(i) +
           " (" + inteiro(r.w) + "x" + inteiro(r.h) + ")";
  c.largura_mm = arredondar(r.w, 2);
  c.altura_mm = arredondar(r.h, 2);
  c.espessura_mm = origem.espessura_mm;
  c.material = origem.material;
  c.quantidade = 1;
  c.eh_sobra = true;
  c.id_sobra_origem = layout.id;
  return Sheet::criar(std::move(c));
}

// An empty ring stays empty, which keeps the remnant marked as a plain rectangle.
Contour arredondado(const Contour& anel) {
  Contour saida;
  saida.reserve(anel.size());
  for (const Point& p : anel) saida.push_back({arredondar(p.x, 3), arredondar(p.y, 3)});
  return saida;
}

}  // namespace

namespace {

// The free rectangles; with a configuration, only those that can still pass its side and
// area thresholds are followed through the splits (the search calls this per evaluation).
std::vector<Rect> livres_da_chapa(const Layout& layout, double folga_mm, const NestingConfig* limiares) {
  const Sheet& s = *layout.sheet;
  const Point o = s.origem_util();
  if (!(s.largura_util_mm() > FIT_TOL) || !(s.altura_util_mm() > FIT_TOL)) return {};
  MaxRectsBin bin(o.x, o.y, s.largura_util_mm(), s.altura_util_mm());
  // Dropping small rectangles early is only for choosing; retangulos_livres passes null and so
  // gets the narrow ones too, which the growing step receives.
  if (limiares) bin.descartar_menores(limiares->lado_minimo_sobra_mm, limiares->area_minima_sobra_mm2);
  for (const auto& p : layout.placements) {
    // The clearance goes on all four sides, hence twice in width and height: a 100 mm wide box
    // with 1.5 mm removes 103 mm.
    const Bounds b = p.bounds();
    bin.remover_area(Rect{b.minx - folga_mm, b.miny - folga_mm, b.width() + 2 * folga_mm,
                          b.height() + 2 * folga_mm});
  }
  std::vector<Rect> livres = bin.livres();
  // The greedy choice depends on this order.
  std::stable_sort(livres.begin(), livres.end(),
                   [](const Rect& a, const Rect& b) { return a.area() > b.area(); });
  return livres;
}

}  // namespace

std::vector<Rect> retangulos_livres(const Layout& layout, double folga_mm) {
  return livres_da_chapa(layout, folga_mm, nullptr);
}

bool passa_teste_comercial(const Rect& r, const NestingConfig& config) {
  if (r.area() < config.area_minima_sobra_mm2) return false;
  const double curto = std::min(r.w, r.h), longo = std::max(r.w, r.h);
  if (curto < config.lado_minimo_sobra_mm) return false;
  // A maximum of 0 turns the ratio test off. With a maximum of 10, 1200 × 100 gives 12 and fails.
  // The zero check avoids a division by zero.
  if (config.razao_maxima_sobra != 0.0 && curto > 0.0) return longo / curto <= config.razao_maxima_sobra;
  return true;
}

std::vector<Rect> rects_aproveitaveis(const Layout& layout, const NestingConfig& config,
                                      std::optional<int> limite) {
  // An explicit limit wins even when it is 0, which yields no remnants.
  const int teto = limite.value_or(config.maximo_sobras_por_chapa);
  std::vector<Rect> escolhidos;
  if (teto <= 0) return escolhidos;
  for (const Rect& r : livres_da_chapa(layout, config.kerf_mm / 2, &config)) {
    if (static_cast<int>(escolhidos.size()) >= teto) break;
    if (!passa_teste_comercial(r, config) || !armazenavel(r)) continue;
    // Maximal rectangles often share a corner. A 600 × 600 part at the origin of a 1000 × 800
    // area, without clearance, leaves 400 × 800 and 1000 × 200, sharing 400 × 200: the first is
    // kept, the second dropped whole, not trimmed.
    if (std::any_of(escolhidos.begin(), escolhidos.end(), [&](const Rect& e) { return sobrepoe(r, e); }))
      continue;
    escolhidos.push_back(r);
  }
  return escolhidos;
}

std::vector<Sobra> identificar_sobras(const Layout& layout, const NestingConfig& config,
                                      std::optional<int> limite) {
  const std::vector<Rect> escolhidos = rects_aproveitaveis(layout, config, limite);
  // Matched to the chosen rectangles by index; the entries stay empty when growing is off.
  std::vector<Contour> contornos(escolhidos.size());
  if (config.sobras_irregulares && !escolhidos.empty())
    contornos = crescer_sobras(escolhidos, retangulos_livres(layout, config.kerf_mm / 2), config);
  std::vector<Sobra> sobras;
  sobras.reserve(escolhidos.size());
  for (std::size_t i = 0; i < escolhidos.size(); ++i) {
    const Rect& r = escolhidos[i];
    // The Sobra keeps the unrounded size while its sheet holds hundredths. Numbering starts at 1
    // on each layout.
    sobras.push_back(Sobra{r.x, r.y, r.w, r.h, sheet_da_sobra(layout, r, static_cast<int>(i) + 1),
                           layout.numero, arredondado(contornos[i])});
  }
  return sobras;
}

std::vector<SheetPtr> extrair_sobras(const Layout& layout, const NestingConfig& config,
                                     std::optional<int> limite) {
  std::vector<SheetPtr> sheets;
  for (Sobra& s : identificar_sobras(layout, config, limite)) sheets.push_back(std::move(s.sheet));
  return sheets;
}

std::vector<Sobra> identificar_sobras_do_job(const std::vector<Layout>& layouts,
                                             const NestingConfig& config, int limite_por_chapa) {
  std::vector<Sobra> todas;
  for (const Layout& l : layouts) {
    std::vector<Sobra> s = identificar_sobras(l, config, limite_por_chapa);
    todas.insert(todas.end(), std::make_move_iterator(s.begin()), std::make_move_iterator(s.end()));
  }
  return todas;
}

}  // namespace ravelin
