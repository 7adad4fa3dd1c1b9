#include "importers/contornos.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <tuple>

#include "core/concatenar.h"
#include "core/anel_convexo.h"
#include "core/cruzamentos.h"
#include "core/distancia_2d.h"
#include "core/exceptions.h"
#include "core/indice_espacial.h"
#include "core/numeros.h"
#include "core/part.h"
#include "core/passos_do_contorno.h"
#include "core/preenchimento.h"

namespace ravelin {

namespace {

double distancia(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

Contour limpar(const Contour& caminho, double tolerancia) {
  const double minimo = std::max(tolerancia / 10.0, 1e-9);
  Contour limpo;
  limpo.reserve(caminho.size());
  // hypot is never below the larger of its sides: a step longer than the least along an axis
  // is kept without measuring it.
  for (const auto& p : caminho)
    if (limpo.empty() || std::abs(p.x - limpo.back().x) > minimo || std::abs(p.y - limpo.back().y) > minimo ||
        distancia(p, limpo.back()) > minimo)
      limpo.push_back(p);
  return limpo;
}

bool pontas_juntas(const Contour& c, double tolerancia) {
  return c.size() >= 3 && distancia(c.front(), c.back()) <= tolerancia;
}

// Joins `outro` to the chain when one of their ends meets, in the fixed order of tests.
bool juntar_ao(Contour& cadeia, const Contour& outro, double tol) {
  if (distancia(cadeia.back(), outro.front()) <= tol) {
    cadeia.insert(cadeia.end(), outro.begin() + 1, outro.end());
  } else if (distancia(cadeia.back(), outro.back()) <= tol) {
    cadeia.insert(cadeia.end(), outro.rbegin() + 1, outro.rend());
  } else if (distancia(cadeia.front(), outro.back()) <= tol) {
    Contour novo(outro);
    novo.insert(novo.end(), cadeia.begin() + 1, cadeia.end());
    cadeia = std::move(novo);
  } else if (distancia(cadeia.front(), outro.front()) <= tol) {
    Contour novo(outro.rbegin(), outro.rend());
    novo.insert(novo.end(), cadeia.begin() + 1, cadeia.end());
    cadeia = std::move(novo);
  } else {
    return false;
  }
  return true;
}

}  // namespace

namespace {

// Ends of the pending paths by grid cell (side: the tolerance), so that finding the first
// pending path that meets a chain looks only at the paths whose ends are near the chain's.
class PontasPendentes {
 public:
  PontasPendentes(const std::vector<Contour>& pendentes, double tolerancia)
      : pendentes_(pendentes), lado_(tolerancia > 0 ? tolerancia : 1.0), vivo_(pendentes.size(), true) {
    for (std::size_t i = 0; i < pendentes.size(); ++i) {
      celulas_[celula(pendentes[i].front())].push_back(i);
      celulas_[celula(pendentes[i].back())].push_back(i);
    }
  }

  void remover(std::size_t i) { vivo_[i] = false; }
  bool vivo(std::size_t i) const { return vivo_[i]; }

  // The first pending path, in pending order, with an end in the cells around either end
  // of the chain and that meets it; none when no path does.
  std::optional<std::size_t> primeiro_que_encontra(const Contour& cadeia, double tol) const {
    std::optional<std::size_t> melhor;
    for (const Point& ponta : {cadeia.back(), cadeia.front()}) {
      const auto [cx, cy] = celula(ponta);
      for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
          auto it = celulas_.find({cx + dx, cy + dy});
          if (it == celulas_.end()) continue;
          for (std::size_t i : it->second)
            if (vivo_[i] && (!melhor || i < *melhor) && encontra(cadeia, pendentes_[i], tol)) melhor = i;
        }
    }
    return melhor;
  }

 private:
  using Celula = std::pair<std::int64_t, std::int64_t>;
  struct Espalhar {
    std::size_t operator()(const Celula& c) const {
      return std::hash<std::int64_t>()(c.first) ^ (std::hash<std::int64_t>()(c.second) * 0x9E3779B97F4A7C15ull);
    }
  };

  Celula celula(Point p) const {
    auto indice = [&](double v) {
      const double f = std::floor(v / lado_);
      return static_cast<std::int64_t>(std::clamp(std::isfinite(f) ? f : 0.0, -4e18, 4e18));
    };
    return {indice(p.x), indice(p.y)};
  }

  static bool encontra(const Contour& cadeia, const Contour& outro, double tol) {
    return distancia(cadeia.back(), outro.front()) <= tol || distancia(cadeia.back(), outro.back()) <= tol ||
           distancia(cadeia.front(), outro.back()) <= tol || distancia(cadeia.front(), outro.front()) <= tol;
  }

