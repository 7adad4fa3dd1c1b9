#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "../core/chapas_furadas.h"
#include "apoio.h"
#include "caminho_segurado.h"
#include "core/geometry.h"
#include "core/log.h"
#include "exporters/toolpaths_guardados.h"
#include "main_window_apoio.h"
#include "services/export_service.h"
#include "services/report_service.h"
#include "ui/layout_view.h"
#include "ui/simulation_view.h"
#include "ui/theme.h"

namespace ravelin {
namespace {

using teste::JanelaIsolada;
using teste::RespostaDeCaixa;
using teste::u8;

constexpr int ESPERA_MS = 60000;

PartPtr pegboard(int colunas, int linhas) {
  const std::vector<Contour> aneis = ravelin::pegboard(colunas, linhas);
  return Part::criar(
      {.nome = "Pegboard", .geometry = make_polygon(aneis[0], std::vector<Contour>(aneis.begin() + 1, aneis.end()))});
}

std::map<std::string, std::string> arquivos_em(const std::filesystem::path& pasta) {
  std::map<std::string, std::string> lidos;
  for (const auto& e : std::filesystem::directory_iterator(pasta)) {
    std::ifstream f(e.path(), std::ios::binary);
    std::ostringstream texto;
    texto << f.rdbuf();
    lidos[e.path().filename().string()] = texto.str();
  }
  return lidos;
}

// A router with a 6 mm cutter over three pegboards of 80 holes, one per sheet, the first tab
// on screen and its first report in.
class MainWindowRelatorio : public JanelaIsolada {
 protected:
  MainWindow& com_pegboard() {
    MainWindow& j = abrir();
    for (int i = 1; i < j.combo_maquina->count(); ++i) {
      j.combo_maquina->setCurrentIndex(i);
      if (j.maquina_atual() && j.maquina_atual()->tipo_processo == ProcessType::ROUTER_CNC) break;
    }
    EXPECT_EQ(j.maquina_atual()->tipo_processo, ProcessType::ROUTER_CNC);
    j.spin_kerf->setValue(6.0);
    const PartPtr placa = j.projeto.add_part(pegboard(10, 8));
    NestingResult plano;
    for (int n = 1; n <= 3; ++n) {
      plano.layouts.push_back(Layout{.sheet = Sheet::criar({.largura_mm = 240, .altura_mm = 200, .espessura_mm = 6}),
                                     .numero = n});
      plano.layouts.back().placements = {Placement(placa, 20, 20, 0, n - 1)};
    }
    plano.config = j._config_atual();
    j.projeto.config = j._config_atual();
    j.projeto.result = plano;
    j._montar_abas(*j.projeto.result);
    j._atualizar_tabelas();
    prontos.emplace(&j, &MainWindow::relatorio_pronto);
    j._atualizar_relatorio();
    j.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&j));
    EXPECT_TRUE(QTest::qWaitFor([&] { return prontos->count() >= 1 && !j.worker_relatorio; }, ESPERA_MS));
    prontos->clear();
    return j;
  }

  // The report of what the window holds now, made here at once.
  static QString esperado(MainWindow& j) {
    const teste::PercursoDoTeste aqui;
    return qtexto(ReportService()
                      .gerar(*j.projeto.result, {.nome_projeto = j.projeto.nome,
                                                 .machine = j.projeto.machine.get(),
                                                 .config = j._config_atual(),
                                                 .usinagem = j._usinagem_atual()})
                      .texto());
  }

  static bool relatorio_em_curso(MainWindow& j) { return j.worker_relatorio && j.worker_relatorio->isRunning(); }

