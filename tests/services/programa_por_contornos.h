#pragma once
// A machine program or a plotter file read as the contours it cuts, and two of them compared
// contour by contour: the header, the order, the feeds, heights and words of each contour,
// and every point of either path against the other, so that a program written again by a
// newer version is held to the one an earlier version wrote, within the chord tolerance.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "../exporters/gcode_fixture.h"
#include "core/concatenar.h"
#include "core/distancia_2d.h"
#include "core/numeros.h"
#include "core/units.h"

namespace ravelin::teste {

// One contour as the program cuts it: the point its rapid (or tool-up move) goes to, then
// every feed up to the next one, with the feeds, heights and other words written on the way.
struct ContornoCortado {
  std::string nome{};  // the comment line before its rapid, if any
  std::vector<Ponto> pontos{};
  std::vector<double> avancos{}, alturas{};
  std::vector<std::string> palavras{};
};

struct ProgramaPorContornos {
  std::string fim_de_linha{};          // of the G-code's first line: "\r\n" or "\n"
  std::vector<std::string> cabecalho;  // lines (plotter commands) before the first contour
  std::vector<ContornoCortado> contornos;
  std::vector<std::string> fim;  // from the last move that cuts nothing on
};

namespace por_contornos {

// The last contour, when no feed followed its move, is the program's end.
inline void fechar(ProgramaPorContornos& p, const std::vector<std::string>& comandos, std::size_t inicio_do_ultimo) {
  if (!p.contornos.empty() && p.contornos.back().pontos.size() < 2) {
    p.contornos.pop_back();
    p.fim.assign(comandos.begin() + static_cast<std::ptrdiff_t>(inicio_do_ultimo), comandos.end());
  }
}

}  // namespace por_contornos

// G0 and G1 modal, X, Y and Z absolute, as the laser program of these files is written; a
// line holding only a comment names the contour whose rapid follows. An arc word fails the
// test: these programs cut arcs in chords.
inline ProgramaPorContornos contornos_do_gcode(const std::string& programa) {
  std::vector<std::string> linhas = linhas_de(programa);
  ProgramaPorContornos out;
  out.fim_de_linha = !linhas.empty() && linhas[0].ends_with('\r') ? "\r\n" : "\n";
  for (std::string& l : linhas)
    if (l.ends_with('\r')) l.pop_back();
  std::optional<std::string> nome;
  std::size_t inicio_do_ultimo = 0;
  int modo = -1;
  for (std::size_t n = 0; n < linhas.size(); ++n) {
    const std::string& linha = linhas[n];
    const auto palavras = palavras_de_gcode(linha);
    if (palavras.empty()) {
      nome.reset();
      if (linha.find(';') != std::string::npos)
        nome = linha.substr(std::min(linha.find_first_not_of("; "), linha.size()));
      if (out.contornos.empty()) out.cabecalho.push_back(linha);
      continue;
    }
    std::optional<double> x, y, z, f;
    std::vector<std::string> outras;
    for (const auto& [letra, numero] : palavras) {
      const std::optional<double> v = ler_numero(numero);
      if (letra == 'G' && v && (*v == 0 || *v == 1)) modo = static_cast<int>(*v);
      else if (letra == 'G' && v && (*v == 2 || *v == 3)) ADD_FAILURE() << "arco não lido: " << linha;
      else if (letra == 'X') x = v;
      else if (letra == 'Y') y = v;
      else if (letra == 'Z') z = v;
      else if (letra == 'F') f = v;
      else outras.push_back(letra + numero);
    }
    if ((x || y) && modo == 0) {
      const Ponto antes = out.contornos.empty() ? Ponto{0, 0} : out.contornos.back().pontos.back();
      // The comment just before the first rapid names that contour: it is no header line.
      if (out.contornos.empty() && nome) out.cabecalho.pop_back();
      out.contornos.push_back({.nome = nome.value_or(""), .pontos = {{x.value_or(antes.x), y.value_or(antes.y)}}});
      inicio_do_ultimo = n;
    }
    nome.reset();
    if (out.contornos.empty()) {
      out.cabecalho.push_back(linha);
      continue;
    }
    ContornoCortado& c = out.contornos.back();
    if ((x || y) && modo == 1) c.pontos.push_back({x.value_or(c.pontos.back().x), y.value_or(c.pontos.back().y)});
    if (z) c.alturas.push_back(*z);
    if (f) c.avancos.push_back(*f);
    c.palavras.insert(c.palavras.end(), outras.begin(), outras.end());
  }
  por_contornos::fechar(out, linhas, inicio_do_ultimo);
  return out;
}

// HPGL commands, split at ";": a tool-up move to a point starts a contour, its draw commands
// follow; coordinates in plotter units.
inline ProgramaPorContornos contornos_do_hpgl(const std::string& programa) {
  std::vector<std::string> comandos;
  std::string atual;
  for (char ch : programa) {
    if (ch == '\n' || ch == '\r') continue;
    if (ch != ';') {
      atual += ch;
      continue;
    }
    comandos.push_back(atual + ";");
    atual.clear();
  }
  const double unidade = factor_to_mm(Unit::PLOTTER_UNIT);
  const auto pontos = [&](const std::string& c) {
    std::vector<double> v;
    for (std::size_t i = 2; i < c.size() - 1;) {
      const std::size_t j = std::min(c.find(',', i), c.size() - 1);
      v.push_back(ler_numero(c.substr(i, j - i)).value_or(NAN) * unidade);
      i = j + 1;
    }
    std::vector<Ponto> out;
    for (std::size_t k = 0; k + 1 < v.size(); k += 2) out.push_back({v[k], v[k + 1]});
    return out;
  };
  ProgramaPorContornos out;
  std::size_t inicio_do_ultimo = 0;
  for (std::size_t n = 0; n < comandos.size(); ++n) {
    const std::string& c = comandos[n];
    const std::string mnemonico = c.substr(0, 2);
    const std::vector<Ponto> pts = pontos(c);
    if (mnemonico == "PU" && !pts.empty()) {
      out.contornos.push_back({.pontos = {pts.back()}});
      inicio_do_ultimo = n;
    } else if (out.contornos.empty()) {
      out.cabecalho.push_back(c);
    } else if (mnemonico == "PD" && !pts.empty()) {
      auto& p = out.contornos.back().pontos;
      p.insert(p.end(), pts.begin(), pts.end());
    } else {
      out.contornos.back().palavras.push_back(c);
    }
  }
  por_contornos::fechar(out, comandos, inicio_do_ultimo);
  return out;
}

// A contour's path in its three stretches: the lead-in up to the first point the path comes
// back to, the ring from there to its return, the lead-out after it. An open path is all
// ring, without leads.
struct PartesDoContorno {
  std::vector<Ponto> entrada, anel, saida;
  bool fechado = false;
};

inline PartesDoContorno partes_do_contorno(const std::vector<Ponto>& p) {
  for (std::size_t i = 0; i < p.size(); ++i)
    for (std::size_t j = p.size(); j-- > i + 2;)
      if (p[j].x == p[i].x && p[j].y == p[i].y)
        return {{p.begin(), p.begin() + static_cast<std::ptrdiff_t>(i) + 1},
                {p.begin() + static_cast<std::ptrdiff_t>(i), p.begin() + static_cast<std::ptrdiff_t>(j) + 1},
                {p.begin() + static_cast<std::ptrdiff_t>(j), p.end()},
                true};
  return {{}, p, {}, false};
}

inline double comprimento(const std::vector<Ponto>& p) {
  double l = 0.0;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) l += std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
  return l;
}

