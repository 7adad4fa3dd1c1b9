#pragma once
// A page canvas that writes a PDF 1.4 file by itself: fixed object numbers, one
// uncompressed content stream per page, the base-14 Helvetica faces in WinAnsi (referenced,
// not embedded), even-odd paths. Numbers never pass through the process locale.
#include <optional>
#include <string>
#include <vector>

#include "core/data_hora.h"
#include "reporting/canvas.h"

namespace ravelin {

struct OpcoesPdf {
  std::string titulo = "Relatório de corte";
  std::string autor = "Ravelin";
  std::optional<DataHora> gerado_em{};  // absent: the moment the canvas is built
};

class PdfCanvas : public Canvas {
 public:
  struct Tamanho {
    double largura_mm;
    double altura_mm;
  };
  static constexpr Tamanho A4_PAISAGEM{297.0, 210.0};
  static constexpr Tamanho A4_RETRATO{210.0, 297.0};

  explicit PdfCanvas(double largura_mm = A4_PAISAGEM.largura_mm, double altura_mm = A4_PAISAGEM.altura_mm,
                     const OpcoesPdf& opcoes = {});

  std::string titulo;
  std::string autor;
  DataHora gerado_em;

  void nova_pagina() override;
  // Adobe's widths of codes 32 to 126 looked up by code point; every other character 556.
  double largura_texto(std::string_view texto, double tamanho_pt, bool negrito = false) const override;

  // The bytes of the whole file. The pages stay as they are: it may be called again.
  std::string finalizar() const;

  // The operator lines of each page, as written so far.
  const std::vector<std::vector<std::string>>& paginas() const { return paginas_; }

 protected:
  void pintar_linha(double x1, double y1, double x2, double y2, const OpcoesLinha& opcoes) override;
  void pintar_retangulo(double x, double y, double largura, double altura, const OpcoesForma& opcoes) override;
  void pintar_caminho(const std::vector<Anel>& aneis, const OpcoesForma& opcoes) override;
  void pintar_texto(double x, double y, std::string_view texto, const OpcoesTexto& opcoes) override;

 private:
  void acrescentar(std::vector<std::string>& linhas);
  std::string ponto(double x_mm, double y_mm) const;

  std::vector<std::vector<std::string>> paginas_{1};
};

// UTF-8 text in Windows-1252; what it cannot encode becomes "?".
std::string para_windows_1252(std::string_view utf8);

}  // namespace ravelin
