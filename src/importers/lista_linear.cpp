/*
 * Reads a bar cut list from a delimited text file into LinearPart records with lengths in
 * millimetres. importar_lista_linear maps the columns from the first record, or assumes a fixed
 * order, then passes each row to one LeitorDaLista, which keeps the profiles it has created so
 * that rows can share them. A row that cannot be used throws LinhaRecusada, which becomes a
 * warning and a discard count; the import fails as a whole when no row survives. Equal items are
 * merged last, if the options ask for it, and the result's methods compute their totals from the
 * final parts.
 */
#include "importers/lista_linear.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/linear_models.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "importers/arquivos.h"
#include "importers/colunas.h"
#include "importers/numeros_de_celula.h"
#include "importers/planilha.h"

namespace ravelin {

namespace {

// The values are the keys of the column map. CAMPOS must stay last: its value is the number of
// fields, which colunas_por_posicao receives.
enum Campo { NOME, COMPRIMENTO, QUANTIDADE, PERFIL, ANGULO_INICIAL, ANGULO_FINAL, ANGULO, OBSERVACOES, PRIORIDADE, CAMPOS };

const TabelaDeAliases& aliases() {
  static const TabelaDeAliases tabela{
      {NOME, {"nome", "peca", "pecas", "descricao", "item", "ref", "codigo", "name", "part"}},
      {COMPRIMENTO, {"comprimento", "compr", "comp", "medida", "tamanho", "corte", "length", "size"}},
      {QUANTIDADE, {"quantidade", "qtd", "qtde", "qty", "quant", "quantity", "unidades", "un"}},
      {PERFIL, {"perfil", "material", "tubo", "secao", "bitola", "profile", "mat"}},
      {ANGULO_INICIAL, {"anguloinicial", "angulo1", "anguloa", "angesq"}},
      {ANGULO_FINAL, {"angulofinal", "angulo2", "angulob", "angdir"}},
      {ANGULO, {"angulo", "angulos", "esquadria", "angle", "corteangular"}},
      {OBSERVACOES, {"observacoes", "obs", "nota", "notas", "comentario", "notes"}},
      {PRIORIDADE, {"prioridade", "priority", "ordem"}},
  };
  return tabela;
}

constexpr std::size_t PREFIXO_MINIMO = 3;
constexpr double ESQUADRO_GRAUS = 90.0;

// Accepts angles above 0 and up to 180 degrees; anything else counts as absent, so the row falls
// back to another source or to 90 instead of being refused.
std::optional<double> angulo_valido(std::string_view texto) {
  auto a = ler_numero_de_celula(texto);
  if (!a || *a <= 0 || *a > 180) return std::nullopt;
  return a;
}

// Start and end angles: their own columns first, then the pieces of "45/90" (or "45\90").
std::pair<double, double> angulos_da_linha(const Registro& r, const MapaDeColunas& mapa) {
  // Each end is settled separately. With 30 in the start column and "45/60" in the combined one,
  // the result is 30 and 60.
  auto inicial = angulo_valido(celula(r, mapa, ANGULO_INICIAL));
  auto final_ = angulo_valido(celula(r, mapa, ANGULO_FINAL));
  if (!inicial || !final_) {
    std::string texto = celula(r, mapa, ANGULO);
    std::replace(texto.begin(), texto.end(), '\\', '/');
    std::vector<std::string_view> pedacos;
    std::string_view resto = texto;
    while (true) {
      auto barra = resto.find('/');
      std::string_view pedaco = aparar(resto.substr(0, barra));
      // Empty pieces are dropped, so "45/" has a single piece and gives 45 at both ends, as "45"
      // does. Pieces after the second are ignored.
      if (!pedaco.empty()) pedacos.push_back(pedaco);
      if (barra == std::string_view::npos) break;
      resto.remove_prefix(barra + 1);
    }
    if (pedacos.size() >= 2) {
      if (!inicial) inicial = angulo_valido(pedacos[0]);
      if (!final_) final_ = angulo_valido(pedacos[1]);
    } else if (pedacos.size() == 1) {
      auto unico = angulo_valido(pedacos[0]);
      if (!inicial) inicial = unico;
      if (!final_) final_ = unico;
    }
  }
  return {inicial.value_or(ESQUADRO_GRAUS), final_.value_or(ESQUADRO_GRAUS)};
}

class LeitorDaLista {
 public:
  // The options are held by reference and must outlive the reader. The unit factor is fixed here,
  // once for the whole list.
  LeitorDaLista(const LinearImportOptions& opcoes, std::string origem)
      : opcoes_(opcoes), origem_(std::move(origem)), fator_(factor_to_mm(opcoes.unidade.value_or(Unit::MM))) {}

