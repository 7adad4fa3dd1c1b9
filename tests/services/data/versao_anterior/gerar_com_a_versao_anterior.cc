// Writes oficina_antiga.nc and oficina_antiga.plt with the previous version's own code (commit
// d5291d9): that version opens oficina_antiga.ravelin in an empty store and exports its plan as
// G-code and HPGL, as a shop that kept the files would have them; then it loads ravelin.sql
// into a store of its own and exports project 1 into da_loja/, which must be the same bytes.
// Built against that version's sources and Release libraries, never by this tree:
//   A=<anterior>; L=$A/build/rel/src
//   g++ -std=c++20 -O1 -I$A/src gerar_com_a_versao_anterior.cc -Wl,--start-group
//     $L/services/libravelin_services.a $L/reporting/libravelin_reporting.a
//     $L/updates/libravelin_updates.a $L/exporters/libravelin_exporters.a
//     $L/importers/libravelin_importers.a $L/persistence/libravelin_persistence.a
//     $L/nesting/libravelin_nesting.a $L/linear/libravelin_linear.a
//     $L/security/libravelin_security.a $L/core/libravelin_core.a -Wl,--end-group
//     -lgeos_c -lpolyclipping -lsqlite3 -lzip -lfmt -lcrypto -lssl -lcurl -lutf8proc -lpugixml
//     -ltomlplusplus -ldl -o gerar
//   XDG_DATA_HOME=<pasta> ./gerar <esta pasta> <pasta de saída> $A/src/persistence/migrations
//   cp <pasta de saída>/oficina_antiga.{nc,plt} .   (da_loja/ holds the same bytes: cmp them)
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "core/project.h"
#include "persistence/dados.h"
#include "persistence/database.h"
#include "persistence/migracoes.h"
#include "persistence/sqlite/conexao.h"
#include "services/export_service.h"
#include "services/project_service.h"

using namespace ravelin;

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "uso: gerar <pasta dos dados> <pasta de saída> <migrações>\n";
    return 2;
  }
  const std::filesystem::path dados = argv[1], saida = argv[2];
  definir_diretorio_migracoes(std::filesystem::path(argv[3]));
  const ExportService servico;
  const auto exportar = [&](const Project& p, const std::filesystem::path& pasta) {
    for (const char* formato : {"gcode", "hpgl"})
      for (const auto& escrito : servico.exportar_projeto(p, formato, pasta / "oficina_antiga"))
        std::cout << escrito.string() << "\n";
  };

  // The export reads the machine's chart from the store: an empty one, as in the test.
  const std::filesystem::path vazia = saida / "vazia", da_loja = saida / "da_loja";
  std::filesystem::create_directories(vazia);
  obter_database(url_sqlite(vazia / "ravelin.db"))->criar_schema();
  exportar(ProjectService().abrir_arquivo(dados / "oficina_antiga.ravelin").projeto, saida);
  resetar_database();

  std::filesystem::create_directories(da_loja);
  std::ifstream f(dados / "ravelin.sql", std::ios::binary);
  const std::string sql{std::istreambuf_iterator<char>(f), {}};
  sqlite::Conexao::abrir((da_loja / "ravelin.db").string())->executar(sql);
  obter_database(url_sqlite(da_loja / "ravelin.db"))->criar_schema();
  exportar(ProjectService().abrir(1), da_loja);
  resetar_database();
  return 0;
}
