#pragma once
// What the sheet and bar stock services share: the catalogue's logger, the stock lowering of
// the items a job consumed and the registration of the remnants it leaves.
#include <vector>

#include "core/log.h"
#include "persistence/database.h"

namespace ravelin::estoque {

inline const Logger& log_catalogo() { return obter_logger("ravelin.catalogo"); }

// What a lowering did, in order: the items taken off the stock, and those skipped for having
// no row in the store (typed into the job, or read from a project file).
template <class Ptr>
struct Baixa {
  std::vector<Ptr> baixados;
  std::vector<Ptr> fora_do_estoque;
};

// One unit off each item with a store identifier, in order; items typed into the job (no
// identifier) are not stock and are skipped.
template <class Repositorio, class Ptr>
Baixa<Ptr> baixar(Repositorio& repositorio, const std::vector<Ptr>& itens) {
  Baixa<Ptr> baixa;
  for (const auto& item : itens) {
    if (!item) continue;
    if (!item->id) {
      baixa.fora_do_estoque.push_back(item);
      continue;
    }
    repositorio.baixar_estoque(*item->id);
    baixa.baixados.push_back(item);
  }
  return baixa;
}

// In one unit of work, the consumed items lowered and then each remnant registered by
// `registrar(sessao, sobra)`: a failure at any step leaves stock and library as they were.
// `baixa`, when given, receives what the lowering did once the unit of work is through.
template <class Repositorio, class Ptr, class Registrar>
std::vector<Ptr> baixar_e_registrar(Database& db, const std::vector<Ptr>& consumidos, const std::vector<Ptr>& sobras,
                                    Registrar registrar, Baixa<Ptr>* baixa = nullptr) {
  Baixa<Ptr> feita;
  auto guardadas = db.transacao([&](Sessao& s) {
    Repositorio repositorio(s);
    feita = baixar(repositorio, consumidos);
    std::vector<Ptr> novas;
    for (const auto& sobra : sobras) novas.push_back(registrar(s, *sobra));
    return novas;
  });
  if (baixa) *baixa = std::move(feita);
  return guardadas;
}

}  // namespace ravelin::estoque
