#pragma once
// The bar cut-list reader: one length to cut per row, with profile, mitre angles and notes.
// Not a registered part reader: the bar-cutting window calls it directly.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/units.h"

namespace ravelin {

class LinearPart;
class Profile;

inline constexpr std::array<std::string_view, 3> EXTENSOES_LISTA_LINEAR{".csv", ".tsv", ".txt"};

struct LinearImportOptions {
  std::optional<Unit> unidade;  // absent: millimetres
  int quantidade_padrao = 1;
  std::shared_ptr<Profile> perfil_padrao;  // profile of a row without one; may be empty
  bool consolidar = true;  // merge identical rows
};

struct LinearImportResult {
  std::vector<std::shared_ptr<LinearPart>> parts;
  std::vector<std::string> avisos;
  std::string origem;
  Unit unidade_detectada = Unit::MM;
  std::int64_t linhas_descartadas = 0;

  std::int64_t total_pecas() const;
  std::vector<std::string> perfis() const;  // distinct names as written, in order of first appearance
  double comprimento_total_mm() const;
  // "3 item(ns) de corte (12 peças, 25.20 m) de lista.csv", then profiles, unit, discards.
  std::string resumo() const;
};

LinearImportResult importar_lista_linear(const std::filesystem::path& caminho,
                                         const LinearImportOptions& opcoes = {});

// "Lista de corte (*.csv *.tsv *.txt);;Todos os arquivos (*)"
std::string filtro_lista_linear();

}  // namespace ravelin
