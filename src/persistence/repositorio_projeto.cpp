// Saved sheet jobs: the project row, its parts, its sheet list and the layouts of its result.
#include <fmt/format.h>

#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "core/concatenar.h"
#include "core/exceptions.h"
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
  const auto do_plano = [&](const PartPtr& peca) {
    if (!peca || linhas.contains(peca.get())) return;
    if (PartPtr da_lista = projeto.peca_da_lista(peca))
      linhas[peca.get()] = linhas.at(da_lista.get());
    else
      escrever(peca, true);
  };
  if (projeto.result) {
    for (const Layout& layout : projeto.result->layouts)
      for (const Placement& p : layout.placements) do_plano(p.part);
    for (const UnplacedPart& fora : projeto.result->nao_posicionadas) do_plano(fora.part);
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

// ---- What a plan is, as the store holds it ----

void anexar(std::string& s, const sqlite::Valor& v) {
  if (std::holds_alternative<std::monostate>(v)) {
    s += "N;";
  } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
    s += concatenar("I", std::to_string(*i), ";");
  } else if (const auto* d = std::get_if<double>(&v)) {
    s += concatenar("R", texto_plano(*d), ";");
  } else if (const auto* t = std::get_if<std::string>(&v)) {
    s += concatenar("T", std::to_string(t->size()), ":", *t);
  } else {
    const auto& b = std::get<sqlite::Blob>(v);
    s += concatenar("B", std::to_string(b.size()), ":");
    s.append(b.begin(), b.end());
  }
}

std::string valores(const LinhaDoBanco& l, std::initializer_list<std::string_view> colunas) {
  std::string s;
  for (std::string_view c : colunas) anexar(s, l.valor(c));
  return s;
}

// A plan in the terms of its rows: its configuration, each layout's sheet, number and time
// with its placements, and its unplaced units; a part by what is cut of it (outline, name,
// kind, depth), listed once in order of first appearance. Two plans alike here are one plan,
// whatever their rows' identifiers and whatever else of their parts changed.
struct FormaDoPlano {
  std::vector<std::string> linhas;
  std::map<std::string, std::size_t> pecas;

  std::string peca(const LinhaDoBanco& linha) {
    std::string conteudo =
        valores(linha, {"nome", "geometria_wkb", "largura_mm", "altura_mm", "tipo", "profundidade_mm"});
    auto [it, nova] = pecas.emplace(conteudo, pecas.size());
    if (nova) linhas.push_back(concatenar("peca ", conteudo));
    return concatenar(std::to_string(it->second), ";");
  }
  void config(const sqlite::Valor& v) {
    std::string s = "config ";
    anexar(s, v);
    linhas.push_back(std::move(s));
  }
  void layout(const LinhaDoBanco& l) {
    linhas.push_back(concatenar("layout ", valores(l, {"id_chapa", "numero", "gerado_em", "chapa_largura_mm",
                                                       "chapa_altura_mm", "chapa_espessura_mm", "chapa_margem_mm",
                                                       "chapa_recuo_borda_mm"})));
  }
  void posicao(const LinhaDoBanco& peca, const LinhaDoBanco& lp) {
    linhas.push_back(concatenar("posicao ", this->peca(peca),
                                valores(lp, {"instancia", "pos_x_mm", "pos_y_mm", "angulo_rotacao_graus"})));
  }
  void fora(const LinhaDoBanco& peca, const LinhaDoBanco& np) {
    linhas.push_back(concatenar("fora ", this->peca(peca), valores(np, {"quantidade", "motivo"})));
  }
};

std::optional<LinhaDoBanco> plano_guardado(Sessao& sessao, std::int64_t id_projeto) {
  auto linhas = selecionar(sessao, "plano", "id_projeto = ?", {id_projeto}, "id_plano");
  if (linhas.empty()) return std::nullopt;
  return std::move(linhas.front());
}

// The stored plan of the project (none without one), read before this save rewrites its parts.
std::optional<FormaDoPlano> forma_guardada(Sessao& sessao, std::int64_t id_projeto) {
  auto plano = plano_guardado(sessao, id_projeto);
  if (!plano) return std::nullopt;
  FormaDoPlano f;
  f.config(plano->valor("configuracao_json"));
  std::map<std::int64_t, LinhaDoBanco> pecas;
  for (auto& l : selecionar(sessao, "peca", "id_projeto = ?", {id_projeto})) pecas.emplace(*l.id(), std::move(l));
  const auto peca = [&](const LinhaDoBanco& l) -> const LinhaDoBanco& { return pecas.at(*l.inteiro("id_peca")); };
  for (const auto& l : selecionar(sessao, "layout", "id_projeto = ?", {id_projeto}, "id_layout")) {
    f.layout(l);
    for (const auto& lp : selecionar(sessao, "layout_peca", "id_layout = ?", {*l.id()}, "id_layout_peca"))
      f.posicao(peca(lp), lp);
  }
  for (const auto& np : selecionar(sessao, "plano_nao_posicionada", "id_plano = ?", {*plano->id()}))
    f.fora(peca(np), np);
  return f;
}

