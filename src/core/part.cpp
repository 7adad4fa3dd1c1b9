#include "core/part.h"

#include <cmath>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/passos_do_contorno.h"
#include "core/texto.h"

namespace ravelin {

Part::Part(PartCampos campos) : PartCampos(std::move(campos)) {
  validar_campos();
  Polygon& g = PartCampos::geometry;
  exigir_contorno_tratavel(g);
  if (!is_valid(g)) g = sanitize(g);
  normalizar();
}

Part::Part(PartCampos campos, std::exception_ptr recusa, ComoGravada)
    : PartCampos(std::move(campos)), recusa_(std::move(recusa)) {
  validar_campos();
  normalizar();
}

PartPtr Part::como_gravada(PartCampos campos, std::exception_ptr recusa) {
  return std::shared_ptr<Part>(new Part(std::move(campos), std::move(recusa), ComoGravada{}));
}

void Part::validar_campos() const {
  const std::string& n = nome;
  if (quantidade < 0) throw ValidationError("Quantidade negativa na peça '" + n + "'.");
  if (profundidade_mm < 0) throw ValidationError("Profundidade negativa na peça '" + n + "'.");
  if (tipo == PartType::GRAVACAO && !(profundidade_mm > 0))
    throw ValidationError(
        "A peça '" + n +
        "' é de desbaste/gravação e precisa de profundidade — sem ela não há o que programar.");
  if (tipo == PartType::CORTE && profundidade_mm > 0)
    throw ValidationError("A peça '" + n +
                          "' é de corte: a profundidade vem da espessura da chapa, não do cadastro da peça.");
  const Polygon& g = PartCampos::geometry;
  if (!g || g.empty()) throw ValidationError("Peça '" + n + "' sem geometria.");
}

void Part::normalizar() {
  Polygon& g = PartCampos::geometry;
  Bounds b = bounds(g);
  // A placement's coordinates are the part's lower-left corner only for a normalised outline.
  if (std::abs(b.minx) > TOL || std::abs(b.miny) > TOL) g = translate(g, -b.minx, -b.miny);
  eh_retangular_ = is_rectangle(g);
}

std::optional<std::string> Part::recusa() const {
  if (!recusa_) return std::nullopt;
  try {
    std::rethrow_exception(recusa_);
  } catch (const ContornoIntratavel& e) {
    return e.mensagem("O contorno da peça '" + citar(nome) + "'");
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

PartPtr Part::retangular(std::string nome, double largura_mm, double altura_mm, PartCampos outros) {
  if (!(largura_mm > 0) || !(altura_mm > 0))
    throw ValidationError("Peça '" + nome + "': dimensões devem ser positivas (recebido " +
                          texto_plano(largura_mm) + " x " + texto_plano(altura_mm) + " mm).");
  outros.nome = std::move(nome);
  outros.geometry = rectangle(largura_mm, altura_mm);
  return criar(std::move(outros));
}

PartPtr Part::copy(const std::function<void(PartCampos&)>& mudar) const {
  PartCampos c = campos();
  if (mudar) mudar(c);
  // The same refused outline stays as it was stored.
  if (recusa_ && c.geometry.data() == PartCampos::geometry.data()) return como_gravada(std::move(c), recusa_);
  return criar(std::move(c));
}

std::string Part::texto() const {
  return "Part(" + literal(nome) + ", " + texto_fixo(largura_mm(), 1) + "x" + texto_fixo(altura_mm(), 1) +
         "mm, qtd=" + std::to_string(quantidade) + ", " + tipo_geometria() + ")";
}

bool Part::operator==(const Part& o) const {
  return nome == o.nome && geometry() == o.geometry() && quantidade == o.quantidade &&
         rotacao_permitida == o.rotacao_permitida && prioridade == o.prioridade &&
         observacoes == o.observacoes && tipo == o.tipo && profundidade_mm == o.profundidade_mm &&
         origem == o.origem && incluida == o.incluida && id == o.id;
}

}  // namespace ravelin
