/*
 * Builds a PDF document in memory. Each painting method turns one shape into content-stream lines,
 * wrapped in q and Q so that colours, line widths and dashes do not leak into the next shape, and
 * appends them to the last page, so nova_pagina must have opened one first. Pages stay as UTF-8
 * lines until finalizar converts them to Windows-1252 and writes the objects, the cross-reference
 * table and the trailer. Millimetres with Y down become points with Y up on the way into the
 * lines.
 */
#include "reporting/pdf_canvas.h"

#include <array>
#include <cmath>
#include <iterator>
#include <numbers>

#include "core/concatenar.h"
#include "core/numeros.h"
#include "core/texto.h"

namespace ravelin {

namespace {

// Advance widths in thousandths of the size for codes 32 to 126 (WinAnsi: 39 is
// quotesingle, 96 is grave), from Adobe's metrics of the two faces.
constexpr std::array<short, 95> LARGURAS_HELVETICA = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,   // space to /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,   // 0 to ?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // @ to O
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,   // P to _
    333, 556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,   // ` to o
    556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};       // p to ~
constexpr std::array<short, 95> LARGURAS_HELVETICA_NEGRITO = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584};
constexpr int LARGURA_FORA_DA_TABELA = 556;

// Code points of Windows-1252's bytes 0x80 to 0x9F; 0 where the byte is undefined.
constexpr std::array<char32_t, 32> WINDOWS_1252_80 = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

std::string coordenada(double v) { return texto_fixo(v, 3); }

std::string linha_de_cor(const std::string& cor, const char* operador) {
  const theme::Rgb c = theme::rgb(cor);
  return texto_fixo(c.r, 4) + " " + texto_fixo(c.g, 4) + " " + texto_fixo(c.b, 4) + " " + operador;
}

using Linhas = std::vector<std::string>;

void tracado(Linhas& l, const std::string& cor, double espessura_mm, const std::optional<Tracejado>& tracejado) {
  l.push_back(linha_de_cor(cor, "RG"));
  l.push_back(coordenada(espessura_mm * PT_POR_MM) + " w");
  l.push_back("1 J 1 j");
  if (tracejado)
    l.push_back(concatenar("[", coordenada(tracejado->traco_mm * PT_POR_MM), " ",
                           coordenada(tracejado->vao_mm * PT_POR_MM), "] 0 d"));
}

// Opens a saved graphics state with q, so every caller has to end its lines with Q.
Linhas abrir_forma(const OpcoesForma& opcoes) {
  Linhas l = {"q"};
  if (opcoes.preenchimento) l.push_back(linha_de_cor(*opcoes.preenchimento, "rg"));
  if (opcoes.traco) tracado(l, *opcoes.traco, opcoes.espessura_mm, opcoes.tracejado);
  return l;
}

// The starred operators fill by the even-odd rule, under which a ring inside another stays open
// whatever direction its points run in.
std::string operador_de_pintura(const OpcoesForma& opcoes, bool par_impar) {
  if (opcoes.traco && opcoes.preenchimento) return par_impar ? "B*" : "B";
  if (opcoes.preenchimento) return par_impar ? "f*" : "f";
  return "S";
}

// Unescaped parentheses or backslashes would break the PDF string. Working byte by byte is sound
// on UTF-8, whose multi-byte characters contain no ASCII bytes. Line breaks become spaces.
std::string escapar(std::string_view texto) {
  std::string out;
  out.reserve(texto.size());
  for (char c : texto) {
    if (c == '\\' || c == '(' || c == ')') out += '\\';
    out += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return out;
}

// The document information strings are UTF-16 big-endian in hexadecimal, announced by the FEFF
// mark, so titles keep characters that Windows-1252 lacks.
std::string hexadecimal_utf16(std::string_view utf8) {
  static constexpr char DIGITOS[] = "0123456789ABCDEF";
  std::string out = "<FEFF";
  auto unidade = [&](unsigned u) {
    for (int deslocamento = 12; deslocamento >= 0; deslocamento -= 4) out += DIGITOS[(u >> deslocamento) & 0xF];
  };
  for (char32_t c : para_u32(utf8)) {
    // Code points above FFFF need a surrogate pair: U+1F600 leaves F600, which gives D83D and
    // DE00.
    if (c >= 0x10000) {
      const unsigned v = static_cast<unsigned>(c) - 0x10000;
      unidade(0xD800 + (v >> 10));
      unidade(0xDC00 + (v & 0x3FF));
    } else {
      unidade(static_cast<unsigned>(c));
    }
  }
  return out + ">";
}

std::string dois_digitos(long v) { return concatenar(v < 10 ? "0" : "", std::to_string(v)); }

std::string data_pdf(DataHora quando) {
  using namespace std::chrono;
  // Rounding down to the day first leaves the time of day as the remainder, which is then cut to
  // whole seconds.
  const auto dia = floor<days>(quando);
  const year_month_day ymd{dia};
  const hh_mm_ss hora{floor<seconds>(quando - dia)};
  std::string ano = std::to_string(static_cast<int>(ymd.year()));
  ano.insert(0, ano.size() < 4 ? 4 - ano.size() : 0, '0');
  return "D:" + ano + dois_digitos(static_cast<unsigned>(ymd.month())) + dois_digitos(static_cast<unsigned>(ymd.day())) +
         dois_digitos(hora.hours().count()) + dois_digitos(hora.minutes().count()) +
         dois_digitos(hora.seconds().count());
}

// Cross-reference entries have a fixed length of 20 bytes, which readers use to jump to an
// object's entry, so the offset is padded with zeros: 15 becomes 0000000015.
std::string dez_digitos(std::size_t v) {
  std::string s = std::to_string(v);
  return std::string(s.size() < 10 ? 10 - s.size() : 0, '0') + s;
}

std::string juntar_linhas(const std::vector<std::string>& linhas) {
  std::string out;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i) out += '\n';
    out += linhas[i];
  }
  return out;
}

}  // namespace

