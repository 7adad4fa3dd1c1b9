/*
 * Runs ProjectService against SQLite stores, covering project saves, project files, imports,
 * manual edits and job confirmation. One fixture keeps an in-memory store and looks past the
 * service with plain SQL, to count rows or to plant damage. The other builds a two-sheet job on a
 * file store, where the state of the plan is asked first, the confirmation's options are derived
 * from the answer, and the confirmation then lowers the stock. Saving writes identifiers into the
 * shared part and sheet objects, so the steps of a test depend on the saves before them.
 */
#include "services/project_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>

#include "../core/estrela.h"
#include "../core/recusa.h"
#include "core/cruzamentos.h"
#include "core/exceptions.h"
#include "../persistence/banco_na_revisao.h"
#include "../security/pasta_temporaria.h"
#include "banco_em_pasta.h"
#include "core/log.h"
#include "persistence/dados.h"
#include "persistence/padroes.h"
#include "persistence/database.h"
#include "persistence/repositorios.h"
#include "persistence/sqlite/conexao.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, so the store starts empty and the parts a and b
// start without identifiers. A test that needs a stored sheet or machine saves it itself through
// em.
class ServicoDeProjeto : public ::testing::Test {
 protected:
  void SetUp() override { banco->criar_schema(); }

  // The name is joined to the SQL as it stands. count(*) yields an integer even for an empty
  // table, so the std::get here does not throw.
  std::int64_t quantas(const std::string& tabela) {
    Sessao s = banco->sessao();
    return std::get<std::int64_t>(s.conexao_livre().consultar_valor("SELECT count(*) FROM " + tabela));
  }
  // Goes past the service and the repositories, to plant what they would not write themselves: a
  // trigger, a damaged value, a row that vanished.
  void executar(const std::string& sql) {
    Sessao s = banco->sessao();
    s.conexao_livre().executar(sql);
  }
  // Runs corpo in one transaction of the store. Tests use it to seed catalogue rows through the
  // repositories before the service meets them.
  template <class F>
  auto em(F&& corpo) {
    return banco->transacao(std::forward<F>(corpo));
  }

  // Two calls with the same measures give two separate sheets. The save test relies on this: its
  // two loose 300 x 300 sheets must end as two rows.
  static SheetPtr chapa(double w, double h, int qtd = 3, MaterialPtr m = nullptr) {
    return Sheet::criar({.largura_mm = w, .altura_mm = h, .espessura_mm = 3, .material = std::move(m), .quantidade = qtd});
  }
  // What a run hands a layout: a copy of quantity 1 with the job's set-back.
  static SheetPtr consumida(const SheetPtr& s) {
    // Fields the lambda leaves alone are kept, the identifier among them. A copy taken after the
    // sheet was stored therefore carries its id, and one taken before has none.
    return s->copy([](SheetCampos& c) {
      c.quantidade = 1;
      c.recuo_borda_mm = 2;
    });
  }

  // Declared before servico because members are initialised in the order of declaration, and
  // servico is built from this pointer. An in-memory store lives only as long as it is kept open,
  // so nothing passes from one test to the next.
  std::shared_ptr<Database> banco = std::make_shared<Database>(url_sqlite(":memory:"));
  ProjectService servico{banco};
  PartPtr a = Part::retangular("A", 100, 50, {.quantidade = 2});
  PartPtr b = Part::retangular("B", 40, 40);
};

