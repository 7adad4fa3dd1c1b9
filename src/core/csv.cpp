/*
 * Reads and writes delimited text and picks the delimiter when it is not known. Text is first cut
 * into lines that keep their break, then a state machine consumes them in order, so a quoted cell
 * can run over several lines and still get its breaks back. Delimiter detection runs that same
 * reader once per candidate and compares how regular the records come out. Lines are views into
 * the caller's text, which has to outlive them; records own their strings.
 */
#include "core/csv.h"

#include <algorithm>
#include <map>

namespace ravelin {

std::string_view sem_bom(std::string_view texto) {
  if (texto.substr(0, BOM_UTF8.size()) == BOM_UTF8) texto.remove_prefix(BOM_UTF8.size());
  return texto;
}

namespace {

// Length of the line break starting at `i`, 0 when there is none.
std::size_t quebra_em(std::string_view t, std::size_t i, bool unicode) {
  // Reads t[i] unchecked, so `i` must be below the size. The longer comparisons further down clamp
  // at the end of the text and need no check.
  const char c = t[i];
  if (c == '\n') return 1;
  // CR LF has to count as one break of two bytes; taken as two breaks it would add an empty line
  // after each line.
  if (c == '\r') return (i + 1 < t.size() && t[i + 1] == '\n') ? 2 : 1;
  if (!unicode) return 0;
  if (c == '\x0B' || c == '\x0C' || c == '\x1C' || c == '\x1D' || c == '\x1E') return 1;
  if (t.compare(i, 2, "\xC2\x85") == 0) return 2;
  if (t.compare(i, 3, "\xE2\x80\xA8") == 0 || t.compare(i, 3, "\xE2\x80\xA9") == 0) return 3;
  return 0;
}

class Analisador {
 public:
  Analisador(char delimitador, QuebraEmAspas quebra) : d_(delimitador), quebra_(quebra) {}

  // Feeds one line without its break. Only an open quoted cell carries over to the next call;
  // otherwise the record ends with the line.
  void linha(const LinhaDeTexto& l) {
    for (char c : l.texto) {
      tocou_ = true;
      switch (estado_) {
        case Estado::inicio:
          if (c == '"') {
            estado_ = Estado::em_aspas;
          } else if (c == d_) {
            fechar_celula();
          } else {
            celula_ += c;
            estado_ = Estado::na_celula;
          }
          break;
        case Estado::na_celula:
          if (c == d_) fechar_celula();
          else celula_ += c;
          break;
        case Estado::em_aspas:
          if (c == '"') estado_ = Estado::aspas_em_aspas;
          else celula_ += c;
          break;
        // The quote just read may close the cell or be the first of a doubled pair; the next
        // character decides. `"a""b"` gives a"b, and `"a"b` gives ab.
        case Estado::aspas_em_aspas:
          if (c == '"') {
            celula_ += '"';
            estado_ = Estado::em_aspas;
          } else if (c == d_) {
            fechar_celula();
          } else {
            celula_ += c;
            estado_ = Estado::na_celula;
          }
          break;
      }
    }
    if (estado_ == Estado::em_aspas) {
      // With `manter`, a quoted cell written as a, LF, b keeps the LF; with `descartar` it becomes
      // ab.
      if (quebra_ == QuebraEmAspas::manter) celula_.append(l.quebra);
      return;  // the quoted cell goes on in the next line
    }
    fechar_registro();
  }

  std::vector<RegistroCsv> terminar() {
    // Characters are still pending only when the input ended inside a quoted cell, since linha()
    // closes other records itself. The records are moved out, so call this once, last.
    if (tocou_) fechar_registro();
    return std::move(registros_);
  }

 private:
  enum class Estado { inicio, na_celula, em_aspas, aspas_em_aspas };

  void fechar_celula() {
    registro_.push_back(std::move(celula_));
    // A moved-from string has an unspecified value, so it is cleared before the next cell appends
    // to it.
    celula_.clear();
    estado_ = Estado::inicio;
  }

  void fechar_registro() {
    // The cell after the last delimiter is closed here, so `a;` gives two cells, the second empty.
    // An untouched line skips this and stays a record without cells, while a line holding just
    // `""` has one empty cell.
    if (tocou_) fechar_celula();
    registros_.push_back(std::move(registro_));
    registro_.clear();
    estado_ = Estado::inicio;
    tocou_ = false;
  }

