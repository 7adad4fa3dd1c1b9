#pragma once
// A hole is never lost without a word: a part read from a drawing keeps every hole drawn in
// it, or a warning names the part, how many of its holes it lost and why.
#include <gtest/gtest.h>

#include <string>

#include "core/part.h"
#include "importers/resultado_importacao.h"

namespace ravelin::teste {

inline ::testing::AssertionResult furos_lidos_ou_avisados(const ImportResult& r, const Part& p, std::size_t desenhados) {
  const std::size_t lidos = p.geometry().holes().size();
  if (lidos >= desenhados) return ::testing::AssertionSuccess() << lidos << " furos lidos";
  const std::string aviso = "A peça '" + p.nome + "' foi lida sem " + std::to_string(desenhados - lidos) +
                            " de seus " + std::to_string(desenhados) + " furo(s): ";
  for (const std::string& a : r.avisos)
    if (a.rfind(aviso, 0) == 0 && a.size() > aviso.size() + 1) return ::testing::AssertionSuccess() << a;
  return ::testing::AssertionFailure() << lidos << " de " << desenhados << " furos lidos, sem o aviso \"" << aviso
                                       << "...\"";
}

}  // namespace ravelin::teste
