#pragma once
// Reusable remnants of a finished layout: the maximal free rectangles of the usable area,
// those that pass the commercial thresholds chosen greedily (largest first, no material
// shared), optionally grown into L, step or T outlines. The rectangle path runs no polygon
// boolean: the compactness scores call it for every evaluation of a search.
#include <optional>
#include <vector>

#include "core/nesting_config.h"
#include "nesting/rect.h"
#include "nesting/sobra.h"

namespace ravelin {

class Layout;

inline constexpr double SOBREPOSICAO_MAXIMA_MM2 = 1.0;  // shared area that is no overlap
inline constexpr int MAX_VERTICES_SOBRA = 8;            // most vertices of a grown outline

// Maximal free rectangles of the layout's usable area once every placement's box (grown by
// folga_mm) is taken out; largest area first, equal areas in the packer's order.
std::vector<Rect> retangulos_livres(const Layout& layout, double folga_mm = 0.0);

// Area, least side and, when set, side ratio of the configuration.
bool passa_teste_comercial(const Rect& r, const NestingConfig& config);

// The chosen remnant rectangles, largest first; at most `limite`, else the configuration's
// maximo_sobras_por_chapa.
std::vector<Rect> rects_aproveitaveis(const Layout& layout, const NestingConfig& config = NestingConfig(),
                                      std::optional<int> limite = std::nullopt);

std::vector<Sobra> identificar_sobras(const Layout& layout, const NestingConfig& config = NestingConfig(),
                                      std::optional<int> limite = std::nullopt);

// The remnant sheets of identificar_sobras, in the same order.
std::vector<SheetPtr> extrair_sobras(const Layout& layout, const NestingConfig& config = NestingConfig(),
                                     std::optional<int> limite = std::nullopt);

// Every layout's remnants in layout order; at most limite_por_chapa each (4, not the
// configuration's maximum).
std::vector<Sobra> identificar_sobras_do_job(const std::vector<Layout>& layouts,
                                             const NestingConfig& config = NestingConfig(),
                                             int limite_por_chapa = 4);

}  // namespace ravelin
