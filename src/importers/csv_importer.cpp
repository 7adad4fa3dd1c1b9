/*
 * Reads a sheet of sizes into rectangular parts. The first record decides which column holds which
 * field, by header words or, failing that, by position; the rows then become parts one at a time.
 * A row that cannot be used throws LinhaRecusada, which the loop turns into a warning and a count,
 * so one bad row does not stop the others. Parts that agree in name, size and cutting settings are
 * merged last, and a file that gives no part at all raises ImportFailure.
 */
#include "importers/csv_importer.h"

#include <array>
#include <cmath>
#include <string_view>
#include <tuple>

#include "core/exceptions.h"
#include "core/faixas.h"
#include "core/numeros.h"
#include "core/part.h"
#include "core/texto.h"
#include "importers/arquivos.h"
#include "importers/colunas.h"
#include "importers/numeros_de_celula.h"
#include "importers/planilha.h"

namespace ravelin {

namespace {

// The values index the column map. CAMPOS must stay last, since its value is the number of fields
// handed to colunas_por_posicao; a new field goes before it.
enum Campo { NOME, LARGURA, ALTURA, QUANTIDADE, ROTACAO, MATERIAL, ESPESSURA, PRIORIDADE, GRAVACAO, CAMPOS };

const TabelaDeAliases& aliases() {
  static const TabelaDeAliases tabela{
      {NOME, {"nome", "peca", "pecas", "descricao", "item", "name", "part", "description", "ref"}},
      {LARGURA, {"largura", "larg", "comprimento", "compr", "base", "x", "width", "length", "l"}},
      {ALTURA, {"altura", "alt", "profundidade", "prof", "y", "height", "h", "a"}},
      {QUANTIDADE, {"quantidade", "qtd", "qtde", "qty", "quant", "quantity", "unidades", "un"}},
      {ROTACAO, {"rotacao", "giro", "veio", "rotation", "grain", "orientacao"}},
      {MATERIAL, {"material", "chapa", "mat"}},
      {ESPESSURA, {"espessura", "esp", "thickness", "e"}},
      {PRIORIDADE, {"prioridade", "priority", "ordem"}},
      {GRAVACAO, {"gravacao", "gravar", "desbaste", "rebaixo", "fundo", "engrave"}},
  };
  return tabela;
}

// Single-letter aliases only match exactly.
constexpr std::size_t PREFIXO_MINIMO = 2;

// A word outside the table gives nullopt, and the caller then takes the rotation from the import
// options instead of refusing the row.
std::optional<RotationPolicy> rotacao_da_palavra(std::string_view celula) {
  std::string palavra = normalizar_cabecalho(celula);
  // Each pass cuts one "graus" out, so that "90graus" is looked up as "90".
  for (auto p = palavra.find("graus"); p != std::string::npos; p = palavra.find("graus"))
    palavra.erase(p, 5);
  static const std::array<std::pair<std::string_view, RotationPolicy>, 13> PALAVRAS{{
      {"livre", RotationPolicy::FREE}, {"free", RotationPolicy::FREE},
      {"sim", RotationPolicy::QUARTER}, {"s", RotationPolicy::QUARTER},
      {"yes", RotationPolicy::QUARTER}, {"90", RotationPolicy::QUARTER},
      {"nao", RotationPolicy::NONE}, {"n", RotationPolicy::NONE}, {"no", RotationPolicy::NONE},
      {"nenhuma", RotationPolicy::NONE}, {"0", RotationPolicy::NONE}, {"fixo", RotationPolicy::NONE},
      {"veio", RotationPolicy::NONE},
  }};
  for (const auto& [texto, politica] : PALAVRAS)
    if (palavra == texto) return politica;
  return std::nullopt;
}

std::string prefixo_da_linha(std::size_t numero) { return "Linha " + std::to_string(numero) + ": "; }

// A size held to the kernel's range, as the project file and the store hold what they read:
// a row beyond it is refused here rather than written and then refused when opened.
double medida_da_linha(double mm, std::string_view campo, const std::string& linha) {
  try {
    return medida_utilizavel(mm, campo);
  } catch (const ForaDaFaixa& e) {
    // The loop in importar catches only LinhaRecusada, so the range error has to change type here
    // or a single oversized value would end the whole import.
    throw LinhaRecusada{linha + e.what() + "."};
  }
}

// Material "MDF" with thickness "15" gives "MDF · 15 mm"; with either one missing the separator
// goes too. The thickness is copied as text, never parsed.
std::string observacoes_da_linha(const std::string& material, const std::string& espessura) {
  std::string t = material;
  if (!espessura.empty()) {
    if (!t.empty()) t += " \u00B7 ";
    t += espessura + " mm";
  }
  return t;
}

// Checks run from the cheapest meaning outwards: a number is there, it is positive, it stays
// finite in millimetres, it fits the range. `numero` is the record's position counted from one,
// used in messages and in the name of an unnamed part.
std::shared_ptr<Part> peca_da_linha(const Registro& r, const MapaDeColunas& mapa, std::size_t numero,
                                    double fator, const ImportOptions& opcoes, const std::string& origem) {
  const std::string linha = prefixo_da_linha(numero);
  auto largura = ler_numero_de_celula(celula(r, mapa, LARGURA));
  auto altura = ler_numero_de_celula(celula(r, mapa, ALTURA));
  if (!largura || !altura) throw LinhaRecusada{linha + "largura/altura ausente ou não numérica."};
  // Tested before the unit factor is applied, so the message shows the sizes in the sheet's own
  // unit.
  if (*largura <= 0 || *altura <= 0)
    throw LinhaRecusada{linha + "dimensões devem ser positivas (" + texto_decimal(*largura) + " x " +
                        texto_decimal(*altura) + ")."};
  // A size the unit factor takes past any finite number is no number.
  if (!std::isfinite(*largura * fator) || !std::isfinite(*altura * fator))
    throw LinhaRecusada{linha + "largura/altura ausente ou não numérica."};
  const double largura_mm = medida_da_linha(*largura * fator, "largura", linha);
  const double altura_mm = medida_da_linha(*altura * fator, "altura", linha);
  const int quantidade = quantidade_da_linha(celula(r, mapa, QUANTIDADE), opcoes.quantidade_padrao, numero);
  std::string nome = celula(r, mapa, NOME);
  // An unnamed third record becomes "Peça 3". As the name is part of the merging key, unnamed rows
  // of equal size normally stay separate parts.
  if (nome.empty()) nome = "Peça " + std::to_string(numero);
  const RotationPolicy rotacao = rotacao_da_palavra(celula(r, mapa, ROTACAO)).value_or(opcoes.rotacao_padrao);
  // A priority that is missing or does not read as an integer counts as 0 and does not refuse the
  // row.
  const int prioridade = static_cast<int>(ler_inteiro_de_celula(celula(r, mapa, PRIORIDADE)).value_or(0));
  PartType tipo = PartType::CORTE;
  double profundidade = 0.0;
  const std::string gravacao = celula(r, mapa, GRAVACAO);
  // An empty cell leaves a cutting part, and so does a depth of zero or less. Text that is no
  // number refuses the row, since guessing would turn an engraving into a cut.
  if (!gravacao.empty()) {
    auto p = ler_numero_de_celula(gravacao);
    if (!p || !std::isfinite(*p * fator))
      throw LinhaRecusada{linha + "a coluna de gravação precisa da profundidade em mm (recebido '" + citar(gravacao) +
                          "'). Deixe vazio para peça de corte."};
    if (*p > 0) {
      tipo = PartType::GRAVACAO;
      profundidade = medida_da_linha(*p * fator, "profundidade da gravação", linha);
    }
  }
  const std::string observacoes = observacoes_da_linha(celula(r, mapa, MATERIAL), celula(r, mapa, ESPESSURA));
  try {
    return Part::retangular(nome, largura_mm, altura_mm,
                            {.quantidade = quantidade,
                             .rotacao_permitida = rotacao,
                             .prioridade = prioridade,
                             .observacoes = observacoes,
                             .tipo = tipo,
                             .profundidade_mm = profundidade,
                             .origem = origem});
  } catch (const RavelinError& e) {
    // An outline the geometry cannot hold (a size below its resolution): the row goes.
    throw LinhaRecusada{linha + e.what()};
  }
}

// Rows that give the same part become one part with the summed quantity.
std::vector<std::shared_ptr<Part>> juntar_pecas_iguais(const std::vector<std::shared_ptr<Part>>& parts) {
  using Chave = std::tuple<std::string, double, double, RotationPolicy, PartType, double>;
  // Sizes are rounded to four decimals so that noise from the unit conversion does not split equal
  // parts: 100.00001 and 100.00002 share the key 100. Priority and notes are not in the key, so
  // rows that differ only there still merge.
  auto chave = [](const Part& p) {
    return Chave{p.nome, arredondar(p.largura_mm(), 4), arredondar(p.altura_mm(), 4), p.rotacao_permitida,
                 p.tipo, arredondar(p.profundidade_mm, 4)};
  };
  return juntar_iguais(parts, chave);
}

}  // namespace

ImportResult CSVImporter::importar(const std::filesystem::path& caminho, const ImportOptions& opcoes) {
  const std::vector<Registro> registros = ler_planilha(caminho);
  ImportResult resultado;
  resultado.origem = nome_do_arquivo(caminho);
  // The unit is not read from the sheet: it is the one in the options, or millimetres.
  resultado.unidade_detectada = opcoes.unidade.value_or(Unit::MM);
  const double fator = factor_to_mm(resultado.unidade_detectada);

  MapaDeColunas mapa = mapear_colunas(registros.front(), aliases(), PREFIXO_MINIMO);
  std::size_t primeiro_dado = 1;
  // Width and height are the two columns a header must name. Without either, the map made from the
  // header is thrown away and the columns go by position.
  if (!mapa[LARGURA] || !mapa[ALTURA]) {
    resultado.avisos.push_back("Cabeçalho não reconhecido; assumindo a ordem nome, largura, altura, quantidade.");
    mapa = colunas_por_posicao(registros.front(), {NOME, LARGURA, ALTURA, QUANTIDADE}, CAMPOS);
    // The first record is now read as data. If it was a header in unknown words, its sizes are not
    // numbers and it ends as one more refused row.
    primeiro_dado = 0;
  }
  std::vector<std::shared_ptr<Part>> lidas;
  for (std::size_t i = primeiro_dado; i < registros.size(); ++i) {
    try {
      // With a header the first data row has i = 1 and is reported as "Linha 2", which counts the
      // header.
      lidas.push_back(peca_da_linha(registros[i], mapa, i + 1, fator, opcoes, resultado.origem));
    } catch (const LinhaRecusada& recusa) {
      resultado.avisos.push_back(recusa.mensagem);
      ++resultado.contornos_descartados;
    }
  }
  // The warnings gathered so far are lost with the local result; the caller sees only this
  // message.
  if (lidas.empty())
    throw ImportFailure("Nenhuma peça válida encontrada em '" + resultado.origem +
                        "'. O arquivo precisa ter colunas de largura e altura.");
  resultado.parts = juntar_pecas_iguais(lidas);
  return resultado;
}

ImportResult importar_csv(const std::filesystem::path& caminho, const ImportOptions& opcoes) {
  return CSVImporter().importar(caminho, opcoes);
}

}  // namespace ravelin
