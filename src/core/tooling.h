#pragma once
// Router tools and the tool library. Sizes are kept in millimetres; a tool entered in
// inches shows its sizes back as commercial inch fractions.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/enums.h"
#include "core/units.h"

namespace ravelin {

inline constexpr double POLEGADA_MM = 25.4;

double polegadas_para_mm(double polegadas);
double mm_para_polegadas(double valor_mm);
// The size as a commercial fraction with the inch sign (6.35 → 1/4"), or an empty text
// when no power-of-two fraction up to 1/64 lies within 0.02 mm of it.
std::string fracao_polegada(double valor_mm);

// Each enumeration reads its text values through de_texto<E> and lists membros<E>.
enum class ToolType { TOPO_RETO, TOPO_ESFERICO, V_BIT, GRAVACAO, DESBASTE, BROCA };
std::string_view valor(ToolType t);
std::string_view label(ToolType t);
bool usa_angulo(ToolType t);    // the cut width follows the tip angle, not the diameter
bool corta_perfil(ToolType t);  // the tool can cut a part's outline

enum class Helice { UPCUT, DOWNCUT, COMPRESSAO, RETA };
std::string_view valor(Helice h);
std::string_view label(Helice h);

enum class MaterialFerramenta { METAL_DURO, HSS, DIAMANTADA };
std::string_view valor(MaterialFerramenta m);
std::string_view label(MaterialFerramenta m);

struct ToolCampos {
  std::string nome{};
  ToolType tipo = ToolType::TOPO_RETO;
  double diametro_mm = 6.0;  // for a V tip, the widest cut
  int numero_cortes = 2;
  Helice helice = Helice::UPCUT;
  std::optional<double> angulo_v_graus{};  // required for the tips that use an angle
  std::optional<double> diametro_haste_mm{};
  std::optional<double> comprimento_util_mm{};  // not set: no limit known
  std::optional<double> comprimento_total_mm{};
  MaterialFerramenta material_ferramenta = MaterialFerramenta::METAL_DURO;
  std::string revestimento{};
  double rpm = 18000.0;
  double avanco_mm_min = 2400.0;
  double avanco_mergulho_mm_min = 600.0;
  double profundidade_passe_mm = 3.0;  // 0: one pass through the whole depth
  std::string materiais_indicados{};
  std::string fabricante{};
  std::string codigo{};
  std::string observacoes{};
  Unit unidade = Unit::MM;  // the unit the tool was entered in
  bool do_catalogo = false;
  std::optional<std::int64_t> id{};

  bool operator==(const ToolCampos&) const = default;
};

class Tool : public ToolCampos {
 public:
  // ValidationError when a check fails (name, diameter, flutes, angle, speeds, pass).
  explicit Tool(ToolCampos campos);
  // A tool sold in inches: diameter, shank and cutting length in inches, stored in mm,
  // unit INCH; every other field of `outros` unchanged (its name replaced by `nome`).
  static Tool imperial(std::string nome, double diametro_pol, std::optional<double> haste_pol = std::nullopt,
                       std::optional<double> comprimento_util_pol = std::nullopt, ToolCampos outros = {});

  const ToolCampos& campos() const { return *this; }
  // A new tool with the fields changed by `mudar`, validated again.
  Tool copy(const std::function<void(ToolCampos&)>& mudar) const;

  double kerf_mm() const { return diametro_mm; }
  double largura_em_profundidade(double profundidade_mm) const;
  double profundidade_para_largura(double largura_mm) const;
  double avanco_por_dente_mm() const;
  double profundidade_efetiva_passe_mm(double espessura_mm) const;
  int passes_para(double profundidade_total_mm) const;
  bool vence_espessura(double espessura_mm) const;
  bool eh_imperial() const { return unidade == Unit::INCH; }

  std::string diametro_texto() const;
  std::string haste_texto() const;
  std::string descricao() const;
  std::string resumo_corte() const;
  std::string texto_depuracao() const;

 private:
  std::string texto_de_tamanho(double valor_mm) const;
};

class ToolLibrary {
 public:
  std::vector<Tool> ferramentas;

  ToolLibrary() = default;
  explicit ToolLibrary(std::vector<Tool> f) : ferramentas(std::move(f)) {}

  auto begin() const { return ferramentas.begin(); }
  auto end() const { return ferramentas.end(); }
  std::size_t size() const { return ferramentas.size(); }

  // Lookups answer nullptr for "none"; the pointers stay valid until the list changes.
  const Tool* por_nome(std::string_view nome) const;  // trimmed, letter case ignored
  const Tool* por_id(std::int64_t id_ferramenta) const;
  std::vector<const Tool*> por_tipo(ToolType tipo) const;
  const Tool* mais_proxima(double diametro_mm) const;  // the first on a tie
};

}  // namespace ravelin
