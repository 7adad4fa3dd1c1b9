#pragma once
// A hole is never lost without a word: a part read from a drawing keeps every hole drawn in
// it (one that crossed the outline cut from it as a notch, as a warning says), or a warning
// names the part, how many of its holes it lost and why.
#include <gtest/gtest.h>

#include <string>

#include "core/part.h"
#include "importers/resultado_importacao.h"

namespace ravelin::teste {

// Holes that cross the outline are cut from it as notches, and said so: they count as read.
inline std::size_t entalhes_avisados(const ImportResult& r, const Part& p) {
  for (const std::string& a : r.avisos) {
    if (a.find("da peça '" + p.nome + "' foi recortado do contorno como entalhe") == std::string::npos) continue;
    if (a.rfind("O furo que cruza", 0) == 0) return 1;
    const std::string cada = "Cada um dos ";
    if (a.rfind(cada, 0) == 0) return std::stoul(a.substr(cada.size()));
  }
  return 0;
}

inline ::testing::AssertionResult furos_lidos_ou_avisados(const ImportResult& r, const Part& p, std::size_t desenhados) {
  const std::size_t lidos = p.geometry().holes().size() + entalhes_avisados(r, p);
  if (lidos >= desenhados) return ::testing::AssertionSuccess() << lidos << " furos lidos";
  const std::string aviso = "A peça '" + p.nome + "' foi lida sem " + std::to_string(desenhados - lidos) +
                            " de seus " + std::to_string(desenhados) + " furo(s): ";
  for (const std::string& a : r.avisos)
    if (a.rfind(aviso, 0) == 0 && a.size() > aviso.size() + 1) return ::testing::AssertionSuccess() << a;
  return ::testing::AssertionFailure() << lidos << " de " << desenhados << " furos lidos, sem o aviso \"" << aviso
                                       << "...\"";
}

}  // namespace ravelin::teste
