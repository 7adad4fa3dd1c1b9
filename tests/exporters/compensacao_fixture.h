#pragma once
// A small job of four parts and the path a tool centre takes through it, read from a
// program or from LinuxCNC's trace of one, measured against the placed outlines: how far
// the tool's edge enters a part. And the comments of a program, as one text.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "core/machining.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "exporters/gcode/formato.h"
#include "gcode_fixture.h"

namespace ravelin::teste {

inline Contour circulo(double cx, double cy, double raio, int lados = 64) {
  Contour c;
  for (int i = 0; i < lados; ++i) {
    const double a = 2.0 * std::numbers::pi * i / lados;
    c.push_back({cx + raio * std::cos(a), cy + raio * std::sin(a)});
  }
  return c;
}

// A rectangle, a part with a round hole, an L and a rectangle turned 37 degrees, far enough
// apart for every lead.
inline Layout quatro_pecas() {
  const PartPtr flange = Part::criar(
      {.nome = "Flange", .geometry = make_polygon({{0, 0}, {120, 0}, {120, 80}, {0, 80}}, {circulo(60, 40, 15)})});
  const PartPtr esquadro = Part::criar(
      {.nome = "Esquadro", .geometry = make_polygon({{0, 0}, {80, 0}, {80, 25}, {25, 25}, {25, 60}, {0, 60}})});
  return layout(chapa(600, 400, "", 6.0), {Placement(retangulo("Tampa", 100, 50), 30, 30),
                                           Placement(flange, 170, 30), Placement(esquadro, 340, 30),
                                           Placement(retangulo("Ripa", 90, 40), 60, 180, 37.0)});
}

// The machine of a process as these jobs cut it: a 6 mm cutter on a router, a beam's usual
// kerf and leads, a knife without corner corrections.
inline Machine maquina_do_processo(const std::string& dialeto, ProcessType tipo, Parametros p = {}) {
  double kerf = 0.0;
  switch (tipo) {
    case ProcessType::LASER: kerf = 0.2; break;
    case ProcessType::PLASMA: kerf = 1.5; break;
    case ProcessType::WATERJET: kerf = 0.8; break;
    case ProcessType::ROUTER_CNC: kerf = 6.0; break;
    case ProcessType::KNIFE:
      p.definir("canto_faca", std::string("nenhum"));
      p.definir("overcut_mm", 0.0);
      break;
  }
  Machine m = maquina_de(dialeto, tipo, std::move(p));
  m.kerf_padrao_mm = kerf;
  return m;
}

inline MachiningConfig fresa(double diametro_mm = 6.0) {
  MachiningConfigCampos c;
  c.tool = Tool(ToolCampos{.nome = "Fresa", .diametro_mm = diametro_mm});
  return MachiningConfig(c);
}

// One straight stretch of the tool centre, with its heights.
struct Trecho {
  Ponto a, b;
  double za = 0.0, zb = 0.0;
};

// The feeds of a program, in the words every dialect here writes: G0/G00 and G1/G01 modal,
// X, Y and Z absolute; block numbers, comments, machine-frame and home moves left out.
inline std::vector<Trecho> avancos_do_programa(const std::string& programa) {
  std::vector<Trecho> out;
  Ponto p{0, 0};
  double z = 0.0;
  int modo = 0;
  for (const std::string& linha : linhas_de(programa)) {
    std::optional<double> x, y, nz;
    bool fora = false;
    for (const auto& [letra, numero] : palavras_de_gcode(linha)) {
      const double v = ler_numero(numero).value_or(NAN);
      if (letra == 'G' && (v == 0 || v == 1)) modo = static_cast<int>(v);
      if (letra == 'G' && (v == 53 || v == 28)) fora = true;
      if (letra == 'X') x = v;
      if (letra == 'Y') y = v;
      if (letra == 'Z') nz = v;
    }
    if (fora || (!x && !y && !nz)) continue;
    const Ponto q{x.value_or(p.x), y.value_or(p.y)};
    const double zq = nz.value_or(z);
    if (modo == 1) out.push_back({p, q, z, zq});
    p = q;
    z = zq;
  }
  return out;
}

// The feeds LinuxCNC's interpreter makes: straight ones as they are, its arcs in chords that
// stray from the arc by under a micrometre.
inline std::vector<Trecho> avancos_do_rs274(const std::string& saida) {
  const std::regex reta(R"((STRAIGHT_TRAVERSE|STRAIGHT_FEED)\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+),)");
  const std::regex arco(R"(ARC_FEED\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+), (-?\d+), ([-0-9.]+),)");
  auto numero = [](const std::ssub_match& m) { return ler_numero(m.str()).value_or(NAN); };
  std::vector<Trecho> out;
  Ponto em{0, 0};
  double z = 0.0;
  for (const std::string& linha : linhas_de(saida)) {
    std::smatch m;
    if (std::regex_search(linha, m, reta)) {
      const Ponto fim{numero(m[2]), numero(m[3])};
      if (m[1] == "STRAIGHT_FEED") out.push_back({em, fim, z, numero(m[4])});
      em = fim;
      z = numero(m[4]);
    } else if (std::regex_search(linha, m, arco)) {
      const Ponto fim{numero(m[1]), numero(m[2])};
      const double cx = numero(m[3]), cy = numero(m[4]), zf = numero(m[6]);
      const double raio = std::hypot(em.x - cx, em.y - cy);
      const double a0 = std::atan2(em.y - cy, em.x - cx);
      double varredura = std::atan2(fim.y - cy, fim.x - cx) - a0;
      if (numero(m[5]) > 0) {
        while (varredura <= 0.0) varredura += 2.0 * std::numbers::pi;
      } else {
        while (varredura >= 0.0) varredura -= 2.0 * std::numbers::pi;
      }
      const double passo = raio > 1e-3 ? 2.0 * std::acos(std::max(-1.0, 1.0 - 1e-3 / raio)) : std::numbers::pi;
      const int k = std::max(1, static_cast<int>(std::ceil(std::abs(varredura) / passo)));
      Ponto de = em;
      double zd = z;
      for (int i = 1; i <= k; ++i) {
        const double t = static_cast<double>(i) / k;
        const double a = a0 + varredura * t;
        const Ponto q = i == k ? fim : Ponto{cx + raio * std::cos(a), cy + raio * std::sin(a)};
        const double zq = z + (zf - z) * t;
        out.push_back({de, q, zd, zq});
        de = q;
        zd = zq;
      }
      em = fim;
      z = zf;
    }
  }
  return out;
}

inline double distancia_ponto_trecho(Ponto p, Ponto a, Ponto b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  const double t = l2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// How close the stretch comes to the polygon's outline; 0 where it crosses it.
inline double distancia_ao_contorno(Ponto a, Ponto b, const Polygon& poligono) {
  auto lado = [](Ponto o, Ponto p, Ponto q) { return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x); };
  double menor = INFINITY;
  std::vector<Contour> aneis{poligono.exterior()};
  aneis.insert(aneis.end(), poligono.holes().begin(), poligono.holes().end());
  for (const Contour& anel : aneis)
    for (std::size_t i = 0; i + 1 < anel.size(); ++i) {
      const Ponto c = anel[i], d = anel[i + 1];
      const double o1 = lado(a, b, c), o2 = lado(a, b, d), o3 = lado(c, d, a), o4 = lado(c, d, b);
      if (((o1 > 0) != (o2 > 0)) && ((o3 > 0) != (o4 > 0)) && o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0) return 0.0;
      menor = std::min({menor, distancia_ponto_trecho(a, c, d), distancia_ponto_trecho(b, c, d),
                        distancia_ponto_trecho(c, a, b), distancia_ponto_trecho(d, a, b)});
    }
  return menor;
}

// The deepest the edge of a tool of radius `raio` on these stretches enters one of the parts
// (negative: it stays that far off), with where it happens; on a cutter or a blade only the
// stretches below the top of the sheet cut.
struct Entrada {
  double profundidade = -INFINITY;
  std::string onde;
};

inline Entrada maior_entrada(const std::vector<Trecho>& trechos, const std::vector<Placement>& pecas, double raio,
                             bool so_abaixo_do_topo) {
  Entrada e;
  std::vector<Polygon> contornos;
  std::vector<Bounds> caixas;
  for (const Placement& p : pecas) {
    contornos.push_back(p.geometry());
    caixas.push_back(bounds(contornos.back()));
  }
  for (const Trecho& t : trechos) {
    if (so_abaixo_do_topo && std::min(t.za, t.zb) >= 0.0) continue;
    for (std::size_t k = 0; k < contornos.size(); ++k) {
      // A part a tool's width away from the stretch's box is not near it.
      const Bounds& c = caixas[k];
      const double folga = 2.0 * raio + 1.0;
      if (std::max(t.a.x, t.b.x) < c.minx - folga || std::min(t.a.x, t.b.x) > c.maxx + folga ||
          std::max(t.a.y, t.b.y) < c.miny - folga || std::min(t.a.y, t.b.y) > c.maxy + folga)
        continue;
      // Off the outline, the stretch lies wholly inside the part or wholly outside it.
      const double d = distancia_ao_contorno(t.a, t.b, contornos[k]);
      const bool dentro = d > 0.0 && contains_point(contornos[k], {(t.a.x + t.b.x) / 2, (t.a.y + t.b.y) / 2});
      const double p = dentro ? raio + d : raio - d;
      if (p > e.profundidade) {
        e.profundidade = p;
        e.onde = pecas[k].nome() + " no trecho (" + texto_plano(t.a.x) + ", " + texto_plano(t.a.y) + ") - (" +
                 texto_plano(t.b.x) + ", " + texto_plano(t.b.y) + ")";
      }
    }
  }
  return e;
}

// A text as the comments of any dialect hold it: ASCII, any case, brackets and parentheses
// gone, one blank between words.
inline std::string comparavel(std::string_view texto) {
  std::string t = minusculas(ascii_seguro(texto));
  t = std::regex_replace(t, std::regex(R"([()\[\]])"), "");
  return std::regex_replace(t, std::regex(R"(\s+)"), " ");
}

// Every comment of the program, in order, one after the other: what follows a ";", or what
// stands in parentheses.
inline std::string comentarios(const std::string& programa) {
  std::string out;
  for (const std::string& linha : linhas_de(programa)) {
    const auto ponto_e_virgula = linha.find(';');
    if (ponto_e_virgula < linha.find('(')) {
      out += linha.substr(ponto_e_virgula + 1) + " ";
      continue;
    }
    bool dentro = false;
    for (char ch : linha) {
      if (ch == '(') dentro = true;
      else if (ch == ')') {
        dentro = false;
        out += ' ';
      } else if (dentro) out += ch;
    }
  }
  return out;
}

inline long vezes(const std::string& onde, const std::string& o_que) {
  long n = 0;
  for (auto k = onde.find(o_que); k != std::string::npos; k = onde.find(o_que, k + 1)) ++n;
  return n;
}

}  // namespace ravelin::teste
