#include "security/escrita_atomica.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "security/restricao.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void falhar(const char* passo, const fs::path& caminho, int erro) {
  throw fs::filesystem_error(passo, caminho, std::error_code(erro, std::generic_category()));
}

std::string parte_aleatoria() {
  static constexpr char digitos[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device fonte;
  std::string parte;
  for (int i = 0; i < 12; ++i) parte += digitos[fonte() % 36];
  return parte;
}

// Created exclusively and for the owner alone: nobody else can have it open or read it.
int criar_temporario(const fs::path& pasta, const fs::path& alvo, const std::string& nome_fixo, fs::path& temporario) {
  for (int tentativa = 0;; ++tentativa) {
    if (nome_fixo.empty()) {
      temporario = pasta / ("." + alvo.filename().string() + "." + parte_aleatoria() + ".tmp");
    } else {
      temporario = pasta / nome_fixo;
      // Unlinked first, so that not even a link planted under that name is followed.
      if (::unlink(temporario.c_str()) != 0 && errno != ENOENT) falhar("remover arquivo temporario", temporario, errno);
    }
    int fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::fchmod(fd, 0600);  // whatever the umask left out, the owner must be able to read it
      return fd;
    }
    if (errno != EEXIST || tentativa >= 100) falhar("criar arquivo temporario", temporario, errno);
  }
}

void gravar_tudo(int fd, std::string_view bytes, const fs::path& temporario) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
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

bool recusa_de_permissao(const std::error_code& ec) {
  return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted;
}

// Deletes the temporary file unless it has taken the target's name.
struct Limpeza {
  fs::path caminho;
  int fd = -1;
  bool ativa = true;
  ~Limpeza() {
    if (fd >= 0) ::close(fd);
    if (ativa) ::unlink(caminho.c_str());
  }
};

}  // namespace

fs::path escrever_atomico(const fs::path& caminho, std::string_view conteudo, const OpcoesEscritaAtomica& opcoes) {
  fs::path pasta = caminho.parent_path();
  if (pasta.empty()) pasta = ".";
  fs::create_directories(pasta);

  Limpeza temporario;
  temporario.fd = criar_temporario(pasta, caminho, opcoes.nome_temporario, temporario.caminho);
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
  return caminho;
}

fs::path escrever_atomico(const fs::path& caminho, std::span<const std::uint8_t> conteudo,
                          const OpcoesEscritaAtomica& opcoes) {
  std::string_view bytes(reinterpret_cast<const char*>(conteudo.data()), conteudo.size());
  return escrever_atomico(caminho, bytes, opcoes);
}

}  // namespace ravelin
