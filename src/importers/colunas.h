#pragma once
// Spreadsheet headers: normalised text, identification by alias and the field-to-column map.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "importers/planilha.h"

namespace ravelin {

// Trimmed, lower-cased, accents removed (NFKD minus marks), then only a–z and 0–9 kept:
// "Largura (mm)" → "larguramm", "Peça" → "peca".
std::string normalizar_cabecalho(std::string_view texto);

// One field of a reader with its aliases, written as they compare after normalisation.
struct CampoDeColuna {
  int campo;
  std::vector<std::string_view> aliases;
};
using TabelaDeAliases = std::vector<CampoDeColuna>;

// An alias equal to the header gives its field; otherwise the longest alias of at least
// `prefixo_minimo` characters that the header starts with (the first in table order
// among equal lengths). Absent when nothing matches.
std::optional<int> identificar_coluna(std::string_view normalizado, const TabelaDeAliases& tabela,
                                      std::size_t prefixo_minimo);

// Column of each field (indexed by field number), the first column winning.
using MapaDeColunas = std::vector<std::optional<std::size_t>>;

MapaDeColunas mapear_colunas(const Registro& cabecalho, const TabelaDeAliases& tabela,
                             std::size_t prefixo_minimo);

// Columns by position when the first record is no header: field i+1 of `ordem` at column i,
// kept only where the record has that column.
MapaDeColunas colunas_por_posicao(const Registro& primeiro, const std::vector<int>& ordem,
                                  std::size_t campos);

// The trimmed text of a field's cell; empty when the field is not mapped or the row is short.
std::string celula(const Registro& registro, const MapaDeColunas& mapa, int campo);

}  // namespace ravelin
