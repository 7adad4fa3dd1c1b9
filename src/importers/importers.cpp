/*
 * Concurrent callers wait in std::call_once until registration ends; if it throws, the flag stays
 * unset and a later call tries again.
 */
#include "importers/importers.h"

#include <mutex>

#include "importers/base_importer.h"
#include "importers/csv_importer.h"
#include "importers/dxf_importer.h"
#include "importers/svg_importer.h"

namespace ravelin {

void registrar_importadores() {
  static std::once_flag uma_vez;
  std::call_once(uma_vez, [] {
    register_importer<CSVImporter>();
    register_importer<DXFImporter>();
    register_importer<SVGImporter>();
  });
}

}  // namespace ravelin
