#pragma once
// A whole sheet job: parts, sheets, machine, settings and the current plan, with the
// totals the interface shows and the problems that must be solved before a run.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/data_hora.h"
#include "core/machine.h"
#include "core/nesting_config.h"
#include "core/nesting_result.h"
#include "core/part.h"
#include "core/sheet.h"

namespace ravelin {

// The nesting layer's fit check: the first part (quantity above 0) that fits none of the
// sheets even turned a quarter, with the reason; absent when all fit or no sheet is given.
using VerificadorDeEncaixe = std::function<std::optional<std::pair<PartPtr, std::string>>(
    const std::vector<PartPtr>& parts, const std::vector<SheetPtr>& sheets, const NestingConfig& config)>;

// Set once by the nesting layer's start-up (the core does not link it); a second call is
// a std::logic_error. Without it, validation skips the fit check.
void definir_verificador_de_encaixe(VerificadorDeEncaixe verificador);
VerificadorDeEncaixe verificador_de_encaixe();

// One problem of a job; `bloqueia` says whether it forbids a run, so that callers never
// decide by the words of the text.
struct Problema {
  std::string texto;
  bool bloqueia = true;
  bool operator==(const Problema&) const = default;
};

struct Project {
  std::string nome = "Novo projeto";
  std::vector<PartPtr> parts{};    // every part of the job, included or not
  std::vector<SheetPtr> sheets{};  // the stock sheets chosen for the job
  MachinePtr machine{};            // null = absent
  NestingConfig config{};
  std::optional<NestingResult> result{};
  std::string observacoes{};
  DataHora criado_em = agora_local();
  DataHora atualizado_em = agora_local();
  std::optional<std::int64_t> id{};
  std::optional<std::string> caminho_arquivo{};  // the project file last opened or saved

  // Everything that asks what will be cut goes through this list.
  std::vector<PartPtr> parts_incluidas() const;
  int total_pecas() const;
  double area_total_pecas_mm2() const;  // engravings consume nothing
  int total_gravacoes() const;
  bool tem_irregulares() const;
  std::vector<Layout> layouts() const;

  // The list's record that a record of the plan stands for: the very record, or else one
  // equal to it in every field; null when the list no longer holds it as the plan has it
  // (changed or taken out since the plan was made).
  PartPtr peca_da_lista(const PartPtr& do_plano) const;
  // Whether a placed or unplaced part of the plan is no longer in the list as it was.
  bool plano_anterior_a_lista() const;

  PartPtr add_part(PartPtr part);
  SheetPtr add_sheet(SheetPtr sheet);
  void touch() { atualizado_em = agora_local(); }
  // (greatest width, greatest height) over the included parts, each taken on its own.
  std::pair<double, double> chapa_minima_necessaria() const;

  // The problems in their fixed order, empty when the job may run. A failure of the kerf
  // inflation inside the fit check passes through.
  std::vector<Problema> validar() const;
  std::vector<Problema> validar(const VerificadorDeEncaixe& verificador) const;
};

}  // namespace ravelin
