// Materials, machines with their cut charts, and router tools.
#include "core/exceptions.h"
#include "persistence/mapeadores.h"
#include "persistence/repositorios_apoio.h"

namespace ravelin {

using detalhe::carregar_ou_falhar;
using detalhe::ler_registros;
using detalhe::obter_registro;
using detalhe::salvar_compartilhado;
using detalhe::salvar_registro;
using detalhe::tem_id;

namespace {

constexpr std::string_view MATERIAL = "Material";
constexpr std::string_view MAQUINA = "Máquina";
constexpr std::string_view FERRAMENTA = "Ferramenta";
constexpr std::string_view LINHA_DE_CORTE = "Linha da tabela de corte";

}  // namespace

// ---- Materials ----

MaterialPtr MaterialRepository::salvar(const MaterialPtr& material) {
  // The identifier is written into the object `material` points to and the same pointer comes
  // back, so other holders of the record see it too. The pointer is dereferenced at once and must
  // not be null.
  return salvar_compartilhado(sessao_, "material", MATERIAL, material, material_para_orm);
}

MaterialPtr MaterialRepository::obter(std::int64_t id_material) {
  return obter_registro(sessao_, "material", MATERIAL, id_material, material_de_orm);
}

std::vector<MaterialPtr> MaterialRepository::listar() {
  // BINARY collation compares bytes, so "Zinco" sorts before "aço"; the identifier settles equal
  // names and keeps the order stable.
  return ler_registros(sessao_, selecionar(sessao_, "material", {}, {}, "nome COLLATE BINARY, id_material"),
                       material_de_orm);
}

MaterialPtr MaterialRepository::buscar_por_nome(std::string_view nome) {
  // The name is bound as a parameter, so quotes in it are harmless to the SQL; no match gives a
  // null pointer, not an exception.
  auto linhas = selecionar(sessao_, "material", "nome = ?", {std::string(nome)});
  return linhas.empty() ? nullptr : material_de_orm(linhas.front());
}

void MaterialRepository::excluir(std::int64_t id_material) {
  // The query filters neither by stock nor by remnant, so even a sheet with zero pieces left
  // blocks the deletion.
  if (!selecionar(sessao_, "chapa", "id_material = ?", {id_material}).empty())
    throw PersistenceError("Não é possível excluir o material: há chapas cadastradas com ele.");
  apagar(sessao_, "material", id_material);
}

// ---- Machines ----

MachinePtr MachineRepository::salvar(const MachinePtr& maquina) {
  return salvar_compartilhado(sessao_, "maquina", MAQUINA, maquina, maquina_para_orm);
}

MachinePtr MachineRepository::obter(std::int64_t id_maquina) {
  return obter_registro(sessao_, "maquina", MAQUINA, id_maquina, maquina_de_orm);
}

std::vector<MachinePtr> MachineRepository::listar() {
  return ler_registros(sessao_, selecionar(sessao_, "maquina", {}, {}, "nome COLLATE BINARY, id_maquina"),
                       maquina_de_orm);
}

void MachineRepository::excluir(std::int64_t id_maquina) { apagar(sessao_, "maquina", id_maquina); }

// ---- Cut charts ----

TabelaDeCorte CutChartRepository::tabela(std::int64_t id_maquina) {
  // Lines come grouped by material, then by rising thickness, then by rising minimum area, with
  // the identifier settling ties.
  return TabelaDeCorte(ler_registros(sessao_,
                                     selecionar(sessao_, "linha_de_corte", "id_maquina = ?", {id_maquina},
                                                "material COLLATE BINARY, espessura_mm, area_minima_mm2, id_linha"),
                                     linha_de_corte_de_orm));
}

LinhaDeCorte CutChartRepository::salvar(const LinhaDeCorte& linha) {
  // Checked before any database access, so a refused line leaves the chart untouched.
  if (!linha.id_maquina()) throw PersistenceError("Linha de tabela de corte sem maquina: salve a maquina antes.");
  // Follows the same rule as salvar_registro, but `linha` is const and gets nothing written back:
  // callers must go on with the returned line, which is read from the row just written.
  LinhaDoBanco l = tem_id(linha.id()) ? carregar_ou_falhar(sessao_, "linha_de_corte", LINHA_DE_CORTE, *linha.id())
                                      : LinhaDoBanco("linha_de_corte");
  l = linha_de_corte_para_orm(linha, std::move(l));
  gravar(sessao_, l);
  return linha_de_corte_de_orm(l);
}

std::vector<LinhaDeCorte> CutChartRepository::substituir(std::int64_t id_maquina,
                                                         const std::vector<LinhaDeCorte>& linhas) {
  // The old lines must go first: the condition covers the whole machine, so deleting after the
  // loop would remove the new rows too. An empty `linhas` therefore just clears the chart.
  apagar(sessao_, "linha_de_corte", "id_maquina = ?", {id_maquina});
  for (const auto& nova : para_maquina(linhas, id_maquina)) {
    // Starts without a stored row, since the previous rows of this machine have just been deleted.
    LinhaDoBanco l = linha_de_corte_para_orm(nova);
    gravar(sessao_, l);
  }
  // Read back from the table, so the result follows the order of `tabela` and not that of the
  // argument.
  return tabela(id_maquina).linhas;
}

void CutChartRepository::excluir(std::int64_t id_linha) { apagar(sessao_, "linha_de_corte", id_linha); }

// ---- Tools ----

Tool& ToolRepository::salvar(Tool& ferramenta) {
  // The tool is a plain reference, not a shared record, so the setter holds a bare pointer to it.
  // Unlike escrever_id it keeps nothing alive: `ferramenta` must outlive any use the session makes
  // of the setter.
  salvar_registro(
      sessao_, "ferramenta", FERRAMENTA, ferramenta.id,
      [&](LinhaDoBanco l) { return ferramenta_para_orm(ferramenta, std::move(l)); },
      [registro = &ferramenta](Identificador v) { registro->id = v; });
  return ferramenta;
}

Tool ToolRepository::obter(std::int64_t id_ferramenta) {
  return obter_registro(sessao_, "ferramenta", FERRAMENTA, id_ferramenta, ferramenta_de_orm);
}

std::vector<Tool> ToolRepository::listar() {
  return ler_registros(
      sessao_,
      selecionar(sessao_, "ferramenta", {}, {}, "tipo COLLATE BINARY, diametro_mm, nome COLLATE BINARY, id_ferramenta"),
      ferramenta_de_orm);
}

std::optional<Tool> ToolRepository::buscar_por_nome(std::string_view nome) {
  auto linhas = selecionar(sessao_, "ferramenta", "nome = ?", {std::string(nome)});
  // Tools are returned by value, so absence is an empty optional where materials use a null
  // pointer.
  if (linhas.empty()) return std::nullopt;
  return ferramenta_de_orm(linhas.front());
}

void ToolRepository::excluir(std::int64_t id_ferramenta) { apagar(sessao_, "ferramenta", id_ferramenta); }

}  // namespace ravelin
