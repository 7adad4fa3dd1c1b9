/*
 * Turns typed measures in millimetres into polygons for ready-made outlines such as plates, rings,
 * stars, gears and bearing blocks. Every shape function first checks its single measures, then how
 * they fit together, and throws a ValidationError worded for the user when something is off. It
 * then lists the vertices counter-clockwise and builds the polygon from them. Curves become
 * straight segments with their ends on the curve. Round and regular shapes are centred on the
 * origin, while rectangles with notches, triangles given by a base and the bearing block have
 * their lower left corner there.
 */
#include "ui/sketch_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/corners.h"
#include "core/exceptions.h"
#include "core/numeros.h"

namespace ravelin {

namespace {

constexpr double PI = std::numbers::pi;
// Must be divisible by 4: the dome loop stops at half of it to land on 180°, and the vertex at a
// quarter, 90°, gives the dome its full height.
constexpr int SEGMENTOS_DA_CUPULA = 192;  // 48 per quarter circle
constexpr int PONTOS_DO_FURO_DE_FIXACAO = 24;

double radianos(double graus) { return graus * PI / 180.0; }

// Written so that NaN fails every range.
double _exigir(double medida, const std::string& nome) {
  // Both limits are accepted and the measure comes back unchanged, so callers check and use it in
  // one expression. nome opens the message, hence the article in what they pass.
  if (!(medida >= MIN_MM && medida <= MAX_MM))
    throw ValidationError(nome + " deve ficar entre " + texto_curto(MIN_MM) + " e " + texto_curto(MAX_MM) +
                          " mm (recebido " + texto_curto(medida) + ").");
  return medida;
}

// The count truncated toward zero, or the message when it falls outside minimo..maximo.
int _contagem(double valor, int minimo, int maximo, const std::string& mensagem) {
  // The range is tested on the double, before the cast: converting NaN or a value too big for an
  // int is undefined. With a minimum of 3, 6.9 counts as 6 and 2.9 is refused as 2.
  const double n = std::trunc(valor);
  if (!(n >= minimo && n <= maximo)) throw ValidationError(mensagem);
  return static_cast<int>(n);
}

// Without a count, or with one of zero or less, the radius decides it. The vertices lie on the
// circle and the sides run slightly inside it: at a radius of 50 mm, 104 segments stray by about
// 0.02 mm. The first point is not repeated at the end.
Contour _pontos_circulo(Point centro, double raio, int n = 0) {
  if (n <= 0) n = _segmentos_para(raio);
  Contour pontos;
  pontos.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * PI * i / n;
    pontos.push_back({centro.x + raio * std::cos(a), centro.y + raio * std::sin(a)});
  }
  return pontos;
}

// raio reaches the vertices, not the sides. The default start of 90° puts the first vertex at the
// top.
Contour _pontos_regular(int lados, double raio, double inicio_graus = 90.0) {
  Contour pontos;
  pontos.reserve(static_cast<std::size_t>(lados));
  for (int i = 0; i < lados; ++i) {
    const double a = radianos(inicio_graus + 360.0 * i / lados);
    pontos.push_back({raio * std::cos(a), raio * std::sin(a)});
  }
  return pontos;
}

// The set-backs are horizontal rx and vertical ry at every corner, which entalhar (it
// measures along the edge arriving at each corner) would alternate.
Polygon _retangulo_entalhado(double w, double h, double rx, double ry) {
  // Two notches share each side and RESTO_MINIMO_MM must remain between them. On a very small
  // rectangle this limit goes negative and refuses any notch; the message then shows 0.
  const double maximo_x = (w - RESTO_MINIMO_MM) / 2.0;
  const double maximo_y = (h - RESTO_MINIMO_MM) / 2.0;
  if (rx > maximo_x || ry > maximo_y)
    throw ValidationError("O chanfro retangular não cabe neste retângulo: no máximo " +
                          texto_curto(std::max(0.0, maximo_x)) + " mm na largura e " +
                          texto_curto(std::max(0.0, maximo_y)) +
                          " mm na profundidade, para sobrar material entre os cantos opostos.");
  // Twelve vertices, three per corner, the inner one being the notch's own corner. For 100 x 60
  // with set-backs of 10 and 5 the walk starts (10, 0), (90, 0), (90, 5), (100, 5).
  const double x1 = rx, x2 = w - rx, y1 = ry, y2 = h - ry;
  return make_polygon({{x1, 0}, {x2, 0}, {x2, y1}, {w, y1}, {w, y2}, {x2, y2},
                       {x2, h}, {x1, h}, {x1, y2}, {0, y2}, {0, y1}, {x1, y1}});
}

}  // namespace

