#pragma once
// The report page surface every composer draws on: millimetres from the page's top-left
// corner, Y downwards. The shared rules (empty shapes skipped, thinnest stroke, stroke
// settings only with a stroke colour) are kept here once; a surface only paints.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"
#include "reporting/theme.h"

namespace ravelin {

inline constexpr double MM_POR_PT = 25.4 / 72.0;
inline constexpr double PT_POR_MM = 72.0 / 25.4;
inline constexpr double ESPESSURA_MINIMA_MM = 0.05;

using Ponto = Point;
using Anel = std::vector<Ponto>;

// The anchor is the start, the middle or the end of the text.
enum class AlinhamentoTexto { esquerda, centro, direita };

// Dash then gap, in millimetres; every stroked segment or path starts with a dash.
struct Tracejado {
  double traco_mm = 0.0;
  double vao_mm = 0.0;
  friend bool operator==(const Tracejado&, const Tracejado&) = default;
};

// Remnants, margins and offcuts.
inline constexpr Tracejado TRACEJADO_PADRAO{2.4, 1.6};

struct OpcoesLinha {
  std::string cor = theme::COR_TEXTO;
  double espessura_mm = 0.2;
  std::optional<Tracejado> tracejado{};
};

// Stroke and fill of a rectangle or a path; a shape with neither is not drawn.
struct OpcoesForma {
  std::optional<std::string> traco{};
  std::optional<std::string> preenchimento{};
  double espessura_mm = 0.2;
  std::optional<Tracejado> tracejado{};
};

struct OpcoesTexto {
  double tamanho_pt = 9.0;
  std::string cor = theme::COR_TEXTO;
  bool negrito = false;
  AlinhamentoTexto alinhamento = AlinhamentoTexto::esquerda;
  double rotacao_graus = 0.0;  // about the anchor, counter-clockwise on the page
};

struct OpcoesAjuste {
  double maximo_pt = 11.0;
  double minimo_pt = 4.0;
  bool negrito = false;
};

class Canvas {
 public:
  Canvas(double largura_mm, double altura_mm) : largura_mm(largura_mm), altura_mm(altura_mm) {}
  virtual ~Canvas() = default;

  // Every page of one canvas has this size.
  double largura_mm;
  double altura_mm;

  // Closes the current page; what is drawn next goes to a new page of the same size.
  virtual void nova_pagina() = 0;
  void linha(double x1, double y1, double x2, double y2, const OpcoesLinha& opcoes = {});
  // (x, y) is the top-left corner; nothing is drawn for a width or height of zero or less.
  void retangulo(double x, double y, double largura, double altura, const OpcoesForma& opcoes = {});
  // The first ring is the outline, the others holes (even-odd fill); each ring is closed.
  // Rings of fewer than two points are dropped.
  void caminho(const std::vector<Anel>& aneis, const OpcoesForma& opcoes = {});
  // (x, y) is the anchor on the baseline; an empty text draws nothing.
  void texto(double x, double y, std::string_view texto, const OpcoesTexto& opcoes = {});
  // Width in millimetres exactly as the surface draws the text: composers fit labels by it.
  virtual double largura_texto(std::string_view texto, double tamanho_pt, bool negrito = false) const = 0;

  double altura_texto(double tamanho_pt) const { return tamanho_pt * MM_POR_PT; }
  bool cabe_texto(std::string_view texto, double largura_mm, double tamanho_pt, bool negrito = false) const;
  // Largest size (continuous) that fits the box, or absent when it would be below the least.
  std::optional<double> maior_tamanho_que_cabe(std::string_view texto, double largura_mm, double altura_mm,
                                               const OpcoesAjuste& opcoes = {}) const;
  // The text, or its longest prefix (in characters, trailing blanks removed) with "…" that
  // fits; empty when nothing fits.
  std::string texto_cortado(std::string_view texto, double largura_mm, double tamanho_pt,
                            bool negrito = false) const;

 protected:
  // Called only for shapes that draw something; the stroke width is already at least
  // ESPESSURA_MINIMA_MM, and width and dash of a shape without a stroke are left out.
  virtual void pintar_linha(double x1, double y1, double x2, double y2, const OpcoesLinha& opcoes) = 0;
  virtual void pintar_retangulo(double x, double y, double largura, double altura, const OpcoesForma& opcoes) = 0;
  virtual void pintar_caminho(const std::vector<Anel>& aneis, const OpcoesForma& opcoes) = 0;
  virtual void pintar_texto(double x, double y, std::string_view texto, const OpcoesTexto& opcoes) = 0;
};

}  // namespace ravelin
