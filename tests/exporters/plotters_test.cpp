// The plotter writers: units, tool, speed, force, passes and lifts in HPGL, GP-GL and DMPL,
// one file per sheet or one for all, and an HPGL file read back by hp2xx.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <regex>

#include "core/numeros.h"
#include "exporters/exporters.h"
#include "exporters/gcode/faca.h"
#include "exporters/knife.h"
#include "exporters/plotters.h"
#include "exporters/toolpath_geracao.h"
#include "gcode_fixture.h"
#include "../core/programa_externo.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using namespace teste;

// The commands of a program: lines, or the ETX-ended commands of GP-GL.
std::vector<std::string> comandos(const std::string& programa) {
  // Separators are dropped, but a '\r' would stay in its command. Comparisons such as "IN;"
  // therefore also show that the generated text ends its lines with '\n' alone, unlike the file
  // written to disk.
  std::vector<std::string> out;
  std::string atual;
  for (char c : programa) {
    if (c == '\n' || c == ETX) {
      out.push_back(atual);
      atual.clear();
    } else {
      atual += c;
    }
  }
  // A last command with no terminator is kept, so a program that ends without one loses nothing.
  if (!atual.empty()) out.push_back(atual);
  return out;
}

// Generates one sheet in memory and returns the commands of the first file. A null machine leaves
// the context without one; at(0) and std::get throw if there is no file or its content is not
// text.
std::vector<std::string> gerar(PlotterExporter& e, const Machine* m, const Layout& l = um_retangulo()) {
  ExportContext contexto;
  if (m) contexto.machine = std::make_shared<Machine>(*m);
  // Kerf compensation is off, so the coordinates in the program are those of the part, give or
  // take what the knife adds.
  contexto.config = NestingConfig({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::NENHUMA});
  const auto arquivos = e.gerar({l}, contexto);
  return comandos(std::get<std::string>(arquivos.at(0).second));
}

Machine faca(Parametros p = {}) { return maquina(ProcessType::KNIFE, 0.0, std::move(p)); }

// One hand-made contour: (10, 20), (30, 20), (30, 40), (10, 40) mm and back.
ToolPath um_contorno(std::set<int> elevacoes = {}) {
  ToolPath t;
  CutContour c;
  // Passed straight to `programa`, this contour does not go through the tool path generation, so
  // the expected coordinates hold no swivel or overcut. `elevacoes` holds indices into these
  // points; 4 is the return to the start.
  c.pontos = {{10, 20}, {30, 20}, {30, 40}, {10, 40}, {10, 20}};
  c.elevacoes = std::move(elevacoes);
  t.contornos.push_back(c);
  return t;
}

TEST(Plotters, VelocidadeArredondadaParaOPlotter) {
  struct Caso {
    Parametros p;
    double corte_mm_min;
    const char* hpgl;
    const char* gpgl;
  };
  // The knife speed is in cm/s; without it the cutting speed in mm/min is divided by 600. 2100
  // gives 3.5 and 1500 gives 2.5, which round to the even 4 and 2. 150 is held to 110 in HPGL and
  // 100 in GP-GL, and 0.4 is raised to 1.
  const Caso casos[] = {
      {{{"velocidade_faca_cm_s", std::int64_t{150}}}, 1500, "VS110;", "!100"},
      {{{"velocidade_faca_cm_s", 0.4}}, 1500, "VS1;", "!1"},
      {{}, 2100, "VS4;", "!4"},
      {{}, 1500, "VS2;", "!2"},
  };
  for (const auto& c : casos) {
    Machine m = faca(c.p);
    m.velocidade_corte_mm_min = c.corte_mm_min;
    HPGLExporter hpgl;
    GPGLExporter gpgl;
    EXPECT_TRUE(tem(gerar(hpgl, &m), c.hpgl)) << c.hpgl;
    EXPECT_TRUE(tem(gerar(gpgl, &m), c.gpgl)) << c.gpgl;
  }
  // A cutting speed of zero, or no machine at all, yields no speed rather than the minimum of 1.
  Machine parada = faca();
  parada.velocidade_corte_mm_min = 0;
  EXPECT_FALSE(velocidade_de_plotter(&parada, std::nullopt, 110));
  EXPECT_FALSE(velocidade_de_plotter(nullptr, std::nullopt, 110));
}

