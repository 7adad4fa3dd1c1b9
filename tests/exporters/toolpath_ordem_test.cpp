// The cutting order of a sheet: what lies in a region another contour frees is cut before
// that contour, at any depth, in the tool path and so in every dialect's program; a sheet
// without containment keeps the plain nearest-neighbour order of its placements.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "../../bench/toolpath_chapas.h"
#include "core/machining.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "exporters/gcode/gcode.h"
#include "exporters/gcode/registro.h"
#include "exporters/toolpath_geracao.h"
#include "gcode_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

std::vector<std::string> papeis(const ToolPath& tp) {
  std::vector<std::string> o;
  for (const CutContour& c : tp.contornos) o.push_back(c.peca + " " + std::string(valor(c.tipo)));
  return o;
}

MachiningConfig fresa_com_abas() {
  MachiningConfigCampos u;
  u.tool = Tool(ToolCampos{.nome = "Fresa 6", .diametro_mm = 6.0});
  u.abas = TabConfig(TabConfigCampos{.ativas = true, .em_furos = true});
  return MachiningConfig(u);
}

TEST(OrdemDeCorte, PecaNoFuroAntesDoFuroQueALiberaEGravacaoAntesDaPeca) {
  struct Caso {
    const char* nome;
    Machine maquina;
    NestingConfig config;
    OpcoesToolpath opcoes;
  };
  const std::vector<Caso> casos{
      {"laser compensado", maquina(ProcessType::LASER, 0.2), NestingConfig({.kerf_mm = 0.0}), {}},
      {"plasma na maquina", maquina(ProcessType::PLASMA, 1.5),
       NestingConfig({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA}), {}},
      {"jato sem compensacao", maquina(ProcessType::WATERJET, 0.8), sem_compensacao(), {}},
      {"router com abas", maquina(ProcessType::ROUTER_CNC, 0.0), NestingConfig({.kerf_mm = 0.0}),
       {.usinagem = fresa_com_abas()}},
      {"faca", maquina(ProcessType::KNIFE, 0.0, {{"canto_faca", std::string("levantar")}}), sem_compensacao(), {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(papeis(gerar_toolpath(pecas_aninhadas(), &c.maquina, &c.config, c.opcoes)), ordem_das_aninhadas());
  }
}

TEST(OrdemDeCorte, CadaFuroNaOrdemDosAneisDepoisDoQueCarregaPelaVizinhanca) {
  // Two holes: the first carrying an engraving alone, the second two plates, the one nearer
  // the end of the first hole's cut first; a loose plate outside stays in the neighbour order.
  const PartPtr grade = Part::criar(
      {.nome = "Grade",
       .geometry = make_polygon({{0, 0}, {300, 0}, {300, 120}, {0, 120}},
                                {{{20, 20}, {80, 20}, {80, 100}, {20, 100}}, {{120, 20}, {280, 20}, {280, 100}, {120, 100}}})});
  const PartPtr placa = retangulo("Placa", 30, 30);
  const PartPtr logo = Part::retangular("Logo", 20, 10, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1.0});
  const NestingConfig cfg = sem_compensacao();
  const ToolPath tp = gerar_toolpath(layout(chapa(800, 400), {Placement(grade, 10, 10), Placement(placa, 240, 50, 0, 0),
                                                              Placement(placa, 140, 50, 0, 1), Placement(placa, 500, 300, 0, 2),
                                                              Placement(logo, 40, 60)}),
                                     nullptr, &cfg);
  std::vector<std::string> o;
  for (const CutContour& c : tp.contornos) o.push_back(c.peca + " " + std::to_string(c.instancia) + " " + std::string(valor(c.tipo)));
  EXPECT_EQ(o, (std::vector<std::string>{"Logo 0 marcacao", "Grade 0 furo", "Placa 1 externo", "Placa 0 externo",
                                         "Grade 0 furo", "Grade 0 externo", "Placa 2 externo"}));
}

// The plain nearest neighbour over whole placements, from the origin.
std::vector<int> vizinho_mais_proximo(const ToolPath& tp) {
  struct Grupo {
    int instancia;
    Ponto inicio, fim;
  };
  std::vector<Grupo> grupos;
  for (const CutContour& c : tp.contornos) {
    if (grupos.empty() || grupos.back().instancia != c.instancia) grupos.push_back({c.instancia, c.inicio(), c.fim()});
    grupos.back().fim = c.fim();
  }
  std::stable_sort(grupos.begin(), grupos.end(), [](const Grupo& a, const Grupo& b) { return a.instancia < b.instancia; });
  std::vector<int> ordem;
  std::vector<bool> feito(grupos.size(), false);
  Ponto aqui{0, 0};
  for (std::size_t passo = 0; passo < grupos.size(); ++passo) {
    std::size_t melhor = grupos.size();
    double menor = INFINITY;
    for (std::size_t g = 0; g < grupos.size(); ++g) {
      const double d = std::hypot(grupos[g].inicio.x - aqui.x, grupos[g].inicio.y - aqui.y);
      if (!feito[g] && d < menor) {
        menor = d;
        melhor = g;
      }
    }
    feito[melhor] = true;
    ordem.push_back(grupos[melhor].instancia);
    aqui = grupos[melhor].fim;
  }
  return ordem;
}

TEST(OrdemDeCorte, SemContencaoTrezentasPecasComFurosNaOrdemDaVizinhanca) {
  const Layout l = bancada::chapa_de_placas(300);
  for (const bancada::Corte& k : bancada::cortes()) {
    SCOPED_TRACE(k.nome);
    const ToolPath tp = gerar_toolpath(l, k.machine(), &k.config, k.opcoes);
    std::vector<int> obtida;
    for (const CutContour& c : tp.contornos)
      if (obtida.empty() || obtida.back() != c.instancia) obtida.push_back(c.instancia);
    ASSERT_EQ(obtida.size(), 300u);  // each placement cut whole, holes first
    EXPECT_EQ(obtida, vizinho_mais_proximo(tp));
  }
}

// A plate of 80 x 50 round holes of 15 mm at 30 x 24 mm, given row by row from the top right:
// the order met is the offset's, far from the holes' own.
PartPtr placa_de_furos() {
  std::vector<Contour> furos;
  for (int j = 49; j >= 0; --j)
    for (int i = 79; i >= 0; --i) {
      Contour c;
      for (int k = 0; k < 32; ++k)
        c.push_back({15 + 30 * i + 7.5 * std::cos(2 * M_PI * k / 32), 12 + 24 * j + 7.5 * std::sin(2 * M_PI * k / 32)});
      furos.push_back(std::move(c));
    }
  return Part::criar({.nome = "Placa", .geometry = make_polygon({{0, 0}, {2400, 0}, {2400, 1200}, {0, 1200}}, furos)});
}

double percurso(Ponto aqui, const std::vector<const CutContour*>& ordem) {
  double d = 0;
  for (const CutContour* c : ordem) {
    d += std::hypot(c->inicio().x - aqui.x, c->inicio().y - aqui.y);
    aqui = c->fim();
  }
  return d;
}

// Each next contour the nearest to the end of the one before, the earliest given of equally
// near ones, by brute force.
std::vector<const CutContour*> vizinhanca_forca_bruta(Ponto aqui, const std::vector<const CutContour*>& contornos) {
  const std::size_t n = contornos.size();
  std::vector<Ponto> inicios(n);
  for (std::size_t k = 0; k < n; ++k) inicios[k] = contornos[k]->inicio();
  std::vector<char> feito(n, 0);
  const Ponto* p = inicios.data();
  char* f = feito.data();
  std::vector<const CutContour*> ordem;
  for (std::size_t passo = 0; passo < n; ++passo) {
    std::size_t melhor = n;
    double menor = INFINITY;
    for (std::size_t k = 0; k < n; ++k) {
      if (f[k]) continue;
      const double d = std::hypot(p[k].x - aqui.x, p[k].y - aqui.y);
      if (d < menor) {
        menor = d;
        melhor = k;
      }
    }
    f[melhor] = 1;
    ordem.push_back(contornos[melhor]);
    aqui = contornos[melhor]->fim();
  }
  return ordem;
}

TEST(OrdemDeCorte, FurosDeUmaPlacaPelaVizinhancaDoPrimeiroAoExterno) {
  // Two small parts about the plate: the first part cut is still the one nearest the origin.
  const PartPtr placa = placa_de_furos(), calco = retangulo("Calco", 40, 40);
  const Layout l = layout(chapa(2600, 1400), {Placement(calco, 2500, 1300, 0, 0), Placement(placa, 60, 60, 0, 0),
                                              Placement(calco, 5, 5, 0, 1)});
  for (double kerf : {0.2, 6.5}) {
    SCOPED_TRACE(kerf);
    const NestingConfig cfg({.kerf_mm = kerf});
    const ToolPath tp = gerar_toolpath(l, nullptr, &cfg);
    ASSERT_EQ(tp.contornos.size(), 4003u);
    EXPECT_EQ(tp.contornos.front().peca, "Calco");
    EXPECT_EQ(tp.contornos.front().instancia, 1);
    EXPECT_EQ(tp.contornos.back().peca, "Calco");
    std::vector<const CutContour*> furos;
    for (std::size_t k = 1; k + 2 < tp.contornos.size(); ++k) {
      ASSERT_EQ(tp.contornos[k].peca, "Placa");
      ASSERT_EQ(tp.contornos[k].tipo, TipoContorno::FURO) << k;
      furos.push_back(&tp.contornos[k]);
    }
    EXPECT_EQ(tp.contornos[tp.contornos.size() - 2].tipo, TipoContorno::EXTERNO);
    // After the first hole, each the nearest to the end of the one before.
    const std::vector<const CutContour*> resto(furos.begin() + 1, furos.end());
    EXPECT_TRUE(vizinhanca_forca_bruta(furos.front()->fim(), resto) == resto);
    // And the plate's travel, from the part before, within 1.3 times a nearest-neighbour order of
    // its holes from there.
    const Ponto antes = tp.contornos.front().fim();
    EXPECT_LE(percurso(antes, furos), 1.3 * percurso(antes, vizinhanca_forca_bruta(antes, furos)));
  }
}

TEST(OrdemDeCorte, FurosPelaVizinhancaCadaUmDepoisDoQueCarrega) {
  // Holes given left, right, middle, the right one holding a plate: the left one first (as met),
  // then the middle, then the plate and the right hole that frees it.
  const PartPtr moldura = Part::criar(
      {.nome = "Moldura",
       .geometry = make_polygon({{0, 0}, {400, 0}, {400, 100}, {0, 100}},
                                {{{10, 10}, {90, 10}, {90, 90}, {10, 90}}, {{310, 10}, {390, 10}, {390, 90}, {310, 90}},
                                 {{160, 10}, {240, 10}, {240, 90}, {160, 90}}})});
  const NestingConfig cfg = sem_compensacao();
  const ToolPath tp = gerar_toolpath(
      layout(chapa(800, 400), {Placement(moldura, 0, 0), Placement(retangulo("Placa", 30, 30), 330, 30)}), nullptr, &cfg);
  std::vector<std::string> o;
  for (const CutContour& c : tp.contornos) o.push_back(c.peca + " " + std::string(valor(c.tipo)) + " " + texto_curto(c.inicio().x));
  EXPECT_EQ(o, (std::vector<std::string>{"Moldura furo 10", "Moldura furo 160", "Placa externo 330", "Moldura furo 310",
                                         "Moldura externo 0"}));
}

// The contour titles of a program, in order, as "part role".
std::vector<std::string> titulos(const std::string& programa) {
  static const std::regex titulo(R"((\w+) #\d+ - (externo|furo|marcacao))");
  std::vector<std::string> o;
  for (const std::string& linha : linhas_de(minusculas(programa))) {
    std::smatch m;
    if (std::regex_search(linha, m, titulo)) o.push_back(m[1].str() + " " + m[2].str());
  }
  return o;
}

using OrdemNosDialetos = SoDialetosEmbutidos;

TEST_F(OrdemNosDialetos, TodoDialetoEmTodoProcessoCortaNaOrdemDaContencao) {
  int programas = 0;
  for (const ClasseDePostProcessor& classe : dialetos_registrados())
    for (ProcessType tipo : classe.processos) {
      SCOPED_TRACE(classe.dialeto + " " + std::string(valor(tipo)));
      // A process without Z refuses engravings: its sheet has none.
      const bool gravacao = uses_z_axis(tipo);
      Machine m = maquina_de(classe.dialeto, tipo, {{"template_toml", std::string("[rodape]\nlinhas = ['M30']")}});
      m.kerf_padrao_mm = tipo == ProcessType::PLASMA ? 1.5 : 0.0;
      const NestingConfig cfg({.kerf_mm = 0.0});
      OpcoesToolpath opcoes;
      if (tipo == ProcessType::ROUTER_CNC) opcoes.usinagem = fresa_com_abas();
      std::vector<std::string> esperado;
      for (const std::string& e : ordem_das_aninhadas(gravacao)) esperado.push_back(minusculas(e));
      EXPECT_EQ(titulos(classe.criar()->generate(pecas_aninhadas(gravacao), m, &cfg, opcoes)), esperado);
      ++programas;
    }
  EXPECT_GE(programas, 20);
}

}  // namespace
}  // namespace ravelin
