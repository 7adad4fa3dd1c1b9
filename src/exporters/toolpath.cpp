#include "exporters/toolpath.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/enum_tabela.h"
#include "core/machine.h"

namespace ravelin {

namespace {

const std::array<detalhe::LinhaEnum<TipoContorno>, 3> TIPOS{{
    {TipoContorno::EXTERNO, "externo", ""},
    {TipoContorno::FURO, "furo", ""},
    {TipoContorno::MARCACAO, "marcacao", ""},
}};

double distancia(Ponto a, Ponto b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Sum of the segments from point `de` up to point `ultimo`.
double comprimento_entre(const std::vector<Ponto>& pontos, std::size_t de, std::size_t ultimo) {
  double total = 0.0;
  for (std::size_t i = de; i < ultimo && i + 1 < pontos.size(); ++i) total += distancia(pontos[i], pontos[i + 1]);
  return total;
}

}  // namespace

RAVELIN_ENUM_VALOR(TipoContorno, TIPOS)

std::vector<std::pair<double, double>> trechos_da_aba(const Aba& aba, double perimetro_mm) {
  std::vector<std::pair<double, double>> trechos{{aba.inicio_mm, aba.fim_mm()}};
  if (perimetro_mm > 0.0 && aba.fim_mm() > perimetro_mm) {
    trechos.front().second = perimetro_mm;
    trechos.emplace_back(0.0, aba.fim_mm() - perimetro_mm);
  }
  return trechos;
}

std::vector<Ponto> CutContour::perfil() const {
  const auto n = static_cast<int>(pontos.size());
  const int de = std::clamp(inicio_perfil, 0, n);
  const int ate = std::clamp(n - pontos_lead_out, de, n);
  return {pontos.begin() + de, pontos.begin() + ate};
}

double CutContour::comprimento_mm() const {
  return pontos.empty() ? 0.0 : comprimento_entre(pontos, 0, pontos.size() - 1);
}

double CutContour::comprimento_perfil_mm() const {
  const auto n = static_cast<int>(pontos.size());
  const int de = std::max(inicio_perfil, 0);
  const int ultimo = n - 1 - pontos_lead_out;  // the profile's last point
  if (ultimo <= de) return 0.0;
  return comprimento_entre(pontos, static_cast<std::size_t>(de), static_cast<std::size_t>(ultimo));
}

bool CutContour::dentro_de_aba(double distancia_mm) const {
  if (abas.empty()) return false;
  const double p = comprimento_perfil_mm();
  for (const Aba& aba : abas)
    for (const auto& [a, b] : trechos_da_aba(aba, p))
      if (a <= distancia_mm && distancia_mm < b) return true;
  return false;
}

const LinhaDeCorte* ToolPath::linha_do_job() const {
  return consulta && consulta->linha ? &*consulta->linha : nullptr;
}

const Tool* ToolPath::tool() const { return usinagem && usinagem->tool ? &*usinagem->tool : nullptr; }

int ToolPath::total_abas() const {
  int total = 0;
  for (const CutContour& c : contornos) total += static_cast<int>(c.abas.size());
  return total;
}

std::vector<double> ToolPath::profundidades() const {
  return usinagem ? usinagem->profundidades(espessura_mm) : std::vector<double>{};
}

double ToolPath::comprimento_corte_mm() const {
  double total = 0.0;
  for (const CutContour& c : contornos) total += c.comprimento_mm();
  return total;
}

double ToolPath::comprimento_deslocamento_mm() const {
  double total = 0.0;
  Ponto aqui{0.0, 0.0};
  for (const CutContour& c : contornos) {
    if (c.pontos.empty()) continue;
    total += distancia(aqui, c.inicio());
    aqui = c.fim();
  }
  return total;
}

double pierce_delay_da_maquina(const Machine& machine) {
  const ValorParametro* v = machine.param("pierce_delay_s");
  if (!v) return 0.0;
  const std::optional<double> s = como_numero(*v);
  return s && std::isfinite(*s) && *s > 0.0 ? *s : 0.0;
}

TemposDaChapa ToolPath::tempos(const Machine& machine, const std::function<void(const TrechoNoTempo&)>& cada) const {
  constexpr double TOL = 1e-9;
  double v = std::max(1.0, machine.velocidade_corte_mm_min);
  const LinhaDeCorte* linha = linha_do_job();
  if (linha && linha->avanco_mm_min() && *linha->avanco_mm_min() != 0.0) v = std::max(1.0, *linha->avanco_mm_min());
  if (usinagem) v = std::max(1.0, usinagem->avanco_efetivo(v));
  const double rapido = std::max(machine.velocidade_deslocamento_mm_min, v);

  // A machine with a Z axis plunges instead: no program dwells there.
  const bool com_z = uses_z_axis(machine.tipo_processo);
  double pausa = 0.0;
  if (!com_z) pausa = linha && linha->pierce_delay_s() ? std::max(0.0, *linha->pierce_delay_s())
                                                        : pierce_delay_da_maquina(machine);

  // One walk over the path, as the screen animates it: a cut lasts its n passes, and the n
  // plunges are one pause at the contour's start (a router's pierce).
  int passes = 1;
  double mergulhos_s = 0.0;
  if (usinagem && com_z) {
    passes = std::max(1, static_cast<int>(usinagem->profundidades(espessura_mm).size()));
    const double mergulho = std::max(1.0, usinagem->mergulho_efetivo(v));
    mergulhos_s = passes * (usinagem->passe_efetivo_mm(espessura_mm) / mergulho) * 60.0;
  }

  TemposDaChapa t;
  Ponto aqui{0.0, 0.0};
  auto trecho = [&](TipoTrecho tipo, Ponto de, Ponto para, double s, double& parte) {
    const double t0 = t.total_s;
    t.total_s += s;
    parte += s;
    if (cada) cada({tipo, de, para, t0, t.total_s});
  };
  for (const CutContour& c : contornos) {
    if (c.pontos.size() < 2) continue;  // the program writes nothing for it
    const double d = distancia(aqui, c.pontos.front());
    if (d > TOL) trecho(TipoTrecho::RAPIDO, aqui, c.pontos.front(), d / rapido * 60.0, t.deslocamento_s);
    aqui = c.pontos.front();
    if (pausa > 0.0) trecho(TipoTrecho::PERFURACAO, aqui, aqui, pausa, t.perfuracao_s);
    if (mergulhos_s > 0.0) trecho(TipoTrecho::PERFURACAO, aqui, aqui, mergulhos_s, t.perfuracao_s);
    for (std::size_t i = 1; i < c.pontos.size(); ++i) {
      const double trecho_mm = distancia(c.pontos[i - 1], c.pontos[i]);
      if (trecho_mm <= TOL) continue;
      trecho(TipoTrecho::CORTE, c.pontos[i - 1], c.pontos[i], trecho_mm * passes / v * 60.0, t.corte_s);
      aqui = c.pontos[i];
    }
  }
  return t;
}

Bounds ToolPath::bounds() const {
  bool algum = false;
  Bounds b;
  for (const CutContour& c : contornos)
    for (const Ponto& p : c.pontos) {
      if (!algum) {
        b = {p.x, p.y, p.x, p.y};
        algum = true;
        continue;
      }
      b.minx = std::min(b.minx, p.x);
      b.miny = std::min(b.miny, p.y);
      b.maxx = std::max(b.maxx, p.x);
      b.maxy = std::max(b.maxy, p.y);
    }
  return b;
}

}  // namespace ravelin
