/*
 * Keeps machines and their cut charts through the repositories, each store access running inside a
 * `leitura` for reads or a `transacao` for writes. Name, dialect and duplicate-row checks come
 * before the write opens. The chart methods build on one another: an import parses the CSV, joins
 * it to the stored rows if asked, and hands the list to `salvar_tabela_de_corte`, which checks it
 * and replaces the chart. An export reads through `tabela_de_corte`. Seeding turns the factory
 * table into machines and gives them straight to the repository, not through `salvar`.
 */
#include "services/machine_service.h"

#include <map>
#include <set>
#include <tuple>

#include "core/csv.h"
#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/process_profiles.h"
#include "core/texto.h"
#include "exporters/exporters.h"
#include "exporters/gcode/registro.h"
#include "persistence/database.h"
#include "persistence/repositorios.h"

namespace ravelin {

namespace {

// Rows are brace-initialised by position, so the field order here is the column order of the
// table. The last two fields default to empty text and may be left out, but a row that gives
// `codigos` must still write "" for `observacoes`.
struct DeFabrica {
  const char* nome;
  ProcessType processo;
  const char* dialeto;
  double kerf_mm;
  double corte_mm_min;
  double deslocamento_mm_min;
  double potencia;
  double area_x_mm;
  double area_y_mm;
  Parametros parametros;
  const char* observacoes = "";
  const char* codigos = "";
};

// The table is a function-local static: it is built once, on the first call, and so does not
// depend on the initialisation order of other source files. The row order is the order in which
// `semear_padroes` inserts.
const std::vector<DeFabrica>& FABRICA() {
  static const std::vector<DeFabrica> t = {
      {"Laser CO2 1390 (placa GRBL)", ProcessType::LASER, "GRBL", 0.15, 1200, 6000, 800, 1300, 900,
       {{"laser_dinamico", true}},
       "Laser CO2 com placa GRBL. Se a sua máquina é Ruida (RDWorks / LightBurn), exporte em SVG ou DXF e abra no "
       "LightBurn."},
      {"Laser de diodo / router hobby (grblHAL)", ProcessType::LASER, "GRBL_HAL", 0.12, 900, 5000, 1000, 400, 400,
       {{"laser_dinamico", true}}},
      {"Router CNC 1325 (Mach3, PC dedicado)", ProcessType::ROUTER_CNC, "MACH3", 6.0, 3500, 8000, 100, 1300, 2500,
       {{"rpm", std::int64_t{18000}}, {"z_seguranca_mm", std::int64_t{10}}, {"passes", std::int64_t{2}}}},
      {"Router CNC 1325 (NcStudio/Weihong, pendrive)", ProcessType::ROUTER_CNC, "NCSTUDIO", 6.0, 3000, 6000, 100,
       1300, 2500,
       {{"rpm", std::int64_t{18000}}, {"z_seguranca_mm", std::int64_t{10}}, {"passes", std::int64_t{2}}},
       "",
       "Mesa de vácuo: informe aqui os códigos do manual da sua máquina e cadastre-os em Parâmetros como "
       "codigo_vacuo_liga / codigo_vacuo_desliga (variam por fabricante: M10/M11, M62/M63...)."},
      {"Plasma CNC 1500x3000 (Mach3/LinuxCNC)", ProcessType::PLASMA, "PLASMA_GENERICO", 1.8, 2600, 10000, 100, 1500,
       3000,
       {{"pierce_delay_s", 0.5},
        {"altura_perfuracao_mm", 3.8},
        {"altura_corte_mm", 1.5},
        {"lead_in_mm", 6.0},
        {"usar_thc", true}},
       "",
       "THC: os códigos M10/M11 são o caso mais comum, mas variam por controladora. Confirme no manual antes do "
       "primeiro corte."},
      {"Plasma CNC de entrada (DSP AKZ250/A11, pendrive)", ProcessType::PLASMA, "DSP_PLASMA", 1.6, 2200, 8000, 100,
       1500, 3000,
       // Its THC stays off, as its notes say: the plasma profile would switch it on, and the
       // dialect refuses THC without the codes, which vary by firmware.
       {{"pierce_delay_s", 0.6},
        {"altura_perfuracao_mm", 4.0},
        {"altura_corte_mm", 1.5},
        {"lead_in_mm", 6.0},
        {"usar_thc", false}},
       "",
       "Este perfil nasce SEM acionar o THC, porque o código varia por firmware. Para usar THC, informe "
       "codigo_thc_liga e codigo_thc_desliga em Parâmetros e marque usar_thc."},
      {"Recortadora de vinil (Roland/Graphtec, HPGL)", ProcessType::KNIFE, "FACA_GCODE", 0.0, 1800, 6000, 100, 1200,
       50000,
       {{"offset_lamina_mm", 0.25},
        {"overcut_mm", 0.5},
        {"canto_faca", std::string("arraste")},
        {"forca_faca", std::int64_t{80}},
        {"velocidade_faca_cm_s", std::int64_t{30}}},
       "Exporte em HPGL/PLT (a maioria aceita), GP-GL se a máquina for Graphtec em modo nativo, ou DMPL se for "
       "Summa. O kerf é zero: a lâmina não remove material. Confira o offset da lâmina no painel — se a máquina já "
       "compensa, marque canto_faca = nenhum."},
      {"Mesa de corte de tecido / couro (faca em G-code)", ProcessType::KNIFE, "FACA_GCODE", 0.0, 6000, 15000, 100,
       1600, 3000,
       {{"offset_lamina_mm", 0.5},
        {"overcut_mm", 1.0},
        {"canto_faca", std::string("levantar")},
        {"passes_faca", std::int64_t{1}},
        {"profundidade_lamina_mm", 2.0},
        {"z_giro_mm", 2.0},
        {"z_seguranca_mm", 15.0}},
       "Cabeçote tangencial ou oscilante em pórtico CNC. Couro grosso e papelão de parede dupla pedem passes_faca "
       "= 2 ou 3. Para risco de confecção, exporte também em DXF-AAMA: é o formato que Gerber, Lectra, Optitex e "
       "Audaces leem.",
       "Mesa de vácuo e faca oscilante costumam ter M-codes próprios. Anote-os aqui — eles viajam no cabeçalho do "
       "programa."},
  };
  return t;
}

// Copies the row's values first and lets the process profile fill the gaps afterwards. The profile
// is looked up from the machine under construction, so that call must stay below the assignments.
MachinePtr maquina_de_fabrica(const DeFabrica& f) {
  auto m = std::make_shared<Machine>();
  m->nome = f.nome;
  m->tipo_processo = f.processo;
  m->dialeto_controlador = f.dialeto;
  m->kerf_padrao_mm = f.kerf_mm;
  m->velocidade_corte_mm_min = f.corte_mm_min;
  m->velocidade_deslocamento_mm_min = f.deslocamento_mm_min;
  m->potencia_padrao = f.potencia;
  m->area_util_x_mm = f.area_x_mm;
  m->area_util_y_mm = f.area_y_mm;
  m->observacoes = f.observacoes;
  m->observacoes_mcodes_proprietarios = f.codigos;
  m->parametros = f.parametros;
  // A key the row already sets wins over the profile's. The DSP_PLASMA row gives `usar_thc` as
  // false, so `contem` finds the key and the profile's value is passed over; leaving the key out
  // of the row would let the profile decide.
  for (const auto& [chave, valor] : perfil_da_maquina(m.get()).parametros_iniciais)
    if (!m->parametros.contem(chave)) m->parametros.definir(chave, valor);
  return m;
}

// Registers the exporters before asking, because the lookup can only find dialects that are
// already registered. Returns silently for a known dialect and throws for any other.
void exigir_dialeto(const std::string& dialeto) {
  registrar_exportadores();
  if (dialeto_registrado(dialeto)) return;
  // The message lists the keys and drops the labels, since a key is what `dialeto_controlador` has
  // to hold.
  std::vector<std::string> chaves;
  for (const auto& [chave, rotulo] : available_post_processors()) chaves.push_back(chave);
  throw ValidationError("Dialeto '" + dialeto + "' sem post-processor. Disponíveis: " + juntar(chaves, ", ") + ".");
}

}  // namespace

// The pointer is tested before it is moved from, so a given database is taken over and a null one
// falls back to `obter_database`. Sharing ownership keeps the database alive as long as the
// service.
MachineService::MachineService(std::shared_ptr<Database> db) : db_(db ? std::move(db) : obter_database()) {}

// The name is trimmed only for the test: "   " is refused, while "  Laser " passes and goes to the
// repository with its blanks. `machine` is dereferenced at once and must not be null.
MachinePtr MachineService::salvar(const MachinePtr& machine) {
  if (aparar(machine->nome).empty()) throw ValidationError("Informe o nome da máquina.");
  exigir_dialeto(machine->dialeto_controlador);
  return db_->transacao([&](Sessao& s) { return MachineRepository(s).salvar(machine); });
}

std::vector<MachinePtr> MachineService::listar() {
  return db_->leitura([](Sessao& s) { return MachineRepository(s).listar(); });
}

MachinePtr MachineService::obter(std::int64_t id_maquina) {
  return db_->leitura([&](Sessao& s) { return MachineRepository(s).obter(id_maquina); });
}

void MachineService::excluir(std::int64_t id_maquina) {
  db_->transacao([&](Sessao& s) { MachineRepository(s).excluir(id_maquina); });
}

// Registers first, as `exigir_dialeto` does, so the list offered and the check made on saving draw
// on the same registry.
std::vector<std::pair<std::string, std::string>> MachineService::dialetos_disponiveis() {
  registrar_exportadores();
  return available_post_processors();
}

TabelaDeCorte MachineService::tabela_de_corte(std::optional<std::int64_t> id_maquina) {
  if (!id_maquina) return TabelaDeCorte();
  return db_->leitura([&](Sessao& s) { return CutChartRepository(s).tabela(*id_maquina); });
}

// Two rows clash when material key, thickness, quality and minimum area all agree; a difference in
// any one of them lets both stand. Thickness and area are rounded to three decimals, so 3.0001 and
// 3.0004 mm count as the same 3 mm. Stops at the first clash.
void MachineService::conferir_duplicatas(const std::vector<LinhaDeCorte>& linhas) {
  using Chave = std::tuple<std::string, double, QualidadeDeCorte, double>;
  // Maps each key to the position, counted from 1, of the first row that had it.
  std::map<Chave, std::size_t> vistas;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    const LinhaDeCorte& l = linhas[i];
    const Chave chave{l.chave_material(), arredondar(l.espessura_mm(), 3), l.qualidade(),
                      arredondar(l.area_minima_mm2(), 3)};
    // `emplace` leaves an existing entry alone, so on a clash `onde` still points at the earlier
    // row. If rows 1 and 3 share a key, the message names 1 and 3.
    auto [onde, nova] = vistas.emplace(chave, i + 1);
    if (nova) continue;
    throw ValidationError("A tabela de corte tem duas linhas para '" + l.material() + "' " +
                          texto_curto(l.espessura_mm()) + " mm (" + std::string(label(l.qualidade())) +
                          ", area minima " + texto_curto(l.area_minima_mm2()) + " mm2): linhas " +
                          std::to_string(onde->second) + " e " + std::to_string(i + 1) +
                          ". Apague uma ou mude o piso de area.");
  }
}

