// A sweep of a vertical line from left to right over the edges (Bentley and Ottmann): the
// edges it meets are kept in their order from bottom to top, and only neighbours in that order
// are tested, so each new pair tested is a crossing found or costs a constant. Floating point
// may misjudge the order of edges that meet almost at one point; that can only leave a
// crossing uncounted, never count one twice or loop, since every pair is counted once and
// swapped at most once.
#include "core/cruzamentos.h"

#include <algorithm>
#include <cstdint>
#include <queue>
#include <unordered_set>

namespace ravelin {

namespace {

struct Aresta {
  Point a, b;  // a before b: smaller x, then smaller y
  std::uint32_t anel = 0;
  std::uint32_t indice = 0;  // position in its ring
  std::uint32_t do_anel = 0; // edges of its ring
};

bool antes(Point p, Point q) { return p.x < q.x || (p.x == q.x && p.y < q.y); }

// Twice the signed area of p, q, r: positive when r lies left of p→q.
double orientacao(Point p, Point q, Point r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); }

Point direcao(const Aresta& e) { return {e.b.x - e.a.x, e.b.y - e.a.y}; }
double cruz(Point u, Point v) { return u.x * v.y - u.y * v.x; }
int sinal(double v) { return (v > 0) - (v < 0); }

// A point collinear with the edge: whether it lies on it.
bool sobre(const Aresta& e, Point p) {
  return std::min(e.a.x, e.b.x) <= p.x && p.x <= std::max(e.a.x, e.b.x) && std::min(e.a.y, e.b.y) <= p.y &&
         p.y <= std::max(e.a.y, e.b.y);
}

bool consecutivas(const Aresta& e, const Aresta& f) {
  if (e.anel != f.anel) return false;
  const std::uint32_t d = e.indice > f.indice ? e.indice - f.indice : f.indice - e.indice;
  return d == 1 || d + 1 == e.do_anel;
}

enum class Encontro { NENHUM, TOCAM, CRUZAM };

// How two edges meet; for a crossing inside both, `ponto` is where.
Encontro encontro(const Aresta& e, const Aresta& f, Point& ponto) {
  const double d1 = orientacao(e.a, e.b, f.a), d2 = orientacao(e.a, e.b, f.b);
  const double d3 = orientacao(f.a, f.b, e.a), d4 = orientacao(f.a, f.b, e.b);
  const int s1 = sinal(d1), s2 = sinal(d2), s3 = sinal(d3), s4 = sinal(d4);
  const bool vizinhas = consecutivas(e, f);
  if (s1 == 0 && s2 == 0) {
    // On one line: they share a stretch, or a point (which two consecutive edges always do).
    const bool por_x = std::abs(e.b.x - e.a.x) >= std::abs(e.b.y - e.a.y);
    auto faixa = [&](const Aresta& g) {
      const double u = por_x ? g.a.x : g.a.y, v = por_x ? g.b.x : g.b.y;
      return std::pair{std::min(u, v), std::max(u, v)};
    };
    const auto [e0, e1] = faixa(e);
    const auto [f0, f1] = faixa(f);
    const double de = std::max(e0, f0), ate = std::min(e1, f1);
    if (de < ate) return Encontro::TOCAM;
    return de == ate && !vizinhas ? Encontro::TOCAM : Encontro::NENHUM;
  }
  if (vizinhas) return Encontro::NENHUM;
  if (s1 * s2 < 0 && s3 * s4 < 0) {
    const double t = d3 / (d3 - d4);
    ponto = {e.a.x + (e.b.x - e.a.x) * t, e.a.y + (e.b.y - e.a.y) * t};
    return Encontro::CRUZAM;
  }
  if ((s1 == 0 && sobre(e, f.a)) || (s2 == 0 && sobre(e, f.b)) || (s3 == 0 && sobre(f, e.a)) ||
      (s4 == 0 && sobre(f, e.b)))
    return Encontro::TOCAM;
  return Encontro::NENHUM;
}

std::vector<Aresta> arestas_de(const std::vector<const Contour*>& aneis) {
  std::vector<Aresta> out;
  std::vector<Point> q;
  for (std::size_t r = 0; r < aneis.size(); ++r) {
    q.clear();
    for (const Point& p : *aneis[r])
      if (q.empty() || !(p == q.back())) q.push_back(p);
    while (q.size() > 1 && q.back() == q.front()) q.pop_back();
    if (q.size() < 2) continue;
    const auto m = static_cast<std::uint32_t>(q.size());
    for (std::uint32_t i = 0; i < m; ++i) {
      Point a = q[i], b = q[(i + 1) % m];
      if (antes(b, a)) std::swap(a, b);
      out.push_back({a, b, static_cast<std::uint32_t>(r), i, m});
    }
  }
  return out;
}

constexpr std::uint32_t NADA = UINT32_MAX;

// The edges the sweep line meets, bottom to top: a treap whose nodes are found by edge, so
// that removing, swapping and asking for neighbours never compare coordinates.
class Ordem {
 public:
  explicit Ordem(std::size_t n) : nos_(n), no_da_aresta_(n, NADA) {}

