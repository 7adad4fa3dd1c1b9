/*
 * Keeps a chain of scopes for each thread: constructing one makes it the innermost and destroying
 * it restores the one before, so scopes must end in reverse order on the thread that made them.
 */
#include "exporters/andamento.h"

#include <atomic>
#include <utility>

namespace ravelin {

namespace {

thread_local EscopoDoAndamento* escopo_atual = nullptr;
std::atomic<void (*)()> vigia{nullptr};

}  // namespace

EscopoDoAndamento::EscopoDoAndamento(Abandonar abandonar, Relatar relatar)
    : abandonar_(std::move(abandonar)), relatar_(std::move(relatar)), anterior_(escopo_atual) {
  escopo_atual = this;
}

EscopoDoAndamento::~EscopoDoAndamento() { escopo_atual = anterior_; }

namespace andamento {

bool abandonado() { return escopo_atual && escopo_atual->abandonado(); }

void conferir() {
  if (abandonado()) throw TrabalhoAbandonado();
}

void relatar(int numero_chapa, double fracao) {
  if (escopo_atual) escopo_atual->relatar(numero_chapa, fracao);
}

}  // namespace andamento

void definir_vigia_do_percurso(void (*nova)()) { vigia.store(nova); }

void vigiar_percurso() {
  // Loaded once, so a change to null cannot fall between the test and the call.
  if (auto* v = vigia.load()) v();
}

}  // namespace ravelin
