#pragma once
// Runs a checker program (a fixed argv, no shell: file names never pass through one) and
// returns its exit status and what it printed on standard output (and standard error,
// unless `so_saida` asks to drop it).
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace ravelin::teste {

struct SaidaDoPrograma {
  int status = -1;  // -1: the program could not be run
  std::string texto;
};

inline SaidaDoPrograma rodar_programa(const std::vector<std::string>& argv, const std::filesystem::path& saida,
                                      bool so_saida = false) {
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (so_saida)
    posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
  else
    posix_spawn_file_actions_adddup2(&acoes, 1, 2);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int erro = posix_spawnp(&pid, args[0], &acoes, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  SaidaDoPrograma s;
  if (erro != 0) return s;
  int estado = 0;
  pid_t fim = 0;
  do fim = waitpid(pid, &estado, 0);
  while (fim == -1 && errno == EINTR);
  std::ifstream f(saida, std::ios::binary);
  s.texto.assign(std::istreambuf_iterator<char>(f), {});
  if (fim != pid) return s;
  if (WIFEXITED(estado))
    s.status = WEXITSTATUS(estado);
  else if (WIFSIGNALED(estado))
    s.texto += "\n[terminado pelo sinal " + std::to_string(WTERMSIG(estado)) + "]\n";
  return s;
}

// The system interpreter, whose modules are Debian's (python3-ezdxf); not the first on PATH.
inline constexpr const char* PYTHON_DO_SISTEMA = "/usr/bin/python3";

// A G-code program as the rs274 interpreter reads it (status 0: read to its end). The
// interpreter keeps files under HOME, so each run gets `casa` as its own home.
inline SaidaDoPrograma ler_com_rs274(const std::filesystem::path& programa, const std::filesystem::path& casa) {
  std::filesystem::create_directories(casa);
  std::ofstream(casa / "ferramentas.tbl") << "T1 P1 D0.23622047 Z0 ;\n";
  return rodar_programa({"env", "HOME=" + casa.string(), "rs274", "-g", "-t", (casa / "ferramentas.tbl").string(),
                         programa.string()},
                        casa / "saida.txt", true);
}

// ezdxf's audit of a DXF file: status 0 when it finds no error; prints errors and fixes.
inline SaidaDoPrograma auditar_dxf(const std::filesystem::path& arquivo, const std::filesystem::path& saida) {
  return rodar_programa({PYTHON_DO_SISTEMA, "-c",
                         "import sys, ezdxf\nd = ezdxf.readfile(sys.argv[1])\na = d.audit()\n"
                         "print(len(a.errors), len(a.fixes))\nsys.exit(1 if a.has_errors else 0)",
                         arquivo.string()},
                        saida);
}

}  // namespace ravelin::teste
