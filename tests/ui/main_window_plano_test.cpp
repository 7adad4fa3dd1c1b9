// What the machine gets is what the screen shows: a program is cut only with the kerf its plan
// was nested with, and the drawing, its badge, the report and the lists follow what is in force.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <tuple>

#include "apoio.h"
#include "campos.h"
#include "core/concatenar.h"
#include "core/geometry.h"
#include "core/numeros.h"
#include "main_window_apoio.h"
#include "../services/versao_anterior.h"
#include "services/services.h"
#include "ui/cut_chart_dialog.h"
#include "ui/layout_view.h"
#include "ui/tool_library.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::JanelaIsolada;
using teste::RespostaDeCaixa;

using teste::u8;

using teste::ler;

const fs::path ANTERIOR = fs::path(RAVELIN_SOURCE_ROOT) / "tests" / "services" / "data" / "versao_anterior";

// The points a program cuts through (G1, G2, G3), in layout millimetres.
std::vector<Point> pontos_de_corte(const std::string& programa) {
  static const std::regex comentario(R"(\([^)]*\))"), palavra(R"(([GXY])\s*([-+]?[0-9.]+))");
  std::vector<Point> pontos;
  double x = 0, y = 0;
  int modo = 0;
  std::size_t inicio = 0;
  while (inicio < programa.size()) {
    std::size_t fim = programa.find('\n', inicio);
    if (fim == std::string::npos) fim = programa.size();
    std::string linha = programa.substr(inicio, fim - inicio);
    inicio = fim + 1;
    linha = std::regex_replace(linha.substr(0, linha.find(';')), comentario, "");
    bool moveu = false;
    for (std::sregex_iterator it(linha.begin(), linha.end(), palavra), fim_it; it != fim_it; ++it) {
      const char letra = (*it)[1].str()[0];
      const double valor = ler_numero((*it)[2].str()).value_or(0);
      if (letra == 'G' && valor <= 3) modo = static_cast<int>(valor);
      if (letra == 'X') x = valor, moveu = true;
      if (letra == 'Y') y = valor, moveu = true;
    }
    if (moveu && modo > 0) pontos.push_back({x, y});
  }
  return pontos;
}

// The least distance from any cut point to any part (negative inside one): half the kerf the
// program compensates for, when no cut reaches a neighbour and each path keeps half the kerf
// off its own part.
double menor_folga(const std::string& programa, const Layout& layout) {
  double menor = 1e9;
  for (const Point& p : pontos_de_corte(programa))
    for (const Placement& pl : layout.placements) {
      const Polygon contorno = pl.geometry();
      const double d = contains_point(contorno, p) ? -boundary_distance(contorno, p) : boundary_distance(contorno, p);
      menor = std::min(menor, d);
    }
  return menor;
}

// Tabs the program keeps: each contour's comment counts its micro-junctions.
int micro_juncoes(const std::string& programa) {
  int total = 0;
  const std::regex contagem(R"(([0-9]+) micro-juncao\(oes\))");
  for (std::sregex_iterator it(programa.begin(), programa.end(), contagem), fim; it != fim; ++it)
    total += std::stoi((*it)[1].str());
  return total;
}

