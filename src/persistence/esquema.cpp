/*
 * Builds the declarations of the store's tables as plain data and finds them by name. Small
 * helpers make the columns, declarar puts the tables in a list, and tabelas keeps that list for
 * the life of the process. No SQL runs here: ddl.cpp turns the declarations into text, and
 * Database::apagar_schema walks the list backwards to drop the tables. The defaults given to the
 * helpers are insert defaults, which do not appear in CREATE TABLE; a column that needs one there
 * sets padrao_banco as well.
 */
#include "persistence/esquema.h"

#include <stdexcept>

namespace ravelin::esquema {

namespace {

// A sole primary key of type INTEGER is SQLite's own row number, so a row inserted without it gets
// the next free one. Without AUTOINCREMENT the highest number can be given again after its row is
// deleted, so an old identifier kept elsewhere may come to name another row.
Coluna id(std::string nome) { return {.nome = std::move(nome), .tipo = "INTEGER", .nula = false, .chave_primaria = true}; }

// A NOT NULL column. Without `padrao` the writer must supply the value; with it the program does
// so, but an SQL tool inserting a row still has to, because the table itself shows no DEFAULT.
Coluna obrigatoria(std::string nome, std::string tipo, PadraoInsercao padrao = {}) {
  return {.nome = std::move(nome), .tipo = std::move(tipo), .nula = false, .padrao_insercao = std::move(padrao)};
}

// Nullable through Coluna's own default for `nula`, and with no insert default: a value left out
// is stored as NULL.
Coluna opcional(std::string nome, std::string tipo) { return {.nome = std::move(nome), .tipo = std::move(tipo)}; }

// Wraps a finished column, so whether it may be null stays the choice of the inner call. Without
// `ao_apagar` the referenced row cannot be deleted while a row here names it.
Coluna referencia(Coluna c, std::string tabela, std::string coluna, std::optional<std::string> ao_apagar = {}) {
  c.referencias.push_back({std::move(tabela), std::move(coluna), std::move(ao_apagar)});
  return c;
}

const std::string CASCADE = "CASCADE";
const std::string SET_NULL = "SET NULL";

// The C++ type of a default picks the alternative of PadraoInsercao, and literal_sql prints by it:
// std::int64_t{0} and false both become 0, while 0.0 is written as a floating-point number. The
// type should match the column's declared one.
std::vector<Tabela> declarar() {
  std::vector<Tabela> t;

  // SQLite does not enforce the length in VARCHAR(120): a longer name is stored whole. The lengths
  // still belong to the declared format.
  t.push_back({"material",
               {id("id_material"), obrigatoria("nome", "VARCHAR(120)"), opcional("densidade_kg_m3", "FLOAT"),
                opcional("custo_por_m2", "FLOAT"), opcional("observacoes", "TEXT")}});

  // chapa names layout, which comes later in the list and refers back to chapa. SQLite accepts a
  // reference to a table that does not exist yet and looks for it only when rows change, so the
  // creation order does not matter here. The check refuses a sheet of 0 by 500 mm; thickness and
  // margin have none. A material stays undeletable while a sheet names it.
  t.push_back({"chapa",
               {id("id_chapa"), referencia(opcional("id_material", "INTEGER"), "material", "id_material"),
                opcional("nome", "VARCHAR(120)"), obrigatoria("largura_mm", "FLOAT"),
                obrigatoria("altura_mm", "FLOAT"), obrigatoria("espessura_mm", "FLOAT", 1.0),
                obrigatoria("margem_mm", "FLOAT", 0.0), obrigatoria("quantidade_estoque", "INTEGER", std::int64_t{0}),
                obrigatoria("eh_sobra", "BOOLEAN", false),
                referencia(opcional("id_sobra_origem", "INTEGER"), "layout", "id_layout"),
                obrigatoria("criado_em", "DATETIME", Agora{})},
               {{"ck_chapa_dimensoes", "largura_mm > 0 AND altura_mm > 0"}},
               {{"idx_chapa_material", {"id_material"}}, {"idx_chapa_sobra", {"eh_sobra"}}}});

  // The processes are listed in the table itself. A store keeps the CHECK it was created with, so
  // a new process needs a migration of the existing tables as well as a change here. Speeds, power
  // and working area may be unknown (NULL), while the kerf has a value in every row.
  t.push_back({"maquina",
               {id("id_maquina"), obrigatoria("nome", "VARCHAR(120)"), obrigatoria("tipo_processo", "VARCHAR(20)"),
                opcional("fabricante", "VARCHAR(120)"), obrigatoria("dialeto_controlador", "VARCHAR(40)"),
                obrigatoria("kerf_padrao_mm", "FLOAT", 0.0), opcional("velocidade_corte_mm_min", "FLOAT"),
                opcional("velocidade_deslocamento_mm_min", "FLOAT"), opcional("potencia_padrao", "FLOAT"),
                opcional("area_util_x_mm", "FLOAT"), opcional("area_util_y_mm", "FLOAT"),
                opcional("parametros_json", "TEXT"), opcional("observacoes", "TEXT"),
                opcional("observacoes_mcodes_proprietarios", "TEXT")},
               {{"ck_maquina_processo", "tipo_processo IN ('laser','plasma','router_cnc','jato_dagua','faca')"}}});

  // Only the diameter and the number of flutes are checked: a diameter of 0 and a count of 0 are
  // both refused. `tipo`, `helice` and `material_ferramenta` have insert defaults but no CHECK, so
  // the table itself takes any text there, unlike `tipo_processo` of maquina.
  t.push_back({"ferramenta",
               {id("id_ferramenta"),
                obrigatoria("nome", "VARCHAR(160)"),
                obrigatoria("tipo", "VARCHAR(24)", std::string("topo_reto")),
                obrigatoria("diametro_mm", "FLOAT"),
                obrigatoria("numero_cortes", "INTEGER", std::int64_t{2}),
                obrigatoria("helice", "VARCHAR(16)", std::string("upcut")),
                opcional("angulo_v_graus", "FLOAT"),
                opcional("diametro_haste_mm", "FLOAT"),
                opcional("comprimento_util_mm", "FLOAT"),
                opcional("comprimento_total_mm", "FLOAT"),
                obrigatoria("material_ferramenta", "VARCHAR(16)", std::string("metal_duro")),
                opcional("revestimento", "VARCHAR(60)"),
                obrigatoria("rpm", "FLOAT", 18000.0),
                obrigatoria("avanco_mm_min", "FLOAT", 2400.0),
                obrigatoria("avanco_mergulho_mm_min", "FLOAT", 600.0),
                obrigatoria("profundidade_passe_mm", "FLOAT", 3.0),
                opcional("materiais_indicados", "TEXT"),
                opcional("fabricante", "VARCHAR(120)"),
                opcional("codigo", "VARCHAR(60)"),
                opcional("observacoes", "TEXT"),
                obrigatoria("unidade", "VARCHAR(4)", std::string("mm")),
                obrigatoria("do_catalogo", "BOOLEAN", false)},
               {{"ck_ferramenta_diametro", "diametro_mm > 0"}, {"ck_ferramenta_cortes", "numero_cortes >= 1"}},
               {{"idx_ferramenta_nome", {"nome"}}}});

  // The lines belong to their machine and go with it. `material` is text and not a reference, so
  // renaming or deleting a row of material leaves these lines as they are. The index suits a
  // search that fixes the machine, then the material, then compares thicknesses; a search by
  // material alone cannot use its leading column.
  t.push_back({"linha_de_corte",
               {id("id_linha"), referencia(obrigatoria("id_maquina", "INTEGER"), "maquina", "id_maquina", CASCADE),
                obrigatoria("material", "VARCHAR(120)"), obrigatoria("espessura_mm", "FLOAT"),
                obrigatoria("qualidade", "VARCHAR(24)", std::string("media")),
                obrigatoria("area_minima_mm2", "FLOAT", 0.0), opcional("avanco_mm_min", "FLOAT"),
                opcional("kerf_mm", "FLOAT"), opcional("pierce_delay_s", "FLOAT"), opcional("potencia", "FLOAT"),
                opcional("altura_perfuracao_mm", "FLOAT"), opcional("altura_corte_mm", "FLOAT"),
                opcional("fracao_avanco_lead", "FLOAT"), opcional("condicao_corte", "VARCHAR(40)"),
                opcional("metodo_perfuracao", "VARCHAR(40)"), opcional("observacao", "TEXT")},
               {{"ck_linha_corte_espessura", "espessura_mm > 0"},
                {"ck_linha_corte_area", "area_minima_mm2 >= 0"},
                {"ck_linha_corte_qualidade", "qualidade IN ('alta_velocidade','media','alta_qualidade','marcacao')"}},
               {{"idx_linha_corte_busca", {"id_maquina", "material", "espessura_mm"}}}});

  Coluna atualizado_em = obrigatoria("atualizado_em", "DATETIME", Agora{});
  // Set apart because the helpers have no parameter for it. The flag produces no SQL and no
  // trigger: the code that updates the row has to write the time, and a change made by an SQL tool
  // leaves the old one.
  atualizado_em.agora_ao_atualizar = true;
  // A machine that a project names cannot be deleted, even though its cutting lines would have
  // gone with it. A project without a machine holds NULL.
  t.push_back({"projeto",
               {id("id_projeto"), obrigatoria("nome", "VARCHAR(160)"),
                referencia(opcional("id_maquina", "INTEGER"), "maquina", "id_maquina"),
                opcional("configuracao_json", "TEXT"), opcional("observacoes", "TEXT"),
                obrigatoria("criado_em", "DATETIME", Agora{}), atualizado_em}});

  Coluna tipo = obrigatoria("tipo", "VARCHAR(16)", std::string("corte"));
  // SQL text, hence the inner quotes. The definition becomes: tipo VARCHAR(16) DEFAULT 'corte' NOT
  // NULL. Being in the table, the default also fills the rows that exist when the column is added.
  tipo.padrao_banco = "'corte'";
  Coluna profundidade = obrigatoria("profundidade_mm", "FLOAT", 0.0);
  // Quoted, yet stored as a number: a FLOAT column has REAL affinity, which turns the text 0 into
  // 0.0. The quotes are part of the declared text, so dropping them changes the table definition.
  profundidade.padrao_banco = "'0'";
  // Two columns hold a kind, and the constraint names cross: ck_peca_tipo checks `tipo_geometria`,
  // and ck_peca_tipo_corte checks `tipo`. A quantity of 0 is accepted and a negative one is not.
  // The depth is checked apart from `tipo`, so the table also accepts a depth on a row of type
  // 'corte'. Width, height and both geometry columns may be NULL, whatever `tipo_geometria` says.
  t.push_back({"peca",
               {id("id_peca"),
                referencia(obrigatoria("id_projeto", "INTEGER"), "projeto", "id_projeto", CASCADE),
                obrigatoria("nome", "VARCHAR(160)"),
                obrigatoria("tipo_geometria", "VARCHAR(20)"),
                opcional("largura_mm", "FLOAT"),
                opcional("altura_mm", "FLOAT"),
                opcional("geometria_wkb", "BLOB"),
                opcional("geometria_dxf_svg", "BLOB"),
                obrigatoria("quantidade", "INTEGER", std::int64_t{1}),
                obrigatoria("rotacao_permitida", "VARCHAR(16)", std::string("livre")),
                obrigatoria("prioridade", "INTEGER", std::int64_t{0}),
                opcional("origem", "VARCHAR(255)"),
                opcional("observacoes", "TEXT"),
                obrigatoria("incluida", "BOOLEAN", true),
                tipo,
                profundidade},
               {{"ck_peca_tipo", "tipo_geometria IN ('retangular','irregular')"},
                {"ck_peca_tipo_corte", "tipo IN ('corte','gravacao')"},
                {"ck_peca_profundidade", "profundidade_mm >= 0"},
                {"ck_peca_rotacao", "rotacao_permitida IN ('nenhuma','90_graus','livre')"},
                {"ck_peca_quantidade", "quantidade >= 0"}},
               {{"idx_peca_projeto", {"id_projeto"}}}});

  // The chapa_* columns keep sheet figures in the layout's own row, so a later edit of the chapa
  // row does not change them. A sheet named here cannot be deleted, while the project's deletion
  // takes the layout. The empty braces stand for the checks: without them the index list would
  // land in the wrong member.
  t.push_back({"layout",
               {id("id_layout"), referencia(obrigatoria("id_projeto", "INTEGER"), "projeto", "id_projeto", CASCADE),
                referencia(opcional("id_chapa", "INTEGER"), "chapa", "id_chapa"),
                obrigatoria("numero", "INTEGER", std::int64_t{1}), opcional("percentual_aproveitamento", "FLOAT"),
                obrigatoria("gerado_em", "DATETIME", Agora{}), opcional("chapa_largura_mm", "FLOAT"),
                opcional("chapa_altura_mm", "FLOAT"), opcional("chapa_espessura_mm", "FLOAT"),
                opcional("chapa_margem_mm", "FLOAT"), opcional("chapa_recuo_borda_mm", "FLOAT")},
               {},
               {{"idx_layout_projeto", {"id_projeto"}}}});

  // Each row places one instance of a part. It goes with the layout or with the part, so deleting
  // a part removes its placements and leaves the layout itself in place.
  t.push_back({"layout_peca",
               {id("id_layout_peca"), referencia(obrigatoria("id_layout", "INTEGER"), "layout", "id_layout", CASCADE),
                referencia(obrigatoria("id_peca", "INTEGER"), "peca", "id_peca", CASCADE),
                obrigatoria("instancia", "INTEGER", std::int64_t{0}), obrigatoria("pos_x_mm", "FLOAT"),
                obrigatoria("pos_y_mm", "FLOAT"), obrigatoria("angulo_rotacao_graus", "FLOAT", 0.0)},
               {},
               {{"idx_layout_peca_layout", {"id_layout"}}}});

  // The material may be absent, but one that a profile names cannot be deleted.
  t.push_back({"perfil",
               {id("id_perfil"), referencia(opcional("id_material", "INTEGER"), "material", "id_material"),
                obrigatoria("nome", "VARCHAR(160)"), opcional("peso_kg_m", "FLOAT"), opcional("custo_por_m", "FLOAT"),
                opcional("observacoes", "TEXT")},
               {},
               {{"idx_perfil_nome", {"nome"}}}});

  // The last two checks work together on the stock. With `quantidade_estoque` -1, a row with
  // `eh_sobra` 0 passes both, and a row with `eh_sobra` 1 fails the second; -2 fails the first in
  // either case. Code that lowers the stock must therefore treat -1 apart from a count.
  t.push_back({"barra",
               {id("id_barra"), referencia(opcional("id_perfil", "INTEGER"), "perfil", "id_perfil"),
                opcional("nome", "VARCHAR(160)"), obrigatoria("comprimento_mm", "FLOAT"),
                obrigatoria("refile_inicial_mm", "FLOAT", 0.0), obrigatoria("refile_final_mm", "FLOAT", 0.0),
                obrigatoria("quantidade_estoque", "INTEGER", std::int64_t{0}),
                obrigatoria("eh_sobra", "BOOLEAN", false), obrigatoria("criado_em", "DATETIME", Agora{})},
               {{"ck_barra_comprimento", "comprimento_mm > 0"},
                {"ck_barra_refile", "refile_inicial_mm >= 0 AND refile_final_mm >= 0"},
                {"ck_barra_quantidade", "quantidade_estoque >= -1"},
                {"ck_barra_sobra_finita", "eh_sobra = 0 OR quantidade_estoque >= 0"}},
               {{"idx_barra_perfil", {"id_perfil"}}, {"idx_barra_sobra", {"eh_sobra"}}}});

  // A project's own sheet list, in order, by reference to the catalogue rows; the quantity
  // is the project's, not the stock's. A sheet deleted from the catalogue leaves the lists.
  t.push_back({"projeto_chapa",
               {id("id_projeto_chapa"),
                referencia(obrigatoria("id_projeto", "INTEGER"), "projeto", "id_projeto", CASCADE),
                referencia(obrigatoria("id_chapa", "INTEGER"), "chapa", "id_chapa", CASCADE),
                obrigatoria("posicao", "INTEGER"), obrigatoria("quantidade", "INTEGER", std::int64_t{1})},
               {},
               {{"idx_projeto_chapa_projeto", {"id_projeto"}}}});

  // The configuration a project's plan was nested with, beside the project's own; a project
  // with a plan and no row here (stored before) takes the project's.
  t.push_back({"plano",
               {id("id_plano"), referencia(obrigatoria("id_projeto", "INTEGER"), "projeto", "id_projeto", CASCADE),
                opcional("configuracao_json", "TEXT")},
               {},
               {{"idx_plano_projeto", {"id_projeto"}}}});

  // The part rows that only the plan holds: parts it was nested with that the list no longer
  // holds as they were (changed or taken out since), kept for its placements and never listed.
  t.push_back({"plano_peca",
               {id("id_plano_peca"), referencia(obrigatoria("id_peca", "INTEGER"), "peca", "id_peca", CASCADE)},
               {},
               {{"idx_plano_peca_peca", {"id_peca"}}}});

  // Each confirmation of a project's job: when, the stored plan it confirmed, the sheets it
  // lowered and the remnants it stored (JSON lists). It records stock that left the shop, so
  // only the project's deletion takes it: a plan replaced leaves it without a plan. Rows of
  // stores of earlier revisions may name no plan, sheets nor remnants.
  t.push_back({"plano_confirmacao",
               {id("id_plano_confirmacao"),
                referencia(obrigatoria("id_projeto", "INTEGER"), "projeto", "id_projeto", CASCADE),
                obrigatoria("confirmado_em", "DATETIME"),
                referencia(opcional("id_plano", "INTEGER"), "plano", "id_plano", SET_NULL),
                opcional("chapas_baixadas", "TEXT"), opcional("sobras_guardadas", "TEXT")},
               {},
               {{"idx_plano_confirmacao_projeto", {"id_projeto"}}, {"idx_plano_confirmacao_plano", {"id_plano"}}}});

  // The units of a stored plan's parts that found no place, in the plan's order.
  t.push_back({"plano_nao_posicionada",
               {id("id_plano_nao_posicionada"),
                referencia(obrigatoria("id_plano", "INTEGER"), "plano", "id_plano", CASCADE),
                referencia(obrigatoria("id_peca", "INTEGER"), "peca", "id_peca", CASCADE),
                obrigatoria("quantidade", "INTEGER", std::int64_t{0}), opcional("motivo", "TEXT")},
               {},
               {{"idx_plano_nao_posicionada_plano", {"id_plano"}}}});
  return t;
}

}  // namespace

// The comparison is exact, although SQLite itself ignores case in column names. The pointer leads
// into `colunas`: it lasts as long as this table object and its vector are unchanged, and is null
// when no column matches.
const Coluna* Tabela::coluna(std::string_view procurada) const {
  for (const auto& c : colunas)
    if (c.nome == procurada) return &c;
  return nullptr;
}

const std::vector<Tabela>& tabelas() {
  // Built on the first call, once even if several threads arrive together, and never changed
  // after. References and pointers into the list may therefore be kept until the program ends.
  static const std::vector<Tabela> todas = declarar();
  return todas;
}

// Throws where Tabela::coluna returns null, so callers need no test but must pass a declared name.
const Tabela& tabela(std::string_view nome) {
  for (const auto& t : tabelas())
    if (t.nome == nome) return t;
  throw std::out_of_range("tabela desconhecida: " + std::string(nome));
}

}  // namespace ravelin::esquema
