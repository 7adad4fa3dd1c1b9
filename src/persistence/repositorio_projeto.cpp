// Saved sheet jobs: the project row, its parts, its sheet list and the layouts of its result.
#include <fmt/format.h>

#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "core/numeros.h"
#include "persistence/mapeadores.h"
#include "persistence/padroes.h"
#include "persistence/repositorios_apoio.h"

namespace ravelin {

namespace {

constexpr std::string_view PROJETO = "Projeto";
constexpr std::string_view ESTRATEGIA_CARREGADA = "carregado do banco";

using LinhasDasPecas = std::map<const Part*, std::int64_t>;

constexpr std::string_view SO_NO_PLANO = "id_peca IN (SELECT id_peca FROM peca WHERE id_projeto = ?)";

// The list's parts, then each part of the plan that the list no longer holds as it was (a row
// of its own, kept out of the list); returns the row of every record, the plan's ones included.
LinhasDasPecas salvar_pecas(Sessao& sessao, const Project& projeto, std::int64_t id_projeto) {
  std::map<std::int64_t, LinhaDoBanco> anteriores;
  for (auto& l : selecionar(sessao, "peca", "id_projeto = ?", {id_projeto})) anteriores.emplace(*l.id(), std::move(l));
  std::set<std::int64_t> escritas;
  LinhasDasPecas linhas;
  const auto escrever = [&](const PartPtr& peca, bool so_no_plano) {
    auto anterior = peca->id && !escritas.contains(*peca->id) ? anteriores.find(*peca->id) : anteriores.end();
    LinhaDoBanco l = anterior != anteriores.end() ? anterior->second : LinhaDoBanco("peca");
    l = peca_para_orm(*peca, id_projeto, std::move(l));
    std::int64_t id_peca = gravar(sessao, l);
    if (anterior != anteriores.end()) anterior->second = l;
    escritas.insert(id_peca);
    linhas[peca.get()] = id_peca;
    if (so_no_plano) {
      LinhaDoBanco marca("plano_peca");
      marca.definir("id_peca", id_peca);
      gravar(sessao, marca);
    }
    return id_peca;
  };
  apagar(sessao, "plano_peca", SO_NO_PLANO, {id_projeto});
  for (const PartPtr& peca : projeto.parts) registrar_id(sessao, peca->id, detalhe::escrever_id(peca), escrever(peca, false));
  if (projeto.result)
    for (const Layout& layout : projeto.result->layouts)
      for (const Placement& p : layout.placements) {
        if (!p.part || linhas.contains(p.part.get())) continue;
        if (PartPtr da_lista = projeto.peca_da_lista(p.part))
          linhas[p.part.get()] = linhas.at(da_lista.get());
        else
          escrever(p.part, true);
      }
  for (const auto& [id_peca, l] : anteriores)
    if (!escritas.contains(id_peca)) apagar(sessao, "peca", id_peca);
  return linhas;
}

void salvar_layouts(Sessao& sessao, Project& projeto, std::int64_t id_projeto, const LinhasDasPecas& pecas) {
  apagar(sessao, "layout", "id_projeto = ?", {id_projeto});
  if (!projeto.result) return;
  for (Layout& layout : projeto.result->layouts) {
    LinhaDoBanco l = layout_para_orm(layout, id_projeto);
    std::int64_t id_layout = gravar(sessao, l);
    registrar_id(sessao, layout.id, [registro = &layout](Identificador v) { registro->id = v; }, id_layout);
    for (const Placement& p : layout.placements) {
      auto linha = p.part ? pecas.find(p.part.get()) : pecas.end();
      if (linha == pecas.end()) continue;
      LinhaDoBanco lp = placement_para_orm(p, id_layout, linha->second);
      gravar(sessao, lp);
    }
  }
}

// The list is replaced whole. A sheet without a row (the service stores new ones first) or
// whose row was deleted meanwhile has nothing to link to and is left out.
void salvar_chapas(Sessao& sessao, const Project& projeto, std::int64_t id_projeto) {
  apagar(sessao, "projeto_chapa", "id_projeto = ?", {id_projeto});
  std::int64_t posicao = 0;
  for (const SheetPtr& chapa : projeto.sheets) {
    if (!detalhe::tem_id(chapa->id) || !carregar(sessao, "chapa", *chapa->id)) continue;
    LinhaDoBanco l("projeto_chapa");
    l.definir("id_projeto", id_projeto);
    l.definir("id_chapa", *chapa->id);
    l.definir("posicao", posicao++);
    l.definir("quantidade", std::int64_t{chapa->quantidade});
    gravar(sessao, l);
  }
}

// The stored list, as the catalogue rows are now with the project's quantities; absent for a
// project stored before lists were kept (or whose listed sheets were all deleted).
std::optional<std::vector<SheetPtr>> ler_chapas(Sessao& sessao, std::int64_t id_projeto) {
  auto ligacoes = selecionar(sessao, "projeto_chapa", "id_projeto = ?", {id_projeto}, "posicao, id_projeto_chapa");
  if (ligacoes.empty()) return std::nullopt;
  std::vector<SheetPtr> chapas;
  for (const LinhaDoBanco& ligacao : ligacoes) {
    auto linha = carregar(sessao, "chapa", *ligacao.inteiro("id_chapa"));
    if (!linha) continue;
    detalhe::ligar_material(sessao, *linha);
    const int quantidade = ligacao.inteiro_int("quantidade").value_or(1);
    chapas.push_back(chapa_de_orm(*linha)->copy([&](SheetCampos& c) { c.quantidade = quantidade; }));
  }
  return chapas;
}

// Replaced whole: one row while the project has a plan that knows its configuration.
void salvar_plano(Sessao& sessao, const Project& projeto, std::int64_t id_projeto) {
  apagar(sessao, "plano", "id_projeto = ?", {id_projeto});
  if (!projeto.result || !projeto.result->config) return;
  LinhaDoBanco l = plano_para_orm(*projeto.result->config, id_projeto);
  gravar(sessao, l);
}

void salvar_confirmacao(Sessao& sessao, const Project& projeto, std::int64_t id_projeto) {
  apagar(sessao, "plano_confirmacao", "id_projeto = ?", {id_projeto});
  if (!projeto.result || !projeto.result->confirmado_em) return;
  LinhaDoBanco l("plano_confirmacao");
  l.definir("id_projeto", id_projeto);
  l.definir("confirmado_em", esquema::texto_de_data_hora(*projeto.result->confirmado_em));
  gravar(sessao, l);
}

// Absent for a project stored before plans kept their own configuration.
std::optional<NestingConfig> ler_plano(Sessao& sessao, std::int64_t id_projeto, std::vector<std::string>* avisos) {
  auto linhas = selecionar(sessao, "plano", "id_projeto = ?", {id_projeto}, "id_plano");
  if (linhas.empty()) return std::nullopt;
  return plano_de_orm(linhas.front(), avisos);
}

std::optional<DataHora> ler_confirmacao(Sessao& sessao, std::int64_t id_projeto) {
  auto linhas = selecionar(sessao, "plano_confirmacao", "id_projeto = ?", {id_projeto}, "id_plano_confirmacao");
  if (linhas.empty()) return std::nullopt;
  auto texto = linhas.front().texto("confirmado_em");
  if (!texto) return std::nullopt;
  return esquema::data_hora_de_texto(*texto);
}

// One copy per distinct sheet of the layouts, in order of first appearance, counting the
// layouts on it.
std::vector<SheetPtr> chapas_distintas(const std::vector<Layout>& layouts) {
  using Chave = std::tuple<Identificador, double, double, double>;
  std::vector<std::pair<Chave, SheetPtr>> vistas;
  for (const Layout& layout : layouts) {
    const Sheet& s = *layout.sheet;
    Chave chave{s.id, arredondar(s.largura_mm, 3), arredondar(s.altura_mm, 3), arredondar(s.espessura_mm, 3)};
    auto vista = std::find_if(vistas.begin(), vistas.end(), [&](const auto& v) { return v.first == chave; });
    if (vista != vistas.end())
      ++vista->second->quantidade;
    else
      vistas.emplace_back(chave, s.copy([](SheetCampos& c) { c.quantidade = 1; }));
  }
  std::vector<SheetPtr> out;
  for (auto& [chave, chapa] : vistas) out.push_back(std::move(chapa));
  return out;
}

Layout ler_layout(Sessao& sessao, LinhaDoBanco& l, const std::map<std::int64_t, PartPtr>& pecas_por_id) {
  if (auto id_chapa = l.inteiro("id_chapa"))
    if (auto chapa = carregar(sessao, "chapa", *id_chapa)) {
      detalhe::ligar_material(sessao, *chapa);
      l.ligar(std::move(*chapa));
    }
  l.definir_filhas("layout_peca", selecionar(sessao, "layout_peca", "id_layout = ?", {*l.id()}, "id_layout_peca"));
  return layout_de_orm(l, pecas_por_id);
}

// "05/03/2026 14:07".
std::string dia_e_hora(const std::string& guardado) {
  using namespace std::chrono;
  DataHora quando = esquema::data_hora_de_texto(guardado);
  auto dia = floor<days>(quando);
  year_month_day data{dia};
  hh_mm_ss hora{floor<minutes>(quando - dia)};
  return fmt::format("{:02d}/{:02d}/{:04d} {:02d}:{:02d}", static_cast<unsigned>(data.day()),
                     static_cast<unsigned>(data.month()), static_cast<int>(data.year()), hora.hours().count(),
                     hora.minutes().count());
}

}  // namespace

Project& ProjectRepository::salvar(Project& projeto) {
  LinhaDoBanco l = detalhe::salvar_registro(
      sessao_, "projeto", PROJETO, projeto.id,
      [&](LinhaDoBanco linha) { return projeto_para_orm(projeto, std::move(linha)); },
      [registro = &projeto](Identificador v) { registro->id = v; });
  const std::int64_t id_projeto = *l.id();
  salvar_layouts(sessao_, projeto, id_projeto, salvar_pecas(sessao_, projeto, id_projeto));
  salvar_chapas(sessao_, projeto, id_projeto);
  salvar_plano(sessao_, projeto, id_projeto);
  salvar_confirmacao(sessao_, projeto, id_projeto);
  return projeto;
}

Project ProjectRepository::obter(std::int64_t id_projeto, std::vector<std::string>* avisos) {
  LinhaDoBanco l = detalhe::carregar_ou_falhar(sessao_, "projeto", PROJETO, id_projeto);
  if (auto id_maquina = l.inteiro("id_maquina"))
    if (auto maquina = carregar(sessao_, "maquina", *id_maquina)) l.ligar(std::move(*maquina));
  l.definir_filhas("peca", selecionar(sessao_, "peca", "id_projeto = ? AND id_peca NOT IN (SELECT id_peca FROM plano_peca)", {id_projeto}, "id_peca"));
  auto chapas = ler_chapas(sessao_, id_projeto);
  Project projeto = projeto_de_orm(l, chapas, avisos);

  std::map<std::int64_t, PartPtr> pecas_por_id;
  for (const PartPtr& p : projeto.parts) pecas_por_id.emplace(*p->id, p);
  for (const auto& so_no_plano : selecionar(sessao_, "peca", "id_projeto = ? AND id_peca IN (SELECT id_peca FROM plano_peca)", {id_projeto}, "id_peca")) {
    PartPtr p = peca_de_orm(so_no_plano);
    pecas_por_id.emplace(*p->id, std::move(p));
  }
  std::vector<Layout> layouts;
  for (auto& linha : selecionar(sessao_, "layout", "id_projeto = ?", {id_projeto}, "numero, id_layout"))
    layouts.push_back(ler_layout(sessao_, linha, pecas_por_id));
  if (layouts.empty()) return projeto;

  if (!chapas) projeto.sheets = chapas_distintas(layouts);
  NestingResult resultado;
  resultado.layouts = std::move(layouts);
  resultado.estrategia = ESTRATEGIA_CARREGADA;
  resultado.config = ler_plano(sessao_, id_projeto, avisos).value_or(projeto.config);
  resultado.confirmado_em = ler_confirmacao(sessao_, id_projeto);
  projeto.result = std::move(resultado);
  return projeto;
}

std::vector<ResumoDeProjeto> ProjectRepository::listar() {
  auto cmd = sessao_.conexao().preparar(
      "SELECT id_projeto, nome, atualizado_em FROM projeto ORDER BY atualizado_em DESC, id_projeto DESC");
  std::vector<ResumoDeProjeto> out;
  while (cmd.passo()) out.push_back({cmd.inteiro(0), cmd.texto(1), dia_e_hora(cmd.texto(2))});
  return out;
}

void ProjectRepository::excluir(std::int64_t id_projeto) { apagar(sessao_, "projeto", id_projeto); }

}  // namespace ravelin
