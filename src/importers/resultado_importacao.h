#pragma once
// Options and results of every part reader, one file or a batch.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/enums.h"
#include "core/units.h"

namespace ravelin {

class Part;

// Every caller passes the defaults; the readers take what applies to them.
struct ImportOptions {
  std::optional<Unit> unidade;  // absent: the file says, or the reader's own default
  std::string agrupamento = "auto";  // "arquivo": only the largest outline of the file
  double tolerancia_juncao_mm = 0.05;
  double tolerancia_curva_mm = 0.05;
  double simplificacao_mm = 0.0;
  double area_minima_mm2 = 1.0;
  int quantidade_padrao = 1;
  RotationPolicy rotacao_padrao = RotationPolicy::QUARTER;
  std::vector<std::string> camadas;
  std::vector<std::string> camadas_ignoradas{"COTA", "COTAS", "DIM", "DIMENSIONS", "TEXTO", "TEXT"};
  bool furos_como_furos = true;
};

// What one file gave.
struct ImportResult {
  std::vector<std::shared_ptr<Part>> parts;
  std::vector<std::string> avisos;
  std::string origem;
  Unit unidade_detectada = Unit::MM;
  std::int64_t contornos_descartados = 0;

  std::int64_t total_pecas() const;
  // "3 peça(s) distintas (7 unidades) de porta.dxf", then the original unit and the
  // discarded contours when there are any.
  std::string resumo() const;
};

struct FalhaDeLeitura {
  std::string arquivo;  // the file's name
  std::string motivo;   // the failure's message, ready to show
};

struct BatchImportResult {
  std::vector<ImportResult> resultados;
  std::vector<FalhaDeLeitura> falhas;
  bool interrompido = false;

  std::vector<std::shared_ptr<Part>> parts() const;
  std::int64_t total_pecas() const;
  std::vector<std::string> avisos() const;  // each prefixed by its file's name and ": "
  std::string resumo() const;
};

}  // namespace ravelin