  // `sobe(e, t)`: whether the new edge e goes above edge t.
  template <class Sobe>
  void inserir(std::uint32_t e, Sobe sobe) {
    const std::uint32_t k = e;  // each edge enters once: its own node
    nos_[k] = {NADA, NADA, NADA, e, prioridade(e)};
    no_da_aresta_[e] = k;
    if (raiz_ == NADA) {
      raiz_ = k;
      return;
    }
    std::uint32_t atual = raiz_;
    for (;;) {
      No& n = nos_[atual];
      std::uint32_t& filho = sobe(e, n.aresta) ? n.dir : n.esq;
      if (filho == NADA) {
        filho = k;
        nos_[k].pai = atual;
        break;
      }
      atual = filho;
    }
    while (nos_[k].pai != NADA && nos_[k].prioridade < nos_[nos_[k].pai].prioridade) subir(k);
  }

  void remover(std::uint32_t e) {
    const std::uint32_t k = no_da_aresta_[e];
    for (;;) {
      const No& n = nos_[k];
      if (n.esq == NADA && n.dir == NADA) break;
      const std::uint32_t c = n.esq == NADA   ? n.dir
                              : n.dir == NADA ? n.esq
                              : nos_[n.esq].prioridade < nos_[n.dir].prioridade ? n.esq
                                                                               : n.dir;
      subir(c);
    }
    const std::uint32_t p = nos_[k].pai;
    if (p == NADA)
      raiz_ = NADA;
    else
      (nos_[p].esq == k ? nos_[p].esq : nos_[p].dir) = NADA;
    no_da_aresta_[e] = NADA;
  }

  bool presente(std::uint32_t e) const { return no_da_aresta_[e] != NADA; }
  std::uint32_t abaixo(std::uint32_t e) const { return aresta(vizinho(no_da_aresta_[e], false)); }
  std::uint32_t acima(std::uint32_t e) const { return aresta(vizinho(no_da_aresta_[e], true)); }

  // Neighbours trade places.
  void trocar(std::uint32_t e, std::uint32_t f) {
    const std::uint32_t ke = no_da_aresta_[e], kf = no_da_aresta_[f];
    std::swap(nos_[ke].aresta, nos_[kf].aresta);
    no_da_aresta_[e] = kf;
    no_da_aresta_[f] = ke;
  }

 private:
  struct No {
    std::uint32_t esq = NADA, dir = NADA, pai = NADA, aresta = NADA;
    std::uint64_t prioridade = 0;
  };

  // A fixed mix of the index (splitmix64): balanced on average, the same on every run.
  static std::uint64_t prioridade(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
  }

  std::uint32_t aresta(std::uint32_t k) const { return k == NADA ? NADA : nos_[k].aresta; }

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
  std::vector<std::uint32_t> no_da_aresta_;
  std::uint32_t raiz_ = NADA;
};

class Varredura {
 public:
  Varredura(std::vector<Aresta> arestas, std::size_t teto)
      : arestas_(std::move(arestas)), teto_(teto), ordem_(arestas_.size()) {}

