#include "importers/dxf_importer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "../core/chapas_furadas.h"
#include "../core/estrela.h"
#include "../core/pente.h"
#include "../core/recusa.h"
#include "core/exceptions.h"
#include "core/passos_do_contorno.h"
#include "core/part.h"
#include "desenho_dxf.h"
#include "furos_avisados.h"
#include "pasta_temporaria.h"

namespace ravelin {
namespace {

using namespace teste;

class LeitorDXF : public PastaTemporaria {
 protected:
  ImportResult ler(const std::string& texto, const ImportOptions& opcoes = {}, const std::string& nome = "peca.dxf") {
    return importar_dxf(escrever(nome, texto), opcoes);
  }
  std::string falha(const std::string& texto, const ImportOptions& opcoes = {}) {
    return mensagem_de_recusa<ImportFailure>([&] { ler(texto, opcoes); });
  }
};

const std::string QUADRADO = retangulo(0, 0, 100, 100);

TEST_F(LeitorDXF, UnidadeDoCabecalhoOuDaOpcao) {
  struct Caso {
    const char* insunits;  // nullptr: no $INSUNITS
    std::optional<Unit> opcao;
    Unit unidade;
    double largura;
    std::vector<std::string> avisos;
  };
  const std::string nao_declara =
      "O DXF não declara unidade ($INSUNITS=0); assumindo milímetros. Confira as dimensões das peças importadas "
      "antes de cortar.";
  const Caso casos[] = {
      {"1", {}, Unit::INCH, 254, {}},
      {"4", {}, Unit::MM, 10, {}},
      {"5", {}, Unit::CM, 100, {}},
      {"6", {}, Unit::M, 10000, {}},
      {"0", {}, Unit::MM, 10, {nao_declara}},
      {nullptr, {}, Unit::MM, 10, {nao_declara}},
      {"", {}, Unit::MM, 10, {nao_declara}},
      {"2", {}, Unit::MM, 10, {"Código de unidade $INSUNITS=2 não reconhecido; assumindo milímetros."}},
      {"0", Unit::CM, Unit::CM, 100, {}},
      {"2", Unit::MM, Unit::MM, 10, {}},
  };
  for (const auto& c : casos) {
    DXF d;
    if (c.insunits) d.unidades(c.insunits);
    ImportOptions o;
    o.unidade = c.opcao;
    auto r = ler(d.com(retangulo(0, 0, 10, 5)).texto(), o);
    SCOPED_TRACE(c.insunits ? c.insunits : "ausente");
    ASSERT_EQ(r.parts.size(), 1u);
    EXPECT_EQ(r.unidade_detectada, c.unidade);
    EXPECT_NEAR(r.parts[0]->largura_mm(), c.largura, 1e-9);
    EXPECT_NEAR(r.parts[0]->altura_mm(), c.largura / 2, 1e-9);
    EXPECT_EQ(r.avisos, c.avisos);
  }
  auto polegadas = ler(DXF().unidades("1").com(retangulo(0, 0, 10, 5)).texto());
  EXPECT_EQ(polegadas.resumo(), "1 peça(s) distintas (1 unidades) de peca.dxf — unidade original: polegada");
}

TEST_F(LeitorDXF, LinhasEArcosSoltosFormamUmaPeca) {
  // A slot: two lines and two half circles of radius 10, drawn in no particular order.
  auto r = ler(DXF().unidades("4")
                   .com(linha(0, 0, 50, 0) + arco(0, 10, 10, 90, 270) + linha(50, 20, 0, 20) + arco(50, 10, 10, 270, 90))
                   .texto());
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_EQ(r.parts[0]->nome, "peca");
  EXPECT_NEAR(r.parts[0]->area_mm2(), 50 * 20 + M_PI * 100, M_PI * 100 * 0.01);
  EXPECT_NEAR(r.parts[0]->largura_mm(), 70, 1e-9);
  EXPECT_TRUE(r.avisos.empty());
}

TEST_F(LeitorDXF, FiltrosDeCamadaSemDistinguirCaixa) {
  const std::string desenho = DXF().unidades("4")
                                  .com(retangulo(0, 0, 10, 10, "corte") + retangulo(20, 0, 30, 30, "cotas") +
                                       retangulo(60, 0, 50, 50, "Furacao"))
                                  .texto();
  struct Caso {
    std::vector<std::string> camadas, ignoradas;
    std::vector<double> larguras;
  };
  const std::vector<std::string> padrao = ImportOptions{}.camadas_ignoradas;
  const Caso casos[] = {
      {{}, padrao, {10, 50}},
      {{"CORTE"}, padrao, {10}},
      {{"Corte", "furacao"}, {"FURACAO"}, {10}},
      {{}, {}, {10, 30, 50}},
  };
  for (const auto& c : casos) {
    ImportOptions o;
    o.camadas = c.camadas;
    o.camadas_ignoradas = c.ignoradas;
    auto r = ler(desenho, o);
    std::vector<double> larguras;
    for (const auto& p : r.parts) larguras.push_back(p->largura_mm());
    EXPECT_EQ(larguras, c.larguras);
    EXPECT_TRUE(r.avisos.empty());  // skipped for their layer: counted nowhere
  }
}

TEST_F(LeitorDXF, EntidadesIgnoradasContadasPorTipo) {
  const std::string hachura = entidade("HATCH", "0", {{2, "SOLID"}, {91, "1"}});
  const std::string mtext = entidade("MTEXT", "0", {{10, "1"}, {20, "1"}, {1, "Porta"}});
  auto r = ler(DXF().unidades("4").com(hachura + mtext + mtext + QUADRADO).texto());
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_EQ(r.avisos, (std::vector<std::string>{"Entidades ignoradas na importação: HATCH x1."}));

  const std::string polyface = entidade("POLYLINE", "0", {{66, "1"}, {70, "64"}}) +
                               entidade("VERTEX", "0", {{10, "0"}, {20, "0"}, {70, "192"}}) +
                               entidade("SEQEND", "0", {});
  auto mistura = ler(DXF().unidades("4")
                         .com(entidade("POINT", "0", {{10, "1"}, {20, "1"}}) + entidade("TEXT", "0", {{1, "x"}}) +
                              entidade("SOLID", "0", {}) + hachura + hachura + hachura + polyface +
                              circulo(0, 0, -1) + QUADRADO)
                         .texto());
  EXPECT_EQ(mistura.avisos, (std::vector<std::string>{"Entidades ignoradas na importação: CIRCLE (falha: raio) x1, "
                                                      "HATCH x3, POLYLINE (falha: malha) x1, SOLID x1."}));
}

TEST_F(LeitorDXF, BlocoColocadoVariasVezes) {
  const std::string bloco_l = polilinha({{5, 5, 0}, {45, 5, 0}, {45, 15, 0}, {15, 15, 0}, {15, 35, 0}, {5, 35, 0}});
  DXF d;
  d.unidades("4").bloco("Suporte", 5, 5, bloco_l);
  auto duas = ler(DXF(d).com(insert("Suporte", 0, 0) + insert("Suporte", 100, 0)).texto());
  ASSERT_EQ(duas.parts.size(), 1u);
  EXPECT_EQ(duas.parts[0]->quantidade, 2);
  auto tres = ler(DXF(d).com(insert("Suporte", 0, 0) + insert("Suporte", 100, 0) + insert("Suporte", 200, 0, 1, 90)).texto());
  ASSERT_EQ(tres.parts.size(), 2u);
  EXPECT_EQ(tres.parts[0]->quantidade, 2);
  EXPECT_EQ(tres.parts[1]->quantidade, 1);
  EXPECT_NEAR(tres.parts[1]->largura_mm(), 30, 1e-9);
  EXPECT_NEAR(tres.parts[1]->altura_mm(), 40, 1e-9);
  EXPECT_EQ(tres.parts[0]->nome, "peca-01");
  // Scaled by 2 about the base point: the same L twice as large.
  auto dobro = ler(DXF(d).com(insert("suporte", 0, 0, 2)).texto());
  ASSERT_EQ(dobro.parts.size(), 1u);
  EXPECT_NEAR(dobro.parts[0]->area_mm2(), 4 * (40 * 10 + 10 * 20), 1e-6);
}

TEST_F(LeitorDXF, ExpansaoDeUmNivelEBlocosQueFalham) {
  DXF d;
  d.unidades("4").bloco("Interno", 0, 0, QUADRADO).bloco("Externo", 0, 0, retangulo(0, 0, 50, 50) + insert("Interno", 0, 0));
  auto r = ler(DXF(d).com(insert("Externo", 0, 0) + insert("Faltando", 0, 0) +
                          entidade("INSERT", "0", {{10, "0"}, {20, "0"}}))
                   .texto());
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_NEAR(r.parts[0]->largura_mm(), 50, 1e-9);
  EXPECT_EQ(r.avisos, (std::vector<std::string>{
                          "Bloco 'Faltando' não pode ser expandido: o bloco não está definido no desenho",
                          "Bloco '?' não pode ser expandido: a referência não nomeia o bloco",
                          "Entidades ignoradas na importação: INSERT x1.",
                      }));
}

// A reference whose X or Y scale is zero would flatten its block to a line or a point: it draws
// nothing and says why. A zero Z scale leaves the plan as it is; a negative scale mirrors.
TEST_F(LeitorDXF, EscalaZeroNaoDesenhaEEscalaNegativaEspelha) {
  const std::string l = polilinha({{0, 0, 0}, {40, 0, 0}, {40, 10, 0}, {10, 10, 0}, {10, 30, 0}, {0, 30, 0}});
  DXF d;
  d.unidades("4").bloco("L", 0, 0, l);
  auto com_escalas = [](const Tags& escalas) {
    Tags t{{2, "L"}, {10, "500"}, {20, "0"}};
    t.insert(t.end(), escalas.begin(), escalas.end());
    return entidade("INSERT", "0", t);
  };
  struct Caso {
    Tags escalas;
    std::string aviso;  // empty: the block is drawn
  };
  const Caso casos[] = {
      {{{41, "0"}}, "Bloco 'L' não pode ser expandido: a escala X da referência é zero"},
      {{{42, "0.0"}}, "Bloco 'L' não pode ser expandido: a escala Y da referência é zero"},
      {{{41, "0"}, {42, "0"}, {43, "0"}}, "Bloco 'L' não pode ser expandido: as escalas X e Y da referência são zero"},
      {{{43, "0"}}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.aviso);
    auto r = ler(DXF(d).com(QUADRADO + com_escalas(c.escalas)).texto());
    ASSERT_EQ(r.parts.size(), c.aviso.empty() ? 2u : 1u);
    EXPECT_NEAR(r.parts[0]->area_mm2(), 10000, 1e-6);
    EXPECT_EQ(r.parts[0]->quantidade, 1);
    EXPECT_EQ(r.avisos, c.aviso.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.aviso});
  }
  // Mirrored in X, or in both axes (a half turn), as the mirror drawn by hand.
  const auto espelho = ler(DXF().unidades("4").com(polilinha(
      {{0, 0, 0}, {-40, 0, 0}, {-40, 10, 0}, {-10, 10, 0}, {-10, 30, 0}, {0, 30, 0}})).texto());
  const auto meia_volta = ler(DXF().unidades("4").com(polilinha(
      {{0, 0, 0}, {-40, 0, 0}, {-40, -10, 0}, {-10, -10, 0}, {-10, -30, 0}, {0, -30, 0}})).texto());
  const auto em_x = ler(DXF(d).com(com_escalas({{41, "-1"}})).texto());
  const auto nos_dois = ler(DXF(d).com(com_escalas({{41, "-1"}, {42, "-1"}})).texto());
  ASSERT_EQ(em_x.parts.size(), 1u);
  ASSERT_EQ(nos_dois.parts.size(), 1u);
  EXPECT_TRUE(em_x.avisos.empty());
  EXPECT_EQ(em_x.parts[0]->geometry().exterior(), espelho.parts[0]->geometry().exterior());
  EXPECT_EQ(nos_dois.parts[0]->geometry().exterior(), meia_volta.parts[0]->geometry().exterior());
}

// A drawing whose parts all sit in blocks inside blocks, which are expanded one level deep:
// the refusal names the references it skipped and the block each sits in.
TEST_F(LeitorDXF, SoBlocosDentroDeBlocosRecusaNomeandoAsReferencias) {
  const std::string nada = "Nenhuma geometria utilizável em 'peca.dxf'. Verifique se o desenho tem "
                           "linhas/polilinhas nas camadas selecionadas. Só um nível de blocos é expandido, e ";
  const std::string conselho = "). Exploda esses blocos no CAD e exporte o desenho de novo.";
  DXF d;
  d.unidades("4").bloco("Porta", 0, 0, QUADRADO).bloco("Armário", 0, 0, insert("Porta", 0, 0));
  EXPECT_EQ(falha(DXF(d).com(insert("Armário", 0, 0)).texto()),
            nada + "1 referência a bloco dentro de outro bloco foi ignorada ('Porta' em 'Armário'" + conselho);
  // Copies of one pair are counted, and cited once; past five pairs the list ends in "…".
  EXPECT_EQ(falha(DXF(d).com(insert("Armário", 0, 0) + insert("Armário", 500, 0)).texto()),
            nada + "2 referências a blocos dentro de outros blocos foram ignoradas ('Porta' em 'Armário'" + conselho);
  DXF muitos;
  muitos.unidades("4").bloco("Porta", 0, 0, QUADRADO);
  std::string dentro;
  for (int i = 1; i <= 6; ++i) muitos.bloco("B" + std::to_string(i), 0, 0, insert("Porta", 0, 0));
  for (int i = 1; i <= 6; ++i) dentro += insert("B" + std::to_string(i), 300.0 * i, 0);
  EXPECT_EQ(falha(muitos.com(dentro).texto()),
            nada + "6 referências a blocos dentro de outros blocos foram ignoradas ('Porta' em 'B1', 'Porta' em "
                   "'B2', 'Porta' em 'B3', 'Porta' em 'B4', 'Porta' em 'B5', …" + conselho);
}

TEST_F(LeitorDXF, EntidadesDoBlocoGuardamSuaCamada) {
  DXF d;
  d.unidades("4").bloco("B", 0, 0, retangulo(0, 0, 10, 10, "COTA") + retangulo(20, 0, 30, 30, "CORTE"));
  auto r = ler(DXF(d).com(insert("B", 0, 0, 1, 0, "COTA")).texto());
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_NEAR(r.parts[0]->largura_mm(), 30, 1e-9);
}

TEST_F(LeitorDXF, EspacoDoPapelNaoEhLido) {
  const std::string papel = entidade("LWPOLYLINE", "0", {{67, "1"}, {90, "4"}, {70, "1"}, {10, "0"}, {20, "0"},
                                                         {10, "500"}, {20, "0"}, {10, "500"}, {20, "500"}, {10, "0"},
                                                         {20, "500"}});
  auto r = ler(DXF().unidades("4").com(papel + QUADRADO).texto());
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_NEAR(r.parts[0]->largura_mm(), 100, 1e-9);
}

TEST_F(LeitorDXF, AgrupamentoArquivoMantemOMaior) {
  ImportOptions o;
  o.agrupamento = "arquivo";
  auto r = ler(DXF().unidades("4").com(retangulo(0, 0, 300, 200) + retangulo(400, 0, 120, 200)).texto(), o);
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_NEAR(r.parts[0]->largura_mm(), 300, 1e-9);
  EXPECT_EQ(r.avisos, (std::vector<std::string>{"Agrupamento 'arquivo': apenas o maior contorno foi mantido como peça."}));
}

TEST_F(LeitorDXF, AvisosNaOrdemEmQueSurgem) {
  ImportOptions o;
  o.agrupamento = "arquivo";
  auto r = ler(DXF()
                   .bloco("B", 0, 0, QUADRADO)
                   .com(entidade("HATCH", "0", {}) + insert("X", 0, 0) + linha(500, 0, 600, 0) + QUADRADO +
                        retangulo(200, 0, 10, 10))
                   .texto(),
               o);
  ASSERT_EQ(r.avisos.size(), 5u);
  EXPECT_EQ(r.avisos[0].rfind("O DXF não declara unidade", 0), 0u);
  EXPECT_EQ(r.avisos[1].rfind("Bloco 'X'", 0), 0u);
  EXPECT_EQ(r.avisos[2], "Entidades ignoradas na importação: HATCH x1.");
  EXPECT_EQ(r.avisos[3],
            "1 contorno(s) aberto(s) ignorado(s) — não formam peça fechada. Aumente a tolerância de junção (atual: "
            "0.05 mm) se o desenho tiver pequenas frestas nos cantos.");
  EXPECT_EQ(r.avisos[4].rfind("Agrupamento 'arquivo'", 0), 0u);
}

TEST_F(LeitorDXF, FalhasDoArquivoInteiro) {
  EXPECT_EQ(falha(DXF().com(entidade("TEXT", "0", {{1, "só texto"}})).texto()),
            "Nenhuma geometria utilizável em 'peca.dxf'. Verifique se o desenho tem linhas/polilinhas nas camadas "
            "selecionadas.");
  EXPECT_EQ(falha(DXF().com(linha(0, 0, 10, 0) + linha(10, 0, 10, 10)).texto()),
            "'peca.dxf' não tem nenhum contorno fechado. Feche os contornos no CAD ou aumente a tolerância de "
            "junção.");
  // Every closed contour discarded: no part, not a failure.
  auto r = ler(DXF().unidades("4").com(retangulo(0, 0, 0.5, 0.5)).texto());
  EXPECT_TRUE(r.parts.empty());
  EXPECT_EQ(r.contornos_descartados, 1);
}

TEST_F(LeitorDXF, ArquivoQueNaoEhDXFEhRecusado) {
  const std::string valido = DXF().com(QUADRADO).texto();
  struct Caso {
    std::string bytes;
    std::string erro;
  };
  const Caso casos[] = {
      {std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "xx",
       "DXF binário não é lido; salve o desenho como DXF ASCII (texto)"},
      {"<?xml version=\"1.0\"?>\n<svg/>\n", "código de grupo inválido '<?xml version=\"1.0\"?>' na linha 1"},
      {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "código de grupo inválido '?PNG' na linha 1"},
      {"   \n\n", "código de grupo inválido '   ' na linha 1"},
      {valido.substr(0, valido.size() - 6), "o arquivo termina sem EOF (arquivo truncado)"},
      {valido.substr(0, valido.find("ENTITIES") + 9), "a seção ENTITIES não termina (arquivo truncado)"},
      {"0\nSECTION\n2\nENTITIES\n0\n", "o arquivo termina sem o valor do código 0 na linha 5 (arquivo truncado)"},
      {"0\nSECTION\n2\nHEADER\n0\nSECTION\n", "a seção HEADER não tem ENDSEC na linha 6"},
      {"0\nLINE\n0\nEOF\n", "esperado SECTION ou EOF na linha 2, encontrado 'LINE'"},
      {"0\nSECTION\n8\nX\n", "seção sem nome na linha 4"},
      {"0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nabc\n0\nENDSEC\n0\nEOF\n", "valor numérico inválido 'abc' na linha 8"},
      {"0\nSECTION\n2\nENTITIES\n0\nLINE\n1x\n5\n0\nENDSEC\n0\nEOF\n", "código de grupo inválido '1x' na linha 7"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(falha(c.bytes), "'peca.dxf' não é um DXF válido ou está corrompido: " + c.erro) << c.erro;
  EXPECT_EQ(falha(""), "'peca.dxf' está vazio.");
}

TEST_F(LeitorDXF, MarcaDeOrdemDeBytesNoInicioEhIgnorada) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string desenho = DXF().unidades("4").com(QUADRADO + circulo(50, 50, 10)).texto();
  auto sem = ler(desenho);
  auto com = ler(bom + desenho);
  ASSERT_EQ(com.parts.size(), 1u);
  EXPECT_EQ(com.parts[0]->geometry().exterior(), sem.parts[0]->geometry().exterior());
  EXPECT_EQ(com.avisos, sem.avisos);
  // Lines still count from the first.
  EXPECT_EQ(falha(bom + "0\nLINE\n0\nEOF\n"),
            "'peca.dxf' não é um DXF válido ou está corrompido: esperado SECTION ou EOF na linha 2, encontrado 'LINE'");
}

// An entity beyond the geometry kernel's range is skipped and counted as any entity that
// cannot be converted; the rest of the drawing is read.
TEST_F(LeitorDXF, CoordenadasForaDoAlcanceIgnoradasComoEntidade) {
  struct Caso {
    std::string entidades, aviso;
  };
  const Caso casos[] = {
      {polilinha({{0, 0, 0}, {1e308, 0, 0}, {1e308, 10, 0}, {0, 10, 0}}), "LWPOLYLINE (falha: coordenadas) x1"},
      {circulo(0, 0, 1e300), "CIRCLE (falha: coordenadas) x1"},
      {linha(0, 0, 0, 1e308) + linha(0, 1e308, 10, 0), "LINE (falha: coordenadas) x2"},
      {insert("B", 0, 0, 1e300), "LWPOLYLINE (falha: coordenadas) x1"},
      {insert("B", 0, 0, 1e200) + insert("B", 0, 0, 1e200, 0, "0", {{41, "1e200"}, {42, "1e200"}, {43, "1e200"}}),
       "LWPOLYLINE (falha: coordenadas) x2"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.aviso);
    auto r = ler(DXF().unidades("4").bloco("B", 0, 0, retangulo(0, 0, 5, 5)).com(QUADRADO + c.entidades).texto());
    ASSERT_EQ(r.parts.size(), 1u);
    EXPECT_NEAR(r.parts[0]->largura_mm(), 100, 1e-9);
    EXPECT_EQ(r.avisos, (std::vector<std::string>{"Entidades ignoradas na importação: " + c.aviso + "."}));
  }
}

// When every contour was skipped for its range, the failure says so, not that the layers
// are empty.
TEST_F(LeitorDXF, SoContornosForaDoAlcanceFalhaPeloAlcance) {
  const std::string alcance =
      "Nenhuma geometria utilizável em 'peca.dxf': todos os contornos têm coordenadas fora do intervalo suportado, "
      "de -230584300921369.4 a 230584300921369.4 mm. Confira a unidade e a escala do desenho.";
  for (const std::string& entidades :
       {polilinha({{0, 0, 0}, {1e308, 0, 0}, {1e308, 10, 0}, {0, 10, 0}}), circulo(0, 0, 1e300) + entidade("TEXT", "0", {{1, "x"}}),
        insert("B", 0, 0, 1e300)})
    EXPECT_EQ(falha(DXF().unidades("4").bloco("B", 0, 0, retangulo(0, 0, 5, 5)).com(entidades).texto()), alcance);
  EXPECT_EQ(falha(DXF().com(entidade("TEXT", "0", {{1, "só texto"}})).texto()),
            "Nenhuma geometria utilizável em 'peca.dxf'. Verifique se o desenho tem linhas/polilinhas nas camadas "
            "selecionadas.");
}

// A contour that crosses itself more than the kernel repairs is skipped with a warning that
// places it, the rest of the drawing read; one that crosses itself a little is rebuilt, both
// its lobes kept.
TEST_F(LeitorDXF, ContornoQueSeCruzaDemaisIgnoradoComAviso) {
  auto estrela_em = [](std::size_t n, double x, double y) {
    const Contour c = estrela(n);
    double minx = c[0].x, miny = c[0].y;
    for (const Point& p : c) minx = std::min(minx, p.x), miny = std::min(miny, p.y);
    std::vector<std::tuple<double, double, double>> v;
    for (const Point& p : c) v.emplace_back(p.x - minx + x, p.y - miny + y, 0);
    return polilinha(v);
  };
  const std::string recusa =
      " mm se cruza mais de 20000 vezes, além do que o Ravelin consegue corrigir sem travar. Redesenhe a peça sem "
      "laços que se cruzam.";
  auto r = ler(DXF().unidades("4").com(QUADRADO + estrela_em(1001, 200, 0) +
                                       polilinha({{300, 0, 0}, {310, 10, 0}, {310, 0, 0}, {300, 4, 0}})).texto());
  ASSERT_EQ(r.parts.size(), 3u);
  EXPECT_NEAR(r.parts[0]->largura_mm(), 100, 1e-9);
  EXPECT_NEAR(r.parts[1]->area_mm2(), 250.0 / 7.0, 1e-3);  // the bow-tie's lobes
  EXPECT_NEAR(r.parts[2]->area_mm2(), 40.0 / 7.0, 1e-3);
  EXPECT_EQ(r.contornos_descartados, 1);
  EXPECT_EQ(r.avisos, (std::vector<std::string>{"O contorno ignorado com o canto em (200, 0)" + recusa,
                                                "O contorno com o canto em (300, 0) mm se cruza e foi refeito pela "
                                                "regra de preenchimento não nulo em 2 pedaço(s): 2 como peça(s) "
                                                "('peca-02', 'peca-03')."}));
  // Past ten, the rest are counted in one line.
  std::string muitas;
  for (int i = 0; i < 12; ++i) muitas += estrela_em(301, 2000.0 * i, 0);
  auto varias = ler(DXF().unidades("4").com(QUADRADO + muitas).texto());
  ASSERT_EQ(varias.parts.size(), 1u);
  ASSERT_EQ(varias.avisos.size(), 11u);
  EXPECT_EQ(varias.avisos[9], "O contorno ignorado com o canto em (18000, 0)" + recusa);
  EXPECT_EQ(varias.avisos[10], "Outro(s) 2 contorno(s) que se cruzam demais também foram ignorados.");
  // Alone in the drawing, it leaves a result without parts, as contours too small do.
  auto so = ler(DXF().unidades("4").com(estrela_em(1001, 0, 0)).texto());
  EXPECT_TRUE(so.parts.empty());
  EXPECT_EQ(so.contornos_descartados, 1);
}

// `n` diameters of a circle of 100 mm, one after another in one ring.
Contour diametros(int n) {
  Contour c;
  for (int i = 0; i < n; ++i) {
    const double a = M_PI * i / n, x = 100 * std::cos(a), y = 100 * std::sin(a);
    c.push_back(i % 2 ? Point{-x, -y} : Point{x, y});
    c.push_back(i % 2 ? Point{x, y} : Point{-x, -y});
  }
  return c;
}

// A zigzag along one line overlaps itself at every edge, a comb of long slanted teeth would
// cost GEOS the square of its points to check, and diameters through one centre would cost
// the rebuild by winding the square of their number: each is skipped with its warning, the
// square beside it read.
TEST_F(LeitorDXF, ContornoQueCustaDemaisIgnoradoComAviso) {
  auto contorno_em = [](const Contour& c, double x) {
    std::vector<std::tuple<double, double, double>> v;
    for (const Point& p : c) v.emplace_back(p.x + x, p.y, 0);
    return polilinha(v);
  };
  auto zigue = [](std::size_t n) {
    Contour c;
    for (std::size_t i = 0; i < n; ++i) c.push_back({i % 2 ? 100.0 : 0.0, 0.0});
    return c;
  };
  const std::string cruza =
      " mm se cruza mais de 20000 vezes, além do que o Ravelin consegue corrigir sem travar. Redesenhe a peça sem "
      "laços que se cruzam.";
  const std::string custa =
      " mm pede mais de " + std::to_string(LIMITE_PASSOS) +
      " passos de cálculo para ser conferido e preparado, além do que o Ravelin consegue fazer sem travar. Simplifique "
      "o desenho da peça: menos pontos, sem arestas longas que se estendam umas sobre as outras.";
  struct Caso {
    const char* nome;
    Contour contorno;
    std::string aviso;
  };
  const Caso casos[] = {
      {"zigue-zague de 2001 pontos", zigue(2001), "O contorno ignorado com o canto em (200, 0)" + cruza},
      {"zigue-zague de 4001 pontos", zigue(4001), "O contorno ignorado com o canto em (200, 0)" + cruza},
      {"pente de 20000 pontos", pente_inclinado(20000), "O contorno ignorado com o canto em (200, -1)" + custa},
      // Each crossing every other inside both at one centre: every pair a node of the union.
      {"800 diâmetros por um centro", diametros(800), "O contorno ignorado com o canto em (100, -100)" + cruza},
  };
  for (const Caso& c : casos) {
    const auto r = ler(DXF().unidades("4").com(QUADRADO + contorno_em(c.contorno, 200)).texto());
    ASSERT_EQ(r.parts.size(), 1u) << c.nome;
    EXPECT_NEAR(r.parts[0]->largura_mm(), 100, 1e-9) << c.nome;
    EXPECT_EQ(r.contornos_descartados, 1) << c.nome;
    EXPECT_EQ(r.avisos, std::vector<std::string>{c.aviso}) << c.nome;
  }
  // Past ten refusals, the rest are counted by kind.
  std::string muitos;
  for (int i = 0; i < 11; ++i) muitos += contorno_em(estrela(301), 2000.0 * i);
  for (int i = 11; i < 13; ++i) muitos += contorno_em(pente_inclinado(20000), 2e7 * i);
  const auto varios = ler(DXF().unidades("4").com(QUADRADO + muitos).texto());
  ASSERT_EQ(varios.avisos.size(), 12u);
  EXPECT_EQ(varios.avisos[10], "Outro(s) 1 contorno(s) que se cruzam demais também foram ignorados.");
  EXPECT_EQ(varios.avisos[11], "Outro(s) 2 contorno(s) complexos demais também foram ignorados.");
}

// A plate keeps its holes, or a warning names it with the holes it lost and why, also when
// the holes of the plate's copies are lost alike (one warning for the part), with the
// "arquivo" grouping, and when the plate with its holes would cost the kernel too much
// (slanted slots so near each other that they are prepared together, each slot's box over
// most others'): it is kept bare. A plate of 2000 slanted slots, each slot's box over every
// other's but each prepared on its own, keeps them.
TEST_F(LeitorDXF, NenhumFuroSomeSemAviso) {
  auto desenho = [](const std::vector<Contour>& aneis, double x) {
    std::string t;
    for (const Contour& c : aneis) {
      std::vector<std::tuple<double, double, double>> v;
      for (const Point& p : c) v.emplace_back(p.x + x, p.y, 0);
      t += polilinha(v);
    }
    return t;
  };
  const std::vector<Contour> vaza{{{0, 0}, {100, 0}, {100, 100}, {0, 100}},
                                  {{10, 10}, {20, 10}, {20, 20}, {10, 20}},
                                  {{80, 40}, {105, 40}, {105, 65}, {80, 65}}};
  // The hole over the edge is cut from the plate as a notch.
  const std::string aviso = "O furo que cruza o contorno da peça 'peca' foi recortado do contorno como entalhe.";
  struct Caso {
    const char* nome;
    std::string entidades;
    ImportOptions opcoes;
    std::size_t furos;
    int quantidade;
    std::vector<std::string> avisos;  // unchecked when empty
    std::optional<std::size_t> lidos = std::nullopt;  // holes kept, unchecked when absent
  };
  ImportOptions arquivo;
  arquivo.agrupamento = "arquivo";
  // Slots 1 mm wide at 45°, 0.1 mm apart across: simplified together, as one group.
  std::vector<Contour> rasgos_juntos{{{-10, -10}, {2110, -10}, {2110, 1010}, {-10, 1010}}};
  for (int i = 0; i < 1000; ++i) {
    const double x = 1.1 * i;
    rasgos_juntos.push_back({{x, 0}, {x + 1, 0}, {x + 1001, 1000}, {x + 1000, 1000}});
  }
  const Caso casos[] = {
      {"um furo que vaza a borda", desenho(vaza, 0), {}, 2, 1, {aviso}},
      {"três cópias da mesma placa", desenho(vaza, 0) + desenho(vaza, 200) + desenho(vaza, 400), {}, 2, 3, {aviso}},
      {"agrupada por arquivo", desenho(vaza, 0) + retangulo(200, 0, 10, 10), arquivo, 2, 1, {}},
      {"2000 rasgos inclinados", desenho(chapa_de_rasgos_inclinados(2000), 0), {}, 2000, 1, {}, 2000},
      {"2000 rasgos longos a 60°", desenho(chapa_de_rasgos_longos(2000), 0), {}, 2000, 1, {}, 2000},
      {"1000 rasgos inclinados a 0,07 mm um do outro",
       desenho(rasgos_juntos, 0),
       {},
       1000,
       1,
       {"A peça 'peca' foi lida sem 1000 de seus 1000 furo(s): o contorno com eles pede mais de " +
        std::to_string(LIMITE_PASSOS) +
        " passos de cálculo para ser conferido e preparado, além do que o Ravelin consegue fazer sem travar. "
        "Simplifique o desenho da peça: menos pontos, sem arestas longas que se estendam umas sobre as outras."},
       0},
  };
  for (const Caso& c : casos) {
    const auto r = ler(DXF().unidades("4").com(c.entidades).texto(), c.opcoes);
    ASSERT_EQ(r.parts.size(), 1u) << c.nome;
    EXPECT_EQ(r.parts[0]->quantidade, c.quantidade) << c.nome;
    EXPECT_TRUE(furos_lidos_ou_avisados(r, *r.parts[0], c.furos)) << c.nome;
    if (!c.avisos.empty()) {
      EXPECT_EQ(r.avisos, c.avisos) << c.nome;
    }
    if (c.lidos) {
      EXPECT_EQ(r.parts[0]->geometry().holes().size(), *c.lidos) << c.nome;
    }
  }
}

TEST_F(LeitorDXF, ContagensDoArquivoNaoReservamMemoria) {
  // Count fields claiming billions of items, followed by three vertices or a handful of knots.
  const std::string polilinha_mentirosa =
      entidade("LWPOLYLINE", "0", {{90, "2000000000"}, {70, "1"}, {10, "0"}, {20, "0"}, {10, "10"}, {20, "0"}, {10, "10"}, {20, "10"}});
  const std::string spline_mentirosa = entidade(
      "SPLINE", "0", {{70, "8"}, {71, "3"}, {72, "2147483647"}, {73, "2147483647"}, {74, "2147483647"}, {40, "0"}, {10, "0"}, {20, "0"}});
  auto r = ler(DXF().unidades("4").com(polilinha_mentirosa + spline_mentirosa).texto());
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_NEAR(r.parts[0]->area_mm2(), 50, 1e-9);
  EXPECT_EQ(r.avisos, (std::vector<std::string>{"Entidades ignoradas na importação: SPLINE (falha: pontos) x1."}));
}

TEST_F(LeitorDXF, LimitesContadosDuranteALeitura) {
  // One path per copy of a grid insert: the 200001st path stops the walk.
  const std::string grade = [](int colunas, int linhas) {
    return insert("B", 0, 0, 1, 0, "0", {{70, std::to_string(colunas)}, {71, std::to_string(linhas)}, {44, "1"}, {45, "1"}});
  }(1000, 1000);
  EXPECT_EQ(falha(DXF().bloco("B", 0, 0, linha(0, 0, 0.5, 0)).com(grade).texto()),
            "'peca.dxf' gerou 200001 contornos, acima do limite de 200000. Verifique se o arquivo não está corrompido "
            "ou se não há hachuras e textos explodidos em vez de geometria de corte.");
  // Exactly 200000 paths pass the check (points on one spot: cleaned away, nothing closes).
  const std::string ponto = polilinha({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, false);
  const std::string exata = insert("B", 0, 0, 1, 0, "0", {{70, "400"}, {71, "500"}});
  EXPECT_EQ(falha(DXF().bloco("B", 0, 0, ponto).com(exata).texto()),
            "'peca.dxf' não tem nenhum contorno fechado. Feche os contornos no CAD ou aumente a tolerância de junção.");
}

TEST_F(LeitorDXF, EntidadesEPontosContadosContraOsLimites) {
  DXFImporter leitor;
  leitor.limites = {.entidades = 1000, .pontos = 5000};
  auto falha_com_limites = [&](const std::string& texto, const ImportOptions& o = {}) {
    return mensagem_de_recusa<ImportFailure>([&] { leitor.importar(escrever("peca.dxf", texto), o); });
  };
  // Entities that make no path still count: a block of one text inserted a million times.
  const std::string textos = insert("T", 0, 0, 1, 0, "0", {{70, "1000"}, {71, "1000"}});
  EXPECT_EQ(falha_com_limites(DXF().bloco("T", 0, 0, entidade("TEXT", "0", {{1, "x"}})).com(textos).texto()),
            "'peca.dxf' gerou 1001 entidades, acima do limite de 1000. Verifique se o arquivo não está "
            "corrompido ou se não há blocos e referências repetidos em excesso.");
  // A circle of a kilometre-scale radius at a micrometre deviation takes the most segments a curve may.
  ImportOptions fina;
  fina.tolerancia_curva_mm = 1e-6;
  EXPECT_EQ(falha_com_limites(DXF().unidades("4").com(circulo(0, 0, 1e9)).texto(), fina),
            "'peca.dxf' gerou mais de 5000 pontos ao aproximar as curvas. Verifique se o arquivo não está "
            "corrompido ou aumente a tolerância de curva.");
  EXPECT_NO_THROW(leitor.importar(escrever("peca.dxf", DXF().unidades("4").com(circulo(0, 0, 100)).texto())));
}

TEST_F(LeitorDXF, NomesEmCodificacoesAntigas) {
  // "\U+00C7" escapes of older releases and Windows-1252 bytes name the same layer.
  ImportOptions o;
  o.camadas = {"FURAÇÃO"};
  auto r = ler(DXF().unidades("4")
                   .com(retangulo(0, 0, 10, 10, "FURA\\U+00C7\\U+00C3O") + retangulo(20, 0, 20, 20, "FURA\xC7\xC3O") +
                        retangulo(50, 0, 30, 30, "CORTE"))
                   .texto(),
               o);
  ASSERT_EQ(r.parts.size(), 2u);
}

}  // namespace
}  // namespace ravelin