// Aims at sides of about 3 mm, between 24 and 160 of them: a radius of 5 gives 10, raised to 24;
// 50 gives 104; from about 76.4 up it stays at 160. NaN is replaced first because clamp would pass
// it on to the cast.
int _segmentos_para(double raio_mm) {
  const double n = std::floor(2.0 * PI * raio_mm / 3.0);
  return static_cast<int>(std::clamp(std::isnan(n) ? 24.0 : n, 24.0, 160.0));
}

Polygon retangulo(double largura_mm, double altura_mm, const OpcoesRetangulo& opcoes) {
  const double w = _exigir(largura_mm, "A largura");
  const double h = _exigir(altura_mm, "A altura");
  const std::string_view canto = opcoes.canto;
  if (std::find(CANTOS.begin(), CANTOS.end(), canto) == CANTOS.end())
    throw ValidationError("Tratamento de canto desconhecido: '" + std::string(canto) + "'.");
  // A square corner returns before the corner measures are looked at, so whatever they hold does
  // not matter.
  if (canto == CANTO_RETO) return rectangle(w, h);
  const double medida = opcoes.medida_mm;
  // Negated comparisons here and below, so NaN is refused too.
  if (!(medida > 0.0)) throw ValidationError("A medida do canto deve ser maior que zero.");
  if (!(opcoes.profundidade_mm >= 0.0)) throw ValidationError("A profundidade do canto não pode ser negativa.");
  // A depth of 0 means the same as the width, giving a square notch. The other treatments do not
  // use the depth beyond the check above.
  if (canto == CANTO_CHANFRO_RETANGULAR)
    return _retangulo_entalhado(w, h, medida, opcoes.profundidade_mm == 0.0 ? medida : opcoes.profundidade_mm);
  const double lado_menor = std::min(w, h);
  // Two corners share each side, so a 100 x 40 rectangle allows up to 20 mm; exactly 20 is
  // accepted.
  const double limite = lado_menor / 2.0;
  const bool arredondado = canto == CANTO_ARREDONDADO;
  if (medida > limite)
    throw ValidationError(std::string(arredondado ? "O raio" : "O chanfro") + " do canto não pode passar de " +
                          texto_curto(limite) + " mm neste retângulo — é metade do lado menor (" +
                          texto_curto(lado_menor) + " mm).");
  const Polygon base = rectangle(w, h);
  return arredondado ? arredondar(base, medida) : chanfrar(base, medida);
}

Polygon circulo(double diametro_mm) {
  const double r = _exigir(diametro_mm, "O diâmetro") / 2.0;
  return make_polygon(_pontos_circulo({0, 0}, r));
}

// The segment count follows the longer half-axis. Equal steps of t are not equal lengths: points
// crowd together at the ends of the long axis, where the curve bends most.
Polygon elipse(double largura_mm, double altura_mm) {
  const double a = _exigir(largura_mm, "A largura") / 2.0;
  const double b = _exigir(altura_mm, "A altura") / 2.0;
  const int n = _segmentos_para(std::max(a, b));
  Contour pontos;
  pontos.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * PI * i / n;
    pontos.push_back({a * std::cos(t), b * std::sin(t)});
  }
  return make_polygon(pontos);
}

Polygon anel(double diametro_externo_mm, double diametro_furo_mm) {
  const double re = _exigir(diametro_externo_mm, "O diâmetro externo") / 2.0;
  const double rf = _exigir(diametro_furo_mm, "O diâmetro do furo") / 2.0;
  if (rf >= re - 0.5)
    throw ValidationError(
        "O furo da arruela precisa ser menor que o diâmetro externo (deixe pelo menos 1 mm de parede).");
  // Each ring picks its segment count from its own radius, so the vertices of hole and rim need
  // not line up.
  return make_polygon(_pontos_circulo({0, 0}, re), {_pontos_circulo({0, 0}, rf)});
}

// The distance from the centre to a vertex is side / √3: a side of 100 gives 57.74. The centroid
// is at the origin, so the base lies below y = 0.
Polygon triangulo(double lado_mm) {
  const double r = _exigir(lado_mm, "O lado") / std::sqrt(3.0);
  return make_polygon(_pontos_regular(3, r));
}

// The apex stands over the middle of the base, so the triangle is isosceles.
Polygon triangulo_base_altura(double comprimento_mm, double altura_mm) {
  const double base = _exigir(comprimento_mm, "O comprimento");
  const double h = _exigir(altura_mm, "A altura");
  return make_polygon({{0, 0}, {base, 0}, {base / 2.0, h}});
}

