// The count runs on the rings snapped to an integer grid of 2^40 steps across their box (far
// finer than the kernel's own 0.1 µm), where every test below is exact: orientations in 128
// bits, the crossing points as exact fractions compared in 256 bits. Exactness is what lets
// degenerate rings (edges along one line, many edges through one point, vertices on edges) be
// counted as they are instead of slipping between floating-point rounding.
//
// Pairs that overlap along a line are counted first, line by line. Every other pair meets in
// one point, and a sweep from left to right (Bentley and Ottmann, with the handling of
// degenerate event points of de Berg et al.) stops at every point where edges meet, finds all
// edges through it and counts the pairs there.
#include "core/cruzamentos.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <queue>
#include <set>

namespace ravelin {

namespace {

using i64 = std::int64_t;
using i128 = __int128;
using u128 = unsigned __int128;

// ---- exact arithmetic ----

struct U256 {
  u128 alto = 0, baixo = 0;
  auto operator<=>(const U256&) const = default;
};

U256 produto(u128 a, u128 b) {
  const u128 m = ~std::uint64_t{0};
  const u128 a0 = a & m, a1 = a >> 64, b0 = b & m, b1 = b >> 64;
  const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const u128 meio = (p00 >> 64) + (p01 & m) + (p10 & m);
  return {p11 + (p01 >> 64) + (p10 >> 64) + (meio >> 64), (meio << 64) | (p00 & m)};
}

u128 modulo(i128 v) { return v < 0 ? u128(0) - u128(v) : u128(v); }
int sinal(i128 v) { return (v > 0) - (v < 0); }

// The sign of a·b − c·d, exactly. In doubles first: each product is within 3 units in the
// last place of the true one (two conversions, one product, never overflowing below 2^256),
// so a difference past 8 units of the larger is the true sign and only near ties go to 256 bits.
int comparar_produtos(i128 a, i128 b, i128 c, i128 d) {
  const double x = static_cast<double>(a) * static_cast<double>(b), y = static_cast<double>(c) * static_cast<double>(d);
  const double folga = 8 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(x), std::fabs(y));
  if (x - y > folga) return 1;
  if (y - x > folga) return -1;
  const int s1 = sinal(a) * sinal(b), s2 = sinal(c) * sinal(d);
  if (s1 != s2) return s1 > s2 ? 1 : -1;
  if (s1 == 0) return 0;
  const U256 p = produto(modulo(a), modulo(b)), q = produto(modulo(c), modulo(d));
  const int m = p < q ? -1 : (q < p ? 1 : 0);
  return s1 > 0 ? m : -m;
}

struct P {  // a grid point
  i64 x = 0, y = 0;
  bool operator==(const P&) const = default;
};
bool antes(P p, P q) { return p.x < q.x || (p.x == q.x && p.y < q.y); }
i128 cruz(i64 ux, i64 uy, i64 vx, i64 vy) { return i128(ux) * vy - i128(uy) * vx; }
i128 orientacao(P p, P q, P r) { return cruz(q.x - p.x, q.y - p.y, r.x - p.x, r.y - p.y); }

// A point where two edges meet: (x, y) = (nx, ny) / d, d > 0.
struct Q {
  i128 nx = 0, ny = 0, d = 1;
};
Q de(P p) { return {p.x, p.y, 1}; }

int comparar(const Q& p, const Q& q) {
  if (p.d == 1 && q.d == 1) return p.nx != q.nx ? (p.nx < q.nx ? -1 : 1) : (p.ny < q.ny ? -1 : (p.ny > q.ny));
  const int cx = comparar_produtos(p.nx, q.d, q.nx, p.d);
  return cx != 0 ? cx : comparar_produtos(p.ny, q.d, q.ny, p.d);
}
struct MenorQ {
  bool operator()(const Q& p, const Q& q) const { return comparar(p, q) < 0; }
};
bool igual(const Q& q, P p) { return q.nx == i128(p.x) * q.d && q.ny == i128(p.y) * q.d; }

// The side of a→b that q lies on: positive on the left.
int lado(P a, P b, const Q& q) {
  if (q.d == 1) return sinal(orientacao(a, b, {static_cast<i64>(q.nx), static_cast<i64>(q.ny)}));
  // (b − a) × (q − a), scaled by d > 0
  return comparar_produtos(b.x - a.x, q.ny - i128(a.y) * q.d, b.y - a.y, q.nx - i128(a.x) * q.d);
}

// ---- the edges ----

struct Aresta {
  P a, b;               // a before b
  bool direta = true;   // the ring runs a → b
  std::uint32_t anel = 0, indice = 0, do_anel = 0;
  std::uint32_t seguinte = 0;  // the ring's next edge, which starts where this one ends in the ring
};

P fim_no_anel(const Aresta& e) { return e.direta ? e.b : e.a; }

// Directions of edges, all pointing right (or up): the order in which edges through one point
// leave it upwards on the sweep line, steepest last.
int comparar_direcoes(const Aresta& e, const Aresta& f) {
  const i128 c = cruz(e.b.x - e.a.x, e.b.y - e.a.y, f.b.x - f.a.x, f.b.y - f.a.y);
  return c > 0 ? -1 : (c < 0);
}

bool contem(const Aresta& e, const Q& q) {
  if (lado(e.a, e.b, q) != 0) return false;
  auto entre = [&](i64 u, i64 v, i128 n) {
    const i128 lo = i128(std::min(u, v)) * q.d, hi = i128(std::max(u, v)) * q.d;
    return lo <= n && n <= hi;
  };
  return entre(e.a.x, e.b.x, q.nx) && entre(e.a.y, e.b.y, q.ny);
}

// The grid: the rings' box scaled by a power of two (exact) so that its longer side spans at
// most 2^40 steps, which keeps every product of the tests within 128 and 256 bits.
constexpr int BITS_DA_GRADE = 40;

std::vector<Aresta> arestas_na_grade(const std::vector<const Contour*>& aneis) {
  double minx = INFINITY, miny = INFINITY, maxx = -INFINITY, maxy = -INFINITY;
  for (const Contour* anel : aneis)
    for (const Point& p : *anel) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};  // the kernel refuses these elsewhere
      minx = std::min(minx, p.x);
      miny = std::min(miny, p.y);
      maxx = std::max(maxx, p.x);
      maxy = std::max(maxy, p.y);
    }
  const double lado_maior = std::max(maxx - minx, maxy - miny);
  if (!(lado_maior > 0) || !std::isfinite(lado_maior)) return {};
  int expoente = 0;
  std::frexp(lado_maior, &expoente);  // lado_maior < 2^expoente
  const int k = BITS_DA_GRADE - expoente;
  auto na_grade = [&](const Point& p) {
    return P{std::llround(std::ldexp(p.x - minx, k)), std::llround(std::ldexp(p.y - miny, k))};
  };
  std::vector<Aresta> out;
  std::vector<P> q;
  for (std::size_t r = 0; r < aneis.size(); ++r) {
    q.clear();
    for (const Point& p : *aneis[r]) {
      const P g = na_grade(p);
      if (q.empty() || !(g == q.back())) q.push_back(g);
    }
    while (q.size() > 1 && q.back() == q.front()) q.pop_back();
    if (q.size() < 2) continue;
    const auto m = static_cast<std::uint32_t>(q.size());
    const auto primeira = static_cast<std::uint32_t>(out.size());
    for (std::uint32_t i = 0; i < m; ++i) {
      const P u = q[i], v = q[(i + 1) % m];
      const bool direta = antes(u, v);
      out.push_back({direta ? u : v, direta ? v : u, direta, static_cast<std::uint32_t>(r), i, m,
                     primeira + (i + 1) % m});
    }
  }
  return out;
}

