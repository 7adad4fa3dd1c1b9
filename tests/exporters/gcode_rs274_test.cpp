// The programs we write, read by LinuxCNC's own interpreter: what a real controller accepts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "core/cut_chart.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "exporters/exporters.h"
#include "exporters/gcode/registro.h"
#include "exporters/toolpath_geracao.h"
#include "compensacao_fixture.h"
#include "core/offset_de_corte.h"
#include "core/avisos_de_processo.h"
#include "gcode_fixture.h"
#include "../core/programa_externo.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using namespace teste;

using Saida = SaidaDoPrograma;

// The interpreter keeps its tool table in a file under HOME, truncated by every run: runs in
// parallel tests would read each other's half-written table, so each gets the test's folder.
// It has also been seen dying on a signal once, on a program it read cleanly on every other
// run: a second run tells its own crash from a fault of the program.
Saida rodar_rs274(const fs::path& tabela, const fs::path& programa, const fs::path& saida) {
  const std::vector<std::string> argv{
      "env", "HOME=" + tabela.parent_path().string(), "rs274", "-g", "-t", tabela.string(), programa.string()};
  Saida s = rodar_programa(argv, saida, true);
  if (s.status == -1 && s.texto.find("[terminado pelo sinal") != std::string::npos)
    s = rodar_programa(argv, saida, true);
  return s;
}

// Every tool and offset register the program names, each a cutter of that diameter (6 mm
// unless given), in inches.
std::string tabela_de_ferramentas(const std::string& programa, double diametro_mm = 6.0) {
  const std::string sem_comentarios = std::regex_replace(programa, std::regex(R"(\([^)]*\))"), "");
  std::set<std::string> numeros;
  const std::regex palavra(R"((?:^|[^A-Z])[TD](\d+))");
  for (auto it = std::sregex_iterator(sem_comentarios.begin(), sem_comentarios.end(), palavra);
       it != std::sregex_iterator(); ++it)
    if (const auto n = ler_inteiro((*it)[1].str())) numeros.insert(std::to_string(*n));
  numeros.insert("1");
  std::string out;
  for (const auto& n : numeros) out += "T" + n + " P" + n + " D" + texto_fixo(diametro_mm / 25.4, 8) + " Z0 ;\n";
  return out;
}

struct Movimento {
  double x, y, z;
};

std::vector<Movimento> movimentos(const std::string& saida, const std::regex& linha, int z) {
  std::vector<Movimento> out;
  for (auto it = std::sregex_iterator(saida.begin(), saida.end(), linha); it != std::sregex_iterator(); ++it)
    out.push_back({ler_numero((*it)[1].str()).value_or(NAN), ler_numero((*it)[2].str()).value_or(NAN),
                   ler_numero((*it)[z].str()).value_or(NAN)});
  return out;
}

std::vector<Movimento> avancos_retos(const std::string& saida) {
  return movimentos(saida, std::regex(R"(STRAIGHT_FEED\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+),)"), 3);
}

// Where every feed ends, arcs (the controller's own corners under compensation) included.
std::vector<Movimento> fins_dos_avancos(const std::string& saida) {
  std::vector<Movimento> out = avancos_retos(saida);
  const auto arcos = movimentos(
      saida, std::regex(R"(ARC_FEED\(([-0-9.]+), ([-0-9.]+), [-0-9.]+, [-0-9.]+, -?\d+, ([-0-9.]+),)"), 3);
  out.insert(out.end(), arcos.begin(), arcos.end());
  return out;
}

// The lid's one tab, placed by hand 4 mm before its profile's end, runs across the closing
// vertex.
Layout chapa_de_router(std::string flange = "Flange", std::string tampa = "Tampa", std::string material = "") {
  return layout(chapa(600, 400, std::move(material), 6.0),
                {Placement(com_furo(std::move(flange), 200, 100, 80, 30, 40, 40), 50, 50),
                 Placement(retangulo(std::move(tampa), 80, 60), 350, 50).com_abas(std::vector{-4.0})});
}

MachiningConfig usinagem() {
  MachiningConfigCampos c;
  c.tool = Tool(ToolCampos{.nome = "Fresa 6", .diametro_mm = 6.0});
  c.passes = 2;
  c.abas = TabConfig(TabConfigCampos{.ativas = true, .comprimento_mm = 8.0, .espessura_mm = 1.0});
  return MachiningConfig(c);
}

// The feeds of every pass in XYZ, from the plunge at the contour's first point: on a pass
// below the tabs' top the tool climbs to that top at each tab start and comes back down to
// the pass depth at its end; a tab across the closing vertex is left at its wrapped end and
// climbed again at its start, and the tool comes down at the profile's last point only when a
// lead-out follows (without one it stays on the tab and retracts).
std::vector<Movimento> avancos_do_caminho(const ToolPath& caminho) {
  const double topo = caminho.usinagem->z_topo_da_aba(caminho.espessura_mm);
  std::vector<Movimento> out;
  auto juntar = [&](Ponto p, double z) { out.push_back({p.x, p.y, z}); };
  for (const CutContour& c : caminho.contornos) {
    const double perimetro = c.comprimento_perfil_mm();
    const int ultimo = static_cast<int>(c.pontos.size()) - 1 - c.pontos_lead_out;
    for (double z : caminho.profundidades()) {
      const bool abas = z < topo - 1e-9;
      // The height at a distance along the profile; the leads lie outside it, at z.
      auto altura = [&](double d) {
        if (!abas || d < 0.0) return z;
        if (d >= perimetro) {
          if (c.tem_lead_out()) return z;
          d = perimetro - 1e-6;
        }
        for (const Aba& aba : c.abas)
          for (const auto& [a, b] : trechos_da_aba(aba, perimetro))
            if (a <= d && d < b) return topo;
        return z;
      };
      auto ponto_em = [&](Ponto p, double d) {
        juntar(p, altura(d - 1e-6));
        juntar(p, altura(d + 1e-6));
      };
      std::vector<double> fronteiras;
      if (abas)
        for (const Aba& aba : c.abas)
          for (const auto& [a, b] : trechos_da_aba(aba, perimetro)) {
            fronteiras.push_back(a);
            fronteiras.push_back(b);
          }
      std::stable_sort(fronteiras.begin(), fronteiras.end());
      // The plunge: to the pass depth, or only to the tab's top when the profile begins on a
      // tab with no lead-in.
      juntar(c.pontos.front(), c.inicio_perfil == 0 ? altura(1e-6) : z);
      double andado = 0.0;
      for (int i = 1; i < static_cast<int>(c.pontos.size()); ++i) {
        const Ponto b = c.pontos[static_cast<std::size_t>(i)];
        if (i > c.inicio_perfil && i <= ultimo) {
          const Ponto a = c.pontos[static_cast<std::size_t>(i) - 1];
          const double len = std::hypot(b.x - a.x, b.y - a.y);
          for (double d : fronteiras)
            if (d > andado + 1e-9 && d < andado + len - 1e-9) {
              const double t = (d - andado) / len;
              ponto_em({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}, d);
            }
          andado += len;
        }
        ponto_em(b, i < c.inicio_perfil ? -1.0 : i > ultimo ? perimetro + 1.0 : andado);
      }
    }
  }
  return out;
}