TEST(Plotters, PlotterDeCanetaUsaSuaCanetaEOContornoComoEsta) {
  // A router draws no leads: the outline is the rectangle itself.
  Machine laser = maquina(ProcessType::ROUTER_CNC, 0.0, {{"caneta_hpgl", std::int64_t{3}}, {"forca_faca", std::int64_t{80}},
                                                        {"passes_faca", std::int64_t{3}}});
  HPGLExporter hpgl;
  const auto c = gerar(hpgl, &laser);
  // The pen comes from caneta_hpgl.
  EXPECT_EQ(std::vector<std::string>(c.begin(), c.begin() + 4),
            (std::vector<std::string>{"IN;", "SP3;", "PA;", "VS2;"}));
  // The machine is not a knife, so its knife parameters have no effect: no force command despite
  // the 80, and a single pen-down run despite the 3 passes.
  EXPECT_EQ(std::count_if(c.begin(), c.end(), [](const std::string& s) { return s.rfind("FS", 0) == 0; }), 0);
  EXPECT_EQ(std::count_if(c.begin(), c.end(), [](const std::string& s) { return s.rfind("PD", 0) == 0; }), 1);
  // An HPGL unit is 0.025 mm: 400 is 10 mm, 2400 is 60 and 4400 is 110. The outline starts at its
  // top left corner, runs clockwise in one command and closes on its first point.
  EXPECT_TRUE(tem(c, "PU400,2400;"));
  EXPECT_TRUE(tem(c, "PD4400,2400,4400,400,400,400,400,2400;"));
  // The closing order matters: the pen is raised before the move to the origin, so that move draws
  // nothing, and is put away after it.
  EXPECT_EQ(std::vector<std::string>(c.end() - 4, c.end()),
            (std::vector<std::string>{"PU;", "PU0,0;", "SP0;", "IN;"}));
  // A pen of zero or a text that is no number falls back to pen 1; the knife's tool number, in
  // contrast, may be 0.
  for (const ValorParametro& caneta : {ValorParametro(std::int64_t{0}), ValorParametro(std::string("")),
                                       ValorParametro(std::string("x"))}) {
    laser.parametros.definir("caneta_hpgl", caneta);
    EXPECT_EQ(gerar(hpgl, &laser)[1], "SP1;");
  }
}

TEST(Plotters, FerramentaForcaEOffsetDeCadaFormato) {
  HPGLExporter hpgl;
  GPGLExporter gpgl;
  DMPLExporter dmpl;
  // Tool 0 is treated differently by each format: HPGL writes it, GP-GL raises it to 1 and DMPL
  // leaves the tool command out. A force of 0.6 is rounded to 1.
  const Machine zero = faca({{"ferramenta_faca", std::int64_t{0}}, {"forca_faca", 0.6}});
  EXPECT_EQ(gerar(hpgl, &zero)[1], "SP0;");
  EXPECT_TRUE(tem(gerar(hpgl, &zero), "FS1;"));
  EXPECT_EQ(gerar(gpgl, &zero)[0], "J1");
  EXPECT_TRUE(tem(gerar(gpgl, &zero), "FX1"));
  for (const auto& cmd : gerar(dmpl, &zero)) EXPECT_NE(cmd.rfind("EC", 0), 0u) << cmd;
  const Machine dois = faca({{"ferramenta_faca", std::int64_t{2}}});
  EXPECT_TRUE(tem(gerar(dmpl, &dois), "EC2"));

  struct Caso {
    const char* canto;
    const char* fc;
  };
  // The blade offset is handed to the cutter when the path leaves the corners to it ("nenhum").
  // With the other two the path already deals with the corners, and FC0 keeps the offset from
  // being applied twice.
  for (const Caso& c : {Caso{"nenhum", "FC5"}, Caso{"arraste", "FC0"}, Caso{"levantar", "FC0"}}) {
    const Machine m = faca({{"canto_faca", std::string(c.canto)}, {"offset_lamina_mm", 0.25}});
    EXPECT_TRUE(tem(gerar(gpgl, &m), c.fc)) << c.canto;
  }
}

