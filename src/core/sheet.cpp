/*
 * Builds sheets that are checked at construction and derives their usable area, description and
 * equality. A change made through copy passes through the constructor again, so the size and
 * margin rules hold for the new sheet too.
 */
#include "core/sheet.h"

#include <algorithm>

#include "core/exceptions.h"
#include "core/numeros.h"

namespace ravelin {

Sheet::Sheet(SheetCampos campos) : SheetCampos(std::move(campos)) {
  // Written as a negated test so that NaN is refused along with zero and negative sizes.
  if (!(largura_mm > 0) || !(altura_mm > 0))
    throw ValidationError("Chapa com dimensão inválida: " + texto_plano(largura_mm) + " x " +
                          texto_plano(altura_mm) + " mm.");
  if (margem_mm < 0) throw ValidationError("A margem da chapa não pode ser negativa.");
  if (recuo_borda_mm < 0) throw ValidationError("O recuo de borda não pode ser negativo.");
  if (nome.empty())
    nome = texto_curto(largura_mm) + "x" + texto_curto(altura_mm) + "x" + texto_curto(espessura_mm) + "mm";
}

SheetPtr Sheet::copy(const std::function<void(SheetCampos&)>& mudar) const {
  SheetCampos c = campos();
  // The edit works on a separate set of fields; this sheet stays as it was, even if the
  // constructor then throws.
  if (mudar) mudar(c);
  return criar(std::move(c));
}

// The set-back counts on both sides: 1000 mm with 15 gives 970, while 600 would give −200 and is
// held at 0.
double Sheet::largura_util_mm() const { return std::max(0.0, largura_mm - 2 * recuo_util_mm()); }
double Sheet::altura_util_mm() const { return std::max(0.0, altura_mm - 2 * recuo_util_mm()); }

Polygon Sheet::polygon() const { return rectangle(largura_mm, altura_mm); }
Polygon Sheet::polygon_util() const { return rectangle(largura_util_mm(), altura_util_mm(), origem_util()); }

std::string Sheet::descricao() const {
  std::string out = texto_curto(largura_mm) + " x " + texto_curto(altura_mm) + " mm";
  if (material) out += " — " + material->nome;
  if (eh_sobra) out += " (sobra)";
  return out;
}

bool Sheet::operator==(const Sheet& o) const {
  // Pointer equality also covers two absent materials; values are compared only when both exist.
  bool mesmo_material = material == o.material || (material && o.material && *material == *o.material);
  return mesmo_material && largura_mm == o.largura_mm && altura_mm == o.altura_mm &&
         espessura_mm == o.espessura_mm && quantidade == o.quantidade && margem_mm == o.margem_mm &&
         eh_sobra == o.eh_sobra && nome == o.nome && id == o.id && id_sobra_origem == o.id_sobra_origem &&
         recuo_borda_mm == o.recuo_borda_mm;
}

}  // namespace ravelin
