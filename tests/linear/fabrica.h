/*
 * Shorthand factories for tests: each fills a field struct with the values a test cares about and
 * hands it to criar or to the LinearConfig constructor.
 */
#pragma once
// Small builders for the bar records the engine tests use.
#include <memory>
#include <string>
#include <vector>

#include "core/linear_models.h"

namespace ravelin::teste {

inline ProfilePtr perfil(const std::string& nome) {
  ProfileCampos c;
  c.nome = nome;
  return Profile::criar(c);
}

// Without a profile the piece carries a null pointer; barra has the same default, so pieces and
// bars match unless a test sets one.
inline LinearPartPtr peca(const std::string& nome, double comprimento, int quantidade = 1,
                          ProfilePtr p = nullptr, int prioridade = 0) {
  LinearPartCampos c;
  c.nome = nome;
  c.comprimento_mm = comprimento;
  c.quantidade = quantidade;
  c.perfil = std::move(p);
  c.prioridade = prioridade;
  return LinearPart::criar(c);
}

// Callers use designated initialisers such as {.quantidade = 1, .sobra = true}, which must follow
// declaration order, so reordering these fields breaks them.
struct OpcoesDeBarra {
  int quantidade = ILIMITADO;
  double refile_inicial = 0.0;
  double refile_final = 0.0;
  bool sobra = false;
  ProfilePtr perfil = nullptr;
};

inline BarPtr barra(double comprimento, OpcoesDeBarra o = {}) {
  BarCampos c;
  c.comprimento_mm = comprimento;
  c.quantidade = o.quantidade;
  c.refile_inicial_mm = o.refile_inicial;
  c.refile_final_mm = o.refile_final;
  c.eh_sobra = o.sobra;
  c.perfil = std::move(o.perfil);
  return Bar::criar(c);
}

inline LinearConfig config(double serra = 3.0, NestingQuality qualidade = NestingQuality::EQUILIBRADA) {
  LinearConfigCampos c;
  c.espessura_serra_mm = serra;
  c.qualidade = qualidade;
  return LinearConfig(c);
}

}  // namespace ravelin::teste
