// The sheet and bar remnant panels, empty and with a run's remnants, and both libraries over
// a store in a temporary folder with a few stored remnants.
#include <memory>

#include "../security/pasta_temporaria.h"
#include "captura.h"
#include "persistence/dados.h"
#include "persistence/database.h"
#include "services/bar_service.h"
#include "services/material_service.h"
#include "services/sheet_service.h"
#include "ui/linear_remnants_panel.h"
#include "ui/remnants_panel.h"

namespace ravelin::captura {

namespace {

// Fills the sheet and bar remnant windows with fixed data. Estoque builds a database in a
// temporary folder and stores a few remnants through the services; estoque() shares that single
// instance among the scenes. The panels get their rows straight from sobra and retalho through
// definir_sobras, while the two library dialogs receive a service and read from the store. The
// scenes of empty panels never touch the store.
struct Estoque {
  teste::PastaTemporaria pasta;
  // The members depend on this order: the folder must exist before the database opens in it, and
  // the services take the database. Destruction runs backwards, so the folder is the last member
  // to go.
  std::shared_ptr<Database> banco = std::make_shared<Database>(url_sqlite(pasta / "ravelin.db"));
  std::shared_ptr<SheetService> chapas = std::make_shared<SheetService>(banco);
  std::shared_ptr<BarService> barras = std::make_shared<BarService>(banco);
  MaterialPtr mdf = std::make_shared<Material>(Material{.nome = "MDF branco"});
  ProfilePtr tubo = Profile::criar({.nome = "Tubo 30x30"});

  Estoque() {
    // The tables have to exist before the first save below.
    banco->criar_schema();
    // Replaced by what the service returns, so the sheet registered next and the panel scene both
    // use the saved material. This must stay ahead of the sheets.
    mdf = MaterialService(banco).salvar(mdf);
    // The rows differ on purpose in what they show: with and without a material, single and
    // repeated, whole and fractional sizes such as 820.5 and 2.5.
    chapas->registrar_sobras_selecionadas(
        {Sheet::criar({.largura_mm = 1200, .altura_mm = 380, .espessura_mm = 6, .quantidade = 2, .eh_sobra = true}),
         Sheet::criar({.largura_mm = 600, .altura_mm = 500, .espessura_mm = 15, .material = mdf, .eh_sobra = true}),
         Sheet::criar(
             {.largura_mm = 820.5, .altura_mm = 410, .espessura_mm = 2.5, .quantidade = 4, .eh_sobra = true})});
    barras->registrar_sobras_selecionadas(
        {Bar::criar({.comprimento_mm = 1200, .perfil = tubo, .quantidade = 3, .eh_sobra = true}),
         Bar::criar({.comprimento_mm = 640, .quantidade = 1, .eh_sobra = true})});
  }
};

// Built on the first call and kept until the process ends, so whatever one scene changes in the
// store is seen by later ones. If the constructor throws, the next call tries again.
Estoque& estoque() {
  static Estoque e;
  return e;
}

// The size is given twice, to the remnant and to its sheet, and must agree. The contour is passed
// separately and nothing here derives one from the other; left out, it stays empty.
Sobra sobra(double largura, double altura, int numero_chapa, MaterialPtr material, Contour contorno = {}) {
  return {.largura_mm = largura,
          .altura_mm = altura,
          .sheet = Sheet::criar(
              {.largura_mm = largura, .altura_mm = altura, .espessura_mm = 6, .material = material, .eh_sobra = true}),
          .numero_chapa = numero_chapa,
          .contorno = std::move(contorno)};
}

SobraLinear retalho(int numero_barra, double inicio, double comprimento, ProfilePtr perfil) {
  return {.numero_barra = numero_barra,
          .inicio_mm = inicio,
          .comprimento_mm = comprimento,
          .bar = Bar::criar({.comprimento_mm = comprimento, .perfil = perfil, .quantidade = 1, .eh_sobra = true})};
}

// Returns the concrete panel type, not a QWidget, so that a scene can still call definir_sobras.
// Both constructor arguments are null, so the panel works without a parent or a service.
template <class Painel>
std::unique_ptr<Painel> painel(const char* titulo) {
  auto p = std::make_unique<Painel>(nullptr, nullptr);
  p->setWindowTitle(titulo);
  p->resize(760, 360);
  return p;
}

}  // namespace

void registrar_cenas_das_sobras(std::vector<Cena>& cenas) {
  cenas.push_back({"sobras_vazio", [] { return painel<SobrasPanel>("Sobras"); }});
  cenas.push_back({"sobras", [] {
                     auto p = painel<SobrasPanel>("Sobras");
                     const MaterialPtr mdf = estoque().mdf;
                     p->definir_sobras(
                         {sobra(1200, 380, 1, nullptr), sobra(600, 500, 3, mdf),
                          sobra(800, 400, 3, mdf, {{0, 0}, {1000, 0}, {1000, 400}, {800, 400}, {800, 700}, {0, 700}})});
                     return p;
                   }});
  cenas.push_back({"retalhos_vazio", [] { return painel<SobrasLinearesPanel>("Retalhos"); }});
  cenas.push_back({"retalhos", [] {
                     auto p = painel<SobrasLinearesPanel>("Retalhos");
                     const ProfilePtr tubo = estoque().tubo;
                     // Each start plus length gives 6000 mm, as with 4660.4 + 1339.6, so every
                     // remnant is the tail of a 6 m bar. Change both numbers together. The last
                     // one has no profile, to show that case.
                     p->definir_sobras({retalho(2, 4660.4, 1339.6, tubo), retalho(5, 5000.4, 999.6, tubo),
                                        retalho(11, 3120, 2880, nullptr)});
                     return p;
                   }});
  // Each dialog shares ownership of its service with the store.
  cenas.push_back(
      {"biblioteca_sobras", [] { return std::make_unique<BibliotecaSobrasDialog>(nullptr, estoque().chapas); }});
  cenas.push_back({"biblioteca_retalhos",
                   [] { return std::make_unique<BibliotecaSobrasLinearesDialog>(nullptr, estoque().barras); }});
}

}  // namespace ravelin::captura
