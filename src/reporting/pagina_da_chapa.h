#pragma once
// One page of the sheet-job report per sheet: a header with the sheet's size, material and
// figures, the sheet drawn to scale with its parts in their job colours and its usable
// remnants, the overall dimensions and a legend of the part types on the sheet.
// Sheet coordinates have Y up from the sheet's lower-left corner; the page's Y grows down.
#include <string>
#include <vector>

#include "reporting/canvas.h"
#include "reporting/mapa_de_cores.h"
#include "reporting/metricas_chapa.h"

namespace ravelin {

inline constexpr double FOLGA_COTA_MM = 8.0;  // room for the dimension lines, left of and below the drawing

struct Machine;
class NestingConfig;

struct PaginaDaChapa {
  int indice = 1;  // position in the job, from 1
  int total = 1;
  std::string nome_projeto = "Projeto";
  const Machine* machine = nullptr;
  bool mostrar_rotulos = true;
  bool mostrar_sobras = true;
};

void desenhar_pagina_da_chapa(Canvas& canvas, const MetricasChapa& metricas, const MapaDeCores& cores,
                              const NestingConfig& config, const PaginaDaChapa& pagina);

// Shared by the sheet report modules and their tests only.
namespace sheet_pages {

inline constexpr int _LEGENDA_COLUNAS = 4;
inline constexpr double _LEGENDA_ALTURA_LINHA = 4.2;
inline constexpr int _LEGENDA_MAX_LINHAS = 4;

struct EntradaDaLegenda {
  std::string nome;
  int indice_cor = 0;
  int quantidade = 0;
};

// The sheet's count per part name, engravings included, largest first, ties in order of
// first appearance.
std::vector<EntradaDaLegenda> _entradas_da_legenda(const Layout& layout, const MapaDeCores& cores);

// The sheet, its remnants (when asked), parts, labels and dimensions in the box.
void _desenhar_chapa(Canvas& canvas, const MetricasChapa& metricas, const MapaDeCores& cores, double x, double y,
                     double w, double h, bool mostrar_rotulos, bool mostrar_sobras);

}  // namespace sheet_pages
}  // namespace ravelin
