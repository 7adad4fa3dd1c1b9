/*
 * Holds numbers to closed ranges in two ways: one family throws ForaDaFaixa, the other swaps the
 * value for the nearest limit and appends a warning to the caller's list. The real and integer
 * functions of each family share one template, so a limit behaves alike for both and only the way
 * its figures are written differs. A value that is not finite throws on both routes.
 */
#include "core/faixas.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/concatenar.h"
#include "core/geometry.h"
#include "core/numeros.h"

namespace ravelin {

namespace {

std::string com_unidade(const std::string& numero, std::string_view unidade) {
  return unidade.empty() ? numero : concatenar(numero, " ", unidade);
}

[[noreturn]] void nao_finito(std::string_view campo) {
  throw ForaDaFaixa(concatenar(campo, " não é um número finito"));
}

// Both ends belong to the range. NaN fails both comparisons and so counts as outside.
bool dentro(double valor, const Faixa& faixa) { return valor >= faixa.minimo && valor <= faixa.maximo; }

// The figures of one message in the plain form: a real as such, a count as an integer.
template <class T>
std::string texto(double v) {
  // Faixa keeps its limits as doubles even for counts, so the value's type, not the limit's,
  // decides how they are written.
  if constexpr (std::is_integral_v<T>)
    return texto_plano(static_cast<std::int64_t>(v));
  else
    return texto_plano(v);
}

// "<campo> vale <v>, fora da faixa de <mínimo> a <máximo> <unidade>".
template <class T>
std::string fora_da_faixa(T valor, const Faixa& faixa, std::string_view campo) {
  return concatenar(campo, " vale ", texto_plano(valor), ", fora da faixa de ", texto<T>(faixa.minimo), " a ",
                    com_unidade(texto<T>(faixa.maximo), faixa.unidade));
}

template <class T>
T na(T valor, const Faixa& faixa, std::string_view campo) {
  if (dentro(static_cast<double>(valor), faixa)) return valor;
  // Reached only by a rejected value; this test just picks which message is thrown.
  if (!std::isfinite(static_cast<double>(valor))) nao_finito(campo);
  throw ForaDaFaixa(fora_da_faixa(valor, faixa, campo));
}

template <class T>
T no_limite(T valor, const Faixa& faixa, std::string_view campo, std::vector<std::string>& avisos) {
  const auto v = static_cast<double>(valor);
  // Must come before the clamp, which would quietly turn an infinity into a limit.
  if (!std::isfinite(v)) nao_finito(campo);
  if (dentro(v, faixa)) return valor;
  // With a range of 0 to 50, a value of 60 becomes 50 and -1 becomes 0.
  const auto limite = static_cast<T>(std::clamp(v, faixa.minimo, faixa.maximo));
  avisos.push_back(concatenar(fora_da_faixa(valor, faixa, campo), "; foi usado ",
                              com_unidade(texto_plano(limite), faixa.unidade), " em seu lugar."));
  return limite;
}

}  // namespace

double na_faixa(double valor, const Faixa& faixa, std::string_view campo) { return na(valor, faixa, campo); }

std::int64_t contagem_na_faixa(std::int64_t valor, const Faixa& faixa, std::string_view campo) {
  return na(valor, faixa, campo);
}

double no_limite_da_faixa(double valor, const Faixa& faixa, std::string_view campo, std::vector<std::string>& avisos) {
  return no_limite(valor, faixa, campo, avisos);
}

std::int64_t contagem_no_limite(std::int64_t valor, const Faixa& faixa, std::string_view campo,
                                std::vector<std::string>& avisos) {
  return no_limite(valor, faixa, campo, avisos);
}

std::string intervalo_suportado() {
  return concatenar("do intervalo suportado, de ", texto_plano(-LIMITE_COORDENADA_MM), " a ",
                    texto_plano(LIMITE_COORDENADA_MM), " mm");
}

double medida_utilizavel(double valor, std::string_view campo) {
  if (coordenada_utilizavel(valor)) return valor;
  if (!std::isfinite(valor)) nao_finito(campo);
  throw ForaDaFaixa(concatenar(campo, " vale ", texto_plano(valor), ", fora ", intervalo_suportado()));
}

double finito(double valor, std::string_view campo) {
  if (std::isfinite(valor)) return valor;
  // No return follows because nao_finito always throws.
  nao_finito(campo);
}

}  // namespace ravelin
