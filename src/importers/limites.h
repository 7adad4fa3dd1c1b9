#pragma once
// Bounds a drawing reader keeps while it reads, so that a small file that expands (a block
// inserted many times, <use> of <use>, a curve of absurd size) stops at a limit with a
// message instead of exhausting memory first.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/geometry.h"

namespace ravelin {

// Entities (DXF, block expansions included) or elements (SVG, <use> included) walked.
inline constexpr std::int64_t LIMITE_ENTIDADES = 2000000;
// Points of all flattened paths of a file: 200000 paths of 50 points each (160 MB).
inline constexpr std::size_t LIMITE_PONTOS = 10000000;

// A drawing reader skips a path with a point beyond coordenada_utilizavel (core/geometry.h)
// or not finite.

// Running out of points; the reader turns it into the file's failure.
class ExcessoDePontos : public std::runtime_error {
 public:
  ExcessoDePontos() : std::runtime_error("pontos") {}
};

// The two bounds of one reading; tests take smaller ones.
struct LimitesDeLeitura {
  std::int64_t entidades = LIMITE_ENTIDADES;
  std::size_t pontos = LIMITE_PONTOS;
};

struct OrcamentoDePontos {
  std::size_t restantes = LIMITE_PONTOS;
  void gastar(std::size_t n) {
    if (n > restantes) throw ExcessoDePontos();
    restantes -= n;
  }
};

class ContagemDeLeitura {
 public:
  ContagemDeLeitura(std::string origem, LimitesDeLeitura limites)
      : pontos{limites.pontos}, origem_(std::move(origem)), limites_(limites) {}

  // One more entity walked: ImportFailure at the first past the limit.
  void entidade();
  // One more path kept: the contour check of the import framework, at each one.
  void caminho();
  std::int64_t caminhos() const { return caminhos_; }

  OrcamentoDePontos pontos;
  // The failure of a file whose paths ran past the limit of points.
  [[noreturn]] void pontos_esgotados() const;

 private:
  std::string origem_;
  LimitesDeLeitura limites_;
  std::int64_t entidades_ = 0;
  std::int64_t caminhos_ = 0;
};

}  // namespace ravelin
