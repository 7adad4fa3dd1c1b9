/*
 * Fills the dialect registry and links it to the manufacturing warnings. One function registers
 * the built-in post-processors in a fixed order; the other wraps it in a one-time step that then
 * loads the plug-ins and installs a lookup from dialect name to its declared traits. The lookup
 * reads the registry when it is called, not when it is installed.
 */
#include "exporters/gcode/gcode.h"

#include <memory>
#include <mutex>

#include "core/avisos_de_processo.h"

#include "exporters/gcode/faca.h"
#include "exporters/gcode/fanuc.h"
#include "exporters/gcode/generico.h"
#include "exporters/gcode/grbl.h"
#include "exporters/gcode/mach3.h"
#include "exporters/gcode/nc_template.h"
#include "exporters/gcode/ncstudio.h"
#include "exporters/gcode/plasma.h"
#include "exporters/gcode/reprap.h"
#include "exporters/gcode/siemens.h"

namespace ravelin {

// Module order: Fanuc; generic; the GRBL family; knife; Mach3 with LinuxCNC and Mach4;
// NcStudio and Weihong; the plasma pair; the RepRap family; Siemens; the template
// dialect; UCCNC and Centroid.
void registrar_dialetos_embutidos() {
  register_post_processor<FanucPostProcessor>();
  register_post_processor<GCodeGenericoPostProcessor>();
  register_post_processor<GRBLPostProcessor>();
  register_post_processor<GrblHALPostProcessor>();
  register_post_processor<FluidNCPostProcessor>();
  register_post_processor<GrblESP32PostProcessor>();
  register_post_processor<JTechPostProcessor>();
  register_post_processor<FacaGCodePostProcessor>();
  register_post_processor<Mach3LinuxCNCPostProcessor>();
  register_post_processor<LinuxCNCPostProcessor>();
  register_post_processor<Mach4PostProcessor>();
  register_post_processor<NcStudioPostProcessor>();
  register_post_processor<WeihongPostProcessor>();
  register_post_processor<PlasmaGenericPostProcessor>();
  register_post_processor<DSPPlasmaPostProcessor>();
  register_post_processor<SmoothiewarePostProcessor>();
  register_post_processor<MarlinLaserPostProcessor>();
  register_post_processor<RepRapFirmwarePostProcessor>();
  register_post_processor<SiemensPostProcessor>();
  register_post_processor<NCTemplatePostProcessor>();
  register_post_processor<UCCNCPostProcessor>();
  register_post_processor<CentroidPostProcessor>();
}

void registrar_dialetos() {
  static std::once_flag uma_vez;
  // Concurrent callers wait here until the first one finishes. If a step throws, the flag stays
  // unset and the next call runs the whole sequence again, built-ins included. Nothing called
  // inside may call registrar_dialetos, since re-entering the same flag can deadlock.
  std::call_once(uma_vez, [] {
    registrar_dialetos_embutidos();
    carregar_plugins_externos();
    definir_consulta_de_dialeto([](const std::string& dialeto) {
      const std::shared_ptr<const BasePostProcessor> pp = get_post_processor(std::string_view(dialeto));
      // The closure copies the shared pointer, so the dialect stays alive for as long as the
      // returned record does, and the micro-joint question is answered per machine when asked.
      return DialetoDeclarado{pp->rotulo, pp->processos,
                              [pp](const Machine& machine) { return pp->mantem_micro_juncoes(machine); },
                              pp->compensacao_pelo_controlador};
    });
  });
}

}  // namespace ravelin
