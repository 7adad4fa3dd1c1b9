#pragma once
// The ranges numbers read from a file must lie in. Sizes and coordinates within the geometry
// kernel's (coordenada_utilizavel); a figure only a form sets within that form's own range,
// stated here once: the form's box takes it, and the readers of the project file and of the
// store hold what they read to it, so that every file this program writes reads back.
// Messages write every number in the plain form (texto_plano): the value exactly as held, so
// that one just past a limit never reads as the limit itself.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/exceptions.h"

namespace ravelin {

struct Faixa {
  double minimo;
  double maximo;
  std::string_view unidade;  // as the messages write it after the figures
};

inline constexpr Faixa FAIXA_KERF_MM{0.0, 50.0, "mm"};              // the job's and the machine's
inline constexpr Faixa FAIXA_SEPARACAO_MM{0.0, 200.0, "mm"};        // extra gap between parts
inline constexpr Faixa FAIXA_DISTANCIA_BORDA_MM{0.0, 500.0, "mm"};  // also the sheet's set-back it gives
inline constexpr Faixa FAIXA_MARGEM_MM{0.0, 1000.0, "mm"};          // a sheet's margin
inline constexpr Faixa FAIXA_TEMPO_LIMITE_S{1.0, 600.0, "s"};
inline constexpr Faixa FAIXA_AREA_MINIMA_SOBRA_MM2{0.0, 1e8, "mm²"};  // the form shows cm²
inline constexpr Faixa FAIXA_LADO_MINIMO_SOBRA_MM{0.0, 10000.0, "mm"};
inline constexpr Faixa FAIXA_RAZAO_MAXIMA_SOBRA{0.0, 100.0, ""};
inline constexpr Faixa FAIXA_SOBRAS_POR_CHAPA{0.0, 20.0, ""};  // a count: its figures are written whole

// A number read from a file beyond what it may hold; the reader reports it as damaged data.
class ForaDaFaixa : public RavelinError {
 public:
  explicit ForaDaFaixa(const std::string& mensagem) : RavelinError(mensagem) {}
};

// The value when it lies in the range; else ForaDaFaixa "<campo> vale <v>, fora da faixa de
// <mínimo> a <máximo> <unidade>" (or "<campo> não é um número finito").
double na_faixa(double valor, const Faixa& faixa, std::string_view campo);
// The same for a count, its figures written as integers ("vale 21, fora da faixa de 0 a 20").
std::int64_t contagem_na_faixa(std::int64_t valor, const Faixa& faixa, std::string_view campo);

// What a reader does with a figure a form sets that was stored outside the form's range (by an
// older version, or by hand): the nearest limit, and one warning "<campo> vale <v>, fora da
// faixa de <mínimo> a <máximo> <unidade>; foi usado <limite> <unidade> em seu lugar." appended
// to `avisos`. A value that is no finite number is still ForaDaFaixa.
double no_limite_da_faixa(double valor, const Faixa& faixa, std::string_view campo, std::vector<std::string>& avisos);
std::int64_t contagem_no_limite(std::int64_t valor, const Faixa& faixa, std::string_view campo,
                                std::vector<std::string>& avisos);

// The value when it is a finite coordinate or size within the kernel's range; else ForaDaFaixa
// "<campo> vale <v>, fora do intervalo suportado, de -<limite> a <limite> mm".
double medida_utilizavel(double valor, std::string_view campo);
// "do intervalo suportado, de -<limite> a <limite> mm": what a message says of a coordinate
// beyond coordenada_utilizavel.
std::string intervalo_suportado();

// The value when finite (an angle); else ForaDaFaixa.
double finito(double valor, std::string_view campo);

}  // namespace ravelin
