#include "exporters/toolpath_abas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "core/layout.h"
#include "core/numeros.h"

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

namespace {

// A closed profile walked by distance, any distance taken modulo its length.
class Perfil {
 public:
  explicit Perfil(const std::vector<Ponto>& pontos) : pontos_(pontos) {
    acumulado_.push_back(0.0);
    for (std::size_t i = 1; i < pontos_.size(); ++i)
      acumulado_.push_back(acumulado_.back() +
                           std::hypot(pontos_[i].x - pontos_[i - 1].x, pontos_[i].y - pontos_[i - 1].y));
  }
  double comprimento() const { return acumulado_.back(); }

  Ponto em(double d) const {
    if (!(comprimento() > 0.0)) return pontos_.empty() ? Ponto{} : pontos_.front();
    d = mod_piso(d, comprimento());
    const auto it = std::upper_bound(acumulado_.begin(), acumulado_.end(), d);
    const std::size_t i =
        std::clamp<std::size_t>(static_cast<std::size_t>(it - acumulado_.begin()), 1, pontos_.size() - 1);
    const double l = acumulado_[i] - acumulado_[i - 1];
    const double t = l > 0.0 ? (d - acumulado_[i - 1]) / l : 0.0;
    return {pontos_[i - 1].x + (pontos_[i].x - pontos_[i - 1].x) * t,
            pontos_[i - 1].y + (pontos_[i].y - pontos_[i - 1].y) * t};
  }

  // The least distance from q to the stretch [a, b] of the profile (b ≥ a, wrapping).
  double distancia(Ponto q, double a, double b) const {
    double menor = INFINITY;
    const double p = comprimento();
    for (double volta = std::floor(a / p) * p; volta <= b; volta += p)
      for (std::size_t i = 0; i < pontos_.size(); ++i) {
        const double d = volta + acumulado_[i];
        if (d > a && d < b) menor = std::min(menor, vizinhanca_do_vertice(q, i, a - volta, b - volta));
      }
    // Without a vertex inside, the stretch is one straight piece.
    return std::isinf(menor) ? distancia_ao_segmento(q, em(a), em(b)) : menor;
  }

 private:
  static double distancia_ao_segmento(Ponto q, Ponto a, Ponto b) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0.0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
  }
  // The segments on each side of vertex i, cut to the stretch [a, b] of this turn.
  double vizinhanca_do_vertice(Ponto q, std::size_t i, double a, double b) const {
    double menor = INFINITY;
    if (i > 0) menor = distancia_ao_segmento(q, em(std::max(a, acumulado_[i - 1])), pontos_[i]);
    if (i + 1 < pontos_.size())
      menor = std::min(menor, distancia_ao_segmento(q, pontos_[i], em(std::min(b, acumulado_[i + 1]))));
    return menor;
  }

  const std::vector<Ponto>& pontos_;
  std::vector<double> acumulado_;
};

// From `desde`, moving by `sentido` (+1 or -1), the first distance whose point lies at least
// `raio` from the reference (a point's stretch): a disc there leaves the reference whole. On a
// straight run that is `raio` away; past a corner or round one the disc reaches back further.
template <typename Distancia>
double primeiro_livre(double desde, int sentido, double raio, double limite, Distancia distancia) {
  constexpr double FOLGA = 1e-6;
  double livre = desde + sentido * raio;
  if (distancia(livre) >= raio - FOLGA) return livre;
  double preso = livre;
  const double passo = raio / 32;
  for (livre = preso + sentido * passo; sentido * (limite - livre) > 0.0; livre += sentido * passo) {
    if (distancia(livre) >= raio - FOLGA) break;
    preso = livre;
  }
  if (sentido * (limite - livre) <= 0.0) return limite;
  for (int k = 0; k < 40; ++k) {
    const double meio = (preso + livre) / 2;
    (distancia(meio) >= raio - FOLGA ? livre : preso) = meio;
  }
  return livre;
}