TEST(Plotters, UnidadesEOrdemDosEixos) {
  GPGLExporter gpgl;
  DMPLExporter dmpl;
  HPGLExporter hpgl;
  const Machine padrao = faca();
  // Index 4 is the first move, after four setup commands. (10, 20) mm in units of 0.05 mm is 200,
  // 400, and GP-GL puts y first unless told otherwise.
  EXPECT_EQ(comandos(gpgl.programa(um_contorno(), &padrao))[4], "M400,200");
  const Machine sem_troca = faca({{"gpgl_inverter_eixos", false}});
  EXPECT_EQ(comandos(gpgl.programa(um_contorno(), &sem_troca))[4], "M200,400");
  const Machine decimo = faca({{"unidade_gpgl_mm", 0.1}, {"gpgl_inverter_eixos", false}});
  EXPECT_EQ(comandos(gpgl.programa(um_contorno(), &decimo))[4], "M100,200");
  // A unit that is no number falls back to 0.05 mm, so the result equals that of the machine
  // without one.
  const Machine ruim = faca({{"unidade_gpgl_mm", std::string("abc")}, {"gpgl_inverter_eixos", false}});
  EXPECT_EQ(comandos(gpgl.programa(um_contorno(), &ruim))[4], "M200,400");

  ToolPath dez_mm;
  dez_mm.contornos.push_back(CutContour{.pontos = {{10, 0}, {0.0125, 10}}});
  // The default DMPL unit is 0.0254 mm: 10 / 0.0254 = 393.7, written as 394, and 0.0125 mm is 0.49
  // of a unit, written as 0. With a unit of 0.025 mm the same 10 mm becomes 400.
  EXPECT_TRUE(tem(comandos(dmpl.programa(dez_mm, &padrao)), "U394,0"));
  EXPECT_TRUE(tem(comandos(dmpl.programa(dez_mm, &padrao)), "D0,394"));
  const Machine metrico = faca({{"unidade_dmpl_mm", 0.025}});
  EXPECT_TRUE(tem(comandos(dmpl.programa(dez_mm, &metrico)), "U400,0"));
  EXPECT_TRUE(tem(comandos(hpgl.programa(dez_mm, nullptr)), "PD0,400;"));  // 0.0125 mm is half a unit: even
}

TEST(Plotters, LevantarDivideOCaminhoEmCadaPasse) {
  const Machine m = faca({{"passes_faca", std::int64_t{2}}});
  HPGLExporter hpgl;
  const auto c = comandos(hpgl.programa(um_contorno({2, 4}), &m));
  // Points 2 and 4 are reached with the blade up, the other two with it down. The last lift ends
  // on the starting point, so the second pass begins there without another move.
  const std::vector<std::string> passe{"PD1200,800;", "PU1200,1600;", "PD400,1600;", "PU400,800;"};
  std::vector<std::string> esperado{"PU400,800;"};
  for (int i = 0; i < 2; ++i) esperado.insert(esperado.end(), passe.begin(), passe.end());
  esperado.push_back("PU;");
  const auto inicio = std::find(c.begin(), c.end(), "PU400,800;");
  ASSERT_NE(inicio, c.end());
  EXPECT_EQ(std::vector<std::string>(inicio, inicio + static_cast<std::ptrdiff_t>(esperado.size())), esperado);

  DMPLExporter dmpl;
  // With a single lift at point 4, the three points before it go into one pen-down command. The
  // start is then visited three times with the blade up: once to begin and once at the end of each
  // of the two passes.
  const auto d = comandos(dmpl.programa(um_contorno({4}), &m));
  EXPECT_EQ(std::count(d.begin(), d.end(), "D1181,787,1181,1575,394,1575"), 2);
  EXPECT_EQ(std::count(d.begin(), d.end(), "U394,787"), 3);
}

