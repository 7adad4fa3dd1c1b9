// Rows of the catalogue tables: materials, sheets, profiles, bars, machines, cut charts, tools.
#include <utility>

#include "core/texto.h"
#include "core/units.h"
#include "persistence/formas_json.h"
#include "persistence/mapeadores.h"
#include "persistence/mapeadores_apoio.h"

namespace ravelin {

namespace {

using detalhe::antes_de_gravar;
using detalhe::faixa_da_linha;
using detalhe::medida_da_linha;
using detalhe::real_ou_zero;
using detalhe::texto_ou_vazio;

// A linked record's identifier is written only when there is one: otherwise the column keeps
// what it held (NULL in a new row).
template <class P>
void ligar_se_armazenado(LinhaDoBanco& l, std::string_view coluna, const P& ligado) {
  // The pointer is tested before the identifier it holds, so an absent record and one that was
  // never saved both end here without a dereference of something empty.
  if (ligado && ligado->id) l.definir(coluna, *ligado->id);
}

}  // namespace

// The row is taken by value and handed back filled, so a caller can pass a new row or one already
// loaded. Columns not named here leave as they came, and the identifier is among them: it is read
// by material_de_orm but not set here.
LinhaDoBanco material_para_orm(const Material& m, LinhaDoBanco l) {
  exigir_tabela(l, "material");
  l.definir("nome", valor_texto(m.nome));
  l.definir("densidade_kg_m3", valor_real(m.densidade_kg_m3));
  l.definir("custo_por_m2", valor_real(m.custo_por_m2));
  l.definir("observacoes", valor_texto_ou_nulo(m.observacoes));
  return l;
}

// Builds a fresh Material on each call. Two sheets whose rows link the same material therefore end
// up with two separate objects, and only the identifier tells that they are the same record.
MaterialPtr material_de_orm(const LinhaDoBanco& l) {
  exigir_tabela(l, "material");
  auto m = std::make_shared<Material>();
  m->nome = texto_ou_vazio(l, "nome");
  // Read without real_ou_zero, so that a density or cost that was not filled in stays absent
  // instead of turning into a figure of 0.
  m->densidade_kg_m3 = l.real("densidade_kg_m3");
  m->custo_por_m2 = l.real("custo_por_m2");
  m->observacoes = texto_ou_vazio(l, "observacoes");
  m->id = l.id();
  return m;
}

// The measures are checked before the first column is set, under the column names and the margin
// range that chapa_de_orm uses when it reads the row back. A limit changed on one side only would
// let rows be written that can no longer be opened.
LinhaDoBanco chapa_para_orm(const Sheet& s, LinhaDoBanco l) {
  exigir_tabela(l, "chapa");
  antes_de_gravar([&] {
    // The text starts with a space because it is joined to a column name: for a sheet named A1,
    // the width is reported as "largura_mm da chapa 'A1'".
    const std::string qual = concatenar(" da chapa '", citar(s.nome), "'");
    const std::pair<const char*, double> medidas[] = {
        {"largura_mm", s.largura_mm}, {"altura_mm", s.altura_mm}, {"espessura_mm", s.espessura_mm}};
    for (const auto& [campo, v] : medidas) medida_utilizavel(v, concatenar(campo, qual));
    // The margin has a range of its own and so is not in the list of measures above.
    na_faixa(s.margem_mm, FAIXA_MARGEM_MM, concatenar("margem_mm", qual));
  });
  l.definir("nome", valor_texto(s.nome));
  l.definir("largura_mm", s.largura_mm);
  l.definir("altura_mm", s.altura_mm);
  l.definir("espessura_mm", s.espessura_mm);
  l.definir("margem_mm", s.margem_mm);
  // The braces widen the count and would not compile if the conversion could lose digits.
  l.definir("quantidade_estoque", std::int64_t{s.quantidade});
  l.definir("eh_sobra", valor_verdade(s.eh_sobra));
  // Set on every call, unlike id_material below, which is left alone when the sheet has no saved
  // material.
  l.definir("id_sobra_origem", valor_inteiro(s.id_sobra_origem));
  ligar_se_armazenado(l, "id_material", s.material);
  return l;
}

// Rebuilds the sheet together with its material, when the row carries one. The edge setback,
// recuo_borda_mm, is not read from this table: layout_de_orm adds it from the layout's own row.
SheetPtr chapa_de_orm(const LinhaDoBanco& l) {
  exigir_tabela(l, "chapa");
  // A null pointer here means that the row has no linked material, and the sheet is then created
  // with none.
  const LinhaDoBanco* material = l.ligada("material");
  // The column name is passed along with the value so that a refusal can say which column is at
  // fault. An absent value goes into the check as 0.
  auto medida = [&](std::string_view coluna) { return medida_da_linha(l, coluna, real_ou_zero(l, coluna)); };
  // Designated initialisers must follow the order in which the fields are declared, and they are
  // evaluated in that order. With both width and height out of range, the width is the one
  // reported.
  return Sheet::criar({.largura_mm = medida("largura_mm"),
                       .altura_mm = medida("altura_mm"),
                       .espessura_mm = medida("espessura_mm"),
                       .material = material ? material_de_orm(*material) : nullptr,
                       .quantidade = l.inteiro_int("quantidade_estoque").value_or(0),
                       .margem_mm = faixa_da_linha(l, "margem_mm", real_ou_zero(l, "margem_mm"), FAIXA_MARGEM_MM),
                       .eh_sobra = l.verdade("eh_sobra"),
                       .nome = texto_ou_vazio(l, "nome"),
                       .id = l.id(),
                       .id_sobra_origem = l.inteiro("id_sobra_origem")});
}

// Weight and cost are optional figures and go in without a range check, so perfil_para_orm has no
// step ahead of its first column.
LinhaDoBanco perfil_para_orm(const Profile& p, LinhaDoBanco l) {
  exigir_tabela(l, "perfil");
  l.definir("nome", valor_texto(p.nome));
  l.definir("peso_kg_m", valor_real(p.peso_kg_m));
  l.definir("custo_por_m", valor_real(p.custo_por_m));
  l.definir("observacoes", valor_texto_ou_nulo(p.observacoes));
  ligar_se_armazenado(l, "id_material", p.material);
  return l;
}

// Also serves barra_de_orm, which passes it the profile row linked to a bar. The material is then
// found only if that nested row carries its own link.
ProfilePtr perfil_de_orm(const LinhaDoBanco& l) {
  exigir_tabela(l, "perfil");
  const LinhaDoBanco* material = l.ligada("material");
  return Profile::criar({.nome = texto_ou_vazio(l, "nome"),
                         .material = material ? material_de_orm(*material) : nullptr,
                         .peso_kg_m = l.real("peso_kg_m"),
                         .custo_por_m = l.real("custo_por_m"),
                         .observacoes = texto_ou_vazio(l, "observacoes"),
                         .id = l.id()});
}

LinhaDoBanco barra_para_orm(const Bar& b, LinhaDoBanco l) {
  exigir_tabela(l, "barra");
  // A bar may go without a name, unlike the sheet and the profile. An absent name comes back from
  // barra_de_orm as an empty string.
  l.definir("nome", valor_texto_ou_nulo(b.nome));
  l.definir("comprimento_mm", b.comprimento_mm);
  l.definir("refile_inicial_mm", b.refile_inicial_mm);
  l.definir("refile_final_mm", b.refile_final_mm);
  l.definir("quantidade_estoque", std::int64_t{b.quantidade});
  l.definir("eh_sobra", valor_verdade(b.eh_sobra));
  ligar_se_armazenado(l, "id_perfil", b.perfil);
  return l;
}

// Follows the links two levels down: the bar's row gives the profile's row, and perfil_de_orm
// takes the material from that one. Absent lengths and trims read as 0, with no range check.
BarPtr barra_de_orm(const LinhaDoBanco& l) {
  exigir_tabela(l, "barra");
  const LinhaDoBanco* perfil = l.ligada("perfil");
  return Bar::criar({.comprimento_mm = real_ou_zero(l, "comprimento_mm"),
                     .perfil = perfil ? perfil_de_orm(*perfil) : nullptr,
                     .quantidade = l.inteiro_int("quantidade_estoque").value_or(0),
                     .refile_inicial_mm = real_ou_zero(l, "refile_inicial_mm"),
                     .refile_final_mm = real_ou_zero(l, "refile_final_mm"),
                     .eh_sobra = l.verdade("eh_sobra"),
                     .nome = texto_ou_vazio(l, "nome"),
                     .id = l.id()});
}

// The kerf is required and checked against its range each time, while the two sides of the working
// area are optional and each is checked only when given. A machine with just one side filled in is
// accepted.
LinhaDoBanco maquina_para_orm(const Machine& m, LinhaDoBanco l) {
  exigir_tabela(l, "maquina");
  antes_de_gravar([&] {
    const std::string qual = concatenar(" da máquina '", citar(m.nome), "'");
    na_faixa(m.kerf_padrao_mm, FAIXA_KERF_MM, concatenar("kerf_padrao_mm", qual));
    if (m.area_util_x_mm) medida_utilizavel(*m.area_util_x_mm, concatenar("area_util_x_mm", qual));
    if (m.area_util_y_mm) medida_utilizavel(*m.area_util_y_mm, concatenar("area_util_y_mm", qual));
  });
  l.definir("nome", valor_texto(m.nome));
  // The process is stored as its text, which maquina_de_orm hands to de_texto. The wording is thus
  // part of the stored format, and renaming a value affects rows already written.
  l.definir("tipo_processo", valor_texto(std::string(valor(m.tipo_processo))));
  l.definir("fabricante", valor_texto_ou_nulo(m.fabricante));
  l.definir("dialeto_controlador", valor_texto(m.dialeto_controlador));
  l.definir("kerf_padrao_mm", m.kerf_padrao_mm);
  l.definir("velocidade_corte_mm_min", m.velocidade_corte_mm_min);
  l.definir("velocidade_deslocamento_mm_min", m.velocidade_deslocamento_mm_min);
  l.definir("potencia_padrao", m.potencia_padrao);
  l.definir("area_util_x_mm", valor_real(m.area_util_x_mm));
  l.definir("area_util_y_mm", valor_real(m.area_util_y_mm));
  l.definir("parametros_json", parametros_para_json(m.parametros));
  l.definir("observacoes", valor_texto_ou_nulo(m.observacoes));
  l.definir("observacoes_mcodes_proprietarios", valor_texto_ou_nulo(m.observacoes_mcodes_proprietarios));
  return l;
}

// Reads the kerf through the same range that maquina_para_orm applies on writing. The result is a
// new object for each call, even when several projects link one machine.
MachinePtr maquina_de_orm(const LinhaDoBanco& l) {
  exigir_tabela(l, "maquina");
  auto m = std::make_shared<Machine>();
  m->nome = texto_ou_vazio(l, "nome");
  m->tipo_processo = de_texto<ProcessType>(texto_ou_vazio(l, "tipo_processo"));
  m->fabricante = texto_ou_vazio(l, "fabricante");
  m->dialeto_controlador = texto_ou_vazio(l, "dialeto_controlador");
  m->kerf_padrao_mm = faixa_da_linha(l, "kerf_padrao_mm", real_ou_zero(l, "kerf_padrao_mm"), FAIXA_KERF_MM);
  m->velocidade_corte_mm_min = real_ou_zero(l, "velocidade_corte_mm_min");
  m->velocidade_deslocamento_mm_min = real_ou_zero(l, "velocidade_deslocamento_mm_min");
  m->potencia_padrao = real_ou_zero(l, "potencia_padrao");
  m->area_util_x_mm = l.real("area_util_x_mm");
  m->area_util_y_mm = l.real("area_util_y_mm");
  // The value was stored above as an optional; these calls are made only for their refusal, and
  // what they return is dropped. An absent side skips the check and stays absent.
  if (m->area_util_x_mm) medida_da_linha(l, "area_util_x_mm", *m->area_util_x_mm);
  if (m->area_util_y_mm) medida_da_linha(l, "area_util_y_mm", *m->area_util_y_mm);
  // A NULL column arrives as an empty string, so parametros_de_json has to accept that as well as
  // JSON.
  m->parametros = parametros_de_json(texto_ou_vazio(l, "parametros_json"));
  m->observacoes = texto_ou_vazio(l, "observacoes");
  m->observacoes_mcodes_proprietarios = texto_ou_vazio(l, "observacoes_mcodes_proprietarios");
  m->id = l.id();
  return m;
}

// The material of a cut chart line is plain text, not a link to the material table, so renaming a
// material there does not reach these rows.
LinhaDoBanco linha_de_corte_para_orm(const LinhaDeCorte& c, LinhaDoBanco l) {
  exigir_tabela(l, "linha_de_corte");
  l.definir("id_maquina", valor_inteiro(c.id_maquina()));
  l.definir("material", valor_texto(c.material()));
  l.definir("espessura_mm", c.espessura_mm());
  l.definir("qualidade", valor_texto(std::string(valor(c.qualidade()))));
  l.definir("area_minima_mm2", c.area_minima_mm2());
  // From here to fracao_avanco_lead the figures are optional: one that was not given must stay
  // distinguishable from a real 0, and linha_de_corte_de_orm reads them back without a default.
  l.definir("avanco_mm_min", valor_real(c.avanco_mm_min()));
  l.definir("kerf_mm", valor_real(c.kerf_mm()));
  l.definir("pierce_delay_s", valor_real(c.pierce_delay_s()));
  l.definir("potencia", valor_real(c.potencia()));
  l.definir("altura_perfuracao_mm", valor_real(c.altura_perfuracao_mm()));
  l.definir("altura_corte_mm", valor_real(c.altura_corte_mm()));
  l.definir("fracao_avanco_lead", valor_real(c.fracao_avanco_lead()));
  l.definir("condicao_corte", valor_texto_ou_nulo(c.condicao_corte()));
  l.definir("metodo_perfuracao", valor_texto_ou_nulo(c.metodo_perfuracao()));
  l.definir("observacao", valor_texto_ou_nulo(c.observacao()));
  return l;
}

// The object is built in one go from all its fields, since its values are exposed through
// accessors. Thickness and minimum area fall back to 0 when absent; the optional figures stay
// empty.
LinhaDeCorte linha_de_corte_de_orm(const LinhaDoBanco& l) {
  exigir_tabela(l, "linha_de_corte");
  return LinhaDeCorte({.material = texto_ou_vazio(l, "material"),
                       .espessura_mm = real_ou_zero(l, "espessura_mm"),
                       .qualidade = de_texto<QualidadeDeCorte>(texto_ou_vazio(l, "qualidade")),
                       .area_minima_mm2 = real_ou_zero(l, "area_minima_mm2"),
                       .avanco_mm_min = l.real("avanco_mm_min"),
                       .kerf_mm = l.real("kerf_mm"),
                       .pierce_delay_s = l.real("pierce_delay_s"),
                       .potencia = l.real("potencia"),
                       .altura_perfuracao_mm = l.real("altura_perfuracao_mm"),
                       .altura_corte_mm = l.real("altura_corte_mm"),
                       .fracao_avanco_lead = l.real("fracao_avanco_lead"),
                       .condicao_corte = texto_ou_vazio(l, "condicao_corte"),
                       .metodo_perfuracao = texto_ou_vazio(l, "metodo_perfuracao"),
                       .observacao = texto_ou_vazio(l, "observacao"),
                       .id = l.id(),
                       .id_maquina = l.inteiro("id_maquina")});
}

LinhaDoBanco ferramenta_para_orm(const Tool& f, LinhaDoBanco l) {
  exigir_tabela(l, "ferramenta");
  l.definir("nome", valor_texto(f.nome));
  l.definir("tipo", valor_texto(std::string(valor(f.tipo))));
  l.definir("diametro_mm", f.diametro_mm);
  l.definir("numero_cortes", std::int64_t{f.numero_cortes});
  l.definir("helice", valor_texto(std::string(valor(f.helice))));
  l.definir("angulo_v_graus", valor_real(f.angulo_v_graus));
  l.definir("diametro_haste_mm", valor_real(f.diametro_haste_mm));
  l.definir("comprimento_util_mm", valor_real(f.comprimento_util_mm));
  l.definir("comprimento_total_mm", valor_real(f.comprimento_total_mm));
  l.definir("material_ferramenta", valor_texto(std::string(valor(f.material_ferramenta))));
  l.definir("revestimento", valor_texto_ou_nulo(f.revestimento));
  l.definir("rpm", f.rpm);
  l.definir("avanco_mm_min", f.avanco_mm_min);
  l.definir("avanco_mergulho_mm_min", f.avanco_mergulho_mm_min);
  l.definir("profundidade_passe_mm", f.profundidade_passe_mm);
  l.definir("materiais_indicados", valor_texto_ou_nulo(f.materiais_indicados));
  l.definir("fabricante", valor_texto_ou_nulo(f.fabricante));
  l.definir("codigo", valor_texto_ou_nulo(f.codigo));
  l.definir("observacoes", valor_texto_ou_nulo(f.observacoes));
  l.definir("unidade", valor_texto(std::string(valor(f.unidade))));
  l.definir("do_catalogo", valor_verdade(f.do_catalogo));
  return l;
}

// Returns the tool by value, not through a shared pointer as sheets and bars are. Enumerated
// columns are parsed from their stored text, and a NULL one is passed to the parser as an empty
// string.
Tool ferramenta_de_orm(const LinhaDoBanco& l) {
  exigir_tabela(l, "ferramenta");
  return Tool({.nome = texto_ou_vazio(l, "nome"),
               .tipo = de_texto<ToolType>(texto_ou_vazio(l, "tipo")),
               .diametro_mm = real_ou_zero(l, "diametro_mm"),
               .numero_cortes = l.inteiro_int("numero_cortes").value_or(0),
               .helice = de_texto<Helice>(texto_ou_vazio(l, "helice")),
               .angulo_v_graus = l.real("angulo_v_graus"),
               .diametro_haste_mm = l.real("diametro_haste_mm"),
               .comprimento_util_mm = l.real("comprimento_util_mm"),
               .comprimento_total_mm = l.real("comprimento_total_mm"),
               .material_ferramenta = de_texto<MaterialFerramenta>(texto_ou_vazio(l, "material_ferramenta")),
               .revestimento = texto_ou_vazio(l, "revestimento"),
               .rpm = real_ou_zero(l, "rpm"),
               .avanco_mm_min = real_ou_zero(l, "avanco_mm_min"),
               .avanco_mergulho_mm_min = real_ou_zero(l, "avanco_mergulho_mm_min"),
               .profundidade_passe_mm = real_ou_zero(l, "profundidade_passe_mm"),
               .materiais_indicados = texto_ou_vazio(l, "materiais_indicados"),
               .fabricante = texto_ou_vazio(l, "fabricante"),
               .codigo = texto_ou_vazio(l, "codigo"),
               .observacoes = texto_ou_vazio(l, "observacoes"),
               .unidade = unit_de_texto(texto_ou_vazio(l, "unidade")),
               .do_catalogo = l.verdade("do_catalogo"),
               .id = l.id()});
}

}  // namespace ravelin
