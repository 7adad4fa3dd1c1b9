#pragma once
// Helpers shared by the store tests: raw connections, table listings and old-database fixtures.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../security/pasta_temporaria.h"
#include "core/concatenar.h"
#include "core/log.h"
#include "persistence/sqlite/conexao.h"

namespace ravelin::teste {

inline std::vector<std::string> coluna_de_texto(sqlite::Conexao& c, const std::string& sql) {
  std::vector<std::string> r;
  auto cmd = c.preparar(sql);
  while (cmd.passo()) r.push_back(cmd.texto(0));
  return r;
}

// Every row of the query, its values joined by "|".
inline std::vector<std::string> linhas(sqlite::Conexao& c, const std::string& sql) {
  std::vector<std::string> r;
  auto cmd = c.preparar(sql);
  while (cmd.passo()) {
    std::string linha;
    for (int i = 0; i < cmd.colunas(); ++i) linha += concatenar(i ? "|" : "", cmd.nulo(i) ? "NULL" : cmd.texto(i));
    r.push_back(linha);
  }
  return r;
}

inline std::vector<std::string> tabelas_do_usuario(sqlite::Conexao& c) {
  return coluna_de_texto(c, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
}

inline std::int64_t contar(sqlite::Conexao& c, const std::string& tabela) {
  return std::get<std::int64_t>(c.consultar_valor("SELECT count(*) FROM " + tabela));
}

// What the store logged, each line as "<LEVEL> <message>".
inline std::vector<std::string> linhas_do_banco(const CapturaDeLog& log) {
  std::vector<std::string> r;
  for (const auto& x : log.registros())
    if (x.logger == "ravelin.banco") r.push_back(std::string(nome_do_nivel(x.nivel)) + " " + x.mensagem);
  return r;
}

inline std::string ler(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The names in a folder, sorted.
inline std::vector<std::string> arquivos_em(const std::filesystem::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : std::filesystem::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

// What a program that ends without closing leaves on disk: the database at `origem` with its
// journals, copied to `destino` while a connection still has them open.
inline void copiar_sem_fechar(const std::filesystem::path& origem, const std::filesystem::path& destino) {
  for (const char* sufixo : {"", "-wal", "-shm", "-journal"}) {
    const std::filesystem::path de = origem.string() + sufixo;
    if (std::filesystem::exists(de))
      std::filesystem::copy_file(de, destino.string() + sufixo, std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace ravelin::teste