inline double area_com_sinal(const std::vector<Ponto>& anel) {
  double a = 0.0;
  for (std::size_t i = 0; i + 1 < anel.size(); ++i) a += anel[i].x * anel[i + 1].y - anel[i + 1].x * anel[i].y;
  return a / 2;
}

// How far p lies from the path a→b→…; a single point is its own path.
inline double ate_o_caminho(Ponto p, const std::vector<Ponto>& caminho) {
  if (caminho.size() == 1) return std::hypot(p.x - caminho[0].x, p.y - caminho[0].y);
  double d2 = INFINITY;
  for (std::size_t i = 0; i + 1 < caminho.size(); ++i)
    d2 = std::min(d2, distancia2_ponto_segmento(p, caminho[i], caminho[i + 1]));
  return std::sqrt(d2);
}

// How far p lies from the arc of radius r that the chord a→b cuts, bulging away from the side
// the path turns to after it (its centre on that side); nullopt when a→b is no such chord.
inline std::optional<double> ate_o_arco_da_corda(Ponto p, Ponto a, Ponto b, Ponto seguinte, double r) {
  const double c = std::hypot(b.x - a.x, b.y - a.y);
  const double giro = produto_vetorial(a, b, seguinte);
  if (!(c > 0.0) || c > 2 * r || giro == 0.0) return std::nullopt;
  const double h = std::sqrt(r * r - c * c / 4), lado = giro > 0.0 ? 1.0 : -1.0;
  const Ponto centro{(a.x + b.x) / 2 - lado * h * (b.y - a.y) / c, (a.y + b.y) / 2 + lado * h * (b.x - a.x) / c};
  const double ab = produto_vetorial(centro, a, b);
  if (produto_vetorial(centro, a, p) * ab >= 0.0 && produto_vetorial(centro, p, b) * ab >= 0.0)
    return std::abs(std::hypot(p.x - centro.x, p.y - centro.y) - r);
  return std::min(std::hypot(p.x - a.x, p.y - a.y), std::hypot(p.x - b.x, p.y - b.y));
}

