#pragma once
// Reads the mappers share: the "NULL → x" rules of the row tables, and the ranges a figure of
// a row must lie in, on reading and before writing.
#include <string>
#include <string_view>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/faixas.h"
#include "persistence/linha_do_banco.h"

namespace ravelin::detalhe {

inline std::string texto_ou_vazio(const LinhaDoBanco& l, std::string_view coluna) {
  return l.texto(coluna).value_or("");
}
inline double real_ou_zero(const LinhaDoBanco& l, std::string_view coluna) { return l.real(coluna).value_or(0.0); }

// A row the program cannot have written: ForaDaFaixa "valor danificado: <o que>." (which a
// unit of work reports after "Falha ao gravar no banco de dados: ").
[[noreturn]] inline void valor_danificado(const std::string& o_que) {
  throw ForaDaFaixa(concatenar("valor danificado: ", o_que, "."));
}

// The column's figure held by `regra` (medida_utilizavel, finito, or na_faixa with a range),
// the damaged row named by table and column.
template <class Regra>
double conferido(const LinhaDoBanco& l, std::string_view coluna, double valor, Regra regra) {
  try {
    return regra(valor, concatenar(l.nome_da_tabela(), ".", coluna));
  } catch (const ForaDaFaixa& e) {
    valor_danificado(e.what());
  }
}
inline double medida_da_linha(const LinhaDoBanco& l, std::string_view coluna, double valor) {
  return conferido(l, coluna, valor, [](double v, const std::string& c) { return medida_utilizavel(v, c); });
}
inline double angulo_da_linha(const LinhaDoBanco& l, std::string_view coluna, double valor) {
  return conferido(l, coluna, valor, [](double v, const std::string& c) { return finito(v, c); });
}
inline double faixa_da_linha(const LinhaDoBanco& l, std::string_view coluna, double valor, const Faixa& faixa) {
  return conferido(l, coluna, valor, [&](double v, const std::string& c) { return na_faixa(v, faixa, c); });
}

// What the row's reader would refuse is not written: `conferir` runs the reader's rule on the
// record's figure, named as the project file names it ("profundidade_mm da peça 'Logo'"), and a
// refusal becomes the record's ValidationError.
template <class F>
void antes_de_gravar(F&& conferir) {
  try {
    conferir();
  } catch (const ForaDaFaixa& e) {
    throw ValidationError(concatenar(e.what(), "."));
  }
}

}  // namespace ravelin::detalhe
