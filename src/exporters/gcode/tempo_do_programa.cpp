#include "exporters/gcode/tempo_do_programa.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "core/machine.h"
#include "exporters/gcode/base_post_processor.h"

namespace ravelin {

namespace {

constexpr double MINIMO_MM = 1e-9;

double distancia(Ponto a, Ponto b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A figure the dialect reads from the machine's parameters, or the neutral one where it cannot
// read it: that program is refused when written, and the report still times the sheet.
template <class F, class T>
T ou(F&& f, T padrao) {
  try {
    return f();
  } catch (const std::exception&) {
    return padrao;
  }
}

// Where the tool's centre runs along a chain of XY moves: on the programmed points; or, once the
// controller compensates, half the kerf to the left of each move, round an arc of that radius at
// every corner that turns right and cut short at every corner that turns left, as LinuxCNC and
// the industrial controls run G41.
class Centro {
 public:
  Centro(Ponto inicio, double raio, std::optional<Ponto> entrada) : aqui_(inicio), raio_(raio), direcao_(entrada) {
    compensa_ = entrada.has_value() && raio > 0.0;
  }

  // The length the move to `p` takes.
  double mover(Ponto p) {
    const double d = distancia(aqui_, p);
    if (d <= MINIMO_MM) return 0.0;
    const Ponto u{(p.x - aqui_.x) / d, (p.y - aqui_.y) / d};
    aqui_ = p;
    if (!compensa_) return d;
    const Ponto antes = *direcao_;
    direcao_ = u;
    const double giro = std::atan2(antes.x * u.y - antes.y * u.x, antes.x * u.x + antes.y * u.y);
    if (giro < 0.0) return d - giro * raio_;
    return std::max(0.0, d - 2.0 * raio_ * std::tan(giro / 2.0));
  }

  // The tool's centre now.
  Ponto onde() const {
    if (!compensa_) return aqui_;
    return {aqui_.x - direcao_->y * raio_, aqui_.y + direcao_->x * raio_};
  }

 private:
  Ponto aqui_;
  double raio_;
  std::optional<Ponto> direcao_;
  bool compensa_ = false;
};

// One contour's time in the order the screen animates it.
struct TempoDoContorno {
  double ate_o_inicio_s = 0.0;  // rapids from where the tool was to its first pierce
  double pausas_s = 0.0;        // dwells and plunges
  double corte_s = 0.0;         // every feed of every pass
  double dentro_s = 0.0;        // rapids between its passes, over its tabs and in height
  double recuo_s = 0.0;         // the last pass's retract: counted only when a cut follows
};

// What the sheet's program moves at, the same for every contour.
struct Ritmo {
  double rapido = 1.0;
  double avanco_do_job = 1.0;
  double mergulho = 1.0;
  std::optional<double> altura_de_deslocamento;
};

class Cronometro {
 public:
  Cronometro(const ToolPath& caminho, const Machine& machine, const BasePostProcessor& d)
      : caminho_(caminho), machine_(machine), d_(d) {
    const double maquina = std::max(1.0, machine.velocidade_corte_mm_min);
    ritmo_.avanco_do_job = std::max(1.0, ou([&] { return d.avanco(machine, &caminho); }, maquina));
    ritmo_.rapido = std::max(machine.velocidade_deslocamento_mm_min, ritmo_.avanco_do_job);
    ritmo_.mergulho = std::max(1.0, ou([&] { return d.avanco_mergulho(machine, &caminho); }, ritmo_.avanco_do_job));
    ritmo_.altura_de_deslocamento = ou([&] { return d.altura_de_deslocamento(caminho, machine); },
                                       uses_z_axis(machine.tipo_processo) ? std::optional(5.0) : std::optional<double>{});
  }

  // The rise to the travel height the program's header makes from the sheet's top.
  double subida_inicial_s() {
    if (!ritmo_.altura_de_deslocamento) return 0.0;
    z_ = *ritmo_.altura_de_deslocamento;
    return std::abs(z_) / ritmo_.rapido * 60.0;
  }

  TempoDoContorno contorno(const CutContour& c) {
    TempoDoContorno t;
    const Valores v = valores(c);
    const auto niveis = ou([&] { return d_.profundidades_do_contorno(c, caminho_, machine_); },
                           std::vector<std::optional<double>>{std::nullopt});
    const bool compensa = d_.compensa(c, caminho_);
    const double raio = caminho_.kerf_mm / 2.0;
    const Ponto inicio = c.inicio();
    for (std::size_t i = 0; i < niveis.size(); ++i) {
      const std::optional<double> z = niveis[i];
      double& rapidos = i == 0 ? t.ate_o_inicio_s : t.dentro_s;
      rapidos += rapido(aqui_, inicio);
      std::optional<Ponto> entrada;
      aqui_ = inicio;
      if (compensa) {
        const EntradaCompensada e = d_.entrada_compensada(c, caminho_);
        rapidos += rapido(inicio, e.antes) + rapido(e.antes, {inicio.x - e.direcao.y * raio, inicio.y + e.direcao.x * raio});
        entrada = e.direcao;
      }
      Centro centro(inicio, raio, entrada);

      const std::optional<double> mergulho = d_.altura_do_mergulho(c, z, caminho_);
      if (mergulho) {
        t.pausas_s += descer(*mergulho, ritmo_.mergulho);
      } else {
        if (v.furo.altura_de_perfuracao) rapidos += descer(*v.furo.altura_de_perfuracao, ritmo_.rapido);
        if (v.furo.altura_de_corte) t.pausas_s += descer(*v.furo.altura_de_corte, ritmo_.mergulho);
      }
      if (i == 0) t.pausas_s += v.furo.pausa_s;

      std::optional<double> altura = mergulho;
      const auto avancar = [&](Ponto p, std::optional<double> nova, double avanco) {
        const double xy = centro.mover(p);
        const double dz = nova ? std::abs(*nova - z_) : 0.0;
        if (nova) {
          z_ = *nova;
          altura = *nova;
        }
        t.corte_s += std::hypot(xy, dz) / avanco * 60.0;
      };
      const Percurso percurso{
          .avanco = [&](Ponto p, std::optional<double> nova) { avancar(p, nova, v.avanco); },
          .rapido = [&](Ponto p) { t.dentro_s += centro.mover(p) / ritmo_.rapido * 60.0; },
          .feixe =
              [&](bool aceso) {
                if (!aceso) {
                  if (v.apos_aba.altura_de_perfuracao) t.dentro_s += descer(*v.apos_aba.altura_de_perfuracao, ritmo_.rapido);
                  return;
                }
                t.pausas_s += v.apos_aba.pausa_s;
                if (v.apos_aba.altura_de_corte) t.pausas_s += descer(*v.apos_aba.altura_de_corte, ritmo_.mergulho);
              }};
      const bool micro = !z && !c.abas.empty() && v.apaga_nas_abas;
      if (micro) {
        for (int k = 1; k <= c.inicio_perfil; ++k) avancar(c.pontos[static_cast<std::size_t>(k)], std::nullopt, v.entrada);
        d_.percorrer_micro_juncoes(c, percurso);
        for (std::size_t k = c.pontos.size() - static_cast<std::size_t>(c.pontos_lead_out); k < c.pontos.size(); ++k)
          avancar(c.pontos[k], std::nullopt, v.avanco);
      } else {
        const auto movimentos = d_.movimentos_do_passe(c, z, caminho_);
        for (std::size_t k = 0; k < movimentos.size(); ++k)
          avancar(movimentos[k].first, movimentos[k].second,
                  k < static_cast<std::size_t>(c.inicio_perfil) ? v.entrada : v.avanco);
      }
      d_.percorrer_sobreposicao(c, caminho_, altura, micro, percurso);
      aqui_ = centro.onde();
      if (ritmo_.altura_de_deslocamento) {
        const double recuo = descer(*ritmo_.altura_de_deslocamento, ritmo_.rapido);
        (i + 1 == niveis.size() ? t.recuo_s : t.dentro_s) += recuo;
      }
    }
    return t;
  }

 private:
  // What one contour is cut with.
  struct Valores {
    double avanco = 1.0;
    double entrada = 1.0;  // the lead-in's, reduced by the entry ramp
    Perfuracao furo;
    Perfuracao apos_aba;
    bool apaga_nas_abas = false;
  };

  Valores valores(const CutContour& c) const {
    Valores v;
    v.avanco = std::max(1.0, ou([&] { return d_.avanco_do_perfil(c, caminho_, machine_); }, ritmo_.avanco_do_job));
    v.entrada = ou(
        [&] {
          const auto fracao = d_.fracao_de_avanco_na_entrada(c, caminho_, machine_);
          if (!fracao || d_.rampa_de_entrada(c, caminho_, machine_).first.empty()) return v.avanco;
          return std::max(1.0, d_.avanco_do_perfil(c, caminho_, machine_) * *fracao);
        },
        v.avanco);
    v.furo = ou([&] { return d_.perfuracao(c, caminho_, machine_); }, Perfuracao{});
    v.apos_aba = ou([&] { return d_.perfuracao_apos_aba(c, caminho_, machine_); }, Perfuracao{});
    v.apaga_nas_abas = ou([&] { return d_.interrompe_o_feixe(c, caminho_, machine_); }, false);
    return v;
  }

  double rapido(Ponto de, Ponto para) const { return distancia(de, para) / ritmo_.rapido * 60.0; }

  // A move in Z alone, to `z`, at that speed.
  double descer(double z, double velocidade) {
    const double s = std::abs(z - z_) / velocidade * 60.0;
    z_ = z;
    return s;
  }

  const ToolPath& caminho_;
  const Machine& machine_;
  const BasePostProcessor& d_;
  Ritmo ritmo_;
  Ponto aqui_{0.0, 0.0};
  double z_ = 0.0;
};

}  // namespace

TemposDaChapa tempos_do_programa(const ToolPath& caminho, const Machine& machine, const BasePostProcessor& dialeto,
                                 const std::function<void(const TrechoNoTempo&)>& cada) {
  TemposDaChapa t;
  const auto trecho = [&](TipoTrecho tipo, Ponto de, Ponto para, double s, double& parte) {
    if (!(s > 0.0)) return;
    const double t0 = t.total_s;
    t.total_s += s;
    parte += s;
    if (cada) cada({tipo, de, para, t0, t.total_s});
  };
  Cronometro cronometro(caminho, machine, dialeto);
  double pendente = cronometro.subida_inicial_s();
  Ponto aqui{0.0, 0.0};
  for (const CutContour& c : caminho.contornos) {
    if (c.pontos.size() < 2) continue;  // the program writes nothing for it
    const TempoDoContorno tc = cronometro.contorno(c);
    trecho(TipoTrecho::RAPIDO, aqui, c.inicio(), pendente + tc.ate_o_inicio_s, t.deslocamento_s);
    trecho(TipoTrecho::PERFURACAO, c.inicio(), c.inicio(), tc.pausas_s, t.perfuracao_s);
    double percorrido = 0.0;
    for (std::size_t i = 1; i < c.pontos.size(); ++i) percorrido += distancia(c.pontos[i - 1], c.pontos[i]);
    if (percorrido > MINIMO_MM) {
      for (std::size_t i = 1; i < c.pontos.size(); ++i) {
        const double d = distancia(c.pontos[i - 1], c.pontos[i]);
        if (d > MINIMO_MM) trecho(TipoTrecho::CORTE, c.pontos[i - 1], c.pontos[i], tc.corte_s * d / percorrido, t.corte_s);
      }
    } else {
      trecho(TipoTrecho::CORTE, c.inicio(), c.inicio(), tc.corte_s, t.corte_s);
    }
    trecho(TipoTrecho::RAPIDO, c.fim(), c.fim(), tc.dentro_s, t.deslocamento_s);
    aqui = c.fim();
    pendente = tc.recuo_s;
  }
  return t;
}

}  // namespace ravelin