  const std::vector<Contour>& pendentes_;
  double lado_;
  std::vector<bool> vivo_;
  std::unordered_map<Celula, std::vector<std::size_t>, Espalhar> celulas_;
};

}  // namespace

ContornosEncadeados encadear_segmentos(std::vector<Contour> caminhos, double tolerancia_mm, std::vector<bool> par_impar) {
  ContornosEncadeados saida;
  const bool com_regra = !par_impar.empty();
  par_impar.resize(caminhos.size(), false);
  std::vector<Contour> pendentes;
  std::vector<bool> regra_pendente;
  for (std::size_t i = 0; i < caminhos.size(); ++i) {
    Contour c = limpar(caminhos[i], tolerancia_mm);
    caminhos[i] = Contour();  // a large drawing is not held twice
    if (c.size() < 2) continue;
    if (pontas_juntas(c, tolerancia_mm)) {
      if (distancia(c.front(), c.back()) <= TOL) c.pop_back();
      saida.fechados.push_back(std::move(c));
      if (com_regra) saida.par_impar.push_back(par_impar[i]);
    } else {
      pendentes.push_back(std::move(c));
      regra_pendente.push_back(par_impar[i]);
    }
  }
  PontasPendentes pontas(pendentes, tolerancia_mm);
  // Chains start from the last pending path and take the first pending path that meets them.
  for (std::size_t fim = pendentes.size(); fim-- > 0;) {
    if (!pontas.vivo(fim)) continue;
    pontas.remover(fim);
    Contour cadeia = std::move(pendentes[fim]);
    bool regra = regra_pendente[fim];
    while (!pontas_juntas(cadeia, tolerancia_mm)) {
      const auto achado = pontas.primeiro_que_encontra(cadeia, tolerancia_mm);
      if (!achado) break;
      juntar_ao(cadeia, pendentes[*achado], tolerancia_mm);
      regra = regra && regra_pendente[*achado];
      pontas.remover(*achado);
      pendentes[*achado] = Contour();
    }
    if (pontas_juntas(cadeia, tolerancia_mm)) {
      cadeia.pop_back();
      saida.fechados.push_back(std::move(cadeia));
      if (com_regra) saida.par_impar.push_back(regra);
    } else {
      saida.abertos.push_back(std::move(cadeia));
    }
  }
  return saida;
}

namespace {

struct Candidato {
  Polygon poligono;
  double area = 0.0;
  std::size_t ordem = 0;  // contour order
  Point dentro{};         // a point inside it
  int profundidade = 0;
  std::optional<std::size_t> pai;  // contour order of the parent
  std::optional<std::size_t> refeito;  // the rebuilt contour it is a piece or a gap of
  bool pedaco = false;                 // a filled piece of it, not a gap
  double area_do_pedaco = 0.0;         // a piece's area, its gaps deducted
};

// The outline with its holes: as drawn when that is a valid polygon; else holes cross it or
// each other, and it is cut by their union, every piece of at least the least area kept (a
// slot across a plate leaves both halves). ContornoIntratavel when the kernel's bounds
// refuse the outline with its holes; no pieces when the cut fails.
struct CortadoPelosFuros {
  std::vector<Polygon> pedacos;
  std::size_t entalhes = 0;  // holes that cross the outline
  std::size_t pequenos = 0;
  double area_pequenos = 0.0;
};

// Rings of more points are left to the kernel's prepared form, which answers each query in
// time that grows slower than the ring.
constexpr std::size_t PONTOS_CONTADOS = 256;

// Whether `p` lies inside the simple closed ring, by the edges its ray to the right crosses,
// beyond any rounding; none for a point on or near the ring, or a ring too long to walk.
std::optional<bool> dentro_do_anel(const Contour& anel, Point p) {
  if (anel.size() > PONTOS_CONTADOS) return std::nullopt;
  bool dentro = false;
  for (std::size_t i = 0; i + 1 < anel.size(); ++i) {
    const Point a = anel[i], b = anel[i + 1];
    if ((a.y > p.y) != (b.y > p.y)) {
      const int g = giro_certo(a, b, p);
      if (g == 0) return std::nullopt;
      if ((g > 0) == (b.y > a.y)) dentro = !dentro;
    } else if ((a.y == p.y || b.y == p.y) && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x)) {
      return std::nullopt;  // on the level of an end within the edge's reach
    }
  }
  return dentro;
}

// covers(casca, furo) without the kernel's prepared form where the points decide: a point
// outside the outline, or all inside an outline that is convex.
bool cobre(const Polygon& casca, bool convexa, const Contour& furo) {
  bool todos_dentro = true;
  for (const Point& p : furo) {
    const std::optional<bool> d = dentro_do_anel(casca.exterior(), p);
    if (d == false) return false;
    todos_dentro = todos_dentro && d;
  }
  return (todos_dentro && convexa) || covers(casca, raw_polygon(furo));
}

// contains_point of a candidate, counted along its ring where that is certain.
bool contem(const Polygon& p, Point q) {
  const Bounds b = bounds(p);
  if (q.x <= b.minx || q.x >= b.maxx || q.y <= b.miny || q.y >= b.maxy) return false;
  if (p.holes().empty())
    if (const std::optional<bool> d = dentro_do_anel(p.exterior(), q)) return *d;
  return contains_point(p, q);
}

// `so` and `buracos` are the outline and the holes alone, each a ring already checked.
CortadoPelosFuros com_os_furos(const Polygon& so, const std::vector<Polygon>& buracos, double area_minima) {
  CortadoPelosFuros r;
  std::vector<Contour> furos;
  furos.reserve(buracos.size());
  for (const Polygon& b : buracos) furos.push_back(b.exterior());
  const Polygon bruto = raw_polygon(so.exterior(), furos);
  exigir_contorno_tratavel(bruto);
  const bool convexa = estritamente_convexo(so.exterior());
  for (const Contour& f : furos) r.entalhes += !cobre(so, convexa, f);
  if (r.entalhes == 0 && is_valid(bruto)) {
    r.pedacos.push_back(bruto);
    return r;
  }
  // Clipper's cut costs what the union of the rings costs; few edges cannot pass its limit.
  std::vector<const Contour*> aneis{&bruto.exterior()};
  std::uint64_t arestas = bruto.exterior().size();
  for (const Contour& f : bruto.holes()) aneis.push_back(&f), arestas += f.size();
  if (arestas * arestas / 2 > LIMITE_CRUZAMENTOS && custo_da_uniao(aneis, LIMITE_CRUZAMENTOS + 1) > LIMITE_CRUZAMENTOS)
    throw ExcessoDeCruzamentos(LIMITE_CRUZAMENTOS);
  try {
    for (const Polygon& p : difference({so}, buracos)) {
      if (area(p) >= area_minima) {
        r.pedacos.push_back(p);
        continue;
      }
      ++r.pequenos;
      r.area_pequenos += area(p);
    }
  } catch (const ContornoIntratavel&) {
    throw;
  } catch (const RavelinError&) {
    return {};
  }
  return r;
}

constexpr std::size_t CANTOS_NO_AVISO = 10;

Point canto_de(const Contour& c) {
  Point canto = c.front();
  for (const Point& p : c) canto = {std::min(canto.x, p.x), std::min(canto.y, p.y)};
  return canto;
}

void anotar_recusado(PoligonosMontados& saida, const Contour& c, const ContornoIntratavel& e) {
  if (saida.recusas.size() >= CANTOS_NO_AVISO) {
    ++(dynamic_cast<const ExcessoDeCruzamentos*>(&e) ? saida.outros_cruzados : saida.outros_complexos);
    return;
  }
  const Point canto = canto_de(c);
  saida.recusas.push_back(e.mensagem(concatenar("O contorno ignorado com o canto em (", texto_curto(canto.x), ", ",
                                                texto_curto(canto.y), ") mm")));
}

// The same rings without the GEOS form the checks built: thousands of outlines wait here
// for the nesting test, and only their coordinates are needed for it.
Polygon so_coordenadas(const Polygon& p) { return raw_polygon(p.exterior(), p.holes()); }

// Boxes by grid cell, to find the boxes that can hold a point without testing them all.
// A box over many cells goes to one list of large boxes that every query also walks.
class GradeDeCaixas {
 public:
  explicit GradeDeCaixas(const std::vector<Bounds>& caixas) {
    if (caixas.empty()) return;
    total_ = caixas[0];
    for (const Bounds& b : caixas) {
      total_.minx = std::min(total_.minx, b.minx);
      total_.miny = std::min(total_.miny, b.miny);
      total_.maxx = std::max(total_.maxx, b.maxx);
      total_.maxy = std::max(total_.maxy, b.maxy);
    }
    const auto lado = static_cast<std::size_t>(std::clamp(std::ceil(std::sqrt(static_cast<double>(caixas.size()))), 1.0, 2048.0));
    nx_ = total_.width() > 0 ? lado : 1;
    ny_ = total_.height() > 0 ? lado : 1;
    celulas_.resize(nx_ * ny_);
    for (std::size_t j = 0; j < caixas.size(); ++j) {
      const std::size_t x0 = coluna(caixas[j].minx), x1 = coluna(caixas[j].maxx);
      const std::size_t y0 = linha(caixas[j].miny), y1 = linha(caixas[j].maxy);
      if ((x1 - x0 + 1) * (y1 - y0 + 1) > 64) {
        grandes_.push_back(j);
        continue;
      }
      for (std::size_t x = x0; x <= x1; ++x)
        for (std::size_t y = y0; y <= y1; ++y) celulas_[x * ny_ + y].push_back(j);
    }
  }

