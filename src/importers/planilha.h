#pragma once
// Delimited lists as office suites save them, read the same way by the part-list reader and
// the bar cut-list reader: non-blank lines, the separator vote and the records.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/csv.h"

namespace ravelin {

using Registro = RegistroCsv;

// Lines split at every Unicode line break; lines that hold only white space are left out.
// The views point into `texto`.
std::vector<LinhaDeTexto> linhas_nao_vazias(std::string_view texto);

// The most frequent of ';', tab, ',' and '|' in the first ten lines (quoted text included),
// a tie going to the earlier of the four; ',' when none occurs.
char detectar_separador(const std::vector<LinhaDeTexto>& linhas);

// Records under the usual quoting; a quoted cell that runs past the end of a line goes on
// in the next one without the break. Records whose cells are all blank are left out.
std::vector<Registro> ler_registros(const std::vector<LinhaDeTexto>& linhas, char separador);

// A row that gives no item: its message goes to the warnings and the file goes on.
struct LinhaRecusada {
  std::string mensagem;
};

// The quantity of row `numero`: the cell as a whole number; empty or no number gives
// `padrao` (at least 1); a negative one, or one beyond the range of a count, refuses the row.
int quantidade_da_linha(std::string_view celula, int padrao, std::size_t numero);

// Whether two counts add up without leaving the range of a count; merged rows whose sum
// would not fit stay apart rather than wrap around.
bool cabe_na_soma(int a, int b);

// Items whose keys agree become one item with the summed quantity; the first of a group
// stands for it and groups keep the order of their first item. A group whose count is
// full gives way to a new one.
template <class Item, class Chave>
std::vector<std::shared_ptr<Item>> juntar_iguais(const std::vector<std::shared_ptr<Item>>& itens, Chave chave) {
  std::map<decltype(chave(*itens.front())), std::size_t> aberto;
  std::vector<std::shared_ptr<Item>> saida;
  for (const auto& item : itens) {
    auto [it, novo] = aberto.try_emplace(chave(*item), saida.size());
    if (!novo && cabe_na_soma(saida[it->second]->quantidade, item->quantidade)) {
      saida[it->second]->quantidade += item->quantidade;
      continue;
    }
    it->second = saida.size();
    saida.push_back(item);
  }
  return saida;
}

// Limit of the list readers' file check, in MB: a list is far smaller than a drawing.
inline constexpr std::int64_t LIMITE_PLANILHA_MB = 16;

// The records of a list file: file check, decoding, non-blank lines, separator and records.
// ImportFailure "'<nome>' está vazio." when no line or no record with content is left.
std::vector<Registro> ler_planilha(const std::filesystem::path& caminho);

}  // namespace ravelin
