#pragma once
// A real store file in a fresh temporary folder, schema created, for the catalogue services.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "../security/pasta_temporaria.h"
#include "persistence/dados.h"
#include "persistence/database.h"
#include "persistence/sqlite/conexao.h"

namespace ravelin::teste {

class BancoEmPasta : public ::testing::Test {
 protected:
  void SetUp() override { banco->criar_schema(); }

  std::int64_t quantas(const std::string& tabela, const std::string& condicao = "1") {
    return inteiro("SELECT count(*) FROM " + tabela + " WHERE " + condicao);
  }
  std::int64_t inteiro(const std::string& sql) {
    Sessao s = banco->sessao();
    return std::get<std::int64_t>(s.conexao_livre().consultar_valor(sql));
  }
  void executar(const std::string& sql) {
    Sessao s = banco->sessao();
    s.conexao_livre().executar(sql);
  }
  // Makes every insert into the table whose row matches `quando` fail inside the store.
  void recusar_insercao(const std::string& tabela, const std::string& quando = "1") {
    executar("CREATE TRIGGER recusa_" + tabela + " BEFORE INSERT ON " + tabela + " WHEN " + quando +
             " BEGIN SELECT RAISE(ABORT, 'insercao recusada'); END");
  }

  PastaTemporaria pasta;
  std::shared_ptr<Database> banco = std::make_shared<Database>(url_sqlite(pasta / "ravelin.db"));
};

}  // namespace ravelin::teste
