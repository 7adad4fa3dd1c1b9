#include "exporters/toolpath_geracao.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/kerf_efetivo.h"
#include "core/layout.h"
#include "core/machine.h"
#include "core/nesting_config.h"
#include "core/numeros.h"
#include "core/process_profiles.h"
#include "core/texto.h"
#include "exporters/alcance_da_ferramenta.h"
#include "exporters/andamento.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/registro.h"
#include "exporters/knife.h"
#include "exporters/toolpath_abas.h"
#include "exporters/toolpath_leads.h"
#include "exporters/toolpath_vizinhanca.h"
#include "nesting/kerf.h"

namespace ravelin {

namespace {

// Null and a blank text are "not given": the machine form stores an empty box so.
bool nao_informado(const ValorParametro& v) {
  if (std::holds_alternative<std::nullptr_t>(v)) return true;
  const auto* s = std::get_if<std::string>(&v);
  return s && aparar(*s).empty();
}

std::string prefixo_do_parametro(std::string_view chave, const Machine& m) {
  return "O parâmetro '" + std::string(chave) + "' da máquina " + literal(m.nome);
}

double ler_comprimento_lead(const Machine& m, std::string_view chave, double automatico) {
  const ValorParametro* v = m.param(chave);
  if (!v || nao_informado(*v)) return automatico;
  const std::optional<double> n = std::holds_alternative<bool>(*v) ? std::nullopt : como_numero(*v);
  if (!n || !std::isfinite(*n))
    throw ValidationError(prefixo_do_parametro(chave, m) + " deve ser um número em mm, não " +
                          literal(como_texto(*v)) + ".");
  return std::max(0.0, *n);
}

FormaLead ler_forma_lead(const Machine& m, FormaLead padrao) {
  const ValorParametro* v = m.param("lead_forma");
  if (!v || nao_informado(*v)) return padrao;
  if (const auto* s = std::get_if<std::string>(v)) {
    const std::string forma = minusculas(aparar(*s));
    for (FormaLead f : {FormaLead::RETO, FormaLead::ARCO})
      if (forma == valor(f)) return f;
  }
  throw ValidationError(prefixo_do_parametro("lead_forma", m) + " deve ser 'reto' ou 'arco', não " +
                        literal(como_texto(*v)) + ".");
}

ParametrosLead leads_da_maquina(const Machine* m, const PerfilDeProcesso& perfil, double kerf) {
  ParametrosLead p{0.0, 0.0, perfil.lead_forma_padrao};
  if (!m || !perfil.usa_lead) return p;
  const double automatico = perfil.comprimento_lead_mm(kerf);
  p.lead_in_mm = ler_comprimento_lead(*m, "lead_in_mm", automatico);
  p.lead_out_mm = perfil.usa_lead_out ? ler_comprimento_lead(*m, "lead_out_mm", automatico) : 0.0;
  p.forma = ler_forma_lead(*m, perfil.lead_forma_padrao);
  return p;
}

double soma_shoelace(const std::vector<Ponto>& v) {
  double s = 0.0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Ponto a = v[i], b = v[(i + 1) % v.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return s;
}

// The ring travelled clockwise (outer) or counter-clockwise (hole), closed again.
CutContour contorno_orientado(const Contour& anel, bool externo) {
  std::vector<Ponto> v = anel;
  if (v.size() >= 2 && v.front() == v.back()) v.pop_back();
  const double s = soma_shoelace(v);
  if ((externo && s > 0.0) || (!externo && s < 0.0)) std::reverse(v.begin(), v.end());
  CutContour c;
  c.area_mm2 = v.size() < 3 ? 0.0 : std::abs(s) / 2.0;
  if (!v.empty()) v.push_back(v.front());
  c.pontos = std::move(v);
  return c;
}

// The sheet's rings led so far, for whoever waits for it (exporters/andamento.h).
struct Contagem {
  int chapa = 0;
  std::size_t total = 0;
  std::size_t feitos = 0;
  void mais_um() {
    andamento::conferir();
    andamento::relatar(chapa, total ? static_cast<double>(++feitos) / static_cast<double>(total) : 1.0);
  }
};

struct Contexto {
  ParametrosLead leads;
  const Vizinhanca* vizinhanca;
  LimitesChapa chapa;
  Contagem* contagem = nullptr;
};

// A placement's contours: its holes as met, then its outer contours.
struct GrupoDaColocacao {
  std::vector<CutContour> furos;
  std::vector<CutContour> externos;
  std::vector<CutContour> juntos() &&;
};

// `indice`: the placement among those cut (its outlines' owner in the neighbourhood);
// `colocacao`: its index in the layout as given, which its contours carry.
GrupoDaColocacao contornos_da_colocacao(const Placement& pl, int indice, int colocacao,
                                        const std::vector<Polygon>& poligonos, const Contexto& ctx) {
  const bool gravacao = pl.eh_gravacao();
  GrupoDaColocacao g;
  for (const Polygon& poli : poligonos) {
    if (!poli || poli.empty()) continue;
    std::vector<const Contour*> aneis{&poli.exterior()};
    for (const Contour& h : poli.holes()) aneis.push_back(&h);
    for (std::size_t k = 0; k < aneis.size(); ++k) {
      const bool externo = k == 0;
      CutContour c = contorno_orientado(*aneis[k], externo);
      c.tipo = gravacao ? TipoContorno::MARCACAO : externo ? TipoContorno::EXTERNO : TipoContorno::FURO;
      c.peca = pl.part->nome;
      c.instancia = pl.instancia;
      c.colocacao = colocacao;
      if (gravacao) c.profundidade_mm = pl.part->profundidade_mm;
      else aplicar_leads(c, ctx.leads, ctx.vizinhanca, ctx.chapa, indice);
      (externo ? g.externos : g.furos).push_back(std::move(c));
      if (ctx.contagem) ctx.contagem->mais_um();
    }
  }
  return g;
}

double dist(Ponto a, Ponto b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The first points of the groups (or holes) left, bucketed on a grid, so the nearest one is
// looked for in rings of cells around the tool rather than over every one left.
class GradeDeInicios {
 public:
  explicit GradeDeInicios(const std::vector<Ponto>& inicios) : inicios_(inicios) {
    if (inicios.empty()) return;
    Bounds b{inicios.front().x, inicios.front().y, inicios.front().x, inicios.front().y};
    for (const Ponto& p : inicios)
      b = {std::min(b.minx, p.x), std::min(b.miny, p.y), std::max(b.maxx, p.x), std::max(b.maxy, p.y)};
    origem_ = {b.minx, b.miny};
    const double n = static_cast<double>(inicios.size());
    celula_ = std::max(std::sqrt(std::max(b.width(), 1e-3) * std::max(b.height(), 1e-3) / n), 1e-3);
    nx_ = static_cast<int>(std::clamp(std::floor(b.width() / celula_) + 1, 1.0, 4096.0));
    ny_ = static_cast<int>(std::clamp(std::floor(b.height() / celula_) + 1, 1.0, 4096.0));
    celulas_.assign(static_cast<std::size_t>(nx_) * ny_, {});
    restantes_na_linha_.assign(static_cast<std::size_t>(ny_), 0);
    for (std::size_t g = 0; g < inicios.size(); ++g) {
      celulas_[celula_de(inicios[g])].push_back(g);
      ++restantes_na_linha_[static_cast<std::size_t>(coluna_e_linha(inicios[g]).second)];
    }
  }

  // The nearest group's index, the earliest of equally near ones; removed from the grid.
  std::size_t tirar_mais_proximo(Ponto aqui) {
    const auto [ci, cj] = coluna_e_linha(aqui);
    std::size_t melhor = 0;
    bool achou = false;
    double menor = std::numeric_limits<double>::infinity();
    const int raio_maximo = std::max(nx_, ny_);
    for (int r = 0; r <= raio_maximo; ++r) {
      // Every group beyond ring r - 1 lies at least (r - 1) cells away.
      if (achou && menor * (1 + 1e-12) + 1e-9 < (r - 1) * celula_) break;
      for (int j = std::max(cj - r, 0); j <= std::min(cj + r, ny_ - 1); ++j) {
        if (restantes_na_linha_[static_cast<std::size_t>(j)] == 0) continue;
        const bool borda = j == cj - r || j == cj + r;
        for (int i = ci - r; i <= ci + r; i += (borda || r == 0) ? 1 : 2 * r) {
          if (i < 0 || i >= nx_) continue;
          for (std::size_t g : celulas_[static_cast<std::size_t>(j) * nx_ + i]) {
            double d = dist(aqui, inicios_[g]);
            if (std::isnan(d)) d = std::numeric_limits<double>::infinity();  // never ahead of a real distance
            if (!achou || d < menor || (d == menor && g < melhor)) {
              menor = d;
              melhor = g;
              achou = true;
            }
          }
        }
      }
    }
    auto& celula = celulas_[celula_de(inicios_[melhor])];
    celula.erase(std::find(celula.begin(), celula.end(), melhor));
    --restantes_na_linha_[static_cast<std::size_t>(coluna_e_linha(inicios_[melhor]).second)];
    return melhor;
  }

 private:
  std::pair<int, int> coluna_e_linha(Ponto p) const {
    return {indice_na_grade((p.x - origem_.x) / celula_, nx_), indice_na_grade((p.y - origem_.y) / celula_, ny_)};
  }
  std::size_t celula_de(Ponto p) const {
    const auto [i, j] = coluna_e_linha(p);
    return static_cast<std::size_t>(j) * nx_ + i;
  }

  const std::vector<Ponto>& inicios_;
  Ponto origem_{};
  double celula_ = 1.0;
  int nx_ = 1, ny_ = 1;
  std::vector<std::vector<std::size_t>> celulas_;
  std::vector<int> restantes_na_linha_;
};

// The order the holes are cut in: the first as met, which places the part among the others,
// then each nearest to the end of the one before (the order met is the offset library's, and
// scatters the tool over the part); on equal distances the one met first.
std::vector<std::size_t> ordem_dos_furos(const std::vector<CutContour>& furos) {
  std::vector<std::size_t> ordem;
  ordem.reserve(furos.size());
  if (furos.empty()) return ordem;
  ordem.push_back(0);
  std::vector<Ponto> inicios;
  inicios.reserve(furos.size() - 1);
  for (std::size_t h = 1; h < furos.size(); ++h) inicios.push_back(furos[h].inicio());
  GradeDeInicios grade(inicios);
  for (std::size_t passo = 0; passo < inicios.size(); ++passo)
    ordem.push_back(1 + grade.tirar_mais_proximo(furos[ordem.back()].fim()));
  return ordem;
}

// Cutting the outer contour first frees the part: a later hole would come out of place.
std::vector<CutContour> GrupoDaColocacao::juntos() && {
  std::vector<CutContour> out;
  out.reserve(furos.size() + externos.size());
  for (std::size_t h : ordem_dos_furos(furos)) out.push_back(std::move(furos[h]));
  for (CutContour& c : externos) out.push_back(std::move(c));
  return out;
}

constexpr double KERF_COMPENSADO_MM = 1e-7;

// The outlines each placement is cut along: an engraving's own; else compensated by the
// kerf, where a detail too narrow for the tool is left out in either compensation mode
// (the offset drops it in software; a controller would stop at it), and the person is told
// once per part name in the tool path's warnings. Each part is analysed once per sheet, and
// the outline a controller is sent once per part and angle, then moved to each placement.
std::vector<std::vector<Polygon>> contornos_a_cortar(const Layout& layout, ToolPath& caminho, bool fresa) {
  const bool compensada =
      caminho.compensacao != KerfCompensationMode::NENHUMA && caminho.kerf_mm > KERF_COMPENSADO_MM;
  std::set<const Part*> vistas, com_detalhes;
  std::set<std::string> avisadas;
  std::map<std::pair<const Part*, double>, std::vector<Polygon>> ao_alcance;
  std::vector<std::vector<Polygon>> out;
  out.reserve(layout.placements.size());
  for (const Placement& pl : layout.placements) {
    andamento::conferir();
    const Part* part = pl.part.get();
    if (pl.eh_gravacao()) {
      out.push_back({pl.geometry()});
      continue;
    }
    if (compensada && vistas.insert(part).second) {
      const auto detalhes = detalhes_fora_do_alcance(part->geometry(), caminho.kerf_mm);
      if (!detalhes.empty()) {
        com_detalhes.insert(part);
        if (avisadas.insert(part->nome).second)
          caminho.avisos.push_back(aviso_de_detalhes_fora_do_alcance(part->nome, detalhes, caminho.kerf_mm, fresa));
      }
    }
    if (caminho.compensacao == KerfCompensationMode::MAQUINA && com_detalhes.count(part)) {
      auto [it, novo] = ao_alcance.try_emplace({part, pl.angulo_graus});
      if (novo) it->second = contorno_ao_alcance_do_controlador(part->rotated(pl.angulo_graus), caminho.kerf_mm);
      std::vector<Polygon> movidos;
      for (const Polygon& p : it->second) movidos.push_back(translate(p, pl.x_mm, pl.y_mm));
      out.push_back(std::move(movidos));
    } else {
      out.push_back(compensar_contorno_para_corte(pl.geometry(), caminho.kerf_mm, caminho.compensacao));
    }
  }
  return out;
}

// An outline grown by the whole kerf, its chords outside that distance.
std::vector<Polygon> crescidos_pelo_kerf(const Polygon& p, double kerf) {
  try {
    return offset_de_corte(p, kerf + tolerancia_de_arco(kerf), kerf);
  } catch (const GeometryError&) {
    return {};
  }
}

// An outline grown by half the kerf and the chord tolerance, so that its rounded corners hold
// the true offset: a lead outside it keeps its beam clear of that part.
std::vector<Polygon> crescidos_pelo_meio_kerf(const Polygon& p, double kerf) {
  try {
    return offset_de_corte(p, kerf / 2 + tolerancia_de_arco(kerf), kerf);
  } catch (const GeometryError&) {
    return {};
  }
}

// An outline grown by half the kerf, less the chord tolerance the controller's path is
// allowed: where the path it runs beside a part meets that part's own offset, it only touches.
std::vector<Polygon> crescidos_pela_metade(const Polygon& p, double kerf) {
  const double distancia = kerf / 2 - tolerancia_de_arco(kerf);
  if (distancia <= 0.0) return {p};
  try {
    return offset_de_corte(p, distancia, kerf);
  } catch (const GeometryError&) {
    return {};
  }
}

// Nearest neighbour from `aqui`, which ends where the last group does; on equal distances
// the earlier group.
std::vector<CutContour> em_ordem_de_vizinhanca(std::vector<std::vector<CutContour>> grupos, Ponto& aqui) {
  std::erase_if(grupos, [](const std::vector<CutContour>& g) { return g.empty(); });
  std::vector<Ponto> inicios;
  inicios.reserve(grupos.size());
  for (const auto& g : grupos) inicios.push_back(g.front().inicio());
  GradeDeInicios grade(inicios);
  std::vector<CutContour> ordem;
  std::size_t total = 0;
  for (const auto& g : grupos) total += g.size();
  ordem.reserve(total);
  for (std::size_t passo = 0; passo < grupos.size(); ++passo) {
    const std::size_t melhor = grade.tirar_mais_proximo(aqui);
    aqui = grupos[melhor].back().fim();
    for (CutContour& c : grupos[melhor]) ordem.push_back(std::move(c));
  }
  return ordem;
}

// A region that a contour frees when it is cut: a through-cut placement's outer ring, or
// one of its holes (`furo`, its place among the placement's holes).
struct Regiao {
  int colocacao;
  int furo;  // FORA_DOS_FUROS: the outer ring
  double area;
};

constexpr int FORA_DOS_FUROS = -1;
constexpr int SOLTA = -1;

// Contours lying inside a region that another contour frees are cut before it, at any
// depth: otherwise they would be cut on a loose slug. Within one part its engravings come
// first, then each hole after what lies in it, then the outer contour. The nearest
// neighbour orders what is free to go next; a sheet without containment keeps the plain
// nearest-neighbour order of the placements.
class OrdemDeCorte {
 public:
  OrdemDeCorte(const Layout& layout, const std::vector<std::vector<Polygon>>& contornos,
               std::vector<GrupoDaColocacao> grupos)
      : grupos_(std::move(grupos)), de_fora_(grupos_.size()), do_furo_(grupos_.size()), pai_(grupos_.size(), SOLTA) {
    localizar(layout, contornos);
    marcar_furos_que_seguram(layout);
  }

  std::vector<CutContour> ordem() {
    std::vector<std::vector<CutContour>> soltas;
    for (std::size_t i = 0; i < grupos_.size(); ++i)
      if (pai_[i] == SOLTA) soltas.push_back(sequencia(i));
    Ponto aqui{0.0, 0.0};
    return em_ordem_de_vizinhanca(std::move(soltas), aqui);
  }

 private:
  // Each placement's region: the smallest region of another placement holding a point of
  // it. A through-cut part can lie only in a hole (on another part's material it would
  // overlap it); an engraving on a part too. A region is larger than what it holds, so a
  // chain of regions never comes back on itself.
  void localizar(const Layout& layout, const std::vector<std::vector<Polygon>>& contornos) {
    std::vector<Polygon> aneis;
    std::vector<int> donos;
    bool ha_furos = false, ha_gravacoes = false;
    for (std::size_t i = 0; i < grupos_.size(); ++i) {
      if (layout.placements[i].eh_gravacao()) {
        ha_gravacoes = true;
        continue;
      }
      const auto juntar = [&](const Contour& anel, int furo) {
        donos.push_back(static_cast<int>(regioes_.size()));
        regioes_.push_back({static_cast<int>(i), furo, std::abs(signed_area(anel))});
        aneis.push_back(raw_polygon(anel));
        (furo == FORA_DOS_FUROS ? de_fora_[i] : do_furo_[i]).push_back(donos.back());
      };
      int furo = 0;
      for (const Polygon& poli : contornos[i]) {
        if (!poli || poli.empty()) continue;
        juntar(poli.exterior(), FORA_DOS_FUROS);
        for (const Contour& h : poli.holes()) juntar(h, furo++);
        ha_furos = ha_furos || !poli.holes().empty();
      }
    }
    if (!ha_furos && !ha_gravacoes) return;
    filhos_.assign(regioes_.size(), {});
    const Vizinhanca vizinhanca(aneis, donos);
    for (std::size_t i = 0; i < grupos_.size(); ++i) {
      const Placement& pl = layout.placements[i];
      const bool gravacao = pl.eh_gravacao();
      if (!gravacao && !ha_furos) continue;
      const Polygon g = pl.geometry();
      if (!g || g.empty()) continue;
      const double area_propria = std::abs(signed_area(g.exterior()));
      const auto pode_conter = [&](int r) {
        const Regiao& reg = regioes_[static_cast<std::size_t>(r)];
        return reg.colocacao != static_cast<int>(i) && reg.area > area_propria &&
               (gravacao || reg.furo != FORA_DOS_FUROS);
      };
      const std::vector<int> cobrem = vizinhanca.donos_cobrindo(bounds(g));
      if (std::none_of(cobrem.begin(), cobrem.end(), pode_conter)) continue;  // most parts: no point to look for
      Point ponto;
      try {
        ponto = representative_point(g);
      } catch (const GeometryError&) {
        continue;  // an outline GEOS cannot place is cut where the neighbour order puts it
      }
      int melhor = SOLTA;
      for (int r : vizinhanca.donos_contendo(ponto)) {
        if (!pode_conter(r)) continue;
        if (melhor == SOLTA || regioes_[static_cast<std::size_t>(r)].area < regioes_[static_cast<std::size_t>(melhor)].area)
          melhor = r;
      }
      if (melhor == SOLTA) continue;
      pai_[i] = melhor;
      filhos_[static_cast<std::size_t>(melhor)].push_back(i);
    }
  }

  // A slug that holds a through-cut part comes loose with it unless its hole is tabbed: the
  // hole's contour names what it holds, wherever the order later puts it.
  void marcar_furos_que_seguram(const Layout& layout) {
    for (std::size_t r = 0; r < filhos_.size(); ++r) {
      const Regiao& reg = regioes_[r];
      auto& furos = grupos_[static_cast<std::size_t>(reg.colocacao)].furos;
      if (reg.furo == FORA_DOS_FUROS || static_cast<std::size_t>(reg.furo) >= furos.size()) continue;
      for (std::size_t filho : filhos_[r]) {
        const GrupoDaColocacao& g = grupos_[filho];
        const std::vector<CutContour>& dele = g.externos.empty() ? g.furos : g.externos;
        if (!layout.placements[filho].eh_gravacao() && !dele.empty())
          furos[static_cast<std::size_t>(reg.furo)].segura.push_back(dele.front().colocacao);
      }
    }
  }

  bool tem_filhos(const std::vector<int>& regioes) const {
    return std::any_of(regioes.begin(), regioes.end(),
                       [&](int r) { return !filhos_.empty() && !filhos_[static_cast<std::size_t>(r)].empty(); });
  }

  // What lies in the regions, each placement with what it carries, nearest first.
  void cortar_antes(const std::vector<int>& regioes, Ponto& aqui, std::vector<CutContour>& out) {
    std::vector<std::vector<CutContour>> dentro;
    for (int r : regioes)
      for (std::size_t filho : filhos_[static_cast<std::size_t>(r)]) dentro.push_back(sequencia(filho));
    if (dentro.empty()) return;
    for (CutContour& c : em_ordem_de_vizinhanca(std::move(dentro), aqui)) out.push_back(std::move(c));
  }

  std::vector<CutContour> sequencia(std::size_t i) {
    GrupoDaColocacao& g = grupos_[i];
    if (!tem_filhos(de_fora_[i]) && !tem_filhos(do_furo_[i])) return std::move(g).juntos();
    std::vector<CutContour> out;
    Ponto aqui = !g.furos.empty() ? g.furos.front().inicio() : !g.externos.empty() ? g.externos.front().inicio() : Ponto{};
    cortar_antes(de_fora_[i], aqui, out);
    for (std::size_t h : ordem_dos_furos(g.furos)) {
      if (h < do_furo_[i].size()) cortar_antes({do_furo_[i][h]}, aqui, out);
      out.push_back(std::move(g.furos[h]));
      aqui = out.back().fim();
    }
    for (CutContour& c : g.externos) out.push_back(std::move(c));
    return out;
  }

  std::vector<GrupoDaColocacao> grupos_;
  std::vector<Regiao> regioes_;
  std::vector<std::vector<int>> de_fora_, do_furo_;  // each placement's regions
  std::vector<int> pai_;                              // the region each placement lies in
  std::vector<std::vector<std::size_t>> filhos_;      // what each region holds, in layout order
};

std::vector<CutContour> em_ordem_de_corte(const Layout& layout, const std::vector<std::vector<Polygon>>& contornos,
                                          std::vector<GrupoDaColocacao> grupos) {
  return OrdemDeCorte(layout, contornos, std::move(grupos)).ordem();
}

constexpr std::size_t CONTORNOS_NO_AVISO = 5;

// The through-cut contours that wanted a lead and found no place for one: each pierces on the
// part's own line.
std::optional<std::string> aviso_de_contornos_sem_lead(const std::vector<CutContour>& contornos,
                                                       const ParametrosLead& leads) {
  if (!(leads.lead_in_mm > 0.0) && !(leads.lead_out_mm > 0.0)) return std::nullopt;
  std::vector<std::string> itens;
  std::size_t sem_lead = 0;
  for (const CutContour& c : contornos) {
    if (c.tipo == TipoContorno::MARCACAO || c.tem_lead_in() || c.tem_lead_out()) continue;
    if (++sem_lead <= CONTORNOS_NO_AVISO)
      itens.push_back(concatenar("'", citar(c.peca), "#", std::to_string(c.instancia + 1), "' (",
                                 c.tipo == TipoContorno::FURO ? "furo" : "contorno externo", ")"));
  }
  if (sem_lead == 0) return std::nullopt;
  const std::string mais =
      sem_lead > CONTORNOS_NO_AVISO ? concatenar(" e mais ", std::to_string(sem_lead - CONTORNOS_NO_AVISO)) : "";
  return concatenar(std::to_string(sem_lead),
                    " contorno(s) sem lugar para o lead, que precisa ficar a meio kerf das outras peças: ",
                    juntar(itens, ", "), mais, ". A perfuração fica sobre a linha da própria peça.");
}

}  // namespace

std::vector<std::string> avisos_de_pecas_recusadas(const std::vector<const Layout*>& layouts) {
  std::set<const Part*> recusadas;
  std::vector<std::string> avisos;
  for (const Layout* layout : layouts)
    for (const Placement& pl : layout->placements)
      if (auto recusa = pl.part->recusa(); recusa && recusadas.insert(pl.part.get()).second)
        avisos.push_back("A peça '" + citar(pl.part->nome) + "' não foi cortada: " + *recusa);
  return avisos;
}

std::optional<Layout> sem_pecas_recusadas(const Layout& layout, std::vector<std::string>& avisos) {
  avisos = avisos_de_pecas_recusadas({&layout});
  if (avisos.empty()) return std::nullopt;
  Layout cortado = layout;
  std::erase_if(cortado.placements, [](const Placement& pl) { return pl.part->recusa().has_value(); });
  return cortado;
}

namespace {

// Whether the program asks the controller to run the compensated path: a dialect that writes no
// compensation words has the tool run the profile itself, and its tabs are held on that path.
bool controlador_compensa(const Machine* machine, const ToolPath& caminho) {
  if (!machine || caminho.compensacao != KerfCompensationMode::MAQUINA) return true;
  try {
    return get_post_processor(std::string_view(machine->dialeto_controlador))->compensacao_pelo_controlador;
  } catch (const UnknownDialectError&) {
    return true;  // no program is written for it: the export says so
  }
}

}  // namespace

ToolPath gerar_toolpath(const Layout& layout_inteiro, const Machine* machine, const NestingConfig* config,
                        const OpcoesToolpath& opcoes) {
  vigiar_percurso();
  andamento::conferir();
  std::vector<std::string> recusas;
  const std::optional<Layout> cortado = sem_pecas_recusadas(layout_inteiro, recusas);
  const Layout& layout = cortado ? *cortado : layout_inteiro;
  const NestingConfig padrao;
  const NestingConfig& cfg = config ? *config : padrao;
  if (!layout.sheet) throw ValidationError("O layout não tem chapa: não há caminho de corte a gerar.");
  const Sheet& sheet = *layout.sheet;
  const std::string material = sheet.material ? sheet.material->nome : std::string();

  ToolPath caminho;
  caminho.avisos = std::move(recusas);
  caminho.consulta = consulta_da_chapa(sheet, opcoes.tabela, opcoes.qualidade);
  caminho.kerf_mm = kerf_efetivo(machine, cfg, caminho.consulta, opcoes.usinagem ? &*opcoes.usinagem : nullptr);
  caminho.compensacao = cfg.compensacao_kerf;
  const PerfilDeProcesso& perfil = perfil_da_maquina(machine);
  ParametrosLead leads = leads_da_maquina(machine, perfil, caminho.kerf_mm);

  caminho.largura_chapa_mm = sheet.largura_mm;
  caminho.altura_chapa_mm = sheet.altura_mm;
  caminho.espessura_mm = sheet.espessura_mm;
  caminho.numero_chapa = layout.numero;
  caminho.nome_projeto = opcoes.nome_projeto;
  caminho.material = material;
  caminho.usinagem = opcoes.usinagem;
  caminho.tabela = opcoes.tabela;
  caminho.qualidade = opcoes.qualidade;

  const std::vector<std::vector<Polygon>> contornos =
      contornos_a_cortar(layout, caminho, machine && uses_z_axis(machine->tipo_processo));
  std::vector<Polygon> todos;
  std::vector<int> donos;
  std::vector<bool> proprios;
  for (const auto& c : contornos) todos.insert(todos.end(), c.begin(), c.end());
  // A lead is cut like any other stretch: its beam keeps half the kerf clear of every other
  // part. The controller runs each lead half the kerf aside, so there it keeps clear of every
  // other part by the whole kerf, and of its own part by half of it (see aplicar_leads).
  // Without compensation the outlines cut are the bare ones: the others are grown for it.
  const bool pelo_controlador = caminho.compensacao == KerfCompensationMode::MAQUINA;
  if (caminho.kerf_mm > KERF_COMPENSADO_MM && caminho.compensacao != KerfCompensationMode::SOFTWARE) {
    donos.assign(todos.size(), Vizinhanca::NENHUM);
    proprios.assign(todos.size(), false);
    const auto juntar = [&](std::vector<Polygon> crescidos, std::size_t dono, bool proprio) {
      for (Polygon& crescido : crescidos) {
        todos.push_back(std::move(crescido));
        donos.push_back(static_cast<int>(dono));
        proprios.push_back(proprio);
      }
    };
    if (pelo_controlador) leads.kerf_do_controlador_mm = caminho.kerf_mm;
    for (std::size_t i = 0; i < contornos.size(); ++i)
      for (const Polygon& p : contornos[i]) {
        if (!pelo_controlador) {
          juntar(crescidos_pelo_meio_kerf(p, caminho.kerf_mm), i, false);
          continue;
        }
        juntar(crescidos_pelo_kerf(p, caminho.kerf_mm), i, false);
        if (!layout.placements[i].eh_gravacao()) juntar(crescidos_pela_metade(p, caminho.kerf_mm), i, true);
      }
  }
  andamento::conferir();
  const Vizinhanca vizinhanca(todos, donos, proprios);
  Contagem contagem{.chapa = layout.numero};
  for (const auto& poligonos : contornos)
    for (const Polygon& p : poligonos)
      if (p && !p.empty()) contagem.total += 1 + p.holes().size();
  const Contexto ctx{leads, todos.empty() ? nullptr : &vizinhanca, {sheet.largura_mm, sheet.altura_mm}, &contagem};

  // A contour names its placement in the layout as given: a refused part left out before it
  // still counts, so the index reaches the placement a person sees.
  std::vector<int> no_layout;
  for (std::size_t i = 0; i < layout_inteiro.placements.size(); ++i)
    if (!cortado || !layout_inteiro.placements[i].part->recusa()) no_layout.push_back(static_cast<int>(i));
  std::vector<GrupoDaColocacao> grupos;
  grupos.reserve(layout.placements.size());
  for (std::size_t i = 0; i < layout.placements.size(); ++i)
    grupos.push_back(contornos_da_colocacao(layout.placements[i], static_cast<int>(i), no_layout[i], contornos[i], ctx));
  andamento::conferir();
  caminho.contornos = em_ordem_de_corte(layout, contornos, std::move(grupos));

  if (auto aviso = aviso_de_contornos_sem_lead(caminho.contornos, leads)) caminho.avisos.push_back(std::move(*aviso));

  if (caminho.tabela && !caminho.tabela->vazia() && !material.empty())
    for (CutContour& c : caminho.contornos)
      c.linha_de_corte = caminho.tabela->consultar(material, sheet.espessura_mm, caminho.qualidade, c.area_mm2).linha;

  if (caminho.usinagem && caminho.usinagem->abas.ativas && perfil.usa_abas)
    aplicar_abas(caminho, *caminho.usinagem, &layout_inteiro, controlador_compensa(machine, caminho));
  if (machine && is_knife(machine->tipo_processo)) aplicar_faca(caminho, KnifeConfig::da_maquina(machine));
  return caminho;
}

std::vector<ToolPath> gerar_toolpaths(const std::vector<Layout>& layouts, const Machine* machine,
                                      const NestingConfig* config, const OpcoesToolpath& opcoes) {
  std::vector<ToolPath> caminhos;
  caminhos.reserve(layouts.size());
  for (const Layout& l : layouts) caminhos.push_back(gerar_toolpath(l, machine, config, opcoes));
  return caminhos;
}

}  // namespace ravelin
