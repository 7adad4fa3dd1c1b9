#pragma once
// What the sheet and bar stock services share: the catalogue's logger, the stock lowering of
// the items a job consumed and the registration of the remnants it leaves.
#include <vector>

#include "core/log.h"
#include "persistence/database.h"

namespace ravelin::estoque {

inline const Logger& log_catalogo() { return obter_logger("ravelin.catalogo"); }

// One unit off each item with a store identifier, in order; items typed into the job (no
// identifier) are not stock and are skipped.
template <class Repositorio, class Ptr>
void baixar(Repositorio& repositorio, const std::vector<Ptr>& itens) {
  for (const auto& item : itens)
    if (item && item->id) repositorio.baixar_estoque(*item->id);
}

// In one unit of work, the consumed items lowered and then each remnant registered by
// `registrar(sessao, sobra)`: a failure at any step leaves stock and library as they were.
template <class Repositorio, class Ptr, class Registrar>
std::vector<Ptr> baixar_e_registrar(Database& db, const std::vector<Ptr>& consumidos, const std::vector<Ptr>& sobras,
                                    Registrar registrar) {
  return db.transacao([&](Sessao& s) {
    Repositorio repositorio(s);
    baixar(repositorio, consumidos);
    std::vector<Ptr> guardadas;
    for (const auto& sobra : sobras) guardadas.push_back(registrar(s, *sobra));
    return guardadas;
  });
}

}  // namespace ravelin::estoque
