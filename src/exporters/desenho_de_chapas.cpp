#include "exporters/desenho_de_chapas.h"

#include <algorithm>

#include "core/geometry.h"
#include "core/layout.h"
#include "exporters/gcode/base_post_processor.h"

namespace ravelin {

std::vector<ArquivoExportado> gerar_desenhos(const std::vector<Layout>& layouts, const ExportContext& contexto,
                                             const std::function<std::string(const std::vector<ChapaNoDesenho>&)>& documento) {
  // A position that is not a number, or lies beyond the geometry's range, would be written as
  // "inf" or "nan", or fail deep in the geometry with a text of its own.
  for (const Layout& l : layouts) exigir_posicoes(l);
  std::vector<ArquivoExportado> arquivos;
  if (contexto.arquivo_por_chapa) {
    for (const Layout& l : layouts)
      arquivos.emplace_back(BaseExporter::nome_chapa(l, layouts.size()), documento({{&l, 0.0}}));
    return arquivos;
  }
  std::vector<ChapaNoDesenho> chapas;
  double dx = 0;
  for (const Layout& l : layouts) {
    chapas.push_back({&l, dx});
    dx += 1.1 * l.sheet->largura_mm;
  }
  arquivos.emplace_back("", documento(chapas));
  return arquivos;
}

double altura_do_rotulo(const Polygon& contorno, double fator, double minimo, double maximo) {
  const Bounds b = bounds(contorno);
  return std::max(minimo, std::min(maximo, fator * std::min(b.width(), b.height())));
}

double maior_altura(const std::vector<ChapaNoDesenho>& chapas) {
  double h = 0;
  for (const auto& c : chapas) h = std::max(h, c.layout->sheet->altura_mm);
  return h;
}

Point posicao_do_resumo(const std::vector<ChapaNoDesenho>& chapas, std::size_t i, std::size_t n) {
  return {0.0, maior_altura(chapas) + 40 + static_cast<double>(n - i) * 12};
}

std::size_t pecas_no_desenho(const std::vector<ChapaNoDesenho>& chapas) {
  std::size_t n = 0;
  for (const auto& c : chapas) n += c.layout->placements.size();
  return n;
}

}  // namespace ravelin
