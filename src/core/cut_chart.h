#pragma once
// A machine's cut chart: the maker's cutting parameters by material, thickness, quality
// and contour area. A lookup never interpolates: a thickness the chart lacks answers with
// a reason, and the program keeps the machine's own values. An empty cell is "not
// registered", never zero, so a chart may carry only feeds or only kerfs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/enums.h"

namespace ravelin {

inline constexpr double TOLERANCIA_ESPESSURA_MM = 0.01;

// The cut quality the operator asks for. No built-in order: the contour's area and the
// operator's choice decide which row wins.
enum class QualidadeDeCorte { ALTA_VELOCIDADE, MEDIA, ALTA_QUALIDADE, MARCACAO };

std::string_view valor(QualidadeDeCorte q);
std::string_view label(QualidadeDeCorte q);

// "Aço Carbono", "aco carbono" and "ACO_CARBONO" give one key: trimmed, lower case, marks
// dropped, "_" and "-" as blanks, blank runs as one blank.
std::string chave_material(std::string_view nome);

class LinhaDeCorte {
 public:
  struct Campos {
    std::string material{};
    double espessura_mm = 0.0;
    QualidadeDeCorte qualidade = QualidadeDeCorte::MEDIA;
    double area_minima_mm2 = 0.0;
    std::optional<double> avanco_mm_min{};
    std::optional<double> kerf_mm{};
    std::optional<double> pierce_delay_s{};
    std::optional<double> potencia{};
    std::optional<double> altura_perfuracao_mm{};
    std::optional<double> altura_corte_mm{};
    std::optional<double> fracao_avanco_lead{};
    std::string condicao_corte{};
    std::string metodo_perfuracao{};
    std::string observacao{};
    std::optional<std::int64_t> id{};
    std::optional<std::int64_t> id_maquina{};

    bool operator==(const Campos&) const = default;
  };

  // ValidationError for a blank material or a thickness not above 0.
  explicit LinhaDeCorte(Campos campos);

  const Campos& campos() const { return c_; }
  const std::string& material() const { return c_.material; }
  double espessura_mm() const { return c_.espessura_mm; }
  QualidadeDeCorte qualidade() const { return c_.qualidade; }
  double area_minima_mm2() const { return c_.area_minima_mm2; }
  const std::optional<double>& avanco_mm_min() const { return c_.avanco_mm_min; }
  const std::optional<double>& kerf_mm() const { return c_.kerf_mm; }
  const std::optional<double>& pierce_delay_s() const { return c_.pierce_delay_s; }
  const std::optional<double>& potencia() const { return c_.potencia; }
  const std::optional<double>& altura_perfuracao_mm() const { return c_.altura_perfuracao_mm; }
  const std::optional<double>& altura_corte_mm() const { return c_.altura_corte_mm; }
  const std::optional<double>& fracao_avanco_lead() const { return c_.fracao_avanco_lead; }
  const std::string& condicao_corte() const { return c_.condicao_corte; }
  const std::string& metodo_perfuracao() const { return c_.metodo_perfuracao; }
  const std::string& observacao() const { return c_.observacao; }
  const std::optional<std::int64_t>& id() const { return c_.id; }
  const std::optional<std::int64_t>& id_maquina() const { return c_.id_maquina; }

  const std::string& chave_material() const { return chave_; }
  // Same thickness within the tolerance, and the area (when given) reaches the floor.
  bool serve(double espessura_mm, std::optional<double> area_mm2 = std::nullopt) const;
  // One line for the program header and the report: the registered values only; without
  // the kerf where the kerf cut with is another one.
  std::string resumo(bool com_kerf = true) const;

  bool operator==(const LinhaDeCorte& o) const { return c_ == o.c_; }

 private:
  Campos c_;
  std::string chave_;
};

struct ResultadoDaConsulta {
  std::optional<LinhaDeCorte> linha;
  std::string motivo;
  bool rebaixada = false;  // the quality was given up: the contour is too small for its rows

  explicit operator bool() const { return linha.has_value(); }
};

class TabelaDeCorte {
 public:
  std::vector<LinhaDeCorte> linhas;

  TabelaDeCorte() = default;
  explicit TabelaDeCorte(std::vector<LinhaDeCorte> l) : linhas(std::move(l)) {}

  auto begin() const { return linhas.begin(); }
  auto end() const { return linhas.end(); }
  std::size_t size() const { return linhas.size(); }
  bool vazia() const { return linhas.empty(); }

  ResultadoDaConsulta consultar(std::string_view material, double espessura_mm,
                                std::optional<QualidadeDeCorte> qualidade = std::nullopt,
                                std::optional<double> area_mm2 = std::nullopt) const;
  // The quality as its text value; a text that is not one fails with std::invalid_argument.
  ResultadoDaConsulta consultar(std::string_view material, double espessura_mm, std::string_view qualidade,
                                std::optional<double> area_mm2 = std::nullopt) const;

  // One name per material key (the first met), sorted by key.
  std::vector<std::string> materiais() const;
  // Distinct thicknesses of the material, ascending.
  std::vector<double> espessuras(std::string_view material) const;
  // Display and export order: material key, thickness, quality text, area floor.
  std::vector<LinhaDeCorte> ordenada() const;
};

// Rows of a cut-chart CSV text (byte-order mark already removed), in file order, without
// identifiers. All or nothing: any bad cell fails the whole reading with a ValidationError.
std::vector<LinhaDeCorte> ler_csv(std::string_view texto);
// The CSV text of the rows in the given order, "," separated, each line ended by "\n".
std::string escrever_csv(const std::vector<LinhaDeCorte>& linhas);
// The rows stamped with the owning machine, identifiers cleared.
std::vector<LinhaDeCorte> para_maquina(const std::vector<LinhaDeCorte>& linhas, std::int64_t id_maquina);

}  // namespace ravelin