// A job confirmation lowers the stock, stores the remnants and is kept on the stored plan in one
// unit of work, the project saved in it when asked; a second one stores no remnants when asked
// so; a plan on screen that is not the stored one, or a shortage, changes nothing, a new
// project's identifiers included.
TEST_F(ServicoDeProjeto, ConfirmarJobGuardaAConfirmacaoComOPlano) {
  // Stock of 2: enough for two confirmations of a one-sheet plan, and short for the third attempt
  // below.
  SheetPtr estoque = chapa(1000, 500, 2);
  em([&](Sessao& s) { SheetRepository(s).salvar(estoque); });
  Project p = novo_projeto("Mesa");
  p.parts = {a};
  p.sheets = {estoque};
  // Each call copies the stored sheet anew at quantity 1, so two layouts ask for two sheets of the
  // same row.
  const auto layout = [&](int numero) {
    return Layout{.sheet = consumida(estoque), .placements = {Placement(a, 0, 0)}, .numero = numero};
  };
  p.result = NestingResult{.layouts = {layout(1)}};
  // Reads one value as text whether the column holds text or an integer, so that counts and the
  // stored JSON are compared the same way. Anything else, NULL included, comes back as "NULL".
  const auto linha = [&](const std::string& sql) {
    Sessao s = banco->sessao();
    auto v = s.conexao_livre().consultar_valor(sql);
    if (auto t = std::get_if<std::string>(&v)) return *t;
    if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    return std::string("NULL");
  };
  const auto em_estoque = [&] { return linha("SELECT quantidade_estoque FROM chapa WHERE id_chapa = " +
                                             std::to_string(*estoque->id)); };

  EXPECT_FALSE(servico.estado_do_plano(p).guardado);
  // The project has no row yet, so it must be saved in the confirmation itself; without
  // salvar_projeto there would be no stored plan to confirm. One layout takes the stock from 2 to
  // 1.
  const ConfirmacaoDoJob primeira = servico.confirmar_job(p, {.salvar_projeto = true});
  ASSERT_TRUE(p.id);
  EXPECT_EQ(em_estoque(), "1");
  ASSERT_EQ(primeira.baixa.baixados.size(), 1u);
  ASSERT_FALSE(primeira.sobras.empty());
  // All sheet rows less the one stock row are the remnants this confirmation stored. The second
  // confirmation must leave this number as it is.
  const std::int64_t sobras = quantas("chapa") - 1;
  // The confirmation row records what was lowered, by sheet id and quantity: here one sheet of one
  // row.
  EXPECT_EQ(linha("SELECT chapas_baixadas FROM plano_confirmacao"),
            "[{\"id_chapa\":" + std::to_string(*estoque->id) + ",\"quantidade\":1}]");
  EXPECT_EQ(linha("SELECT count(*) FROM plano_confirmacao WHERE id_plano = (SELECT id_plano FROM plano)"), "1");
  EstadoDoPlano estado = servico.estado_do_plano(p);
  EXPECT_TRUE(estado.guardado);
  ASSERT_EQ(estado.confirmacoes.size(), 1u);
  EXPECT_EQ(estado.confirmacoes[0].confirmado_em, primeira.confirmado_em);

  // The plan is still the one stored, so no save is asked for. The stock goes from 1 to 0 and a
  // second confirmation row joins the first.
  const ConfirmacaoDoJob segunda = servico.confirmar_job(p, {.guardar_sobras = false});
  EXPECT_TRUE(segunda.sobras.empty());
  EXPECT_EQ(em_estoque(), "0");
  EXPECT_EQ(quantas("chapa") - 1, sobras);
  EXPECT_EQ(quantas("plano_confirmacao"), 2);
  // The confirmations are listed with the oldest in front.
  EXPECT_EQ(servico.estado_do_plano(p).confirmacoes.front().confirmado_em, primeira.confirmado_em);

  // Two sheets now, one more than the stock: refused unsaved, and short once saved.
  p.result->layouts.push_back(layout(2));
  EXPECT_FALSE(servico.estado_do_plano(p).guardado);
  EXPECT_EQ(mensagem_de_recusa<PersistenceError>([&] { servico.confirmar_job(p, {}); }),
            "O plano na tela não é o que está salvo: salve o projeto antes de confirmar o job.");
  // One sheet back in stock against the two the plan needs. With salvar_projeto set next, the
  // unsaved plan is no longer the reason for refusal, which leaves the shortage.
  executar("UPDATE chapa SET quantidade_estoque = 1 WHERE id_chapa = " + std::to_string(*estoque->id));
  EXPECT_THROW(servico.confirmar_job(p, {.salvar_projeto = true}), PersistenceError);
  EXPECT_EQ(em_estoque(), "1");
  // The save inside the refused confirmation had a second layout to write. Still finding one row
  // shows that the save was undone together with the lowering.
  EXPECT_EQ(quantas("layout"), 1);  // the stored plan, with its two confirmations
  EXPECT_EQ(quantas("plano_confirmacao"), 2);

  // The same shortage for a project never saved: it needs two sheets and the stock is 1. The
  // rollback has to empty the identifiers in memory as well, or a later save would look for rows
  // that do not exist.
  Project novo = novo_projeto("Outra");
  novo.parts = {b};
  novo.result = NestingResult{.layouts = {Layout{.sheet = consumida(estoque), .placements = {Placement(b, 0, 0)}},
                                          Layout{.sheet = consumida(estoque), .placements = {Placement(b, 0, 0)}}}};
  EXPECT_THROW(servico.confirmar_job(novo, {.salvar_projeto = true}), PersistenceError);
  EXPECT_FALSE(novo.id);
  EXPECT_FALSE(b->id);
  EXPECT_EQ(quantas("projeto"), 1);
}

// A job of a stored sheet "MDF 15" with stock 5 and a part, on a store in a temporary folder;
// confirmed as the window does: saved in the confirmation unless its plan is the stored one,
// remnants stored only for a plan made after the job's last confirmation.
class ConfirmacoesDoJob : public teste::BancoEmPasta {
 protected:
  // The base sets up first, since the store is used on the next line. Storing estoque gives it the
  // identifier that em_estoque asks for, and the job then points to that same object.
  void SetUp() override {
    BancoEmPasta::SetUp();
    banco->transacao([&](Sessao& s) { SheetRepository(s).salvar(estoque); });
    job.parts = {porta};
    job.sheets = {estoque};
    job.result = plano(2);
  }
  // What a run gives: `folhas` sheets of the stock made now, a door on each.
  NestingResult plano(int folhas) const {
    // The layouts share the stock sheet itself, whose quantity is 5, yet each counts as one sheet
    // used: plano(2) lowers the stock by 2. Call it after a confirmation when the plan has to
    // count as newer than that confirmation.
    NestingResult r;
    for (int n = 1; n <= folhas; ++n)
      r.layouts.push_back(Layout{.sheet = estoque, .placements = {Placement(porta, 10, 10)}, .numero = n});
    return r;
  }
  // estado must have been taken from this same project after its last change. A stale one could
  // say the plan is stored when it was edited since, and the confirmation would then be refused.
  // For a part moved after confirming, guardado and plano_novo are both false: the project is
  // saved and no remnants are stored.
  static ConfirmacaoDoJob confirmar(ProjectService& servico, Project& p, const EstadoDoPlano& estado) {
    return servico.confirmar_job(p, {.salvar_projeto = !estado.guardado, .guardar_sobras = estado.plano_novo(*p.result)});
  }
  // Takes the store as an argument because the migrated pass works on another one. It counts on
  // the sheet having the same id in both, which that pass asserts.
  std::int64_t em_estoque(Database& db) {
    Sessao s = db.sessao();
    return std::get<std::int64_t>(s.conexao_livre().consultar_valor(
        "SELECT quantidade_estoque FROM chapa WHERE id_chapa = " + std::to_string(*estoque->id)));
  }
  // The text goes straight after FROM, so a WHERE clause can follow the table name.
  static std::int64_t contar(Database& db, const std::string& tabela_e_condicao) {
    Sessao s = db.sessao();
    return std::get<std::int64_t>(s.conexao_livre().consultar_valor("SELECT count(*) FROM " + tabela_e_condicao));
  }

  // The confirmations of the first test use up exactly this stock: 2 sheets, 2 again after the
  // edit, then 1 for the new plan, 5 in all.
  SheetPtr estoque = Sheet::criar({.largura_mm = 1000, .altura_mm = 800, .espessura_mm = 15, .quantidade = 5, .nome = "MDF 15"});
  PartPtr porta = Part::retangular("Porta", 400, 300, {.quantidade = 2});
  Project job = novo_projeto("Armário");
};

