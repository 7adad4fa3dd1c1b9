#include "security/escrita_atomica.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "security/restricao.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void falhar(const char* passo, const fs::path& caminho, int erro) {
  throw fs::filesystem_error(passo, caminho, std::error_code(erro, std::generic_category()));
}

constexpr std::size_t TAMANHO_ALEATORIO = 12;
constexpr char DIGITOS[] = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string parte_aleatoria() {
  std::random_device fonte;
  std::string parte;
  for (std::size_t i = 0; i < TAMANHO_ALEATORIO; ++i) parte += DIGITOS[fonte() % 36];
  return parte;
}

// "." + the target's name + "." + the random part + ".tmp": the temporary names of this target.
bool eh_temporario_de(const std::string& nome, const std::string& alvo) {
  const std::string inicio = "." + alvo + ".", fim = ".tmp";
  if (nome.size() != inicio.size() + TAMANHO_ALEATORIO + fim.size() || !nome.starts_with(inicio) ||
      !nome.ends_with(fim))
    return false;
  return nome.find_first_not_of(DIGITOS, inicio.size()) == inicio.size() + TAMANHO_ALEATORIO;
}

bool mesmo_arquivo(int fd, const fs::path& caminho) {
  struct stat aberto {}, nomeado {};
  return ::fstat(fd, &aberto) == 0 && ::lstat(caminho.c_str(), &nomeado) == 0 && aberto.st_dev == nomeado.st_dev &&
         aberto.st_ino == nomeado.st_ino;
}

// A writer holds an advisory lock on its temporary file while it writes; a leftover of a
// killed writer is held by nobody.
enum class Sobra { AUSENTE, REMOVIDA, EM_USO, INDEFINIDA };

// Removes the temporary file at `caminho` unless a live writer holds it. INDEFINIDA: it cannot
// be told (not ours, not a plain file, no locks on this file system) and it is left alone.
Sobra remover_se_abandonado(const fs::path& caminho) {
  const int fd = ::open(caminho.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Sobra::AUSENTE : Sobra::INDEFINIDA;
  struct stat st {};
  Sobra sobra = Sobra::INDEFINIDA;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) sobra = Sobra::EM_USO;
    } else if (mesmo_arquivo(fd, caminho) && ::unlink(caminho.c_str()) == 0) {
      sobra = Sobra::REMOVIDA;  // unlinked while locked, so never a writer's that came after
    }
  }
  ::close(fd);
  return sobra;
}

// Locks a new temporary; false when a removal of leftovers took it between its creation and
// the lock, and the writer must create another.
bool travar(int fd, const fs::path& temporario) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;  // no locks here: go on
  return mesmo_arquivo(fd, temporario);
}

// Created exclusively and locked, for the owner alone unless `so_do_dono` is off: nobody else
// can take it. `criado` names it only once it is ours, so that a failure never removes another's
// file.
int criar_temporario(const fs::path& pasta, const fs::path& alvo, const std::string& nome_fixo, bool so_do_dono,
                     fs::path& criado) {
  fs::path temporario;
  for (int tentativa = 0;; ++tentativa) {
    if (nome_fixo.empty()) {
      std::string nome(1, '.');  // appended, not prefixed: gcc 12 warns on "." + std::string
      nome.append(alvo.filename().string()).append(1, '.').append(parte_aleatoria()).append(".tmp");
      temporario = pasta / nome;
    } else {
      temporario = pasta / nome_fixo;
      // A live writer's file under that name is not taken from it.
      const Sobra sobra = remover_se_abandonado(temporario);
      if (sobra == Sobra::EM_USO) falhar("criar arquivo temporario", temporario, EBUSY);
      // Unlinked first, so that not even a link planted under that name is followed.
      if (sobra == Sobra::INDEFINIDA && ::unlink(temporario.c_str()) != 0 && errno != ENOENT)
        falhar("remover arquivo temporario", temporario, errno);
    }
    int fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, so_do_dono ? 0600 : 0666);
    if (fd >= 0) {
      if (so_do_dono) ::fchmod(fd, 0600);  // whatever the umask left out, the owner must be able to read it
      if (travar(fd, temporario)) {
        criado = temporario;
        return fd;
      }
      ::close(fd);
      if (tentativa >= 100) falhar("travar arquivo temporario", temporario, EBUSY);
      continue;
    }
    if (errno != EEXIST || tentativa >= 100) falhar("criar arquivo temporario", temporario, errno);
  }
}

