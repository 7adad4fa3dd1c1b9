#pragma once
// The reach of the tool as it was before a width was measured on the detail alone, kept while
// the new one is compared with it.
#include <string>
#include <vector>

#include "exporters/alcance_da_ferramenta.h"

namespace ravelin::teste {

std::vector<DetalheForaDoAlcance> detalhes_fora_do_alcance_antigo(const Polygon& contorno, double kerf_mm);
std::vector<Polygon> contorno_ao_alcance_do_controlador_antigo(const Polygon& contorno, double kerf_mm);
std::string aviso_antigo(const std::string& peca, const std::vector<DetalheForaDoAlcance>& detalhes, double kerf_mm,
                         bool fresa);

}  // namespace ravelin::teste
