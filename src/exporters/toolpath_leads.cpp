#include "exporters/toolpath_leads.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>
#include <utility>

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

// Under the controller's compensation the beam runs a lead half the kerf to its left, from
// where it pierces up to where that line meets the profile's own offset (the controller
// joins them there). That stretch must keep half the kerf clear of the part's own outline:
// it lies inside the outline grown by that half only where the beam enters the part. A
// pierce behind the profile's offset would make the controller run back into the part.
// `linha` is in travel order; `aresta` is the profile edge the lead joins, in travel order.
bool faixa_livre(std::span<const Ponto> linha, bool chegando, Ponto a0, Ponto a1, double kerf, const Vizinhanca* viz,
                 const Vizinhanca::Perto& perto, int dono) {
  if (!viz || kerf <= 0.0 || linha.size() < 2) return true;
  const auto e = unitario(menos(a1, a0));
  if (!e) return true;
  const Ponto ne{-e->y, e->x};
  const Ponto vertice = chegando ? a0 : a1;
  const double meio = kerf / 2;
  const auto alem = [&](Ponto p) { return (p.x - vertice.x) * ne.x + (p.y - vertice.y) * ne.y - meio; };
  std::vector<std::pair<Ponto, Ponto>> trechos;
  for (std::size_t k = 0; k + 1 < linha.size(); ++k) {
    const auto t = unitario(menos(linha[k + 1], linha[k]));
    if (!t) continue;
    const Ponto n{-t->y, t->x};
    trechos.push_back({mais(linha[k], n, meio), mais(linha[k + 1], n, meio)});
  }
  if (trechos.empty()) return true;
  if (!chegando) {
    std::reverse(trechos.begin(), trechos.end());
    for (auto& [a, b] : trechos) std::swap(a, b);
  }
  // From the far end towards the profile, up to the first place behind its offset.
  const Ponto ponta = trechos.front().first;
  if (alem(ponta) < 0.0 || viz->o_proprio_contem(ponta, dono)) return false;
  for (const auto& [a, b] : trechos) {
    const double sa = alem(a), sb = alem(b);
    Ponto fim = b;
    if (sb < 0.0) {
      if (sa < 0.0) break;
      fim = mais(a, menos(b, a), sa / (sa - sb));
    }
    const Ponto trecho[2]{a, fim};
    if (viz->atravessa_o_proprio(trecho, perto, dono)) return false;
    if (sb < 0.0) break;
  }
  return true;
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

bool cabe(const std::vector<Ponto>& linha, const Vizinhanca* viz, const Vizinhanca::Perto& perto,
          const LimitesChapa& chapa, int dono) {
  for (const Ponto& p : linha)
    if (!chapa.contem(p)) return false;
  return !(viz && viz->atravessa_alguma_peca(linha, perto, dono));
}

// The arc where it stays on the sheet and out of every part, else the straight lead; under
// the controller's compensation only one whose beam keeps out of its own part, if any.
// `aresta` is the profile edge the lead joins, in travel order.
std::optional<std::vector<Ponto>> lead_que_cabe(Ponto v, Ponto d, double comprimento, std::optional<Ponto> tangente,
                                                bool arco, bool chegando, std::pair<Ponto, Ponto> aresta,
                                                double kerf_do_controlador, const Vizinhanca* viz,
                                                const Vizinhanca::Perto& perto, const LimitesChapa& chapa, int dono) {
  if (arco) {
    std::vector<Ponto> pts = pontos_do_lead(v, d, comprimento, tangente, true, chegando);
    if (pts.size() > 1) {
      std::vector<Ponto> linha = pts;
      if (chegando) linha.push_back(v);
      else linha.insert(linha.begin(), v);
      if (cabe(linha, viz, perto, chapa, dono) &&
          faixa_livre(linha, chegando, aresta.first, aresta.second, kerf_do_controlador, viz, perto, dono))
        return pts;
    }
  }
  std::vector<Ponto> reto = pontos_do_lead(v, d, comprimento, tangente, false, chegando);
  if (kerf_do_controlador > 0.0 && !reto.empty()) {
    const Ponto linha[2]{chegando ? reto.front() : v, chegando ? v : reto.front()};
    if (!faixa_livre(linha, chegando, aresta.first, aresta.second, kerf_do_controlador, viz, perto, dono))
      return std::nullopt;
  }
  return reto;
}

struct Leads {
  std::vector<Ponto> entrada, saida;
};

// The lead-in and lead-out at the vertex i along d with the usable length; absent when one
// of them has no shape that keeps out of the part (under the controller's compensation).
std::optional<Leads> leads_do_candidato(const std::vector<Ponto>& v, std::size_t i, Ponto d, double usavel,
                                        const ParametrosLead& parametros, const Vizinhanca* viz,
                                        const Vizinhanca::Perto& perto, const LimitesChapa& chapa, int dono) {
  const std::size_t n = v.size();
  const Ponto vert = v[i], prox = v[(i + 1) % n], ant = v[(i + n - 1) % n];
  const bool arco = parametros.forma == FormaLead::ARCO;
  const double kerf = parametros.kerf_do_controlador_mm;
  Leads out;
  if (parametros.lead_in_mm > 0.0) {
    auto e = lead_que_cabe(vert, d, std::min(parametros.lead_in_mm, usavel), unitario(menos(prox, vert)), arco, true,
                           {vert, prox}, kerf, viz, perto, chapa, dono);
    if (!e) return std::nullopt;
    out.entrada = std::move(*e);
  }
  if (parametros.lead_out_mm > 0.0) {
    auto s = lead_que_cabe(vert, d, std::min(parametros.lead_out_mm, usavel), unitario(menos(vert, ant)), arco, false,
                           {ant, vert}, kerf, viz, perto, chapa, dono);
    if (!s) return std::nullopt;
    out.saida = std::move(*s);
  }
  return out;
}



std::optional<Escolha> escolher(const std::vector<Ponto>& v, double l, const ParametrosLead& parametros,
                                const Vizinhanca* viz, const Vizinhanca::Perto& perto, const LimitesChapa& chapa,
                                int dono) {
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
        if (parametros.kerf_do_controlador_mm > 0.0 &&
            !leads_do_candidato(v, i, d, l * fator, parametros, viz, perto, chapa, dono))
          continue;
        return Escolha{i, d, l * fator};
      }
  return std::nullopt;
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
  const std::optional<Escolha> e = escolher(v, l, parametros, viz, perto, chapa, dono);
  if (!e) return;  // piercing on the line spoils an edge, into a neighbour spoils a part

  const std::size_t n = v.size(), i = e->vertice;
  std::vector<Ponto> anel;
  anel.reserve(n + 1);
  for (std::size_t k = 0; k <= n; ++k) anel.push_back(v[(i + k) % n]);
  std::optional<Leads> leads = leads_do_candidato(v, i, e->direcao, e->comprimento, parametros, viz, perto, chapa, dono);
  if (!leads) return;  // cannot happen: the choice asked the same
  const std::vector<Ponto>& entrada = leads->entrada;
  const std::vector<Ponto>& saida = leads->saida;

  std::vector<Ponto> pontos = entrada;
  pontos.insert(pontos.end(), anel.begin(), anel.end());
  pontos.insert(pontos.end(), saida.begin(), saida.end());
  contorno.pontos = std::move(pontos);
  contorno.inicio_perfil = static_cast<int>(entrada.size());
  contorno.pontos_lead_out = static_cast<int>(saida.size());
}

}  // namespace ravelin
