/*
 * Turns the public drawing calls into calls on the protected painting hooks: shapes that would
 * show nothing stop here, and strokes are raised to the minimum width on a copy of the caller's
 * options. The fitting functions paint nothing and rest on largura_texto, so their answers follow
 * the surface's own text widths.
 */
#include "reporting/canvas.h"

#include <algorithm>

#include "core/texto.h"

namespace ravelin {

namespace {

// A shape with neither stroke nor fill would be invisible: it is not drawn at all.
bool invisivel(const OpcoesForma& opcoes) { return !opcoes.traco && !opcoes.preenchimento; }

OpcoesForma forma_para_pintar(const OpcoesForma& opcoes) {
  OpcoesForma f = opcoes;
  if (f.traco) f.espessura_mm = std::max(f.espessura_mm, ESPESSURA_MINIMA_MM);
  else f.tracejado.reset();
  return f;
}

}  // namespace

void Canvas::linha(double x1, double y1, double x2, double y2, const OpcoesLinha& opcoes) {
  OpcoesLinha l = opcoes;
  l.espessura_mm = std::max(l.espessura_mm, ESPESSURA_MINIMA_MM);
  pintar_linha(x1, y1, x2, y2, l);
}

void Canvas::retangulo(double x, double y, double largura, double altura, const OpcoesForma& opcoes) {
  // The negated tests also turn away NaN, which a plain "<= 0" would let through.
  if (!(largura > 0.0) || !(altura > 0.0) || invisivel(opcoes)) return;
  pintar_retangulo(x, y, largura, altura, forma_para_pintar(opcoes));
}

void Canvas::caminho(const std::vector<Anel>& aneis, const OpcoesForma& opcoes) {
  if (invisivel(opcoes)) return;
  std::vector<Anel> validos;
  for (const auto& anel : aneis)
    if (anel.size() >= 2) validos.push_back(anel);
  if (validos.empty()) return;
  pintar_caminho(validos, forma_para_pintar(opcoes));
}

void Canvas::texto(double x, double y, std::string_view texto, const OpcoesTexto& opcoes) {
  if (texto.empty()) return;
  pintar_texto(x, y, texto, opcoes);
}

bool Canvas::cabe_texto(std::string_view texto, double largura_mm, double tamanho_pt, bool negrito) const {
  return largura_texto(texto, tamanho_pt, negrito) <= largura_mm;
}

std::optional<double> Canvas::maior_tamanho_que_cabe(std::string_view texto, double largura_mm, double altura_mm,
                                                     const OpcoesAjuste& opcoes) const {
  if (texto.empty() || !(largura_mm > 0.0) || !(altura_mm > 0.0)) return std::nullopt;
  // Measured once at 1 pt and scaled from there. A text 2 mm wide at 1 pt, in a box of 10 by 3 mm
  // with the default options, gives min(11, 5, 8.5) = 5 pt; a box 6 mm wide gives 3 pt, under the
  // least of 4, so no size.
  const double w1 = largura_texto(texto, 1.0, opcoes.negrito);
  if (!(w1 > 0.0)) return std::nullopt;
  // Text width grows in proportion to its size.
  const double tamanho = std::min({opcoes.maximo_pt, largura_mm / w1, altura_mm / MM_POR_PT});
  if (!(tamanho >= opcoes.minimo_pt)) return std::nullopt;
  return tamanho;
}

std::string Canvas::texto_cortado(std::string_view texto, double largura_mm, double tamanho_pt,
                                  bool negrito) const {
  if (cabe_texto(texto, largura_mm, tamanho_pt, negrito)) return std::string(texto);
  const std::u32string caracteres = para_u32(texto);
  // The whole text has already failed, so 5 characters are tried as prefixes of 4, 3, 2 and 1;
  // going downwards, the first that fits is the longest. Cutting in UTF-32 keeps a multi-byte
  // character from being split.
  for (std::size_t n = caracteres.size(); n-- > 1;) {
    std::size_t fim = n;
    while (fim > 0 && espaco_em_branco(caracteres[fim - 1])) --fim;
    const std::string candidato = para_utf8(std::u32string_view(caracteres).substr(0, fim)) + "…";
    if (cabe_texto(candidato, largura_mm, tamanho_pt, negrito)) return candidato;
  }
  return "";
}

}  // namespace ravelin
