/*
 * Turns the text of a machine profile into program lines in two stages. On loading, a line is
 * checked and folded to ASCII, a comment form must also prove to write nothing but comments, and a
 * list is scanned for G words that would leave absolute millimetres. On writing, the checked
 * template is filled from a map of field names, a value being cut or padded by its format. Doubled
 * braces pass the first stage still doubled and become single ones in the filling. Faults leave as
 * PostProcessorError naming their origin; aplicar_formato throws std::invalid_argument, which
 * formatar_modelo turns into that error.
 */
#include "exporters/gcode/modelo_de_linha.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include <utf8proc.h>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/texto.h"
#include "exporters/gcode/formato.h"

namespace ravelin {

namespace {

// Far beyond any controller's line; a wider field is a typing slip, not a layout.
constexpr std::size_t LARGURA_MAXIMA = 1000;

bool digito(char32_t c) { return c >= U'0' && c <= U'9'; }

// "=" is recognised along with the others so that aplicar_formato can refuse it with a message of
// its own.
bool alinhamento(char32_t c) { return c == U'<' || c == U'>' || c == U'^' || c == U'='; }

// Digits from `i`, advancing it; absent when there are none.
std::optional<std::size_t> ler_digitos(const std::u32string& s, std::size_t& i, std::string_view o_que) {
  const std::size_t inicio = i;
  std::size_t valor = 0;
  while (i < s.size() && digito(s[i])) {
    valor = valor * 10 + static_cast<std::size_t>(s[i] - U'0');
    // Tested after each digit: before the next one the value is at most 1000, so it can reach
    // 10009 but not overflow, however many digits follow.
    if (valor > LARGURA_MAXIMA) throw std::invalid_argument(std::string(o_que) + " acima de 1000");
    ++i;
  }
  // Absent is not zero: ".0" cuts a text to nothing, while "." without digits is a fault.
  if (i == inicio) return std::nullopt;
  return valor;
}

// For faults found while filling a template, where an unescaped brace is a likely cause, hence the
// advice at the end; recusar_linha is the same message without it.
[[noreturn]] void invalida(const std::string& modelo, std::string_view origem, const std::string& erro) {
  throw PostProcessorError("Linha inválida em '" + std::string(origem) + "': \"" + linha_visivel(modelo) + "\" (" +
                           erro + "). Chaves literais precisam ser escritas como {{ e }}.");
}

constexpr const char* COMENTARIO_ANINHADO =
    "um \"(\" dentro de um comentário: a controladora não aceita comentário dentro de comentário e para nessa linha";

bool controle(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
// U+0085 is in the range of controle as well, so callers that tell the two apart must ask for the
// line break first. U+2028 and U+2029 are in neither of its ranges and need naming here.
bool quebra_de_linha(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }
bool ascii_imprimivel(char32_t c) { return c >= 0x20 && c <= 0x7E; }

std::string codigo_u(char32_t c) {
  static const char* digitos = "0123456789ABCDEF";
  std::string t;
  // Digits go in front from the lowest four bits up, until the value is used up and there are at
  // least four: 0x0A gives "U+000A", 0x1F600 gives "U+1F600".
  for (auto v = static_cast<std::uint32_t>(c); v > 0 || t.size() < 4; v >>= 4) t.insert(t.begin(), digitos[v & 0xF]);
  return "U+" + t;
}

[[noreturn]] void recusar_linha(std::string_view linha, std::string_view origem, const std::string& erro) {
  throw PostProcessorError("Linha inválida em '" + std::string(origem) + "': \"" + linha_visivel(linha) + "\" (" +
                           erro + ").");
}

// Letters with their marks and numbers of any alphabet: text, never a delimiter.
bool texto_da_forma(char32_t c) {
  // Marks are asked for by category because a decomposed accent is a code point of its own: "e"
  // followed by U+0301 must count as text, not as a delimiter.
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
      return true;
    default:
      return espaco_em_branco(c) || letra_ou_numero(c);
  }
}

}  // namespace

std::string linha_visivel(std::string_view linha) {
  std::string out;
  for (char32_t c : para_u32(linha)) {
    if (c == U'\n') out += "\\n";
    else if (c == U'\r') out += "\\r";
    else if (c == U'\t') out += "\\t";
    else if (controle(c) || c == 0x2028 || c == 0x2029) out += "\\u" + codigo_u(c).substr(2);
    else out += para_utf8(c);
  }
  return out;
}

// One pass with two buffers: `literal` gathers text outside fields until it can be folded, `out`
// holds what is finished. Fields are copied unfolded, so their names still match the map in
// formatar_modelo.
std::string linha_de_programa(std::string_view linha, std::string_view origem, bool chave_de_linhas) {
  const std::u32string u = para_u32(linha);
  std::string out;
  // The profile's own text between fields, folded as one piece, as comments are: a letter
  // with an accent loses it, and a number such as "1½" still reads as it did.
  std::string literal;
  bool no_campo = false;
  for (std::size_t i = 0; i < u.size(); ++i) {
    // The tab is replaced before any test; otherwise it would be refused as a control character.
    const char32_t c = u[i] == U'\t' ? U' ' : u[i];
    if (ascii_imprimivel(c)) {
      // Doubled braces are literal; a single "{" opens a field until its "}".
      const bool dobrada = i + 1 < u.size() && u[i + 1] == c;
      // Pairs count only outside a field. In "{x}}}" the first "}" closes the field and the other
      // two are a literal pair, kept doubled for formatar_modelo.
      if (!no_campo && (c == U'{' || c == U'}') && dobrada) {
        literal += static_cast<char>(c);
        literal += static_cast<char>(u[++i]);
      } else if (c == U'{') {
        // The pending text is folded and written first, so that it keeps its place before the
        // field.
        out += ascii_seguro(literal);
        literal.clear();
        out += '{';
        no_campo = true;
      } else if (no_campo) {
        // The closing brace belongs to the field and is copied before the state changes. A field
        // left open is not refused here but when the template is filled.
        out += static_cast<char>(c);
        no_campo = c != U'}';
      } else {
        literal += static_cast<char>(c);
      }
      continue;
    }
    // Other characters outside ASCII wait in `literal` for the fold at the next field or at the
    // end.
    if (!no_campo && !quebra_de_linha(c) && !controle(c)) {
      literal += para_utf8(c);
      continue;
    }
    // Being in a field is asked first, so a line break there is reported by its code. The
    // remaining cases are a break, then any other control character.
    std::string erro;
    if (no_campo)
      erro = "caractere " + codigo_u(c) + " no campo: preenchimento e formato só aceitam ASCII imprimível";
    else if (quebra_de_linha(c))
      erro = chave_de_linhas ? "quebra de linha dentro da linha: use uma lista, uma linha por elemento"
                             : "quebra de linha não é aceita: o texto precisa caber numa linha";
    else
      erro = "caractere de controle " + codigo_u(c) + " não é aceito";
    recusar_linha(linha, origem, erro);
  }
  return out + ascii_seguro(literal);
}

std::string forma_de_comentario(std::string_view forma, std::string_view origem) {
  std::string dobrada = linha_de_programa(forma, origem, false);
  constexpr std::string_view marca = "{texto}";
  // The form is checked as it was written, because the fold may already have dropped the delimiter
  // from `dobrada`. A form without "{texto}" has no text that could end up outside the comment, so
  // it skips this test.
  if (forma.find(marca) != std::string_view::npos)
    for (char32_t c : para_u32(forma))
      if (!texto_da_forma(c) && !ascii_imprimivel(c))
        recusar_linha(forma, origem,
                      "o delimitador " + para_utf8(c) + " (" + codigo_u(c) +
                          ") não é ASCII imprimível: a conversão para ASCII o apagaria e o texto ficaria fora do "
                          "comentário");
  // A blank form writes no comment at all; any other is read as G-code reads comments.
  const std::size_t inicio = dobrada.find_first_not_of(' ');
  if (inicio == std::string::npos) return dobrada;
  if (dobrada[inicio] != '(' && dobrada[inicio] != ';')
    recusar_linha(forma, origem,
                  "a forma do comentário precisa começar com \"(\" ou \";\": de outro jeito cada comentário seria "
                  "escrito como uma linha do programa");
  // Follows the form character by character: "(a) (b)" passes, "(a) G1" is refused at the G, and
  // "(a){texto}" at the brace, since the text would land outside the comment.
  bool dentro = false;
  for (std::size_t i = inicio; i < dobrada.size(); ++i) {
    const char c = dobrada[i];
    if (dentro) {
      if (c == '(') recusar_linha(forma, origem, COMENTARIO_ANINHADO);
      dentro = c != ')';
    } else if (c == ';') {
      // After ";" the rest of the line is comment, whatever it holds, so the scan can stop.
      break;
    } else if (c == '(') {
      dentro = true;
    } else if (c != ' ') {
      recusar_linha(forma, origem,
                    "depois do \")\" que fecha o comentário só pode vir outro comentário: o resto seria escrito "
                    "como uma linha do programa");
    }
  }
  if (dentro)
    recusar_linha(forma, origem,
                  "o \"(\" que abre o comentário não se fecha: cada comentário sairia sem \")\" e a controladora "
                  "leria o resto do programa como comentário");
  return dobrada;
}

namespace {

// The G words and the fields of a template line outside its comments, in order: a G word as
// ('G', its number without the zeros that do not change it: "G091.0" gives "91"), a field as
// ('{', its name). Blanks inside a word are skipped, as G-code reads them. A "(" inside a
// comment is refused naming `origem`.
std::vector<std::pair<char, std::string>> palavras_g_e_campos(std::string_view linha, std::string_view origem) {
  std::vector<std::pair<char, std::string>> out;
  // The state is local to the line: a comment does not carry over to the next line of the list.
  bool comentario = false;
  for (std::size_t i = 0; i < linha.size();) {
    const char c = linha[i];
    if (comentario) {
      if (c == '(') recusar_linha(linha, origem, COMENTARIO_ANINHADO);
      comentario = c != ')';
      ++i;
    } else if (c == '(') {
      comentario = true;
      ++i;
    } else if (c == ';') {
      break;
    } else if ((c == '{' || c == '}') && i + 1 < linha.size() && linha[i + 1] == c) {
      i += 2;
    } else if (c == '{') {
      // An unclosed field runs to the end of the line; `i` then passes the size and ends the loop.
      const std::size_t fim = std::min(linha.find('}', i), linha.size());
      const std::string_view campo = linha.substr(i + 1, fim - i - 1);
      // The format is cut off, so "{x:>8}" is still recognised as the coordinate x.
      out.emplace_back('{', std::string(campo.substr(0, campo.find(':'))));
      i = fim + 1;
    } else if (c == 'G' || c == 'g') {
      std::string inteiro, fracao;
      bool ponto = false;
      // Blanks between digits are passed over, so "G 9 1" is read as G91 and cannot slip past the
      // check.
      for (++i; i < linha.size() && (linha[i] == ' ' || linha[i] == '.' || (linha[i] >= '0' && linha[i] <= '9')); ++i) {
        if (linha[i] == '.') ponto = true;
        else if (linha[i] != ' ') (ponto ? fracao : inteiro) += linha[i];
      }
      // "091" becomes "91". For zeros alone the search finds nothing and the whole text is erased,
      // which the "0" below makes good; a G without digits reads as "0" too.
      inteiro.erase(0, std::min(inteiro.find_first_not_of('0'), inteiro.size()));
      // "10" becomes "1" and "0" becomes empty, so G91.0 equals G91 while G91.1 stays apart.
      fracao.erase(fracao.find_last_not_of('0') + 1);
      out.emplace_back('G', (inteiro.empty() ? "0" : inteiro) + (fracao.empty() ? "" : "." + fracao));
    } else {
      ++i;
    }
  }
  return out;
}

}  // namespace

void exigir_milimetros_absolutos(const std::vector<std::string>& linhas, std::string_view origem,
                                 std::span<const std::string_view> campos_de_coordenada) {
  // Points into `linhas` and keeps its state from one line to the next, so a G90 may stand on a
  // later line than its G91.
  const std::string* incremental = nullptr;  // the line of a G91 no G90 has followed yet
  const auto recusar_incremental = [&] {
    recusar_linha(*incremental, origem,
                  "G91 põe a máquina em coordenadas incrementais, e o programa escreve todas as coordenadas "
                  "absolutas: escreva G90 depois dele, na mesma lista, antes de qualquer campo de coordenada");
  };
  for (const std::string& linha : linhas)
    for (const auto& [tipo, valor] : palavras_g_e_campos(linha, origem)) {
      if (tipo == '{') {
        // The line refused is the one with the G91, not the one with the field: ["G91", "X{x}"]
        // names "G91", while ["G91", "G0 Z5", "G90", "X{x}"] passes.
        if (incremental && std::find(campos_de_coordenada.begin(), campos_de_coordenada.end(), valor) !=
                               campos_de_coordenada.end())
          recusar_incremental();
      } else if (valor == "20" || valor == "70") {
        recusar_linha(linha, origem,
                      "G" + valor + " põe a máquina em polegadas, e o programa escreve todas as coordenadas em "
                                    "milímetros");
      } else if (valor == "91") {
        incremental = &linha;
      } else if (valor == "90") {
        incremental = nullptr;
      }
    }
  // A list may not end in incremental mode even if it has no coordinate field, since the lines
  // written after it hold absolute coordinates.
  if (incremental) recusar_incremental();
}

std::string aplicar_formato(std::string_view texto, std::string_view formato,
                            std::string_view preenchimentos_proibidos) {
  const std::u32string s = para_u32(formato);
  std::size_t i = 0;
  char32_t preenchimento = U' ';
  char32_t alinhar = U'<';
  bool alinhado = false;
  // The second position is tried first so that an alignment sign can itself be the fill: "<>5"
  // fills with "<" and aligns right.
  if (s.size() >= 2 && alinhamento(s[1])) {
    preenchimento = s[0];
    alinhar = s[1];
    alinhado = true;
    i = 2;
  } else if (!s.empty() && alinhamento(s[0])) {
    alinhar = s[0];
    alinhado = true;
    i = 1;
  }
  // Must precede the next test, whose cast to char would turn a wider character into another one.
  if (!ascii_imprimivel(preenchimento))
    throw std::invalid_argument("caractere de preenchimento " + codigo_u(preenchimento) +
                                " fora do ASCII imprimível");
  if (preenchimentos_proibidos.find(static_cast<char>(preenchimento)) != std::string_view::npos)
    throw std::invalid_argument(concatenar("caractere de preenchimento '", para_utf8(preenchimento),
                                           "' abre ou fecha o comentário"));
  if (alinhar == U'=') throw std::invalid_argument("alinhamento '=' não se aplica a texto");
  if (i < s.size() && (s[i] == U'+' || s[i] == U'-' || s[i] == U' '))
    throw std::invalid_argument("sinal não se aplica a texto");
  if (i < s.size() && s[i] == U'#') throw std::invalid_argument("forma alternativa (#) não se aplica a texto");
  if (i < s.size() && s[i] == U'0') {
    // A leading zero is the fill unless an alignment was given; the alignment stays left, so "05"
    // makes "ab000" of "ab", and "*>05" keeps its "*".
    if (!alinhado) preenchimento = U'0';
    ++i;
  }
  const std::size_t largura = ler_digitos(s, i, "largura").value_or(0);
  if (i < s.size() && (s[i] == U',' || s[i] == U'_'))
    throw std::invalid_argument("separador de milhar não se aplica a texto");
  std::optional<std::size_t> precisao;
  if (i < s.size() && s[i] == U'.') {
    ++i;
    precisao = ler_digitos(s, i, "precisão");
    if (!precisao) throw std::invalid_argument("falta a precisão depois do ponto");
  }
  if (i < s.size() && s[i] == U's') ++i;
  // One character left over is reported as a type code, as in "5d"; more than one makes the whole
  // format invalid.
  if (i + 1 == s.size()) throw std::invalid_argument("código de formato '" + para_utf8(s[i]) + "' não se aplica a texto");
  if (i < s.size()) throw std::invalid_argument("formato inválido: '" + std::string(formato) + "'");

  std::u32string t = para_u32(texto);
  // Cut first, then padded, both counted in code points: "*^7.4" makes "abcd" of "abcdef", then
  // adds one "*" before and two after, as the odd one goes to the right.
  if (precisao && t.size() > *precisao) t.resize(*precisao);
  if (t.size() < largura) {
    const std::size_t falta = largura - t.size();
    const std::size_t antes = alinhar == U'>' ? falta : alinhar == U'^' ? falta / 2 : 0;
    t = std::u32string(antes, preenchimento) + t + std::u32string(falta - antes, preenchimento);
  }
  return para_utf8(t);
}

std::string formatar_modelo(std::string_view modelo_sv, const CamposDoModelo& campos, std::string_view origem,
                            std::string_view preenchimentos_proibidos) {
  const std::string modelo(modelo_sv);
  std::string out;
  std::size_t i = 0;
  // Walking bytes is enough: in UTF-8 a brace byte cannot be part of a longer character.
  while (i < modelo.size()) {
    const char c = modelo[i];
    if (c == '}') {
      if (i + 1 < modelo.size() && modelo[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      invalida(modelo, origem, "'}' sem '{' correspondente");
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < modelo.size() && modelo[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // Looks for either brace: finding "{" first means a field opened inside this one.
    const std::size_t fim = modelo.find_first_of("{}", i + 1);
    if (fim == std::string::npos) invalida(modelo, origem, "'{' sem '}' correspondente");
    if (modelo[fim] == '{') invalida(modelo, origem, "campo dentro de campo não é aceito");
    const std::string campo = modelo.substr(i + 1, fim - i - 1);
    // The first of these signs decides. In "{x:.3}" the colon comes first, so the point belongs to
    // the format; "{x.y}" is refused.
    const std::size_t fim_do_nome = campo.find_first_of("!:.[");
    const std::string nome = campo.substr(0, fim_do_nome);
    if (nome.empty()) invalida(modelo, origem, "campo sem nome");
    if (nome.find_first_not_of("0123456789") == std::string::npos)
      invalida(modelo, origem, "campo por posição não é aceito; use o nome do campo");
    if (fim_do_nome != std::string::npos && campo[fim_do_nome] != ':')
      invalida(modelo, origem,
               campo[fim_do_nome] == '!' ? "conversão com '!' não é aceita" : "acesso a atributo ou índice não é aceito");
    const auto achado = campos.find(nome);
    if (achado == campos.end()) {
      std::vector<std::string> nomes;
      for (const auto& [k, v] : campos) nomes.push_back(k);
      throw PostProcessorError("Campo '" + nome + "' desconhecido em '" + std::string(origem) + "': \"" +
                               linha_visivel(modelo) + "\". Campos disponíveis: " + juntar(nomes, ", ") + ".");
    }
    if (fim_do_nome == std::string::npos) {
      // The value goes straight to the output and is not scanned again, so braces inside it are
      // plain text.
      out += achado->second;
    } else {
      try {
        out += aplicar_formato(achado->second, std::string_view(campo).substr(fim_do_nome + 1),
                               preenchimentos_proibidos);
      } catch (const std::invalid_argument& e) {
        invalida(modelo, origem, e.what());
      }
    }
    i = fim + 1;
  }
  return out;
}

}  // namespace ravelin
