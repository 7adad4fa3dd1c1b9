// The reach of the tool measured on each detail alone, beside the one that measured widths
// with GEOS's inscribed circle: the same details, of the same kinds, at the same places, with
// the widths the warning prints, and the same outline for the controller. And a long ring
// looked at window by window beside the same ring offset whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "../core/chapas_furadas.h"
#include "antiga/alcance_antigo.h"
#include "core/numeros.h"
#include "exporters/alcance_da_ferramenta.h"

namespace ravelin {
namespace {

Contour circulo(double cx, double cy, double r, int lados, double fase = 0) {
  Contour c;
  for (int k = 0; k < lados; ++k) {
    const double a = fase + 2 * std::numbers::pi * k / lados;
    c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return c;
}

Contour girado(Contour c, double graus, Point centro) {
  const double a = graus * std::numbers::pi / 180.0;
  for (Point& p : c)
    p = {centro.x + (p.x - centro.x) * std::cos(a) - (p.y - centro.y) * std::sin(a),
         centro.y + (p.x - centro.x) * std::sin(a) + (p.y - centro.y) * std::cos(a)};
  return c;
}

Contour retangulo(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// A slot of width w and length l with round ends, centred at (cx, cy).
Contour rasgo(double cx, double cy, double w, double l, int lados_da_ponta = 8) {
  Contour c;
  const double r = w / 2, meio = l / 2 - r;
  for (int k = 0; k <= lados_da_ponta; ++k) {
    const double a = -std::numbers::pi / 2 + std::numbers::pi * k / lados_da_ponta;
    c.push_back({cx + meio + r * std::cos(a), cy + r * std::sin(a)});
  }
  for (int k = 0; k <= lados_da_ponta; ++k) {
    const double a = std::numbers::pi / 2 + std::numbers::pi * k / lados_da_ponta;
    c.push_back({cx - meio + r * std::cos(a), cy + r * std::sin(a)});
  }
  return c;
}

struct Caso {
  std::string nome;
  Polygon contorno;
  double kerf;
};

std::vector<Caso> casos() {
  std::vector<Caso> out;
  const Contour placa = retangulo(0, 0, 100, 60);
  // Holes about the tool's width: round, square, turned, slots with round ends, turned slots.
  for (double kerf : {1.5, 6.0})
    for (int passo = -30; passo <= 30; passo += 5) {
      const double w = kerf + passo * kerf / 100;
      std::vector<Contour> furos{circulo(15, 30, w / 2, 16), circulo(30, 30, w / 2, 40, 0.1),
                                 retangulo(40, 10, 40 + w, 10 + 3 * w), girado(retangulo(55, 20, 55 + w, 20 + 4 * w), 30, {57, 25}),
                                 rasgo(80, 15, w, 5 * w), girado(rasgo(80, 45, w, 4 * w, 5), 17, {80, 45})};
      out.push_back({"furos de " + texto_curto(w) + " com kerf " + texto_curto(kerf), make_polygon(placa, furos), kerf});
    }
  // Notches of the outer contour and slots of holes about the tool's width.
  for (double kerf : {1.5, 6.0})
    for (int passo = -20; passo <= 20; passo += 5) {
      const double w = kerf + passo * kerf / 100;
      const Contour entalhado{{0, 0}, {100, 0}, {100, 60}, {50 + w / 2, 60}, {50 + w / 2, 40}, {50 - w / 2, 40}, {50 - w / 2, 60}, {0, 60}};
      out.push_back({"entalhe de " + texto_curto(w), make_polygon(entalhado), kerf});
      const std::vector<Polygon> furo = union_({make_polygon(circulo(30, 30, 10, 32)), make_polygon(retangulo(35, 30 - w / 2, 60, 30 + w / 2))});
      out.push_back({"furo com rasgo de " + texto_curto(w), make_polygon(placa, {furo.at(0).exterior()}), kerf});
    }
  {
    // Short slots: the inscribed circle of GEOS takes a second for each long one.
    const auto rasgos = chapa_de_rasgos_de_1mm(1500, 400, 8, 20);
    out.push_back({"chapa de 8 rasgos de 1 mm", make_polygon(rasgos[0], std::vector<Contour>(rasgos.begin() + 1, rasgos.end())), 1.5});
  }
  for (double kerf : {1.5, 9.0}) {
    const auto tela = tela_de_rasgos(12);
    out.push_back({"tela de rasgos", make_polygon(tela[0], std::vector<Contour>(tela.begin() + 1, tela.end())), kerf});
    const auto inclinados = chapa_de_rasgos_inclinados(3);
    out.push_back({"rasgos inclinados", make_polygon(inclinados[0], std::vector<Contour>(inclinados.begin() + 1, inclinados.end())), kerf});
  }
  // Plates of random holes: ellipses, turned rectangles, crosses and L shapes of every width
  // about the tool's.
  std::mt19937 g(17);
  std::uniform_real_distribution<double> u(0, 1);
  for (int k = 0; k < 12; ++k) {
    const double kerf = k % 3 == 0 ? 1.5 : k % 3 == 1 ? 3.0 : 6.0;
    std::vector<Contour> furos;
    for (int i = 0; i < 12; ++i) {
      const double cx = 20 + 40 * (i % 6), cy = 20 + 40 * (i / 6.0 >= 1 ? 1 : 0);
      const double w = kerf * (0.5 + u(g)), l = w * (1 + 4 * u(g)), a = 180 * u(g);
      Contour c;
      switch (i % 4) {
        case 0:
          for (int s = 0; s < 24; ++s)
            c.push_back({cx + l / 2 * std::cos(2 * std::numbers::pi * s / 24), cy + w / 2 * std::sin(2 * std::numbers::pi * s / 24)});
          break;
        case 1: c = retangulo(cx - l / 2, cy - w / 2, cx + l / 2, cy + w / 2); break;
        case 2:
          c = union_({make_polygon(retangulo(cx - l / 2, cy - w / 2, cx + l / 2, cy + w / 2)),
                      make_polygon(retangulo(cx - w / 2, cy - l / 2, cx + w / 2, cy + l / 2))})
                  .at(0)
                  .exterior();
          break;
        default:
          c = {{cx, cy}, {cx + l, cy}, {cx + l, cy + w}, {cx + w, cy + w}, {cx + w, cy + l}, {cx, cy + l}};
      }
      furos.push_back(girado(c, a, {cx, cy}));
    }
    out.push_back({"furos ao acaso " + std::to_string(k), make_polygon(retangulo(-10, -10, 260, 80), furos), kerf});
  }
  return out;
}

std::string impresso(double v) { return texto_curto(arredondar(v, 1) + 0.0); }

// GEOS's circle fits within 0.01 mm of the largest, the new measure is exact for a convex
// detail and within 1 % of the kerf otherwise: the two may print differently only when a
// figure's rounding boundary lies between them, as near as their tolerances allow.
bool mesma_largura_impressa_ou_na_fronteira(double nova, double antiga, double kerf) {
  if (impresso(nova) == impresso(antiga)) return true;
  const double fronteira = std::round(std::min(nova, antiga) * 10.0 + 0.5) / 10.0 - 0.05;
  return std::abs(nova - antiga) <= 0.02 + 0.005 * kerf + 1e-9 && std::min(nova, antiga) <= fronteira + 1e-9 &&
         fronteira <= std::max(nova, antiga) + 1e-9;
}

TEST(AlcanceDiferencial, OsMesmosDetalhesLargurasEContornosDeAntes) {
  int comparados = 0;
  for (const Caso& c : casos()) {
    SCOPED_TRACE(c.nome + " com kerf " + texto_curto(c.kerf));
    const auto novos = detalhes_fora_do_alcance(c.contorno, c.kerf);
    const auto antigos = teste::detalhes_fora_do_alcance_antigo(c.contorno, c.kerf);
    ASSERT_EQ(novos.size(), antigos.size());
    bool iguais = true;
    for (std::size_t i = 0; i < novos.size(); ++i) {
      EXPECT_EQ(novos[i].tipo, antigos[i].tipo) << i;
      EXPECT_EQ(novos[i].lugar, antigos[i].lugar) << i;
      EXPECT_TRUE(mesma_largura_impressa_ou_na_fronteira(novos[i].largura_mm, antigos[i].largura_mm, c.kerf))
          << i << ": " << novos[i].largura_mm << ", antes " << antigos[i].largura_mm;
      iguais = iguais && impresso(novos[i].largura_mm) == impresso(antigos[i].largura_mm);
      ++comparados;
    }
    if (iguais) {
      EXPECT_EQ(aviso_de_detalhes_fora_do_alcance("P", novos, c.kerf, false), teste::aviso_antigo("P", antigos, c.kerf, false));
    }
    const auto ao_alcance = contorno_ao_alcance_do_controlador(c.contorno, c.kerf);
    const auto antes = teste::contorno_ao_alcance_do_controlador_antigo(c.contorno, c.kerf);
    ASSERT_EQ(ao_alcance.size(), antes.size());
    for (std::size_t i = 0; i < antes.size(); ++i) {
      EXPECT_EQ(ao_alcance[i].exterior(), antes[i].exterior());
      EXPECT_EQ(ao_alcance[i].holes(), antes[i].holes());
    }
  }
  EXPECT_GT(comparados, 200);
}

// Outlines of a few hundred to a few thousand points, looked at in windows of a few dozen
// edges, so that details cross the windows' borders, lie in their corners and fill them.
struct CasoDeJanelas {
  std::string nome;
  Polygon contorno;
  double kerf;
  std::size_t arestas_por_janela;
};

// A bar with notches of widths about the tool's along its top, or slots out of it, its bottom
// a fine wave.
Contour barra_entalhada(double kerf, bool rasgos = false) {
  Contour c;
  for (int i = 0; i <= 600; ++i) c.push_back({0.5 * i, -1.5 * std::sin(i / 30.0)});
  double x = 295;
  for (int k = 0; k < 24; ++k) {
    const double w = kerf * (0.4 + 0.05 * k), fundo = (k % 3 == 0 ? 4 : 12) * (rasgos ? -1 : 1);
    c.insert(c.end(), {{x, 40}, {x, 40 - fundo}, {x - w, 40 - fundo}, {x - w, 40}});
    x -= w + 2 + k % 4;
  }
  c.push_back({0, 40});
  return c;
}

// A ring of `n` points about (cx, cy), its radius waving by `onda` `ondas` times round.
Contour ondulado(double cx, double cy, double raio, double onda, int ondas, int n) {
  Contour c;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * std::numbers::pi * k / n, r = raio + onda * std::sin(ondas * a);
    c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return c;
}

// A wheel about (cx, cy) of `dentes` teeth `funda` deep with radial sides, the gaps between
// them of widths about `kerf`, each arc traced in `lados` chords.
Contour dentado(double cx, double cy, double raio, double funda, double kerf, int dentes, int lados) {
  Contour c;
  const auto ponto = [&](double r, double a) { c.push_back({cx + r * std::cos(a), cy + r * std::sin(a)}); };
  const double passo = 2 * std::numbers::pi / dentes;
  for (int t = 0; t < dentes; ++t) {
    const double a0 = t * passo, a1 = a0 + kerf * (0.5 + 0.8 * std::fmod(t * 0.618, 1.0)) / raio;
    for (int i = 0; i <= lados; ++i) ponto(raio - funda, a0 + (a1 - a0) * i / lados);
    for (int i = 0; i <= lados; ++i) ponto(raio, a1 + (a0 + passo - a1) * i / lados);
  }
  return c;
}

// A channel `largura` wide along a wave, each side of `n` points.
Contour canal(double x0, double y0, double largura, int n) {
  Contour c;
  for (int lado = 0; lado < 2; ++lado)
    for (int i = 0; i <= n; ++i) {
      const double t = lado == 0 ? i : n - i, x = x0 + 60.0 * t / n;
      c.push_back({x, y0 + 6 * std::sin(6 * std::numbers::pi * t / n) + (lado == 0 ? -largura / 2 : largura / 2)});
    }
  return c;
}

std::vector<CasoDeJanelas> casos_de_janelas() {
  std::vector<CasoDeJanelas> out;
  for (double kerf : {1.5, 6.0}) {
    const std::string k = " com kerf " + texto_curto(kerf);
    out.push_back({"barra entalhada" + k, make_polygon(barra_entalhada(kerf)), kerf, 24});
    const Contour rasgada = translate(make_polygon(barra_entalhada(kerf, true)), 20, 20).exterior();
    out.push_back({"furo de rasgos" + k, make_polygon(retangulo(0, 0, 340, 90), {rasgada}), kerf, 24});
    // Three round chambers joined by channels narrower than the tool: two necks, opened.
    std::vector<Polygon> camaras;
    for (int i = 0; i < 3; ++i) {
      camaras.push_back(make_polygon(circulo(5 * kerf + 10 * kerf * i, 5 * kerf, 3 * kerf, 200, 0.01)));
      if (i < 2) camaras.push_back(make_polygon(retangulo(5 * kerf + 10 * kerf * i, 4.7 * kerf, 15 * kerf + 10 * kerf * i, 5.3 * kerf)));
    }
    out.push_back({"furo de camaras" + k, make_polygon(retangulo(0, 0, 30 * kerf, 10 * kerf), {union_(camaras).at(0).exterior()}), kerf, 24});
    // Holes: a wheel cut out of a plate, a winding channel about the tool's width and a ring of
    // many points narrower than the tool or wider.
    for (double w : {0.9, 1.15}) {
      if (kerf < 6 && w > 1) continue;
      const std::vector<Contour> furos{dentado(100, 100, 70, 8, kerf, 30, 14), canal(200, 60, w * kerf, 300),
                                       ondulado(320, 100, w * kerf / 2, 0.02, 3, 400)};
      out.push_back({"furos de " + texto_curto(w) + " kerf" + k, make_polygon(retangulo(0, 0, 400, 200), furos), kerf, 32});
    }
  }
  out.push_back({"roda dentada", make_polygon(dentado(100, 100, 80, 10, 6, 40, 14)), 6, 48});
  out.push_back({"elipse entalhada", make_polygon(girado(dentado(300, 150, 140, 30, 6, 12, 120), 20, {300, 150})), 6, 64});
  return out;
}

// Each windowed detail, of the same kind, at the same place as one of the whole ring, each
// once: the order the pieces are met in may differ.
std::vector<std::size_t> pares(const std::vector<DetalheForaDoAlcance>& janelas, const std::vector<DetalheForaDoAlcance>& inteiro) {
  std::vector<std::size_t> par(janelas.size(), inteiro.size());
  std::vector<bool> usado(inteiro.size());
  for (std::size_t i = 0; i < janelas.size(); ++i)
    for (std::size_t j = 0; j < inteiro.size(); ++j)
      if (!usado[j] && janelas[i].tipo == inteiro[j].tipo && std::abs(janelas[i].lugar.x - inteiro[j].lugar.x) < 1e-3 &&
          std::abs(janelas[i].lugar.y - inteiro[j].lugar.y) < 1e-3) {
        usado[j] = true;
        par[i] = j;
        break;
      }
  return par;
}

double area_de(const std::vector<Polygon>& ps) {
  double a = 0;
  for (const Polygon& p : ps) a += area(p);
  return a;
}

TEST(AlcanceDiferencial, PorJanelasOsMesmosDetalhesEContornosQueOAnelInteiro) {
  constexpr std::size_t INTEIRO = std::numeric_limits<std::size_t>::max();
  int comparados = 0;
  for (const CasoDeJanelas& c : casos_de_janelas()) {
    SCOPED_TRACE(c.nome);
    const auto janelas = detalhes_fora_do_alcance(c.contorno, c.kerf, c.arestas_por_janela);
    const auto inteiro = detalhes_fora_do_alcance(c.contorno, c.kerf, INTEIRO);
    ASSERT_EQ(janelas.size(), inteiro.size());
    const std::vector<std::size_t> par = pares(janelas, inteiro);
    for (std::size_t i = 0; i < janelas.size(); ++i) {
      ASSERT_LT(par[i], inteiro.size()) << i << " em (" << janelas[i].lugar.x << ", " << janelas[i].lugar.y << ")";
      EXPECT_TRUE(mesma_largura_impressa_ou_na_fronteira(janelas[i].largura_mm, inteiro[par[i]].largura_mm, c.kerf))
          << i << ": " << janelas[i].largura_mm << ", inteiro " << inteiro[par[i]].largura_mm;
      ++comparados;
    }
    // The controller's outline: the same rings, apart by no more than the offsets' rounding.
    const auto ao_alcance = contorno_ao_alcance_do_controlador(c.contorno, c.kerf, c.arestas_por_janela);
    const auto antes = contorno_ao_alcance_do_controlador(c.contorno, c.kerf, INTEIRO);
    ASSERT_EQ(ao_alcance.size(), antes.size());
    for (std::size_t i = 0; i < antes.size(); ++i) {
      EXPECT_EQ(ao_alcance[i].holes().size(), antes[i].holes().size());
      const double fora = area_de(difference({ao_alcance[i]}, {antes[i]})) + area_de(difference({antes[i]}, {ao_alcance[i]}));
      EXPECT_LT(fora, 1e-4 * perimeter(antes[i])) << i;
    }
  }
  EXPECT_GT(comparados, 100);
}

}  // namespace
}  // namespace ravelin
