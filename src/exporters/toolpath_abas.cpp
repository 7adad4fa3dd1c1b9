#include "exporters/toolpath_abas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "core/layout.h"
#include "core/numeros.h"

namespace ravelin {

std::vector<Aba> abas_em(double perimetro_mm, const std::vector<double>& inicios_mm, double comprimento_mm) {
  std::vector<Aba> abas;
  if (!(perimetro_mm > 0.0) || !(comprimento_mm > 0.0)) return abas;
  const double largura = std::min(comprimento_mm, perimetro_mm);
  for (double inicio : inicios_mm) {
    if (!std::isfinite(inicio)) continue;  // a start that is no number places no tab
    abas.emplace_back(mod_piso(inicio, perimetro_mm), largura);
  }
  return abas;
}

std::vector<Aba> distribuir_abas(double perimetro_mm, int quantidade, double comprimento_mm) {
  std::vector<Aba> abas;
  if (quantidade <= 0 || !(perimetro_mm > 0.0) || !(comprimento_mm > 0.0)) return abas;
  const double intervalo = perimetro_mm / quantidade;
  const double largura = std::min(comprimento_mm, intervalo / 2);
  for (int i = 0; i < quantidade; ++i) abas.emplace_back((i + 0.5) * intervalo - largura / 2, largura);
  return abas;
}

Aba ponte_da_aba(const Aba& vao, double kerf_mm, double perimetro_mm) {
  const double meio = std::max(0.0, kerf_mm) / 2;
  const double inicio = vao.inicio_mm + meio;
  return Aba(perimetro_mm > 0.0 ? mod_piso(inicio, perimetro_mm) : inicio, std::max(0.0, vao.comprimento_mm - 2 * meio));
}

void aplicar_abas(ToolPath& caminho, const MachiningConfig& usinagem, const Layout* layout) {
  std::map<std::pair<std::string, int>, const std::vector<double>*> manuais;
  if (layout)
    for (const Placement& p : layout->placements)
      if (p.abas_mm) manuais.try_emplace({p.part->nome, p.instancia}, &*p.abas_mm);

  const TabConfig& cfg = usinagem.abas;
  // The tab length is the bridge left; the tool (or the beam) eats half the kerf past each end
  // of the span it skips, so the span is the bridge plus one kerf, centred on it.
  const double kerf = std::max(0.0, caminho.kerf_mm);
  const double vao = cfg.comprimento_mm + kerf;
  for (CutContour& c : caminho.contornos) {
    if (c.tipo == TipoContorno::MARCACAO) continue;
    if (c.tipo == TipoContorno::FURO && !cfg.em_furos) continue;
    const double p = c.comprimento_perfil_mm();
    if (c.tipo == TipoContorno::EXTERNO) {
      if (auto it = manuais.find({c.peca, c.instancia}); it != manuais.end()) {
        std::vector<double> inicios;
        for (double ponte : *it->second) inicios.push_back(ponte - kerf / 2);
        c.abas = abas_em(p, inicios, vao);
        continue;
      }
    }
    c.abas = distribuir_abas(p, cfg.quantidade_para(p), vao);
  }
}

}  // namespace ravelin
