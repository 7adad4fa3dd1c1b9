#pragma once
// The message of the ValidationError that a construction raises, so that tables of refused
// inputs can compare texts; "" when nothing was raised.
#include <string>

#include "core/exceptions.h"

namespace ravelin {

template <class F>
std::string mensagem_de_recusa(F&& construir) {
  try {
    construir();
  } catch (const ValidationError& e) {
    return e.what();
  }
  return "";
}

}  // namespace ravelin
