#include "exporters/toolpath_abas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/concatenar.h"
#include "core/distancia_2d.h"
#include "core/layout.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "exporters/sulcos_da_chapa.h"

namespace ravelin {

std::vector<Aba> abas_em(double perimetro_mm, const std::vector<double>& inicios_mm, double comprimento_mm) {
  std::vector<Aba> abas;
  if (!(perimetro_mm > 0.0) || !(comprimento_mm > 0.0)) return abas;
  const double largura = std::min(comprimento_mm, perimetro_mm);
  for (double inicio : inicios_mm) {
    if (!std::isfinite(inicio)) continue;  // a start that is no number places no tab
    abas.emplace_back(mod_piso(inicio, perimetro_mm), largura);
  }
  return abas;
}

std::vector<Aba> distribuir_abas(double perimetro_mm, int quantidade, double comprimento_mm) {
  std::vector<Aba> abas;
  if (quantidade <= 0 || !(perimetro_mm > 0.0) || !(comprimento_mm > 0.0)) return abas;
  const double intervalo = perimetro_mm / quantidade;
  const double largura = std::min(comprimento_mm, intervalo / 2);
  for (int i = 0; i < quantidade; ++i) abas.emplace_back((i + 0.5) * intervalo - largura / 2, largura);
  return abas;
}

Aba ponte_da_aba(const std::vector<Ponto>& perfil, const Aba& vao, double kerf_mm) {
  double p = 0.0;
  for (std::size_t i = 1; i < perfil.size(); ++i)
    p += std::hypot(perfil[i].x - perfil[i - 1].x, perfil[i].y - perfil[i - 1].y);
  const double raio = std::max(0.0, kerf_mm) / 2;
  if (!(p > 0.0) || !(raio > 0.0)) return vao;
  return Aba(mod_piso(vao.inicio_mm + raio, p), std::max(0.0, vao.comprimento_mm - 2 * raio));
}

namespace {

// How far a neck may fall short of the bridge and still count as leaving it.
constexpr double FOLGA_MM = 1e-3;
// A tool centre farther than this from the controller's path is not where the controller takes it.
constexpr double FORA_DO_CAMINHO_MM = 1e-3;
// Past a kerf between two centres the grooves leave a strip between them, past half a kerf
// between a centre and the sheet's edge the groove leaves one along the edge; within a
// hundredth more (the offsets' chords) they leave none.
constexpr double ALEM_DO_KERF_MM = 1e-2;

// A closed polyline walked by distance, any distance taken modulo its length.
class Anel {
 public:
  explicit Anel(std::vector<Ponto> pontos) : pontos_(std::move(pontos)) {
    acumulado_.reserve(pontos_.size());
    if (!pontos_.empty()) acumulado_.push_back(0.0);
    for (std::size_t i = 1; i < pontos_.size(); ++i)
      acumulado_.push_back(acumulado_.back() +
                           std::hypot(pontos_[i].x - pontos_[i - 1].x, pontos_[i].y - pontos_[i - 1].y));
  }
  double comprimento() const { return acumulado_.empty() ? 0.0 : acumulado_.back(); }
  const std::vector<Ponto>& pontos() const { return pontos_; }
  double acumulado(std::size_t i) const { return acumulado_[i]; }
  // The segments (by the index of their end) after and before segment i, round the closing
  // vertex, never one of zero length.
  std::size_t seguinte(std::size_t i) const {
    for (std::size_t k = 0; k < pontos_.size(); ++k) {
      i = i + 1 < pontos_.size() ? i + 1 : 1;
      if (acumulado_[i] > acumulado_[i - 1]) break;
    }
    return i;
  }
  std::size_t anterior(std::size_t i) const {
    for (std::size_t k = 0; k < pontos_.size(); ++k) {
      i = i > 1 ? i - 1 : pontos_.size() - 1;
      if (acumulado_[i] > acumulado_[i - 1]) break;
    }
    return i;
  }

  // The segment (the index of its end) a distance lies on, taken in (start, end]: at a vertex,
  // the segment that reaches it, the one the tool has just run. Never one of zero length.
  std::size_t segmento(double d) const {
    const std::size_t n = pontos_.size();
    d = mod_piso(d, comprimento());
    auto i = static_cast<std::size_t>(std::lower_bound(acumulado_.begin(), acumulado_.end(), d) - acumulado_.begin());
    if (i == 0 || i >= n) i = n - 1;  // 0 is the closing vertex
    for (std::size_t k = 0; k < n && !(acumulado_[i] > acumulado_[i - 1]); ++k) i = i > 1 ? i - 1 : n - 1;
    return i;
  }

  Ponto em(double d) const {
    if (pontos_.size() < 2 || !(comprimento() > 0.0)) return pontos_.empty() ? Ponto{} : pontos_.front();
    const std::size_t i = segmento(d);
    d = mod_piso(d, comprimento());
    if (d < acumulado_[i - 1]) d += comprimento();  // the closing vertex, reached by the last segment
    const double l = acumulado_[i] - acumulado_[i - 1];
    const double t = std::clamp((d - acumulado_[i - 1]) / l, 0.0, 1.0);
    return {pontos_[i - 1].x + (pontos_[i].x - pontos_[i - 1].x) * t,
            pontos_[i - 1].y + (pontos_[i].y - pontos_[i - 1].y) * t};
  }

