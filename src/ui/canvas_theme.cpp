/*
 * Answers every colour question of the drawing screen from whichever of the two constant palettes
 * matches the interface theme at that moment. The free functions pick between the palette's own
 * roles, the report theme's rules and colours computed from them. PaletaDaTela wraps the same
 * functions behind the report's protocol, so drawing code written for that protocol also works on
 * screen. No colour is stored between calls.
 */
#include "ui/canvas_theme.h"

#include <stdexcept>
#include <utility>

namespace ravelin::canvas_theme {

namespace {

using Papel = std::string_view PaletaDesenho::*;

// Only cor_por_nome() reads this table. A colour role added to PaletaDesenho must be listed here
// too, or asking for it by name throws. The flag and the two mixing factors are not colours and
// stay out.
constexpr std::pair<std::string_view, Papel> PAPEIS[] = {
    {"COR_FUNDO", &PaletaDesenho::COR_FUNDO},
    {"COR_CHAPA", &PaletaDesenho::COR_CHAPA},
    {"COR_CHAPA_TOPO", &PaletaDesenho::COR_CHAPA_TOPO},
    {"COR_BORDA_CHAPA", &PaletaDesenho::COR_BORDA_CHAPA},
    {"COR_SOMBRA", &PaletaDesenho::COR_SOMBRA},
    {"COR_MARGEM", &PaletaDesenho::COR_MARGEM},
    {"COR_GRADE", &PaletaDesenho::COR_GRADE},
    {"COR_COTA", &PaletaDesenho::COR_COTA},
    {"COR_COTA_TEXTO", &PaletaDesenho::COR_COTA_TEXTO},
    {"COR_TEXTO", &PaletaDesenho::COR_TEXTO},
    {"COR_TEXTO_FRACO", &PaletaDesenho::COR_TEXTO_FRACO},
    {"COR_SOBRA", &PaletaDesenho::COR_SOBRA},
    {"COR_SOBRA_FUNDO", &PaletaDesenho::COR_SOBRA_FUNDO},
    {"COR_SOBRA_HACHURA", &PaletaDesenho::COR_SOBRA_HACHURA},
    {"COR_INVALIDO", &PaletaDesenho::COR_INVALIDO},
    {"COR_INVALIDO_FUNDO", &PaletaDesenho::COR_INVALIDO_FUNDO},
    {"COR_SELECAO", &PaletaDesenho::COR_SELECAO},
    {"COR_DESTAQUE", &PaletaDesenho::COR_DESTAQUE},
    {"COR_REGUA", &PaletaDesenho::COR_REGUA},
    {"COR_PERCURSO", &PaletaDesenho::COR_PERCURSO},
    {"COR_PERCURSO_LEAD", &PaletaDesenho::COR_PERCURSO_LEAD},
    {"COR_PERCURSO_RAPIDO", &PaletaDesenho::COR_PERCURSO_RAPIDO},
    {"COR_PERCURSO_ABA", &PaletaDesenho::COR_PERCURSO_ABA},
    {"COR_TOCHA_CORTE", &PaletaDesenho::COR_TOCHA_CORTE},
    {"COR_TOCHA_RAPIDO", &PaletaDesenho::COR_TOCHA_RAPIDO},
    {"COR_TOCHA_PERFURACAO", &PaletaDesenho::COR_TOCHA_PERFURACAO},
    {"COR_PAPEL", &PaletaDesenho::COR_PAPEL},
    {"COR_TEXTO_CLARO", &PaletaDesenho::COR_TEXTO_CLARO},
};

// The report's part colour before any darkening: the base of the fill and, on the dark screen, the
// outline itself.
std::string vivida(int indice) { return theme::cor_da_peca(indice); }

class PaletaDaTela final : public ProtocoloDePaleta {
 public:
  std::string COR_CHAPA() const override { return papel(&PaletaDesenho::COR_CHAPA); }
  std::string COR_BORDA_CHAPA() const override { return papel(&PaletaDesenho::COR_BORDA_CHAPA); }
  std::string COR_MARGEM() const override { return papel(&PaletaDesenho::COR_MARGEM); }
  std::string COR_TEXTO() const override { return papel(&PaletaDesenho::COR_TEXTO); }
  std::string COR_TEXTO_FRACO() const override { return papel(&PaletaDesenho::COR_TEXTO_FRACO); }
  std::string COR_SOBRA() const override { return papel(&PaletaDesenho::COR_SOBRA); }
  std::string COR_SOBRA_FUNDO() const override { return papel(&PaletaDesenho::COR_SOBRA_FUNDO); }
  std::string COR_INVALIDO() const override { return papel(&PaletaDesenho::COR_INVALIDO); }
  std::string COR_INVALIDO_FUNDO() const override { return papel(&PaletaDesenho::COR_INVALIDO_FUNDO); }
  std::string COR_COTA() const override { return papel(&PaletaDesenho::COR_COTA); }
  std::string COR_COTA_TEXTO() const override { return papel(&PaletaDesenho::COR_COTA_TEXTO); }
  // The namespace qualifier is required: the bare name would find this member first and call
  // itself without end. The same holds for the three overrides below.
  std::string cor_da_peca(int indice) const override { return canvas_theme::cor_da_peca(indice); }
  std::string cor_do_contorno(int indice) const override { return canvas_theme::cor_do_contorno(indice); }
  std::string cor_de_texto_sobre(std::string_view fundo) const override {
    return canvas_theme::cor_de_texto_sobre(fundo);
  }
  std::string cor_de_rotulo_de_sobra(std::string_view cor_da_sobra) const override {
    return canvas_theme::cor_de_rotulo_de_sobra(cor_da_sobra);
  }

