/*
 * Writes nested sheets as the text of SVG documents. The exporter hands the shared drawing code a
 * callback, which builds a whole document from the sheets it is given: header, title and
 * description, then one group holding every sheet at its own horizontal shift. That group turns
 * the Y axis over, so all that is drawn inside it uses layout coordinates, and only the labels
 * have to turn themselves back.
 */
#include "exporters/svg_exporter.h"

#include <algorithm>

#include "core/layout.h"
#include "core/numeros.h"
#include "exporters/desenho_de_chapas.h"
#include "exporters/texto_seguro.h"

namespace ravelin {

namespace {

namespace cores {
constexpr const char* CHAPA = "#c8c8c8";
// Outer contours and holes have different colours, so a program that sorts lines by colour can
// treat them apart.
constexpr const char* CORTE = "#ff0000";
constexpr const char* FURO = "#0066ff";
constexpr const char* TEXTO = "#666666";
constexpr const char* MARGEM = "#dddddd";
}  // namespace cores

std::string c4(double v) { return texto_fixo(v, 4); }

// The value goes in as it stands, so it must hold no quotes or markup; the callers here pass
// numbers and fixed words. Texts from records go into element content through texto_xml, which
// leaves quotes alone.
std::string atributo(const char* nome, const std::string& valor) { return std::string(" ") + nome + "=\"" + valor + "\""; }

void corpo(std::string& out, const Layout& layout, double dx, const ExportContext& contexto) {
  // The layout must have a sheet: the pointer is followed without a test.
  const Sheet& chapa = *layout.sheet;
  if (contexto.incluir_contorno_chapa) {
    out += "    <rect" + atributo("x", c4(dx)) + atributo("y", "0") + atributo("width", c4(chapa.largura_mm)) +
           atributo("height", c4(chapa.altura_mm)) + atributo("fill", "none") + atributo("stroke", cores::CHAPA) +
           atributo("stroke-width", texto_fixo(3 * TRACO_MM, 3)) + "/>\n";
    // The dashed rectangle of the usable area appears only when there is an inset to show.
    const double recuo = chapa.recuo_util_mm();
    if (recuo > 0)
      out += "    <rect" + atributo("x", c4(dx + recuo)) + atributo("y", c4(recuo)) +
             atributo("width", c4(chapa.largura_util_mm())) + atributo("height", c4(chapa.altura_util_mm())) +
             atributo("fill", "none") + atributo("stroke", cores::MARGEM) +
             atributo("stroke-width", texto_fixo(2 * TRACO_MM, 3)) + atributo("stroke-dasharray", "4,4") + "/>\n";
  }
  for (const Placement& p : layout.placements) {
    const Polygon contorno = p.geometry();
    const std::vector<Contour> aneis = contour_points(contorno, true);
    // The first ring is drawn in the cut colour, the others in the hole colour.
    for (std::size_t i = 0; i < aneis.size(); ++i) {
      std::string pontos;
      for (const Point& q : aneis[i]) {
        if (!pontos.empty()) pontos += ' ';
        pontos += c4(q.x + dx) + "," + c4(q.y);
      }
      out += "    <polyline" + atributo("points", pontos) + atributo("fill", "none") +
             atributo("stroke", i == 0 ? cores::CORTE : cores::FURO) + atributo("stroke-width", texto_fixo(TRACO_MM, 3)) +
             "/>\n";
    }
    if (contexto.incluir_rotulos) {
      const Point dentro = representative_point(contorno);
      // The label's own flip undoes that of the root group, or the text would be mirrored. Its y
      // is therefore negated: a point at 30 is written as -30 and lands on 30 again. Subtracting
      // from 0.0 gives a plain zero for y = 0, where a unary minus would give a negative zero.
      out += "    <text" + atributo("x", c4(dentro.x + dx)) + atributo("y", c4(0.0 - dentro.y)) +
             atributo("transform", "scale(1,-1)") + atributo("fill", cores::TEXTO) +
             atributo("font-family", "sans-serif") +
             atributo("font-size", texto_fixo(altura_do_rotulo(contorno, 0.14, 3, 10), 2)) +
             atributo("text-anchor", "middle") + ">" + texto_xml(p.nome()) + "</text>\n";
    }
  }
}

std::string fora_do_desenho(const std::vector<ChapaNoDesenho>& chapas) {
  std::string out;
  // Each note brings its own separator, so with none the description stays as it is.
  for (const std::string& fora : pecas_fora_do_desenho(chapas)) out += " · " + fora;
  return out;
}

std::string documento(const std::vector<ChapaNoDesenho>& chapas, const ExportContext& contexto) {
  double w = 0;
  // A lone sheet gives the document its exact width. With several, each takes 1.1 times its width,
  // which leaves a gap: two sheets of 1000 mm make 2200 mm.
  if (chapas.size() == 1)
    w = chapas[0].layout->sheet->largura_mm;
  else
    for (const auto& c : chapas) w += 1.1 * c.layout->sheet->largura_mm;
  const double h = maior_altura(chapas);
  // The number, description and yield in the header are those of the first sheet, so the list must
  // not be empty.
  const Layout& primeiro = *chapas.front().layout;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"\n";
  out += "     width=\"" + c4(w) + "mm\" height=\"" + c4(h) + "mm\"\n";
  // The view box repeats the size in millimetres, which makes one drawing unit one millimetre for
  // coordinates and stroke widths alike.
  out += "     viewBox=\"0 0 " + c4(w) + " " + c4(h) + "\">\n";
  out += "  <title>" + texto_xml(contexto.nome_projeto + " — chapa " + std::to_string(primeiro.numero)) + "</title>\n";
  out += "  <desc>" +
         texto_xml("Ravelin · " + primeiro.sheet->descricao() + " · aproveitamento " +
                   texto_fixo(primeiro.aproveitamento() * 100, 1) + "% · kerf " + texto_curto(contexto.kerf_mm()) +
                   " mm" + fora_do_desenho(chapas)) +
         "</desc>\n";
  // The scale acts first and the shift second: y = 0 falls on the bottom of the page and y = h on
  // its top.
  out += "  <g transform=\"translate(0," + c4(h) + ") scale(1,-1)\">\n";
  for (const auto& c : chapas) corpo(out, *c.layout, c.dx, contexto);
  out += "  </g>\n</svg>\n";
  return out;
}

}  // namespace

SVGExporter::SVGExporter() {
  nome = "svg";
  rotulo = "SVG (LightBurn / LaserGRBL)";
  extensao = ".svg";
}

std::vector<ArquivoExportado> SVGExporter::gerar(const std::vector<Layout>& layouts, const ExportContext& contexto) {
  return gerar_desenhos(layouts, contexto,
                        [&](const std::vector<ChapaNoDesenho>& chapas) { return documento(chapas, contexto); });
}

}  // namespace ravelin
