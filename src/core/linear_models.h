#pragma once
// The records of bar cutting: lengths cut from bars, tubes and profiles, where only the
// length is free and the saw width is spent once per cut. A bar is consumed from its raw
// end at position 0:
//
//   start trim | piece 1 | saw | piece 2 | saw | … | piece n | saw | remnant | end trim
//
// The cut after the last piece is charged only when material is left, and never more
// than what is left; a trim already includes the saw of its own end cut.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/data_hora.h"
#include "core/enums.h"
#include "core/material.h"
#include "core/tolerancia.h"

namespace ravelin {

inline constexpr int ILIMITADO = -1;  // stock quantity of an unlimited supply (stored as -1 too)

// Comparison key of a profile name: "Tubo 40x40x2", "tubo 40 x 40 x 2" and "TUBO 40X40X2"
// all give "tubo40x40x2".
std::string normalizar_perfil(std::string_view nome);

// ---- Profile ----

struct ProfileCampos {
  std::string nome{};
  MaterialPtr material{};  // null = absent
  std::optional<double> peso_kg_m{};
  std::optional<double> custo_por_m{};
  std::string observacoes{};
  std::optional<std::int64_t> id{};
};

class Profile;
using ProfilePtr = std::shared_ptr<Profile>;

class Profile : public ProfileCampos {
 public:
  // ValidationError for a blank name, a negative weight or cost per metre.
  explicit Profile(ProfileCampos campos);
  static ProfilePtr criar(ProfileCampos campos) { return std::make_shared<Profile>(std::move(campos)); }

  const ProfileCampos& campos() const { return *this; }
  std::string chave() const { return normalizar_perfil(nome); }
  std::optional<double> peso_kg(double comprimento_mm) const;
  std::optional<double> custo(double comprimento_mm) const;
};

// ---- Bar ----

struct BarCampos {
  double comprimento_mm = 0.0;
  ProfilePtr perfil{};
  int quantidade = ILIMITADO;  // negative = unlimited
  double refile_inicial_mm = 0.0;
  double refile_final_mm = 0.0;
  bool eh_sobra = false;
  std::string nome{};  // filled at construction when empty
  std::optional<std::int64_t> id{};
  std::optional<std::int64_t> id_sobra_origem{};  // remnant: the bar it was cut from
};

class Bar;
using BarPtr = std::shared_ptr<Bar>;

class Bar : public BarCampos {
 public:
  // ValidationError for a length not above 0 or a negative trim; a remnant is never
  // unlimited (a negative quantity becomes 1).
  explicit Bar(BarCampos campos);
  static BarPtr criar(BarCampos campos) { return std::make_shared<Bar>(std::move(campos)); }

  const BarCampos& campos() const { return *this; }
  BarPtr copy(const std::function<void(BarCampos&)>& mudar) const;

  double comprimento_util_mm() const;
  double inicio_util_mm() const { return refile_inicial_mm; }
  bool ilimitada() const { return quantidade < 0; }
  std::string chave_perfil() const { return perfil ? perfil->chave() : std::string(); }
  // "<profile> — <length> mm (retalho)".
  std::string descricao() const;
  std::optional<double> peso_kg() const;
  std::optional<double> custo() const;
};

// ---- LinearPart ----

struct LinearPartCampos {
  std::string nome{};  // filled at construction when empty
  double comprimento_mm = 0.0;  // the longest side: what the bar must supply
  int quantidade = 1;
  ProfilePtr perfil{};
  double angulo_inicial_graus = 90.0;  // labels and plan only, never the optimisation
  double angulo_final_graus = 90.0;
  int prioridade = 0;  // among equal lengths, higher first
  std::string observacoes{};
  std::string origem{};
  std::optional<std::int64_t> id{};
};

class LinearPart;
using LinearPartPtr = std::shared_ptr<LinearPart>;

class LinearPart : public LinearPartCampos {
 public:
  // ValidationError for a length not above 0, a negative quantity or an angle outside
  // (0, 180].
  explicit LinearPart(LinearPartCampos campos);
  static LinearPartPtr criar(LinearPartCampos campos) { return std::make_shared<LinearPart>(std::move(campos)); }

  const LinearPartCampos& campos() const { return *this; }
  LinearPartPtr copy(const std::function<void(LinearPartCampos&)>& mudar) const;

  std::string chave_perfil() const { return perfil ? perfil->chave() : std::string(); }
  bool em_esquadria() const;  // some end is not square
  std::string descricao_angulos() const;
  double comprimento_total_mm() const { return comprimento_mm * quantidade; }
  std::optional<double> peso_kg() const;
  // For logs: "LinearPart('nome', 1200mm, qtd=2, Tubo 40x40)".
  std::string texto_depuracao() const;
};

// ---- LinearPlacement ----

struct LinearPlacement {
  LinearPartPtr part{};
  double posicao_mm = 0.0;  // from the bar's raw end, as the operator measures with the tape
  int instancia = 0;
  std::optional<std::int64_t> id{};

