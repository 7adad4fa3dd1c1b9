/*
 * Holds one table row in memory as parallel vectors indexed by the table's declared column order:
 * the current values, the values last stored and a flag for columns that were set. Access by name
 * is turned into a position first, and typed reads then convert whatever kind the value has, or
 * throw naming the column. Rows read together are kept in a list of relations, as a single linked
 * row or as a list of dependents. Once a row is marked as stored, its changes are found by
 * comparing current and stored values; before that, the set flags decide.
 */
#include "persistence/linha_do_banco.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/numeros.h"
#include "persistence/esquema.h"

namespace ravelin {

namespace {

const sqlite::Valor NULO{};
// A list that outlives the rows, so that filhas can return a reference even when there is no such
// relation.
const std::vector<LinhaDoBanco> NENHUMA;

// Numbers compare by value whatever their storage class: a REAL column may hand back 3 for 3.0.
bool mesmo_valor(const sqlite::Valor& a, const sqlite::Valor& b) {
  auto numero = [](const sqlite::Valor& v) -> std::optional<double> {
    if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&v)) return *d;
    return std::nullopt;
  };
  // Two integers are compared as integers because a double cannot tell 9007199254740992 from
  // 9007199254740993, and such a change would go unnoticed.
  if (std::holds_alternative<std::int64_t>(a) && std::holds_alternative<std::int64_t>(b)) return a == b;
  auto na = numero(a), nb = numero(b);
  if (na && nb) return *na == *nb;
  return a == b;
}

}  // namespace

// The three vectors take their size from tabela_, so tabela_ must stay declared before them in the
// class. The row keeps a pointer to the declaration, which must outlive it.
LinhaDoBanco::LinhaDoBanco(std::string_view tabela)
    : tabela_(&esquema::tabela(tabela)),
      valores_(tabela_->colunas.size()),
      armazenados_(tabela_->colunas.size()),
      definidas_(tabela_->colunas.size(), false) {}

const std::string& LinhaDoBanco::nome_da_tabela() const { return tabela_->nome; }

std::size_t LinhaDoBanco::indice(std::string_view coluna) const {
  const auto& colunas = tabela_->colunas;
  for (std::size_t i = 0; i < colunas.size(); ++i)
    if (colunas[i].nome == coluna) return i;
  throw std::out_of_range("coluna desconhecida: " + tabela_->nome + "." + std::string(coluna));
}

// Taken from the first primary key column in declared order; a value there that is not an integer
// counts as no identifier.
Identificador LinhaDoBanco::id() const {
  const auto& colunas = tabela_->colunas;
  for (std::size_t i = 0; i < colunas.size(); ++i)
    if (colunas[i].chave_primaria) {
      if (auto v = std::get_if<std::int64_t>(&valores_[i])) return *v;
      return std::nullopt;
    }
  return std::nullopt;
}

const sqlite::Valor& LinhaDoBanco::valor(std::string_view coluna) const { return valores_[indice(coluna)]; }

void LinhaDoBanco::definir(std::string_view coluna, sqlite::Valor valor) { definir_em(indice(coluna), std::move(valor)); }

void LinhaDoBanco::definir_em(std::size_t i, sqlite::Valor valor) {
  // The checked access comes first, so a bad position throws before either vector changes; the
  // flag's own access is unchecked.
  valores_.at(i) = std::move(valor);
  definidas_[i] = true;
}

bool LinhaDoBanco::nulo(std::string_view coluna) const {
  return std::holds_alternative<std::monostate>(valor(coluna));
}

namespace {

// Being noreturn, it can end the typed reads below without a return after it.
[[noreturn]] void tipo_errado(const esquema::Tabela& t, std::string_view coluna, std::string_view esperado) {
  throw std::invalid_argument("a coluna " + t.nome + "." + std::string(coluna) + " nao guarda " +
                              std::string(esperado));
}

}  // namespace

std::optional<double> LinhaDoBanco::real(std::string_view coluna) const {
  const sqlite::Valor& v = valor(coluna);
  if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
  if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
  if (auto d = std::get_if<double>(&v)) return *d;
  if (auto s = std::get_if<std::string>(&v))
    if (auto n = ler_numero(*s)) return n;
  tipo_errado(*tabela_, coluna, "um numero");
}

std::optional<std::int64_t> LinhaDoBanco::inteiro(std::string_view coluna) const {
  const sqlite::Valor& v = valor(coluna);
  if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
  if (auto i = std::get_if<std::int64_t>(&v)) return *i;
  // 3.0 reads as 3, while 3.5 falls through to the error. The bound stays below 2^63 (about
  // 9.22e18), so the cast is defined; infinity fails the bound and NaN fails the equality.
  if (auto d = std::get_if<double>(&v); d && std::trunc(*d) == *d && std::abs(*d) < 9.0e18)
    return static_cast<std::int64_t>(*d);
  if (auto s = std::get_if<std::string>(&v))
    if (auto n = ler_inteiro(*s)) return n;
  tipo_errado(*tabela_, coluna, "um inteiro");
}

std::optional<int> LinhaDoBanco::inteiro_int(std::string_view coluna) const {
  auto v = inteiro(coluna);
  if (!v) return std::nullopt;
  // Compared while still 64 bits wide: with a 32-bit int, 3000000000 is refused here instead of
  // being changed by the cast.
  if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
    tipo_errado(*tabela_, coluna, "um inteiro deste tamanho");
  return static_cast<int>(*v);
}

