#include "nesting/cabimento.h"

#include "core/exceptions.h"
#include "core/nesting_config.h"
#include "core/numeros.h"
#include "core/part.h"
#include "core/sheet.h"
#include "nesting/kerf.h"

namespace ravelin {

namespace {

std::string mm(double v) { return texto_fixo(v, 0); }

}  // namespace

bool peca_cabe(const Part& part, double largura_mm, double altura_mm, const NestingConfig& config,
               std::optional<RotationPolicy> rotacao) {
  const RotationPolicy politica = rotacao.value_or(part.rotacao_permitida);
  return fits_within(inflar_para_nesting(part, config), largura_mm, altura_mm,
                     politica != RotationPolicy::NONE);
}

std::string motivo_nao_cabe(const Part& part, double largura_mm, double altura_mm,
                            const NestingConfig& config) {
  const auto [w, h] = size(inflar_para_nesting(part, config));
  return mm(w) + " x " + mm(h) + " mm com kerf, maior que a área útil disponível (" + mm(largura_mm) +
         " x " + mm(altura_mm) + " mm)";
}

void validar_peca_cabe(const Part& part, double largura_mm, double altura_mm,
                       const NestingConfig& config, std::optional<RotationPolicy> rotacao) {
  if (!peca_cabe(part, largura_mm, altura_mm, config, rotacao))
    throw PartTooLargeError(part.nome, motivo_nao_cabe(part, largura_mm, altura_mm, config));
}

std::optional<std::pair<std::shared_ptr<Part>, std::string>> primeira_peca_grande_demais(
    const std::vector<std::shared_ptr<Part>>& parts, const std::vector<std::shared_ptr<Sheet>>& sheets,
    const NestingConfig& config) {
  std::vector<const Sheet*> disponiveis;
  for (const auto& s : sheets)
    if (s && s->quantidade > 0) disponiveis.push_back(s.get());
  if (disponiveis.empty()) return std::nullopt;

  const Sheet* maior = disponiveis.front();
  for (const Sheet* s : disponiveis)
    if (s->area_util_mm2() > maior->area_util_mm2()) maior = s;

  for (const auto& part : parts) {
    if (!part || part->quantidade <= 0) continue;
    // The question is physical: the quarter turn is always allowed here.
    const Polygon inflado = inflar_para_nesting(*part, config);
    bool cabe = false;
    for (const Sheet* s : disponiveis)
      if (!cabe) cabe = fits_within(inflado, s->largura_util_mm(), s->altura_util_mm(), true);
    if (!cabe)
      return std::make_pair(part, motivo_nao_cabe(*part, maior->largura_util_mm(), maior->altura_util_mm(), config));
  }
  return std::nullopt;
}

}  // namespace ravelin
