#pragma once
// Every read and write of the tables goes through a repository. Each one is built on the
// handle of one unit of work (Database::transacao), takes and returns records (never rows)
// and writes every identifier it hands out through registrar_id, so that a unit of work that
// fails takes it back: a record given to `salvar` must therefore outlive the unit of work.
// Committing, rolling back and turning failures into PersistenceError are the unit of
// work's business. "Not found" below is EntityNotFoundError with the repository's entity word
// ("Material", "Chapa", "Perfil", "Barra", "Máquina", "Ferramenta", "Linha da tabela de
// corte", "Projeto") and the identifier. Texts are listed in character-code order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cut_chart.h"
#include "core/linear_models.h"
#include "core/machine.h"
#include "core/material.h"
#include "core/project.h"
#include "core/sheet.h"
#include "core/tooling.h"
#include "persistence/database.h"

namespace ravelin {

// Two remnants whose sides (and sheet thickness) differ by no more than this are one item.
inline constexpr double TOLERANCIA_SOBRA_MM = 1.0;

// Which stock rows a listing keeps: only those in stock, and only remnants (true), only
// stock items (false) or both (absent).
struct FiltroDeEstoque {
  bool apenas_disponiveis = false;
  std::optional<bool> sobras{};
};

// The common save of every `salvar` below: a record with an identifier (set and not zero)
// updates that row (not found when it is gone), one without is inserted; the row is sent at
// once and its identifier written into the record, which is returned.

class MaterialRepository {
 public:
  explicit MaterialRepository(Sessao& sessao) : sessao_(sessao) {}
  MaterialPtr salvar(const MaterialPtr& material);
  MaterialPtr obter(std::int64_t id_material);
  std::vector<MaterialPtr> listar();  // by name
  // The first row whose name is exactly that one; null when none.
  MaterialPtr buscar_por_nome(std::string_view nome);
  // Refused with a PersistenceError while a sheet uses the material; an unknown identifier
  // does nothing.
  void excluir(std::int64_t id_material);

 private:
  Sessao& sessao_;
};

class SheetRepository {
 public:
  explicit SheetRepository(Sessao& sessao) : sessao_(sessao) {}
  SheetPtr salvar(const SheetPtr& chapa);
  SheetPtr obter(std::int64_t id_chapa);
  // With their materials; remnants first, then by width times height ascending.
  std::vector<SheetPtr> listar(FiltroDeEstoque filtro = {});
  // Remnants in stock whose usable area reaches the minimum, smallest first.
  std::vector<SheetPtr> listar_sobras(double area_minima_mm2 = 0.0);
  // A stored remnant of the same material, thickness and sides (either way round), whatever
  // its stock, takes max(1, quantity) more and is returned as stored; otherwise a copy of the
  // sheet is stored as a remnant without origin and returned. The given sheet is unchanged.
  SheetPtr registrar_sobra(const Sheet& sobra);
  // PersistenceError "Estoque insuficiente da chapa ..." when the stock is below `quantidade`.
  void baixar_estoque(std::int64_t id_chapa, int quantidade = 1);
  void excluir(std::int64_t id_chapa);

 private:
  Sessao& sessao_;
};

class ProfileRepository {
 public:
  explicit ProfileRepository(Sessao& sessao) : sessao_(sessao) {}
  ProfilePtr salvar(const ProfilePtr& perfil);
  ProfilePtr obter(std::int64_t id_perfil);
  std::vector<ProfilePtr> listar();  // by name, with their materials
  // The first stored profile (by name) whose normalised name equals this one's; when there is
  // none, or the key is empty, the given profile, stored.
  ProfilePtr obter_ou_criar(const ProfilePtr& perfil);
  void excluir(std::int64_t id_perfil);

 private:
  Sessao& sessao_;
};

class BarRepository {
 public:
  explicit BarRepository(Sessao& sessao) : sessao_(sessao) {}
  BarPtr salvar(const BarPtr& barra);
  BarPtr obter(std::int64_t id_barra);
  // With profile and material; remnants first, then by length. Unlimited bars (stock -1)
  // count as in stock.
  std::vector<BarPtr> listar(FiltroDeEstoque filtro = {});
  // Remnants in stock at least that long, shortest first; with a profile name whose key is
  // not empty, only remnants of that profile or of none.
  std::vector<BarPtr> listar_sobras(double comprimento_minimo_mm = 0.0,
                                    const std::optional<std::string>& perfil = std::nullopt);
  // As for sheets: length within the tolerance and the same profile key.
  BarPtr registrar_sobra(const Bar& sobra);
  // An unlimited bar is left as it is; PersistenceError "Estoque insuficiente da barra ..."
  // when the stock is below `quantidade`.
  void baixar_estoque(std::int64_t id_barra, int quantidade = 1);
  void excluir(std::int64_t id_barra);

