/*
 * Turns the raw 64-bit words of one engine into reals, bounded integers and samples. Ranges and
 * samples draw through inteiro_abaixo, whose rejection loop may use several words, so adding or
 * reordering a draw changes the results that follow for the same seed.
 */
#include "core/random.h"

#include <limits>
#include <numeric>

namespace ravelin {

namespace {

std::uint64_t semente_do_sistema() {
  std::random_device dispositivo;
  // One call yields an unsigned int, so two are joined to fill the 64-bit seed.
  return (static_cast<std::uint64_t>(dispositivo()) << 32) ^ dispositivo();
}

}  // namespace

GeradorAleatorio::GeradorAleatorio(std::optional<std::int64_t> semente)
    : motor_(semente ? static_cast<std::uint64_t>(*semente) : semente_do_sistema()) {}

double GeradorAleatorio::uniforme() {
  // The largest 53-bit value, 2^53 − 1, becomes 1 − 2^-53, so 1.0 is never reached.
  return static_cast<double>(motor_() >> 11) * 0x1.0p-53;
}

std::uint64_t GeradorAleatorio::inteiro_abaixo(std::uint64_t n) {
  if (n == 0) throw std::invalid_argument("inteiro_abaixo: limite zero");
  // Draws in the last incomplete block of n values are thrown away, so every value is equally likely.
  const std::uint64_t limite = std::numeric_limits<std::uint64_t>::max() -
                               std::numeric_limits<std::uint64_t>::max() % n;
  // With n = 10 the limit is 2^64 − 6, so the six highest words are redrawn.
  std::uint64_t x;
  do x = motor_();
  while (x >= limite);
  return x % n;
}

std::int64_t GeradorAleatorio::inteiro_entre(std::int64_t a, std::int64_t b) {
  if (a > b) throw std::invalid_argument("inteiro_entre: intervalo vazio");
  // Unsigned arithmetic avoids signed overflow: −3..2 gives width 5 and a draw in 0..5. Over the
  // full range, width + 1 would wrap to 0, hence the raw word.
  const std::uint64_t largura = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
  const std::uint64_t sorteio =
      largura == std::numeric_limits<std::uint64_t>::max() ? motor_() : inteiro_abaixo(largura + 1);
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + sorteio);
}

std::vector<std::size_t> GeradorAleatorio::indices_sorteados(std::size_t n, std::size_t k) {
  if (k > n) throw std::invalid_argument("amostra maior que a lista");
  // Partial Fisher–Yates from the front: the first k positions are the sample.
  std::vector<std::size_t> pos(n);
  std::iota(pos.begin(), pos.end(), std::size_t{0});
  for (std::size_t i = 0; i < k; ++i) {
    const std::size_t j = i + static_cast<std::size_t>(inteiro_abaixo(n - i));
    std::swap(pos[i], pos[j]);
  }
  pos.resize(k);
  return pos;
}

void GeradorAleatorio::exigir_nao_vazia(std::size_t n) {
  if (n == 0) throw std::invalid_argument("escolha em lista vazia");
}

}  // namespace ravelin