  // Sheet i's program as the drawing, the report and a G-code export of the plan on screen
  // now ask the store for it, held by another thread while it is being made.
  static std::unique_ptr<teste::CaminhoSegurado> segurar(MainWindow& j, std::size_t i) {
    const MachinePtr m = j.projeto.machine;
    auto segurado = std::make_unique<teste::CaminhoSegurado>(
        *j.caminhos_guardados, j.projeto.result->layouts.at(i), *m, j._config_atual(),
        OpcoesToolpath{.nome_projeto = j.projeto.nome, .usinagem = j._usinagem_atual(),
                       .tabela = ExportService::tabela_de_corte(m)});
    EXPECT_TRUE(segurado->segurado());
    return segurado;
  }

  static bool com_percurso(MainWindow& j, std::size_t i) {
    return !j.cenas.at(i)->itens_por_papel(PAPEL_PERCURSO).isEmpty();
  }

  std::optional<QSignalSpy> prontos;
};

// A typed kerf and a dragged part return with the panel marked as updating and no program
// made on the interface thread; the report and the edited sheet's program arrive later
// through the event loop, and they are those of the change.
TEST_F(MainWindowRelatorio, KerfDigitadoEPecaArrastadaVoltamAntesDoRelatorio) {
  MainWindow& j = com_pegboard();
  const struct {
    const char* nome;
    std::function<void()> mudar;
  } casos[] = {
      {"kerf digitado", [&] { j.spin_kerf->setValue(6.5); }},
      {"peça arrastada",
       [&] {
         j.cenas[0]->selecionar(0);
         ASSERT_TRUE(j.cenas[0]->mover_selecionadas(5, 0));
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    prontos->clear();
    const std::size_t feitos = j.caminhos_guardados->geracoes();
    const QString antes = j.texto_relatorio->toPlainText();
    c.mudar();
    EXPECT_EQ(prontos->count(), 0);
    EXPECT_EQ(j.caminhos_guardados->geracoes(), feitos);
    EXPECT_FALSE(j.rotulo_atualizando->isHidden());
    EXPECT_EQ(j.texto_relatorio->toPlainText(), antes);  // the old one stays until the new one is in
    EXPECT_FALSE(com_percurso(j, 0));                     // drawn when its program is made

    ASSERT_TRUE(QTest::qWaitFor([&] { return prontos->count() == 1; }, ESPERA_MS));
    EXPECT_TRUE(j.rotulo_atualizando->isHidden());
    EXPECT_EQ(j.texto_relatorio->toPlainText().toStdString(), esperado(j).toStdString());
    EXPECT_TRUE(com_percurso(j, 0));
    EXPECT_GT(j.caminhos_guardados->geracoes(), feitos);
  }
}

// A second change while the first one's report is being made, or after it was made but before
// it reached the window: the panel ends with the report of the second, and the first one's
// never reaches it.
TEST_F(MainWindowRelatorio, DuasMudancasSeguidasMostramORelatorioDaUltima) {
  MainWindow& j = com_pegboard();
  const struct {
    const char* nome;
    bool primeiro_termina;
    double kerf_1, kerf_2;
  } casos[] = {{"o primeiro em curso", false, 6.5, 7.0}, {"o primeiro feito e não entregue", true, 6.2, 6.8}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    prontos->clear();
    j.spin_kerf->setValue(c.kerf_1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return relatorio_em_curso(j); }, ESPERA_MS));
    // Waited for here, off the event loop: its text is queued, not delivered.
    if (c.primeiro_termina) {
      ASSERT_TRUE(j.worker_relatorio->wait(ESPERA_MS));
    }
    j.cenas[1]->selecionar(0);
    ASSERT_TRUE(j.cenas[1]->mover_selecionadas(0, c.primeiro_termina ? -5 : 5));
    j.spin_kerf->setValue(c.kerf_2);

    ASSERT_TRUE(QTest::qWaitFor([&] { return prontos->count() >= 1 && !j.worker_relatorio; }, ESPERA_MS));
    QCoreApplication::processEvents();  // the ended worker's queued signals, if any
    EXPECT_EQ(prontos->count(), 1);
    EXPECT_TRUE(j.rotulo_atualizando->isHidden());
    EXPECT_EQ(j.texto_relatorio->toPlainText().toStdString(), esperado(j).toStdString());
  }
}

