#include "exporters/alcance_da_ferramenta.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <numeric>
#include <optional>
#include <utility>

#include "core/circulo_inscrito.h"
#include "core/distancia_2d.h"
#include "core/exceptions.h"
#include "core/indice_espacial.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "exporters/alcance_por_janelas.h"
#include "exporters/andamento.h"

namespace ravelin {

namespace {

constexpr double KERF_MINIMO_MM = 1e-7;
// A slot's end turns the outline back by half a turn; a tolerance for the facets of a round end.
constexpr double MEIA_VOLTA_RAD = std::numbers::pi * (1.0 - 0.5 / 180.0);
// How closely the width a warning quotes is found, beside the figure it prints: a fraction of
// the tool's diameter.
constexpr double FRACAO_DA_LARGURA = 0.01;
constexpr int CASAS_DA_LARGURA = 1;
// How far a convex hole's inscribed circle must be from the tool's radius for it to decide
// alone: ten steps of Clipper's grid, beyond what its rounding of the hole's offset moves.
constexpr double FOLGA_DO_INSCRITO_MM = 1e-3;
constexpr std::size_t DETALHES_NO_AVISO = 5;

struct Medidas {
  double raio;   // the tool's radius: half the kerf
  double tol;    // chord tolerance of every offset
  double folga;  // scrap thinner than twice this is the offsets' rounding
  std::size_t arestas_por_janela;
  bool longo = false;  // the ring looked at has more edges than a window holds
};

Medidas do_anel(Medidas m, const Contour& anel) {
  m.longo = anel.size() > m.arestas_por_janela;
  return m;
}

Medidas medidas(double kerf_mm, std::size_t arestas_por_janela) {
  const double tol = tolerancia_de_arco(kerf_mm);
  return {kerf_mm / 2.0, tol, 2.0 * tol, arestas_por_janela};
}

std::string numero(double v) { return texto_curto(arredondar(v, CASAS_DA_LARGURA) + 0.0); }

// `longo`: of a ring looked at window by window, whose pieces may be dense too.
std::vector<Polygon> deslocado(const Polygon& p, double d, double tol, bool longo = false) {
  try {
    return offset_polygon(longo ? sem_pontos_densos(p) : p, d, "round", 2.0, tolerancia_para_o_clipper(d, tol));
  } catch (const DegenerateGeometryError&) {
    return {};
  }
}

std::vector<Polygon> deslocados(const std::vector<Polygon>& ps, double d, double tol, bool longo = false) {
  std::vector<Polygon> out;
  for (const Polygon& p : ps) {
    std::vector<Polygon> q = deslocado(p, d, tol, longo);
    out.insert(out.end(), q.begin(), q.end());
  }
  return out.size() > 1 ? union_(out) : out;
}

Polygon regiao_do_anel(const Contour& anel) { return raw_polygon(anel); }

// Closed by the radius: what the tool cannot reach from outside the region.
std::vector<Polygon> fechamento(const Polygon& regiao, double raio, double tol, bool longo = false) {
  return deslocados(deslocado(regiao, raio, tol, longo), -raio, tol, longo);
}

// Opened by the radius: what the tool reaches inside the region.
std::vector<Polygon> abertura(const Polygon& regiao, double raio, double tol, bool longo = false) {
  return deslocados(deslocado(regiao, -raio, tol, longo), raio, tol, longo);
}

// What a tool of radius `raio` leaves of one window's part of the region, outside an outer ring
// (its closing less it) or inside a hole (the hole less its opening); with `deixada`, the
// closing or the opening itself.
SobraDaRegiao sobra_na_janela(bool externo, double raio, const Medidas& m, bool deixada = false) {
  return [externo, raio, m, deixada](const RegiaoDaJanela& r) {
    SobraDaJanela s;
    const double tol = tolerancia_para_o_clipper(raio, m.tol);
    if (externo) {
      std::vector<Polygon> fechada = deslocados(r.deslocada(raio, tol), -raio, m.tol, true);
      if (deixada) s.deixada = std::move(fechada);
      else s.sobra = r.menos_ela(fechada);
    } else {
      s.miolo = r.deslocada(-raio, tol);
      std::vector<Polygon> aberta = deslocados(s.miolo, raio, m.tol, true);
      if (deixada) s.deixada = std::move(aberta);
      else s.sobra = r.ela_menos(aberta);
    }
    return s;
  };
}

JanelasDoAnel janelas_de(bool externo, double raio, const Medidas& m) { return {raio, m.tol, externo, m.arestas_por_janela}; }

// What the tool leaves of the ring's free side and whether it fits in a hole: window by window
// on a long ring, else on the whole ring. `com_sobras` false: only whether it fits.
SobrasDoAnel sobras_do_anel(const Contour& anel, bool externo, const Medidas& m, bool com_sobras = true) {
  if (auto janelas = sobras_por_janelas(anel, janelas_de(externo, m.raio, m), sobra_na_janela(externo, m.raio, m)))
    return std::move(*janelas);
  const Polygon regiao = m.longo ? sem_pontos_densos(regiao_do_anel(anel)) : regiao_do_anel(anel);
  if (externo) return {difference(fechamento(regiao, m.raio, m.tol, m.longo), {regiao}), false};
  const std::vector<Polygon> miolo = deslocado(regiao, -m.raio, m.tol, m.longo);
  if (miolo.empty() || !com_sobras) return {{}, !miolo.empty()};
  return {difference({regiao}, deslocados(miolo, m.raio, m.tol, m.longo)), true};
}

// The outer ring closed, or the hole opened, by `raio`.
std::vector<Polygon> ao_alcance(const Contour& anel, bool externo, double raio, const Medidas& m) {
  if (auto janelas = deixada_por_janelas(anel, janelas_de(externo, raio, m), sobra_na_janela(externo, raio, m, true)))
    return std::move(*janelas);
  const Polygon regiao = m.longo ? sem_pontos_densos(regiao_do_anel(anel)) : regiao_do_anel(anel);
  return externo ? fechamento(regiao, raio, m.tol, m.longo) : abertura(regiao, raio, m.tol, m.longo);
}

Bounds caixa_de(Point a, Point b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool perto(const Bounds& a, const Bounds& b, double d) {
  return a.minx <= b.maxx + d && b.minx <= a.maxx + d && a.miny <= b.maxy + d && b.miny <= a.maxy + d;
}

// One ring of the outline, open, with the material on its left.
struct Anel {
  std::vector<Point> v;

  std::size_t n() const { return v.size(); }
  Point a(std::size_t i) const { return v[i]; }
  Point b(std::size_t i) const { return v[(i + 1) % v.size()]; }
  // The turn at vertex i, counter-clockwise positive: negative turns the material's way in.
  double giro(std::size_t i) const {
    const Point p = v[(i + v.size() - 1) % v.size()], q = v[i], r = v[(i + 1) % v.size()];
    const double ux = q.x - p.x, uy = q.y - p.y, wx = r.x - q.x, wy = r.y - q.y;
    return std::atan2(ux * wy - uy * wx, ux * wx + uy * wy);
  }
  bool tem_giro(bool para_a_esquerda) const {
    for (std::size_t i = 0; i < n(); ++i)
      if (para_a_esquerda ? giro(i) > 1e-9 : giro(i) < -1e-9) return true;
    return false;
  }
};

Anel anel_orientado(const Contour& anel, bool externo) {
  Anel out;
  for (const Point& p : prepare_ring(anel, externo))
    if (out.v.empty() || !(p == out.v.back())) out.v.push_back(p);
  while (out.v.size() > 1 && out.v.front() == out.v.back()) out.v.pop_back();
  return out;
}

// The ring's edges in an index, so each piece of scrap meets only the edges near it.
class ArestasDoAnel {
 public:
  explicit ArestasDoAnel(const Anel& anel) : anel_(anel) {
    std::vector<Bounds> caixas;
    caixas.reserve(anel.n());
    for (std::size_t i = 0; i < anel.n(); ++i) caixas.push_back(caixa_de(anel.a(i), anel.b(i)));
    indice_ = IndiceEspacial(caixas);
  }

  // The edges of the ring that come within `d` of the region.
  std::vector<bool> tocadas(const Polygon& regiao, double d) const {
    std::vector<bool> out(anel_.n(), false);
    std::vector<const Contour*> aneis{&regiao.exterior()};
    for (const Contour& h : regiao.holes()) aneis.push_back(&h);
    for (const Contour* r : aneis)
      for (std::size_t k = 0; k + 1 < r->size(); ++k) {
        const Point c = (*r)[k], e = (*r)[k + 1];
        const Bounds caixa = caixa_de(c, e);
        // Wider than `perto` by rounding: each edge offered is tested as `perto` tests it.
        const double margem = 1e-12 * (1.0 + d + std::max({std::abs(caixa.minx), std::abs(caixa.miny),
                                                            std::abs(caixa.maxx), std::abs(caixa.maxy)}));
        indice_.visitar(caixa_crescida(caixa, d + margem), [&](int j) {
          const auto i = static_cast<std::size_t>(j);
          const Point a = anel_.a(i), b = anel_.b(i);
          if (!out[i] && perto(caixa_de(a, b), caixa, d) && distancia_entre_segmentos(a, b, c, e) <= d) out[i] = true;
        });
      }
    return out;
  }

 private:
  const Anel& anel_;
  IndiceEspacial indice_;
};

// Where a piece of unreached scrap meets the ring: the runs of edges it comes near, each as
// its first edge and its count, and how far the material's way the longest run turns.
struct Contato {
  std::vector<std::pair<std::size_t, std::size_t>> trechos;
  double maior_giro = 0.0;
  bool anel_inteiro = false;  // a hole the tool cannot enter at all
  // A detail: two separate runs (a neck), or one that turns back by half a turn (a slot's end).
  bool eh_detalhe() const { return anel_inteiro || trechos.size() >= 2 || maior_giro >= MEIA_VOLTA_RAD; }
};

Contato contato_com_o_anel(const Anel& anel, const ArestasDoAnel& grade, const Polygon& pedaco, double folga) {
  const std::vector<bool> toca = grade.tocadas(pedaco, 1.5 * folga);
  const std::size_t n = anel.n();
  Contato c;
  const auto fora = std::find(toca.begin(), toca.end(), false);
  if (fora == toca.end()) {
    c.anel_inteiro = true;
    return c;
  }
  const std::size_t inicio = static_cast<std::size_t>(fora - toca.begin());
  double giro = 0.0;
  for (std::size_t k = 1; k <= n; ++k) {
    const std::size_t i = (inicio + k) % n;
    if (!toca[i]) continue;
    if (toca[(i + n - 1) % n] && !c.trechos.empty()) {
      ++c.trechos.back().second;
      giro += std::max(0.0, -anel.giro(i));  // the vertex between this edge and the one before
      c.maior_giro = std::max(c.maior_giro, giro);
    } else {
      c.trechos.emplace_back(i, 1);
      giro = 0.0;
    }
  }
  return c;
}

// Twice the radius of the largest circle the region holds, `ja_tirado` having been taken off
// it, measured on the region alone: exactly for a convex one (most lost holes); else between
// radii that fit and radii that do not (one inset of the region each), halved until the
// figure a warning prints is settled or the range is within 1 % of the tool's diameter.
double largura(const Polygon& regiao, double ja_tirado, const Medidas& m) {
  const auto de_raio = [&](double raio) { return 2.0 * (raio + ja_tirado); };
  if (regiao.holes().empty())
    if (const std::optional<double> r = raio_inscrito_convexo(regiao.exterior())) return de_raio(*r);
  const double diametro = 2.0 * m.raio, corda = std::max(1e-4, diametro * FRACAO_DA_LARGURA / 10.0);
  const Bounds b = bounds(regiao);
  double cabe = 0.0, nao_cabe = std::min(b.width(), b.height()) / 2.0;
  while (arredondar(de_raio(cabe), CASAS_DA_LARGURA) != arredondar(de_raio(nao_cabe), CASAS_DA_LARGURA) &&
         de_raio(nao_cabe) - de_raio(cabe) > diametro * FRACAO_DA_LARGURA) {
    const double meio = (cabe + nao_cabe) / 2.0;
    (deslocado(regiao, -meio, corda, m.longo).empty() ? nao_cabe : cabe) = meio;
  }
  return de_raio((cabe + nao_cabe) / 2.0);
}

Point centro(const Polygon& p) {
  const Bounds b = bounds(p);
  return {(b.minx + b.maxx) / 2.0, (b.miny + b.maxy) / 2.0};
}

// A piece of the scrap of one ring the tool leaves, that is a detail.
struct Sobra {
  Polygon pedaco;
  Contato contato;
};

std::vector<Sobra> sobras_que_sao_detalhes(const Anel& anel, const std::vector<Polygon>& nao_alcancado,
                                           const Medidas& m) {
  std::vector<Sobra> out;
  std::optional<ArestasDoAnel> grade;
  for (const Polygon& parte : nao_alcancado) {
    andamento::conferir();
    for (const Polygon& pedaco : deslocado(parte, -m.folga, m.tol, m.longo)) {
      if (!grade) grade.emplace(anel);
      Contato c = contato_com_o_anel(anel, *grade, pedaco, m.folga);
      if (c.eh_detalhe()) out.push_back({pedaco, std::move(c)});
    }
  }
  return out;
}

// The ring with its details bridged by straight lines, keeping every other vertex: a slot
// or notch loses the vertices inside its run (the line across its mouth closes it); a ring
// with one neck is cut in two across it. None for details of another kind.
std::optional<std::vector<Contour>> anel_sem_detalhes(const Anel& anel, const std::vector<Sobra>& sobras) {
  const std::size_t n = anel.n();
  auto de_ate = [&](std::size_t i, std::size_t j) {
    Contour c;
    for (std::size_t k = i;; k = (k + 1) % n) {
      c.push_back(anel.v[k]);
      if (k == j) break;
    }
    return c;
  };
  if (sobras.size() == 1 && sobras[0].contato.trechos.size() == 2) {
    const auto [a1, l1] = sobras[0].contato.trechos[0];
    const auto [a2, l2] = sobras[0].contato.trechos[1];
    std::vector<Contour> partes{de_ate((a1 + l1) % n, a2), de_ate((a2 + l2) % n, a1)};
    if (partes[0].size() < 3 || partes[1].size() < 3) return std::nullopt;
    return partes;
  }
  std::vector<bool> fora(n, false);
  for (const Sobra& s : sobras) {
    if (s.contato.anel_inteiro || s.contato.trechos.size() != 1) return std::nullopt;
    const auto [inicio, arestas] = s.contato.trechos[0];
    for (std::size_t k = 1; k < arestas; ++k) fora[(inicio + k) % n] = true;
  }
  Contour c;
  for (std::size_t k = 0; k < n; ++k)
    if (!fora[k]) c.push_back(anel.v[k]);
  if (c.size() < 3) return std::nullopt;
  return std::vector<Contour>{c};
}

bool dentro_do_anel(const Contour& anel, Point p) {
  bool dentro = false;
  for (std::size_t i = 0, j = anel.size() - 1; i < anel.size(); j = i++)
    if ((anel[i].y > p.y) != (anel[j].y > p.y) &&
        p.x < (anel[j].x - anel[i].x) * (p.y - anel[i].y) / (anel[j].y - anel[i].y) + anel[i].x)
      dentro = !dentro;
  return dentro;
}

struct Analise {
  std::vector<DetalheForaDoAlcance> detalhes;
  Anel externo;
  std::vector<Anel> furos;
  std::vector<Sobra> do_externo;
  std::vector<bool> furo_perdido;
  std::vector<std::vector<Sobra>> dos_furos;
  bool vazia() const { return detalhes.empty(); }
};

Analise analisar(const Polygon& contorno, const Medidas& m) {
  andamento::conferir();
  Analise a;
  const std::vector<Contour>& furos = contorno.holes();
  a.furo_perdido.assign(furos.size(), false);
  a.dos_furos.resize(furos.size());
  a.externo = anel_orientado(contorno.exterior(), true);
  const Anel& externo = a.externo;
  if (externo.n() >= 3 && externo.tem_giro(false)) {
    const Medidas mo = do_anel(m, contorno.exterior());
    a.do_externo = sobras_que_sao_detalhes(externo, sobras_do_anel(contorno.exterior(), true, mo).pecas, mo);
    for (const Sobra& s : a.do_externo)
      a.detalhes.push_back({TipoDeDetalhe::RASGO_EXTERNO, largura(s.pedaco, m.folga, mo), centro(s.pedaco)});
  }
  for (std::size_t k = 0; k < furos.size(); ++k) {
    andamento::conferir();
    const Medidas mf = do_anel(m, furos[k]);
    a.furos.push_back(anel_orientado(furos[k], false));
    const Anel& anel = a.furos.back();
    if (anel.n() < 3) continue;
    const Polygon regiao = regiao_do_anel(furos[k]);
    // A hole narrower than the tool, by more than the offset's chords may stray, cannot hold
    // it, and a convex one plainly wider holds it: no offset is needed to say so (a
    // pegboard's thousands of holes are mostly these). One near the tool's width is judged by
    // its offset.
    const Bounds caixa = bounds(regiao);
    const std::optional<double> inscrito = raio_inscrito_convexo(furos[k]);
    if (inscrito && *inscrito > m.raio + FOLGA_DO_INSCRITO_MM && !anel.tem_giro(true)) continue;
    const bool estreito = std::min(caixa.width(), caixa.height()) < 2.0 * (m.raio - m.folga) ||
                          (inscrito && *inscrito < m.raio - FOLGA_DO_INSCRITO_MM);
    // A convex hole the tool enters is reached everywhere but at its corners.
    const bool convexo = !anel.tem_giro(true);
    const SobrasDoAnel dentro = estreito ? SobrasDoAnel{} : sobras_do_anel(furos[k], false, mf, !convexo);
    if (!dentro.ferramenta_cabe) {
      a.furo_perdido[k] = true;
      const double l = inscrito ? 2.0 * *inscrito : largura(regiao, 0.0, mf);
      const bool alongado = l > 0.0 && area(regiao) >= 2.0 * l * l;
      a.detalhes.push_back({alongado ? TipoDeDetalhe::RASGO : TipoDeDetalhe::FURO, l, centro(regiao)});
      continue;
    }
    if (convexo) continue;
    a.dos_furos[k] = sobras_que_sao_detalhes(anel, dentro.pecas, mf);
    for (const Sobra& s : a.dos_furos[k])
      a.detalhes.push_back({TipoDeDetalhe::RASGO_DE_FURO, largura(s.pedaco, m.folga, mf), centro(s.pedaco)});
  }
  return a;
}

std::string descrever(const DetalheForaDoAlcance& d) {
  const std::string medida = numero(d.largura_mm) + " mm";
  const std::string onde = " em X" + numero(d.lugar.x) + " Y" + numero(d.lugar.y);
  switch (d.tipo) {
    case TipoDeDetalhe::FURO:
      return "furo de " + medida + onde;
    case TipoDeDetalhe::RASGO:
      return "rasgo de " + medida + onde;
    case TipoDeDetalhe::RASGO_EXTERNO:
      return "rasgo de " + medida + " no contorno externo" + onde;
    case TipoDeDetalhe::RASGO_DE_FURO:
      break;
  }
  return "rasgo de " + medida + " num furo" + onde;
}

// The outline the controller is sent: each ring with details bridged where it can be
// (`emendar`), else closed or opened at the larger radius. `emendou`: whether a ring was bridged.
Polygon sem_os_detalhes(const Polygon& contorno, const Analise& a, const Medidas& m, bool emendar,
                        bool* emendou = nullptr) {
  const double maior = m.raio + 2.0 * m.tol;
  Contour casca = contorno.exterior();
  std::vector<Contour> furos;
  if (!a.do_externo.empty()) {
    const auto emendado = emendar ? anel_sem_detalhes(a.externo, a.do_externo) : std::nullopt;
    if (emendado && emendou) *emendou = true;
    if (emendado && emendado->size() == 1) {
      casca = emendado->front();
    } else if (emendado) {
      // Cut across a neck, the ring that holds the other is the outline, the other a hole.
      const bool primeiro_fora = dentro_do_anel((*emendado)[0], (*emendado)[1].front());
      casca = (*emendado)[primeiro_fora ? 0 : 1];
      furos.push_back((*emendado)[primeiro_fora ? 1 : 0]);
    } else {
      const std::vector<Polygon> fechado = ao_alcance(casca, true, maior, do_anel(m, casca));
      if (fechado.size() != 1) throw GeometryError("o contorno fechado se partiu");
      casca = fechado.front().exterior();
      furos = fechado.front().holes();
    }
  }
  for (std::size_t k = 0; k < contorno.holes().size(); ++k) {
    if (a.furo_perdido[k]) continue;
    if (a.dos_furos[k].empty()) {
      furos.push_back(contorno.holes()[k]);
      continue;
    }
    if (const auto emendado = emendar ? anel_sem_detalhes(a.furos[k], a.dos_furos[k]) : std::nullopt) {
      if (emendou) *emendou = true;
      furos.insert(furos.end(), emendado->begin(), emendado->end());
      continue;
    }
    for (const Polygon& resto : ao_alcance(contorno.holes()[k], false, maior, do_anel(m, contorno.holes()[k]))) {
      if (!resto.holes().empty()) throw GeometryError("o furo aberto ficou com uma ilha");
      furos.push_back(resto.exterior());
    }
  }
  return make_polygon(casca, furos);
}

// The area of `de` that `por` leaves out, looked for only where their edges differ: the
// outline sent keeps most edges of a long ring as they were, and a boolean of two rings that share
// thousands of edges costs Clipper the square of them. Every stretch where the two differ is
// bounded by edges one has and the other has not, within the box of those edges.
double area_deixada_de_fora(const Polygon& de, const Polygon& por) {
  using Ponta = std::pair<double, double>;
  std::map<std::pair<Ponta, Ponta>, int> arestas;  // how many more `de` has than `por`
  const auto contar = [&](const Polygon& p, int quanto) {
    std::vector<const Contour*> aneis{&p.exterior()};
    for (const Contour& h : p.holes()) aneis.push_back(&h);
    for (const Contour* c : aneis)
      for (std::size_t i = 0; i < c->size(); ++i) {
        const Point a = (*c)[i], b = (*c)[(i + 1) % c->size()];
        if (a == b) continue;
        const Ponta pa{a.x, a.y}, pb{b.x, b.y};
        arestas[std::minmax(pa, pb)] += quanto;
      }
  };
  contar(de, 1);
  contar(por, -1);
  // The edges that differ, joined where they meet.
  std::vector<std::pair<Ponta, Ponta>> soltas;
  for (const auto& [aresta, saldo] : arestas)
    if (saldo != 0) soltas.push_back(aresta);
  if (soltas.empty()) return 0.0;
  std::vector<std::size_t> grupo(soltas.size());
  std::iota(grupo.begin(), grupo.end(), 0);
  const auto raiz = [&](std::size_t i) {
    while (grupo[i] != i) i = grupo[i] = grupo[grupo[i]];
    return i;
  };
  std::map<Ponta, std::size_t> onde;
  for (std::size_t i = 0; i < soltas.size(); ++i)
    for (const Ponta& q : {soltas[i].first, soltas[i].second}) {
      const auto [it, nova] = onde.try_emplace(q, i);
      if (!nova) grupo[raiz(i)] = raiz(it->second);
    }
  std::map<std::size_t, Bounds> caixas;
  for (std::size_t i = 0; i < soltas.size(); ++i) {
    const auto [a, b] = soltas[i];
    const Bounds e{std::min(a.first, b.first), std::min(a.second, b.second), std::max(a.first, b.first),
                   std::max(a.second, b.second)};
    const auto [it, nova] = caixas.try_emplace(raiz(i), e);
    if (!nova)
      it->second = {std::min(it->second.minx, e.minx), std::min(it->second.miny, e.miny),
                    std::max(it->second.maxx, e.maxx), std::max(it->second.maxy, e.maxy)};
  }
  std::vector<Polygon> janelas;
  for (const auto& [g, c] : caixas)
    janelas.push_back(raw_polygon({{c.minx - 1e-3, c.miny - 1e-3}, {c.maxx + 1e-3, c.miny - 1e-3},
                                   {c.maxx + 1e-3, c.maxy + 1e-3}, {c.minx - 1e-3, c.maxy + 1e-3}}));
  const std::vector<Polygon> onde_muda = janelas.size() > 1 ? union_(janelas) : janelas;
  return total_area(difference(intersection({de}, onde_muda), intersection({por}, onde_muda)));
}

}  // namespace

std::vector<DetalheForaDoAlcance> detalhes_fora_do_alcance(const Polygon& contorno, double kerf_mm,
                                                           std::size_t arestas_por_janela) {
  if (!(kerf_mm > KERF_MINIMO_MM) || !contorno || contorno.empty()) return {};
  try {
    return analisar(contorno, medidas(kerf_mm, arestas_por_janela)).detalhes;
  } catch (const GeometryError&) {
    return {};
  }
}

std::vector<Polygon> contorno_ao_alcance_do_controlador(const Polygon& contorno, double kerf_mm,
                                                        std::size_t arestas_por_janela) {
  if (!(kerf_mm > KERF_MINIMO_MM) || !contorno || contorno.empty()) return {contorno};
  try {
    const Medidas m = medidas(kerf_mm, arestas_por_janela);
    const Analise a = analisar(contorno, m);
    if (a.vazia()) return {contorno};
    // A bridge keeps the part whole and every vertex of it; where it would not, the rings
    // the tool leaves.
    bool emendou = false;
    const Polygon emendado = sem_os_detalhes(contorno, a, m, true, &emendou);
    if (!emendou || (is_valid(emendado) && area_deixada_de_fora(contorno, emendado) <= 1e-6)) return {emendado};
    return {sem_os_detalhes(contorno, a, m, false)};
  } catch (const GeometryError&) {
    return {contorno};
  }
}

std::string aviso_de_detalhes_fora_do_alcance(const std::string& peca, const std::vector<DetalheForaDoAlcance>& detalhes,
                                              double kerf_mm, bool fresa) {
  const std::string ferramenta = (fresa ? "a fresa de " : "o kerf de ") + texto_curto(kerf_mm) + " mm";
  std::vector<std::string> itens;
  for (std::size_t i = 0; i < detalhes.size() && i < DETALHES_NO_AVISO; ++i) itens.push_back(descrever(detalhes[i]));
  std::string lista = juntar(itens, ", ");
  if (detalhes.size() > DETALHES_NO_AVISO) lista += " e mais " + std::to_string(detalhes.size() - DETALHES_NO_AVISO);
  lista += " (coordenadas do desenho da peça)";
  if (detalhes.size() == 1)
    return "A peça '" + peca + "' tem um detalhe mais estreito que " + ferramenta + ", onde o corte não entra: " + lista +
           ". Ele fica fora do programa: faça-o com uma ferramenta menor ou em outra operação.";
  return "A peça '" + peca + "' tem " + std::to_string(detalhes.size()) + " detalhes mais estreitos que " + ferramenta +
         ", onde o corte não entra: " + lista +
         ". Eles ficam fora do programa: faça-os com uma ferramenta menor ou em outra operação.";
}

}  // namespace ravelin