// The points a plotter's blade stands on while it is down, in mm: where it comes down and
// every point it is drawn to. Commands of the `acima` and `abaixo` prefixes move it up and
// down; a pair is (x, y), or (y, x) when `invertido`.
std::vector<Ponto> pontos_cortados(const std::vector<std::string>& programa, std::string_view acima,
                                   std::string_view abaixo, double unidade, bool invertido) {
  // `aqui` stays empty until the first move, and `desceu` remembers whether the previous move was
  // made with the blade down.
  std::vector<Ponto> out;
  std::optional<Ponto> aqui;
  bool desceu = false;
  for (std::string c : programa) {
    if (!c.empty() && c.back() == ';') c.pop_back();
    // One prefix must not begin the other, or a move would be taken for its opposite; PU/PD, M/D
    // and U/D meet this.
    const bool desce = c.rfind(abaixo, 0) == 0;
    const std::size_t prefixo = desce ? abaixo.size() : acima.size();
    // Commands without a digit right after the prefix, such as "PU;", are skipped. A minus sign is
    // no digit either, so the drawings read here must stay at positive coordinates. The cast is
    // needed because isdigit is undefined for negative char values.
    if ((!desce && c.rfind(acima, 0) != 0) || c.size() <= prefixo ||
        !std::isdigit(static_cast<unsigned char>(c[prefixo])))
      continue;
    // When the blade goes down it first touches the point where the last raised move left it,
    // which the pen-down command itself does not list.
    if (desce && !desceu && aqui) out.push_back(*aqui);
    desceu = desce;
    std::vector<double> v;
    for (std::size_t i = prefixo; i < c.size();) {
      // After the last number find returns npos, and min turns that into the end of the text; `i`
      // then passes the size and the loop ends.
      const std::size_t fim = std::min(c.find(',', i), c.size());
      v.push_back(ler_numero(std::string_view(c).substr(i, fim - i)).value() * unidade);
      i = fim + 1;
    }
    // One command may carry many points: "PD4400,2400,4400,400" gives two. The blade's position
    // ends on the last of them.
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
      aqui = invertido ? Ponto{v[i + 1], v[i]} : Ponto{v[i], v[i + 1]};
      if (desce) out.push_back(*aqui);
    }
  }
  return out;
}

// The knife G-code's points at the blade's depth.
std::vector<Ponto> pontos_cortados_em_gcode(const std::string& programa) {
  // The first pattern takes moves in X and Y with an optional Z, the second moves in Z alone,
  // whatever follows the number. Other lines change neither position nor depth.
  static const std::regex movimento(R"(^G[01] X(\S+) Y(\S+)(?: Z(\S+))?$)"), descida(R"(^G[01] Z(\S+)\b.*)");
  std::vector<Ponto> out;
  Ponto aqui{0, 0};
  // Starting above the material keeps the approach moves before the first plunge out of the
  // result.
  double z = 5.0;
  for (const std::string& linha : linhas_de(programa)) {
    std::smatch m;
    if (std::regex_match(linha, m, movimento)) {
      aqui = {ler_numero(m[1].str()).value(), ler_numero(m[2].str()).value()};
      if (m[3].matched) z = ler_numero(m[3].str()).value();
    } else if (std::regex_match(linha, m, descida)) {
      z = ler_numero(m[1].str()).value();
    } else {
      continue;
    }
    // A plunge on the spot also adds a point, so the vertex where the blade comes down counts as
    // cut. Rapids and feed moves are treated alike: what decides is the depth.
    if (z < 0) out.push_back(aqui);
  }
  return out;
}

double distancia_ao_contorno(Ponto p, const Contour& anel) {
  double menor = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < anel.size(); ++i) {
    // The modulo joins the last point to the first, so the closing edge is measured too.
    const Point a = anel[i], b = anel[(i + 1) % anel.size()];
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Projection on the edge, 0 at `a` and 1 at `b`, held to that range so that a point past an
    // end is measured to the vertex. For the edge (0, 0) to (10, 0), the point (12, 0) gives 1.2,
    // held to 1, and a distance of 2.
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    menor = std::min(menor, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
  }
  return menor;
}