// Closing the window while a report is being made ends its thread before the window goes.
TEST_F(MainWindowRelatorio, FecharDuranteORelatorioNaoDeixaTarefaRodando) {
  MainWindow& j = com_pegboard();
  j.spin_kerf->setValue(6.5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return relatorio_em_curso(j); }, ESPERA_MS));
  const QPointer<QThread> tarefa = j.worker_relatorio;
  j.fechar_sem_perguntar();
  EXPECT_TRUE(!tarefa || tarefa->isFinished());
  QCoreApplication::processEvents();  // the ended worker's queued signals, if any
  EXPECT_EQ(prontos->count(), 0);
  janela.reset();
  EXPECT_TRUE(!tarefa || tarefa->isFinished());
}

// An unchanged sheet's program is made once: the drawing, another report, the simulation and
// the G-code export read the kept one, and the export writes what it writes without the
// store. An edit of one sheet makes that sheet's program only.
TEST_F(MainWindowRelatorio, OProgramaDeUmaChapaSemMudancaEFeitoUmaVez) {
  MainWindow& j = com_pegboard();
  const std::size_t feitos = j.caminhos_guardados->geracoes();
  EXPECT_EQ(feitos, 3u);

  j.cenas[0]->atualizar_percurso();
  EXPECT_TRUE(com_percurso(j, 0));
  j._atualizar_relatorio();
  ASSERT_TRUE(QTest::qWaitFor([&] { return prontos->count() == 1 && !j.worker_relatorio; }, ESPERA_MS));
  {
    // Shown whole: the simulation was made from the kept program.
    RespostaDeCaixa fechar(Qt::Key_Escape, [](QWidget& caixa) {
      auto* simulacao = qobject_cast<SimulacaoDialog*>(&caixa);
      ASSERT_NE(simulacao, nullptr);
      ASSERT_TRUE(QTest::qWaitFor([&] { return simulacao->pronta(); }, ESPERA_MS));
    });
    j._simular_corte();
    EXPECT_TRUE(fechar.atendida());
  }
  EXPECT_EQ(j.caminhos_guardados->geracoes(), feitos);

  const std::filesystem::path com_guardados = pasta / "com_guardados", sem = pasta / "sem";
  std::filesystem::create_directories(com_guardados);
  std::filesystem::create_directories(sem);
  respostas.push_back({qcaminho(com_guardados / "pegboard.nc")});
  {
    RespostaDeCaixa concluida(QMessageBox::Ok);
    j._exportar("gcode");
    ASSERT_TRUE(QTest::qWaitFor([&] { return concluida.atendida(); }, ESPERA_MS));
    EXPECT_EQ(concluida.titulo(), u8("Exportação concluída"));
  }
  EXPECT_EQ(j.caminhos_guardados->geracoes(), feitos);
  const teste::PercursoDoTeste aqui;
  ExportService(j._usinagem_atual(), std::nullopt, j._config_atual())
      .exportar_projeto(j.projeto, "gcode", sem / "pegboard.nc", {.extensao_gcode = ".nc"});
  const auto escritos = arquivos_em(com_guardados);
  EXPECT_EQ(escritos.size(), 3u);
  EXPECT_EQ(escritos, arquivos_em(sem));

  prontos->clear();
  j.cenas[2]->selecionar(0);
  ASSERT_TRUE(j.cenas[2]->mover_selecionadas(5, 5));
  ASSERT_TRUE(QTest::qWaitFor([&] { return prontos->count() == 1 && !j.worker_relatorio; }, ESPERA_MS));
  EXPECT_EQ(j.caminhos_guardados->geracoes(), feitos + 1);
}

