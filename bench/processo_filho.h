#pragma once
// Runs a program (a fixed argv, no shell) with its standard output captured, so that a
// benchmark measures each case in a process of its own.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace ravelin::bench {

// What it printed, and its resource use in `uso` when given; nothing when it could not be
// started or did not end with status 0.
inline std::optional<std::string> saida_de(const std::vector<std::string>& argv, rusage* uso = nullptr) {
  int tubo[2];
  if (pipe(tubo) != 0) return std::nullopt;
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, tubo[1], 1);
  posix_spawn_file_actions_addclose(&acoes, tubo[0]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int erro = posix_spawnp(&pid, args[0], &acoes, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  close(tubo[1]);
  if (erro != 0) {
    close(tubo[0]);
    return std::nullopt;
  }
  std::string saida;
  char bloco[256];
  for (ssize_t n; (n = read(tubo[0], bloco, sizeof bloco)) > 0;) saida.append(bloco, static_cast<std::size_t>(n));
  close(tubo[0]);
  int estado = 0;
  rusage proprio{};
  if (wait4(pid, &estado, 0, uso ? uso : &proprio) != pid || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
    return std::nullopt;
  return saida;
}

}  // namespace ravelin::bench
