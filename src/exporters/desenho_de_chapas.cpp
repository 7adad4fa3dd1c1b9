/*
 * Arranges layouts into drawing documents and leaves the text of the format to the caller's
 * documento. gerar_desenhos checks the positions, replaces each layout that holds refused parts by
 * a trimmed copy, and hands over the resulting list whole or one sheet at a time. The other
 * functions work out label heights, summary positions and counts from what a document holds.
 */
#include "exporters/desenho_de_chapas.h"

#include <algorithm>

#include "core/geometry.h"
#include "core/layout.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/toolpath_geracao.h"

namespace ravelin {

std::vector<ArquivoExportado> gerar_desenhos(const std::vector<Layout>& layouts, const ExportContext& contexto,
                                             const std::function<std::string(const std::vector<ChapaNoDesenho>&)>& documento) {
  // A position that is not a number, or lies beyond the geometry's range, would be written as
  // "inf" or "nan", or fail deep in the geometry with a text of its own.
  for (const Layout& l : layouts) exigir_posicoes(l);
  std::vector<Layout> sem_recusadas;  // copies only of the layouts that lose a placement
  // Room for every layout up front: a reallocation would leave the c.layout pointers into this
  // vector dangling.
  sem_recusadas.reserve(layouts.size());
  std::vector<ChapaNoDesenho> chapas;
  double dx = 0;
  for (const Layout& l : layouts) {
    ChapaNoDesenho c{&l, dx};
    if (std::optional<Layout> cortado = sem_pecas_recusadas(l, c.fora)) {
      sem_recusadas.push_back(std::move(*cortado));
      c.layout = &sem_recusadas.back();
    }
    chapas.push_back(std::move(c));
    // Three sheets 1000 mm wide start at X 0, 1100 and 2200.
    dx += 1.1 * l.sheet->largura_mm;
  }
  std::vector<ArquivoExportado> arquivos;
  if (contexto.arquivo_por_chapa) {
    for (ChapaNoDesenho& c : chapas) {
      c.dx = 0.0;
      arquivos.emplace_back(BaseExporter::nome_chapa(*c.layout, layouts.size()), documento({c}));
    }
    return arquivos;
  }
  arquivos.emplace_back("", documento(chapas));
  return arquivos;
}

double altura_do_rotulo(const Polygon& contorno, double fator, double minimo, double maximo) {
  const Bounds b = bounds(contorno);
  // With fator 0.1 and limits 2 and 10, a 50 × 300 box gives 5 and a 10 × 300 box is raised to 2.
  return std::max(minimo, std::min(maximo, fator * std::min(b.width(), b.height())));
}

double maior_altura(const std::vector<ChapaNoDesenho>& chapas) {
  double h = 0;
  for (const auto& c : chapas) h = std::max(h, c.layout->sheet->altura_mm);
  return h;
}

Point posicao_do_resumo(const std::vector<ChapaNoDesenho>& chapas, std::size_t i, std::size_t n) {
  // With three lines over a sheet 1000 mm high, the lines start at Y 1076, 1064 and 1052.
  return {0.0, maior_altura(chapas) + 40 + static_cast<double>(n - i) * 12};
}

std::size_t pecas_no_desenho(const std::vector<ChapaNoDesenho>& chapas) {
  std::size_t n = 0;
  for (const auto& c : chapas) n += c.layout->placements.size();
  return n;
}

std::vector<std::string> pecas_fora_do_desenho(const std::vector<ChapaNoDesenho>& chapas) {
  std::vector<std::string> out;
  for (const auto& c : chapas)
    for (const std::string& a : c.fora)
      if (std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
  return out;
}

}  // namespace ravelin
