#pragma once
// The bar-job report: one bar of a plan drawn at the job's scale on any canvas and with
// any palette (paper here, the screen palette in the bar-cutting window), and the report
// pages built from it: a summary, then the cutting plan, a pattern shared by several bars
// drawn once under a caption that names them.
#include <optional>
#include <string>
#include <vector>

#include "core/data_hora.h"
#include "core/linear_models.h"
#include "reporting/canvas.h"
#include "reporting/mapa_de_cores.h"
#include "reporting/theme.h"

namespace ravelin {

inline constexpr double ALTURA_BARRA_MM = 9.0;
inline constexpr double ALTURA_LINHA_BARRA_MM = 16.0;  // bar, cut marks and their numbers
inline constexpr double LARGURA_ROTULO_MM = 42.0;      // caption column left of the bars
inline constexpr double LARGURA_INFO_MM = 30.0;        // yield and offcut column right of them

struct OpcoesDeBarra {
  std::string rotulo{};  // "Barra 03", "Barras 03, 04, 07 (3x)"; none when empty
  std::optional<double> largura_disponivel_mm{};  // absent or 0: no limit
  bool mostrar_rotulos = true;                    // lengths and names inside the parts
  double minimo_sobra_mm = 0.0;                   // shortest offcut worth keeping
  double altura_mm = ALTURA_BARRA_MM;
  const ProtocoloDePaleta* paleta = nullptr;  // null: the paper palette
};

// (x, y) is the bar's top-left corner; `escala` is paper millimetres per bar millimetre,
// one for the whole job so the drawn bars keep their proportions. Positions are measured
// from the bar's raw start. Nothing is drawn when the drawn width is 0 or less.
void desenhar_barra(Canvas& canvas, const BarLayout& layout, double x, double y, double escala,
                    const MapaDeCores& cores, const OpcoesDeBarra& opcoes = {});

// The placed part names first (bars and placements in order), then the unplaced ones.
MapaDeCores mapa_de_cores(const LinearResult& resultado);

struct OpcoesDoRelatorioLinear {
  std::string nome_projeto = "Projeto";
  bool incluir_resumo = true;
  bool agrupar = true;          // bars with the same pattern drawn once
  bool mostrar_rotulos = true;  // lengths and names inside the parts
  std::optional<DataHora> gerado_em{};  // absent: now
};

// Draws the report from the canvas's current page on; returns the pages drawn, at least 1.
int compor_relatorio_linear(Canvas& canvas, const LinearResult& resultado, const OpcoesDoRelatorioLinear& opcoes = {});

// Shared by the bar report modules and their tests only.
namespace linear_pages {

// One line of the cut list: what was ordered of a length and how much of it was cut.
struct ItemDaLista {
  std::string nome;
  std::string perfil;  // the profile name, "—" without one
  double comprimento_mm = 0.0;
  std::string esquadria;  // empty for square ends
  int pedidas = 0;
  int cortadas = 0;
};

// Keyed by name, length to 4 decimals and profile, in order of first appearance; a part
// record adds its ordered quantity once, however many of its pieces were placed.
std::vector<ItemDaLista> _itens_da_lista(const LinearResult& resultado);

// Paper millimetres per bar millimetre that makes the job's longest bar fill the drawing
// width of the page; 0 without bars.
double _escala(const Canvas& canvas, const LinearResult& resultado);

}  // namespace linear_pages
}  // namespace ravelin