// ---- pairs along one line ----

// Pairs of edges on one line that share a stretch of positive length.
std::size_t sobrepostas(const std::vector<Aresta>& arestas, std::size_t teto) {
  struct Na_reta {
    i64 ux, uy;
    i128 c;
    i64 de, ate;  // the edge's stretch along the line
  };
  // Edges gathered by their slope first: two parallel edges have slopes of one exact quotient,
  // which rounds to one double, so only the edges that share a rounded slope (most share it with
  // none) are put on their exact line. The count is the same in any order of the lines.
  std::vector<std::pair<double, std::uint32_t>> por_inclinacao(arestas.size());
  for (std::size_t i = 0; i < arestas.size(); ++i) {
    const Aresta& e = arestas[i];
    const i64 dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;  // dx > 0, or dx = 0 < dy
    por_inclinacao[i] = {dx == 0 ? INFINITY : static_cast<double>(dy) / static_cast<double>(dx),
                         static_cast<std::uint32_t>(i)};
  }
  std::sort(por_inclinacao.begin(), por_inclinacao.end());
  auto na_reta = [&](const Aresta& e) {
    const i64 dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
    const i64 g = std::gcd(dx, dy);
    const i64 ux = dx / g, uy = dy / g;
    const bool por_x = ux != 0;
    return Na_reta{ux, uy, cruz(ux, uy, e.a.x, e.a.y), por_x ? e.a.x : e.a.y, por_x ? e.b.x : e.b.y};
  };
  auto antes = [](const Na_reta& p, const Na_reta& q) {
    if (p.ux != q.ux) return p.ux < q.ux;
    if (p.uy != q.uy) return p.uy < q.uy;
    if (p.c != q.c) return p.c < q.c;
    return p.de < q.de;
  };
  std::size_t total = 0;
  std::vector<Na_reta> v;
  std::priority_queue<i64, std::vector<i64>, std::greater<>> fins;
  for (std::size_t k = 0; k < por_inclinacao.size() && total < teto;) {
    std::size_t fim = k + 1;
    while (fim < por_inclinacao.size() && por_inclinacao[fim].first == por_inclinacao[k].first) ++fim;
    if (fim - k > 1) {
      v.clear();
      for (std::size_t j = k; j < fim; ++j) v.push_back(na_reta(arestas[por_inclinacao[j].second]));
      std::sort(v.begin(), v.end(), antes);
      for (std::size_t i = 0; i < v.size() && total < teto; ++i) {
        if (i == 0 || v[i].ux != v[i - 1].ux || v[i].uy != v[i - 1].uy || v[i].c != v[i - 1].c) fins = {};
        while (!fins.empty() && fins.top() <= v[i].de) fins.pop();
        total += fins.size();
        fins.push(v[i].ate);
      }
    }
    k = fim;
  }
  return std::min(total, teto);
}

