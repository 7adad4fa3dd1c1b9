#include "persistence/migracoes.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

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