class PlanoEmVigor : public JanelaIsolada {
 protected:
  // Two boards and a side on one stored sheet, in a shown window that runs fast.
  MainWindow& com_pecas() {
    MainWindow& j = abrir();
    j.preferencias.tempo_limite_s = 1.0;
    j.preferencias.qualidade = NestingQuality::RAPIDA;
    j.projeto.add_part(peca("Tampo", 300, 200, 2));
    j.projeto.add_part(peca("Lateral", 150, 100, 1));
    j.projeto.add_sheet(j.chapas->salvar(Sheet::criar({.largura_mm = 1000, .altura_mm = 500, .espessura_mm = 3,
                                                        .quantidade = 5})));
    j._atualizar_tabelas();
    j.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&j));
    return j;
  }
  static void escolher_maquina(MainWindow& j, const std::string& nome) {
    const auto lista = j.maquinas->listar();
    for (std::size_t i = 0; i < lista.size(); ++i)
      if (lista[i]->nome == nome) {
        j.combo_maquina->setCurrentIndex(static_cast<int>(i) + 1);
        return;
      }
    ADD_FAILURE() << nome;
  }
  static void escolher_ferramenta(MainWindow& j, const QString& comeco) {
    for (int i = 0; i < j.combo_ferramenta->count(); ++i)
      if (j.combo_ferramenta->itemText(i).startsWith(comeco)) {
        j.combo_ferramenta->setCurrentIndex(i);
        return;
      }
    ADD_FAILURE() << comeco.toStdString();
  }
  static void digitar_kerf(MainWindow& j, const char* texto) {
    j.spin_kerf->selectAll();
    QTest::keyClicks(j.spin_kerf, u8(texto));
  }
  static bool terminou(MainWindow& j) { return j.progresso->isHidden() && (!j.worker || j.worker->isFinished()); }
  static void esperar_o_plano(MainWindow& j) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminou(j); }, 60000));
    ASSERT_TRUE(j.projeto.result && j.projeto.result->completo());
    ASSERT_EQ(j.projeto.result->layouts.size(), 1u);
  }
  static void otimizar(MainWindow& j) {
    QTest::mouseClick(j.botao_otimizar, Qt::LeftButton);
    esperar_o_plano(j);
  }
  // "Aplicar mudanças" with a change that needs a new plan: its box, answered to run again.
  static void aplicar_otimizando_de_novo(MainWindow& j) {
    ASSERT_TRUE(j.botao_aplicar->isEnabled());
    RespostaDeCaixa caixa(u8("Otimizar de novo"));
    QTest::mouseClick(j.botao_aplicar, Qt::LeftButton);
    ASSERT_TRUE(caixa.atendida());
    EXPECT_EQ(caixa.titulo(), u8("Estas mudanças pedem um plano novo"));
    esperar_o_plano(j);
  }
  static QAction* entrada(MainWindow& j, const char* texto) {
    for (QAction* a : j.findChildren<QAction*>())
      if (a->text() == u8(texto)) return a;
    ADD_FAILURE() << texto;
    return nullptr;
  }
  // Exports one format to a folder of its own; the box it ends with, and what was written.
  struct Exportacao {
    QString titulo, texto;
    std::vector<fs::path> arquivos;
  };
  Exportacao exportar(MainWindow& j, const std::string& formato) {
    const fs::path pasta_da_vez = pasta / concatenar("saida_", std::to_string(++exportacoes_));
    fs::create_directories(pasta_da_vez);
    respostas.push_back({qcaminho(pasta_da_vez / "plano")});
    RespostaDeCaixa fim(QMessageBox::Ok);
    j.acoes_exportar.at(formato)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fim.atendida(); }, 60000));
    Exportacao e{fim.titulo(), fim.texto(), {}};
    for (const auto& a : fs::directory_iterator(pasta_da_vez)) e.arquivos.push_back(a.path());
    return e;
  }
  // "Exportar tudo" into a folder of its own.
  Exportacao exportar_tudo(MainWindow& j) {
    const fs::path pasta_da_vez = pasta / concatenar("tudo_", std::to_string(++exportacoes_));
    respostas.push_back({qcaminho(pasta_da_vez)});
    RespostaDeCaixa fim(QMessageBox::Ok);
    entrada(j, "&Tudo (DXF + SVG + G-code)...")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return fim.atendida(); }, 60000));
    Exportacao e{fim.titulo(), fim.texto(), {}};
    if (fs::exists(pasta_da_vez))
      for (const auto& a : fs::directory_iterator(pasta_da_vez)) e.arquivos.push_back(a.path());
    std::sort(e.arquivos.begin(), e.arquivos.end());
    return e;
  }
  // The program of the plan on screen: written, compensated for `kerf`, no cut reaching a
  // neighbour.
  void programa_compensado_para(MainWindow& j, double kerf) {
    const Exportacao programa = exportar(j, "gcode");
    EXPECT_EQ(programa.titulo, u8("Exportação concluída"));
    ASSERT_EQ(programa.arquivos.size(), 1u);
    const std::string gcode = ler(programa.arquivos[0]);
    EXPECT_NE(gcode.find(concatenar("Kerf: ", texto_curto(kerf), " mm - compensacao software")), std::string::npos);
    const double folga = menor_folga(gcode, j.projeto.result->layouts[0]);
    EXPECT_GE(folga, kerf / 2 - 0.01);
    EXPECT_LE(folga, kerf / 2 + 0.01);
  }
  void salvar_no_banco(MainWindow& j, const char* nome) {
    RespostaDeCaixa pergunta(QMessageBox::Ok, [&](QWidget& w) { w.findChild<QLineEdit*>()->setText(u8(nome)); });
    entrada(j, "&Salvar")->trigger();
    ASSERT_TRUE(pergunta.atendida());
  }
  void abrir_do_banco(MainWindow& j) {
    RespostaDeCaixa seletor(QMessageBox::Open, [](QWidget& w) { w.findChild<QListWidget*>()->setCurrentRow(0); });
    entrada(j, "&Abrir...")->trigger();
    ASSERT_TRUE(seletor.atendida());
  }
  static std::vector<std::tuple<std::string, double, double, double>> posicoes(const MainWindow& j) {
    std::vector<std::tuple<std::string, double, double, double>> v;
    for (const Layout& l : j.projeto.result->layouts)
      for (const Placement& p : l.placements) v.emplace_back(p.part->nome, p.x_mm, p.y_mm, p.angulo_graus);
    return v;
  }

  int exportacoes_ = 0;
};

