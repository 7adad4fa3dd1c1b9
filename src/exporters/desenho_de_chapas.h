#pragma once
// What the drawing writers (DXF, DXF-AAMA, SVG) share: sheets side by side in one document
// or one document per sheet, the label size and place, and the summary's position.
#include <functional>
#include <string>
#include <vector>

#include "exporters/base_exporter.h"

namespace ravelin {

class Polygon;
struct Point;

// A layout of a document and the X offset it is drawn at.
struct ChapaNoDesenho {
  const Layout* layout;
  double dx;
  std::vector<std::string> fora{};  // what gerar_desenhos left out of it, and why
};

// One document per layout (named by nome_chapa) when the context asks for it, else one
// document of every layout; the first layout at X 0, each further one shifted right by
// 1.1 × the widths of the sheets before it. A part kept as stored with an outline the kernel
// refuses is left out of the drawing as it is left out of the tool path.
std::vector<ArquivoExportado> gerar_desenhos(const std::vector<Layout>& layouts, const ExportContext& contexto,
                                             const std::function<std::string(const std::vector<ChapaNoDesenho>&)>& documento);

// max(minimo, min(maximo, fator × the smaller side of the outline's box)).
double altura_do_rotulo(const Polygon& contorno, double fator, double minimo, double maximo);

// The highest sheet of the document.
double maior_altura(const std::vector<ChapaNoDesenho>& chapas);

// Where line i (from 0) of n summary lines starts: above the highest sheet, the first
// line highest.
Point posicao_do_resumo(const std::vector<ChapaNoDesenho>& chapas, std::size_t i, std::size_t n);

// The placements of the document's layouts.
std::size_t pecas_no_desenho(const std::vector<ChapaNoDesenho>& chapas);

// "A peça '<nome>' não foi cortada: <recusa>" once for each part the document leaves out.
std::vector<std::string> pecas_fora_do_desenho(const std::vector<ChapaNoDesenho>& chapas);

}  // namespace ravelin