std::optional<std::string> LinhaDoBanco::texto(std::string_view coluna) const {
  const sqlite::Valor& v = valor(coluna);
  if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
  if (auto s = std::get_if<std::string>(&v)) return *s;
  if (auto i = std::get_if<std::int64_t>(&v)) return texto_plano(*i);
  if (auto d = std::get_if<double>(&v)) return texto_plano(*d);
  // Only a blob is left at this point; its bytes become the text unchanged, with no encoding
  // check.
  const auto& b = std::get<sqlite::Blob>(v);
  return std::string(b.begin(), b.end());
}

bool LinhaDoBanco::verdade(std::string_view coluna) const {
  const sqlite::Valor& v = valor(coluna);
  if (std::holds_alternative<std::monostate>(v)) return false;
  if (auto i = std::get_if<std::int64_t>(&v)) return *i != 0;
  if (auto d = std::get_if<double>(&v)) return *d != 0.0;
  if (auto s = std::get_if<std::string>(&v))
    if (auto n = ler_numero(*s)) return *n != 0.0;
  tipo_errado(*tabela_, coluna, "um valor logico");
}

sqlite::Blob LinhaDoBanco::bytes(std::string_view coluna) const {
  const sqlite::Valor& v = valor(coluna);
  if (std::holds_alternative<std::monostate>(v)) return {};
  if (auto b = std::get_if<sqlite::Blob>(&v)) return *b;
  if (auto s = std::get_if<std::string>(&v)) return sqlite::Blob(s->begin(), s->end());
  tipo_errado(*tabela_, coluna, "bytes");
}

// A relation is keyed by table and kind together, so one table can have both a linked row and a
// list. The pointer leads into relacoes_, and adding a relation may invalidate it.
const LinhaDoBanco::Relacao* LinhaDoBanco::relacao(std::string_view tabela, bool unica) const {
  for (const auto& r : relacoes_)
    if (r.tabela == tabela && r.unica == unica) return &r;
  return nullptr;
}

const LinhaDoBanco* LinhaDoBanco::ligada(std::string_view tabela) const {
  const Relacao* r = relacao(tabela, true);
  return r && !r->linhas.empty() ? &r->linhas.front() : nullptr;
}

void LinhaDoBanco::ligar(LinhaDoBanco linha) {
  std::string tabela = linha.nome_da_tabela();
  for (auto& r : relacoes_)
    if (r.tabela == tabela && r.unica) {
      // A second row of the same table replaces the first, keeping at most one linked row per
      // table.
      r.linhas.assign(1, std::move(linha));
      return;
    }
  // The row is moved in afterwards because a braced list would copy it, along with its own
  // relations.
  relacoes_.push_back({std::move(tabela), true, {}});
  relacoes_.back().linhas.push_back(std::move(linha));
}

const std::vector<LinhaDoBanco>& LinhaDoBanco::filhas(std::string_view tabela) const {
  const Relacao* r = relacao(tabela, false);
  return r ? r->linhas : NENHUMA;
}

// Replaces the whole list for that table; nothing is appended to the earlier one.
void LinhaDoBanco::definir_filhas(std::string tabela, std::vector<LinhaDoBanco> linhas) {
  for (auto& r : relacoes_)
    if (r.tabela == tabela && !r.unica) {
      r.linhas = std::move(linhas);
      return;
    }
  relacoes_.push_back({std::move(tabela), false, std::move(linhas)});
}

void LinhaDoBanco::marcar_armazenada() {
  armazenados_ = valores_;
  definidas_.assign(valores_.size(), true);
  armazenada_ = true;
}

std::vector<std::size_t> LinhaDoBanco::colunas_alteradas() const {
  std::vector<std::size_t> out;
  // In a new row, a column explicitly set to NULL is listed and an untouched one is not. In a
  // stored row, 3 changed to 4 and back to 3 is not listed, nor is 3 replaced by 3.0.
  for (std::size_t i = 0; i < valores_.size(); ++i)
    if (armazenada_ ? !mesmo_valor(valores_[i], armazenados_[i]) : definidas_[i]) out.push_back(i);
  return out;
}

void exigir_tabela(const LinhaDoBanco& linha, std::string_view tabela) {
  if (linha.nome_da_tabela() != tabela)
    throw std::invalid_argument("linha de " + linha.nome_da_tabela() + " onde se esperava uma de " +
                                std::string(tabela));
}

sqlite::Valor valor_real(std::optional<double> v) { return v ? sqlite::Valor(*v) : NULO; }
sqlite::Valor valor_inteiro(std::optional<std::int64_t> v) { return v ? sqlite::Valor(*v) : NULO; }
sqlite::Valor valor_texto(const std::string& v) { return sqlite::Valor(v); }
// An empty text therefore reads back through texto as absent, not as an empty string.
sqlite::Valor valor_texto_ou_nulo(const std::string& v) { return v.empty() ? NULO : sqlite::Valor(v); }
sqlite::Valor valor_verdade(bool v) { return sqlite::Valor(std::int64_t{v ? 1 : 0}); }

}  // namespace ravelin