// Consecutive moves to the same place merged, in XY alone or in XYZ.
std::vector<Movimento> sem_repeticoes(const std::vector<Movimento>& movimentos, bool com_z) {
  std::vector<Movimento> out;
  for (const Movimento& mv : movimentos)
    if (out.empty() || std::abs(mv.x - out.back().x) > 1e-6 || std::abs(mv.y - out.back().y) > 1e-6 ||
        (com_z && std::abs(mv.z - out.back().z) > 1e-6))
      out.push_back(mv);
  return out;
}

void comparar(const std::vector<Movimento>& obtido, const std::vector<Movimento>& esperado, bool com_z,
              const std::string& saida) {
  ASSERT_EQ(obtido.size(), esperado.size()) << saida;
  for (std::size_t k = 0; k < esperado.size(); ++k) {
    EXPECT_NEAR(obtido[k].x, esperado[k].x, 0.001) << "movimento " << k;
    EXPECT_NEAR(obtido[k].y, esperado[k].y, 0.001) << "movimento " << k;
    if (com_z) {
      EXPECT_NEAR(obtido[k].z, esperado[k].z, 0.001) << "movimento " << k;
    }
  }
}

struct Caso {
  const char* dialeto;
  KerfCompensationMode modo;
};

class Rs274 : public ::testing::Test {
 protected:
  void SetUp() override {
    registrar_exportadores();
    pasta = fs::temp_directory_path() /
            ("ravelin_rs274_" + std::to_string(getpid()));
    fs::remove_all(pasta);
    fs::create_directories(pasta);
  }
  void TearDown() override { fs::remove_all(pasta); }

  // The program and a tool table for it written to files, then read by rs274.
  Saida rodar(const std::string& programa, double diametro_mm = 6.0) {
    const std::string base = "p" + std::to_string(arquivos++);
    std::ofstream(pasta / (base + ".ngc"), std::ios::binary) << programa;
    std::ofstream(pasta / (base + ".tbl"), std::ios::binary) << tabela_de_ferramentas(programa, diametro_mm);
    return rodar_rs274(pasta / (base + ".tbl"), pasta / (base + ".ngc"), pasta / (base + ".txt"));
  }

  fs::path pasta;
  int arquivos = 0;
};

TEST_F(Rs274, ProgramasPassamNoInterpretadorEAvancosSaoOsDoCaminho) {
  const Caso casos[] = {{"GCODE_GENERICO", KerfCompensationMode::SOFTWARE},
                        {"MACH3", KerfCompensationMode::SOFTWARE},
                        {"LINUXCNC", KerfCompensationMode::SOFTWARE},
                        {"MACH3", KerfCompensationMode::MAQUINA}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.dialeto) + (c.modo == KerfCompensationMode::MAQUINA ? " maquina" : " software"));
    const Machine m = maquina_de(c.dialeto, ProcessType::ROUTER_CNC);
    const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = c.modo});
    const OpcoesToolpath opcoes{.usinagem = usinagem()};
    const Layout l = chapa_de_router();
    const std::string programa = get_post_processor(std::string_view(c.dialeto))->generate(l, m, &cfg, opcoes);
    const Saida s = rodar(programa);
    ASSERT_EQ(s.status, 0) << "rs274 recusou (ou não está instalado):\n" << programa << "\n" << s.texto;
    if (c.modo != KerfCompensationMode::SOFTWARE) {
      EXPECT_TRUE(std::regex_search(programa, std::regex(R"(G4[12] D\d)"))) << programa;
      continue;
    }

    const ToolPath caminho = gerar_toolpath(l, &m, &cfg, opcoes);
    ASSERT_FALSE(caminho.contornos.empty());
    EXPECT_GT(caminho.total_abas(), 0);
    const auto passes = caminho.profundidades();
    ASSERT_EQ(passes.size(), 2u);
    const double topo = caminho.usinagem->z_topo_da_aba(caminho.espessura_mm);
    ASSERT_LT(passes.back(), topo);
    // The first feed of each pass is the plunge at the contour's first point.
    const std::vector<Movimento> lidos = avancos_retos(s.texto);
    const std::vector<Movimento> esperados = sem_repeticoes(avancos_do_caminho(caminho), true);
    ASSERT_TRUE(std::any_of(esperados.begin(), esperados.end(),
                            [&](const Movimento& mv) { return std::abs(mv.z - topo) < 1e-9; }));
    {
      SCOPED_TRACE("XY: plunges and tab lifts keep the point");
      comparar(sem_repeticoes(lidos, false), sem_repeticoes(esperados, false), false, s.texto);
    }
    {
      SCOPED_TRACE("XYZ: the climbs onto the tabs and the descents back to the pass depth");
      comparar(sem_repeticoes(lidos, true), esperados, true, s.texto);
    }
  }
}


// Part names whose full-width or parenthesised brackets the comment fold turns into "(" and
// ")": the text stays inside its comment, so the controller runs no spindle speed, no feed
// and no move of the name.
TEST_F(Rs274, NomesComParentesesLargosFicamNoComentario) {
  const std::pair<const char*, const char*> nomes[] = {
      {"Tampa\uFF09M3 S9999 G1 X500 Y500 F100\uFF08", "Peça \u2474"},
      {"\uFE59x\uFE5A G0 Z-50", "Peça \u207D2\u207E"},
  };
  for (const char* dialeto : {"GCODE_GENERICO", "MACH3"})
    for (const auto& [flange, tampa] : nomes) {
      SCOPED_TRACE(std::string(dialeto) + " " + flange);
      const Machine m = maquina_de(dialeto, ProcessType::ROUTER_CNC);
      const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::SOFTWARE});
      const OpcoesToolpath opcoes{.usinagem = usinagem()};
      const Layout l = chapa_de_router(flange, tampa);
      const std::string programa = get_post_processor(std::string_view(dialeto))->generate(l, m, &cfg, opcoes);
      const Saida s = rodar(programa);
      ASSERT_EQ(s.status, 0) << programa << "\n" << s.texto;
      EXPECT_EQ(s.texto.find("SET_SPINDLE_SPEED(0, 9999"), std::string::npos) << s.texto;
      EXPECT_EQ(s.texto.find("SET_FEED_RATE(100.0000)"), std::string::npos) << s.texto;
      const ToolPath caminho = gerar_toolpath(l, &m, &cfg, opcoes);
      comparar(sem_repeticoes(avancos_retos(s.texto), true), sem_repeticoes(avancos_do_caminho(caminho), true), true,
               s.texto);
    }
}

