#pragma once
// Entry of the G-code package: the built-in dialects, then the installed plug-ins.
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/plugins.h"
#include "exporters/gcode/registro.h"

namespace ravelin {

// Registers the built-in dialects module by module in their fixed order, then the
// plug-ins of the installation's folder, once, and gives the manufacturing warnings their
// dialect lookup; later calls do nothing.
void registrar_dialetos();

// The built-ins alone, in their order (registrar_dialetos and tests).
void registrar_dialetos_embutidos();

}  // namespace ravelin
