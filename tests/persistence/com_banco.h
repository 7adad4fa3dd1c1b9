#pragma once
// A fresh database in memory for each test, with the schema created.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoio.h"
#include "persistence/dados.h"
#include "persistence/database.h"

namespace ravelin::teste {

class ComBanco : public ::testing::Test {
 protected:
  void SetUp() override { banco.criar_schema(); }
  // Every row of the query, as teste::linhas gives them.
  std::vector<std::string> consultar(const std::string& sql) {
    Sessao s = banco.sessao();
    return linhas(s.conexao(), sql);
  }
  std::int64_t quantas(const std::string& tabela) {
    Sessao s = banco.sessao();
    return contar(s.conexao(), tabela);
  }
  void executar(const std::string& sql) {
    Sessao s = banco.sessao();
    s.conexao_livre().executar(sql);
  }
  Database banco{url_sqlite(":memory:")};
};

}  // namespace ravelin::teste
