// Plain runner: the time each program's header and report promise, against the program's own
// moves as an independent reader sums them (scripts/conferir_tempos.py: LinuxCNC's trace where
// it reads the dialect, else the program's words).
//   tempo_dos_programas PASTA [--so NOME]
// A workshop sheet (bench/tempo_dos_programas.h) cut by routers of 3.175, 6 and 12.7 mm, plasma
// at 1.5, laser at 0.2 and waterjet at 0.8, under software and controller compensation, without
// and with holding tabs (micro-joints on a beam), is written in every dialect of its process
// under PASTA/CASO/; so is a plasma torch whose height control is on (a program LinuxCNC does
// not read) and a plasma and a laser whose lead-ins are cut at half the feed. The checker's lines (one per program, the largest difference per case) and
// its exit status are this runner's; a program that cannot be written is a fault. --so runs the
// cases whose name contains the text.
#include <cstdio>
#include <string>
#include <vector>

#include "tempo_dos_programas.h"

using namespace ravelin;

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--so")) {
    std::fprintf(stderr, "uso: tempo_dos_programas PASTA [--so NOME]\n");
    return 2;
  }
  const std::filesystem::path saida = argv[1];
  const std::string so = argc == 4 ? argv[3] : "";
  std::vector<bench::CasoDeTempo> casos;
  for (KerfCompensationMode modo : {KerfCompensationMode::SOFTWARE, KerfCompensationMode::MAQUINA})
    for (bool abas : {false, true}) {
      for (double d : {3.175, 6.0, 12.7}) casos.push_back({{ProcessType::ROUTER_CNC, d, modo}, abas});
      casos.push_back({{ProcessType::PLASMA, 1.5, modo}, abas});
      casos.push_back({{ProcessType::LASER, 0.2, modo}, abas});
      casos.push_back({{ProcessType::WATERJET, 0.8, modo}, abas});
    }
  const Parametros rampa{{"fracao_avanco_lead", 0.5}};
  casos.push_back({{ProcessType::PLASMA, 1.5, KerfCompensationMode::SOFTWARE},
                   true,
                   {{"usar_thc", true},
                    {"codigo_thc_liga", std::string("M10")},
                    {"codigo_thc_desliga", std::string("M11")},
                    {"fracao_avanco_lead", 0.5}},
                   "_thc_rampa"});
  casos.push_back({{ProcessType::PLASMA, 1.5, KerfCompensationMode::MAQUINA}, false, rampa, "_rampa"});
  casos.push_back({{ProcessType::LASER, 0.2, KerfCompensationMode::MAQUINA}, true, rampa, "_rampa"});
  std::vector<std::string> conferir{"/usr/bin/python3", RAVELIN_SOURCE_ROOT "/scripts/conferir_tempos.py"};
  int recusas = 0;
  for (const bench::CasoDeTempo& caso : casos) {
    const std::string nome = caso.nome();
    if (!so.empty() && nome.find(so) == std::string::npos) continue;
    for (const bench::ProgramaDeTempo& p :
         bench::escrever_tempos(saida / nome, nome, caso, bench::dialetos_do_processo(caso.corte.processo)))
      if (!p.recusa.empty()) {
        ++recusas;
        std::printf("caso=%s RECUSA %s: %s\n", nome.c_str(), p.dialeto.c_str(), p.recusa.c_str());
      }
    conferir.push_back((saida / nome).string());
  }
  std::fflush(stdout);
  const int status = bench::rodar(conferir);
  std::printf("recusas=%d conferencia=%d\n", recusas, status);
  return recusas == 0 && status == 0 ? 0 : 1;
}