// A report that cannot be made (a laser whose lead shape cannot be read) says so in a box;
// the panel keeps the text it had and is no longer marked as updating.
TEST_F(MainWindowRelatorio, RelatorioQueFalhaAvisaEDeixaOTextoQueHavia) {
  MainWindow& j = com_pegboard();
  const QString antes = j.texto_relatorio->toPlainText();
  auto torta = std::make_shared<Machine>(*j.projeto.machine);
  torta->tipo_processo = ProcessType::LASER;
  torta->parametros.definir("lead_forma", std::string("zigue"));
  j.projeto.machine = torta;
  RespostaDeCaixa caixa(QMessageBox::Ok);
  j._atualizar_relatorio();
  ASSERT_TRUE(QTest::qWaitFor([&] { return caixa.atendida(); }, 20000));
  EXPECT_EQ(caixa.titulo(), u8("Relatório"));
  EXPECT_EQ(caixa.texto(), u8("O relatório não foi atualizado. O plano na tela não foi alterado."));
  EXPECT_EQ(j.texto_relatorio->toPlainText(), antes);
  EXPECT_TRUE(j.rotulo_atualizando->isHidden());
  EXPECT_EQ(prontos->count(), 1);
}

// A new plan forgets the programs of the old one and gives up its report.
TEST_F(MainWindowRelatorio, UmProjetoNovoAbandonaORelatorioEmCurso) {
  MainWindow& j = com_pegboard();
  const Layout velho = j.projeto.result->layouts[0];
  const MachinePtr router = j.maquina_atual();
  const NestingConfig config = j._config_atual();
  const OpcoesToolpath opcoes{.nome_projeto = j.projeto.nome, .usinagem = j._usinagem_atual(),
                              .tabela = ExportService::tabela_de_corte(router)};
  ASSERT_NE(j.caminhos_guardados->guardado(velho, router.get(), &config, opcoes), nullptr);
  j.spin_kerf->setValue(6.5);
  ASSERT_TRUE(QTest::qWaitFor([&] { return relatorio_em_curso(j); }, ESPERA_MS));
  j._marcar_salvo();
  j._novo_projeto();
  EXPECT_TRUE(j.rotulo_atualizando->isHidden());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !j.worker_relatorio; }, ESPERA_MS));
  QCoreApplication::processEvents();  // the ended worker's queued signals, if any
  EXPECT_EQ(prontos->count(), 0);
  EXPECT_TRUE(j.texto_relatorio->toPlainText().isEmpty());
  EXPECT_EQ(j.caminhos_guardados->guardado(velho, router.get(), &config, opcoes), nullptr);
}

// An export runs off the interface thread with its progress and cancel in the status bar;
// a part moved meanwhile gives it up and it is made again, so the files are those of the plan
// after the move, never a mix.
TEST_F(MainWindowRelatorio, ExportacaoRefeitaDepoisDeUmaMudanca) {
  MainWindow& j = com_pegboard();
  j.cenas[0]->selecionar(0);
  ASSERT_TRUE(j.cenas[0]->mover_selecionadas(5, 0));
  const auto segurado = segurar(j, 0);
  const std::filesystem::path pasta_g = pasta / "refeita";
  std::filesystem::create_directories(pasta_g);
  respostas.push_back({qcaminho(pasta_g / "pegboard.nc")});
  RespostaDeCaixa concluida(QMessageBox::Ok);
  j._exportar("gcode");
  ASSERT_NE(j.barra_saida, nullptr);
  EXPECT_TRUE(j.barra_saida->isVisible());
  EXPECT_TRUE(j.botao_cancelar_saida->isVisible());
  EXPECT_TRUE(j.barra_saida->format().startsWith(u8("Exportação em GCODE"))) << j.barra_saida->format().toStdString();
  EXPECT_FALSE(concluida.atendida());

  j.cenas[0]->selecionar(0);
  ASSERT_TRUE(j.cenas[0]->mover_selecionadas(0, 5));
  ASSERT_TRUE(QTest::qWaitFor([&] { return concluida.atendida(); }, ESPERA_MS));
  EXPECT_EQ(concluida.titulo(), u8("Exportação concluída"));
  EXPECT_FALSE(j.barra_saida->isVisible());

  const std::filesystem::path depois = pasta / "depois";
  std::filesystem::create_directories(depois);
  {
    const teste::PercursoDoTeste aqui;
    ExportService(j._usinagem_atual(), std::nullopt, j._config_atual())
        .exportar_projeto(j.projeto, "gcode", depois / "pegboard.nc", {.extensao_gcode = ".nc"});
  }
  EXPECT_EQ(arquivos_em(pasta_g), arquivos_em(depois));
}

