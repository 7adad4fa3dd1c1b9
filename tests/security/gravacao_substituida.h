#pragma once
// The atomic writer's write call replaced while this lives, so that a test can have the disk
// refuse (full, read-only) wherever a writer goes through it.
#include <utility>

#include "security/escrita_atomica.h"

namespace ravelin::teste {

class GravacaoSubstituida {
 public:
  explicit GravacaoSubstituida(GravacaoDeBytes gravacao) : anterior_(substituir_gravacao(std::move(gravacao))) {}
  ~GravacaoSubstituida() { substituir_gravacao(std::move(anterior_)); }
  GravacaoSubstituida(const GravacaoSubstituida&) = delete;
  GravacaoSubstituida& operator=(const GravacaoSubstituida&) = delete;

 private:
  GravacaoDeBytes anterior_;
};

}  // namespace ravelin::teste