// The configuration the plan was nested with: its own, else the project's, which a reader of
// a plan without one would take.
LinhaDoBanco linha_do_plano(const Project& projeto, std::int64_t id_projeto) {
  return plano_para_orm(projeto.result->config.value_or(projeto.config), id_projeto);
}

LinhaDoBanco linha_de_fora(const UnplacedPart& fora, std::int64_t id_plano, std::int64_t id_peca) {
  LinhaDoBanco l("plano_nao_posicionada");
  l.definir("id_plano", id_plano);
  l.definir("id_peca", id_peca);
  l.definir("quantidade", std::int64_t{fora.quantidade});
  l.definir("motivo", valor_texto(fora.motivo));
  return l;
}

// The plan on screen in the same terms; a placement or unit whose part the store would not keep
// is left out, as the save leaves it out.
FormaDoPlano forma_de(const Project& projeto, std::int64_t id_projeto) {
  const NestingResult& r = *projeto.result;
  FormaDoPlano f;
  f.config(linha_do_plano(projeto, id_projeto).valor("configuracao_json"));
  std::map<const Part*, LinhaDoBanco> pecas;
  const auto peca = [&](const PartPtr& p) -> const LinhaDoBanco& {
    auto it = pecas.find(p.get());
    if (it == pecas.end()) it = pecas.emplace(p.get(), peca_para_orm(*p, id_projeto)).first;
    return it->second;
  };
  for (const Layout& layout : r.layouts) {
    f.layout(layout_para_orm(layout, id_projeto));
    for (const Placement& p : layout.placements)
      if (p.part) f.posicao(peca(p.part), placement_para_orm(p, 0, 0));
  }
  for (const UnplacedPart& fora : r.nao_posicionadas)
    if (fora.part) f.fora(peca(fora.part), linha_de_fora(fora, 0, 0));
  return f;
}

// The confirmations stay whatever the save: a plan the store no longer holds leaves its own
// without a link (ON DELETE SET NULL); an edit of a confirmed plan (its result still carries the
// date) takes them to its new row, and a new optimisation's plan starts with none.
void ligar_confirmacoes(Sessao& sessao, std::int64_t id_projeto, std::optional<std::int64_t> de, std::int64_t para) {
  auto confirmacoes = de ? selecionar(sessao, "plano_confirmacao", "id_plano = ?", {*de})
                         : selecionar(sessao, "plano_confirmacao", "id_projeto = ? AND id_plano IS NULL", {id_projeto});
  for (LinhaDoBanco& c : confirmacoes) {
    c.definir("id_plano", para);
    gravar(sessao, c);
  }
}

// The plan's row stays while the plan is the one stored; any other plan takes a new row, and
// the old one goes with its unplaced units.
void salvar_plano(Sessao& sessao, const Project& projeto, std::int64_t id_projeto, const LinhasDasPecas& pecas,
                  const std::optional<FormaDoPlano>& antes) {
  const bool tem_plano = projeto.result && !projeto.result->layouts.empty();
  if (tem_plano && antes && forma_de(projeto, id_projeto).linhas == antes->linhas) return;
  const auto anterior = plano_guardado(sessao, id_projeto);
  if (!tem_plano) {
    apagar(sessao, "plano", "id_projeto = ?", {id_projeto});
    return;
  }
  LinhaDoBanco l = linha_do_plano(projeto, id_projeto);
  const std::int64_t id_plano = gravar(sessao, l);
  for (const UnplacedPart& fora : projeto.result->nao_posicionadas) {
    auto linha = fora.part ? pecas.find(fora.part.get()) : pecas.end();
    if (linha == pecas.end()) continue;
    LinhaDoBanco np = linha_de_fora(fora, id_plano, linha->second);
    gravar(sessao, np);
  }
  // Without a row before (a store of an earlier version), its unlinked confirmations were this plan's.
  if (projeto.result->confirmado_em)
    ligar_confirmacoes(sessao, id_projeto, anterior ? anterior->id() : std::nullopt, id_plano);
  apagar(sessao, "plano", "id_projeto = ? AND id_plano <> ?", {id_projeto, id_plano});
}