// The status bar's cancel gives the export up while it waits: nothing is written and the
// status bar says so.
TEST_F(MainWindowRelatorio, ExportacaoCanceladaNaoGravaNada) {
  MainWindow& j = com_pegboard();
  j.cenas[0]->selecionar(0);
  ASSERT_TRUE(j.cenas[0]->mover_selecionadas(5, 0));
  const auto segurado = segurar(j, 0);
  const std::filesystem::path destino = pasta / "cancelada";
  std::filesystem::create_directories(destino);
  respostas.push_back({qcaminho(destino / "pegboard.nc")});
  j._exportar("gcode");
  ASSERT_TRUE(j.botao_cancelar_saida && j.botao_cancelar_saida->isVisible());
  // Another output waits for this one.
  respostas.push_back({qcaminho(pasta / "relatorio.txt")});
  j._exportar_relatorio();
  EXPECT_TRUE(j.statusBar()->currentMessage().contains(u8("ainda está em curso"))) << j.statusBar()->currentMessage().toStdString();
  QTest::mouseClick(j.botao_cancelar_saida, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !j.barra_saida->isVisible(); }, ESPERA_MS));
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("Exportação em GCODE foi cancelada."));
  EXPECT_TRUE(arquivos_em(destino).empty());
}

// Closing while a sheet's program is still being made for the report: the report's worker
// stops within the sheet, so the window does not leave it running.
TEST_F(MainWindowRelatorio, FecharDuranteUmaChapaLongaNaoDesacoplaORelatorio) {
  MainWindow& j = com_pegboard();
  j.cenas[0]->selecionar(0);
  ASSERT_TRUE(j.cenas[0]->mover_selecionadas(5, 0));
  const auto segurado = segurar(j, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return relatorio_em_curso(j); }, ESPERA_MS));
  const QPointer<QThread> tarefa = j.worker_relatorio;
  CapturaDeLog log;
  j.fechar_sem_perguntar();
  EXPECT_TRUE(!tarefa || tarefa->isFinished());
  EXPECT_FALSE(log.contem("desacoplada para terminar sozinha"));
}

// F6 says its time matches the report only when the report is made with the same machine.
TEST_F(MainWindowRelatorio, SimulacaoBateComORelatorioSoComAMesmaMaquina) {
  MainWindow& j = com_pegboard();
  const auto rodape_do_f6 = [&] {
    QString rodape;
    RespostaDeCaixa fechar(Qt::Key_Escape, [&](QWidget& caixa) {
      auto* simulacao = qobject_cast<SimulacaoDialog*>(&caixa);
      ASSERT_NE(simulacao, nullptr);
      ASSERT_TRUE(QTest::qWaitFor([&] { return simulacao->pronta(); }, ESPERA_MS));
      rodape = simulacao->findChild<QLabel*>(tema::ROTULO_FRACO)->text();
    });
    j._simular_corte();
    EXPECT_TRUE(fechar.atendida());
    return rodape;
  };
  EXPECT_TRUE(rodape_do_f6().endsWith(u8("e bate com o relatório.")));
  j.combo_maquina->setCurrentIndex(0);
  ASSERT_EQ(j.maquina_atual(), nullptr);
  EXPECT_EQ(rodape_do_f6(), u8("Vista de cima, um passe. O tempo de máquina inclui os passes do eixo Z.  Máquina não "
                               "escolhida: tempos aproximados."));
}

}  // namespace
}  // namespace ravelin
