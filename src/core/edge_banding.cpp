/*
 * Works out how much edge banding a list of rectangular parts uses, in metres, rolls and cost.
 * Parts become ItemFita records, whose constructor checks sizes, quantity and edge names; resumo
 * then adds up their edges and flattens them into a list of pieces, one per edge and unit. That
 * list, lengthened by pieces for loss, goes to rolos_necessarios, which lays it out on rolls.
 * Lengths stay in millimetres throughout and are divided by 1000 only for results and messages.
 */
#include "core/edge_banding.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/part.h"
#include "core/texto.h"

namespace ravelin {

namespace {

constexpr double MM_POR_M = 1000.0;

// A loss count that is a whole number in decimals (100 pieces at 7 %) must not be pushed
// one up by the binary excess of the product (7.000000000000001).
constexpr double FOLGA_RELATIVA_CONTAGEM = 1e-9;

bool eh_borda(std::string_view nome) {
  return std::find(BORDAS.begin(), BORDAS.end(), nome) != BORDAS.end();
}

// Written as a negated comparison so that NaN is refused along with zero and negatives.
void validar_rolo(double rolo_m) {
  if (!(rolo_m > 0.0) || !std::isfinite(rolo_m))
    throw ValidationError("O comprimento do rolo deve ser maior que zero.");
}

// Rounds up to whole pieces, since a spoiled edge is cut again in full: 30 pieces at 5 % give 1.5,
// so 2.
int pecas_de_perda(std::size_t pedacos, double perda_pct) {
  const double exato = static_cast<double>(pedacos) * perda_pct / 100.0;
  const double inteiro = std::round(exato);
  if (std::fabs(exato - inteiro) <= FOLGA_RELATIVA_CONTAGEM * std::max(1.0, inteiro))
    return static_cast<int>(inteiro);
  return static_cast<int>(std::ceil(exato));
}

}  // namespace

ItemFita::ItemFita(std::string nome_, double comprimento_mm_, double largura_mm_, int quantidade_,
                   std::vector<std::string> bordas_)
    : nome(std::move(nome_)),
      comprimento_mm(comprimento_mm_),
      largura_mm(largura_mm_),
      quantidade(quantidade_),
      bordas(std::move(bordas_)) {
  const auto positiva = [](double v) { return std::isfinite(v) && v > 0.0; };
  if (!positiva(comprimento_mm) || !positiva(largura_mm))
    throw ValidationError("'" + nome + "': as medidas da peça devem ser maiores que zero.");
  if (quantidade < 0)
    throw ValidationError("'" + nome + "': a quantidade não pode ser negativa.");
  // Gathers every unknown name before throwing, so one message lists them all.
  std::set<std::string> desconhecidas;  // sorted by byte order, without repeats
  for (const auto& b : bordas)
    if (!eh_borda(b)) desconhecidas.insert(b);
  if (!desconhecidas.empty()) {
    std::vector<std::string> citadas;
    for (const auto& b : desconhecidas) citadas.push_back(literal(b));
    throw ValidationError("'" + nome + "': borda desconhecida [" + juntar(citadas, ", ") +
                          "]. Use " + juntar({BORDAS.begin(), BORDAS.end()}, ", ") + ".");
  }
}

// Only the first letter decides: names that do not start with C, the empty one included, measure
// as the width.
double ItemFita::borda_mm(std::string_view borda) const {
  return (!borda.empty() && borda.front() == 'C') ? comprimento_mm : largura_mm;
}

// The extra is added per edge, not per part: 1000 x 500 with all four edges and 20 extra takes
// 1020 + 1020 + 520 + 520 = 3080 mm.
double ItemFita::fita_por_peca_mm(double sobra_mm) const {
  double total = 0.0;
  for (const auto& b : bordas) total += borda_mm(b) + sobra_mm;
  return total;
}

double ItemFita::fita_total_mm(double sobra_mm) const {
  return fita_por_peca_mm(sobra_mm) * quantidade;
}

double ItemFita::maior_borda_mm(double sobra_mm) const {
  double maior = 0.0;
  for (const auto& b : bordas) maior = std::max(maior, borda_mm(b) + sobra_mm);
  return bordas.empty() ? 0.0 : maior;
}

// Lays pieces longest first with one roll open at a time, never going back to an earlier roll.
// Pieces of 6, 5 and 4 m on 10 m rolls: 6 leaves 4, 5 opens a second roll, 4 fits there, giving 2
// rolls and 1 m left. Pieces of zero or less are dropped, and an empty list needs 0 rolls.
RolosNecessarios rolos_necessarios(const std::vector<double>& pedacos_mm, double rolo_m) {
  validar_rolo(rolo_m);
  std::vector<double> pedacos;
  for (double p : pedacos_mm)
    if (p > 0.0) pedacos.push_back(p);
  std::stable_sort(pedacos.begin(), pedacos.end(), std::greater<>());
  if (pedacos.empty()) return {};

  const double rolo_mm = rolo_m * MM_POR_M;
  // After the sort the first piece is the longest, so this one test covers them all and a fresh
  // roll can hold whatever comes next.
  if (pedacos.front() > rolo_mm)
    throw ValidationError("Uma borda de " + texto_fixo(pedacos.front() / MM_POR_M, 2) +
                          " m não cabe num rolo de " + texto_curto(rolo_m) +
                          " m. Escolha um rolo maior.");

  RolosNecessarios r{1, 0.0};
  double resto_mm = rolo_mm;
  for (double p : pedacos) {
    if (p > resto_mm) {
      ++r.rolos;
      resto_mm = rolo_mm;
    }
    resto_mm -= p;
  }
  r.sobra_m = resto_mm / MM_POR_M;
  return r;
}

ResumoFita resumo(const std::vector<ItemFita>& itens, double sobra_mm, double perda_pct,
                  double rolo_m, std::optional<double> preco_por_metro) {
  if (!(sobra_mm >= 0.0) || !std::isfinite(sobra_mm))
    throw ValidationError("A sobra por borda não pode ser negativa.");
  if (!(perda_pct >= 0.0) || !std::isfinite(perda_pct))
    throw ValidationError("A perda não pode ser negativa.");
  validar_rolo(rolo_m);

  ResumoFita r;
  double liquido_mm = 0.0;
  std::vector<double> pedacos;
  for (const auto& item : itens) {
    const double total = item.fita_total_mm(sobra_mm);
    liquido_mm += total;
    r.aplicacoes += static_cast<int>(item.bordas.size()) * item.quantidade;
    r.por_item.emplace_back(item.nome, total / MM_POR_M);
    for (const auto& b : item.bordas)
      pedacos.insert(pedacos.end(), static_cast<std::size_t>(item.quantidade),
                     item.borda_mm(b) + sobra_mm);
  }
  // Metres to buy grow by the exact percentage, while the rolls below take whole extra pieces. Two
  // parts of 1000 x 500 with four edges and 20 extra glue 6.16 m in 8 pieces; at 5 % that is 6.468
  // m to buy, but one extra piece of 770 mm on the rolls.
  const double com_perda_mm = liquido_mm * (1.0 + perda_pct / 100.0);

  if (!pedacos.empty() && perda_pct > 0.0) {
    const double medio = liquido_mm / static_cast<double>(pedacos.size());
    pedacos.insert(pedacos.end(), static_cast<std::size_t>(pecas_de_perda(pedacos.size(), perda_pct)),
                   medio);
  }
  const RolosNecessarios rolos = rolos_necessarios(pedacos, rolo_m);

  r.metros_liquidos = liquido_mm / MM_POR_M;
  r.metros_com_perda = com_perda_mm / MM_POR_M;
  r.rolos = rolos.rolos;
  r.sobra_do_ultimo_rolo_m = rolos.sobra_m;
  // Priced on metres with loss, not on whole rolls; without a price the cost stays empty.
  if (preco_por_metro) r.custo = r.metros_com_perda * *preco_por_metro;
  return r;
}

std::vector<ItemFita> itens_de_pecas(const std::vector<std::shared_ptr<Part>>& pecas,
                                     const std::vector<std::string>& bordas) {
  std::vector<ItemFita> itens;
  itens.reserve(pecas.size());
  for (const auto& p : pecas) {
    // Free-form outlines too: banding belongs to rectangular joinery, and the user unticks
    // what does not apply.
    const double w = p->largura_mm(), h = p->altura_mm();
    // The longer side becomes the length however the part is drawn, so a 300 x 800 box has C edges
    // of 800. A part the constructor refuses aborts the whole list.
    itens.emplace_back(p->nome, std::max(w, h), std::min(w, h), p->quantidade, bordas);
  }
  return itens;
}

}  // namespace ravelin
