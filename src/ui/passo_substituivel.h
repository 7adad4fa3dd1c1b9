#pragma once
// A step that tests answer in place of a modal box or a picker: the default until replaced,
// and back to the default when replaced by an empty function.
#include <utility>

namespace ravelin {

template <class F>
class PassoSubstituivel {
 public:
  explicit PassoSubstituivel(F padrao) : padrao_(padrao), atual_(std::move(padrao)) {}

  // Returns the step it replaced.
  F definir(F passo) {
    F anterior = std::move(atual_);
    atual_ = passo ? std::move(passo) : padrao_;
    return anterior;
  }

  const F& atual() const { return atual_; }

 private:
  F padrao_;
  F atual_;
};

}  // namespace ravelin
