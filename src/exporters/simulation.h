#pragma once
// Time added to a tool path: the timeline of one sheet (rapid moves, cuts, pierce pauses and
// plunges) as the tool path times it, for the simulation window. One walk over the path, a
// router's cuts lasting all their passes: its length, its three parts and its machine time
// are the figures the report and the program show.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exporters/toolpath.h"

namespace ravelin {

struct Machine;

inline constexpr std::string_view RAPIDO = "rapido";
inline constexpr std::string_view CORTE = "corte";
inline constexpr std::string_view PERFURACAO = "perfuracao";

struct EventoSim {
  std::string tipo;
  Ponto p0;
  Ponto p1;  // equal to p0 for a pierce pause
  double t0 = 0.0;
  double t1 = 0.0;

  double duracao() const { return t1 - t0; }
  Ponto ponto_em(double t) const;
};

class SimulacaoCorte {
 public:
  SimulacaoCorte() = default;
  SimulacaoCorte(std::vector<EventoSim> eventos, double tempo_corte_s, double tempo_deslocamento_s,
                 double tempo_perfuracao_s, double tempo_maquina_s, double comprimento_corte_mm,
                 double comprimento_deslocamento_mm, int perfuracoes);

  std::vector<EventoSim> eventos;
  double tempo_corte_s = 0.0;
  double tempo_deslocamento_s = 0.0;
  double tempo_perfuracao_s = 0.0;
  double tempo_maquina_s = 0.0;
  double comprimento_corte_mm = 0.0;
  double comprimento_deslocamento_mm = 0.0;
  int perfuracoes = 0;

  double duracao_s() const { return eventos.empty() ? 0.0 : eventos.back().t1; }
  const EventoSim* evento_em(double t) const;
  Ponto posicao_em(double t) const;
  std::string_view tipo_em(double t) const;
  std::vector<std::pair<Ponto, Ponto>> cortes_ate(double t) const;

 private:
  std::vector<double> inicios_;
};

SimulacaoCorte construir_simulacao(const ToolPath& caminho, const Machine& machine);

// "h:mm:ss" from one hour up, else "m:ss"; whole seconds rounded half to even.
std::string formatar_tempo(double segundos);

}  // namespace ravelin
