#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../core/recusa.h"
#include "com_banco.h"
#include "figuras_com_faixa.h"
#include "core/exceptions.h"
#include "persistence/padroes.h"
#include "persistence/repositorios.h"

namespace ravelin {
namespace {

class RepositorioDeProjeto : public teste::ComBanco {
 protected:
  template <class F>
  auto em(F&& corpo) {
    return banco.transacao(std::forward<F>(corpo));
  }
  SheetPtr chapa_guardada(double largura, double altura, double espessura, const std::string& nome) {
    auto c = Sheet::criar({.largura_mm = largura, .altura_mm = altura, .espessura_mm = espessura, .material = aco,
                           .quantidade = 5, .margem_mm = 10, .nome = nome});
    em([&](Sessao& s) {
      MaterialRepository(s).salvar(aco);
      SheetRepository(s).salvar(c);
    });
    return c;
  }
  void guardar(Project& p) {
    em([&](Sessao& s) { ProjectRepository(s).salvar(p); });
  }
  Project ler(std::int64_t id) {
    return em([&](Sessao& s) { return ProjectRepository(s).obter(id); });
  }
  // The layout of `chapa` (as a job sees it, with its set-back) holding the given placements.
  static Layout layout(const SheetPtr& chapa, int numero, std::vector<Placement> placements) {
    return Layout{.sheet = chapa->copy([](SheetCampos& c) { c.recuo_borda_mm = 2; }),
                  .placements = std::move(placements),
                  .numero = numero};
  }
  // A stored job with parts A and B placed on one layout of a stored sheet.
  Project guardado_com_a_e_b() {
    SheetPtr s = chapa_guardada(2000, 1000, 3, "S");
    Project p;
    p.parts = {a, b};
    p.result = NestingResult{.layouts = {layout(s, 1, {Placement(a, 0, 0), Placement(b, 200, 0)})}};
    guardar(p);
    return p;
  }
  std::vector<std::string> nomes_listados() {
    std::vector<std::string> out;
    for (const auto& r : em([](Sessao& s) { return ProjectRepository(s).listar(); })) out.push_back(r.nome);
    return out;
  }

