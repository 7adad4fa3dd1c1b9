// A stored project keeps its own sheet list, apart from the sheets of its layouts.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "apoio.h"
#include "core/exceptions.h"
#include "persistence/dados.h"
#include "persistence/database.h"
#include "persistence/migracoes.h"
#include "persistence/repositorios.h"

namespace ravelin {
namespace {

using teste::PastaTemporaria;
using Lista = std::vector<std::pair<std::string, int>>;  // name and quantity, in order

// A store file that a test can close and open again, as the program would on its next start.
class ProjetoChapas : public ::testing::Test {
 protected:
  void SetUp() override {
    reabrir();
    banco->transacao([&](Sessao& s) {
      MaterialRepository(s).salvar(aco);
      for (const SheetPtr& c : {s1, s2, s3}) SheetRepository(s).salvar(c);
    });
  }
  void reabrir() {
    banco.reset();
    banco = std::make_unique<Database>(url_sqlite(pasta / "ravelin.db"));
    banco->criar_schema();
  }
  template <class F>
  auto em(F&& corpo) {
    return banco->transacao(std::forward<F>(corpo));
  }
  void guardar(Project& p) {
    em([&](Sessao& s) { ProjectRepository(s).salvar(p); });
  }
  Project ler(std::int64_t id) {
    return em([&](Sessao& s) { return ProjectRepository(s).obter(id); });
  }
  std::int64_t ligacoes() {
    Sessao s = banco->sessao();
    return teste::contar(s.conexao_livre(), "projeto_chapa");
  }
  static Lista lista(const Project& p) {
    Lista out;
    for (const SheetPtr& c : p.sheets) out.emplace_back(c->nome, c->quantidade);
    return out;
  }
  // The catalogue sheet as a project lists it: the same row, the project's quantity.
  static SheetPtr listada(const SheetPtr& c, int quantidade) {
    return c->copy([&](SheetCampos& campos) { campos.quantidade = quantidade; });
  }
  static SheetPtr estoque(double largura, const std::string& nome, const MaterialPtr& m) {
    return Sheet::criar({.largura_mm = largura, .altura_mm = 1000, .espessura_mm = 3, .material = m,
                         .quantidade = 9, .nome = nome});
  }
  // Parts only: a job saved before it was ever run.
  Project sem_plano(Lista* esperada = nullptr) {
    Project p;
    p.nome = "Mesa";
    p.parts = {a};
    p.sheets = {listada(s3, 2), listada(s1, 1), listada(s2, 4)};
    if (esperada) *esperada = {{"S3", 2}, {"S1", 1}, {"S2", 4}};
    return p;
  }