// On a new store and on one migrated from revision 0004 holding a confirmation on no plan row:
// a part moved 1 mm after confirming is a changed plan, confirmed again with no remnants; a save
// and a reopening still know the confirmations; a new optimisation's plan stores its own
// remnants; no save, edit or new plan ever deletes a confirmation.
TEST_F(ConfirmacoesDoJob, EdicaoENovoPlanoSabemDaConfirmacaoAnterior) {
  for (const bool migrado : {false, true}) {
    SCOPED_TRACE(migrado ? "banco migrado da revisao 0004" : "banco novo");
    std::shared_ptr<Database> db = banco;
    // The copy has its own project identifier, still empty since job itself is not saved, but it
    // shares the part and sheet objects with job. Identifiers written into those remain for the
    // second pass.
    Project p = job;
    p.result = plano(2);
    int antes = 0;
    if (migrado) {
      const fs::path origem = pasta / "origem.db";
      {
        auto atual = std::make_shared<Database>(url_sqlite(origem));
        atual->criar_schema();
        // Without an identifier the copy is inserted as a new row. In an empty store it gets the
        // same number as estoque, and the assertion below makes sure of it, as the layouts and
        // em_estoque go by that number.
        SheetPtr mesma = estoque->copy([](SheetCampos& c) { c.id.reset(); });
        atual->transacao([&](Sessao& s) { SheetRepository(s).salvar(mesma); });
        ASSERT_EQ(mesma->id, estoque->id);
        ProjectService(atual).salvar(p);
        // Closed before its file serves as the source of the older store.
        atual->fechar();
      }
      const fs::path velho = pasta / "velho" / "ravelin.db";
      fs::create_directories(velho.parent_path());
      teste::criar_banco_na_revisao(velho, "0004", pasta / "scripts", origem, {"plano"});
      // Written by SQL while the file is still at the old revision, so that the migration has a
      // confirmation to carry over. It names only the project and the time, which is why the state
      // later shows it on no plan and with no sheets recorded.
      sqlite::Conexao::abrir(velho.string())
          ->executar("INSERT INTO plano_confirmacao (id_projeto, confirmado_em) VALUES (" + std::to_string(*p.id) +
                     ", '" + esquema::texto_de_data_hora(agora_local()) + "')");
      db = std::make_shared<Database>(url_sqlite(velho));
      // On this file criar_schema finds revision 0004 and brings it up to date. The project is
      // then reopened from it, so the rest of the pass works on what the migration left.
      db->criar_schema();
      p = ProjectService(db).abrir(*p.id);
      antes = 1;
    }
    ProjectService servico(db);
    const std::int64_t estoque_inicial = em_estoque(*db);
    // Adds up the stock of the remnant rows. Without coalesce the sum over no rows would be NULL,
    // and std::get would throw on a store that has no remnants yet.
    const auto sobras = [&] {
      Sessao s = db->sessao();
      return std::get<std::int64_t>(s.conexao_livre().consultar_valor(
          "SELECT coalesce(sum(quantidade_estoque), 0) FROM chapa WHERE eh_sobra = 1"));
    };

    EstadoDoPlano estado = servico.estado_do_plano(p);
    ASSERT_EQ(estado.confirmacoes.size(), static_cast<std::size_t>(antes));
    EXPECT_FALSE(estado.guardado);
    if (migrado) {
      EXPECT_FALSE(estado.confirmacoes[0].no_plano);
      EXPECT_FALSE(estado.confirmacoes[0].chapas_baixadas);  // not recorded
      // The plan is no newer than the confirmation carried over, so confirming it must not store
      // remnants again.
      EXPECT_FALSE(estado.plano_novo(*p.result));
    }
    const ConfirmacaoDoJob primeira = confirmar(servico, p, estado);
    // The plan keeps the time of the job's first confirmation: the carried-over one in the
    // migrated store, the one just made in the new store.
    EXPECT_EQ(p.result->confirmado_em, migrado ? estado.confirmacoes[0].confirmado_em : primeira.confirmado_em);
    EXPECT_EQ(em_estoque(*db), estoque_inicial - 2);
    const std::int64_t sobras_da_primeira = sobras();
    // Remnants come only from the new store's pass; in the migrated one the earlier confirmation
    // keeps this one from storing them.
    EXPECT_EQ(sobras_da_primeira > 0, !migrado);

    estado = servico.estado_do_plano(p);
    ASSERT_EQ(estado.confirmacoes.size(), static_cast<std::size_t>(antes + 1));
    EXPECT_TRUE(estado.guardado);
    EXPECT_TRUE(estado.confirmacoes.back().no_plano);
    EXPECT_FALSE(estado.plano_novo(*p.result));
    ASSERT_TRUE(estado.confirmacoes.back().chapas_baixadas);
    const auto& baixadas = *estado.confirmacoes.back().chapas_baixadas;
    // Two layouts of the same sheet become one entry with quantity 2, not two entries.
    ASSERT_EQ(baixadas.size(), 1u);
    EXPECT_EQ(baixadas[0].id_chapa, *estoque->id);
    ASSERT_TRUE(baixadas[0].chapa);
    EXPECT_EQ(baixadas[0].chapa->nome, "MDF 15");
    EXPECT_EQ(baixadas[0].quantidade, 2);

    // One part moved 1 mm in the editor: a changed plan of the same job.
    ASSERT_TRUE(servico.mover_peca(p.result->layouts[0], 0, 11, 10));
    // The edit makes the plan differ from the stored one, so guardado turns false. It does not
    // make a new plan: the last confirmation still belongs to the stored plan row, and plano_novo
    // stays false.
    estado = servico.estado_do_plano(p);
    EXPECT_FALSE(estado.guardado);
    EXPECT_TRUE(estado.confirmacoes.back().no_plano);
    EXPECT_FALSE(estado.plano_novo(*p.result));
    confirmar(servico, p, estado);
    // The sheets are lowered again, from 3 to 1 for an initial stock of 5, while the remnants stay
    // as the first confirmation left them.
    EXPECT_EQ(em_estoque(*db), estoque_inicial - 4);
    EXPECT_EQ(sobras(), sobras_da_primeira);
    EXPECT_EQ(contar(*db, "plano_confirmacao"), antes + 2);

    servico.salvar(p);
    // Reopening builds the project from the store alone, so the time and the confirmations checked
    // next cannot come from objects still in memory.
    Project reaberto = servico.abrir(*p.id);
    EXPECT_EQ(reaberto.result->confirmado_em, p.result->confirmado_em);
    estado = servico.estado_do_plano(reaberto);
    EXPECT_EQ(estado.confirmacoes.size(), static_cast<std::size_t>(antes + 2));
    EXPECT_TRUE(estado.guardado);
    EXPECT_FALSE(estado.plano_novo(*reaberto.result));

    // A new optimisation: the job's confirmations stay, and this plan's remnants are its own.
    reaberto.result = plano(1);
    estado = servico.estado_do_plano(reaberto);
    EXPECT_EQ(estado.confirmacoes.size(), static_cast<std::size_t>(antes + 2));
    EXPECT_TRUE(estado.plano_novo(*reaberto.result));
    confirmar(servico, reaberto, estado);
    // One sheet more, which takes the stock from 1 to 0. This time remnants are added, because the
    // plan was made after the last confirmation.
    EXPECT_EQ(em_estoque(*db), estoque_inicial - 5);
    EXPECT_GT(sobras(), sobras_da_primeira);
    servico.salvar(reaberto);
    EXPECT_EQ(contar(*db, "plano_confirmacao"), antes + 3);
    // Only the latest confirmation still points to a plan row. Those of the replaced plan lose the
    // link but stay: in the migrated pass 3 of 4 rows have no plan, in the new store 2 of 3.
    EXPECT_EQ(contar(*db, "plano_confirmacao WHERE id_plano IS NULL"), antes + 2);
  }
}