// Finds the left side by the law of sines, then walks along it from the origin to the apex. A base
// of 100 with 90° on the left and 45° on the right leaves 45°: the side is 100 · sin 45° / sin 45°
// = 100 and the apex is (0, 100).
Polygon triangulo_base_angulos(double comprimento_mm, double angulo_esquerdo_graus, double angulo_direito_graus) {
  const double base = _exigir(comprimento_mm, "O comprimento");
  // 178° is the most one angle can take while the other two keep 1° each.
  for (double a : {angulo_esquerdo_graus, angulo_direito_graus})
    if (!(a >= 1.0 && a <= 178.0)) throw ValidationError("Cada ângulo da base deve ficar entre 1° e 178°.");
  // As this angle nears zero the sides become almost parallel and the sine dividing below goes to
  // zero, sending the apex far away.
  const double terceiro = 180.0 - angulo_esquerdo_graus - angulo_direito_graus;
  if (terceiro < 1.0)
    throw ValidationError("Os dois ângulos da base somam 180° ou mais e não fecham um triângulo; reduza um deles.");
  const double lado_esquerdo = base * std::sin(radianos(angulo_direito_graus)) / std::sin(radianos(terceiro));
  const Point apice{lado_esquerdo * std::cos(radianos(angulo_esquerdo_graus)),
                    lado_esquerdo * std::sin(radianos(angulo_esquerdo_graus))};
  // Slim triangles can still pass the size limit. An obtuse left angle puts the apex at a negative
  // x, hence the absolute value.
  if (apice.y > MAX_MM || std::abs(apice.x) > MAX_MM)
    throw ValidationError("Os ângulos deixam o triângulo grande demais; abra os ângulos ou reduza o comprimento.");
  return make_polygon({{0, 0}, {base, 0}, apice});
}

// The diameter is that of the circle through the vertices, so the width across the sides is
// smaller. Four sides give a square standing on a corner.
Polygon poligono_regular(double lados, double diametro_mm) {
  const int n = _contagem(lados, 3, MAX_LADOS, "O número de lados deve ficar entre 3 e " +
                                                   std::to_string(MAX_LADOS) + ".");
  const double r = _exigir(diametro_mm, "O diâmetro") / 2.0;
  return make_polygon(_pontos_regular(n, r));
}

// Across the flats a hexagon measures √3 times its vertex radius: 30 mm gives 17.32. Starting at
// 0° puts vertices at left and right and flats at top and bottom, so the typed distance is the
// height.
Polygon hexagono(double entre_faces_mm) {
  const double r = _exigir(entre_faces_mm, "A distância entre faces") / std::sqrt(3.0);
  return make_polygon(_pontos_regular(6, r, 0.0));
}

