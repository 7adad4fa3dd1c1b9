#pragma once
// A store as a version of an earlier revision left it: the scripts up to that revision alone
// make its tables, and it holds the rows of a store of this version that those tables hold,
// in the columns they had.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "persistence/migracoes.h"
#include "persistence/sqlite/conexao.h"

namespace ravelin::teste {

inline std::vector<std::string> colunas_de(sqlite::Conexao& c, const std::string& esquema, const std::string& tabela) {
  std::vector<std::string> r;
  auto cmd = c.preparar("SELECT name FROM pragma_table_info('" + tabela + "', '" + esquema + "')");
  while (cmd.passo()) r.push_back(cmd.texto(0));
  return r;
}

// `destino`, made by the scripts up to `revisao` (copied into `pasta_scripts`), takes the rows of
// `origem` for each of its tables but those of `fora`.
inline void criar_banco_na_revisao(const std::filesystem::path& destino, const std::string& revisao,
                                   const std::filesystem::path& pasta_scripts, const std::filesystem::path& origem,
                                   const std::set<std::string>& fora = {}) {
  namespace fs = std::filesystem;
  fs::create_directories(pasta_scripts);
  for (const auto& s : migracoes::scripts(DIRETORIO_MIGRACOES()))
    if (s.revisao <= revisao) fs::copy_file(s.arquivo, pasta_scripts / s.arquivo.filename());
  auto c = sqlite::Conexao::abrir(destino.string());
  migracoes::atualizar(*c, pasta_scripts);
  c->executar("PRAGMA foreign_keys = OFF");
  c->executar("ATTACH DATABASE '" + origem.string() + "' AS origem");
  std::vector<std::string> tabelas;
  {
    auto cmd = c->preparar("SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name");
    while (cmd.passo()) tabelas.push_back(cmd.texto(0));
  }
  for (const std::string& t : tabelas) {
    if (t == migracoes::TABELA_REVISAO || fora.contains(t)) continue;
    const auto de_origem = colunas_de(*c, "origem", t);
    std::string lista;
    for (const std::string& coluna : colunas_de(*c, "main", t))
      if (std::find(de_origem.begin(), de_origem.end(), coluna) != de_origem.end())
        lista += (lista.empty() ? "" : ", ") + coluna;
    if (!lista.empty()) c->executar("INSERT INTO main." + t + " (" + lista + ") SELECT " + lista + " FROM origem." + t);
  }
  c->executar("DETACH DATABASE origem");
}

}  // namespace ravelin::teste