// A project file whose job was confirmed: saved in the store first, or in the confirmation's own
// save, its confirmation is stored (lowering not recorded) and asked about; the sheets the save
// makes rows of are lowered either way.
TEST_F(ConfirmacoesDoJob, ArquivoConfirmadoPerguntaComOuSemSalvarAntes) {
  // A fixed time, so that it can be recognised after passing through the file and the store.
  const DataHora no_arquivo = esquema::data_hora_de_texto("2026-03-05 14:07:00");
  Project do_arquivo = novo_projeto("Armário");
  do_arquivo.parts = {porta};
  // A loose sheet with no identifier: it gets a row only when a store saves the project. Both
  // layouts use this one object.
  SheetPtr avulsa = Sheet::criar({.largura_mm = 1000, .altura_mm = 800, .espessura_mm = 15, .quantidade = 4, .nome = "MDF 15"});
  do_arquivo.sheets = {avulsa};
  do_arquivo.result = NestingResult{.confirmado_em = no_arquivo};
  // The layouts are dated 14:00, seven minutes before the confirmation at 14:07. That order is
  // what makes plano_novo false; with the time of the run they would count as a newer plan and
  // remnants would be stored.
  for (int n = 1; n <= 2; ++n)
    do_arquivo.result->layouts.push_back(Layout{.sheet = avulsa,
                                                .placements = {Placement(porta, 10, 10)},
                                                .numero = n,
                                                .gerado_em = esquema::data_hora_de_texto("2026-03-05 14:00:00")});
  const fs::path arquivo = pasta / "armario.ravelin";
  ProjectService(banco).salvar_como(do_arquivo, arquivo);

  for (const bool salvo_antes : {true, false}) {
    SCOPED_TRACE(salvo_antes ? "salvo antes" : "salvo na confirmacao");
    // Each pass has a store of its own, so the rows of the first cannot be matched or counted in
    // the second.
    const fs::path loja = pasta / (salvo_antes ? "antes" : "dentro") / "ravelin.db";
    fs::create_directories(loja.parent_path());
    auto db = std::make_shared<Database>(url_sqlite(loja));
    db->criar_schema();
    ProjectService servico(db);
    Project p = servico.abrir_arquivo(arquivo).projeto;
    ASSERT_EQ(p.result->confirmado_em, no_arquivo);
    if (salvo_antes) {
      servico.salvar(p);
      EXPECT_EQ(servico.abrir(*p.id).result->confirmado_em, no_arquivo);
    }
    const EstadoDoPlano estado = servico.estado_do_plano(p);
    // The only difference between the passes: confirmar saves the project itself when it was not
    // saved before. The expectations after this hold for both.
    EXPECT_EQ(estado.guardado, salvo_antes);
    ASSERT_EQ(estado.confirmacoes.size(), 1u);
    EXPECT_EQ(estado.confirmacoes[0].confirmado_em, no_arquivo);
    EXPECT_FALSE(estado.confirmacoes[0].chapas_baixadas);
    EXPECT_FALSE(estado.confirmado_como);
    EXPECT_FALSE(estado.plano_novo(*p.result));
    const ConfirmacaoDoJob feita = confirmar(servico, p, estado);
    // baixados has one entry for each sheet used, so two here, unlike the stored record, which
    // groups them by sheet row.
    EXPECT_EQ(feita.baixa.baixados.size(), 2u);
    EXPECT_TRUE(feita.baixa.fora_do_estoque.empty());
    EXPECT_TRUE(feita.sobras.empty());
    // The sheet's row was saved with 4 and lowered by 2. In the second pass the row is made by the
    // save inside the confirmation, so that save must come before the lowering.
    EXPECT_EQ(contar(*db, "chapa WHERE quantidade_estoque = 2 AND eh_sobra = 0"), 1);
    EXPECT_EQ(contar(*db, "plano_confirmacao"), 2);
    // The confirmation brought by the file has no record of what was lowered; the one just made
    // has.
    EXPECT_EQ(contar(*db, "plano_confirmacao WHERE chapas_baixadas IS NULL"), 1);
    EXPECT_EQ(servico.abrir(*p.id).result->confirmado_em, no_arquivo);
    db->fechar();
  }
}

