/*
 * Carries a sheet job between memory, the database and project files. Saving stores the stock
 * sheets first, links each layout's sheet to the stock row it came from, then writes the project,
 * all in one transaction. Opening a file swaps its machine and materials for the catalogue entries
 * of the same name. Before a confirmation, `estado_do_plano` gathers what the store knows of the
 * job; `confirmar_job` then lowers stock, keeps remnants and records both with the plan. The plan
 * in memory is dated only after that transaction has returned.
 */
#include "services/project_service.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

#include "core/exceptions.h"
#include "core/log.h"
#include "core/texto.h"
#include "importers/arquivos.h"
#include "importers/importers.h"
#include "persistence/database.h"
#include "nesting/sobras.h"
#include "persistence/padroes.h"
#include "persistence/project_file.h"

namespace ravelin {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

const Logger& log_projeto() { return obter_logger("ravelin.projeto"); }

void exigir_nome(const Project& projeto) {
  if (aparar(projeto.nome).empty()) throw ValidationError("Informe o nome do projeto.");
}

// Key for matching a file's machine and materials with the catalogue: "MDF " and "mdf" meet.
// Project names have a key of their own, `chave_de_projeto`.
std::string chave_de_nome(std::string_view nome) { return minusculas(aparar(nome)); }

// The sheet a run consumed from this stock sheet: the engine hands each layout a copy of
// quantity 1 carrying the job's edge set-back, so only those two fields may differ.
bool consumida_de(const Sheet& layout, const Sheet& estoque) {
  SheetCampos a = layout.campos();
  a.quantidade = estoque.quantidade;
  a.recuo_borda_mm = estoque.recuo_borda_mm;
  // By now the stock sheet has its identifier and the layout's copy has none, so that difference
  // must not count either.
  a.id = estoque.id;
  return a.material == estoque.material && Sheet(a) == estoque;
}

// Stock sheets without identifier become rows; a layout's sheet taken from one of them
// refers to that row instead of adding a phantom stock item of its own.
void gravar_chapas(Sessao& sessao, Project& projeto) {
  SheetRepository chapas(sessao);
  // Stock comes first: the link below reads the identifier of the matching stock sheet, which has
  // to exist by then.
  for (const auto& s : projeto.sheets)
    if (!s->id) chapas.salvar(s);
  if (!projeto.result) return;
  for (auto& layout : projeto.result->layouts) {
    const SheetPtr& s = layout.sheet;
    if (s->id) continue;
    // The first match in the project's order wins. With a stock sheet of quantity 5 used by two
    // layouts, both copies of quantity 1 match it and take the same identifier.
    auto origem = std::find_if(projeto.sheets.begin(), projeto.sheets.end(),
                               [&](const SheetPtr& e) { return consumida_de(*s, *e); });
    // The identifier is set through the session rather than assigned, since a failed transaction
    // has to give each record back the one it had. The setter holds its own copy of the pointer,
    // not the loop's reference.
    if (origem != projeto.sheets.end())
      registrar_id(sessao, s->id, [s](Identificador v) { s->id = v; }, *(*origem)->id);
    else
      chapas.salvar(s);
  }
}

}  // namespace

Project novo_projeto(const std::string& nome) {
  Project p;
  p.nome = nome;
  return p;
}

NestingResult resultado_vazio() { return NestingResult(); }

PartPtr parte_de_placement(const Placement& placement) { return placement.part; }

ProjectService::ProjectService(std::shared_ptr<Database> db) : db_(db ? std::move(db) : obter_database()) {}

Project& ProjectService::salvar(Project& projeto) {
  exigir_nome(projeto);
  db_->transacao([&](Sessao& s) {
    // Sheets before the project, so the project is written with its sheets and layouts already
    // referring to rows.
    gravar_chapas(s, projeto);
    ProjectRepository(s).salvar(projeto);
  });
  projeto.touch();
  log_projeto().info("Projeto '" + projeto.nome + "' salvo (id=" + std::to_string(*projeto.id) + ").");
  return projeto;
}

