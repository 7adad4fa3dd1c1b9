/*
 * Builds DXF text from the bottom up: a list of code and value pairs becomes lines, shape helpers
 * turn their numbers into one entity's pairs, and a builder class places the finished entities in
 * sections. The helpers return plain strings, so a drawing is made by concatenating them and
 * handing the result to the builder. Its calls may come in any order between sections, because
 * each section accumulates separately and the full text is assembled only at the end.
 */
#pragma once
// Small DXF texts for the reader tests: a header, blocks and entities written as group
// codes, nothing more than the reader needs.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/numeros.h"

namespace ravelin::teste {

using Tags = std::vector<std::pair<int, std::string>>;

inline std::string n(double v) { return texto_plano(v); }

// Each pair takes two lines, so {8, "0"} becomes "8\n0\n". Values are not escaped: a line break
// inside one would shift every pair after it.
inline std::string grupos(const Tags& tags) {
  std::string out;
  for (const auto& [codigo, valor] : tags) out += std::to_string(codigo) + "\n" + valor + "\n";
  return out;
}

inline std::string entidade(const std::string& tipo, const std::string& camada, const Tags& resto) {
  Tags t{{0, tipo}, {8, camada}};
  // Code 0 starts an entity, so it must come first; resto keeps its order.
  t.insert(t.end(), resto.begin(), resto.end());
  return grupos(t);
}

inline std::string linha(double x1, double y1, double x2, double y2, const std::string& camada = "0") {
  return entidade("LINE", camada, {{10, n(x1)}, {20, n(y1)}, {30, "0"}, {11, n(x2)}, {21, n(y2)}, {31, "0"}});
}

inline std::string arco(double cx, double cy, double r, double de, double ate, const std::string& camada = "0") {
  return entidade("ARC", camada, {{10, n(cx)}, {20, n(cy)}, {40, n(r)}, {50, n(de)}, {51, n(ate)}});
}

inline std::string circulo(double cx, double cy, double r, const std::string& camada = "0", const Tags& extra = {}) {
  Tags t{{10, n(cx)}, {20, n(cy)}, {30, "0"}, {40, n(r)}};
  t.insert(t.end(), extra.begin(), extra.end());
  return entidade("CIRCLE", camada, t);
}

// Vertices as (x, y, bulge).
inline std::string polilinha(const std::vector<std::tuple<double, double, double>>& v, bool fechada = true,
                             const std::string& camada = "0", const Tags& extra = {}) {
  Tags t{{100, "AcDbPolyline"}, {90, std::to_string(v.size())}, {70, fechada ? "1" : "0"}};
  // Extras go before the first vertex, so they stay apart from the per-vertex codes.
  t.insert(t.end(), extra.begin(), extra.end());
  for (const auto& [x, y, b] : v) {
    t.push_back({10, n(x)});
    t.push_back({20, n(y)});
    // A bulge follows its own vertex's 10 and 20 and curves the segment leaving it; leaving it out
    // means a straight segment.
    if (b != 0) t.push_back({42, n(b)});
  }
  return entidade("LWPOLYLINE", camada, t);
}

inline std::string retangulo(double x, double y, double w, double h, const std::string& camada = "0") {
  return polilinha({{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}}, true, camada);
}

inline std::string insert(const std::string& bloco, double x, double y, double escala = 1, double rotacao = 0,
                          const std::string& camada = "0", const Tags& extra = {}) {
  Tags t{{2, bloco}, {10, n(x)}, {20, n(y)}, {30, "0"}, {41, n(escala)}, {42, n(escala)}, {43, n(escala)},
         {50, n(rotacao)}};
  // Extras are appended, not substituted: a 41 given here follows the scale already written.
  t.insert(t.end(), extra.begin(), extra.end());
  return entidade("INSERT", camada, t);
}

class DXF {
 public:
  DXF& unidades(const std::string& codigo) {
    cabecalho_ += grupos({{9, "$INSUNITS"}, {70, codigo}});
    return *this;
  }
  DXF& bloco(const std::string& nome, double bx, double by, const std::string& conteudo) {
    // conteudo goes in verbatim between BLOCK and ENDBLK, so it must hold whole entities.
    blocos_ += grupos({{0, "BLOCK"}, {8, "0"}, {2, nome}, {70, "0"}, {10, n(bx)}, {20, n(by)}, {30, "0"}, {3, nome}}) +
               conteudo + grupos({{0, "ENDBLK"}, {8, "0"}});
    return *this;
  }
  DXF& com(const std::string& entidades) {
    entidades_ += entidades;
    return *this;
  }
  std::string texto() const {
    // The pairs from unidades land before the ENDSEC that closes HEADER.
    return grupos({{999, "teste"}, {0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1024"}}) + cabecalho_ +
           grupos({{0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}}) + blocos_ +
           grupos({{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}}) + entidades_ +
           grupos({{0, "ENDSEC"}, {0, "EOF"}});
  }

 private:
  std::string cabecalho_, blocos_, entidades_;
};

}  // namespace ravelin::teste
