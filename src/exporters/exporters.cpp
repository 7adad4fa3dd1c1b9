/*
 * Fills the exporter registry once, in a fixed order, and offers a single call to export by format
 * name. The PDF registration comes from outside and is kept in shared state under a mutex, so it
 * may arrive before or after the load.
 */
#include "exporters/exporters.h"

#include <mutex>

#include "exporters/dxf_aama_exporter.h"
#include "exporters/dxf_exporter.h"
#include "exporters/gcode/gcode.h"
#include "exporters/gcode_exporter.h"
#include "exporters/plotters.h"
#include "exporters/svg_exporter.h"

namespace ravelin {

namespace {

struct Carga {
  std::mutex mutex;
  bool carregado = false;
  std::function<void()> registrar_pdf;
};

Carga& carga() {
  static Carga c;
  return c;
}

}  // namespace

void registrar_exportadores() {
  auto& c = carga();
  std::function<void()> pdf;
  {
    std::lock_guard trava(c.mutex);
    if (c.carregado) return;
    c.carregado = true;
    // Copied under the lock and called after its release: a callback that itself calls
    // definir_registro_do_pdf would otherwise block on the same mutex.
    pdf = c.registrar_pdf;
  }
  register_exporter<DMPLExporter>();
  register_exporter<DXFAAMAExporter>();
  register_exporter<DXFExporter>();
  register_exporter<GCodeExporter>();
  register_exporter<GPGLExporter>();
  register_exporter<HPGLExporter>();
  if (pdf) pdf();
  register_exporter<SVGExporter>();
  registrar_dialetos();
}

void definir_registro_do_pdf(std::function<void()> registrar) {
  auto& c = carga();
  bool ja_carregado;
  {
    std::lock_guard trava(c.mutex);
    c.registrar_pdf = registrar;
    ja_carregado = c.carregado;
  }
  // The flag read under the lock decides who runs the callback: here after the load, or
  // registrar_exportadores in the PDF's place in the order.
  if (ja_carregado && registrar) registrar();
}

ArquivosExportados exportar(std::string_view formato, const std::vector<Layout>& layouts,
                            const std::filesystem::path& destino, const ExportContext& contexto) {
  return get_exporter(formato)->exportar(layouts, destino, contexto);
}

}  // namespace ravelin
