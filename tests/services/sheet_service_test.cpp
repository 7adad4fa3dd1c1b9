/*
 * Exercises SheetService against a real database and checks the rows it leaves behind as well as
 * the objects it returns. The fixture stores one material first, then helpers put sheets in stock,
 * turn them into the copies a layout holds, and cut a strip from them so that the remnant's size
 * is known beforehand. Most tests call the service and then read table chapa with plain SQL, which
 * shows whether a failed call was rolled back. Stock, remnants and seeded catalogue sizes all
 * share that table, told apart by eh_sobra and the quantity, so the row counts include whatever a
 * test stored earlier.
 */
#include "services/sheet_service.h"

#include <gtest/gtest.h>

#include "../core/recusa.h"
#include "banco_em_pasta.h"
#include "core/log.h"
#include "core/part.h"
#include "core/project.h"
#include "persistence/repositorios.h"
#include "services/material_service.h"

namespace ravelin {
namespace {

// servico takes banco when the fixture object is constructed, which happens before SetUp, so the
// base class must provide banco by then.
class SheetServiceTeste : public teste::BancoEmPasta {
 protected:
  // The base goes first because salvar needs the database ready. The result of salvar is dropped,
  // so the tests rely on aco itself carrying the stored id afterwards.
  void SetUp() override {
    BancoEmPasta::SetUp();
    MaterialService(banco).salvar(aco);
  }

  SheetPtr estocada(double w, double h, int quantidade, const std::string& nome = "") {
    return servico.salvar(Sheet::criar(
        {.largura_mm = w, .altura_mm = h, .espessura_mm = 3, .material = aco, .quantidade = quantidade, .nome = nome}));
  }
  // What a run hands a layout: a copy of quantity 1 of the stock item, identifier kept.
  static SheetPtr consumida(const SheetPtr& s) {
    return s->copy([](SheetCampos& c) { c.quantidade = 1; });
  }
  // A 400 mm wide strip taken from the left: the rest of the sheet is one remnant.
  static Layout com_faixa(const SheetPtr& chapa, int numero = 1) {
    // The strip is as tall as the sheet and sits at the origin, so a 1000 × 1000 sheet leaves 600
    // × 1000 and a sheet 400 wide leaves nothing.
    return Layout{.sheet = chapa,
                  .placements = {Placement(Part::retangular("Faixa", 400, chapa->altura_mm), 0, 0)},
                  .numero = numero};
  }
  // Reads the row instead of s->quantidade, so the answer does not depend on what the object in
  // memory says. The id is dereferenced, so s must be a stored sheet.
  std::int64_t estoque(const SheetPtr& s) {
    return inteiro("SELECT quantidade_estoque FROM chapa WHERE id_chapa = " + std::to_string(*s->id));
  }
  std::int64_t sobras_guardadas() { return quantas("chapa", "eh_sobra <> 0"); }

