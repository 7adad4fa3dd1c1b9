/*
 * Checks the declared database schema on its own and then as a working SQLite database. The first
 * tests read only the declarations: table order, and the clause that adds a column to an existing
 * table. The fixture tests run SQL on a fresh in-memory database, so checks, defaults, identifiers
 * and foreign keys are judged by what SQLite accepts, refuses or deletes. Defaults come from two
 * places, the table and the program, and inserir fills in the program's share. Rows refer to each
 * other by the identifiers that earlier inserts received, so the order of the inserts matters.
 */
#include "persistence/esquema.h"

#include <gtest/gtest.h>

#include "apoio.h"
#include "persistence/criacao_do_schema.h"
#include "persistence/ddl.h"
#include "persistence/padroes.h"
#include "core/cut_chart.h"
#include "core/texto.h"
#include <algorithm>
#include <ctime>

namespace ravelin {
namespace {

using teste::contar;

TEST(Esquema, TabelasNaOrdemDeclarada) {
  // The comparison covers order as well as names, so a table that is added or moved has to be
  // changed here too. No order puts each table after those it refers to, because chapa and layout
  // refer to each other.
  std::vector<std::string> nomes;
  for (const auto& t : esquema::tabelas()) nomes.push_back(t.nome);
  EXPECT_EQ(nomes, (std::vector<std::string>{"material", "chapa", "maquina", "ferramenta", "linha_de_corte", "projeto",
                                             "peca", "layout", "layout_peca", "perfil", "barra",
                                             "projeto_chapa", "plano", "plano_peca", "plano_confirmacao",
                                             "plano_nao_posicionada"}));
  // An unknown table name throws; it does not give back an empty declaration.
  EXPECT_THROW(esquema::tabela("nao_existe"), std::out_of_range);
}

TEST(Esquema, ClausulaDeAdicaoDeCadaTipoDeColuna) {
  struct Caso {
    std::string tabela, coluna;
    std::optional<std::string> clausula;
  };
  // A clause is what would follow ADD COLUMN, and nullopt marks a column that cannot be added to a
  // table already holding rows. SQLite needs a value for those rows, so NOT NULL without a
  // constant default has no clause, while a nullable column such as observacoes needs no default.
  // The expected texts are exact, down to the two orders of DEFAULT and NOT NULL and the quoted
  // '0' of profundidade_mm.
  const std::vector<Caso> casos{
      {"peca", "incluida", "incluida BOOLEAN NOT NULL DEFAULT 1"},
      {"peca", "tipo", "tipo VARCHAR(16) DEFAULT 'corte' NOT NULL"},
      {"peca", "profundidade_mm", "profundidade_mm FLOAT DEFAULT '0' NOT NULL"},
      {"peca", "quantidade", "quantidade INTEGER NOT NULL DEFAULT 1"},
      {"ferramenta", "rpm", "rpm FLOAT NOT NULL DEFAULT 18000.0"},
      {"chapa", "espessura_mm", "espessura_mm FLOAT NOT NULL DEFAULT 1.0"},
      {"chapa", "eh_sobra", "eh_sobra BOOLEAN NOT NULL DEFAULT 0"},
      {"ferramenta", "helice", "helice VARCHAR(16) NOT NULL DEFAULT 'upcut'"},
      {"chapa", "id_sobra_origem", "id_sobra_origem INTEGER REFERENCES layout(id_layout)"},
      {"material", "observacoes", "observacoes TEXT"},
      {"layout", "gerado_em", std::nullopt},   // NOT NULL, default only known at insertion
      {"layout", "id_projeto", std::nullopt},  // NOT NULL key without default
      {"chapa", "largura_mm", std::nullopt},
      {"chapa", "id_chapa", std::nullopt},  // primary key
  };
  for (const auto& c : casos) {
    const auto* coluna = esquema::tabela(c.tabela).coluna(c.coluna);
    // The lookup answers a missing column with a null pointer, so this has to stop the test before
    // the pointer is dereferenced below.
    ASSERT_NE(coluna, nullptr) << c.coluna;
    EXPECT_EQ(esquema::clausula_de_adicao(*coluna), c.clausula) << c.tabela << "." << c.coluna;
  }
  // A quote inside a text literal is doubled, otherwise it would end the literal early.
  EXPECT_EQ(esquema::literal_sql(std::string("d'agua")), "'d''agua'");

  // This column is nullable, so uniqueness alone is what rules it out: SQLite does not add a
  // UNIQUE column to an existing table.
  esquema::Coluna unica{.nome = "codigo", .tipo = "TEXT", .unica = true};
  EXPECT_EQ(esquema::clausula_de_adicao(unica), std::nullopt);
  esquema::Coluna cascata{.nome = "id_maquina", .tipo = "INTEGER"};
  // The delete rule has to follow the reference into the clause, or a table that gained the column
  // later would behave differently from one created with it.
  cascata.referencias.push_back({"maquina", "id_maquina", "CASCADE"});
  EXPECT_EQ(esquema::clausula_de_adicao(cascata), "id_maquina INTEGER REFERENCES maquina(id_maquina) ON DELETE CASCADE");
}

// The rules of the file hold on a database made from the declarations, with foreign keys on
// as every connection of the program runs.
class EsquemaNoBanco : public ::testing::Test {
 protected:
  void SetUp() override {
    banco = sqlite::Conexao::abrir(":memory:");
    banco->executar("PRAGMA foreign_keys = ON");
    criar_tabelas_ausentes(*banco);
  }
  // Returns false only for an SQLite error. One that is not a constraint violation also fails the
  // test, so a misspelt column cannot pass for a refusal. An accepted statement is not rolled
  // back, and its row stays for the statements that follow.
  bool aceita(const std::string& sql) {
    try {
      banco->executar(sql);
      return true;
    } catch (const sqlite::Erro& e) {
      EXPECT_TRUE(e.restricao()) << e.what();
      return false;
    }
  }
  std::unique_ptr<sqlite::Conexao> banco;
};

TEST_F(EsquemaNoBanco, ChecagensNomeadasRecusamValoresForaDaRegra) {
  struct Caso {
    std::string sql;
    bool aceito;
  };
  // The cases share one database and run in order. The accepted 'laser' machine gets identifier 1,
  // which the linha_de_corte cases refer to, so their refusal comes from the quality and not from
  // a missing machine. The first two pairs differ in one value each: a stock of -1 is refused for
  // a remnant and accepted otherwise, and 'oxicorte' is refused where 'laser' passes.
  const std::vector<Caso> casos{
      {"INSERT INTO barra (comprimento_mm, refile_inicial_mm, refile_final_mm, quantidade_estoque, eh_sobra, "
       "criado_em) VALUES (6000, 0, 0, -1, 1, '2026-08-07 14:30:00.000000')",
       false},
      {"INSERT INTO barra (comprimento_mm, refile_inicial_mm, refile_final_mm, quantidade_estoque, eh_sobra, "
       "criado_em) VALUES (6000, 0, 0, -1, 0, '2026-08-07 14:30:00.000000')",
       true},
      {"INSERT INTO maquina (nome, tipo_processo, dialeto_controlador, kerf_padrao_mm) "
       "VALUES ('M', 'oxicorte', 'grbl', 0.0)",
       false},
      {"INSERT INTO maquina (nome, tipo_processo, dialeto_controlador, kerf_padrao_mm) "
       "VALUES ('M', 'laser', 'grbl', 0.0)",
       true},
      {"INSERT INTO linha_de_corte (id_maquina, material, espessura_mm, area_minima_mm2) VALUES (1, 'aco', 2, 0)",
       false},  // the quality's default is the program's to supply, not the table's
      {"INSERT INTO linha_de_corte (id_maquina, material, espessura_mm, qualidade, area_minima_mm2) "
       "VALUES (1, 'aco', 2, 'rapida', 0)",
       false},
      {"INSERT INTO chapa (largura_mm, altura_mm, espessura_mm, margem_mm, quantidade_estoque, eh_sobra, "
       "criado_em) VALUES (0, 100, 1, 0, 0, 0, 'x')",
       false},
      {"INSERT INTO ferramenta (nome, tipo, diametro_mm, numero_cortes, helice, material_ferramenta, rpm, "
       "avanco_mm_min, avanco_mergulho_mm_min, profundidade_passe_mm, unidade, do_catalogo) "
       "VALUES ('F', 'topo_reto', 6, 0, 'upcut', 'metal_duro', 1, 1, 1, 1, 'mm', 0)",
       false},
      {"INSERT INTO layout_peca (id_layout, id_peca, instancia, pos_x_mm, pos_y_mm, angulo_rotacao_graus) "
       "VALUES (99, 99, 0, 0, 0, 0)",
       false},  // neither the layout nor the part exists
  };
  for (const auto& c : casos) EXPECT_EQ(aceita(c.sql), c.aceito) << c.sql;
}

// An insert that gives only some columns: the program supplies the others' insert defaults.
void inserir(sqlite::Conexao& banco, const std::string& nome_tabela,
             const std::vector<std::pair<std::string, sqlite::Valor>>& dados) {
  // Names and values are gathered in two parallel lists, and position i of one must match position
  // i of the other until the values are bound.
  const auto& tabela = esquema::tabela(nome_tabela);
  std::vector<std::string> colunas;
  std::vector<sqlite::Valor> valores;
  for (const auto& [c, v] : dados) {
    colunas.push_back(c);
    valores.push_back(v);
  }
  // A column given by the caller is skipped, so its value wins over the default. A column with no
  // insert default stays out of the statement, which leaves it to the table's own default, to
  // NULL, or to a NOT NULL refusal.
  for (const auto& c : tabela.colunas) {
    if (std::find(colunas.begin(), colunas.end(), c.nome) != colunas.end()) continue;
    if (auto v = esquema::valor_de_insercao(c)) {
      colunas.push_back(c.nome);
      valores.push_back(*v);
    }
  }
  std::string marcas;
  // Three columns give "?, ?, ?".
  for (std::size_t i = 0; i < colunas.size(); ++i) marcas += i ? ", ?" : "?";
  auto cmd = banco.preparar("INSERT INTO " + nome_tabela + " (" + juntar(colunas, ", ") + ") VALUES (" + marcas + ")");
  // SQLite numbers parameters from 1, so valores[0] goes to parameter 1.
  for (std::size_t i = 0; i < valores.size(); ++i) cmd.ligar(static_cast<int>(i + 1), valores[i]);
  cmd.executar();
}

TEST_F(EsquemaNoBanco, PadroesDeInsercaoPreenchemOQueOProgramaNaoDeu) {
  inserir(*banco, "maquina", {{"nome", "M"}, {"tipo_processo", "plasma"}, {"dialeto_controlador", "g"}});
  // The machine inserted above is the first row of its table, hence identifier 1; with foreign
  // keys on, it has to exist before this row.
  inserir(*banco, "linha_de_corte", {{"id_maquina", std::int64_t{1}}, {"material", "aco"}, {"espessura_mm", 2.0}});
  inserir(*banco, "ferramenta", {{"nome", "F"}, {"diametro_mm", 6.0}});
  inserir(*banco, "chapa", {{"largura_mm", 100.0}, {"altura_mm", 50.0}});
  EXPECT_EQ(teste::linhas(*banco, "SELECT qualidade, area_minima_mm2 FROM linha_de_corte"),
            std::vector<std::string>{"media|0.0"});
  EXPECT_EQ(teste::linhas(*banco, "SELECT tipo, numero_cortes, helice, material_ferramenta, rpm, unidade, do_catalogo "
                                  "FROM ferramenta"),
            std::vector<std::string>{"topo_reto|2|upcut|metal_duro|18000.0|mm|0"});
  // The creation time comes from the clock, so only its length can be compared: 26 characters,
  // with six decimals.
  auto criado = teste::coluna_de_texto(*banco, "SELECT criado_em FROM chapa");
  ASSERT_EQ(criado.size(), 1u);
  EXPECT_EQ(criado[0].size(), std::string("2026-08-07 14:30:00.000000").size()) << criado[0];
}

// A chart row read with a negative area floor goes into the table the store checks
// (floor not below 0) and comes back as the floor that applies to every contour.
TEST_F(EsquemaNoBanco, PisoDeAreaNegativoDaTabelaDeCorteEGravadoComoZero) {
  const std::vector<LinhaDeCorte> lidas = ler_csv("material,espessura_mm,area_minima_mm2\nAço,3,-5\n");
  ASSERT_EQ(lidas.size(), 1u);
  inserir(*banco, "maquina", {{"nome", "M"}, {"tipo_processo", "plasma"}, {"dialeto_controlador", "g"}});
  // inserir binds the value as it gets it, so the -5 must already be 0 when area_minima_mm2()
  // returns it; otherwise the table's check would refuse the row.
  inserir(*banco, "linha_de_corte", {{"id_maquina", std::int64_t{1}},
                                     {"material", lidas[0].material()},
                                     {"espessura_mm", lidas[0].espessura_mm()},
                                     {"area_minima_mm2", lidas[0].area_minima_mm2()}});
  EXPECT_EQ(teste::linhas(*banco, "SELECT area_minima_mm2 FROM linha_de_corte"), std::vector<std::string>{"0.0"});
}

TEST(DataHora, TextoLocalComSeisDecimais) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so 7 is August. The -1 in tm_isdst lets
  // mktime work out daylight saving, and since mktime reads local time the expected text does not
  // depend on the machine's zone.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 7;
  t.tm_mday = 7;
  t.tm_hour = 14;
  t.tm_min = 30;
  t.tm_isdst = -1;
  // 1500 microseconds must come out as .001500, with the leading zeros kept.
  auto quando = std::chrono::system_clock::from_time_t(std::mktime(&t)) + std::chrono::microseconds(1500);
  EXPECT_EQ(esquema::texto_de_data_hora(quando), "2026-08-07 14:30:00.001500");
}

TEST_F(EsquemaNoBanco, IdentificadorEhOMaiorMaisUmEApagarSegueAsRegras) {
  // Project 7 gets its identifier explicitly and the next one gets none, so it must become 8. The
  // machine, the part and the layout are the first rows of their tables and get 1, which is what
  // the later inserts use.
  banco->executar(
      "INSERT INTO maquina (nome, tipo_processo, dialeto_controlador, kerf_padrao_mm) VALUES ('M', 'laser', 'g', 0);"
      "INSERT INTO linha_de_corte (id_maquina, material, espessura_mm, qualidade, area_minima_mm2) "
      "VALUES (1, 'aco', 2, 'media', 0);"
      "INSERT INTO projeto (id_projeto, nome, id_maquina, criado_em, atualizado_em) VALUES (7, 'P', 1, 'x', 'x');"
      "INSERT INTO projeto (nome, criado_em, atualizado_em) VALUES ('Q', 'x', 'x');"
      "INSERT INTO peca (id_projeto, nome, tipo_geometria, quantidade, rotacao_permitida, prioridade, incluida, tipo, "
      "profundidade_mm) VALUES (7, 'A', 'retangular', 1, 'livre', 0, 1, 'corte', 0);"
      "INSERT INTO layout (id_projeto, numero, gerado_em) VALUES (7, 1, 'x');"
      "INSERT INTO layout_peca (id_layout, id_peca, instancia, pos_x_mm, pos_y_mm, angulo_rotacao_graus) "
      "VALUES (1, 1, 0, 0, 0, 0);");
  EXPECT_EQ(teste::coluna_de_texto(*banco, "SELECT id_projeto FROM projeto ORDER BY id_projeto"),
            (std::vector<std::string>{"7", "8"}));

  EXPECT_FALSE(aceita("DELETE FROM maquina WHERE id_maquina = 1"));  // project 7 refers to it
  // Deleting the project takes its part and layout with it, and the placement that hangs from
  // them. It also removes the last reference to machine 1, since project 8 has no machine, so the
  // same delete refused above now succeeds and takes the machine's cutting row along.
  banco->executar("DELETE FROM projeto WHERE id_projeto = 7");
  EXPECT_EQ(contar(*banco, "peca"), 0);
  EXPECT_EQ(contar(*banco, "layout"), 0);
  EXPECT_EQ(contar(*banco, "layout_peca"), 0);
  EXPECT_TRUE(aceita("DELETE FROM maquina WHERE id_maquina = 1"));
  EXPECT_EQ(contar(*banco, "linha_de_corte"), 0);
}

TEST_F(EsquemaNoBanco, ChapaELayoutSeReferemSemImportarAOrdem) {
  // Sheet 1 is used by layout 1, and sheet 2 is a remnant of that layout. SQLite does not require
  // a referenced table to exist when the referring one is created, which is what lets the two
  // tables point at each other.
  banco->executar(
      "INSERT INTO projeto (nome, criado_em, atualizado_em) VALUES ('P', 'x', 'x');"
      "INSERT INTO chapa (largura_mm, altura_mm, espessura_mm, margem_mm, quantidade_estoque, eh_sobra, criado_em) "
      "VALUES (100, 100, 1, 0, 1, 0, 'x');"
      "INSERT INTO layout (id_projeto, id_chapa, numero, gerado_em) VALUES (1, 1, 1, 'x');"
      "INSERT INTO chapa (largura_mm, altura_mm, espessura_mm, margem_mm, quantidade_estoque, eh_sobra, "
      "id_sobra_origem, criado_em) VALUES (50, 50, 1, 0, 1, 1, 1, 'x');");
  EXPECT_FALSE(aceita("DELETE FROM chapa WHERE id_chapa = 1"));    // a saved layout uses it
  EXPECT_FALSE(aceita("DELETE FROM layout WHERE id_layout = 1"));  // a remnant came from it
}

}  // namespace
}  // namespace ravelin
