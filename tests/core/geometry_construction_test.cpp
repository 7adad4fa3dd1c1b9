/*
 * Follows outlines from raw points to usable polygons: conversion to and from Clipper's integer
 * grid, refusal of bad input, repair, simplification, moves, measures and the WKB byte form.
 * raw_polygon makes a polygon without repairing it, which gives the tests broken rings to hand to
 * sanitize, while make_polygon repairs or refuses. Refusals are compared by their full message.
 * The last test runs queries on the same two polygons from two threads at once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

#include "core/cruzamentos.h"
#include "core/exceptions.h"
#include "core/geometry.h"
#include "core/part.h"

#include "estrela.h"
#include "recusa.h"

namespace ravelin {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;


TEST(GeometryClipper, ConversaoArredondaMetadesParaPar) {
  struct Caso {
    Point p;
    ClipperPoint esperado;
  };
  // One grid step is 0.0001 mm. 0.00025 mm is 2.5 steps and goes to 2, 0.00035 mm is 3.5 steps and
  // goes to 4; rounding halves away from zero would give 3 and 4.
  const Caso casos[] = {
      {{0.00025, 0.00035}, {2, 4}},
      {{-0.00025, -0.00035}, {-2, -4}},
      {{1.23456789, -7.5}, {12346, -75000}},
      {{0.0, 100.0}, {0, 1000000}},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(to_clipper({c.p}), ClipperPath{c.esperado}) << c.p.x << ", " << c.p.y;
  // The way back divides by 10000, so a round trip keeps four decimals: 1.23456789 becomes 12346
  // and returns as 1.2346.
  EXPECT_EQ(from_clipper({{12346, -75000}}), (Contour{{1.2346, -7.5}}));
  // Finite, but far past what a 64-bit grid coordinate can hold.
  EXPECT_THROW(to_clipper({{1e300, 0.0}}), GeometryError);
}

TEST(GeometryClipper, AneisPreparadosComOrientacaoDoPapel) {
  // A clockwise shell and a counter-clockwise hole come out the other way round.
  const Polygon p = raw_polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}},
                                {{{2, 2}, {8, 2}, {8, 8}, {2, 8}}});
  // The shell comes first and the holes follow; the checks below rely on that order.
  const auto caminhos = polygon_to_clipper(p);
  ASSERT_EQ(caminhos.size(), 2u);
  EXPECT_EQ(caminhos[0].size(), 4u);  // closing point dropped
  // A positive signed area means counter-clockwise, the direction given to shells; holes run
  // clockwise and come out negative.
  EXPECT_GT(signed_area(from_clipper(caminhos[0])), 0.0);
  EXPECT_LT(signed_area(from_clipper(caminhos[1])), 0.0);

  const auto aneis = contour_points(p);
  ASSERT_EQ(aneis.size(), 2u);
  // contour_points repeats the first point at the end unless its second argument is false, unlike
  // the Clipper paths above.
  EXPECT_EQ(aneis[0].front(), aneis[0].back());
  EXPECT_GT(signed_area(aneis[0]), 0.0);
  EXPECT_LT(signed_area(aneis[1]), 0.0);
  EXPECT_EQ(contour_points(p, false)[0].size(), 4u);
  // A ring of zero signed area keeps its order.
  const Contour plano{{0, 0}, {1, 0}, {2, 0}};
  EXPECT_EQ(prepare_ring(plano, false), plano);
}

TEST(GeometryClipper, PoligonosDeCaminhosAtribuemFurosAoMenorContorno) {
  // Direction alone tells the two roles apart here: ccw makes an outer path, the reversed one a
  // hole.
  auto caminho = [](double x0, double y0, double x1, double y1, bool ccw) {
    Contour c{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (!ccw) std::reverse(c.begin(), c.end());
    return to_clipper(c);
  };
  // Big outer, small outer inside a hole of the big one, hole inside the small one,
  // a hole outside everything (dropped) and a sliver path (skipped).
  const std::vector<ClipperPath> caminhos{
      caminho(0, 0, 100, 100, true),  caminho(10, 10, 90, 90, false),
      caminho(20, 20, 80, 80, true),  caminho(40, 40, 60, 60, false),
      caminho(200, 200, 210, 210, false), {{0, 0}, {10, 0}}};
  // The 20 mm hole lies inside both outer paths and has to go to the smaller one. That leaves 100²
  // - 80² = 3600 mm² for the first polygon and 60² - 20² = 3200 mm² for the second; given to the
  // big one, it would change both areas.
  const auto polys = polygons_from_clipper(caminhos);
  ASSERT_EQ(polys.size(), 2u);
  EXPECT_EQ(polys[0].holes().size(), 1u);
  EXPECT_DOUBLE_EQ(area(polys[0]), 10000.0 - 6400.0);
  EXPECT_EQ(polys[1].holes().size(), 1u);
  EXPECT_DOUBLE_EQ(area(polys[1]), 3600.0 - 400.0);
  EXPECT_TRUE(polygons_from_clipper({caminho(0, 0, 1, 1, false)}).empty());
}

TEST(GeometryConstruction, EntradasRecusadasComAMensagemDoSistema) {
  EXPECT_EQ(mensagem_de_recusa<InvalidPolygonError>([] { rectangle(0, 10); }),
            "Dimensões devem ser positivas (recebido 0.0 x 10.0 mm).");
  EXPECT_EQ(mensagem_de_recusa<InvalidPolygonError>([] { rectangle(2.5, -1); }),
            "Dimensões devem ser positivas (recebido 2.5 x -1.0 mm).");
  EXPECT_EQ(mensagem_de_recusa<InvalidPolygonError>([] { make_polygon({{0, 0}, {1, 1}}); }),
            "Um contorno precisa de ao menos 3 vértices (recebidos: 2).");
  EXPECT_EQ(mensagem_de_recusa<InvalidPolygonError>([] { sanitize(Geometry()); }), "Geometria vazia.");
  // Three points pass the vertex count, but these lie on one line and enclose nothing. The next
  // case has only two distinct points and ends in the same message.
  EXPECT_EQ(mensagem_de_recusa<InvalidPolygonError>([] { make_polygon({{0, 0}, {1, 1}, {2, 2}}); }),
            "Não foi possível construir um polígono válido do contorno.");
  EXPECT_EQ(mensagem_de_recusa<InvalidPolygonError>([] { make_polygon({{0, 0}, {1, 0}, {0, 0}}); }),
            "Não foi possível construir um polígono válido do contorno.");
  EXPECT_THROW(make_polygon({{0, 0}, {NAN, 0}, {1, 1}}), InvalidPolygonError);
  EXPECT_THROW(bounds(Geometry()), InvalidPolygonError);
}

// Outlines past the range of Clipper's integer grid are refused when the polygon is made,
// before GEOS validates or simplifies them; the limit itself is still an outline.
TEST(GeometryConstruction, CoordenadasForaDoAlcanceRecusadasAoConstruir) {
  // The construction sits in a std::function so that it throws inside mensagem_de_recusa and not
  // while the table is being filled.
  struct Caso {
    const char* nome;
    std::function<void()> construir;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"retângulo 1e308 x 10", [] { rectangle(1e308, 10); }, "Coordenada fora do intervalo suportado: 1e+308 mm."},
      {"peça 1e308 x 10", [] { Part::retangular("P", 1e308, 10); },
       "Coordenada fora do intervalo suportado: 1e+308 mm."},
      {"vértice negativo", [] { make_polygon({{0, 0}, {-5e14, 0}, {0, 1}}); },
       "Coordenada fora do intervalo suportado: -500000000000000.0 mm."},
      {"furo", [] { raw_polygon({{0, 0}, {10, 0}, {0, 10}}, {{{1, 1}, {2, 1}, {1, 1e20}}}); },
       "Coordenada fora do intervalo suportado: 1e+20 mm."},
      {"origem do retângulo", [] { rectangle(10, 10, {0, 4.7e14}); },
       "Coordenada fora do intervalo suportado: 470000000000000.0 mm."},
  };
  for (const auto& c : casos) EXPECT_EQ(mensagem_de_recusa<GeometryError>(c.construir), c.mensagem) << c.nome;
  // The limit is inclusive: a side of exactly MAX_COORD_MM is still accepted.
  EXPECT_DOUBLE_EQ(bounds(rectangle(MAX_COORD_MM, 10)).maxx, MAX_COORD_MM);
}

TEST(GeometryConstruction, RetanguloNaOrdemDosVertices) {
  const Polygon r = rectangle(3, 2, {1, 1});
  // The ring starts at the given origin, runs counter-clockwise and repeats its first point, so
  // four corners make five points.
  EXPECT_THAT(r.exterior(), ElementsAre(Point{1, 1}, Point{4, 1}, Point{4, 3}, Point{1, 3},
                                        Point{1, 1}));
  EXPECT_EQ(bounds(r), (Bounds{1, 1, 4, 3}));
  EXPECT_TRUE(is_valid(r));
}

TEST(GeometryConstruction, GravataReparadaPeloMaiorLobo) {
  // Crosses at (0, ~2.857): lobes of 35.7 and 5.7 mm².
  for (const Contour& gravata : {Contour{{0, 0}, {10, 10}, {10, 0}, {0, 4}},
                                 Contour{{0, 4}, {10, 0}, {10, 10}, {0, 0}}}) {
    // make_polygon would already repair the crossing, so the ring is built raw to keep it invalid
    // until sanitize sees it.
    const Polygon bruto = raw_polygon(gravata);
    EXPECT_FALSE(is_valid(bruto));
    const Polygon p = sanitize(bruto);
    EXPECT_TRUE(is_valid(p));
    // The edge y = x meets y = 4 - 0.4x at x = y = 20/7. The right lobe has a base of 10 on x = 10
    // and a height of 10 - 20/7 = 50/7, hence 250/7 mm²; the left one has base 4 and height 20/7,
    // hence 40/7.
    EXPECT_NEAR(area(p), 250.0 / 7.0, 1e-9);
    // Tells which lobe was kept: the left one ends at x = 20/7.
    EXPECT_NEAR(bounds(p).maxx, 10.0, 1e-12);
  }
  // A valid polygon comes back as itself.
  const Polygon q = rectangle(1, 1);
  EXPECT_TRUE(sanitize(q).is(q));
}

// A repair costs what the crossings cost: past the limit the outline is refused before GEOS
// starts (a 2001-point star would take minutes and gigabytes), below it it is repaired.
TEST(GeometryConstruction, ContornoQueSeCruzaDemaisRecusadoAntesDoReparo) {
  const std::string recusa =
      "se cruza mais de 20000 vezes, além do que o Ravelin consegue corrigir sem travar. Redesenhe a peça sem laços "
      "que se cruzam.";
  // 2001 × 1998 / 2 = 1,998,999 crossings, about a hundred times the limit.
  const Contour muitos = estrela(2001);
  EXPECT_EQ(mensagem_de_recusa<ExcessoDeCruzamentos>([&] { make_polygon(muitos); }), "O contorno " + recusa);
  // The repair of a Clipper result is measured the same way.
  EXPECT_EQ(mensagem_de_recusa<ExcessoDeCruzamentos>([&] { polygons_from_clipper({to_clipper(prepare_ring(muitos, true))}); }),
            "O contorno " + recusa);
  // The helper returns only the message, so the exception is caught by hand to reach limite and
  // mensagem, which puts the caller's own subject in place of 'O contorno'.
  try {
    make_polygon(muitos);
  } catch (const ExcessoDeCruzamentos& e) {
    EXPECT_EQ(e.limite(), LIMITE_CRUZAMENTOS);
    EXPECT_EQ(e.mensagem("O contorno da peça 'Estrela'"), "O contorno da peça 'Estrela' " + recusa);
  }
  const Polygon reparada = make_polygon(estrela(51));  // 1224 crossings
  EXPECT_TRUE(is_valid(reparada));
  EXPECT_GT(area(reparada), 0.0);
}

TEST(GeometryConstruction, SanitizeUneMultipoligonoEscolheMaiorPeca) {
  const Polygon a = rectangle(1, 1);
  const Polygon b = rectangle(2, 2, {5, 5});
  // The members are not merged when they lie apart: the 4 mm² square wins over the 1 mm² one.
  EXPECT_TRUE(sanitize(Geometry({a, b})).is(b));
  // Overlapping members are an invalid multipolygon: repaired into their union.
  const Polygon c = rectangle(2, 2, {1, 0});
  // The squares share a strip 1 wide and 2 high, so the union is 4 + 4 - 2 = 6; picking the larger
  // member without a union would give 4.
  EXPECT_DOUBLE_EQ(area(sanitize(Geometry({rectangle(2, 2), c}))), 6.0);
  // Equal areas: the first one.
  const Polygon d = rectangle(1, 1, {3, 0});
  EXPECT_TRUE(sanitize(Geometry({a, d})).is(a));
}

TEST(GeometryConstruction, ExplodeDeixaDeForaVazios) {
  EXPECT_TRUE(explode(Geometry()).empty());
  const Polygon a = rectangle(1, 1);
  // Only the empty member goes; the repeated square is kept twice.
  EXPECT_EQ(explode(Geometry({a, Polygon(), a})).size(), 2u);
}

TEST(GeometryConstruction, SimplifyRecuaParaAEntradaQuandoDegenera) {
  const Polygon p = make_polygon({{0, 0}, {5, 0.001}, {10, 0}, {10, 10}, {0, 10}});
  // A tolerance of zero or less means no simplification, and the input comes back.
  EXPECT_TRUE(simplify(p, 0).is(p));
  EXPECT_TRUE(simplify(p, -1).is(p));
  const Polygon s = simplify(p, 0.01);
  // The vertex at (5, 0.001) is within 0.01 of the bottom edge and is dropped. Four corners and
  // the closing point remain, and the area rises from 99.995 to 100.
  EXPECT_EQ(s.exterior().size(), 5u);
  EXPECT_DOUBLE_EQ(area(s), 100.0);
  // Topology is kept: a thin triangle is not flattened away.
  const Polygon fino = make_polygon({{0, 0}, {100, 0}, {50, 0.5}});
  // The apex is only 0.5 mm high against a tolerance of 10, yet the full 100 × 0.5 / 2 = 25 mm²
  // must survive.
  EXPECT_DOUBLE_EQ(area(simplify(fino, 10)), 25.0);
}

TEST(GeometryMoves, RotacoesExatasEIdentidade) {
  const Polygon p = rectangle(10, 5);
  for (double a : {0.0, 360.0, -720.0}) EXPECT_TRUE(rotate(p, a).is(p)) << a;
  EXPECT_TRUE(rotate(p, 360.0, "center").is(p));

  struct Caso {
    double angulo;
    Bounds esperado;
  };
  const Caso casos[] = {
      {90, {-5, 0, 0, 10}}, {-270, {-5, 0, 0, 10}}, {180, {-10, -5, 0, 0}}, {270, {0, -10, 5, 0}}};
  // A quarter turn takes (10, 5) to (-5, 10), and whole numbers are expected back. A cosine
  // computed for 90° in floating point is about 6e-17 instead of 0, which would leave dust in the
  // bounds.
  for (const Caso& c : casos) EXPECT_EQ(bounds(rotate(p, c.angulo)), c.esperado) << c.angulo;

  // The centre (5, 2.5) stays put while the half sizes 5 and 2.5 swap axes: x runs over 5 ± 2.5
  // and y over 2.5 ± 5.
  EXPECT_EQ(bounds(rotate(p, 90, "center")), (Bounds{2.5, -2.5, 7.5, 7.5}));
  EXPECT_EQ(bounds(rotate(p, 180, Point{5, 0})), (Bounds{0, -5, 10, 0}));
  const Polygon l = make_polygon({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}});
  // A half turn maps x to 2.2 - x, so 0 to 3 becomes 2.2 down to -0.8. Turning about the centre of
  // the bounding box would leave the bounds at 0 to 3.
  const Bounds b = bounds(rotate(l, 180, "centroid"));  // centroid (1.1, 1.1)
  EXPECT_NEAR(b.minx, -0.8, 1e-12);
  EXPECT_NEAR(b.maxx, 2.2, 1e-12);
  EXPECT_THROW(rotate(p, 10, "canto"), std::invalid_argument);

  const Polygon r = rotate(p, 30);
  EXPECT_NEAR(area(r), 50.0, 1e-9);
  EXPECT_GT(signed_area(r.exterior()), 0.0);  // orientation kept
}

TEST(GeometryMoves, MoverParaOrigemDevolveODeslocamento) {
  const auto [movido, d] = move_to_origin(rectangle(4, 3, {-2, 7}));
  // The offset is what was added to the polygon, so its negative undoes the move, as the last
  // check shows.
  EXPECT_EQ(d, (Point{2, -7}));
  EXPECT_EQ(bounds(movido), (Bounds{0, 0, 4, 3}));
  EXPECT_EQ(bounds(translate(movido, -d.x, -d.y)), (Bounds{-2, 7, 2, 10}));
}

TEST(GeometryMeasures, AreaPerimetroEMedidasComFuros) {
  const Polygon p = make_polygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}},
                                 {{{2, 2}, {4, 2}, {4, 4}, {2, 4}}, {{10, 2}, {12, 2}, {12, 4}}});
  EXPECT_DOUBLE_EQ(area(p), 200.0 - 4.0 - 2.0);
  // Hole outlines count as well: 60 for the shell, 8 for the square hole and 2 + 2 + √8 for the
  // triangular one.
  EXPECT_NEAR(perimeter(p), 60.0 + 8.0 + 4.0 + std::sqrt(8.0), 1e-12);
  EXPECT_EQ(size(p), (std::pair<double, double>{20.0, 10.0}));
  EXPECT_DOUBLE_EQ(total_area({p, rectangle(1, 1)}), 195.0);
  EXPECT_DOUBLE_EQ(area(Geometry({p, rectangle(1, 1, {30, 0})})), 195.0);
  EXPECT_EQ(bounds(Geometry({p, rectangle(1, 1, {30, -1})})), (Bounds{0, -1, 31, 10}));
  EXPECT_EQ(bounds(bounding_box_polygon(p)), (Bounds{0, 0, 20, 10}));
  // Three points on one line give a box of zero height, which is refused as a rectangle.
  EXPECT_THROW(bounding_box_polygon(raw_polygon({{0, 0}, {1, 0}, {2, 0}})), InvalidPolygonError);
}

TEST(GeometryMeasures, RetanguloReconhecido) {
  struct Caso {
    Polygon p;
    bool esperado;
  };
  const Caso casos[] = {
      {rectangle(10, 5), true},
      {rotate(rectangle(10, 5), 90), true},
      {rotate(rectangle(10, 5), 30), false},
      {make_polygon({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {0, 5}}), true},  // collinear vertex
      {make_polygon({{0, 0}, {10, 0}, {10, 5}, {0, 5.0001}}), false},
      {make_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}}),
       false},
  };
  // Only rectangles parallel to the axes qualify, so the one turned by 30° is false. An extra
  // vertex on an edge does no harm, but a hole does.
  for (const Caso& c : casos) EXPECT_EQ(is_rectangle(c.p), c.esperado) << area(c.p);
  // The corner is off by 0.0001: too much for the default tolerance, little enough for 0.001.
  EXPECT_TRUE(is_rectangle(make_polygon({{0, 0}, {10, 0}, {10, 5}, {0, 5.0001}}), 0.001));
}

TEST(GeometryMeasures, AssinaturaArredondaSemPontoDeFecho) {
  const Polygon a = rectangle(10.00001, 5);
  const Polygon b = rectangle(10.00002, 5);
  EXPECT_EQ(polygon_signature(a), polygon_signature(b));
  // The widths differ only in the fifth decimal, which the default rounding discards and five
  // digits keep.
  EXPECT_NE(polygon_signature(a, 5), polygon_signature(b, 5));
  EXPECT_EQ(polygon_signature(a).shell.size(), 4u);
  EXPECT_EQ(polygon_signature(rectangle(2.5, 1), 0).shell[1].x, 2.0);  // half to even
}

TEST(GeometryMeasures, DistanciaPontoInteriorEContencao) {
  const Polygon a = rectangle(10, 10);
  // The nearest corners are (10, 10) and (13, 14): 3 across and 4 up give 5.
  EXPECT_DOUBLE_EQ(distance_between(a, rectangle(5, 5, {13, 14})), 5.0);
  EXPECT_DOUBLE_EQ(distance_between(a, rectangle(5, 5, {10, 0})), 0.0);
  EXPECT_DOUBLE_EQ(distance_between(a, a), 0.0);

  // A U shape: its centroid lies outside, its representative point inside.
  const Polygon u = make_polygon({{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10},
                                  {10, 30}, {0, 30}});
  // The notch spans x 10 to 20 above y = 10, and the centroid (15, 11) falls into it, so a
  // centroid would not do as an inside point.
  const Point r = representative_point(u);
  EXPECT_TRUE(contains_point(u, r));
  EXPECT_FALSE(contains_point(u, {15, 20}));
  EXPECT_FALSE(contains_point(a, {10, 5}));  // on the outline
  EXPECT_TRUE(contains_point(a, {9.99, 5}));
  EXPECT_DOUBLE_EQ(boundary_distance(a, {3, 5}), 3.0);
  // The distance carries no sign: a point outside gets a positive value just like one inside.
  EXPECT_DOUBLE_EQ(boundary_distance(a, {13, 14}), 5.0);
  const Polygon furado = make_polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                                      {{{4, 4}, {6, 4}, {6, 6}, {4, 6}}});
  // Hole edges are part of the outline: the nearest one is 1 mm away, the outer edge 5 mm.
  EXPECT_DOUBLE_EQ(boundary_distance(furado, {5, 5}), 1.0);
  EXPECT_FALSE(contains_point(furado, {5, 5}));
}

TEST(GeometryWkb, IdaEVoltaEBytesInvalidos) {
  const Polygon p = make_polygon({{0, 0}, {20, 0}, {20, 10}, {0, 10}},
                                 {{{2, 2}, {2, 4}, {4, 4}, {4, 2}}});
  const auto wkb = to_wkb(p);
  // One byte for the byte order, four for the type and four for the ring count; then each of the
  // two rings takes a four-byte point count and five points of two doubles, 177 bytes in all.
  ASSERT_EQ(wkb.size(), 1u + 4 + 4 + 2 * (4 + 5 * 16));
  EXPECT_EQ(wkb[0], 1);  // little-endian
  EXPECT_EQ(wkb[1], 3);  // polygon
  const Geometry lido = geometry_from_wkb(wkb);
  ASSERT_EQ(lido.polygons().size(), 1u);
  EXPECT_EQ(lido.polygons()[0], p);

  // Big-endian point-free polygon header followed by nothing, a truncated body and a
  // ring count that promises more than the bytes hold.
  std::vector<std::uint8_t> curto(wkb.begin(), wkb.begin() + 20);
  EXPECT_THROW(geometry_from_wkb(curto), GeometryError);
  // A little-endian polygon header announcing 0x7fffffff rings with no bytes after it. The count
  // has to be held against the remaining input, not taken as a size to reserve.
  std::vector<std::uint8_t> mentiroso{1, 3, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f};
  EXPECT_THROW(geometry_from_wkb(mentiroso), GeometryError);
  EXPECT_THROW(geometry_from_wkb({}), GeometryError);
  // A point is no outline: nothing to build a polygon from.
  std::vector<std::uint8_t> ponto{1, 1, 0, 0, 0};
  // Sixteen zero bytes are two doubles of 0.0, which makes the point complete and readable.
  for (int i = 0; i < 16; ++i) ponto.push_back(0);
  EXPECT_TRUE(geometry_from_wkb(ponto).empty());
}

TEST(GeometryThreads, FormaGeosCompartilhadaEntreThreads) {
  const Polygon a = make_polygon({{0, 0}, {10, 0}, {10, 10}, {5, 4}, {0, 10}});
  const Polygon b = rectangle(3, 3, {4, 1});
  // Both threads add to this counter, so it is atomic; failures are counted there and asserted
  // once, after the threads end.
  std::atomic<int> erros{0};
  auto trabalho = [&] {
    for (int i = 0; i < 300; ++i) {
      if (!polygons_overlap(a, b)) ++erros;
      // b lies between y = 1 and y = 4, under the dent of a at (5, 4), so a point inside b is also
      // inside a.
      if (!contains_point(a, representative_point(b))) ++erros;
      if (distance_between(a, rectangle(1, 1, {20, 0})) != 10.0) ++erros;
    }
  };
  std::thread t1(trabalho);
  std::thread t2(trabalho);
  // Both joins come before the count is read and before a, b and the lambda go out of scope;
  // destroying a thread that was not joined would end the program.
  t1.join();
  t2.join();
  EXPECT_EQ(erros.load(), 0);
}

}  // namespace
}  // namespace ravelin
