// Writes ravelin.db with the previous version's own code (commit eae4b3a, store revision 0004), as
// that version saved it: two parts in the list, the earlier record of an edited part that only
// the plan's placements use, a sheet in stock, a plan of two placements that left one unit
// without place, and the job's first confirmation. Built against that version's sources and
// libraries, never by this tree:
//   g++ -std=c++20 -I<anterior>/src gerar_com_a_versao_anterior.cc <its persistence, security and
//   core libraries> -lgeos_c -lpolyclipping -lsqlite3 -lzip -lfmt -lcrypto -lutf8proc
//   ./gerar <pasta de saída> <its migrations folder>
#include <filesystem>
#include <iostream>

#include "core/project.h"
#include "persistence/database.h"
#include "persistence/dados.h"
#include "persistence/padroes.h"
#include "persistence/migracoes.h"
#include "persistence/repositorios.h"

using namespace ravelin;

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::filesystem::path saida = argv[1];
  definir_diretorio_migracoes(std::filesystem::path(argv[2]));
  PartPtr porta_antiga = Part::retangular("Porta", 700, 400, {.quantidade = 3});
  PartPtr porta = Part::retangular("Porta", 720, 400, {.quantidade = 3});  // edited after the run
  PartPtr tampa = Part::retangular("Tampa", 300, 200, {.quantidade = 1});
  SheetPtr chapa = Sheet::criar({.largura_mm = 1500, .altura_mm = 1000, .espessura_mm = 15, .quantidade = 4, .nome = "MDF 15"});
  Project p;
  p.nome = "Armário";
  p.parts = {porta, tampa};
  p.sheets = {chapa};
  NestingResult r;
  r.layouts = {Layout{.sheet = chapa,
                      .placements = {Placement(porta_antiga, 10, 10), Placement(porta_antiga, 10, 420)},
                      .numero = 1,
                      .gerado_em = esquema::data_hora_de_texto("2026-03-05 14:00:00.000000")}};
  r.nao_posicionadas = {{.part = porta_antiga, .quantidade = 1, .motivo = "Sem chapa disponível"}};
  r.estrategia = "irregular";
  r.config = p.config;
  r.confirmado_em = esquema::data_hora_de_texto("2026-03-05 14:07:00.000000");
  p.result = r;

  Database banco(url_sqlite(saida / "ravelin.db"));
  banco.criar_schema();
  banco.transacao([&](Sessao& s) {
    SheetRepository(s).salvar(chapa);
    ProjectRepository(s).salvar(p);
  });
  banco.fechar();
  return 0;
}
