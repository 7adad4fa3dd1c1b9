#pragma once
// One row of a declared table, as the mappers fill it and the repositories send it: a value
// per column, the values as they were read (so that an update writes only what changed) and
// the rows read together with it (a sheet's material, a project's parts).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/database.h"
#include "persistence/sqlite/conexao.h"

namespace ravelin {

namespace esquema {
struct Tabela;
}

class LinhaDoBanco {
 public:
  // A new row of that table: every column NULL, nothing stored yet. An undeclared table is a
  // std::out_of_range.
  explicit LinhaDoBanco(std::string_view tabela);

  const esquema::Tabela& tabela() const { return *tabela_; }
  const std::string& nome_da_tabela() const;

  // The row's own identifier; absent until the row is stored.
  Identificador id() const;
  bool armazenada() const { return armazenada_; }

  // Columns are named as declared; any other name is a std::out_of_range.
  const sqlite::Valor& valor(std::string_view coluna) const;
  void definir(std::string_view coluna, sqlite::Valor valor);
  bool nulo(std::string_view coluna) const;

  // Typed reads; absent for NULL. A value of another kind that cannot stand for the wanted one
  // (a text in a number column) is a std::invalid_argument naming the column.
  std::optional<double> real(std::string_view coluna) const;
  std::optional<std::int64_t> inteiro(std::string_view coluna) const;
  std::optional<int> inteiro_int(std::string_view coluna) const;  // also refuses what an int cannot hold
  std::optional<std::string> texto(std::string_view coluna) const;
  // Any value but NULL and zero is true.
  bool verdade(std::string_view coluna) const;
  // The bytes of a BLOB (or of a text); empty for NULL.
  sqlite::Blob bytes(std::string_view coluna) const;

  // Rows read with this one, by the name of their table: one linked row (`ligada`, nullptr
  // when none) or a list of dependent rows (`filhas`, empty when none).
  const LinhaDoBanco* ligada(std::string_view tabela) const;
  void ligar(LinhaDoBanco linha);
  const std::vector<LinhaDoBanco>& filhas(std::string_view tabela) const;
  void definir_filhas(std::string tabela, std::vector<LinhaDoBanco> linhas);

  // For the store: the row as read from (or just written to) the database.
  void marcar_armazenada();
  // Columns whose value differs from the one stored (all set ones for a new row).
  std::vector<std::size_t> colunas_alteradas() const;
  // By position in the declared column order.
  bool definida_em(std::size_t indice) const { return definidas_[indice]; }
  const sqlite::Valor& valor_em(std::size_t indice) const { return valores_[indice]; }
  void definir_em(std::size_t indice, sqlite::Valor valor);

 private:
  struct Relacao {
    std::string tabela;
    bool unica;
    std::vector<LinhaDoBanco> linhas;
  };

  std::size_t indice(std::string_view coluna) const;
  const Relacao* relacao(std::string_view tabela, bool unica) const;

  const esquema::Tabela* tabela_;
  std::vector<sqlite::Valor> valores_;
  std::vector<sqlite::Valor> armazenados_;
  std::vector<bool> definidas_;
  bool armazenada_ = false;
  std::vector<Relacao> relacoes_;
};

// A mapper handed a row of another table: std::invalid_argument.
void exigir_tabela(const LinhaDoBanco& linha, std::string_view tabela);

// Values as the mappers write them: an absent number or an empty text as NULL, a truth value
// as 1 or 0.
sqlite::Valor valor_real(std::optional<double> v);
sqlite::Valor valor_inteiro(std::optional<std::int64_t> v);
sqlite::Valor valor_texto(const std::string& v);  // as is, even when empty
sqlite::Valor valor_texto_ou_nulo(const std::string& v);
sqlite::Valor valor_verdade(bool v);

}  // namespace ravelin
