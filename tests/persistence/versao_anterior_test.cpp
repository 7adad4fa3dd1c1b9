// The project file and the store that the previous version wrote with its own code (see
// data/versao_anterior/gerar_com_a_versao_anterior.cc): a plate with a grille of 800 long
// slanted slots, a plain part, a sheet in stock, one without stock and a plan of three placements.
#include <gtest/gtest.h>

#include <filesystem>

#include "apoio.h"
#include "banco_na_revisao.h"
#include "core/log.h"
#include "persistence/dados.h"
#include "persistence/database.h"
#include "persistence/mapeadores.h"
#include "persistence/migracoes.h"
#include "persistence/padroes.h"
#include "persistence/project_file.h"
#include "persistence/repositorios.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;

const fs::path DADOS = fs::path(RAVELIN_TEST_DATA) / "versao_anterior";

// Every part with its holes, both sheets with their stock, the plan on the very records of the
// lists; a part the kernel's bounds refuse is named in a warning.
void conferir_projeto(const Project& p, const std::vector<std::string>& avisos) {
  ASSERT_EQ(p.parts.size(), 2u);
  EXPECT_EQ(p.parts[0]->nome, "Grade 800 rasgos");
  EXPECT_EQ(p.parts[0]->furos(), 800);
  EXPECT_NEAR(p.parts[0]->area_mm2(), 2000.0 * 1000 - 800 * 960.0, 1e-6);
  EXPECT_EQ(p.parts[1]->nome, "Tampa");
  EXPECT_EQ(p.parts[1]->quantidade, 2);
  std::vector<std::string> esperados;
  for (const PartPtr& peca : p.parts)
    if (peca->recusa()) esperados.push_back(aviso_de_peca_como_gravada(*peca));
  EXPECT_EQ(avisos, esperados);
  ASSERT_EQ(p.sheets.size(), 2u);
  EXPECT_EQ(p.sheets[0]->quantidade, 4);
  EXPECT_EQ(p.sheets[1]->quantidade, 0);
  ASSERT_TRUE(p.result);
  ASSERT_EQ(p.result->layouts.size(), 1u);
  const Layout& l = p.result->layouts[0];
  EXPECT_EQ(l.sheet->largura_mm, 3000);
  ASSERT_EQ(l.placements.size(), 3u);
  EXPECT_EQ(l.placements[0].part, p.parts[0]);
  EXPECT_EQ(l.placements[2].part, p.parts[1]);
  EXPECT_EQ(l.placements[2].y_mm, 220);
}

TEST(VersaoAnterior, ArquivoDeProjetoAbreComTodasAsPecas) {
  std::vector<std::string> avisos;
  const Project p = arquivo_projeto::ler(DADOS / "grade.ravelin", {}, &avisos);
  conferir_projeto(p, avisos);
}

// The store at the previous version's revision is migrated on opening, after a copy at that
// revision was made beside it; the copy holds every record as it was.
TEST(VersaoAnterior, BancoMigradoAbreEACopiaFicaNaRevisaoAntiga) {
  teste::PastaTemporaria pasta;
  const fs::path banco = pasta / "ravelin.db";
  fs::copy_file(DADOS / "ravelin.db", banco);
  CapturaDeLog log;
  Database db(url_sqlite(banco));
  db.criar_schema();
  const fs::path copia = pasta / "ravelin-revisao-0002.db";
  EXPECT_TRUE(log.contem("Copia do banco na revisao 0002 gravada em " + copia.string() + " antes da migracao."));

  std::vector<std::string> avisos;
  const Project p = db.leitura([&](Sessao& s) {
    const auto projetos = ProjectRepository(s).listar();
    EXPECT_EQ(projetos.size(), 1u);
    return ProjectRepository(s).obter(projetos.at(0).id, &avisos);
  });
  conferir_projeto(p, avisos);
  db.fechar();

  auto original = sqlite::Conexao::abrir((DADOS / "ravelin.db").string(), {.acesso = sqlite::Acesso::LER});
  auto velha = sqlite::Conexao::abrir(copia.string(), {.acesso = sqlite::Acesso::LER});
  EXPECT_EQ(migracoes::revisao_do_banco(*velha), "0002");
  const auto tabelas = teste::tabelas_do_usuario(*original);
  EXPECT_EQ(teste::tabelas_do_usuario(*velha), tabelas);
  for (const auto& t : tabelas) {
    EXPECT_EQ(teste::linhas(*velha, "SELECT * FROM " + t + " ORDER BY 1"),
              teste::linhas(*original, "SELECT * FROM " + t + " ORDER BY 1"))
        << t;
  }
  EXPECT_GT(teste::contar(*velha, "peca"), 1);
}

