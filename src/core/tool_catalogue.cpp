/*
 * Holds the built-in cutter table, turns its rows into validated Tool records and sorts tools into
 * families. catalogo_padrao builds the whole list anew through ferramenta, and both familias and
 * por_familia start from that list and ask familia_de about each tool. The family is stored
 * nowhere: it is worked out from the type and the text of recommended materials, so rewording a
 * row's materials can move the tool to another family.
 */
#include "core/tool_catalogue.h"

#include <algorithm>
#include <optional>

#include "core/texto.h"

namespace ravelin {

namespace {

using T = ToolType;
using H = Helice;

// The rows fill this struct by position, so the member order must match theirs. The last two
// members have defaults and may be left out, but a row that sets `material` must also give
// `revestimento`, as the HSS row does with an empty text.
struct Linha {
  const char* nome;
  ToolType tipo;
  bool polegadas;
  // Inches when `polegadas` is set, otherwise millimetres, and `aresta` likewise.
  double diametro, haste;
  std::optional<double> aresta;
  int cortes;
  Helice helice;
  // Must be set in the V_BIT and GRAVACAO rows, since the Tool constructor refuses those types
  // without an angle.
  std::optional<double> angulo;
  // Copied as they stand into fields in millimetres and mm/min, so these are metric even in the
  // inch rows.
  double rpm, avanco, mergulho, passe;
  const char* materiais;
  const char* observacoes;
  const char* revestimento = "";
  MaterialFerramenta material = MaterialFerramenta::METAL_DURO;
};

// The empty value for rows with no cutting length or no tip angle. It stands above LINHAS because
// the rows copy it.
const std::optional<double> SEM;

// Sizes in the unit of entry: inches for the rows marked so.
const Linha LINHAS[] = {
    {"Fresa topo reto 1/8\" · 2 cortes", T::TOPO_RETO, true, 0.125, 0.125, 0.5, 2, H::UPCUT, SEM, 18000, 1500, 400, 3,
     "MDF, compensado, acrílico fino", "Fresa fina: detalhe e canto vivo. Passe raso — ela quebra fácil."},
    {"Fresa topo reto 3 mm · 2 cortes", T::TOPO_RETO, false, 3, 6, 12, 2, H::UPCUT, SEM, 20000, 1600, 400, 3,
     "MDF, MDP, compensado, pinus", ""},
    {"Fresa topo reto 4 mm · 2 cortes", T::TOPO_RETO, false, 4, 6, 17, 2, H::UPCUT, SEM, 18000, 2200, 500, 4,
     "MDF, MDP, compensado, pinus", ""},
    {"Fresa topo reto 6 mm · 2 cortes", T::TOPO_RETO, false, 6, 6, 22, 2, H::UPCUT, SEM, 18000, 3000, 800, 6,
     "MDF, MDP, compensado, pinus", "O cavalo de batalha do roteador de marcenaria."},
    {"Fresa topo reto 1/4\" · 2 cortes", T::TOPO_RETO, true, 0.25, 0.25, 1, 2, H::UPCUT, SEM, 18000, 3000, 800, 6,
     "MDF, MDP, compensado", ""},
    {"Fresa topo reto 8 mm · 2 cortes", T::TOPO_RETO, false, 8, 8, 30, 2, H::UPCUT, SEM, 16000, 3400, 900, 8,
     "MDF, MDP, compensado, pinus", ""},
    {"Fresa topo reto 1/2\" · 2 cortes", T::TOPO_RETO, true, 0.5, 0.5, 1.25, 2, H::UPCUT, SEM, 15000, 3500, 900, 10,
     "MDF, compensado, madeira maciça", "Desbaste pesado — exige máquina rígida e boa fixação."},
    {"Fresa compressão 6 mm · 2 cortes", T::TOPO_RETO, false, 6, 6, 22, 2, H::COMPRESSAO, SEM, 18000, 2400, 600, 6,
     "MDF revestido, laminado, compensado com lâmina",
     "Limpa as duas faces. O primeiro passe precisa passar da zona de compressão (>= 4 mm), senão a face de baixo "
     "lasca."},
    {"Fresa compressão 1/4\" · 2 cortes", T::TOPO_RETO, true, 0.25, 0.25, 0.875, 2, H::COMPRESSAO, SEM, 18000, 2400,
     600, 6, "MDF revestido, laminado melamínico", ""},
    {"Fresa downcut 6 mm · 2 cortes", T::TOPO_RETO, false, 6, 6, 22, 2, H::DOWNCUT, SEM, 18000, 2400, 500, 4,
     "MDF, MDP, compensado, pinus",
     "Face de cima impecável e peça pequena que não levanta da mesa. Em troca o cavaco fica no rasgo: passe mais "
     "raso."},
    {"Fresa desbaste 6 mm · quebra-cavaco", T::DESBASTE, false, 6, 6, 25, 3, H::UPCUT, SEM, 18000, 4000, 900, 8,
     "MDF, MDP, compensado, pinus", "Remove material rápido; deixa a parede marcada — use no desbaste."},
    {"Fresa topo esférico 6 mm (ball nose)", T::TOPO_ESFERICO, false, 6, 6, 20, 2, H::UPCUT, SEM, 18000, 2400, 600, 3,
     "MDF, madeira maciça, resina", "Relevo e acabamento 3D. Em corte de perfil deixa raio no pé."},
    {"Fresa topo esférico 1/8\" (ball nose)", T::TOPO_ESFERICO, true, 0.125, 0.125, 0.5, 2, H::UPCUT, SEM, 20000,
     1800, 500, 1.5, "MDF, madeira, resina — detalhe 3D", ""},
    {"Fresa 1 corte 6 mm (O-flute) — acrílico", T::TOPO_RETO, false, 6, 6, 22, 1, H::UPCUT, SEM, 16000, 1800, 500, 3,
     "Acrílico, PVC expandido, policarbonato, PP",
     "Um corte só, canal polido: tira cavaco grosso e evita que o acrílico derreta e solde atrás da fresa."},
    {"Fresa 1 corte 1/8\" (O-flute) — acrílico", T::TOPO_RETO, true, 0.125, 0.125, 0.5, 1, H::UPCUT, SEM, 18000, 1200,
     350, 2, "Acrílico, PS, PET", ""},
    {"Fresa 1 corte 6 mm — alumínio", T::TOPO_RETO, false, 6, 6, 18, 1, H::UPCUT, SEM, 16000, 1200, 300, 1,
     "Alumínio, latão, cobre",
     "Passe raso e lubrificação (álcool ou querosene). Sem lubrificar, o alumínio solda na aresta e a fresa quebra.",
     "ZrN"},
    {"Fresa 2 cortes 4 mm — alumínio", T::TOPO_RETO, false, 4, 6, 12, 2, H::UPCUT, SEM, 18000, 900, 250, 0.8,
     "Alumínio, ACM", ""},
    {"Ponta em V 90° · 12,7 mm", T::V_BIT, false, 12.7, 6.35, SEM, 2, H::RETA, 90, 16000, 1500, 400, 2,
     "MDF, madeira, acrílico — letreiro e chanfro", "Largura do risco = 2 × profundidade. Chanfro de 45° por lado."},
    {"Ponta em V 60° · 12,7 mm", T::V_BIT, false, 12.7, 6.35, SEM, 2, H::RETA, 60, 16000, 1500, 400, 2,
     "MDF, madeira — letra fina e detalhe", ""},
    {"Ponta em V 30° · 6 mm", T::V_BIT, false, 6, 6, SEM, 1, H::RETA, 30, 18000, 1200, 300, 1,
     "Acrílico, PVC, latão — gravação fina", ""},
    {"Ponta cônica de gravação 20° · ponta 0,2 mm", T::GRAVACAO, false, 3.175, 3.175, SEM, 1, H::RETA, 20, 20000, 900,
     250, 0.5, "Acrílico, ACM, latão, placa de identificação",
     "Gravação de linha fina; profundidade define a espessura do traço."},
    {"Broca 5 mm (cavilha)", T::BROCA, false, 5, 5, 35, 2, H::RETA, SEM, 12000, 600, 300, 5,
     "MDF, MDP — furo de cavilha e minifix", ""},
    {"Broca 8 mm (cavilha)", T::BROCA, false, 8, 8, 40, 2, H::RETA, SEM, 10000, 600, 300, 8, "MDF, MDP, compensado",
     ""},
    {"Fresa topo reto 6 mm · 2 cortes (HSS)", T::TOPO_RETO, false, 6, 6, 20, 2, H::UPCUT, SEM, 12000, 1500, 400, 3,
     "Madeira macia, plástico — opção econômica", "Mais barata que o metal duro e cega antes; boa para uso eventual.",
     "", MaterialFerramenta::HSS},
};

// Both kinds of row end in the Tool constructor, so a row that breaks one of its checks makes
// catalogo_padrao throw ValidationError. Fields not set here, such as the manufacturer, the total
// length and the id, keep the defaults of ToolCampos.
Tool ferramenta(const Linha& l) {
  ToolCampos c;
  c.tipo = l.tipo;
  c.numero_cortes = l.cortes;
  c.helice = l.helice;
  c.angulo_v_graus = l.angulo;
  c.rpm = l.rpm;
  c.avanco_mm_min = l.avanco;
  c.avanco_mergulho_mm_min = l.mergulho;
  c.profundidade_passe_mm = l.passe;
  c.materiais_indicados = l.materiais;
  c.observacoes = l.observacoes;
  c.do_catalogo = true;
  c.revestimento = l.revestimento;
  c.material_ferramenta = l.material;
  // Tool::imperial sets the name, the three sizes and the unit itself, so `c` needs only the other
  // fields by now. The 1/8" row gives 0.125 × 25.4 = 3.175 mm for the diameter and 0.5 × 25.4 =
  // 12.7 mm for the cutting length.
  if (l.polegadas) return Tool::imperial(l.nome, l.diametro, l.haste, l.aresta, std::move(c));
  c.nome = l.nome;
  c.diametro_mm = l.diametro;
  c.diametro_haste_mm = l.haste;
  // An empty cutting length stays empty, and Tool::vence_espessura reads that as no known limit.
  c.comprimento_util_mm = l.aresta;
  return Tool(std::move(c));
}

// A plain byte search: the fragment must have the same letter case and accents as the text, so
// familia_de lower-cases the materials first and uses lower-case fragments.
bool contem(const std::string& texto, std::string_view parte) { return texto.find(parte) != std::string::npos; }

}  // namespace

std::vector<Tool> catalogo_padrao() {
  std::vector<Tool> out;
  for (const auto& l : LINHAS) out.push_back(ferramenta(l));
  return out;
}

std::string_view familia_de(const Tool& ferramenta) {
  using namespace catalogo_ferramentas;
  // The order of the tests decides. Type comes before material: the 90° V tip names "acrílico"
  // among its materials and still belongs to engraving.
  if (ferramenta.tipo == ToolType::BROCA) return FAMILIA_FURACAO;
  if (usa_angulo(ferramenta.tipo)) return FAMILIA_GRAVACAO;
  // Unicode lower case also covers accented capitals, so "ALUMÍNIO" typed by a user matches
  // "alumín".
  const std::string materiais = minusculas(ferramenta.materiais_indicados);
  // Metals are tested before plastics, so a tool that names both aluminium and acrylic counts as a
  // metal cutter.
  if (contem(materiais, "alumín") || contem(materiais, "latão") || contem(materiais, "cobre")) return FAMILIA_METAL;
  // Plastics in turn win over wood: "Madeira macia, plástico" is caught here by "plás".
  if (contem(materiais, "acríl") || contem(materiais, "pvc") || contem(materiais, "plás")) return FAMILIA_PLASTICO;
  // Whatever matched nothing lands here, including a tool whose materials text is empty.
  return FAMILIA_MADEIRA;
}

namespace catalogo_ferramentas {

std::vector<std::string> familias() {
  // Built once and kept for the whole loop, because each call to catalogo_padrao makes and
  // validates all the tools again.
  const auto catalogo = catalogo_padrao();
  std::vector<std::string> out;
  // This list sets the display order, not the order of the table. A new family constant has to be
  // added here as well as in familia_de, or it will not be listed.
  for (std::string_view f : {FAMILIA_MADEIRA, FAMILIA_PLASTICO, FAMILIA_METAL, FAMILIA_GRAVACAO, FAMILIA_FURACAO}) {
    if (std::any_of(catalogo.begin(), catalogo.end(), [&](const Tool& t) { return familia_de(t) == f; })) {
      out.emplace_back(f);
    }
  }
  return out;
}

std::vector<Tool> por_familia(std::string_view familia) {
  std::vector<Tool> out;
  // The loop runs over a temporary vector that lives until it ends and is then thrown away, so its
  // tools can be moved out instead of copied. Each one is classified before the move, while its
  // fields are still intact. The name must match exactly; an unknown family gives an empty list.
  for (auto& t : catalogo_padrao()) {
    if (familia_de(t) == familia) out.push_back(std::move(t));
  }
  return out;
}

}  // namespace catalogo_ferramentas

}  // namespace ravelin