// ---- the sweep ----

constexpr std::uint32_t NADA = UINT32_MAX;

// The edges the sweep line meets, bottom to top: a treap whose nodes are found by edge, so
// that removing and asking for neighbours never compare coordinates.
class Ordem {
 public:
  explicit Ordem(std::size_t n) : nos_(n) {}

  // `sobe(t)`: whether the new edge e goes above edge t.
  template <class Sobe>
  void inserir(std::uint32_t e, Sobe sobe) {
    nos_[e] = {NADA, NADA, NADA, prioridade(e), true};
    if (raiz_ == NADA) {
      raiz_ = e;
      return;
    }
    std::uint32_t atual = raiz_;
    for (;;) {
      No& n = nos_[atual];
      std::uint32_t& filho = sobe(atual) ? n.dir : n.esq;
      if (filho == NADA) {
        filho = e;
        nos_[e].pai = atual;
        break;
      }
      atual = filho;
    }
    while (nos_[e].pai != NADA && nos_[e].prioridade < nos_[nos_[e].pai].prioridade) subir(e);
  }

  void remover(std::uint32_t e) {
    for (;;) {
      const No& n = nos_[e];
      if (n.esq == NADA && n.dir == NADA) break;
      const std::uint32_t c = n.esq == NADA   ? n.dir
                              : n.dir == NADA ? n.esq
                              : nos_[n.esq].prioridade < nos_[n.dir].prioridade ? n.esq
                                                                               : n.dir;
      subir(c);
    }
    const std::uint32_t p = nos_[e].pai;
    if (p == NADA)
      raiz_ = NADA;
    else
      (nos_[p].esq == e ? nos_[p].esq : nos_[p].dir) = NADA;
    nos_[e] = {};
  }

