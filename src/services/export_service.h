#pragma once
// The single entry to file exports: checks the request, completes the export context with
// the machine's cut chart from the store, runs the exporter registry and logs what it wrote.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cut_chart.h"
#include "core/exceptions.h"
#include "core/machine.h"
#include "core/machining.h"
#include "exporters/base_exporter.h"
#include "exporters/export_context.h"

namespace ravelin {

struct Layout;
struct Project;
class ToolpathsGuardados;

// The longest safe file name, in characters.
inline constexpr std::size_t LIMITE_NOME_ARQUIVO = 40;

// A file name old controllers accept: letters without their marks, ASCII letters, digits,
// "-", "_" and "." only, blanks as "_", no "_" or "." at the ends, at most 40 characters;
// "projeto" when nothing is left.
std::string nome_arquivo_seguro(std::string_view nome);

// Format name and the paths written for it (empty for a format that did not apply). Beside
// them, the text of each machine program or plotter file held back because its cut would
// enter other parts, by format: the person must read why no program was written; and the
// manufacturing warnings of the programs that were written (ArquivosExportados::avisos), each
// once, in the order of the formats.
struct ArquivosPorFormato : std::vector<std::pair<std::string, std::vector<std::filesystem::path>>> {
  std::vector<std::pair<std::string, std::string>> recusas;
  std::vector<std::string> avisos;
};

// A machine program or plotter file refused because, on some sheet, the band a contour's
// path removes (the kerf it really cuts with) would enter another part: the plan was nested
// with less.
class KerfDiferenteDoPlano : public ExportError {
 public:
  using ExportError::ExportError;
};

// The keywords of one project export.
struct OpcoesDeExportacao {
  bool arquivo_por_chapa = true;
  bool incluir_rotulos = true;
  bool incluir_contorno_chapa = true;
  std::string extensao_gcode{};  // empty: the machine's, else the dialect's
};

class ExportService {
 public:
  // `config`: the configuration in force (the panel's); absent, the project's.
  explicit ExportService(std::optional<MachiningConfig> usinagem = std::nullopt,
                         std::optional<QualidadeDeCorte> qualidade = std::nullopt,
                         std::optional<NestingConfig> config = std::nullopt);

  // Where each sheet's tool path is kept (the window's store), so an export of an unchanged
  // sheet reads the path the report and the drawing read; absent: each is made anew.
  void usar_caminhos(ToolpathsGuardados* caminhos) { caminhos_ = caminhos; }
  // The machine's cut chart read already (a worker reads no store): the exports use it in
  // place of the store's.
  void usar_tabela(std::optional<TabelaDeCorte> tabela) { tabela_lida_ = std::move(tabela); }

  // Name to label, by name.
  static std::vector<std::pair<std::string, std::string>> formatos();
  // Dialect key to label, by key.
  static std::vector<std::pair<std::string, std::string>> dialetos();

  // ExportError when the project has no layout to export. It runs with the configuration in
  // force and the project's machine.
  ArquivosExportados exportar_projeto(const Project& projeto, std::string_view formato,
                                      const std::filesystem::path& destino, const OpcoesDeExportacao& opcoes = {}) const;
  // UnsupportedFormatError for an unknown format; for G-code ValidationError without a
  // machine and UnknownDialectError for its dialect, all before anything is written. A machine
  // program or plotter file whose cut would enter another part on some sheet (the path as
  // the controller runs it, grown by half that sheet's effective kerf, by more than the
  // kerf's chord tolerance) is refused with KerfDiferenteDoPlano naming the parts, the sheet,
  // their gap and the kerf, before anything is written; drawings and reports describe the
  // plan and take its configuration. The
  // exporters' ExportError passes through; anything else becomes an ExportError naming the
  // format, with the cause nested and logged. The paths written come back with the warnings of
  // the programs written (`avisos`: controller compensation the dialect does not write, tabs
  // the beam cuts through, the tool's and the tool path's warnings); an export that warns still
  // writes its files.
  ArquivosExportados exportar_layouts(const std::vector<Layout>& layouts, std::string_view formato,
                                      const std::filesystem::path& destino,
                                      std::optional<ExportContext> contexto = std::nullopt) const;
  // Every format into the folder, under the project's safe name. A format refused with an
  // ExportError or ValidationError is logged and gets an empty list, and a KerfDiferenteDoPlano
  // refusal's text is kept in `recusas`; any other failure ends the call.
  ArquivosPorFormato exportar_tudo(const Project& projeto, const std::filesystem::path& destino_pasta,
                                   const std::vector<std::string>& formatos = {"dxf", "svg", "gcode"},
                                   const std::string& extensao_gcode = "") const;

  // The extension a G-code export uses when none is chosen.
  static std::string extensao_gcode_padrao(const Machine* machine);
  static std::string extensao_gcode_padrao(const MachinePtr& machine) { return extensao_gcode_padrao(machine.get()); }

  // The program of one sheet, cut after `max_linhas` lines with a closing line counting the rest.
  std::string previa_gcode(const Layout& layout, const Machine& machine, const NestingConfig* config = nullptr,
                           const std::string& nome_projeto = "", std::size_t max_linhas = 200) const;

  // The stored chart of the machine; nothing without a machine, for a machine never
  // stored, for an empty chart, and when the store cannot be read (a warning is logged):
  // a chart never fails an export or a drawing.
  static std::optional<TabelaDeCorte> tabela_de_corte(const Machine* machine);
  static std::optional<TabelaDeCorte> tabela_de_corte(const MachinePtr& machine) {
    return tabela_de_corte(machine.get());
  }

 private:
  std::optional<MachiningConfig> usinagem_;
  std::optional<QualidadeDeCorte> qualidade_;
  std::optional<NestingConfig> config_;
  ToolpathsGuardados* caminhos_ = nullptr;
  std::optional<std::optional<TabelaDeCorte>> tabela_lida_;
};

}  // namespace ravelin