  MaterialPtr aco = std::make_shared<Material>(Material{.nome = "Aço 1020", .densidade_kg_m3 = 7850});
  PartPtr a = Part::retangular("A", 100, 50, {.quantidade = 2, .origem = "pecas.csv"});
  PartPtr b = Part::criar({.nome = "B 'gravada'; --",
                           .geometry = make_polygon({{0, 0}, {80, 0}, {80, 40}, {0, 40}}, {{{10, 10}, {10, 20}, {20, 20}, {20, 10}}}),
                           .quantidade = 1,
                           .rotacao_permitida = RotationPolicy::FREE,
                           .prioridade = 3,
                           .observacoes = "nota",
                           .tipo = PartType::GRAVACAO,
                           .profundidade_mm = 1.5,
                           .incluida = false,
                           .avisos = {"aviso"}});
};

TEST_F(RepositorioDeProjeto, IdaEVoltaComResultado) {
  auto maquina = std::make_shared<Machine>(Machine{.nome = "Laser", .parametros = {{"laser_dinamico", true}}});
  em([&](Sessao& s) { MachineRepository(s).salvar(maquina); });
  SheetPtr s = chapa_guardada(2000, 1000, 3, "S");
  PartPtr fora = Part::retangular("fora do projeto", 10, 10);

  Project p;
  p.nome = "Mesa \"1\"; DELETE FROM projeto";
  p.machine = maquina;
  p.config = NestingConfig({.kerf_mm = 0.15, .qualidade = NestingQuality::ALTA, .semente = std::nullopt});
  p.observacoes = "obs";
  p.parts = {a, b};
  p.sheets = {s};
  p.result = NestingResult{.layouts = {layout(s, 1,
                                              {Placement(a, 10, 20, 90, 1).com_abas(std::vector<double>{5.0}),
                                               Placement(b, 200, 30, 45), Placement(fora, 500, 500)})},
                           .nao_posicionadas = {{a, 1, "sem lugar"}},
                           .estrategia = "retangular",
                           .tempo_s = 3,
                           .avisos = {"aviso"}};
  // The times are the store's: the insert sets both.
  p.criado_em = p.atualizado_em = std::chrono::local_days(std::chrono::year(2020) / 1 / 1);
  guardar(p);
  ASSERT_TRUE(p.id && a->id && b->id && p.result->layouts[0].id);
  EXPECT_FALSE(fora->id);

  Project lido = ler(*p.id);
  EXPECT_EQ(lido.nome, p.nome);
  EXPECT_EQ(*lido.machine, *maquina);
  EXPECT_EQ(lido.config.campos(), p.config.campos());
  EXPECT_EQ(lido.observacoes, "obs");
  ASSERT_EQ(lido.parts.size(), 2u);
  EXPECT_EQ(*lido.parts[0], *a);
  EXPECT_EQ(*lido.parts[1], *b);
  EXPECT_TRUE(lido.parts[1]->avisos.empty());
  EXPECT_FALSE(lido.caminho_arquivo);
  EXPECT_GT(lido.criado_em, p.criado_em);
  EXPECT_EQ(lido.atualizado_em, lido.criado_em);

  // A remnant cut from this layout keeps it as its origin.
  auto sobra = Sheet::criar({.largura_mm = 300, .altura_mm = 200, .eh_sobra = true,
                             .id_sobra_origem = p.result->layouts[0].id});
  em([&](Sessao& sessao) { SheetRepository(sessao).salvar(sobra); });
  EXPECT_EQ(*em([&](Sessao& sessao) { return SheetRepository(sessao).obter(*sobra->id); }), *sobra);

  ASSERT_TRUE(lido.result);
  const NestingResult& r = *lido.result;
  EXPECT_EQ(r.estrategia, "carregado do banco");
  // What found no place comes back with its part, count and reason.
  ASSERT_EQ(r.nao_posicionadas.size(), 1u);
  EXPECT_EQ(r.nao_posicionadas[0].part, lido.parts[0]);
  EXPECT_EQ(r.nao_posicionadas[0].quantidade, 1);
  EXPECT_EQ(r.nao_posicionadas[0].motivo, "sem lugar");
  EXPECT_TRUE(r.avisos.empty());
  EXPECT_EQ(r.tempo_s, 0.0);
  EXPECT_EQ(r.iteracoes, 0);
  EXPECT_EQ(r.config->campos(), p.config.campos());
  ASSERT_EQ(r.layouts.size(), 1u);
  const Layout& l = r.layouts[0];
  EXPECT_EQ(l.id, p.result->layouts[0].id);
  EXPECT_EQ(l.gerado_em, p.result->layouts[0].gerado_em);
  EXPECT_EQ(l.sheet->id, s->id);
  EXPECT_EQ(l.sheet->recuo_borda_mm, 2.0);
  EXPECT_EQ(*l.sheet->material, *aco);
  // The placement of a part outside the list comes back on a record of its own, out of the
  // list; manual tabs come back automatic.
  ASSERT_EQ(l.placements.size(), 3u);
  EXPECT_EQ(l.placements[2].part->nome, "fora do projeto");
  EXPECT_EQ(l.placements[2].x_mm, 500.0);
  EXPECT_EQ(l.placements[0].part, lido.parts[0]);
  EXPECT_EQ(l.placements[0].x_mm, 10.0);
  EXPECT_EQ(l.placements[0].y_mm, 20.0);
  EXPECT_EQ(l.placements[0].angulo_graus, 90.0);
  EXPECT_EQ(l.placements[0].instancia, 1);
  EXPECT_FALSE(l.placements[0].abas_mm);
  EXPECT_EQ(l.placements[1].part, lido.parts[1]);
  // The project's own list, not the layouts' sheets: the quantity is the listed one.
  ASSERT_EQ(lido.sheets.size(), 1u);
  EXPECT_EQ(lido.sheets[0]->id, s->id);
  EXPECT_EQ(lido.sheets[0]->quantidade, 5);
}

// The plan keeps the configuration it was nested with beside the project's; a project stored
// before (no row of its plan) gets the project's.
TEST_F(RepositorioDeProjeto, PlanoGuardaSuaConfiguracaoAoLadoDaDoProjeto) {
  Project p = guardado_com_a_e_b();
  // A plan that knew none was nested with the project's.
  EXPECT_EQ(consultar("SELECT count(*) FROM plano WHERE configuracao_json = (SELECT configuracao_json FROM projeto)"),
            std::vector<std::string>{"1"});
  EXPECT_EQ(ler(*p.id).result->config->campos(), p.config.campos());

  p.result->config = NestingConfig({.kerf_mm = 0.2, .maximo_sobras_por_chapa = 1});
  p.config = NestingConfig({.kerf_mm = 12});
  guardar(p);
  guardar(p);
  EXPECT_EQ(quantas("plano"), 1);
  const Project lido = ler(*p.id);
  EXPECT_EQ(lido.config.campos(), p.config.campos());
  EXPECT_EQ(lido.result->config->campos(), p.result->config->campos());

  executar("DELETE FROM plano");
  EXPECT_EQ(ler(*p.id).result->config->campos(), p.config.campos());

  guardar(p);
  p.result.reset();
  guardar(p);
  EXPECT_EQ(quantas("plano"), 0);
  EXPECT_FALSE(ler(*p.id).result);

  p.result = NestingResult{.layouts = {layout(chapa_guardada(500, 500, 3, "T"), 1, {Placement(a, 0, 0)})},
                           .config = NestingConfig({.kerf_mm = 3})};
  guardar(p);
  em([&](Sessao& sessao) { ProjectRepository(sessao).excluir(*p.id); });
  EXPECT_EQ(quantas("plano"), 0);
}

TEST_F(RepositorioDeProjeto, ChapasDistintasDosLayouts) {
  SheetPtr s = chapa_guardada(2000, 1000, 3, "S");
  SheetPtr t = chapa_guardada(1500, 1000, 3, "T");
  Project p;
  p.parts = {a};
  // Saved out of number order: the layouts come back by number.
  p.result = NestingResult{.layouts = {layout(s, 1, {Placement(a, 0, 0)}), layout(t, 3, {Placement(a, 0, 0)}),
                                       layout(s, 2, {Placement(a, 0, 0, 0, 1)})}};
  guardar(p);
  Project lido = ler(*p.id);
  ASSERT_EQ(lido.sheets.size(), 2u);
  EXPECT_EQ(lido.sheets[0]->nome, "S");
  EXPECT_EQ(lido.sheets[0]->quantidade, 2);
  EXPECT_EQ(lido.sheets[1]->nome, "T");
  EXPECT_EQ(lido.sheets[1]->quantidade, 1);
  EXPECT_EQ(lido.result->estrategia, "carregado do banco");
  EXPECT_TRUE(lido.result->nao_posicionadas.empty());
  std::vector<int> numeros;
  for (const auto& l : lido.result->layouts) {
    numeros.push_back(l.numero);
    EXPECT_EQ(l.sheet->quantidade, 1);
  }
  EXPECT_EQ(numeros, (std::vector<int>{1, 2, 3}));

  // Without a result: none back, and no sheets.
  p.result.reset();
  guardar(p);
  Project sem = ler(*p.id);
  EXPECT_FALSE(sem.result);
  EXPECT_TRUE(sem.sheets.empty());
  EXPECT_EQ(quantas("layout"), 0);
}

// A part taken out of the list while the plan still places it leaves the list; its placements
// stay with the plan, on a row out of the list.
TEST_F(RepositorioDeProjeto, PecaRetiradaDaListaFicaSoNoPlano) {
  Project p = guardado_com_a_e_b();
  const auto id_a = a->id;

  a->quantidade = 7;
  p.parts = {a};
  p.result->layouts[0].placements = {Placement(a, 0, 0), Placement(b, 200, 0)};
  guardar(p);
  EXPECT_EQ(a->id, id_a);
  EXPECT_EQ(consultar("SELECT id_peca, quantidade, id_peca IN (SELECT id_peca FROM plano_peca) AS so_no_plano FROM peca "
                      "ORDER BY so_no_plano"),
            (std::vector<std::string>{std::to_string(*id_a) + "|7|0", std::to_string(*b->id) + "|1|1"}));
  EXPECT_EQ(quantas("layout_peca"), 2);
  EXPECT_EQ(quantas("layout"), 1);
  Project lido = ler(*p.id);
  ASSERT_EQ(lido.parts.size(), 1u);
  EXPECT_EQ(lido.parts[0]->nome, "A");
  ASSERT_EQ(lido.result->layouts[0].placements.size(), 2u);
  EXPECT_EQ(lido.result->layouts[0].placements[1].part->nome, b->nome);
  EXPECT_EQ(lido.result->layouts[0].placements[1].part->geometry(), b->geometry());
  EXPECT_TRUE(lido.plano_anterior_a_lista());

  // A part of another project is given a row of its own here.
  Project outro;
  outro.nome = "Outro";
  outro.parts = {a};
  guardar(outro);
  EXPECT_NE(a->id, id_a);
  EXPECT_EQ(quantas("peca"), 3);
}

// The list's part replaced by an edited one on the same row, and a part never stored replaced
// too: the plan keeps the outlines it was nested with, each placement on its own record.
TEST_F(RepositorioDeProjeto, PlanoGuardaAsPecasComoEramQuandoFoiFeito) {
  Project p = guardado_com_a_e_b();
  PartPtr nova = Part::retangular("C", 60, 30);
  p.result->layouts[0].placements.emplace_back(nova, 400, 0);
  p.result->layouts[0].placements.emplace_back(nova, 500, 0, 0.0, 1);
  PartPtr a_maior = a->copy([](PartCampos& c) { c.geometry = rectangle(300, 120); });
  ASSERT_EQ(a_maior->id, a->id);
  p.parts = {a_maior, b, nova->copy([](PartCampos& c) { c.geometry = rectangle(90, 45); })};
  ASSERT_TRUE(p.plano_anterior_a_lista());
  guardar(p);
  guardar(p);  // again: the plan's own rows are not doubled

  EXPECT_EQ(consultar("SELECT id_peca IN (SELECT id_peca FROM plano_peca) AS so_no_plano, count(*) FROM peca "
                      "GROUP BY so_no_plano ORDER BY so_no_plano"),
            (std::vector<std::string>{"0|3", "1|2"}));
  Project lido = ler(*p.id);
  ASSERT_EQ(lido.parts.size(), 3u);
  EXPECT_EQ(lido.parts[0]->largura_mm(), 300);
  EXPECT_EQ(lido.parts[2]->largura_mm(), 90);
  const auto& lidas = lido.result->layouts[0].placements;
  ASSERT_EQ(lidas.size(), 4u);
  EXPECT_EQ(lidas[0].part->largura_mm(), 100);
  EXPECT_EQ(lidas[1].part, lido.parts[1]);  // unchanged: the list's very record
  EXPECT_EQ(lidas[2].part->largura_mm(), 60);
  EXPECT_EQ(lidas[3].part, lidas[2].part);
  EXPECT_EQ(lidas[3].x_mm, 500);
  EXPECT_TRUE(lido.plano_anterior_a_lista());
}

// A confirmation records stock that left the shop: no save deletes it. A save of the same plan
// keeps it on the plan's row (whatever else changed: a part edited in the list after the run,
// its quantity, the project's name); an edit of the confirmed plan, its result still carrying
// the date, takes it to the new row; a new optimisation's plan, or none, leaves it on no plan;
// only the project's deletion takes it. Read back, the plan carries the date of its first one.
TEST_F(RepositorioDeProjeto, NenhumSalvamentoApagaUmaConfirmacao) {
  Project p = guardado_com_a_e_b();
  p.result->nao_posicionadas = {{b, 2, "sem chapa"}};
  guardar(p);
  const auto confirmar = [&](const char* quando, const char* chapas) {
    em([&](Sessao& s) {
      ProjectRepository(s).registrar_confirmacao(*p.id, {esquema::data_hora_de_texto(quando), chapas, "[]"});
    });
  };
  const auto confirmacoes = [&] {
    std::vector<std::string> r;
    for (const auto& c : em([&](Sessao& s) { return ProjectRepository(s).confirmacoes(*p.id); }))
      r.push_back(esquema::texto_de_data_hora(c.confirmado_em) + (c.no_plano ? " no plano " : " sem plano ") +
                  c.chapas_baixadas);
    return r;
  };
  const auto como_guardado = [&](const Project& q) {
    return em([&](Sessao& s) { return ProjectRepository(s).plano_como_guardado(q); });
  };
  const auto data = [](const char* texto) { return esquema::data_hora_de_texto(texto); };
  EXPECT_TRUE(confirmacoes().empty());
  EXPECT_FALSE(ler(*p.id).result->confirmado_em);
  confirmar("2026-03-05 14:07:00", R"([{"id_chapa": 1, "quantidade": 1}])");
  confirmar("2026-03-06 09:00:00", "");
  const std::vector<std::string> duas{"2026-03-05 14:07:00.000000 no plano [{\"id_chapa\": 1, \"quantidade\": 1}]",
                                      "2026-03-06 09:00:00.000000 no plano "};
  EXPECT_EQ(confirmacoes(), duas);

  Project lido = ler(*p.id);
  EXPECT_TRUE(como_guardado(lido));
  EXPECT_EQ(lido.result->confirmado_em, data("2026-03-05 14:07:00"));
  ASSERT_EQ(lido.result->nao_posicionadas.size(), 1u);
  EXPECT_EQ(lido.result->nao_posicionadas[0].part, lido.parts[1]);
  lido.nome = "Outro nome";
  lido.parts[0] = lido.parts[0]->copy([](PartCampos& c) {
    c.geometry = rectangle(300, 120);
    c.quantidade = 9;
  });
  EXPECT_TRUE(como_guardado(lido));
  guardar(lido);
  guardar(lido);
  EXPECT_EQ(confirmacoes(), duas);
  EXPECT_EQ(quantas("plano_nao_posicionada"), 1);

  const Placement antes = lido.result->layouts[0].placements[1];
  struct Mudanca {
    const char* nome;
    std::function<void(NestingResult&)> mudar;
  };
  const Mudanca edicoes[] = {
      {"peça movida", [](NestingResult& r) { r.layouts[0].placements[1] = r.layouts[0].placements[1].moved(201, 0); }},
      {"de volta ao plano anterior", [&](NestingResult& r) { r.layouts[0].placements[1] = antes; }},
      {"unidade sem lugar a menos", [](NestingResult& r) { r.nao_posicionadas.clear(); }},
      {"configuração do plano", [](NestingResult& r) { r.config = NestingConfig({.kerf_mm = 0.4}); }},
  };
  for (const Mudanca& m : edicoes) {
    SCOPED_TRACE(m.nome);
    m.mudar(*lido.result);
    EXPECT_FALSE(como_guardado(lido));
    guardar(lido);
    EXPECT_EQ(confirmacoes(), duas);
    EXPECT_EQ(ler(*p.id).result->confirmado_em, data("2026-03-05 14:07:00"));
    EXPECT_EQ(quantas("plano"), 1);
  }

  // A new optimisation's plan carries no date: the earlier ones stay, on no plan.
  lido.result = NestingResult{.layouts = {layout(lido.result->layouts[0].sheet, 1, {Placement(lido.parts[0], 0, 0)})}};
  guardar(lido);
  const std::vector<std::string> sem_plano{"2026-03-05 14:07:00.000000 sem plano [{\"id_chapa\": 1, \"quantidade\": 1}]",
                                           "2026-03-06 09:00:00.000000 sem plano "};
  EXPECT_EQ(confirmacoes(), sem_plano);
  EXPECT_FALSE(ler(*p.id).result->confirmado_em);
  confirmar("2026-05-01 08:00:00", "[]");
  EXPECT_EQ(ler(*p.id).result->confirmado_em, data("2026-05-01 08:00:00"));
  EXPECT_EQ(confirmacoes().back(), "2026-05-01 08:00:00.000000 no plano []");

  // A project without a plan keeps no plan row, and nothing can be confirmed on it; its
  // confirmations stay until it is deleted.
  lido.result.reset();
  guardar(lido);
  EXPECT_EQ(quantas("plano"), 0);
  EXPECT_EQ(quantas("plano_confirmacao"), 3);
  EXPECT_EQ(quantas("plano_confirmacao WHERE id_plano IS NULL"), 3);
  EXPECT_THROW(confirmar("2026-05-02 10:00:00", ""), PersistenceError);
  em([&](Sessao& s) { ProjectRepository(s).excluir(*p.id); });
  EXPECT_EQ(quantas("plano_confirmacao"), 0);
}

// A result read from a project file may carry its confirmation: the first save of it stores that
// date, its lowering not recorded, on the plan; later saves, and the project's own confirmations,
// add nothing to it.
TEST_F(RepositorioDeProjeto, ConfirmacaoDoArquivoGuardadaAoSalvar) {
  SheetPtr s = chapa_guardada(2000, 1000, 3, "S");
  Project p;
  p.nome = "Do arquivo";
  p.parts = {a};
  p.result = NestingResult{.layouts = {layout(s, 1, {Placement(a, 0, 0)})},
                           .confirmado_em = esquema::data_hora_de_texto("2026-02-01 10:00:00.25")};
  guardar(p);
  guardar(p);
  const auto linhas = [&] {
    return consultar("SELECT confirmado_em, id_plano = (SELECT id_plano FROM plano), chapas_baixadas IS NULL, "
                     "sobras_guardadas IS NULL FROM plano_confirmacao");
  };
  EXPECT_EQ(linhas(), std::vector<std::string>{"2026-02-01 10:00:00.250000|1|1|1"});
  Project lido = ler(*p.id);
  EXPECT_EQ(lido.result->confirmado_em, p.result->confirmado_em);
  lido.result->confirmado_em = esquema::data_hora_de_texto("2026-02-02 10:00:00");
  guardar(lido);
  EXPECT_EQ(linhas().size(), 1u);
}

TEST_F(RepositorioDeProjeto, FalhaDevolveOsIdentificadores) {
  SheetPtr s = chapa_guardada(2000, 1000, 3, "S");
  Project p;
  p.parts = {a, b};
  p.result = NestingResult{.layouts = {layout(s, 1, {Placement(a, 0, 0)})}};
  EXPECT_THROW(em([&](Sessao& sessao) {
                 ProjectRepository(sessao).salvar(p);
                 throw std::runtime_error("queda no meio");
               }),
               PersistenceError);
  EXPECT_FALSE(p.id);
  EXPECT_FALSE(a->id);
  EXPECT_FALSE(b->id);
  EXPECT_FALSE(p.result->layouts[0].id);
  EXPECT_TRUE(s->id);
  guardar(p);
  EXPECT_EQ(quantas("projeto"), 1);
  EXPECT_EQ(quantas("peca"), 2);
}

// A row no version of this program writes (edited by hand, or damaged) is refused naming its
// column, and the store keeps it as it was.
TEST_F(RepositorioDeProjeto, LinhaDanificadaRecusadaNomeandoAColuna) {
  const Project p = guardado_com_a_e_b();
  const std::string falha = "Falha ao gravar no banco de dados: valor danificado: ";
  struct Caso {
    std::string estragar, causa, consertar;
  };
  const Caso casos[] = {
      {"UPDATE layout_peca SET pos_x_mm = 1e308 WHERE pos_x_mm = 200",
       "layout_peca.pos_x_mm vale 1e+308, fora do intervalo suportado, de -230584300921369.4 a 230584300921369.4 mm.",
       "UPDATE layout_peca SET pos_x_mm = 200 WHERE pos_x_mm = 1e308"},
      {"UPDATE layout_peca SET angulo_rotacao_graus = 9e999", "layout_peca.angulo_rotacao_graus não é um número finito.",
       "UPDATE layout_peca SET angulo_rotacao_graus = 0"},
      {"UPDATE chapa SET largura_mm = 1e308",
       "chapa.largura_mm vale 1e+308, fora do intervalo suportado, de -230584300921369.4 a 230584300921369.4 mm.",
       "UPDATE chapa SET largura_mm = 2000"},
      {R"(UPDATE projeto SET configuracao_json = '{"simplificacao_mm": 1e308}')",
       "projeto.configuracao_json: simplificacao_mm da configuração vale 1e+308, fora do intervalo suportado, de "
       "-230584300921369.4 a 230584300921369.4 mm.",
       "UPDATE projeto SET configuracao_json = NULL"},
  };
  for (const Caso& c : casos) {
    executar(c.estragar);
    EXPECT_EQ(mensagem_de_recusa<PersistenceError>([&] { ler(*p.id); }), falha + c.causa) << c.estragar;
    executar(c.consertar);
  }
  EXPECT_EQ(ler(*p.id).result->layouts[0].placements[1].x_mm, 200.0);
}

// What the row's reader would refuse is not written either.
TEST_F(RepositorioDeProjeto, ConfiguracaoForaDaFaixaNaoEGravada) {
  Project p;
  p.parts = {a};
  p.config = NestingConfig({.tempo_limite_s = 0.3});
  EXPECT_EQ(mensagem_de_recusa<PersistenceError>([&] { guardar(p); }),
            "Falha ao gravar no banco de dados: tempo_limite_s da configuração vale 0.3, fora da faixa de 1.0 a 600.0 "
            "s.");
  EXPECT_FALSE(p.id);
  EXPECT_EQ(quantas("projeto"), 0);
}

// Every figure the store's reader holds to a range: just past it the save is refused naming
// the field and every row stays as it was; at it the row is written and reads back equal.
TEST_F(RepositorioDeProjeto, CadaFiguraComFaixaRecusadaAlemDoLimiteELidaIgualNele) {
  const auto tudo = [&] {
    std::vector<std::string> linhas;
    for (const char* tabela : {"projeto", "plano", "peca", "layout", "layout_peca", "chapa", "maquina"})
      for (std::string& l : consultar(std::string("SELECT * FROM ") + tabela)) linhas.push_back(std::move(l));
    return linhas;
  };
  for (const teste::FiguraComFaixa& f : teste::figuras_com_faixa()) {
    if (f.no_banco.empty()) continue;
    Project p = teste::job_com_faixas();
    // Saves what holds the figure and reads it back into a job.
    const auto salvar_e_ler = [&] {
      return em([&](Sessao& s) {
        Project lido;
        switch (f.com) {
          case teste::GravadaCom::PROJETO:
            ProjectRepository(s).salvar(p);
            lido = ProjectRepository(s).obter(*p.id);
            lido.sheets = {lido.result->layouts[0].sheet};
            break;
          case teste::GravadaCom::CHAPA:
            lido.sheets = {SheetRepository(s).obter(*SheetRepository(s).salvar(p.sheets[0])->id)};
            break;
          case teste::GravadaCom::MAQUINA:
            lido.machine = MachineRepository(s).obter(*MachineRepository(s).salvar(p.machine)->id);
            break;
        }
        return lido;
      });
    };
    salvar_e_ler();
    const auto antes = tudo();
    f.definir(p, f.alem);
    const std::string recusa = mensagem_de_recusa<PersistenceError>(salvar_e_ler);
    EXPECT_TRUE(recusa.starts_with("Falha ao gravar no banco de dados: " + f.no_banco + " ")) << recusa;
    EXPECT_EQ(tudo(), antes) << f.no_banco;
    f.definir(p, f.limite);
    Project lido = salvar_e_ler();
    EXPECT_EQ(f.lida(lido), f.limite) << f.no_banco;
  }
}

// A figure only the settings form sets, stored beyond the form's range (by an older version,
// or a hand): the job opens with the nearest limit and a warning that names the field, its
// value and the value used.
TEST_F(RepositorioDeProjeto, ConfiguracaoForaDaFaixaAbreNoLimiteComAviso) {
  const Project p = guardado_com_a_e_b();
  executar("DELETE FROM plano");  // stored before plans kept their configuration: the plan takes the project's
  struct Caso {
    const char* guardado;
    double lido;
    std::string aviso;
  };
  const Caso casos[] = {
      {"900", 600,
       "tempo_limite_s da configuração vale 900.0, fora da faixa de 1.0 a 600.0 s; foi usado 600.0 s em seu lugar."},
      {"0.5", 1, "tempo_limite_s da configuração vale 0.5, fora da faixa de 1.0 a 600.0 s; foi usado 1.0 s em seu lugar."},
  };
  for (const Caso& c : casos) {
    executar(std::string(R"(UPDATE projeto SET configuracao_json = '{"tempo_limite_s": )") + c.guardado + "}'");
    std::vector<std::string> avisos;
    const Project aberto = em([&](Sessao& s) { return ProjectRepository(s).obter(*p.id, &avisos); });
    EXPECT_EQ(aberto.config.tempo_limite_s, c.lido);
    EXPECT_EQ(aberto.result->config->tempo_limite_s, c.lido);
    EXPECT_EQ(avisos, std::vector<std::string>{c.aviso});
    EXPECT_EQ(ler(*p.id).config.tempo_limite_s, c.lido) << "sem quem receba os avisos";
  }
}

// The plan's row is read as the project's, its warnings naming the plan.
TEST_F(RepositorioDeProjeto, ConfiguracaoDoPlanoForaDaFaixaAbreNoLimiteComAviso) {
  Project p = guardado_com_a_e_b();
  p.result->config = NestingConfig({.kerf_mm = 0.2});
  guardar(p);
  executar(R"(UPDATE plano SET configuracao_json = '{"kerf_mm": 0.2, "tempo_limite_s": 900}')");
  std::vector<std::string> avisos;
  const Project aberto = em([&](Sessao& s) { return ProjectRepository(s).obter(*p.id, &avisos); });
  EXPECT_EQ(aberto.result->config->tempo_limite_s, 600);
  EXPECT_EQ(aberto.result->config->kerf_mm, 0.2);
  EXPECT_EQ(avisos, std::vector<std::string>{"tempo_limite_s da configuração do plano vale 900.0, fora da faixa de "
                                             "1.0 a 600.0 s; foi usado 600.0 s em seu lugar."});
}

// A store that cannot grow is said full in the system's words; nothing of the job is kept.
TEST_F(RepositorioDeProjeto, BancoCheioDitoEmPortugues) {
  guardado_com_a_e_b();
  const auto antes = consultar("SELECT id_projeto, nome FROM projeto");
  Project grande;
  grande.nome = "Grande";
  grande.observacoes = std::string(200000, 'x');
  grande.parts = {Part::retangular("C", 10, 10)};
  const std::string recusa = mensagem_de_recusa<PersistenceError>([&] {
    em([&](Sessao& s) {
      const std::string paginas = teste::linhas(s.conexao(), "PRAGMA page_count").at(0);
      s.conexao().executar("PRAGMA max_page_count = " + paginas);
      ProjectRepository(s).salvar(grande);
    });
  });
  executar("PRAGMA max_page_count = 1073741823");
  EXPECT_EQ(recusa, "Falha ao gravar no banco de dados: o disco está cheio");
  EXPECT_FALSE(grande.id);
  EXPECT_EQ(consultar("SELECT id_projeto, nome FROM projeto"), antes);
  EXPECT_EQ(quantas("peca"), 2);
}

TEST_F(RepositorioDeProjeto, AtualizadoEmSoMudaComAsColunasDoProjeto) {
  using namespace std::chrono_literals;
  Project primeiro, segundo;
  primeiro.nome = "Primeiro";
  primeiro.parts = {a};
  segundo.nome = "Segundo";
  guardar(primeiro);
  std::this_thread::sleep_for(2ms);
  guardar(segundo);
  EXPECT_EQ(nomes_listados(), (std::vector<std::string>{"Segundo", "Primeiro"}));
  auto hora = [&] { return consultar("SELECT atualizado_em FROM projeto WHERE id_projeto = " + std::to_string(*primeiro.id)); };
  const auto antes = hora();

  std::this_thread::sleep_for(2ms);
  a->quantidade = 9;
  guardar(primeiro);
  EXPECT_EQ(hora(), antes);
  EXPECT_EQ(nomes_listados(), (std::vector<std::string>{"Segundo", "Primeiro"}));

  primeiro.nome = "Primeiro, renomeado";
  guardar(primeiro);
  EXPECT_NE(hora(), antes);
  EXPECT_EQ(nomes_listados(), (std::vector<std::string>{"Primeiro, renomeado", "Segundo"}));

  auto lista = em([](Sessao& s) { return ProjectRepository(s).listar(); });
  EXPECT_EQ(lista[0].id, *primeiro.id);
  EXPECT_THAT(lista[0].atualizado_em, ::testing::MatchesRegex("[0-3][0-9]/[01][0-9]/20[0-9][0-9] [0-2][0-9]:[0-5][0-9]"));
  executar("UPDATE projeto SET atualizado_em = '2026-03-05 14:07:59.999999' WHERE id_projeto = " +
           std::to_string(*segundo.id));
  lista = em([](Sessao& s) { return ProjectRepository(s).listar(); });
  EXPECT_EQ(lista.back(), (ResumoDeProjeto{*segundo.id, "Segundo", "05/03/2026 14:07"}));
}

TEST_F(RepositorioDeProjeto, ExcluirLevaPecasLayoutsEPosicoes) {
  Project p = guardado_com_a_e_b();
  em([&](Sessao& sessao) {
    ProjectRepository(sessao).excluir(*p.id);
    ProjectRepository(sessao).excluir(4242);
  });
  for (const char* tabela : {"projeto", "peca", "layout", "layout_peca"}) EXPECT_EQ(quantas(tabela), 0) << tabela;
  EXPECT_EQ(quantas("chapa"), 1);
}

}  // namespace
}  // namespace ravelin
