#pragma once
// All-or-nothing file writing: a temporary file beside the target, forced to disk, then one
// rename over the target. Whatever interrupts it, the target holds the old or the new bytes.
// Each writer holds an advisory lock (flock) on its temporary file while it writes, and a
// successful write removes the temporaries of the same target that nobody holds: what writers
// killed on the way left behind. Concurrent writers keep their own.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace ravelin {

struct OpcoesEscritaAtomica {
  bool restrito = false;  // restrict the new content to the user before it takes the name
  // Readable and writable by the owner alone. Off for a document that others may share: it
  // keeps the mode of the file it replaces, and a new one gets the user's default (umask).
  bool so_do_dono = true;
  int tentativas = 3;     // rename tries when the system refuses it for lack of permission
  // A fixed name in the target's folder for the temporary file, in place of a hidden random
  // one; a file left under that name by an earlier attempt is replaced, and one that a live
  // writer holds is an error (EBUSY).
  std::string nome_temporario{};
  // Seams for tests: the rename and the wait between refused tries.
  std::function<std::error_code(const std::filesystem::path& de, const std::filesystem::path& para)> renomear{};
  std::function<void(std::chrono::duration<double>)> esperar{};
};

// A seam for tests of every writer that goes through here (the project file, the exports):
// the system call that writes the temporary file's bytes, as write(2) answers (the count
// written, or -1 with errno set). An empty function puts the system's back; the one it
// replaces is returned. Not for concurrent use with writes in flight.
using GravacaoDeBytes = std::function<long(int fd, const char* bytes, std::size_t tamanho)>;
GravacaoDeBytes substituir_gravacao(GravacaoDeBytes gravacao);

// Writes `conteudo` (text is UTF-8 already, bytes go unchanged) and returns the target.
// Raises std::filesystem::filesystem_error of the failing step; leaves no temporary file.
std::filesystem::path escrever_atomico(const std::filesystem::path& caminho, std::string_view conteudo,
                                       const OpcoesEscritaAtomica& opcoes = {});
std::filesystem::path escrever_atomico(const std::filesystem::path& caminho,
                                       std::span<const std::uint8_t> conteudo,
                                       const OpcoesEscritaAtomica& opcoes = {});

}  // namespace ravelin
