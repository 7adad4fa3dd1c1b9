#include "core/aneis_proximos.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <numeric>
#include <optional>

#include "core/distancia_2d.h"
#include "core/indice_espacial.h"

namespace ravelin {

namespace {

Bounds caixa_dos_pontos(const Contour& anel) {
  Bounds b{anel[0].x, anel[0].y, anel[0].x, anel[0].y};
  for (const Point& p : anel) b = {std::min(b.minx, p.x), std::min(b.miny, p.y), std::max(b.maxx, p.x), std::max(b.maxy, p.y)};
  return b;
}

Bounds crescida(const Bounds& b, double d) { return {b.minx - d, b.miny - d, b.maxx + d, b.maxy + d}; }

bool tocam(const Bounds& a, const Bounds& b) {
  return a.minx <= b.maxx && b.minx <= a.maxx && a.miny <= b.maxy && b.miny <= a.maxy;
}

// A ring's edges, the closing one included; a ring of one point is one edge of no length.
struct Arestas {
  const Contour* anel;
  std::size_t n;
  Point a(std::size_t i) const { return (*anel)[i]; }
  Point b(std::size_t i) const { return (*anel)[(i + 1) % anel->size()]; }
  Bounds caixa(std::size_t i) const {
    const Point p = a(i), q = b(i);
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
  }
};

Arestas arestas_de(const Contour* anel) {
  const std::size_t n = anel->size();
  return {anel, n > 1 && anel->back() == anel->front() ? n - 1 : n};
}

// Past this many edges a ring's edges go into an index of their own, built when first needed.
constexpr std::size_t ARESTAS_SEM_INDICE = 32;

// A ring's extent along a unit direction.
struct Faixa {
  Point eixo;
  double de, ate;
};

// The convex hull of a few points, counter-clockwise (Andrew's monotone chain).
std::vector<Point> casca(std::vector<Point> p) {
  std::sort(p.begin(), p.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  p.erase(std::unique(p.begin(), p.end()), p.end());
  if (p.size() < 3) return p;
  std::vector<Point> h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && produto_vetorial(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && produto_vetorial(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k - 1);
  return h;
}

// Past this many points a ring is told apart from another by its edges alone.
constexpr std::size_t PONTOS_NA_CASCA = 16;

class Anel {
 public:
  Anel(const Contour* anel, double meia_distancia) : arestas_(arestas_de(anel)), meia_(meia_distancia) {
    if (anel->empty()) return;
    soma_ = {anel->front().x + anel->front().y, anel->front().x + anel->front().y};
    diferenca_ = {anel->front().x - anel->front().y, anel->front().x - anel->front().y};
    for (const Point& p : *anel) {
      soma_ = {std::min(soma_.first, p.x + p.y), std::max(soma_.second, p.x + p.y)};
      diferenca_ = {std::min(diferenca_.first, p.x - p.y), std::max(diferenca_.second, p.x - p.y)};
    }
    if (arestas_.n > PONTOS_NA_CASCA) return;
    casca_ = casca(std::vector<Point>(anel->begin(), anel->begin() + static_cast<std::ptrdiff_t>(arestas_.n)));
    for (std::size_t i = 0; casca_.size() >= 3 && i < casca_.size(); ++i) {
      const Point a = casca_[i], b = casca_[(i + 1) % casca_.size()];
      const double l = std::hypot(b.x - a.x, b.y - a.y);
      if (!(l > 0)) continue;
      const Point eixo{(b.y - a.y) / l, (a.x - b.x) / l};  // outward
      faixas_.push_back({eixo, projecao(eixo).first, a.x * eixo.x + a.y * eixo.y});
    }
  }
  const Arestas& arestas() const { return arestas_; }
  std::pair<double, double> soma() const { return soma_; }
  std::pair<double, double> diferenca() const { return diferenca_; }

  // Farther apart than `d` as seen from the two diagonals, or across an edge of either's
  // convex hull: then no point of one comes within `d` of the other.
  bool longe(const Anel& o, double d) const {
    const double diagonal = d * std::numbers::sqrt2;
    if (soma_.first > o.soma_.second + diagonal || o.soma_.first > soma_.second + diagonal ||
        diferenca_.first > o.diferenca_.second + diagonal || o.diferenca_.first > diferenca_.second + diagonal)
      return true;
    if (casca_.empty() || o.casca_.empty()) return false;
    for (const Faixa& f : faixas_)
      if (o.projecao(f.eixo).first > f.ate + d) return true;
    for (const Faixa& f : o.faixas_)
      if (projecao(f.eixo).first > f.ate + d) return true;
    return false;
  }

  // f(j) for the edges j whose boxes, grown by the distance, meet the box `caixa` grown by it too.
  template <class F>
  void perto_de(const Bounds& caixa, F&& f) {
    const Bounds c = crescida(caixa, 2 * meia_);
    if (arestas_.n <= ARESTAS_SEM_INDICE) {
      for (std::size_t j = 0; j < arestas_.n; ++j)
        if (tocam(arestas_.caixa(j), c)) f(j);
      return;
    }
    if (!indice_) {
      std::vector<Bounds> caixas(arestas_.n);
      for (std::size_t j = 0; j < arestas_.n; ++j) caixas[j] = arestas_.caixa(j);
      indice_ = std::make_unique<IndiceEspacial>(caixas);
    }
    indice_->visitar(c, [&](int j) { f(static_cast<std::size_t>(j)); });
  }

 private:
  std::pair<double, double> projecao(Point eixo) const {
    double de = casca_[0].x * eixo.x + casca_[0].y * eixo.y, ate = de;
    for (const Point& p : casca_) {
      const double t = p.x * eixo.x + p.y * eixo.y;
      de = std::min(de, t);
      ate = std::max(ate, t);
    }
    return {de, ate};
  }

  Arestas arestas_;
  double meia_;
  std::pair<double, double> soma_{}, diferenca_{};  // extents of x + y and x − y
  std::vector<Point> casca_;
  std::vector<Faixa> faixas_;
  std::unique_ptr<IndiceEspacial> indice_;
};

std::size_t raiz(std::vector<std::size_t>& pai, std::size_t i) {
  while (pai[i] != i) i = pai[i] = pai[pai[i]];
  return i;
}

}  // namespace

std::optional<Referencial> referencial_das_arestas(const std::vector<const Contour*>& aneis) {
  // Edge length by direction, in degrees modulo 180, one bucket a degree. Only rings that fill
  // little of their box in both frames count: a disc or a rectangle is found by its box already.
  constexpr int BALDES = 180;
  double comprimento[BALDES] = {}, soma_dos_angulos[BALDES] = {};
  for (const Contour* anel : aneis) {
    const Arestas a = arestas_de(anel);
    if (a.n < 2) continue;
    double dobro_da_area = 0.0;
    Bounds reta{a.a(0).x, a.a(0).y, a.a(0).x, a.a(0).y}, girada{reta.minx + reta.miny, reta.miny - reta.minx, 0, 0};
    girada.maxx = girada.minx, girada.maxy = girada.miny;
    for (std::size_t i = 0; i < a.n; ++i) {
      const Point p = a.a(i), q = a.b(i);
      dobro_da_area += p.x * q.y - q.x * p.y;
      reta = {std::min(reta.minx, p.x), std::min(reta.miny, p.y), std::max(reta.maxx, p.x), std::max(reta.maxy, p.y)};
      girada = {std::min(girada.minx, p.x + p.y), std::min(girada.miny, p.y - p.x), std::max(girada.maxx, p.x + p.y),
                std::max(girada.maxy, p.y - p.x)};
    }
    const double caixa = std::min(reta.width() * reta.height(), girada.width() * girada.height() / 2);
    if (caixa <= 4 * std::fabs(dobro_da_area)) continue;  // fills an eighth of its box or more
    for (std::size_t i = 0; i < a.n; ++i) {
      const Point p = a.a(i), q = a.b(i);
      const double l = std::hypot(q.x - p.x, q.y - p.y);
      if (!(l > 0)) continue;
      double g = std::atan2(q.y - p.y, q.x - p.x) * 180 / std::numbers::pi;
      g = std::fmod(std::fmod(g, 180.0) + 180.0, 180.0);
      const int b = std::min(BALDES - 1, static_cast<int>(g));
      comprimento[b] += l;
      soma_dos_angulos[b] += l * g;
    }
  }
  const int melhor = static_cast<int>(std::max_element(comprimento, comprimento + BALDES) - comprimento);
  if (!(comprimento[melhor] > 0)) return std::nullopt;
  const double g = soma_dos_angulos[melhor] / comprimento[melhor];
  const double ate_45 = std::fmod(g, 45.0);
  if (std::min(ate_45, 45.0 - ate_45) < 5.0) return std::nullopt;
  const double r = g * std::numbers::pi / 180;
  return Referencial{std::cos(r), std::sin(r)};
}

GruposDeAneis grupos_de_aneis(const std::vector<const Contour*>& aneis, double distancia, std::uint64_t teto) {
  GruposDeAneis r;
  const std::size_t n = aneis.size();
  r.grupo.resize(n);
  std::iota(r.grupo.begin(), r.grupo.end(), std::size_t{0});
  std::vector<Bounds> caixas(n);
  std::vector<bool> vazio(n);
  for (std::size_t i = 0; i < n; ++i) {
    vazio[i] = aneis[i]->empty();
    caixas[i] = vazio[i] ? Bounds{} : crescida(caixa_dos_pontos(*aneis[i]), distancia / 2);
  }
  std::vector<Anel> detalhe;
  detalhe.reserve(n);
  for (const Contour* a : aneis) detalhe.emplace_back(a, distancia / 2);
  const double d2 = distancia * distancia;
  // Whether some edge of the ring with fewer edges comes within the distance of the other.
  auto perto = [&](std::size_t i, std::size_t j) {
    if (detalhe[j].arestas().n < detalhe[i].arestas().n) std::swap(i, j);
    const Arestas& menor = detalhe[i].arestas();
    const Bounds outra = crescida(caixas[j], distancia / 2);
    for (std::size_t e = 0; e < menor.n; ++e) {
      const Bounds ce = menor.caixa(e);
      if (!tocam(crescida(ce, distancia), outra)) continue;
      bool achou = false;
      const Point a = menor.a(e), b = menor.b(e);
      const Arestas& maior = detalhe[j].arestas();
      detalhe[j].perto_de(ce, [&](std::size_t f) {
        if (!achou && distancia2_entre_segmentos(a, b, maior.a(f), maior.b(f)) <= d2) achou = true;
      });
      if (achou) return true;
    }
    return false;
  };
  // Each ring is looked up in the frame where its box is tightest, the sheet's, the one turned
  // 45° (x + y, y − x) or the one along most of the edges: rings within the distance meet in
  // all, so none is missed, and long rings laid side by side across the sheet do not all meet
  // each other's boxes.
  enum Quadro : unsigned char { RETO, GIRADO, AO_LONGO };
  std::vector<Bounds> giradas(n), ao_longo;
  std::vector<Quadro> quadro(n, RETO);
  const std::optional<Referencial> ref = referencial_das_arestas(aneis);
  if (ref) ao_longo.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (vazio[i]) continue;
    const auto [s0, s1] = detalhe[i].soma();
    const auto [d0, d1] = detalhe[i].diferenca();
    const double m = distancia * std::numbers::sqrt2 / 2;
    giradas[i] = {s0 - m, -d1 - m, s1 + m, -d0 + m};
    double menor = caixas[i].width() * caixas[i].height();
    if (const double a = giradas[i].width() * giradas[i].height() / 2; a < menor) menor = a, quadro[i] = GIRADO;
    if (!ref) continue;
    const Point p0 = ref->em((*aneis[i])[0]);
    Bounds b{p0.x, p0.y, p0.x, p0.y};
    for (const Point& q : *aneis[i]) {
      const Point p = ref->em(q);
      b = {std::min(b.minx, p.x), std::min(b.miny, p.y), std::max(b.maxx, p.x), std::max(b.maxy, p.y)};
    }
    ao_longo[i] = crescida(b, distancia / 2);
    if (ao_longo[i].width() * ao_longo[i].height() < menor) quadro[i] = AO_LONGO;
  }
  const IndiceEspacial indice(caixas), indice_girado(giradas), indice_ao_longo(ao_longo);
  std::vector<std::size_t> candidatos;
  for (std::size_t i = 0; i < n && r.pares < teto; ++i) {
    if (vazio[i]) continue;
    candidatos.clear();
    auto anotar = [&](std::size_t j) {
      if (j > i && !vazio[j]) candidatos.push_back(j);
    };
    auto visitar = [&](int j) { anotar(static_cast<std::size_t>(j)); };
    if (quadro[i] == AO_LONGO)
      indice_ao_longo.visitar(ao_longo[i], visitar);
    else if (quadro[i] == GIRADO)
      indice_girado.visitar(giradas[i], visitar);
    else
      indice.visitar(caixas[i], visitar);
    r.pares += candidatos.size();
    for (std::size_t j : candidatos) {
      const std::size_t ri = raiz(r.grupo, i), rj = raiz(r.grupo, j);
      if (ri != rj && tocam(caixas[i], caixas[j]) && !detalhe[i].longe(detalhe[j], distancia) && perto(i, j))
        r.grupo[std::max(ri, rj)] = std::min(ri, rj);
    }
  }
  for (std::size_t i = 0; i < n; ++i) r.grupo[i] = raiz(r.grupo, i);
  return r;
}

}  // namespace ravelin
