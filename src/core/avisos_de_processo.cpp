/*
 * Compares a finished sheet job with its machine, its process profile and the controller's
 * dialect, and turns each mismatch into a sentence for the operator. The public entry works out
 * one kerf per sheet, runs the checks in a fixed order and joins their lists, so an empty result
 * means that no check had anything to say. What is known of dialects comes through a lookup
 * function, registered once in a mutex-guarded holder or passed in by the caller. The dialect
 * checks give no warning when that lookup is empty. Placements, parts and sheets are only read.
 */
#include "core/avisos_de_processo.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

#include "core/exceptions.h"
#include "core/kerf_efetivo.h"
#include "core/layout.h"
#include "core/machine.h"
#include "core/machining.h"
#include "core/nesting_config.h"
#include "core/numeros.h"
#include "core/process_profiles.h"
#include "core/texto.h"

namespace ravelin {

namespace {

// A kerf at or below this counts as none, so a rounding residue is not mistaken for a real cutting
// width.
constexpr double KERF_NULO_MM = 1e-9;

// Holds the registered lookup together with the mutex that must be locked for every read or write
// of it.
struct Gancho {
  std::mutex mutex;
  ConsultaDeDialeto consulta;
};

Gancho& gancho() {
  // Built on first use, so registration works even when it runs during the start-up of another
  // translation unit's statics.
  static Gancho g;
  return g;
}

std::string processo_minusculo(ProcessType p) { return minusculas(label(p)); }

std::string inteiro(double v) { return texto_fixo(v, 0); }

// Two outcomes give a warning: the lookup does not know the dialect, or the dialect lists
// processes and the machine's is not among them. This is the check that reports an unknown
// dialect; the compensation and tab checks stay silent about it, so the person reads it once.
std::vector<std::string> aviso_de_dialeto(const Machine& m, const ConsultaDeDialeto& consulta) {
  if (!consulta) return {};
  DialetoDeclarado d;
  try {
    d = consulta(m.dialeto_controlador);
  } catch (const UnknownDialectError&) {
    return {"O dialeto '" + m.dialeto_controlador + "' não existe nesta versão \u2014 escolha outro no cadastro da máquina."};
  }
  if (d.processos.empty() || std::find(d.processos.begin(), d.processos.end(), m.tipo_processo) != d.processos.end())
    return {};
  std::vector<std::string> servidos;
  for (ProcessType p : d.processos) servidos.emplace_back(label(p));
  return {"O dialeto '" + d.rotulo + "' foi escrito para " + juntar(servidos, ", ") + ", e a máquina '" + m.nome +
          "' está cadastrada como " + std::string(label(m.tipo_processo)) +
          ". O programa vai sair, mas com a sequência do processo errado."};
}

// Controller compensation on a dialect that writes none of its words: every side of every
// part comes out half the kerf short, and nothing in the program says so to the controller.
// One warning for each half-kerf the sheets' programs name.
std::vector<std::string> aviso_de_compensacao(const Machine& m, const NestingConfig& config,
                                              const std::vector<double>& kerfs, const ConsultaDeDialeto& consulta) {
  // One sheet with a real kerf is enough to go on. With software compensation, or no kerf
  // anywhere, the missing controller words change nothing and the lookup is not even asked.
  const bool com_kerf = std::any_of(kerfs.begin(), kerfs.end(), [](double k) { return k > KERF_NULO_MM; });
  if (!consulta || config.compensacao_kerf != KerfCompensationMode::MAQUINA || !com_kerf) return {};
  DialetoDeclarado d;
  try {
    d = consulta(m.dialeto_controlador);
  } catch (const std::exception&) {
    return {};
  }
  std::vector<std::string> out;
  if (d.compensacao_pelo_controlador) return out;
  for (double kerf : kerfs) {
    // Sheets without kerf are passed over one by one, since others in the same job may still need
    // the warning.
    if (!(kerf > KERF_NULO_MM)) continue;
    std::string aviso = aviso_de_compensacao_ausente(d.rotulo, kerf);
    // Duplicates are found by comparing the finished sentences. Kerfs of 0.2, 0.2 and 1.5 mm give
    // two warnings, naming 0.1 and 0.75 mm a side.
    if (std::find(out.begin(), out.end(), aviso) == out.end()) out.push_back(std::move(aviso));
  }
  return out;
}

// The machine's dialect as the lookup declares it, when it cuts the holding tabs through.
std::optional<DialetoDeclarado> dialeto_que_corta_as_abas(const Machine& m, const ConsultaDeDialeto& consulta) {
  if (!consulta) return std::nullopt;
  try {
    DialetoDeclarado d = consulta(m.dialeto_controlador);
    // The predicate is called inside the try as well, because it may fail on the machine's
    // parameters. An absent predicate means not known and is treated like a dialect that keeps the
    // tabs.
    if (d.mantem_micro_juncoes && !d.mantem_micro_juncoes(m)) return d;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// Thermal tabs (micro-joints) that the dialect cannot keep: the person must know before
// cutting that nothing will hold the parts.
std::vector<std::string> aviso_de_micro_juncoes(const Machine& m, const PerfilDeProcesso& perfil,
                                                const MachiningConfig* usinagem, const ConsultaDeDialeto& consulta) {
  // Tabs must be configured, switched on and used by the process. Processes with a Z axis leave
  // here, before the dialect is consulted, because the warning is about a beam that stays on over
  // the tab.
  if (!usinagem || !usinagem->abas.ativas || !perfil.usa_abas || uses_z_axis(m.tipo_processo)) return {};
  const auto d = dialeto_que_corta_as_abas(m, consulta);
  if (!d) return {};
  return {aviso_de_micro_juncoes_cortadas(d->rotulo)};
}

// On the kerfs the sheets' tool paths cut with: a knife is warned of the largest, any other
// process of a sheet cut with none.
std::vector<std::string> avisos_de_kerf(const Machine& m, const PerfilDeProcesso& perfil,
                                        const std::vector<double>& kerfs) {
  // The empty list is tested first because max_element would return end(), which must not be
  // dereferenced.
  const double kerf = kerfs.empty() ? 0.0 : *std::max_element(kerfs.begin(), kerfs.end());
  const double menor = kerfs.empty() ? 0.0 : *std::min_element(kerfs.begin(), kerfs.end());
  if (perfil.kerf_fixo_zero) {
    if (kerf <= KERF_NULO_MM) return {};
    return {"Kerf de " + texto_curto(kerf) +
            " mm num processo de faca. A lâmina não remove material: o corte sai com a peça maior que o desenho e "
            "as peças ficam afastadas à toa na chapa. Zere o kerf no cadastro da máquina."};
  }
  // The smallest kerf decides here, so a single sheet without one raises the warning: kerfs of 0
  // and 0.2 mm warn, 0.2 and 0.3 mm do not. For a knife it is the largest that decides, so one
  // sheet with a kerf is enough.
  if (menor > KERF_NULO_MM) return {};
  return {"Kerf não informado no cadastro de " + m.nome +
          ". Sem ele o contorno sai em cima da linha do desenho, e a peça fica menor que a medida em meia largura "
          "de corte por lado. O valor vem da tabela do consumível (laser, plasma, jato) ou é o diâmetro da fresa."};
}

// Entry and exit leads are judged separately against the profile's minimum. With a minimum of 3
// mm, a lead of 2 mm is warned of, while 3 mm passes.
std::vector<std::string> avisos_de_lead(const Machine& m, const PerfilDeProcesso& perfil) {
  std::vector<std::string> out;
  if (!perfil.usa_lead || perfil.lead_minimo_mm <= 0) return out;
  for (const auto& [chave, palavra] : {std::pair{"lead_in_mm", "entrada"}, std::pair{"lead_out_mm", "saída"}}) {
    const ValorParametro* v = m.param(chave);
    const std::optional<double> valor = v ? como_numero(*v) : std::nullopt;
    // An absent, non-numeric, zero or negative lead is not judged. Writing the test as a negated
    // comparison also drops NaN.
    if (!valor || !(*valor > 0) || *valor >= perfil.lead_minimo_mm) continue;
    out.push_back("A " + std::string(palavra) + " de corte está em " + texto_curto(*valor) +
                  " mm, abaixo do mínimo de " + texto_curto(perfil.lead_minimo_mm) + " mm publicado para " +
                  processo_minusculo(m.tipo_processo) + ". A cratera da perfuração vai comer a borda da peça.");
  }
  return out;
}

// Shorter side of the ring's axis-aligned bounding box, which for a round hole is about its
// diameter. An empty ring gives 0, which the caller discards.
double menor_lado(const Contour& anel) {
  if (anel.empty()) return 0.0;
  Bounds b{anel.front().x, anel.front().y, anel.front().x, anel.front().y};
  for (const Point& p : anel) {
    b.minx = std::min(b.minx, p.x);
    b.miny = std::min(b.miny, p.y);
    b.maxx = std::max(b.maxx, p.x);
    b.maxy = std::max(b.maxy, p.y);
  }
  return std::min(b.width(), b.height());
}

// One warning of each kind per part name. A name is marked only when warned, so a part
// that passes on a thin sheet is still warned about on a thicker one later.
std::vector<std::string> avisos_de_geometria(const std::vector<Layout>& layouts, const Machine& m,
                                             const PerfilDeProcesso& perfil, bool abas_ligadas) {
  std::vector<std::string> out;
  std::set<std::string> instaveis, com_furo_pequeno;
  const std::string processo = processo_minusculo(m.tipo_processo);
  for (const Layout& layout : layouts) {
    // A layout without a sheet gets thickness 0, which turns off the hole check below but leaves
    // the stability check running.
    const double espessura = layout.sheet ? layout.sheet->espessura_mm : 0.0;
    for (const Placement& pl : layout.placements) {
      const Part& part = *pl.part;
      // Engravings do not come loose from the sheet as parts do; avisos_de_gravacao judges them
      // instead.
      if (part.eh_gravacao()) continue;
      // With the tabs switched on this check is skipped, as they are the remedy its warning
      // suggests. The name lookup comes last and spares measuring a part already warned of.
      if (perfil.dimensao_minima_estavel_mm > 0 && !abas_ligadas && !instaveis.count(part.nome)) {
        const Bounds b = bounds(part.geometry());
        const double menor = std::min(b.width(), b.height());
        // A side of 0 means there is no area to judge, so such geometry gives no warning.
        if (menor > 0 && menor < perfil.dimensao_minima_estavel_mm) {
          instaveis.insert(part.nome);
          out.push_back("A peça '" + part.nome + "' tem " + inteiro(menor) +
                        " mm no menor lado. As ripas da mesa ficam a 50-75 mm uma da outra: peça desse tamanho "
                        "pode apoiar numa só, tombar e bater no cabeçote. Considere ligar as abas de sustentação "
                        "em Configurações.");
        }
      }
      if (perfil.furo_minimo_x_espessura > 0 && espessura > 0 && !com_furo_pequeno.count(part.nome)) {
        // The limit grows with the sheet: a factor of 1.5 on 10 mm gives 15 mm, so a 12 mm hole is
        // warned of and a 15 mm one is not.
        const double limite = perfil.furo_minimo_x_espessura * espessura;
        // Stays empty while no hole has a measurable side, which keeps a part without holes apart
        // from one with a tiny hole.
        std::optional<double> menor_furo;
        for (const Contour& furo : part.geometry().holes())
          if (const double lado = menor_lado(furo); lado > 0) menor_furo = std::min(menor_furo.value_or(lado), lado);
        if (menor_furo && *menor_furo < limite) {
          com_furo_pequeno.insert(part.nome);
          out.push_back("A peça '" + part.nome + "' tem furo de cerca de " + inteiro(*menor_furo) +
                        " mm em chapa de " + texto_curto(espessura) + " mm \u2014 abaixo de " +
                        texto_curto(perfil.furo_minimo_x_espessura) + " x a espessura (" + inteiro(limite) +
                        " mm). Furo pequeno em " + processo +
                        " pede velocidade reduzida e controle de altura travado; o programa ainda não faz nem um "
                        "nem outro. Confira a peça antes de cortar.");
        }
      }
    }
  }
  return out;
}

// Engravings are gathered by part name first, so repeated copies give one entry and the names come
// out in alphabetical order whatever the placement order.
std::vector<std::string> avisos_de_gravacao(const std::vector<Layout>& layouts, const Machine& m) {
  std::map<std::string, std::pair<double, double>> gravacoes;  // name: depth, sheet thickness
  for (const Layout& layout : layouts)
    for (const Placement& pl : layout.placements)
      if (pl.part->eh_gravacao())
        gravacoes[pl.part->nome] = {pl.part->profundidade_mm, layout.sheet ? layout.sheet->espessura_mm : 0.0};
  if (gravacoes.empty()) return {};
  // Without a Z axis no depth can be honoured, so one warning lists all the names and the
  // comparison with the thickness is not reached.
  if (!uses_z_axis(m.tipo_processo)) {
    std::vector<std::string> nomes;
    for (const auto& [nome, g] : gravacoes) nomes.push_back("'" + nome + "'");
    return {std::string(label(m.tipo_processo)) + " corta num passe só e não tem cota de profundidade: " +
            juntar(nomes, ", ") +
            " sairia como corte passante. O G-code será recusado \u2014 use router/fresadora, ou exporte em DXF."};
  }
  std::vector<std::string> out;
  // A depth equal to the thickness already goes through: 3 mm in a 3 mm sheet warns, 2.9 mm does
  // not. An unknown thickness, held as 0, is not compared.
  for (const auto& [nome, g] : gravacoes) {
    const auto [profundidade, espessura] = g;
    if (espessura > 0 && profundidade >= espessura)
      out.push_back("A gravação '" + nome + "' tem " + texto_curto(profundidade) + " mm de profundidade numa chapa de " +
                    texto_curto(espessura) + " mm: ela atravessa e solta o miolo. Reduza a profundidade.");
  }
  return out;
}

}  // namespace

// Takes the full kerf and prints half of it, the shift on each side: 0.3 mm becomes 0.15 mm. The
// job's check removes duplicates by this text, so anything added to it that varies by sheet would
// multiply the warnings.
std::string aviso_de_compensacao_ausente(const std::string& rotulo, double kerf_mm) {
  return "O dialeto '" + rotulo +
         "' não escreve compensação de raio (G41/G42): com compensação pela máquina o contorno sai na linha do "
         "desenho, e cada lado da peça fica " +
         texto_curto(kerf_mm / 2) +
         " mm para dentro (furos maiores). Use compensação por software, a menos que a controladora aplique o kerf "
         "por conta própria.";
}

std::string aviso_de_micro_juncoes_cortadas(const std::string& rotulo) {
  return "O dialeto '" + rotulo +
         "' não apaga o feixe sobre as abas: nesta máquina as micro-junções não são mantidas, o corte as "
         "atravessa e as peças se soltam da chapa. Escolha um dialeto que interrompa o feixe nas abas, ou prenda "
         "as peças de outro jeito.";
}

void definir_consulta_de_dialeto(ConsultaDeDialeto consulta) {
  auto& g = gancho();
  std::lock_guard trava(g.mutex);
  // Only a non-empty function counts as set; registering an empty one leaves the place free for a
  // later call.
  if (g.consulta) throw std::logic_error("the dialect lookup of the manufacturing warnings is already set");
  g.consulta = std::move(consulta);
}

ConsultaDeDialeto consulta_de_dialeto() {
  auto& g = gancho();
  std::lock_guard trava(g.mutex);
  // Returns a copy made under the lock, so the caller runs the lookup with the mutex already
  // released.
  return g.consulta;
}

bool micro_juncoes_mantidas(const Machine& machine, const ConsultaDeDialeto& consulta) {
  return !dialeto_que_corta_as_abas(machine, consulta);
}

std::vector<std::string> avisos_de_processo(const std::vector<Layout>& layouts, const Machine* machine,
                                            const NestingConfig* config, const MachiningConfig* usinagem,
                                            const std::optional<TabelaDeCorte>& tabela,
                                            std::optional<QualidadeDeCorte> qualidade) {
  // The registered lookup is read anew on each call, so a job checked before registration simply
  // goes without the dialect checks.
  return avisos_de_processo(layouts, machine, config, usinagem, consulta_de_dialeto(), tabela, qualidade);
}

std::vector<std::string> avisos_de_processo(const std::vector<Layout>& layouts, const Machine* machine,
                                            const NestingConfig* config, const MachiningConfig* usinagem,
                                            const ConsultaDeDialeto& consulta, const std::optional<TabelaDeCorte>& tabela,
                                            std::optional<QualidadeDeCorte> qualidade) {
  // Every check below needs the machine, so this must come before the pointer is dereferenced.
  if (!machine) return {};
  const Machine& m = *machine;
  const PerfilDeProcesso& perfil = perfil_da_maquina(machine);
  // Without a configuration the job gives no kerf, and the machine's holds.
  const NestingConfig job = config ? *config : NestingConfig({.kerf_mm = 0.0});
  // The kerf each sheet's tool path compensates; with no sheet, one the chart does not know.
  // What that kerf cannot reach each tool path decides and warns of itself.
  std::vector<double> kerfs_dos_caminhos;
  for (const Layout& l : layouts)
    kerfs_dos_caminhos.push_back(
        kerf_efetivo(&m, job, l.sheet ? consulta_da_chapa(*l.sheet, tabela, qualidade) : std::nullopt, usinagem));
  // A job without sheets still gets one kerf, worked out with no chart entry, so the kerf and
  // compensation checks can judge the machine's registration before anything is placed.
  const std::vector<double> kerfs_da_compensacao =
      layouts.empty() ? std::vector{kerf_efetivo(&m, job, std::nullopt, usinagem)} : kerfs_dos_caminhos;
  std::vector<std::string> out;
  // The order of this list is the order of the report. All the checks finish before the first line
  // is added to the result.
  for (auto&& bloco : {aviso_de_dialeto(m, consulta), aviso_de_compensacao(m, job, kerfs_da_compensacao, consulta),
                       aviso_de_micro_juncoes(m, perfil, usinagem, consulta),
                       avisos_de_kerf(m, perfil, kerfs_da_compensacao),
                       avisos_de_lead(m, perfil), avisos_de_geometria(layouts, m, perfil, usinagem && usinagem->abas.ativas),
                       avisos_de_gravacao(layouts, m)})
    out.insert(out.end(), bloco.begin(), bloco.end());
  return out;
}

}  // namespace ravelin
