#pragma once
// What the repositories share: the common save, loading by identifier, the linked rows of
// stock items and the stock rules of sheets and bars.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "persistence/consultas.h"
#include "persistence/repositorios.h"

namespace ravelin::detalhe {

inline bool tem_id(const Identificador& id) { return id && *id != 0; }

// How a shared record's identifier is written (and taken back); the record is kept alive.
template <class P>
std::function<void(Identificador)> escrever_id(const P& registro) {
  return [registro](Identificador v) { registro->id = v; };
}

// The row with that identifier; EntityNotFoundError(entidade, id) when there is none.
LinhaDoBanco carregar_ou_falhar(Sessao& sessao, std::string_view tabela, std::string_view entidade, std::int64_t id);

// The common save: the stored row of `id` (or a new one), filled by `escrever`, sent at once,
// its identifier written back through registrar_id with `definir_id`.
LinhaDoBanco salvar_registro(Sessao& sessao, std::string_view tabela, std::string_view entidade,
                             const Identificador& id, const std::function<LinhaDoBanco(LinhaDoBanco)>& escrever,
                             std::function<void(Identificador)> definir_id);

// Links the row that the identifier column refers to, when it is set and the row exists.
void ligar_material(Sessao& sessao, LinhaDoBanco& linha);
void ligar_perfil(Sessao& sessao, LinhaDoBanco& linha);  // with the profile's material
using Ligacao = void (*)(Sessao&, LinhaDoBanco&);
inline void sem_ligacao(Sessao&, LinhaDoBanco&) {}

// The common save of a shared record through its table's writer; returns the record.
template <class P, class Escritor>
P salvar_compartilhado(Sessao& sessao, std::string_view tabela, std::string_view entidade, const P& registro,
                       Escritor escritor) {
  salvar_registro(
      sessao, tabela, entidade, registro->id, [&](LinhaDoBanco l) { return escritor(*registro, std::move(l)); },
      escrever_id(registro));
  return registro;
}

// The row of that identifier (not found: EntityNotFoundError), with its linked rows, read.
template <class Leitor>
auto obter_registro(Sessao& sessao, std::string_view tabela, std::string_view entidade, std::int64_t id,
                    Leitor leitor, Ligacao ligar = sem_ligacao) {
  LinhaDoBanco l = carregar_ou_falhar(sessao, tabela, entidade, id);
  ligar(sessao, l);
  return leitor(l);
}

// Each row, with its linked rows, read in order.
template <class Leitor>
auto ler_registros(Sessao& sessao, std::vector<LinhaDoBanco> linhas, Leitor leitor, Ligacao ligar = sem_ligacao) {
  std::vector<std::invoke_result_t<Leitor&, const LinhaDoBanco&>> out;
  for (auto& l : linhas) {
    ligar(sessao, l);
    out.push_back(leitor(l));
  }
  return out;
}

// The WHERE text of a stock listing (empty for none); `disponivel` is the test of stock.
std::string condicao_de_estoque(const FiltroDeEstoque& filtro, std::string_view disponivel);

// Lowers the stock of the row by `quantidade`. `item` names it in the shortage message ("da
// chapa", "da barra"); with `negativo_ilimitado` a negative stock is never lowered.
void baixar_estoque(Sessao& sessao, std::string_view tabela, std::string_view entidade, std::string_view item,
                    std::int64_t id, int quantidade, bool negativo_ilimitado);

// A remnant found equivalent: its stock grows by max(1, quantidade), sent at once.
void somar_sobra(Sessao& sessao, LinhaDoBanco& linha, int quantidade);

}  // namespace ravelin::detalhe
