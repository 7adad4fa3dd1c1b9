#pragma once
// Standard shapes built from typed measures, free of Qt. A measure out of range is refused,
// never silently reduced: the number typed is the part's dimension.
#include <array>
#include <string_view>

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

}  // namespace ravelin
