// Sketch dialog and its shapes.
#include "captura.h"

namespace ravelin::captura {

void registrar_cenas_do_esboco(std::vector<Cena>&) {}
void capturar_esboco(Capturador&) {}

}  // namespace ravelin::captura
