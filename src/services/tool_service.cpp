/*
 * Stores the tools through a ToolRepository opened inside a read or a transaction of the database.
 * Saving checks the name first, and duplication goes through that same save after building a
 * changed copy. The factory seed bypasses it and writes the missing catalogue tools directly in
 * one transaction.
 */
#include "services/tool_service.h"

#include "core/exceptions.h"
#include "core/texto.h"
#include "core/tool_catalogue.h"
#include "persistence/database.h"
#include "persistence/repositorios.h"

namespace ravelin {

namespace {

// Only tests the trimmed text; the name itself is not changed, so salvar passes surrounding spaces
// on to the repository.
void exigir_nome(std::string_view nome) {
  if (aparar(nome).empty()) throw ValidationError("Informe o nome da ferramenta.");
}

}  // namespace

ToolService::ToolService(std::shared_ptr<Database> db) : db_(db ? std::move(db) : obter_database()) {}

Tool& ToolService::salvar(Tool& ferramenta) {
  exigir_nome(ferramenta.nome);
  db_->transacao([&](Sessao& s) { ToolRepository(s).salvar(ferramenta); });
  return ferramenta;
}

std::vector<Tool> ToolService::listar() {
  return db_->leitura([](Sessao& s) { return ToolRepository(s).listar(); });
}

ToolLibrary ToolService::biblioteca() { return ToolLibrary(listar()); }

Tool ToolService::obter(std::int64_t id_ferramenta) {
  return db_->leitura([&](Sessao& s) { return ToolRepository(s).obter(id_ferramenta); });
}

std::optional<Tool> ToolService::buscar_por_nome(std::string_view nome) {
  return db_->leitura([&](Sessao& s) { return ToolRepository(s).buscar_por_nome(nome); });
}

void ToolService::excluir(std::int64_t id_ferramenta) {
  db_->transacao([&](Sessao& s) { ToolRepository(s).excluir(id_ferramenta); });
}

Tool ToolService::duplicar(const Tool& ferramenta, const std::string& sufixo) {
  // The trim also removes the joining space when the suffix is empty: "Fresa 6" with "" stays
  // "Fresa 6".
  const std::string nome(aparar(ferramenta.nome + " " + sufixo));
  // The copy is built only from a name that salvar would take.
  exigir_nome(nome);
  // Without the reset the copy would carry the original's identifier into salvar and no longer be
  // a separate record.
  Tool copia = ferramenta.copy([&](ToolCampos& c) {
    c.nome = nome;
    c.id.reset();
    c.do_catalogo = false;
  });
  salvar(copia);
  return copia;
}

std::vector<Tool> ToolService::semear_padroes() {
  // The records outlive the unit of work: a failed seed takes their identifiers back.
  std::vector<Tool> catalogo = catalogo_padrao();
  // These pointers stay usable after the transaction, so catalogo must not grow or shrink while
  // they are held. The result is copied out only once the transaction has returned without an
  // exception.
  std::vector<const Tool*> inseridas;
  db_->transacao([&](Sessao& s) {
    ToolRepository ferramentas(s);
    for (Tool& t : catalogo) {
      if (ferramentas.buscar_por_nome(t.nome)) continue;
      inseridas.push_back(&ferramentas.salvar(t));
    }
  });
  std::vector<Tool> out;
  for (const Tool* t : inseridas) out.push_back(*t);
  return out;
}

}  // namespace ravelin
