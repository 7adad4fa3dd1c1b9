#pragma once
// The stock sheets and the sheet remnant library: listed, saved and deleted, lowered by the
// sheets a job consumed, grown by the remnants a job leaves, and seeded with the standard
// commercial sizes.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/layout.h"
#include "core/material.h"
#include "core/nesting_config.h"
#include "core/sheet.h"
#include "nesting/sobra.h"
#include "services/estoque_apoio.h"

namespace ravelin {

class Database;

class SheetService {
 public:
  // Without a database, the process-wide one.
  explicit SheetService(std::shared_ptr<Database> db = nullptr);

  SheetPtr salvar(const SheetPtr& chapa);
  // Remnants first, then by area; with the flag only sheets with stock above zero.
  std::vector<SheetPtr> listar(bool apenas_disponiveis = false);
  // Remnants in stock whose usable area reaches the minimum, smallest first.
  std::vector<SheetPtr> listar_sobras(double area_minima_mm2 = 0.0);
  void excluir(std::int64_t id_chapa);

  // One unit off the stock for each sheet with a store identifier, a sheet listed twice
  // taken twice; a shortage leaves every stock as it was.
  // Returns which sheets were lowered and which skipped for having no row in the store.
  estoque::Baixa<SheetPtr> baixar_estoque(const std::vector<SheetPtr>& chapas);

  // The remnants of the layouts with their place on the sheet, at most four per sheet;
  // nothing is stored.
  std::vector<Sobra> identificar_sobras(const std::vector<Layout>& layouts,
                                        const std::optional<NestingConfig>& config = std::nullopt) const;
  // Each remnant joins an equivalent stored one (its stock raised) or becomes a row of its
  // own; the given sheets are not changed. An empty list touches no store.
  std::vector<SheetPtr> registrar_sobras_selecionadas(const std::vector<SheetPtr>& sobras);
  // The remnants the layouts leave, registered as above.
  std::vector<SheetPtr> registrar_sobras(const std::vector<Layout>& layouts,
                                         const std::optional<NestingConfig>& config = std::nullopt);
  // Lowers the stock of every layout's sheet and registers the remnants in one unit of work:
  // a failure leaves both the stock and the remnant library as they were. `baixa`, when given,
  // receives which sheets were lowered and which skipped.
  std::vector<SheetPtr> confirmar_job(const std::vector<Layout>& layouts,
                                      const std::optional<NestingConfig>& config = std::nullopt,
                                      estoque::Baixa<SheetPtr>* baixa = nullptr);

  // The standard sizes whose width, height and middle thickness no stored sheet has yet,
  // with stock 0 and the first given material of their family.
  std::vector<SheetPtr> semear_padroes(const std::vector<MaterialPtr>& materiais = {});

 private:
  std::shared_ptr<Database> db_;
};

}  // namespace ravelin