 private:
  // Looks the palette up at each call, which is what makes the shared object follow a theme
  // change.
  static std::string papel(Papel p) { return std::string(paleta_atual().*p); }
};

}  // namespace

const PaletaDesenho& paleta_atual() { return tema::tema_atual().escuro ? ESCURO : CLARO; }

std::string cor_por_nome(std::string_view nome) {
  // The comparison is exact and case-sensitive.
  for (const auto& [campo, papel] : PAPEIS)
    if (campo == nome) return std::string(paleta_atual().*papel);
  throw std::invalid_argument("módulo 'ravelin.ui.canvas_theme' não tem a cor '" + std::string(nome) + "'");
}

std::string cor_da_peca(int indice) {
  const PaletaDesenho& p = paleta_atual();
  std::string c = vivida(indice);
  // CLARO has rebaixo 0, so its fills are the report's colours untouched; ESCURO mixes with 0.62.
  return p.rebaixo == 0 ? c : tema::mistura(c, p.COR_CHAPA, p.rebaixo);
}

std::string cor_do_contorno(int indice) {
  // The dark fill is dimmed, so the undimmed colour already stands out as its outline; on paper
  // the report's outline rule applies.
  return paleta_atual().escuro ? vivida(indice) : theme::cor_do_contorno(indice);
}

std::string cor_de_amostra(int indice) {
  // With the present palettes both branches end in vivida(): the dark outline is that colour, and
  // the light fill has no darkening.
  return paleta_atual().escuro ? cor_do_contorno(indice) : cor_da_peca(indice);
}

std::string contorno_de(std::string_view cor) {
  return paleta_atual().escuro ? clarear(cor, 0.45) : escurecer(cor, 0.45);
}

std::string cor_de_texto_sobre(std::string_view fundo) {
  const PaletaDesenho& p = paleta_atual();
  // A factor of 0 leaves the choice to the report's rule. Otherwise the label is a lighter tint of
  // its own background, keeping the hue.
  return p.clareio_rotulo == 0 ? theme::cor_de_texto_sobre(fundo) : clarear(fundo, p.clareio_rotulo);
}

std::string cor_de_rotulo_de_sobra(std::string_view cor_da_sobra) {
  return paleta_atual().escuro ? clarear(cor_da_sobra, 0.35) : theme::cor_de_rotulo_de_sobra(cor_da_sobra);
}

const ProtocoloDePaleta& paleta_da_tela() {
  // Built on the first call and kept until the program ends, so callers may hold the reference. It
  // has no fields, which makes one object enough for all of them.
  static const PaletaDaTela paleta;
  return paleta;
}

}  // namespace ravelin::canvas_theme
