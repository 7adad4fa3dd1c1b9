#include "core/faixas.h"

#include <cmath>

#include "core/concatenar.h"
#include "core/geometry.h"
#include "core/numeros.h"

namespace ravelin {

namespace {

[[noreturn]] void recusar(double valor, std::string_view campo, const std::string& onde) {
  if (!std::isfinite(valor)) throw ForaDaFaixa(concatenar(campo, " não é um número finito"));
  throw ForaDaFaixa(concatenar(campo, " vale ", texto_plano(valor), ", fora ", onde));
}

std::string com_unidade(double v, std::string_view unidade) {
  return unidade.empty() ? texto_curto(v) : concatenar(texto_curto(v), " ", unidade);
}

}  // namespace

double na_faixa(double valor, const Faixa& faixa, std::string_view campo) {
  if (valor >= faixa.minimo && valor <= faixa.maximo) return valor;
  recusar(valor, campo, concatenar("da faixa de ", texto_curto(faixa.minimo), " a ", com_unidade(faixa.maximo, faixa.unidade)));
}

std::string intervalo_suportado() {
  return concatenar("do intervalo suportado, de ", texto_curto(-LIMITE_COORDENADA_MM), " a ",
                    texto_curto(LIMITE_COORDENADA_MM), " mm");
}

double medida_utilizavel(double valor, std::string_view campo) {
  if (coordenada_utilizavel(valor)) return valor;
  recusar(valor, campo, intervalo_suportado());
}

double finito(double valor, std::string_view campo) {
  if (std::isfinite(valor)) return valor;
  recusar(valor, campo, "");
}

}  // namespace ravelin
