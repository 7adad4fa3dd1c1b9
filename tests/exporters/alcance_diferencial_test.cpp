// The reach of the tool measured on each detail alone, beside the one that measured widths
// with GEOS's inscribed circle: the same details, of the same kinds, at the same places, with
// the widths the warning prints, and the same outline for the controller.
#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
}  // namespace ravelin
