#include "persistence/migracoes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "core/assets.h"
#include "core/log.h"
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
  if (!f) throw std::runtime_error("nao foi possivel ler " + arquivo.string());
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

const std::string CRIAR_TABELA_REVISAO = "CREATE TABLE " + std::string(migracoes::TABELA_REVISAO) +
                                         " (\n\trevisao VARCHAR(32) NOT NULL,\n\tCONSTRAINT pk_revisao_schema "
                                         "PRIMARY KEY (revisao)\n)";

void gravar_revisao(sqlite::Conexao& conexao, std::string_view revisao) {
  if (!conexao.tabela_existe(migracoes::TABELA_REVISAO)) conexao.executar(CRIAR_TABELA_REVISAO);
  conexao.executar("DELETE FROM " + std::string(migracoes::TABELA_REVISAO));
  auto c = conexao.preparar("INSERT INTO " + std::string(migracoes::TABELA_REVISAO) + " (revisao) VALUES (?)");
  c.ligar(1, revisao).executar();
}

// "ravelin.db" at 0002 is copied to "ravelin-revisao-0002.db", or to "ravelin-revisao-0002-2.db"
// and on when that name is taken: an older copy is never overwritten. The copy is the user's
// alone, as the store is.
fs::path copia_livre(const fs::path& arquivo, std::string_view revisao, int& fd) {
  const std::string base = arquivo.stem().string() + "-revisao-" + std::string(revisao);
  for (int n = 1;; ++n) {
    fs::path nome = arquivo.parent_path() / (base + (n == 1 ? std::string() : "-" + std::to_string(n)) +
                                             arquivo.extension().string());
    fd = ::open(nome.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return nome;
    if (errno != EEXIST)
      throw std::system_error(errno, std::generic_category(), "nao foi possivel criar " + nome.string());
  }
}

// The store as it is at `revisao`, copied beside its file before any script changes it, so
// that the version that wrote it can still open it; none for a database in memory.
std::optional<fs::path> copiar_antes_de_migrar(sqlite::Conexao& conexao, std::string_view revisao) {
  const auto arquivo = conexao.arquivo();
  if (!arquivo) return std::nullopt;
  int fd = -1;
  const fs::path copia = copia_livre(fs::path(*arquivo), revisao, fd);
  ::close(fd);
  try {
    auto destino = sqlite::Conexao::abrir(copia.string(), {.acesso = sqlite::Acesso::GRAVAR});
    conexao.copiar_para(*destino);
    destino->executar("PRAGMA journal_mode = DELETE");  // one file, whole without its log
  } catch (...) {
    std::error_code ec;
    fs::remove(copia, ec);
    throw;
  }
  return copia;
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
    if (revisao.empty()) throw std::runtime_error("script de migracao sem revisao: " + e.path().string());
    lista.push_back({revisao, e.path()});
  }
  std::stable_sort(lista.begin(), lista.end(), [](const Script& a, const Script& b) { return a.revisao < b.revisao; });
  for (std::size_t i = 1; i < lista.size(); ++i)
    if (lista[i].revisao == lista[i - 1].revisao)
      throw std::runtime_error("dois scripts de migracao com a revisao " + lista[i].revisao);
  return lista;
}

std::string revisao_mais_nova(const fs::path& pasta) {
  auto lista = scripts(pasta);
  if (lista.empty()) throw std::runtime_error("nenhum script de migracao em " + pasta.string());
  return lista.back().revisao;
}

std::optional<std::string> revisao_do_banco(sqlite::Conexao& conexao) {
  if (!conexao.tabela_existe(TABELA_REVISAO)) return std::nullopt;
  auto v = conexao.consultar_valor("SELECT revisao FROM " + std::string(TABELA_REVISAO) + " LIMIT 1");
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
  auto atual = revisao_do_banco(conexao);
  auto proximo = lista.begin();
  if (atual) {
    proximo = std::find_if(lista.begin(), lista.end(), [&](const Script& s) { return s.revisao == *atual; });
    if (proximo == lista.end())
      throw std::runtime_error("a revisao " + *atual + " do banco nao consta dos scripts em " + pasta.string());
    ++proximo;
  }
  const auto& log = obter_logger("ravelin.migracoes");
  if (atual && proximo != lista.end())
    if (auto copia = copiar_antes_de_migrar(conexao, *atual))
      log.info("Copia do banco na revisao " + *atual + " gravada em " + copia->string() + " antes da migracao.");
  for (; proximo != lista.end(); ++proximo) {
    log.info("Aplicando a migracao " + proximo->revisao + " (" + proximo->arquivo.filename().string() + ").");
    std::string sql = ler_script(proximo->arquivo);
    sqlite::Transacao t(conexao);
    conexao.executar(sql);
    gravar_revisao(conexao, proximo->revisao);
    t.confirmar();
  }
}

}  // namespace migracoes
}  // namespace ravelin