  // The stretch from a to b (a ≤ b, less than a turn) as a polyline.
  void trecho(double a, double b, std::vector<Ponto>& out) const {
    out.clear();
    out.push_back(em(a));
    const double p = comprimento();
    double volta = std::floor(a / p) * p;
    auto i = static_cast<std::size_t>(std::upper_bound(acumulado_.begin(), acumulado_.end(), a - volta) -
                                      acumulado_.begin());
    for (std::size_t k = 0; k <= pontos_.size(); ++k, ++i) {
      if (i >= pontos_.size()) {
        i = 1;
        volta += p;
      }
      if (!(volta + acumulado_[i] < b)) break;
      out.push_back(pontos_[i]);
    }
    out.push_back(em(b));
  }

  // How far along the ring lies its point nearest q, and how far q is from it.
  std::pair<double, double> projecao(Ponto q) const {
    double melhor = INFINITY, onde = 0.0;
    for (std::size_t i = 1; i < pontos_.size(); ++i) {
      const double d2 = distancia2_ponto_segmento(q, pontos_[i - 1], pontos_[i]);
      if (!(d2 < melhor)) continue;
      melhor = d2;
      onde = acumulado_[i - 1] + parametro_no_segmento(q, pontos_[i - 1], pontos_[i]) * (acumulado_[i] - acumulado_[i - 1]);
    }
    return {onde, std::sqrt(melhor)};
  }

 private:
  std::vector<Ponto> pontos_;
  std::vector<double> acumulado_;
};

double area_com_sinal(const std::vector<Ponto>& anel) {
  double s = 0.0;
  for (std::size_t i = 1; i < anel.size(); ++i) s += anel[i - 1].x * anel[i].y - anel[i].x * anel[i - 1].y;
  return s;
}

// The stretches of a centre's ring that another contour's pass cuts through (its centre within
// a kerf), or that run along the sheet's edge, as distances along the ring: a bridge there
// hangs on nothing.
class Marcas {
 public:
  Marcas(std::vector<std::pair<double, double>> trechos, double comprimento)
      : trechos_(std::move(trechos)), comprimento_(comprimento) {}

  bool vazia() const { return trechos_.empty(); }

  // True when no marked stretch meets [a, b] (a ≤ b, less than a turn, taken modulo the ring).
  bool livre(double a, double b) const {
    if (trechos_.empty() || !(comprimento_ > 0.0)) return true;
    const double de = mod_piso(a, comprimento_), ate = de + (b - a);
    for (const double volta : {0.0, comprimento_}) {
      // The first stretch ending past `de`; the stretches are disjoint, so their ends are sorted too.
      const auto k = std::upper_bound(trechos_.begin(), trechos_.end(), de - volta,
                                      [](double x, const std::pair<double, double>& t) { return x < t.second; });
      if (k != trechos_.end() && k->first + volta < ate) return false;
    }
    return true;
  }

  // The longest stretch within [a, b] (as in `livre`) that no mark meets, as [de, ate] from a
  // taken modulo the ring.
  std::pair<double, double> maior_livre(double a, double b) const {
    if (!(comprimento_ > 0.0)) return {a, b};
    const double de = mod_piso(a, comprimento_), ate = de + (b - a);
    std::pair<double, double> maior{de, de};
    double desde = de;
    const auto medir = [&](double x) {
      if (x - desde > maior.second - maior.first) maior = {desde, x};
    };
    for (const double volta : {0.0, comprimento_})
      for (const auto& [x, y] : trechos_) {
        if (!(x + volta < ate) || !(y + volta > desde)) continue;
        medir(x + volta);
        desde = std::max(desde, y + volta);
      }
    medir(ate);
    return maior;
  }

  // The unmarked stretches [de, ate], ate past the ring's length where one runs across its start.
  std::vector<std::pair<double, double>> livres() const {
    if (trechos_.empty()) return {{0.0, comprimento_}};
    std::vector<std::pair<double, double>> out;
    for (std::size_t k = 0; k < trechos_.size(); ++k) {
      const double de = trechos_[k].second;
      const double ate = k + 1 < trechos_.size() ? trechos_[k + 1].first : trechos_.front().first + comprimento_;
      if (ate > de) out.emplace_back(de, ate);
    }
    return out;
  }

 private:
  std::vector<std::pair<double, double>> trechos_;
  double comprimento_;
};

// Where the tool centre runs along one contour, and where it stands at each distance along the
// profile: on the profile itself, or, under the controller's compensation, on the path the
// controller runs, half a kerf to the left of the profile segment the tool has just run
// (LinuxCNC's interpreter rises there over a tab that starts on a vertex, before the corner).
class Centro {
 public:
  Centro(const CutContour& c, std::vector<std::vector<Point>> aneis, double kerf, bool pelo_controlador)
      : perfil_(c.perfil()), raio_(kerf / 2) {
    if (!pelo_controlador || !(raio_ > 0.0)) return;
    std::optional<Anel> maior;
    for (std::vector<Point>& a : aneis) {
      if (a.size() < 3) continue;
      if (!(a.front() == a.back())) a.push_back(a.front());
      if ((area_com_sinal(a) < 0.0) != (area_com_sinal(perfil_.pontos()) < 0.0)) std::reverse(a.begin(), a.end());
      Anel anel(std::move(a));
      if (!maior || anel.comprimento() > maior->comprimento()) maior = std::move(anel);
    }
    // A hole the controller cannot enter leaves nowhere to lay a tab.
    if (maior) controlador_ = std::move(maior);
    else sem_caminho_ = true;
  }

  bool existe() const { return !sem_caminho_ && perfil_.comprimento() > 0.0; }
  const Anel& anel() const { return controlador_ ? *controlador_ : perfil_; }