// A project file carries no store identifier: a store project of its name (trimmed and
// case-folded) is the same job, and its last confirmation is the one named; a store project
// bearing the name the save would give is told, confirmed or not.
TEST_F(ConfirmacoesDoJob, MesmoJobDoArquivoEConhecidoPeloNome) {
  ProjectService servico(banco);
  Project p = job;
  servico.salvar(p);
  const fs::path arquivo = pasta / "armario.ravelin";
  servico.salvar_como(p, arquivo);  // before the confirmation: it cannot know of it
  const ConfirmacaoDoJob feita = confirmar(servico, p, servico.estado_do_plano(p));
  // A second stored project, never confirmed: it can be reported as bearing the same name, but not
  // as a confirmed job.
  Project estante = novo_projeto("Estante");
  servico.salvar(estante);

  // nome is the project's own name, ao_salvar the name the save would give, empty when it gives
  // none. The two answers are looked up separately: confirmado_como by the first, homonimo by the
  // second or, if that is empty, by the first.
  struct Caso {
    const char* nome;
    const char* ao_salvar;
    std::optional<std::string> confirmado_como, homonimo;
  };
  // The third case keeps its tie to the confirmed job, as its own name matches, while the new name
  // is free. The fourth is the reverse: "Cozinha" is no known job, but saving it as " armário"
  // would meet the stored "Armário".
  const Caso casos[] = {
      {"Armário", "", "Armário", "Armário"},
      {"  ARMÁRIO ", "", "Armário", "Armário"},
      {"Armário", "Armário do arquivo", "Armário", std::nullopt},
      {"Cozinha", " armário", std::nullopt, "Armário"},
      {"Cozinha", "estante", std::nullopt, "Estante"},
      {"Cozinha", "", std::nullopt, std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nome) + " / " + c.ao_salvar);
    // Read again for each case, because the name is changed below. The file was written before the
    // confirmation, so only the store can tell of it.
    Project lido = servico.abrir_arquivo(arquivo).projeto;
    ASSERT_FALSE(lido.result->confirmado_em);
    lido.nome = c.nome;
    const EstadoDoPlano estado = servico.estado_do_plano(lido, c.ao_salvar);
    EXPECT_FALSE(estado.guardado);
    EXPECT_EQ(estado.confirmado_como, c.confirmado_como);
    EXPECT_EQ(estado.homonimo, c.homonimo);
    ASSERT_EQ(estado.confirmacoes.size(), c.confirmado_como ? 1u : 0u);
    if (c.confirmado_como) {
      EXPECT_EQ(estado.confirmacoes[0].confirmado_em, feita.confirmado_em);
      // The confirmation belongs to the stored project's plan, not to the plan read from the file.
      EXPECT_FALSE(estado.confirmacoes[0].no_plano);
      EXPECT_FALSE(estado.plano_novo(*lido.result));  // the file's plan is from before it
    }
  }
}

// Four layouts cover the ways a sheet reaches a save: a copy consumed from a listed sheet, one
// loose sheet used twice, and another loose sheet of equal size.
TEST_F(ServicoDeProjeto, SalvarGuardaChapasUmaVezESemEstoqueFantasma) {
  Project p = novo_projeto("Mesa");
  SheetPtr estoque = chapa(1000, 500);
  SheetPtr avulsa = chapa(300, 300, 1);
  SheetPtr outra_avulsa = chapa(300, 300, 1);
  p.parts = {a, b};
  p.sheets = {estoque};
  NestingResult r;
  r.layouts = {Layout{.sheet = consumida(estoque), .placements = {Placement(a, 2, 2)}, .numero = 1},
               Layout{.sheet = avulsa, .placements = {Placement(b, 0, 0)}, .numero = 2},
               Layout{.sheet = avulsa, .placements = {Placement(a, 0, 0)}, .numero = 3},
               Layout{.sheet = outra_avulsa, .placements = {Placement(b, 0, 0)}, .numero = 4}};
  p.result = r;

  // The capture has to exist before the save whose message it is asked for.
  CapturaDeLog log;
  servico.salvar(p);
  ASSERT_TRUE(p.id);
  EXPECT_TRUE(log.contem("Projeto 'Mesa' salvo (id=" + std::to_string(*p.id) + ")."));
  // The stock sheet, the shared loose sheet once, the other loose sheet: no row for the
  // sheet the run consumed from the stock sheet, which refers to the stock row.
  EXPECT_EQ(quantas("chapa"), 3);
  // The layout's copy was taken before the stock sheet had an identifier, so the link to its row
  // is made during the save.
  EXPECT_EQ(p.result->layouts[0].sheet->id, estoque->id);
  EXPECT_EQ(avulsa->id, p.result->layouts[2].sheet->id);
  EXPECT_NE(outra_avulsa->id, avulsa->id);
  EXPECT_TRUE(a->id && b->id && p.result->layouts[3].id);

  const auto id = *p.id;
  // With the identifiers now set, saving again updates the same project and sheet rows. A second
  // insert would show in the counts below.
  servico.salvar(p);
  EXPECT_EQ(p.id, id);
  EXPECT_EQ(quantas("projeto"), 1);
  EXPECT_EQ(quantas("chapa"), 3);

  Project lido = servico.abrir(id);
  ASSERT_TRUE(lido.result);
  EXPECT_EQ(lido.result->layouts.size(), 4u);
  EXPECT_EQ(lido.result->layouts[0].sheet->id, estoque->id);

  p.nome = "  \t";
  EXPECT_EQ(mensagem_de_recusa([&] { servico.salvar(p); }), "Informe o nome do projeto.");
  // The blank name was refused before the store changed, so the project is still there under its
  // old name.
  EXPECT_EQ(servico.abrir(id).nome, "Mesa");
}

