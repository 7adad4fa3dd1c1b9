#include "persistence/migracoes.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "core/assets.h"
#include "core/concatenar.h"
#include "core/log.h"
#include "persistence/banco_inutilizavel.h"
#include "persistence/sqlite/conexao.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

std::mutex trava_pasta;
std::optional<fs::path> pasta_definida;

fs::path procurar_pasta() {
  fs::path exe = pasta_do_executavel();
  std::vector<fs::path> candidatos{exe / "migrations", exe.parent_path() / "share" / "ravelin" / "migrations"};
  if (auto raiz = raiz_das_fontes(); !raiz.empty()) candidatos.push_back(raiz / "src" / "persistence" / "migrations");
  std::error_code ec;
  for (const auto& c : candidatos)
    if (fs::is_directory(c, ec)) return fs::absolute(c, ec).lexically_normal();
  return candidatos.front();
}

std::string ler_script(const fs::path& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  if (!f) throw std::runtime_error(concatenar("nao foi possivel ler ", arquivo.string()));
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

const std::string CRIAR_TABELA_REVISAO = concatenar("CREATE TABLE ", migracoes::TABELA_REVISAO,
                                         " (\n\trevisao VARCHAR(32) NOT NULL,\n\tCONSTRAINT pk_revisao_schema "
                                         "PRIMARY KEY (revisao)\n)");

void gravar_revisao(sqlite::Conexao& conexao, std::string_view revisao) {
  if (!conexao.tabela_existe(migracoes::TABELA_REVISAO)) conexao.executar(CRIAR_TABELA_REVISAO);
  conexao.executar(concatenar("DELETE FROM ", migracoes::TABELA_REVISAO));
  auto c = conexao.preparar(concatenar("INSERT INTO ", migracoes::TABELA_REVISAO, " (revisao) VALUES (?)"));
  c.ligar(1, revisao).executar();
}

std::mutex trava_testes;
migracoes::SondaDeEspaco sonda_definida;
std::function<void(std::string_view)> passo_definido;
using migracoes::FalhasDaPublicacao;
FalhasDaPublicacao falhas_definidas;

int falha_simulada(int FalhasDaPublicacao::*qual) {
  std::lock_guard lock(trava_testes);
  return falhas_definidas.*qual;
}

std::optional<std::uintmax_t> espaco_livre(const fs::path& pasta) {
  {
    std::lock_guard lock(trava_testes);
    if (sonda_definida) return sonda_definida(pasta);
  }
  struct statvfs st {};
  if (::statvfs(pasta.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uintmax_t>(st.f_bavail) * st.f_frsize;
}

void passo_da_copia(std::string_view passo) {
  std::function<void(std::string_view)> p;
  {
    std::lock_guard lock(trava_testes);
    p = passo_definido;
  }
  if (p) p(passo);
}

// "143 KB", "2.5 MB": what a person frees on a disk. The room needed is rounded up, the room
// there is down, so that the two never read alike while one falls short.
std::string tamanho_em_texto(std::uintmax_t bytes, bool para_cima) {
  const auto em = [&](double unidade, int casas) {
    const double escala = std::pow(10.0, casas);
    const double v = static_cast<double>(bytes) / unidade * escala;
    return (para_cima ? std::ceil(v) : std::floor(v)) / escala;
  };
  constexpr double KB = 1024.0, MB = KB * 1024.0, GB = MB * 1024.0;
  if (bytes < static_cast<std::uintmax_t>(MB)) return fmt::format("{:.0f} KB", em(KB, 0));
  if (bytes < static_cast<std::uintmax_t>(GB)) return fmt::format("{:.1f} MB", em(MB, 1));
  return fmt::format("{:.1f} GB", em(GB, 1));
}

std::string entre_aspas(const fs::path& p) { return concatenar("'", p.string(), "'"); }

BancoInutilizavel sem_espaco_para_copia(const fs::path& arquivo, std::uintmax_t necessario,
                                        std::optional<std::uintmax_t> livre) {
  const fs::path pasta = arquivo.parent_path();
  std::string falta = livre ? concatenar("só há ", tamanho_em_texto(*livre, false), " livres no disco")
                            : std::string("o disco não tem esse espaço livre");
  return BancoInutilizavel(
      ProblemaDoBanco::DISCO_CHEIO, pasta,
      concatenar("Não foi possível atualizar o banco de dados ", entre_aspas(arquivo),
                 " para esta versão do Ravelin: antes de atualizá-lo, o Ravelin grava uma cópia dele na pasta ",
                 entre_aspas(pasta), ", e a cópia precisa de ", tamanho_em_texto(necessario, true), ", mas ", falta,
                 "."));
}

std::uintmax_t tamanho_da_copia(sqlite::Conexao& conexao) {
  const auto numero = [&](const char* pragma) {
    auto v = conexao.consultar_valor(pragma);
    const auto* n = std::get_if<std::int64_t>(&v);
    return n && *n > 0 ? static_cast<std::uintmax_t>(*n) : std::uintmax_t{0};
  };
  return numero("PRAGMA page_count") * numero("PRAGMA page_size");
}

// "ravelin.db" at 0002: its copy is "ravelin-revisao-0002.db", or "ravelin-revisao-0002-2.db"
// and on when that name is taken; it is written as ".ravelin-revisao-0002.db.<random>.parcial".
std::string base_da_copia(const fs::path& arquivo) { return concatenar(arquivo.stem().string(), "-revisao-"); }

fs::path nome_da_copia(const fs::path& arquivo, std::string_view revisao, int n) {
  std::string nome = concatenar(base_da_copia(arquivo), revisao);
  if (n > 1) nome += concatenar("-", std::to_string(n));
  nome += arquivo.extension().string();
  return arquivo.parent_path() / nome;
}

constexpr std::string_view SUFIXO_TEMPORARIO = ".parcial";

bool eh_temporaria_nossa(const fs::path& arquivo, const std::string& nome) {
  const std::string prefixo = concatenar(".", base_da_copia(arquivo));
  if (!nome.starts_with(prefixo)) return false;
  for (const char* journal : {"", "-journal", "-wal", "-shm"})
    if (nome.ends_with(concatenar(SUFIXO_TEMPORARIO, journal))) return true;
  return false;
}

// What an interrupted copy leaves: its temporary files, and an empty file under a copy's name,
// the reservation of a file system without links (no copy is empty). Never a link to elsewhere.
bool eh_resto_de_copia(const fs::path& arquivo, const fs::directory_entry& e) {
  std::error_code ec;
  if (!fs::is_regular_file(e.symlink_status(ec))) return false;
  const std::string nome = e.path().filename().string();
  if (eh_temporaria_nossa(arquivo, nome)) return true;
  return nome.starts_with(base_da_copia(arquivo)) && nome.ends_with(arquivo.extension().string()) &&
         e.file_size(ec) == 0 && !ec;
}

// Created exclusively, readable by the owner alone: the copy is the user's, as the store is.
fs::path criar_temporaria(const fs::path& arquivo, std::string_view revisao) {
  std::random_device aleatorio;
  for (int tentativa = 0;; ++tentativa) {
    const std::string parte = fmt::format("{:08x}{:08x}", aleatorio(), aleatorio());
    const fs::path nome = arquivo.parent_path() / concatenar(".", nome_da_copia(arquivo, revisao, 1).filename().string(),
                                                            ".", parte, SUFIXO_TEMPORARIO);
    const int fd = ::open(nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return nome;
    }
    if (errno != EEXIST || tentativa > 100)
      throw std::system_error(errno, std::generic_category(), concatenar("nao foi possivel criar ", nome.string()));
  }
}

void sincronizar(const fs::path& caminho, int modo) {
  const int fd = ::open(caminho.c_str(), modo | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), concatenar("nao foi possivel abrir ", caminho.string()));
  const int r = ::fsync(fd);
  const int erro = errno;
  ::close(fd);
  if (r != 0) throw std::system_error(erro, std::generic_category(), concatenar("nao foi possivel sincronizar ", caminho.string()));
}

int renomear_sem_substituir(const fs::path& de, const fs::path& para) {
  if (const int erro = falha_simulada(&FalhasDaPublicacao::renomear_sem_substituir)) {
    errno = erro;
    return -1;
  }
  return ::renameat2(AT_FDCWD, de.c_str(), AT_FDCWD, para.c_str(), RENAME_NOREPLACE);
}

int vincular(const fs::path& de, const fs::path& para) {
  if (const int erro = falha_simulada(&FalhasDaPublicacao::vincular)) {
    errno = erro;
    return -1;
  }
  return ::link(de.c_str(), para.c_str());
}

bool sem_vinculos(int erro) { return erro == EPERM || erro == ENOTSUP || erro == EOPNOTSUPP || erro == ENOSYS; }

[[noreturn]] void nao_publicou(int erro, const fs::path& nome) {
  throw std::system_error(erro, std::generic_category(), concatenar("nao foi possivel publicar ", nome.string()));
}

// The name taken by an empty file of our own, created exclusively; false when a file holds it.
bool reservar(const fs::path& nome, struct stat& reserva) {
  const int fd = ::open(nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    nao_publicou(errno, nome);
  }
  const int r = ::fstat(fd, &reserva);
  const int erro = errno;
  ::close(fd);
  if (r != 0) {
    ::unlink(nome.c_str());
    nao_publicou(erro, nome);
  }
  return true;
}

// The reservation goes only while it is still the empty file this opening made.
void desfazer_reserva(const fs::path& nome, const struct stat& reserva) {
  struct stat agora {};
  if (::lstat(nome.c_str(), &agora) == 0 && agora.st_dev == reserva.st_dev && agora.st_ino == reserva.st_ino &&
      agora.st_size == 0)
    ::unlink(nome.c_str());
}

// The copy renamed onto its reservation, the one rename that replaces: the file it replaces is
// the empty one made for it.
void publicar_sobre_reserva(const fs::path& temporaria, const fs::path& nome, const struct stat& reserva) {
  try {
    passo_da_copia("reservada");
    if (::rename(temporaria.c_str(), nome.c_str()) != 0) nao_publicou(errno, nome);
  } catch (...) {
    desfazer_reserva(nome, reserva);
    throw;
  }
}

// Under the first free name, never over a file: a name taken, by an older copy or by another
// program, is skipped. Where the file system cannot rename without replacing, a second link
// takes the name and the temporary one goes; where it has no links either (some FUSE and
// network mounts), an empty file reserves the name and the copy is renamed onto it.
fs::path publicar(const fs::path& temporaria, const fs::path& arquivo, std::string_view revisao) {
  for (int n = 1;; ++n) {
    const fs::path nome = nome_da_copia(arquivo, revisao, n);
    if (renomear_sem_substituir(temporaria, nome) == 0) return nome;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) nao_publicou(errno, nome);
    if (vincular(temporaria, nome) == 0) {
      ::unlink(temporaria.c_str());
      return nome;
    }
    if (errno == EEXIST) continue;
    if (!sem_vinculos(errno)) nao_publicou(errno, nome);
    struct stat reserva {};
    if (!reservar(nome, reserva)) continue;
    publicar_sobre_reserva(temporaria, nome, reserva);
    return nome;
  }
}

void remover_temporaria(const fs::path& temporaria) {
  std::error_code ec;
  for (const char* journal : {"", "-journal", "-wal", "-shm"}) fs::remove(temporaria.string() + journal, ec);
}

// The store as it is at `revisao`, copied beside its file before any script changes it, so
// that the version that wrote it can still open it; none for a database in memory. Whatever
// stops it, the copy's name holds a whole copy or nothing.
fs::path copiar_antes_de_migrar(sqlite::Conexao& conexao, const fs::path& arquivo, std::string_view revisao) {
  const std::uintmax_t necessario = tamanho_da_copia(conexao);
  if (const auto livre = espaco_livre(arquivo.parent_path()); livre && *livre < necessario)
    throw sem_espaco_para_copia(arquivo, necessario, livre);
  const fs::path temporaria = criar_temporaria(arquivo, revisao);
  try {
    passo_da_copia("temporaria");
    {
      // SQLite copies from no connection that holds the write lock: another one reads the store,
      // which the lock keeps as the scripts will find it.
      auto leitora = sqlite::Conexao::abrir(arquivo.string(), {.acesso = sqlite::Acesso::LER});
      auto destino = sqlite::Conexao::abrir(temporaria.string(), {.acesso = sqlite::Acesso::GRAVAR});
      leitora->copiar_para(*destino);
      destino->executar("PRAGMA journal_mode = DELETE");  // one file, whole without its log
    }
    passo_da_copia("copiada");
    sincronizar(temporaria, O_RDONLY);
    passo_da_copia("sincronizada");
    const fs::path copia = publicar(temporaria, arquivo, revisao);
    sincronizar(arquivo.parent_path(), O_RDONLY | O_DIRECTORY);
    passo_da_copia("publicada");
    return copia;
  } catch (const sqlite::Erro& e) {
    remover_temporaria(temporaria);
    if (e.codigo() == SQLITE_FULL || e.errno_do_sistema() == ENOSPC)
      std::throw_with_nested(sem_espaco_para_copia(arquivo, necessario, espaco_livre(arquivo.parent_path())));
    throw;
  } catch (const std::system_error& e) {
    remover_temporaria(temporaria);
    if (e.code() == std::errc::no_space_on_device)
      std::throw_with_nested(sem_espaco_para_copia(arquivo, necessario, espaco_livre(arquivo.parent_path())));
    throw;
  } catch (...) {
    remover_temporaria(temporaria);
    throw;
  }
}

// The copy this opening published, taken back when the scripts after it fail: the store stayed
// as the copy holds it. Only the file it made is removed, never one that took its name since.
void retirar_copia(const fs::path& copia, const struct stat& publicada) {
  struct stat agora {};
  if (::lstat(copia.c_str(), &agora) == 0 && agora.st_dev == publicada.st_dev && agora.st_ino == publicada.st_ino)
    ::unlink(copia.c_str());
}

}  // namespace

