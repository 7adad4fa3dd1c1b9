/*
 * Works out the totals and the one-line summary of a finished optimisation from its layouts and
 * the list of parts left out. Nothing is cached: each call walks the lists again, so the figures
 * follow later changes to them. Cut parts are found by subtraction, so they need both other counts
 * to cover the same placements.
 */
#include "core/nesting_result.h"

#include "core/numeros.h"

namespace ravelin {

int NestingResult::total_pecas_posicionadas() const {
  int n = 0;
  for (const auto& l : layouts) n += static_cast<int>(l.placements.size());
  return n;
}

int NestingResult::total_gravacoes() const {
  int n = 0;
  for (const auto& l : layouts)
    for (const auto& p : l.placements) n += p.eh_gravacao() ? 1 : 0;
  return n;
}

int NestingResult::total_pecas_cortadas() const { return total_pecas_posicionadas() - total_gravacoes(); }

int NestingResult::total_pecas_nao_posicionadas() const {
  int n = 0;
  // An entry stands for several units: two entries of 3 and 2 count as 5, not 2.
  for (const auto& u : nao_posicionadas) n += u.quantidade;
  return n;
}

double NestingResult::area_total_chapas_mm2() const {
  double a = 0.0;
  for (const auto& l : layouts) a += l.sheet->area_mm2();
  return a;
}

double NestingResult::area_total_pecas_mm2() const {
  double a = 0.0;
  for (const auto& l : layouts) a += l.area_utilizada_mm2();
  return a;
}

double NestingResult::aproveitamento_global() const {
  double chapas = area_total_chapas_mm2();
  // With no sheet used the ratio would be 0/0, so it reads as 0.
  return chapas > 0 ? area_total_pecas_mm2() / chapas : 0.0;
}

std::string NestingResult::resumo() const {
  std::string out = std::to_string(total_pecas_posicionadas()) + " peca(s) em " +
                    std::to_string(chapas_usadas()) + " chapa(s) — aproveitamento " +
                    texto_fixo(aproveitamento_global() * 100, 1) + "% (" + texto_fixo(tempo_s, 2) + "s, " +
                    estrategia + ")";
  if (!nao_posicionadas.empty())
    out += " — " + std::to_string(total_pecas_nao_posicionadas()) + " peca(s) NAO posicionada(s)";
  return out;
}

}  // namespace ravelin
