#pragma once
// Rings written as a DXF in millimetres, one closed polyline each, as a CAD program saves them.
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/geometry.h"
#include "core/numeros.h"

namespace ravelin::bench {

inline void gravar_dxf_aneis(const std::filesystem::path& caminho, const std::vector<Contour>& aneis) {
  std::ofstream f(caminho, std::ios::binary);
  f << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (const Contour& anel : aneis) {
    f << "0\nLWPOLYLINE\n8\n0\n90\n" << anel.size() << "\n70\n1\n";
    for (const Point& p : anel) f << "10\n" << texto_plano(p.x) << "\n20\n" << texto_plano(p.y) << "\n";
  }
  f << "0\nENDSEC\n0\nEOF\n";
}

}  // namespace ravelin::bench
