/*
 * Builds linear cutting results by hand and checks what the report service makes of them: a text
 * report, a CSV by bar, a CSV by cut and a PDF. A generated report joins the result with a project
 * name and a configuration, and the text, both CSVs and the cost figures are read from it. Text
 * and CSV are compared with literal output, so a change of spacing or decimals shows up here. The
 * PDF is written to a temporary file and inspected with external command-line tools.
 */
#include "services/linear_report_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "../reporting/plano_de_barras.h"
#include "../reporting/pdf_fixture.h"
#include "core/csv.h"

namespace ravelin {
namespace {

using teste::barra;
using teste::em_sequencia;
using teste::peca;

std::vector<std::string> linhas_de(const std::string& texto) {
  std::vector<std::string> out;
  for (const auto& l : dividir_linhas(texto)) out.emplace_back(l.texto);
  return out;
}

// Two 6000 mm bars of a priced and weighed profile cut alike (two mitred posts each),
// a third with three rails; 5 mm trims, a post that fits no bar and one warning.
LinearResult galpao() {
  ProfileCampos pc;
  pc.nome = "Tubo 40x40";
  pc.peso_kg_m = 2.0;
  pc.custo_por_m = 15.5;
  const ProfilePtr tubo = Profile::criar(pc);
  const auto montante = peca("Montante", 2500, 4, tubo)->copy([](LinearPartCampos& c) { c.angulo_inicial_graus = 45; });
  const auto travessa = peca("Travessa", 900, 3, tubo);
  const auto pilar = peca("Pilar", 7000, 1, tubo);
  const auto bar = [&] { return barra(6000, {.refile_inicial = 5, .refile_final = 5, .perfil = tubo}); };
  // Bars 1 and 2 hold the same sequence on equal bars, which lets the text report fold them into
  // one plan with a count of 2; bar 3 differs and gets its own.
  LinearResult r = teste::resultado_de({em_sequencia(bar(), {montante, montante}, 1),
                                        em_sequencia(bar(), {montante, montante}, 2),
                                        em_sequencia(bar(), {travessa, travessa, travessa}, 3)});
  r.nao_posicionadas = {{pilar, 1, "maior que todas as barras"}};
  r.avisos = {"1 peça não coube"};
  return r;
}

TEST(RelatorioLinear, TextoCompleto) {
  const RelatorioLinear rel = LinearReportService().gerar(galpao(), {.nome_projeto = "Galpão"});
  // The figures can be traced by hand. On bar 1 the posts and two 3 mm kerfs end at 5 + 2500 + 3 +
  // 2500 + 3 = 5011, and the offcut runs to 6000 - 5 = 5995, so 984 mm. Parts take 4 x 2500 + 3 x
  // 900 = 12700 of 18000 mm, or 70.6%; the offcuts add 984 + 984 + 3281 = 5249. The loss of 51 mm
  // is 7 kerfs (21) plus 6 trims (30). The 10 cuts are one per part and one more on each of these
  // trimmed bars.
  const std::vector<std::string> esperado = {
      std::string(74, '='),
      std::string(22, ' ') + "PLANO DE CORTE LINEAR — Galpão" + std::string(22, ' '),
      std::string(74, '='),
      "Estratégia: Melhor padrão por barra   Otimização: 0.25s   Serra: 3 mm",
      "",
      "BARRAS 01, 02 (2X) — Tubo 40x40 — 6000 mm — aproveitamento 83.3% — 2 barras com este mesmo plano",
      "      início       fim    compr.   peça",
      "         0.0       5.0       5.0   (refile de ponta)",
      "         5.0    2505.0    2500.0   Montante  [45° / 90°]",
      "      2508.0    5008.0    2500.0   Montante  [45° / 90°]",
      "      5011.0    5995.0     984.0   (retalho aproveitável)",
      "",
      "BARRA 03 — Tubo 40x40 — 6000 mm — aproveitamento 45.0%",
      "      início       fim    compr.   peça",
      "         0.0       5.0       5.0   (refile de ponta)",
      "         5.0     905.0     900.0   Travessa",
      "       908.0    1808.0     900.0   Travessa",
      "      1811.0    2711.0     900.0   Travessa",
      "      2714.0    5995.0    3281.0   (retalho aproveitável)",
      "",
      std::string(74, '-'),
      "TOTAIS",
      "  Barras utilizadas ............ 3",
      "  Peças cortadas ............... 7",
      "  Cortes de serra .............. 10",
      "  Material consumido ........... 18.000 m",
      "  Material em peça ............. 12.700 m",
      "  Aproveitamento ............... 70.6%",
      "  Aproveitamento c/ retalhos ... 99.7% (5.249 m recuperados)",
      "  Perda por serra .............. 21 mm",
      "  Perda por refile ............. 30 mm",
      "  Perda efetiva ................ 0.051 m",
      "  Peso do material ............. 36.0 kg",
      "  Custo do material ............ R$ 279,00",
      "  Custo da perda ............... R$ 0,79",
      "",
      "LISTA DE COMPRA",
      "     3 x Tubo 40x40 — 6000 mm",
      "",
      "RETALHOS APROVEITÁVEIS (a partir de 300 mm)",
      "  Barra 01: 984 mm de Tubo 40x40 — 6000 mm",
      "  Barra 02: 984 mm de Tubo 40x40 — 6000 mm",
      "  Barra 03: 3281 mm de Tubo 40x40 — 6000 mm",
      "",
      "!! PEÇAS NÃO CORTADAS:",
      "   - Pilar (7000 mm): 1 unidade(s) — maior que todas as barras",
      "",
      "Avisos:",
      "   * 1 peça não coube",
      std::string(74, '='),
  };
  const std::string texto = rel.texto();
  EXPECT_EQ(linhas_de(texto), esperado);
  EXPECT_FALSE(texto.ends_with("\n"));
  EXPECT_EQ(texto.find('\r'), std::string::npos);

  // Without the bar plans the totals follow the heading directly.
  const auto curto = linhas_de(rel.texto(false));
  // A fatal check guards the indexing below: with EXPECT the test would go on and read past the
  // end of a short report.
  ASSERT_GT(curto.size(), 6u);
  EXPECT_EQ(curto[4], "");
  EXPECT_EQ(curto[5], std::string(74, '-'));
  EXPECT_EQ(rel.texto(false).find("início"), std::string::npos);
}

TEST(RelatorioLinear, CasosDoTexto) {
  // The title is centred by characters, the odd blank on the right; a longer one stays whole.
  struct Titulo {
    std::string nome, linha;
  };
  const std::string longo(60, 'n');
  // The heading is 74 wide and "PLANO DE CORTE LINEAR — Obra 12" has 31 characters, which leaves
  // 43 blanks: 21 on the left and 22 on the right. The dash takes several bytes in UTF-8, so
  // counting bytes would shift the title.
  for (const auto& t : {Titulo{"Obra 12", std::string(21, ' ') + "PLANO DE CORTE LINEAR — Obra 12" + std::string(22, ' ')},
                        Titulo{longo, "PLANO DE CORTE LINEAR — " + longo}})
    EXPECT_EQ(linhas_de(LinearReportService().gerar(LinearResult{}, {.nome_projeto = t.nome}).texto())[1], t.linha);

  // Twenty bars without profile, trims or costs, cut to one pattern.
  const std::string vinte = LinearReportService().gerar(teste::barras_iguais(20)).texto();
  EXPECT_NE(vinte.find("\nLISTA DE COMPRA\n    20 x 6000 mm\n"), std::string::npos) << vinte;
  // The list of bar numbers stops after six and ends in "...", while the count in brackets still
  // gives all twenty.
  EXPECT_NE(vinte.find("\nBARRAS 01, 02, 03, 04, 05, 06, ... (20X) — 6000 mm — aproveitamento 80.0% — 20 barras com "
                       "este mesmo plano\n"),
            std::string::npos);
  for (const char* ausente : {"(refile de ponta)", "Perda por refile", "Peso do material", "Custo", "!! PEÇAS", "Avisos:"})
    EXPECT_EQ(vinte.find(ausente), std::string::npos) << ausente;

  // Bars 03 and 04 share a pattern; bar 01 is cut to its very end and has no offcut line.
  const auto a = peca("A", 2000), b = peca("B", 1000);
  const RelatorioLinear rel = LinearReportService().gerar(teste::resultado_de(
      {em_sequencia(barra(4003), {a, a}, 1), em_sequencia(barra(4003), {b}, 2), em_sequencia(barra(4003), {a}, 3),
       em_sequencia(barra(4003), {a}, 4)}));
  const auto linhas = linhas_de(rel.texto());
  // The indexes follow from the blocks: five heading lines, then bar 01 with its title at 5,
  // column heads, two parts and a blank at 9. The second part starts at 2000 + 3 and ends at 4003,
  // so nothing is left over. Bar 02 takes 10 to 14, its offcut starting at 1000 + 3, and the
  // shared plan of 03 and 04 opens at 15.
  ASSERT_GT(linhas.size(), 15u);
  EXPECT_EQ(linhas[5], "BARRA 01 — 4003 mm — aproveitamento 99.9%");
  EXPECT_EQ(linhas[8], "      2003.0    4003.0    2000.0   A");
  EXPECT_EQ(linhas[9], "");
  EXPECT_EQ(linhas[13], "      1003.0    4003.0    3000.0   (retalho aproveitável)");
  EXPECT_EQ(linhas[15], "BARRAS 03, 04 (2X) — 4003 mm — aproveitamento 50.0% — 2 barras com este mesmo plano");
}

TEST(RelatorioLinear, CsvPorBarra) {
  // Bars are not grouped here: 1 and 2 have equal plans but a row each. Weight and cost cover the
  // whole bar, offcut included: 6 m x 2.0 gives 12.000 and 6 m x 15.5 gives 93.00.
  EXPECT_EQ(LinearReportService().gerar(galpao()).csv(),
            "barra;material;comprimento_mm;pecas;comprimento_pecas_mm;aproveitamento_pct;cortes;perda_serra_mm;"
            "refile_mm;sobra_mm;sobra_aproveitavel;peso_kg;custo\n"
            "1;Tubo 40x40 — 6000 mm;6000.0;2;5000.0;83.33;3;6.0;10.0;984.0;sim;12.000;93.00\n"
            "2;Tubo 40x40 — 6000 mm;6000.0;2;5000.0;83.33;3;6.0;10.0;984.0;sim;12.000;93.00\n"
            "3;Tubo 40x40 — 6000 mm;6000.0;3;2700.0;45.00;4;9.0;10.0;3281.0;sim;12.000;93.00\n");

  // The configuration given decides what is usable; a profile with a separator is quoted;
  // no price or weight leaves the last cells empty.
  ProfileCampos pc;
  pc.nome = "U 50;25";
  LinearResult r = teste::resultado_de({em_sequencia(barra(3000, {.perfil = Profile::criar(pc)}), {peca("X", 2000)})});
  LinearConfigCampos cc;
  // The part and one kerf leave 3000 - 2000 - 3 = 997 mm, just under this minimum, so the row says
  // "nao"; with the 300 mm of the full text report it would count as usable.
  cc.comprimento_minimo_sobra_mm = 1000;
  const auto linhas = linhas_de(LinearReportService().gerar(r, {.config = LinearConfig(cc)}).csv());
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[1], "1;\"U 50;25 — 3000 mm\";3000.0;1;2000.0;66.67;1;3.0;0.0;997.0;nao;;");
}

TEST(RelatorioLinear, PlanoCsvCortePorCorte) {
  const auto reta = peca("Reta", 1000);
  const auto chanfro = peca("Chanfro", 500)->copy([](LinearPartCampos& c) {
    c.angulo_inicial_graus = 45.0;
    c.angulo_final_graus = 22.5;
  });
  BarLayout l = em_sequencia(barra(3000, {.refile_inicial = 10}), {reta, chanfro, reta}, 7);
  // The placements keep their positions when swapped, so the list now starts with the piece at
  // 1516. The rows must be ordered by start position, and the sequence number must count along the
  // bar, not along the list.
  std::swap(l.placements[0], l.placements[2]);  // listed out of order: the file follows the bar
  const std::string csv = LinearReportService().gerar(teste::resultado_de({l})).plano_csv();
  EXPECT_FALSE(csv.starts_with(BOM_UTF8));
  EXPECT_EQ(csv,
            "barra;material;comprimento_barra_mm;sequencia;peca;comprimento_mm;inicio_mm;fim_mm;angulo_inicial;"
            "angulo_final;etiqueta\n"
            "7;3000 mm;3000.0;1;Reta;1000.0;10.0;1010.0;90;90;Reta#1\n"
            "7;3000 mm;3000.0;2;Chanfro;500.0;1013.0;1513.0;45;22.5;Chanfro#1\n"
            "7;3000 mm;3000.0;3;Reta;1000.0;1516.0;2516.0;90;90;Reta#2\n");
}

TEST(RelatorioLinear, Moeda) {
  struct Caso {
    double valor;
    const char* texto;
  };
  // Rounding has to come before the thousands are grouped: 999.995 becomes 1000.00 and only then
  // needs its dot.
  for (const auto& c : {Caso{1234567.891, "1.234.567,89"}, Caso{0.5, "0,50"}, Caso{1234.5, "1.234,50"},
                        Caso{0.0, "0,00"}, Caso{999.995, "1.000,00"}})
    EXPECT_EQ(_moeda(c.valor), c.texto) << c.valor;
}

TEST(LinearReportService, GerarComAConfiguracaoCerta) {
  // The configuration is chosen in a fixed order: the one passed to the call, then the one stored
  // in the result, then the defaults. The three steps below take these sources away one at a time,
  // giving 4.0, then 2.0, then a default LinearConfig.
  LinearConfigCampos da_chamada, do_resultado;
  da_chamada.espessura_serra_mm = 4.0;
  do_resultado.espessura_serra_mm = 2.0;
  LinearResult r = teste::barras_iguais(2);
  r.config = LinearConfig(do_resultado);
  const LinearReportService s;
  EXPECT_EQ(s.gerar(r, {.config = LinearConfig(da_chamada)}).config.espessura_serra_mm, 4.0);
  EXPECT_EQ(s.gerar(r).config.espessura_serra_mm, 2.0);
  r.config.reset();
  const RelatorioLinear padrao = s.gerar(r);
  EXPECT_EQ(padrao.config, LinearConfig{});
  EXPECT_EQ(padrao.nome_projeto, "Projeto");
  EXPECT_FALSE(padrao.custo_total());
  EXPECT_FALSE(padrao.custo_perdido());
  EXPECT_TRUE(padrao.completo());

  const RelatorioLinear rel = s.gerar(galpao());
  const auto barras = rel.barras();
  ASSERT_EQ(barras.size(), 3u);
  EXPECT_EQ(barras[2].numero(), 3);
  EXPECT_EQ(barras[2].descricao(), "Tubo 40x40 — 6000 mm");
  EXPECT_DOUBLE_EQ(barras[2].aproveitamento(), 0.45);
  EXPECT_DOUBLE_EQ(*barras[2].custo(), 93.0);
  EXPECT_DOUBLE_EQ(*barras[2].peso_kg(), 12.0);
  // The lost cost is the share of the total cost that matches the lost length: 51 of 18000 mm of
  // R$ 279, about R$ 0.79.
  EXPECT_DOUBLE_EQ(*rel.custo_perdido(), 279.0 * 51.0 / 18000.0);
  EXPECT_FALSE(rel.completo());
  // With no bars there is no material to take a share of, so the answer is empty rather than a
  // number.
  EXPECT_FALSE(s.gerar(LinearResult{}).custo_perdido());
}

class PdfDoPlano : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove(arquivo_); }

  std::string gravar(const std::string& bytes) {
    // The stream is a temporary that closes at the end of this statement, so the bytes are on file
    // before a tool opens the returned path. Binary mode keeps newline bytes inside the PDF
    // unchanged, and each call overwrites the previous contents.
    std::ofstream(arquivo_, std::ios::binary) << bytes;
    return arquivo_.string();
  }

  // The process id in the name keeps test processes running at the same time from overwriting or
  // removing each other's file.
  std::filesystem::path arquivo_ =
      std::filesystem::temp_directory_path() / ("ravelin_plano_" + std::to_string(getpid()) + ".pdf");
};

