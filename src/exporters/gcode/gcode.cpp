#include "exporters/gcode/gcode.h"

#include <mutex>

#include "exporters/gcode/fanuc.h"
#include "exporters/gcode/generico.h"
#include "exporters/gcode/mach3.h"
#include "exporters/gcode/siemens.h"

namespace ravelin {

// Module order: Fanuc; generic; the GRBL family; knife; Mach3 with LinuxCNC and Mach4;
// NcStudio and Weihong; the plasma pair; the RepRap family; Siemens; the template
// dialect; UCCNC and Centroid.
void registrar_dialetos_embutidos() {
  register_post_processor<FanucPostProcessor>();
  register_post_processor<GCodeGenericoPostProcessor>();
  register_post_processor<Mach3LinuxCNCPostProcessor>();
  register_post_processor<LinuxCNCPostProcessor>();
  register_post_processor<Mach4PostProcessor>();
  register_post_processor<SiemensPostProcessor>();
  register_post_processor<UCCNCPostProcessor>();
  register_post_processor<CentroidPostProcessor>();
}

void registrar_dialetos() {
  static std::once_flag uma_vez;
  std::call_once(uma_vez, [] {
    registrar_dialetos_embutidos();
    carregar_plugins_externos();
  });
}

}  // namespace ravelin
