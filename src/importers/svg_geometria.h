#pragma once
// The geometry of SVG: affine transforms and their attribute syntax, path segments with
// their points and lengths, path data, and the basic shapes as paths.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/geometry.h"

namespace ravelin {

// x' = a x + c y + e, y' = b x + d y + f, as SVG writes matrix(a b c d e f).
struct Matriz2D {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  Point aplicar(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  Point aplicar_vetor(Point v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // this · outra: `outra` first.
  Matriz2D vezes(const Matriz2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.e + c * o.f + e,
            b * o.e + d * o.f + f};
  }
  static Matriz2D translacao(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
  static Matriz2D escala(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// The transform attribute's list (matrix, translate, scale, rotate, skewX, skewY), in
// order; absent when its syntax is broken.
std::optional<Matriz2D> ler_transformacao(std::string_view texto);

enum class TipoDeSegmento { MOVER, LINHA, FECHAR, QUADRATICA, CUBICA, ARCO };

struct SegmentoSVG {
  TipoDeSegmento tipo = TipoDeSegmento::LINHA;
  std::optional<Point> inicio, fim;
  Point c1{}, c2{};  // control points of the Bézier curves
  // An elliptical arc in centre form: centro + cos θ · u + sin θ · v, θ from t0 over dt.
  Point centro{}, u{}, v{};
  double t0 = 0, dt = 0;

  bool eh_curva() const {
    return tipo == TipoDeSegmento::QUADRATICA || tipo == TipoDeSegmento::CUBICA || tipo == TipoDeSegmento::ARCO;
  }
  // The point at parameter t from 0 to 1 of a curve or a line.
  Point ponto(double t) const;
  // The length within `erro`; absent when it cannot be computed.
  std::optional<double> comprimento(double erro) const;
  void transformar(const Matriz2D& m);
};

using CaminhoSVG = std::vector<SegmentoSVG>;
using EmissorDeSegmentos = std::function<void(const SegmentoSVG&)>;

// Path data ("M 0 0 L 10 0 ..."): every command, relative and implicit forms included,
// each segment handed over as it is read (a path of millions of segments is never held);
// the number of segments. A syntax error ends the path where it stands, as viewers draw it.
std::size_t ler_dados_de_caminho(std::string_view d, const EmissorDeSegmentos& emitir);
CaminhoSVG ler_dados_de_caminho(std::string_view d);

// The basic shapes as paths; an empty path when the shape draws nothing (a zero size).
CaminhoSVG caminho_do_retangulo(double x, double y, double largura, double altura, std::optional<double> rx,
                                std::optional<double> ry);
CaminhoSVG caminho_da_elipse(double cx, double cy, double rx, double ry);  // four elliptical arcs
CaminhoSVG caminho_de_pontos(const std::vector<Point>& pontos, bool fechar);

// The numbers of a list ("1,2 3e2-4"); parsing stops at the first that is not one.
std::vector<double> ler_numeros(std::string_view texto);

}  // namespace ravelin
