// Program entry. The graphical interface is not part of this build yet: the program
// starts its log, says so and ends.
#include <cstdio>
#include <string>

#include "core/log.h"
#include "core/pacote.h"

int main() {
  using namespace ravelin;
  obter_logger("ravelin").info(std::string(app_name) + " " + std::string(version) + " iniciando");
  std::fputs("A interface gráfica do Ravelin ainda não está disponível nesta versão.\n", stdout);
  return 0;
}