// Nested with 0,2 and 12 typed afterwards: no program is cut from that plan, saved or not,
// until it is nested again; a change of the time limit alone blocks nothing.
TEST_F(PlanoEmVigor, KerfDigitadoDepoisDoPlanoSoSaiDepoisDeOtimizarDeNovo) {
  MainWindow& j = com_pecas();
  escolher_maquina(j, "Router CNC 1325 (Mach3, PC dedicado)");
  digitar_kerf(j, "0,2");
  ASSERT_DOUBLE_EQ(j.spin_kerf->value(), 0.2);
  otimizar(j);
  digitar_kerf(j, "12");
  ASSERT_DOUBLE_EQ(j.spin_kerf->value(), 12);

  // Which two parts stand 0.2 mm apart is the engine's choice; the rest is fixed.
  const auto eh_a_recusa = [](const QString& texto) {
    return texto.startsWith(u8("O programa não foi gerado: o corte entraria nas peças vizinhas. Chapa 1: '")) &&
           texto.contains(u8(" estão a 0.2 mm uma da outra, e o kerf que as corta é de 12 mm (compensação software)")) &&
           texto.endsWith(u8("O plano foi otimizado com um kerf menor que o do corte — otimize de novo antes de gerar o "
                             "programa."));
  };
  const auto recusado = [&](const char* como) {
    SCOPED_TRACE(como);
    EXPECT_TRUE(j.botao_aplicar->isEnabled());
    EXPECT_TRUE(j.botao_aplicar->toolTip().startsWith(u8("Mudou: Kerf."))) << j.botao_aplicar->toolTip().toStdString();
    QString recusa;
    for (const char* formato : {"gcode", "hpgl"}) {
      const Exportacao e = exportar(j, formato);
      EXPECT_EQ(e.titulo, u8("A exportação em %1 não terminou").arg(u8(formato).toUpper())) << formato;
      EXPECT_TRUE(eh_a_recusa(e.texto)) << formato << " " << e.texto.toStdString();
      EXPECT_TRUE(e.arquivos.empty()) << formato;
      recusa = e.texto;
    }
    // Everything at once: the drawings are written, and the box says why the program is not.
    const Exportacao tudo = exportar_tudo(j);
    EXPECT_EQ(tudo.titulo, u8("Exportação concluída"));
    EXPECT_EQ(tudo.texto.toStdString(),
              (u8("• DXF: 1 arquivo(s)\n• SVG: 1 arquivo(s)\n• GCODE: não gerado — ") + recusa).toStdString());
    ASSERT_EQ(tudo.arquivos.size(), 2u);
    EXPECT_EQ(tudo.arquivos[0].extension(), ".dxf");
    EXPECT_EQ(tudo.arquivos[1].extension(), ".svg");
  };
  recusado("on screen");

  const fs::path arquivo = pasta / "mesa.ravelin";
  respostas.push_back({qcaminho(arquivo)});
  entrada(j, "Salvar &como arquivo...")->trigger();
  ASSERT_TRUE(fs::exists(arquivo));
  salvar_no_banco(j, "Mesa");
  recusado("saved");

  respostas.push_back({qcaminho(arquivo)});
  entrada(j, "Abrir ar&quivo...")->trigger();
  ASSERT_EQ(j.projeto.caminho_arquivo, arquivo.string());
  EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 12);
  recusado("file opened again");

  abrir_do_banco(j);
  ASSERT_TRUE(j.projeto.id);
  EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 12);
  recusado("store project opened again");

  // Nested again with 12 mm: written, and no cut reaches a neighbour.
  aplicar_otimizando_de_novo(j);
  EXPECT_FALSE(j.botao_aplicar->isEnabled());
  programa_compensado_para(j, 12);
  EXPECT_EQ(exportar(j, "hpgl").arquivos.size(), 1u);
  EXPECT_EQ(exportar_tudo(j).texto.toStdString(), "• DXF: 1 arquivo(s)\n• SVG: 1 arquivo(s)\n• GCODE: 1 arquivo(s)");

  // The time limit alone: pending, and the program still written.
  {
    RespostaDeCaixa dialogo(QMessageBox::Ok, [](QWidget& d) {
      QSpinBox* tempo = teste::campo<QSpinBox>(*d.findChild<QTabWidget*>()->widget(0), u8("Tempo máximo:"));
      ASSERT_TRUE(tempo);
      tempo->setValue(3);
    });
    j.acao_configuracoes->trigger();
    ASSERT_TRUE(dialogo.atendida());
  }
  EXPECT_TRUE(j.botao_aplicar->isEnabled());
  EXPECT_TRUE(j.botao_aplicar->toolTip().startsWith(u8("Mudou: Tempo máximo."))) << j.botao_aplicar->toolTip().toStdString();
  EXPECT_EQ(exportar(j, "gcode").titulo, u8("Exportação concluída"));
}