  std::size_t contar() {
    struct Ponta {
      Point p;
      bool inicio;
      std::uint32_t aresta;
    };
    std::vector<Ponta> pontas;
    pontas.reserve(2 * arestas_.size());
    for (std::uint32_t i = 0; i < arestas_.size(); ++i) {
      pontas.push_back({arestas_[i].a, true, i});
      pontas.push_back({arestas_[i].b, false, i});
    }
    // At one point: edges that end there leave before those that start there enter.
    std::sort(pontas.begin(), pontas.end(), [](const Ponta& u, const Ponta& v) {
      if (antes(u.p, v.p)) return true;
      if (antes(v.p, u.p)) return false;
      if (u.inicio != v.inicio) return !u.inicio;
      return u.aresta < v.aresta;
    });
    std::size_t i = 0;
    while (contagem_ < teto_ && (i < pontas.size() || !trocas_.empty())) {
      const bool troca_primeiro =
          !trocas_.empty() && (i == pontas.size() || antes(trocas_.top().p, pontas[i].p) ||
                               (trocas_.top().p == pontas[i].p && pontas[i].inicio));
      if (troca_primeiro) {
        const Troca t = trocas_.top();
        trocas_.pop();
        trocar(t);
      } else if (pontas[i].inicio) {
        entrar(pontas[i].aresta, pontas[i].p);
        ++i;
      } else {
        sair(pontas[i].aresta, pontas[i].p);
        ++i;
      }
    }
    return std::min(contagem_, teto_);
  }

 private:
  struct Troca {
    Point p;
    std::uint32_t baixo, cima;
  };
  struct Depois {
    bool operator()(const Troca& u, const Troca& v) const {
      if (antes(v.p, u.p)) return true;
      if (antes(u.p, v.p)) return false;
      return std::pair{u.baixo, u.cima} > std::pair{v.baixo, v.cima};
    }
  };

  void entrar(std::uint32_t e, Point p) {
    ordem_.inserir(e, [&](std::uint32_t nova, std::uint32_t t) { return acima_de(nova, t, p); });
    const std::uint32_t baixo = ordem_.abaixo(e), cima = ordem_.acima(e);
    if (baixo != NADA) testar(baixo, e, p);
    if (cima != NADA) testar(e, cima, p);
  }

  void sair(std::uint32_t e, Point p) {
    const std::uint32_t baixo = ordem_.abaixo(e), cima = ordem_.acima(e);
    ordem_.remover(e);
    if (baixo != NADA && cima != NADA) testar(baixo, cima, p);
  }

  // Past the crossing the edge that rose faster is on top.
  void trocar(const Troca& t) {
    if (!ordem_.presente(t.baixo) || !ordem_.presente(t.cima) || ordem_.acima(t.baixo) != t.cima) return;
    if (cruz(direcao(arestas_[t.baixo]), direcao(arestas_[t.cima])) >= 0) return;
    ordem_.trocar(t.baixo, t.cima);
    const std::uint32_t baixo = ordem_.abaixo(t.cima), cima = ordem_.acima(t.baixo);
    if (baixo != NADA) testar(baixo, t.cima, t.p);
    if (cima != NADA) testar(t.baixo, cima, t.p);
  }

  // Whether the edge entering at p goes above edge t there.
  bool acima_de(std::uint32_t e, std::uint32_t t, Point p) const {
    const Aresta& te = arestas_[t];
    const double o = orientacao(te.a, te.b, p);
    if (o != 0) return o > 0;
    const double c = cruz(direcao(te), direcao(arestas_[e]));
    if (c != 0) return c > 0;
    return e > t;
  }

  void testar(std::uint32_t baixo, std::uint32_t cima, Point agora) {
    if (contagem_ >= teto_) return;
    const std::uint64_t chave = (std::uint64_t{std::min(baixo, cima)} << 32) | std::max(baixo, cima);
    if (vistos_.contains(chave)) return;
    Point ponto;
    const Encontro r = encontro(arestas_[baixo], arestas_[cima], ponto);
    if (r == Encontro::NENHUM) return;
    vistos_.insert(chave);
    ++contagem_;
    if (r == Encontro::CRUZAM) trocas_.push({antes(ponto, agora) ? agora : ponto, baixo, cima});
  }

  std::vector<Aresta> arestas_;
  std::size_t teto_;
  Ordem ordem_;
  std::priority_queue<Troca, std::vector<Troca>, Depois> trocas_;
  std::unordered_set<std::uint64_t> vistos_;
  std::size_t contagem_ = 0;
};

}  // namespace

std::size_t contar_cruzamentos(const std::vector<const Contour*>& aneis, std::size_t teto) {
  if (teto == 0) return 0;
  std::vector<Aresta> arestas = arestas_de(aneis);
  if (arestas.size() >= NADA) return teto;  // beyond any limit of the readers
  return Varredura(std::move(arestas), teto).contar();
}

}  // namespace ravelin
