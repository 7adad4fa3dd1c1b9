#pragma once
#include <string>

namespace ravelin {

// The parts one after another in one text. For a text that starts with a literal before a
// computed one: GCC 12 at -O3 misreads "literal" + <temporary string> as an overlapping copy
// (-Wrestrict), and appending to one string is never misread.
template <class... Partes>
std::string concatenar(const Partes&... partes) {
  std::string out;
  (out += ... += partes);
  return out;
}

}  // namespace ravelin
