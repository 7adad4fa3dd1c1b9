#pragma once
// Commercial sheet sizes sold in Brazil, grouped in material families. They only propose
// values: the sheet catalogue seeds them with zero stock and the sheet form offers the
// sizes of the family that matches the chosen material.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

inline constexpr std::string_view FAMILIA_METAL = "Metal (aço, inox, alumínio, galvanizado)";
inline constexpr std::string_view FAMILIA_MDF = "MDF / MDP";
inline constexpr std::string_view FAMILIA_COMPENSADO = "Compensado / OSB";
inline constexpr std::string_view FAMILIA_ACRILICO = "Acrílico";
inline constexpr std::string_view FAMILIA_PLASTICO = "Plásticos técnicos (PVC, PP, PS)";
inline constexpr std::string_view FAMILIA_ACM = "Alumínio composto (ACM)";

struct ChapaPadrao {
  double largura_mm = 0.0;
  double altura_mm = 0.0;
  std::string familia{};
  std::string apelido{};
  std::vector<double> espessuras_mm{};  // ascending
  std::string observacao{};

  double area_m2() const { return largura_mm * altura_mm / 1'000'000.0; }
  // "MDF padrão — 2750 × 1840 mm"; also the string form.
  std::string descricao() const;

  bool operator==(const ChapaPadrao&) const = default;
};

// The 16 sizes, in catalogue order.
const std::vector<ChapaPadrao>& CHAPAS_PADRAO();

std::vector<std::string> familias();
std::vector<ChapaPadrao> por_familia(std::string_view familia);
// The family guessed from a material name, or absent rather than a guess.
std::optional<std::string> familia_do_material(std::string_view nome_material);
// The sizes of the guessed family, or the whole catalogue without a guess.
std::vector<ChapaPadrao> sugerir_para_material(std::string_view nome_material);
std::vector<double> espessuras_do_material(std::string_view nome_material);
// The first size matching in either orientation, each side within the tolerance.
std::optional<ChapaPadrao> buscar(double largura_mm, double altura_mm, double tolerancia_mm = 5.0);

}  // namespace ravelin
