#include "exporters/toolpath_leads.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "exporters/knife.h"
#include "exporters/toolpath_vizinhanca.h"

namespace ravelin {

namespace {

constexpr double ARESTA_MINIMA = 1e-9;

double norma(Ponto p) { return std::hypot(p.x, p.y); }
Ponto menos(Ponto a, Ponto b) { return {a.x - b.x, a.y - b.y}; }
Ponto mais(Ponto a, Ponto d, double k) { return {a.x + d.x * k, a.y + d.y * k}; }

std::optional<Ponto> unitario(Ponto v) {
  const double n = norma(v);
  if (n < ARESTA_MINIMA) return std::nullopt;
  return Ponto{v.x / n, v.y / n};
}

double agudeza(const std::vector<Ponto>& v, std::size_t i) {
  const std::size_t n = v.size();
  const auto prox = unitario(menos(v[(i + 1) % n], v[i]));
  const auto ant = unitario(menos(v[(i + n - 1) % n], v[i]));
  if (!prox || !ant) return -1.0;
  return prox->x * ant->x + prox->y * ant->y;
}

// Directions into the scrap at vertex i: the outward bisector and its opposite, then the
// normal of the next edge both ways (for a hole the scrap is inside).
// At most four, kept off the heap: they are asked for at every vertex of every contour.
struct Direcoes {
  Ponto d[4];
  int n = 0;
  void push_back(Ponto p) { d[n++] = p; }
  const Ponto* begin() const { return d; }
  const Ponto* end() const { return d + n; }
};

Direcoes direcoes(const std::vector<Ponto>& v, std::size_t i) {
  const std::size_t n = v.size();
  const auto prox = unitario(menos(v[(i + 1) % n], v[i]));
  const auto ant = unitario(menos(v[(i + n - 1) % n], v[i]));
  Direcoes out;
  if (prox && ant) {
    const Ponto soma{prox->x + ant->x, prox->y + ant->y};
    const double s = norma(soma);
    if (s >= 1e-9) {
      out.push_back({-soma.x / s, -soma.y / s});
      out.push_back({soma.x / s, soma.y / s});
    }
  }
  if (prox) {
    out.push_back({-prox->y, prox->x});
    out.push_back({prox->y, -prox->x});
  }
  return out;
}

bool tres_pontos_distintos(const std::vector<Ponto>& v) {
  const auto segundo = std::find_if(v.begin(), v.end(), [&](Ponto p) { return !(p == v.front()); });
  if (segundo == v.end()) return false;
  return std::any_of(segundo, v.end(), [&](Ponto p) { return !(p == v.front()) && !(p == *segundo); });
}

struct Escolha {
  std::size_t vertice;
  Ponto direcao;
  double comprimento;
};

// Every lead of the contour stays within the lead length of its vertex (an arc within 0.9
// of it), so the outlines near the contour's box grown by that much are all it can meet.
Vizinhanca::Perto vizinhos_do_contorno(const std::vector<Ponto>& v, double l, const Vizinhanca* viz) {
  if (!viz || v.empty()) return {};
  Bounds b{v.front().x, v.front().y, v.front().x, v.front().y};
  for (const Ponto& p : v) b = {std::min(b.minx, p.x), std::min(b.miny, p.y), std::max(b.maxx, p.x), std::max(b.maxy, p.y)};
  const double folga = 1.5 * l + 1.0;
  return viz->perto_de({b.minx - folga, b.miny - folga, b.maxx + folga, b.maxy + folga});
}

std::optional<Escolha> escolher(const std::vector<Ponto>& v, double l, const Vizinhanca* viz,
                                const Vizinhanca::Perto& perto, const LimitesChapa& chapa, int dono) {
  std::vector<std::size_t> ordem(v.size());
  std::iota(ordem.begin(), ordem.end(), std::size_t{0});
  std::vector<double> agudezas(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) agudezas[i] = agudeza(v, i);
  std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) { return agudezas[a] > agudezas[b]; });
  for (std::size_t i : ordem)
    for (const Ponto& d : direcoes(v, i))
      for (double fator : {1.0, 0.6, 0.35}) {
        const Ponto longe = mais(v[i], d, l * fator);
        if (!chapa.contem(longe)) continue;
        const Ponto lead[2]{longe, v[i]};
        if (viz && viz->atravessa_alguma_peca(lead, perto, dono)) continue;
        return Escolha{i, d, l * fator};
      }
  return std::nullopt;
}

bool cabe(const std::vector<Ponto>& linha, const Vizinhanca* viz, const Vizinhanca::Perto& perto,
          const LimitesChapa& chapa, int dono) {
  for (const Ponto& p : linha)
    if (!chapa.contem(p)) return false;
  return !(viz && viz->atravessa_alguma_peca(linha, perto, dono));
}

