#pragma once
// Reads the mappers share: the "NULL → x" rules of the row tables.
#include <string>
#include <string_view>

#include "persistence/linha_do_banco.h"

namespace ravelin::detalhe {

inline std::string texto_ou_vazio(const LinhaDoBanco& l, std::string_view coluna) {
  return l.texto(coluna).value_or("");
}
inline double real_ou_zero(const LinhaDoBanco& l, std::string_view coluna) { return l.real(coluna).value_or(0.0); }

}  // namespace ravelin::detalhe
