/*
 * Turns a set of fields into a part ready for nesting: the fields are checked, an invalid outline
 * is repaired and its loss measured, and the result is moved to the origin. A stored part whose
 * outline was refused enters through como_gravada instead, which skips the repair and keeps the
 * exception for recusa to put into words. copy chooses between the two ways, so a refusal or a
 * recorded loss stays with an unchanged outline.
 */
#include "core/part.h"

#include <cmath>

#include "core/cruzamentos.h"
#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/passos_do_contorno.h"
#include "core/preenchimento.h"
#include "core/texto.h"

namespace ravelin {

namespace {

// What the outline's rings enclose by their winding (the holes' taken out) less what the repair
// kept, when the union that finds it stays within the kernel's bounds; rounding to Clipper's
// grid along the rings is no loss.
std::optional<double> perdida_no_reparo(const Polygon& desenhado, const Polygon& mantido) {
  std::vector<const Contour*> aneis{&desenhado.exterior()};
  for (const Contour& f : desenhado.holes()) aneis.push_back(&f);
  // Too costly a union, like one that throws below, gives an absent value: the loss is unknown,
  // which aviso_do_reparo words differently from a loss of 0.
  if (custo_da_uniao(aneis, LIMITE_CRUZAMENTOS + 1) > LIMITE_CRUZAMENTOS) return std::nullopt;
  std::vector<Polygon> furos;
  for (const Contour& f : desenhado.holes())
    if (f.size() >= 4) furos.push_back(raw_polygon(f));
  double cheia = 0.0;
  try {
    cheia = total_area(difference(pedacos_do_preenchimento(desenhado.exterior()), furos));
  } catch (const RavelinError&) {
    return std::nullopt;
  }
  const double perdida = cheia - area(mantido);
  // Shifts of a grid unit along the rings change the area by roughly the perimeter times that
  // unit. A difference up to that size, or a negative one, counts as 0 and raises no warning.
  return perdida > perimeter(desenhado) / CLIPPER_SCALE ? perdida : 0.0;
}

}  // namespace

Part::Part(PartCampos campos) : PartCampos(std::move(campos)) {
  // The field checks come first so that a null or empty outline ends in a ValidationError before
  // any geometry call sees it. Normalising comes last because the repair can change the bounds.
  validar_campos();
  Polygon& g = PartCampos::geometry;
  exigir_contorno_tratavel(g);
  if (!is_valid(g)) {
    // g refers to the field itself, so the drawn outline has to be kept aside before sanitize's
    // result overwrites it; the loss is measured between the two.
    const Polygon desenhado = g;
    g = sanitize(g);
    area_perdida_ = perdida_no_reparo(desenhado, g);
  }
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
  // The negated test refuses a NaN depth along with 0, which a plain "<= 0" would let through.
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
  // Bounds starting at (10, -5) are shifted by (-10, 5); the rectangle flag is then taken from the
  // outline as finally stored.
  eh_retangular_ = is_rectangle(g);
}

std::optional<std::string> Part::recusa() const {
  if (!recusa_) return std::nullopt;
  try {
    // Rethrowing gives access to the stored exception's type. The message is built with the
    // present name, so a renamed copy is quoted by its new one. recusa_ must hold something
    // derived from std::exception, or it would escape from here.
    std::rethrow_exception(recusa_);
  } catch (const ContornoIntratavel& e) {
    return e.mensagem("O contorno da peça '" + citar(nome) + "'");
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

std::optional<std::string> Part::aviso_do_reparo() const {
  const std::string inicio = "O contorno da peça '" + citar(nome) + "' se cruza: o Ravelin manteve só o seu maior pedaço";
  if (!area_perdida_) return inicio + ", e não conseguiu medir quanto do desenho ficou de fora.";
  if (*area_perdida_ <= 0.0) return std::nullopt;
  return inicio + " (" + texto_curto(area_mm2()) + " mm²) e perdeu " + texto_curto(*area_perdida_) +
         " mm² do desenho. Corrija o contorno para que não se cruze.";
}

PartPtr Part::retangular(std::string nome, double largura_mm, double altura_mm, PartCampos outros) {
  if (!(largura_mm > 0) || !(altura_mm > 0))
    throw ValidationError("Peça '" + nome + "': dimensões devem ser positivas (recebido " +
                          texto_plano(largura_mm) + " x " + texto_plano(altura_mm) + " mm).");
  // The name and outline in outros are overwritten; its other fields, such as quantity and type,
  // are kept and checked as usual.
  outros.nome = std::move(nome);
  outros.geometry = rectangle(largura_mm, altura_mm);
  return criar(std::move(outros));
}

PartPtr Part::copy(const std::function<void(PartCampos&)>& mudar) const {
  PartCampos c = campos();
  if (mudar) mudar(c);
  // Compares the identity of the stored outline, not its points: one that mudar rebuilds counts as
  // new even with equal points, and the old refusal or loss is not carried over.
  const bool mesma = c.geometry.data() == PartCampos::geometry.data();
  // The same refused outline stays as it was stored.
  if (recusa_ && mesma) return como_gravada(std::move(c), recusa_);
  PartPtr nova = criar(std::move(c));
  if (mesma) nova->area_perdida_ = area_perdida_;  // the outline is the repaired one: what it lost stays said
  return nova;
}

std::string Part::texto() const {
  return "Part(" + literal(nome) + ", " + texto_fixo(largura_mm(), 1) + "x" + texto_fixo(altura_mm(), 1) +
         "mm, qtd=" + std::to_string(quantidade) + ", " + tipo_geometria() + ")";
}

bool Part::operator==(const Part& o) const {
  // The id takes part, so two parts alike in all else still differ; the refusal and the area lost
  // in repair do not.
  return nome == o.nome && geometry() == o.geometry() && quantidade == o.quantidade &&
         rotacao_permitida == o.rotacao_permitida && prioridade == o.prioridade &&
         observacoes == o.observacoes && tipo == o.tipo && profundidade_mm == o.profundidade_mm &&
         origem == o.origem && incluida == o.incluida && id == o.id;
}

}  // namespace ravelin
