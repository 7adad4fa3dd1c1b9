// The limits of the project file, checked the same way by the writer, on what it is about to
// write, and by the reader, before it builds any record: both refuse with the same message.
#include <algorithm>
#include <array>
#include <cstring>
#include <nlohmann/json.hpp>

#include "core/exceptions.h"
#include "core/texto.h"
#include "persistence/project_file.h"
#include "persistence/project_file_apoio.h"

namespace ravelin::arquivo_projeto {

using Json = nlohmann::ordered_json;

// Builds the refusal without throwing it, so the throw stays visible at the place that found the
// excess. This form is for a caller that knows the exact count and can quote it beside the limit.
ConteudoRecusado alem_do_limite(const std::string& nome, const std::string& o_que, std::uint64_t contagem,
                                std::uint64_t limite) {
  return ConteudoRecusado("'" + nome + "' passa de um limite do Ravelin: " + std::to_string(contagem) + " " + o_que +
                          " (o limite é " + std::to_string(limite) + ").");
}

// For a caller that knows only that the limit was passed, not by how much: the message says "mais
// de" the limit instead of giving a count.
ConteudoRecusado alem_do_limite(const std::string& nome, const std::string& o_que, std::uint64_t limite) {
  return ConteudoRecusado("'" + nome + "' passa de um limite do Ravelin: mais de " + std::to_string(limite) + " " +
                          o_que + " (o limite é " + std::to_string(limite) + ").");
}

ConteudoRecusado manifesto_grande_demais(const std::string& nome, std::uint64_t limite) {
  // A limit that is a whole number of MiB is shown in that unit, any other in bytes: 67108864
  // gives "64 MiB", 1500000 gives "1500000 bytes".
  const std::string tamanho =
      limite % (1u << 20) == 0 ? std::to_string(limite >> 20) + " MiB" : std::to_string(limite) + " bytes";
  return ConteudoRecusado("'" + nome + "' passa de um limite do Ravelin: o " + std::string(NOME_MANIFESTO) +
                          " passa de " + tamanho + ".");
}

// Walks the text with two flags saying whether a name or a value may come next. For {"a":[1,2]} it
// finds 4 values (the object, the list, 1 and 2), 1 member, depth 2 and a longest text of 1 byte.
EstruturaJson estrutura_json(std::string_view texto, int profundidade_maxima) {
  // One pass without recursion or allocation; it is exact for JSON the parser accepts, and
  // anything else is refused by the parser that follows.
  EstruturaJson e;
  struct Nivel {
    bool objeto = false;
    std::size_t membros = 0;
  };
  // Index 0 stands for the text outside any bracket, so 255 nested levels fit. The ceiling below
  // is held to that, which keeps every index into the array in range.
  std::array<Nivel, 256> niveis{};
  const int teto = std::min<int>(profundidade_maxima, static_cast<int>(niveis.size()) - 1);
  int nivel = 0;
  bool espera_valor = true, espera_nome = false;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    Nivel& atual = niveis[static_cast<std::size_t>(nivel)];
    if (c == '"') {
      // A string is a member name or a value, never both. Names add to the members of the
      // innermost object, a repeated name each time it appears, and are not counted as values.
      if (espera_nome)
        e.membros = std::max(e.membros, ++atual.membros);
      else if (espera_valor)
        ++e.valores;
      espera_valor = espera_nome = false;
      const std::size_t inicio = ++i;
      // A backslash takes the next character with it, so an escaped quote does not end the string.
      // The length is therefore that of the raw text: a \n escape counts as 2 bytes.
      for (; i < texto.size() && texto[i] != '"'; ++i)
        if (texto[i] == '\\') ++i;
      // After an unclosed string that ends in a backslash, i stands one past the end; the min
      // keeps the length within the text.
      e.maior_texto = std::max(e.maior_texto, std::min(i, texto.size()) - inicio);
      continue;
    }
    switch (c) {
      case '[':
      case '{':
        ++e.valores;
        // Stops at the first bracket beyond the ceiling, before the array is indexed with it. The
        // other counts then cover only the text read so far.
        if (++nivel > teto) {
          e.profundidade = nivel;
          return e;
        }
        e.profundidade = std::max(e.profundidade, nivel);
        // Clears what an earlier sibling at the same depth left behind, so that members are
        // counted per object and not per level.
        niveis[static_cast<std::size_t>(nivel)] = {.objeto = c == '{'};
        espera_valor = c == '[';
        espera_nome = c == '{';
        break;
      case ']':
      case '}':
        // A closing bracket without an opening one must not take the level below zero, since it is
        // used as an index.
        if (nivel > 0) --nivel;
        espera_valor = espera_nome = false;
        break;
      case ',':
        // After a comma an object expects a name and a list a value, which is why each level
        // remembers its kind.
        espera_valor = !atual.objeto;
        espera_nome = atual.objeto;
        break;
      case ':':
        espera_valor = true;
        break;
      default:
        // A number or literal is counted at its first character; clearing the flag keeps the
        // remaining ones, as in 123, from counting again.
        if (espera_valor) ++e.valores;
        espera_valor = espera_nome = false;
    }
  }
  return e;
}