// A machine profile whose lines carry every text field, in parenthesised lines and in ";"
// lines, some of them first in their comment.
const std::string PERFIL_COM_CAMPOS_DE_TEXTO = R"toml(
[cabecalho]
linhas = ["G21 G90 G17", "(Projeto {projeto})", "; Projeto {projeto}", "({projeto})", "(Material {material} Maquina {maquina})",
          "({material}|{maquina})", "(Ferramenta {ferramenta_nome})", "T{ferramenta} M6", "S{rpm} M3", "G0 Z{z_seguranca}"]
[corte]
iniciar = ["(Peca {peca})", "({peca})", "(Peca {peca} {instancia} {tipo_contorno})", "; Peca {peca}",
           "(Corte {condicao_corte} {metodo_perfuracao})", "( {condicao_corte})", "G1 Z{z_corte} F{avanco_mergulho}",
           "F{avanco}"]
finalizar_passe = ["G0 Z{z_seguranca}"]
finalizar = ["G0 Z{z_seguranca}"]
[rodape]
linhas = ["G0 Z{z_seguranca}", "M5", "M30"]
)toml";

// Names that would close the comment, with full-width brackets or with line ends, leave no word
// of theirs to the interpreter, which runs only the plan's own moves.
TEST_F(Rs274, ModeloComCamposDeTextoNaoRodaNadaDosNomes) {
  const std::string& perfil = PERFIL_COM_CAMPOS_DE_TEXTO;
  using namespace std::string_literals;
  const std::string nomes[] = {
      "a) G0 Z-99 (b",
      "Tampa\uFF09M3 S9999 G1 X500 Y500 F100\uFF08",
      "Área ; ç \u2014 50% OFF! ~ ? x\rG0 Z-98\nM7\0M8\u0085G1 X500\u2028S9999 (c"s,
  };
  for (const std::string& nome : nomes) {
    SCOPED_TRACE(nome);
    Machine m = maquina_de("NC_TEMPLATE", ProcessType::ROUTER_CNC, {{"template_toml", perfil}});
    m.nome = nome;
    const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::SOFTWARE});
    MachiningConfig u = usinagem();
    u = u.copy([&](MachiningConfigCampos& c) { c.tool = Tool(ToolCampos{.nome = nome, .diametro_mm = 6.0}); });
    const OpcoesToolpath opcoes{
        .nome_projeto = nome,
        .usinagem = u,
        .tabela = TabelaDeCorte({LinhaDeCorte({.material = nome, .espessura_mm = 6.0, .condicao_corte = nome,
                                               .metodo_perfuracao = nome})}),
        .qualidade = QualidadeDeCorte::MEDIA};
    const Layout l = layout(chapa(600, 400, nome, 6.0),
                            {Placement(com_furo(nome, 200, 100, 80, 30, 40, 40), 50, 50),
                             Placement(retangulo(nome, 80, 60), 350, 50).com_abas(std::vector{-4.0})});
    const std::string programa = get_post_processor(std::string_view("NC_TEMPLATE"))->generate(l, m, &cfg, opcoes);
    ASSERT_NE(programa.find("(Peca "), std::string::npos) << programa;
    ASSERT_NE(programa.find("(Corte "), std::string::npos) << programa;
    const Saida s = rodar(programa);
    ASSERT_EQ(s.status, 0) << programa << "\n" << s.texto;
    // The names stand in the comments the interpreter reports, and nowhere else.
    std::string comandos;
    for (const std::string& linha : linhas_de(s.texto))
      if (linha.find("COMMENT(") == std::string::npos) comandos += linha + "\n";
    for (const char* palavra : {"9999", "500.0000", "-99.0000", "-98.0000", "MIST_ON", "FLOOD_ON"})
      EXPECT_EQ(comandos.find(palavra), std::string::npos) << palavra << "\n" << s.texto;
    const ToolPath caminho = gerar_toolpath(l, &m, &cfg, opcoes);
    comparar(sem_repeticoes(avancos_retos(s.texto), true), sem_repeticoes(avancos_do_caminho(caminho), true), true,
             s.texto);
  }
}