  // Calls `f` with every box below `limite` whose cell holds `p`, largest index first,
  // until `f` answers true.
  template <class F>
  void de_tras_para_frente(Point p, std::size_t limite, F f) const {
    if (celulas_.empty() || !(p.x >= total_.minx && p.x <= total_.maxx && p.y >= total_.miny && p.y <= total_.maxy))
      return;
    const std::vector<std::size_t>& a = celulas_[coluna(p.x) * ny_ + linha(p.y)];
    auto i = std::lower_bound(a.begin(), a.end(), limite);
    auto k = std::lower_bound(grandes_.begin(), grandes_.end(), limite);
    while (i != a.begin() || k != grandes_.begin()) {
      std::size_t j;
      if (k == grandes_.begin() || (i != a.begin() && *(i - 1) > *(k - 1))) j = *--i;
      else j = *--k;
      if (f(j)) return;
    }
  }

 private:
  std::size_t indice(double v, double de, double ate, std::size_t n) const {
    if (n <= 1) return 0;
    const double f = std::floor((v - de) / (ate - de) * static_cast<double>(n));
    return static_cast<std::size_t>(std::clamp(f, 0.0, static_cast<double>(n - 1)));
  }
  std::size_t coluna(double x) const { return indice(x, total_.minx, total_.maxx, nx_); }
  std::size_t linha(double y) const { return indice(y, total_.miny, total_.maxy, ny_); }

