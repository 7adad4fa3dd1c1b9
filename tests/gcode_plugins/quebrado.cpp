// A plug-in that cannot load: it needs a symbol nobody defines.
#include "exporters/gcode/plugins.h"

extern "C" void ravelin_simbolo_que_nao_existe();

extern "C" ravelin::EntradaDePlugin ravelin_post_processors() {
  ravelin_simbolo_que_nao_existe();
  return {nullptr, 0};
}
