#pragma once
// The report page canvas over any Qt painter: printer, print preview, PDF writer or widget.
// Printed reports and the on-screen bar plan are composed by the very routines that write
// the PDF files. The painter belongs to the caller, who begins and ends it.
#include <functional>
#include <string_view>

#include "reporting/canvas.h"

class QFont;
class QPainter;
class QPen;

namespace ravelin {

class QtCanvas : public Canvas {
 public:
  static constexpr double DPI_PADRAO = 96.0;

  // ao_nova_pagina: the printer's new-page step; without one the canvas has a single page.
  explicit QtCanvas(QPainter& pintor, double largura_mm = 297.0, double altura_mm = 210.0,
                    std::function<void()> ao_nova_pagina = {});

  void nova_pagina() override;
  double largura_texto(std::string_view texto, double tamanho_pt, bool negrito = false) const override;

  // The device's logical vertical resolution, DPI_PADRAO when it reports none.
  double dpi() const { return dpi_; }
  // Device pixels per millimetre, and where the page's top-left corner falls.
  double escala() const { return escala_; }
  double dx() const { return dx_; }
  double dy() const { return dy_; }

 protected:
  void pintar_linha(double x1, double y1, double x2, double y2, const OpcoesLinha& opcoes) override;
  void pintar_retangulo(double x, double y, double largura, double altura, const OpcoesForma& opcoes) override;
  void pintar_caminho(const std::vector<Anel>& aneis, const OpcoesForma& opcoes) override;
  void pintar_texto(double x, double y, std::string_view texto, const OpcoesTexto& opcoes) override;

 private:
  // The page as large as the viewport holds, centred in it.
  void ajustar();
  QPen caneta(const std::string& cor, double espessura_mm, const std::optional<Tracejado>& tracejado) const;
  QFont fonte(double tamanho_pt, bool negrito) const;

  QPainter& pintor_;
  std::function<void()> ao_nova_pagina_;
  bool sem_resolucao_ = false;
  double dpi_ = DPI_PADRAO;
  double escala_ = 1.0;
  double dx_ = 0.0;
  double dy_ = 0.0;
};

}  // namespace ravelin
