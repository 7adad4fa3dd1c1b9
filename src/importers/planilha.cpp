#include "importers/planilha.h"

#include <array>

#include "core/texto.h"

namespace ravelin {

namespace {

// Length in bytes of the line break starting at i, 0 when none starts there.
std::size_t quebra_em(std::string_view t, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(t[i]);
  switch (c) {
    case '\r':
      return (i + 1 < t.size() && t[i + 1] == '\n') ? 2 : 1;
    case '\n': case 0x0B: case 0x0C: case 0x1C: case 0x1D: case 0x1E:
      return 1;
    case 0xC2:  // U+0085
      return (i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0x85) ? 2 : 0;
    case 0xE2:  // U+2028, U+2029
      if (i + 2 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0x80) {
        unsigned char d = static_cast<unsigned char>(t[i + 2]);
        if (d == 0xA8 || d == 0xA9) return 3;
      }
      return 0;
    default:
      return 0;
  }
}

bool em_branco(std::string_view t) { return aparar(t).empty(); }

}  // namespace

std::vector<std::string> linhas_nao_vazias(std::string_view texto) {
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  auto fechar = [&](std::size_t fim) {
    std::string_view linha = texto.substr(inicio, fim - inicio);
    if (!em_branco(linha)) linhas.emplace_back(linha);
  };
  for (std::size_t i = 0; i < texto.size();) {
    std::size_t n = quebra_em(texto, i);
    if (n == 0) {
      ++i;
      continue;
    }
    fechar(i);
    i += n;
    inicio = i;
  }
  if (inicio < texto.size()) fechar(texto.size());
  return linhas;
}

char detectar_separador(const std::vector<std::string>& linhas) {
  constexpr std::array<char, 4> CANDIDATOS{';', '\t', ',', '|'};
  std::array<std::size_t, 4> contagem{};
  for (std::size_t l = 0; l < linhas.size() && l < 10; ++l)
    for (char c : linhas[l])
      for (std::size_t k = 0; k < CANDIDATOS.size(); ++k)
        if (c == CANDIDATOS[k]) ++contagem[k];
  std::size_t melhor = 0;
  for (std::size_t k = 1; k < CANDIDATOS.size(); ++k)
    if (contagem[k] > contagem[melhor]) melhor = k;
  return contagem[melhor] == 0 ? ',' : CANDIDATOS[melhor];
}

std::vector<Registro> ler_registros(const std::vector<std::string>& linhas, char separador) {
  enum class Estado { INICIO_CELULA, NA_CELULA, ENTRE_ASPAS, ASPA_ENTRE_ASPAS };
  std::vector<Registro> registros;
  Registro atual;
  std::string celula;
  Estado estado = Estado::INICIO_CELULA;
  auto fechar_celula = [&] {
    atual.push_back(std::move(celula));
    celula.clear();
  };
  auto fechar_registro = [&] {
    bool vazio = true;
    for (const auto& c : atual) vazio = vazio && em_branco(c);
    if (!vazio) registros.push_back(std::move(atual));
    atual.clear();
  };
  for (const auto& linha : linhas) {
    for (char c : linha) {
      switch (estado) {
        case Estado::INICIO_CELULA:
          if (c == '"') {
            estado = Estado::ENTRE_ASPAS;
          } else if (c == separador) {
            fechar_celula();
          } else {
            celula += c;
            estado = Estado::NA_CELULA;
          }
          break;
        case Estado::NA_CELULA:
          if (c == separador) {
            fechar_celula();
            estado = Estado::INICIO_CELULA;
          } else {
            celula += c;
          }
          break;
        case Estado::ENTRE_ASPAS:
          if (c == '"') estado = Estado::ASPA_ENTRE_ASPAS;
          else celula += c;
          break;
        case Estado::ASPA_ENTRE_ASPAS:
          if (c == '"') {
            celula += c;
            estado = Estado::ENTRE_ASPAS;
          } else if (c == separador) {
            fechar_celula();
            estado = Estado::INICIO_CELULA;
          } else {
            celula += c;
            estado = Estado::NA_CELULA;
          }
          break;
      }
    }
    // End of line: a cell still inside quotes goes on in the next line.
    if (estado == Estado::ENTRE_ASPAS) continue;
    fechar_celula();
    fechar_registro();
    estado = Estado::INICIO_CELULA;
  }
  if (estado == Estado::ENTRE_ASPAS) {
    fechar_celula();
    fechar_registro();
  }
  return registros;
}

}  // namespace ravelin
