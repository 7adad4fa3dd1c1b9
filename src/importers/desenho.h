#pragma once
// The steps the drawing readers share once their paths are flattened in millimetres:
// joining, outlines with holes, the "arquivo" grouping and the parts.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "importers/resultado_importacao.h"

namespace ravelin {

struct TextosDoDesenho {
  std::function<std::string(std::size_t abertos)> abertos;  // warning when some paths stay open
  std::string sem_contorno_fechado;                         // failure when none closes
  std::string agrupamento_arquivo;                          // warning of the "arquivo" grouping; empty: none
};

// Fills `r` (whose warnings so far stay first) from the paths, or raises ImportFailure.
// The paths are consumed: a large drawing is not held twice. `par_impar`: for each path,
// whether the drawing fills it by the even-odd rule (empty: none does).
void concluir_desenho(std::vector<Contour> caminhos, const ImportOptions& opcoes, const std::filesystem::path& caminho,
                      const TextosDoDesenho& textos, ImportResult& r, std::vector<bool> par_impar = {});

}  // namespace ravelin