Polygon estrela(double pontas, double diametro_externo_mm, double diametro_interno_mm) {
  const int n = _contagem(pontas, 3, MAX_PONTAS, "O número de pontas deve ficar entre 3 e " +
                                                     std::to_string(MAX_PONTAS) + ".");
  const double re = _exigir(diametro_externo_mm, "O diâmetro externo") / 2.0;
  const double ri = _exigir(diametro_interno_mm, "O diâmetro interno") / 2.0;
  if (ri >= re - 0.5) throw ValidationError("O diâmetro interno da estrela precisa ser menor que o externo.");
  Contour pontos;
  pontos.reserve(static_cast<std::size_t>(2 * n));
  // Tips and valleys alternate at half the tip spacing: even steps use the outer radius, odd ones
  // the inner. Five tips make ten vertices 36° apart, the first tip pointing up.
  for (int i = 0; i < 2 * n; ++i) {
    const double a = radianos(90.0 + i * 180.0 / n);
    const double r = i % 2 == 0 ? re : ri;
    pontos.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return make_polygon(pontos);
}

Polygon engrenagem(double dentes, double diametro_externo_mm, double profundidade_dente_mm,
                   double diametro_furo_mm) {
  const int n = _contagem(dentes, 6, MAX_DENTES, "O número de dentes deve ficar entre 6 e " +
                                                     std::to_string(MAX_DENTES) + ".");
  const double rt = _exigir(diametro_externo_mm, "O diâmetro externo") / 2.0;
  const double p = _exigir(profundidade_dente_mm, "A profundidade do dente");
  const double rr = rt - p;
  // The root circle must stay above 35 % of the outer radius, which also refuses a tooth deeper
  // than the radius.
  if (rr <= 0.35 * rt)
    throw ValidationError(
        "O dente está fundo demais para este diâmetro; reduza a profundidade do dente ou aumente o diâmetro "
        "externo.");
  const double passo = 360.0 / n;
  Contour pontos;
  pontos.reserve(static_cast<std::size_t>(4 * n));
  const auto em = [&](double graus, double r) {
    pontos.push_back({r * std::cos(radianos(graus)), r * std::sin(radianos(graus))});
  };
  // Each tooth is a trapezoid of four points taken in growing angle, so the outline does not cross
  // itself. With 20 teeth the pitch is 18° and the first is centred on 9°: root at 3.24°, tip from
  // 5.76° to 12.24°, root at 14.76°. Straight sides join one tooth to the next.
  for (int i = 0; i < n; ++i) {
    const double centro = (i + 0.5) * passo;
    em(centro - 0.32 * passo, rr);
    em(centro - 0.18 * passo, rt);
    em(centro + 0.18 * passo, rt);
    em(centro + 0.32 * passo, rr);
  }
  std::vector<Contour> furos;
  // Zero or less means no bore; anything positive has to pass the usual size limits.
  if (diametro_furo_mm > 0.0) {
    const double rf = _exigir(diametro_furo_mm, "O diâmetro do furo") / 2.0;
    if (rf >= 0.85 * rr) throw ValidationError("O furo é grande demais para o corpo da engrenagem; reduza o furo.");
    furos.push_back(_pontos_circulo({0, 0}, rf));
  }
  return make_polygon(pontos, furos);
}

// The body keeps the dome circle only above the base's bottom edge, so the block is never
// taller than typed; a bore that would then leave less than RESTO_MINIMO_MM of wall under it,
// or between it and a fixing hole, is refused like one that does not fit the dome.
Polygon mancal(double largura_mm, double altura_mm, double diametro_furo_mm) {
  const double b = _exigir(largura_mm, "A largura");
  const double h = _exigir(altura_mm, "A altura");
  const double rf = _exigir(diametro_furo_mm, "O diâmetro do furo") / 2.0;
  // The base takes 26 % of the height but at least 10 mm: 26 for a height of 100, 10 for a height
  // of 30.
  const double hb = std::max(10.0, 0.26 * h);
  // The narrower limit wins. At a height of 100, a width of 200 gives a dome of 74 and the full
  // height, while a width of 120 gives 55.2 and a block 81.2 high. A height below the base minimum
  // makes this negative, which the next check refuses.
  const double rd = std::min(h - hb, 0.46 * b);
  if (rd <= 5.0) throw ValidationError("O mancal ficou baixo demais para a largura; aumente a altura ou reduza a largura.");
  const std::string nao_cabe = "O furo do eixo não cabe na carcaça do mancal; reduza o furo ou aumente a altura.";
  if (rf >= 0.8 * rd) throw ValidationError(nao_cabe);
  // The bore is centred on the base's top edge, so the material beneath it is the base height less
  // the bore radius.
  if (hb - rf < RESTO_MINIMO_MM) throw ValidationError(nao_cabe);

  // The dome never reaches past the base's sides (rd ≤ 0.46·B), so the union of the base and
  // the circle cut at the bottom edge is the base with the circle's upper half on top: the
  // 192-gon's vertices from 0° to 180°.
  const Point centro{b / 2.0, hb};
  Contour corpo{{0, 0}, {b, 0}, {b, hb}};
  for (int i = 0; i <= SEGMENTOS_DA_CUPULA / 2; ++i) {
    const double a = 2.0 * PI * i / SEGMENTOS_DA_CUPULA;
    // The last point takes hb directly: the computed sine of 180° is not exactly zero, and the
    // ledge to the left side would tilt by a hair.
    corpo.push_back({centro.x + rd * std::cos(a), i == SEGMENTOS_DA_CUPULA / 2 ? hb : centro.y + rd * std::sin(a)});
  }
  corpo.push_back({0, hb});

  std::vector<Contour> furos{_pontos_circulo(centro, rf)};
  const double rb = std::min(0.08 * b, 0.3 * hb);
  // Narrow blocks get no fixing holes. The base is at least 10 mm high, so 0.3 · hb is at least 3
  // and only a width under 25 mm brings this below 2. The two holes mirror each other about the
  // bore, so one distance check covers both.
  if (rb >= 2.0) {
    // A bore running into the fixing holes would come out as one merged hole.
    if (std::hypot(0.37 * b, 0.55 * hb) - rf - rb < RESTO_MINIMO_MM) throw ValidationError(nao_cabe);
    furos.push_back(_pontos_circulo({0.13 * b, 0.45 * hb}, rb, PONTOS_DO_FURO_DE_FIXACAO));
    furos.push_back(_pontos_circulo({0.87 * b, 0.45 * hb}, rb, PONTOS_DO_FURO_DE_FIXACAO));
  }
  return make_polygon(corpo, furos);
}

}  // namespace ravelin