  Bounds total_;
  std::size_t nx_ = 1, ny_ = 1;
  std::vector<std::vector<std::size_t>> celulas_;  // each in increasing index
  std::vector<std::size_t> grandes_;
};

}  // namespace

namespace {

// The contour's candidates: itself, or when it crosses itself the pieces of its winding of at
// least the least area and the gaps inside them. None for a contour discarded.
void candidatos_do_contorno(const Contour& c, bool par_impar, bool com_ponto, double area_minima,
                            std::vector<Candidato>& candidatos, PoligonosMontados& saida) {
  auto novo = [&](const Polygon& p, std::optional<std::size_t> refeito, bool pedaco, double area_do_pedaco) {
    const Point dentro = com_ponto ? representative_point(p) : Point{};
    candidatos.push_back(
        {so_coordenadas(p), area(p), candidatos.size(), dentro, 0, std::nullopt, refeito, pedaco, area_do_pedaco});
  };
  try {
    const Polygon bruto = raw_polygon(c);
    exigir_contorno_tratavel(bruto);
    if (estritamente_convexo(bruto.exterior()) || is_valid(bruto)) {
      if (area(bruto) >= area_minima) return novo(bruto, std::nullopt, false, area(bruto));
      ++saida.descartados;
      return;
    }
    const std::vector<Polygon> pedacos = pedacos_do_preenchimento(c, par_impar);
    ContornoRefeito refeito;
    refeito.canto = canto_de(c);
    refeito.par_impar = par_impar;
    refeito.pedacos = pedacos.size();
    const std::size_t indice = saida.refeitos.size();
    bool algum = false;
    for (const Polygon& p : pedacos) {
      const double a = area(p);
      if (a < area_minima) {
        ++refeito.pequenos;
        refeito.area_pequenos += a;
        continue;
      }
      algum = true;
      novo(raw_polygon(p.exterior()), indice, true, a);
      for (const Contour& f : p.holes())
        if (const Polygon lacuna = raw_polygon(f); area(lacuna) >= area_minima) novo(lacuna, indice, false, area(lacuna));
    }
    if (refeito.pedacos == 0) {  // a ring that encloses nothing, as one along a line
      ++saida.descartados;
      return;
    }
    if (!algum) ++saida.descartados;
    saida.refeitos.push_back(std::move(refeito));
  } catch (const ContornoIntratavel& e) {
    anotar_recusado(saida, c, e);
    ++saida.descartados;
  } catch (const RavelinError&) {
    ++saida.descartados;
  }
}

// Depth and parent of each of the candidates `quais`: the parent is the smallest larger
// one that holds its point, the last one before it in area order. Only those whose box
// can hold the point are tested.
void aninhar(std::vector<Candidato>& candidatos, const std::vector<std::size_t>& quais) {
  std::vector<std::size_t> por_area = quais;
  std::stable_sort(por_area.begin(), por_area.end(),
                   [&](std::size_t a, std::size_t b) { return candidatos[a].area > candidatos[b].area; });
  std::vector<Bounds> caixas;
  caixas.reserve(por_area.size());
  for (std::size_t i : por_area) caixas.push_back(bounds(candidatos[i].poligono));
  const GradeDeCaixas grade(caixas);
  for (std::size_t k = 0; k < por_area.size(); ++k) {
    Candidato& c = candidatos[por_area[k]];
    grade.de_tras_para_frente(c.dentro, k, [&](std::size_t j) {
      const Candidato& maior = candidatos[por_area[j]];
      if (!contem(maior.poligono, c.dentro)) return false;
      c.pai = maior.ordem;
      c.profundidade = maior.profundidade + 1;
      return true;
    });
  }
}

}  // namespace