 private:
  Sessao& sessao_;
};

class MachineRepository {
 public:
  explicit MachineRepository(Sessao& sessao) : sessao_(sessao) {}
  MachinePtr salvar(const MachinePtr& maquina);
  MachinePtr obter(std::int64_t id_maquina);
  std::vector<MachinePtr> listar();  // by name
  void excluir(std::int64_t id_maquina);  // its cut chart goes with it

 private:
  Sessao& sessao_;
};

class ToolRepository {
 public:
  explicit ToolRepository(Sessao& sessao) : sessao_(sessao) {}
  Tool& salvar(Tool& ferramenta);
  Tool obter(std::int64_t id_ferramenta);
  std::vector<Tool> listar();  // by type text, then diameter, then name
  std::optional<Tool> buscar_por_nome(std::string_view nome);  // exactly that name
  void excluir(std::int64_t id_ferramenta);

 private:
  Sessao& sessao_;
};

// Charts are read and replaced per whole machine. Lines are unchangeable records: a stored
// line comes back as a new one, and no identifier is written into the given line.
class CutChartRepository {
 public:
  explicit CutChartRepository(Sessao& sessao) : sessao_(sessao) {}
  // Ordered by material text, thickness and area floor.
  TabelaDeCorte tabela(std::int64_t id_maquina);
  // PersistenceError for a line without machine; not found for an identifier without row.
  LinhaDeCorte salvar(const LinhaDeCorte& linha);
  // Every row of the machine replaced by the given lines, bound to it whatever they carried.
  std::vector<LinhaDeCorte> substituir(std::int64_t id_maquina, const std::vector<LinhaDeCorte>& linhas);
  void excluir(std::int64_t id_linha);

 private:
  Sessao& sessao_;
};

struct ResumoDeProjeto {
  std::int64_t id = 0;
  std::string nome;
  std::string atualizado_em;  // "05/03/2026 14:07"
  bool operator==(const ResumoDeProjeto&) const = default;
};

// One confirmation of a project's job: when, whether it is on the project's stored plan, and
// what it did, as JSON lists (empty: not told, as for a confirmation stored by an earlier
// revision or read from a project file).
struct ConfirmacaoDoPlano {
  DataHora confirmado_em{};
  std::string chapas_baixadas{};
  std::string sobras_guardadas{};
  bool no_plano = false;  // set when read
};

// A project is stored as its row, its parts, its sheet list and the layouts of its result.
// The list links catalogue rows in order, each with the project's quantity; on reading, a
// sheet since deleted from the catalogue is left out, and a project with no stored list
// (stored before lists were kept) has it rebuilt from the layouts' sheets. The result's
// other fields, the parts' import warnings and manual tab positions are not stored.
class ProjectRepository {
 public:
  explicit ProjectRepository(Sessao& sessao) : sessao_(sessao) {}
  // Parts are updated in their rows (or inserted), former parts the project no longer has
  // are deleted with their placements, and the layouts are written anew. A layout links its
  // sheet only when the sheet has an identifier; a placement is stored only when its part is
  // one of the project's parts. The sheet list is replaced whole; a sheet without a row in
  // the catalogue is left out of it. The plan's configuration and its unplaced units are kept
  // beside the project's on a plan row, which stays while the plan saved is the stored one (the
  // same configuration, sheets, numbers, times, placements and unplaced units, each part as it
  // is cut) and is replaced by any other. No save deletes a confirmation: one on a replaced plan
  // is left without a plan, unless the new plan is an edit of the confirmed one (its result
  // carries `confirmado_em`), which takes it. A result that carries `confirmado_em` for a
  // project with no confirmation stored (a project file's) stores it, lowering not recorded.
  Project& salvar(Project& projeto);
  // `avisos`, when given, receives a warning for each figure of a configuration (the project's
  // or its plan's) read as the nearest limit of its form's range. The plan, when the project
  // has layouts, comes with its own configuration, or the project's for a project stored
  // before plans kept one, and with the date of its first confirmation (any of the project's
  // when no plan row was kept).
  Project obter(std::int64_t id_projeto, std::vector<std::string>* avisos = nullptr);
  // Whether the project's plan is the one its store row holds (false without either).
  bool plano_como_guardado(const Project& projeto);
  // Every confirmation of the project, whatever plan it was on, first first.
  std::vector<ConfirmacaoDoPlano> confirmacoes(std::int64_t id_projeto);
  // On the project's stored plan; PersistenceError when it has none.
  void registrar_confirmacao(std::int64_t id_projeto, const ConfirmacaoDoPlano& confirmacao);
  std::vector<ResumoDeProjeto> listar();  // last updated first
  // Parts, sheet list, plan, layouts and placements go with it.
  void excluir(std::int64_t id_projeto);

 private:
  Sessao& sessao_;
};

}  // namespace ravelin