// A tangential knife on an L, straight and turned: in every knife format each point the blade
// cuts lies on the outline (none inside the part past a concave corner, none beyond a convex
// one), and the blade reaches every vertex.
TEST(Plotters, FacaTangencialCortaSoNoContornoEAteCadaVertice) {
  // The vertex (15, 15) is the concave one: a blade carried past it would cut into the part.
  const PartPtr ele = Part::criar(
      {.nome = "L", .geometry = make_polygon({{0, 0}, {60, 0}, {60, 15}, {15, 15}, {15, 50}, {0, 50}})});
  const Layout l = layout(chapa(300, 200), {Placement(ele, 10, 10), Placement(ele, 100, 10, 37, 1)});
  // This one machine serves all four writers, so the formats are compared under the same knife
  // settings.
  const Machine m = maquina_de("FACA_GCODE", ProcessType::KNIFE, {{"canto_faca", std::string("levantar")}});
  HPGLExporter hpgl;
  GPGLExporter gpgl;
  DMPLExporter dmpl;
  const NestingConfig cfg = sem_compensacao();
  // Each row states the unit and axis order its format uses by default; a wrong one would scale or
  // mirror the points off the outline.
  const std::vector<std::pair<std::string, std::vector<Ponto>>> formatos{
      {"hpgl", pontos_cortados(gerar(hpgl, &m, l), "PU", "PD", 0.025, false)},
      {"gpgl", pontos_cortados(gerar(gpgl, &m, l), "M", "D", 0.05, true)},
      {"dmpl", pontos_cortados(gerar(dmpl, &m, l), "U", "D", 0.0254, false)},
      {"faca_gcode", pontos_cortados_em_gcode(FacaGCodePostProcessor().generate(l, m, &cfg))},
  };
  for (const auto& [formato, pontos] : formatos) {
    SCOPED_TRACE(formato);
    // The two parts have 12 vertices between them. Without this check an empty reading would pass
    // the loop over the cut points below without testing anything.
    ASSERT_GT(pontos.size(), 12u);
    for (const Placement& p : l.placements) {
      const Contour& anel = p.geometry().exterior();
      // The 0.04 mm tolerance covers rounding to the coarsest unit: 0.05 mm is off by up to 0.025
      // on each axis, 0.035 along the diagonal.
      for (const Point& v : anel)
        EXPECT_TRUE(std::any_of(pontos.begin(), pontos.end(),
                                [&](Ponto q) { return std::hypot(q.x - v.x, q.y - v.y) < 0.04; }))
            << v.x << " " << v.y;
    }
    // A cut point may belong to either part, so the nearer outline counts. The overcut passes as
    // well, since it runs along the first edge.
    for (const Ponto& q : pontos) {
      double menor = std::numeric_limits<double>::infinity();
      for (const Placement& p : l.placements) menor = std::min(menor, distancia_ao_contorno(q, p.geometry().exterior()));
      EXPECT_LT(menor, 0.04) << q.x << " " << q.y;
    }
  }
}

// Each format cuts the contours in the tool path's order: a part lying in a hole of a part in
// a frame's hole first, each hole after what it carries, the engraving before its door.
TEST(Plotters, CadaFormatoCortaNaOrdemDoCaminho) {
  const Layout l = pecas_aninhadas();
  const Machine m = faca();
  const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::NENHUMA});
  // Built with the same compensation settings as the helper that generates the programs, so the
  // contour starts can be compared with the points cut.
  const ToolPath tp = gerar_toolpath(l, &m, &cfg);
  std::vector<std::string> papeis;
  for (const CutContour& c : tp.contornos) papeis.push_back(c.peca + " " + std::string(valor(c.tipo)));
  // Fixes the reference order first; if the tool path itself were out of order, comparing the
  // formats with it would prove little.
  ASSERT_EQ(papeis, ordem_das_aninhadas());
  HPGLExporter hpgl;
  GPGLExporter gpgl;
  DMPLExporter dmpl;
  const std::vector<std::pair<std::string, std::vector<Ponto>>> formatos{
      {"hpgl", pontos_cortados(gerar(hpgl, &m, l), "PU", "PD", 0.025, false)},
      {"gpgl", pontos_cortados(gerar(gpgl, &m, l), "M", "D", 0.05, true)},
      {"dmpl", pontos_cortados(gerar(dmpl, &m, l), "U", "D", 0.0254, false)},
  };
  for (const auto& [formato, pontos] : formatos) {
    SCOPED_TRACE(formato);
    std::size_t j = 0;
    // `j` moves forward and is not reset between contours. A contour cut too early lies behind it,
    // so the search runs to the end of the points and the check below fails.
    for (const CutContour& c : tp.contornos) {
      while (j < pontos.size() && std::hypot(pontos[j].x - c.inicio().x, pontos[j].y - c.inicio().y) > 0.04) ++j;
      // The increment uses up the point found, so two contours starting at the same place need two
      // cut points.
      EXPECT_LT(j++, pontos.size()) << c.peca << " " << valor(c.tipo);
    }
  }
}

