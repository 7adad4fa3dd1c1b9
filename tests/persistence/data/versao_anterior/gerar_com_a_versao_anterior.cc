// Writes grade.ravelin and ravelin.db with the previous version's own code (commit d5291d9), as
// that version saved them: a plate with a grille of 800 long slanted slots, a plain part, a sheet and
// a plan with both. Built against that version's sources and libraries, never by this tree:
//   g++ -std=c++20 -I<anterior>/src gerar_com_a_versao_anterior.cc <its persistence, security and
//   core libraries> -lgeos_c -lpolyclipping -lsqlite3 -lzip -lfmt -lcrypto -lutf8proc
//   XDG_DATA_HOME=<pasta> ./gerar <pasta de saída>   (migrations beside it as that version wants)
#include <filesystem>
#include <iostream>

#include "core/project.h"
#include "persistence/database.h"
#include "persistence/dados.h"
#include "persistence/migracoes.h"
#include "persistence/project_file.h"
#include "persistence/repositorios.h"

using namespace ravelin;

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::filesystem::path saida = argv[1];
  definir_diretorio_migracoes(std::filesystem::path(argv[2]));
  // 800 parallel slots 1 mm wide, each leaning 1000 mm over its 960 mm height, 1.2 mm apart.
  Contour placa{{0, 0}, {2000, 0}, {2000, 1000}, {0, 1000}};
  std::vector<Contour> rasgos;
  for (int i = 0; i < 800; ++i) {
    const double x = 20 + i * 1.2;
    rasgos.push_back({{x, 20}, {x + 1, 20}, {x + 1001, 980}, {x + 1000, 980}});
  }
  PartPtr grade = Part::criar({.nome = "Grade 800 rasgos", .geometry = make_polygon(placa, rasgos), .quantidade = 1});
  PartPtr tampa = Part::retangular("Tampa", 300, 200, {.quantidade = 2});
  SheetPtr chapa = Sheet::criar({.largura_mm = 3000, .altura_mm = 1500, .espessura_mm = 2, .quantidade = 4, .nome = "Chapa 3000"});
  SheetPtr sem_estoque = Sheet::criar({.largura_mm = 2000, .altura_mm = 1000, .espessura_mm = 2, .quantidade = 0});
  Project p;
  p.nome = "Grade perfurada";
  p.parts = {grade, tampa};
  p.sheets = {chapa, sem_estoque};
  NestingResult r;
  r.layouts = {Layout{.sheet = chapa,
                      .placements = {Placement(grade, 10, 10), Placement(tampa, 2020, 10), Placement(tampa, 2020, 220)},
                      .numero = 1}};
  r.estrategia = "irregular";
  r.config = p.config;
  p.result = r;
  arquivo_projeto::gravar(p, saida / "grade.ravelin");

  Database banco(url_sqlite(saida / "ravelin.db"));
  banco.criar_schema();
  banco.transacao([&](Sessao& s) {
    SheetRepository(s).salvar(chapa);
    SheetRepository(s).salvar(sem_estoque);
    ProjectRepository(s).salvar(p);
  });
  std::cout << "furos " << grade->furos() << "\n";
  return 0;
}
