#pragma once
// Standard shapes built from typed measures, free of Qt. A measure out of range is refused,
// never silently reduced: the number typed is the part's dimension.
#include <array>
#include <string_view>

#include "core/geometry.h"

namespace ravelin {

inline constexpr double MIN_MM = 1.0;     // least linear measure, inclusive
inline constexpr double MAX_MM = 5000.0;  // greatest linear measure, inclusive
inline constexpr int MAX_LADOS = 24;
inline constexpr int MAX_PONTAS = 24;
inline constexpr int MAX_DENTES = 80;
inline constexpr std::string_view CANTO_RETO = "reto";
inline constexpr std::string_view CANTO_ARREDONDADO = "arredondado";
inline constexpr std::string_view CANTO_CHANFRO_DIAGONAL = "chanfro_diagonal";
inline constexpr std::string_view CANTO_CHANFRO_RETANGULAR = "chanfro_retangular";
inline constexpr std::array<std::string_view, 4> CANTOS{CANTO_RETO, CANTO_ARREDONDADO, CANTO_CHANFRO_DIAGONAL,
                                                        CANTO_CHANFRO_RETANGULAR};
inline constexpr double RESTO_MINIMO_MM = 1.0;  // material left between two opposite notches

// Every builder returns the polygon or raises ValidationError with the sentence that says
// what to reduce; the checks run in a fixed order, so the first failing one decides the
// message. Counts are truncated toward zero.

struct OpcoesRetangulo {
  std::string_view canto = CANTO_RETO;
  double medida_mm = 0.0;        // radius, chamfer or horizontal notch set-back
  double profundidade_mm = 0.0;  // vertical notch set-back; 0 repeats the measure
};

// Lower-left corner at the origin.
Polygon retangulo(double largura_mm, double altura_mm, const OpcoesRetangulo& opcoes = {});
// Centred on the origin.
Polygon circulo(double diametro_mm);
Polygon elipse(double largura_mm, double altura_mm);
Polygon anel(double diametro_externo_mm, double diametro_furo_mm);
// Equilateral, apex up, centred on its circumcentre.
Polygon triangulo(double lado_mm);
// Isosceles; the left end of the base at the origin.
Polygon triangulo_base_altura(double comprimento_mm, double altura_mm);
Polygon triangulo_base_angulos(double comprimento_mm, double angulo_esquerdo_graus, double angulo_direito_graus);
// Inscribed in the circle of that diameter, one vertex straight up.
Polygon poligono_regular(double lados, double diametro_mm);
// Measured across flats, two flats horizontal.
Polygon hexagono(double entre_faces_mm);
Polygon estrela(double pontas, double diametro_externo_mm, double diametro_interno_mm);
// A bore of 0 leaves a full disc.
Polygon engrenagem(double dentes, double diametro_externo_mm, double profundidade_dente_mm,
                   double diametro_furo_mm = 0.0);
// Base with fixing holes, a dome and the shaft bore; the lower-left corner of the base at the
// origin. The body never passes the typed height.
Polygon mancal(double largura_mm, double altura_mm, double diametro_furo_mm);

// Segments of a full circle of that radius: chords of about 3 mm, between 24 and 160.
int _segmentos_para(double raio_mm);

}  // namespace ravelin
