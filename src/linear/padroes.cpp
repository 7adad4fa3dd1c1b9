/*
 * Sorts bars into groups by comparing what padrao() returns with each signature already seen, then
 * builds a group's label from its count and its bar numbers.
 */
#include "linear/padroes.h"

#include <algorithm>

#include <fmt/format.h>

namespace ravelin {

std::string PadraoRepetido::rotulo() const {
  if (repeticoes == 1) return fmt::format("Barra {:02d}", layout.numero);
  std::string texto = "Barras ";
  // With eight bars the label shows six numbers, then ", ... (8x)".
  const std::size_t mostrados = std::min<std::size_t>(numeros.size(), 6);
  for (std::size_t i = 0; i < mostrados; ++i) texto += fmt::format("{}{:02d}", i ? ", " : "", numeros[i]);
  if (numeros.size() > 6) texto += ", ...";
  return texto + fmt::format(" ({}x)", repeticoes);
}

std::vector<PadraoRepetido> agrupar_padroes(const std::vector<BarLayout>& layouts) {
  std::vector<PadraoRepetido> grupos;
  std::vector<decltype(layouts.front().padrao())> assinaturas;
  for (const auto& layout : layouts) {
    auto assinatura = layout.padrao();
    auto it = std::find(assinaturas.begin(), assinaturas.end(), assinatura);
    std::size_t g = static_cast<std::size_t>(it - assinaturas.begin());
    if (it == assinaturas.end()) {
      assinaturas.push_back(std::move(assinatura));
      // Starts at 0, not the field's default of 1, because the increment below also runs for the
      // bar that opens the group.
      grupos.push_back(PadraoRepetido{layout, 0, {}});
    }
    grupos[g].repeticoes += 1;
    grupos[g].numeros.push_back(layout.numero);
  }
  return grupos;
}

}  // namespace ravelin
