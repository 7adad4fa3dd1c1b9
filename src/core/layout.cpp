#include "core/layout.h"

#include <algorithm>
#include <mutex>
#include <numeric>

namespace ravelin {

double Layout::area_utilizada_mm2() const {
  double total = 0.0;
  for (const auto& p : placements) total += p.part->area_consumida_mm2();
  return total;
}

double Layout::area_gravada_mm2() const {
  double total = 0.0;
  for (const auto& p : placements)
    if (p.eh_gravacao()) total += p.area_mm2();
  return total;
}

double Layout::aproveitamento() const {
  double a = sheet->area_mm2();
  return a > 0 ? area_utilizada_mm2() / a : 0.0;
}

double Layout::aproveitamento_util() const {
  double a = sheet->area_util_mm2();
  return a > 0 ? area_utilizada_mm2() / a : 0.0;
}

double Layout::area_sobra_mm2() const { return std::max(0.0, sheet->area_mm2() - area_utilizada_mm2()); }

std::optional<Bounds> Layout::bounds_ocupados() const {
  if (placements.empty()) return std::nullopt;
  Bounds total = placements.front().bounds();
  for (const auto& p : placements) {
    Bounds b = p.bounds();
    total = {std::min(total.minx, b.minx), std::min(total.miny, b.miny), std::max(total.maxx, b.maxx),
             std::max(total.maxy, b.maxy)};
  }
  return total;
}

double Layout::comprimento_corte_mm() const {
  double total = 0.0;
  for (const auto& p : placements) total += p.part->perimetro_mm();
  return total;
}

std::vector<std::pair<std::string, int>> Layout::contagem_por_peca() const {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& p : placements) {
    auto it =
        std::find_if(out.begin(), out.end(), [&](const auto& par) { return par.first == p.part->nome; });
    if (it == out.end())
      out.emplace_back(p.part->nome, 1);
    else
      ++it->second;
  }
  return out;
}

std::vector<std::pair<int, int>> Layout::sobreposicoes(double tolerancia_mm) const {
  return sobreposicoes(tolerancia_mm, 1, [](std::size_t n, const std::function<void(std::size_t)>& tarefa) {
    for (std::size_t i = 0; i < n; ++i) tarefa(i);
  });
}

std::vector<std::pair<int, int>> Layout::sobreposicoes(double tolerancia_mm, std::size_t trechos,
                                                       const ExecutorDeTrechos& executar) const {
  const double limiar = std::max(TOL, tolerancia_mm * tolerancia_mm);
  const std::size_t n = placements.size();
  std::vector<Bounds> caixas;
  caixas.reserve(n);
  for (const auto& p : placements) caixas.push_back(p.bounds());
  std::vector<int> ordem(n);
  std::iota(ordem.begin(), ordem.end(), 0);
  std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return caixas[a].minx < caixas[b].minx; });

  // Each placed outline is built at most once per call, by whichever run asks first.
  std::vector<std::optional<Polygon>> contornos(n);
  std::vector<std::once_flag> feitos(n);
  auto contorno = [&](int i) -> const Polygon& {
    std::call_once(feitos[i], [&] { contornos[i] = placements[i].geometry(); });
    return *contornos[i];
  };

  const std::size_t k = std::clamp<std::size_t>(trechos, 1, std::max<std::size_t>(1, n));
  std::vector<std::vector<std::pair<int, int>>> achados(k);
  // A run of the sweep from its own start: the pairs of each box with the earlier boxes that
  // reach its left edge, exactly those the whole sweep compares it with.
  auto varrer = [&](std::size_t t) {
    const std::size_t inicio = t * n / k, fim = (t + 1) * n / k;
    if (inicio == fim) return;
    std::vector<int> janela;
    const double x0 = caixas[ordem[inicio]].minx;
    for (std::size_t q = 0; q < inicio; ++q)
      if (!(caixas[ordem[q]].maxx < x0)) janela.push_back(ordem[q]);
    std::vector<std::pair<int, int>>& pares = achados[t];
    for (std::size_t q = inicio; q < fim; ++q) {
      const int atual = ordem[q];
      const Bounds& c = caixas[atual];
      // Boxes that end exactly at the current minx stay: touching is decided by the area.
      std::erase_if(janela, [&](int j) { return caixas[j].maxx < c.minx; });
      for (int outro : janela) {
        const Bounds& o = caixas[outro];
        if (c.maxy < o.miny || o.maxy < c.miny) continue;
        // An engraving belongs inside another part: it never conflicts.
        if (placements[atual].eh_gravacao() || placements[outro].eh_gravacao()) continue;
        // Measured as the nesting measured it: on Clipper's grid two outlines placed edge to edge
        // share a rounding sliver of up to a grid step along their contact, and a part would be
        // taken out of a valid plan for it.
        if (area_em_comum(contorno(atual), contorno(outro)) > limiar)
          pares.emplace_back(std::min(atual, outro), std::max(atual, outro));
      }
      janela.push_back(atual);
    }
  };
  executar(k, varrer);

  std::vector<std::pair<int, int>> pares;
  for (const auto& a : achados) pares.insert(pares.end(), a.begin(), a.end());
  std::sort(pares.begin(), pares.end());
  return pares;
}

std::vector<int> Layout::fora_da_chapa() const {
  Point o = sheet->origem_util();
  double ux1 = o.x + sheet->largura_util_mm();
  double uy1 = o.y + sheet->altura_util_mm();
  std::vector<int> out;
  for (int i = 0; i < static_cast<int>(placements.size()); ++i) {
    Bounds b = placements[i].bounds();
    if (b.minx < o.x - TOUCH_TOL || b.miny < o.y - TOUCH_TOL || b.maxx > ux1 + TOUCH_TOL ||
        b.maxy > uy1 + TOUCH_TOL)
      out.push_back(i);
  }
  return out;
}

}  // namespace ravelin
