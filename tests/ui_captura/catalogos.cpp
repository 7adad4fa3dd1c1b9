// The catalogue editors: the cut-chart grid, the tool form in millimetres and inches and the tool library over a
// store of its own, seeded with the factory catalogue.
#include <QComboBox>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "captura.h"
#include "persistence/database.h"
#include "persistence/dados.h"
#include "services/machine_service.h"
#include "services/tool_service.h"
#include "ui/cut_chart_dialog.h"
#include "ui/tool_library.h"

namespace ravelin::captura {

namespace {

// One store for the whole run, in the isolated data folder.
std::shared_ptr<Database> banco_da_captura() {
  // The lambda runs once, on the first call; later calls return the same database, so the seeding
  // is not repeated and all scenes see the same rows.
  static std::shared_ptr<Database> banco = [] {
    const char* dados = std::getenv("XDG_DATA_HOME");
    // Falls back to the system's temporary folder when the variable is unset.
    const std::filesystem::path pasta = dados ? dados : std::filesystem::temp_directory_path();
    auto b = std::make_shared<Database>(url_sqlite(pasta / "captura-catalogos.db"));
    b->criar_schema();
    ToolService(b).semear_padroes();
    MachineService maquinas(b);
    const auto semeadas = maquinas.semear_padroes();
    // `front()` is valid only on a non-empty list, so the chart is written just when this call
    // seeded machines.
    if (!semeadas.empty()) {
      // Takes the columns that vary between rows and fixes the rest, such as 0.5 s of pierce delay
      // and 1.5 mm of cutting height. An empty `kerf` leaves that field unset.
      auto linha = [](const char* material, double espessura, QualidadeDeCorte q, double area, double avanco,
                      std::optional<double> kerf, const char* obs) {
        return LinhaDeCorte({.material = material, .espessura_mm = espessura, .qualidade = q, .area_minima_mm2 = area,
                             .avanco_mm_min = avanco, .kerf_mm = kerf, .pierce_delay_s = 0.5, .potencia = 45,
                             .altura_perfuracao_mm = 3.8, .altura_corte_mm = 1.5, .fracao_avanco_lead = 0.5,
                             .condicao_corte = "O2", .metodo_perfuracao = "parado", .observacao = obs});
      };
      // The first three rows share material and 3 mm thickness: the second differs in quality, the
      // third has the first one's quality but a minimum area of 500 mm². The grid thus shows rows
      // told apart by each key, and two with no kerf.
      maquinas.salvar_tabela_de_corte(
          semeadas.front()->id,
          {linha("Aço carbono", 3, QualidadeDeCorte::MEDIA, 0, 2800, 1.6, ""),
           linha("Aço carbono", 3, QualidadeDeCorte::ALTA_QUALIDADE, 0, 2100, 1.5, "bico 45 A"),
           linha("Aço carbono", 3, QualidadeDeCorte::MEDIA, 500, 1400, std::nullopt, "furos pequenos"),
           linha("Inox 304", 1.5, QualidadeDeCorte::ALTA_VELOCIDADE, 0, 4200, 1.2, ""),
           linha("Alumínio", 6, QualidadeDeCorte::MARCACAO, 0, 6000, std::nullopt, "só marcação")});
    }
    return b;
  }();
  return banco;
}

// The figures are in inches, as the 1/4 in the name and the first 0.25 show; in millimetres that
// is 6.35.
Tool fresa_em_polegada() {
  return Tool::imperial("Fresa 1/4 compressão", 0.25, 0.25, 0.875,
                        ToolCampos{.helice = Helice::COMPRESSAO, .materiais_indicados = "MDF, compensado"});
}

}  // namespace

void registrar_cenas_dos_catalogos(std::vector<Cena>& cenas) {
  cenas.push_back({"tabela_de_corte", [] {
                     auto servico = std::make_shared<MachineService>(banco_da_captura());
                     const auto todas = servico->listar();
                     // Stays null if no machine has a chart, and the dialog is then opened with
                     // null. The loop doesn't stop at the first match, so with several the last
                     // one listed is used.
                     MachinePtr com_tabela;
                     for (const auto& m : todas)
                       if (!servico->tabela_de_corte(m->id).vazia()) com_tabela = m;
                     return std::make_unique<TabelaDeCorteDialog>(nullptr, servico, com_tabela);
                   }});
  cenas.push_back({"ferramenta_mm", [] { return std::make_unique<FerramentaDialog>(); }});
  cenas.push_back({"ferramenta_polegada", [] { return std::make_unique<FerramentaDialog>(nullptr, fresa_em_polegada()); }});
  // The diameter is given in millimetres although the unit is inches: 12.7 mm is half an inch.
  cenas.push_back({"ferramenta_v_bit", [] {
                     return std::make_unique<FerramentaDialog>(
                         nullptr, Tool(ToolCampos{.nome = "V 60°", .tipo = ToolType::V_BIT, .diametro_mm = 12.7,
                                                  .angulo_v_graus = 60.0, .unidade = Unit::INCH}));
                   }});
  cenas.push_back({"biblioteca_ferramentas", [] {
                     auto b = std::make_unique<BibliotecaFerramentasDialog>(nullptr,
                                                                            std::make_shared<ToolService>(banco_da_captura()));
                     // Selects the second row, counted from zero, while building, so this scene
                     // needs no step after showing.
                     b->tabela->selectRow(1);
                     return b;
                   }});
}

}  // namespace ravelin::captura