namespace {

// The pointer leads into the given object and holds only while that object lives unchanged. Null
// means either no such member or not an object.
const Json* membro(const Json& objeto, const char* nome) {
  if (!objeto.is_object()) return nullptr;
  auto it = objeto.find(nome);
  return it == objeto.end() ? nullptr : &*it;
}

std::size_t tamanho(const Json* v) { return v && (v->is_array() || v->is_object()) ? v->size() : 0; }

// Throws only above the limit, so a count equal to it passes. It keeps a reference to the file
// name, which must outlive it.
struct Conferencia {
  const std::string& nome;
  void operator()(std::size_t contagem, std::size_t limite, const std::string& o_que) const {
    if (contagem > limite) throw alem_do_limite(nome, o_que, contagem, limite);
  }
};

}  // namespace

void verificar_estrutura(const EstruturaJson& estrutura, const std::string& nome, const LimitesDoArquivo& limites) {
  const Conferencia conferir{nome};
  const std::string manifesto(NOME_MANIFESTO);
  conferir(estrutura.valores, limites.valores, "valores no " + manifesto);
  conferir(estrutura.membros, limites.membros_por_objeto, "membros num objeto do " + manifesto);
  conferir(estrutura.maior_texto, limites.bytes_por_texto, "bytes num texto do " + manifesto);
}

// Looks at sizes only. A member that is absent or of the wrong type counts as zero here and raises
// no error.
void verificar_contagens(const Json& manifesto, const std::string& nome, const LimitesDoArquivo& limites) {
  const Conferencia conferir{nome};
  const Json* p = membro(manifesto, "projeto");
  if (!p || !p->is_object()) return;
  const auto lista = [&](const Json& objeto, const char* m) {
    const Json* v = membro(objeto, m);
    return v && v->is_array() ? v->size() : 0;
  };
  conferir(lista(*p, "pecas"), limites.pecas, "peças");
  conferir(lista(*p, "materiais"), limites.materiais, "materiais");
  conferir(lista(*p, "chapas"), limites.chapas, "chapas");
  // This list is held to the same limit as "chapas", but each is counted on its own; the two are
  // not added up.
  conferir(lista(*p, "chapas_do_projeto"), limites.chapas, "chapas na lista do projeto");
  if (const Json* m = membro(*p, "maquina"); m && m->is_object())
    conferir(tamanho(membro(*m, "parametros")), limites.parametros, "parâmetros da máquina");
  const Json* r = membro(*p, "resultado");
  if (!r || !r->is_object()) return;
  const Json* layouts = membro(*r, "layouts");
  if (layouts && layouts->is_array()) {
    conferir(layouts->size(), limites.layouts, "layouts");
    // Positions are limited twice: per layout inside the loop, and as a sum over all layouts after
    // it.
    std::size_t todas = 0;
    for (std::size_t i = 0; i < layouts->size(); ++i) {
      const Json* posicoes = membro((*layouts)[i], "posicoes");
      if (!posicoes || !posicoes->is_array()) continue;
      const std::string no_layout = "layout " + std::to_string(i + 1);
      conferir(posicoes->size(), limites.posicoes_por_layout, "posições no " + no_layout);
      todas += posicoes->size();
      // Compared by hand so that the message text is built only on a refusal, not for every
      // position. Layouts and positions are numbered from 1 in the message.
      for (std::size_t k = 0; k < posicoes->size(); ++k)
        if (const std::size_t abas = lista((*posicoes)[k], "abas_mm"); abas > limites.abas_por_posicao)
          throw alem_do_limite(nome, "abas na posição " + std::to_string(k + 1) + " do " + no_layout, abas,
                               limites.abas_por_posicao);
    }
    conferir(todas, limites.posicoes, "posições nos layouts");
  }
  conferir(lista(*r, "nao_posicionadas"), limites.nao_posicionadas, "peças não posicionadas");
  conferir(lista(*r, "avisos"), limites.avisos, "avisos");
}

