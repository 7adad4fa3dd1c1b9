/*
 * Checks the sheet report that a nesting result turns into: its text and CSV layout, the figures
 * it computes, and its agreement with the simulation, the G-code header and the PDF. The first
 * tests write a job by hand, so their expected strings depend on formatting alone; the later ones
 * call the report service on layouts, with or without a machine. Tests on the shared fixture store
 * a machine and its cut chart in the process-wide database, where the report looks the chart up by
 * itself. In those, a report made before the chart is saved and one made after it differ on
 * purpose, so the order of calls matters.
 */
#include "services/report_service.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <regex>

#include "../reporting/chapas_de_teste.h"
#include "../security/pasta_temporaria.h"
#include "banco_em_pasta.h"
#include "core/csv.h"
#include "core/exceptions.h"
#include "core/nesting_config.h"
#include "core/numeros.h"
#include "core/project.h"
#include "core/texto.h"
#include "exporters/exporters.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/registro.h"
#include "exporters/simulation.h"
#include "exporters/toolpath_geracao.h"
#include "exporters/toolpaths_guardados.h"
#include "reporting/pdf_exporter.h"
#include "services/export_service.h"
#include "services/machine_service.h"

namespace ravelin {
namespace {

using teste::chapa;
using teste::layout;
using teste::retangulo;

// Two sheets by hand: a priced MDF sheet with a remnant (1234.50 for its 0.5 m²), and one
// without material.
RelatorioJob job_a_mao() {
  // The price is per square metre: 0.5 m² of sheet gives 1234.50, and the 0.2 m² lost gives
  // 493.80. The density gives the weight, 0.18 m² of parts coming to 1.08 kg at 6 mm thick.
  const auto mdf = teste::material("MDF", 2469.0, 1000.0);
  RelatorioJob j{.nome_projeto = "Cozinha", .estrategia = "retangular", .tempo_otimizacao_s = 1.25};
  // Of 0.500 m², the parts take 0.180 (36.0%), which leaves 0.320 as refuse. The 400 x 300 remnant
  // gives back 0.120 of that, so only 0.200 counts as lost.
  j.chapas.push_back({.numero = 1,
                      .sheet = chapa(1000, 500, mdf),
                      .quantidade_pecas = 2,
                      .area_chapa_mm2 = 500'000,
                      .area_pecas_mm2 = 180'000,
                      .comprimento_corte_mm = 2800,
                      .perfuracoes = 2,
                      .sobras = {Sheet::criar({.largura_mm = 400, .altura_mm = 300, .eh_sobra = true})},
                      .contagem_por_peca = {{"Porta", 1}, {"Lateral", 1}}});
  // With no material there is no price and no density, so this sheet adds area to the totals but
  // neither cost nor weight. Its parts fill it completely, which covers 100% use with zero refuse.
  j.chapas.push_back({.numero = 2,
                      .sheet = chapa(500, 500),
                      .quantidade_pecas = 1,
                      .area_chapa_mm2 = 250'000,
                      .area_pecas_mm2 = 250'000,
                      .comprimento_corte_mm = 2000,
                      .perfuracoes = 1,
                      .contagem_por_peca = {{"Porta", 1}}});
  // Out of alphabetical order on purpose, like the part counts of sheet 1: the text lists both
  // sorted by name, so Base comes before Porta.
  j.nao_posicionadas = {{"Porta", 5}, {"Base", 1}};
  j.avisos = {"Aviso um"};
  return j;
}

TEST(ReportServiceTexto, RelatorioCompletoSemMaquina) {
  // The title has 37 characters in a width of 74, so the odd space goes to the right (18 + 37 +
  // 19). The padding counts characters and not bytes; the accented letter and the dash take more
  // than one byte each in UTF-8. In the totals, 0.430 / 0.750 gives 57.3%, and adding the 0.120 m²
  // remnant gives 0.550 / 0.750, or 73.3%.
  const std::string esperado = std::string(74, '=') + "\n" + std::string(18, ' ') +
                               "RELATÓRIO DE APROVEITAMENTO — Cozinha" + std::string(19, ' ') + "\n" +
                               std::string(74, '=') + "\n" +
                               "Estratégia: retangular   Otimização: 1.25s\n"
                               "\n"
                               "CHAPA 1 — 1000 x 500 mm — MDF\n"
                               "  Peças:    2      Aproveitamento:  36.0%      Refugo: 0.320 m²\n"
                               "  Corte: 2.80 m   Perfurações: 2   Tempo estimado: — (sem máquina)\n"
                               "  Conteúdo: Lateral x1, Porta x1\n"
                               "  Sobra reaproveitável: 400 x 300 mm (0.120 m²)\n"
                               "  Custo do material perdido: R$ 493.80\n"
                               "\n"
                               "CHAPA 2 — 500 x 500 mm\n"
                               "  Peças:    1      Aproveitamento: 100.0%      Refugo: 0.000 m²\n"
                               "  Corte: 2.00 m   Perfurações: 1   Tempo estimado: — (sem máquina)\n"
                               "  Conteúdo: Porta x1\n"
                               "\n" +
                               std::string(74, '-') + "\n" +
                               "TOTAIS\n"
                               "  Chapas utilizadas .......... 2\n"
                               "  Peças cortadas .............. 3\n"
                               "  Área de chapa ............... 0.750 m²\n"
                               "  Área em peças ................ 0.430 m²\n"
                               "  Aproveitamento ............... 57.3%\n"
                               "  Aproveitamento c/ sobras ..... 73.3% (0.120 m² recuperados)\n"
                               "  Perda efetiva ................ 0.200 m²\n"
                               "  Peso das peças ............... 1.1 kg\n"
                               "  Custo do material ............ R$ 1,234.50\n"
                               "  Custo da perda ................ R$ 493.80\n"
                               "  Tempo de máquina estimado .... — (sem máquina)\n"
                               "\n"
                               "!! PEÇAS NÃO POSICIONADAS (falta chapa disponível):\n"
                               "   - Base: 1 unidade(s)\n"
                               "   - Porta: 5 unidade(s)\n"
                               "\n"
                               "Avisos:\n"
                               "   * Aviso um\n" +
                               std::string(74, '=');
  const std::string texto = job_a_mao().texto();
  EXPECT_EQ(texto, esperado);
  // The string carries neither a byte order mark nor carriage returns; code that writes it to a
  // file gets plain UTF-8 with bare line feeds.
  EXPECT_FALSE(texto.starts_with("\xEF\xBB\xBF"));
  EXPECT_EQ(texto.find('\r'), std::string::npos);
}

TEST(ReportServiceTexto, TemposComMaquina) {
  RelatorioJob j = job_a_mao();
  // With both lists empty their headings must vanish too, which the last two checks of this test
  // confirm.
  j.nao_posicionadas.clear();
  j.avisos.clear();
  RelatorioChapa& c = j.chapas[0];
  // The three partial times add up to 182.96 s and not to 600: the text prints the fields as they
  // are set and does not reconcile them.
  c.tempo_estimado_s = 600.0;
  // The unit is chosen before rounding: 59.96 is below 60, so it stays in seconds and prints as
  // "60.0 s", while 120 s prints as "2.0 min".
  c.tempo_corte_s = 59.96;  // seconds up to just under a minute
  c.tempo_deslocamento_s = 120.0;
  c.tempo_perfuracao_s = 3.0;
  c.quantidade_gravacoes = 2;
  const std::string texto = j.texto();
  const auto linhas = dividir_linhas(texto);
  std::vector<std::string> textos;
  for (const auto& l : linhas) textos.push_back(std::string(l.texto));
  // Compares whole lines, so indentation counts: two spaces mark a sheet's main line and four its
  // breakdown.
  const auto tem = [&](const std::string& t) { return std::find(textos.begin(), textos.end(), t) != textos.end(); };
  EXPECT_TRUE(tem("  Corte: 2.80 m   Perfurações: 2   Tempo estimado: 10.0 min"));
  EXPECT_TRUE(tem("    Corte: 60.0 s   ·   Deslocamento: 2.0 min   ·   Perfuração: 3.0 s"));
  EXPECT_TRUE(tem("  Desbastes / gravações ....... 2"));
  // Only sheet 1 has a time, so the job total is its 600 s; a sheet without a time does not blank
  // the total.
  EXPECT_TRUE(tem("  Tempo de máquina estimado .... 10.0 min"));
  EXPECT_TRUE(tem("    Tempo de corte ........... 60.0 s"));
  EXPECT_TRUE(tem("    Deslocamento ............. 2.0 min"));
  EXPECT_TRUE(tem("    Perfuração ............... 3.0 s"));
  // The sheet without time keeps its line and has no breakdown.
  EXPECT_EQ(std::count_if(textos.begin(), textos.end(), [](const auto& t) { return t.starts_with("    Corte: "); }), 1);
  EXPECT_FALSE(tem("!! PEÇAS NÃO POSICIONADAS (falta chapa disponível):"));
  EXPECT_FALSE(tem("Avisos:"));
}

TEST(ReportServiceCsv, CabecalhoLinhasEAspas) {
  RelatorioJob j = job_a_mao();
  // The name holds both the separator and quotes, so the field must be quoted and its inner quotes
  // doubled. Without price or density the cost and weight columns stay empty instead of showing
  // zero, just as the time column does without a machine.
  j.chapas[1].sheet = chapa(500, 500, teste::material("MDF; \"branco\"", std::nullopt, std::nullopt));
  // Numbers here have a decimal point and no thousands separator (1234.50), unlike the text
  // report, which writes 1,234.50.
  EXPECT_EQ(j.csv(),
            "chapa;descricao;pecas;area_chapa_m2;area_pecas_m2;aproveitamento_pct;area_sobras_m2;area_perdida_m2;"
            "corte_m;perfuracoes;tempo_min;custo_material;peso_kg\n"
            "1;1000 x 500 mm — MDF;2;0.5000;0.1800;36.00;0.1200;0.2000;2.800;2;;1234.50;1.080\n"
            "2;\"500 x 500 mm — MDF; \"\"branco\"\"\";1;0.2500;0.2500;100.00;0.0000;0.0000;2.000;1;;;\n");
}

TEST(ReportServiceGerar, FigurasDasChapasSemMaquina) {
  NestingResult r = teste::job_de_tres_chapas();
  // Same name but different sizes, so these are two separate entries of 2 and 3 units; the text
  // groups by name and must show 5.
  r.nao_posicionadas = {{retangulo("Porta", 900, 900), 2, ""}, {retangulo("Porta", 950, 950), 3, ""}};
  r.avisos = {"Limite de tempo atingido"};
  const RelatorioJob j = ReportService().gerar(r, {.nome_projeto = "Cozinha"});
  EXPECT_EQ(j.nome_projeto, "Cozinha");
  EXPECT_EQ(j.estrategia, "retangular");
  EXPECT_EQ(j.tempo_otimizacao_s, 1.25);
  // The result's own warnings pass through unchanged and in order.
  EXPECT_EQ(j.avisos, r.avisos);  // no machine: no process warnings
  ASSERT_EQ(j.chapas.size(), 3u);
  const RelatorioChapa& c = j.chapas[2];
  EXPECT_EQ(c.numero, 3);
  EXPECT_EQ(c.sheet, r.layouts[2].sheet);
  EXPECT_EQ(c.quantidade_pecas, 2);
  EXPECT_DOUBLE_EQ(c.area_pecas_mm2, 600.0 * 100 + 400.0 * 300);
  EXPECT_GT(c.comprimento_corte_mm, 0.0);
  EXPECT_EQ(c.perfuracoes, 2);
  // Without a machine the estimate is absent, not zero, and that absence is what makes the text
  // print the dash; the partial times are plain numbers and stay at 0.
  EXPECT_FALSE(c.tempo_estimado_s.has_value());
  EXPECT_EQ(c.tempo_corte_s, 0.0);
  // The counts are not sorted at this stage: Prateleira comes before Porta here, and only the text
  // puts them in alphabetical order.
  EXPECT_EQ(c.contagem_por_peca, (std::vector<std::pair<std::string, int>>{{"Prateleira", 1}, {"Porta", 1}}));
  EXPECT_FALSE(c.sobras.empty());
  EXPECT_LE(c.sobras.size(), 4u);
  // Two distinct parts named "Porta" add up among the unplaced.
  EXPECT_NE(j.texto().find("\n   - Porta: 5 unidade(s)\n"), std::string::npos);
  EXPECT_NE(j.texto().find("\n  Tempo de máquina estimado .... — (sem máquina)\n"), std::string::npos);
  EXPECT_EQ(j.texto().find("Tempo de corte"), std::string::npos);
  EXPECT_FALSE(j.completo());
}

// A part kept as stored with an outline the kernel refuses is left out of the cut figures,
// and the report says so once, however many sheets it lies on.
TEST(ReportServiceGerar, PecaComoGravadaForaDoCorteComAviso) {
  // The outline is an ordinary rectangle; what keeps the part out of the cut is the refusal stored
  // with it as an exception. Its text is what recusa() returns and what the warning quotes.
  PartPtr grade = Part::como_gravada({.nome = "Grade", .geometry = rectangle(100, 50)},
                                     std::make_exception_ptr(ExcessoDePassos(20)));
  PartPtr porta = retangulo("Porta", 100, 50);
  NestingResult r;
  r.layouts = {layout(chapa(1000, 500), {Placement(porta, 0, 0), Placement(grade, 200, 0)}),
               layout(chapa(1000, 500), {Placement(grade, 0, 0)})};
  const RelatorioJob j = ReportService().gerar(r);
  EXPECT_EQ(j.avisos, std::vector<std::string>{"A peça 'Grade' não foi cortada: " + *grade->recusa()});
  ASSERT_EQ(j.chapas.size(), 2u);
  // A reference job with only the good part. Exact equality of the cut lengths shows that the
  // refused part adds nothing to a sheet it shares.
  NestingResult so_porta;
  so_porta.layouts = {layout(chapa(1000, 500), {Placement(porta, 0, 0)})};
  EXPECT_EQ(j.chapas[0].comprimento_corte_mm, ReportService().gerar(so_porta).chapas[0].comprimento_corte_mm);
  EXPECT_GT(j.chapas[0].comprimento_corte_mm, 0.0);
  // A sheet that holds only the refused part still gets its entry in the report, with no cut
  // length.
  EXPECT_EQ(j.chapas[1].comprimento_corte_mm, 0.0);
}

TEST(ReportServiceGerar, SobrasAteQuatroOuDesligadas) {
  // Five full-height strips cut the sheet into six separate free cells.
  std::vector<Placement> pl;
  // Strips 10 mm wide at x = 500, 1000, 1500, 2000 and 2500 on a 3000 mm sheet leave free cells
  // such as 0 to 500 and 510 to 1000, each nearly 500 mm wide and the full height.
  for (int i = 1; i <= 5; ++i) pl.emplace_back(retangulo("Ripa", 10, 1000), 500.0 * i, 0, 0, i - 1);
  NestingResult r;
  r.layouts = {layout(chapa(3000, 1000), pl)};
  // The configuration allows 20 remnants, so the 4 found below come from the report's own ceiling
  // and not from this setting.
  const NestingConfig muitas({.maximo_sobras_por_chapa = 20});
  const auto com = ReportService().gerar(r, {.config = muitas});
  EXPECT_EQ(com.chapas[0].sobras.size(), 4u);
  EXPECT_GT(com.area_sobras_mm2(), 0.0);

  const auto sem = ReportService().gerar(r, {.config = muitas, .calcular_sobras = false});
  EXPECT_TRUE(sem.chapas[0].sobras.empty());
  EXPECT_EQ(sem.area_sobras_mm2(), 0.0);
  // With no remnants to add, the two yields must be exactly the same number, not merely close.
  EXPECT_EQ(sem.aproveitamento_com_sobras(), sem.aproveitamento_global());
  EXPECT_EQ(sem.texto().find("Sobra reaproveitável"), std::string::npos);
}

TEST(ReportServiceGerar, ComMaquinaTemposDaSimulacao) {
  const NestingResult r = teste::job_de_tres_chapas();
  const Machine laser = teste::laser();
  // The options hold a pointer to the machine, so it has to be a named object that outlives the
  // call.
  const RelatorioJob j = ReportService().gerar(r, {.machine = &laser});
  for (const auto& c : j.chapas) {
    // The estimate is an optional, and an empty one compares below any number, so this also fails
    // when the time is missing.
    EXPECT_GT(c.tempo_estimado_s, 0.0);
    EXPECT_GT(c.tempo_corte_s, 0.0);
    EXPECT_GT(c.tempo_deslocamento_s, 0.0);
  }
  EXPECT_GT(j.tempo_maquina_s(), 0.0);
  EXPECT_NE(j.texto().find("    Tempo de corte ........... "), std::string::npos);
}

TEST(ReportServiceGerar, ConfiguracaoDaChamadaDoResultadoOuPadrao) {
  // No free rectangle of sheet 1 has both sides of 450 mm, while the default least side
  // (50 mm) accepts several.
  NestingResult r = teste::job_de_tres_chapas();
  // One sheet is enough, and it keeps the remnant counts comparable between the three calls.
  r.layouts.resize(1);
  const NestingConfig exigente({.lado_minimo_sobra_mm = 450.0});
  const auto padrao = ReportService().gerar(r).chapas[0].sobras.size();
  EXPECT_GT(padrao, 0u);
  // First the configuration stored in the result takes effect, with no call option given. The last
  // line then passes a default one in the call while the strict one is still in the result, and
  // the count must return to the first value: the call wins over the result.
  r.config = exigente;
  EXPECT_LT(ReportService().gerar(r).chapas[0].sobras.size(), padrao);
  EXPECT_EQ(ReportService().gerar(r, {.config = NestingConfig()}).chapas[0].sobras.size(), padrao);
}

// The chart as the export service reads it, from the process-wide store.
class ReportServiceTabela : public teste::BancoEmPasta {
 protected:
  void SetUp() override {
    // The base set-up comes first because it creates the database whose URL the next line needs.
    // Both handles then refer to the same URL, and the report finds what the test saves through
    // the process-wide one.
    BancoEmPasta::SetUp();
    global_ = obter_database(banco->url());
  }
  // The store is shared by the whole process, so it is reset after each test to keep the next
  // fixture from being handed this one's database.
  void TearDown() override { resetar_database(); }
  std::shared_ptr<Database> global_;
};

// The machine's stored cut chart reaches the tool path: its feed for MDF at 6 mm (1000
// mm/min) takes the place of the machine's own cutting speed (3000 mm/min) in the estimate.
TEST_F(ReportServiceTabela, DaMaquinaGuardada) {
  auto laser = std::make_shared<Machine>(teste::laser());
  laser->dialeto_controlador = "GRBL";
  laser->velocidade_corte_mm_min = 3000.0;
  MachineService catalogo(global_);
  catalogo.salvar(laser);

  const NestingResult r = teste::job_de_tres_chapas();  // 6 mm MDF
  // Has to run before the chart is saved: the report reads the store on each call, so this is the
  // only moment at which it shows the machine's own speed.
  const RelatorioJob sem_tabela = ReportService().gerar(r, {.machine = laser.get()});
  catalogo.salvar_tabela_de_corte(
      laser->id, {LinhaDeCorte({.material = "MDF", .espessura_mm = 6.0, .avanco_mm_min = 1000.0})});
  const RelatorioJob com_tabela = ReportService().gerar(r, {.machine = laser.get()});
  double corte_mm = 0.0;
  for (const auto& c : com_tabela.chapas) corte_mm += c.comprimento_corte_mm;
  // Extra seconds for the same length at the slower feed: 3000 mm takes 180 s at 1000 mm/min
  // against 60 s at 3000, so 120 s more.
  const double a_mais_s = corte_mm * 60.0 * (1.0 / 1000.0 - 1.0 / 3000.0);
  // Subtracting the two totals cancels what the chart does not change, such as travel. The 5%
  // margin is relative to the expected difference, not to the whole time.
  EXPECT_NEAR(com_tabela.tempo_maquina_s() - sem_tabela.tempo_maquina_s(), a_mais_s, 0.05 * a_mais_s);
}

// The stored chart's kerf reaches the job's warnings, sheet by sheet: its 5 mm row for
// 3 mm steel loses the 4 mm hole there; the 6 mm sheet, which the chart lacks, is cut with
// the machine's 1.5 mm and keeps it.
TEST_F(ReportServiceTabela, KerfDaTabelaNosAvisos) {
  auto plasma = std::make_shared<Machine>(teste::laser());
  plasma->tipo_processo = ProcessType::PLASMA;
  plasma->kerf_padrao_mm = 1.5;
  MachineService catalogo(global_);
  catalogo.salvar(plasma);
  // A 4 mm square in the middle of a 100 x 60 part: wider than the 1.5 mm kerf and narrower than
  // the 5 mm one.
  const Contour furo{{48, 28}, {52, 28}, {52, 32}, {48, 32}};
  const PartPtr furada =
      Part::criar({.nome = "Furada", .geometry = make_polygon({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, {furo})});
  const auto aco = teste::material("Aço");
  NestingResult r;
  r.layouts = {layout(chapa(300, 200, aco, 3.0), {Placement(furada, 50, 50)}, 1),
               layout(chapa(300, 200, aco, 6.0), {Placement(furada, 50, 50)}, 2)};
  // A kerf of zero in the configuration lets the machine's or the chart's kerf apply.
  const OpcoesDoRelatorioJob opcoes{.machine = plasma.get(), .config = NestingConfig({.kerf_mm = 0.0})};
  // Makes a fresh report on each call, so it reflects the chart stored at that moment: called once
  // before the chart is saved and once after.
  const auto do_alcance = [&] {
    std::vector<std::string> out;
    // The phrase is the singular form, used when a part loses one detail; with several the wording
    // changes to "mais estreitos que", which this search would miss.
    for (const std::string& a : ReportService().gerar(r, opcoes).avisos)
      if (a.find("mais estreito que") != std::string::npos) out.push_back(a);
    return out;
  };
  EXPECT_TRUE(do_alcance().empty());
  catalogo.salvar_tabela_de_corte(plasma->id, {LinhaDeCorte({.material = "Aço", .espessura_mm = 3.0, .kerf_mm = 5.0})});
  const std::vector<std::string> avisos = do_alcance();
  // The same part lies on both sheets, yet there is one warning, because only the 3 mm sheet
  // matches the chart row.
  ASSERT_EQ(avisos.size(), 1u);
  EXPECT_NE(avisos[0].find("A peça 'Furada' tem um detalhe mais estreito que o kerf de 5 mm"), std::string::npos)
      << avisos[0];
}

// Approximates a circle with 32 corners lying on it, one each 11.25 degrees. As 32 is a multiple
// of 4, corners fall on both axes and the outline measures the full diameter across in X and in Y.
// The first point is not repeated at the end.
Contour furo_redondo(double cx, double cy, double diametro) {
  Contour c;
  for (int i = 0; i < 32; ++i) {
    const double a = 2.0 * std::numbers::pi * i / 32;
    c.push_back({cx + diametro / 2 * std::cos(a), cy + diametro / 2 * std::sin(a)});
  }
  return c;
}

// The program's comments joined, as a warning split over several of them reads.
std::string comentarios_juntos(const std::string& programa) {
  std::string out;
  for (const std::string& linha : linhas_aparadas(programa)) {
    const auto abre = linha.find('('), fecha = linha.rfind(')');
    if (abre != std::string::npos && fecha != std::string::npos && fecha > abre)
      out += linha.substr(abre + 1, fecha - abre - 1) + " ";
  }
  return out;
}

// Counts matches that do not overlap: "aa" occurs twice in "aaaa". The text sought must not be
// empty, since the search moves on by its length.
long ocorrencias(const std::string& onde, const std::string& o_que) {
  long n = 0;
  for (auto i = onde.find(o_que); i != std::string::npos; i = onde.find(o_que, i + o_que.size())) ++n;
  return n;
}

// What a 6 mm cutter cannot enter is decided by each sheet's tool path, and the job's
// warnings, the report's text and every sheet's program header name the same lost holes:
// a pegboard whose 5 mm holes are lost and whose 10 mm hole is kept, on two sheets (named
// once in the job), beside a plain part that loses nothing.
TEST_F(ReportServiceTabela, AvisosCabecalhoERelatorioNomeiamOsMesmosFurosPerdidos) {
  // The post-processor is looked up by dialect name further down, so the exporters must be
  // registered first.
  registrar_exportadores();
  Machine router = teste::laser();
  router.nome = "Router";
  router.tipo_processo = ProcessType::ROUTER_CNC;
  router.kerf_padrao_mm = 6.0;
  router.dialeto_controlador = "MACH3";
  // The 10 mm hole sits at X80; the loop puts the three 5 mm ones at X15, X35 and X55, all at Y30,
  // which are the coordinates the warning has to quote.
  std::vector<Contour> furos{furo_redondo(80, 30, 10)};
  for (int i = 0; i < 3; ++i) furos.push_back(furo_redondo(15 + 20 * i, 30, 5));
  const PartPtr painel =
      Part::criar({.nome = "Painel", .geometry = make_polygon({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, furos)});
  NestingResult r;
  // The second sheet holds the panel turned by 90 degrees. Its warning must still match the first
  // one's word for word, because positions are given in the part's drawing and not on the sheet;
  // that is also what lets the job name it once.
  r.layouts = {layout(chapa(400, 300), {Placement(painel, 20, 20), Placement(retangulo("Tampa", 80, 40), 200, 20)}, 1),
               layout(chapa(400, 300), {Placement(painel, 20, 20, 90.0)}, 2)};
  const NestingConfig cfg({.kerf_mm = 0.0});
  const RelatorioJob job = ReportService().gerar(r, {.machine = &router, .config = cfg});

  std::vector<std::string> do_alcance;
  for (const std::string& a : job.avisos)
    if (a.find("mais estreito") != std::string::npos) do_alcance.push_back(a);
  ASSERT_EQ(do_alcance.size(), 1u);
  EXPECT_EQ(do_alcance[0],
            "A peça 'Painel' tem 3 detalhes mais estreitos que a fresa de 6 mm, onde o corte não entra: furo de 5 mm em "
            "X15 Y30, furo de 5 mm em X35 Y30, furo de 5 mm em X55 Y30 (coordenadas do desenho da peça). Eles ficam "
            "fora do programa: faça-os com uma ferramenta menor ou em outra operação.");
  EXPECT_EQ(ocorrencias(job.texto(), "   * " + do_alcance[0]), 1);
  const auto pp = get_post_processor(std::string_view("MACH3"));
  for (const Layout& l : r.layouts) {
    SCOPED_TRACE("chapa " + std::to_string(l.numero));
    // Compares the complete list, so the tool path of either sheet may carry no other warning, and
    // the plain part adds none.
    EXPECT_EQ(gerar_toolpath(l, &router, &cfg).avisos, do_alcance);
    const std::string programa = pp->generate(l, router, &cfg);
    const std::string comentarios = comentarios_juntos(programa);
    // The program's comments drop the accents, so the search uses "peca" where the report writes
    // "peça".
    EXPECT_EQ(ocorrencias(comentarios, "AVISO: A peca 'Painel' tem 3 detalhes"), 1) << programa;
    EXPECT_EQ(ocorrencias(comentarios, "furo de 5 mm em X15 Y30, furo de 5 mm em X35 Y30, furo de 5 mm em X55 Y30"), 1)
        << programa;
  }
}

// Binary mode keeps the bytes as they are on disk, which matters for a PDF. A file that cannot be
// opened gives an empty string, and the searches made on it then fail.
std::string ler_arquivo(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Every "<n>,<d> min" the PDF's pages write (a decimal comma on paper).
std::vector<std::string> minutos_do_pdf(const std::string& bytes) {
  std::vector<std::string> out;
  // Runs over the raw bytes, so it finds figures only where the PDF holds its page text
  // uncompressed. The group captures the number without the unit.
  const std::regex figura("([0-9]+,[0-9]) min");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), figura); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1].str());
  return out;
}

// One sheet cut with a stored chart row whose feed and pierce delay are not the machine's:
// the report's sheet line and job total, the program's header, the PDF's pages and the
// simulation show one time, the chart's, and each breakdown adds up to it. A laser, and a
// router whose settings cut in three passes at the chart's feed.
TEST_F(ReportServiceTabela, UmTempoPorChapaEmTodaParte) {
  registrar_exportadores();
  iniciar_relatorios();
  struct Caso {
    std::string nome;
    ProcessType processo;
    std::string dialeto;
    std::optional<MachiningConfig> usinagem;
    int passes;
    double pausa_s;  // per pierce: the chart's delay, or the router's plunges from the safe height (no dwell)
  };
  const MachiningConfig tres_passes({.passes = 3, .avanco_mergulho_mm_min = 300.0});
  // Depth that one of the three passes removes from a 6 mm sheet, as the configuration works it
  // out.
  const double fatia_mm = tres_passes.passe_efetivo_mm(6.0);
  // For the router, each pierce means three plunges from the safe height, to one, two and three
  // slices deep, hence 3 heights plus 6 slices at 300 mm/min. With a 5 mm height and 2 mm slices,
  // for example, that is 15 + 12 = 27 mm, or 5.4 s. For the laser it is simply the chart's 1.2 s.
  const std::vector<Caso> casos{
      {"laser", ProcessType::LASER, "GRBL", std::nullopt, 1, 1.2},
      {"router", ProcessType::ROUTER_CNC, "MACH3", tres_passes, 3,
       (3 * tres_passes.z_seguranca_mm + fatia_mm * (1 + 2 + 3)) / 300.0 * 60.0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    auto m = std::make_shared<Machine>(teste::laser());
    m->nome = caso.nome;
    m->tipo_processo = caso.processo;
    m->dialeto_controlador = caso.dialeto;
    // The machine's speed and pierce delay are both unlike the chart's 1000 mm/min and 1.2 s, so
    // any output that used the machine's own values would show another time.
    m->velocidade_corte_mm_min = 3000.0;
    m->parametros.definir("pierce_delay_s", 0.5);
    MachineService catalogo(global_);
    catalogo.salvar(m);
    catalogo.salvar_tabela_de_corte(
        m->id, {LinhaDeCorte({.material = "MDF", .espessura_mm = 6.0, .avanco_mm_min = 1000.0, .pierce_delay_s = 1.2})});

    const NestingConfig cfg({.kerf_mm = 0.2});
    Project projeto{.nome = "Tempo", .machine = m, .config = cfg, .result = teste::job_de_tres_chapas()};
    // With a single sheet the job total equals the sheet's time, so one figure can be looked for
    // everywhere and one program file is expected.
    projeto.result->layouts.resize(1);
    // The same configuration goes into the project, its result and the calls below, so no route
    // can pick up a different one.
    projeto.result->config = cfg;

    const RelatorioJob job =
        ReportService().gerar(*projeto.result, {.machine = m.get(), .config = cfg, .usinagem = caso.usinagem});
    const RelatorioChapa& c = job.chapas.at(0);
    ASSERT_TRUE(c.tempo_estimado_s.has_value());
    const double total = *c.tempo_estimado_s;
    // The reported cut length counts the outline once, however many passes are made, so the time
    // multiplies it by the passes: three for the router.
    EXPECT_NEAR(c.tempo_corte_s, c.comprimento_corte_mm * caso.passes / 1000.0 * 60.0, 1e-9 * total);
    EXPECT_NEAR(c.tempo_perfuracao_s, c.perfuracoes * caso.pausa_s, 1e-9 * total);
    EXPECT_NEAR(c.tempo_corte_s + c.tempo_deslocamento_s + c.tempo_perfuracao_s, total, 1e-9 * total);
    const std::string minutos = texto_fixo(total / 60.0, 1);
    const std::string texto = job.texto();
    EXPECT_NE(texto.find("   Tempo estimado: " + minutos + " min\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("\n  Tempo de máquina estimado .... " + minutos + " min\n"), std::string::npos) << texto;

    // The chart is passed explicitly here, fetched from the store for this machine, so that this
    // path is cut with the same row the report found by itself.
    const ToolPath caminho = gerar_toolpath(projeto.result->layouts[0], m.get(), &cfg,
                                            {.usinagem = caso.usinagem, .tabela = ExportService::tabela_de_corte(m.get())});
    const SimulacaoCorte sim = construir_simulacao(caminho, *m);
    // Exact equality, without a tolerance: the report and the simulation must hold the same number
    // and not two separate sums that happen to agree.
    EXPECT_EQ(sim.tempo_maquina_s, total);
    EXPECT_EQ(sim.duracao_s(), total);
    EXPECT_EQ(sim.tempo_corte_s, c.tempo_corte_s);
    EXPECT_EQ(sim.tempo_deslocamento_s, c.tempo_deslocamento_s);
    EXPECT_EQ(sim.tempo_perfuracao_s, c.tempo_perfuracao_s);

    // Created inside the loop, so each case writes its files to a folder of its own although the
    // base name is the same.
    teste::PastaTemporaria pasta;
    const ExportService exportacao(caso.usinagem, std::nullopt, cfg);
    const auto programas = exportacao.exportar_projeto(projeto, "gcode", pasta.caminho() / "tempo");
    ASSERT_EQ(programas.size(), 1u);
    const std::string programa = ler_arquivo(programas[0]);
    EXPECT_NE(programa.find("Tempo estimado: " + minutos + " min"), std::string::npos) << programa;

    const auto pdfs = exportacao.exportar_projeto(projeto, "pdf", pasta.caminho() / "tempo");
    ASSERT_EQ(pdfs.size(), 1u);
    const std::vector<std::string> no_papel = minutos_do_pdf(ler_arquivo(pdfs[0]));
    // The PDF writes a decimal comma and the text a point, so 3.4 has to become 3,4 before
    // comparing.
    std::string com_virgula = minutos;
    std::replace(com_virgula.begin(), com_virgula.end(), '.', ',');
    // Without this minimum the loop below would pass on a PDF that shows no time at all.
    EXPECT_GE(no_papel.size(), 2u);  // the summary's table of sheets and the sheet's page
    for (const std::string& figura : no_papel) EXPECT_EQ(figura, com_virgula);
  }
}

// Handed the window's store, the report cuts only the sheets that changed since the last one,
// and says what it says without it.
TEST_F(ReportServiceTabela, RelatorioLeOsCaminhosGuardados) {
  NestingResult r = teste::job_de_tres_chapas();
  const Machine laser = teste::laser();
  ToolpathsGuardados guardados;
  const OpcoesDoRelatorioJob com_guardados{.machine = &laser, .caminhos = &guardados};
  const std::string primeiro = ReportService().gerar(r, com_guardados).texto();
  // Using the store may save work but must not alter a single character of the report.
  EXPECT_EQ(primeiro, ReportService().gerar(r, {.machine = &laser}).texto());
  EXPECT_EQ(guardados.geracoes(), 3u);
  EXPECT_EQ(ReportService().gerar(r, com_guardados).texto(), primeiro);
  // The second run of an unchanged job adds no generation: the count stays at 3 because each
  // sheet's path is read back.
  EXPECT_EQ(guardados.geracoes(), 3u);
  // A reference into the result, so the assignment changes the job itself. Shifting one part by 1
  // mm on sheet 2 makes only that sheet's stored path out of date, and the count goes from 3 to 4.
  Placement& p = r.layouts[1].placements[0];
  p = p.moved(p.x_mm + 1.0, p.y_mm);
  EXPECT_EQ(ReportService().gerar(r, com_guardados).texto(), ReportService().gerar(r, {.machine = &laser}).texto());
  EXPECT_EQ(guardados.geracoes(), 4u);
}

// Asked between sheets and within a sheet's tool path, the abandon flag gives up the report
// with nothing further cut; a chart handed in is used in place of the stored one (a worker
// reads no store).
TEST_F(ReportServiceTabela, AbandonadoEntreChapasEDentroDelasETabelaDada) {
  const NestingResult r = teste::job_de_tres_chapas();
  auto laser = std::make_shared<Machine>(teste::laser());
  laser->dialeto_controlador = "GRBL";
  MachineService catalogo(global_);
  catalogo.salvar(laser);
  // Taken before the chart is saved, as the text to expect whenever no chart applies.
  const std::string sem_tabela = ReportService().gerar(r, {.machine = laser.get()}).texto();
  catalogo.salvar_tabela_de_corte(
      laser->id, {LinhaDeCorte({.material = "MDF", .espessura_mm = 6.0, .avanco_mm_min = 1000.0})});
  // Guards the next check: if the stored chart did not change the text, ignoring it could not be
  // told apart from using it.
  ASSERT_NE(ReportService().gerar(r, {.machine = laser.get()}).texto(), sem_tabela);
  // An empty chart given explicitly is not the same as leaving the option out: it means "no
  // chart", and the stored one is not looked up.
  EXPECT_EQ(ReportService().gerar(r, {.machine = laser.get(), .tabela = std::optional<TabelaDeCorte>{}}).texto(),
            sem_tabela);

  // Once the first sheet is cut: given up before the second.
  ToolpathsGuardados guardados;
  // Captured by reference, so setting it to true later lets the same options run to the end.
  bool querido = false;
  const OpcoesDoRelatorioJob depois_da_primeira{
      .machine = laser.get(), .caminhos = &guardados,
      .abandonar = [&] { return !querido && guardados.geracoes() >= 1; }};
  EXPECT_THROW(ReportService().gerar(r, depois_da_primeira), RelatorioAbandonado);
  // The sheet cut before giving up stays in the store, and the next run can read it.
  EXPECT_EQ(guardados.geracoes(), 1u);
  querido = true;
  EXPECT_EQ(ReportService().gerar(r, depois_da_primeira).chapas.size(), 3u);

  // At the third question, inside the first sheet: no tool path is made whole.
  ToolpathsGuardados outros;
  int perguntas = 0;
  // The question is answered yes from the third time on. Giving up inside a sheet surfaces as a
  // different exception from giving up between sheets, so a caller has to expect both.
  EXPECT_THROW(ReportService().gerar(r, {.machine = laser.get(), .caminhos = &outros,
                                         .abandonar = [&] { return ++perguntas >= 3; }}),
               TrabalhoAbandonado);
  // Exactly three: once the answer is yes, the work stops without asking again, and the unfinished
  // path is not counted as generated.
  EXPECT_EQ(perguntas, 3);
  EXPECT_EQ(outros.geracoes(), 0u);
}

}  // namespace
}  // namespace ravelin
