#pragma once
// Who waits, on this thread, for the tool paths being made. A worker sets a scope around its
// work: the generator asks it at each contour whether the work is still wanted and tells it
// how far the sheet is, so a sheet of thousands of holes is given up within a contour and
// its progress is seen. Without a scope a tool path runs to its end.
#include <functional>

#include "core/exceptions.h"

namespace ravelin {

// Work given up because whoever asked for it no longer wants it (a newer change, a cancel).
class TrabalhoAbandonado : public RavelinError {
 public:
  explicit TrabalhoAbandonado(const std::string& mensagem = "Trabalho abandonado: há um pedido mais novo.")
      : RavelinError(mensagem) {}
};

class EscopoDoAndamento {
 public:
  using Abandonar = std::function<bool()>;
  // The sheet's number and the fraction of its contours done, from 0 to 1.
  using Relatar = std::function<void(int numero_chapa, double fracao)>;

  explicit EscopoDoAndamento(Abandonar abandonar, Relatar relatar = {});
  ~EscopoDoAndamento();
  EscopoDoAndamento(const EscopoDoAndamento&) = delete;
  EscopoDoAndamento& operator=(const EscopoDoAndamento&) = delete;

  // A scope inside another adds to it: its work is given up when either gives it up, and
  // both hear how far it is.
  bool abandonado() const { return (abandonar_ && abandonar_()) || (anterior_ && anterior_->abandonado()); }
  void relatar(int numero_chapa, double fracao) const {
    if (relatar_) relatar_(numero_chapa, fracao);
    if (anterior_) anterior_->relatar(numero_chapa, fracao);
  }

 private:
  Abandonar abandonar_;
  Relatar relatar_;
  EscopoDoAndamento* anterior_;
};

namespace andamento {
// The innermost scope of this thread; false without one.
bool abandonado();
// TrabalhoAbandonado when the work was given up.
void conferir();
void relatar(int numero_chapa, double fracao);
}  // namespace andamento

// Called as each tool path begins to be made. The interface layer sets it: its tests fail
// when a tool path is made on the interface thread. Null: nothing is called.
void definir_vigia_do_percurso(void (*vigia)());
void vigiar_percurso();

}  // namespace ravelin
