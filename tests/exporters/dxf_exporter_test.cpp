/*
 * Checks the plain DXF writer, which sorts its entities onto layers for the sheet, outer contours,
 * holes, labels and job summary. Most tests build sheets with chapa_com and settings with
 * contexto_de_teste, export through the fixture, and pick one layer at a time from ezdxf's JSON
 * with na_camada. The rest cover the escaping of text, called directly, and the registry's labels
 * and extension lookup, which relies on the exporters registered by the fixture's SetUp.
 */
#include "exporters/dxf_exporter.h"

#include <gtest/gtest.h>

#include "core/exceptions.h"
#include "exporters/dxf_escritor.h"
#include "desenho_fixture.h"

namespace ravelin {
namespace {

using namespace teste;
using Json = nlohmann::json;

SheetPtr chapa_com(double largura, double altura, double margem = 0, std::string material = "MDF") {
  SheetCampos c{.largura_mm = largura, .altura_mm = altura, .margem_mm = margem};
  c.material = std::make_shared<Material>(Material{.nome = std::move(material)});
  return Sheet::criar(c);
}

// The flags are positional: labels, sheet outline, header. The kerf and compensation set here
// reappear word for word in the summary line the tests expect.
ExportContext contexto_de_teste(bool rotulos = true, bool contorno = true, bool cabecalho = true) {
  ExportContext c;
  c.nome_projeto = "Cozinha";
  c.config = NestingConfig({.kerf_mm = 0.2, .compensacao_kerf = KerfCompensationMode::SOFTWARE});
  c.incluir_rotulos = rotulos;
  c.incluir_contorno_chapa = contorno;
  c.incluir_cabecalho = cabecalho;
  return c;
}

// Keeps the order of the file, so the tests can match entity i to placement i.
std::vector<Json> na_camada(const Json& entidades, const std::string& camada) {
  std::vector<Json> out;
  for (const auto& e : entidades)
    if (e["camada"] == camada) out.push_back(e);
  return out;
}

using DXFSimples = Desenhos;

TEST_F(DXFSimples, EzdxfAceitaSemErroNemCorrecaoELeOMesmoConteudo) {
  const PartPtr furada = com_furo("Tampa", 200, 100, 50, 25, 40, 50);
  // The second copy is turned 90 degrees, so contours written without their placement's rotation
  // would fail the point comparison.
  Layout l = layout(chapa_com(1000, 600, 10), {Placement(furada, 20, 30), Placement(furada, 300, 30, 90, 1)});
  ExportContext c = contexto_de_teste();
  c.machine = std::make_shared<Machine>(maquina(ProcessType::LASER, 0.15));
  const auto dxf = arquivo("dxf", {l}, c);
  EXPECT_EQ(problemas_de_estrutura(dxf), std::vector<std::string>{});
  const Json d = pelo_ezdxf(dxf);
  EXPECT_EQ(d["versao"], "AC1024");
  EXPECT_EQ(d["erros"], Json::array());
  EXPECT_EQ(d["correcoes"], Json::array());
  // In DXF, 4 stands for millimetres and a measurement of 1 for metric; readers use them to scale
  // the drawing.
  EXPECT_EQ(d["insunits"], 4);
  EXPECT_EQ(d["measurement"], 1);
  // Defpoints is the layer CAD programs keep for dimension points, so it is left out. The others
  // must match in order as well as content.
  Json camadas = Json::array();
  for (const auto& cam : d["camadas"])
    if (cam["nome"] != "Defpoints") camadas.push_back(cam);
  EXPECT_EQ(camadas, Json::parse(R"J([
    {"nome": "0", "cor": 7, "descricao": ""},
    {"nome": "CHAPA", "cor": 8, "descricao": "Contorno da chapa (referência, não cortar)"},
    {"nome": "CORTE", "cor": 1, "descricao": "Perfil externo das peças"},
    {"nome": "FUROS", "cor": 3, "descricao": "Contornos internos"},
    {"nome": "TEXTO", "cor": 7, "descricao": "Identificação das peças"},
    {"nome": "INFO", "cor": 4, "descricao": "Resumo do job"}])J"));
  const auto& e = d["entidades"];
  const auto corte = na_camada(e, "CORTE"), furos = na_camada(e, "FUROS"), chapa = na_camada(e, "CHAPA");
  ASSERT_EQ(corte.size(), 2u);
  ASSERT_EQ(furos.size(), 2u);
  ASSERT_EQ(chapa.size(), 2u);
  EXPECT_EQ(na_camada(e, "TEXTO").size(), 2u);
  EXPECT_EQ(na_camada(e, "INFO").size(), 5u);  // project, counts, kerf, machine, the sheet
  for (std::size_t i = 0; i < 2; ++i) {
    // Unlike a block's contours, these are compared point by point, so the start vertex and
    // direction must agree with the placed geometry too.
    const auto aneis = contour_points(l.placements[i].geometry(), false);
    mesmos_pontos(corte[i]["pontos"], aneis[0]);
    mesmos_pontos(furos[i]["pontos"], aneis[1]);
    EXPECT_TRUE(corte[i]["fechada"].get<bool>());
  }
  mesmos_pontos(chapa[0]["pontos"], {{0, 0}, {1000, 0}, {1000, 600}, {0, 600}});
  EXPECT_EQ(chapa[0]["tipo_de_linha"], "");
  // The margin of 10 on a 1000 x 600 sheet gives a rectangle from 10, 10 to 990, 590; its dashes
  // tell it from the sheet's edge.
  mesmos_pontos(chapa[1]["pontos"], {{10, 10}, {990, 10}, {990, 590}, {10, 590}});
  EXPECT_EQ(chapa[1]["tipo_de_linha"], "DASHED");
  EXPECT_NE(std::find(d["tipos_de_linha"].begin(), d["tipos_de_linha"].end(), "DASHED"), d["tipos_de_linha"].end());
}

TEST_F(DXFSimples, ResumoDoJobAcimaDaChapaMaisAlta) {
  Layout a = layout(chapa_com(1000, 600), {Placement(retangulo("Porta", 500, 300), 0, 0)}, 1);
  Layout b = layout(chapa_com(800, 900, 0, "Pinus"), {}, 2);
  ExportContext c = contexto_de_teste(false, false);
  // Both sheets must share one file for the summary to list them together and to sit above the
  // taller one.
  c.arquivo_por_chapa = false;
  c.machine = std::make_shared<Machine>(maquina(ProcessType::ROUTER_CNC, 0.15));
  const Json d = pelo_ezdxf(arquivo("dxf", {a, b}, c));
  const auto info = na_camada(d["entidades"], "INFO");
  // The first sheet's use is 500 x 300 over 1000 x 600, 150000 / 600000 = 25.0%. The sheet without
  // parts must give 0.0%.
  const std::vector<std::string> esperado{
      "Ravelin — Cozinha",
      "Chapa(s): 2   Peças: 1",
      "Kerf: 0.2 mm   Compensação: software",
      "Máquina: " + c.machine->descricao(),
      "Chapa 1: 1000 x 600 mm — MDF — aproveitamento 25.0%",
      "Chapa 2: 800 x 900 mm — Pinus — aproveitamento 0.0%",
  };
  ASSERT_EQ(info.size(), esperado.size());
  for (std::size_t i = 0; i < info.size(); ++i) {
    EXPECT_EQ(info[i]["texto"], esperado[i]);
    EXPECT_EQ(info[i]["altura"], 8.0);
    // Lines stand 12 apart and start from the tallest sheet, 900, plus 40: with six lines the
    // first is at Y 1012 and the last at 952.
    mesmos_pontos(info[i]["pontos"], {{0, 900 + 40 + static_cast<double>(esperado.size() - i) * 12}});
  }
  // Labels off and sheet outline off: only the part on CORTE, nothing on TEXTO or CHAPA.
  EXPECT_TRUE(na_camada(d["entidades"], "TEXTO").empty());
  EXPECT_TRUE(na_camada(d["entidades"], "CHAPA").empty());
}

TEST_F(DXFSimples, SegundaChapaDeslocadaEMargens) {
  Layout a = layout(chapa_com(1000, 600), {}, 1);
  Layout b = layout(chapa_com(500, 400, 10), {Placement(retangulo("P", 100, 100), 10, 10)}, 2);
  ExportContext c = contexto_de_teste();
  c.arquivo_por_chapa = false;
  const Json d = pelo_ezdxf(arquivo("dxf", {a, b}, c));
  const auto chapa = na_camada(d["entidades"], "CHAPA");
  ASSERT_EQ(chapa.size(), 3u);  // no dashed rectangle without a margin
  // The second sheet starts 100 mm past the first one's right edge, at 1000 + 100 = 1100. Its
  // margin rectangle and parts move by the same amount.
  mesmos_pontos(chapa[1]["pontos"], {{1100, 0}, {1600, 0}, {1600, 400}, {1100, 400}});
  mesmos_pontos(chapa[2]["pontos"], {{1110, 10}, {1590, 10}, {1590, 390}, {1110, 390}});
  const auto texto = na_camada(d["entidades"], "TEXTO");
  ASSERT_EQ(texto.size(), 1u);
  // Instances count from 0 but are shown from 1.
  EXPECT_EQ(texto[0]["texto"], "P#1");
  EXPECT_EQ(texto[0]["altura"], 12.0);  // 0.15 × 100, held to 12
  // One file per sheet: named by sheet, each drawn at X 0.
  c.arquivo_por_chapa = true;
  // The test never creates "saida", so the export has to. The given extension gives way to .dxf,
  // and the sheet number is added with two digits.
  const auto escritos = exportar("dxf", {a, b}, pasta / "saida" / "job.tap", c);
  ASSERT_EQ(escritos.size(), 2u);
  EXPECT_EQ(escritos[1], pasta / "saida" / "job_chapa02.dxf");
  // The same sheet that began at X 1100 in the shared file is back at 0 in its own.
  mesmos_pontos(na_camada(pelo_ezdxf(escritos[1])["entidades"], "CHAPA")[0]["pontos"],
                {{0, 0}, {500, 0}, {500, 400}, {0, 400}});
}

TEST_F(DXFSimples, NomesNaoCorrompemOArquivo) {
  // A name with a line break would end the value and start a group code of its own; "%%d"
  // and "\U+" sequences would be read as a degree sign and an escape.
  const std::string nome = "Porta\r\n  0\nEOF\t50%%d C:\\U+0041 100%";
  Layout l = layout(chapa_com(1000, 600), {Placement(retangulo(nome, 200, 100), 0, 0)});
  ExportContext c = contexto_de_teste();
  c.nome_projeto = "Obra\n999";
  // In the label, CR and LF become a space each, which with the two spaces already there makes
  // four before the 0. The two percent signs become six, and the backslash before "U+" becomes
  // \U+005C. The single percent sign in "100%" stays as it is.
  const auto dxf = arquivo("dxf", {l}, c);
  EXPECT_EQ(problemas_de_estrutura(dxf), std::vector<std::string>{});
  const Json d = pelo_ezdxf(dxf);
  EXPECT_EQ(d["erros"], Json::array());
  const auto texto = na_camada(d["entidades"], "TEXTO");
  ASSERT_EQ(texto.size(), 1u);
  // One value, escaped so that CAD programs show it literally ("%%%" is one percent sign).
  EXPECT_EQ(texto[0]["bruto"], "Porta    0 EOF 50%%%%%%d C:\\U+005CU+0041 100%#1");
  EXPECT_EQ(na_camada(d["entidades"], "INFO")[0]["texto"], "Ravelin — Obra 999");
}

TEST(TextoLiteralDXF, SequenciasDeControleEscapadas) {
  // A lone percent sign is kept, but in a run of two or more each one is tripled: "%%d" gets six
  // and "a%%%b" nine. A backslash is escaped before "U+" or "M+" and left alone in "\n". Each
  // control character, DEL included, becomes one space, so CR and tab together give two. The byte
  // C3 without a valid continuation turns into the replacement character, and the "(" after it
  // survives.
  const std::pair<std::string, std::string> casos[] = {
      {"Porta", "Porta"},
      {"50%d 10%", "50%d 10%"},
      {"%%d", "%%%%%%d"},
      {"a%%%b", "a%%%%%%%%%b"},
      {"C:\\U+0041", "C:\\U+005CU+0041"},
      {"\\M+1A2B \\n", "\\U+005CM+1A2B \\n"},
      {"um\ndois\r\ttres\x7f", "um dois  tres "},
      {"\xC3\x28", "\xEF\xBF\xBD("},
  };
  for (const auto& [entrada, saida] : casos) EXPECT_EQ(texto_literal_dxf(entrada), saida) << entrada;
}

TEST_F(DXFSimples, FormatosDeDesenhoNoRegistro) {
  const auto lista = available_exporters();
  // An unknown name gives an empty label, so a missing exporter fails as a plain mismatch.
  auto rotulo = [&](const std::string& nome) {
    for (const auto& [n, r] : lista)
      if (n == nome) return r;
    return std::string();
  };
  EXPECT_EQ(rotulo("dxf"), "AutoCAD DXF (universal)");
  EXPECT_EQ(rotulo("dxf_aama"), "DXF-AAMA/ASTM (confecção, couro, estofaria)");
  EXPECT_EQ(rotulo("svg"), "SVG (LightBurn / LaserGRBL)");
  // Registered before the plain writer, the trade profile answers for ".dxf".
  EXPECT_EQ(exporter_para_extensao(".DXF")->nome, "dxf_aama");
  EXPECT_EQ(exporter_para_extensao(".svg")->nome, "svg");
}

}  // namespace
}  // namespace ravelin
