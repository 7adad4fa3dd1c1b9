#pragma once
// The message of the error (a ValidationError unless named) that a call raises, so that
// tables of refused inputs can compare texts; "" when nothing was raised.
#include <string>

#include "core/exceptions.h"

namespace ravelin {

template <class E = ValidationError, class F>
std::string mensagem_de_recusa(F&& construir) {
  try {
    construir();
  } catch (const E& e) {
    return e.what();
  }
  return "";
}

}  // namespace ravelin
