#pragma once
// The paper palette: the named colours and part colours of printed and PDF pages, and the
// colour arithmetic shared with the screen. Colours travel as "#" and six hex digits.
#include <array>
#include <string>
#include <string_view>

namespace ravelin {

// What a drawing palette answers, so that one drawing routine serves paper and screen.
// Every answer is asked at the moment of drawing: the screen palette follows the theme.
class ProtocoloDePaleta {
 public:
  virtual ~ProtocoloDePaleta() = default;

  virtual std::string COR_CHAPA() const = 0;
  virtual std::string COR_BORDA_CHAPA() const = 0;
  virtual std::string COR_MARGEM() const = 0;
  virtual std::string COR_TEXTO() const = 0;
  virtual std::string COR_TEXTO_FRACO() const = 0;
  virtual std::string COR_SOBRA() const = 0;
  virtual std::string COR_SOBRA_FUNDO() const = 0;
  virtual std::string COR_INVALIDO() const = 0;
  virtual std::string COR_INVALIDO_FUNDO() const = 0;
  virtual std::string COR_COTA() const = 0;
  virtual std::string COR_COTA_TEXTO() const = 0;

  virtual std::string cor_da_peca(int indice) const = 0;
  virtual std::string cor_do_contorno(int indice) const = 0;
  virtual std::string cor_de_texto_sobre(std::string_view fundo) const = 0;
  virtual std::string cor_de_rotulo_de_sobra(std::string_view cor_da_sobra) const = 0;
};

namespace theme {

// Character arrays, so that a colour name is at once a default of a std::string option.

inline constexpr char COR_PAPEL[] = "#ffffff";
inline constexpr char COR_FUNDO[] = "#eceff3";
inline constexpr char COR_CHAPA[] = "#fcfbf9";
inline constexpr char COR_BORDA_CHAPA[] = "#7d858f";
inline constexpr char COR_SOMBRA[] = "#c8ccd2";
inline constexpr char COR_MARGEM[] = "#b9c0c8";
inline constexpr char COR_GRADE[] = "#e4e8ed";
inline constexpr char COR_COTA[] = "#8b939c";
inline constexpr char COR_COTA_TEXTO[] = "#8b939c";
static_assert(std::string_view(COR_COTA_TEXTO) == COR_COTA);
inline constexpr char COR_TEXTO[] = "#1c2733";
inline constexpr char COR_TEXTO_FRACO[] = "#6b7480";
inline constexpr char COR_TEXTO_CLARO[] = "#ffffff";
inline constexpr char COR_SOBRA[] = "#2f9e6b";
inline constexpr char COR_SOBRA_FUNDO[] = "#eaf7f0";
inline constexpr char COR_INVALIDO[] = "#d64b46";
inline constexpr char COR_INVALIDO_FUNDO[] = "#f7d9d8";
inline constexpr char COR_SELECAO[] = "#e98b21";
inline constexpr char COR_DESTAQUE[] = "#2f6fb0";
inline constexpr char COR_REGUA[] = "#c3cad2";

// A part's colour index comes from the job's colour map, so it keeps one colour everywhere.
inline constexpr std::array<const char*, 10> PALETA_PECAS = {
    "#8fbcd9", "#f2b45c", "#93cba2", "#c4a3dd", "#ef9d9d",
    "#7fcfcb", "#e3cd6f", "#a9b6e2", "#e6a4c6", "#bfae90"};

struct Rgb {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Components from 0 to 1. Leading "#" optional, "#abc" is "#aabbcc"; ValidationError
// "Cor hexadecimal inválida: '…'" for any other form.
Rgb rgb(std::string_view cor);
// Components back to "#rrggbb": each rounded to the nearest 1/255, halves to even, clamped.
std::string hex_de_rgb(const Rgb& c);

std::string escurecer(std::string_view cor, double fator);  // toward black, factor clamped to 0..1
std::string clarear(std::string_view cor, double fator);    // toward white, factor clamped to 0..1
double luminancia(std::string_view cor);                    // BT.601 weights, 0..1

std::string cor_da_peca(int indice);  // any index, negative too, wraps onto the ten colours
std::string cor_do_contorno(int indice);
std::string cor_de_texto_sobre(std::string_view fundo);
std::string cor_de_rotulo_de_sobra(std::string_view cor_da_sobra);

// This palette as a protocol object: the default palette of every drawing routine.
const ProtocoloDePaleta& paleta_papel();

}  // namespace theme
}  // namespace ravelin
