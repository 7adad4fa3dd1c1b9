/*
 * Runs the machine service against a real SQLite database, so a refusal is judged both by its
 * message and by what the tables hold afterwards. The fixture creates the schema before a test
 * body starts, builds unsaved machines and cutting rows, and counts stored rows with plain SQL,
 * past the service. Saving writes the new id into the shared Machine, and the tests go on with
 * that same pointer for its cutting table, updates and deletion. The later tests take the table
 * through CSV import and export and then seed the factory machines beside the user's own.
 */
#include "services/machine_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "../core/recusa.h"
#include "../security/pasta_temporaria.h"
#include "core/csv.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "persistence/dados.h"
#include "persistence/database.h"
#include "persistence/sqlite/conexao.h"
#include "services/project_service.h"

namespace ravelin {
namespace {

// A real store in a folder of its own.
class MachineServiceTest : public ::testing::Test {
 protected:
  // The tables must exist before the first service call. GoogleTest builds a new fixture for each
  // test, so every test starts with an empty store.
  void SetUp() override { banco->criar_schema(); }

  // Reads past the service, so the count shows what was really written. The table name is pasted
  // into the SQL, so callers pass literals. std::get throws if the store hands back anything but
  // an integer.
  std::int64_t quantas(const std::string& tabela) {
    Sessao s = banco->sessao();
    return std::get<std::int64_t>(s.conexao_livre().consultar_valor("SELECT count(*) FROM " + tabela));
  }

  // The machine is returned unsaved and without an id; salvar fills the id in. The default dialect
  // is one the service accepts.
  static MachinePtr maquina(std::string nome, std::string dialeto = "GRBL") {
    auto m = std::make_shared<Machine>();
    m->nome = std::move(nome);
    m->dialeto_controlador = std::move(dialeto);
    return m;
  }
  // The feed is a fixed 1000 because these tests tell rows apart by material, thickness, quality
  // and area floor.
  static LinhaDeCorte linha(std::string material, double espessura, double area = 0.0,
                            QualidadeDeCorte q = QualidadeDeCorte::MEDIA) {
    return LinhaDeCorte({.material = std::move(material), .espessura_mm = espessura, .qualidade = q,
                         .area_minima_mm2 = area, .avanco_mm_min = 1000.0});
  }
  // Material and thickness of each row, in order.
  static std::vector<std::string> chaves(const std::vector<LinhaDeCorte>& linhas) {
    // Quality and area floor are left out, so two different rows can give the same text, such as
    // "aço 6" twice.
    std::vector<std::string> out;
    for (const auto& l : linhas) out.push_back(l.material() + " " + texto_curto(l.espessura_mm()));
    return out;
  }

