/*
 * Checks the writer registered as "dxf_aama", which draws each distinct part once as a block and
 * places its copies by INSERT. The file tests build layouts from molde, export them through the
 * fixture and inspect ezdxf's JSON, where "virtuais" holds what an insert yields once placed. The
 * summary test needs no file: it calls resumo_do_risco directly and compares the lines.
 */
#include "exporters/dxf_aama_exporter.h"

#include <gtest/gtest.h>

#include "desenho_fixture.h"

namespace ravelin {
namespace {

using namespace teste;
using Json = nlohmann::json;

// An L: not symmetric, so a wrong turn or mirror shows.
PartPtr molde(std::string nome, double escala = 1) {
  // The scale changes the outline but not the name, which gives the block naming test two
  // different parts called alike.
  const double s = escala;
  return Part::criar({.nome = std::move(nome),
                      .geometry = make_polygon({{0, 0}, {80 * s, 0}, {80 * s, 20 * s}, {20 * s, 20 * s}, {20 * s, 60 * s}, {0, 60 * s}},
                                               {{{5 * s, 5 * s}, {10 * s, 5 * s}, {10 * s, 10 * s}, {5 * s, 10 * s}}})});
}


using DXFAAMA = Desenhos;

TEST_F(DXFAAMA, DezCopiasUmBlocoDezInsertsNoLugarDoLayout) {
  const PartPtr p = molde("Manga esq.");
  std::vector<Placement> colocadas;
  const double angulos[] = {0, 90, 180, 270, 45, 0, 90, 180, 270, 30};
  // A grid of five columns and two rows: copy 7 goes to X 200, Y 150, turned 180 degrees.
  for (int i = 0; i < 10; ++i) colocadas.emplace_back(p, 100.0 * (i % 5), 150.0 * (i / 5), angulos[i], i);
  Layout l = layout(chapa(1000, 1000), colocadas);
  const auto dxf = arquivo("dxf_aama", {l});
  EXPECT_EQ(problemas_de_estrutura(dxf), std::vector<std::string>{});
  const Json d = pelo_ezdxf(dxf);
  EXPECT_EQ(d["versao"], "AC1024");
  EXPECT_EQ(d["erros"], Json::array());
  EXPECT_EQ(d["correcoes"], Json::array());
  EXPECT_EQ(d["blocos"], Json::parse(R"(["Manga_esq"])"));
  const auto inserts = do_tipo(d["entidades"], "INSERT");
  ASSERT_EQ(inserts.size(), 10u);
  for (std::size_t i = 0; i < inserts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(inserts[i]["camada"], "1");
    EXPECT_NEAR(inserts[i]["rotacao"].get<double>(), angulos[i], 1e-9);
    // What the reference places is the outline of the layout, ring by ring.
    const auto aneis = contour_points(l.placements[i].geometry(), false);
    const auto contornos = do_tipo(inserts[i]["virtuais"], "LWPOLYLINE");
    ASSERT_EQ(contornos.size(), 2u);
    EXPECT_EQ(contornos[0]["camada"], "1");
    EXPECT_EQ(contornos[1]["camada"], "11");
    // Ring 0 is the outer contour, on layer 1, and ring 1 the hole, on layer 11.
    for (std::size_t k = 0; k < 2; ++k) {
      const auto& pontos = contornos[k]["pontos"];
      ASSERT_EQ(pontos.size(), aneis[k].size());
      // Same vertices, each within 0.001 mm of one of the placed ring's (the ring may start elsewhere).
      for (const auto& q : pontos) {
        double perto = 1e9;
        for (const Point& a : aneis[k]) perto = std::min(perto, std::hypot(q[0].get<double>() - a.x, q[1].get<double>() - a.y));
        EXPECT_LT(perto, 1e-3);
      }
    }
  }
  // Grain line: horizontal through the block's centre, 0.6 × its width; the name above it.
  const auto primeiro = inserts[0]["virtuais"];
  // The first insert is at 0, 0 without a turn, so its entities can be checked in the block's own
  // coordinates.
  const auto fio = do_tipo(primeiro, "LINE");
  ASSERT_EQ(fio.size(), 1u);
  EXPECT_EQ(fio[0]["camada"], "7");
  // The box is 80 x 60 with its centre at 40, 30; 0.6 x 80 = 48 gives 24 to each side, so the line
  // runs from X 16 to X 64.
  mesmos_pontos(fio[0]["pontos"], {{40 - 24, 30}, {40 + 24, 30}});
  const auto nome = do_tipo(primeiro, "TEXT");
  ASSERT_EQ(nome.size(), 1u);
  EXPECT_EQ(nome[0]["texto"], "Manga esq.");
  EXPECT_EQ(nome[0]["altura"], 6.0);  // 0.1 × 60, between 2 and 10
  mesmos_pontos(nome[0]["pontos"], {{0, 60 + 3}});
  // The summary has six lines here because copies at 90, 45 and other angles add the grain warning
  // to the usual five.
  EXPECT_EQ(do_tipo(d["entidades"], "TEXT").size(), 10u + 6u);  // placement names and the summary
}

TEST_F(DXFAAMA, NomesDeBlocoLimposEUnicos) {
  // Two different moulds named alike, a name of symbols only, one longer than 28.
  Layout l = layout(chapa(2000, 1000), {Placement(molde("Manga esq."), 0, 0), Placement(molde("Manga esq.", 2), 200, 0),
                                        Placement(molde("Manga_esq"), 500, 0), Placement(molde("★ ☆"), 700, 0),
                                        Placement(molde("Frente/Costas — tamanho 42 (M) longo demais"), 900, 0),
                                        Placement(molde("Manga esq."), 0, 300, 0, 1)});
  // Blocks come in order of first use. "Manga esq." cleans to Manga_esq; the larger part of that
  // name gets _2, and "Manga_esq", different in name but equal once cleaned, gets _3. A name with
  // nothing left becomes PECA. In the long one each run of symbols turns into a single underscore
  // before the cut at 28 characters.
  const Json d = pelo_ezdxf(arquivo("dxf_aama", {l}));
  EXPECT_EQ(d["erros"], Json::array());
  EXPECT_EQ(d["blocos"], Json::parse(R"(["Manga_esq", "Manga_esq_2", "Manga_esq_3", "PECA", "Frente_Costas_tamanho_42_M_l"])"));
  const auto inserts = do_tipo(d["entidades"], "INSERT");
  ASSERT_EQ(inserts.size(), 6u);
  // The sixth part comes from its own molde call yet equals the first in name and outline, so it
  // shares that block.
  EXPECT_EQ(inserts[5]["bloco"], "Manga_esq");
}

TEST_F(DXFAAMA, RotulosECabecalhoDesligados) {
  ExportContext c;
  c.incluir_rotulos = false;
  c.incluir_cabecalho = false;
  const Json d = pelo_ezdxf(arquivo("dxf_aama", {layout(chapa(), {Placement(molde("A"), 0, 0)})}, c));
  EXPECT_TRUE(do_tipo(d["entidades"], "TEXT").empty());
  // Labels are also drawn inside the block, so the insert's contents need their own check.
  EXPECT_TRUE(do_tipo(do_tipo(d["entidades"], "INSERT")[0]["virtuais"], "TEXT").empty());
  EXPECT_TRUE(do_tipo(d["entidades"], "LWPOLYLINE").empty());  // no sheet outline in this profile
}

TEST(ResumoDoRisco, AngulosUsadosEAvisoDoFio) {
  struct Caso {
    std::vector<double> angulos;
    std::string linha;
    bool aviso;
  };
  // Angles are brought into one turn, rounded to one decimal, sorted and listed once: -90 becomes
  // 270 and 12.34 becomes 12.3, giving "12.3, 270". No placements at all reads as 0. The warning
  // appears as soon as one angle is neither 0 nor 180, so 450, which is 90, brings it.
  const Caso casos[] = {
      {{0, 90, 180, 90}, "Angulos usados no encaixe: 0, 90, 180", true},
      {{180, 0, 0}, "Angulos usados no encaixe: 0, 180", false},
      {{450}, "Angulos usados no encaixe: 90", true},
      {{-90, 12.34}, "Angulos usados no encaixe: 12.3, 270", true},
      {{}, "Angulos usados no encaixe: 0", false},
  };
  for (const auto& c : casos) {
    std::vector<Placement> pl;
    for (double a : c.angulos) pl.emplace_back(retangulo("P", 10, 10), 0, 0, a);
    ExportContext contexto;
    contexto.nome_projeto = "Sofá";
    // The empty second layout still counts as a marker, hence "Riscos: 2", but adds no parts.
    const auto linhas = DXFAAMAExporter::resumo_do_risco({layout(chapa(), pl), layout(chapa(), {}, 2)}, contexto);
    std::vector<std::string> esperado{"Ravelin - Sofá", "Perfil DXF-AAMA / ASTM D6673",
                                      "Riscos: 2   Pecas: " + std::to_string(c.angulos.size()), c.linha,
                                      "Camada 1 corte | 7 fio | 11 internas | 19 identificacao"};
    if (c.aviso) esperado.push_back("ATENCAO: ha pecas fora de 0/180 graus - confira o fio antes de cortar.");
    EXPECT_EQ(linhas, esperado);
  }
}

}  // namespace
}  // namespace ravelin
