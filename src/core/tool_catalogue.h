#pragma once
// The factory tool catalogue: 24 router cutters with starting cutting figures, seeded
// once into an empty tool library, and the five families the interface groups tools in.
#include <string>
#include <string_view>
#include <vector>

#include "core/tooling.h"

namespace ravelin {

// The 24 tools in display order, new records at every call.
std::vector<Tool> catalogo_padrao();

// The tool families live in their own namespace: the sheet sizes have families of the
// same constant names.
namespace catalogo_ferramentas {

inline constexpr std::string_view FAMILIA_MADEIRA = "Madeira, MDF e compensado";
inline constexpr std::string_view FAMILIA_PLASTICO = "Acrílico e plásticos";
inline constexpr std::string_view FAMILIA_METAL = "Alumínio e metais não ferrosos";
inline constexpr std::string_view FAMILIA_GRAVACAO = "Gravação e chanfro";
inline constexpr std::string_view FAMILIA_FURACAO = "Furação";

// The family names in display order, those that some catalogue tool has.
std::vector<std::string> familias();
std::vector<Tool> por_familia(std::string_view familia);

}  // namespace catalogo_ferramentas

// The family of any tool: drills, then angled tips, then by the recommended materials.
std::string_view familia_de(const Tool& ferramenta);

}  // namespace ravelin
