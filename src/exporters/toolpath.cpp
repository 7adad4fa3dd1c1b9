/*
 * Measures a sheet's tool path: lengths of cuts and rapid moves, the profile within a contour, the
 * tabs along it, the extent and the machine time. The geometric figures are worked out from the
 * points at each call, so they follow any change to the contours. Tab positions are distances
 * along the profile without its leads, whose length is the point where they wrap round. For the
 * time, the machine's dialect is chosen first and the program's timing does the rest.
 */
#include "exporters/toolpath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>

#include "core/enum_tabela.h"
#include "core/exceptions.h"
#include "core/machine.h"
#include "exporters/gcode/generico.h"
#include "exporters/gcode/registro.h"
#include "exporters/gcode/tempo_do_programa.h"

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
  // A tab that runs past the closing point is split there: on a perimeter of 100, one from 95 to
  // 103 gives 95 to 100 and 0 to 3. Without a perimeter it stays whole.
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
  // The clamps keep the end from falling before the start, so oversized lead counts give an empty
  // profile. Of 10 points, with the profile starting at 2 and 3 in the lead-out, it keeps points 2
  // to 6.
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
  // A profile of one point or none has no length. Past this test both positions are non-negative,
  // as the casts below need.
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
  // The rapid moves start at the sheet's origin and go from each contour's end to the next one's
  // start; no return to the origin is counted.
  Ponto aqui{0.0, 0.0};
  for (const CutContour& c : contornos) {
    // A contour without points has no start or end, so the tool stays where it was.
    if (c.pontos.empty()) continue;
    total += distancia(aqui, c.inicio());
    aqui = c.fim();
  }
  return total;
}

TemposDaChapa ToolPath::tempos(const Machine& machine, const std::function<void(const TrechoNoTempo&)>& cada) const {
  std::unique_ptr<BasePostProcessor> dialeto;
  try {
    dialeto = get_post_processor(std::string_view(machine.dialeto_controlador));
  } catch (const RavelinError&) {
    dialeto = std::make_unique<GCodeGenericoPostProcessor>();  // a dialect this version does not know
  }
  return tempos_do_programa(*this, machine, *dialeto, cada);
}

Bounds ToolPath::bounds() const {
  bool algum = false;
  Bounds b;
  for (const CutContour& c : contornos)
    for (const Ponto& p : c.pontos) {
      // The first point found sets the box, so the origin does not stretch it. A path without
      // points gives a default box.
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