namespace {

// Reads the WKB of a polygon or a multipolygon, two-dimensional, in either byte order.
class LeitorWkb {
 public:
  explicit LeitorWkb(std::string_view bytes) : bytes_(bytes) {}

  // Consumes the bytes from the start, so it serves for one call per reader. Coordinates are
  // skipped, not examined. A polygon with one ring of 5 points takes 1+4+4+4+80 = 93 bytes and
  // returns 5, the closing point included.
  std::size_t pontos() {
    const std::uint32_t tipo = cabecalho();
    if (tipo == 3) {
      poligono(true);
    } else if (tipo == 6) {
      const std::uint32_t n = u32();
      if (n == 0) throw WkbInvalido("multipolígono vazio");
      for (std::uint32_t i = 0; i < n; ++i) {
        // Each member carries its own header and may use another byte order, so the header must be
        // read before the member's counts.
        if (cabecalho() != 3) throw WkbInvalido("multipolígono com um membro que não é polígono");
        poligono(false);
      }
    } else {
      throw WkbInvalido("tipo de geometria " + std::to_string(tipo) + " não é um polígono");
    }
    if (pos_ != bytes_.size()) throw WkbInvalido("há bytes depois da geometria");
    return pontos_;
  }

 private:
  // Sets the byte order for every number read until the next header. Types with a third dimension
  // have other codes and are refused by the callers' comparisons.
  std::uint32_t cabecalho() {
    exigir(1);
    const auto ordem = static_cast<unsigned char>(bytes_[pos_++]);
    if (ordem > 1) throw WkbInvalido("ordem de bytes desconhecida");
    pequeno_ = ordem == 1;
    return u32();
  }

  // A ring needs four points at least, and a polygon inside a multipolygon a ring at least,
  // so that every count is held to the bytes really present.
  void poligono(bool pode_ser_vazio) {
    const std::uint32_t aneis = u32();
    if (aneis == 0 && !pode_ser_vazio) throw WkbInvalido("polígono vazio");
    for (std::uint32_t a = 0; a < aneis; ++a) {
      const std::uint32_t n = u32();
      if (n < 4) throw WkbInvalido("anel com menos de 4 pontos");
      // The product is taken in 64 bits: with n = 2^28, 16 bytes per point would come to 0 in 32
      // bits and pass the check.
      exigir(std::uint64_t{n} * 16);
      pos_ += std::size_t{n} * 16;
      pontos_ += n;
    }
  }

  std::uint32_t u32() {
    exigir(4);
    unsigned char b[4];
    std::memcpy(b, bytes_.data() + pos_, 4);
    pos_ += 4;
    // The top byte is widened to unsigned before the shift, since shifting it as an int could
    // reach the sign bit.
    if (pequeno_) return b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24);
    return b[3] | (b[2] << 8) | (b[1] << 16) | (std::uint32_t{b[0]} << 24);
  }

  void exigir(std::uint64_t n) const {
    // pos_ never passes the size, so the subtraction cannot wrap, whereas adding a large n to pos_
    // might.
    if (n > bytes_.size() - pos_) throw WkbInvalido("WKB truncado");
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool pequeno_ = true;
  std::size_t pontos_ = 0;
};

}  // namespace

std::size_t pontos_do_wkb(std::string_view wkb) { return LeitorWkb(wkb).pontos(); }

// The caller keeps total across the parts of one file and passes the same variable each time. A
// contour refused on its own is not added to it.
void verificar_pontos(std::size_t pontos, std::size_t& total, const std::string& peca, const std::string& nome,
                      const LimitesDoArquivo& limites) {
  const Conferencia conferir{nome};
  conferir(pontos, limites.pontos_por_contorno, "pontos no contorno da peça '" + citar(peca) + "'");
  total += pontos;
  conferir(total, limites.pontos, "pontos nos contornos das peças");
}

}  // namespace ravelin::arquivo_projeto