// How far p lies from the closed ring whose corners, its edges no longer than a quarter arc's
// chord of radius r, are read as the arcs they stand for.
inline double ate_o_anel_com_arcos(Ponto p, const std::vector<Ponto>& anel, double r) {
  double d = ate_o_caminho(p, anel);
  const std::size_t n = anel.size();
  for (std::size_t i = 0; n > 3 && i + 1 < n; ++i) {
    const Ponto a = anel[i], b = anel[i + 1], seguinte = anel[i + 2 < n ? i + 2 : 1];
    if (std::hypot(b.x - a.x, b.y - a.y) > r * std::sqrt(2.0) * 1.01) continue;
    if (const auto da = ate_o_arco_da_corda(p, a, b, seguinte, r)) d = std::min(d, *da);
  }
  return d;
}

// The differences this version's program is known to have from the earlier one's, each with
// the reason it is right now. A comparison reports which of them it needed.
enum class Conhecida {
  // The rounded corners of the compensated outline: this version's points may lie off the
  // earlier chord as far as the arc it stood for (radius kerf / 2).
  CANTOS_EM_ARCO,
  // The leads join the ring elsewhere on the same rounded corner (within kerf / 2 of where
  // they joined) and may take another shape, as long as before.
  LEADS_NO_MESMO_CANTO,
};

struct DiferencaConhecida {
  Conhecida tipo;
  std::string porque;
};

struct Tolerancias {
  double pontos_mm = 0.0;          // how far a point may lie from the other path
  double raio_dos_cantos_mm = 0.0;  // the compensated outline's corner radius: kerf / 2
};

struct Comparacao {
  std::vector<std::string> diferencas{};
  std::vector<bool> usadas{};  // per known difference, whether the programs needed it
};

namespace por_contornos {

inline std::string ponto(Ponto p) { return concatenar("(", texto_plano(p.x), ", ", texto_plano(p.y), ")"); }

template <class T>
std::string lista(const std::vector<T>& v) {
  std::string out;
  for (const T& x : v) {
    if constexpr (std::is_same_v<T, double>) out += concatenar(out.empty() ? "" : " ", texto_plano(x));
    else out += concatenar(out.empty() ? "" : " ", x);
  }
  return concatenar("[", out, "]");
}

// The first point of `de` farther than `tolerancia` from the path `ate`, with its distance.
template <class Distancia>
std::optional<std::pair<Ponto, double>> ponto_fora(const std::vector<Ponto>& de, double tolerancia,
                                                  Distancia&& distancia) {
  for (const Ponto& p : de)
    if (const double d = distancia(p); !(d <= tolerancia)) return std::pair{p, d};
  return std::nullopt;
}

}  // namespace por_contornos

