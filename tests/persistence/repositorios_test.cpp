/*
 * Checks the repositories that store materials, sheets, profiles, bars, machines, tools and cut
 * charts by writing objects through them and reading them back from a test database. In the
 * fixture's tests a call goes through `em`, which runs one unit of work, so a save and the read
 * that checks it usually sit in separate transactions. Where the stored form matters, plain SQL
 * reads the columns past the repositories. Objects have to be saved before others refer to them,
 * since the id a save writes back is what later steps use. The remaining tests cover refusals,
 * rollback, list order, merging of remnants and lowering of stock.
 */
#include "persistence/repositorios.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "../core/recusa.h"
#include "com_banco.h"
#include "core/exceptions.h"
#include "core/numeros.h"
#include "persistence/dados.h"

namespace ravelin {
namespace {

using ::testing::StartsWith;

// Names that would break a statement built by pasting text.
const std::string NOME_HOSTIL = "Aço 'inox'; DROP TABLE chapa; -- \"SELECT\" OR 1=1";

using Nomes = std::vector<std::string>;

// Works for lists of pointers only, because it reads `r->nome`. Tools are listed by value and need
// their own loop.
template <class P>
Nomes nomes(const std::vector<P>& registros) {
  Nomes out;
  for (const auto& r : registros) out.push_back(r->nome);
  return out;
}

// Builds a new unsaved object at each call, so an id given by one database cannot leak into the
// next case.
MaterialPtr aluminio() { return std::make_shared<Material>(Material{.nome = "Alumínio 5052", .densidade_kg_m3 = 2680}); }

// The `guardar` overloads pick the repository from the pointer type, so a test can store a
// material, sheet or bar in its own unit of work with one call.
class Repositorios : public teste::ComBanco {
 protected:
  // Hands back whatever the body returns. An exception that leaves the body undoes the unit of
  // work; a plain `std::runtime_error` reaches the caller as `PersistenceError`, while
  // `EntityNotFoundError` keeps its type.
  template <class F>
  auto em(F&& corpo) {
    return banco.transacao(std::forward<F>(corpo));
  }
  // The save also writes the new id into the object passed in, so callers may ignore the result
  // and go on using their own pointer.
  MaterialPtr guardar(MaterialPtr m) {
    return em([&](Sessao& s) { return MaterialRepository(s).salvar(m); });
  }
  SheetPtr guardar(SheetPtr c) {
    return em([&](Sessao& s) { return SheetRepository(s).salvar(c); });
  }
  BarPtr guardar(BarPtr b) {
    return em([&](Sessao& s) { return BarRepository(s).salvar(b); });
  }
  // Reads the stock straight from the row, bypassing the repositories. The table name is pasted in
  // because a placeholder can stand only for a value, and the key column must follow the pattern
  // `id_` plus table: "barra" gives `WHERE id_barra = ?`. It opens its own session, so call it
  // after the unit of work that changed the stock has ended.
  std::int64_t estoque(const std::string& tabela, std::int64_t id) {
    Sessao s = banco.sessao();
    auto cmd = s.conexao().preparar("SELECT quantidade_estoque FROM " + tabela + " WHERE id_" + tabela + " = ?");
    cmd.ligar(1, id);
    EXPECT_TRUE(cmd.passo());
    return cmd.inteiro(0);
  }
};

// Stores one object of each kind with most fields filled in, and reads it back in another unit of
// work. Whole objects are compared where everything is stored; where a field is dropped or filled
// in on the way, the expected value is adjusted or the fields are checked one by one.
TEST_F(Repositorios, CadaRegistroVoltaComoFoiGravado) {
  auto material = guardar(std::make_shared<Material>(
      Material{.nome = NOME_HOSTIL, .densidade_kg_m3 = 8000, .custo_por_m2 = 320.5, .observacoes = "escovado"}));
  // Both sides are dereferenced so that the contents are compared; the two pointers belong to
  // different objects.
  EXPECT_EQ(*em([&](Sessao& s) { return MaterialRepository(s).obter(*material->id); }), *material);

  // The edge set-back is not stored and reads as the default.
  auto chapa = guardar(Sheet::criar({.largura_mm = 2000, .altura_mm = 1000.25, .espessura_mm = 3, .material = material,
                                     .quantidade = 4, .margem_mm = 5, .eh_sobra = true, .nome = NOME_HOSTIL,
                                     .recuo_borda_mm = 7}));
  SheetPtr chapa_lida = em([&](Sessao& s) { return SheetRepository(s).obter(*chapa->id); });
  // The expected sheet is derived from the saved one, with only the set-back changed, so the id
  // and all other compared fields must still match.
  EXPECT_EQ(*chapa_lida, *chapa->copy([](SheetCampos& c) { c.recuo_borda_mm = 0; }));

  // The saved profile is kept because the bar below refers to it and needs its id.
  auto perfil = em([&](Sessao& s) {
    return ProfileRepository(s).salvar(Profile::criar(
        {.nome = NOME_HOSTIL, .material = material, .peso_kg_m = 2.5, .custo_por_m = 30, .observacoes = "x"}));
  });
  ProfilePtr perfil_lido = em([&](Sessao& s) { return ProfileRepository(s).obter(*perfil->id); });
  EXPECT_EQ(perfil_lido->campos().nome, NOME_HOSTIL);
  // Reading a profile also loads its material, in full and not just as an id.
  EXPECT_EQ(*perfil_lido->material, *material);
  EXPECT_EQ(perfil_lido->peso_kg_m, 2.5);
  EXPECT_EQ(perfil_lido->custo_por_m, 30.0);
  EXPECT_EQ(perfil_lido->observacoes, "x");
  EXPECT_EQ(perfil_lido->id, perfil->id);

  // The remnant origin of a bar is not stored; an empty name was given the default one.
  auto barra = guardar(Bar::criar({.comprimento_mm = 6000, .perfil = perfil, .quantidade = ILIMITADO,
                                   .refile_inicial_mm = 10, .refile_final_mm = 5, .id_sobra_origem = 3}));
  BarPtr barra_lida = em([&](Sessao& s) { return BarRepository(s).obter(*barra->id); });
  // The default name is derived from the length: 6000 gives "6000 mm".
  EXPECT_EQ(barra_lida->nome, "6000 mm");
  EXPECT_EQ(barra_lida->comprimento_mm, 6000.0);
  EXPECT_EQ(barra_lida->quantidade, ILIMITADO);
  EXPECT_EQ(barra_lida->refile_inicial_mm, 10.0);
  EXPECT_EQ(barra_lida->refile_final_mm, 5.0);
  EXPECT_FALSE(barra_lida->eh_sobra);
  // The bar was created with origin 3, yet it comes back empty, and the origin alone does not mark
  // the bar as a remnant.
  EXPECT_FALSE(barra_lida->id_sobra_origem);
  EXPECT_EQ(barra_lida->perfil->id, perfil->id);
  // Loading goes two levels deep: the bar brings its profile, and the profile its material.
  EXPECT_EQ(*barra_lida->perfil->material, *material);

  // The parameters mix a boolean, a fraction, an integer and a text with an accent and a quote.
  // They share one JSON column, so the comparison below fails if a value changes on its way
  // through that text.
  auto maquina = std::make_shared<Machine>(Machine{
      .nome = NOME_HOSTIL, .tipo_processo = ProcessType::PLASMA, .dialeto_controlador = "PLASMA_GENERICO",
      .fabricante = "Tessaly", .kerf_padrao_mm = 1.8, .velocidade_corte_mm_min = 2600,
      .velocidade_deslocamento_mm_min = 10000, .potencia_padrao = 45, .area_util_x_mm = 1500,
      .observacoes = "THC", .observacoes_mcodes_proprietarios = "M10/M11",
      .parametros = {{"usar_thc", true}, {"pierce_delay_s", 0.5}, {"passes", std::int64_t{2}}, {"nome", std::string("ç'")}}});
  em([&](Sessao& s) { MachineRepository(s).salvar(maquina); });
  EXPECT_EQ(*em([&](Sessao& s) { return MachineRepository(s).obter(*maquina->id); }), *maquina);

  // Tools are handled by value: `salvar` writes the id into this variable, and `obter` returns a
  // separate object, which is why the fields are compared through `campos()`.
  Tool ferramenta({.nome = NOME_HOSTIL, .tipo = ToolType::V_BIT, .diametro_mm = 12.7, .numero_cortes = 1,
                   .helice = Helice::RETA, .angulo_v_graus = 60, .diametro_haste_mm = 6.35,
                   .comprimento_util_mm = 20, .comprimento_total_mm = 50,
                   .material_ferramenta = MaterialFerramenta::HSS, .revestimento = "TiN", .rpm = 16000,
                   .avanco_mm_min = 1500, .avanco_mergulho_mm_min = 400, .profundidade_passe_mm = 0,
                   .materiais_indicados = "MDF", .fabricante = "F", .codigo = "V60", .observacoes = "o",
                   .unidade = Unit::INCH, .do_catalogo = true});
  em([&](Sessao& s) { ToolRepository(s).salvar(ferramenta); });
  EXPECT_EQ(em([&](Sessao& s) { return ToolRepository(s).obter(*ferramenta.id); }).campos(), ferramenta.campos());

  LinhaDeCorte linha({.material = NOME_HOSTIL, .espessura_mm = 6.35, .qualidade = QualidadeDeCorte::MARCACAO,
                      .area_minima_mm2 = 500, .avanco_mm_min = 2000, .kerf_mm = 1.5, .pierce_delay_s = 0.4,
                      .potencia = 65, .altura_perfuracao_mm = 3.8, .altura_corte_mm = 1.5,
                      .fracao_avanco_lead = 0.5, .condicao_corte = "O2", .metodo_perfuracao = "rampa",
                      .observacao = "obs", .id_maquina = maquina->id});
  // Unlike the other repositories, this one leaves the given line untouched and returns a stored
  // copy that carries the id. Code that goes on using the original would still hold a line without
  // an id.
  LinhaDeCorte guardada = em([&](Sessao& s) { return CutChartRepository(s).salvar(linha); });
  EXPECT_FALSE(linha.id());
  ASSERT_TRUE(guardada.id());
  // The line is read back through the chart of its machine. The size is asserted first because the
  // next check indexes the first element.
  auto tabela = em([&](Sessao& s) { return CutChartRepository(s).tabela(*maquina->id); });
  ASSERT_EQ(tabela.size(), 1u);
  EXPECT_EQ(tabela.linhas[0], guardada);
  // The id is the only expected difference between the stored line and the given one, so it is
  // cleared before comparing.
  auto campos = guardada.campos();
  campos.id.reset();
  EXPECT_EQ(campos, linha.campos());

  // The hostile name contains a DROP TABLE for this table; finding the table still listed shows
  // that the text was stored as data and not run.
  EXPECT_EQ(consultar("SELECT name FROM sqlite_master WHERE name = 'chapa'"), (std::vector<std::string>{"chapa"}));
}

// Fields left unset become NULL in the columns, except the machine parameters, where an empty set
// is written as the JSON text `{}`. The helper joins the columns of a row with "|", hence
// "NULL|NULL".
TEST_F(Repositorios, NulosNasColunas) {
  auto material = guardar(std::make_shared<Material>(Material{.nome = "Aço"}));
  guardar(Sheet::criar({.largura_mm = 100, .altura_mm = 50}));
  auto maquina = std::make_shared<Machine>(Machine{.nome = "Laser"});
  em([&](Sessao& s) { MachineRepository(s).salvar(maquina); });
  EXPECT_EQ(consultar("SELECT observacoes, densidade_kg_m3 FROM material"), (std::vector<std::string>{"NULL|NULL"}));
  EXPECT_EQ(consultar("SELECT id_material FROM chapa"), (std::vector<std::string>{"NULL"}));
  EXPECT_EQ(consultar("SELECT parametros_json, fabricante FROM maquina"), (std::vector<std::string>{"{}|NULL"}));

  // A stored sheet saved again without its material keeps the stored one.
  auto com_material = guardar(Sheet::criar({.largura_mm = 100, .altura_mm = 50, .material = material}));
  // The first save gave the sheet its id, so the next one updates the same row. A missing material
  // therefore means "leave as is", and cannot be used to detach a sheet from its material.
  com_material->material = nullptr;
  guardar(com_material);
  EXPECT_EQ(consultar("SELECT id_material FROM chapa WHERE id_chapa = " + std::to_string(*com_material->id)),
            (std::vector<std::string>{std::to_string(*material->id)}));
}

// An id that matches no row must raise the same typed error in each repository, both on reading
// and on saving an object that already carries an id. The table is empty of such rows throughout,
// so 99 can never be found.
TEST_F(Repositorios, IdentificadorSemLinhaNaoEncontrado) {
  struct Caso {
    const char* entidade;
    // An empty `obter` means the repository is not checked for lookup by id; the loop skips it.
    std::function<void(Sessao&)> salvar, obter;
  };
  const Caso casos[] = {
      {"Material", [](Sessao& s) { MaterialRepository(s).salvar(std::make_shared<Material>(Material{.id = 99})); },
       [](Sessao& s) { MaterialRepository(s).obter(99); }},
      {"Chapa", [](Sessao& s) { SheetRepository(s).salvar(Sheet::criar({.largura_mm = 1, .altura_mm = 1, .id = 99})); },
       [](Sessao& s) { SheetRepository(s).obter(99); }},
      {"Perfil", [](Sessao& s) { ProfileRepository(s).salvar(Profile::criar({.nome = "T", .id = 99})); },
       [](Sessao& s) { ProfileRepository(s).obter(99); }},
      {"Barra", [](Sessao& s) { BarRepository(s).salvar(Bar::criar({.comprimento_mm = 1, .id = 99})); },
       [](Sessao& s) { BarRepository(s).obter(99); }},
      {"Máquina", [](Sessao& s) { MachineRepository(s).salvar(std::make_shared<Machine>(Machine{.id = 99})); },
       [](Sessao& s) { MachineRepository(s).obter(99); }},
      {"Ferramenta",
       [](Sessao& s) {
         // Needs a named variable because `salvar` writes the id back into the tool it is given.
         Tool t({.nome = "T", .id = 99});
         ToolRepository(s).salvar(t);
       },
       [](Sessao& s) { ToolRepository(s).obter(99); }},
      {"Linha da tabela de corte",
       [](Sessao& s) {
         // A machine id is given because a line without one is refused with a different error. No
         // machine is stored here, so the unknown line id has to be what gets reported.
         CutChartRepository(s).salvar(LinhaDeCorte({.material = "aço", .espessura_mm = 1, .id = 99, .id_maquina = 1}));
       },
       {}},
      {"Projeto",
       [](Sessao& s) {
         Project p;
         p.id = 99;
         ProjectRepository(s).salvar(p);
       },
       [](Sessao& s) { ProjectRepository(s).obter(99); }},
  };
  for (const auto& c : casos) {
    // Each function runs in its own unit of work, so the failure of the save cannot affect the
    // lookup after it.
    for (const auto& chamada : {c.salvar, c.obter}) {
      if (!chamada) continue;
      try {
        em(chamada);
        // Reached only if the call returned normally. Any other type of exception escapes the
        // catch and fails the test as well.
        ADD_FAILURE() << c.entidade << ": nothing raised";
      } catch (const EntityNotFoundError& e) {
        EXPECT_EQ(e.entity(), c.entidade);
        // The key is built from an explicit 64-bit integer so that it compares equal to the one
        // the repositories put in the error.
        EXPECT_EQ(e.key(), EntityNotFoundError::Chave(std::int64_t{99}));
        EXPECT_EQ(std::string(e.what()), std::string(c.entidade) + " de identificador 99 não encontrado.");
      }
    }
  }
  // Saving with an unknown id must not fall back to an insert, so these tables stay empty after
  // all the attempts.
  for (const char* tabela : {"material", "chapa", "perfil", "barra", "maquina", "ferramenta", "projeto"})
    EXPECT_EQ(quantas(tabela), 0) << tabela;
}

// An object's id decides between insert and update, so it must agree with what was really
// committed. The first half checks the update, the second that a failed unit of work takes back
// the ids it handed out.
TEST_F(Repositorios, SegundoSalvarAtualizaAMesmaLinhaEFalhaDevolveOId) {
  auto m = guardar(std::make_shared<Material>(Material{.nome = "Aço"}));
  const auto id = m->id;
  m->nome = "Aço 1020";
  guardar(m);
  EXPECT_EQ(m->id, id);
  EXPECT_EQ(consultar("SELECT id_material, nome FROM material"),
            (std::vector<std::string>{std::to_string(*id) + "|Aço 1020"}));

  auto novo = std::make_shared<Material>(Material{.nome = "Cobre"});
  Tool ferramenta({.nome = "Fresa"});
  // The exception comes after all three saves, so both inserts and the update had already been
  // carried out when the unit is undone.
  EXPECT_THROW(em([&](Sessao& s) {
                 MaterialRepository(s).salvar(novo);
                 ToolRepository(s).salvar(ferramenta);
                 m->nome = "outro";
                 MaterialRepository(s).salvar(m);
                 throw std::runtime_error("queda");
               }),
               PersistenceError);
  // The new objects lose the ids they got inside the failed unit, while `m` keeps its id because
  // its row was committed earlier.
  EXPECT_FALSE(novo->id);
  EXPECT_FALSE(ferramenta.id);
  EXPECT_EQ(m->id, id);
  // With the id cleared, this save inserts again. Had the old id stayed, it would be taken for an
  // update of a row that is not there. The total is then the first material plus this one.
  guardar(novo);
  EXPECT_EQ(quantas("material"), 2);
}

// Names sort by character code, not by the rules of the language: capitals come before small
// letters, and accented letters after the plain ones. So "Aluminio" precedes "Alumínio" (i before
// í), both precede "Aço" (l before ç), and "aço" comes after "Zinco".
TEST_F(Repositorios, ListasEmOrdemDeCodigoDeCaractere) {
  for (const char* nome : {"aço", "Zinco", "Aço", "Alumínio", "Aluminio"}) guardar(std::make_shared<Material>(Material{.nome = nome}));
  EXPECT_EQ(nomes(em([](Sessao& s) { return MaterialRepository(s).listar(); })),
            (Nomes{"Aluminio", "Alumínio", "Aço", "Zinco", "aço"}));
  EXPECT_EQ(em([](Sessao& s) { return MaterialRepository(s).buscar_por_nome("Aço"); })->nome, "Aço");
  // The search by name is exact, so a missing cedilla and a different case are enough to find
  // nothing, which is reported as an empty result and not as an error.
  EXPECT_FALSE(em([](Sessao& s) { return MaterialRepository(s).buscar_por_nome("aco"); }));

  // Tools sort by type, then diameter, then name. Among the straight end mills, "B" and "b" of 3
  // mm come before "a" of 6 mm although "a" has the lower letter.
  for (auto [nome, tipo, diametro] : std::vector<std::tuple<const char*, ToolType, double>>{
           {"b", ToolType::TOPO_RETO, 3},
           {"v", ToolType::V_BIT, 1},
           {"a", ToolType::TOPO_RETO, 6},
           {"B", ToolType::TOPO_RETO, 3},
           {"esfera", ToolType::TOPO_ESFERICO, 8}}) {
    Tool t({.nome = nome, .tipo = tipo, .diametro_mm = diametro, .angulo_v_graus = 90});
    em([&](Sessao& s) { ToolRepository(s).salvar(t); });
  }
  Nomes ferramentas;
  for (const auto& t : em([](Sessao& s) { return ToolRepository(s).listar(); })) ferramentas.push_back(t.nome);
  EXPECT_EQ(ferramentas, (Nomes{"esfera", "B", "b", "a", "v"}));
  EXPECT_EQ(em([](Sessao& s) { return ToolRepository(s).buscar_por_nome("b"); })->diametro_mm, 3.0);
  // The trailing space is not trimmed before comparing.
  EXPECT_FALSE(em([](Sessao& s) { return ToolRepository(s).buscar_por_nome("b "); }));
}

// A material in use cannot be deleted, but the two uses are refused differently: sheets get a
// message of their own, profiles the general database failure.
TEST_F(Repositorios, ExcluirMaterial) {
  auto usado = guardar(std::make_shared<Material>(Material{.nome = "Aço"}));
  auto do_perfil = guardar(std::make_shared<Material>(Material{.nome = "Alumínio"}));
  auto livre = guardar(std::make_shared<Material>(Material{.nome = "Cobre"}));
  guardar(Sheet::criar({.largura_mm = 100, .altura_mm = 50, .material = usado}));
  em([&](Sessao& s) { ProfileRepository(s).salvar(Profile::criar({.nome = "T", .material = do_perfil})); });

  EXPECT_EQ(mensagem_de_recusa<PersistenceError>([&] { em([&](Sessao& s) { MaterialRepository(s).excluir(*usado->id); }); }),
            "Não é possível excluir o material: há chapas cadastradas com ele.");
  // Only the prefix is compared because the text after it is the detail of the underlying failure.
  EXPECT_THAT(
      mensagem_de_recusa<PersistenceError>([&] { em([&](Sessao& s) { MaterialRepository(s).excluir(*do_perfil->id); }); }),
      StartsWith("Falha ao gravar no banco de dados: "));
  // Deleting an id that does not exist passes silently, unlike reading or saving one. Of the three
  // materials only the unused one goes, which leaves two.
  em([&](Sessao& s) {
    MaterialRepository(s).excluir(*livre->id);
    MaterialRepository(s).excluir(12345);
  });
  EXPECT_EQ(quantas("material"), 2);
}

// ---- Remnants and stock ----


TEST(RegistroDeSobra, MesmaMedidaSomaAoEstoque) {
  // Each case registers a remnant against a stored one of 900 x 350 x 3 mm. It joins that row if
  // the material is the same and each measure differs by at most 1 mm, with the sides compared in
  // either orientation. The first case turns the piece: 899.3 against 900, 350.8 against 350 and
  // 3.9 against 3 all fit, so stock 2 becomes 3. A thickness of 2.0 is exactly 1 mm off and still
  // joins; 4.1 is not.
  struct Caso {
    const char* nome;
    double largura, altura, espessura;
    int material;  // 0 the stored one, 1 another, 2 none
    // The first is the quantity of the new remnant, the second the stock already held by the
    // stored one. A quantity of 0 is added as 1, and a stored remnant with stock 0 can still be
    // matched.
    int quantidade, estoque_guardado;
    bool somou;
    std::int64_t estoque_final;
  };
  const Caso casos[] = {
      {"virada, dentro da folga", 350.8, 899.3, 3.9, 0, 1, 2, true, 3},
      {"espessura de 4,1 mm", 350, 900, 4.1, 0, 1, 2, false, 2},
      {"espessura de 2,0 mm no limite", 901, 351, 2.0, 0, 1, 2, true, 3},
      {"lado 1,2 mm maior", 901.2, 350, 3, 0, 1, 2, false, 2},
      {"outro material", 900, 350, 3, 1, 1, 2, false, 2},
      {"sem material", 900, 350, 3, 2, 1, 2, false, 2},
      {"quantidade 0 conta 1", 900, 350, 3, 0, 0, 2, true, 3},
      {"quantidade 3", 900, 350, 3, 0, 3, 2, true, 5},
      {"guardada com estoque 0", 900, 350, 3, 0, 1, 0, true, 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new database per case, otherwise a remnant added by one case could be matched by the next.
    Database banco(url_sqlite(":memory:"));
    banco.criar_schema();
    auto aluminio_ = aluminio();
    auto outro = std::make_shared<Material>(Material{.nome = "Aço"});
    auto guardada = Sheet::criar({.largura_mm = 900, .altura_mm = 350, .espessura_mm = 3, .material = aluminio_,
                                  .quantidade = c.estoque_guardado, .eh_sobra = true, .nome = "Sobra A"});
    // The materials are saved first because the sheet row refers to its material by id.
    banco.transacao([&](Sessao& s) {
      MaterialRepository(s).salvar(aluminio_);
      MaterialRepository(s).salvar(outro);
      SheetRepository(s).salvar(guardada);
    });
    // Indexed by the `material` field of the case, so the order must follow the comment there.
    MaterialPtr materiais[] = {aluminio_, outro, nullptr};
    auto nova = Sheet::criar({.largura_mm = c.largura, .altura_mm = c.altura, .espessura_mm = c.espessura,
                              .material = materiais[c.material], .quantidade = c.quantidade});
    // Takes the sheet by value of its contents and returns another object; the checks below
    // require that `nova` gets neither an id nor the remnant mark.
    SheetPtr registrada = banco.transacao([&](Sessao& s) { return SheetRepository(s).registrar_sobra(*nova); });
    auto todas = banco.transacao([](Sessao& s) { return SheetRepository(s).listar(); });

    EXPECT_FALSE(nova->id);
    EXPECT_FALSE(nova->eh_sobra);
    EXPECT_TRUE(registrada->eh_sobra);
    // One row means the quantity was added to the stored remnant, two that a new row was created.
    EXPECT_EQ(todas.size(), c.somou ? 1u : 2u);
    SheetPtr lida_guardada = banco.transacao([&](Sessao& s) { return SheetRepository(s).obter(*guardada->id); });
    EXPECT_EQ(lida_guardada->quantidade, c.estoque_final);
    if (c.somou) {
      EXPECT_EQ(registrada->id, guardada->id);
      EXPECT_EQ(registrada->nome, "Sobra A");
      // After a merge the stored name and measures win: the 350.8 x 899.3 piece is from then on
      // counted as 900 x 350.
      EXPECT_EQ(registrada->largura_mm, 900.0);
      EXPECT_EQ(registrada->quantidade, c.estoque_final);
    } else {
      EXPECT_NE(registrada->id, guardada->id);
      EXPECT_EQ(registrada->largura_mm, c.largura);
      EXPECT_EQ(registrada->quantidade, c.quantidade);
    }
  }
}

// Bars merge when the length differs by at most 1 mm and the profile matches by name, ignoring
// case and spaces. The profiles in the cases are unsaved, so an id cannot decide. The cases share
// one database and run in order, so a bar added by an earlier case stays there for the later ones.
TEST_F(Repositorios, RetalhoDeBarraPorComprimentoEPerfil) {
  auto tubo = em([](Sessao& s) { return ProfileRepository(s).salvar(Profile::criar({.nome = "Tubo 40x40x2"})); });
  auto com_perfil = guardar(Bar::criar({.comprimento_mm = 1500, .perfil = tubo, .quantidade = 1, .eh_sobra = true}));
  auto sem_perfil = guardar(Bar::criar({.comprimento_mm = 800, .quantidade = 0, .eh_sobra = true}));
  struct Caso {
    double comprimento;
    std::string perfil;  // empty: none
    // Holds the id of the bar that must receive the quantity; empty means that a new bar is
    // expected.
    std::optional<std::int64_t> somou_em;
  };
  const Caso casos[] = {
      {1500.9, "TUBO 40 X 40 X 2", *com_perfil->id},
      {1501.5, "Tubo 40x40x2", std::nullopt},
      {1500, "", std::nullopt},
      {799, "", *sem_perfil->id},
      {800, "Cantoneira", std::nullopt},
  };
  for (const auto& c : casos) {
    auto perfil = c.perfil.empty() ? nullptr : Profile::criar({.nome = c.perfil});
    auto nova = Bar::criar({.comprimento_mm = c.comprimento, .perfil = perfil, .quantidade = 1, .eh_sobra = true});
    BarPtr r = em([&](Sessao& s) { return BarRepository(s).registrar_sobra(*nova); });
    EXPECT_FALSE(nova->id);
    if (c.somou_em)
      EXPECT_EQ(r->id, c.somou_em) << c.comprimento;
    else
      EXPECT_TRUE(r->id != com_perfil->id && r->id != sem_perfil->id) << c.comprimento;
  }
  // Only 1500.9 joined this bar (1 + 1), and only 799 joined the one without a profile (0 + 1).
  // The other three cases each added a row to the two at the start, giving five.
  EXPECT_EQ(estoque("barra", *com_perfil->id), 2);
  EXPECT_EQ(estoque("barra", *sem_perfil->id), 1);
  EXPECT_EQ(quantas("barra"), 5);
}

// Stock is lowered only if the whole quantity is available; otherwise nothing changes and the
// message names the item, the stock and the need.
TEST_F(Repositorios, BaixarEstoque) {
  auto chapa = guardar(Sheet::criar({.largura_mm = 2000, .altura_mm = 1000, .quantidade = 1, .nome = "Chapa 'X'"}));
  EXPECT_EQ(mensagem_de_recusa<PersistenceError>(
                [&] { em([&](Sessao& s) { SheetRepository(s).baixar_estoque(*chapa->id, 2); }); }),
            "Estoque insuficiente da chapa 'Chapa 'X'': disponível 1, necessário 2.");
  EXPECT_EQ(estoque("chapa", *chapa->id), 1);
  // Within one unit of work the refusal lowers nothing either.
  em([&](Sessao& s) {
    // The refusal is caught inside the body, so the unit of work goes on and commits. The next
    // call, with its default quantity of 1, takes the last sheet, which proves that the refused 2
    // left the stock at 1.
    EXPECT_THROW(SheetRepository(s).baixar_estoque(*chapa->id, 2), PersistenceError);
    SheetRepository(s).baixar_estoque(*chapa->id);
  });
  EXPECT_EQ(estoque("chapa", *chapa->id), 0);

  // A row of an older version without a name is named by its identifier.
  executar("INSERT INTO chapa (id_chapa, largura_mm, altura_mm, espessura_mm, margem_mm, quantidade_estoque, eh_sobra, "
           "criado_em) VALUES (40, 10, 10, 1, 0, 0, 0, '2026-01-01 00:00:00.000000')");
  EXPECT_EQ(mensagem_de_recusa<PersistenceError>([&] { em([](Sessao& s) { SheetRepository(s).baixar_estoque(40); }); }),
            "Estoque insuficiente da chapa '40': disponível 0, necessário 1.");
  // A missing row is reported as not found, not as insufficient stock.
  EXPECT_THROW(em([](Sessao& s) { SheetRepository(s).baixar_estoque(41); }), EntityNotFoundError);

  auto ilimitada = guardar(Bar::criar({.comprimento_mm = 6000, .quantidade = ILIMITADO}));
  auto contada = guardar(Bar::criar({.comprimento_mm = 6000, .quantidade = 2, .nome = "Barra B"}));
  em([&](Sessao& s) { BarRepository(s).baixar_estoque(*ilimitada->id, 5); });
  // Unlimited stock is stored as -1. Taking 5 must leave that value alone, since subtracting would
  // turn the marker into a meaningless -6.
  EXPECT_EQ(estoque("barra", *ilimitada->id), -1);
  EXPECT_EQ(mensagem_de_recusa<PersistenceError>(
                [&] { em([&](Sessao& s) { BarRepository(s).baixar_estoque(*contada->id, 3); }); }),
            "Estoque insuficiente da barra 'Barra B': disponível 2, necessário 3.");
  // Taking exactly what is left is allowed and brings the stock to 0.
  em([&](Sessao& s) { BarRepository(s).baixar_estoque(*contada->id, 2); });
  EXPECT_EQ(estoque("barra", *contada->id), 0);
}

// The names expected below run from the smallest sheet to the largest; in this data the remnants
// are also the smallest ones.
TEST_F(Repositorios, ListagensDeChapas) {
  guardar(Sheet::criar({.largura_mm = 1000, .altura_mm = 1000, .quantidade = 0, .nome = "A"}));
  guardar(Sheet::criar({.largura_mm = 500, .altura_mm = 500, .quantidade = 2, .nome = "B"}));
  guardar(Sheet::criar({.largura_mm = 300, .altura_mm = 300, .quantidade = 1, .eh_sobra = true, .nome = "R1"}));
  guardar(Sheet::criar({.largura_mm = 200, .altura_mm = 200, .quantidade = 0, .eh_sobra = true, .nome = "R2"}));
  guardar(Sheet::criar(
      {.largura_mm = 400, .altura_mm = 400, .quantidade = 1, .margem_mm = 100, .eh_sobra = true, .nome = "R3"}));
  em([&](Sessao& s) {
    SheetRepository r(s);
    EXPECT_EQ(nomes(r.listar()), (Nomes{"R2", "R1", "R3", "B", "A"}));
    // Available means stock other than zero, which drops R2 and A.
    EXPECT_EQ(nomes(r.listar({.apenas_disponiveis = true})), (Nomes{"R1", "R3", "B"}));
    // `sobras` has three states: left unset it lists both kinds, false only full sheets, true only
    // remnants.
    EXPECT_EQ(nomes(r.listar({.sobras = false})), (Nomes{"B", "A"}));
    EXPECT_EQ(nomes(r.listar({.sobras = true})), (Nomes{"R2", "R1", "R3"}));
    // Leaves out the used-up R2, which the plain filter above still lists.
    EXPECT_EQ(nomes(r.listar_sobras()), (Nomes{"R1", "R3"}));
    // R3's usable area is 200 x 200 once its margin is taken.
    EXPECT_EQ(nomes(r.listar_sobras(50000)), (Nomes{"R1"}));
  });
}

TEST_F(Repositorios, ListagensDeBarrasEPerfis) {
  auto tubo = em([](Sessao& s) { return ProfileRepository(s).salvar(Profile::criar({.nome = "Tubo 40x40x2"})); });
  auto cantoneira = em([](Sessao& s) { return ProfileRepository(s).salvar(Profile::criar({.nome = "Cantoneira"})); });
  guardar(Bar::criar({.comprimento_mm = 6000, .perfil = tubo, .quantidade = ILIMITADO, .nome = "estoque"}));
  guardar(Bar::criar({.comprimento_mm = 3000, .perfil = tubo, .quantidade = 0, .nome = "zerada"}));
  guardar(Bar::criar({.comprimento_mm = 900, .perfil = tubo, .quantidade = 1, .eh_sobra = true, .nome = "tubo"}));
  guardar(Bar::criar({.comprimento_mm = 400, .quantidade = 1, .eh_sobra = true, .nome = "sem perfil"}));
  guardar(Bar::criar({.comprimento_mm = 700, .perfil = cantoneira, .quantidade = 2, .eh_sobra = true, .nome = "cant"}));
  guardar(Bar::criar({.comprimento_mm = 100, .perfil = tubo, .quantidade = 0, .eh_sobra = true, .nome = "gasto"}));
  em([&](Sessao& s) {
    BarRepository r(s);
    EXPECT_EQ(nomes(r.listar()), (Nomes{"gasto", "sem perfil", "cant", "tubo", "zerada", "estoque"}));
    // The unlimited bar holds -1 and must count as available, so a filter written as "greater than
    // zero" would lose it.
    EXPECT_EQ(nomes(r.listar({.apenas_disponiveis = true, .sobras = false})), (Nomes{"estoque"}));
    EXPECT_EQ(nomes(r.listar_sobras()), (Nomes{"sem perfil", "cant", "tubo"}));
    // For bars the minimum is a length in millimetres: 400 falls out, 700 and 900 stay.
    EXPECT_EQ(nomes(r.listar_sobras(500)), (Nomes{"cant", "tubo"}));
    // Profile names are compared by their letters and digits, ignoring case, so this text matches
    // "Tubo 40x40x2". Remnants without a profile are kept whatever profile is asked for.
    EXPECT_EQ(nomes(r.listar_sobras(0, std::string("tubo 40 X 40 x 2!"))), (Nomes{"sem perfil", "tubo"}));
    // Nothing is left of this text as a key, so the profile filter has no effect.
    EXPECT_EQ(nomes(r.listar_sobras(0, std::string("--"))), (Nomes{"sem perfil", "cant", "tubo"}));
    EXPECT_EQ(r.listar().back()->perfil->nome, "Tubo 40x40x2");

    ProfileRepository perfis(s);
    // The spelling differs but the key is the same, so the stored profile comes back and no row is
    // added.
    EXPECT_EQ(perfis.obter_ou_criar(Profile::criar({.nome = "TUBO 40 x 40 x 2"}))->id, tubo->id);
    auto novo = perfis.obter_ou_criar(Profile::criar({.nome = "Barra chata"}));
    EXPECT_TRUE(novo->id);
    // A name without letters or digits has no key: every call stores a new profile.
    perfis.obter_ou_criar(Profile::criar({.nome = "--"}));
    perfis.obter_ou_criar(Profile::criar({.nome = "--"}));
    // The hyphen sorts before the letters, and the tube appears once, under its first spelling.
    EXPECT_EQ(nomes(perfis.listar()), (Nomes{"--", "--", "Barra chata", "Cantoneira", "Tubo 40x40x2"}));
  });
}

// ---- Cut charts ----

TEST_F(Repositorios, TabelaDeCorteSubstituidaInteira) {
  // Replacing a chart must affect one machine only, so a second machine holds a line of its own as
  // a control.
  auto maquina = std::make_shared<Machine>(Machine{.nome = "Plasma"});
  auto outra = std::make_shared<Machine>(Machine{.nome = "Outra"});
  em([&](Sessao& s) {
    MachineRepository(s).salvar(maquina);
    MachineRepository(s).salvar(outra);
  });
  // Lines carry an id of 5 and machine 77 by default, both wrong on purpose: `substituir` must
  // ignore them and use the machine it is called with.
  auto linha = [](const char* material, double espessura, double area, std::optional<std::int64_t> maquina_ = 77) {
    return LinhaDeCorte(
        {.material = material, .espessura_mm = espessura, .area_minima_mm2 = area, .id = 5, .id_maquina = maquina_});
  };
  em([&](Sessao& s) {
    CutChartRepository(s).substituir(*outra->id, {linha("aço", 1, 0)});
  });
  // The lines are given out of order and must come back sorted by material in character-code
  // order, then by thickness, then by minimum area.
  auto guardadas = em([&](Sessao& s) {
    return CutChartRepository(s).substituir(
        *maquina->id, {linha("aço", 3, 0), linha("Zinco", 1, 0), linha("Aço", 3, 500), linha("Aço", 3, 0), linha("Aço", 1, 0)});
  });
  std::vector<std::string> ordem;
  std::set<std::int64_t> ids;  // every given line carried 5: each stored one has its own
  for (const auto& l : guardadas) {
    EXPECT_EQ(l.id_maquina(), maquina->id);
    ids.insert(*l.id());
    ordem.push_back(l.material() + " " + texto_curto(l.espessura_mm()) + " " + texto_curto(l.area_minima_mm2()));
  }
  EXPECT_EQ(ordem, (std::vector<std::string>{"Aço 1 0", "Aço 3 0", "Aço 3 500", "Zinco 1 0", "aço 3 0"}));
  EXPECT_EQ(ids.size(), 5u);

  // A single save takes the machine from the line itself, so a line without one is refused.
  EXPECT_EQ(mensagem_de_recusa<PersistenceError>(
                [&] { em([&](Sessao& s) { CutChartRepository(s).salvar(linha("aço", 1, 0, std::nullopt)); }); }),
            "Linha de tabela de corte sem maquina: salve a maquina antes.");
  em([&](Sessao& s) {
    CutChartRepository c(s);
    // An empty list is a valid replacement and clears the chart; the other machine's line must
    // survive it.
    EXPECT_TRUE(c.substituir(*maquina->id, {}).empty());
    EXPECT_TRUE(c.tabela(*maquina->id).vazia());
    EXPECT_EQ(c.tabela(*outra->id).size(), 1u);
    MachineRepository(s).excluir(*outra->id);
  });
  // The first chart was emptied above, and the control line went together with its machine, so no
  // line is left without an owner.
  EXPECT_EQ(quantas("linha_de_corte"), 0);
}

}  // namespace
}  // namespace ravelin
