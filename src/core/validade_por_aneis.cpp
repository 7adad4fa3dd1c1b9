#include "core/validade_por_aneis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/aneis_proximos.h"
#include "core/anel_convexo.h"
#include "core/geos_polygon.h"
#include "core/indice_espacial.h"

namespace ravelin {

namespace {

Bounds caixa_de(const Contour& anel) {
  Bounds b{anel[0].x, anel[0].y, anel[0].x, anel[0].y};
  for (const Point& p : anel) b = {std::min(b.minx, p.x), std::min(b.miny, p.y), std::max(b.maxx, p.x), std::max(b.maxy, p.y)};
  return b;
}

// The box in the frame turned 45°: (x + y, y − x).
Bounds caixa_girada(const Contour& anel) {
  Bounds b{anel[0].x + anel[0].y, anel[0].y - anel[0].x, anel[0].x + anel[0].y, anel[0].y - anel[0].x};
  for (const Point& p : anel)
    b = {std::min(b.minx, p.x + p.y), std::min(b.miny, p.y - p.x), std::max(b.maxx, p.x + p.y), std::max(b.maxy, p.y - p.x)};
  return b;
}

Bounds caixa_ao_longo(const Contour& anel, const Referencial& ref) {
  const Point p0 = ref.em(anel[0]);
  Bounds b{p0.x, p0.y, p0.x, p0.y};
  for (const Point& q : anel) {
    const Point p = ref.em(q);
    b = {std::min(b.minx, p.x), std::min(b.miny, p.y), std::max(b.maxx, p.x), std::max(b.maxy, p.y)};
  }
  return b;
}

bool contem(const Bounds& a, const Bounds& b) {
  return a.minx <= b.minx && b.maxx <= a.maxx && a.miny <= b.miny && b.maxy <= a.maxy;
}

// Whether a point lies inside a closed ring, for a point farther from the ring than any
// rounding of the side it lies on: the crossings of the ray to its right, each edge taken as
// spanning the heights from its lower end up to, not including, its upper one.
class Contagem {
 public:
  explicit Contagem(const Contour& anel) : anel_(anel) {}
  // Every edge looked at is added to `visitas`.
  bool dentro(Point p, std::uint64_t& visitas) {
    bool dentro = false;
    auto aresta = [&](std::size_t i) {
      ++visitas;
      Point a = anel_[i], b = anel_[i + 1];
      if ((a.y > p.y) == (b.y > p.y)) return;
      if (a.y > b.y) std::swap(a, b);
      if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) > 0) dentro = !dentro;
    };
    const std::size_t n = anel_.size() - 1;
    if (n <= 32) {
      for (std::size_t i = 0; i < n; ++i) aresta(i);
      return dentro;
    }
    if (!indice_) {
      std::vector<Bounds> caixas(n);
      for (std::size_t i = 0; i < n; ++i)
        caixas[i] = {std::min(anel_[i].x, anel_[i + 1].x), std::min(anel_[i].y, anel_[i + 1].y),
                     std::max(anel_[i].x, anel_[i + 1].x), std::max(anel_[i].y, anel_[i + 1].y)};
      indice_ = std::make_unique<IndiceEspacial>(caixas);
      fim_ = caixa_de(anel_).maxx;
    }
    indice_->visitar(Bounds{p.x, p.y, std::max(p.x, fim_), p.y}, [&](int j) { aresta(static_cast<std::size_t>(j)); });
    return dentro;
  }

 private:
  const Contour& anel_;
  std::unique_ptr<IndiceEspacial> indice_;
  double fim_ = 0.0;
};

bool valido_sozinho(const Contour& anel) {
  if (estritamente_convexo(anel)) return true;
  const Polygon so(polygon_data(anel, {}));
  return with_geos(so, [](const GEOSGeometry* g) { return GEOSisValid_r(geos_context(), g) == 1; });
}

}  // namespace

double distancia_de_afastados(const std::vector<const Contour*>& aneis) {
  double maior = 1.0;
  for (const Contour* anel : aneis)
    for (const Point& p : *anel) maior = std::max({maior, std::fabs(p.x), std::fabs(p.y)});
  return 1e-9 * maior;
}

std::optional<bool> validade_por_aneis_afastados(const Polygon& poligono) {
  if (!poligono || poligono.empty() || poligono.holes().empty()) return std::nullopt;
  std::vector<const Contour*> aneis{&poligono.exterior()};
  for (const Contour& furo : poligono.holes()) aneis.push_back(&furo);
  std::uint64_t pontos = 0;
  for (const Contour* anel : aneis) {
    if (anel->size() < 4 || anel->front() != anel->back()) return std::nullopt;
    pontos += anel->size();
  }
  const std::uint64_t teto = 64 * pontos + 4096;
  const GruposDeAneis g = grupos_de_aneis(aneis, distancia_de_afastados(aneis), teto);
  if (g.pares >= teto) return std::nullopt;
  for (std::size_t i = 0; i < aneis.size(); ++i)
    if (g.grupo[i] != i) return std::nullopt;
  for (const Contour* anel : aneis)
    if (!valido_sozinho(*anel)) return false;
  // Apart from each other, a hole lies inside the shell, or inside another hole, when one of
  // its points does. A hole inside another lies inside its box in both frames.
  std::uint64_t visitas = 0;
  Contagem casca(poligono.exterior());
  const std::vector<Contour>& furos = poligono.holes();
  for (const Contour& furo : furos) {
    const bool dentro = casca.dentro(furo.front(), visitas);
    if (visitas > teto) return std::nullopt;
    if (!dentro) return false;
  }
  // A hole inside another lies inside its box in every frame: the sheet's, the one turned 45°
  // and the one along most of the edges.
  const std::optional<Referencial> ref = referencial_das_arestas(aneis);
  std::vector<Bounds> retas, giradas, ao_longo;
  for (const Contour& furo : furos) {
    retas.push_back(caixa_de(furo));
    giradas.push_back(caixa_girada(furo));
    if (ref) ao_longo.push_back(caixa_ao_longo(furo, *ref));
  }
  const IndiceEspacial indice(retas), indice_girado(giradas), indice_ao_longo(ao_longo);
  std::vector<std::unique_ptr<Contagem>> contagens(furos.size());
  bool aninhado = false;
  for (std::size_t i = 0; i < furos.size() && !aninhado && visitas <= teto; ++i) {
    auto candidato = [&](std::size_t j) {
      ++visitas;
      if (j == i || aninhado || visitas > teto || !contem(retas[j], retas[i]) || !contem(giradas[j], giradas[i]) ||
          (ref && !contem(ao_longo[j], ao_longo[i])))
        return;
      if (!contagens[j]) contagens[j] = std::make_unique<Contagem>(furos[j]);
      aninhado = contagens[j]->dentro(furos[i].front(), visitas);
    };
    // Looked up in the frame where its box is tightest.
    auto visitar = [&](int j) { candidato(static_cast<std::size_t>(j)); };
    const double reta = retas[i].width() * retas[i].height(), girada = giradas[i].width() * giradas[i].height() / 2;
    if (ref && ao_longo[i].width() * ao_longo[i].height() < std::min(reta, girada))
      indice_ao_longo.visitar(ao_longo[i], visitar);
    else if (girada < reta)
      indice_girado.visitar(giradas[i], visitar);
    else
      indice.visitar(retas[i], visitar);
  }
  if (aninhado) return false;
  if (visitas > teto) return std::nullopt;
  return true;
}

}  // namespace ravelin