// The whole list is checked before the transaction opens, so a clash leaves the stored chart as it
// was.
std::vector<LinhaDeCorte> MachineService::salvar_tabela_de_corte(std::optional<std::int64_t> id_maquina,
                                                                 const std::vector<LinhaDeCorte>& linhas) {
  conferir_duplicatas(linhas);
  return db_->transacao([&](Sessao& s) {
    CutChartRepository tabela(s);
    if (id_maquina) return tabela.substituir(*id_maquina, linhas);
    // Rows bound to no machine: the repository refuses them, inside the unit of work.
    for (const auto& l : linhas) {
      // Both identifiers are cleared so that a row copied from some machine's chart cannot carry
      // that binding, or its old identity, into the repository.
      LinhaDeCorte::Campos c = l.campos();
      c.id.reset();
      c.id_maquina.reset();
      tabela.salvar(LinhaDeCorte(std::move(c)));
    }
    // An empty list skips the loop and ends here. The type is spelled out because both returns of
    // the lambda must deduce to the same one.
    return std::vector<LinhaDeCorte>{};
  });
}

// The byte order mark is removed before parsing so that it cannot become part of the first header
// name. With an identifier, the rows read are bound to that machine, whatever the text said.
std::vector<LinhaDeCorte> MachineService::importar_tabela_de_corte(std::optional<std::int64_t> id_maquina,
                                                                   std::string_view texto_csv, bool substituir) {
  std::vector<LinhaDeCorte> lidas = ler_csv(sem_bom(texto_csv));
  if (id_maquina) lidas = para_maquina(lidas, *id_maquina);
  if (substituir) return salvar_tabela_de_corte(id_maquina, lidas);
  // Appending is also a full replacement: stored and new rows form one list, so a clash between
  // them is caught as well. Row numbers in the error count that joined list: with 10 stored rows,
  // the second row read is number 12.
  std::vector<LinhaDeCorte> todas = tabela_de_corte(id_maquina).linhas;
  todas.insert(todas.end(), lidas.begin(), lidas.end());
  return salvar_tabela_de_corte(id_maquina, todas);
}

std::string MachineService::exportar_tabela_de_corte(std::optional<std::int64_t> id_maquina) {
  return escrever_csv(tabela_de_corte(id_maquina).ordenada());
}

// Can be run again: names already stored are skipped, so a factory machine the user has edited
// keeps its values. One that was renamed no longer matches and is inserted anew under its factory
// name.
std::vector<MachinePtr> MachineService::semear_padroes() {
  std::vector<MachinePtr> novas;
  for (const auto& f : FABRICA()) novas.push_back(maquina_de_fabrica(f));
  return db_->transacao([&](Sessao& s) {
    MachineRepository repositorio(s);
    std::set<std::string> nomes;
    for (const auto& m : repositorio.listar()) nomes.insert(m->nome);
    std::vector<MachinePtr> inseridas;
    for (const auto& m : novas) {
      // The insertion both tests and records the name, so a name repeated within the factory table
      // would go in only once.
      if (!nomes.insert(m->nome).second) continue;
      inseridas.push_back(repositorio.salvar(m));
    }
    return inseridas;
  });
}

}  // namespace ravelin