// A part whose outline the kernel's bounds refuse is saved and reopened as it was stored, named
// in the opening's warnings, and blocks a run only while it is in the plan.
TEST_F(ServicoDeProjeto, PecaAlemDosLimitesReabreComoGravada) {
  Project p = novo_projeto("Estrela");
  // como_gravada takes the outline along with the exception that refused it, and the part keeps
  // the refusal instead of throwing it.
  p.parts = {a, Part::como_gravada({.nome = "Estrela", .geometry = raw_polygon(estrela(2001))},
                                   std::make_exception_ptr(ExcessoDeCruzamentos(LIMITE_CRUZAMENTOS)))};
  p.sheets = {chapa(1000, 500)};
  servico.salvar(p);
  std::vector<std::string> avisos;
  Project lido = servico.abrir(*p.id, &avisos);
  ASSERT_EQ(lido.parts.size(), 2u);
  const auto recusa = lido.parts[1]->recusa();
  ASSERT_TRUE(recusa);
  EXPECT_TRUE(recusa->starts_with("O contorno da peça 'Estrela' se cruza mais de ")) << *recusa;
  // The outline comes back with as many points as were saved: it was neither cut down nor
  // simplified on the way.
  EXPECT_EQ(lido.parts[1]->geometry().exterior().size(), p.parts[1]->geometry().exterior().size());
  EXPECT_EQ(avisos, std::vector<std::string>{"A peça 'Estrela' foi aberta como estava gravada, mas fica fora do plano "
                                             "e do corte: " + *recusa});
  auto textos = [](const std::vector<Problema>& problemas) {
    std::vector<std::string> t;
    for (const auto& x : problemas) t.push_back(x.texto);
    return t;
  };
  // The refusal is the only problem found while the part is included. Taking it out of the plan
  // below clears the list, although the outline itself has not changed.
  EXPECT_EQ(textos(lido.validar(nullptr)), std::vector<std::string>{*recusa});
  lido.parts[1]->incluida = false;
  EXPECT_TRUE(lido.validar(nullptr).empty());
}

// Opening or listing what the store cannot read says it was reading, not writing.
TEST_F(ServicoDeProjeto, LeituraQueFalhaDizQueLia) {
  Project p = novo_projeto("Danificado");
  p.parts = {a};
  servico.salvar(p);
  struct Caso {
    const char* sql;
    std::function<void()> ler;
  };
  // Well-known binary opens with a byte order and a four-byte type, so two bytes end before the
  // header does; "ontem" cannot be read as a date. The damage of the first case stays in place
  // during the second.
  for (const Caso& c : {Caso{"UPDATE peca SET geometria_wkb = x'0103'", [&] { servico.abrir(*p.id); }},
                        Caso{"UPDATE projeto SET atualizado_em = 'ontem'", [&] { servico.listar(); }}}) {
    executar(c.sql);
    const std::string m = mensagem_de_recusa<PersistenceError>(c.ler);
    EXPECT_TRUE(m.starts_with("Falha ao ler o banco de dados: ")) << m;
  }
}

TEST_F(ServicoDeProjeto, SalvarQueFalhaDevolveOsIdentificadores) {
  SheetPtr guardada = chapa(1000, 500);
  em([&](Sessao& s) { SheetRepository(s).salvar(guardada); });
  const auto id_guardada = guardada->id;
  // One sheet already stored and one new: after the failure the first must keep its identifier and
  // the second must lose the one it was given.
  SheetPtr nova = chapa(800, 400);
  Project p = novo_projeto("Falha");
  p.parts = {a, b};
  p.sheets = {guardada, nova};
  p.result = NestingResult{.layouts = {Layout{.sheet = nova, .placements = {Placement(a, 0, 0)}}}};
  // Refuses the save at the layout, so that the project, part and sheet rows of the same
  // transaction have to be undone with it.
  executar("CREATE TRIGGER recusa BEFORE INSERT ON layout BEGIN SELECT RAISE(ABORT, 'layout recusado'); END");

  const std::string m = mensagem_de_recusa<PersistenceError>([&] { servico.salvar(p); });
  EXPECT_TRUE(m.starts_with("Falha ao gravar no banco de dados: ")) << m;
  EXPECT_NE(m.find("layout recusado"), std::string::npos) << m;
  EXPECT_FALSE(p.id);
  EXPECT_FALSE(a->id || b->id || nova->id || p.result->layouts[0].id);
  EXPECT_EQ(guardada->id, id_guardada);
  EXPECT_EQ(quantas("projeto") + quantas("peca"), 0);
  EXPECT_EQ(quantas("chapa"), 1);

  executar("DROP TRIGGER recusa");
  // The same objects are saved once the trigger is gone. An identifier left over from the failed
  // attempt would make this save look for a row that was rolled back.
  servico.salvar(p);
  EXPECT_TRUE(p.id && a->id && nova->id && p.result->layouts[0].id);
  EXPECT_EQ(quantas("chapa"), 2);

  // A project whose row went away meanwhile: the store's own refusal, and the sheet
  // stored in that attempt takes its row back with it.
  executar("DELETE FROM projeto");
  // The project held this identifier before the attempt, so the failure leaves it in place. Only
  // identifiers given during the attempt are withdrawn, as the new sheet's is.
  const auto id_sumido = p.id;
  SheetPtr outra = chapa(600, 300);
  p.sheets.push_back(outra);
  EXPECT_FALSE(mensagem_de_recusa<EntityNotFoundError>([&] { servico.salvar(p); }).empty());
  EXPECT_EQ(p.id, id_sumido);
  EXPECT_FALSE(outra->id);
  EXPECT_EQ(quantas("chapa"), 2);
}

TEST_F(ServicoDeProjeto, AbrirListarExcluir) {
  EXPECT_EQ(mensagem_de_recusa<EntityNotFoundError>([&] { servico.abrir(42); }).empty(), false);
  Project um = novo_projeto("Um"), dois = novo_projeto("Dois");
  um.parts = {a};
  servico.salvar(um);
  servico.salvar(dois);
  auto lista = servico.listar();
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0].nome, "Dois");
  // The list carries the time as text ready to show, down to the minute.
  EXPECT_TRUE(std::regex_match(lista[0].atualizado_em, std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d)")));
  servico.excluir(*um.id);
  servico.excluir(12345);  // not stored: no error
  EXPECT_EQ(servico.listar().size(), 1u);
  // Only the deleted project had a part, so no row left means that its parts went with it.
  EXPECT_EQ(quantas("peca"), 0);
}

