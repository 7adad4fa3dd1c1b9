#pragma once
// The SVG parser the part reader asks for: the document read at 96 pixels per inch, the
// root's size and view box and every transform applied to the geometry, <use> expanded,
// elements whose display is none left out, and the elements handed over in document order.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "importers/svg_geometria.h"

namespace ravelin {

inline constexpr double PPI_PADRAO = 96.0;

// The document is malformed; the text says why (in the system's words).
class ErroDeSVG : public std::runtime_error {
 public:
  explicit ErroDeSVG(const std::string& texto) : std::runtime_error(texto) {}
};

enum class TipoDeElemento { FORMA, TEXTO, IMAGEM, OUTRO };

// What turning a shape into a path gave: its segments, none (the shape cannot be turned into
// a path), or none because its transforms overflow the numbers.
enum class CaminhoDaForma { LIDO, SEM_CAMINHO, FORA_DO_ALCANCE };

struct ElementoSVG {
  TipoDeElemento tipo = TipoDeElemento::OUTRO;
  // A shape hands its segments, in document pixels, to the function.
  std::function<CaminhoDaForma(const EmissorDeSegmentos&)> caminho;
  // How a warning names a shape: its tag, with its id when it has one ("<path id=\"a\">").
  std::function<std::string()> nome{};
  // A shape filled by the even-odd rule (its "fill-rule", its own or inherited), not nonzero.
  bool par_impar = false;
};

class AnalisadorSVG {
 public:
  virtual ~AnalisadorSVG() = default;
  // Calls `cada` with every element met in document order, <use> copies included (so a
  // caller can bound the walk), shapes with their paths. ErroDeSVG when malformed.
  virtual void percorrer(const std::filesystem::path& caminho, const std::function<void(const ElementoSVG&)>& cada) = 0;
};

// The parser on the XML library the program links; absent when it cannot be loaded.
std::unique_ptr<AnalisadorSVG> carregar_analisador_svg();

}  // namespace ravelin
