/*
 * Starts a program found through PATH, waits for it to end and returns its exit code with all it
 * printed. Output goes through a temporary file, read after the child has ended, so a long report
 * cannot block on a full pipe. The status stays -1 when the start reports an error or a signal
 * ends the program.
 */
#pragma once
// Runs an outside checker (qpdf, poppler) on a file the tests wrote.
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

struct Saida {
  int status = -1;
  std::string texto;  // standard output and standard error together
};

// Fixed argv, no shell.
inline Saida rodar(std::vector<std::string> argumentos) {
  namespace fs = std::filesystem;
  const fs::path saida = fs::temp_directory_path() / ("ravelin_pdf_saida_" + std::to_string(getpid()) + ".txt");
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order added: standard error must be copied after standard output
  // already points to the file.
  posix_spawn_file_actions_adddup2(&acoes, 1, 2);
  std::vector<char*> argv;
  // The pointers refer to the strings of the by-value parameter, which live until the return.
  for (auto& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int erro = posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  Saida s;
  if (erro == 0) {
    int estado = 0;
    if (waitpid(pid, &estado, 0) == pid) s.status = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    std::ifstream f(saida, std::ios::binary);
    s.texto.assign(std::istreambuf_iterator<char>(f), {});
  }
  fs::remove(saida);
  return s;
}

}  // namespace ravelin::teste
