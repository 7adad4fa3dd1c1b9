/*
 * Checks router tools, works out their cutting figures and texts, and looks them up in a library.
 * The Tool constructor is the single gate: imperial and copy only fill a ToolCampos and pass it
 * on, so a tool that breaks a rule is never returned. Sizes are kept in millimetres whatever the
 * unit of entry, and the unit only changes how texto_de_tamanho shows them. ToolLibrary searches
 * its vector from the front and hands out pointers into it.
 */
#include "core/tooling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "core/enum_tabela.h"
#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/texto.h"

namespace ravelin {

namespace {

constexpr double PI = 3.14159265358979323846;

using detalhe::LinhaEnum;

// Ties each enumerator to its text value and its label. A new enumerator needs a row here and a
// larger array size; the same goes for the two tables below.
const std::array<LinhaEnum<ToolType>, 6> TIPOS{{
    {ToolType::TOPO_RETO, "topo_reto", "Fresa de topo reto"},
    {ToolType::TOPO_ESFERICO, "topo_esferico", "Fresa de topo esférico (ball nose)"},
    {ToolType::V_BIT, "v_bit", "Ponta em V (gravação e chanfro)"},
    {ToolType::GRAVACAO, "gravacao", "Ponta cônica de gravação"},
    {ToolType::DESBASTE, "desbaste", "Fresa de desbaste (quebra-cavaco)"},
    {ToolType::BROCA, "broca", "Broca"},
}};

const std::array<LinhaEnum<Helice>, 4> HELICES{{
    {Helice::UPCUT, "upcut", "Upcut (puxa o cavaco para cima)"},
    {Helice::DOWNCUT, "downcut", "Downcut (empurra para baixo — face superior limpa)"},
    {Helice::COMPRESSAO, "compressao", "Compressão (limpa as duas faces)"},
    {Helice::RETA, "reta", "Reta (sem hélice)"},
}};

const std::array<LinhaEnum<MaterialFerramenta>, 3> MATERIAIS{{
    {MaterialFerramenta::METAL_DURO, "metal_duro", "Metal duro (widia)"},
    {MaterialFerramenta::HSS, "hss", "Aço rápido (HSS)"},
    {MaterialFerramenta::DIAMANTADA, "diamantada", "Diamantada (PCD)"},
}};

bool contem(std::string_view texto, std::string_view parte) { return texto.find(parte) != std::string_view::npos; }

}  // namespace

double polegadas_para_mm(double polegadas) { return polegadas * POLEGADA_MM; }
double mm_para_polegadas(double valor_mm) { return valor_mm / POLEGADA_MM; }

std::string fracao_polegada(double valor_mm) {
  // Written this way round so that NaN gives the empty text too.
  if (!(valor_mm > 0.0)) return "";
  const double pol = mm_para_polegadas(valor_mm);
  // Denominators grow, so the coarsest fraction that fits wins. 6.35 mm is 0.25 in: with 4 the
  // numerator is 1, which converts back to exactly 6.35 mm, and the result is 1/4".
  for (long long denominador : {1, 2, 4, 8, 16, 32, 64}) {
    const double n = arredondar(pol * static_cast<double>(denominador));
    // A numerator of zero is no size, and the upper bound keeps infinity and huge values from the
    // cast to long long, where they would be undefined.
    if (!(n > 0.0) || n > 1e15) continue;
    const auto numerador = static_cast<long long>(n);
    const double tamanho = polegadas_para_mm(static_cast<double>(numerador) / static_cast<double>(denominador));
    // The rounded fraction is converted back and compared in millimetres. 6 mm comes nearest at
    // 15/64 (5.953 mm), 0.047 mm off, so it has no fraction.
    if (std::abs(tamanho - valor_mm) > 0.02) continue;
    const long long g = std::gcd(numerador, denominador);
    const long long num = numerador / g, den = denominador / g;
    // Whole inches lose the denominator (25.4 mm gives 1"), and sizes above an inch stay improper:
    // 38.1 mm gives 3/2".
    return (den == 1 ? std::to_string(num) : std::to_string(num) + "/" + std::to_string(den)) + "\"";
  }
  return "";
}

RAVELIN_ENUM_VALOR(ToolType, TIPOS)
RAVELIN_ENUM_LABEL(ToolType, TIPOS)
RAVELIN_ENUM_VALOR(Helice, HELICES)
RAVELIN_ENUM_LABEL(Helice, HELICES)
RAVELIN_ENUM_VALOR(MaterialFerramenta, MATERIAIS)
RAVELIN_ENUM_LABEL(MaterialFerramenta, MATERIAIS)

bool usa_angulo(ToolType t) { return t == ToolType::V_BIT || t == ToolType::GRAVACAO; }
bool corta_perfil(ToolType t) {
  return t == ToolType::TOPO_RETO || t == ToolType::TOPO_ESFERICO || t == ToolType::DESBASTE;
}

// ---- Tool ----

Tool::Tool(ToolCampos campos) : ToolCampos(std::move(campos)) {
    auto falha = [&](const std::string& resto) { throw ValidationError("Ferramenta '" + nome + "': " + resto); };
  // A name of white space alone is refused, but an accepted name is stored untrimmed.
  if (aparar(nome).empty()) throw ValidationError("A ferramenta precisa de um nome.");
  // Written as !(x > 0) so that a NaN read from a damaged record is refused too.
  if (!(diametro_mm > 0.0)) falha("o diâmetro deve ser positivo.");
  if (numero_cortes < 1) falha("o número de cortes deve ser pelo menos 1.");
  // A missing angle and a zero one get the same message, that the angle is required. A negative,
  // NaN or too large angle falls to the next check.
  if (usa_angulo(tipo) && (!angulo_v_graus || *angulo_v_graus == 0.0)) {
    falha("ponta em V exige o ângulo (30°, 60°, 90°...).");
  }
  // Applies to any type that carries an angle. Both ends are excluded because the width formulas
  // use the tangent of half the angle: 0 at 0°, and without bound towards 180°.
  if (angulo_v_graus && !(*angulo_v_graus > 0.0 && *angulo_v_graus < 180.0)) {
    falha("ângulo de ponta inválido (" + texto_curto(*angulo_v_graus) + "°).");
  }
  if (!(rpm > 0.0)) falha("rotação deve ser maior que zero.");
  if (!(avanco_mm_min > 0.0)) falha("avanço deve ser maior que zero.");
  if (!(avanco_mergulho_mm_min > 0.0)) falha("avanço de mergulho deve ser maior que zero.");
  // Zero is allowed here, unlike the speeds, because it means a single pass through the whole
  // depth.
  if (!(profundidade_passe_mm >= 0.0)) falha("profundidade por passe não pode ser negativa.");
}

Tool Tool::imperial(std::string nome, double diametro_pol, std::optional<double> haste_pol,
                    std::optional<double> comprimento_util_pol, ToolCampos outros) {
  outros.nome = std::move(nome);
  outros.diametro_mm = polegadas_para_mm(diametro_pol);
  // Sizes already in `outros` are overwritten, and cleared when the argument is absent. Its
  // comprimento_total_mm is left alone and so must already be in millimetres.
  outros.diametro_haste_mm = haste_pol ? std::optional(polegadas_para_mm(*haste_pol)) : std::nullopt;
  outros.comprimento_util_mm =
      comprimento_util_pol ? std::optional(polegadas_para_mm(*comprimento_util_pol)) : std::nullopt;
  outros.unidade = Unit::INCH;
  return Tool(std::move(outros));
}

double Tool::largura_em_profundidade(double profundidade_mm) const {
  if (!usa_angulo(tipo) || !angulo_v_graus) return diametro_mm;
  // Half the width is the depth times the tangent of half the angle. A 90° tip at 2 mm cuts 4 mm;
  // at 10 mm it would cut 20, and the next line holds that to the diameter, 12.7 for such a tip.
  const double largura = 2.0 * std::max(profundidade_mm, 0.0) * std::tan(*angulo_v_graus / 2.0 * PI / 180.0);
  return std::min(largura, diametro_mm);
}

double Tool::profundidade_para_largura(double largura_mm) const {
  if (!usa_angulo(tipo) || !angulo_v_graus) return 0.0;
  // The inverse of largura_em_profundidade without its cap: 4 mm with a 90° tip needs 2 mm of
  // depth. Tools without an angle answer 0, since depth does not change their width.
  return largura_mm / (2.0 * std::tan(*angulo_v_graus / 2.0 * PI / 180.0));
}

// Feed divided by cutting edges passing per minute: 3000 mm/min at 18000 rpm with 2 flutes is 3000
// / 36000, about 0.083 mm.
double Tool::avanco_por_dente_mm() const {
  const double dentes_por_minuto = rpm * numero_cortes;
  return dentes_por_minuto > 0.0 ? avanco_mm_min / dentes_por_minuto : 0.0;
}

double Tool::profundidade_efetiva_passe_mm(double espessura_mm) const {
  const double espessura = std::max(espessura_mm, 0.0);
  if (profundidade_passe_mm <= 0.0) return espessura;
  return std::min(profundidade_passe_mm, espessura);
}

int Tool::passes_para(double profundidade_total_mm) const {
  if (profundidade_total_mm <= 0.0 || profundidade_passe_mm <= 0.0) return 1;
  // Rounded up, since the last pass may be shallower: 15 mm at 6 mm per pass is 2.5, so 3 passes.
  return std::max(1, static_cast<int>(std::ceil(profundidade_total_mm / profundidade_passe_mm)));
}

bool Tool::vence_espessura(double espessura_mm) const {
  // An unknown cutting length counts as long enough, and so does one exactly equal to the
  // thickness.
  return !comprimento_util_mm || *comprimento_util_mm >= espessura_mm;
}

std::string Tool::texto_de_tamanho(double valor_mm) const {
  if (eh_imperial()) {
    const std::string fracao = fracao_polegada(valor_mm);
    if (!fracao.empty()) {
      std::string t = fracao + " (" + texto_fixo(valor_mm, 2) + " mm)";
      // The decimal comma is put in after formatting, giving 1/4" (6,35 mm). An inch tool whose
      // size has no commercial fraction falls through to plain millimetres.
      std::replace(t.begin(), t.end(), '.', ',');
      return t;
    }
  }
  return texto_curto(valor_mm) + " mm";
}

std::string Tool::diametro_texto() const { return texto_de_tamanho(diametro_mm); }

std::string Tool::haste_texto() const {
  return diametro_haste_mm ? texto_de_tamanho(*diametro_haste_mm) : std::string();
}

std::string Tool::descricao() const {
  std::vector<std::string> partes = {nome};
  const std::string diametro = diametro_texto();
  // Only the part before the first space is looked for, so a name that already holds 1/4" does not
  // get the size a second time.
  if (!contem(nome, diametro.substr(0, diametro.find(' ')))) partes.push_back(diametro);
  if (usa_angulo(tipo) && angulo_v_graus) {
    const std::string angulo = texto_curto(*angulo_v_graus) + "°";
    if (!contem(nome, angulo)) partes.push_back(angulo);
  } else if (!contem(minusculas(nome), "corte")) {
    partes.push_back(std::to_string(numero_cortes) + " corte(s)");
  }
  return juntar(partes, " · ");
}

std::string Tool::resumo_corte() const {
  return texto_curto(rpm) + " rpm · avanço " + texto_curto(avanco_mm_min) + " mm/min · mergulho " +
         texto_curto(avanco_mergulho_mm_min) + " mm/min · passe " + texto_curto(profundidade_passe_mm) + " mm";
}

std::string Tool::texto_depuracao() const {
  return "Tool(" + literal(nome) + ", " + diametro_texto() + ", " + std::string(valor(tipo)) + ")";
}

Tool Tool::copy(const std::function<void(ToolCampos&)>& mudar) const {
  // The change is made on a copy, so if validation throws, this tool is untouched. The id is
  // carried over unless `mudar` clears it, and an empty function gives a plain copy.
  ToolCampos c = campos();
  if (mudar) mudar(c);
  return Tool(std::move(c));
}

// ---- ToolLibrary ----

const Tool* ToolLibrary::por_nome(std::string_view nome) const {
  // Both sides are trimmed and lower-cased, but accents still count. The first match in list order
  // is returned.
  const std::string alvo = minusculas(aparar(nome));
  for (const auto& f : ferramentas) {
    if (minusculas(aparar(f.nome)) == alvo) return &f;
  }
  return nullptr;
}

const Tool* ToolLibrary::por_id(std::int64_t id_ferramenta) const {
  for (const auto& f : ferramentas) {
    if (f.id == id_ferramenta) return &f;
  }
  return nullptr;
}

std::vector<const Tool*> ToolLibrary::por_tipo(ToolType tipo) const {
  std::vector<const Tool*> out;
  for (const auto& f : ferramentas) {
    if (f.tipo == tipo) out.push_back(&f);
  }
  return out;
}

const Tool* ToolLibrary::mais_proxima(double diametro_mm) const {
  const Tool* melhor = nullptr;
  for (const auto& f : ferramentas) {
    // The strict comparison keeps the earlier tool on a tie: asked for 6 mm with tools of 5 and 7,
    // the one listed first stays. An empty list gives nullptr.
    if (!melhor || std::abs(f.diametro_mm - diametro_mm) < std::abs(melhor->diametro_mm - diametro_mm)) {
      melhor = &f;
    }
  }
  return melhor;
}

}  // namespace ravelin
