/*
 * Turns each group of sheets handed over by gerar_desenhos into the text of one DXF drawing. A
 * fresh DesenhoDXF gets its layers first, then each sheet's outlines and labels moved right by
 * that sheet's dx, and last the summary lines. Nothing is written until the end, when the writer
 * turns the collected entities into text and reports a failure as an ExportError.
 */
#include "exporters/dxf_exporter.h"

#include <array>

#include "core/exceptions.h"
#include "core/layout.h"
#include "core/numeros.h"
#include "exporters/desenho_de_chapas.h"
#include "exporters/dxf_escritor.h"

namespace ravelin {

namespace {

constexpr std::array<CamadaDXF, 5> CAMADAS{{
    {"CHAPA", 8, "Contorno da chapa (referência, não cortar)"},
    {"CORTE", 1, "Perfil externo das peças"},
    {"FUROS", 3, "Contornos internos"},
    {"TEXTO", 7, "Identificação das peças"},
    {"INFO", 4, "Resumo do job"},
}};

Contour deslocado(const Contour& anel, double dx) {
  Contour c = anel;
  for (Point& p : c) p.x += dx;
  return c;
}

// Geometry arrives in the sheet's own coordinates, so dx has to be added to each x drawn here; y
// is left as it is. A new entity that forgets dx would land on the first sheet of the group.
void desenhar_chapa(EspacoDXF& modelo, const Layout& layout, double dx, const ExportContext& contexto) {
  const Sheet& chapa = *layout.sheet;
  if (contexto.incluir_contorno_chapa) {
    const double w = chapa.largura_mm, h = chapa.altura_mm;
    modelo.polilinha_fechada({{dx, 0}, {dx + w, 0}, {dx + w, h}, {dx, h}}, "CHAPA");
    const double recuo = chapa.recuo_util_mm();
    // With dx 3100 and a setback of 10 the dashed usable area starts at (3110, 10). Without a
    // setback no second rectangle is drawn.
    if (recuo > 0) {
      const double x0 = dx + recuo, y0 = recuo, x1 = x0 + chapa.largura_util_mm(), y1 = y0 + chapa.altura_util_mm();
      modelo.polilinha_fechada({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, "CHAPA", "DASHED");
    }
  }
  for (const Placement& p : layout.placements) {
    const Polygon contorno = p.geometry();
    const std::vector<Contour> aneis = contour_points(contorno, false);
    // The first ring is the outer profile and the rest are holes, so the layer follows from the
    // index.
    for (std::size_t i = 0; i < aneis.size(); ++i)
      modelo.polilinha_fechada(deslocado(aneis[i], dx), i == 0 ? "CORTE" : "FUROS");
    if (contexto.incluir_rotulos) {
      const Point dentro = representative_point(contorno);
      modelo.texto({dentro.x + dx, dentro.y}, altura_do_rotulo(contorno, 0.15, 3, 12), p.nome(), "TEXTO");
    }
  }
}

std::vector<std::string> resumo(const std::vector<ChapaNoDesenho>& chapas, const ExportContext& contexto) {
  std::vector<std::string> linhas{
      "Ravelin — " + contexto.nome_projeto,
      "Chapa(s): " + std::to_string(chapas.size()) + "   Peças: " + std::to_string(pecas_no_desenho(chapas)),
      "Kerf: " + texto_curto(contexto.kerf_mm()) + " mm   Compensação: " +
          std::string(valor(contexto.config.compensacao_kerf)),
  };
  if (contexto.machine) linhas.push_back("Máquina: " + contexto.machine->descricao());
  for (const auto& c : chapas)
    linhas.push_back("Chapa " + std::to_string(c.layout->numero) + ": " + c.layout->sheet->descricao() +
                     " — aproveitamento " + texto_fixo(c.layout->aproveitamento() * 100, 1) + "%");
  // Parts that did not make it into the drawing are listed last, after the line of each sheet.
  for (const std::string& fora : pecas_fora_do_desenho(chapas)) linhas.push_back(fora);
  return linhas;
}

}  // namespace

DXFExporter::DXFExporter() {
  nome = "dxf";
  rotulo = "AutoCAD DXF (universal)";
  extensao = ".dxf";
}

std::vector<ArquivoExportado> DXFExporter::gerar(const std::vector<Layout>& layouts, const ExportContext& contexto) {
  return gerar_desenhos(layouts, contexto, [&](const std::vector<ChapaNoDesenho>& chapas) {
    DesenhoDXF desenho;
    desenho.camadas(CAMADAS);
    for (const auto& c : chapas) desenhar_chapa(desenho.modelo(), *c.layout, c.dx, contexto);
    if (contexto.incluir_cabecalho) {
      const std::vector<std::string> linhas = resumo(chapas, contexto);
      // The position depends on the total number of lines as well as on the index, so the list
      // must be complete before the first line is placed.
      for (std::size_t i = 0; i < linhas.size(); ++i)
        desenho.modelo().texto(posicao_do_resumo(chapas, i, linhas.size()), 8, linhas[i], "INFO");
    }
    return desenho.texto_ou_falha("DXF");
  });
}

}  // namespace ravelin
