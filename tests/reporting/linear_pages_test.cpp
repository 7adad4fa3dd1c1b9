#include "reporting/linear_pages.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "canvas_gravador.h"
#include "pdf_fixture.h"
#include "plano_de_barras.h"
#include "reporting/report_pages.h"

namespace ravelin {
namespace {

using linear_pages::_itens_da_lista;
using teste::barra;
using teste::CanvasGravador;
using teste::em_sequencia;
using teste::peca;
using teste::Pintura;
using teste::tem;

// What desenhar_barra draws first: the bar itself, the one rectangle in the bar colour.
std::vector<int> barras_por_pagina(const CanvasGravador& c) {
  std::vector<int> n(static_cast<std::size_t>(c.pagina) + 1, 0);
  for (const auto& p : c.do_tipo(Pintura::RETANGULO))
    if (p.forma.preenchimento == theme::COR_CHAPA) ++n[static_cast<std::size_t>(p.pagina)];
  return n;
}

// The footers in page order must read "Página i de N", one per page.
void rodapes_conferem(const CanvasGravador& c, int total) {
  std::vector<std::string> rodapes;
  for (const auto& p : c.do_tipo(Pintura::TEXTO))
    if (p.texto.starts_with("Página ")) {
      EXPECT_EQ(p.texto, "Página " + std::to_string(p.pagina + 1) + " de " + std::to_string(total));
      rodapes.push_back(p.texto);
    }
  EXPECT_EQ(rodapes.size(), static_cast<std::size_t>(total));
  EXPECT_EQ(c.pagina + 1, total);
}

OpcoesDoRelatorioLinear fixas(bool resumo = true, bool agrupar = true) {
  return {.nome_projeto = "Galpão", .incluir_resumo = resumo, .agrupar = agrupar, .gerado_em = teste::momento_fixo()};
}

// `n` parts of distinct names, each on its own 6000 mm bar with an offcut of 4997 mm.
LinearResult lista_longa(int n, double minimo_sobra_mm = 300.0) {
  std::vector<BarLayout> layouts;
  for (int i = 1; i <= n; ++i) layouts.push_back(em_sequencia(barra(6000), {peca("P" + std::to_string(i), 1000)}, i));
  LinearConfigCampos c;
  c.comprimento_minimo_sobra_mm = minimo_sobra_mm;
  return teste::resultado_de(std::move(layouts), LinearConfig(c));
}

TEST(ListaDeCorte, PedidasUmaVezPorRegistroCortadasPorPeca) {
  ProfileCampos pc;
  pc.nome = "Tubo 30x30";
  const auto tubo = Profile::criar(pc);
  const auto pilar = peca("Pilar", 2500, 5);
  const auto viga = peca("Viga", 1000, 2), viga_igual = peca("Viga", 1000.00001, 3);  // one item, two records
  const auto viga_curta = peca("Viga", 800, 1), viga_tubo = peca("Viga", 1000, 1, tubo);
  const auto sobrou = peca("Sobrou", 9000, 2);
  LinearResult r = teste::resultado_de({em_sequencia(barra(12000), {pilar, pilar, viga}, 1),
                                        em_sequencia(barra(12000), {pilar, pilar, viga_igual, viga_curta}, 2),
                                        em_sequencia(barra(6000), {viga_tubo}, 3)});
  r.nao_posicionadas = {{pilar, 1, "sem barra"}, {sobrou, 2, "maior que a barra"}, {viga_igual, 2, "sem barra"}};
  const auto itens = _itens_da_lista(r);
  ASSERT_EQ(itens.size(), 5u);
  struct Esperado {
    const char* nome;
    const char* perfil;
    double comprimento;
    int pedidas, cortadas;
  };
  const Esperado esperado[] = {{"Pilar", "—", 2500, 5, 4},  {"Viga", "—", 1000, 5, 2}, {"Viga", "—", 800, 1, 1},
                               {"Viga", "Tubo 30x30", 1000, 1, 1}, {"Sobrou", "—", 9000, 2, 0}};
  for (std::size_t i = 0; i < itens.size(); ++i) {
    EXPECT_EQ(itens[i].nome, esperado[i].nome) << i;
    EXPECT_EQ(itens[i].perfil, esperado[i].perfil) << i;
    EXPECT_DOUBLE_EQ(itens[i].comprimento_mm, esperado[i].comprimento) << i;
    EXPECT_EQ(itens[i].pedidas, esperado[i].pedidas) << i;
    EXPECT_EQ(itens[i].cortadas, esperado[i].cortadas) << i;
  }
}

TEST(RelatorioLinearPaginas, SemBarras) {
  CanvasGravador sem_resumo;
  EXPECT_EQ(compor_relatorio_linear(sem_resumo, LinearResult{}, fixas(false)), 1);
  EXPECT_TRUE(sem_resumo.pinturas.empty());

  CanvasGravador com_resumo;
  EXPECT_EQ(compor_relatorio_linear(com_resumo, LinearResult{}, fixas()), 1);
  rodapes_conferem(com_resumo, 1);
  EXPECT_TRUE(tem(com_resumo.textos(), "Relatório de corte linear"));
}

TEST(RelatorioLinearPaginas, VinteBarrasIguaisDesenhadasUmaVez) {
  CanvasGravador c;
  EXPECT_EQ(compor_relatorio_linear(c, teste::barras_iguais(20), fixas()), 2);
  EXPECT_EQ(barras_por_pagina(c), (std::vector<int>{0, 1}));
  rodapes_conferem(c, 2);
  const auto resumo = c.textos_da_pagina(0), plano = c.textos_da_pagina(1);
  for (const char* t : {"Relatório de corte linear", "Barras, tubos e perfis — resumo do job", "Galpão", "20 barra(s)",
                        "07/08/2026 14:30", "60 peça(s)"})
    EXPECT_TRUE(tem(resumo, t)) << t;
  for (const char* t : {"Plano de corte", "Medidas a partir da ponta da barra · a serra consome 3,00 mm por corte",
                        "Folha 1 de 1", "20 barra(s) no job", "Barras 01, 02, 03, 04, 05, 06, ... (20x)",
                        "Montante · 1.800 mm × 40", "Travessa · 1.200 mm × 20"})
    EXPECT_TRUE(tem(plano, t)) << t;
  // The longest bar fills the 201 mm between the caption and the yield columns.
  for (const auto& p : c.do_tipo(Pintura::RETANGULO))
    if (p.forma.preenchimento == theme::COR_CHAPA) {
      EXPECT_EQ(p.x, 54.0);
      EXPECT_DOUBLE_EQ(p.largura, 201.0);
    }
}

TEST(RelatorioLinearPaginas, PaginasDoPlanoSemAgrupar) {
  const auto sobra = [](int n) {
    LinearResult r = teste::barras_iguais(20);
    for (int i = 0; i < n; ++i) r.nao_posicionadas.push_back({peca("Longa " + std::to_string(i), 9000), 1, "não cabe"});
    return r;
  };
  struct Caso {
    int nao_cortadas;  // each one more cut-list item and legend entry
    bool resumo;
    std::vector<int> barras;
  };
  const Caso casos[] = {
      {0, true, {0, 9, 9, 2}},  // one legend row: 9 bars on the first plan page too
      {0, false, {9, 9, 2}},
      {3, false, {8, 9, 3}},  // five entries, two rows: one bar fewer on the first page
  };
  for (const auto& caso : casos) {
    CanvasGravador c;
    const int paginas = compor_relatorio_linear(c, sobra(caso.nao_cortadas), fixas(caso.resumo, false));
    EXPECT_EQ(barras_por_pagina(c), caso.barras) << caso.nao_cortadas;
    EXPECT_EQ(paginas, static_cast<int>(caso.barras.size()));
    rodapes_conferem(c, paginas);
    const int primeira = caso.resumo ? 1 : 0;
    EXPECT_TRUE(tem(c.textos_da_pagina(primeira), "Barra 01"));
    EXPECT_TRUE(tem(c.textos_da_pagina(primeira + 2), "Folha 3 de 3"));
    // The legend only on the first plan page.
    EXPECT_TRUE(tem(c.textos_da_pagina(primeira), "Montante · 1.800 mm × 40"));
    EXPECT_FALSE(tem(c.textos_da_pagina(primeira + 1), "Montante · 1.800 mm × 40"));
  }
}

TEST(RelatorioLinearPaginas, CortadasDiferenteDasPedidas) {
  const auto pilar = peca("Pilar", 2500, 5);
  LinearResult r = teste::resultado_de({em_sequencia(barra(6000), {pilar, pilar}, 1), em_sequencia(barra(6000), {pilar, pilar}, 2)});
  r.nao_posicionadas = {{pilar, 1, "sem estoque"}};
  CanvasGravador c;
  compor_relatorio_linear(c, r, fixas());
  const auto resumo = c.textos_da_pagina(0);
  EXPECT_TRUE(tem(resumo, "4 !"));
  EXPECT_TRUE(tem(resumo, "Peças não cortadas"));
  EXPECT_TRUE(tem(resumo, "• Pilar (2.500 mm) — 1 unidade(s): sem estoque"));

  // Everything cut: no mark.
  CanvasGravador completo;
  compor_relatorio_linear(completo, teste::barras_iguais(2), fixas());
  EXPECT_TRUE(tem(completo.textos_da_pagina(0), "4"));
  for (const auto& t : completo.textos()) EXPECT_FALSE(t.ends_with(" !")) << t;
}

// A length typed with decimals is cut with them: the legend, the cut list, the part's label,
// the marks measured from the bar's end and the offcut print them, never a rounder figure.
TEST(RelatorioLinearPaginas, MedidasComDecimaisSaemComEles) {
  const auto montante = peca("Montante", 1750.5), reforco = peca("Reforço", 455.25, 2);
  LinearResult r = teste::resultado_de({em_sequencia(barra(6000), {montante, reforco})});
  r.nao_posicionadas = {{reforco, 1, "sem barra"}};
  CanvasGravador c;
  compor_relatorio_linear(c, r, fixas());
  const auto resumo = c.textos_da_pagina(0), plano = c.textos_da_pagina(1);
  for (const char* t : {"1.750,5 mm", "455,25 mm", "• Reforço (455,25 mm) — 1 unidade(s): sem barra", "3.788,25 mm",
                        "de 2.211,75 mm até a ponta"})
    EXPECT_TRUE(tem(resumo, t)) << t;
  // The marks: the end of each part, where the saw goes down.
  for (const char* t : {"Montante · 1.750,5 mm × 1", "Reforço · 455,25 mm × 1", "1.750,5", "455,25", "2.208,75",
                        "sobra 3.788,25 mm"})
    EXPECT_TRUE(tem(plano, t)) << t;
  for (const char* arredondado : {"1.750 mm", "1.751 mm", "455 mm", "2.209"}) {
    EXPECT_FALSE(tem(resumo, arredondado)) << arredondado;
    EXPECT_FALSE(tem(plano, arredondado)) << arredondado;
  }
}

TEST(RelatorioLinearPaginas, CorDoCartaoDeAproveitamento) {
  struct Caso {
    double peca_mm;
    const char* valor;
    const char* cor;
  };
  for (const auto& caso : {Caso{850, "85,0%", theme::COR_SOBRA}, Caso{849, "84,9%", theme::COR_SELECAO}}) {
    CanvasGravador c;
    compor_relatorio_linear(c, teste::resultado_de({em_sequencia(barra(1000), {peca("A", caso.peca_mm)})}), fixas());
    int achados = 0;
    for (const auto& p : c.do_tipo(Pintura::TEXTO))
      if (p.pagina == 0 && p.texto == caso.valor && p.opcoes_texto.negrito) {
        EXPECT_EQ(p.opcoes_texto.cor, theme::escurecer(caso.cor, 0.15)) << caso.valor;
        ++achados;
      }
    EXPECT_EQ(achados, 1) << caso.valor;
  }
}

TEST(RelatorioLinearPaginas, ParametrosQuebramLinha) {
  LinearResult r = teste::barras_iguais(1);
  r.estrategia = std::string(400, 'x');  // wider than the page alone
  CanvasGravador c;
  compor_relatorio_linear(c, r, fixas());
  std::vector<Pintura> linhas;
  for (const auto& p : c.do_tipo(Pintura::TEXTO))
    if (p.opcoes_texto.tamanho_pt == 7.8) linhas.push_back(p);
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(linhas[0].texto,
            "Serra 3,00 mm   ·   Refile 0,0 mm   ·   Retalho útil a partir de 300 mm   ·   Qualidade: Equilibrada (padrão)");
  EXPECT_EQ(linhas[1].texto, "Estratégia: " + r.estrategia);  // taken whole, not cut
  EXPECT_EQ(linhas[2].texto, "3 corte(s) de serra   ·   Otimização em 0,25 s");
  // Cards from 37 to 54, the lines from 57 on, 4 mm apart.
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(linhas[static_cast<std::size_t>(i)].y, 60.0 + 4.0 * i);
    EXPECT_EQ(linhas[static_cast<std::size_t>(i)].x, 12.0);
    EXPECT_EQ(linhas[static_cast<std::size_t>(i)].opcoes_texto.cor, theme::COR_TEXTO_FRACO);
  }
}

TEST(RelatorioLinearPaginas, TabelaDeRetalhosSoComEspaco) {
  // A long cut list stops above 165 mm; where it stops depends on what comes before it.
  // With a second parameter line (a 200-character strategy) it ends exactly 24 mm above
  // the usable bottom, and the offcut table is left out.
  struct Caso {
    int pecas;
    std::size_t estrategia;
    double fim_da_lista;
    bool tabela;
  };
  const Caso casos[] = {{3, 10, 101.0, true}, {40, 10, 161.0, true}, {40, 200, 165.0, false}};
  for (const auto& caso : casos) {
    LinearResult r = lista_longa(caso.pecas);
    r.estrategia = std::string(caso.estrategia, 'x');
    CanvasGravador c;
    compor_relatorio_linear(c, r, fixas());
    const auto resumo = c.textos_da_pagina(0);
    EXPECT_EQ(tem(resumo, "Retalho aproveitável"), caso.tabela) << caso.pecas;
    // Below the long list the offcut table has room for its note only.
    EXPECT_EQ(tem(resumo, "de 1.003 mm até a ponta"), caso.pecas == 3) << caso.pecas;
    // Closing rules of the tables: bar types, cut list, then offcuts when drawn.
    std::vector<double> regras;
    for (const auto& p : c.do_tipo(Pintura::LINHA))
      if (p.pagina == 0 && p.linha.cor == theme::COR_REGUA && p.linha.espessura_mm == 0.2 && p.y < 189.0)
        regras.push_back(p.y);
    ASSERT_EQ(regras.size(), caso.tabela ? 3u : 2u) << caso.pecas;
    EXPECT_DOUBLE_EQ(regras[1], caso.fim_da_lista) << caso.pecas;
    if (caso.pecas == 40) {
      EXPECT_TRUE(std::any_of(resumo.begin(), resumo.end(), [](const std::string& t) {
        return t.ends_with(" linha(s) não listada(s) por falta de espaço na folha (o plano de corte adiante traz todas).");
      }));
    }
  }
}

TEST(RelatorioLinearPaginas, TabelaDeTiposDeBarraNaoPassaDaPagina) {
  // Every bar a stock offcut of its own length: one bar type per bar.
  std::vector<BarLayout> layouts;
  for (int i = 1; i <= 40; ++i)
    layouts.push_back(em_sequencia(barra(3000 + i, {.sobra = true}), {peca("P", 1000, 40)}, i));
  CanvasGravador c;
  compor_relatorio_linear(c, teste::resultado_de(std::move(layouts)), fixas());
  for (const auto& p : c.pinturas) {
    const bool rodape = p.texto.starts_with("Página ") || p.texto.starts_with("Ravelin · ");
    if (p.pagina == 0 && p.tipo != Pintura::LINHA && !rodape) {
      EXPECT_LE(p.y + p.altura, 189.0) << p.texto;
    }
  }
  const auto resumo = c.textos_da_pagina(0);
  EXPECT_TRUE(tem(resumo, "3001 mm (retalho)"));
  EXPECT_FALSE(tem(resumo, "3040 mm (retalho)"));
  EXPECT_TRUE(std::any_of(resumo.begin(), resumo.end(), [](const std::string& t) {
    return t.ends_with(" linha(s) não listada(s) por falta de espaço na folha (veja o relatório em texto).");
  }));
  EXPECT_TRUE(tem(resumo, "Peça"));  // the cut list still follows
}

TEST(RelatorioLinearPaginas, CaixasNuncaPassamDoFimDaPagina) {
  struct Caso {
    int pecas, nao_cortadas, avisos;
    std::vector<int> paginas_das_caixas;
  };
  const Caso casos[] = {
      {2, 1, 1, {0, 0}},
      {40, 1, 1, {0, 1}},  // the first box still fits; the second moves alone
      {40, 9, 2, {1, 1}},
  };
  for (const auto& caso : casos) {
    LinearResult r = lista_longa(caso.pecas, 9000.0);  // no offcut table
    for (int i = 0; i < caso.nao_cortadas; ++i)
      r.nao_posicionadas.push_back({peca("Longa " + std::to_string(i), 9000), 1, "maior que todas as barras"});
    for (int i = 0; i < caso.avisos; ++i) r.avisos.push_back("aviso " + std::to_string(i));
    CanvasGravador c;
    const int paginas = compor_relatorio_linear(c, r, fixas());
    std::vector<int> paginas_das_caixas;
    for (const auto& p : c.do_tipo(Pintura::RETANGULO))
      // Boxes start at the margin; the waste offcuts of the plan pages further right.
      if (p.x == MARGEM_MM && p.forma.traco == theme::COR_INVALIDO && p.forma.preenchimento == theme::COR_INVALIDO_FUNDO) {
        EXPECT_LE(p.y + p.altura, 189.0) << caso.pecas;
        paginas_das_caixas.push_back(p.pagina);
      }
    EXPECT_EQ(paginas_das_caixas, caso.paginas_das_caixas) << caso.pecas << " " << caso.nao_cortadas;
    rodapes_conferem(c, paginas);
    const int resumo = caso.paginas_das_caixas.back() + 1;
    // The continuation page has the summary's header; the plan starts after it.
    EXPECT_TRUE(tem(c.textos_da_pagina(resumo - 1), "Relatório de corte linear"));
    EXPECT_TRUE(tem(c.textos_da_pagina(resumo), "Folha 1 de " + std::to_string(paginas - resumo)));
  }
}

TEST(RelatorioLinearPaginas, LegendaLongaSegueNasFolhasSeguintes) {
  struct Caso {
    int nao_cortadas;  // each one more legend entry beside Montante and Travessa
    std::vector<int> barras;
    std::vector<int> entradas;  // legend entries on each plan page
  };
  const Caso casos[] = {
      {118, {1, 9, 9, 1}, {120, 0, 0, 0}},  // 30 rows: one bar still fits under them
      {122, {0, 9, 9, 2}, {124, 0, 0, 0}},  // 31 rows: the legend takes the page
      {142, {0, 8, 9, 3}, {136, 8, 0, 0}},  // 36 rows: 34 on a page, 2 on the next
  };
  for (const auto& caso : casos) {
    LinearResult r = teste::barras_iguais(20);
    for (int i = 0; i < caso.nao_cortadas; ++i)
      r.nao_posicionadas.push_back({peca("Longa " + std::to_string(i), 9000), 1, "não cabe"});
    CanvasGravador c;
    const int paginas = compor_relatorio_linear(c, r, fixas(false, false));
    EXPECT_EQ(barras_por_pagina(c), caso.barras) << caso.nao_cortadas;
    rodapes_conferem(c, paginas);
    EXPECT_TRUE(tem(c.textos_da_pagina(paginas - 1), "Folha " + std::to_string(paginas) + " de " + std::to_string(paginas)));

    std::vector<int> entradas(static_cast<std::size_t>(paginas), 0);
    std::vector<std::string> nomes;
    for (const auto& p : c.do_tipo(Pintura::TEXTO))
      if (p.opcoes_texto.tamanho_pt == 6.8) {
        ++entradas[static_cast<std::size_t>(p.pagina)];
        nomes.push_back(p.texto);
      }
    EXPECT_EQ(entradas, caso.entradas) << caso.nao_cortadas;
    // Every entry once, in order, where the previous page stopped.
    ASSERT_EQ(nomes.size(), static_cast<std::size_t>(caso.nao_cortadas) + 2);
    EXPECT_EQ(nomes.back(), "Longa " + std::to_string(caso.nao_cortadas - 1) + " · 9.000 mm × 0");

    // Only the footer below the usable bottom.
    for (const auto& p : c.pinturas) {
      const bool rodape = p.texto.starts_with("Página ") || p.texto.starts_with("Ravelin · ") ||
                          (p.tipo == Pintura::LINHA && p.y == 193.5 && p.y2 == 193.5);
      const double fundo = p.tipo == Pintura::LINHA ? std::max(p.y, p.y2) : p.y + p.altura;
      if (!rodape) {
        EXPECT_LE(fundo, 189.0) << caso.nao_cortadas << " " << p.pagina << " " << p.texto;
      }
    }
  }
}

}  // namespace
}  // namespace ravelin
