#pragma once
// The neutral cutting program of one sheet: ordered closed contours, already compensated,
// oriented and given their leads, tabs and cut-chart rows. Every writer reads this; none
// makes a manufacturing decision of its own. Millimetres, sheet coordinates, Y up.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/cut_chart.h"
#include "core/enums.h"
#include "core/geometry.h"
#include "core/machining.h"

namespace ravelin {

struct Machine;

using Ponto = Point;

// Role of a contour: outer boundary (clockwise), hole (counter-clockwise) or any ring of
// an engraving part (cut to a depth, never through, never with leads).
enum class TipoContorno { EXTERNO, FURO, MARCACAO };
std::string_view valor(TipoContorno t);

// One holding tab along the profile, from the profile's first vertex in the direction of
// travel. A tab running past the profile's end goes on across the closing vertex.
struct Aba {
  double inicio_mm = 0.0;
  double comprimento_mm = 0.0;

  Aba() = default;
  Aba(double inicio, double comprimento) : inicio_mm(inicio), comprimento_mm(comprimento) {}

  double fim_mm() const { return inicio_mm + comprimento_mm; }
  bool contem(double distancia_mm) const { return inicio_mm <= distancia_mm && distancia_mm < fim_mm(); }
  bool operator==(const Aba&) const = default;
};

// The stretches [a, b) of the profile a tab covers on a profile of length P: one, or two
// when it wraps past the closing vertex. Machine writers and the screen share this cut.
std::vector<std::pair<double, double>> trechos_da_aba(const Aba& aba, double perimetro_mm);

struct CutContour {
  std::vector<Ponto> pontos;  // lead-in, the closed profile, lead-out
  TipoContorno tipo = TipoContorno::EXTERNO;
  std::string peca{};  // for people: two parts may share a name
  int instancia = 0;
  int colocacao = -1;  // the placement cut, its index in the layout; -1 outside a layout
  int inicio_perfil = 0;    // lead-in points; the profile starts at pontos[inicio_perfil]
  int pontos_lead_out = 0;  // lead-out points at the end
  std::vector<Aba> abas{};
  // A through-cut hole whose slug holds other placements of the sheet (their indices in the
  // layout): it carries tabs, or the slug comes loose with those parts on it.
  std::vector<int> segura{};
  std::optional<double> profundidade_mm{};  // engraving depth; absent for through cuts
  std::set<int> elevacoes{};                // points reached with the knife lifted
  double area_mm2 = 0.0;
  std::optional<LinhaDeCorte> linha_de_corte{};

  Ponto inicio() const { return pontos.empty() ? Ponto{} : pontos.front(); }
  Ponto fim() const { return pontos.empty() ? Ponto{} : pontos.back(); }
  bool tem_lead_in() const { return inicio_perfil > 0; }
  bool tem_lead_out() const { return pontos_lead_out > 0; }
  std::vector<Ponto> perfil() const;
  double comprimento_mm() const;
  double comprimento_perfil_mm() const;
  bool dentro_de_aba(double distancia_mm) const;
};

// One timed stretch of the sheet's program: a rapid move, a cut, or a pause at one point
// (the pierce delay, and a router's plunge into the sheet).
enum class TipoTrecho { RAPIDO, CORTE, PERFURACAO };

struct TrechoNoTempo {
  TipoTrecho tipo = TipoTrecho::RAPIDO;
  Ponto p0;
  Ponto p1;  // equal to p0 for a pause
  double t0 = 0.0;
  double t1 = 0.0;
};

// A sheet's machine time in its three parts; the total is where the timeline ends, the parts
// added in the order the machine runs them.
struct TemposDaChapa {
  double corte_s = 0.0;
  double deslocamento_s = 0.0;
  double perfuracao_s = 0.0;  // pierce delays and plunges
  double total_s = 0.0;
};

struct ToolPath {
  std::vector<CutContour> contornos{};
  double largura_chapa_mm = 0.0;
  double altura_chapa_mm = 0.0;
  double espessura_mm = 0.0;
  int numero_chapa = 1;
  std::string nome_projeto{};
  std::string material{};
  double kerf_mm = 0.0;
  KerfCompensationMode compensacao = KerfCompensationMode::SOFTWARE;
  std::optional<MachiningConfig> usinagem{};
  std::optional<TabelaDeCorte> tabela{};
  std::optional<QualidadeDeCorte> qualidade{};
  std::optional<ResultadoDaConsulta> consulta{};  // the job-level lookup, without an area
  // What every program of this sheet says in its header: the parts whose holes or slots are
  // too narrow for the tool, and so left out.
  std::vector<std::string> avisos{};
  // The width of material every holding tab leaves at least, between the tool's discs where
  // it rises and where it comes down (the tab settings' length, or less where a hand-placed
  // bridge cannot leave it); absent where no tabs were laid.
  std::optional<double> ponte_das_abas_mm{};

  const LinhaDeCorte* linha_do_job() const;
  const Tool* tool() const;
  int total_abas() const;
  std::vector<double> profundidades() const;  // negative Z levels of the passes
  double comprimento_corte_mm() const;
  double comprimento_deslocamento_mm() const;  // from (0, 0), no return at the end
  int perfuracoes() const { return static_cast<int>(contornos.size()); }
  // The one timing of the sheet that the report, the pages, the program header and the
  // simulation all show: the moves the machine's dialect writes for it, every pass of every
  // contour the program cuts (two points or more), up to the end of the last cut
  // (tempos_do_programa; a dialect this version does not know is timed as the generic one).
  // `cada` sees every stretch in time order.
  TemposDaChapa tempos(const Machine& machine, const std::function<void(const TrechoNoTempo&)>& cada = {}) const;
  double tempo_estimado_s(const Machine& machine) const { return tempos(machine).total_s; }
  Bounds bounds() const;  // all zero without points
};

}  // namespace ravelin
