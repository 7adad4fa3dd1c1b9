#pragma once
// Start-up hardening against foreign code being loaded into the process.
#include <string>
#include <vector>

namespace ravelin {

// Applies the measures once per process and returns the texts of those that took effect;
// later calls return the first list and do nothing else. Never raises.
std::vector<std::string> blindar_processo();

namespace detalhe {
// Forgets the memo so that the next call applies the measures again (tests only).
void redefinir_blindagem();
}  // namespace detalhe

}  // namespace ravelin
