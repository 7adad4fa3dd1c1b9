/*
 * Links spreadsheet columns to a reader's numbered fields, by header text or by position, and
 * fetches cells through the resulting map. Headers are normalised before being compared with the
 * aliases, and an unmapped field stays empty in the map.
 */
#include "importers/colunas.h"

#include "core/texto.h"

namespace ravelin {

std::string normalizar_cabecalho(std::string_view texto) {
  // Accents go before the filter below, which drops every byte outside a–z and 0–9: otherwise
  // "Peça" would become "pea".
  std::string base = sem_acentos(minusculas(aparar(texto)));
  std::string out;
  out.reserve(base.size());
  for (char c : base)
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
  return out;
}

std::optional<int> identificar_coluna(std::string_view normalizado, const TabelaDeAliases& tabela,
                                      std::size_t prefixo_minimo) {
  if (normalizado.empty()) return std::nullopt;
  // Exact matches are sought through the whole table first, so a longer header's prefix in an
  // earlier row cannot win over an equal alias further down.
  for (const auto& linha : tabela)
    for (auto alias : linha.aliases)
      if (alias == normalizado) return linha.campo;
  std::optional<int> achado;
  std::size_t maior = 0;
  for (const auto& linha : tabela)
    for (auto alias : linha.aliases)
      if (alias.size() >= prefixo_minimo && alias.size() > maior && normalizado.starts_with(alias)) {
        achado = linha.campo;
        maior = alias.size();
      }
  return achado;
}

MapaDeColunas mapear_colunas(const Registro& cabecalho, const TabelaDeAliases& tabela,
                             std::size_t prefixo_minimo) {
  MapaDeColunas mapa(tabela.size());
  for (std::size_t col = 0; col < cabecalho.size(); ++col) {
    auto campo = identificar_coluna(normalizar_cabecalho(cabecalho[col]), tabela, prefixo_minimo);
    if (!campo) continue;
    auto indice = static_cast<std::size_t>(*campo);
    // Field numbers may exceed the table's row count: field 7 in a table of three rows grows the
    // map to eight.
    if (indice >= mapa.size()) mapa.resize(indice + 1);
    if (!mapa[indice]) mapa[indice] = col;
  }
  return mapa;
}

MapaDeColunas colunas_por_posicao(const Registro& primeiro, const std::vector<int>& ordem,
                                  std::size_t campos) {
  MapaDeColunas mapa(campos);
  for (std::size_t col = 0; col < ordem.size() && col < primeiro.size(); ++col) {
    auto indice = static_cast<std::size_t>(ordem[col]);
    if (indice >= mapa.size()) mapa.resize(indice + 1);
    // With the order {2, 0} and a one-cell record, field 2 gets column 0 and field 0 stays
    // unmapped.
    mapa[indice] = col;
  }
  return mapa;
}

std::string celula(const Registro& registro, const MapaDeColunas& mapa, int campo) {
  auto indice = static_cast<std::size_t>(campo);
  if (indice >= mapa.size() || !mapa[indice] || *mapa[indice] >= registro.size()) return {};
  return std::string(aparar(registro[*mapa[indice]]));
}

}  // namespace ravelin