  char d_;
  QuebraEmAspas quebra_;
  Estado estado_ = Estado::inicio;
  bool tocou_ = false;  // the record has seen at least one character
  std::string celula_;
  RegistroCsv registro_;
  std::vector<RegistroCsv> registros_;
};

bool registro_em_branco(const RegistroCsv& r) {
  return std::all_of(r.begin(), r.end(), [](const std::string& c) {
    return c.find_first_not_of(" \t") == std::string::npos;
  });
}

}  // namespace

std::vector<LinhaDeTexto> dividir_linhas(std::string_view texto, bool quebras_unicode) {
  std::vector<LinhaDeTexto> linhas;
  std::size_t inicio = 0;
  for (std::size_t i = 0; i < texto.size();) {
    const std::size_t n = quebra_em(texto, i, quebras_unicode);
    if (n == 0) {
      ++i;
      continue;
    }
    // "a", CR LF, LF, "b" gives three lines: "a" with CR LF, an empty one with LF, and "b" without
    // a break.
    linhas.push_back({texto.substr(inicio, i - inicio), texto.substr(i, n)});
    i += n;
    inicio = i;
  }
  if (inicio < texto.size()) linhas.push_back({texto.substr(inicio), {}});
  return linhas;
}

std::vector<RegistroCsv> ler_registros_csv(const std::vector<LinhaDeTexto>& linhas, char delimitador,
                                           QuebraEmAspas quebra) {
  Analisador a(delimitador, quebra);
  for (const auto& l : linhas) a.linha(l);
  return a.terminar();
}

std::vector<RegistroCsv> ler_registros_csv(std::string_view texto, char delimitador, QuebraEmAspas quebra) {
  return ler_registros_csv(dividir_linhas(texto), delimitador, quebra);
}

std::optional<char> detectar_delimitador(std::string_view texto, std::string_view candidatos,
                                         std::size_t limite) {
  const bool cortado = texto.size() > limite;
  std::vector<LinhaDeTexto> linhas = dividir_linhas(texto.substr(0, limite));
  // A last line without a break was probably cut in mid-record and would distort the counts. It is
  // kept when it is the only line, as there is nothing else to judge by.
  if (cortado && linhas.size() > 1 && linhas.back().quebra.empty()) linhas.pop_back();

  std::optional<char> melhor;
  std::size_t melhor_iguais = 0, melhor_total = 1, melhor_celulas = 0;
  for (char c : candidatos) {
    std::map<std::size_t, std::size_t> por_contagem;
    std::size_t total = 0;
    for (const auto& r : ler_registros_csv(linhas, c)) {
      if (r.empty() || registro_em_branco(r)) continue;
      ++por_contagem[r.size()];
      ++total;
    }
    std::size_t celulas = 0, iguais = 0;
    for (const auto& [n, vezes] : por_contagem) {
      if (vezes >= iguais) {  // ascending keys: a tie goes to the larger count
        celulas = n;
        iguais = vezes;
      }
    }
    // One cell per line means the candidate splits nothing, however steady that count is.
    if (celulas < 2) continue;
    // iguais/total against melhor_iguais/melhor_total, without division.
    const std::size_t esta = iguais * melhor_total, aquela = melhor_iguais * total;
    if (!melhor || esta > aquela || (esta == aquela && celulas > melhor_celulas)) {
      melhor = c;
      melhor_iguais = iguais;
      melhor_total = total;
      melhor_celulas = celulas;
    }
  }
  return melhor;
}

char delimitador_mais_frequente(std::string_view amostra, std::string_view candidatos, char padrao) {
  char melhor = padrao;
  std::size_t maior = 0;
  for (char c : candidatos) {
    const auto n = static_cast<std::size_t>(std::count(amostra.begin(), amostra.end(), c));
    if (n > maior) {
      maior = n;
      melhor = c;
    }
  }
  return melhor;
}

std::string celula_csv(std::string_view texto, char delimitador) {
  if (texto.find_first_of(std::string{delimitador, '"', '\r', '\n'}) == std::string_view::npos) {
    return std::string(texto);
  }
  std::string out = "\"";
  for (char c : texto) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string linha_csv(const std::vector<std::string>& celulas, char delimitador) {
  std::string out;
  for (std::size_t i = 0; i < celulas.size(); ++i) {
    if (i) out += delimitador;
    out += celula_csv(celulas[i], delimitador);
  }
  return out;
}

}  // namespace ravelin