  std::string nome() const;
  double comprimento_mm() const { return part->comprimento_mm; }
  double fim_mm() const { return posicao_mm + comprimento_mm(); }
};

// ---- BarLayout ----

// Bars with equal signatures repeat one pattern: one plan with a repeat count, one stop
// setting at the saw.
struct PadraoDeBarra {
  std::string chave_perfil;
  double comprimento_mm;
  bool eh_sobra;
  std::vector<std::pair<std::string, double>> pecas;  // sorted (name, length)

  auto operator<=>(const PadraoDeBarra&) const = default;
};

struct BarLayout {
  BarPtr bar{};  // as the job sees it, trims applied
  std::vector<LinearPlacement> placements{};
  int numero = 1;
  double serra_mm = 0.0;  // carried so that a stored plan can be drawn and checked on its own
  DataHora gerado_em = agora_local();
  std::optional<std::int64_t> id{};

  int quantidade_pecas() const { return static_cast<int>(placements.size()); }
  double comprimento_pecas_mm() const;
  double fim_ocupado_mm() const;
  double sobra_bruta_mm() const;
  double corte_final_mm() const;
  double sobra_mm() const;
  double refile_mm() const;
  int cortes() const;
  double perda_serra_mm() const;
  double aproveitamento() const;

  bool sobra_aproveitavel(double comprimento_minimo_mm) const;
  std::vector<std::pair<std::string, int>> contagem_por_peca() const;
  // The placements by position from the bar's raw start, as the saw meets them (ties in list order).
  std::vector<const LinearPlacement*> por_posicao() const;
  PadraoDeBarra padrao() const;
  // Empty for a sound plan: the bar engine's final safety net.
  std::vector<std::string> problemas() const;
  bool eh_valido() const { return problemas().empty(); }
};

// ---- LinearConfig ----

struct LinearConfigCampos {
  double espessura_serra_mm = 3.0;
  double refile_mm = 0.0;  // stamped on both ends of every stock bar that is not a remnant
  double comprimento_minimo_sobra_mm = 300.0;
  NestingQuality qualidade = NestingQuality::EQUILIBRADA;
  double tempo_limite_s = 10.0;
  std::optional<std::int64_t> semente = 20260807;  // absent = fresh seed on each run
  std::optional<std::string> estrategia{};        // absent or empty = automatic choice
  bool priorizar_sobras = true;

  bool operator==(const LinearConfigCampos&) const = default;
};

class LinearConfig : public LinearConfigCampos {
 public:
  LinearConfig() : LinearConfig(LinearConfigCampos{}) {}
  // ValidationError for a negative saw, trim or minimum remnant, or a time limit not
  // above 0.
  explicit LinearConfig(LinearConfigCampos campos);

  const LinearConfigCampos& campos() const { return *this; }
  // Complete solutions built before choosing: 1, 24 or 120 by quality.
  int orcamento_iteracoes() const;
};

// ---- Result ----

struct UnplacedLinearPart {
  LinearPartPtr part{};
  int quantidade = 0;  // pieces that fitted on no bar
  std::string motivo{};
};

struct LinearResult {
  std::vector<BarLayout> layouts{};
  std::vector<UnplacedLinearPart> nao_posicionadas{};
  std::string estrategia{};  // label of the strategy used
  double tempo_s = 0.0;
  int iteracoes = 0;
  std::optional<LinearConfig> config{};
  std::vector<std::string> avisos{};

  int barras_usadas() const { return static_cast<int>(layouts.size()); }
  int total_pecas_posicionadas() const;
  int total_pecas_nao_posicionadas() const;
  double comprimento_barras_mm() const;
  double comprimento_pecas_mm() const;
  double perda_serra_mm() const;
  double perda_refile_mm() const;
  int total_cortes() const;
  double aproveitamento_global() const;
  double comprimento_sobras_mm() const;
  double perda_efetiva_mm() const;
  double aproveitamento_com_sobras() const;
  bool completo() const { return nao_posicionadas.empty(); }

  // The layouts whose end remnant is worth keeping, in layout order.
  std::vector<const BarLayout*> sobras_aproveitaveis() const;
  std::optional<double> peso_total_kg() const;
  std::optional<double> custo_total() const;
  // Bar description → layouts with it, in order of first appearance: the purchase list.
  std::vector<std::pair<std::string, int>> barras_por_tipo() const;
  std::string resumo() const;
};

// ---- Remnants as stock ----

// The remnant of a layout as a new stock bar, named after its length; null when the
// remnant is not worth keeping.
BarPtr sobra_da_barra(const BarLayout& layout, double comprimento_minimo_mm);
// Every layout's remnant worth keeping, under the given configuration, else the result's,
// else the defaults.
std::vector<BarPtr> sobras_como_barras(const LinearResult& resultado,
                                       const std::optional<LinearConfig>& config = std::nullopt);

}  // namespace ravelin