fs::path DIRETORIO_MIGRACOES() {
  std::lock_guard lock(trava_pasta);
  if (pasta_definida) return *pasta_definida;
  static const fs::path encontrada = procurar_pasta();
  return encontrada;
}

void definir_diretorio_migracoes(std::optional<fs::path> pasta) {
  std::lock_guard lock(trava_pasta);
  pasta_definida = std::move(pasta);
}

namespace migracoes {

std::vector<Script> scripts(const fs::path& pasta) {
  std::vector<Script> lista;
  for (const auto& e : fs::directory_iterator(pasta)) {
    if (!e.is_regular_file() || e.path().extension() != ".sql") continue;
    std::string nome = e.path().stem().string();
    std::string revisao = nome.substr(0, nome.find('_'));
    if (revisao.empty()) throw std::runtime_error(concatenar("script de migracao sem revisao: ", e.path().string()));
    lista.push_back({revisao, e.path()});
  }
  std::stable_sort(lista.begin(), lista.end(), [](const Script& a, const Script& b) { return a.revisao < b.revisao; });
  for (std::size_t i = 1; i < lista.size(); ++i)
    if (lista[i].revisao == lista[i - 1].revisao)
      throw std::runtime_error(concatenar("dois scripts de migracao com a revisao ", lista[i].revisao));
  return lista;
}

std::string revisao_mais_nova(const fs::path& pasta) {
  auto lista = scripts(pasta);
  if (lista.empty()) throw std::runtime_error(concatenar("nenhum script de migracao em ", pasta.string()));
  return lista.back().revisao;
}

std::optional<std::string> revisao_do_banco(sqlite::Conexao& conexao) {
  if (!conexao.tabela_existe(TABELA_REVISAO)) return std::nullopt;
  auto v = conexao.consultar_valor(concatenar("SELECT revisao FROM ", TABELA_REVISAO, " LIMIT 1"));
  if (auto t = std::get_if<std::string>(&v)) return *t;
  return std::nullopt;
}

void marcar(sqlite::Conexao& conexao, std::string_view revisao) {
  sqlite::Transacao t(conexao);
  gravar_revisao(conexao, revisao);
  t.confirmar();
}

void atualizar(sqlite::Conexao& conexao, const fs::path& pasta) {
  auto lista = scripts(pasta);
  // Under the write lock from here: of two programs opening one store, the second finds it at
  // the newest revision, and no copy is being written while leftovers are taken away.
  sqlite::Transacao transacao(conexao, sqlite::Transacao::IMEDIATA);
  const std::optional<fs::path> arquivo =
      conexao.arquivo() ? std::optional<fs::path>(fs::path(*conexao.arquivo())) : std::nullopt;
  if (arquivo) remover_copias_interrompidas(*arquivo);
  auto atual = revisao_do_banco(conexao);
  auto proximo = lista.begin();
  if (atual) {
    proximo = std::find_if(lista.begin(), lista.end(), [&](const Script& s) { return s.revisao == *atual; });
    if (proximo == lista.end())
      throw std::runtime_error(
          concatenar("a revisao ", *atual, " do banco nao consta dos scripts em ", pasta.string()));
    ++proximo;
  }
  if (proximo == lista.end()) {
    transacao.confirmar();
    return;
  }
  const auto& log = obter_logger("ravelin.migracoes");
  std::optional<fs::path> copia;
  struct stat publicada {};
  if (atual && arquivo) {
    copia = copiar_antes_de_migrar(conexao, *arquivo, *atual);
    ::lstat(copia->c_str(), &publicada);
  }
  try {
    for (; proximo != lista.end(); ++proximo) {
      log.info(concatenar("Aplicando a migracao ", proximo->revisao, " (", proximo->arquivo.filename().string(), ")."));
      conexao.executar(ler_script(proximo->arquivo));
    }
    gravar_revisao(conexao, lista.back().revisao);
    transacao.confirmar();
  } catch (...) {
    try {
      if (conexao.em_transacao()) conexao.executar("ROLLBACK");
    } catch (...) {
      // the connection is given up by the caller; the script's failure is what it must see
    }
    if (copia) retirar_copia(*copia, publicada);
    throw;
  }
  if (copia) log.info(concatenar("Copia do banco na revisao ", *atual, " gravada em ", copia->string(), " antes da migracao."));
}

void exigir_espaco_para_copia(sqlite::Conexao& conexao, const fs::path& arquivo) {
  const std::uintmax_t necessario = tamanho_da_copia(conexao);
  if (const auto livre = espaco_livre(arquivo.parent_path()); livre && *livre < necessario)
    throw sem_espaco_para_copia(arquivo, necessario, livre);
}

bool ha_copias_interrompidas(const fs::path& arquivo) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(arquivo.parent_path(), ec))
    if (eh_resto_de_copia(arquivo, e)) return true;
  return false;
}

void remover_copias_interrompidas(const fs::path& arquivo) {
  std::error_code ec;
  std::vector<fs::path> restos;
  for (const auto& e : fs::directory_iterator(arquivo.parent_path(), ec))
    if (eh_resto_de_copia(arquivo, e)) restos.push_back(e.path());
  for (const auto& r : restos) fs::remove(r, ec);
}

void definir_sonda_de_espaco(SondaDeEspaco sonda) {
  std::lock_guard lock(trava_testes);
  sonda_definida = std::move(sonda);
}

void definir_passo_da_copia(std::function<void(std::string_view)> passo) {
  std::lock_guard lock(trava_testes);
  passo_definido = std::move(passo);
}

void definir_falhas_da_publicacao(FalhasDaPublicacao falhas) {
  std::lock_guard lock(trava_testes);
  falhas_definidas = falhas;
}

}  // namespace migracoes
}  // namespace ravelin
