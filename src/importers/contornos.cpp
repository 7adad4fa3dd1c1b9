#include "importers/contornos.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/part.h"

namespace ravelin {

namespace {

double distancia(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

Contour limpar(const Contour& caminho, double tolerancia) {
  const double minimo = std::max(tolerancia / 10.0, 1e-9);
  Contour limpo;
  limpo.reserve(caminho.size());
  for (const auto& p : caminho)
    if (limpo.empty() || distancia(p, limpo.back()) > minimo) limpo.push_back(p);
  return limpo;
}

bool pontas_juntas(const Contour& c, double tolerancia) {
  return c.size() >= 3 && distancia(c.front(), c.back()) <= tolerancia;
}

// Joins `outro` to the chain when one of their ends meets, in the fixed order of tests.
bool juntar_ao(Contour& cadeia, const Contour& outro, double tol) {
  if (distancia(cadeia.back(), outro.front()) <= tol) {
    cadeia.insert(cadeia.end(), outro.begin() + 1, outro.end());
  } else if (distancia(cadeia.back(), outro.back()) <= tol) {
    cadeia.insert(cadeia.end(), outro.rbegin() + 1, outro.rend());
  } else if (distancia(cadeia.front(), outro.back()) <= tol) {
    Contour novo(outro);
    novo.insert(novo.end(), cadeia.begin() + 1, cadeia.end());
    cadeia = std::move(novo);
  } else if (distancia(cadeia.front(), outro.front()) <= tol) {
    Contour novo(outro.rbegin(), outro.rend());
    novo.insert(novo.end(), cadeia.begin() + 1, cadeia.end());
    cadeia = std::move(novo);
  } else {
    return false;
  }
  return true;
}

}  // namespace

ContornosEncadeados encadear_segmentos(const std::vector<Contour>& caminhos, double tolerancia_mm) {
  ContornosEncadeados saida;
  std::vector<Contour> pendentes;
  for (const auto& bruto : caminhos) {
    Contour c = limpar(bruto, tolerancia_mm);
    if (c.size() < 2) continue;
    if (pontas_juntas(c, tolerancia_mm)) {
      if (distancia(c.front(), c.back()) <= TOL) c.pop_back();
      saida.fechados.push_back(std::move(c));
    } else {
      pendentes.push_back(std::move(c));
    }
  }
  while (!pendentes.empty()) {
    Contour cadeia = std::move(pendentes.back());
    pendentes.pop_back();
    while (!pontas_juntas(cadeia, tolerancia_mm)) {
      auto achado = std::find_if(pendentes.begin(), pendentes.end(),
                                 [&](const Contour& outro) { return juntar_ao(cadeia, outro, tolerancia_mm); });
      if (achado == pendentes.end()) break;
      pendentes.erase(achado);
    }
    if (pontas_juntas(cadeia, tolerancia_mm)) {
      cadeia.pop_back();
      saida.fechados.push_back(std::move(cadeia));
    } else {
      saida.abertos.push_back(std::move(cadeia));
    }
  }
  return saida;
}

namespace {

struct Candidato {
  Polygon poligono;
  double area = 0.0;
  std::size_t ordem = 0;  // contour order
  int profundidade = 0;
  std::optional<std::size_t> pai;  // contour order of the parent
};

std::optional<Polygon> reparado(const Polygon& bruto) {
  try {
    return sanitize(Geometry(bruto));
  } catch (const RavelinError&) {
    return std::nullopt;
  }
}

}  // namespace

PoligonosMontados montar_poligonos(const std::vector<Contour>& fechados, bool furos_como_furos,
                                   double area_minima_mm2) {
  PoligonosMontados saida;
  std::vector<Candidato> candidatos;
  for (const auto& c : fechados) {
    std::optional<Polygon> p;
    if (c.size() >= 3) p = reparado(raw_polygon(c));
    if (!p || area(*p) < area_minima_mm2) {
      ++saida.descartados;
      continue;
    }
    candidatos.push_back({*p, area(*p), candidatos.size(), 0, std::nullopt});
  }
  if (!furos_como_furos) {
    for (auto& c : candidatos) saida.contornos.push_back(std::move(c.poligono));
    return saida;
  }
  std::vector<std::size_t> por_area(candidatos.size());
  for (std::size_t i = 0; i < por_area.size(); ++i) por_area[i] = i;
  std::stable_sort(por_area.begin(), por_area.end(),
                   [&](std::size_t a, std::size_t b) { return candidatos[a].area > candidatos[b].area; });
  for (std::size_t k = 0; k < por_area.size(); ++k) {
    Candidato& c = candidatos[por_area[k]];
    const Point dentro = representative_point(c.poligono);
    for (std::size_t j = k; j-- > 0;) {
      const Candidato& maior = candidatos[por_area[j]];
      if (contains_point(maior.poligono, dentro)) {
        c.pai = maior.ordem;
        c.profundidade = maior.profundidade + 1;
        break;
      }
    }
  }
  for (const auto& c : candidatos) {
    if (c.profundidade % 2 != 0) continue;
    std::vector<Contour> furos;
    for (const auto& f : candidatos)
      if (f.pai == c.ordem && f.profundidade % 2 != 0) furos.push_back(f.poligono.exterior());
    if (furos.empty()) {
      saida.contornos.push_back(c.poligono);
      continue;
    }
    auto com_furos = reparado(raw_polygon(c.poligono.exterior(), furos));
    saida.contornos.push_back(com_furos ? *com_furos : c.poligono);
  }
  return saida;
}

namespace {

using Assinatura = std::tuple<double, double, double, std::size_t, std::size_t>;

Assinatura assinatura_de(const Polygon& p) {
  auto [largura, altura] = size(p);
  return {arredondar(largura, 3), arredondar(altura, 3), arredondar(area(p), 3), p.holes().size(),
          p.exterior().size()};
}

std::string numero_de_grupo(std::size_t n) {
  std::string t = std::to_string(n);
  return t.size() < 2 ? "0" + t : t;
}

}  // namespace

std::vector<std::shared_ptr<Part>> montar_pecas(const std::vector<Polygon>& contornos, const ImportOptions& opcoes,
                                                const std::string& prefixo, const std::string& origem) {
  struct Grupo {
    Polygon contorno;
    std::int64_t copias = 0;
  };
  std::vector<Grupo> grupos;
  std::map<Assinatura, std::size_t> por_assinatura;
  for (const auto& bruto : contornos) {
    Polygon p = move_to_origin(bruto).first;
    if (opcoes.simplificacao_mm > 0) p = simplify(p, opcoes.simplificacao_mm);
    auto [it, novo] = por_assinatura.try_emplace(assinatura_de(p), grupos.size());
    if (novo) grupos.push_back({p, 1});
    else ++grupos[it->second].copias;
  }
  std::vector<std::shared_ptr<Part>> parts;
  const std::int64_t por_copia = std::max(1, opcoes.quantidade_padrao);
  for (std::size_t i = 0; i < grupos.size(); ++i) {
    std::string nome = grupos.size() == 1 ? prefixo : prefixo + "-" + numero_de_grupo(i + 1);
    parts.push_back(Part::criar({.nome = nome,
                                 .geometry = grupos[i].contorno,
                                 .quantidade = static_cast<int>(std::min<std::int64_t>(
                                     grupos[i].copias * por_copia, std::numeric_limits<int>::max())),
                                 .rotacao_permitida = opcoes.rotacao_padrao,
                                 .origem = origem}));
  }
  return parts;
}

}  // namespace ravelin