  // Declaration order matters: the folder is built first because the database path needs it, and
  // it is destroyed last, after the service and the database have let go.
  teste::PastaTemporaria pasta;
  std::shared_ptr<Database> banco = std::make_shared<Database>(url_sqlite(pasta / "ravelin.db"));
  // Shares ownership of the database with the fixture, so the service and quantas work on one
  // store.
  MachineService servico{banco};
};

TEST_F(MachineServiceTest, SalvarConfereNomeEDialetoAntesDoBanco) {
  // The expected messages are built from the registered dialects themselves, so adding a dialect
  // does not break the test. The keys must come sorted, because the message lists them in that
  // order.
  std::vector<std::string> chaves;
  for (const auto& [k, rotulo] : MachineService::dialetos_disponiveis()) chaves.push_back(k);
  ASSERT_TRUE(std::is_sorted(chaves.begin(), chaves.end()));
  ASSERT_NE(std::find(chaves.begin(), chaves.end(), "GRBL"), chaves.end());
  const std::string disponiveis = juntar(chaves, ", ");

  struct Caso {
    std::string nome, dialeto, erro;
  } casos[] = {
      {"  ", "GRBL", "Informe o nome da máquina."},
      {"Laser", "grbl ", "Dialeto 'grbl ' sem post-processor. Disponíveis: " + disponiveis + "."},
      {"Laser", "RUIDA", "Dialeto 'RUIDA' sem post-processor. Disponíveis: " + disponiveis + "."},
  };
  // The expected text spells out the dialect as typed: "grbl " keeps its trailing blank and is
  // refused, since blanks are not trimmed before the lookup. A refused machine must stay without
  // an id, or a later save would be taken for an update.
  for (const auto& c : casos) {
    auto m = maquina(c.nome, c.dialeto);
    EXPECT_EQ(mensagem_de_recusa([&] { servico.salvar(m); }), c.erro) << c.dialeto;
    EXPECT_FALSE(m->id);
  }
  EXPECT_EQ(quantas("maquina"), 0);

  // A registered dialect in lower case is accepted and kept as typed.
  auto m = maquina("Laser", "grbl");
  servico.salvar(m);
  ASSERT_TRUE(m->id);
  EXPECT_EQ(servico.obter(*m->id)->dialeto_controlador, "grbl");
}

// The id decides what salvar does: without one it inserts, with one it updates the stored row and
// fails if that row is gone.
TEST_F(MachineServiceTest, SalvarAtualizaEFalhaParaMaquinaQueSumiu) {
  auto m = maquina("Router");
  servico.salvar(m);
  m->kerf_padrao_mm = 3;
  // The machine already has its id, so this save changes the row in place and the list still holds
  // one machine.
  servico.salvar(m);
  ASSERT_EQ(servico.listar().size(), 1u);
  EXPECT_EQ(servico.obter(*m->id)->kerf_padrao_mm, 3);

  // Deleting clears the row but not the id held in memory. The next save is therefore an update
  // without a target, which must throw instead of quietly inserting the machine again.
  servico.excluir(*m->id);
  EXPECT_THROW(servico.salvar(m), EntityNotFoundError);
  EXPECT_THROW(servico.obter(*m->id), EntityNotFoundError);
}

TEST_F(MachineServiceTest, ExcluirLevaATabelaEPoupaMaquinaDeProjeto) {
  auto m = maquina("Plasma", "PLASMA_GENERICO");
  servico.salvar(m);
  // Two rows are stored so that the zero counted after the deletion shows the table going with its
  // machine.
  servico.salvar_tabela_de_corte(m->id, {linha("aço", 3), linha("aço", 6)});
  servico.excluir(*m->id);
  EXPECT_EQ(quantas("linha_de_corte"), 0);
  EXPECT_NO_THROW(servico.excluir(*m->id));  // no longer stored: nothing to do

  auto usada = maquina("Laser");
  servico.salvar(usada);
  // Saving the project stores a reference to the machine. From then on the deletion must fail and
  // leave the machine listed; it is the only one left, as the plasma is already gone.
  Project p = novo_projeto("Mesa");
  p.machine = usada;
  ProjectService(banco).salvar(p);
  EXPECT_THROW(servico.excluir(*usada->id), PersistenceError);
  EXPECT_EQ(servico.listar().size(), 1u);
}

TEST_F(MachineServiceTest, TabelaConfereChavesRepetidasAntesDoBanco) {
  auto m = maquina("Plasma", "PLASMA_GENERICO");
  servico.salvar(m);
  // This stored row is the witness: a refused table must leave it as it was, although a successful
  // save would replace it.
  servico.salvar_tabela_de_corte(m->id, {linha("inox", 2)});

  // Case, accents and "_" for a blank make one material; 3.0004 rounds to 3.000.
  EXPECT_EQ(mensagem_de_recusa([&] {
              // The message quotes the later row of the pair as typed, "aco_carbono" and 3.0004,
              // and counts rows from 1.
              servico.salvar_tabela_de_corte(m->id, {linha("Aço Carbono", 3.0), linha("aco_carbono", 3.0004)});
            }),
            "A tabela de corte tem duas linhas para 'aco_carbono' 3.0004 mm (Média (equilíbrio), area minima 0 mm2): linhas 1 e 2. "
            "Apague uma ou mude o piso de area.");
  EXPECT_EQ(mensagem_de_recusa([&] {
              // The repeated rows need not be neighbours: 2 and 4 clash with another material
              // between them. "INOX" and "inox" are one material here, and both have the floor of
              // 5000.
              servico.salvar_tabela_de_corte(
                  m->id, {linha("aço", 6), linha("inox", 2, 5000), linha("latão", 1), linha("INOX", 2, 5000)});
            }),
            "A tabela de corte tem duas linhas para 'INOX' 2 mm (Média (equilíbrio), area minima 5000 mm2): linhas 2 e 4. Apague "
            "uma ou mude o piso de area.");
  EXPECT_EQ(chaves(servico.tabela_de_corte(m->id).linhas), (std::vector<std::string>{"inox 2"}));

  // Another area floor, another quality or a thickness apart by more than the rounding: rows of their own.
  const auto guardadas = servico.salvar_tabela_de_corte(
      m->id, {linha("Aço Carbono", 3.0), linha("aco_carbono", 3.0004, 5000),
              linha("aço carbono", 3, 0, QualidadeDeCorte::ALTA_QUALIDADE), linha("aço carbono", 3.001)});
  // All four share one material key. The second differs from the first by its floor of 5000, the
  // third by its quality, and the fourth because 3.001 does not round to 3.000.
  EXPECT_EQ(guardadas.size(), 4u);
}

TEST_F(MachineServiceTest, SalvarTabelaSubstituiTudoEDevolveAsLinhasGuardadas) {
  auto m = maquina("Plasma", "PLASMA_GENERICO");
  auto outra = maquina("Laser");
  servico.salvar(m);
  servico.salvar(outra);
  // The other machine's table must survive every save made for the first one.
  servico.salvar_tabela_de_corte(outra->id, {linha("acrílico", 3)});
  servico.salvar_tabela_de_corte(m->id, {linha("zinco", 1), linha("aço", 9)});

  // The zinc and the 9 mm steel are dropped because a save replaces the whole table. The rows come
  // back sorted by material and then thickness, not in the order given.
  const auto guardadas = servico.salvar_tabela_de_corte(m->id, {linha("inox", 6), linha("aço", 6), linha("aço", 3)});
  EXPECT_EQ(chaves(guardadas), (std::vector<std::string>{"aço 3", "aço 6", "inox 6"}));
  for (const auto& l : guardadas) {
    EXPECT_TRUE(l.id());
    EXPECT_EQ(l.id_maquina(), m->id);
  }
  // What the save returns must equal a fresh read, ids included, so a caller can show the result
  // without reading again.
  EXPECT_EQ(servico.tabela_de_corte(m->id).linhas, guardadas);
  EXPECT_EQ(chaves(servico.tabela_de_corte(outra->id).linhas), (std::vector<std::string>{"acrílico 3"}));
  // Reading for an unknown machine gives an empty table, while writing for one, just below, is an
  // error.
  EXPECT_TRUE(servico.tabela_de_corte(*m->id + 100).vazia());

  // Rows for no machine or for one that is not stored: the store refuses, nothing changes.
  EXPECT_THROW(servico.salvar_tabela_de_corte(std::nullopt, {linha("aço", 1)}), PersistenceError);
  EXPECT_THROW(servico.salvar_tabela_de_corte(*m->id + 100, {linha("aço", 1)}), PersistenceError);
  // Three rows of the first machine and one of the other: neither failed save removed or added a
  // row.
  EXPECT_EQ(quantas("linha_de_corte"), 4);
}

TEST_F(MachineServiceTest, TabelaSemMaquinaNaoAbreOBanco) {
  // A store that cannot even be opened: only a read would notice.
  MachineService sem_banco(std::make_shared<Database>(url_sqlite(pasta / "nao" / "existe" / "ravelin.db")));
  // Without a machine id the answer is an empty table, given before any session is opened.
  EXPECT_TRUE(sem_banco.tabela_de_corte(std::nullopt).vazia());
  EXPECT_EQ(sem_banco.exportar_tabela_de_corte(std::nullopt), escrever_csv({}));
  // The counterpart that gives the two checks above their meaning: with an id the store is needed,
  // and opening it fails.
  EXPECT_THROW(sem_banco.tabela_de_corte(1), PersistenceError);
}

TEST_F(MachineServiceTest, ImportarSubstituiOuAcrescentaDepoisDasGuardadas) {
  auto m = maquina("Plasma", "PLASMA_GENERICO");
  servico.salvar(m);
  // The area floor has no column here; the duplicate message further down shows that it is then
  // taken as 0.
  const std::string cabecalho = "material;espessura_mm;qualidade;avanco_mm_min\n";

  // Byte-order mark, ";" and decimal commas, as a spreadsheet writes them.
  auto guardadas = servico.importar_tabela_de_corte(
      m->id, std::string(BOM_UTF8) + cabecalho + "aço;3;media;2400\naço;1,5;media;3200\n");
  // "1,5" was read as 1.5, and the rows come back by thickness although the text had 3 first.
  EXPECT_EQ(chaves(guardadas), (std::vector<std::string>{"aço 1.5", "aço 3"}));

  // The last argument, false, adds the rows to the stored ones; left out, the import replaces the
  // table.
  guardadas = servico.importar_tabela_de_corte(m->id, cabecalho + "inox;2;media;1800\n", false);
  EXPECT_EQ(chaves(guardadas), (std::vector<std::string>{"aço 1.5", "aço 3", "inox 2"}));

  // The stored rows count first: the repeated row is the fifth, repeating the second.
  EXPECT_EQ(mensagem_de_recusa([&] {
              // Counting runs over the stored rows aço 1.5, aço 3 and inox 2, then latão as 4 and
              // ACO as 5. The brass row is valid by itself but is not stored either, since the
              // text is taken whole or not at all.
              servico.importar_tabela_de_corte(m->id, cabecalho + "latão;1;media;900\nACO;3;media;2000\n", false);
            }),
            "A tabela de corte tem duas linhas para 'ACO' 3 mm (Média (equilíbrio), area minima 0 mm2): linhas 2 e 5. Apague uma "
            "ou mude o piso de area.");
  // A cell that cannot be read refuses the whole text.
  EXPECT_THROW(servico.importar_tabela_de_corte(m->id, cabecalho + "aço;três;media;1\n"), ValidationError);
  // Neither refused import left a trace, including the second, which would have replaced the
  // table.
  EXPECT_EQ(chaves(servico.tabela_de_corte(m->id).linhas), (std::vector<std::string>{"aço 1.5", "aço 3", "inox 2"}));

  guardadas = servico.importar_tabela_de_corte(m->id, cabecalho + "cobre;1;media;500\n");
  EXPECT_EQ(chaves(guardadas), (std::vector<std::string>{"cobre 1"}));
}

TEST_F(MachineServiceTest, ExportarEmOrdemDeLeituraEVoltaIgual) {
  auto m = maquina("Plasma", "PLASMA_GENERICO");
  servico.salvar(m);
  // An empty table exports the same text as writing no rows, not an error.
  EXPECT_EQ(servico.exportar_tabela_de_corte(m->id), escrever_csv({}));

  // Stored by material text ("Zinco" before "aço"), read by material key.
  servico.salvar_tabela_de_corte(m->id, {linha("aço", 6, 0, QualidadeDeCorte::MEDIA),
                                         linha("aço", 6, 0, QualidadeDeCorte::ALTA_QUALIDADE), linha("Zinco", 1),
                                         linha("aço", 3, 5000)});
  const std::string csv = servico.exportar_tabela_de_corte(m->id);
  const auto lidas = ler_csv(csv);
  EXPECT_EQ(chaves(lidas), (std::vector<std::string>{"aço 3", "aço 6", "aço 6", "Zinco 1"}));
  // Both 6 mm steel rows read "aço 6" above, so their order shows only in the quality:
  // ALTA_QUALIDADE comes before MEDIA, though it was given after it.
  EXPECT_EQ(lidas[1].qualidade(), QualidadeDeCorte::ALTA_QUALIDADE);
  EXPECT_EQ(lidas[0].area_minima_mm2(), 5000);

  // Importing into a second machine closes the circle. Equal text for two machines also shows that
  // the export carries nothing tied to the machine's id or name.
  auto copia = maquina("Plasma 2", "PLASMA_GENERICO");
  servico.salvar(copia);
  servico.importar_tabela_de_corte(copia->id, csv);
  EXPECT_EQ(servico.exportar_tabela_de_corte(copia->id), csv);
}

TEST_F(MachineServiceTest, SemearInsereAsDeFabricaUmaVez) {
  // A machine named exactly like a factory one keeps only that one out; a name differing
  // in case does not.
  servico.salvar(maquina("Router CNC 1325 (Mach3, PC dedicado)", "MACH3"));
  servico.salvar(maquina("laser co2 1390 (placa grbl)"));

  const auto inseridas = servico.semear_padroes();
  std::vector<std::string> nomes;
  for (const auto& m : inseridas) {
    nomes.push_back(m->nome);
    EXPECT_TRUE(m->id) << m->nome;
  }
  // Seven names in the order of insertion: the Mach3 router is left out as already stored, while
  // the GRBL laser is inserted beside its lower-case namesake.
  EXPECT_EQ(nomes, (std::vector<std::string>{
                       "Laser CO2 1390 (placa GRBL)", "Laser de diodo / router hobby (grblHAL)",
                       "Router CNC 1325 (NcStudio/Weihong, pendrive)", "Plasma CNC 1500x3000 (Mach3/LinuxCNC)",
                       "Plasma CNC de entrada (DSP AKZ250/A11, pendrive)", "Recortadora de vinil (Roland/Graphtec, HPGL)",
                       "Mesa de corte de tecido / couro (faca em G-code)"}));
  EXPECT_TRUE(servico.semear_padroes().empty());
  // The two machines saved by hand plus the seven seeded; the second seeding added none.
  EXPECT_EQ(quantas("maquina"), 9);

  // Read back from the store: the table's values, the profile's initial parameters where the
  // table sets none, and the notes.
  std::map<std::string, MachinePtr> por_nome;
  // The map keeps the machines alive for the references taken below, and at() throws on a missing
  // name instead of adding an empty entry.
  for (const auto& m : servico.listar()) por_nome[m->nome] = m;
  const Machine& laser = *por_nome.at("Laser CO2 1390 (placa GRBL)");
  EXPECT_EQ(laser.potencia_padrao, 800);
  EXPECT_EQ(laser.area_util_x_mm, 1300);
  EXPECT_EQ(laser.area_util_y_mm, 900);
  EXPECT_TRUE(laser.observacoes.starts_with("Laser CO2 com placa GRBL."));

  const Machine& router = *por_nome.at("Router CNC 1325 (NcStudio/Weihong, pendrive)");
  EXPECT_EQ(router.tipo_processo, ProcessType::ROUTER_CNC);
  EXPECT_EQ(router.dialeto_controlador, "NCSTUDIO");
  EXPECT_EQ(router.potencia_padrao, 100);
  EXPECT_EQ(router.parametros, (Parametros{{"rpm", std::int64_t{18000}},
                                           {"z_seguranca_mm", std::int64_t{10}},
                                           {"passes", std::int64_t{2}}}));
  EXPECT_TRUE(router.observacoes.empty());
  EXPECT_TRUE(router.observacoes_mcodes_proprietarios.starts_with("Mesa de vácuo: informe aqui"));

  const Machine& vinil = *por_nome.at("Recortadora de vinil (Roland/Graphtec, HPGL)");
  EXPECT_EQ(vinil.kerf_padrao_mm, 0);
  // The fallback of -1 differs from the expected value, so a parameter that was not stored fails
  // the check instead of passing by default.
  EXPECT_EQ(vinil.param_numero("z_giro_mm", -1), 2.0);  // from the knife profile
  EXPECT_EQ(vinil.param_texto("canto_faca", ""), "arraste");
  const Machine& mesa = *por_nome.at("Mesa de corte de tecido / couro (faca em G-code)");
  EXPECT_EQ(mesa.param_texto("canto_faca", ""), "levantar");  // the table wins over the profile
  EXPECT_EQ(mesa.param_numero("offset_lamina_mm", -1), 0.5);

  // The fallback is the opposite of what is expected, here and in the check below, so both prove
  // that the flag was stored.
  EXPECT_TRUE(por_nome.at("Plasma CNC 1500x3000 (Mach3/LinuxCNC)")->param_booleano("usar_thc", false));
  // Without THC codes its dialect would refuse every program with THC on.
  EXPECT_FALSE(por_nome.at("Plasma CNC de entrada (DSP AKZ250/A11, pendrive)")->param_booleano("usar_thc", true));
}

}  // namespace
}  // namespace ravelin