Project ProjectService::abrir(std::int64_t id_projeto, std::vector<std::string>* avisos) {
  // Collected here first, so the warnings reach the log even when the caller passes no list; the
  // caller's list is added to, not replaced.
  std::vector<std::string> lidos;
  Project p = db_->leitura([&](Sessao& s) { return ProjectRepository(s).obter(id_projeto, &lidos); });
  for (const std::string& aviso : lidos)
    log_projeto().warning("Projeto '" + p.nome + "' (id=" + std::to_string(id_projeto) + "): " + aviso);
  if (avisos) avisos->insert(avisos->end(), lidos.begin(), lidos.end());
  return p;
}

std::vector<ResumoDeProjeto> ProjectService::listar() {
  return db_->leitura([](Sessao& s) { return ProjectRepository(s).listar(); });
}

fs::path ProjectService::salvar_como(Project& projeto, const fs::path& caminho) {
  exigir_nome(projeto);
  const fs::path escrito = arquivo_projeto::gravar(projeto, caminho);
  // Set after the write, so a failed one leaves the project with the path it had.
  projeto.caminho_arquivo = texto_de_caminho(escrito);
  log_projeto().info("Projeto '" + projeto.nome + "' gravado em " + *projeto.caminho_arquivo + ".");
  return escrito;
}

ArquivoDeProjeto ProjectService::abrir_arquivo(const fs::path& caminho) {
  ArquivoDeProjeto arquivo;
  arquivo.projeto = arquivo_projeto::ler(caminho, {}, &arquivo.avisos);
  Project& p = arquivo.projeto;
  db_->leitura([&](Sessao& s) {
    if (p.machine) {
      const std::string chave = chave_de_nome(p.machine->nome);
      MachinePtr local;
      // The first machine with the key is taken, unlike the materials below, where the later one
      // wins.
      for (const auto& m : MachineRepository(s).listar())
        if (chave_de_nome(m->nome) == chave) {
          local = m;
          break;
        }
      // A match replaces the file's machine whole, so the parameters in use are the catalogue's,
      // not those the file brought.
      if (local)
        p.machine = local;
      else
        arquivo.avisos.push_back("A máquina '" + p.machine->nome +
                                 "' não está cadastrada aqui. Os parâmetros vieram no arquivo e valem para esta "
                                 "sessão, mas não serão gravados junto com o projeto.");
    }

    std::map<std::string, MaterialPtr> cadastrados;  // of two names with one key, the later wins
    for (const auto& m : MaterialRepository(s).listar()) cadastrados[chave_de_nome(m->nome)] = m;
    // Missing names as the file writes them. Repeats are found by exact text, so "MDF" and "mdf"
    // give two warnings.
    std::vector<std::string> faltam;
    auto casar = [&](const SheetPtr& chapa) {
      if (!chapa->material) return;
      if (auto it = cadastrados.find(chave_de_nome(chapa->material->nome)); it != cadastrados.end())
        chapa->material = it->second;
      else if (std::find(faltam.begin(), faltam.end(), chapa->material->nome) == faltam.end())
        faltam.push_back(chapa->material->nome);
    };
    // Stock sheets and layout sheets are matched alike: `consumida_de` compares materials, so a
    // layout matched differently from its stock sheet would not be linked to it at the next save.
    for (const auto& chapa : p.sheets) casar(chapa);
    if (p.result)
      for (const auto& layout : p.result->layouts) casar(layout.sheet);
    for (const auto& nome : faltam)
      arquivo.avisos.push_back("O material '" + nome +
                               "' não está cadastrado aqui. Peso e custo aparecem na tela, mas não serão gravados "
                               "junto com o projeto.");
  });
  log_projeto().info("Projeto '" + p.nome + "' aberto de " + texto_de_caminho(caminho) + " (" +
                     std::to_string(arquivo.avisos.size()) + " aviso(s)).");
  return arquivo;
}

