/*
 * Turns a delimited list file into records and checks the counts found in them. In ler_planilha
 * each step feeds the next: file check, decoding, non-blank lines, separator, records. The decoded
 * text must outlive the lines, which are only views into it.
 */
#include "importers/planilha.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/texto.h"
#include "importers/arquivos.h"
#include "importers/decodificacao.h"
#include "importers/numeros_de_celula.h"

namespace ravelin {

namespace {

bool em_branco(std::string_view t) { return aparar(t).empty(); }

// A list saved as "Unicode text" starts with the UTF-16 mark and is read in that encoding alone:
// read as a code page, every other byte is a NUL.
std::string texto_da_planilha(const std::string& bytes, const std::string& nome) {
  const auto ordem = marca_utf16(bytes);
  if (!ordem) return decodificar_texto(bytes);
  TextoUtf16 lido = decodificar_utf16(bytes, *ordem);
  if (!lido.texto)
    throw ImportFailure(concatenar("'", nome, "' começa com a marca de ", nome_da_codificacao(*ordem),
                                   ", mas não é um texto nessa codificação: ", lido.erro, "."));
  return std::move(*lido.texto);
}

}  // namespace

std::vector<LinhaDeTexto> linhas_nao_vazias(std::string_view texto) {
  std::vector<LinhaDeTexto> linhas = dividir_linhas(texto, true);
  std::erase_if(linhas, [](const LinhaDeTexto& l) { return em_branco(l.texto); });
  return linhas;
}

char detectar_separador(const std::vector<LinhaDeTexto>& linhas) {
  std::string amostra;
  for (std::size_t i = 0; i < linhas.size() && i < 10; ++i) {
    if (i) amostra += '\n';
    amostra += linhas[i].texto;
  }
  return delimitador_mais_frequente(amostra, ";\t,|", ',');
}

std::vector<Registro> ler_registros(const std::vector<LinhaDeTexto>& linhas, char separador) {
  std::vector<Registro> registros = ler_registros_csv(linhas, separador, QuebraEmAspas::descartar);
  // all_of is true for a record without cells, so such a record goes too.
  std::erase_if(registros, [](const Registro& r) { return std::all_of(r.begin(), r.end(), em_branco); });
  return registros;
}

int quantidade_da_linha(std::string_view celula, int padrao, std::size_t numero) {
  const auto lido = ler_numero_de_celula(celula);
  if (!lido) return std::max(1, padrao);
  const std::string linha = "Linha " + std::to_string(numero) + ": ";
  const auto q = ler_inteiro_de_celula(celula);
  // The sign comes from the rounded count when there is one: "-0,4" rounds to 0 and passes.
  // "-3000000000" has no count, so the number as read decides and the row is refused as negative,
  // not as too large.
  if (q ? *q < 0 : *lido < 0) throw LinhaRecusada{linha + "quantidade negativa."};
  // A count past the range of a count is a typing slip, not a request for the default.
  if (!q) throw LinhaRecusada{linha + "quantidade grande demais (" + std::string(aparar(celula)) + ")."};
  return static_cast<int>(*q);
}

bool cabe_na_soma(int a, int b) {
  // The sum is made in 64 bits, as an int sum could overflow before the comparison: 2147483647 + 1
  // gives 2147483648 here and the answer is false.
  return static_cast<std::int64_t>(a) + b <= std::numeric_limits<int>::max();
}

std::vector<Registro> ler_planilha(const std::filesystem::path& caminho) {
  conferir_arquivo(caminho, LIMITE_PLANILHA_MB);
  const std::string texto = texto_da_planilha(ler_bytes(caminho), nome_do_arquivo(caminho));
  const auto vazio = [&] { return ImportFailure(concatenar("'", nome_do_arquivo(caminho), "' está vazio.")); };
  auto linhas = linhas_nao_vazias(texto);
  if (linhas.empty()) throw vazio();
  auto registros = ler_registros(linhas, detectar_separador(linhas));
  // A file holding only lines such as ";;;" passes the first check, since those lines are not
  // blank, but leaves no record with content.
  if (registros.empty()) throw vazio();
  return registros;
}

}  // namespace ravelin
