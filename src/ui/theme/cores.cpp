// Theme state, colour mixing, tints and the Qt palette.
#include <QColor>
#include <QPalette>
#include <algorithm>
#include <array>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "ui/qtexto.h"
#include "ui/theme.h"

namespace ravelin::tema {

namespace {

// tema_atual() hands out a reference to this one object, so a reference taken earlier shows the
// new colours once definir_tema() assigns over it. The QPalette and the style sheet are built from
// copies of its values and must be built again after a change.
Paleta g_tema = ESCURO;
int g_escala = 0;  // index in ESCALAS_DE_FONTE

int digito(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts exactly "#rrggbb", in either letter case, and throws ValidationError for the rest. The
// size is tested before cor[0], so an empty text is never indexed, and the loop stops at the first
// bad digit pair. "#ffc935" gives 255, 201 and 53: c is 12 and 9 is 9, so 12 * 16 + 9 = 201.
std::array<int, 3> canais(std::string_view cor) {
  std::array<int, 3> out{};
  bool ok = cor.size() == 7 && cor[0] == '#';
  for (std::size_t i = 0; ok && i < 3; ++i) {
    int alto = digito(cor[1 + 2 * i]);
    int baixo = digito(cor[2 + 2 * i]);
    ok = alto >= 0 && baixo >= 0;
    out[i] = alto * 16 + baixo;
  }
  if (!ok) throw ValidationError("Cor hexadecimal inválida: " + literal(cor));
  return out;
}

double limitar(double v) { return std::clamp(v, 0.0, 1.0); }

// The factor is the share of the accent in the mix. A dark theme starts from FUNDO_2 and takes 17%
// accent for a fill and 65% for a border; a light one starts from white and takes 7% and 88%.
std::string tinta(const Paleta& p, std::string_view acento, bool borda) {
  std::string_view base = p.escuro ? p.FUNDO_2 : std::string_view("#ffffff");
  double fator = borda ? (p.escuro ? 0.65 : 0.88) : (p.escuro ? 0.17 : 0.07);
  return mistura(base, acento, fator);
}

QColor cor(std::string_view texto) { return QColor(qtexto(texto)); }

}  // namespace

std::string Paleta::AMBAR_FUNDO() const { return tinta(*this, AMBAR, false); }
std::string Paleta::AMBAR_BORDA() const { return tinta(*this, AMBAR, true); }
std::string Paleta::AZUL_FUNDO() const { return tinta(*this, AZUL_BRILHO, false); }
std::string Paleta::AZUL_BORDA() const { return tinta(*this, AZUL_BRILHO, true); }
std::string Paleta::VERDE_FUNDO() const { return tinta(*this, VERDE, false); }
std::string Paleta::VERDE_BORDA() const { return tinta(*this, VERDE, true); }
std::string Paleta::VERMELHO_FUNDO() const { return tinta(*this, VERMELHO, false); }
std::string Paleta::VERMELHO_BORDA() const { return tinta(*this, VERMELHO, true); }

const Paleta* tema_por_nome(std::string_view nome) {
  for (const Paleta& p : TEMAS)
    if (p.nome == nome) return &p;
  return nullptr;
}

const Paleta& tema_atual() { return g_tema; }

const Paleta& definir_tema(const Paleta& tema) {
  g_tema = tema;
  return g_tema;
}

const Paleta& definir_tema(std::string_view nome) {
  const Paleta* p = tema_por_nome(nome);
  return definir_tema(p ? *p : ESCURO);
}

// The index goes back to 0 first, so an unknown name selects the first scale instead of keeping
// the previous one.
int aplicar_escala_de_fonte(std::string_view nome) {
  g_escala = 0;
  for (std::size_t i = 0; i < ESCALAS_DE_FONTE.size(); ++i)
    if (ESCALAS_DE_FONTE[i].chave == nome) g_escala = static_cast<int>(i);
  return corpo_pt();
}

int corpo_pt() { return ESCALAS_DE_FONTE[static_cast<std::size_t>(g_escala)].corpo_pt; }

// The cast to double comes before the division; in integers the fraction would be lost before
// arredondar() sees it.
int lado_do_icone_ajuda() {
  return static_cast<int>(arredondar(static_cast<double>(ALVO_MINIMO_PX) * corpo_pt() / CORPO_PT));
}

int corpo_do_icone_ajuda() {
  return std::max(10, static_cast<int>(arredondar(lado_do_icone_ajuda() / 2.0)));
}

// A factor of 0 gives cor_a and 1 gives cor_b; values outside that range are clamped. Black and
// white at 0.2 give 0 + 255 * 0.2 = 51 per channel, which is 3 * 16 + 3, so the result is
// "#333333".
std::string mistura(std::string_view cor_a, std::string_view cor_b, double fator) {
  auto a = canais(cor_a);
  auto b = canais(cor_b);
  double f = limitar(fator);
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out = "#";
  for (std::size_t i = 0; i < 3; ++i) {
    int c = static_cast<int>(arredondar(a[i] + (b[i] - a[i]) * f));
    c = std::clamp(c, 0, 255);
    out += HEX[c / 16];
    out += HEX[c % 16];
  }
  return out;
}

std::string transparente(std::string_view cor, double alfa) {
  auto c = canais(cor);
  return "rgba(" + texto_plano(c[0]) + ", " + texto_plano(c[1]) + ", " + texto_plano(c[2]) + ", " +
         texto_fixo(limitar(alfa), 3) + ")";
}

QPalette paleta() {
  const Paleta& t = tema_atual();
  QPalette p;
  // setColor() without a group writes the active, inactive and disabled groups together, so the
  // disabled colours below have to be set after these calls or they would be overwritten.
  auto pintar = [&p](QPalette::ColorRole papel, std::string_view texto) { p.setColor(papel, cor(texto)); };
  pintar(QPalette::Window, t.FUNDO);
  pintar(QPalette::WindowText, t.TEXTO);
  pintar(QPalette::Base, t.CAMPO);
  pintar(QPalette::AlternateBase, mistura(t.FUNDO_2, t.TEXTO, 0.035));
  pintar(QPalette::Text, t.TEXTO);
  pintar(QPalette::PlaceholderText, t.TEXTO_3);
  pintar(QPalette::Button, t.SUPERFICIE_2);
  pintar(QPalette::ButtonText, t.TEXTO);
  pintar(QPalette::BrightText, "#ffffff");
  pintar(QPalette::Highlight, t.SELECAO);
  pintar(QPalette::HighlightedText, "#ffffff");
  pintar(QPalette::ToolTipBase, t.FUNDO_3);
  pintar(QPalette::ToolTipText, t.TEXTO);
  pintar(QPalette::Link, t.AZUL_BRILHO);
  pintar(QPalette::LinkVisited, t.TEXTO_2);
  pintar(QPalette::Shadow, t.SOMBRA);
  pintar(QPalette::Dark, t.FUNDO);
  pintar(QPalette::Mid, t.LINHA);
  pintar(QPalette::Midlight, t.SUPERFICIE_ALTA);
  pintar(QPalette::Light, t.LINHA_FORTE);

  // Disabled ink is the weakest text colour moved 35% of the way to the window background.
  QColor apagado = cor(mistura(t.TEXTO_3, t.FUNDO, 0.35));
  for (auto papel : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Link})
    p.setColor(QPalette::Disabled, papel, apagado);
  p.setColor(QPalette::Disabled, QPalette::Base, cor(t.FUNDO_2));
  p.setColor(QPalette::Disabled, QPalette::Button, cor(t.FUNDO_2));
  p.setColor(QPalette::Disabled, QPalette::Highlight, cor(t.LINHA_FORTE));
  return p;
}

}  // namespace ravelin::tema