namespace {

// Project names compare as the person reads them: surrounding spaces and letter case aside.
std::string chave_de_projeto(std::string_view nome) { return dobrar_caixa(aparar(nome)); }

// What `chapas_em_json` wrote, each sheet with its row as it is now; absent when not recorded
// (or unreadable).
std::optional<std::vector<ChapaBaixada>> chapas_baixadas(SheetRepository& chapas, const std::string& texto) {
  // An absent list means the sheets are not known; a recorded "[]" gives an empty list instead, a
  // confirmation that lowered nothing.
  if (texto.empty()) return std::nullopt;
  const Json lista = Json::parse(texto, nullptr, false);
  if (!lista.is_array()) return std::nullopt;
  std::vector<ChapaBaixada> r;
  for (const Json& item : lista) {
    const Json* id = item.is_object() && item.contains("id_chapa") ? &item["id_chapa"] : nullptr;
    const Json* quantidade = item.is_object() && item.contains("quantidade") ? &item["quantidade"] : nullptr;
    // One bad entry drops the whole list, since a partial one would pass for the full record.
    if (!id || !id->is_number_integer() || !quantidade || !quantidade->is_number_integer()) return std::nullopt;
    ChapaBaixada c{.id_chapa = id->get<std::int64_t>(), .quantidade = quantidade->get<int>()};
    try {
      c.chapa = chapas.obter(c.id_chapa);
    } catch (const EntityNotFoundError&) {
      // deleted from the catalogue since: named by its identifier
    }
    r.push_back(std::move(c));
  }
  return r;
}

// The repository's order is kept, and callers take `back()` as the latest confirmation. For
// another project's history `no_plano` is forced to false: its plan is not the one on screen.
std::vector<ConfirmacaoAnterior> anteriores(Sessao& s, std::int64_t id_projeto, bool do_projeto_na_tela) {
  SheetRepository chapas(s);
  std::vector<ConfirmacaoAnterior> r;
  for (const ConfirmacaoDoPlano& c : ProjectRepository(s).confirmacoes(id_projeto))
    r.push_back({.confirmado_em = c.confirmado_em,
                 .no_plano = do_projeto_na_tela && c.no_plano,
                 .chapas_baixadas = chapas_baixadas(chapas, c.chapas_baixadas)});
  return r;
}

// The confirmation the result carries (a project file's), unless the store holds it already.
void juntar_a_do_resultado(const Project& projeto, std::vector<ConfirmacaoAnterior>& confirmacoes) {
  if (!projeto.result || !projeto.result->confirmado_em) return;
  const DataHora quando = *projeto.result->confirmado_em;
  // Times are compared in their text form, so a difference too fine for that text does not make a
  // second confirmation.
  const std::string texto = esquema::texto_de_data_hora(quando);
  for (const ConfirmacaoAnterior& c : confirmacoes)
    if (esquema::texto_de_data_hora(c.confirmado_em) == texto) return;
  // Inserted before the first later one, or at the end: 12:00 goes between 10:00 and 14:00.
  // `plano_novo` depends on the last entry being the latest.
  auto depois = std::find_if(confirmacoes.begin(), confirmacoes.end(),
                             [&](const ConfirmacaoAnterior& c) { return c.confirmado_em > quando; });
  confirmacoes.insert(depois, ConfirmacaoAnterior{.confirmado_em = quando});
}

}  // namespace

// The layouts must not be empty, or the end iterator would be dereferenced; `plano_novo` tests for
// that before calling.
DataHora plano_gerado_em(const NestingResult& plano) {
  return std::min_element(plano.layouts.begin(), plano.layouts.end(),
                          [](const Layout& a, const Layout& b) { return a.gerado_em < b.gerado_em; })
      ->gerado_em;
}

bool EstadoDoPlano::plano_novo(const NestingResult& plano) const {
  if (confirmacoes.empty()) return true;
  if (plano.confirmado_em || plano.layouts.empty()) return false;
  // Strictly later: with the last confirmation at 14:00, layouts made at 13:50 and 14:20 give
  // 13:50, and the plan is not new.
  return plano_gerado_em(plano) > confirmacoes.back().confirmado_em;
}