TEST_F(ServicoDeProjeto, SalvarComoNaoTocaNoBanco) {
  teste::PastaTemporaria pasta;
  Project p = novo_projeto("Arquivo");
  p.parts = {a};
  servico.salvar(p);
  const auto id = p.id;
  const auto atualizado = p.atualizado_em;
  CapturaDeLog log;
  // The extension is replaced by the project's own, so the returned path, not the one asked for,
  // is where the file is.
  const fs::path escrito = servico.salvar_como(p, pasta / "plano.txt");
  EXPECT_EQ(escrito, pasta / "plano.ravelin");
  EXPECT_EQ(p.caminho_arquivo, escrito.string());
  EXPECT_EQ(p.id, id);
  // Only a save to the store moves the update time; writing a file leaves the time and the
  // identifier alone.
  EXPECT_EQ(p.atualizado_em, atualizado);
  EXPECT_EQ(quantas("projeto"), 1);
  EXPECT_TRUE(log.contem("Projeto 'Arquivo' gravado em " + escrito.string() + "."));
  p.nome = "";
  EXPECT_EQ(mensagem_de_recusa([&] { servico.salvar_como(p, pasta / "vazio"); }), "Informe o nome do projeto.");
  // The name is checked before anything is written, so a refused save leaves no file behind.
  EXPECT_FALSE(fs::exists(pasta / "vazio.ravelin"));
}

TEST_F(ServicoDeProjeto, AbrirArquivoCasaComOCatalogo) {
  teste::PastaTemporaria pasta;
  auto maquina = std::make_shared<Machine>(Machine{.nome = "Laser CO2", .kerf_padrao_mm = 0.15});
  auto aco = std::make_shared<Material>(Material{.nome = "Aço", .densidade_kg_m3 = 7850});
  em([&](Sessao& s) {
    MachineRepository(s).salvar(maquina);
    MaterialRepository(s).salvar(aco);
  });
  // Opening a file may match catalogue rows but must not add them; this sum is compared again
  // after the opening.
  const std::int64_t antes = quantas("maquina") + quantas("material") + quantas("chapa");

  auto inox = std::make_shared<Material>(Material{.nome = "Inox 304"});
  // Matches the stored "Aço" in spite of its spaces and case. Its density of 1 differs from the
  // stored 7850.
  auto aco_do_arquivo = std::make_shared<Material>(Material{.nome = " aço ", .densidade_kg_m3 = 1});
  Project p = novo_projeto("De fora");
  p.parts = {a};
  // Two sheets hold separate Material objects of the same unknown name, and a single warning is
  // expected for both. The third sheet has no material and gives none.
  p.sheets = {chapa(1000, 500, 1, inox), chapa(900, 500, 1, std::make_shared<Material>(*inox)), chapa(800, 500),
              chapa(700, 500, 1, aco_do_arquivo)};
  p.machine = std::make_shared<Machine>(Machine{.nome = "  LASER co2 ", .kerf_padrao_mm = 0.3});
  const fs::path caminho = servico.salvar_como(p, pasta / "de_fora");

  CapturaDeLog log;
  ArquivoDeProjeto lido = servico.abrir_arquivo(caminho);
  EXPECT_EQ(lido.projeto.machine->id, maquina->id);
  // The stored machine replaces the file's: the kerf is 0.15 from the catalogue, not 0.3 from the
  // file.
  EXPECT_EQ(lido.projeto.machine->kerf_padrao_mm, 0.15);
  EXPECT_EQ(lido.avisos, (std::vector<std::string>{
                             "O material 'Inox 304' não está cadastrado aqui. Peso e custo aparecem na tela, mas não "
                             "serão gravados junto com o projeto.",
                         }));
  EXPECT_EQ(lido.projeto.sheets[3]->material->id, aco->id);
  EXPECT_FALSE(lido.projeto.sheets[0]->material->id);
  EXPECT_FALSE(lido.projeto.id);
  EXPECT_TRUE(log.contem("Projeto 'De fora' aberto de " + caminho.string() + " (1 aviso(s))."));
  EXPECT_EQ(quantas("maquina") + quantas("material") + quantas("chapa"), antes);

  // Of two stored machines with one key the first by name is taken; of two materials, the later.
  auto primeira = std::make_shared<Machine>(Machine{.nome = " laser"});
  auto segunda = std::make_shared<Machine>(Machine{.nome = "Laser"});
  auto aco_depois = std::make_shared<Material>(Material{.nome = "aço"});
  em([&](Sessao& s) {
    // Saved in the opposite order of their names, so that picking the lowest identifier would give
    // the wrong machine. " laser" comes first by name because a space sorts before letters.
    MachineRepository(s).salvar(segunda);
    MachineRepository(s).salvar(primeira);
    MaterialRepository(s).salvar(aco_depois);
  });
  p.machine = std::make_shared<Machine>(Machine{.nome = "LASER"});
  servico.salvar_como(p, caminho);
  lido = servico.abrir_arquivo(caminho);
  EXPECT_EQ(lido.projeto.machine->id, primeira->id);
  EXPECT_EQ(lido.projeto.sheets[3]->material->id, aco_depois->id);

  p.machine = std::make_shared<Machine>(Machine{.nome = "Plasma 2"});
  // A sheet without material, so that the machine's warning is the only one left.
  p.sheets = {chapa(800, 500)};
  servico.salvar_como(p, caminho);
  EXPECT_EQ(servico.abrir_arquivo(caminho).avisos,
            (std::vector<std::string>{"A máquina 'Plasma 2' não está cadastrada aqui. Os parâmetros vieram no arquivo "
                                      "e valem para esta sessão, mas não serão gravados junto com o projeto."}));
}

