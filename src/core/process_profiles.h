#pragma once
// One fixed table saying, for each cutting process, what a machine of it has, what it
// demands of a job and the parameter values it starts with. The machine form, the tool
// path, the plasma dialects and the manufacturing warnings all read it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/enums.h"
#include "core/machine.h"

namespace ravelin {

// Machine-form fields whose presence depends on the process. The value is the field's
// identifier and, for most fields, the parameter key it is stored under.
enum class CampoMaquina {
  KERF,
  POTENCIA,
  LEAD_IN,
  LEAD_OUT,
  LEAD_FORMA,
  PIERCE_DELAY,
  ALTURA_PERFURACAO,
  ALTURA_CORTE,
  USAR_THC,
  CODIGOS_THC,
  CODIGOS_TOCHA,
  METODO_PERFURACAO,
  LASER_DINAMICO,
  Z_SEGURANCA,
  OFFSET_LAMINA,
  OVERCUT,
  CANTO_FACA,
  VELOCIDADE_FACA,
  PASSES_FACA,
  PROFUNDIDADE_LAMINA,
  Z_GIRO,
};
std::string_view valor(CampoMaquina c);

enum class FormaLead { RETO, ARCO };
std::string_view valor(FormaLead f);
std::string_view label(FormaLead f);

enum class FamiliaFerramenta { FRESA, CONSUMIVEL_PLASMA, LAMINA, BICO_LASER, BICO_ABRASIVO };
std::string_view valor(FamiliaFerramenta f);
std::string_view label(FamiliaFerramenta f);

struct PerfilDeProcesso {
  ProcessType processo;
  std::vector<CampoMaquina> campos;  // the fields the machine form shows
  std::string rotulo_potencia;
  std::string sufixo_potencia;
  std::optional<std::string> chave_potencia;  // parameter key that also receives the power
  std::optional<FamiliaFerramenta> familia_ferramenta;
  bool usa_lead;
  double lead_minimo_mm;
  double lead_fator_kerf;
  FormaLead lead_forma_padrao;
  bool usa_lead_out;
  bool usa_abas;
  double dimensao_minima_estavel_mm;  // 0 = no such check
  bool kerf_fixo_zero;
  double furo_minimo_x_espessura;  // 0 = no such check
  Parametros parametros_iniciais;

  bool mostra(CampoMaquina campo) const;
  // The automatic lead length: the process's floor or a multiple of the kerf, whichever
  // is larger; 0 for a process without leads.
  double comprimento_lead_mm(double kerf_mm) const;
};

// Nothing, or a text that is none of the five stored values, gives the laser profile.
const PerfilDeProcesso& perfil_de(std::optional<ProcessType> processo);
const PerfilDeProcesso& perfil_de(std::string_view processo);
const PerfilDeProcesso& perfil_da_maquina(const Machine* machine);
// A new copy of the whole table in the order laser, plasma, waterjet, router, knife.
std::vector<std::pair<ProcessType, PerfilDeProcesso>> todos_os_perfis();

}  // namespace ravelin
