#include "core/preenchimento.h"

#include <algorithm>
#include <unordered_map>

#include "core/cruzamentos.h"
#include "core/exceptions.h"
#include "core/geometry_clipper.h"

namespace ravelin {

namespace {

struct Espalhar {
  std::size_t operator()(const ClipperLib::IntPoint& p) const {
    return std::hash<ClipperLib::cInt>()(p.X) ^ (std::hash<ClipperLib::cInt>()(p.Y) * 0x9E3779B97F4A7C15ull);
  }
};

// Clipper's union leaves a ring that touches itself whole (a sunburst's petals come back
// as one ring through the centre); its option to split them compares every pair of points.
// Walking the ring once with the points still open, a point met again closes the loop
// since its first visit.
std::vector<ClipperLib::Path> lacos(const ClipperLib::Path& anel) {
  std::vector<ClipperLib::Path> saida;
  std::vector<ClipperLib::IntPoint> pilha;
  std::unordered_map<ClipperLib::IntPoint, std::size_t, Espalhar> onde;
  auto emitir = [&](std::size_t de) {
    if (pilha.size() - de < 3) return;
    ClipperLib::Path laco(pilha.begin() + static_cast<std::ptrdiff_t>(de), pilha.end());
    if (ClipperLib::Area(laco) != 0) saida.push_back(std::move(laco));
  };
  for (const ClipperLib::IntPoint& q : anel) {
    auto it = onde.find(q);
    if (it == onde.end()) {
      onde.emplace(q, pilha.size());
      pilha.push_back(q);
      continue;
    }
    const std::size_t i = it->second;
    emitir(i);
    for (std::size_t k = i + 1; k < pilha.size(); ++k) onde.erase(pilha[k]);
    pilha.resize(i + 1);
  }
  emitir(0);
  return saida;
}

}  // namespace

std::vector<Contour> aneis_do_preenchimento(const Contour& anel, bool par_impar) {
  if (custo_da_uniao({&anel}, LIMITE_CRUZAMENTOS + 1) > LIMITE_CRUZAMENTOS)
    throw ExcessoDeCruzamentos(LIMITE_CRUZAMENTOS);
  if (anel.empty()) return {};
  // In the ring's own frame: Clipper rounds the points where edges cross to its grid, and
  // copies of one drawing placed anywhere must come out the same, to be grouped as copies.
  Point canto = anel.front();
  for (const Point& p : anel) canto = {std::min(canto.x, p.x), std::min(canto.y, p.y)};
  Contour aberto;
  aberto.reserve(anel.size());
  for (const Point& p : anel) aberto.push_back({p.x - canto.x, p.y - canto.y});
  if (aberto.size() > 1 && aberto.front() == aberto.back()) aberto.pop_back();
  const ClipperLib::Path caminho = clipper_path(aberto);
  std::unordered_map<ClipperLib::IntPoint, Point, Espalhar> desenhado;  // the drawn points stay as drawn
  for (std::size_t i = 0; i < caminho.size(); ++i) desenhado.emplace(caminho[i], anel[i]);
  ClipperLib::Clipper uniao;
  uniao.AddPath(caminho, ClipperLib::ptSubject, true);
  ClipperLib::Paths feitos;
  const auto regra = par_impar ? ClipperLib::pftEvenOdd : ClipperLib::pftNonZero;
  uniao.Execute(ClipperLib::ctUnion, feitos, regra, regra);
  std::vector<Contour> saida;
  for (const ClipperLib::Path& p : feitos)
    for (const ClipperLib::Path& laco : lacos(p)) {
      Contour c;
      c.reserve(laco.size());
      for (const ClipperLib::IntPoint& q : laco) {
        auto it = desenhado.find(q);
        c.push_back(it != desenhado.end() ? it->second
                                          : Point{static_cast<double>(q.X) / CLIPPER_SCALE + canto.x,
                                                  static_cast<double>(q.Y) / CLIPPER_SCALE + canto.y});
      }
      saida.push_back(std::move(c));
    }
  return saida;
}

}  // namespace ravelin