  PastaTemporaria pasta;
  std::unique_ptr<Database> banco;
  MaterialPtr aco = std::make_shared<Material>(Material{.nome = "Aço 1020"});
  SheetPtr s1 = estoque(2000, "S1", aco), s2 = estoque(1500, "S2", aco), s3 = estoque(1200, "S3", aco);
  PartPtr a = Part::retangular("A", 100, 50);
};

TEST_F(ProjetoChapas, TresChapasSemPlanoVoltamEmOrdem) {
  Lista esperada;
  Project p = sem_plano(&esperada);
  guardar(p);
  reabrir();

  Project lido = ler(*p.id);
  EXPECT_FALSE(lido.result);
  EXPECT_EQ(lista(lido), esperada);
  ASSERT_EQ(lido.sheets.size(), 3u);
  EXPECT_EQ(lido.sheets[0]->id, s3->id);
  EXPECT_EQ(lido.sheets[1]->id, s1->id);
  EXPECT_EQ(lido.sheets[2]->id, s2->id);
  EXPECT_EQ(lido.sheets[0]->largura_mm, 1200.0);
  ASSERT_TRUE(lido.sheets[0]->material);
  EXPECT_EQ(lido.sheets[0]->material->nome, "Aço 1020");
  ASSERT_EQ(lido.parts.size(), 1u);
  // The project's quantities are its own: the stock stays as it was.
  EXPECT_EQ(em([&](Sessao& s) { return SheetRepository(s).obter(*s3->id); })->quantidade, 9);
}

TEST_F(ProjetoChapas, SalvarDeNovoSubstituiALista) {
  Project p = sem_plano();
  guardar(p);

  p.sheets.erase(p.sheets.begin() + 1);
  p.sheets[1] = listada(s2, 7);
  guardar(p);
  EXPECT_EQ(lista(ler(*p.id)), (Lista{{"S3", 2}, {"S2", 7}}));
  EXPECT_EQ(ligacoes(), 2);

  p.sheets.clear();
  guardar(p);
  EXPECT_TRUE(ler(*p.id).sheets.empty());
  EXPECT_EQ(ligacoes(), 0);
}

TEST_F(ProjetoChapas, ComPlanoAListaEhADoProjetoEOsLayoutsOsSeus) {
  Project p = sem_plano();
  p.sheets.pop_back();
  p.result = NestingResult{.layouts = {Layout{.sheet = listada(s2, 1), .placements = {Placement(a, 0, 0)}}}};
  guardar(p);

  Project lido = ler(*p.id);
  EXPECT_EQ(lista(lido), (Lista{{"S3", 2}, {"S1", 1}}));
  ASSERT_TRUE(lido.result);
  ASSERT_EQ(lido.result->layouts.size(), 1u);
  EXPECT_EQ(lido.result->layouts[0].sheet->id, s2->id);
  EXPECT_EQ(lido.result->layouts[0].placements.size(), 1u);
}

TEST_F(ProjetoChapas, ExcluirProjetoLevaSoASuaLista) {
  Project p = sem_plano(), outro = sem_plano();
  outro.nome = "Outro";
  guardar(p);
  guardar(outro);
  ASSERT_EQ(ligacoes(), 6);

  em([&](Sessao& s) { ProjectRepository(s).excluir(*p.id); });
  EXPECT_EQ(ligacoes(), 3);
  EXPECT_THROW(ler(*p.id), EntityNotFoundError);
  EXPECT_EQ(ler(*outro.id).sheets.size(), 3u);
  EXPECT_EQ(em([](Sessao& s) { return SheetRepository(s).listar(); }).size(), 3u);  // the catalogue keeps its rows
}

// Deleting a listed sheet from the catalogue is allowed; the project opens without it, and a
// project still holding it in memory saves without it.
TEST_F(ProjetoChapas, ChapaRetiradaDoCatalogoSaiDaLista) {
  Project p = sem_plano();
  guardar(p);
  em([&](Sessao& s) { SheetRepository(s).excluir(*s1->id); });

  EXPECT_EQ(lista(ler(*p.id)), (Lista{{"S3", 2}, {"S2", 4}}));
  guardar(p);
  EXPECT_EQ(lista(ler(*p.id)), (Lista{{"S3", 2}, {"S2", 4}}));
  EXPECT_EQ(ligacoes(), 2);
}

// A store written before lists were kept: the table is missing, at the first revision or
// without revision control at all. It opens as it did, and lists are kept from then on.
TEST_F(ProjetoChapas, BancoAnteriorAbreSeusProjetosComoAntes) {
  struct Caso {
    std::string nome, como_ficou;
  };
  const std::vector<Caso> casos{
      {"at the first revision", "DROP TABLE projeto_chapa; UPDATE revisao_schema SET revisao = '0001'"},
      {"unversioned", "DROP TABLE projeto_chapa; DROP TABLE revisao_schema"},
  };
  const std::string cabeca = migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES());
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Project planejado = sem_plano(), so_pecas = sem_plano();
    planejado.result = NestingResult{.layouts = {Layout{.sheet = listada(s1, 1), .placements = {Placement(a, 0, 0)}, .numero = 1},
                                                 Layout{.sheet = listada(s2, 1), .placements = {Placement(a, 0, 0)}, .numero = 2},
                                                 Layout{.sheet = listada(s1, 1), .placements = {Placement(a, 0, 0, 0, 1)}, .numero = 3}}};
    guardar(planejado);
    guardar(so_pecas);
    {
      Sessao s = banco->sessao();
      s.conexao_livre().executar(caso.como_ficou);
    }
    reabrir();

    {
      Sessao s = banco->sessao();
      EXPECT_TRUE(s.conexao_livre().tabela_existe("projeto_chapa"));
      EXPECT_EQ(migracoes::revisao_do_banco(s.conexao_livre()), cabeca);
    }
    Project lido = ler(*planejado.id);
    EXPECT_EQ(lista(lido), (Lista{{"S1", 2}, {"S2", 1}}));  // rebuilt from the layouts
    ASSERT_TRUE(lido.result);
    EXPECT_EQ(lido.result->layouts.size(), 3u);
    Project antigo = ler(*so_pecas.id);
    EXPECT_TRUE(antigo.sheets.empty());
    EXPECT_EQ(antigo.parts.size(), 1u);

    guardar(antigo);
    EXPECT_TRUE(ler(*so_pecas.id).sheets.empty());
    antigo.sheets = {listada(s2, 3)};
    guardar(antigo);
    EXPECT_EQ(lista(ler(*so_pecas.id)), (Lista{{"S2", 3}}));
  }
}

}  // namespace
}  // namespace ravelin
