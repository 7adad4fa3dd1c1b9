/*
 * Holds the steps bar strategies share: units become positioned placements on a bar, units left
 * over become records with a reason, and a finished solution becomes a score. instancias_do_layout
 * goes the other way, giving back a layout's units so they can be laid again. The functions keep
 * no state between calls.
 */
#include "linear/base_strategy.h"

#include <algorithm>

#include "core/numeros.h"

namespace ravelin {

BarLayout montar_layout(const BarPtr& bar, std::vector<InstanciaLinear> unidades,
                        double serra_mm, int numero) {
  // This call owns the vector, so the span overload may sort it and empty its pieces.
  return montar_layout(bar, std::span<InstanciaLinear>(unidades), serra_mm, numero);
}

BarLayout montar_layout(const BarPtr& bar, std::span<InstanciaLinear> unidades, double serra_mm, int numero) {
  const auto antes = [](const InstanciaLinear& a, const InstanciaLinear& b) {
    if (a.part->comprimento_mm != b.part->comprimento_mm)
      return a.part->comprimento_mm > b.part->comprimento_mm;
    return a.part->nome < b.part->nome;
  };
  // Units mostly come in order already; the stable sort would still take a buffer per bar.
  if (!std::is_sorted(unidades.begin(), unidades.end(), antes))
    std::stable_sort(unidades.begin(), unidades.end(), antes);
  std::vector<LinearPlacement> placements;
  placements.reserve(unidades.size());
  // With a trimmed start of 10, a 3 mm saw and pieces of 1000 and 500, the placements start at 10
  // and 1013.
  double posicao = bar->inicio_util_mm();
  for (auto& u : unidades) {
    // Read before the next line moves the piece out of u.
    const double comprimento = u.part->comprimento_mm;
    placements.push_back(LinearPlacement{std::move(u.part), posicao, u.instancia});
    posicao += comprimento + serra_mm;
  }
  BarLayout layout;
  layout.bar = bar;
  layout.placements = std::move(placements);
  layout.numero = numero;
  layout.serra_mm = serra_mm;
  return layout;
}

std::vector<UnplacedLinearPart> faltantes(const std::vector<InstanciaLinear>& unidades, const BarSupply& supply) {
  std::vector<std::pair<LinearPartPtr, int>> contagem;
  for (const auto& u : unidades) {
    // Pieces are told apart by pointer, so two list items with equal names and lengths keep
    // separate records.
    auto it = std::find_if(contagem.begin(), contagem.end(), [&](const auto& c) { return c.first == u.part; });
    if (it == contagem.end())
      contagem.emplace_back(u.part, 1);
    else
      ++it->second;
  }
  const double util = supply.maior_comprimento_util_mm();
  std::vector<UnplacedLinearPart> saida;
  for (const auto& [peca, n] : contagem) {
    // The longest bar is taken over used-up entries too, so a piece that would have fitted a bar
    // now gone is reported as lack of stock, not as too long.
    std::string motivo = peca->comprimento_mm > util + TOL_MM
                             ? "a peça tem " + texto_curto(peca->comprimento_mm) +
                                   " mm e a maior barra disponível oferece " + texto_curto(util) + " mm úteis"
                             : "o estoque de barras acabou antes de cortar tudo";
    saida.push_back(UnplacedLinearPart{peca, n, std::move(motivo)});
  }
  std::stable_sort(saida.begin(), saida.end(), [](const UnplacedLinearPart& a, const UnplacedLinearPart& b) {
    if (a.part->comprimento_mm != b.part->comprimento_mm) return a.part->comprimento_mm > b.part->comprimento_mm;
    return a.part->nome < b.part->nome;
  });
  return saida;
}

std::vector<InstanciaLinear> instancias_do_layout(const BarLayout& layout) {
  std::vector<InstanciaLinear> unidades;
  for (const auto& p : layout.placements) unidades.push_back({p.part, p.instancia});
  return unidades;
}

Pontuacao pontuar(const Solucao& solucao, const LinearConfig& config) {
  double material = 0.0, pecas = 0.0, sobras = 0.0;
  for (const auto& l : solucao.layouts) {
    material += l.bar->comprimento_mm;
    pecas += l.comprimento_pecas_mm();
    if (l.sobra_aproveitavel(config.comprimento_minimo_sobra_mm)) sobras += l.sobra_mm();
  }
  // A 6000 mm bar with 5000 of pieces and a keepable remnant of 900 loses 100; were that remnant
  // too short to keep, the loss would be 1000. Rounding keeps tiny summation differences from
  // deciding a comparison.
  return {solucao.pendentes(), arredondar(material, 3), arredondar(std::max(0.0, material - pecas - sobras), 3)};
}

}  // namespace ravelin