  // Where on the centre's ring the tool stands at profile distance d; absent where the
  // controller never takes it there: within the stretch a concave corner trims off (LinuxCNC's
  // interpreter refuses such a move as a gouge), or off its path for any other reason.
  std::optional<double> no_anel(double d) const {
    if (!controlador_) return mod_piso(d, perfil_.comprimento());
    const std::size_t i = perfil_.segmento(d);
    const Ponto u = direcao(i);
    const double ate_o_fim = mod_piso(perfil_.acumulado(i) - d, perfil_.comprimento());
    const double desde_o_inicio = perfil_.acumulado(i) - perfil_.acumulado(i - 1) - ate_o_fim;
    if (ate_o_fim < aparado(u, direcao(perfil_.seguinte(i))) ||
        desde_o_inicio < aparado(direcao(perfil_.anterior(i)), u))
      return std::nullopt;
    const Ponto em = perfil_.em(d);
    const auto [onde, longe] = controlador_->projecao({em.x - u.y * raio_, em.y + u.x * raio_});
    if (longe > FORA_DO_CAMINHO_MM) return std::nullopt;
    return onde;
  }

  // The profile distance, at d or past it, where the controller's path goes on: d itself, or,
  // within the stretch a concave corner trims, where its path resumes past that corner.
  double retomada(double d) const {
    if (!controlador_) return d;
    for (std::size_t k = 0; k < perfil_.pontos().size(); ++k) {
      const std::size_t i = perfil_.segmento(d);
      const Ponto u = direcao(i);
      const double ate_o_fim = mod_piso(perfil_.acumulado(i) - d, perfil_.comprimento());
      const double desde_o_inicio = perfil_.acumulado(i) - perfil_.acumulado(i - 1) - ate_o_fim;
      const std::size_t j = perfil_.seguinte(i);
      // A micrometre past the trimmed stretch, so that rounding leaves the point outside it.
      if (const double antes = aparado(u, direcao(j)); ate_o_fim < antes) {
        d += ate_o_fim + antes + 1e-6;
      } else if (const double depois = aparado(direcao(perfil_.anterior(i)), u); desde_o_inicio < depois) {
        d += depois - desde_o_inicio + 1e-6;
      } else {
        break;
      }
    }
    return d;
  }

  // The profile distance of the point of the profile nearest the centre at ring distance u.
  double no_perfil(double u) const { return controlador_ ? perfil_.projecao(controlador_->em(u)).first : u; }

 private:
  Ponto direcao(std::size_t i) const {
    const std::vector<Ponto>& p = perfil_.pontos();
    const double dx = p[i].x - p[i - 1].x, dy = p[i].y - p[i - 1].y, l = std::hypot(dx, dy);
    return {dx / l, dy / l};
  }
  // How far from a vertex the controller's path starts on the next segment (and ends on the
  // previous one) where the path turns toward the tool's side there, with a hundredth of a
  // millimetre to spare; nothing where it turns away.
  double aparado(Ponto antes, Ponto depois) const {
    const double giro = antes.x * depois.y - antes.y * depois.x;
    if (!(giro > 1e-12)) return 0.0;
    const double angulo = std::atan2(giro, antes.x * depois.x + antes.y * depois.y);
    return raio_ * std::tan(angulo / 2) + 0.01;
  }

  Anel perfil_;
  double raio_;
  std::optional<Anel> controlador_{};
  bool sem_caminho_ = false;
};

// The least distance between two polylines: pieces of a few segments whose boxes lie farther
// apart than the least found so far are passed over, beginning where the first ends and the
// second starts (where a neck usually is), so a finely divided outline costs little more.
double menor_distancia(const std::vector<Ponto>& a, const std::vector<Ponto>& b) {
  constexpr std::size_t PEDACO = 16;
  struct Pedaco {
    std::size_t de, ate;  // segments de+1 .. ate
    Bounds caixa;
  };
  const auto pedacos = [](const std::vector<Ponto>& l) {
    std::vector<Pedaco> out;
    for (std::size_t de = 0; de + 1 < l.size(); de += PEDACO) {
      const std::size_t ate = std::min(l.size() - 1, de + PEDACO);
      Bounds c{l[de].x, l[de].y, l[de].x, l[de].y};
      for (std::size_t i = de + 1; i <= ate; ++i)
        c = {std::min(c.minx, l[i].x), std::min(c.miny, l[i].y), std::max(c.maxx, l[i].x), std::max(c.maxy, l[i].y)};
      out.push_back({de, ate, c});
    }
    return out;
  };
  const std::vector<Pedaco> pa = pedacos(a), pb = pedacos(b);
  double menor2 = INFINITY;
  for (auto ia = pa.rbegin(); ia != pa.rend(); ++ia)
    for (const Pedaco& jb : pb) {
      const double dx = std::max({0.0, jb.caixa.minx - ia->caixa.maxx, ia->caixa.minx - jb.caixa.maxx});
      const double dy = std::max({0.0, jb.caixa.miny - ia->caixa.maxy, ia->caixa.miny - jb.caixa.maxy});
      if (dx * dx + dy * dy >= menor2) continue;
      for (std::size_t i = ia->ate; i > ia->de; --i)
        for (std::size_t j = jb.de + 1; j <= jb.ate; ++j)
          menor2 = std::min(menor2, distancia2_entre_segmentos(a[i - 1], a[i], b[j - 1], b[j]));
    }
  return std::sqrt(menor2);
}

// The neck of material the tool-up span [s, e] of a profile leaves: the least distance between
// the full-depth path of the tool centre before the point where the tool rises and after the
// point where it comes down, less one kerf, where no other contour's pass crosses the bridge.
// Other spans of the contour nearby count as cut, which only errs toward a wider bridge. A
// hand-placed span (`retomar`) is measured from where the controller's path goes on.
class Pescoco {
 public:
  Pescoco(const Centro& centro, const Marcas& marcas, double ponte_mm, double kerf_mm, bool retomar = false)
      : centro_(centro), marcas_(marcas), ponte_(ponte_mm), kerf_(kerf_mm), retomar_(retomar) {}

