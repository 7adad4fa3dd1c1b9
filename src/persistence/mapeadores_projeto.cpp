// Rows of a saved job: project, parts, layouts and placements.
#include <stdexcept>
#include <utility>

#include "core/passos_do_contorno.h"
#include "core/texto.h"

#include "persistence/formas_json.h"
#include "persistence/mapeadores.h"
#include "persistence/mapeadores_apoio.h"
#include "persistence/padroes.h"

namespace ravelin {

namespace {

using detalhe::angulo_da_linha;
using detalhe::antes_de_gravar;
using detalhe::faixa_da_linha;
using detalhe::medida_da_linha;
using detalhe::real_ou_zero;
using detalhe::texto_ou_vazio;

// NULL and zero both stand for a value that was never given.
std::optional<double> dado(const LinhaDoBanco& l, std::string_view coluna) {
  // Only an exact zero is taken as absent: 0.0 gives nothing, 0.5 gives 0.5.
  auto v = l.real(coluna);
  if (v && *v != 0.0) return v;
  return std::nullopt;
}

// The same, a size or coordinate within the kernel's range.
std::optional<double> medida(const LinhaDoBanco& l, std::string_view coluna) {
  // The zero is filtered out first, so the range check runs only on a value that was really given.
  // The value itself is returned unchanged.
  auto v = dado(l, coluna);
  if (v) medida_da_linha(l, coluna, *v);
  return v;
}

// Works as medida does, but against a range chosen by the caller. It serves the sheet's margin and
// edge setback, which have narrower limits of their own.
std::optional<double> de_formulario(const LinhaDoBanco& l, std::string_view coluna, const Faixa& faixa) {
  auto v = dado(l, coluna);
  if (v) faixa_da_linha(l, coluna, *v, faixa);
  return v;
}

Polygon contorno_lido(const LinhaDoBanco& l, const std::string& peca, const sqlite::Blob& wkb, bool como_gravado) {
  // A part without a stored outline becomes a rectangle of its recorded size, with 1 for a side
  // that is missing: a width of 200 and a NULL height give 200 by 1.
  if (wkb.empty()) return rectangle(medida(l, "largura_mm").value_or(1.0), medida(l, "altura_mm").value_or(1.0));
  try {
    return como_gravado ? contorno_como_gravado(wkb) : contorno_de_wkb(wkb);
  } catch (const ContornoIntratavel&) {
    // Passed on with its own type, because peca_lida catches that type to fall back on the outline
    // as stored. Wrapped as a plain GeometryError it would escape that fallback.
    throw;
  } catch (const GeometryError& e) {
    throw GeometryError(concatenar("valor danificado: peca.geometria_wkb da ", peca, ": ", e.what()));
  }
}

void ler_data_hora(const LinhaDoBanco& l, std::string_view coluna, DataHora& destino) {
  // A NULL column leaves the destination with the value it already had.
  if (auto t = l.texto(coluna)) destino = esquema::data_hora_de_texto(*t);
}

// A part whose outline the kernel's bounds refuse is kept as stored, with a warning.
PartPtr peca_lida(const LinhaDoBanco& l, const std::string& nome, const std::string& peca, const std::string& tipo,
                  std::vector<std::string>* avisos) {
  // The outline is the one field left out here, because it may be read in two ways. Everything
  // else is shared by both attempts, and an empty type counts as CORTE.
  PartCampos campos{.nome = nome,
                    .quantidade = l.inteiro_int("quantidade").value_or(0),
                    .rotacao_permitida = de_texto<RotationPolicy>(texto_ou_vazio(l, "rotacao_permitida")),
                    .prioridade = l.inteiro_int("prioridade").value_or(0),
                    .observacoes = texto_ou_vazio(l, "observacoes"),
                    .tipo = tipo.empty() ? PartType::CORTE : de_texto<PartType>(tipo),
                    .profundidade_mm = medida_da_linha(l, "profundidade_mm", real_ou_zero(l, "profundidade_mm")),
                    .origem = texto_ou_vazio(l, "origem"),
                    .incluida = l.verdade("incluida"),
                    .id = l.id()};
  const sqlite::Blob wkb = l.bytes("geometria_wkb");
  // Keeps the refusal alive after its handler ends, so that the second reading can run outside the
  // handler and still attach the reason to the part.
  std::exception_ptr recusa;
  try {
    campos.geometry = contorno_lido(l, peca, wkb, false);
    // The fields are not moved here: if the part is refused, they are needed again for the version
    // kept as stored.
    PartPtr lida = Part::criar(campos);
    if (auto aviso = lida->aviso_do_reparo(); aviso && avisos) avisos->push_back(*aviso);
    return lida;
  } catch (const ContornoIntratavel&) {
    recusa = std::current_exception();
  }
  // Only a ContornoIntratavel leads here. Other errors, such as a damaged blob, have already left
  // the function, and the part is not loaded.
  campos.geometry = contorno_lido(l, peca, wkb, true);
  PartPtr gravada = Part::como_gravada(std::move(campos), recusa);
  if (avisos) avisos->push_back(aviso_de_peca_como_gravada(*gravada));
  return gravada;
}

}  // namespace

// The bounds are checked before sanitize, so an outline beyond them never reaches it. A single
// polygon is returned as it is; any other number of them goes through sanitize to become one.
Polygon contorno_de_wkb(const std::vector<std::uint8_t>& wkb) {
  Geometry g = geometry_from_wkb(wkb);
  exigir_contorno_tratavel(g);
  if (g.polygons().size() == 1) return g.polygons().front();
  return sanitize(g);
}

// Skips both the bounds check and sanitize, since it reads what contorno_de_wkb refused. With
// several polygons, the first is taken; with none, it throws, as there would be no first element
// to return.
Polygon contorno_como_gravado(const std::vector<std::uint8_t>& wkb) {
  Geometry g = geometry_from_wkb(wkb);
  if (g.polygons().empty()) throw GeometryError("o WKB não tem polígono");
  return g.polygons().front();
}

std::string aviso_de_peca_como_gravada(const Part& peca) {
  // The refusal text is optional; without one the warning ends after the colon.
  return concatenar("A peça '", citar(peca.nome), "' foi aberta como estava gravada, mas fica fora do plano e do corte: ",
                    peca.recusa().value_or(""));
}

// Needs the project's identifier, so the project row must have been stored first.
LinhaDoBanco peca_para_orm(const Part& p, std::int64_t id_projeto, LinhaDoBanco l) {
  exigir_tabela(l, "peca");
  antes_de_gravar(
      [&] { medida_utilizavel(p.profundidade_mm, concatenar("profundidade_mm da peça '", citar(p.nome), "'")); });
  l.definir("id_projeto", id_projeto);
  l.definir("nome", valor_texto(p.nome));
  l.definir("tipo_geometria", valor_texto(p.tipo_geometria()));
  // Width and height are taken from the part's own accessors and stored beside the outline. They
  // are what contorno_lido falls back on when the outline column is empty.
  l.definir("largura_mm", p.largura_mm());
  l.definir("altura_mm", p.altura_mm());
  l.definir("geometria_wkb", to_wkb(p.geometry()));
  l.definir("quantidade", std::int64_t{p.quantidade});
  l.definir("rotacao_permitida", valor_texto(std::string(valor(p.rotacao_permitida))));
  l.definir("prioridade", std::int64_t{p.prioridade});
  l.definir("origem", valor_texto_ou_nulo(p.origem));
  l.definir("observacoes", valor_texto_ou_nulo(p.observacoes));
  l.definir("incluida", valor_verdade(p.incluida));
  l.definir("tipo", valor_texto(std::string(valor(p.tipo))));
  l.definir("profundidade_mm", p.profundidade_mm);
  return l;
}

PartPtr peca_de_orm(const LinhaDoBanco& l, std::vector<std::string>* avisos) {
  exigir_tabela(l, "peca");
  std::string tipo = texto_ou_vazio(l, "tipo");
  const std::string nome = texto_ou_vazio(l, "nome");
  // Prepared before the try, because both the reader and the handler below use it to name the part
  // in their messages.
  const std::string peca = concatenar("peça '", citar(nome), "'");
  try {
    return peca_lida(l, nome, peca, tipo, avisos);
  } catch (const ContornoIntratavel& e) {
    // peca_lida already absorbs the refusal of its first attempt, so one that arrives here was
    // raised outside it. It is turned into an error that names the part.
    throw InvalidPolygonError(e.mensagem(concatenar("O contorno da ", peca)));
  }
}

namespace {

// What the row's reader would refuse is not written.
void definir_config(LinhaDoBanco& l, const NestingConfig& config, std::string_view qual) {
  // Checked before it is serialised, so a refused configuration leaves the column untouched.
  antes_de_gravar([&] { conferir_config(config, qual); });
  l.definir("configuracao_json", config_para_json(config));
}

// A figure only a form sets is read as its form's nearest limit, with a warning in `avisos`
// when given.
NestingConfig config_da_linha(const LinhaDoBanco& l, std::vector<std::string>* avisos, std::string_view qual) {
  // Gives the reader a list to write to when the caller wants no warnings; they are then dropped
  // with it on return.
  std::vector<std::string> descartados;
  try {
    return config_de_json(texto_ou_vazio(l, "configuracao_json"), avisos ? avisos : &descartados, qual);
  } catch (const ForaDaFaixa& e) {
    // The table name comes from the row, because projects and plans share this function: the
    // message says projeto.configuracao_json or plano.configuracao_json accordingly.
    detalhe::valor_danificado(concatenar(l.nome_da_tabela(), ".configuracao_json: ", e.what()));
  }
}

}  // namespace

// Covers only the project's own columns. Parts and layouts have rows of their own that refer to
// it, and the two timestamps that projeto_de_orm reads are not set here.
LinhaDoBanco projeto_para_orm(const Project& p, LinhaDoBanco l) {
  exigir_tabela(l, "projeto");
  l.definir("nome", valor_texto(p.nome));
  // Set on every call, so removing the machine from a project also clears the column. A machine
  // that was never saved has no identifier and counts as none.
  l.definir("id_maquina", valor_inteiro(p.machine ? p.machine->id : std::nullopt));
  definir_config(l, p.config, DA_CONFIGURACAO);
  l.definir("observacoes", valor_texto_ou_nulo(p.observacoes));
  return l;
}

// The sheets come from the caller, not from the row; without them the project opens with an empty
// list. Warnings from the configuration and from each part are gathered in the same list.
Project projeto_de_orm(const LinhaDoBanco& l, std::optional<std::vector<SheetPtr>> chapas,
                       std::vector<std::string>* avisos) {
  exigir_tabela(l, "projeto");
  Project p;
  p.nome = texto_ou_vazio(l, "nome");
  if (const LinhaDoBanco* m = l.ligada("maquina")) p.machine = maquina_de_orm(*m);
  p.config = config_da_linha(l, avisos, DA_CONFIGURACAO);
  p.observacoes = texto_ou_vazio(l, "observacoes");
  ler_data_hora(l, "criado_em", p.criado_em);
  ler_data_hora(l, "atualizado_em", p.atualizado_em);
  for (const auto& peca : l.filhas("peca")) p.parts.push_back(peca_de_orm(peca, avisos));
  p.sheets = chapas.value_or(std::vector<SheetPtr>{});
  p.id = l.id();
  return p;
}

LinhaDoBanco plano_para_orm(const NestingConfig& config, std::int64_t id_projeto, LinhaDoBanco l) {
  exigir_tabela(l, "plano");
  l.definir("id_projeto", id_projeto);
  definir_config(l, config, DA_CONFIGURACAO_DO_PLANO);
  return l;
}

NestingConfig plano_de_orm(const LinhaDoBanco& l, std::vector<std::string>* avisos) {
  exigir_tabela(l, "plano");
  return config_da_linha(l, avisos, DA_CONFIGURACAO_DO_PLANO);
}

LinhaDoBanco layout_para_orm(const Layout& layout, std::int64_t id_projeto, LinhaDoBanco l) {
  exigir_tabela(l, "layout");
  // Must come before the reference below, which would otherwise be bound through a null pointer.
  if (!layout.sheet) throw std::invalid_argument("layout sem chapa");
  const Sheet& s = *layout.sheet;
  // The placements too, since their rows follow in the same unit of work.
  antes_de_gravar([&] {
    const std::string do_layout = concatenar(" do layout ", std::to_string(layout.numero));
    const std::pair<const char*, double> medidas[] = {
        {"largura_mm", s.largura_mm}, {"altura_mm", s.altura_mm}, {"espessura_mm", s.espessura_mm}};
    for (const auto& [campo, v] : medidas) medida_utilizavel(v, concatenar(campo, " da chapa", do_layout));
    na_faixa(s.margem_mm, FAIXA_MARGEM_MM, concatenar("margem_mm da chapa", do_layout));
    na_faixa(s.recuo_borda_mm, FAIXA_DISTANCIA_BORDA_MM, concatenar("recuo_borda_mm da chapa", do_layout));
    for (std::size_t k = 0; k < layout.placements.size(); ++k) {
      const Placement& pl = layout.placements[k];
      // Positions are counted from 1 in messages: the first placement of layout 3 is reported as
      // "x_mm da posição 1 do layout 3".
      const std::string qual = concatenar(" da posição ", std::to_string(k + 1), do_layout);
      medida_utilizavel(pl.x_mm, concatenar("x_mm", qual));
      medida_utilizavel(pl.y_mm, concatenar("y_mm", qual));
      // An angle has no size limit, it only has to be a finite number.
      finito(pl.angulo_graus, concatenar("angulo_graus", qual));
    }
  });
  l.definir("id_projeto", id_projeto);
  l.definir("id_chapa", valor_inteiro(s.id));
  l.definir("numero", std::int64_t{layout.numero});
  // Stored as a percentage: a utilisation of 0.82 becomes 82.
  l.definir("percentual_aproveitamento", layout.aproveitamento() * 100.0);
  l.definir("gerado_em", esquema::texto_de_data_hora(layout.gerado_em));
  // The sheet's measures are copied into the layout's row, so that later changes to the catalogue
  // do not alter a layout already made. layout_de_orm gives them precedence over the catalogue.
  l.definir("chapa_largura_mm", s.largura_mm);
  l.definir("chapa_altura_mm", s.altura_mm);
  l.definir("chapa_espessura_mm", s.espessura_mm);
  l.definir("chapa_margem_mm", s.margem_mm);
  l.definir("chapa_recuo_borda_mm", s.recuo_borda_mm);
  return l;
}

// Starts a new row each time and makes no checks: layout_para_orm has already checked the
// coordinates and angle. The layout and the part must both have identifiers by now.
LinhaDoBanco placement_para_orm(const Placement& p, std::int64_t id_layout, std::int64_t id_peca) {
  LinhaDoBanco l("layout_peca");
  l.definir("id_layout", id_layout);
  l.definir("id_peca", id_peca);
  l.definir("instancia", std::int64_t{p.instancia});
  l.definir("pos_x_mm", p.x_mm);
  l.definir("pos_y_mm", p.y_mm);
  l.definir("angulo_rotacao_graus", p.angulo_graus);
  return l;
}

// The placements point to the parts in the map, not to copies, so the caller decides which Part
// objects the layout shares.
Layout layout_de_orm(const LinhaDoBanco& l, const std::map<std::int64_t, PartPtr>& pecas_por_id) {
  exigir_tabela(l, "layout");
  auto largura = medida(l, "chapa_largura_mm"), altura = medida(l, "chapa_altura_mm");
  auto espessura = medida(l, "chapa_espessura_mm"), margem = de_formulario(l, "chapa_margem_mm", FAIXA_MARGEM_MM);
  auto recuo = de_formulario(l, "chapa_recuo_borda_mm", FAIXA_DISTANCIA_BORDA_MM);
  SheetPtr chapa;
  if (const LinhaDoBanco* catalogo = l.ligada("chapa")) {
    // The layout's measures replace those of the catalogue one by one: with a catalogue sheet of
    // 3000 by 1500, a stored width of 2500 and a NULL height, the result is 2500 by 1500.
    chapa = chapa_de_orm(*catalogo)->copy([&](SheetCampos& c) {
      c.largura_mm = largura.value_or(c.largura_mm);
      c.altura_mm = altura.value_or(c.altura_mm);
      c.espessura_mm = espessura.value_or(c.espessura_mm);
      c.margem_mm = margem.value_or(c.margem_mm);
      c.recuo_borda_mm = recuo.value_or(c.recuo_borda_mm);
      // A layout stands for one sheet, whatever the stock in the catalogue.
      c.quantidade = 1;
    });
  } else {
    chapa = Sheet::criar({.largura_mm = largura.value_or(1000.0),
                          .altura_mm = altura.value_or(1000.0),
                          .espessura_mm = espessura.value_or(1.0),
                          .quantidade = 1,
                          .margem_mm = margem.value_or(0.0),
                          .recuo_borda_mm = recuo.value_or(0.0)});
  }
  Layout layout{.sheet = chapa, .numero = l.inteiro_int("numero").value_or(1), .id = l.id()};
  ler_data_hora(l, "gerado_em", layout.gerado_em);
  for (const auto& linha : l.filhas("layout_peca")) {
    auto id_peca = linha.inteiro("id_peca");
    // A missing identifier and one that is not in the map both give end(), so a single test skips
    // the placement and the rest of the layout still loads.
    auto peca = id_peca ? pecas_por_id.find(*id_peca) : pecas_por_id.end();
    if (peca == pecas_por_id.end()) continue;
    auto numero = [&](std::string_view coluna) { return real_ou_zero(linha, coluna); };
    Placement p(peca->second, medida_da_linha(linha, "pos_x_mm", numero("pos_x_mm")),
                medida_da_linha(linha, "pos_y_mm", numero("pos_y_mm")),
                angulo_da_linha(linha, "angulo_rotacao_graus", numero("angulo_rotacao_graus")),
                linha.inteiro_int("instancia").value_or(0));
    p.id = linha.id();
    layout.placements.push_back(std::move(p));
  }
  return layout;
}

}  // namespace ravelin
