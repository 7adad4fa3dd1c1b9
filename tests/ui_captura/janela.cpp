// Main window.
#include "captura.h"

namespace ravelin::captura {

void registrar_cenas_da_janela(std::vector<Cena>&) {}
void capturar_janela(Capturador&) {}

}  // namespace ravelin::captura
