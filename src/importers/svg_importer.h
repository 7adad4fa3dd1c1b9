#pragma once
// The SVG part reader: document pixels (96 per inch, after the size, view box and every
// transform) to millimetres, curves linearised by their length, the drawing mirrored so
// that Y points up, and the paths rebuilt into parts.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "importers/base_importer.h"
#include "importers/limites.h"
#include "importers/svg_documento.h"

namespace ravelin {

inline constexpr int MAX_SEGMENTOS_CURVA = 200;

class SVGImporter : public BaseImporter {
 public:
  std::string nome() const override { return "svg"; }
  std::string rotulo() const override { return "SVG (Inkscape/Illustrator)"; }
  std::vector<std::string> extensoes() const override { return {".svg"}; }

  using BaseImporter::importar;
  ImportResult importar(const std::filesystem::path& caminho, const ImportOptions& opcoes) override;

  // The parser, loaded on first use; absent when it cannot be loaded.
  std::function<std::unique_ptr<AnalisadorSVG>()> carregar_analisador = carregar_analisador_svg;
  LimitesDeLeitura limites;
};

ImportResult importar_svg(const std::filesystem::path& caminho, const ImportOptions& opcoes = {});

// The subpaths of one path, each handed to `emitir` as it is made, with every point times
// `escala`: a curve of length L in n = ⌈L ÷ √(8 · tol · L)⌉ straight segments (4 to 200; 8
// when its length is unknown); subpaths of fewer than 2 points are dropped.
class Subcaminhos {
 public:
  Subcaminhos(double tol, double escala, OrcamentoDePontos& orcamento, std::function<void(Contour&&)> emitir)
      : tol_(tol), escala_(escala), orcamento_(orcamento), emitir_(std::move(emitir)) {}
  void segmento(const SegmentoSVG& s);
  void terminar();  // after the path's last segment

 private:
  void tomar(Point p);
  double tol_, escala_;
  OrcamentoDePontos& orcamento_;
  std::function<void(Contour&&)> emitir_;
  Contour atual_;
};

void subcaminhos_svg(const CaminhoSVG& caminho, double tol, double escala, OrcamentoDePontos& orcamento,
                     const std::function<void(Contour&&)>& emitir);

}  // namespace ravelin
