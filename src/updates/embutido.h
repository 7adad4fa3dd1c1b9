#pragma once
// The two values fixed when the program is built (CMake cache settings).
#include <string_view>

namespace ravelin::embutido {

std::string_view chave_publica();
std::string_view url_atualizacao();

}  // namespace ravelin::embutido