TEST_F(ServicoDeProjeto, Duplicar) {
  SheetPtr s = chapa(1000, 500);
  Project p = novo_projeto("Original");
  p.parts = {a, b};
  p.sheets = {s};
  p.result = NestingResult{.layouts = {Layout{.sheet = s, .placements = {Placement(a, 0, 0)}}}};
  servico.salvar(p);

  // The duplicate is stored at once and comes back with its own identifier.
  Project copia = servico.duplicar(*p.id);
  EXPECT_EQ(copia.nome, "Original (copia)");
  ASSERT_TRUE(copia.id);
  EXPECT_NE(copia.id, p.id);
  ASSERT_EQ(copia.parts.size(), 2u);
  EXPECT_NE(copia.parts[0]->id, a->id);
  ASSERT_EQ(copia.sheets.size(), 1u);
  // Parts are copied into rows of their own, but the sheet is shared: both projects refer to the
  // same stock row, and the count below stays at 1.
  EXPECT_EQ(copia.sheets[0]->id, s->id);
  // The plan is not carried over, neither in the returned project nor in the stored one.
  EXPECT_FALSE(copia.result);
  EXPECT_FALSE(servico.abrir(*copia.id).result);
  EXPECT_EQ(quantas("chapa"), 1);
  EXPECT_EQ(servico.abrir(*p.id).result->layouts.size(), 1u);  // the source is untouched

  EXPECT_EQ(servico.duplicar(*p.id, "Outro").nome, "Outro");
  // Leaving the name out gives the "(copia)" default, but a blank one passed on purpose is
  // refused.
  EXPECT_EQ(mensagem_de_recusa([&] { servico.duplicar(*p.id, "   "); }), "Informe o nome do projeto.");
  EXPECT_FALSE(mensagem_de_recusa<EntityNotFoundError>([&] { servico.duplicar(999); }).empty());
}

TEST_F(ServicoDeProjeto, ImportarPecas) {
  teste::PastaTemporaria pasta;
  auto escrever = [&](const std::string& nome, const std::string& texto) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is returned.
    std::ofstream(pasta / nome) << texto;
    return pasta / nome;
  };
  const fs::path um = escrever("um.csv", "nome;largura;altura;quantidade\nPorta;600;400;2\n");
  const fs::path dois = escrever("dois.csv", "nome;largura;altura;quantidade\nGaveta;300;200;1\nTampo;800;600;1\n");
  const fs::path ruim = escrever("ruim.csv", "nada aqui\n");

  Project p = novo_projeto();
  CapturaDeLog log;
  int chamadas = 0;
  // The unreadable file stands in the middle, to show that the batch goes on after a failure. The
  // callback is called for that file too, hence 3 calls for 2 files imported.
  BatchImportResult r = servico.importar_pecas_em_lote(p, {um, ruim, dois}, {}, [&](std::size_t, std::size_t, const std::string&) {
    ++chamadas;
    return true;
  });
  EXPECT_EQ(chamadas, 3);
  ASSERT_EQ(r.falhas.size(), 1u);
  EXPECT_EQ(r.falhas[0].arquivo, "ruim.csv");
  // One part from the first file and two from the last, in the order the files were given.
  ASSERT_EQ(p.parts.size(), 3u);
  EXPECT_EQ(p.parts[0]->nome, "Porta");
  EXPECT_EQ(p.parts[2]->nome, "Tampo");
  EXPECT_TRUE(log.contem("Importacao em lote: " + r.resumo()));

  Project q = novo_projeto();
  EXPECT_EQ(servico.importar_pecas(q, um).parts.size(), 1u);
  EXPECT_EQ(q.parts.size(), 1u);
  // A single import throws where the batch collects failures, and the project keeps only the part
  // it already had.
  EXPECT_THROW(servico.importar_pecas(q, ruim), ImportFailure);
  EXPECT_THROW(servico.importar_pecas(q, pasta / "pecas.xyz"), UnsupportedFormatError);
  EXPECT_EQ(q.parts.size(), 1u);
}

TEST_F(ServicoDeProjeto, EdicoesManuaisVaoAoEditor) {
  // A is 100 x 50 at the origin and B is 40 x 40, covering x from 200 to 240.
  Layout l{.sheet = chapa(300, 200), .placements = {Placement(a, 0, 0), Placement(b, 200, 0)}};
  EXPECT_TRUE(servico.mover_peca(l, 0, 0, 100));
  // At x = 150 part A would cover 150 to 250 at the height of B, so the move is refused. The move
  // to y = 100 before it ends at 150, within the sheet's 200.
  EXPECT_FALSE(servico.mover_peca(l, 0, 150, 0));
  // Slides the part from y = 100 back down to the edge at 0.
  EXPECT_TRUE(servico.encaixar_peca(l, 0));
  EXPECT_EQ(l.placements[0].y_mm, 0);
  EXPECT_FALSE(servico.girar_peca(l, 1, 45));  // quarter turns only
  // Added straight to the list, past the editor's checks, so that the layout really holds an
  // overlap: x 210 to 250 against 200 to 240. Both placements have the default instance, hence the
  // same name twice in the message.
  l.placements.push_back(Placement(b, 210, 10));
  EXPECT_EQ(servico.validar_layout(l), (std::vector<std::string>{"As peças 'B#1' e 'B#1' estão sobrepostas."}));
  // Returns the placement it removed. Two are left, so index 2, counted from 0, no longer exists
  // on the next call.
  EXPECT_EQ(servico.remover_peca(l, 2).x_mm, 210);
  EXPECT_EQ(mensagem_de_recusa([&] { servico.remover_peca(l, 2); }), "Peça 2 não existe neste layout.");
  EXPECT_EQ(parte_de_placement(l.placements[1]), b);
  EXPECT_TRUE(resultado_vazio().layouts.empty());
  EXPECT_EQ(novo_projeto().nome, "Novo projeto");
}

}  // namespace
}  // namespace ravelin
