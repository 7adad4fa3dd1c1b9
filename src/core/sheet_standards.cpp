/*
 * Holds a fixed table of commercial sheets and searches it by family, material name or size. A
 * material name is case-folded, matched against word fragments and mapped to a family text, which
 * then selects table entries by exact equality; hints and sizes must therefore share the same
 * FAMILIA constants. Both tables are built on first use and handed out as const. Their written
 * order matters: the first hint or size that matches wins.
 */
#include "core/sheet_standards.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/numeros.h"
#include "core/texto.h"

namespace ravelin {

namespace {

// CHAPAS_PADRAO copies these lists on its first call, so that call must come after this file's
// statics are initialised.
const std::vector<double> METAL = {0.9, 1.2, 1.5, 1.9, 2.0, 2.65, 3.0, 4.75, 6.35, 8.0, 9.5, 12.7};
// Starts at the seventh value, 3.0 mm: adding or removing a thinner gauge in METAL moves this
// start. It must also stay below METAL, as statics of one file are initialised from top to bottom.
const std::vector<double> METAL_GROSSA(METAL.begin() + 6, METAL.end());
const std::vector<double> MDF = {3, 6, 9, 12, 15, 18, 25};
const std::vector<double> COMPENSADO = {4, 6, 10, 15, 18, 20};
const std::vector<double> ACRILICO = {1, 2, 3, 4, 5, 6, 8, 10, 15, 20};
const std::vector<double> PLASTICO = {1, 2, 3, 5, 8, 10};
const std::vector<double> ACM = {3, 4};

ChapaPadrao chapa(double l, double a, std::string_view familia, std::string apelido, const std::vector<double>& e,
                  std::string observacao = {}) {
  // The values follow the field order of ChapaPadrao, so reordering that struct means changing
  // this line.
  return {l, a, std::string(familia), std::move(apelido), e, std::move(observacao)};
}

// Views suffice because they point at literals and constants that live as long as the program.
struct Dica {
  std::vector<std::string_view> fragmentos;
  std::string_view familia;
};

const std::vector<Dica>& DICAS() {
  // Special cases come before general ones: "alumínio composto" contains fragments of both the ACM
  // and the metal rows and must reach ACM first. Fragments are stems, so "compensad" also covers
  // plural and feminine forms.
  static const std::vector<Dica> dicas = {
      {{"mdf", "mdp"}, FAMILIA_MDF},
      {{"compensad", "osb", "madeira"}, FAMILIA_COMPENSADO},
      {{"acrilic", "acrílic", "pmma"}, FAMILIA_ACRILICO},
      {{"composto", "acm"}, FAMILIA_ACM},
      {{"pvc", "polipropilen", "poliestiren", "nylon", "poliamida", "eva", "pp "}, FAMILIA_PLASTICO},
      {{"aco", "aço", "inox", "aluminio", "alumínio", "galvaniz", "corten", "latao", "latão", "cobre", "xadrez",
        "metal", "ferro"},
       FAMILIA_METAL},
  };
  return dicas;
}

}  // namespace

std::string ChapaPadrao::descricao() const {
  return apelido + " — " + texto_curto(largura_mm) + " × " + texto_curto(altura_mm) + " mm";
}

const std::vector<ChapaPadrao>& CHAPAS_PADRAO() {
  static const std::vector<ChapaPadrao> chapas = {
      chapa(2000, 1000, FAMILIA_METAL, "Chapa 2 × 1 m", METAL,
            "A medida mais vendida em serralheria; cabe na maioria das mesas de corte."),
      chapa(3000, 1200, FAMILIA_METAL, "Chapa 3 × 1,2 m", METAL),
      chapa(2000, 1200, FAMILIA_METAL, "Chapa 2 × 1,2 m", METAL),
      chapa(3000, 1500, FAMILIA_METAL, "Chapa 3 × 1,5 m", METAL, "Comum em mesas de plasma maiores."),
      chapa(2500, 1200, FAMILIA_METAL, "Chapa 2,5 × 1,2 m", METAL),
      chapa(6000, 1500, FAMILIA_METAL, "Chapa 6 × 1,5 m", METAL_GROSSA,
            "Chapa grossa, normalmente sob encomenda e cortada na distribuidora."),
      chapa(2750, 1840, FAMILIA_MDF, "MDF padrão", MDF, "Formato dominante de MDF cru e revestido no Brasil."),
      chapa(2750, 1850, FAMILIA_MDF, "MDP padrão", MDF,
            "MDP costuma sair 1 cm mais largo que o MDF — confira na nota fiscal."),
      chapa(2440, 1220, FAMILIA_MDF, "MDF 8 × 4 pés", MDF),
      chapa(2200, 1600, FAMILIA_COMPENSADO, "Compensado 2,2 × 1,6 m", COMPENSADO),
      chapa(2440, 1220, FAMILIA_COMPENSADO, "Compensado 8 × 4 pés", COMPENSADO,
            "Formato em pés, herdado da medida norte-americana."),
      chapa(2000, 1000, FAMILIA_ACRILICO, "Acrílico 2 × 1 m", ACRILICO, "Chapa cheia de acrílico fundido/extrudado."),
      chapa(1000, 1000, FAMILIA_ACRILICO, "Acrílico 1 × 1 m", ACRILICO,
            "Meia chapa — como a maioria das lojas vende no varejo."),
      chapa(2000, 1000, FAMILIA_PLASTICO, "PVC/PS 2 × 1 m", PLASTICO),
      chapa(3000, 2000, FAMILIA_PLASTICO, "PVC 3 × 2 m", PLASTICO),
      chapa(2440, 1220, FAMILIA_ACM, "ACM 8 × 4 pés", ACM,
            "Painel de alumínio composto para fachada e comunicação visual."),
  };
  return chapas;
}

std::vector<std::string> familias() {
  std::vector<std::string> out;
  for (const auto& c : CHAPAS_PADRAO()) {
    // The linear search keeps families in order of first appearance, which a sorted set would
    // lose.
    if (std::find(out.begin(), out.end(), c.familia) == out.end()) out.push_back(c.familia);
  }
  return out;
}

std::vector<ChapaPadrao> por_familia(std::string_view familia) {
  std::vector<ChapaPadrao> out;
  for (const auto& c : CHAPAS_PADRAO()) {
    if (c.familia == familia) out.push_back(c);
  }
  return out;
}

std::optional<std::string> familia_do_material(std::string_view nome_material) {
  const std::string nome = dobrar_caixa(nome_material);
  if (nome.empty()) return std::nullopt;
  for (const auto& dica : DICAS()) {
    for (std::string_view f : dica.fragmentos) {
      // Both sides are folded alike, so case does not matter, and the fragment may stand anywhere
      // in the name: "Chapa de MDF" matches "mdf".
      if (nome.find(dobrar_caixa(f)) != std::string::npos) return std::string(dica.familia);
    }
  }
  return std::nullopt;
}

std::vector<ChapaPadrao> sugerir_para_material(std::string_view nome_material) {
  if (auto familia = familia_do_material(nome_material)) return por_familia(*familia);
  return CHAPAS_PADRAO();
}

std::vector<double> espessuras_do_material(std::string_view nome_material) {
  // front() needs a non-empty list, so a family named in DICAS must keep at least one size in the
  // table. Only the first size counts: metal gets the full METAL list, not the thick one of the 6
  // m sheet. An unrecognised name gets METAL too, because the catalogue opens with a metal sheet.
  return sugerir_para_material(nome_material).front().espessuras_mm;
}

std::optional<ChapaPadrao> buscar(double largura_mm, double altura_mm, double tolerancia_mm) {
  // minmax returns references; they stay valid here because they refer to the parameters and,
  // below, to table entries, not to temporaries.
  const auto [menor, maior] = std::minmax(largura_mm, altura_mm);
  for (const auto& c : CHAPAS_PADRAO()) {
    const auto [c_menor, c_maior] = std::minmax(c.largura_mm, c.altura_mm);
    // Sorted sides make 1840 × 2750 and 2750 × 1840 the same query. The tolerance is inclusive: at
    // 5 mm, 2750 × 1845 lies within reach of both 1840 and 1850, and the MDF sheet is returned
    // because it is listed first.
    if (std::abs(c_menor - menor) <= tolerancia_mm && std::abs(c_maior - maior) <= tolerancia_mm) return c;
  }
  return std::nullopt;
}

}  // namespace ravelin
