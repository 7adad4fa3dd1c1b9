#pragma once
// The programs the previous version's own code wrote for the plan of oficina_antiga.ravelin
// (data/versao_anterior, gerar_com_a_versao_anterior.cc), and where this version's programs
// of that plan may differ from them, each difference with its reason. Read by the service's
// upgrade test and by the window's.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/concatenar.h"
#include "core/offset_de_corte.h"
#include "core/units.h"
#include "programa_por_contornos.h"

namespace ravelin::teste::versao_anterior {

inline std::filesystem::path PASTA() {
  return std::filesystem::path(RAVELIN_SOURCE_ROOT) / "tests" / "services" / "data" / "versao_anterior";
}

inline const std::vector<DiferencaConhecida>& CONHECIDAS() {
  static const std::vector<DiferencaConhecida> lista{
      {Conhecida::CANTOS_EM_ARCO,
       "the compensated outline's rounded corners are held to tolerancia_de_arco: the previous version cut each "
       "with one chord that strays kerf/2 * (1 - cos 45) = 0.029 mm from its arc at kerf 0.2"},
      {Conhecida::LEADS_NO_MESMO_CANTO,
       "the leads start at the sharpest vertex, now the middle one of the rounded corner; from there the arc "
       "lead-in of 'Tampo #2' would reach 0.02 mm into 'Lateral #1', so it is the straight lead of the same length"},
  };
  return lista;
}

struct Formato {
  std::string nome;
  std::string extensao;
  std::function<ProgramaPorContornos(const std::string&)> ler;
  double folga_mm;  // beyond the chord tolerance, for the step its coordinates are written in
};

// Each file rounds a point by up to half its step in each axis: in the plotter's 0.025 mm,
// coarser than the chord tolerance, the same point of both files may stand a step's diagonal
// apart; the G-code's micrometre is left inside the tolerance.
inline const std::vector<Formato>& FORMATOS() {
  static const std::vector<Formato> f{
      {"gcode", ".nc", contornos_do_gcode, 0.0},
      {"hpgl", ".plt", contornos_do_hpgl, std::sqrt(2.0) * factor_to_mm(Unit::PLOTTER_UNIT)}};
  return f;
}

inline const Formato& formato(const std::string& nome) {
  return *std::find_if(FORMATOS().begin(), FORMATOS().end(), [&](const Formato& f) { return f.nome == nome; });
}

inline Tolerancias tolerancias(const Formato& f, double kerf) {
  return {.pontos_mm = tolerancia_de_arco(kerf) + f.folga_mm, .raio_dos_cantos_mm = kerf / 2};
}

// The previous version's program in that format, read as contours.
inline ProgramaPorContornos programa_anterior(const Formato& f) {
  std::ifstream arquivo(PASTA() / concatenar("oficina_antiga", f.extensao), std::ios::binary);
  return f.ler({std::istreambuf_iterator<char>(arquivo), {}});
}

// This version's program of the plan, nested and cut at `kerf`, against the previous one's.
inline Comparacao comparar_com_a_anterior(const std::string& nome_do_formato, const std::string& programa,
                                          double kerf) {
  const Formato& f = formato(nome_do_formato);
  return comparar_por_contornos(programa_anterior(f), f.ler(programa), tolerancias(f, kerf), CONHECIDAS());
}

}  // namespace ravelin::teste::versao_anterior
