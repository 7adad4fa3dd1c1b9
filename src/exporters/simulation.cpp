/*
 * Turns a sheet's tool path into a list of timed events and answers questions about any moment of
 * it. The builder walks the path's timing once, turning each stretch it is handed into an event
 * and adding up the lengths, and the constructor copies the start times into a list of their own.
 * The queries find an event by binary search or stop at the first cut not yet finished, so the
 * events must stay in order of time.
 */
#include "exporters/simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/concatenar.h"
#include "core/machine.h"
#include "core/numeros.h"

namespace ravelin {

namespace {

std::string_view nome_do_tipo(TipoTrecho t) {
  switch (t) {
    case TipoTrecho::CORTE:
      return CORTE;
    case TipoTrecho::PERFURACAO:
      return PERFURACAO;
    case TipoTrecho::RAPIDO:
      break;
  }
  return RAPIDO;
}

double dist(Ponto a, Ponto b) { return std::hypot(b.x - a.x, b.y - a.y); }

std::string dois_digitos(std::int64_t v) { return concatenar(v < 10 ? "0" : "", std::to_string(v)); }

}  // namespace

Ponto EventoSim::ponto_em(double t) const {
  // An event without duration has no fraction to work out: it gives its end point, and nothing is
  // divided by zero.
  if (t1 <= t0) return p1;
  const double f = std::clamp((t - t0) / (t1 - t0), 0.0, 1.0);
  return {p0.x + (p1.x - p0.x) * f, p0.y + (p1.y - p0.y) * f};
}

SimulacaoCorte::SimulacaoCorte(std::vector<EventoSim> ev, double corte_s, double deslocamento_s,
                               double perfuracao_s, double maquina_s, double corte_mm, double deslocamento_mm,
                               int n_perfuracoes)
    : eventos(std::move(ev)),
      tempo_corte_s(corte_s),
      tempo_deslocamento_s(deslocamento_s),
      tempo_perfuracao_s(perfuracao_s),
      tempo_maquina_s(maquina_s),
      comprimento_corte_mm(corte_mm),
      comprimento_deslocamento_mm(deslocamento_mm),
      perfuracoes(n_perfuracoes) {
  inicios_.reserve(eventos.size());
  for (const EventoSim& e : eventos) inicios_.push_back(e.t0);
}

const EventoSim* SimulacaoCorte::evento_em(double t) const {
  if (eventos.empty()) return nullptr;
  // Built by hand (fields filled in place) the start list may be missing: rebuild is cheap.
  if (inicios_.size() != eventos.size()) {
    auto it = std::upper_bound(eventos.begin(), eventos.end(), t,
                               [](double v, const EventoSim& e) { return v < e.t0; });
    return it == eventos.begin() ? &eventos.front() : &*(it - 1);
  }
  // The search finds the first event that starts after t, and the one before it is the answer.
  // With starts 0, 2 and 5, t = 2 gives the event that starts at 2. A time before the first start
  // gives the first event, one past the end the last.
  auto it = std::upper_bound(inicios_.begin(), inicios_.end(), t);
  if (it == inicios_.begin()) return &eventos.front();
  return &eventos[static_cast<std::size_t>(it - inicios_.begin() - 1)];
}

Ponto SimulacaoCorte::posicao_em(double t) const {
  if (eventos.empty()) return {0.0, 0.0};
  // Times outside the timeline hold the tool at its first or last point.
  const double tc = std::clamp(t, 0.0, duracao_s());
  return evento_em(tc)->ponto_em(tc);
}

std::string_view SimulacaoCorte::tipo_em(double t) const {
  if (eventos.empty()) return RAPIDO;
  return evento_em(std::clamp(t, 0.0, duracao_s()))->tipo;
}

std::vector<std::pair<Ponto, Ponto>> SimulacaoCorte::cortes_ate(double t) const {
  std::vector<std::pair<Ponto, Ponto>> feitos;
  for (const EventoSim& e : eventos) {
    if (e.tipo != CORTE) continue;
    if (e.t1 <= t) {
      feitos.emplace_back(e.p0, e.p1);
    } else {
      // The cut in progress goes only as far as the tool has come at t. Later events start no
      // earlier, so the walk can end here.
      if (e.t0 < t) feitos.emplace_back(e.p0, e.ponto_em(t));
      break;
    }
  }
  return feitos;
}

SimulacaoCorte construir_simulacao(const ToolPath& caminho, const Machine& machine) {
  std::vector<EventoSim> eventos;
  double l_corte = 0.0, l_desl = 0.0;
  // A pierce stretch becomes an event but adds to neither length.
  const TemposDaChapa t = caminho.tempos(machine, [&](const TrechoNoTempo& e) {
    const double d = dist(e.p0, e.p1);
    if (e.tipo == TipoTrecho::CORTE) l_corte += d;
    if (e.tipo == TipoTrecho::RAPIDO) l_desl += d;
    eventos.push_back({std::string(nome_do_tipo(e.tipo)), e.p0, e.p1, e.t0, e.t1});
  });
  return SimulacaoCorte(std::move(eventos), t.corte_s, t.deslocamento_s, t.perfuracao_s, t.total_s, l_corte, l_desl,
                        caminho.perfuracoes());
}

std::string formatar_tempo(double segundos) {
  // Non-finite input (a broken estimate) shows as zero rather than an absurd label.
  const double s = std::isfinite(segundos) ? std::max(0.0, segundos) : 0.0;
  // The cap keeps the value within what the integer type can hold. Rounding comes before the split
  // into minutes and seconds, so 59.6 shows as 1:00 and not as 0:60.
  const auto total = static_cast<std::int64_t>(arredondar(std::min(s, 1e15)));
  const std::int64_t h = total / 3600, m = (total % 3600) / 60, seg = total % 60;
  if (h > 0) return std::to_string(h) + ":" + dois_digitos(m) + ":" + dois_digitos(seg);
  return std::to_string(m) + ":" + dois_digitos(seg);
}

}  // namespace ravelin