// A 64-facet round hole (edges under 1 mm) and a square whose first edge is 2 mm, both
// shorter than the cutter's 3 mm radius: the controller's compensation is entered on a move
// of its own, and the compensated tool never stands on the part, plunges and corners included.
TEST_F(Rs274, CompensacaoDaMaquinaEntraEmContornosDeQualquerForma) {
  Contour circulo;
  for (int i = 0; i < 64; ++i) {
    const double a = 2.0 * 3.14159265358979323846 * i / 64.0;
    circulo.push_back({50.0 + 10.0 * std::cos(a), 50.0 + 10.0 * std::sin(a)});
  }
  const auto flange = Part::criar({.nome = "Flange", .geometry = make_polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                                                              {circulo})});
  // Listed clockwise from (2, 0), as the tool path travels an outer contour: its first edge
  // is the 2 mm to the corner.
  const auto quadrado =
      Part::criar({.nome = "Quadrado", .geometry = make_polygon({{2, 0}, {0, 0}, {0, 80}, {80, 80}, {80, 0}})});
  const Layout l = layout(chapa(600, 400, "", 6.0), {Placement(flange, 50, 50), Placement(quadrado, 300, 50)});
  // Also on beam machines with leads, where the compensation comes in along the lead-in; the
  // register holds half the machine's kerf.
  struct Maquina {
    const char* nome;
    ProcessType tipo;
    double kerf;
    Parametros parametros;
  };
  const Maquina maquinas[] = {
      {"router", ProcessType::ROUTER_CNC, 6.0, {}},
      {"laser com entrada reta", ProcessType::LASER, 0.2,
       {{"lead_in_mm", 4.0}, {"lead_out_mm", 4.0}, {"lead_forma", std::string("reto")}}},
      {"plasma com entrada em arco", ProcessType::PLASMA, 1.5,
       {{"lead_in_mm", 6.0}, {"lead_out_mm", 6.0}, {"lead_forma", std::string("arco")}}},
      {"jato com as entradas automaticas", ProcessType::WATERJET, 0.8, {}},
  };
  auto verificar = [&](const Maquina& maquina, const char* dialeto) {
    SCOPED_TRACE(std::string(dialeto) + " " + maquina.nome);
    const bool router = maquina.tipo == ProcessType::ROUTER_CNC;
    Machine m = maquina_de(dialeto, maquina.tipo, maquina.parametros);
    m.kerf_padrao_mm = maquina.kerf;
    const double raio = maquina.kerf / 2.0;
    const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA});
    const OpcoesToolpath opcoes{.usinagem = router ? std::optional(usinagem()) : std::nullopt};
    const ToolPath caminho = gerar_toolpath(l, &m, &cfg, opcoes);
    ASSERT_EQ(caminho.contornos.size(), 3u);
    const CutContour& q = caminho.contornos.back();
    ASSERT_EQ(q.tem_lead_in(), !router);
    if (router) {
      EXPECT_NEAR(std::hypot(q.pontos[1].x - q.pontos[0].x, q.pontos[1].y - q.pontos[0].y), 2.0, 1e-9);
    }
    const std::string programa =
        para_o_rs274(dialeto, get_post_processor(std::string_view(dialeto))->generate(l, m, &cfg, opcoes));
    const Saida s = rodar(programa, maquina.kerf);
    ASSERT_EQ(s.status, 0) << programa << "\n" << s.texto;
    const std::vector<Movimento> cortes = fins_dos_avancos(s.texto);
    ASSERT_GT(cortes.size(), 64u);
    for (const Movimento& mv : cortes) {
      if (router && mv.z >= 0.0) continue;  // a beam machine cuts at any height
      for (const Placement& p : l.placements) {
        const Polygon material = p.geometry();
        const Point ponto{mv.x, mv.y};
        EXPECT_FALSE(contains_point(material, ponto)) << p.nome() << " em " << mv.x << " " << mv.y;
        EXPECT_GE(boundary_distance(material, ponto), raio - 0.01) << p.nome() << " em " << mv.x << " " << mv.y;
      }
    }
  };
  // The family writes one program but for headers, footers and block numbers: every dialect
  // reads the router's, and the Mach3 program stands for them with leads.
  for (const char* dialeto : {"MACH3", "LINUXCNC", "MACH4", "UCCNC", "CENTROID"}) verificar(maquinas[0], dialeto);
  for (std::size_t k = 1; k + 1 < std::size(maquinas); ++k) verificar(maquinas[k], "MACH3");
  // The industrial dialects enter it the same way under every process they declare.
  for (const char* dialeto : {"FANUC", "SIEMENS_840D"})
    for (const Maquina& maquina : maquinas) verificar(maquina, dialeto);
}

// Every feed the interpreter makes, in order, as points every 0.5 mm or closer: straight
// feeds and the arcs the compensation turns corners with. Rapids only move the start.
std::vector<Movimento> avancos_amostrados(const std::string& saida) {
  const std::regex reta(R"((STRAIGHT_TRAVERSE|STRAIGHT_FEED)\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+),)");
  const std::regex arco(R"(ARC_FEED\(([-0-9.]+), ([-0-9.]+), ([-0-9.]+), ([-0-9.]+), (-?\d+), ([-0-9.]+),)");
  auto numero = [](const std::ssub_match& m) { return ler_numero(m.str()).value_or(NAN); };
  std::vector<Movimento> out;
  Movimento em{0.0, 0.0, 0.0};
  for (const std::string& linha : linhas_de(saida)) {
    std::smatch m;
    if (std::regex_search(linha, m, reta)) {
      const Movimento fim{numero(m[2]), numero(m[3]), numero(m[4])};
      if (m[1] == "STRAIGHT_FEED") {
        const double d = std::hypot(fim.x - em.x, fim.y - em.y, fim.z - em.z);
        const int k = std::max(1, static_cast<int>(std::ceil(d / 0.5)));
        for (int i = 0; i <= k; ++i) {
          const double t = static_cast<double>(i) / k;
          out.push_back({em.x + (fim.x - em.x) * t, em.y + (fim.y - em.y) * t, em.z + (fim.z - em.z) * t});
        }
      }
      em = fim;
    } else if (std::regex_search(linha, m, arco)) {
      const Movimento fim{numero(m[1]), numero(m[2]), numero(m[6])};
      const double cx = numero(m[3]), cy = numero(m[4]);
      const double raio = std::hypot(em.x - cx, em.y - cy);
      const double a0 = std::atan2(em.y - cy, em.x - cx);
      double varredura = std::atan2(fim.y - cy, fim.x - cx) - a0;
      const double volta = 2.0 * 3.14159265358979323846;
      if (numero(m[5]) > 0) {
        while (varredura <= 0.0) varredura += volta;
      } else {
        while (varredura >= 0.0) varredura -= volta;
      }
      const int k = std::max(1, static_cast<int>(std::ceil(std::abs(varredura) * raio / 0.5)));
      for (int i = 0; i <= k; ++i) {
        const double t = static_cast<double>(i) / k;
        out.push_back({cx + raio * std::cos(a0 + varredura * t), cy + raio * std::sin(a0 + varredura * t),
                       em.z + (fim.z - em.z) * t});
      }
      em = fim;
    }
  }
  return out;
}

// How far a point lies from a profile, and where along the profile its nearest point is.
std::pair<double, double> lugar_no_perfil(const std::vector<Ponto>& perfil, const Movimento& q) {
  double melhor = INFINITY, lugar = 0.0, andado = 0.0;
  for (std::size_t i = 0; i + 1 < perfil.size(); ++i) {
    const Ponto a = perfil[i], b = perfil[i + 1];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (len < 1e-12) continue;
    const double t = std::clamp(((q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y)) / (len * len), 0.0, 1.0);
    const double d = std::hypot(a.x + t * (b.x - a.x) - q.x, a.y + t * (b.y - a.y) - q.y);
    if (d < melhor) {
      melhor = d;
      lugar = andado + t * len;
    }
    andado += len;
  }
  return {melhor, lugar};
}

