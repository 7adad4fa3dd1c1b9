#include "exporters/toolpath_abas.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "core/concatenar.h"
#include "core/distancia_2d.h"
#include "core/layout.h"
#include "core/numeros.h"
#include "exporters/faixa_de_corte.h"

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

// Where the tool centre runs along one contour, and where it stands at each distance along the
// profile: on the profile itself, or, under the controller's compensation, on the path the
// controller runs, half a kerf to the left of the profile segment the tool has just run
// (LinuxCNC's interpreter rises there over a tab that starts on a vertex, before the corner).
class Centro {
 public:
  Centro(const CutContour& c, double kerf, bool pelo_controlador) : perfil_(c.perfil()), raio_(kerf / 2) {
    if (!pelo_controlador || !(raio_ > 0.0)) return;
    std::vector<std::vector<Point>> aneis = caminhos_do_centro(c, kerf, true);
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
// point where it comes down, less one kerf. Other spans nearby count as cut, which only errs
// toward a wider bridge.
class Pescoco {
 public:
  Pescoco(const Centro& centro, double ponte_mm, double kerf_mm) : centro_(centro), ponte_(ponte_mm), kerf_(kerf_mm) {}

  double em(double s, double e) const {
    const std::optional<double> a = centro_.no_anel(s), b = centro_.no_anel(e);
    if (!a || !b) return -INFINITY;
    const Anel& anel = centro_.anel();
    const double p = anel.comprimento();
    const double erguido = mod_piso(*b - *a, p);
    if (!(erguido > 0.0) || erguido > p / 2) return -INFINITY;
    // The stretches that could narrow the neck lie within a few bridges of its ends. Each
    // looks no further than keeps the way round the far side longer than the way across the
    // tab: nearer the far side, what lies between the two is the part (or a hole's slug), which
    // the tab does not narrow.
    const double janela = std::min(2 * (ponte_ + kerf_) + (e - s), std::max(0.0, (p - 2 * erguido) / 4));
    anel.trecho(*a - janela, *a, antes_);
    anel.trecho(*a + erguido, *a + erguido + janela, depois_);
    return menor_distancia(antes_, depois_) - kerf_;
  }
  // Within the tolerance where a span is tried as it is; a span grown for it aims at the bridge.
  bool deixa_a_ponte(double s, double e, double folga = FOLGA_MM) const { return em(s, e) >= ponte_ - folga; }

 private:
  const Centro& centro_;
  double ponte_, kerf_;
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

// A span of `ponte + kerf` where it leaves the bridge, from its place centred in its interval
// sliding up to a quarter interval either way; where no place does, the shortest longer span
// that does, tried in the same order of places; none where nothing does. The span stays within
// its interval, and half a kerf clear of the pierce point.
std::optional<Aba> vao_automatico(const Pescoco& pescoco, const Aba& nominal, int indice, int quantidade,
                                  double intervalo, double raio) {
  const double curto = nominal.comprimento_mm;
  const double de = indice == 0 ? raio : indice * intervalo + FOLGA_MM;
  const double ate = indice + 1 == quantidade ? quantidade * intervalo - raio : (indice + 1) * intervalo - FOLGA_MM;
  const double passo = std::min(1.0, intervalo / 128);
  const int passos = static_cast<int>(std::floor(intervalo / 4 / passo));
  std::vector<double> desvios{0.0};
  for (int j = 1; j <= passos; ++j) desvios.insert(desvios.end(), {j * passo, -j * passo});
  for (double d : desvios) {
    const double s = nominal.inicio_mm + d;
    if (s >= de && s + curto <= ate && pescoco.deixa_a_ponte(s, s + curto)) return Aba(s, curto);
  }
  for (double d : desvios) {
    const double centro = nominal.inicio_mm + curto / 2 + d;
    const double longo = std::min(intervalo / 2, 2 * std::min(centro - de, ate - centro));
    if (!(longo > curto) || !pescoco.deixa_a_ponte(centro - longo / 2, centro + longo / 2, 0.0)) continue;
    // Lengthened about its centre: the shortest that holds.
    double a = curto, b = longo;
    for (int k = 0; k < 40 && b - a > 1e-6; ++k) {
      const double meio = (a + b) / 2;
      (pescoco.deixa_a_ponte(centro - meio / 2, centro + meio / 2, 0.0) ? b : a) = meio;
    }
    return Aba(centro - b / 2, b);
  }
  return std::nullopt;
}

// What the tabs of a sheet came to, for the program's header and its warnings.
struct Balanco {
  int pedidas = 0, cortadas = 0, contornos_com_menos = 0;
  const CutContour* primeiro_com_menos = nullptr;
  int manuais_estreitas = 0;
  double menor_manual = INFINITY;
  const CutContour* mais_estreita = nullptr;
};

std::string nome_do_contorno(const CutContour& c) {
  return concatenar("'", c.peca, "' #", std::to_string(c.instancia + 1),
                    c.tipo == TipoContorno::FURO ? " (furo)" : "");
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

}  // namespace

void aplicar_abas(ToolPath& caminho, const MachiningConfig& usinagem, const Layout* layout) {
  const TabConfig& cfg = usinagem.abas;
  // The tab length is the bridge left; the tool (or the beam) eats half the kerf past each end
  // of the span it skips, so on a straight run the span is the bridge plus one kerf.
  const double kerf = std::max(0.0, caminho.kerf_mm);
  const double raio = kerf / 2;
  const double ponte = cfg.comprimento_mm;
  const double vao = ponte + kerf;
  const bool pelo_controlador = caminho.compensacao == KerfCompensationMode::MAQUINA;
  Balanco balanco;
  for (CutContour& c : caminho.contornos) {
    if (c.tipo == TipoContorno::MARCACAO) continue;
    if (c.tipo == TipoContorno::FURO && !cfg.em_furos) continue;
    const double p = c.comprimento_perfil_mm();
    const Centro centro(c, kerf, pelo_controlador);
    const Pescoco pescoco(centro, ponte, kerf);

    const Placement* colocacao = nullptr;
    if (layout && c.colocacao >= 0 && static_cast<std::size_t>(c.colocacao) < layout->placements.size())
      colocacao = &layout->placements[static_cast<std::size_t>(c.colocacao)];
    if (c.tipo == TipoContorno::EXTERNO && colocacao && colocacao->abas_mm) {
      // A bridge placed by hand keeps its start; its span grows past the bridge's far end
      // until the neck holds, or stays as it is where nothing does.
      std::vector<double> inicios;
      for (double s : *colocacao->abas_mm) inicios.push_back(s - raio);
      c.abas = abas_em(p, inicios, vao);
      balanco.pedidas += static_cast<int>(c.abas.size());
      balanco.cortadas += static_cast<int>(c.abas.size());
      if (!centro.existe()) continue;
      for (Aba& aba : c.abas) {
        const double s = aba.inicio_mm;
        if (pescoco.deixa_a_ponte(s, aba.fim_mm())) continue;
        // Past a few bridges the span would no longer be a tab.
        const double longo = std::min(p / 2, 4 * vao);
        if (aba.comprimento_mm < longo && pescoco.deixa_a_ponte(s, s + longo, 0.0)) {
          aba = Aba(s, menor_vao(pescoco, s, aba.comprimento_mm, longo));
          continue;
        }
        const double deixa = std::max(0.0, pescoco.em(s, aba.fim_mm()));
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
      const double intervalo = p / quantidade;
      const std::vector<Aba> nominais = distribuir_abas(p, quantidade, vao);
      for (std::size_t i = 0; i < nominais.size(); ++i)
        if (std::optional<Aba> aba =
                vao_automatico(pescoco, nominais[i], static_cast<int>(i), quantidade, intervalo, raio))
          c.abas.push_back(*aba);
    }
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
}

}  // namespace ravelin