// A store of the previous revision (data/revisao_0004, written by that version's code): migrated
// with its copy, it opens with every part, the plan's earlier record of the edited part, and its
// first confirmation, now on the stored plan; the plan is the stored one, so confirming it again
// asks first. That version kept no unplaced units, and none come back.
TEST(VersaoAnterior, BancoDaRevisao0004AbreComOPlanoESuaConfirmacao) {
  teste::PastaTemporaria pasta;
  const fs::path banco = pasta / "ravelin.db";
  fs::copy_file(fs::path(RAVELIN_TEST_DATA) / "revisao_0004" / "ravelin.db", banco);
  Database db(url_sqlite(banco));
  db.criar_schema();
  const Project p = db.leitura([&](Sessao& s) {
    const auto projetos = ProjectRepository(s).listar();
    EXPECT_EQ(projetos.size(), 1u);
    return ProjectRepository(s).obter(projetos.at(0).id);
  });
  EXPECT_EQ(p.nome, "Armário");
  ASSERT_EQ(p.parts.size(), 2u);
  EXPECT_EQ(p.parts[0]->nome, "Porta");
  EXPECT_EQ(p.parts[0]->largura_mm(), 720);
  EXPECT_EQ(p.parts[1]->nome, "Tampa");
  ASSERT_TRUE(p.result);
  const auto& posicoes = p.result->layouts.at(0).placements;
  ASSERT_EQ(posicoes.size(), 2u);
  EXPECT_EQ(posicoes[0].part->largura_mm(), 700);
  EXPECT_EQ(posicoes[1].part, posicoes[0].part);
  EXPECT_TRUE(p.plano_anterior_a_lista());
  EXPECT_TRUE(p.result->nao_posicionadas.empty());
  EXPECT_EQ(p.result->confirmado_em, esquema::data_hora_de_texto("2026-03-05 14:07:00"));
  db.leitura([&](Sessao& s) {
    EXPECT_TRUE(ProjectRepository(s).plano_como_guardado(p));
    const auto confirmacoes = ProjectRepository(s).confirmacoes(*p.id);
    ASSERT_EQ(confirmacoes.size(), 1u);
    EXPECT_TRUE(confirmacoes[0].chapas_baixadas.empty());
  });
  db.fechar();

  auto velha = sqlite::Conexao::abrir((pasta / "ravelin-revisao-0004.db").string(), {.acesso = sqlite::Acesso::LER});
  EXPECT_EQ(migracoes::revisao_do_banco(*velha), "0004");
  EXPECT_EQ(teste::linhas(*velha, "SELECT * FROM plano_confirmacao"),
            std::vector<std::string>{"1|1|2026-03-05 14:07:00.000000"});
}

// The job of a store of an earlier revision, written by this version: a stored sheet and a
// project with one part placed twice on it; `confirmar` adds a confirmation on its plan.
Project gravar_job(const fs::path& arquivo, bool confirmar = false) {
  Database atual(url_sqlite(arquivo));
  atual.criar_schema();
  SheetPtr chapa = Sheet::criar({.largura_mm = 1000, .altura_mm = 800, .quantidade = 5, .nome = "MDF 15"});
  PartPtr porta = Part::retangular("Porta", 400, 300, {.quantidade = 2});
  Project p;
  p.nome = "Armário";
  p.parts = {porta};
  p.sheets = {chapa};
  p.result = NestingResult{.layouts = {Layout{.sheet = chapa,
                                              .placements = {Placement(porta, 10, 10), Placement(porta, 10, 400)},
                                              .numero = 1}}};
  atual.transacao([&](Sessao& s) {
    SheetRepository(s).salvar(chapa);
    ProjectRepository(s).salvar(p);
    if (confirmar)
      ProjectRepository(s).registrar_confirmacao(
          *p.id, {esquema::data_hora_de_texto("2026-03-05 14:07:00"), "[{\"id_chapa\":1,\"quantidade\":1}]", "[]"});
  });
  atual.fechar();
  return p;
}

// How a store declares a table: its SQL, its indexes' and its foreign keys' rules.
std::vector<std::string> declaracao(sqlite::Conexao& c, const std::string& tabela) {
  auto r = teste::linhas(c, "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = '" + tabela + "' ORDER BY name");
  for (const auto& l : teste::linhas(c, "SELECT * FROM pragma_foreign_key_list('" + tabela + "')")) r.push_back(l);
  return r;
}

