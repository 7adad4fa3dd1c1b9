/*
 * Counts what a reading produces and stops it with an ImportFailure that names the file and
 * suggests what to check.
 */
#include "importers/limites.h"

#include "core/exceptions.h"
#include "importers/arquivos.h"

namespace ravelin {

void ContagemDeLeitura::entidade() {
  if (++entidades_ <= limites_.entidades) return;
  throw ImportFailure("'" + origem_ + "' gerou " + std::to_string(entidades_) + " entidades, acima do limite de " +
                      std::to_string(limites_.entidades) +
                      ". Verifique se o arquivo não está corrompido ou se não há blocos e referências repetidos "
                      "em excesso.");
}

void ContagemDeLeitura::caminho() { conferir_contornos(++caminhos_, origem_); }

// Reports the limit and not a total, because OrcamentoDePontos::gastar throws before subtracting a
// request that does not fit.
void ContagemDeLeitura::pontos_esgotados() const {
  throw ImportFailure("'" + origem_ + "' gerou mais de " + std::to_string(limites_.pontos) +
                      " pontos ao aproximar as curvas. Verifique se o arquivo não está corrompido ou aumente a "
                      "tolerância de curva.");
}

}  // namespace ravelin
