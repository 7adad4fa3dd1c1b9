/*
 * Decides whether a part, inflated for nesting, fits a usable area, and words the reason when it
 * does not. The first three public functions test one given area, while the others go through the
 * stock in the order SheetSupply offers it. When no sheet holds the part, the search remembers the
 * one it overshoots least, and the reason is measured against that sheet.
 */
#include "nesting/cabimento.h"

#include <algorithm>

#include "core/exceptions.h"
#include "core/nesting_config.h"
#include "core/numeros.h"
#include "core/part.h"
#include "core/sheet.h"
#include "nesting/kerf.h"
#include "nesting/sheet_supply.h"

namespace ravelin {

namespace {

std::string mm(double v) { return texto_fixo(v, 0); }

std::string motivo_de(const Polygon& inflado, double largura_mm, double altura_mm) {
  const auto [w, h] = size(inflado);
  return mm(w) + " x " + mm(h) + " mm com kerf, maior que a área útil disponível (" + mm(largura_mm) +
         " x " + mm(altura_mm) + " mm)";
}

// By how much in all the box passes the sides of a usable area.
double excesso(double w, double h, double largura_mm, double altura_mm) {
  // Spare room on one side does not offset the other: a 1200 x 500 box on a 1000 x 600 area
  // exceeds it by 200.
  return std::max(0.0, w - largura_mm) + std::max(0.0, h - altura_mm);
}

}  // namespace

bool peca_cabe(const Part& part, double largura_mm, double altura_mm, const NestingConfig& config,
               std::optional<RotationPolicy> rotacao) {
  // A policy passed in replaces the part's own; anything but NONE permits the quarter turn.
  const RotationPolicy politica = rotacao.value_or(part.rotacao_permitida);
  return fits_within(inflar_para_nesting(part, config), largura_mm, altura_mm,
                     politica != RotationPolicy::NONE);
}

std::string motivo_nao_cabe(const Part& part, double largura_mm, double altura_mm,
                            const NestingConfig& config) {
  return motivo_de(inflar_para_nesting(part, config), largura_mm, altura_mm);
}

void validar_peca_cabe(const Part& part, double largura_mm, double altura_mm,
                       const NestingConfig& config, std::optional<RotationPolicy> rotacao) {
  if (!peca_cabe(part, largura_mm, altura_mm, config, rotacao))
    throw PartTooLargeError(part.nome, motivo_nao_cabe(part, largura_mm, altura_mm, config));
}

CabimentoNoEstoque cabimento_no_estoque(const Polygon& inflado, const std::vector<SheetPtr>& fila, bool girar) {
  const auto [w, h] = size(inflado);
  CabimentoNoEstoque c;
  double menor = 0.0;
  for (const SheetPtr& s : fila) {
    const double largura = s->largura_util_mm(), altura = s->altura_util_mm();
    // The first sheet that fits ends the search, so mais_proxima stays null whenever cabe is true.
    if (fits_within(inflado, largura, altura, girar)) return {true, nullptr};
    double e = excesso(w, h, largura, altura);
    // The better orientation counts: 1200 x 500 on 600 x 1150 overshoots by 600 as it lies, but
    // only by 50 when turned.
    if (girar) e = std::min(e, excesso(h, w, largura, altura));
    // The null test takes the first sheet whatever its excess, so the initial 0 in menor is never
    // compared. The strict comparison leaves ties with the earlier sheet.
    if (!c.mais_proxima || e < menor) {
      c.mais_proxima = s;
      menor = e;
    }
  }
  return c;
}

std::string motivo_no_estoque(const Polygon& inflado, const CabimentoNoEstoque& cabimento) {
  const SheetPtr& s = cabimento.mais_proxima;
  // No nearest sheet, as with an empty queue, is reported as a 0 x 0 area.
  return motivo_de(inflado, s ? s->largura_util_mm() : 0.0, s ? s->altura_util_mm() : 0.0);
}

std::optional<std::pair<std::shared_ptr<Part>, std::string>> primeira_peca_grande_demais(
    const std::vector<std::shared_ptr<Part>>& parts, const std::vector<std::shared_ptr<Sheet>>& sheets,
    const NestingConfig& config) {
  // The stock as the strategies offer it, so that a tie names the sheet they would open first.
  const SheetSupply estoque(sheets, config.preferir_sobras);
  // Without this exit an empty stock would make the first part with a quantity look too large.
  if (estoque.fila().empty()) return std::nullopt;
  for (const auto& part : parts) {
    // Null parts and those with no units to cut need no sheet.
    if (!part || part->quantidade <= 0) continue;
    // The question is physical: the quarter turn is always allowed here.
    const Polygon inflado = inflar_para_nesting(*part, config);
    const CabimentoNoEstoque c = cabimento_no_estoque(inflado, estoque.fila(), true);
    if (!c.cabe) return std::make_pair(part, motivo_no_estoque(inflado, c));
  }
  return std::nullopt;
}

}  // namespace ravelin