EstadoDoPlano ProjectService::estado_do_plano(const Project& projeto, const std::string& nome_ao_salvar) {
  EstadoDoPlano estado = db_->leitura([&](Sessao& s) {
    ProjectRepository repositorio(s);
    EstadoDoPlano e;
    if (projeto.id) {
      e.guardado = repositorio.plano_como_guardado(projeto);
      e.confirmacoes = anteriores(s, *projeto.id, true);
      return e;
    }
    // A project file carries no store identifier: the same job is known by its name.
    const std::string proprio = chave_de_projeto(projeto.nome);
    // Two keys with two uses: the current name finds the history, the name to be saved finds a
    // clash. A file's "Mesa" about to be saved as "Mesa 2" takes the confirmations of a stored
    // "Mesa" and reports a stored "Mesa 2".
    const std::string ao_salvar = nome_ao_salvar.empty() ? proprio : chave_de_projeto(nome_ao_salvar);
    for (const ResumoDeProjeto& outro : repositorio.listar()) {
      const std::string chave = chave_de_projeto(outro.nome);
      if (chave == ao_salvar && !e.homonimo) e.homonimo = outro.nome;
      if (chave != proprio) continue;
      auto dele = anteriores(s, outro.id, false);
      if (dele.empty()) continue;
      // Several stored projects may share the name; the history of the one confirmed last replaces
      // the others' whole, and the lists are not merged.
      if (e.confirmacoes.empty() || dele.back().confirmado_em > e.confirmacoes.back().confirmado_em) {
        e.confirmacoes = std::move(dele);
        e.confirmado_como = outro.nome;
      }
    }
    return e;
  });
  juntar_a_do_resultado(projeto, estado.confirmacoes);
  return estado;
}

namespace {

// [{"id_chapa": 3, "quantidade": 2}]: each sheet lowered once, in order, with its count.
std::string chapas_em_json(const std::vector<SheetPtr>& baixadas) {
  Json lista = Json::array();
  for (const SheetPtr& c : baixadas) {
    // Rows 3, 7, 3 become 3 with quantity 2, then 7 with quantity 1; the order is that of first
    // appearance. Each sheet must have an identifier here.
    auto vista = std::find_if(lista.begin(), lista.end(), [&](const Json& j) { return j["id_chapa"] == *c->id; });
    if (vista != lista.end())
      (*vista)["quantidade"] = (*vista)["quantidade"].get<int>() + 1;
    else
      lista.push_back({{"id_chapa", *c->id}, {"quantidade", 1}});
  }
  return lista.dump();
}

// [{"id_chapa": 9, "largura_mm": 400.0, "altura_mm": 300.0, "espessura_mm": 15.0}]: the row
// each remnant joined or became.
std::string sobras_em_json(const std::vector<SheetPtr>& guardadas) {
  Json lista = Json::array();
  for (const SheetPtr& c : guardadas)
    lista.push_back({{"id_chapa", c->id ? Json(*c->id) : Json(nullptr)},
                     {"largura_mm", c->largura_mm},
                     {"altura_mm", c->altura_mm},
                     {"espessura_mm", c->espessura_mm}});
  return lista.dump();
}

}  // namespace

ConfirmacaoDoJob ProjectService::confirmar_job(Project& projeto, const PedidoDeConfirmacao& pedido) {
  if (pedido.salvar_projeto) exigir_nome(projeto);
  if (!projeto.result || projeto.result->layouts.empty())
    throw ValidationError("Não há plano para confirmar: otimize o projeto antes.");
  ConfirmacaoDoJob feita;
  feita.confirmado_em = agora_local();
  const NestingConfig config = pedido.config.value_or(NestingConfig());
  db_->transacao([&](Sessao& s) {
    ProjectRepository projetos(s);
    if (pedido.salvar_projeto) {
      gravar_chapas(s, projeto);
      projetos.salvar(projeto);
    } else if (!projetos.plano_como_guardado(projeto)) {
      throw PersistenceError("O plano na tela não é o que está salvo: salve o projeto antes de confirmar o job.");
    }
    // After the save, as after a save of its own: sheets it just stored from a file or from
    // the job's list are stock like the others, so one job confirmed either way lowers the same.
    std::vector<SheetPtr> usadas;
    // One entry per layout, repeats included: three layouts cut from the same row lower it by
    // three units.
    for (const Layout& l : projeto.result->layouts) usadas.push_back(l.sheet);
    SheetRepository chapas(s);
    feita.baixa = estoque::baixar(chapas, usadas);
    // `registrar_sobra` returns the stored row, and that is what is kept, so the record below
    // names rows rather than the extracted shapes.
    if (pedido.guardar_sobras)
      for (const Layout& l : projeto.result->layouts)
        for (const SheetPtr& sobra : extrair_sobras(l, config)) feita.sobras.push_back(chapas.registrar_sobra(*sobra));
    // Comes last, since it records what the steps above lowered and stored; the identifier exists
    // by now, from the save or from the stored plan.
    projetos.registrar_confirmacao(*projeto.id, {feita.confirmado_em, chapas_em_json(feita.baixa.baixados),
                                                 sobras_em_json(feita.sobras)});
  });
  // Set in memory only once the transaction has returned; a date already there is an earlier
  // confirmation's and stays.
  if (!projeto.result->confirmado_em) projeto.result->confirmado_em = feita.confirmado_em;
  if (pedido.salvar_projeto) {
    projeto.touch();
    log_projeto().info("Projeto '" + projeto.nome + "' salvo (id=" + std::to_string(*projeto.id) + ").");
  }
  log_projeto().info("Job do projeto '" + projeto.nome + "' confirmado: " +
                     std::to_string(feita.baixa.baixados.size()) + " chapa(s) baixada(s), " +
                     std::to_string(feita.sobras.size()) + " sobra(s) guardada(s).");
  return feita;
}

