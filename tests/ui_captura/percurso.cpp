// Tool-path overlay and holding tabs on the sheet view.
#include "captura.h"

namespace ravelin::captura {

void registrar_cenas_do_percurso(std::vector<Cena>&) {}
void capturar_percurso(Capturador&) {}

}  // namespace ravelin::captura
