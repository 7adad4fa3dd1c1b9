// Bar-cutting window.
#include "captura.h"

namespace ravelin::captura {

void registrar_cenas_das_barras(std::vector<Cena>&) {}
void capturar_barras(Capturador&) {}

}  // namespace ravelin::captura