  // Checks the length first, since a row has no use without one; a missing name, profile, angle or
  // priority gets a default instead. numero is the record's position from 1, used in messages and
  // in the substitute name.
  std::shared_ptr<LinearPart> item(const Registro& r, const MapaDeColunas& mapa, std::size_t numero) {
    const std::string linha = "Linha " + std::to_string(numero) + ": ";
    auto comprimento = ler_numero_de_celula(celula(r, mapa, COMPRIMENTO));
    if (!comprimento) throw LinhaRecusada{linha + "comprimento ausente ou não numérico."};
    if (*comprimento <= 0)
      throw LinhaRecusada{linha + "comprimento deve ser positivo (" + texto_decimal(*comprimento) + ")."};
    // A length the unit factor takes past any finite number is no number.
    if (!std::isfinite(*comprimento * fator_)) throw LinhaRecusada{linha + "comprimento ausente ou não numérico."};
    const int quantidade = quantidade_da_linha(celula(r, mapa, QUANTIDADE), opcoes_.quantidade_padrao, numero);
    std::string nome = celula(r, mapa, NOME);
    if (nome.empty()) nome = "Item " + std::to_string(numero);
    auto [inicial, final_] = angulos_da_linha(r, mapa);
    // The profile is created inside this block too, so a RavelinError from Profile::criar also
    // costs only this row.
    try {
      return LinearPart::criar({.nome = nome,
                                .comprimento_mm = *comprimento * fator_,
                                .quantidade = quantidade,
                                .perfil = perfil(celula(r, mapa, PERFIL)),
                                .angulo_inicial_graus = inicial,
                                .angulo_final_graus = final_,
                                .prioridade = static_cast<int>(
                                    ler_inteiro_de_celula(celula(r, mapa, PRIORIDADE)).value_or(0)),
                                .observacoes = celula(r, mapa, OBSERVACOES),
                                .origem = origem_});
    } catch (const RavelinError& e) {
      // A record's own check the reader did not foresee: the row goes, the list stays.
      throw LinhaRecusada{linha + e.what()};
    }
  }

 private:
  // One profile record per distinct text in the file, so equal texts share it.
  std::shared_ptr<Profile> perfil(const std::string& texto) {
    // A row without a profile gets the default one, which may be null. The comparison below is
    // exact, so texts that differ in case make separate profiles.
    if (texto.empty()) return opcoes_.perfil_padrao;
    for (const auto& [t, p] : perfis_)
      if (t == texto) return p;
    auto p = Profile::criar({.nome = texto});
    perfis_.emplace_back(texto, p);
    return p;
  }