  // The lowest edge that `abaixo_de(t)` is false for (false from some edge upwards), or NADA.
  template <class Abaixo>
  std::uint32_t primeira_sem(Abaixo abaixo_de) const {
    std::uint32_t achada = NADA;
    for (std::uint32_t k = raiz_; k != NADA;) {
      if (abaixo_de(k)) {
        k = nos_[k].dir;
      } else {
        achada = k;
        k = nos_[k].esq;
      }
    }
    return achada;
  }

  // The highest edge that `abaixo_de(t)` is true for, or NADA.
  template <class Abaixo>
  std::uint32_t ultima_com(Abaixo abaixo_de) const {
    std::uint32_t achada = NADA;
    for (std::uint32_t k = raiz_; k != NADA;) {
      if (abaixo_de(k)) {
        achada = k;
        k = nos_[k].dir;
      } else {
        k = nos_[k].esq;
      }
    }
    return achada;
  }

  std::uint32_t abaixo(std::uint32_t e) const { return vizinho(e, false); }
  std::uint32_t acima(std::uint32_t e) const { return vizinho(e, true); }

 private:
  struct No {
    std::uint32_t esq = NADA, dir = NADA, pai = NADA;
    std::uint64_t prioridade = 0;
    bool presente = false;
  };

  // A fixed mix of the index (splitmix64): balanced on average, the same on every run.
  static std::uint64_t prioridade(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
  }

  void subir(std::uint32_t x) {
    const std::uint32_t p = nos_[x].pai, g = nos_[p].pai;
    if (nos_[p].esq == x) {
      nos_[p].esq = nos_[x].dir;
      if (nos_[x].dir != NADA) nos_[nos_[x].dir].pai = p;
      nos_[x].dir = p;
    } else {
      nos_[p].dir = nos_[x].esq;
      if (nos_[x].esq != NADA) nos_[nos_[x].esq].pai = p;
      nos_[x].esq = p;
    }
    nos_[p].pai = x;
    nos_[x].pai = g;
    if (g == NADA)
      raiz_ = x;
    else
      (nos_[g].esq == p ? nos_[g].esq : nos_[g].dir) = x;
  }

  std::uint32_t vizinho(std::uint32_t k, bool direita) const {
    auto lado = [&](std::uint32_t n, bool d) { return d ? nos_[n].dir : nos_[n].esq; };
    if (std::uint32_t c = lado(k, direita); c != NADA) {
      while (lado(c, !direita) != NADA) c = lado(c, !direita);
      return c;
    }
    std::uint32_t p = nos_[k].pai;
    while (p != NADA && lado(p, direita) == k) {
      k = p;
      p = nos_[p].pai;
    }
    return p;
  }

  std::vector<No> nos_;
  std::uint32_t raiz_ = NADA;
};

enum class Medida { PARES, REPARO, UNIAO };

class Varredura {
 public:
  // Stops when the chosen measure reaches `teto`.
  Varredura(const std::vector<Aresta>& arestas, std::size_t ja_contados, std::size_t teto, Medida medida)
      : arestas_(arestas), teto_(teto), medida_(medida), contagem_(ja_contados), custo_(ja_contados),
        uniao_(ja_contados), ordem_(arestas.size()), marca_(arestas.size(), 0) {}