inline Comparacao comparar_por_contornos(const ProgramaPorContornos& anterior, const ProgramaPorContornos& atual,
                                         const Tolerancias& tol, const std::vector<DiferencaConhecida>& conhecidas) {
  using namespace por_contornos;
  Comparacao out{.usadas = std::vector<bool>(conhecidas.size(), false)};
  const auto conhecida = [&](Conhecida tipo) -> std::optional<std::size_t> {
    for (std::size_t k = 0; k < conhecidas.size(); ++k)
      if (conhecidas[k].tipo == tipo) return k;
    return std::nullopt;
  };
  const auto diferenca = [&](const std::string& texto) { out.diferencas.push_back(texto); };

  if (anterior.fim_de_linha != atual.fim_de_linha)
    diferenca(atual.fim_de_linha == "\n" ? "linhas terminadas em LF, antes CR LF"
                                          : "linhas terminadas em CR LF, antes LF");
  if (anterior.cabecalho.size() != atual.cabecalho.size())
    diferenca(concatenar("cabeçalho de ", std::to_string(atual.cabecalho.size()), " linhas, antes ",
                         std::to_string(anterior.cabecalho.size())));
  for (std::size_t i = 0; i < std::min(anterior.cabecalho.size(), atual.cabecalho.size()); ++i)
    if (anterior.cabecalho[i] != atual.cabecalho[i])
      diferenca(concatenar("cabeçalho: '", atual.cabecalho[i], "', antes '", anterior.cabecalho[i], "'"));
  if (anterior.fim != atual.fim) diferenca(concatenar("fim: ", lista(atual.fim), ", antes ", lista(anterior.fim)));
  if (anterior.contornos.size() != atual.contornos.size())
    diferenca(concatenar(std::to_string(atual.contornos.size()), " contornos, antes ",
                         std::to_string(anterior.contornos.size())));

  for (std::size_t i = 0; i < std::min(anterior.contornos.size(), atual.contornos.size()); ++i) {
    const ContornoCortado &a = anterior.contornos[i], &b = atual.contornos[i];
    const std::string qual = concatenar("contorno ", std::to_string(i + 1), " '", b.nome, "'");
    if (a.nome != b.nome) diferenca(concatenar(qual, ": antes '", a.nome, "'"));
    if (a.avancos != b.avancos)
      diferenca(concatenar(qual, ": avanços ", lista(b.avancos), ", antes ", lista(a.avancos)));
    if (a.alturas != b.alturas)
      diferenca(concatenar(qual, ": alturas ", lista(b.alturas), ", antes ", lista(a.alturas)));
    if (a.palavras != b.palavras)
      diferenca(concatenar(qual, ": palavras ", lista(b.palavras), ", antes ", lista(a.palavras)));

    const PartesDoContorno pa = partes_do_contorno(a.pontos), pb = partes_do_contorno(b.pontos);
    if (pa.fechado != pb.fechado) {
      diferenca(concatenar(qual, pb.fechado ? ": fechado" : ": aberto", ", antes não"));
      continue;
    }
    if (pa.fechado && (area_com_sinal(pa.anel) > 0.0) != (area_com_sinal(pb.anel) > 0.0))
      diferenca(concatenar(qual, ": percorrido no outro sentido"));

    // This version's ring against the earlier one, its corners as the arcs they stood for
    // where that is known; the earlier ring against this one, as it is.
    const auto no_anel = [&](Ponto p) { return ate_o_caminho(p, pa.anel); };
    if (auto fora = ponto_fora(pb.anel, tol.pontos_mm, no_anel)) {
      const auto k = conhecida(Conhecida::CANTOS_EM_ARCO);
      if (k && pa.fechado)
        fora = ponto_fora(pb.anel, tol.pontos_mm,
                          [&](Ponto p) { return ate_o_anel_com_arcos(p, pa.anel, tol.raio_dos_cantos_mm); });
      if (fora)
        diferenca(concatenar(qual, ": ponto ", ponto(fora->first), " a ", texto_plano(fora->second),
                             " mm do caminho anterior"));
      else
        out.usadas[*k] = true;
    }
    if (const auto fora = ponto_fora(pa.anel, tol.pontos_mm, [&](Ponto p) { return ate_o_caminho(p, pb.anel); }))
      diferenca(concatenar(qual, ": o ponto anterior ", ponto(fora->first), " ficou a ", texto_plano(fora->second),
                           " mm do caminho"));

    // The leads point by point both ways, else, where known, as long as before and joining
    // the ring on the same corner.
    bool leads_iguais = pa.entrada.empty() == pb.entrada.empty() && pa.saida.empty() == pb.saida.empty();
    for (const auto& [x, y] : {std::pair{&pa.entrada, &pb.entrada}, std::pair{&pa.saida, &pb.saida}}) {
      const auto no = [](const std::vector<Ponto>& c) { return [&c](Ponto p) { return ate_o_caminho(p, c); }; };
      if (!x->empty() && !y->empty() &&
          (ponto_fora(*y, tol.pontos_mm, no(*x)) || ponto_fora(*x, tol.pontos_mm, no(*y))))
        leads_iguais = false;
    }
    if (leads_iguais) continue;
    const auto k = conhecida(Conhecida::LEADS_NO_MESMO_CANTO);
    const auto junta = [](const PartesDoContorno& p) { return p.anel.front(); };
    const bool mesmo_canto = std::hypot(junta(pb).x - junta(pa).x, junta(pb).y - junta(pa).y) <=
                             tol.raio_dos_cantos_mm + tol.pontos_mm;
    const bool mesmo_comprimento = std::abs(comprimento(pb.entrada) - comprimento(pa.entrada)) <= tol.pontos_mm &&
                                   std::abs(comprimento(pb.saida) - comprimento(pa.saida)) <= tol.pontos_mm;
    if (k && mesmo_canto && mesmo_comprimento) {
      out.usadas[*k] = true;
    } else {
      diferenca(concatenar(qual, ": leads de ", texto_plano(comprimento(pb.entrada)), " e ",
                           texto_plano(comprimento(pb.saida)), " mm juntos ao anel em ", ponto(junta(pb)), ", antes ",
                           texto_plano(comprimento(pa.entrada)), " e ", texto_plano(comprimento(pa.saida)),
                           " mm em ", ponto(junta(pa))));
    }
  }
  return out;
}

}  // namespace ravelin::teste