namespace {

constexpr std::size_t SEM_CONTORNO = static_cast<std::size_t>(-1);

// The first pairs of outlines whose interiors share more than a sliver, found through their
// boxes, and whether there are more: past the pairs a warning names, the rest are only told, so
// a drawing of thousands of overlapping contours is not measured pair by pair.
// Rings nearer than this may round together on Clipper's grid or in a convex cut; farther apart
// they share nothing either way.
constexpr double FOLGA_DO_FURO_MM = 0.01;
// Most pairs of edges compared to tell that an outline lies inside a hole.
constexpr std::size_t PARES_NO_FURO = 1 << 16;

// Whether `outro` lies inside one hole of the valid outline `p`, everywhere farther than
// FOLGA_DO_FURO_MM from the hole's ring: then none of p's material is inside it, and the
// measure of their common area (Clipper's or a convex cut's) comes out at most its rounding,
// far below a sliver. A plate of thousands of holes with a part in each is then not measured
// against each part, which grows with the square of the holes. `furos` indexes p's holes by
// box, built on first use.
bool num_furo(const Polygon& p, const Polygon& outro, std::unique_ptr<IndiceEspacial>& furos) {
  if (p.holes().empty()) return false;
  if (!furos) {
    std::vector<Bounds> caixas;
    caixas.reserve(p.holes().size());
    for (const Contour& f : p.holes()) {
      Bounds c{f.front().x, f.front().y, f.front().x, f.front().y};
      for (const Point& q : f) c = {std::min(c.minx, q.x), std::min(c.miny, q.y), std::max(c.maxx, q.x), std::max(c.maxy, q.y)};
      caixas.push_back(c);
    }
    furos = std::make_unique<IndiceEspacial>(caixas);
  }
  const Contour& e = outro.exterior();
  const Bounds b = bounds(outro);
  bool dentro = false;
  furos->visitar(b, [&](int k) {
    const Contour& f = p.holes()[static_cast<std::size_t>(k)];
    if (f.size() * e.size() > PARES_NO_FURO) return true;
    for (std::size_t i = 0; i + 1 < f.size(); ++i)
      for (std::size_t j = 0; j + 1 < e.size(); ++j)
        if (!(distancia2_entre_segmentos(f[i], f[i + 1], e[j], e[j + 1]) > FOLGA_DO_FURO_MM * FOLGA_DO_FURO_MM))
          return true;
    dentro = ponto_dentro_do_anel(e.front(), f);  // the ring apart from the hole's: wholly in or out
    return !dentro;
  });
  return dentro && is_valid(p);
}

std::vector<Sobreposicao> sobrepostos(const std::vector<Polygon>& contornos, std::size_t quantos) {
  std::vector<Bounds> caixas;
  caixas.reserve(contornos.size());
  for (const Polygon& p : contornos) caixas.push_back(bounds(p));
  const IndiceEspacial indice(caixas);
  std::vector<std::unique_ptr<IndiceEspacial>> furos(contornos.size());
  std::vector<Sobreposicao> pares;
  for (std::size_t i = 0; i < contornos.size() && pares.size() < quantos; ++i)
    for (const int k : indice.consultar(caixas[i])) {
      const auto j = static_cast<std::size_t>(k);
      if (j <= i) continue;
      if (num_furo(contornos[i], contornos[j], furos[i]) || num_furo(contornos[j], contornos[i], furos[j])) continue;
      if (const double a = area_da_intersecao(contornos[i], contornos[j]); a > AREA_DE_LASCA_MM2) pares.push_back({i, j, a});
      if (pares.size() == quantos) break;
    }
  return pares;
}

}  // namespace