  // The edges' ends are known from the start: sorted once, they are merged with the crossings
  // found on the way, which alone go through the ordered map.
  std::size_t contar() {
    struct Ponta {
      P p;
      std::uint32_t aresta;  // the edge that starts there, or NADA for an edge that ends there
    };
    std::vector<Ponta> pontas;
    pontas.reserve(2 * arestas_.size());
    for (std::uint32_t i = 0; i < arestas_.size(); ++i) {
      pontas.push_back({arestas_[i].a, i});
      pontas.push_back({arestas_[i].b, NADA});
    }
    std::sort(pontas.begin(), pontas.end(), [](const Ponta& u, const Ponta& v) {
      if (u.p.x != v.p.x) return u.p.x < v.p.x;
      if (u.p.y != v.p.y) return u.p.y < v.p.y;
      return u.aresta < v.aresta;
    });
    std::size_t k = 0;
    std::vector<std::uint32_t> comecam;
    while ((k < pontas.size() || !eventos_.empty()) && medida() < teto_) {
      comecam.clear();
      int c = k == pontas.size() ? 1 : eventos_.empty() ? -1 : comparar(de(pontas[k].p), *eventos_.begin());
      Q p;
      if (c >= 0) {
        p = *eventos_.begin();
        eventos_.erase(eventos_.begin());
      }
      if (c <= 0) {
        const P q = pontas[k].p;
        p = de(q);
        for (; k < pontas.size() && pontas[k].p == q; ++k)
          if (pontas[k].aresta != NADA) comecam.push_back(pontas[k].aresta);
      }
      tratar(p, comecam);
    }
    return std::min(medida(), teto_);
  }

 private:
  std::size_t medida() const {
    return medida_ == Medida::REPARO ? custo_ : medida_ == Medida::UNIAO ? uniao_ : contagem_;
  }

  // An event point p: the edges that start there, end there or pass through it.
  void tratar(const Q& p, std::vector<std::uint32_t>& comecam) {
    ++evento_;
    std::vector<std::uint32_t> por_p;  // ending at p or passing through it, bottom to top
    auto p_acima = [&](std::uint32_t t) { return lado(arestas_[t].a, arestas_[t].b, p) > 0; };
    for (std::uint32_t t = ordem_.primeira_sem(p_acima); t != NADA && contem(arestas_[t], p); t = ordem_.acima(t))
      por_p.push_back(t);

    std::vector<std::uint32_t> todas = comecam;  // every edge through p
    todas.insert(todas.end(), por_p.begin(), por_p.end());
    std::sort(todas.begin(), todas.end(), [&](std::uint32_t e, std::uint32_t f) {
      const int c = comparar_direcoes(arestas_[e], arestas_[f]);
      return c != 0 ? c < 0 : e < f;
    });
    contar_em(p, todas);

    for (std::uint32_t t : por_p) ordem_.remover(t);
    std::vector<std::uint32_t> seguem;  // start at p or pass through it, in their order past p
    for (std::uint32_t e : todas)
      if (!igual(p, arestas_[e].b)) seguem.push_back(e);
    for (std::uint32_t e : seguem) marca_[e] = evento_;
    for (std::uint32_t e : seguem)
      ordem_.inserir(e, [&](std::uint32_t t) {
        if (marca_[t] != evento_) return lado(arestas_[t].a, arestas_[t].b, p) > 0;
        const int c = comparar_direcoes(arestas_[t], arestas_[e]);
        return c != 0 ? c < 0 : t < e;
      });
    if (seguem.empty()) {
      const std::uint32_t baixo = ordem_.ultima_com(p_acima);
      if (baixo != NADA) {
        const std::uint32_t cima = ordem_.acima(baixo);
        if (cima != NADA) novo_evento(baixo, cima, p);
      }
      return;
    }
    if (const std::uint32_t baixo = ordem_.abaixo(seguem.front()); baixo != NADA)
      novo_evento(baixo, seguem.front(), p);
    if (const std::uint32_t cima = ordem_.acima(seguem.back()); cima != NADA) novo_evento(seguem.back(), cima, p);
  }