// A 1200 x 600 panel on 18 mm with an 800 x 300 hole, tabs on holes too, cut by the
// controller's compensation, which closes each contour by cutting on along its first edge:
// with a tab placed by hand 20 mm after the outer profile's start, or with the automatic
// tabs, which put one in the first half of both first edges. In one pass, and in three
// with the last two below a thick tab's top: the compensated tool, at a cutter's radius
// from the profile, is never below a tab's top within the tab's span.
TEST_F(Rs274, CompensacaoDaMaquinaFechaOContornoSemCortarAsAbas) {
  struct Abas {
    const char* nome;
    std::optional<std::vector<double>> manuais;
  };
  const Abas abas[] = {{"aba manual", std::vector{20.0}}, {"abas automaticas", std::nullopt}};
  struct Passes {
    int passes;
    double espessura_aba;
  };
  const Passes passes[] = {{1, 1.0}, {3, 10.0}};
  const double raio = 3.0;
  for (const char* dialeto : {"MACH3", "LINUXCNC", "MACH4", "UCCNC", "CENTROID", "FANUC", "SIEMENS_840D"})
    for (const Abas& a : abas)
      for (const Passes& p : passes) {
        SCOPED_TRACE(std::string(dialeto) + " " + a.nome + " " + std::to_string(p.passes) + " passe(s)");
        Placement painel(com_furo("Painel", 1200, 600, 200, 150, 800, 300), 50, 50);
        if (a.manuais) painel = painel.com_abas(*a.manuais);
        const Layout l = layout(chapa(1300, 700, "", 18.0), {painel});
        MachiningConfigCampos u;
        u.tool = Tool(ToolCampos{.nome = "Fresa 6", .diametro_mm = 2.0 * raio});
        u.passes = p.passes;
        u.abas = TabConfig(TabConfigCampos{.ativas = true, .espessura_mm = p.espessura_aba, .em_furos = true});
        const OpcoesToolpath opcoes{.usinagem = MachiningConfig(u)};
        const Machine m = maquina_de(dialeto, ProcessType::ROUTER_CNC);
        const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA});
        const ToolPath caminho = gerar_toolpath(l, &m, &cfg, opcoes);
        ASSERT_EQ(caminho.contornos.size(), 2u);
        for (const CutContour& c : caminho.contornos) {
          ASSERT_FALSE(c.tem_lead_in() || c.tem_lead_out());
          const double meia_aresta = std::hypot(c.pontos[1].x - c.pontos[0].x, c.pontos[1].y - c.pontos[0].y) / 2.0;
          EXPECT_TRUE(std::any_of(c.abas.begin(), c.abas.end(),
                                  [&](const Aba& aba) { return aba.inicio_mm < meia_aresta; }))
              << valor(c.tipo);
        }
        const double topo = caminho.usinagem->z_topo_da_aba(caminho.espessura_mm);
        const std::vector<double> niveis = caminho.profundidades();
        ASSERT_EQ(std::count_if(niveis.begin(), niveis.end(), [&](double z) { return z < topo; }),
                  p.passes == 1 ? 1 : 2);

        const std::string programa =
            para_o_rs274(dialeto, get_post_processor(std::string_view(dialeto))->generate(l, m, &cfg, opcoes));
        const Saida s = rodar(programa, 2.0 * raio);
        ASSERT_EQ(s.status, 0) << programa << "\n" << s.texto;
        int sob_a_aba = 0;
        std::string primeiro;
        const std::vector<Movimento> avancos = avancos_amostrados(s.texto);
        ASSERT_GT(avancos.size(), 1000u);
        std::vector<std::vector<Ponto>> perfis;
        for (const CutContour& c : caminho.contornos) perfis.push_back(c.perfil());
        for (const Movimento& mv : avancos) {
          if (mv.z >= topo - 1e-6) continue;
          for (std::size_t k = 0; k < perfis.size(); ++k) {
            const CutContour& c = caminho.contornos[k];
            const auto [distancia, lugar] = lugar_no_perfil(perfis[k], mv);
            if (distancia > raio + 0.05) continue;
            for (const Aba& aba : c.abas)
              for (const auto& [inicio, fim] : trechos_da_aba(aba, c.comprimento_perfil_mm()))
                if (inicio + 0.05 < lugar && lugar < fim - 0.05 && sob_a_aba++ == 0)
                  primeiro = "(" + texto_plano(mv.x) + ", " + texto_plano(mv.y) + ", " + texto_plano(mv.z) +
                             ") na aba " + texto_plano(aba.inicio_mm) + " do " + std::string(valor(c.tipo));
          }
        }
        EXPECT_EQ(sob_a_aba, 0) << "o primeiro em " << primeiro;
      }
}

// Board commands outside RS-274 that LinuxCNC refuses: RepRapFirmware's CNC mode (M-code
// above 199) and Marlin's motor enable and release. Only these lines are taken out.
const std::set<std::string> FORA_DO_RS274{"M453 ; modo CNC", "M17 ; habilita os motores", "M18 ; libera os motores"};

std::string sem_comandos_de_placa(const std::string& programa, int& tirados) {
  std::string out;
  for (const std::string& linha : linhas_de(programa)) {
    if (FORA_DO_RS274.count(linha)) {
      ++tirados;
      continue;
    }
    out += linha + "\n";
  }
  return out;
}

MachiningConfig micro_juncoes() {
  MachiningConfigCampos c;
  c.apenas_abas = true;
  c.abas = TabConfig(TabConfigCampos{.ativas = true, .comprimento_mm = 8.0});
  return MachiningConfig(c);
}

struct CasoDeFirmware {
  const char* dialeto;
  ProcessType tipo;
  Parametros p;
  int tirados;  // board lines taken out before reading
};

class FirmwareNoRs274 : public Rs274, public ::testing::WithParamInterface<CasoDeFirmware> {};

TEST_P(FirmwareNoRs274, ProgramaPassaNoInterpretadorSemPalavraDeCompensacao) {
  const CasoDeFirmware& c = GetParam();
  const Machine m = maquina_de(c.dialeto, c.tipo, c.p);
  const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA});
  const OpcoesToolpath opcoes{.usinagem = c.tipo == ProcessType::LASER ? std::optional(micro_juncoes()) : std::nullopt};
  const std::string programa = get_post_processor(std::string_view(c.dialeto))->generate(chapa_de_router(), m, &cfg, opcoes);
  int tirados = 0;
  const std::string lido = sem_comandos_de_placa(programa, tirados);
  EXPECT_EQ(tirados, c.tirados);
  const Saida s = rodar(lido);
  ASSERT_EQ(s.status, 0) << "rs274 recusou (ou não está instalado):\n" << programa << "\n" << s.texto;
  EXPECT_NE(s.texto.find("STRAIGHT_FEED"), std::string::npos);
  // The interpreter takes a compensation word without a complaint; none may be there.
  std::string palavras;
  for (const std::string& linha : linhas_de(programa))
    palavras += std::regex_replace(linha, std::regex(R"(;.*|\([^)]*\))"), "") + "\n";
  EXPECT_FALSE(std::regex_search(palavras, std::regex("G4[12]"))) << programa;
}

