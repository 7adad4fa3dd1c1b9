#include "nesting/base_strategy.h"

#include <algorithm>
#include <tuple>

#include "nesting/cabimento.h"
#include "nesting/kerf.h"

namespace ravelin {

bool BaseNestingStrategy::suporta(const NestingRequest&) const { return true; }

std::vector<PartInstance> BaseNestingStrategy::expandir_instancias(const NestingRequest& request) {
  std::vector<PartInstance> instancias;
  for (const PecaEfetiva& e : request.pecas_efetivas()) {
    const Polygon inflado = inflar_para_nesting(*e.part, request.config);
    for (int i = 0; i < e.part->quantidade; ++i) instancias.emplace_back(e.part, i, inflado);
  }
  return instancias;
}

std::pair<std::vector<PartInstance>, std::vector<UnplacedPart>>
BaseNestingStrategy::separar_grandes_demais(const std::vector<PartInstance>& instancias,
                                            double largura_mm, double altura_mm,
                                            const NestingConfig& config) {
  std::vector<PartInstance> cabem;
  std::vector<std::pair<PartPtr, int>> grupos;  // by part object, in order of first appearance
  // The answer is the part's, and the instances of one part come together: it is asked
  // once per run of equal parts, not once per instance.
  const Part* ultima = nullptr;
  bool cabe = false;
  for (const PartInstance& inst : instancias) {
    if (inst.part.get() != ultima) {
      ultima = inst.part.get();
      cabe = peca_cabe(*inst.part, largura_mm, altura_mm, config, rotacao_efetiva(*inst.part, config));
    }
    if (cabe) {
      cabem.push_back(inst);
      continue;
    }
    auto g = std::find_if(grupos.begin(), grupos.end(), [&](const auto& x) { return x.first == inst.part; });
    if (g == grupos.end())
      grupos.emplace_back(inst.part, 1);
    else
      ++g->second;
  }
  std::vector<UnplacedPart> fora;
  for (const auto& [part, n] : grupos)
    fora.push_back(UnplacedPart{part, n, motivo_nao_cabe(*part, largura_mm, altura_mm, config)});
  return {std::move(cabem), std::move(fora)};
}

std::vector<PartInstance> BaseNestingStrategy::ordenar_por_dificuldade(std::vector<PartInstance> instancias) {
  auto chave = [](const PartInstance& i) {
    const auto [w, h] = size(i.nesting_geometry());
    return std::tuple<int, double, double, const std::string&, int>(
        -i.part->prioridade, -area(i.nesting_geometry()), -std::max(w, h), i.part->nome, i.indice);
  };
  std::stable_sort(instancias.begin(), instancias.end(),
                   [&](const PartInstance& a, const PartInstance& b) { return chave(a) < chave(b); });
  return instancias;
}

std::vector<double> BaseNestingStrategy::angulos_de(const PartInstance& instancia,
                                                    const NestingConfig& config) {
  // Free rotation is not sampled in equal steps: the candidates lay the part's own edges
  // along the sheet's sides.
  const RotationPolicy politica = rotacao_efetiva(*instancia.part, config);
  if (politica != RotationPolicy::FREE) return allowed_angles(politica);
  return edge_aligned_angles(instancia.nesting_geometry(), config.passos_rotacao_livre);
}

}  // namespace ravelin
