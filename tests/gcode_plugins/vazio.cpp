// A plug-in whose entry yields no dialect.
#include "exporters/gcode/plugins.h"

extern "C" ravelin::EntradaDePlugin ravelin_post_processors() { return {nullptr, 0}; }