// A router plan, then a laser chosen in the panel: the parts stand farther apart than the
// laser needs, so its program is written at once, compensated for its own kerf; the plan
// may still be nested again for it.
TEST_F(PlanoEmVigor, LaserEscolhidoDepoisDoPlanoDoRouter) {
  MainWindow& j = com_pecas();
  escolher_maquina(j, "Router CNC 1325 (Mach3, PC dedicado)");
  escolher_ferramenta(j, u8("Fresa topo reto 1/4\""));
  ASSERT_DOUBLE_EQ(j.spin_kerf->value(), 6.35);
  otimizar(j);

  escolher_maquina(j, "Laser CO2 1390 (placa GRBL)");
  EXPECT_DOUBLE_EQ(j.spin_kerf->value(), 0.15);
  programa_compensado_para(j, 0.15);

  aplicar_otimizando_de_novo(j);
  programa_compensado_para(j, 0.15);
}

// A 1/4" cutter with 3 mm typed: the panel says so before the run, the plan is nested 6.35 mm
// apart and keeps that kerf, nothing is pending, and the program is written.
TEST_F(PlanoEmVigor, KerfDigitadoAbaixoDaFresa) {
  MainWindow& j = com_pecas();
  escolher_maquina(j, "Router CNC 1325 (Mach3, PC dedicado)");
  escolher_ferramenta(j, u8("Fresa topo reto 1/4\""));
  ASSERT_DOUBLE_EQ(j.spin_kerf->value(), 6.35);
  EXPECT_TRUE(j.aviso_kerf->isHidden());
  digitar_kerf(j, "3");
  ASSERT_DOUBLE_EQ(j.spin_kerf->value(), 3);
  EXPECT_TRUE(j.aviso_kerf->isVisible());
  EXPECT_EQ(j.aviso_kerf->text().toStdString(),
            u8("O kerf digitado (3 mm) é menor que o diâmetro da fresa 'Fresa topo reto 1/4\" · 2 cortes' (6.35 mm): a "
               "fresa corta 6.35 mm, e é por essa largura que a otimização vai afastar as peças.")
                .toStdString());
  otimizar(j);
  ASSERT_TRUE(j.projeto.result->config);
  EXPECT_DOUBLE_EQ(j.projeto.result->config->kerf_mm, 6.35);
  EXPECT_DOUBLE_EQ(j.projeto.config.kerf_mm, 3);
  EXPECT_FALSE(j.botao_aplicar->isEnabled());
  const auto& colocadas = j.projeto.result->layouts[0].placements;
  for (std::size_t a = 0; a < colocadas.size(); ++a)
    for (std::size_t b = a + 1; b < colocadas.size(); ++b)
      EXPECT_GE(distance_between(colocadas[a].geometry(), colocadas[b].geometry()), 6.35 - 1e-6);
  programa_compensado_para(j, 6.35);

  digitar_kerf(j, "6,35");
  EXPECT_TRUE(j.aviso_kerf->isHidden());
}