std::string para_windows_1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : para_u32(utf8)) {
    // ASCII and A0 to FF have the same value in both encodings. The rest is searched in the table,
    // where the euro sign, at index 0, gives byte 80; a character found nowhere becomes a question
    // mark.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(static_cast<unsigned char>(c));
      continue;
    }
    char byte = '?';
    for (std::size_t i = 0; i < WINDOWS_1252_80.size(); ++i)
      if (WINDOWS_1252_80[i] != 0 && WINDOWS_1252_80[i] == c) byte = static_cast<char>(0x80 + i);
    out += byte;
  }
  return out;
}

PdfCanvas::PdfCanvas(double largura_mm, double altura_mm, const OpcoesPdf& opcoes)
    : Canvas(largura_mm, altura_mm),
      titulo(opcoes.titulo),
      autor(opcoes.autor),
      gerado_em(opcoes.gerado_em.value_or(agora_local())) {}

void PdfCanvas::nova_pagina() { paginas_.emplace_back(); }

// Adds the advance widths per character, not per byte, without kerning. "AB" in the regular face
// is 667 + 667 = 1334, so 13.34 pt at size 10, then converted to millimetres. Characters outside
// the table, accented letters among them, count as 556, so their width is approximate.
double PdfCanvas::largura_texto(std::string_view texto, double tamanho_pt, bool negrito) const {
  const auto& tabela = negrito ? LARGURAS_HELVETICA_NEGRITO : LARGURAS_HELVETICA;
  long soma = 0;
  for (char32_t c : para_u32(texto))
    soma += (c >= 32 && c <= 126) ? tabela[c - 32] : LARGURA_FORA_DA_TABELA;
  return static_cast<double>(soma) / 1000.0 * tamanho_pt * MM_POR_PT;
}

// PDF measures Y from the bottom edge, so the page height is what turns the canvas's Y around.
std::string PdfCanvas::ponto(double x_mm, double y_mm) const {
  return coordenada(x_mm * PT_POR_MM) + " " + coordenada((altura_mm - y_mm) * PT_POR_MM);
}

void PdfCanvas::pintar_linha(double x1, double y1, double x2, double y2, const OpcoesLinha& opcoes) {
  Linhas l = {"q"};
  tracado(l, opcoes.cor, opcoes.espessura_mm, opcoes.tracejado);
  l.push_back(ponto(x1, y1) + " m " + ponto(x2, y2) + " l S");
  l.push_back("Q");
  acrescentar(l);
}

void PdfCanvas::pintar_retangulo(double x, double y, double largura, double altura, const OpcoesForma& opcoes) {
  Linhas l = abrir_forma(opcoes);
  // The re operator starts from the lower-left corner, which is at y + altura in canvas
  // coordinates.
  l.push_back(ponto(x, y + altura) + " " + coordenada(largura * PT_POR_MM) + " " + coordenada(altura * PT_POR_MM) +
              " re");
  l.push_back(operador_de_pintura(opcoes, false));
  l.push_back("Q");
  acrescentar(l);
}

void PdfCanvas::pintar_caminho(const std::vector<Anel>& aneis, const OpcoesForma& opcoes) {
  Linhas l = abrir_forma(opcoes);
  for (const auto& anel : aneis) {
    l.push_back(ponto(anel[0].x, anel[0].y) + " m");
    for (std::size_t i = 1; i < anel.size(); ++i) l.push_back(ponto(anel[i].x, anel[i].y) + " l");
    l.push_back("h");
  }
  // Even-odd painting over all the rings together is what leaves the holes of a part unfilled.
  l.push_back(operador_de_pintura(opcoes, true));
  l.push_back("Q");
  acrescentar(l);
}