PoligonosMontados montar_poligonos(std::vector<Contour> fechados, bool furos_como_furos, double area_minima_mm2,
                                   const std::vector<bool>& par_impar) {
  PoligonosMontados saida;
  std::vector<Candidato> candidatos;
  for (std::size_t i = 0; i < fechados.size(); ++i) {
    if (fechados[i].size() >= 3)
      candidatos_do_contorno(fechados[i], i < par_impar.size() && par_impar[i], furos_como_furos, area_minima_mm2,
                             candidatos, saida);
    else
      ++saida.descartados;
    fechados[i] = Contour();
  }
  if (furos_como_furos) {
    std::vector<std::size_t> todos(candidatos.size());
    for (std::size_t i = 0; i < todos.size(); ++i) todos[i] = i;
    aninhar(candidatos, todos);
  } else {
    // Each contour on its own: only the pieces and gaps of a rebuilt one nest, in each other.
    for (std::size_t i = 0; i < candidatos.size();) {
      std::size_t j = i + 1;
      while (j < candidatos.size() && candidatos[i].refeito && candidatos[j].refeito == candidatos[i].refeito) ++j;
      if (j - i > 1) {
        std::vector<std::size_t> grupo;
        for (std::size_t k = i; k < j; ++k) {
          candidatos[k].dentro = representative_point(candidatos[k].poligono);
          grupo.push_back(k);
        }
        aninhar(candidatos, grupo);
      }
      i = j;
    }
  }
  std::vector<std::vector<std::size_t>> furos_de(candidatos.size());  // in contour order
  for (const auto& f : candidatos)
    if (f.pai && f.profundidade % 2 != 0) furos_de[*f.pai].push_back(f.ordem);
  std::vector<std::size_t> contorno_de(candidatos.size());  // the (first) outline each went to
  for (auto& c : candidatos) {
    if (c.profundidade % 2 != 0) continue;
    const std::size_t indice = saida.contornos.size();
    contorno_de[c.ordem] = indice;
    for (std::size_t f : furos_de[c.ordem]) contorno_de[f] = indice;
    if (furos_de[c.ordem].empty()) {
      saida.contornos.push_back(std::move(c.poligono));
      continue;
    }
    std::vector<Polygon> furos;
    for (std::size_t f : furos_de[c.ordem]) furos.push_back(candidatos[f].poligono);
    CortadoPelosFuros cortado;
    std::string motivo = "o Ravelin não conseguiu recortar do contorno os furos que o cruzam";
    try {
      cortado = com_os_furos(c.poligono, furos, area_minima_mm2);
    } catch (const ContornoIntratavel& e) {
      motivo = e.mensagem("o contorno com eles");
    }
    if (cortado.pedacos.empty() && cortado.pequenos == 0) {  // the outline alone, saying why
      saida.furos_perdidos.push_back({indice, furos.size(), furos.size(), motivo});
      saida.contornos.push_back(std::move(c.poligono));
      continue;
    }
    if (cortado.pedacos.empty()) {  // nothing of the least area is left of it
      ++saida.descartados;
      contorno_de[c.ordem] = SEM_CONTORNO;
      for (std::size_t f : furos_de[c.ordem]) contorno_de[f] = SEM_CONTORNO;
      continue;
    }
    std::size_t ficaram = 0;
    for (Polygon& p : cortado.pedacos) {
      ficaram += p.holes().size();
      saida.contornos.push_back(std::move(p));
    }
    const std::size_t dentro = furos.size() - cortado.entalhes;
    if (cortado.entalhes > 0)
      saida.recortados.push_back({indice, cortado.pedacos.size(), canto_de(c.poligono.exterior()), cortado.entalhes,
                                  cortado.pequenos, cortado.area_pequenos});
    if (ficaram < dentro && !cortado.pedacos.empty())
      saida.furos_perdidos.push_back(
          {indice, dentro - ficaram, dentro, "o contorno os juntou a outros furos, com que se cruzam"});
  }
  for (const Candidato& c : candidatos) {
    if (!c.refeito || !c.pedaco) continue;
    ContornoRefeito& r = saida.refeitos[*c.refeito];
    if (contorno_de[c.ordem] == SEM_CONTORNO) {
      ++r.pequenos;
      r.area_pequenos += c.area_do_pedaco;
      continue;
    }
    (c.profundidade % 2 == 0 ? r.pecas : r.furos).push_back({contorno_de[c.ordem], c.area_do_pedaco});
  }
  if (furos_como_furos) saida.sobreposicoes = sobrepostos(saida.contornos, CANTOS_NO_AVISO + 1);
  return saida;
}