// A 1/4" cutter with 6,5 typed: the panel says the cutter cuts only its own width, the program
// is compensated for it and says so, and the parts are nested by the wider typed kerf.
TEST_F(PlanoEmVigor, KerfDigitadoAcimaDaFresa) {
  MainWindow& j = com_pecas();
  escolher_maquina(j, "Router CNC 1325 (Mach3, PC dedicado)");
  escolher_ferramenta(j, u8("Fresa topo reto 1/4\""));
  digitar_kerf(j, "6,5");
  ASSERT_DOUBLE_EQ(j.spin_kerf->value(), 6.5);
  EXPECT_TRUE(j.aviso_kerf->isVisible());
  EXPECT_EQ(j.aviso_kerf->text().toStdString(),
            u8("O kerf digitado (6.5 mm) é maior que o diâmetro da fresa 'Fresa topo reto 1/4\" · 2 cortes' (6.35 mm): a "
               "fresa corta só 6.35 mm, e o programa sai com 6.35 mm; a otimização afasta as peças pelos 6.5 mm "
               "digitados.")
                .toStdString());
  otimizar(j);
  ASSERT_TRUE(j.projeto.result->config);
  EXPECT_DOUBLE_EQ(j.projeto.result->config->kerf_mm, 6.5);
  const auto& colocadas = j.projeto.result->layouts[0].placements;
  for (std::size_t a = 0; a < colocadas.size(); ++a)
    for (std::size_t b = a + 1; b < colocadas.size(); ++b)
      EXPECT_GE(distance_between(colocadas[a].geometry(), colocadas[b].geometry()), 6.5 - 1e-6);
  EXPECT_TRUE(j.aviso_kerf_do_plano->isHidden());
  programa_compensado_para(j, 6.35);
}

// The report of what the window holds now, made here from the store as it is.
QString relatorio_do_que_vale(MainWindow& j) {
  const teste::PercursoDoTeste aqui;
  return qtexto(ReportService()
                    .gerar(*j.projeto.result, {.nome_projeto = j.projeto.nome,
                                               .machine = j.projeto.machine.get(),
                                               .config = j._config_atual(),
                                               .usinagem = j._usinagem_atual(),
                                               .tabela = ExportService::tabela_de_corte(j.projeto.machine)})
                    .texto());
}

// The panel shows the report of the latest change: the "updating" mark goes when it lands.
void esperar_o_relatorio(MainWindow& j) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return j.rotulo_atualizando->isHidden() && !j.worker_relatorio; }, 60000));
}