void PdfCanvas::pintar_texto(double x, double y, std::string_view texto, const OpcoesTexto& opcoes) {
  Linhas l = {"q", linha_de_cor(opcoes.cor, "rg"), "BT",
              std::string(opcoes.negrito ? "/F2 " : "/F1 ") + texto_fixo(opcoes.tamanho_pt, 2) + " Tf"};
  if (opcoes.rotacao_graus == 0.0) {
    l.push_back("1 0 0 1 " + ponto(x, y) + " Tm");
  } else {
    const double angulo = opcoes.rotacao_graus * (std::numbers::pi / 180.0);
    const double c = std::cos(angulo), s = std::sin(angulo);
    // Rotation matrix for a counter-clockwise turn about (x, y); 90 degrees makes the text read
    // upwards.
    l.push_back(texto_fixo(c, 6) + " " + texto_fixo(s, 6) + " " + texto_fixo(-s, 6) + " " + texto_fixo(c, 6) + " " +
                ponto(x, y) + " Tm");
  }
  double deslocamento_mm = 0.0;
  if (opcoes.alinhamento != AlinhamentoTexto::esquerda) {
    const double largura = largura_texto(texto, opcoes.tamanho_pt, opcoes.negrito);
    deslocamento_mm = opcoes.alinhamento == AlinhamentoTexto::centro ? -largura / 2.0 : -largura;
  }
  // The shift comes after Tm and is applied in the text's own axes, so rotated text is aligned
  // along its baseline and not across the page.
  if (deslocamento_mm != 0.0) l.push_back(coordenada(deslocamento_mm * PT_POR_MM) + " 0 Td");
  l.push_back(concatenar("(", escapar(texto), ") Tj"));
  l.push_back("ET");
  l.push_back("Q");
  acrescentar(l);
}

// Lines are gathered first and added whole: a colour that fails leaves the page unchanged.
void PdfCanvas::acrescentar(Linhas& linhas) {
  auto& pagina = paginas_.back();
  pagina.insert(pagina.end(), std::make_move_iterator(linhas.begin()), std::make_move_iterator(linhas.end()));
}

// Object numbers are fixed by the order of corpos: 1 catalogue, 2 page tree, 3 and 4 fonts, 5
// information, then a content stream and its page for each page, at 6 + 2i and 7 + 2i. Adding or
// moving an object means changing each reference written as a number here.
std::string PdfCanvas::finalizar() const {
  const std::size_t n_paginas = paginas_.size();
  std::vector<std::string> corpos;
  std::string kids;
  for (std::size_t i = 0; i < n_paginas; ++i) kids += concatenar(i ? " " : "", std::to_string(7 + 2 * i), " 0 R");
  corpos.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  corpos.push_back("<< /Type /Pages /Count " + std::to_string(n_paginas) + " /Kids [" + kids + "] >>");
  corpos.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  corpos.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
  corpos.push_back("<< /Title " + hexadecimal_utf16(titulo) + " /Author " + hexadecimal_utf16(autor) +
                   " /Creator (Ravelin) /Producer (Ravelin) /CreationDate (" + data_pdf(gerado_em) + ") >>");
  const std::string caixa = "[0 0 " + coordenada(largura_mm * PT_POR_MM) + " " + coordenada(altura_mm * PT_POR_MM) + "]";
  for (std::size_t i = 0; i < n_paginas; ++i) {
    // Converted before it is measured, because Length counts the bytes written and an accented
    // letter shrinks from two bytes to one.
    const std::string conteudo = para_windows_1252(juntar_linhas(paginas_[i]));
    corpos.push_back("<< /Length " + std::to_string(conteudo.size()) + " >>\nstream\n" + conteudo + "\nendstream");
    corpos.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + caixa +
                     " /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " + std::to_string(6 + 2 * i) +
                     " 0 R >>");
  }

  // The four bytes above 127 in the second line tell programs that handle the file to treat it as
  // binary.
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> posicoes;
  for (std::size_t i = 0; i < corpos.size(); ++i) {
    // The offset is taken just before the object is appended, so anything inserted ahead of it
    // later would invalidate the table.
    posicoes.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + corpos[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // One more than the objects, for the free entry 0 that opens the table: a single page gives 7
  // objects and a size of 8.
  const std::size_t tamanho = corpos.size() + 1;
  pdf += "xref\n0 " + std::to_string(tamanho) + "\n0000000000 65535 f \n";
  for (std::size_t posicao : posicoes) pdf += dez_digitos(posicao) + " 00000 n \n";
  pdf += "trailer\n<< /Size " + std::to_string(tamanho) + " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace ravelin