// From revision 0005 every confirmation comes through as it was (identifiers, plan links with
// their NULLs, what each lowered and stored), declared as a fresh store declares it; from then
// on a plan the store lets go leaves its confirmations, and only the project's deletion takes them.
TEST(VersaoAnterior, BancoDaRevisao0005GuardaCadaConfirmacao) {
  teste::PastaTemporaria pasta;
  const Project p = gravar_job(pasta / "atual.db", true);
  {
    auto atual = sqlite::Conexao::abrir((pasta / "atual.db").string());
    atual->executar("INSERT INTO plano_confirmacao (id_projeto, confirmado_em, id_plano, chapas_baixadas) "
                    "VALUES (1, '2026-03-01 08:00:00.000000', NULL, '[]')");
  }
  const fs::path banco = pasta / "ravelin.db";
  teste::criar_banco_na_revisao(banco, "0005", pasta / "scripts", pasta / "atual.db");
  const std::string todas = "SELECT * FROM plano_confirmacao ORDER BY 1";
  std::vector<std::string> antes;
  {
    auto velho = sqlite::Conexao::abrir(banco.string());
    antes = teste::linhas(*velho, todas);
  }
  ASSERT_EQ(antes, (std::vector<std::string>{"1|1|2026-03-05 14:07:00.000000|1|[{\"id_chapa\":1,\"quantidade\":1}]|[]",
                                             "2|1|2026-03-01 08:00:00.000000|NULL|[]|NULL"}));
  Database db(url_sqlite(banco));
  db.criar_schema();
  db.fechar();
  auto c = sqlite::Conexao::abrir(banco.string());
  EXPECT_EQ(migracoes::revisao_do_banco(*c), migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES()));
  EXPECT_EQ(teste::linhas(*c, todas), antes);
  {
    Database novo(url_sqlite(pasta / "novo.db"));
    novo.criar_schema();
  }
  auto novo = sqlite::Conexao::abrir((pasta / "novo.db").string());
  EXPECT_EQ(declaracao(*c, "plano_confirmacao"), declaracao(*novo, "plano_confirmacao"));

  c->executar("PRAGMA foreign_keys = ON");
  c->executar("DELETE FROM plano");
  EXPECT_EQ(teste::linhas(*c, "SELECT id_plano_confirmacao, id_plano IS NULL FROM plano_confirmacao"),
            (std::vector<std::string>{"1|1", "2|1"}));
  c->executar("DELETE FROM projeto WHERE id_projeto = " + std::to_string(*p.id));
  EXPECT_EQ(teste::contar(*c, "plano_confirmacao"), 0);
}

// A confirmation of revision 0004 on a project the store kept no plan row for points at no plan
// after 0005; read by its project it is the plan's and is shown, and the first save of that plan
// links it.
TEST(VersaoAnterior, BancoDaRevisao0004SemPlanoMostraAConfirmacao) {
  teste::PastaTemporaria pasta;
  gravar_job(pasta / "atual.db");
  const fs::path banco = pasta / "ravelin.db";
  teste::criar_banco_na_revisao(banco, "0004", pasta / "scripts", pasta / "atual.db", {"plano"});
  sqlite::Conexao::abrir(banco.string())
      ->executar("INSERT INTO plano_confirmacao (id_projeto, confirmado_em) VALUES (1, '2026-03-05 14:07:00.000000')");
  Database db(url_sqlite(banco));
  db.criar_schema();
  Project lido = db.leitura([](Sessao& s) { return ProjectRepository(s).obter(1); });
  ASSERT_TRUE(lido.result);
  EXPECT_EQ(lido.result->confirmado_em, esquema::data_hora_de_texto("2026-03-05 14:07:00"));
  const auto confirmacoes = [&] { return db.leitura([](Sessao& s) { return ProjectRepository(s).confirmacoes(1); }); };
  ASSERT_EQ(confirmacoes().size(), 1u);
  EXPECT_FALSE(confirmacoes()[0].no_plano);
  EXPECT_TRUE(confirmacoes()[0].chapas_baixadas.empty());
  db.transacao([&](Sessao& s) { ProjectRepository(s).salvar(lido); });
  ASSERT_EQ(confirmacoes().size(), 1u);
  EXPECT_TRUE(confirmacoes()[0].no_plano);
}

}  // namespace
}  // namespace ravelin