TEST(Plotters, PreambuloDmplDaMaquinaSubstituiOPadrao) {
  DMPLExporter dmpl;
  const Machine m = faca({{"dmpl_preambulo", std::string("  ;:\r\n\nEC2  ")}});
  const auto c = gerar(dmpl, &m);
  // Lines are trimmed and empty ones dropped. The third command is already a move, which shows
  // that nothing of the default preamble was added.
  EXPECT_EQ(c[0], ";:");
  EXPECT_EQ(c[1], "EC2");
  EXPECT_EQ(c[2].front(), 'U');
  EXPECT_EQ(std::vector<std::string>(c.end() - 2, c.end()), (std::vector<std::string>{"U0,0", "@"}));
  // Typed by hand: folded to the bytes the cutter reads, a line left blank by the fold skipped.
  const char bruto[] = "\u00D1;:\u2014\tH\n\u65E5\nEC\0" "2";
  // The explicit length keeps the zero byte inside the text, where a plain C string would end, and
  // leaves out the terminator. The literal is split before the 2 because "\02" would be read as
  // one octal escape.
  const Machine dobrado = faca({{"dmpl_preambulo", std::string(bruto, sizeof bruto - 1)}});
  const auto d = gerar(dmpl, &dobrado);
  // The accent is removed, the long dash becomes a hyphen, and the tab and the zero byte become
  // blanks. The line in Japanese folds to nothing and is skipped.
  EXPECT_EQ(std::vector<std::string>(d.begin(), d.begin() + 2), (std::vector<std::string>{"N;:- H", "EC 2"}));
  EXPECT_EQ(d[2].front(), 'U');
  const Machine sem_preambulo = faca();
  const auto padrao = gerar(dmpl, &sem_preambulo);
  EXPECT_EQ(std::vector<std::string>(padrao.begin(), padrao.begin() + 6),
            (std::vector<std::string>{";:", "H", "A", "L0", "EC1", "V2"}));
}

