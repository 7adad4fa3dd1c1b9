#pragma once
// The engines' pseudo-random generator. std::mt19937_64 is exactly defined by the standard,
// but the standard distributions are not: every draw below is our own arithmetic on its raw
// 64-bit output, so a seed gives the same plan with every compiler and library.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ravelin {

class GeradorAleatorio {
 public:
  // Seeded with `semente`; without one, from the system's entropy (such runs differ).
  explicit GeradorAleatorio(std::optional<std::int64_t> semente);

  std::uint64_t bruto() { return motor_(); }

  // Uniform real in [0, 1), 53 random bits.
  double uniforme();
  // Uniform real in [a, b).
  double uniforme(double a, double b) { return a + (b - a) * uniforme(); }
  // Uniform integer in [0, n); n must be above 0. Unbiased (rejection).
  std::uint64_t inteiro_abaixo(std::uint64_t n);
  // Uniform integer in [a, b], both ends included; a must not exceed b.
  std::int64_t inteiro_entre(std::int64_t a, std::int64_t b);

  // Uniform choice of one element; the list must not be empty.
  template <class T>
  const T& escolha(const std::vector<T>& lista) {
    exigir_nao_vazia(lista.size());
    return lista[static_cast<std::size_t>(inteiro_abaixo(lista.size()))];
  }

  // k distinct positions of the list drawn without replacement, in draw order.
  template <class T>
  std::vector<T> amostra(const std::vector<T>& lista, std::size_t k) {
    std::vector<std::size_t> pos = indices_sorteados(lista.size(), k);
    std::vector<T> saida;
    saida.reserve(pos.size());
    for (std::size_t p : pos) saida.push_back(lista[p]);
    return saida;
  }
  // k distinct indices below n, in draw order; k must not exceed n.
  std::vector<std::size_t> indices_sorteados(std::size_t n, std::size_t k);

  // Fisher–Yates from the end: position i swaps with a uniform position in [0, i].
  template <class It>
  void embaralhar(It inicio, It fim) {
    const auto n = static_cast<std::uint64_t>(fim - inicio);
    for (std::uint64_t i = n; i > 1; --i) {
      const std::uint64_t j = inteiro_abaixo(i);
      using std::swap;
      swap(inicio[static_cast<std::ptrdiff_t>(i - 1)], inicio[static_cast<std::ptrdiff_t>(j)]);
    }
  }
  template <class T>
  void embaralhar(std::vector<T>& lista) {
    embaralhar(lista.begin(), lista.end());
  }

 private:
  static void exigir_nao_vazia(std::size_t n);
  std::mt19937_64 motor_;
};

}  // namespace ravelin
