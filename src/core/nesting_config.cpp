/*
 * Validates nesting settings, tells which changes between two configurations call for a new run,
 * and derives search limits and edge distances. One table, CAMPOS, holds each field's name, label
 * and comparison; labels and change lists are built from it. Two further lists split the names
 * into those that affect the nesting and those that only affect what is derived from a plan. The
 * constructor checks that split once per process before validating its own values.
 */
#include "core/nesting_config.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "core/exceptions.h"
#include "core/texto.h"

namespace ravelin {

namespace {

using C = NestingConfigCampos;

struct Campo {
  std::string_view nome;
  std::string_view rotulo;
  // A plain function pointer, so that one table can compare fields of different types.
  bool (*igual)(const C&, const C&);
};

// The name is the member's own spelling, and a misspelt member does not compile. The lambdas
// capture nothing, which is what lets them convert to the pointer in Campo.
#define RAVELIN_CAMPO(n, rotulo)                                  \
  Campo {                                                         \
#n, rotulo, [](const C& a, const C& b) { return a.n == b.n; } \
  }

// The size must match the number of rows: extra rows fail to compile, but missing ones would leave
// entries with a null `igual`, which campos_alterados calls. The row order is also the order in
// which changed fields are reported.
const std::array<Campo, 20> CAMPOS{{
    RAVELIN_CAMPO(kerf_mm, "Kerf"),
    RAVELIN_CAMPO(separacao_mm, "Folga extra entre peças"),
    RAVELIN_CAMPO(distancia_borda_mm, "Distância da borda da chapa"),
    RAVELIN_CAMPO(margem_chapa_mm, "Margem de chapa padrão"),
    RAVELIN_CAMPO(qualidade, "Qualidade da otimização"),
    RAVELIN_CAMPO(rotacao_forcada, "Rotação forçada"),
    RAVELIN_CAMPO(passos_rotacao_livre, "Ângulos testados em rotação livre"),
    RAVELIN_CAMPO(tempo_limite_s, "Tempo máximo"),
    RAVELIN_CAMPO(semente, "Semente do sorteio"),
    RAVELIN_CAMPO(simplificacao_mm, "Simplificação de contorno"),
    RAVELIN_CAMPO(estrategia, "Motor de nesting"),
    RAVELIN_CAMPO(corte_guilhotinado, "Exigir cortes passantes"),
    RAVELIN_CAMPO(preferir_sobras, "Usar as sobras do estoque antes de chapa nova"),
    RAVELIN_CAMPO(gravidade, "Sentido de avanço do arranjo"),
    RAVELIN_CAMPO(compensacao_kerf, "Compensação de kerf"),
    RAVELIN_CAMPO(area_minima_sobra_mm2, "Área mínima do retalho"),
    RAVELIN_CAMPO(lado_minimo_sobra_mm, "Lado mínimo do retalho"),
    RAVELIN_CAMPO(maximo_sobras_por_chapa, "Retalhos por chapa"),
    RAVELIN_CAMPO(razao_maxima_sobra, "Razão máxima entre lados do retalho"),
    RAVELIN_CAMPO(sobras_irregulares, "Aceitar retalho em L"),
}};
#undef RAVELIN_CAMPO

// A new field breaks this binding at compile time: add it to CAMPOS, and to one of the
// two classes below.
[[maybe_unused]] void todos_os_campos_listados(const C& c) {
  [[maybe_unused]] const auto& [a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17,
                                a18, a19, a20] = c;
}

std::vector<std::string_view> nomes_dos_campos() {
  std::vector<std::string_view> out;
  for (const auto& c : CAMPOS) out.push_back(c.nome);
  return out;
}

// Without this check a new field would count as derived, and a change to it could be
// applied to the plan on screen without a new run.
void conferir_classificacao_uma_vez() {
  // The static runs this on the first construction and only then, even with several threads. It
  // aborts instead of throwing, so code that catches ValidationError cannot carry on with a wrong
  // split.
  static const bool conferido = [] {
    if (auto erro = verificar_classificacao(nomes_dos_campos(), CAMPOS_DE_NESTING(), CAMPOS_DERIVADOS())) {
      std::fputs(erro->c_str(), stderr);
      std::fputs("\n", stderr);
      std::abort();
    }
    return true;
  }();
  (void)conferido;
}

struct Orcamento {
  int iteracoes;
  double fracao_busca;
  int paciencia;
  int populacao;
  int refinados;
};

const Orcamento& orcamento(NestingQuality q) {
  static const std::array<Orcamento, 3> TABELA{{
      {1, 0.0, 1, 4, 1},
      {800, 0.35, 80, 10, 3},
      {6000, 0.8, 250, 20, 5},
  }};
  // The quality's numeric value is the row index, so the rows must follow the order of the
  // enumerators. at() throws std::out_of_range for a value outside the table.
  return TABELA.at(static_cast<std::size_t>(q));
}

std::string juntar_ordenados(std::vector<std::string_view> nomes) {
  std::vector<std::string> textos(nomes.begin(), nomes.end());
  // Sorting makes the error text independent of the order of the lists.
  ordenar_por_codigo(textos);
  return juntar(textos, ", ");
}

bool contem(const std::vector<std::string_view>& lista, std::string_view nome) {
  return std::find(lista.begin(), lista.end(), nome) != lista.end();
}

}  // namespace

const std::vector<std::string_view>& CAMPOS_DE_NESTING() {
  // Names are compared as text with those in CAMPOS, so each must be spelt exactly like its
  // member. A name placed here makes exige_recalculo report a change to that field.
  static const std::vector<std::string_view> lista{
      "kerf_mm",         "separacao_mm",         "distancia_borda_mm", "margem_chapa_mm", "qualidade",
      "rotacao_forcada", "passos_rotacao_livre", "tempo_limite_s",     "semente",         "simplificacao_mm",
      "estrategia",      "corte_guilhotinado",   "preferir_sobras",    "gravidade"};
  return lista;
}

const std::vector<std::string_view>& CAMPOS_DERIVADOS() {
  // Changes to these fields appear in campos_alterados but not in exige_recalculo.
  static const std::vector<std::string_view> lista{"compensacao_kerf",     "area_minima_sobra_mm2",
                                                   "lado_minimo_sobra_mm", "maximo_sobras_por_chapa",
                                                   "razao_maxima_sobra",   "sobras_irregulares"};
  return lista;
}

const std::vector<std::pair<std::string_view, std::string_view>>& ROTULO_DO_CAMPO() {
  static const auto mapa = [] {
    std::vector<std::pair<std::string_view, std::string_view>> out;
    for (const auto& c : CAMPOS) out.emplace_back(c.nome, c.rotulo);
    return out;
  }();
  return mapa;
}

std::string_view rotulo_do_campo(std::string_view nome) {
  for (const auto& [n, rotulo] : ROTULO_DO_CAMPO())
    if (n == nome) return rotulo;
  // An unknown name serves as its own label. The view then points to the caller's text, which must
  // outlive it.
  return nome;
}

std::optional<std::string> verificar_classificacao(const std::vector<std::string_view>& campos,
                                                   const std::vector<std::string_view>& de_nesting,
                                                   const std::vector<std::string_view>& derivados) {
  std::vector<std::string_view> sem_classe, inexistentes;
  // Checks both directions, but reports one kind of error at a time. With fields a and b, a listed
  // for nesting and c as derived, the message names b; c is reported only once b is classified.
  for (auto c : campos)
    if (!contem(de_nesting, c) && !contem(derivados, c)) sem_classe.push_back(c);
  for (const auto* lista : {&de_nesting, &derivados})
    for (auto n : *lista)
      if (!contem(campos, n) && !contem(inexistentes, n)) inexistentes.push_back(n);
  if (!sem_classe.empty())
    return "Campo de NestingConfig sem classificação: " + juntar_ordenados(sem_classe) +
           ". Acrescente a CAMPOS_DE_NESTING (muda onde a peça vai parar) ou a CAMPOS_DERIVADOS "
           "(só muda o que se lê do plano).";
  if (!inexistentes.empty())
    return "Campo classificado que não existe mais em NestingConfig: " + juntar_ordenados(inexistentes);
  return std::nullopt;
}

NestingConfig::NestingConfig(NestingConfigCampos campos) : NestingConfigCampos(std::move(campos)) {
  conferir_classificacao_uma_vez();
  if (kerf_mm < 0) throw ValidationError("O kerf não pode ser negativo.");
  if (separacao_mm < 0) throw ValidationError("A separação entre peças não pode ser negativa.");
  if (distancia_borda_mm < 0) throw ValidationError("A distância da borda não pode ser negativa.");
  // Written this way, the test also refuses NaN.
  if (!(tempo_limite_s > 0)) throw ValidationError("O tempo limite deve ser positivo.");
  if (maximo_sobras_por_chapa < 0)
    throw ValidationError("O número de sobras por chapa não pode ser negativo.");
  // 0 means no limit and passes; any other value below 1, such as 0.5 or -2, is refused because a
  // longer side divided by a shorter one is at least 1.
  if (razao_maxima_sobra != 0 && razao_maxima_sobra < 1)
    throw ValidationError(
        "A razão máxima entre os lados da sobra deve ser 1 ou maior (use 0 para não limitar).");
}

int NestingConfig::orcamento_iteracoes() const { return orcamento(qualidade).iteracoes; }
double NestingConfig::fracao_tempo_busca() const { return orcamento(qualidade).fracao_busca; }
int NestingConfig::paciencia_avaliacoes() const { return orcamento(qualidade).paciencia; }
int NestingConfig::tamanho_populacao() const { return orcamento(qualidade).populacao; }
int NestingConfig::candidatos_refinados() const { return orcamento(qualidade).refinados; }

double NestingConfig::recuo_de_borda_mm() const {
  // Half the part separation is taken off the requested edge distance: 10 mm with a separation of
  // 4 gives 8. When that half alone exceeds the distance, as with 1 and 4, the inset stops at 0.
  return std::max(0.0, distancia_borda_mm - separacao_mm / 2);
}

double NestingConfig::distancia_borda_efetiva_mm() const {
  // Equals recuo_de_borda_mm() plus half the separation: 10 and 4 give 10, while 1 and 4 give 2,
  // more than was asked for. Change the two methods together.
  return std::max(distancia_borda_mm, separacao_mm / 2);
}

SheetPtr NestingConfig::com_recuo_de_borda(const SheetPtr& sheet) const {
  // A remnant's edges were cut by the machine itself.
  double recuo = sheet->eh_sobra ? 0.0 : recuo_de_borda_mm();
  // A sheet that already has this inset is returned as the same pointer, so repeated calls make no
  // further copies. Otherwise the change goes into a copy, because the sheet is shared and other
  // holders must not see it. `sheet` must not be null.
  if (sheet->recuo_borda_mm == recuo) return sheet;
  return sheet->copy([recuo](SheetCampos& c) { c.recuo_borda_mm = recuo; });
}

std::vector<std::string_view> NestingConfig::campos_alterados(const NestingConfig& outra) const {
  std::vector<std::string_view> out;
  for (const auto& c : CAMPOS)
    if (!c.igual(*this, outra)) out.push_back(c.nome);
  return out;
}

std::vector<std::string_view> NestingConfig::exige_recalculo(const NestingConfig& outra) const {
  std::vector<std::string_view> out;
  // An empty result means no differing field affects the nesting. If kerf_mm and
  // sobras_irregulares both differ, only kerf_mm is returned. The check in the constructor ensures
  // that a field left out here was listed as derived, not forgotten.
  for (auto nome : campos_alterados(outra))
    if (contem(CAMPOS_DE_NESTING(), nome)) out.push_back(nome);
  return out;
}

}  // namespace ravelin