TEST_F(PdfDoPlano, TituloPaginasEQpdf) {
  struct Caso {
    bool agrupar;
    const char* paginas;
  };
  // Twenty equal bars fold into one drawn plan when grouped and need two pages; drawn one by one
  // they need four. The same number is looked for in the file's page count and in the last page's
  // footer.
  for (const auto& caso : {Caso{true, "2"}, Caso{false, "4"}}) {
    const std::string caminho =
        gravar(LinearReportService().pdf(teste::barras_iguais(20), {.nome_projeto = "Galpão", .agrupar = caso.agrupar}));
    const auto check = teste::rodar_verificador({"qpdf", "--check", caminho});
    EXPECT_EQ(check.status, 0) << check.texto;
    EXPECT_EQ(check.texto.find("WARNING"), std::string::npos) << check.texto;

    const auto info = teste::rodar_verificador({"pdfinfo", "-enc", "UTF-8", caminho});
    EXPECT_TRUE(std::regex_search(info.texto, std::regex("(^|\n)Title: +Plano de corte linear — Galpão\n"))) << info.texto;
    EXPECT_TRUE(std::regex_search(info.texto, std::regex(std::string("\nPages: +") + caso.paginas + "\n"))) << info.texto;

    const auto texto = teste::rodar_verificador({"pdftotext", "-enc", "UTF-8", caminho, "-"});
    EXPECT_NE(texto.texto.find(std::string("Página ") + caso.paginas + " de " + caso.paginas), std::string::npos);
    if (caso.agrupar) {
      EXPECT_NE(texto.texto.find("Barras 01, 02, 03, 04, 05, 06, ... (20x)"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace ravelin