// The tool-up span that leaves the bridge [a, b] whole: the tool's disc at each end of the
// span stays clear of it, kept within [limite_antes, limite_depois].
Aba vao_da_ponte(const Perfil& perfil, double a, double b, double raio, double limite_antes, double limite_depois) {
  const auto ate_a_ponte = [&](double d) { return perfil.distancia(perfil.em(d), a, b); };
  const double inicio = primeiro_livre(a, -1, raio, limite_antes, ate_a_ponte);
  const double fim = primeiro_livre(b, +1, raio, limite_depois, ate_a_ponte);
  const double p = perfil.comprimento();
  return Aba(mod_piso(inicio, p), std::min(fim - inicio, p));
}

}  // namespace

Aba ponte_da_aba(const std::vector<Ponto>& perfil, const Aba& vao, double kerf_mm) {
  const Perfil caminho(perfil);
  const double p = caminho.comprimento();
  const double raio = std::max(0.0, kerf_mm) / 2;
  if (!(p > 0.0) || !(raio > 0.0)) return vao;
  const auto ate = [&](Ponto disco) {
    return [&caminho, disco](double d) {
      const Ponto q = caminho.em(d);
      return std::hypot(q.x - disco.x, q.y - disco.y);
    };
  };
  // Where the tool rises and where it comes down again, each disc reaching into the span.
  const double inicio = primeiro_livre(vao.inicio_mm, +1, raio, vao.fim_mm(), ate(caminho.em(vao.inicio_mm)));
  const double fim = primeiro_livre(vao.fim_mm(), -1, raio, vao.inicio_mm, ate(caminho.em(vao.fim_mm())));
  return Aba(mod_piso(inicio, p), std::max(0.0, fim - inicio));
}

void aplicar_abas(ToolPath& caminho, const MachiningConfig& usinagem, const Layout* layout) {
  std::map<std::pair<std::string, int>, const std::vector<double>*> manuais;
  if (layout)
    for (const Placement& p : layout->placements)
      if (p.abas_mm) manuais.try_emplace({p.part->nome, p.instancia}, &*p.abas_mm);

  const TabConfig& cfg = usinagem.abas;
  // The tab length is the bridge left; the tool (or the beam) eats half the kerf past each end
  // of the span it skips, so the span is the bridge plus one kerf, and more where the path
  // turns within half a kerf of the bridge.
  const double kerf = std::max(0.0, caminho.kerf_mm);
  const double raio = kerf / 2;
  const double ponte = cfg.comprimento_mm;
  for (CutContour& c : caminho.contornos) {
    if (c.tipo == TipoContorno::MARCACAO) continue;
    if (c.tipo == TipoContorno::FURO && !cfg.em_furos) continue;
    const double p = c.comprimento_perfil_mm();
    const std::vector<Ponto> pontos = c.perfil();
    const Perfil perfil(pontos);
    if (c.tipo == TipoContorno::EXTERNO) {
      if (auto it = manuais.find({c.peca, c.instancia}); it != manuais.end()) {
        std::vector<double> inicios;
        for (double s : *it->second) inicios.push_back(s - raio);
        c.abas = abas_em(p, inicios, ponte + kerf);
        if (raio > 0.0 && ponte + kerf < p)
          for (Aba& aba : c.abas) {
            const double a = aba.inicio_mm + raio;
            aba = vao_da_ponte(perfil, a, a + ponte, raio, a + ponte - p, a + p);
          }
        continue;
      }
    }
    const int quantidade = cfg.quantidade_para(p);
    c.abas = distribuir_abas(p, quantidade, ponte + kerf);
    if (!(raio > 0.0)) continue;
    const double intervalo = p / std::max(1, quantidade);
    for (std::size_t i = 0; i < c.abas.size(); ++i) {
      Aba& aba = c.abas[i];
      if (aba.comprimento_mm < ponte + kerf) continue;  // held to half an interval: no bridge to keep whole
      const double a = aba.inicio_mm + raio;
      // Within a quarter interval of either side of the span, clear of the pierce point.
      const double centro = (static_cast<double>(i) + 0.5) * intervalo;
      aba = vao_da_ponte(perfil, a, a + ponte, raio, centro - intervalo / 4 - ponte / 2 - raio,
                         centro + intervalo / 4 + ponte / 2 + raio);
    }
  }
}

}  // namespace ravelin
