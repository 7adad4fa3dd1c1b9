// A plug-in that declares the Fanuc key in lower case and replaces the built-in.
#include "exporters/gcode/generico.h"
#include "exporters/gcode/plugins.h"

namespace {

class FanucDeTeste : public ravelin::GCodeGenericoPostProcessor {
 public:
  FanucDeTeste() {
    dialeto = "fanuc";
    rotulo = "Fanuc de teste (plug-in)";
  }
};

std::unique_ptr<ravelin::BasePostProcessor> criar() { return std::make_unique<FanucDeTeste>(); }

const ravelin::FabricaDePlugin fabricas[] = {&criar};

}  // namespace

extern "C" ravelin::EntradaDePlugin ravelin_post_processors() { return {fabricas, 1}; }