const Parametros FACA_TANGENCIAL{{"canto_faca", std::string("levantar")}, {"passes_faca", std::int64_t{2}}};

INSTANTIATE_TEST_SUITE_P(
    Dialetos, FirmwareNoRs274,
    ::testing::Values(
        CasoDeFirmware{"GRBL", ProcessType::LASER, {{"pierce_delay_s", 0.3}}, 0},
        CasoDeFirmware{"GRBL", ProcessType::ROUTER_CNC, {}, 0}, CasoDeFirmware{"JTECH", ProcessType::LASER, {}, 0},
        CasoDeFirmware{"RRF", ProcessType::LASER, {}, 1},
        CasoDeFirmware{"RRF", ProcessType::ROUTER_CNC, {{"passes", std::int64_t{2}}}, 1},
        CasoDeFirmware{"SMOOTHIEWARE", ProcessType::LASER, {}, 0},
        CasoDeFirmware{"SMOOTHIEWARE", ProcessType::ROUTER_CNC, {}, 0},
        CasoDeFirmware{"MARLIN_LASER", ProcessType::LASER, {}, 2},
        CasoDeFirmware{"NCSTUDIO", ProcessType::ROUTER_CNC,
                       {{"passes", std::int64_t{2}}, {"pausa_entre_passes", true}}, 0},
        CasoDeFirmware{"FACA_GCODE", ProcessType::KNIFE, FACA_TANGENCIAL, 0},
        CasoDeFirmware{"NC_TEMPLATE", ProcessType::LASER, {{"arquivo_template", std::string("grbl_laser")}}, 0},
        CasoDeFirmware{"NC_TEMPLATE", ProcessType::ROUTER_CNC,
                       {{"arquivo_template", std::string("linuxcnc_router")}, {"passes", std::int64_t{2}}}, 0}),
    [](const ::testing::TestParamInfo<CasoDeFirmware>& info) {
      std::string nome = std::string(info.param.dialeto) + "_" + std::string(valor(info.param.tipo));
      if (info.param.dialeto == std::string("NC_TEMPLATE"))
        nome += "_" + std::to_string(info.index);
      return nome;
    });

// Every dialect LinuxCNC's interpreter reads, each under a process it serves (the plasma one
// without the height-control codes the interpreter does not know).
struct DialetoLido {
  const char* dialeto;
  ProcessType tipo;
  Parametros p;
};

void PrintTo(const DialetoLido& d, std::ostream* os) { *os << d.dialeto << " " << valor(d.tipo); }

class NomesDeComentarioAtivoNoRs274 : public Rs274, public ::testing::WithParamInterface<DialetoLido> {};

// A job whose part, project, material, machine and tool names, cut-chart notes and machine
// notes all hold a name by which a comment gives LinuxCNC an order, or a name longer than its
// line: the interpreter reads the whole program, prints nothing but its canonical calls,
// shows no message, opens no log and no file, runs no Python, and cuts every contour to its end.
TEST_P(NomesDeComentarioAtivoNoRs274, NenhumNomeViraOrdemETodaPecaECortada) {
  const DialetoLido& c = GetParam();
  const std::regex chamada(R"(\s*\d+ N[.0-9 ]{5} [A-Z0-9_]+\(.*\))");
  for (const std::string& nome : NOMES_DE_COMENTARIO_ATIVO()) {
    SCOPED_TRACE(nome.substr(0, 20));
    Machine m = maquina_de(c.dialeto, c.tipo, c.p);
    m.nome = nome;
    m.observacoes_mcodes_proprietarios = nome;
    const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::SOFTWARE});
    std::optional<MachiningConfig> u;
    if (c.tipo == ProcessType::ROUTER_CNC)
      u = usinagem().copy(
          [&](MachiningConfigCampos& campos) { campos.tool = Tool(ToolCampos{.nome = nome, .diametro_mm = 6.0}); });
    const OpcoesToolpath opcoes{
        .nome_projeto = nome,
        .usinagem = u,
        .tabela = TabelaDeCorte({LinhaDeCorte({.material = nome, .espessura_mm = 6.0, .condicao_corte = nome,
                                               .metodo_perfuracao = nome, .observacao = nome})}),
        .qualidade = QualidadeDeCorte::MEDIA};
    const Layout l = chapa_de_router(nome, nome, nome);
    int tirados = 0;
    const std::string programa = sem_comandos_de_placa(
        para_o_rs274(c.dialeto, get_post_processor(std::string_view(c.dialeto))->generate(l, m, &cfg, opcoes)),
        tirados);
    ASSERT_NE(minusculas(programa).find("tabela de corte: "), std::string::npos) << programa;
    const Saida s = rodar(programa);
    ASSERT_EQ(s.status, 0) << programa << "\n" << s.texto;
    for (const std::string& linha : linhas_de(s.texto))
      if (!linha.empty()) {
        EXPECT_TRUE(std::regex_match(linha, chamada)) << linha;
      }
    for (const char* ordem : {"MESSAGE(", " LOG(", "LOGOPEN(", "LOGAPPEND(", "LOGCLOSE("})
      EXPECT_EQ(s.texto.find(ordem), std::string::npos) << ordem << "\n" << s.texto;
    EXPECT_NE(s.texto.find("PROGRAM_END()"), std::string::npos) << s.texto;
    const std::vector<Movimento> fins = fins_dos_avancos(s.texto);
    const ToolPath caminho = gerar_toolpath(l, &m, &cfg, opcoes);
    ASSERT_EQ(caminho.contornos.size(), 3u);
    for (const CutContour& contorno : caminho.contornos) {
      const Ponto fim = contorno.pontos.back();
      EXPECT_TRUE(std::any_of(fins.begin(), fins.end(), [&](const Movimento& mv) {
        return std::abs(mv.x - fim.x) < 1e-3 && std::abs(mv.y - fim.y) < 1e-3;
      })) << contorno.peca.substr(0, 20) << " " << valor(contorno.tipo) << " sem corte até " << fim.x << " " << fim.y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dialetos, NomesDeComentarioAtivoNoRs274,
    ::testing::Values(DialetoLido{"GCODE_GENERICO", ProcessType::ROUTER_CNC, {}},
                      DialetoLido{"MACH3", ProcessType::ROUTER_CNC, {}}, DialetoLido{"LINUXCNC", ProcessType::ROUTER_CNC, {}},
                      DialetoLido{"MACH4", ProcessType::ROUTER_CNC, {}}, DialetoLido{"UCCNC", ProcessType::ROUTER_CNC, {}},
                      DialetoLido{"CENTROID", ProcessType::ROUTER_CNC, {}}, DialetoLido{"MACH3", ProcessType::LASER, {}},
                      DialetoLido{"FANUC", ProcessType::ROUTER_CNC, {}},
                      DialetoLido{"SIEMENS_840D", ProcessType::ROUTER_CNC, {}},
                      DialetoLido{"NCSTUDIO", ProcessType::ROUTER_CNC, {}},
                      DialetoLido{"WEIHONG", ProcessType::ROUTER_CNC, {}},
                      DialetoLido{"PLASMA_GENERICO", ProcessType::PLASMA, {{"usar_thc", false}}},
                      DialetoLido{"DSP_PLASMA", ProcessType::PLASMA, {}},
                      DialetoLido{"GRBL", ProcessType::LASER, {}}, DialetoLido{"GRBL_HAL", ProcessType::LASER, {}},
                      DialetoLido{"FLUIDNC", ProcessType::LASER, {}}, DialetoLido{"GRBL_ESP32", ProcessType::LASER, {}},
                      DialetoLido{"JTECH", ProcessType::LASER, {}}, DialetoLido{"GRBL", ProcessType::ROUTER_CNC, {}},
                      DialetoLido{"SMOOTHIEWARE", ProcessType::LASER, {}},
                      DialetoLido{"MARLIN_LASER", ProcessType::LASER, {}}, DialetoLido{"RRF", ProcessType::LASER, {}},
                      DialetoLido{"RRF", ProcessType::ROUTER_CNC, {}},
                      DialetoLido{"FACA_GCODE", ProcessType::KNIFE, {}},
                      DialetoLido{"NC_TEMPLATE", ProcessType::ROUTER_CNC,
                                  {{"arquivo_template", std::string("linuxcnc_router")}}},
                      DialetoLido{"NC_TEMPLATE", ProcessType::LASER, {{"arquivo_template", std::string("grbl_laser")}}},
                      DialetoLido{"NC_TEMPLATE", ProcessType::PLASMA, {{"arquivo_template", std::string("plasma_basico")}}},
                      DialetoLido{"NC_TEMPLATE", ProcessType::ROUTER_CNC, {{"template_toml", PERFIL_COM_CAMPOS_DE_TEXTO}}}),
    [](const ::testing::TestParamInfo<DialetoLido>& info) {
      return std::string(info.param.dialeto) + "_" + std::string(valor(info.param.tipo)) + "_" + std::to_string(info.index);
    });