// What killed writers of this target left behind; a live writer's file stays.
void remover_abandonados(const fs::path& pasta, const fs::path& alvo) {
  const std::string nome = alvo.filename().string();
  std::error_code ec;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
    if (eh_temporario_de(it->path().filename().string(), nome)) remover_se_abandonado(it->path());
}

std::mutex trava_da_gravacao;
GravacaoDeBytes gravacao_substituta;

long gravar_no_sistema(int fd, const char* bytes, std::size_t tamanho) { return ::write(fd, bytes, tamanho); }

GravacaoDeBytes gravacao_atual() {
  std::lock_guard lock(trava_da_gravacao);
  return gravacao_substituta ? gravacao_substituta : GravacaoDeBytes(gravar_no_sistema);
}

void gravar_tudo(int fd, std::string_view bytes, const fs::path& temporario) {
  const GravacaoDeBytes gravar = gravacao_atual();
  while (!bytes.empty()) {
    const long n = gravar(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      falhar("gravar", temporario, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd) != 0) falhar("sincronizar", temporario, errno);
}

// The rename itself must survive a power cut too.
void sincronizar_pasta(const fs::path& pasta) {
  int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::error_code renomear_no_sistema(const fs::path& de, const fs::path& para) {
  if (std::rename(de.c_str(), para.c_str()) != 0) return {errno, std::generic_category()};
  return {};
}

// The mode of the file about to be replaced, which its new content keeps; a new file keeps
// what the umask (or the folder's default access list) left of the creation's mode.
void herdar_modo(int fd, const fs::path& alvo) {
  struct stat st {};
  if (::stat(alvo.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 0777);
}

bool recusa_de_permissao(const std::error_code& ec) {
  return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted;
}

// Deletes the temporary file unless it has taken the target's name; the lock, held by a
// second descriptor, goes last.
struct Limpeza {
  fs::path caminho;
  int fd = -1;
  int trava = -1;
  bool ativa = true;
  ~Limpeza() {
    if (fd >= 0) ::close(fd);
    if (ativa && !caminho.empty()) ::unlink(caminho.c_str());
    if (trava >= 0) ::close(trava);
  }
};

}  // namespace

GravacaoDeBytes substituir_gravacao(GravacaoDeBytes gravacao) {
  std::lock_guard lock(trava_da_gravacao);
  return std::exchange(gravacao_substituta, std::move(gravacao));
}

fs::path escrever_atomico(const fs::path& caminho, std::string_view conteudo, const OpcoesEscritaAtomica& opcoes) {
  fs::path pasta = caminho.parent_path();
  if (pasta.empty()) pasta = ".";
  fs::create_directories(pasta);

  Limpeza temporario;
  temporario.fd = criar_temporario(pasta, caminho, opcoes.nome_temporario, opcoes.so_do_dono, temporario.caminho);
  if (!opcoes.so_do_dono) herdar_modo(temporario.fd, caminho);
  // A second descriptor shares the lock, which must outlive the checked close below.
  temporario.trava = ::fcntl(temporario.fd, F_DUPFD_CLOEXEC, 0);
  if (temporario.trava < 0) falhar("travar arquivo temporario", temporario.caminho, errno);
  gravar_tudo(temporario.fd, conteudo, temporario.caminho);
  int fd = temporario.fd;
  temporario.fd = -1;
  if (::close(fd) != 0) falhar("fechar", temporario.caminho, errno);

  if (opcoes.restrito) restringir_ao_usuario(temporario.caminho, false);

  const auto& renomear = opcoes.renomear ? opcoes.renomear : renomear_no_sistema;
  const int tentativas = opcoes.tentativas < 1 ? 1 : opcoes.tentativas;
  for (int tentativa = 1;; ++tentativa) {
    std::error_code ec = renomear(temporario.caminho, caminho);
    if (!ec) break;
    if (!recusa_de_permissao(ec)) throw fs::filesystem_error("substituir", temporario.caminho, caminho, ec);
    std::chrono::duration<double> espera(0.05 * tentativa);
    if (opcoes.esperar)
      opcoes.esperar(espera);
    else
      std::this_thread::sleep_for(espera);
    if (tentativa >= tentativas) throw fs::filesystem_error("substituir", temporario.caminho, caminho, ec);
  }
  temporario.ativa = false;
  sincronizar_pasta(pasta);
  remover_abandonados(pasta, caminho);
  return caminho;
}

fs::path escrever_atomico(const fs::path& caminho, std::span<const std::uint8_t> conteudo,
                          const OpcoesEscritaAtomica& opcoes) {
  std::string_view bytes(reinterpret_cast<const char*>(conteudo.data()), conteudo.size());
  return escrever_atomico(caminho, bytes, opcoes);
}

}  // namespace ravelin
