#include "importers/planilha.h"

#include <algorithm>
#include <string>

#include "core/texto.h"

namespace ravelin {

namespace {

bool em_branco(std::string_view t) { return aparar(t).empty(); }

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
  std::erase_if(registros, [](const Registro& r) { return std::all_of(r.begin(), r.end(), em_branco); });
  return registros;
}

}  // namespace ravelin