// A confirmation the result carries and the store lacks (read from a project file) is stored
// with its date; what it lowered and stored is not known.
void guardar_confirmacao_do_arquivo(Sessao& sessao, const Project& projeto, std::int64_t id_projeto) {
  if (!projeto.result || !projeto.result->confirmado_em) return;
  if (!selecionar(sessao, "plano_confirmacao", "id_projeto = ?", {id_projeto}).empty()) return;
  const auto plano = plano_guardado(sessao, id_projeto);
  LinhaDoBanco l("plano_confirmacao");
  l.definir("id_projeto", id_projeto);
  l.definir("confirmado_em", esquema::texto_de_data_hora(*projeto.result->confirmado_em));
  if (plano) l.definir("id_plano", *plano->id());
  gravar(sessao, l);
}

std::vector<UnplacedPart> ler_nao_posicionadas(Sessao& sessao, std::int64_t id_plano,
                                               const std::map<std::int64_t, PartPtr>& pecas_por_id) {
  std::vector<UnplacedPart> fora;
  for (const auto& l : selecionar(sessao, "plano_nao_posicionada", "id_plano = ?", {id_plano})) {
    auto peca = pecas_por_id.find(*l.inteiro("id_peca"));
    if (peca == pecas_por_id.end()) continue;
    fora.push_back({.part = peca->second,
                    .quantidade = l.inteiro_int("quantidade").value_or(0),
                    .motivo = l.texto("motivo").value_or("")});
  }
  return fora;
}

// The project's confirmations, first first; `no_plano` marks those on its stored plan.
std::vector<ConfirmacaoDoPlano> ler_confirmacoes(Sessao& sessao, std::int64_t id_projeto) {
  const auto plano = plano_guardado(sessao, id_projeto);
  std::vector<ConfirmacaoDoPlano> r;
  for (const auto& l : selecionar(sessao, "plano_confirmacao", "id_projeto = ?", {id_projeto},
                                  "confirmado_em, id_plano_confirmacao")) {
    ConfirmacaoDoPlano c;
    c.confirmado_em = esquema::data_hora_de_texto(*l.texto("confirmado_em"));
    c.no_plano = plano && l.inteiro("id_plano") == plano->id();
    if (auto t = l.texto("chapas_baixadas")) c.chapas_baixadas = *t;
    if (auto t = l.texto("sobras_guardadas")) c.sobras_guardadas = *t;
    r.push_back(std::move(c));
  }
  return r;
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
  const auto antes = forma_guardada(sessao_, id_projeto);
  const LinhasDasPecas pecas = salvar_pecas(sessao_, projeto, id_projeto);
  salvar_layouts(sessao_, projeto, id_projeto, pecas);
  salvar_chapas(sessao_, projeto, id_projeto);
  salvar_plano(sessao_, projeto, id_projeto, pecas, antes);
  guardar_confirmacao_do_arquivo(sessao_, projeto, id_projeto);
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
  resultado.config = projeto.config;
  // Absent for a project stored before plans kept their own configuration.
  const auto plano = plano_guardado(sessao_, id_projeto);
  if (plano) {
    if (!plano->nulo("configuracao_json")) resultado.config = plano_de_orm(*plano, avisos);
    resultado.nao_posicionadas = ler_nao_posicionadas(sessao_, *plano->id(), pecas_por_id);
  }
  // The plan's first confirmation; without a plan row (stored by an earlier version) every
  // confirmation of the project was of the plan it kept.
  for (const ConfirmacaoDoPlano& c : ler_confirmacoes(sessao_, id_projeto))
    if (c.no_plano || !plano) {
      resultado.confirmado_em = c.confirmado_em;
      break;
    }
  projeto.result = std::move(resultado);
  return projeto;
}

bool ProjectRepository::plano_como_guardado(const Project& projeto) {
  if (!projeto.id || !projeto.result || projeto.result->layouts.empty()) return false;
  const auto guardada = forma_guardada(sessao_, *projeto.id);
  return guardada && guardada->linhas == forma_de(projeto, *projeto.id).linhas;
}

std::vector<ConfirmacaoDoPlano> ProjectRepository::confirmacoes(std::int64_t id_projeto) {
  return ler_confirmacoes(sessao_, id_projeto);
}

void ProjectRepository::registrar_confirmacao(std::int64_t id_projeto, const ConfirmacaoDoPlano& confirmacao) {
  auto plano = plano_guardado(sessao_, id_projeto);
  if (!plano) throw PersistenceError("O projeto não tem plano salvo para confirmar: salve-o antes.");
  LinhaDoBanco l("plano_confirmacao");
  l.definir("id_projeto", id_projeto);
  l.definir("id_plano", *plano->id());
  l.definir("confirmado_em", esquema::texto_de_data_hora(confirmacao.confirmado_em));
  l.definir("chapas_baixadas", valor_texto_ou_nulo(confirmacao.chapas_baixadas));
  l.definir("sobras_guardadas", valor_texto_ou_nulo(confirmacao.sobras_guardadas));
  gravar(sessao_, l);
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
