/*
 * Holds one row of settings per cutting process and answers lookups by process, by stored text or
 * by machine. The lookups all end in a scan of a single table, built on first use and never
 * changed afterwards, so the references they return stay valid until the program exits. A missing
 * machine, an absent process or an unknown text falls back to laser instead of failing. Callers
 * who need their own data get a copy of the whole table.
 */
#include "core/process_profiles.h"

#include <algorithm>
#include <stdexcept>

#include "core/enum_tabela.h"

namespace ravelin {

namespace {

using detalhe::LinhaEnum;

// The third column, the label, is empty because only `valor` is generated for this enum below.
// More rows than the written size fail to compile, but fewer leave blank entries at the end, so
// change both together.
const std::array<LinhaEnum<CampoMaquina>, 21> CAMPOS_MAQUINA{{
    {CampoMaquina::KERF, "kerf", ""},
    {CampoMaquina::POTENCIA, "potencia", ""},
    {CampoMaquina::LEAD_IN, "lead_in_mm", ""},
    {CampoMaquina::LEAD_OUT, "lead_out_mm", ""},
    {CampoMaquina::LEAD_FORMA, "lead_forma", ""},
    {CampoMaquina::PIERCE_DELAY, "pierce_delay_s", ""},
    {CampoMaquina::ALTURA_PERFURACAO, "altura_perfuracao_mm", ""},
    {CampoMaquina::ALTURA_CORTE, "altura_corte_mm", ""},
    {CampoMaquina::USAR_THC, "usar_thc", ""},
    {CampoMaquina::CODIGOS_THC, "codigos_thc", ""},
    {CampoMaquina::CODIGOS_TOCHA, "codigos_tocha", ""},
    {CampoMaquina::METODO_PERFURACAO, "metodo_perfuracao", ""},
    {CampoMaquina::LASER_DINAMICO, "laser_dinamico", ""},
    {CampoMaquina::Z_SEGURANCA, "z_seguranca_mm", ""},
    {CampoMaquina::OFFSET_LAMINA, "offset_lamina_mm", ""},
    {CampoMaquina::OVERCUT, "overcut_mm", ""},
    {CampoMaquina::CANTO_FACA, "canto_faca", ""},
    {CampoMaquina::VELOCIDADE_FACA, "velocidade_faca_cm_s", ""},
    {CampoMaquina::PASSES_FACA, "passes_faca", ""},
    {CampoMaquina::PROFUNDIDADE_LAMINA, "profundidade_lamina_mm", ""},
    {CampoMaquina::Z_GIRO, "z_giro_mm", ""},
}};

const std::array<LinhaEnum<FormaLead>, 2> FORMAS{{
    {FormaLead::RETO, "reto", "Reta (segmento em ângulo)"},
    {FormaLead::ARCO, "arco", "Em arco (tangente ao contorno)"},
}};

const std::array<LinhaEnum<FamiliaFerramenta>, 5> FAMILIAS{{
    {FamiliaFerramenta::FRESA, "fresa", "Fresa"},
    {FamiliaFerramenta::CONSUMIVEL_PLASMA, "consumivel_plasma", "Consumível de plasma (bico e eletrodo)"},
    {FamiliaFerramenta::LAMINA, "lamina", "Lâmina"},
    {FamiliaFerramenta::BICO_LASER, "bico_laser", "Bico e lente de laser"},
    {FamiliaFerramenta::BICO_ABRASIVO, "bico_abrasivo", "Bico e abrasivo de jato"},
}};

using CM = CampoMaquina;
using V = ValorParametro;

// Rows are filled by position, in the order the fields of PerfilDeProcesso are declared.
// Neighbouring fields often share a type, so two swapped numbers or booleans still compile and
// silently change the profile. Laser must stay first: the lookup falls back on the front row.
std::vector<PerfilDeProcesso> construir_tabela() {
  std::vector<PerfilDeProcesso> t;
  t.push_back({ProcessType::LASER,
               {CM::KERF, CM::POTENCIA, CM::LEAD_IN, CM::LEAD_OUT, CM::LEAD_FORMA, CM::PIERCE_DELAY,
                CM::LASER_DINAMICO},
               "Potência do laser (S):",
               "",
               std::nullopt,
               std::nullopt,
               true,
               1.5,
               3.0,
               FormaLead::ARCO,
               true,
               true,
               150.0,
               false,
               1.0,
               Parametros{{"laser_dinamico", V(true)}}});
  // The starting lead-in of 6 mm equals the lead floor. The automatic length exceeds that floor
  // once the kerf passes 1.5 mm, since the factor is 4.
  t.push_back({ProcessType::PLASMA,
               {CM::KERF, CM::POTENCIA, CM::LEAD_IN, CM::LEAD_OUT, CM::LEAD_FORMA, CM::PIERCE_DELAY,
                CM::ALTURA_PERFURACAO, CM::ALTURA_CORTE, CM::CODIGOS_TOCHA, CM::Z_SEGURANCA, CM::USAR_THC,
                CM::CODIGOS_THC},
               "Corrente de corte:",
               " A",
               std::nullopt,
               FamiliaFerramenta::CONSUMIVEL_PLASMA,
               true,
               6.0,
               4.0,
               FormaLead::ARCO,
               true,
               true,
               150.0,
               false,
               1.5,
               Parametros{{"pierce_delay_s", V(0.5)},
                          {"altura_perfuracao_mm", V(3.8)},
                          {"altura_corte_mm", V(1.5)},
                          {"lead_in_mm", V(6.0)},
                          {"usar_thc", V(true)}}});
  // The form shows no THC field for this process, so the starting parameters set `usar_thc` to
  // false explicitly.
  t.push_back(
      {ProcessType::WATERJET,
       {CM::KERF, CM::POTENCIA, CM::LEAD_IN, CM::LEAD_OUT, CM::LEAD_FORMA, CM::PIERCE_DELAY,
        CM::ALTURA_PERFURACAO, CM::ALTURA_CORTE, CM::CODIGOS_TOCHA, CM::Z_SEGURANCA, CM::METODO_PERFURACAO},
       "Pressão de trabalho:",
       " bar",
       std::nullopt,
       FamiliaFerramenta::BICO_ABRASIVO,
       true,
       6.0,
       4.0,
       FormaLead::ARCO,
       true,
       true,
       150.0,
       false,
       1.0,
       Parametros{{"usar_thc", V(false)}, {"lead_in_mm", V(6.0)}}});
  // With `usa_lead` false the automatic lead length is 0 whatever the kerf, so the two lead
  // numbers are not read there. The two zeros further down turn off the stable-size and
  // smallest-hole checks.
  t.push_back({ProcessType::ROUTER_CNC,
               {CM::KERF, CM::POTENCIA, CM::Z_SEGURANCA},
               "Rotação do spindle:",
               " rpm",
               std::string("rpm"),
               FamiliaFerramenta::FRESA,
               false,
               0.0,
               0.0,
               FormaLead::RETO,
               false,
               true,
               0.0,
               false,
               0.0,
               Parametros{{"rpm", V(std::int64_t{18000})}, {"z_seguranca_mm", V(10.0)}}});
  // The kerf is fixed at zero, which is why KERF is missing from the fields shown. Tabs are off as
  // well, unlike in the other four rows.
  t.push_back({ProcessType::KNIFE,
               {CM::POTENCIA, CM::OFFSET_LAMINA, CM::OVERCUT, CM::CANTO_FACA, CM::VELOCIDADE_FACA,
                CM::PASSES_FACA, CM::PROFUNDIDADE_LAMINA, CM::Z_GIRO, CM::Z_SEGURANCA},
               "Força da lâmina:",
               "",
               std::string("forca_faca"),
               FamiliaFerramenta::LAMINA,
               false,
               0.0,
               0.0,
               FormaLead::RETO,
               false,
               false,
               0.0,
               true,
               0.0,
               Parametros{{"offset_lamina_mm", V(0.25)},
                          {"overcut_mm", V(0.5)},
                          {"canto_faca", V(std::string("arraste"))},
                          {"z_giro_mm", V(2.0)}}});
  return t;
}

const std::vector<PerfilDeProcesso>& tabela() {
  // A local static is built once, on the first call, even when several threads arrive together,
  // and is ready for code that runs during static initialisation.
  static const std::vector<PerfilDeProcesso> t = construir_tabela();
  return t;
}

}  // namespace

RAVELIN_ENUM_VALOR(CampoMaquina, CAMPOS_MAQUINA)
RAVELIN_ENUM_VALOR(FormaLead, FORMAS)
RAVELIN_ENUM_LABEL(FormaLead, FORMAS)
RAVELIN_ENUM_VALOR(FamiliaFerramenta, FAMILIAS)
RAVELIN_ENUM_LABEL(FamiliaFerramenta, FAMILIAS)

bool PerfilDeProcesso::mostra(CampoMaquina campo) const {
  return std::find(campos.begin(), campos.end(), campo) != campos.end();
}

double PerfilDeProcesso::comprimento_lead_mm(double kerf_mm) const {
  if (!usa_lead) return 0.0;
  // A negative kerf counts as 0, leaving the floor. For laser (floor 1.5, factor 3), a kerf of 0.2
  // gives max(1.5, 0.6) = 1.5 mm, and a kerf of 0.8 gives 2.4 mm.
  return std::max(lead_minimo_mm, lead_fator_kerf * std::max(0.0, kerf_mm));
}

const PerfilDeProcesso& perfil_de(std::optional<ProcessType> processo) {
  ProcessType p = processo.value_or(ProcessType::LASER);
  for (const auto& perfil : tabela())
    if (perfil.processo == p) return perfil;
  // Reached only by a process value that has no row; it keeps the returned reference valid.
  return tabela().front();
}

const PerfilDeProcesso& perfil_de(std::string_view processo) {
  try {
    return perfil_de(de_texto<ProcessType>(processo));
  } catch (const std::invalid_argument&) {
    // Only the invalid_argument raised for an unknown text becomes the laser profile; other
    // exceptions pass on to the caller.
    return perfil_de(std::nullopt);
  }
}

const PerfilDeProcesso& perfil_da_maquina(const Machine* machine) {
  return perfil_de(machine ? std::optional(machine->tipo_processo) : std::nullopt);
}

std::vector<std::pair<ProcessType, PerfilDeProcesso>> todos_os_perfis() {
  std::vector<std::pair<ProcessType, PerfilDeProcesso>> out;
  // Rows are copied, so a caller may edit the result without altering the shared table.
  for (const auto& perfil : tabela()) out.emplace_back(perfil.processo, perfil);
  return out;
}

}  // namespace ravelin
