#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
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
#include "core/geometry.h"
#include "exporters/toolpaths_guardados.h"
#include "main_window_apoio.h"
#include "services/export_service.h"
#include "services/report_service.h"
#include "ui/layout_view.h"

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
    return qtexto(ReportService()
                      .gerar(*j.projeto.result, {.nome_projeto = j.projeto.nome,
                                                 .machine = j.projeto.machine.get(),
                                                 .config = j._config_atual(),
                                                 .usinagem = j._usinagem_atual()})
                      .texto());
  }

  static bool relatorio_em_curso(MainWindow& j) { return j.worker_relatorio && j.worker_relatorio->isRunning(); }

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
    RespostaDeCaixa fechar(Qt::Key_Escape);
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
    EXPECT_EQ(concluida.titulo(), u8("Exportação concluída"));
  }
  EXPECT_EQ(j.caminhos_guardados->geracoes(), feitos);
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

}  // namespace
}  // namespace ravelin