  const LinearImportOptions& opcoes_;
  std::string origem_;
  double fator_;
  std::vector<std::pair<std::string, std::shared_ptr<Profile>>> perfis_;
};

std::vector<std::shared_ptr<LinearPart>> juntar_itens_iguais(const std::vector<std::shared_ptr<LinearPart>>& itens) {
  using Chave = std::tuple<std::string, double, std::string, double, double>;
  // Lengths are compared at four decimals of a millimetre, so 1000.00001 and 1000.00003 fall
  // together and the rounding noise of unit conversion does not split equal items. Priority and
  // notes are outside the key: rows that differ only there still count as equal.
  auto chave = [](const LinearPart& p) {
    return Chave{p.nome, arredondar(p.comprimento_mm, 4), p.chave_perfil(), p.angulo_inicial_graus,
                 p.angulo_final_graus};
  };
  return juntar_iguais(itens, chave);
}

}  // namespace

LinearImportResult importar_lista_linear(const std::filesystem::path& caminho, const LinearImportOptions& opcoes) {
  const std::vector<Registro> registros = ler_planilha(caminho);
  LinearImportResult resultado;
  resultado.origem = nome_do_arquivo(caminho);
  resultado.unidade_detectada = opcoes.unidade.value_or(Unit::MM);

  MapaDeColunas mapa = mapear_colunas(registros.front(), aliases(), PREFIXO_MINIMO);
  std::size_t primeiro_dado = 1;
  // Without a length column the first record is taken as data, not as a header. It is then read
  // like the others, so a real header with unknown titles ends up as one discarded row.
  if (!mapa[COMPRIMENTO]) {
    resultado.avisos.push_back("Cabeçalho não reconhecido; assumindo a ordem nome, comprimento, quantidade.");
    mapa = colunas_por_posicao(registros.front(), {NOME, COMPRIMENTO, QUANTIDADE}, CAMPOS);
    primeiro_dado = 0;
  }
  LeitorDaLista leitor(opcoes, resultado.origem);
  std::vector<std::shared_ptr<LinearPart>> itens;
  for (std::size_t i = primeiro_dado; i < registros.size(); ++i) {
    try {
      // Counts the header record: the first data row is 2 below a header and 1 without one.
      itens.push_back(leitor.item(registros[i], mapa, i + 1));
    } catch (const LinhaRecusada& recusa) {
      resultado.avisos.push_back(recusa.mensagem);
      ++resultado.linhas_descartadas;
    }
  }
  // Checked before merging, so the caller gets either at least one item or a failure, never an
  // empty list.
  if (itens.empty())
    throw ImportFailure("Nenhum item de corte válido em '" + resultado.origem +
                        "'. O arquivo precisa ter uma coluna de comprimento.");
  resultado.parts = opcoes.consolidar ? juntar_itens_iguais(itens) : itens;
  return resultado;
}

// Sums quantities, not records: two items with quantities 3 and 5 give 8.
std::int64_t LinearImportResult::total_pecas() const {
  std::int64_t total = 0;
  for (const auto& p : parts) total += p->quantidade;
  return total;
}

// Compares names and not records, so distinct Profile objects with the same name are listed once.
// Parts without a profile are skipped.
std::vector<std::string> LinearImportResult::perfis() const {
  std::vector<std::string> nomes;
  for (const auto& p : parts)
    if (p->perfil && std::find(nomes.begin(), nomes.end(), p->perfil->nome) == nomes.end())
      nomes.push_back(p->perfil->nome);
  return nomes;
}

// Lengths were converted on import, so the sum is in millimetres whatever the source unit. Each
// length counts once per piece.
double LinearImportResult::comprimento_total_mm() const {
  double total = 0.0;
  for (const auto& p : parts) total += p->comprimento_mm * static_cast<double>(p->quantidade);
  return total;
}

// The total is divided by 1000 to show metres: 25200 mm becomes "25.20 m". Profiles, unit and
// discards appear only when there is something to tell, the unit only when it is not millimetres.
std::string LinearImportResult::resumo() const {
  const std::string traco = " \u2014 ";
  std::string t = std::to_string(parts.size()) + " item(ns) de corte (" + std::to_string(total_pecas()) + " peças, " +
                  texto_fixo(comprimento_total_mm() / 1000.0, 2) + " m) de " + origem;
  auto nomes = perfis();
  if (!nomes.empty()) t += traco + "perfis: " + juntar(nomes, ", ");
  if (unidade_detectada != Unit::MM) t += traco + "unidade original: " + std::string(label(unidade_detectada));
  if (linhas_descartadas > 0) t += traco + std::to_string(linhas_descartadas) + " linha(s) descartada(s)";
  return t;
}

// The patterns come from EXTENSOES_LISTA_LINEAR, so an extension added there shows up in the
// filter as well.
std::string filtro_lista_linear() {
  std::vector<std::string> padroes;
  for (auto e : EXTENSOES_LISTA_LINEAR) padroes.push_back(concatenar("*", e));
  return concatenar("Lista de corte (", juntar(padroes, " "), ");;Todos os arquivos (*)");
}

}  // namespace ravelin
