// Contour editor.
#include "captura.h"

namespace ravelin::captura {

void registrar_cenas_do_contorno(std::vector<Cena>&) {}
void capturar_contorno(Capturador&) {}

}  // namespace ravelin::captura