// The arc where it stays on the sheet and out of every part, else the straight lead.
std::vector<Ponto> lead_que_cabe(Ponto v, Ponto d, double comprimento, std::optional<Ponto> tangente, bool arco,
                                 bool chegando, const Vizinhanca* viz, const Vizinhanca::Perto& perto,
                                 const LimitesChapa& chapa, int dono) {
  if (arco) {
    std::vector<Ponto> pts = pontos_do_lead(v, d, comprimento, tangente, true, chegando);
    if (pts.size() > 1) {
      std::vector<Ponto> linha = pts;
      if (chegando) linha.push_back(v);
      else linha.insert(linha.begin(), v);
      if (cabe(linha, viz, perto, chapa, dono)) return pts;
    }
  }
  return pontos_do_lead(v, d, comprimento, tangente, false, chegando);
}

}  // namespace

std::vector<Ponto> pontos_do_lead(Ponto vertice, Ponto direcao, double comprimento_mm, std::optional<Ponto> tangente,
                                  bool arco, bool chegando) {
  if (comprimento_mm <= 1e-9) return {};
  const std::vector<Ponto> reto{mais(vertice, direcao, comprimento_mm)};
  if (!arco || !tangente) return reto;
  const double r = comprimento_mm / lead::VARREDURA_ARCO_RAD;
  if (r <= 1e-9) return reto;
  const Ponto t = *tangente;
  Ponto n{-t.y, t.x};
  double lado = n.x * direcao.x + n.y * direcao.y;
  if (lado < 0.0) {
    n = {-n.x, -n.y};
    lado = -lado;
  }
  if (lado <= 1e-9) return reto;
  const Ponto c = mais(vertice, n, r);
  const double a = std::atan2(vertice.y - c.y, vertice.x - c.x);
  const double varredura = (t.x * n.y - t.y * n.x > 0.0) ? lead::VARREDURA_ARCO_RAD : -lead::VARREDURA_ARCO_RAD;
  const int k = std::max(2, static_cast<int>(std::ceil(lead::VARREDURA_ARCO_RAD / passo_do_arco_rad(r))));
  std::vector<Ponto> pts;
  pts.reserve(static_cast<std::size_t>(k));
  for (int j = 0; j < k; ++j) {
    const double ang = chegando ? a - varredura + varredura * j / k : a + varredura * (j + 1) / k;
    pts.push_back({c.x + r * std::cos(ang), c.y + r * std::sin(ang)});
  }
  return pts;
}

void aplicar_leads(CutContour& contorno, const ParametrosLead& parametros, const Vizinhanca* viz,
                   const LimitesChapa& chapa, int dono) {
  const double lin = parametros.lead_in_mm, lout = parametros.lead_out_mm;
  if (lin <= 0.0 && lout <= 0.0) return;
  std::vector<Ponto> v = contorno.pontos;
  if (v.size() >= 2 && v.front() == v.back()) v.pop_back();
  if (!tres_pontos_distintos(v)) return;
  const double l = std::max(lin, lout);
  const Vizinhanca::Perto perto = vizinhos_do_contorno(v, l, viz);
  const std::optional<Escolha> e = escolher(v, l, viz, perto, chapa, dono);
  if (!e) return;  // piercing on the line spoils an edge, into a neighbour spoils a part

  const std::size_t n = v.size(), i = e->vertice;
  std::vector<Ponto> anel;
  anel.reserve(n + 1);
  for (std::size_t k = 0; k <= n; ++k) anel.push_back(v[(i + k) % n]);
  const Ponto vert = v[i];
  const bool arco = parametros.forma == FormaLead::ARCO;

  std::vector<Ponto> entrada, saida;
  if (lin > 0.0)
    entrada = lead_que_cabe(vert, e->direcao, std::min(lin, e->comprimento), unitario(menos(v[(i + 1) % n], vert)),
                            arco, true, viz, perto, chapa, dono);
  if (lout > 0.0)
    saida = lead_que_cabe(vert, e->direcao, std::min(lout, e->comprimento),
                          unitario(menos(vert, v[(i + n - 1) % n])), arco, false, viz, perto, chapa, dono);

  std::vector<Ponto> pontos = entrada;
  pontos.insert(pontos.end(), anel.begin(), anel.end());
  pontos.insert(pontos.end(), saida.begin(), saida.end());
  contorno.pontos = std::move(pontos);
  contorno.inicio_perfil = static_cast<int>(entrada.size());
  contorno.pontos_lead_out = static_cast<int>(saida.size());
}

}  // namespace ravelin