class Arquivos : public ::testing::Test {
 protected:
  void SetUp() override {
    registrar_exportadores();
    // Process id and test name keep tests running in parallel out of each other's folders;
    // leftovers from an earlier run are removed before the test starts.
    pasta = fs::temp_directory_path() / ("ravelin_plotter_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pasta);
  }
  void TearDown() override { fs::remove_all(pasta); }
  static std::string ler(const fs::path& p) {
    // Read in binary, so that the line endings checked by the tests are the bytes on disk.
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  static ExportContext contexto(bool por_chapa) {
    ExportContext c;
    c.machine = std::make_shared<Machine>(faca({{"forca_faca", std::int64_t{80}}}));
    c.arquivo_por_chapa = por_chapa;
    return c;
  }
  fs::path pasta;
};

TEST_F(Arquivos, DuasChapasNumArquivoOuUmPorChapa) {
  const std::vector<Layout> duas{um_retangulo("A", 1), um_retangulo("B", 2)};
  const auto um = exportar("hpgl", duas, pasta / "job.plt", contexto(false));
  ASSERT_EQ(um, (std::vector<fs::path>{pasta / "job.plt"}));
  const std::string texto = ler(um[0]);
  EXPECT_EQ(std::regex_search(texto, std::regex("^IN;\r\n")), true);
  const std::regex inicio("IN;\r\nSP1;");
  // "IN;" also closes a program, so counting it alone would give more than one per sheet. Followed
  // by SP1 it marks a beginning, and two of them mean each sheet kept its own complete program.
  EXPECT_EQ(std::distance(std::sregex_iterator(texto.begin(), texto.end(), inicio), std::sregex_iterator()), 2);
  const auto dois = exportar("hpgl", duas, pasta / "job.plt", contexto(true));
  EXPECT_EQ(dois, (std::vector<fs::path>{pasta / "job_chapa01.plt", pasta / "job_chapa02.plt"}));

  const auto gpgl = exportar("gpgl", duas, pasta / "job", contexto(false));
  // A path without an extension receives that of the format.
  ASSERT_EQ(gpgl, (std::vector<fs::path>{pasta / "job.gpgl"}));
  const std::string bytes = ler(gpgl[0]);
  EXPECT_EQ(bytes.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'J'), 2);
  // The first sheet returns to the origin before the second selects its tool.
  EXPECT_NE(bytes.find(std::string("M0,0") + ETX + "J1" + ETX), std::string::npos);
  EXPECT_EQ(exportar("dmpl", duas, pasta / "job", contexto(true)).back(), pasta / "job_chapa02.dmpl");
}

SaidaDoPrograma rodar_hp2xx(const fs::path& plt, const fs::path& svg, const fs::path& relato) {
  // The output of hp2xx goes to `relato`, and its text and exit status are returned for the
  // checks.
  return rodar_programa({"hp2xx", "-m", "svg", "-f", svg.string(), plt.string()}, relato);
}

TEST_F(Arquivos, Hp2xxLeOHpglEDesenhaONossoRetangulo) {
  struct Caso {
    Machine m;
    int linhas_fs;
  };
  Machine caneta = maquina(ProcessType::LASER);
  // The knife has a force and so writes one FS line; the laser writes none.
  const Caso casos[] = {{faca({{"forca_faca", std::int64_t{80}}}), 1}, {caneta, 0}};
  int i = 0;
  for (const auto& c : casos) {
    ExportContext contexto;
    contexto.machine = std::make_shared<Machine>(c.m);
    const fs::path plt = exportar("hpgl", {um_retangulo()}, pasta / ("r" + std::to_string(i++)), contexto).at(0);
    // The expected range comes from the same layout, machine and configuration as the exported
    // file, so both hold the same leads and knife turns.
    const Bounds b = gerar_toolpath(um_retangulo(), contexto.machine.get(), &contexto.config).bounds();
    // Millimetres to HPGL units of 0.025 mm, as hp2xx reports them: 10 mm is "400".
    auto u = [](double mm) { return std::to_string(std::lround(mm / 0.025)); };
    const std::string faixa = "Coordinate range: (" + u(b.minx) + ", " + u(b.miny) + ") ... (" + u(b.maxx) + ", " +
                              u(b.maxy) + ")";
    const SaidaDoPrograma s = rodar_hp2xx(plt, pasta / "r.svg", pasta / "relato.txt");
    ASSERT_EQ(s.status, 0) << "hp2xx recusou (ou não está instalado):\n" << s.texto;
    EXPECT_NE(s.texto.find("Pens used: 1"), std::string::npos) << s.texto;
    // The tool path's extent in plotter units: the pen-down moves, leads and knife turns included.
    EXPECT_NE(s.texto.find(faixa + "\n"), std::string::npos) << faixa << "\n" << s.texto;
    // FS is the one command it does not know.
    const std::string hpgl = ler(plt);
    const std::regex fs_("\r\nFS\\d+;");
    const auto linhas_fs = std::distance(std::sregex_iterator(hpgl.begin(), hpgl.end(), fs_), std::sregex_iterator());
    EXPECT_EQ(linhas_fs, c.linhas_fs);
    // The number of ignored commands must equal the number of FS lines, so hp2xx understood
    // everything else in the file.
    EXPECT_NE(s.texto.find("HPGL command(s) ignored: " + std::to_string(linhas_fs) + "\n"), std::string::npos)
        << s.texto;
    EXPECT_TRUE(fs::exists(pasta / "r.svg"));
  }
}

}  // namespace
}  // namespace ravelin
