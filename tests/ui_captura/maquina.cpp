// Machine form.
#include "captura.h"

namespace ravelin::captura {

void registrar_cenas_da_maquina(std::vector<Cena>&) {}
void capturar_maquina(Capturador&) {}

}  // namespace ravelin::captura