  // The pairs that meet at p and nowhere else, given every edge through p by direction:
  // edges of different directions meet only at p, and of two on one line only one that ends
  // at p and one that starts there (two on the same side of p overlap, counted before).
  // Two consecutive edges meeting at their common vertex do not count.
  void contar_em(const Q& p, const std::vector<std::uint32_t>& todas) {
    if (todas.size() < 2) return;
    std::size_t pares = todas.size() * (todas.size() - 1) / 2;
    // Clipper's sweep makes a node of every pair that crosses inside both edges; edges that
    // end or start at the point only touch there, as GEOS sees them.
    std::size_t por_dentro = 0, nos = 0;
    for (std::size_t i = 0; i < todas.size();) {
      std::size_t j = i, terminam = 0, comecam = 0;
      for (; j < todas.size() && (j == i || comparar_direcoes(arestas_[todas[i]], arestas_[todas[j]]) == 0); ++j) {
        const Aresta& e = arestas_[todas[j]];
        terminam += igual(p, e.b);
        comecam += igual(p, e.a);
      }
      const std::size_t g = j - i, dentro = g - terminam - comecam;  // edges on one line overlap, counted before
      pares = pares - g * (g - 1) / 2 + terminam * comecam;
      nos += dentro * por_dentro;
      por_dentro += dentro;
      i = j;
    }
    for (std::uint32_t e : todas) {
      const Aresta& a = arestas_[e];
      if (a.seguinte == e || !igual(p, fim_no_anel(a))) continue;
      const Aresta& b = arestas_[a.seguinte];
      const bool dobram = comparar_direcoes(a, b) == 0 && (a.a == b.a || a.b == b.b);
      if (!dobram) --pares;
    }
    contagem_ += pares;
    // GEOS nodes every edge through the point once, however many pairs meet there.
    custo_ += std::min(pares, todas.size());
    uniao_ += nos + std::min(pares - nos, todas.size());
  }

  // Two edges next to each other on the sweep line that cross past p make an event there.
  void novo_evento(std::uint32_t i, std::uint32_t j, const Q& p) {
    const Aresta& e = arestas_[i];
    const Aresta& f = arestas_[j];
    const i64 ex = e.b.x - e.a.x, ey = e.b.y - e.a.y, fx = f.b.x - f.a.x, fy = f.b.y - f.a.y;
    i128 d = cruz(ex, ey, fx, fy);
    if (d == 0) return;  // parallel: on one line they only meet at endpoints, events already
    const int s1 = sinal(orientacao(e.a, e.b, f.a)), s2 = sinal(orientacao(e.a, e.b, f.b));
    const int s3 = sinal(orientacao(f.a, f.b, e.a)), s4 = sinal(orientacao(f.a, f.b, e.b));
    if (s1 * s2 > 0 || s3 * s4 > 0) return;
    i128 t = cruz(f.a.x - e.a.x, f.a.y - e.a.y, fx, fy);
    if (d < 0) {
      d = -d;
      t = -t;
    }
    const Q q{i128(e.a.x) * d + t * ex, i128(e.a.y) * d + t * ey, d};
    if (comparar(p, q) < 0) eventos_.insert(q);
  }

  const std::vector<Aresta>& arestas_;
  std::size_t teto_;
  Medida medida_;
  std::size_t contagem_;
  std::size_t custo_;
  std::size_t uniao_;
  Ordem ordem_;
  std::set<Q, MenorQ> eventos_;  // crossings past the sweep line not yet reached
  std::vector<std::uint32_t> marca_;  // the event at which an edge was last put back
  std::uint32_t evento_ = 0;
};

}  // namespace

namespace {

std::size_t varrer(const std::vector<const Contour*>& aneis, std::size_t teto, Medida medida) {
  if (teto == 0) return 0;
  const std::vector<Aresta> arestas = arestas_na_grade(aneis);
  if (arestas.size() >= NADA) return teto;  // beyond any limit of the readers
  const std::size_t na_reta = sobrepostas(arestas, teto);
  if (na_reta >= teto) return teto;
  return Varredura(arestas, na_reta, teto, medida).contar();
}

}  // namespace

std::size_t contar_cruzamentos(const std::vector<const Contour*>& aneis, std::size_t teto) {
  return varrer(aneis, teto, Medida::PARES);
}

std::size_t custo_do_reparo(const std::vector<const Contour*>& aneis, std::size_t teto) {
  return varrer(aneis, teto, Medida::REPARO);
}

std::size_t custo_da_uniao(const std::vector<const Contour*>& aneis, std::size_t teto) {
  return varrer(aneis, teto, Medida::UNIAO);
}

}  // namespace ravelin
