#include "services/project_service.h"

#include <algorithm>
#include <map>

#include "core/exceptions.h"
#include "core/log.h"
#include "core/texto.h"
#include "importers/arquivos.h"
#include "importers/importers.h"
#include "persistence/database.h"
#include "persistence/project_file.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

const Logger& log_projeto() { return obter_logger("ravelin.projeto"); }

void exigir_nome(const Project& projeto) {
  if (aparar(projeto.nome).empty()) throw ValidationError("Informe o nome do projeto.");
}

std::string chave_de_nome(std::string_view nome) { return minusculas(aparar(nome)); }

// The sheet a run consumed from this stock sheet: the engine hands each layout a copy of
// quantity 1 carrying the job's edge set-back, so only those two fields may differ.
bool consumida_de(const Sheet& layout, const Sheet& estoque) {
  SheetCampos a = layout.campos();
  a.quantidade = estoque.quantidade;
  a.recuo_borda_mm = estoque.recuo_borda_mm;
  a.id = estoque.id;
  return a.material == estoque.material && Sheet(a) == estoque;
}

// Stock sheets without identifier become rows; a layout's sheet taken from one of them
// refers to that row instead of adding a phantom stock item of its own.
void gravar_chapas(Sessao& sessao, Project& projeto) {
  SheetRepository chapas(sessao);
  for (const auto& s : projeto.sheets)
    if (!s->id) chapas.salvar(s);
  if (!projeto.result) return;
  for (auto& layout : projeto.result->layouts) {
    const SheetPtr& s = layout.sheet;
    if (s->id) continue;
    auto origem = std::find_if(projeto.sheets.begin(), projeto.sheets.end(),
                               [&](const SheetPtr& e) { return consumida_de(*s, *e); });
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
    gravar_chapas(s, projeto);
    ProjectRepository(s).salvar(projeto);
  });
  projeto.touch();
  log_projeto().info("Projeto '" + projeto.nome + "' salvo (id=" + std::to_string(*projeto.id) + ").");
  return projeto;
}

Project ProjectService::abrir(std::int64_t id_projeto, std::vector<std::string>* avisos) {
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
      for (const auto& m : MachineRepository(s).listar())
        if (chave_de_nome(m->nome) == chave) {
          local = m;
          break;
        }
      if (local)
        p.machine = local;
      else
        arquivo.avisos.push_back("A máquina '" + p.machine->nome +
                                 "' não está cadastrada aqui. Os parâmetros vieram no arquivo e valem para esta "
                                 "sessão, mas não serão gravados junto com o projeto.");
    }

    std::map<std::string, MaterialPtr> cadastrados;  // of two names with one key, the later wins
    for (const auto& m : MaterialRepository(s).listar()) cadastrados[chave_de_nome(m->nome)] = m;
    std::vector<std::string> faltam;
    auto casar = [&](const SheetPtr& chapa) {
      if (!chapa->material) return;
      if (auto it = cadastrados.find(chave_de_nome(chapa->material->nome)); it != cadastrados.end())
        chapa->material = it->second;
      else if (std::find(faltam.begin(), faltam.end(), chapa->material->nome) == faltam.end())
        faltam.push_back(chapa->material->nome);
    };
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

void ProjectService::excluir(std::int64_t id_projeto) {
  db_->transacao([&](Sessao& s) { ProjectRepository(s).excluir(id_projeto); });
}

Project ProjectService::duplicar(std::int64_t id_projeto, const std::optional<std::string>& novo_nome) {
  const Project origem = abrir(id_projeto);
  Project copia;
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