namespace {

using Assinatura = std::tuple<double, double, double, std::size_t, std::size_t>;

Assinatura assinatura_de(const Polygon& p) {
  auto [largura, altura] = size(p);
  return {arredondar(largura, 3), arredondar(altura, 3), arredondar(area(p), 3), p.holes().size(),
          p.exterior().size()};
}

std::string numero_de_grupo(std::size_t n) {
  std::string t = std::to_string(n);
  return t.size() < 2 ? "0" + t : t;
}

constexpr std::size_t NOMES_NO_AVISO = 10;

// 'a', 'b' e mais 3: the distinct names of the parts the outlines went to, in their order.
std::string nomes_das_pecas(const std::vector<PedacoMantido>& pedacos, const std::vector<std::size_t>& grupo_de,
                            const std::vector<std::shared_ptr<Part>>& parts) {
  std::vector<std::size_t> grupos;
  for (const PedacoMantido& p : pedacos)
    if (const std::size_t c = p.contorno; c < grupo_de.size() && std::find(grupos.begin(), grupos.end(), grupo_de[c]) == grupos.end())
      grupos.push_back(grupo_de[c]);
  std::string t;
  for (std::size_t i = 0; i < grupos.size() && i < NOMES_NO_AVISO; ++i)
    t += concatenar(i == 0 ? "" : ", ", "'", parts[grupos[i]]->nome, "'");
  if (grupos.size() > NOMES_NO_AVISO) t += concatenar(" e mais ", std::to_string(grupos.size() - NOMES_NO_AVISO));
  return t;
}

struct Destino {
  std::size_t pedacos = 0, pecas = 0, furos = 0, pequenos = 0, agrupados = 0;
  double area_pequenos = 0.0, area_agrupados = 0.0;
  void somar(const ContornoRefeito& r) {
    pedacos += r.pedacos;
    pecas += r.pecas.size();
    furos += r.furos.size();
    pequenos += r.pequenos;
    agrupados += r.agrupados;
    area_pequenos += r.area_pequenos;
    area_agrupados += r.area_agrupados;
  }
};

// "2 como peça(s) ('a'); 1 com menos de 1 mm² descartado(s), ao todo 0.5 mm²", names given
// only for one contour.
std::string destino_dos_pedacos(const Destino& d, double area_minima, const std::string& nomes_pecas,
                                const std::string& nomes_furos) {
  std::vector<std::string> partes;
  if (d.pecas > 0)
    partes.push_back(concatenar(std::to_string(d.pecas), " como peça(s)",
                                nomes_pecas.empty() ? "" : concatenar(" (", nomes_pecas, ")")));
  if (d.furos > 0)
    partes.push_back(concatenar(std::to_string(d.furos), " como furo(s)",
                                nomes_furos.empty() ? "" : concatenar(" de ", nomes_furos)));
  if (d.pequenos > 0)
    partes.push_back(concatenar(std::to_string(d.pequenos), " com menos de ", texto_curto(area_minima),
                                " mm² descartado(s), ao todo ", texto_curto(d.area_pequenos), " mm²"));
  if (d.agrupados > 0)
    partes.push_back(concatenar(std::to_string(d.agrupados), " descartado(s) pelo agrupamento 'arquivo', ao todo ",
                                texto_curto(d.area_agrupados), " mm²"));
  std::string t;
  for (std::size_t i = 0; i < partes.size(); ++i) t += (i == 0 ? "" : "; ") + partes[i];
  return t;
}

// One warning for each of the first contours rebuilt, and one for the rest: no piece of
// what was drawn goes without a word.
void avisar_refeitos(const std::vector<ContornoRefeito>& refeitos, const std::vector<std::size_t>& grupo_de,
                     const std::vector<std::shared_ptr<Part>>& parts, double area_minima,
                     std::vector<std::string>& avisos) {
  Destino resto;
  std::size_t outros = 0;
  for (std::size_t i = 0; i < refeitos.size(); ++i) {
    const ContornoRefeito& r = refeitos[i];
    if (i >= CANTOS_NO_AVISO) {
      resto.somar(r);
      ++outros;
      continue;
    }
    Destino d;
    d.somar(r);
    avisos.push_back(concatenar(
        "O contorno com o canto em (", texto_curto(r.canto.x), ", ", texto_curto(r.canto.y),
        ") mm se cruza e foi refeito pela regra de preenchimento ", r.par_impar ? "par-ímpar" : "não nulo", " em ",
        std::to_string(r.pedacos), " pedaço(s): ",
        destino_dos_pedacos(d, area_minima, nomes_das_pecas(r.pecas, grupo_de, parts),
                            nomes_das_pecas(r.furos, grupo_de, parts)),
        "."));
  }
  if (outros > 0)
    avisos.push_back(concatenar("Outro(s) ", std::to_string(outros),
                                " contorno(s) que se cruzam foram refeitos da mesma forma, em ",
                                std::to_string(resto.pedacos), " pedaço(s): ",
                                destino_dos_pedacos(resto, area_minima, "", ""), "."));
}

// "'a'" or "'a', 'b'": the distinct names of the parts the outlines [de, de + n) went to.
std::string nomes_dos_contornos(std::size_t de, std::size_t n, const std::vector<std::size_t>& grupo_de,
                                const std::vector<std::shared_ptr<Part>>& parts) {
  std::vector<PedacoMantido> pedacos;
  for (std::size_t i = de; i < de + n; ++i) pedacos.push_back({i, 0.0});
  return nomes_das_pecas(pedacos, grupo_de, parts);
}

// One warning for each of the first outlines cut by holes that crossed them, and one for the rest.
void avisar_recortados(const std::vector<ContornoRecortado>& recortados, const std::vector<std::size_t>& grupo_de,
                       const std::vector<std::shared_ptr<Part>>& parts, double area_minima,
                       std::vector<std::string>& avisos) {
  std::size_t outros = 0, entalhes = 0, ditos = 0;
  std::vector<bool> avisado(parts.size(), false);
  for (const ContornoRecortado& r : recortados) {
    if (r.pedacos > 0) {
      if (avisado[grupo_de[r.primeiro]]) continue;  // a copy, cut the same
      avisado[grupo_de[r.primeiro]] = true;
    }
    if (ditos++ >= CANTOS_NO_AVISO) {
      ++outros;
      entalhes += r.entalhes;
      continue;
    }
    const std::string nomes = nomes_dos_contornos(r.primeiro, r.pedacos, grupo_de, parts);
    std::string t = r.entalhes == 1 ? "O furo que cruza o contorno "
                                    : concatenar("Cada um dos ", std::to_string(r.entalhes), " furos que cruzam o contorno ");
    t += r.pedacos == 1 ? concatenar("da peça ", nomes, " foi recortado do contorno como entalhe")
                        : concatenar("com o canto em (", texto_curto(r.canto.x), ", ", texto_curto(r.canto.y),
                                     ") mm foi recortado do contorno como entalhe, que ficou em ",
                                     std::to_string(r.pedacos), " pedaços: ", nomes);
    if (r.pequenos > 0)
      t += concatenar("; ", std::to_string(r.pequenos), " pedaço(s) com menos de ", texto_curto(area_minima),
                      " mm² descartado(s), ao todo ", texto_curto(r.area_pequenos), " mm²");
    avisos.push_back(t + ".");
  }
  if (outros > 0)
    avisos.push_back(concatenar("Em outro(s) ", std::to_string(outros), " contorno(s), ", std::to_string(entalhes),
                                " furo(s) que os cruzam também foram recortados do contorno como entalhe."));
}

// One warning for each of the first pairs of overlapping outlines, naming both, and one for the rest.
void avisar_sobrepostos(const std::vector<Sobreposicao>& pares, const std::vector<std::size_t>& grupo_de,
                        const std::vector<Point>& canto, const std::vector<std::shared_ptr<Part>>& parts,
                        std::vector<std::string>& avisos) {
  auto um = [&](std::size_t i) {
    return concatenar("'", parts[grupo_de[i]]->nome, "' (canto em (", texto_curto(canto[i].x), ", ",
                      texto_curto(canto[i].y), ") mm)");
  };
  for (std::size_t i = 0; i < pares.size() && i < CANTOS_NO_AVISO; ++i)
    avisos.push_back(concatenar("Os contornos das peças ", um(pares[i].a), " e ", um(pares[i].b), " se sobrepõem em ",
                                texto_curto(pares[i].area), " mm²: foram lidos como peças separadas."));
  if (pares.size() > CANTOS_NO_AVISO)
    avisos.push_back("Há outros contornos lidos como peças separadas que também se sobrepõem.");
}

}  // namespace