void ProjectService::excluir(std::int64_t id_projeto) {
  db_->transacao([&](Sessao& s) { ProjectRepository(s).excluir(id_projeto); });
}

Project ProjectService::duplicar(std::int64_t id_projeto, const std::optional<std::string>& novo_nome) {
  const Project origem = abrir(id_projeto);
  Project copia;
  // An empty new name counts as none given; one of spaces passes here and is refused by `salvar`.
  copia.nome = novo_nome && !novo_nome->empty() ? *novo_nome : origem.nome + " (copia)";
  for (const auto& peca : origem.parts) copia.parts.push_back(peca->copy([](PartCampos& c) { c.id.reset(); }));
  // The same stock rows: the copies keep their identifiers and are not stored again.
  for (const auto& chapa : origem.sheets) copia.sheets.push_back(chapa->copy([](SheetCampos&) {}));
  copia.machine = origem.machine;
  copia.config = origem.config;
  copia.observacoes = origem.observacoes;
  salvar(copia);
  return copia;
}

ImportResult ProjectService::importar_pecas(Project& projeto, const fs::path& caminho, const ImportOptions& opcoes) {
  registrar_importadores();
  ImportResult r = importar_arquivo(caminho, opcoes);
  // Done only after the whole import has returned: an exception on the way leaves the project's
  // parts as they were.
  for (const auto& peca : r.parts) projeto.add_part(peca);
  log_projeto().info("Importacao: " + r.resumo());
  return r;
}

BatchImportResult ProjectService::importar_pecas_em_lote(Project& projeto, const std::vector<fs::path>& caminhos,
                                                         const ImportOptions& opcoes,
                                                         const ProgressoDeImportacao& progresso) {
  registrar_importadores();
  BatchImportResult r = importar_arquivos(caminhos, opcoes, progresso);
  for (const auto& peca : r.parts()) projeto.add_part(peca);
  log_projeto().info("Importacao em lote: " + r.resumo());
  return r;
}

bool ProjectService::mover_peca(Layout& layout, int indice, double x_mm, double y_mm, double folga_mm) {
  return editor_.mover(layout, indice, x_mm, y_mm, folga_mm);
}

bool ProjectService::girar_peca(Layout& layout, int indice, double angulo_graus, double folga_mm) {
  return editor_.girar(layout, indice, angulo_graus, folga_mm);
}

Placement ProjectService::remover_peca(Layout& layout, int indice) { return LayoutEditor::remover(layout, indice); }

bool ProjectService::encaixar_peca(Layout& layout, int indice, double passo_mm, double folga_mm) {
  return editor_.encaixar(layout, indice, passo_mm, folga_mm);
}

std::vector<std::string> ProjectService::validar_layout(const Layout& layout) { return LayoutEditor::validar(layout); }

}  // namespace ravelin
