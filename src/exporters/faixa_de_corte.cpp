#include "exporters/faixa_de_corte.h"

#include <algorithm>
#include <set>

#include "core/exceptions.h"
#include "core/layout.h"
#include "core/numeros.h"
#include "core/offset_de_corte.h"
#include "exporters/toolpath_vizinhanca.h"
#include "exporters/toolpaths_guardados.h"

namespace ravelin {

namespace {

constexpr double KERF_NULO_MM = 1e-7;

Bounds caixa_da_linha(const std::vector<Point>& linha) {
  Bounds b{linha.front().x, linha.front().y, linha.front().x, linha.front().y};
  for (const Point& p : linha)
    b = {std::min(b.minx, p.x), std::min(b.miny, p.y), std::max(b.maxx, p.x), std::max(b.maxy, p.y)};
  return b;
}

}  // namespace

std::vector<std::vector<Point>> caminhos_do_centro(const CutContour& c, double kerf, bool pelo_controlador) {
  std::vector<Point> perfil = c.perfil();
  if (perfil.size() < 2) return {};
  if (!pelo_controlador) return {std::move(perfil)};
  std::vector<std::vector<Point>> out;
  try {
    const double lado = c.tipo == TipoContorno::FURO ? -kerf / 2 : kerf / 2;
    for (const Polygon& p : offset_de_corte(make_polygon(perfil), lado, kerf)) {
      out.push_back(p.exterior());
      for (const Contour& h : p.holes()) out.push_back(h);
    }
  } catch (const GeometryError&) {
    out = {std::move(perfil)};
  }
  return out;
}

namespace {

// The outline grown by half the kerf less the tolerance: a path that enters it removes more
// than the tolerance of that part.
std::vector<Polygon> alcance_permitido(const Polygon& p, double kerf) {
  const double folga = kerf / 2 - tolerancia_de_arco(kerf);
  if (folga <= KERF_NULO_MM) return {p};
  try {
    return offset_polygon(p, folga, "round");
  } catch (const GeometryError&) {
    return {p};
  }
}

// Where a placement lies on the sheet: the corner of its box, as the layout shows it.
std::string onde_esta(const Placement& p) {
  return "em X " + texto_curto(arredondar(p.x_mm, 2)) + ", Y " + texto_curto(arredondar(p.y_mm, 2));
}

}  // namespace

std::optional<InvasaoDoCorte> invasao_do_corte(const Layout& layout, const Machine* machine,
                                               const NestingConfig* config, const OpcoesToolpath& opcoes,
                                               bool controlador_compensa, ToolpathsGuardados* caminhos) {
  const std::shared_ptr<const ToolPath> guardado =
      toolpath_guardado_ou_novo(caminhos, layout, machine, config, opcoes);
  const ToolPath& caminho = *guardado;
  const double kerf = caminho.kerf_mm;
  if (!(kerf > KERF_NULO_MM)) return std::nullopt;

  // A part is its placement: its own contours are never checked against it, and a neighbour
  // that shares its name and instance is still a neighbour.
  const std::vector<Placement>& colocadas = layout.placements;
  std::vector<Polygon> alcances;
  std::vector<int> donos;
  for (std::size_t i = 0; i < colocadas.size(); ++i) {
    if (colocadas[i].eh_gravacao()) continue;
    for (Polygon& p : alcance_permitido(colocadas[i].geometry(), kerf)) {
      // The index keeps the outlines' order when none is empty: its indices are these.
      if (!p || p.empty()) continue;
      alcances.push_back(std::move(p));
      donos.push_back(static_cast<int>(i));
    }
  }
  if (alcances.empty()) return std::nullopt;
  const Vizinhanca vizinhanca(alcances, donos);

  const bool pelo_controlador = controlador_compensa && caminho.compensacao == KerfCompensationMode::MAQUINA;
  const int n = static_cast<int>(colocadas.size());
  std::set<std::pair<int, int>> pares;
  for (const CutContour& c : caminho.contornos) {
    if (c.tipo == TipoContorno::MARCACAO) continue;
    // Never passed over: a contour whose part is unknown could be cutting into any other.
    if (c.colocacao < 0 || c.colocacao >= n)
      throw ExportError("O caminho de corte da chapa " + std::to_string(layout.numero) +
                        " tem um contorno sem a peça que ele corta: o programa não foi gerado.");
    const int proprio = c.colocacao;
    for (const std::vector<Point>& linha : caminhos_do_centro(c, kerf, pelo_controlador)) {
      if (linha.size() < 2) continue;
      const Vizinhanca::Perto perto = vizinhanca.perto_de(caixa_da_linha(linha));
      if (!vizinhanca.atravessa_alguma_peca(linha, perto, proprio)) continue;
      // Only at fault: which of the outlines near it the path enters.
      for (int k : perto.indices) {
        const int outro = donos[static_cast<std::size_t>(k)];
        if (outro == proprio || pares.count({proprio, outro})) continue;
        if (vizinhanca.atravessa_alguma_peca(linha, Vizinhanca::Perto{perto.caixa, {k}}, proprio))
          pares.insert({proprio, outro});
      }
    }
  }
  if (pares.empty()) return std::nullopt;

  std::optional<InvasaoDoCorte> mais_perto;
  std::set<std::pair<int, int>> vistos;
  for (const auto& [a, b] : pares) {
    if (!vistos.insert({std::min(a, b), std::max(a, b)}).second) continue;
    const Placement& pa = colocadas[static_cast<std::size_t>(a)];
    const Placement& pb = colocadas[static_cast<std::size_t>(b)];
    const double folga = distance_between(pa.geometry(), pb.geometry());
    // The first pair in layout order among those as close, to a hair.
    if (mais_perto && folga >= mais_perto->folga_mm - 1e-9) continue;
    mais_perto = InvasaoDoCorte{.chapa = layout.numero,
                                .peca = pa.nome(),
                                .vizinha = pb.nome(),
                                .folga_mm = folga,
                                .kerf_mm = kerf,
                                .compensacao = caminho.compensacao,
                                .colocacao = a,
                                .colocacao_vizinha = b};
    if (pa.part->nome == pb.part->nome) {
      mais_perto->onde = onde_esta(pa);
      mais_perto->onde_vizinha = onde_esta(pb);
    }
  }
  if (mais_perto) mais_perto->outros_pares = static_cast<int>(vistos.size()) - 1;
  return mais_perto;
}

std::vector<InvasaoDoCorte> invasoes_do_corte(const std::vector<Layout>& layouts, const Machine* machine,
                                              const NestingConfig* config, const OpcoesToolpath& opcoes,
                                              bool controlador_compensa, ToolpathsGuardados* caminhos) {
  std::vector<InvasaoDoCorte> out;
  for (const Layout& l : layouts)
    if (auto invasao = invasao_do_corte(l, machine, config, opcoes, controlador_compensa, caminhos))
      out.push_back(std::move(*invasao));
  return out;
}

}  // namespace ravelin
