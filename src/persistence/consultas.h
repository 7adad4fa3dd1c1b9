#pragma once
// Reading and writing rows of the declared tables. Every value travels as a bound parameter;
// the SQL fragments taken here (conditions, orderings) are fixed texts of the calling code,
// never built from values.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "persistence/linha_do_banco.h"

namespace ravelin {

// The rows of `tabela` for which `condicao` holds (the text after WHERE, one ? per value of
// `valores`; empty: every row), in the order of `ordem` (the text after ORDER BY; empty: by
// identifier).
std::vector<LinhaDoBanco> selecionar(Sessao& sessao, std::string_view tabela, std::string_view condicao = {},
                                     const std::vector<sqlite::Valor>& valores = {}, std::string_view ordem = {});

// The row with that identifier, or none.
std::optional<LinhaDoBanco> carregar(Sessao& sessao, std::string_view tabela, std::int64_t id);

// Sends the row at once and returns its identifier. A new row is inserted, the columns left
// unset taking their insert defaults; a stored row is updated in the columns that changed
// and, when any did, a column kept as the time of the last update becomes now.
std::int64_t gravar(Sessao& sessao, LinhaDoBanco& linha);

// Deletes the rows for which `condicao` holds (as in selecionar); returns how many.
int apagar(Sessao& sessao, std::string_view tabela, std::string_view condicao,
           const std::vector<sqlite::Valor>& valores);
// Deletes the row with that identifier; none is no error.
void apagar(Sessao& sessao, std::string_view tabela, std::int64_t id);

}  // namespace ravelin