  double em(double s, double e) const {
    const auto ergue = subida_e_volta(s, e);
    if (!ergue) return -INFINITY;
    const auto [a, erguido] = *ergue;
    const Anel& anel = centro_.anel();
    const double p = anel.comprimento();
    // The stretches that could narrow the neck lie within a few bridges of its ends. Each
    // looks no further than keeps the way round the far side longer than the way across the
    // tab: nearer the far side, what lies between the two is the part (or a hole's slug), which
    // the tab does not narrow.
    const double janela = std::min(2 * (ponte_ + kerf_) + (e - s), std::max(0.0, (p - 2 * erguido) / 4));
    anel.trecho(a - janela, a, antes_);
    anel.trecho(a + erguido, a + erguido + janela, depois_);
    return menor_distancia(antes_, depois_) - kerf_;
  }
  // The bridge under the span meets no stretch another contour's pass cuts through.
  bool livre(double s, double e) const {
    if (marcas_.vazia()) return true;
    const auto ergue = subida_e_volta(s, e);
    if (!ergue) return false;
    const auto [de, ate] = ponte_no_anel(*ergue);
    return marcas_.livre(de, ate);
  }
  // Within the tolerance where a span is tried as it is; a span grown for it aims at the bridge.
  // A span placed by hand holds by the stretch of its bridge no other pass crosses, as it
  // cannot move off one.
  bool deixa_a_ponte(double s, double e, double folga = FOLGA_MM) const {
    if (retomar_) return deixa(s, e) >= ponte_ - folga;
    return livre(s, e) && em(s, e) >= ponte_ - folga;
  }
  // The middle, on the ring, of the stretch of the span's bridge no other pass crosses; none
  // where the controller does not run there.
  std::optional<double> meio(double s, double e) const {
    if (const auto ergue = subida_e_volta(s, e)) {
      const auto [de, ate] = ponte_no_anel(*ergue);
      const auto [x, y] = marcas_.maior_livre(de, ate);
      return (x + y) / 2;
    }
    return centro_.no_anel(retomar_ ? centro_.retomada((s + e) / 2) : (s + e) / 2);
  }
  // What the span leaves: its neck, or the longest stretch of its bridge no other pass crosses.
  double deixa(double s, double e) const {
    const auto ergue = subida_e_volta(s, e);
    if (!ergue) return 0.0;
    const auto [de, ate] = ponte_no_anel(*ergue);
    const auto [x, y] = marcas_.maior_livre(de, ate);
    return std::max(0.0, std::min(em(s, e), y - x));
  }

 private:
  // Where on the ring the tool rises, and how far along it the tool runs up.
  std::optional<std::pair<double, double>> subida_e_volta(double s, double e) const {
    if (retomar_) {
      s = centro_.retomada(s);
      e = centro_.retomada(e);
    }
    const std::optional<double> a = centro_.no_anel(s), b = centro_.no_anel(e);
    if (!a || !b) return std::nullopt;
    const double p = centro_.anel().comprimento();
    const double erguido = mod_piso(*b - *a, p);
    if (!(erguido > 0.0) || erguido > p / 2) return std::nullopt;
    return std::pair{*a, erguido};
  }
  std::pair<double, double> ponte_no_anel(std::pair<double, double> ergue) const {
    const auto [a, erguido] = ergue;
    const double raio = kerf_ / 2;
    if (erguido > 2 * raio) return {a + raio, a + erguido - raio};
    return {a + erguido / 2, a + erguido / 2};
  }

