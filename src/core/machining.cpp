/*
 * Validates router and tab settings and derives from them the depths, passes, feeds and warnings
 * of a job. Both classes check their fields on construction, and copy() goes through that same
 * constructor. The depth methods build on each other: total depth gives the nominal pass, that
 * gives the number of passes, and that the Z levels. Speeds and feeds resolve separately, from job
 * to tool to the caller's default.
 */
#include "core/machining.h"

#include <algorithm>
#include <cmath>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/texto.h"

namespace ravelin {

// ---- TabConfig ----

TabConfig::TabConfig(TabConfigCampos campos) : TabConfigCampos(std::move(campos)) {
  if (quantidade < 0) throw ValidationError("A quantidade de abas não pode ser negativa.");
  // Written as !(x > 0) so that NaN, which fails every ordered comparison, is rejected too.
  if (!(comprimento_mm > 0.0)) throw ValidationError("O comprimento da aba deve ser positivo.");
  if (!(espessura_mm > 0.0)) throw ValidationError("A espessura da aba deve ser positiva.");
  if (!(espacamento_alvo_mm > 0.0)) throw ValidationError("O espaçamento entre abas deve ser positivo.");
  // std::clamp in quantidade_para requires the minimum not to exceed the maximum.
  if (quantidade_minima < 0 || quantidade_maxima < quantidade_minima) {
    throw ValidationError("Faixa de quantidade de abas inválida.");
  }
}

TabConfig TabConfig::copy(const std::function<void(TabConfigCampos&)>& mudar) const {
  // The change is made on the plain fields and the object is rebuilt, so an invalid edit throws
  // and leaves this one untouched. An empty function gives an equal copy.
  TabConfigCampos c = campos();
  if (mudar) mudar(c);
  return TabConfig(std::move(c));
}

int TabConfig::quantidade_para(double perimetro_mm) const {
  if (!ativas || !(perimetro_mm > 0.0) || perimetro_mm < perimetro_minimo_mm) return 0;
  double n = automatico ? std::clamp(std::ceil(perimetro_mm / espacamento_alvo_mm),
                                     static_cast<double>(quantidade_minima), static_cast<double>(quantidade_maxima))
                        : static_cast<double>(quantidade);
  // This cap also applies to a fixed count and can go below quantidade_minima: with 20 mm tabs, a
  // 100 mm contour gets floor(100 / 60) = 1. With the default settings, 1000 mm gives ceil(3.33) =
  // 4, well under the cap of 41.
  n = std::min(n, std::floor(perimetro_mm / (3.0 * comprimento_mm)));
  return static_cast<int>(std::max(n, 0.0));
}

// ---- MachiningConfig ----

MachiningConfig::MachiningConfig(MachiningConfigCampos campos) : MachiningConfigCampos(std::move(campos)) {
  if (profundidade_total_mm && !(*profundidade_total_mm > 0.0)) {
    throw ValidationError("A profundidade de corte deve ser positiva.");
  }
  if (profundidade_passe_mm && !(*profundidade_passe_mm > 0.0)) {
    throw ValidationError("A profundidade por passe deve ser positiva.");
  }
  if (passes && *passes < 1) throw ValidationError("O número de passes deve ser pelo menos 1.");
  if (!(folga_fundo_mm >= 0.0)) throw ValidationError("A folga de fundo não pode ser negativa.");
  if (!(z_seguranca_mm > 0.0)) throw ValidationError("A altura de segurança deve ser positiva.");
}

MachiningConfig MachiningConfig::copy(const std::function<void(MachiningConfigCampos&)>& mudar) const {
  MachiningConfigCampos c = campos();
  if (mudar) mudar(c);
  return MachiningConfig(std::move(c));
}

double MachiningConfig::profundidade_final_mm(double espessura_mm) const {
  // An explicit depth is final: neither thickness nor bottom clearance is added. Otherwise an 18
  // mm sheet with 0.5 mm clearance gives 18.5.
  if (profundidade_total_mm) return *profundidade_total_mm;
  return std::max(espessura_mm, 0.0) + folga_fundo_mm;
}

double MachiningConfig::passe_efetivo_mm(double espessura_mm) const {
  const double total = profundidade_final_mm(espessura_mm);
  // A pass count wins over any pass depth, then the job's own depth, then the tool's; with none of
  // them the cut is one full-depth pass.
  if (passes) return total / *passes;
  if (profundidade_passe_mm) return std::min(*profundidade_passe_mm, total);
  if (tool && tool->profundidade_passe_mm > 0.0) return std::min(tool->profundidade_passe_mm, total);
  return total;
}

int MachiningConfig::numero_de_passes(double espessura_mm) const {
  if (passes) return *passes;
  const double passe = passe_efetivo_mm(espessura_mm);
  // A total of 0 (no thickness and no clearance) gives a pass of 0; returning here avoids dividing
  // by it.
  if (passe <= 0.0) return 1;
  // The small subtraction keeps a quotient a hair above a whole number from adding a pass.
  return std::max(1, static_cast<int>(std::ceil(profundidade_final_mm(espessura_mm) / passe - 1e-9)));
}

std::vector<double> MachiningConfig::profundidades(double espessura_mm) const {
  const double total = profundidade_final_mm(espessura_mm);
  const int n = numero_de_passes(espessura_mm);
  std::vector<double> niveis;
  niveis.reserve(static_cast<std::size_t>(n));
  // A total of 18.5 with 6 mm passes needs 4, cut at -4.625, -9.25, -13.875 and -18.5. Each level
  // is computed from the total, so rounding does not build up from pass to pass.
  for (int k = 1; k <= n; ++k) niveis.push_back(-total * k / n);
  return niveis;
}

double MachiningConfig::z_topo_da_aba(double espessura_mm) const {
  const double total = profundidade_final_mm(espessura_mm);
  // Tabs are measured from the underside of the sheet, so the clearance cut below it is taken off
  // first: 18.5 - 0.5 - 1 gives Z -17. A tab as thick as the base or thicker gives 0, the sheet's
  // top.
  const double base = profundidade_total_mm ? total : total - folga_fundo_mm;
  const double acima = base - abas.espessura_mm;
  return acima > 0.0 ? -acima : 0.0;
}

namespace {

std::optional<double> efetivo(const std::optional<double>& do_trabalho, const std::optional<Tool>& tool,
                              double Tool::*da_ferramenta, const std::optional<double>& padrao) {
  // Only the job's value is tested for 0; a tool's value is returned as stored. The result is set
  // whenever `padrao` is, which the overloads taking a plain double rely on when they dereference
  // it.
  if (do_trabalho && *do_trabalho != 0.0) return do_trabalho;
  if (tool) return (*tool).*da_ferramenta;
  return padrao;
}

}  // namespace

std::optional<double> MachiningConfig::rpm_efetivo(std::optional<double> padrao) const {
  return efetivo(rpm, tool, &Tool::rpm, padrao);
}

std::optional<double> MachiningConfig::avanco_efetivo(std::optional<double> padrao) const {
  return efetivo(avanco_mm_min, tool, &Tool::avanco_mm_min, padrao);
}

std::optional<double> MachiningConfig::mergulho_efetivo(std::optional<double> padrao) const {
  return efetivo(avanco_mergulho_mm_min, tool, &Tool::avanco_mergulho_mm_min, padrao);
}

std::optional<double> MachiningConfig::kerf_efetivo(std::optional<double> padrao) const {
  if (tool && !usa_angulo(tool->tipo)) return tool->kerf_mm();
  return padrao;
}

std::vector<std::string> MachiningConfig::avisos(double espessura_mm) const {
  std::vector<std::string> out;
  // Without a tool, or for thermal processes, even the tab warning further down is skipped.
  if (apenas_abas || !tool) return out;
  const Tool& t = *tool;
  const double total = profundidade_final_mm(espessura_mm);
  if (!t.vence_espessura(total)) {
    out.push_back("A ferramenta '" + t.nome + "' tem " + texto_curto(*t.comprimento_util_mm) +
                  " mm de aresta e o corte precisa de " + texto_curto(total) + " mm.");
  }
  const double passe = passe_efetivo_mm(espessura_mm);
  // Only the job's own passes or pass depth can trigger this, since a pass taken from the tool
  // never exceeds the tool's limit. The margin absorbs rounding in the division.
  if (t.profundidade_passe_mm > 0.0 && passe > t.profundidade_passe_mm + 1e-6) {
    out.push_back("Passe de " + texto_curto(passe) + " mm acima do recomendado para '" + t.nome + "' (" +
                  texto_curto(t.profundidade_passe_mm) + " mm).");
  }
  if (abas.ativas && abas.espessura_mm >= (espessura_mm > 0.0 ? espessura_mm : 1e-9)) {
    out.emplace_back("A aba é tão espessa quanto a chapa: a peça não seria cortada.");
  }
  if (!corta_perfil(t.tipo)) {
    out.push_back("'" + t.nome + "' é " + minusculas(label(t.tipo)) +
                  " — confira se ela deve mesmo recortar o perfil das peças.");
  }
  return out;
}

}  // namespace ravelin
