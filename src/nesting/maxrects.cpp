#include "nesting/maxrects.h"

#include <algorithm>
#include <stdexcept>

namespace ravelin {

namespace {

ChaveDeEncaixe lado_curto(const Rect& f, double pw, double ph, bool) {
  const double fx = f.w - pw, fy = f.h - ph;
  return {std::min(fx, fy), std::max(fx, fy), 0.0};
}

// At equal area the unturned box wins, which keeps equal parts on one grid.
ChaveDeEncaixe area(const Rect& f, double pw, double ph, bool girada) {
  const double fx = f.w - pw, fy = f.h - ph;
  return {f.area(), girada ? 1.0 : 0.0, std::min(fx, fy)};
}

ChaveDeEncaixe alinhada(const Rect& f, double pw, double ph, bool) {
  const double fx = f.w - pw, fy = f.h - ph;
  const bool desalinhada = (f.w >= f.h) != (pw >= ph);
  return {desalinhada ? 1.0 : 0.0, std::min(fx, fy), std::max(fx, fy)};
}

ChaveDeEncaixe lado_longo(const Rect& f, double pw, double ph, bool) {
  const double fx = f.w - pw, fy = f.h - ph;
  return {std::max(fx, fy), std::min(fx, fy), 0.0};
}

}  // namespace

const std::vector<std::pair<std::string, FuncaoDeEncaixe>>& HEURISTICAS_MAXRECTS() {
  static const std::vector<std::pair<std::string, FuncaoDeEncaixe>> registro = {
      {"lado_curto", &lado_curto},
      {"area", &area},
      {"alinhada", &alinhada},
      {"lado_longo", &lado_longo},
  };
  return registro;
}

MaxRectsBin::MaxRectsBin(double x, double y, double largura, double altura,
                         std::string_view heuristica)
    : RectBin(x, y, largura, altura), chave_(nullptr) {
  for (const auto& [nome, funcao] : HEURISTICAS_MAXRECTS())
    if (nome == heuristica) chave_ = funcao;
  if (!chave_) throw std::invalid_argument("heurística de encaixe desconhecida: " + std::string(heuristica));
}

std::optional<Insertion> MaxRectsBin::insert(double w, double h, bool permitir_giro) {
  bool achou = false;
  ChaveDeEncaixe melhor{};
  Rect escolhido;
  double melhor_pw = 0.0, melhor_ph = 0.0;
  bool melhor_girada = false;
  for (const Rect& f : livres_) {
    for (int giro = 0; giro < (permitir_giro ? 2 : 1); ++giro) {
      const bool girada = giro == 1;
      const double pw = girada ? h : w, ph = girada ? w : h;
      if (!cabe(pw, ph, f)) continue;
      const ChaveDeEncaixe chave = chave_(f, pw, ph, girada);
      // Equal key: the lower free rectangle wins, then the one further left.
      const bool vence = !achou || chave < melhor ||
                         (chave == melhor && (f.y < escolhido.y ||
                                              (f.y == escolhido.y && f.x < escolhido.x)));
      if (!vence) continue;
      achou = true;
      melhor = chave;
      escolhido = f;
      melhor_pw = pw;
      melhor_ph = ph;
      melhor_girada = girada;
    }
  }
  if (!achou) return std::nullopt;
  remover_area(Rect{escolhido.x, escolhido.y, melhor_pw, melhor_ph});
  return Insertion{escolhido.x, escolhido.y, melhor_girada};
}

void MaxRectsBin::remover_area(const Rect& usado) {
  dividir(usado);
  podar();
}

void MaxRectsBin::dividir(const Rect& u) {
  // The buffers live as long as the packer: one insert allocates nothing.
  std::vector<Rect>& novos = troca_;
  novos.clear();
  novos_.clear();
  auto acrescentar = [&](Rect r, bool nova) {
    if (!(r.w > FIT_TOL) || !(r.h > FIT_TOL)) return;
    if (nova && (std::min(r.w, r.h) < lado_minimo_ || r.area() < area_minima_)) return;
    novos.push_back(r);
    novos_.push_back(nova);
  };
  for (const Rect& f : livres_) {
    if (!f.intersects(u)) {
      acrescentar(f, false);
      continue;
    }
    if (u.x > f.x + FIT_TOL) acrescentar({f.x, f.y, u.x - f.x, f.h}, true);
    if (u.right() < f.right() - FIT_TOL) acrescentar({u.right(), f.y, f.right() - u.right(), f.h}, true);
    if (u.y > f.y + FIT_TOL) acrescentar({f.x, f.y, f.w, u.y - f.y}, true);
    if (u.top() < f.top() - FIT_TOL) acrescentar({f.x, u.top(), f.w, f.top() - u.top()}, true);
  }
  livres_.swap(novos);
}

// Keeps only maximal rectangles; survivors keep their relative order and, of two equal
// rectangles, the earlier goes. Rectangles the split left alone were already maximal among
// themselves, so only pairs with a new piece are compared: same outcome, far fewer tests.
// A removed rectangle is only marked, and the list closes up once at the end.
void MaxRectsBin::podar() {
  const std::size_t n = livres_.size();
  std::vector<std::size_t>& novos = indices_novos_;
  novos.clear();
  for (std::size_t k = 0; k < n; ++k)
    if (novos_[k]) novos.push_back(k);
  if (novos.empty()) return;
  std::vector<char>& vivo = vivo_;
  vivo.assign(n, 1);
  for (std::size_t i = 0; i < n; ++i) {
    if (!vivo[i]) continue;
    const Rect& a = livres_[i];
    // The scan of i ends at the first later rectangle that contains it; on the way it
    // removes every later one it contains.
    auto comparar = [&](std::size_t j) {
      const Rect& b = livres_[j];
      if (b.contains(a)) {
        vivo[i] = 0;
        return true;
      }
      if (a.contains(b)) vivo[j] = 0;
      return false;
    };
    if (novos_[i]) {
      for (std::size_t j = i + 1; j < n; ++j)
        if (vivo[j] && comparar(j)) break;
    } else {
      for (auto j = std::upper_bound(novos.begin(), novos.end(), i); j != novos.end(); ++j)
        if (vivo[*j] && comparar(*j)) break;
    }
  }
  std::size_t m = 0;
  for (std::size_t k = 0; k < n; ++k)
    if (vivo[k]) livres_[m++] = livres_[k];
  livres_.resize(m);
}

}  // namespace ravelin