// The dialects that write the controller's compensation, on every process they declare,
// cut the four parts under it: the compensated tool's edge, as LinuxCNC runs the program,
// enters no part by more than the tool path's chord tolerance, leads and corners included.
class CompensacaoDaMaquinaNoRs274 : public Rs274, public ::testing::WithParamInterface<DialetoLido> {};

TEST_P(CompensacaoDaMaquinaNoRs274, FerramentaCompensadaNaoEntraEmPeca) {
  const DialetoLido& c = GetParam();
  const Machine m = maquina_do_processo(c.dialeto, c.tipo);
  const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA});
  const OpcoesToolpath opcoes{.usinagem = c.tipo == ProcessType::ROUTER_CNC ? std::optional(fresa()) : std::nullopt};
  const Layout l = quatro_pecas();
  const double kerf = gerar_toolpath(l, &m, &cfg, opcoes).kerf_mm;
  const std::string programa =
      para_o_rs274(c.dialeto, get_post_processor(std::string_view(c.dialeto))->generate(l, m, &cfg, opcoes));
  const Saida s = rodar(programa, kerf);
  ASSERT_EQ(s.status, 0) << programa << "\n" << s.texto;
  EXPECT_NE(s.texto.find("PROGRAM_END()"), std::string::npos);
  const Entrada e = maior_entrada(avancos_do_rs274(s.texto), l.placements, kerf / 2.0, c.tipo == ProcessType::ROUTER_CNC);
  EXPECT_GT(e.profundidade, -INFINITY);
  EXPECT_LE(e.profundidade, tolerancia_de_arco(kerf) + 0.005) << e.onde << "\n" << programa;
}

std::vector<DialetoLido> dialetos_que_compensam() {
  using P = ProcessType;
  std::vector<DialetoLido> out;
  for (const char* d : {"FANUC", "SIEMENS_840D"})
    for (P p : {P::LASER, P::PLASMA, P::ROUTER_CNC, P::WATERJET}) out.push_back({d, p, {}});
  for (const char* d : {"MACH3", "LINUXCNC", "MACH4", "UCCNC", "CENTROID"})
    for (P p : {P::ROUTER_CNC, P::LASER, P::PLASMA}) out.push_back({d, p, {}});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Dialetos, CompensacaoDaMaquinaNoRs274, ::testing::ValuesIn(dialetos_que_compensam()),
                         [](const ::testing::TestParamInfo<DialetoLido>& info) {
                           return std::string(info.param.dialeto) + "_" + std::string(valor(info.param.tipo));
                         });

