#include "nesting/base_strategy.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "nesting/equipe.h"

#include "nesting/cabimento.h"
#include "nesting/kerf.h"
#include "nesting/sheet_supply.h"

namespace ravelin {

bool BaseNestingStrategy::suporta(const NestingRequest&) const { return true; }

std::vector<PartInstance> BaseNestingStrategy::expandir_instancias(const NestingRequest& request, Equipe* equipe) {
  const std::vector<PecaEfetiva> pecas = request.pecas_efetivas();
  // A job of thousands of distinct parts spends a while here: the parts are inflated side by
  // side when a team is given, in a few runs of parts per worker rather than one task per part.
  std::vector<std::optional<Polygon>> inflados(pecas.size());
  const std::size_t trechos = std::max<std::size_t>(
      1, equipe ? std::min(pecas.size(), static_cast<std::size_t>(equipe->tamanho()) * 4) : 1);
  const auto inflar = [&](std::size_t t, std::size_t) {
    for (std::size_t k = t * pecas.size() / trechos; k < (t + 1) * pecas.size() / trechos; ++k)
      inflados[k] = inflar_para_nesting(*pecas[k].part, request.config);
  };
  if (trechos > 1)
    equipe->executar(trechos, inflar, [] {});
  else
    inflar(0, 0);
  std::vector<PartInstance> instancias;
  for (std::size_t k = 0; k < pecas.size(); ++k)
    for (int i = 0; i < pecas[k].part->quantidade; ++i) instancias.emplace_back(pecas[k].part, i, *inflados[k]);
  return instancias;
}

std::pair<std::vector<PartInstance>, std::vector<UnplacedPart>>
BaseNestingStrategy::separar_grandes_demais(const std::vector<PartInstance>& instancias,
                                            const std::vector<SheetPtr>& sheets, const NestingConfig& config) {
  // A part that only a narrow sheet or a remnant holds is kept: that sheet is offered too.
  const SheetSupply estoque(sheets, config.preferir_sobras);
  std::vector<PartInstance> cabem;
  std::vector<UnplacedPart> fora;  // by part object, in order of first appearance
  // The answer is the part's, and the instances of one part come together: it is asked
  // once per run of equal parts, not once per instance.
  const Part* ultima = nullptr;
  CabimentoNoEstoque cabimento;
  for (const PartInstance& inst : instancias) {
    if (inst.part.get() != ultima) {
      ultima = inst.part.get();
      // The instance's outline is the part inflated for nesting: it is not inflated again.
      cabimento = cabimento_no_estoque(inst.nesting_geometry(), estoque.fila(),
                                       rotacao_efetiva(*inst.part, config) != RotationPolicy::NONE);
    }
    if (cabimento.cabe) {
      cabem.push_back(inst);
      continue;
    }
    auto g = std::find_if(fora.begin(), fora.end(), [&](const UnplacedPart& u) { return u.part == inst.part; });
    if (g == fora.end())
      fora.push_back(UnplacedPart{inst.part, 1, motivo_no_estoque(inst.nesting_geometry(), cabimento)});
    else
      ++g->quantidade;
  }
  return {std::move(cabem), std::move(fora)};
}

std::vector<PartInstance> BaseNestingStrategy::ordenar_por_dificuldade(std::vector<PartInstance> instancias) {
  // Each key is worked out once, not once per comparison: an area is a walk of the outline.
  struct Chave {
    int prioridade;
    double area, lado;
    std::size_t posicao;
  };
  std::vector<Chave> chaves(instancias.size());
  for (std::size_t k = 0; k < instancias.size(); ++k) {
    const PartInstance& i = instancias[k];
    if (k > 0 && i.part == instancias[k - 1].part && i.nesting_geometry() == instancias[k - 1].nesting_geometry()) {
      chaves[k] = chaves[k - 1];
    } else {
      const auto [w, h] = size(i.nesting_geometry());
      chaves[k] = {-i.part->prioridade, -area(i.nesting_geometry()), -std::max(w, h), 0};
    }
    chaves[k].posicao = k;
  }
  std::stable_sort(chaves.begin(), chaves.end(), [&](const Chave& a, const Chave& b) {
    const PartInstance& ia = instancias[a.posicao];
    const PartInstance& ib = instancias[b.posicao];
    return std::tie(a.prioridade, a.area, a.lado, ia.part->nome, ia.indice) <
           std::tie(b.prioridade, b.area, b.lado, ib.part->nome, ib.indice);
  });
  std::vector<PartInstance> ordenadas;
  ordenadas.reserve(instancias.size());
  for (const Chave& c : chaves) ordenadas.push_back(std::move(instancias[c.posicao]));
  return ordenadas;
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
