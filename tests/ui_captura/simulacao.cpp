// Cutting simulation window.
#include "captura.h"

namespace ravelin::captura {

void registrar_cenas_da_simulacao(std::vector<Cena>&) {}
void capturar_simulacao(Capturador&) {}

}  // namespace ravelin::captura