std::vector<std::shared_ptr<Part>> montar_pecas(std::vector<Polygon> contornos, const ImportOptions& opcoes,
                                                const std::string& prefixo, const std::string& origem,
                                                std::vector<std::string>* avisos, const RelatoDaMontagem& relato) {
  struct Grupo {
    Polygon contorno;
    std::int64_t copias = 0;
  };
  std::vector<Grupo> grupos;
  std::vector<std::size_t> grupo_de(contornos.size());
  std::vector<Point> canto(contornos.size());  // where each outline lies in the drawing
  std::vector<FurosPerdidos> perdas = relato.furos_perdidos;
  std::map<Assinatura, std::size_t> por_assinatura;
  for (std::size_t i = 0; i < contornos.size(); ++i) {
    auto [p, desvio] = move_to_origin(contornos[i]);
    canto[i] = {-desvio.x, -desvio.y};
    contornos[i] = Polygon();  // copies dropped as they are grouped
    if (opcoes.simplificacao_mm > 0) {
      const std::size_t antes = p.holes().size();
      p = simplify(p, opcoes.simplificacao_mm);
      if (avisos && p.holes().size() < antes)
        perdas.push_back({i, antes - p.holes().size(), antes,
                          concatenar("a simplificação de ", texto_curto(opcoes.simplificacao_mm), " mm os apagou")});
    }
    auto [it, novo] = por_assinatura.try_emplace(assinatura_de(p), grupos.size());
    grupo_de[i] = it->second;
    if (novo) grupos.push_back({p, 1});
    else ++grupos[it->second].copias;
  }
  std::vector<std::shared_ptr<Part>> parts;
  const std::int64_t por_copia = std::max(1, opcoes.quantidade_padrao);
  for (std::size_t i = 0; i < grupos.size(); ++i) {
    std::string nome = grupos.size() == 1 ? prefixo : prefixo + "-" + numero_de_grupo(i + 1);
    parts.push_back(Part::criar({.nome = nome,
                                 .geometry = grupos[i].contorno,
                                 .quantidade = static_cast<int>(std::min<std::int64_t>(
                                     grupos[i].copias * por_copia, std::numeric_limits<int>::max())),
                                 .rotacao_permitida = opcoes.rotacao_padrao,
                                 .origem = origem}));
  }
  if (!avisos) return parts;
  avisar_refeitos(relato.refeitos, grupo_de, parts, opcoes.area_minima_mm2, *avisos);
  avisar_recortados(relato.recortados, grupo_de, parts, opcoes.area_minima_mm2, *avisos);
  avisar_sobrepostos(relato.sobreposicoes, grupo_de, canto, parts, *avisos);
  std::stable_sort(perdas.begin(), perdas.end(),
                   [&](const FurosPerdidos& a, const FurosPerdidos& b) { return grupo_de[a.contorno] < grupo_de[b.contorno]; });
  std::vector<bool> avisado(grupos.size(), false);
  std::size_t ditas = 0, outras = 0, perdidos = 0, furos = 0;
  for (const FurosPerdidos& f : perdas) {
    if (f.contorno >= grupo_de.size() || avisado[grupo_de[f.contorno]]) continue;
    avisado[grupo_de[f.contorno]] = true;  // its copies lost the same holes
    if (ditas++ >= CANTOS_NO_AVISO) {
      ++outras;
      perdidos += f.perdidos;
      furos += f.furos;
      continue;
    }
    avisos->push_back(concatenar("A peça '", parts[grupo_de[f.contorno]]->nome, "' foi lida sem ",
                                 std::to_string(f.perdidos), " de seus ", std::to_string(f.furos),
                                 " furo(s): ", f.motivo, f.motivo.ends_with('.') ? "" : "."));
  }
  if (outras > 0)
    avisos->push_back(concatenar("Outra(s) ", std::to_string(outras), " peça(s) também foram lidas sem ",
                                 std::to_string(perdidos), " de seus ", std::to_string(furos), " furo(s)."));
  return parts;
}

}  // namespace ravelin
