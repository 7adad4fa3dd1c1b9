/*
 * Validates, stores and seeds materials through `MaterialRepository`, with one `leitura` or
 * `transacao` for each operation. Saving checks the name before the transaction opens. Seeding
 * walks a constant table inside a single transaction and calls the repository directly, skipping
 * names it finds there.
 */
#include "services/material_service.h"

#include <string>

#include "core/exceptions.h"
#include "core/texto.h"
#include "persistence/database.h"
#include "persistence/repositorios.h"

namespace ravelin {

namespace {

// Holds only literals and numbers, which lets the table be `constexpr`; a `Material` object is
// built from a row only when that row is inserted.
struct MaterialDeFabrica {
  const char* nome;
  double densidade_kg_m3;
  double custo_por_m2;
  const char* observacoes;
};

// Their names carry the family hints that link the standard sheet sizes to them.
constexpr MaterialDeFabrica MATERIAIS_DE_FABRICA[] = {
    {"Aço carbono 1020", 7850, 95, "Chapa preta — corte a plasma/laser"},
    {"Aço inox 304", 8000, 320, "Acabamento escovado"},
    {"Aço inox 316", 8000, 380, "Resistência química superior — uso naval/alimentício"},
    {"Aço galvanizado", 7850, 130, "Chapa zincada — resistente à corrosão, uso externo"},
    {"Aço Corten", 7850, 145, "Pátina protetora — arquitetura e decoração"},
    {"Chapa xadrez", 7850, 115, "Piso antiderrapante — passarelas e rampas"},
    {"Alumínio 5052", 2680, 210, "Boa conformabilidade"},
    {"Alumínio composto (ACM)", 1500, 155, "Fachadas e letreiros"},
    {"Latão", 8500, 460, "Acabamento decorativo — sinalização e artesanato"},
    {"Cobre", 8960, 540, "Alta condutividade — elétrica e decoração"},
    {"MDF cru", 750, 45, "Marcenaria — router CNC"},
    {"MDP", 700, 42, "Móveis planejados"},
    {"OSB", 650, 55, "Construção civil e marcenaria"},
    {"Compensado 15 mm", 600, 70, "Marcenaria"},
    {"Compensado naval", 650, 95, "Resistente à umidade — uso externo/náutico"},
    {"Acrílico", 1190, 180, "Corte a laser CO2"},
    {"Polipropileno (PP)", 905, 90, "Corte a laser — embalagens e dispositivos"},
    {"Nylon (poliamida)", 1140, 260, "Peça técnica — engrenagens e buchas"},
    {"PVC expandido", 550, 95, "Sinalização e comunicação visual"},
    {"EVA", 150, 32, "Artesanato e brindes — corte a laser"},
};

}  // namespace

// A null pointer selects the process-wide database; otherwise the service shares ownership of the
// one given.
MaterialService::MaterialService(std::shared_ptr<Database> db) : db_(db ? std::move(db) : obter_database()) {}

// Trimming serves the test alone: a name of blanks is refused, but an accepted name goes to the
// repository untrimmed. `material` must not be null.
MaterialPtr MaterialService::salvar(const MaterialPtr& material) {
  if (aparar(material->nome).empty()) throw ValidationError("Informe o nome do material.");
  return db_->transacao([&](Sessao& s) { return MaterialRepository(s).salvar(material); });
}

std::vector<MaterialPtr> MaterialService::listar() {
  return db_->leitura([](Sessao& s) { return MaterialRepository(s).listar(); });
}

MaterialPtr MaterialService::obter(std::int64_t id_material) {
  return db_->leitura([&](Sessao& s) { return MaterialRepository(s).obter(id_material); });
}

void MaterialService::excluir(std::int64_t id_material) {
  db_->transacao([&](Sessao& s) { MaterialRepository(s).excluir(id_material); });
}

// Stored materials are left untouched, so prices or densities the user changed survive another
// run. With only "Cobre" stored, the other 19 of the 20 rows are inserted and returned; a further
// run returns an empty list.
std::vector<MaterialPtr> MaterialService::semear_padroes() {
  return db_->transacao([](Sessao& s) {
    MaterialRepository materiais(s);
    std::vector<MaterialPtr> inseridos;
    for (const auto& m : MATERIAIS_DE_FABRICA) {
      // Inside the unit of work, so entries inserted earlier in this call are found too.
      if (materiais.buscar_por_nome(m.nome)) continue;
      // Fields not named here keep the defaults of `Material`. Designated initialisers must follow
      // the declaration order of its members, so reordering that struct affects this call.
      inseridos.push_back(materiais.salvar(std::make_shared<Material>(Material{.nome = m.nome,
                                                                               .densidade_kg_m3 = m.densidade_kg_m3,
                                                                               .custo_por_m2 = m.custo_por_m2,
                                                                               .observacoes = m.observacoes})));
    }
    return inseridos;
  });
}

}  // namespace ravelin
