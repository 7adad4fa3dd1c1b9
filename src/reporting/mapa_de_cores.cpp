/*
 * Grows the name list and the index table together, so an index is also the name's position in the
 * list.
 */
#include "reporting/mapa_de_cores.h"

namespace ravelin {

void MapaDeCores::acrescentar(const std::string& nome) {
  if (indices_.try_emplace(nome, static_cast<int>(nomes_.size())).second) nomes_.push_back(nome);
}

int MapaDeCores::indice(const std::string& nome) const {
  const auto it = indices_.find(nome);
  return it == indices_.end() ? 0 : it->second;
}

}  // namespace ravelin
