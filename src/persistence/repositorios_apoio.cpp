/*
 * Loads, fills and writes table rows for the repositories and applies the stock rules that sheets
 * and bars share. A save starts from the stored row or a blank one, passes it through the caller's
 * writer, sends it and only then reports the identifier. Linking attaches the referenced rows to a
 * loaded row, so it has to run before a reader turns that row into an object.
 */
#include "persistence/repositorios_apoio.h"

#include <algorithm>

#include "core/exceptions.h"

namespace ravelin::detalhe {

LinhaDoBanco carregar_ou_falhar(Sessao& sessao, std::string_view tabela, std::string_view entidade, std::int64_t id) {
  auto linha = carregar(sessao, tabela, id);
  if (!linha) throw EntityNotFoundError(std::string(entidade), id);
  return std::move(*linha);
}

LinhaDoBanco salvar_registro(Sessao& sessao, std::string_view tabela, std::string_view entidade,
                             const Identificador& id, const std::function<LinhaDoBanco(LinhaDoBanco)>& escrever,
                             std::function<void(Identificador)> definir_id) {
  // An identifier of 0 counts as unset, so it starts a blank row instead of raising
  // EntityNotFoundError.
  LinhaDoBanco linha = escrever(tem_id(id) ? carregar_ou_falhar(sessao, tabela, entidade, *id) : LinhaDoBanco(tabela));
  std::int64_t novo = gravar(sessao, linha);
  registrar_id(sessao, id, std::move(definir_id), novo);
  return linha;
}

namespace {

void ligar(Sessao& sessao, LinhaDoBanco& linha, std::string_view coluna, std::string_view tabela) {
  auto id = linha.inteiro(coluna);
  // A NULL reference, like one whose row is gone, leaves the row unlinked without an error.
  if (!id) return;
  if (auto ligada = carregar(sessao, tabela, *id)) {
    // Done before the move below, which empties `ligada`; the nested call links a material, so it
    // goes no deeper.
    if (tabela == "perfil") ligar_material(sessao, *ligada);
    linha.ligar(std::move(*ligada));
  }
}

}  // namespace

void ligar_material(Sessao& sessao, LinhaDoBanco& linha) { ligar(sessao, linha, "id_material", "material"); }
void ligar_perfil(Sessao& sessao, LinhaDoBanco& linha) { ligar(sessao, linha, "id_perfil", "perfil"); }

std::string condicao_de_estoque(const FiltroDeEstoque& filtro, std::string_view disponivel) {
  std::string condicao;
  auto e = [&](std::string_view parte) { condicao += (condicao.empty() ? "" : " AND ") + std::string(parte); };
  if (filtro.apenas_disponiveis) e(disponivel);
  // Three states: unset adds no condition, true keeps only remnants, false leaves them out.
  if (filtro.sobras) e(*filtro.sobras ? "eh_sobra <> 0" : "eh_sobra = 0");
  return condicao;
}

void baixar_estoque(Sessao& sessao, std::string_view tabela, std::string_view entidade, std::string_view item,
                    std::int64_t id, int quantidade, bool negativo_ilimitado) {
  LinhaDoBanco linha = carregar_ou_falhar(sessao, tabela, entidade, id);
  std::int64_t estoque = linha.inteiro("quantidade_estoque").value_or(0);
  if (negativo_ilimitado && estoque < 0) return;
  // Stock 5 less 3 leaves 2; asking for 6 throws and writes nothing.
  if (estoque < quantidade) {
    std::string nome = linha.texto("nome").value_or("");
    throw PersistenceError("Estoque insuficiente " + std::string(item) + " '" + (nome.empty() ? std::to_string(id) : nome) +
                           "': disponível " + std::to_string(estoque) + ", necessário " + std::to_string(quantidade) +
                           ".");
  }
  linha.definir("quantidade_estoque", estoque - quantidade);
  gravar(sessao, linha);
}

void somar_sobra(Sessao& sessao, LinhaDoBanco& linha, int quantidade) {
  // A NULL stock counts as 0, and a quantity below 1 as one piece: stock 2 with quantity 0 becomes
  // 3.
  linha.definir("quantidade_estoque", linha.inteiro("quantidade_estoque").value_or(0) + std::max(1, quantidade));
  gravar(sessao, linha);
}

}  // namespace ravelin::detalhe