// A cutter edited in the tool library, through its form, after the plan: the kerf box follows
// it unless the person typed the kerf, and the report, the drawing's program and the panel's
// word on the plan follow at once; a wider cutter than the plan was nested for is named
// before the export refuses it.
TEST_F(PlanoEmVigor, FresaEditadaNaBibliotecaSegueNoPainelENoRelatorio) {
  struct Caso {
    const char* nome;
    const char* digitado;  // typed after the plan, or none
    double diametro;       // the cutter's, after the edit
    double kerf;           // in the box afterwards
    bool refazer;          // the panel asks for a new plan
  };
  const Caso casos[] = {
      {"mais larga", nullptr, 12, 12, true},
      {"mais larga, kerf digitado", "7", 12, 7, true},
      {"mais estreita", nullptr, 5, 5, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    MainWindow& j = com_pecas();
    const std::string nome = std::string("Fresa reta ") + c.nome;
    Tool fresa(ToolCampos{.nome = nome, .diametro_mm = 6});
    j.ferramentas->salvar(fresa);
    j._atualizar_tabelas();
    escolher_maquina(j, "Router CNC 1325 (Mach3, PC dedicado)");
    escolher_ferramenta(j, qtexto(nome));
    ASSERT_DOUBLE_EQ(j.spin_kerf->value(), 6);
    otimizar(j);
    if (c.digitado) digitar_kerf(j, c.digitado);
    esperar_o_relatorio(j);
    const QString antes = j.texto_relatorio->toPlainText();
    EXPECT_TRUE(j.aviso_kerf_do_plano->isHidden());

    RespostaDeCaixa biblioteca(Qt::Key_Escape, [&](QWidget& w) {
      auto& d = dynamic_cast<BibliotecaFerramentasDialog&>(w);
      d.recarregar(fresa.id);
      RespostaDeCaixa forma(QString("OK"), [&](QWidget& f) { dynamic_cast<FerramentaDialog&>(f).diametro->setValue(c.diametro); });
      teste::botao<QPushButton>(d, u8("Editar"))->click();
      EXPECT_TRUE(forma.atendida());
    });
    entrada(j, "&Ferramentas...")->trigger();
    ASSERT_TRUE(biblioteca.atendida());

    EXPECT_DOUBLE_EQ(j.spin_kerf->value(), c.kerf);
    ASSERT_TRUE(j.ferramenta_atual());
    EXPECT_DOUBLE_EQ(j.ferramenta_atual()->diametro_mm, c.diametro);
    esperar_o_relatorio(j);
    EXPECT_NE(j.texto_relatorio->toPlainText(), antes);
    EXPECT_EQ(j.texto_relatorio->toPlainText().toStdString(), relatorio_do_que_vale(j).toStdString());
    EXPECT_EQ(j.aviso_kerf_do_plano->isVisible(), c.refazer);
    if (c.refazer) {
      EXPECT_EQ(j.aviso_kerf_do_plano->text(),
                u8("Otimize de novo (F5): o corte agora tem 12 mm de kerf e o plano foi otimizado com 6 mm, então as "
                   "peças ficaram perto demais para ele. Assim o programa não sai."));
      EXPECT_TRUE(j.botao_aplicar->isEnabled());
      EXPECT_EQ(exportar(j, "gcode").titulo, u8("A exportação em GCODE não terminou"));
    } else {
      programa_compensado_para(j, 5);
    }
    j._marcar_salvo();
    janela.reset();
  }
}

// A row of the laser's cut chart edited after the plan: the report's times follow the row the
// machine gets, at once, as a reopened project would show them.
TEST_F(PlanoEmVigor, LinhaDaTabelaDeCorteEditadaSegueNoRelatorio) {
  MainWindow& j = com_pecas();
  const MaterialPtr material = j.materiais->listar().at(0);
  j.projeto.sheets = {j.chapas->salvar(Sheet::criar({.largura_mm = 1000, .altura_mm = 500, .espessura_mm = 3,
                                                     .material = material, .quantidade = 5}))};
  j._atualizar_tabelas();
  escolher_maquina(j, "Laser CO2 1390 (placa GRBL)");
  const MachinePtr laser = j.maquina_atual();
  ASSERT_TRUE(laser && laser->id);
  j.maquinas->salvar_tabela_de_corte(
      laser->id, {LinhaDeCorte({.material = material->nome, .espessura_mm = 3, .avanco_mm_min = 3000.0})});
  otimizar(j);
  esperar_o_relatorio(j);
  const QString antes = j.texto_relatorio->toPlainText();
  ASSERT_EQ(antes.toStdString(), relatorio_do_que_vale(j).toStdString());

  // Saved, its count of rows read, and closed (Escape on a dialog that already closed).
  RespostaDeCaixa tabela(Qt::Key_Escape, [&](QWidget& w) {
    auto& d = dynamic_cast<TabelaDeCorteDialog&>(w);
    ASSERT_EQ(d.grade->rowCount(), 1);
    d.grade->item(0, 4)->setText(u8("1000"));
    RespostaDeCaixa gravadas(QMessageBox::Ok);
    teste::botao<QPushButton>(d, u8("Salvar tabela"))->click();
    EXPECT_TRUE(gravadas.atendida());
  });
  entrada(j, "&Tabela de corte...")->trigger();
  ASSERT_TRUE(tabela.atendida());
  ASSERT_EQ(j.maquinas->tabela_de_corte(laser->id).linhas.at(0).avanco_mm_min(), 1000.0);
  esperar_o_relatorio(j);
  EXPECT_NE(j.texto_relatorio->toPlainText(), antes);
  EXPECT_EQ(j.texto_relatorio->toPlainText().toStdString(), relatorio_do_que_vale(j).toStdString());
  j._marcar_salvo();
}

// Holding tabs switched on in the settings are drawn at once, as the program holds them; a
// confirmation shows the stock it left, and a save the name it took.
TEST_F(PlanoEmVigor, DesenhoListasERelatorioSeguemOQueVale) {
  MainWindow& j = com_pecas();
  escolher_maquina(j, "Laser CO2 1390 (placa GRBL)");
  otimizar(j);
  ASSERT_EQ(j.cenas.size(), 1u);
  LayoutScene& cena = *j.cenas[0];
  LayoutView& vista = *j.visualizacoes[0];
  ASSERT_TRUE(QTest::qWaitFor([&] { return !cena.resumo().empty(); }, 10000));
  EXPECT_EQ(cena.resumo().find("aba(s)"), std::string::npos);
  EXPECT_EQ(micro_juncoes(ler(exportar(j, "gcode").arquivos.at(0))), 0);
  const auto antes = posicoes(j);

  {
    RespostaDeCaixa dialogo(QMessageBox::Ok, [](QWidget& d) {
      auto* abas = teste::botao<QCheckBox>(d, u8("Deixar abas segurando as peças"));
      ASSERT_TRUE(abas);
      abas->setChecked(true);
    });
    j.acao_configuracoes->trigger();
    ASSERT_TRUE(dialogo.atendida());
  }
  const int no_programa = micro_juncoes(ler(exportar(j, "gcode").arquivos.at(0)));
  EXPECT_GT(no_programa, 0);
  const std::string abas = std::to_string(no_programa) + " aba(s)";
  EXPECT_TRUE(QTest::qWaitFor([&] { return cena.resumo().find(abas) != std::string::npos; }, 10000)) << cena.resumo();
  EXPECT_TRUE(vista.badge()->text().contains(qtexto(abas))) << vista.badge()->text().toStdString();
  EXPECT_EQ(posicoes(j), antes);

  // Confirming the job (the project saved with it, under the name it has) lowers the stock of the
  // sheet in the list.
  ASSERT_EQ(j.tabela_chapas->item(0, 2)->text(), u8("5"));
  {
    RespostaDeCaixa nome(QMessageBox::Ok);
    RespostaDeCaixa pergunta(QMessageBox::Yes);
    RespostaDeCaixa fim(QMessageBox::Ok);
    entrada(j, "Con&firmar job")->trigger();
    ASSERT_TRUE(nome.atendida() && pergunta.atendida() && fim.atendida());
    EXPECT_EQ(fim.titulo(), u8("Job confirmado"));
  }
  EXPECT_EQ(j.tabela_chapas->item(0, 2)->text(), u8("4"));

  // Saved under a new name, the report names it.
  salvar_no_banco(j, "Estante da sala");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return j.texto_relatorio->toPlainText().contains(u8("RELATÓRIO DE APROVEITAMENTO — Estante da sala")); },
      10000))
      << j.texto_relatorio->toPlainText().toStdString();
}

