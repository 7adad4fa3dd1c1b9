#pragma once
// Every output format behind one interface, and the file writing they share: names derived
// from the chosen destination, one file per sheet where the format asks for it, text as
// UTF-8 with CR LF, bytes unchanged, each file written whole or not at all.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/exceptions.h"
#include "core/texto.h"
#include "exporters/export_context.h"

namespace ravelin {

struct Layout;

// A file that could not be written: the only failure after the first byte reached the disk
// (every content is made before any file is written), so files before it may remain.
class FalhaAoGravar : public ExportError {
 public:
  using ExportError::ExportError;
};

// Text (UTF-8, "\n" line ends) or the bytes of a binary format.
using ConteudoExportado = std::variant<std::string, std::vector<std::uint8_t>>;
// (file suffix, content): the suffix is empty for a single file, else names the sheet.
using ArquivoExportado = std::pair<std::string, ConteudoExportado>;

// What an export wrote: the paths, in order, and the manufacturing warnings of the programs
// among them, each text once in the order met (a program's header carries the same): what the
// person must read before cutting, though the files were written.
struct ArquivosExportados : std::vector<std::filesystem::path> {
  std::vector<std::string> avisos;
};

class BaseExporter {
 public:
  virtual ~BaseExporter() = default;

  std::string nome = "base";
  std::string rotulo = "Exportador base";
  std::string extensao{};  // read after gerar: an exporter may choose it there
  bool binario = false;
  // A machine program or plotter file: the machine cuts along its kerf-compensated path, so
  // it is written only with the kerf the plan was nested with.
  bool programa_de_maquina = false;

  // The warnings of the programs it made, filled by gerar (an exporter serves one export).
  std::vector<std::string> avisos{};
  // Adds to `avisos` the texts not yet there, in order.
  void juntar_avisos(const std::vector<std::string>& novos);

  virtual std::vector<ArquivoExportado> gerar(const std::vector<Layout>& layouts, const ExportContext& contexto) = 0;

  // The paths written, in order, with the warnings gerar found. ExportError without layouts or
  // when a file cannot be written (naming its final path); files already written stay.
  ArquivosExportados exportar(const std::vector<Layout>& layouts, const std::filesystem::path& destino,
                              const ExportContext& contexto = {});

  // Empty for a single sheet; else "_chapa" and the sheet number with at least two digits.
  static std::string nome_chapa(const Layout& layout, std::size_t total);
};

// Text with every line feed as CR LF, no byte-order mark.
std::string com_crlf(std::string_view texto);

}  // namespace ravelin
