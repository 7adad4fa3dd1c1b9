/*
 * Adds up what the part readers gave and words it for the user, for one file or a batch. Batch
 * totals are built from the per-file results, and both summaries share the same opening phrase.
 * Nothing is cached: each call goes through the vectors again.
 */
#include "importers/resultado_importacao.h"

#include "core/part.h"

namespace ravelin {

namespace {

constexpr const char* TRACO = " \u2014 ";

// Quantities are summed in 64 bits, so many large counts do not overflow an int.
std::int64_t soma_das_quantidades(const std::vector<std::shared_ptr<Part>>& parts) {
  std::int64_t total = 0;
  for (const auto& p : parts) total += p->quantidade;
  return total;
}

std::string distintas(std::size_t partes, std::int64_t unidades) {
  return std::to_string(partes) + " peça(s) distintas (" + std::to_string(unidades) + " unidades) de ";
}

}  // namespace

std::int64_t ImportResult::total_pecas() const { return soma_das_quantidades(parts); }

std::string ImportResult::resumo() const {
  std::string t = distintas(parts.size(), total_pecas()) + origem;
  if (unidade_detectada != Unit::MM) t += std::string(TRACO) + "unidade original: " + std::string(label(unidade_detectada));
  if (contornos_descartados > 0)
    t += std::string(TRACO) + std::to_string(contornos_descartados) + " contorno(s) descartado(s)";
  return t;
}

std::vector<std::shared_ptr<Part>> BatchImportResult::parts() const {
  std::vector<std::shared_ptr<Part>> todas;
  // Only the pointers are copied, so a change made to a part through this list also shows in its
  // file's result.
  for (const auto& r : resultados) todas.insert(todas.end(), r.parts.begin(), r.parts.end());
  return todas;
}

std::int64_t BatchImportResult::total_pecas() const {
  std::int64_t total = 0;
  for (const auto& r : resultados) total += r.total_pecas();
  return total;
}

std::vector<std::string> BatchImportResult::avisos() const {
  std::vector<std::string> todos;
  for (const auto& r : resultados)
    for (const auto& a : r.avisos) todos.push_back(r.origem + ": " + a);
  return todos;
}

std::string BatchImportResult::resumo() const {
  // Parts are counted per file and not compared between files: the same part in two files counts
  // as two.
  std::size_t partes = 0;
  for (const auto& r : resultados) partes += r.parts.size();
  std::string t = distintas(partes, total_pecas()) + std::to_string(resultados.size()) + " arquivo(s)";
  if (!falhas.empty()) t += std::string(TRACO) + std::to_string(falhas.size()) + " arquivo(s) não lido(s)";
  if (interrompido) t += std::string(TRACO) + "importação interrompida";
  return t;
}

}  // namespace ravelin
