#pragma once
// Entry of the exporter package: the registry filled in its fixed order, and one call to
// export a job in a named format.
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "exporters/base_exporter.h"
#include "exporters/exporter_registry.h"
#include "exporters/export_context.h"

namespace ravelin {

// Registers every format once, in the order dmpl, dxf_aama, dxf, gcode, gpgl, hpgl, pdf,
// svg, and the dialects of the G-code package.
void registrar_exportadores();

// The PDF job report lives in a layer above; its start-up hands its registration here. Run
// at once when the package is already loaded, else when it loads, in its place.
void definir_registro_do_pdf(std::function<void()> registrar);

ArquivosExportados exportar(std::string_view formato, const std::vector<Layout>& layouts,
                            const std::filesystem::path& destino, const ExportContext& contexto = {});

}  // namespace ravelin
