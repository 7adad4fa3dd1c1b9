#pragma once
// The life of a sheet job outside the window that shows it: stored and opened again,
// listed, written to a project file and read back (matched with this installation's
// catalogue), deleted, duplicated, parts imported into it, and the manual layout edits,
// which go to its own layout editor.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/project.h"
#include "importers/base_importer.h"
#include "importers/resultado_importacao.h"
#include "persistence/repositorios.h"
#include "services/estoque_apoio.h"
#include "services/layout_editor.h"

namespace ravelin {

// A project read from a project file, its warnings: one per figure of the configuration read
// as the nearest limit of its form's range, then one per machine or material of the file that
// this installation's catalogue lacks.
struct ArquivoDeProjeto {
  Project projeto;
  std::vector<std::string> avisos{};
};

// When a plan was made: its oldest sheet's time, which an edit keeps. The plan has a layout.
DataHora plano_gerado_em(const NestingResult& plano);

// A sheet an earlier confirmation lowered: its row as it is now (none when it was deleted from
// the catalogue since), and how many units.
struct ChapaBaixada {
  SheetPtr chapa{};
  std::int64_t id_chapa = 0;
  int quantidade = 0;
};

// An earlier confirmation of the job: when, whether it is on the stored plan of the project on
// screen, and the sheets it lowered (absent: not recorded, as for one of an earlier version or
// read from a project file).
struct ConfirmacaoAnterior {
  DataHora confirmado_em{};
  bool no_plano = false;
  std::optional<std::vector<ChapaBaixada>> chapas_baixadas{};
};

// What the store says of the job before a confirmation: whether the plan on screen is the stored
// plan of the project's row; the job's earlier confirmations, first first (the project's own;
// for a project without a row, as read from a file, those of the stored project of its name
// last confirmed, named in `confirmado_como`); any confirmation the project's result carries
// that the store lacks (a project file's) among them; and, for a project without a row, a
// stored project already bearing the name its save would give.
struct EstadoDoPlano {
  bool guardado = false;
  std::vector<ConfirmacaoAnterior> confirmacoes{};
  std::optional<std::string> confirmado_como{};
  std::optional<std::string> homonimo{};

  // Whether `plano` came from an optimisation after the job's last confirmation (true without
  // one): a plan that carries a confirmation date, or whose oldest sheet was made before the
  // last confirmation (an edit keeps its sheets' times), is a plan already confirmed.
  bool plano_novo(const NestingResult& plano) const;
};

// How a job confirmation runs: the project saved first in the same unit of work (a project
// without a row, or whose plan on screen is not the stored one), and whether the remnants of
// the layouts are stored (a second confirmation stores none).
struct PedidoDeConfirmacao {
  bool salvar_projeto = false;
  bool guardar_sobras = true;
  std::optional<NestingConfig> config{};  // for the remnants; default: a default configuration
};

struct ConfirmacaoDoJob {
  DataHora confirmado_em{};
  estoque::Baixa<SheetPtr> baixa{};
  std::vector<SheetPtr> sobras{};  // as stored
};

Project novo_projeto(const std::string& nome = "Novo projeto");
NestingResult resultado_vazio();
PartPtr parte_de_placement(const Placement& placement);

class ProjectService {
 public:
  // Without a database, the process-wide one.
  explicit ProjectService(std::shared_ptr<Database> db = nullptr);

  // ValidationError "Informe o nome do projeto." for a blank name, before the store is
  // touched. Stores the sheets without identifier, then the project; after a failure every
  // record carries the identifier it had before.
  Project& salvar(Project& projeto);
  // EntityNotFoundError for an identifier that is not stored. `avisos`, when given, receives
  // one warning per figure of the configuration read as the nearest limit of its form's range.
  Project abrir(std::int64_t id_projeto, std::vector<std::string>* avisos = nullptr);
  // Newest update first; the time as "dd/mm/yyyy hh:mm".
  std::vector<ResumoDeProjeto> listar();
  // Writes the project file (its extension forced) and returns the path written, which
  // becomes the project's `caminho_arquivo`; the store is not touched.
  std::filesystem::path salvar_como(Project& projeto, const std::filesystem::path& caminho);
  // Reads a project file and matches its machine and materials with the catalogue by name;
  // nothing is added to the catalogue.
  ArquivoDeProjeto abrir_arquivo(const std::filesystem::path& caminho);
  void excluir(std::int64_t id_projeto);

  // Names are the same when equal trimmed and case-folded; `nome_ao_salvar` is the name a save
  // of a project without a row would give it (empty: its own).
  EstadoDoPlano estado_do_plano(const Project& projeto, const std::string& nome_ao_salvar = {});
  // In one unit of work: the project saved when asked, one unit off the stock of each layout's
  // sheet that has a row (rows the save just made included), the layouts' remnants stored when
  // asked, and the confirmation (its time, the sheets lowered, the remnants stored) on the
  // project's stored plan; the plan then carries the date of its first confirmation. Without a save,
  // a plan on screen that is not the stored one is refused before anything is written. A failure
  // leaves the stock, the remnant library, the project's rows and its records' identifiers as
  // they were.
  ConfirmacaoDoJob confirmar_job(Project& projeto, const PedidoDeConfirmacao& pedido);

  // A stored copy: "<nome> (copia)" unless a new name is given, new parts, the same sheets,
  // no result.
  Project duplicar(std::int64_t id_projeto, const std::optional<std::string>& novo_nome = std::nullopt);

  ImportResult importar_pecas(Project& projeto, const std::filesystem::path& caminho,
                              const ImportOptions& opcoes = {});
  BatchImportResult importar_pecas_em_lote(Project& projeto, const std::vector<std::filesystem::path>& caminhos,
                                           const ImportOptions& opcoes = {},
                                           const ProgressoDeImportacao& progresso = {});

  bool mover_peca(Layout& layout, int indice, double x_mm, double y_mm, double folga_mm = 0.0);
  bool girar_peca(Layout& layout, int indice, double angulo_graus, double folga_mm = 0.0);
  Placement remover_peca(Layout& layout, int indice);
  bool encaixar_peca(Layout& layout, int indice, double passo_mm = 1.0, double folga_mm = 0.0);
  std::vector<std::string> validar_layout(const Layout& layout);

 private:
  std::shared_ptr<Database> db_;
  LayoutEditor editor_;
};

}  // namespace ravelin