// A plate with a 10 mm hole, a 4 mm hole, a 4 x 20 slot and a 4 mm notch in its edge, under a
// 6 mm cutter: in either compensation mode the program cuts the plate and its 10 mm hole
// only, LinuxCNC reads it to its end, the cutter never enters the plate, and the header says
// what the tool path's warnings say, naming the plate and what it loses.
TEST_F(Rs274, FuroERasgoMaisEstreitosQueAFresaFicamForaComAviso) {
  const PartPtr placa = Part::criar(
      {.nome = "Placa",
       .geometry = make_polygon({{0, 0}, {100, 0}, {100, 60}, {52, 60}, {52, 45}, {48, 45}, {48, 60}, {0, 60}},
                                {circulo(20, 30, 5), circulo(75, 30, 2), {{40, 10}, {44, 10}, {44, 30}, {40, 30}}})});
  const Layout l = layout(chapa(300, 200, "", 6.0), {Placement(placa, 50, 50)});
  const OpcoesToolpath opcoes{.usinagem = fresa()};
  for (const char* dialeto : {"MACH3", "FANUC", "GCODE_GENERICO"})
    for (KerfCompensationMode modo : {KerfCompensationMode::SOFTWARE, KerfCompensationMode::MAQUINA}) {
      SCOPED_TRACE(std::string(dialeto) + " " + std::string(valor(modo)));
      const Machine m = maquina_do_processo(dialeto, ProcessType::ROUTER_CNC);
      const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = modo});
      const ToolPath caminho = gerar_toolpath(l, &m, &cfg, opcoes);
      ASSERT_EQ(caminho.contornos.size(), 2u);
      EXPECT_EQ(caminho.contornos[0].tipo, TipoContorno::FURO);
      EXPECT_NEAR(caminho.contornos[0].area_mm2, modo == KerfCompensationMode::MAQUINA ? 78.0 : 12.5, 0.5);

      // The tool path alone names what the cutter loses; the job's warnings leave it to it.
      for (const std::string& a : avisos_de_processo({l}, &m, &cfg, &*opcoes.usinagem))
        EXPECT_EQ(a.find("mais estreito"), std::string::npos) << a;
      const std::vector<std::string>& avisos = caminho.avisos;
      const auto aviso = std::find_if(avisos.begin(), avisos.end(), [](const std::string& a) {
        return a.rfind("A peça 'Placa' tem 3 detalhes", 0) == 0;
      });
      ASSERT_NE(aviso, avisos.end());
      for (const char* detalhe :
           {"furo de 4 mm em X75 Y30", "rasgo de 4 mm em X42 Y20", "rasgo de 4 mm no contorno externo"})
        EXPECT_NE(aviso->find(detalhe), std::string::npos) << detalhe << "\n" << *aviso;
      EXPECT_EQ(caminho.avisos.size(), 1u);

      const std::string escrito = get_post_processor(std::string_view(dialeto))->generate(l, m, &cfg, opcoes);
      EXPECT_EQ(vezes(comparavel(comentarios(escrito)), comparavel(*aviso)), 1) << escrito;
      EXPECT_EQ(vezes(comparavel(escrito), "contornos: 2 "), 1) << escrito;
      const std::string programa = para_o_rs274(dialeto, escrito);
      const Saida s = rodar(programa, 6.0);
      ASSERT_EQ(s.status, 0) << programa << "\n" << s.texto;
      EXPECT_NE(s.texto.find("PROGRAM_END()"), std::string::npos);
      // The generic dialect writes no compensation: under the controller's it runs on the line.
      if (modo == KerfCompensationMode::MAQUINA && dialeto == std::string("GCODE_GENERICO")) continue;
      const Entrada e = maior_entrada(avancos_do_rs274(s.texto), l.placements, 3.0, true);
      EXPECT_LE(e.profundidade, tolerancia_de_arco(6.0) + 0.005) << e.onde << "\n" << programa;
    }
}

// Fifteen plasma parts one kerf apart, cut by the controller's compensation: no lead, as the
// controller runs it (half the kerf to its left), brings the torch's edge into another part;
// the parts on the rim still get theirs, into the free sheet.
TEST_F(Rs274, CompensacaoDaMaquinaNaoLevaAEntradaParaOutraPeca) {
  const double kerf = 1.5;
  std::vector<Placement> pecas;
  for (int i = 0; i < 15; ++i)
    pecas.emplace_back(retangulo("Flange", 60, 40), 30 + (i % 5) * (60 + kerf), 30 + (i / 5) * (40 + kerf), 0.0, i);
  const Layout l = layout(chapa(30 + 5 * 61.5 + 30, 30 + 3 * 41.5 + 30, "", 6.0), pecas);
  for (const char* forma : {"arco", "reto"}) {
    SCOPED_TRACE(forma);
    const Machine m = maquina_do_processo("MACH3", ProcessType::PLASMA, {{"lead_forma", std::string(forma)}});
    const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA});
    const ToolPath caminho = gerar_toolpath(l, &m, &cfg);
    ASSERT_EQ(caminho.kerf_mm, kerf);
    EXPECT_GT(std::count_if(caminho.contornos.begin(), caminho.contornos.end(),
                            [](const CutContour& c) { return c.tem_lead_in(); }),
              0);
    const std::string programa = get_post_processor(std::string_view("MACH3"))->generate(l, m, &cfg);
    const Saida s = rodar(programa, kerf);
    ASSERT_EQ(s.status, 0) << programa << "\n" << s.texto;
    const Entrada e = maior_entrada(avancos_do_rs274(s.texto), l.placements, kerf / 2.0, false);
    EXPECT_LE(e.profundidade, tolerancia_de_arco(kerf) + 0.005) << e.onde << "\n" << programa;
  }
}

// A plate with a 6 mm slot, a 40 x 30 hole and a 30 mm round hole, cut by a plasma's
// compensation at a 4 mm kerf with 8 mm leads, straight and arced: the beam, as LinuxCNC runs
// each lead half the kerf to its left, never enters its own plate (a lead across the slot
// would reach the far wall; a straight one into the round hole would meet the bending
// profile inside the plate), while the outer contour and the wide hole keep their leads.
TEST_F(Rs274, CompensacaoDaMaquinaNaoLevaAEntradaParaDentroDaPropriaPeca) {
  const double kerf = 4.0;
  const PartPtr placa = Part::criar({.nome = "Placa",
                                     .geometry = make_polygon({{0, 0}, {180, 0}, {180, 80}, {0, 80}},
                                                              {{{20, 20}, {26, 20}, {26, 60}, {20, 60}},
                                                               {{60, 25}, {100, 25}, {100, 55}, {60, 55}},
                                                               circulo(140, 40, 15)})});
  const Layout l = layout(chapa(300, 200, "", 6.0), {Placement(placa, 60, 60)});
  for (const char* dialeto : {"MACH3", "FANUC"})
    for (const std::string forma : {"reto", "arco"}) {
      SCOPED_TRACE(std::string(dialeto) + " " + forma);
      Machine m = maquina_do_processo(dialeto, ProcessType::PLASMA,
                                      {{"lead_in_mm", 8.0}, {"lead_out_mm", 8.0}, {"lead_forma", forma}});
      m.kerf_padrao_mm = kerf;
      const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA});
      const ToolPath caminho = gerar_toolpath(l, &m, &cfg);
      ASSERT_EQ(caminho.contornos.size(), 4u);
      EXPECT_TRUE(caminho.contornos[1].tem_lead_in());                 // the wide hole
      EXPECT_TRUE(caminho.contornos[3].tem_lead_in());                 // the outer contour
      const std::string programa = para_o_rs274(dialeto, get_post_processor(std::string_view(dialeto))->generate(l, m, &cfg));
      const Saida s = rodar(programa, kerf);
      ASSERT_EQ(s.status, 0) << programa << "\n" << s.texto;
      const Entrada e = maior_entrada(avancos_do_rs274(s.texto), l.placements, kerf / 2.0, false);
      EXPECT_LE(e.profundidade, tolerancia_de_arco(kerf) + 0.005) << e.onde << "\n" << programa;
    }
}

}  // namespace
}  // namespace ravelin