  MaterialPtr aco = std::make_shared<Material>(Material{.nome = "Aço carbono 1020"});
  // With no kerf, remnant sizes are plain differences, 1000 - 400 = 600, and can be compared
  // exactly.
  NestingConfig sem_kerf = NestingConfig(NestingConfigCampos{.kerf_mm = 0});
  SheetService servico{banco};
};

TEST_F(SheetServiceTeste, BaixarEstoqueTiraUmaUnidadePorChapaNumaUnidadeDeTrabalho) {
  SheetPtr duas = estocada(1000, 1000, 2);
  SheetPtr uma = estocada(2000, 1000, 1, "Chapa 2 × 1 m");
  // Has no id, so there is no row to lower: it must pass through baixar_estoque without an error.
  SheetPtr digitada = Sheet::criar({.largura_mm = 500, .altura_mm = 500});

  // Two copies of one item count as two units although each has quantity 1: 2 - 1 - 1 = 0.
  servico.baixar_estoque({consumida(duas), digitada, consumida(duas)});
  EXPECT_EQ(estoque(duas), 0);

  // The second unit is compared with what the first left.
  EXPECT_EQ(mensagem_de_recusa<PersistenceError>([&] {
              servico.baixar_estoque({consumida(uma), consumida(uma)});
            }),
            "Estoque insuficiente da chapa 'Chapa 2 × 1 m': disponível 0, necessário 1.");
  // The first unit had brought the stock to 0 when the second was refused; back at 1, it shows
  // that the whole call is undone.
  EXPECT_EQ(estoque(uma), 1);

  SheetPtr apagada = estocada(300, 300, 5);
  servico.excluir(*apagada->id);
  // uma is valid and listed ahead of the deleted sheet, so its stock staying at 1 shows that one
  // missing row cancels the entire list.
  EXPECT_THROW(servico.baixar_estoque({uma, apagada}), EntityNotFoundError);
  EXPECT_EQ(estoque(uma), 1);
}

TEST_F(SheetServiceTeste, ConfirmarJobBaixaOEstoqueERegistraAsSobras) {
  SheetPtr estoque_a = estocada(1000, 1000, 2);
  SheetPtr digitada = Sheet::criar({.largura_mm = 1000, .altura_mm = 500, .espessura_mm = 3});
  // Must exist before confirmar_job runs, or the message checked at the end would not be captured.
  CapturaDeLog log;

  const auto guardadas = servico.confirmar_job({com_faixa(consumida(estoque_a), 1), com_faixa(digitada, 2)}, sem_kerf);

  EXPECT_EQ(estoque(estoque_a), 1);
  // The remnants come back in layout order, which the indexes below depend on: first the 600 ×
  // 1000 from stock, then the one from the typed sheet.
  ASSERT_EQ(guardadas.size(), 2u);
  EXPECT_EQ(guardadas[0]->largura_mm, 600);
  EXPECT_EQ(guardadas[0]->altura_mm, 1000);
  EXPECT_EQ(guardadas[0]->material->id, aco->id);
  // A remnant inherits its sheet's material, and the typed sheet has none.
  EXPECT_EQ(guardadas[1]->material, nullptr);
  for (const auto& s : guardadas) EXPECT_TRUE(s->id && s->eh_sobra && !s->id_sobra_origem);
  EXPECT_EQ(sobras_guardadas(), 2);
  // Confirming a job does not store the typed sheet itself, just its remnant.
  EXPECT_FALSE(digitada->id);
  EXPECT_TRUE(log.contem("Registradas 2 sobra(s) reaproveitavel(is)."));
}

TEST_F(SheetServiceTeste, ConfirmarJobQueFalhaNoMeioNaoMudaEstoqueNemSobras) {
  SheetPtr estoque_a = estocada(1000, 1000, 1);
  SheetPtr estoque_b = estocada(1200, 1000, 1);
  // Already in the library: the first layout's remnant would raise its stock.
  SheetPtr guardada = servico.registrar_sobras_selecionadas(
      {Sheet::criar({.largura_mm = 600, .altura_mm = 1000, .espessura_mm = 3, .material = aco})})[0];
  // The second layout's sheet names a material row that does not exist: its remnant breaks
  // the foreign key after both stocks were lowered and the first remnant registered.
  SheetPtr sem_linha = consumida(estoque_b)->copy(
      [](SheetCampos& c) { c.material = std::make_shared<Material>(Material{.nome = "Fantasma", .id = 9999}); });

  const std::string erro = mensagem_de_recusa<PersistenceError>([&] {
    servico.confirmar_job({com_faixa(consumida(estoque_a), 1), com_faixa(sem_linha, 2)}, sem_kerf);
  });
  EXPECT_TRUE(erro.starts_with("Falha ao gravar no banco de dados: ")) << erro;
  EXPECT_NE(erro.find("FOREIGN KEY"), std::string::npos) << erro;
  // Both stocks and the stored remnant must read as before the call, which holds only if lowering
  // stock and registering remnants share one transaction.
  EXPECT_EQ(estoque(estoque_a), 1);
  EXPECT_EQ(estoque(estoque_b), 1);
  EXPECT_EQ(estoque(guardada), 1);
  EXPECT_EQ(sobras_guardadas(), 1);

  // A shortage refuses the job before any remnant is registered.
  SheetPtr esgotada = estocada(1500, 1000, 0, "Esgotada");
  // The copy in the layout says quantity 1, yet the refusal reports 0 available: the stored row
  // decides, not the object.
  EXPECT_EQ(mensagem_de_recusa<PersistenceError>([&] { servico.confirmar_job({com_faixa(consumida(esgotada))}); }),
            "Estoque insuficiente da chapa 'Esgotada': disponível 0, necessário 1.");
  EXPECT_EQ(sobras_guardadas(), 1);
}

TEST_F(SheetServiceTeste, SobraEquivalenteSomaEstoqueEDiferenteViraLinha) {
  const MaterialPtr outro = std::make_shared<Material>(Material{.nome = "MDF cru"});
  MaterialService(banco).salvar(outro);
  const MaterialPtr sem_id = std::make_shared<Material>(Material{.nome = "Aço carbono 1020"});
  struct Caso {
    const char* nome;
    double largura, altura, espessura;
    MaterialPtr material;
    int quantidade;
    std::int64_t estoque_guardado;  // the stored remnant's stock afterwards
  };
  // Measured against a stored 1200.5 × 399.4 × 6.8 with stock 1. Sides off by 0.5 and 0.6 and a
  // thickness off by 0.8 still match, while 6.8 - 5.7 = 1.1 and 399.4 - 398.3 = 1.1 do not. A
  // match adds the quantity, 1 + 3 = 4, and a quantity of 0 adds one. The last case has the same
  // name as aco but no id, so a name alone is no match.
  const Caso casos[] = {
      {"lados trocados dentro da tolerância", 400, 1200, 6, aco, 1, 2},
      {"quantidade somada", 399.4, 1200.5, 6.8, aco, 3, 4},
      {"quantidade zero conta uma", 1200, 400, 7.5, aco, 0, 2},
      {"espessura fora da tolerância", 400, 1200, 5.7, aco, 1, 1},
      {"lado fora da tolerância", 398.3, 1200, 6.8, aco, 1, 1},
      {"outro material", 400, 1200, 6, outro, 1, 1},
      {"sem material", 400, 1200, 6, nullptr, 1, 1},
      {"material não guardado conta como nenhum", 400, 1200, 6, sem_id, 1, 1},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Empties the table so that a remnant from the previous case cannot match, and the count below
    // is exactly 1 or 2.
    executar("DELETE FROM chapa");
    SheetPtr guardada = servico.registrar_sobras_selecionadas(
        {Sheet::criar({.largura_mm = 1200.5, .altura_mm = 399.4, .espessura_mm = 6.8, .material = aco})})[0];
    SheetPtr nova = Sheet::criar({.largura_mm = caso.largura,
                                  .altura_mm = caso.altura,
                                  .espessura_mm = caso.espessura,
                                  .material = caso.material,
                                  .quantidade = caso.quantidade});

    const auto r = servico.registrar_sobras_selecionadas({nova});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(estoque(guardada), caso.estoque_guardado);
    // The stored remnant starts at 1, so a higher stock means the new one was merged into it.
    const bool somou = caso.estoque_guardado > 1;
    EXPECT_EQ(sobras_guardadas(), somou ? 1 : 2);
    EXPECT_EQ(r[0]->id == guardada->id, somou);
    if (somou) {
      // After a merge the returned sheet has the stored measures and orientation, not those passed
      // in.
      EXPECT_EQ(r[0]->largura_mm, 1200.5);
    }
    EXPECT_TRUE(r[0]->eh_sobra);
    // The caller's sheet stays as it was; the id and the remnant flag appear on the returned one.
    EXPECT_FALSE(nova->id);
    EXPECT_FALSE(nova->eh_sobra);
  }
}

TEST_F(SheetServiceTeste, NadaARegistrarNaoAbreOBanco) {
  // SQLite does not create missing directories, so opening this path fails. Constructing Database
  // must not open it yet; the listar call at the end proves that a real access does throw.
  SheetService sem_banco(std::make_shared<Database>(url_sqlite(pasta / "nao-existe" / "ravelin.db")));
  EXPECT_TRUE(sem_banco.registrar_sobras_selecionadas({}).empty());
  // A sheet covered edge to edge leaves nothing to register.
  SheetPtr cheia = Sheet::criar({.largura_mm = 400, .altura_mm = 400});
  EXPECT_TRUE(sem_banco.registrar_sobras({com_faixa(cheia)}, sem_kerf).empty());
  EXPECT_THROW(sem_banco.listar(), PersistenceError);
}

TEST_F(SheetServiceTeste, RegistrarSobrasDosLayoutsRespeitaOMaximoPorChapa) {
  SheetPtr chapa = estocada(3000, 3000, 1);
  // Four walls across the sheet leave five separate free strips.
  Layout l{.sheet = consumida(chapa), .placements = {}, .numero = 1};
  // Walls 100 wide at these positions leave four gaps of 500, such as 600 to 1100, and a last one
  // of 600, from 2400 to 3000.
  for (double x : {500.0, 1100.0, 1700.0, 2300.0})
    l.placements.push_back(Placement(Part::retangular("Parede", 100, 3000), x, 0));
  const NestingConfig uma_por_chapa(NestingConfigCampos{.kerf_mm = 0, .maximo_sobras_por_chapa = 1});
  const NestingConfig seis_por_chapa(NestingConfigCampos{.kerf_mm = 0, .maximo_sobras_por_chapa = 6});

  // Shown with their place on the sheet: four at most, whatever the configuration allows.
  EXPECT_EQ(servico.identificar_sobras({l}, seis_por_chapa).size(), 4u);
  // Identifying remnants writes nothing.
  EXPECT_EQ(sobras_guardadas(), 0);
  EXPECT_EQ(servico.registrar_sobras({l}, uma_por_chapa).size(), 1u);
  // Five strips exist, so a limit of 6 yields 5. One of them was already stored by the call above
  // and still counts, since the result has one entry per remnant, not per new row.
  EXPECT_EQ(servico.registrar_sobras({l}, seis_por_chapa).size(), 5u);
  // Registering remnants leaves the source sheet's stock alone, unlike confirmar_job.
  EXPECT_EQ(estoque(chapa), 1);
}

TEST_F(SheetServiceTeste, SemearMedidasPadraoLigaOPrimeiroMaterialDeCadaFamilia) {
  // The fixture's material is the factory table's first, already stored.
  std::vector<MaterialPtr> materiais = MaterialService(banco).semear_padroes();
  // Put at the front because order decides which material of a family is linked; the catalogue's
  // steel sizes below expect this one.
  materiais.insert(materiais.begin(), aco);
  const auto inseridas = servico.semear_padroes(materiais);

  ASSERT_EQ(inseridas.size(), 16u);
  // Rows of the catalogue and the material of their family, first of the factory table.
  struct Caso {
    std::size_t linha;
    const char* nome;
    double largura, altura, espessura;
    const char* material;
  };
  for (const Caso& c :
       {Caso{0, "Chapa 2 × 1 m", 2000, 1000, 3.0, "Aço carbono 1020"},
        Caso{5, "Chapa 6 × 1,5 m", 6000, 1500, 8, "Aço carbono 1020"}, Caso{6, "MDF padrão", 2750, 1840, 12, "MDF cru"},
        Caso{10, "Compensado 8 × 4 pés", 2440, 1220, 15, "OSB"},
        Caso{11, "Acrílico 2 × 1 m", 2000, 1000, 6, "Acrílico"},
        Caso{14, "PVC 3 × 2 m", 3000, 2000, 5, "Polipropileno (PP)"},
        Caso{15, "ACM 8 × 4 pés", 2440, 1220, 4, "Alumínio composto (ACM)"}}) {
    SCOPED_TRACE(c.nome);
    const SheetPtr& s = inseridas[c.linha];
    EXPECT_EQ(s->nome, c.nome);
    EXPECT_EQ(s->largura_mm, c.largura);
    EXPECT_EQ(s->altura_mm, c.altura);
    EXPECT_EQ(s->espessura_mm, c.espessura);
    ASSERT_TRUE(s->material);
    EXPECT_EQ(s->material->nome, c.material);
    // A seeded size is a catalogue entry with nothing in stock.
    EXPECT_EQ(s->quantidade, 0);
    EXPECT_TRUE(s->id);
  }
  EXPECT_EQ(quantas("chapa", "id_material IS NULL"), 0);

  // Seeding again finds all sizes present and inserts none.
  EXPECT_TRUE(servico.semear_padroes(materiais).empty());
  EXPECT_EQ(quantas("chapa"), 16);
}

TEST_F(SheetServiceTeste, SemearPulaMedidaJaGuardadaMesmoComoSobra) {
  // The middle thickness of the first size, to one decimal, stored as a remnant.
  servico.registrar_sobras_selecionadas(
      {Sheet::criar({.largura_mm = 2000.04, .altura_mm = 1000, .espessura_mm = 3.04})});
  const MaterialPtr couro = std::make_shared<Material>(Material{.nome = "Couro"});
  const MaterialPtr inox = std::make_shared<Material>(Material{.nome = "Inox escovado"});

  const auto inseridas = servico.semear_padroes({couro, inox, aco});

  // 2000.04 and 3.04 round to 2000.0 and 3.0, so the first of the 16 sizes is skipped. The stored
  // remnant has no material, so material plays no part in that comparison. The indexes below are
  // therefore one less than the catalogue row: 5 here is row 6.
  ASSERT_EQ(inseridas.size(), 15u);
  EXPECT_EQ(inseridas[0]->nome, "Chapa 3 × 1,2 m");
  EXPECT_EQ(inseridas[0]->material, inox);  // the first material of its family
  EXPECT_EQ(inseridas[5]->nome, "MDF padrão");
  EXPECT_EQ(inseridas[5]->material, nullptr);  // no material of that family given
  EXPECT_EQ(quantas("chapa"), 16);
}

TEST_F(SheetServiceTeste, ExcluirRecusaChapaDeUmJobGuardado) {
  SheetPtr usada = estocada(1000, 1000, 1);
  SheetPtr livre = estocada(500, 500, 1);
  Project p;
  p.nome = "Mesa";
  PartPtr faixa = Part::retangular("Faixa", 400, 1000);
  p.parts = {faixa};
  NestingResult r;
  r.layouts = {Layout{.sheet = usada, .placements = {Placement(faixa, 0, 0)}, .numero = 1}};
  p.result = r;
  // Saving the project makes its layout refer to the row of usada, and that reference is what
  // blocks the deletion below.
  banco->transacao([&](Sessao& s) { ProjectRepository(s).salvar(p); });

  EXPECT_THROW(servico.excluir(*usada->id), PersistenceError);
  servico.excluir(*livre->id);
  // Deleting an id that is already gone is accepted silently.
  EXPECT_NO_THROW(servico.excluir(*livre->id));
  EXPECT_EQ(quantas("chapa"), 1);
}

}  // namespace
}  // namespace ravelin
