/*
 * Composes whole sheet reports on a CanvasGravador, which records the drawing calls, and then
 * looks for texts and shapes page by page. Recorded pages count from 0 while printed numbers count
 * from 1: with a summary, page 0 is the summary and sheet n is on page n; without it, sheet 1
 * moves to page 0. The layouts are passed apart from the optional result, machine and machining
 * data, and the tests vary those options to see which summary parts appear. The generation time is
 * fixed, so the printed date can be compared as text.
 */
#include "reporting/relatorio_de_chapas.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "canvas_gravador.h"
#include "chapas_de_teste.h"
#include "core/enums.h"
#include "exporters/gcode/gcode.h"
#include "pdf_fixture.h"

namespace ravelin {
namespace {

using teste::CanvasGravador;
using teste::chapa;
using teste::layout;
using teste::Pintura;
using teste::tem;
using teste::retangulo;

// Card labels of the summary, in order: the only texts at 6.4 pt.
std::vector<std::string> cartoes(const CanvasGravador& c) {
  // The size is compared exactly, so it must stay the same literal that the card labels are drawn
  // with; otherwise this list comes back empty.
  std::vector<std::string> out;
  for (const auto& p : c.do_tipo(Pintura::TEXTO))
    if (p.pagina == 0 && p.opcoes_texto.tamanho_pt == 6.4) out.push_back(p.texto);
  return out;
}

// The options keep a pointer to the result, not a copy, so the caller's NestingResult must outlive
// them. With the default null the report has the layouts alone to work from.
OpcoesDoRelatorio fixas(const NestingResult* r = nullptr) {
  return {.nome_projeto = "Cozinha", .resultado = r, .gerado_em = teste::momento_fixo()};
}

TEST(ComporRelatorio, SemChapas) {
  CanvasGravador nada;
  OpcoesDoRelatorio sem_resumo = fixas();
  sem_resumo.incluir_resumo = false;
  // The page count returned is 1 even though nothing was drawn.
  EXPECT_EQ(compor_relatorio(nada, {}, sem_resumo), 1);
  EXPECT_TRUE(nada.pinturas.empty());

  CanvasGravador so_resumo;
  EXPECT_EQ(compor_relatorio(so_resumo, {}, fixas()), 1);
  EXPECT_EQ(so_resumo.pagina, 0);
  const auto t = so_resumo.textos();
  EXPECT_TRUE(tem(t, "Página 1 de 1"));
  EXPECT_TRUE(tem(t, "Dimensões"));  // the sheet table's header, and no row under it
  EXPECT_FALSE(tem(t, "01"));
}

TEST(ComporRelatorio, ResumoEUmaPaginaPorChapa) {
  const NestingResult r = teste::job_de_tres_chapas();
  CanvasGravador c;
  // One summary and three sheets make 4 pages, and the recorder's last page index is 3.
  EXPECT_EQ(compor_relatorio(c, r.layouts, fixas(&r)), 4);
  EXPECT_EQ(c.pagina, 3);
  for (int p = 0; p < 4; ++p) EXPECT_TRUE(tem(c.textos_da_pagina(p), "Página " + std::to_string(p + 1) + " de 4")) << p;
  const auto resumo = c.textos_da_pagina(0);
  for (const std::string t : {"RELATÓRIO DE CORTE", "Cozinha", "07/08/2026  14:30", "sem máquina definida",
                              "Chapas do job", "03", "1.000 × 500 × 6,0", "MDF"})
    EXPECT_TRUE(tem(resumo, t)) << t;
  // Strategy and optimisation time appear here because the result is given;
  // SemResultadoNemUsinagem expects the same line to end after the quality.
  EXPECT_TRUE(tem(resumo, "Kerf 0,20 mm   ·   Separação 0,00 mm   ·   Qualidade: " +
                              std::string(label(NestingQuality::EQUILIBRADA)) +
                              "   ·   Estratégia: retangular   ·   Otimização em 1,25 s"));
  // Just the opening words are pinned, since the figure in the parentheses depends on how the
  // remnants are computed.
  EXPECT_TRUE(std::any_of(resumo.begin(), resumo.end(),
                          [](const auto& t) { return t.starts_with("Sobras aproveitáveis identificadas ("); }));
  EXPECT_TRUE(tem(resumo, "R$ 75,00"));  // three half square metres at 50 a square metre
  EXPECT_TRUE(tem(c.textos_da_pagina(1), "CHAPA 1  (1 de 3)"));
  EXPECT_TRUE(tem(c.textos_da_pagina(3), "CHAPA 3  (3 de 3)"));

  CanvasGravador sem_resumo;
  // Dropping the summary lowers the total printed in the footer as well: the first sheet becomes
  // page 1 of 3.
  OpcoesDoRelatorio o = fixas(&r);
  o.incluir_resumo = false;
  EXPECT_EQ(compor_relatorio(sem_resumo, r.layouts, o), 3);
  EXPECT_TRUE(tem(sem_resumo.textos_da_pagina(0), "Página 1 de 3"));
  EXPECT_TRUE(tem(sem_resumo.textos_da_pagina(0), "CHAPA 1  (1 de 3)"));
}

TEST(ComporRelatorio, CartoesPelasFigurasConhecidas) {
  // One combination of known figures and the card labels it must give. The cost is per square
  // metre of material; an absent figure removes its card instead of showing an empty one.
  struct Caso {
    std::optional<double> custo, densidade;
    bool com_maquina;
    std::vector<std::string> cartoes;
  };
  const std::vector<std::string> base = {"APROVEITAMENTO", "CHAPAS / PEÇAS", "SOBRA RECUPERÁVEL", "PERDA EFETIVA"};
  // Appends the optional cards to the four that appear in all the cases. Their order is fixed:
  // cost, machine time, weight. When all three are known there would be seven, and the machine
  // time is the one that gives way.
  const auto com = [&](std::vector<std::string> mais) {
    auto c = base;
    c.insert(c.end(), mais.begin(), mais.end());
    return c;
  };
  const Caso casos[] = {
      {std::nullopt, std::nullopt, false, base},
      {std::nullopt, 1000.0, false, com({"PESO DAS PEÇAS"})},
      {50.0, 1000.0, false, com({"CUSTO DO MATERIAL", "PESO DAS PEÇAS"})},
      {50.0, 1000.0, true, com({"CUSTO DO MATERIAL", "PESO DAS PEÇAS"})},  // six at most: no time card
      {std::nullopt, 1000.0, true, com({"TEMPO DE MÁQUINA", "PESO DAS PEÇAS"})},
      {50.0, std::nullopt, true, com({"CUSTO DO MATERIAL", "TEMPO DE MÁQUINA"})},
  };
  const Machine laser = teste::laser();
  for (const auto& caso : casos) {
    const auto l = layout(chapa(1000, 500, teste::material("Aço", caso.custo, caso.densidade)),
                          {Placement(retangulo("A", 400, 300), 0, 0)});
    OpcoesDoRelatorio o = fixas();
    // The options hold the machine by pointer, so laser is declared outside the loop and outlives
    // each report.
    if (caso.com_maquina) o.machine = &laser;
    CanvasGravador c;
    compor_relatorio(c, {l}, o);
    // The three flags name the failing case: "011" is no cost, known density, with a machine.
    EXPECT_EQ(cartoes(c), caso.cartoes) << caso.custo.has_value() << caso.densidade.has_value() << caso.com_maquina;
  }
}

TEST(ComporRelatorio, SemResultadoNemUsinagem) {
  const NestingResult r = teste::job_de_tres_chapas();
  CanvasGravador c;
  // The same three sheets as above, but without passing the result. Kerf, spacing and quality are
  // still printed, so they do not depend on that pointer; unplaced parts reach the report through
  // it and cannot be listed.
  compor_relatorio(c, r.layouts, fixas());
  const std::string qualidade = "Qualidade: " + std::string(label(NestingQuality::EQUILIBRADA));
  EXPECT_TRUE(tem(c.textos_da_pagina(0), "Kerf 0,20 mm   ·   Separação 0,00 mm   ·   " + qualidade));
  for (const auto& t : c.textos()) EXPECT_EQ(t.find("Peças não posicionadas"), std::string::npos) << t;
}

TEST(ComporRelatorio, LinhaDaUsinagem) {
  const NestingResult r = teste::job_de_tres_chapas();  // 6 mm sheets
  const Tool fresa({.nome = "Fresa 6", .diametro_mm = 6.0, .rpm = 18000, .avanco_mm_min = 2400});
  // Runs before any report is composed, because the cases with a machine depend on what its
  // dialect can do.
  registrar_dialetos();
  // Changes the dialect and the process type of one base machine, so a difference between two
  // lines comes from those two fields.
  auto maquina = [](const char* dialeto, ProcessType tipo) {
    Machine m = teste::laser();
    m.dialeto_controlador = dialeto;
    m.tipo_processo = tipo;
    return m;
  };
  const Machine grbl = maquina("GRBL", ProcessType::LASER), mach3 = maquina("MACH3", ProcessType::LASER),
                router = maquina("MACH3", ProcessType::ROUTER_CNC);
  // With apenas_abas set, the line has no pass or depth part; the other tab configuration cuts the
  // full 6 mm and prints both.
  const MachiningConfig micro({.abas = TabConfig({.ativas = true, .comprimento_mm = 2.5}), .apenas_abas = true});
  const MachiningConfig abas(
      {.profundidade_total_mm = 6.0, .abas = TabConfig({.ativas = true, .comprimento_mm = 10.0})});
  const std::string cortadas = " não mantidas: o dialeto não apaga o feixe e as peças se soltam";
  struct Caso {
    MachiningConfig usinagem;
    const Machine* machine;
    std::string linha;
  };
  // Parts without data are left out: no tool, no tool text. Pass depth is total over passes, 7.0 /
  // 2 = 3.5 mm. The same 10 mm tabs read as "Abas" with a height on the router, but as
  // "Micro-junções" on a laser, where there is no height to leave. A null machine gives the same
  // micro-joint text as GRBL, with no warning.
  const Caso casos[] = {
      {MachiningConfig({.tool = fresa, .profundidade_total_mm = 7.0, .passes = 2}), nullptr,
       "Ferramenta: Fresa 6 (" + fresa.diametro_texto() + ")   ·   18.000 rpm   ·   Avanço 2.400 mm/min   ·   "
       "2 passe(s) de 3,5 mm até 7,0 mm"},
      {abas, nullptr, "1 passe(s) de 6,0 mm até 6,0 mm   ·   Abas de 10 × 1,0 mm"},
      {abas, &router, "1 passe(s) de 6,0 mm até 6,0 mm   ·   Abas de 10 × 1,0 mm"},
      {abas, &mach3, "1 passe(s) de 6,0 mm até 6,0 mm   ·   Micro-junções de 10,0 mm" + cortadas},
      {micro, nullptr, "Micro-junções de 2,5 mm (feixe apagado no trecho)"},
      {micro, &grbl, "Micro-junções de 2,5 mm (feixe apagado no trecho)"},
      // The dialect cannot switch the beam off over a tab: the tabs are cut through.
      {micro, &mach3, "Micro-junções de 2,5 mm" + cortadas},
  };
  for (const auto& caso : casos) {
    OpcoesDoRelatorio o = fixas(&r);
    o.usinagem = caso.usinagem;
    o.machine = caso.machine;
    CanvasGravador c;
    compor_relatorio(c, r.layouts, o);
    EXPECT_TRUE(tem(c.textos_da_pagina(0), caso.linha)) << caso.linha;
  }
}

TEST(ComporRelatorio, TabelaDeChapasCortadaAntesDoRodape) {
  // Full sheets leave no remnants: the table may run down to the footer reserve (189 mm).
  // From 61 mm, 24 rows of 5 mm fit under the header row: 23 sheets and the note.
  NestingResult r;
  // The part covers the whole 1000 × 500 sheet, so nothing is left over.
  for (int i = 1; i <= 40; ++i) r.layouts.push_back(layout(chapa(1000, 500), {Placement(retangulo("A", 1000, 500), 0, 0)}, i));
  CanvasGravador c;
  compor_relatorio(c, r.layouts, fixas());
  const auto resumo = c.textos_da_pagina(0);
  // The header and 24 rows end at 61 + 25 × 5 = 186 mm; one more row would reach 191 and cross the
  // limit. The last of those rows is given to the note, which counts 40 - 23 = 17 sheets.
  EXPECT_TRUE(tem(resumo, "23"));
  EXPECT_FALSE(tem(resumo, "24"));
  EXPECT_TRUE(tem(resumo, "+17 linha(s) não listada(s) por falta de espaço na folha (cada chapa tem sua própria página adiante)."));
}

TEST(ComporRelatorio, NaoPosicionadasSomadasPorNome) {
  NestingResult r = teste::job_de_tres_chapas();
  // Porta and the seven types below make eight different names, the most the box lists.
  r.nao_posicionadas = {{retangulo("Porta", 900, 900), 2, ""}};
  for (int i = 1; i <= 7; ++i) r.nao_posicionadas.push_back({retangulo("Tipo " + std::to_string(i), 900, 900), 1, ""});
  // Its 3 units join the 2 of the first Porta, despite the different size, for 5 in one entry.
  // Were it listed apart, the closing line would count two types left out instead of one.
  r.nao_posicionadas.push_back({retangulo("Porta", 950, 950), 3, ""});  // another part of the same name
  r.nao_posicionadas.push_back({retangulo("Tampo", 990, 990), 1, ""});
  CanvasGravador c;
  compor_relatorio(c, r.layouts, fixas(&r));
  const auto resumo = c.textos_da_pagina(0);
  EXPECT_TRUE(tem(resumo, "Peças não posicionadas — faltou chapa disponível"));
  EXPECT_TRUE(tem(resumo, "• Porta: 5 unidade(s)"));
  EXPECT_TRUE(tem(resumo, "• Tipo 7: 1 unidade(s)"));
  EXPECT_FALSE(tem(resumo, "• Tampo: 1 unidade(s)"));  // the ninth entry
  EXPECT_TRUE(tem(resumo, "• e outro(s) 1 tipo(s) de peça — veja o relatório em texto"));
  // The box ends above the footer reserve.
  for (const auto& p : c.do_tipo(Pintura::RETANGULO)) {
    // The warning box is recognised by its background colour on the summary page.
    if (p.pagina == 0 && p.forma.preenchimento == theme::COR_INVALIDO_FUNDO) {
      EXPECT_LE(p.y + p.altura, 189.0);
    }
  }
}

}  // namespace
}  // namespace ravelin