// Written by the version before plans kept their configuration: nothing is pending, and the
// program is the one that version wrote, contour by contour, but for the known differences.
TEST_F(PlanoEmVigor, ArquivoEBancoDaVersaoAnteriorExportamComoAntes) {
  {
    MainWindow& j = abrir();
    respostas.push_back({qcaminho(ANTERIOR / "oficina_antiga.ravelin")});
    RespostaDeCaixa ressalvas(QMessageBox::Ok);  // its machine is not stored here
    entrada(j, "Abrir ar&quivo...")->trigger();
    ASSERT_TRUE(ressalvas.atendida());
    ASSERT_TRUE(j.projeto.result);
    EXPECT_FALSE(j.botao_aplicar->isEnabled());
    const Exportacao e = exportar(j, "gcode");
    ASSERT_EQ(e.arquivos.size(), 1u) << e.texto.toStdString();
    EXPECT_EQ(teste::versao_anterior::comparar_com_a_anterior("gcode", ler(e.arquivos[0]), 0.2).diferencas,
              std::vector<std::string>{});
  }
  janela.reset();
  trocar_pasta_de_dados("anterior");
  const fs::path dados = pasta / "anterior" / "Ravelin";
  fs::create_directories(dados);
  fs::permissions(dados, fs::perms::owner_all);
  sqlite::Conexao::abrir((dados / "ravelin.db").string())->executar(ler(ANTERIOR / "ravelin.sql"));
  MainWindow& j = abrir();
  abrir_do_banco(j);
  ASSERT_TRUE(j.projeto.result);
  EXPECT_EQ(j.projeto.nome, "Oficina antiga");
  EXPECT_FALSE(j.botao_aplicar->isEnabled());
  const Exportacao e = exportar(j, "gcode");
  ASSERT_EQ(e.arquivos.size(), 1u) << e.texto.toStdString();
  EXPECT_EQ(teste::versao_anterior::comparar_com_a_anterior("gcode", ler(e.arquivos[0]), 0.2).diferencas,
            std::vector<std::string>{});
}

}  // namespace
}  // namespace ravelin