  const Centro& centro_;
  const Marcas& marcas_;
  double ponte_, kerf_;
  bool retomar_;
  mutable std::vector<Ponto> antes_, depois_;
};

// The least span from `inicio` that leaves the bridge, between `curto` (which does not) and
// `longo` (which does), to a micrometre.
double menor_vao(const Pescoco& pescoco, double inicio, double curto, double longo) {
  for (int k = 0; k < 40 && longo - curto > 1e-6; ++k) {
    const double meio = (curto + longo) / 2;
    (pescoco.deixa_a_ponte(inicio, inicio + meio, 0.0) ? longo : curto) = meio;
  }
  return longo;
}

// Where a span of `curto` may lie, [de, ate], the start it aims at, the longest it may grow to,
// and the steps it slides by either way.
struct Lugar {
  double inicio, de, ate, maximo, passo;
  int passos;
};

// A span of `curto` where it leaves the bridge, from its aimed start sliding by steps either
// way; where no place does, the shortest longer span that does, tried in the same order of
// places, lengthened about its centre; none where nothing does.
std::optional<Aba> vao_em(const Pescoco& pescoco, double curto, const Lugar& l) {
  std::vector<double> desvios{0.0};
  for (int j = 1; j <= l.passos; ++j) desvios.insert(desvios.end(), {j * l.passo, -j * l.passo});
  for (double d : desvios) {
    const double s = l.inicio + d;
    if (s >= l.de && s + curto <= l.ate && pescoco.deixa_a_ponte(s, s + curto)) return Aba(s, curto);
  }
  for (double d : desvios) {
    const double centro = l.inicio + curto / 2 + d;
    const double longo = std::min(l.maximo, 2 * std::min(centro - l.de, l.ate - centro));
    if (!(longo > curto) || !pescoco.deixa_a_ponte(centro - longo / 2, centro + longo / 2, 0.0)) continue;
    double a = curto, b = longo;
    for (int k = 0; k < 40 && b - a > 1e-6; ++k) {
      const double meio = (a + b) / 2;
      (pescoco.deixa_a_ponte(centro - meio / 2, centro + meio / 2, 0.0) ? b : a) = meio;
    }
    return Aba(centro - b / 2, b);
  }
  return std::nullopt;
}

// A span of `ponte + kerf` centred in its interval, sliding up to a quarter interval either
// way, else grown: it stays within its interval, and half a kerf clear of the pierce point.
std::optional<Aba> vao_automatico(const Pescoco& pescoco, const Aba& nominal, int indice, int quantidade,
                                  double intervalo, double raio) {
  const double de = indice == 0 ? raio : indice * intervalo + FOLGA_MM;
  const double ate = indice + 1 == quantidade ? quantidade * intervalo - raio : (indice + 1) * intervalo - FOLGA_MM;
  const double passo = std::min(1.0, intervalo / 128);
  const int passos = static_cast<int>(std::floor(intervalo / 4 / passo));
  return vao_em(pescoco, nominal.comprimento_mm, {nominal.inicio_mm, de, ate, intervalo / 2, passo, passos});
}

// Where an automatic span that found no place in its quarter interval goes: the unmarked
// stretch of the profile nearest its place that leaves the bridge, half a kerf clear of the
// pierce point and a span clear of the spans already laid.
std::optional<Aba> vao_no_trecho_livre(const Pescoco& pescoco, const Centro& centro, const Marcas& marcas,
                                       const Aba& nominal, const std::vector<Aba>& postas, double p, double raio,
                                       double intervalo) {
  const double curto = nominal.comprimento_mm;
  const double ponte = curto - 2 * raio;
  // Unmarked stretches on the profile, within the part of it a span may take.
  std::vector<std::pair<double, double>> faixas;
  const auto juntar = [&](double de, double ate) {
    de = std::max(de, raio);
    ate = std::min(ate, p - raio);
    if (ate - de >= curto) faixas.emplace_back(de, ate);
  };
  for (const auto& [u0, u1] : marcas.livres()) {
    if (u1 - u0 < ponte) continue;
    const double x0 = centro.no_perfil(u0);
    double x1 = centro.no_perfil(u1);
    if (x1 <= x0) x1 += p;
    juntar(x0 - raio, x1 + raio);
    if (x1 + raio > p) juntar(x0 - raio - p, x1 + raio - p);
  }
  // Less what the spans already laid keep.
  for (const Aba& posta : postas) {
    std::vector<std::pair<double, double>> restam;
    const double fora_de = posta.inicio_mm - curto, fora_ate = posta.fim_mm() + curto;
    for (const auto& [de, ate] : faixas) {
      if (fora_ate <= de || fora_de >= ate) {
        restam.emplace_back(de, ate);
        continue;
      }
      if (fora_de - de >= curto) restam.emplace_back(de, fora_de);
      if (ate - fora_ate >= curto) restam.emplace_back(fora_ate, ate);
    }
    faixas = std::move(restam);
  }
  const double alvo = nominal.inicio_mm + curto / 2;
  struct Opcao {
    double distancia, meio, de, ate;
  };
  std::vector<Opcao> opcoes;
  for (const auto& [de, ate] : faixas) {
    const double meio = std::clamp(alvo, de + curto / 2, ate - curto / 2);
    const double d = std::abs(meio - alvo);
    opcoes.push_back({std::min(d, p - d), meio, de, ate});
  }
  std::stable_sort(opcoes.begin(), opcoes.end(), [](const Opcao& a, const Opcao& b) { return a.distancia < b.distancia; });
  for (const Opcao& o : opcoes) {
    const double largura = o.ate - o.de;
    const double passo = std::max(std::min(1.0, intervalo / 128), largura / 128);
    const int passos = static_cast<int>(std::floor(largura / passo));
    if (auto aba = vao_em(pescoco, curto, {o.meio - curto / 2, o.de, o.ate, std::min(largura, intervalo / 2), passo, passos}))
      return aba;
  }
  return std::nullopt;
}

// Spans of a profile of length p joined where they overlap (round its start too), then in
// order along it; as they came where none do.
std::vector<Aba> juntar_sobrepostas(std::vector<Aba> abas, double p) {
  std::vector<Aba> out = abas;
  std::stable_sort(out.begin(), out.end(), [](const Aba& a, const Aba& b) { return a.inicio_mm < b.inicio_mm; });
  bool sobrepostas = out.size() > 1 && out.back().fim_mm() - p >= out.front().inicio_mm;
  for (std::size_t i = 1; i < out.size(); ++i) sobrepostas = sobrepostas || out[i].inicio_mm <= out[i - 1].fim_mm();
  if (!sobrepostas) return abas;
  abas = std::move(out);
  out.clear();
  for (const Aba& aba : abas) {
    if (!out.empty() && aba.inicio_mm <= out.back().fim_mm()) {
      out.back() = Aba(out.back().inicio_mm, std::max(out.back().fim_mm(), aba.fim_mm()) - out.back().inicio_mm);
      continue;
    }
    out.push_back(aba);
  }
  while (out.size() > 1 && out.back().fim_mm() - p >= out.front().inicio_mm) {
    const double fim = std::max(out.back().fim_mm(), out.front().fim_mm() + p);
    out.back() = Aba(out.back().inicio_mm, std::min(fim, out.back().inicio_mm + p) - out.back().inicio_mm);
    out.erase(out.begin());
  }
  return out;
}

// What the tabs of a sheet came to, for the program's header and its warnings.
struct Balanco {
  int pedidas = 0, cortadas = 0, contornos_com_menos = 0;
  const CutContour* primeiro_com_menos = nullptr;
  int manuais_estreitas = 0;
  double menor_manual = INFINITY;
  const CutContour* mais_estreita = nullptr;
};

std::string nome_da_peca(const CutContour& c) { return concatenar("'", c.peca, "' #", std::to_string(c.instancia + 1)); }

std::string nome_do_contorno(const CutContour& c) {
  return concatenar(nome_da_peca(c), c.tipo == TipoContorno::FURO ? " (furo)" : "");
}

void avisar(ToolPath& caminho, const Balanco& b, double ponte, double kerf) {
  if (b.contornos_com_menos > 0)
    caminho.avisos.push_back(concatenar(
        "Foram cortadas ", std::to_string(b.cortadas), " das ", std::to_string(b.pedidas),
        " abas pedidas: em ", std::to_string(b.contornos_com_menos), " contorno(s) não cabem todas as pontes de ",
        texto_curto(ponte), " mm com o kerf de ", texto_curto(kerf), " mm (o primeiro: ",
        nome_do_contorno(*b.primeiro_com_menos), ")."));
  if (b.manuais_estreitas > 0)
    caminho.avisos.push_back(concatenar(
        std::to_string(b.manuais_estreitas), " aba(s) posta(s) à mão deixam menos que ", texto_curto(ponte),
        " mm de ponte com o kerf de ", texto_curto(kerf), " mm (a mais estreita, ",
        texto_curto(*caminho.ponte_das_abas_mm), " mm, em ",
        nome_do_contorno(*b.mais_estreita), ")."));
}

// Whether each contour asked for tabs and whether any of them holds; for each bridge that holds,
// a point just past the groove on either side of it, and for an outer contour a point just
// inside its part: what tells which parts nothing holds to the sheet at the last pass.
struct Segura {
  bool pediu = false;
  bool alguma = false;
  std::vector<std::pair<Ponto, Ponto>> juncoes{};  // (the part's side, the far side)
  std::optional<Ponto> dentro{};
};

// The points `afastamento` to the right and to the left of a ring at distance u.
std::pair<Ponto, Ponto> aos_lados(const Anel& anel, double u, double afastamento) {
  const std::size_t i = anel.segmento(u);
  const Ponto a = anel.pontos()[i - 1], b = anel.pontos()[i];
  const double l = std::hypot(b.x - a.x, b.y - a.y);
  const Ponto q = anel.em(u), n{-(b.y - a.y) / l, (b.x - a.x) / l};
  return {{q.x - n.x * afastamento, q.y - n.y * afastamento}, {q.x + n.x * afastamento, q.y + n.y * afastamento}};
}

// A point `afastamento` inside a ring, beside the middle of its longest segment (where a point
// beside it is surely beside it), whichever way the ring runs.
Ponto dentro_do_anel(const Anel& anel, double afastamento) {
  std::size_t maior = 1;
  for (std::size_t i = 2; i < anel.pontos().size(); ++i)
    if (anel.acumulado(i) - anel.acumulado(i - 1) > anel.acumulado(maior) - anel.acumulado(maior - 1)) maior = i;
  const auto [direita, esquerda] = aos_lados(anel, (anel.acumulado(maior) + anel.acumulado(maior - 1)) / 2, afastamento);
  return area_com_sinal(anel.pontos()) > 0.0 ? esquerda : direita;
}

// Which placements nothing holds to the sheet once every pass is cut: through the pieces the
// grooves leave, joined by the bridges that hold, a part whose piece joins no scrap along the
// sheet's edge. Without pieces (no kerf, or no sheet), an outer contour that asked for tabs and
// holds by none, or a part on the slug of a hole that holds by none, or of such a part.
std::map<int, bool> colocacoes_soltas(const std::vector<CutContour>& cs, const std::vector<Segura>& segura,
                                      const SulcosDaChapa& sulcos, const std::map<int, std::size_t>& furo_de) {
  std::map<int, bool> solta;
  if (sulcos.total_de_pedacos() > 0) {
    std::vector<std::size_t> pai(sulcos.total_de_pedacos());
    for (std::size_t k = 0; k < pai.size(); ++k) pai[k] = k;
    const auto raiz = [&](std::size_t k) {
      while (pai[k] != k) k = pai[k] = pai[pai[k]];
      return k;
    };
    for (const Segura& s : segura)
      for (const auto& [perto, longe] : s.juncoes) {
        const int a = sulcos.pedaco_em(perto), b = sulcos.pedaco_em(longe);
        if (a >= 0 && b >= 0) pai[raiz(static_cast<std::size_t>(a))] = raiz(static_cast<std::size_t>(b));
      }
    // A part flush with the sheet's edge lies along it too, yet is no frame.
    std::vector<int> da_peca(cs.size(), -1);
    std::vector<bool> eh_peca(pai.size(), false);
    for (std::size_t i = 0; i < cs.size(); ++i) {
      if (cs[i].tipo != TipoContorno::EXTERNO || cs[i].colocacao < 0 || !segura[i].dentro) continue;
      da_peca[i] = sulcos.pedaco_em(*segura[i].dentro);
      if (da_peca[i] >= 0) eh_peca[static_cast<std::size_t>(da_peca[i])] = true;
    }
    std::vector<bool> presa(pai.size(), false);
    for (std::size_t k = 0; k < pai.size(); ++k)
      if (sulcos.na_borda(static_cast<int>(k)) && !eh_peca[k]) presa[raiz(k)] = true;
    for (std::size_t i = 0; i < cs.size(); ++i) {
      if (cs[i].tipo != TipoContorno::EXTERNO || cs[i].colocacao < 0) continue;
      const bool esta = da_peca[i] >= 0 && presa[raiz(static_cast<std::size_t>(da_peca[i]))];
      solta[cs[i].colocacao] = solta[cs[i].colocacao] || (segura[i].pediu && !esta);
    }
    return solta;
  }
  const std::function<bool(int, std::size_t)> ver = [&](int k, std::size_t fundo) {
    if (auto it = solta.find(k); it != solta.end()) return it->second;
    bool r = false;
    for (std::size_t i = 0; i < cs.size(); ++i)
      if (cs[i].tipo == TipoContorno::EXTERNO && cs[i].colocacao == k && segura[i].pediu && !segura[i].alguma) r = true;
    if (auto it = furo_de.find(k); !r && fundo < cs.size() && it != furo_de.end())
      r = (segura[it->second].pediu && !segura[it->second].alguma) || ver(cs[it->second].colocacao, fundo + 1);
    return solta[k] = r;
  };
  for (const CutContour& c : cs)
    if (c.tipo == TipoContorno::EXTERNO && c.colocacao >= 0) ver(c.colocacao, 0);
  return solta;
}

// The parts nothing holds to the sheet, by placement in layout order, each said once: a part on
// a hole's slug with the part whose hole it is, a part whose own bridges hold only loose scrap
// as such.
void avisar_soltas(ToolPath& caminho, const std::vector<Segura>& segura, const SulcosDaChapa& sulcos, double ponte,
                   double kerf) {
  const std::vector<CutContour>& cs = caminho.contornos;
  std::map<int, std::size_t> furo_de, externo_de;  // by placement
  for (std::size_t i = 0; i < cs.size(); ++i) {
    if (cs[i].tipo == TipoContorno::EXTERNO && cs[i].colocacao >= 0) externo_de.emplace(cs[i].colocacao, i);
    if (cs[i].tipo == TipoContorno::FURO)
      for (int k : cs[i].segura) furo_de.emplace(k, i);
  }
  std::vector<std::string> nomes;
  for (const auto& [k, solta] : colocacoes_soltas(cs, segura, sulcos, furo_de)) {
    if (!solta) continue;
    const std::size_t i = externo_de.at(k);
    std::string nome = nome_da_peca(cs[i]);
    const bool com_abas = segura[i].alguma;
    if (auto it = furo_de.find(k); com_abas && it != furo_de.end())
      nome += concatenar(" (no miolo de um furo de ", nome_da_peca(cs[it->second]), ", que nada prende)");
    else if (com_abas)
      nome += " (presa só a retalho solto)";
    nomes.push_back(std::move(nome));
  }
  if (nomes.empty()) return;
  caminho.avisos.push_back(concatenar(
      "Nada segura ", std::to_string(nomes.size()),
      " peça(s) à chapa no último passe: nenhuma aba deixa ponte de ", texto_curto(ponte), " mm com o kerf de ",
      texto_curto(kerf), " mm num trecho do contorno que os passes vizinhos não cortam: ", juntar(nomes, ", "), "."));
}

}  // namespace

void aplicar_abas(ToolPath& caminho, const MachiningConfig& usinagem, const Layout* layout,
                  bool controlador_compensa) {
  const TabConfig& cfg = usinagem.abas;
  // The tab length is the bridge left; the tool (or the beam) eats half the kerf past each end
  // of the span it skips, so on a straight run the span is the bridge plus one kerf.
  const double kerf = std::max(0.0, caminho.kerf_mm);
  const double raio = kerf / 2;
  const double ponte = cfg.comprimento_mm;
  const double vao = ponte + kerf;
  const bool pelo_controlador = caminho.compensacao == KerfCompensationMode::MAQUINA && controlador_compensa;
  // Every pass of the sheet, each contour counted as cut whole.
  const SulcosDaChapa sulcos(caminho.contornos, kerf, pelo_controlador, caminho.largura_chapa_mm,
                             caminho.altura_chapa_mm);
  Balanco balanco;
  std::vector<Segura> segura(caminho.contornos.size());
  for (std::size_t n = 0; n < caminho.contornos.size(); ++n) {
    CutContour& c = caminho.contornos[n];
    if (c.tipo == TipoContorno::MARCACAO) continue;
    // A slug that holds a part is held itself.
    if (c.tipo == TipoContorno::FURO && !cfg.em_furos && c.segura.empty()) continue;
    const double p = c.comprimento_perfil_mm();
    const Centro centro(c, sulcos.centros(n), kerf, pelo_controlador);
    const Marcas marcas(
        centro.existe() ? sulcos.marcados(n, centro.anel().pontos(), kerf + ALEM_DO_KERF_MM, raio + ALEM_DO_KERF_MM)
                        : std::vector<std::pair<double, double>>{},
        centro.anel().comprimento());

    // Where a bridge joins its part to what lies past it: a little past the groove either side.
    const double afastamento = raio + 0.05;
    const auto juntar = [&](const Pescoco& pescoco, const Aba& aba) {
      if (const auto m = pescoco.meio(aba.inicio_mm, aba.fim_mm()))
        segura[n].juncoes.push_back(aos_lados(centro.anel(), *m, afastamento));
    };
    if (c.tipo == TipoContorno::EXTERNO && centro.existe())
      segura[n].dentro = dentro_do_anel(centro.anel(), afastamento);

    const Placement* colocacao = nullptr;
    if (layout && c.colocacao >= 0 && static_cast<std::size_t>(c.colocacao) < layout->placements.size())
      colocacao = &layout->placements[static_cast<std::size_t>(c.colocacao)];
    if (c.tipo == TipoContorno::EXTERNO && colocacao && colocacao->abas_mm) {
      // A bridge placed by hand keeps its start; its span grows past the bridge's far end
      // until the neck holds, or stays as it is where nothing does. Where the controller
      // cannot rise (a concave corner's trimmed stretch), it rises where its path goes on.
      const Pescoco pescoco(centro, marcas, ponte, kerf, true);
      std::vector<double> inicios;
      for (double s : *colocacao->abas_mm) inicios.push_back(s - raio);
      c.abas = abas_em(p, inicios, vao);
      balanco.pedidas += static_cast<int>(c.abas.size());
      segura[n].pediu = !c.abas.empty();
      if (centro.existe())
        for (Aba& aba : c.abas) {
          double s = centro.retomada(aba.inicio_mm);
          const double e = centro.retomada(aba.fim_mm());
          const double volta = s >= p ? p : 0.0;
          aba = Aba(s - volta, e - s);
          s -= volta;
          // Past a few bridges the span would no longer be a tab.
          const double longo = std::min(p / 2, 4 * vao);
          if (!pescoco.deixa_a_ponte(s, aba.fim_mm()) && aba.comprimento_mm < longo &&
              pescoco.deixa_a_ponte(s, s + longo, 0.0))
            aba = Aba(s, centro.retomada(s + menor_vao(pescoco, s, aba.comprimento_mm, longo)) - s);
        }
      // Spans that overlap are one lift of the tool: one tab.
      c.abas = juntar_sobrepostas(std::move(c.abas), p);
      balanco.cortadas += static_cast<int>(c.abas.size());
      if (!centro.existe()) continue;
      for (const Aba& aba : c.abas) {
        const double deixa = pescoco.deixa(aba.inicio_mm, aba.fim_mm());
        // A span over more than half the profile is no tab: the part is simply not cut free.
        if (deixa > 0.0 || aba.comprimento_mm > p / 2) {
          segura[n].alguma = true;
          juntar(pescoco, aba);
        }
        if (deixa >= ponte - FOLGA_MM) continue;
        ++balanco.manuais_estreitas;
        if (deixa < balanco.menor_manual) {
          balanco.menor_manual = deixa;
          balanco.mais_estreita = &c;
        }
      }
      continue;
    }

    const int pedidas = cfg.quantidade_para(p);
    // Each span must fit in half its interval, or the tabs would eat the cut.
    const int cabem = vao > 0.0 ? static_cast<int>(std::floor(p / (2 * vao))) : pedidas;
    const int quantidade = centro.existe() ? std::min(pedidas, cabem) : 0;
    c.abas.clear();
    if (quantidade > 0) {
      const Pescoco pescoco(centro, marcas, ponte, kerf);
      const double intervalo = p / quantidade;
      const std::vector<Aba> nominais = distribuir_abas(p, quantidade, vao);
      std::vector<std::size_t> sem_lugar;
      for (std::size_t i = 0; i < nominais.size(); ++i) {
        if (std::optional<Aba> aba =
                vao_automatico(pescoco, nominais[i], static_cast<int>(i), quantidade, intervalo, raio))
          c.abas.push_back(*aba);
        else if (!marcas.vazia())
          sem_lugar.push_back(i);
      }
      // Where a neighbour's pass took its interval, a tab goes to the nearest stretch it leaves.
      for (std::size_t i : sem_lugar)
        if (std::optional<Aba> aba =
                vao_no_trecho_livre(pescoco, centro, marcas, nominais[i], c.abas, p, raio, intervalo))
          c.abas.push_back(*aba);
      std::stable_sort(c.abas.begin(), c.abas.end(),
                       [](const Aba& a, const Aba& b) { return a.inicio_mm < b.inicio_mm; });
      for (const Aba& aba : c.abas) juntar(pescoco, aba);
    }
    segura[n].pediu = pedidas > 0;
    segura[n].alguma = !c.abas.empty();
    balanco.pedidas += pedidas;
    balanco.cortadas += static_cast<int>(c.abas.size());
    if (static_cast<int>(c.abas.size()) < pedidas) {
      if (balanco.contornos_com_menos++ == 0) balanco.primeiro_com_menos = &c;
    }
  }
  caminho.ponte_das_abas_mm.reset();
  if (caminho.total_abas() > 0)
    // Short of the bridge, the header states what is left, rounded down.
    caminho.ponte_das_abas_mm =
        balanco.manuais_estreitas > 0 ? std::max(0.0, std::floor(balanco.menor_manual * 100) / 100) : ponte;
  avisar(caminho, balanco, ponte, kerf);
  avisar_soltas(caminho, segura, sulcos, ponte, kerf);
}

}  // namespace ravelin
