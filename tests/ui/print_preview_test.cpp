/*
 * Exercises the three ways a report leaves the program: painted straight onto a QPrinter, shown in
 * the preview dialog, and printed after the printer question. Printers are switched to PDF output
 * in a temporary folder, and the pdfinfo and pdftotext programs read back page counts, paper size
 * and text. Previews run through ver_visualizacao, which sets up a responder first and copies what
 * the open dialog shows into a Visto. The printer question is replaced by a test function through
 * definir_perguntar_impressora, which the fixture clears afterwards. Two tests make the drawing
 * fail halfway, to pin that the painter is ended and the finished pages survive.
 */
#include <gtest/gtest.h>

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTest>
#include <QTemporaryDir>
#include <filesystem>
#include <regex>
#include <string>

#include "../core/programa_externo.h"
#include "../reporting/chapas_de_teste.h"
#include "../reporting/plano_de_barras.h"
#include "../security/pasta_temporaria.h"
#include "apoio.h"
#include "plano_do_motor.h"
#include "telas.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "core/project.h"
#include "persistence/database.h"
#include "reporting/linear_pages.h"
#include "reporting/metricas_chapa.h"
#include "reporting/pdf_canvas.h"
#include "services/export_service.h"
#include "services/machine_service.h"
#include "ui/print_preview.h"
#include "ui/qtexto.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;

// Takes a ready-made plan instead of running the engine. Its report has four pages, a summary and
// one for each sheet, which is the count the tests below expect.
Project projeto_de_tres_chapas(const std::string& nome) {
  Project p;
  p.nome = nome;
  p.result = teste::job_de_tres_chapas();
  return p;
}

// What the preview showed: title, size, pages and the printer's document name.
struct Visto {
  // Stays false when the box that opened was something other than a print preview, so the tests
  // assert it before looking at the other fields.
  bool aberto = false;
  QString titulo;
  QSize tamanho;
  QRect moldura;
  QRect livre;  // the free area of the preview's screen
  // -1 means that the count was not read, which keeps it apart from a preview with zero pages.
  int paginas = -1;
  QString documento;
};

// Runs abrir, which opens a preview, and returns what was seen while the dialog was up.
template <class Abrir>
Visto ver_visualizacao(Abrir abrir) {
  Visto visto;
  // Must be in place before abrir is called, because the dialog is inspected from inside that call
  // and is already closed when it returns.
  teste::RespostaDeCaixa resposta(Qt::Key_Escape, [&](QWidget& caixa) {
    // A message box that appears instead of the preview is left unread, and aberto then remains
    // false.
    auto* dialogo = qobject_cast<QPrintPreviewDialog*>(&caixa);
    if (!dialogo) return;
    visto.aberto = true;
    visto.titulo = dialogo->windowTitle();
    visto.tamanho = dialogo->size();
    // Unlike size, this includes the window frame, which is needed to tell whether the title bar
    // also fits on the screen.
    visto.moldura = dialogo->frameGeometry();
    if (QScreen* tela = dialogo->screen()) visto.livre = tela->availableGeometry();
    if (auto* previa = dialogo->findChild<QPrintPreviewWidget*>()) visto.paginas = previa->pageCount();
    visto.documento = dialogo->printer()->docName();
  });
  abrir();
  // Fails when no box appeared at all, a case that would otherwise look like a preview with empty
  // fields.
  EXPECT_TRUE(resposta.atendida());
  return visto;
}

class Impressao : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pasta_.isValid()); }
  // The replaced question outlives the test that set it, and the function set below refers to that
  // test's local variables. Clearing it here keeps a later test from calling into them.
  void TearDown() override { definir_perguntar_impressora({}); }

  fs::path arquivo(const std::string& nome) const { return fs::path(pasta_.path().toStdString()) / nome; }

  // The printer of the reports, writing a PDF file instead of reaching a printer.
  static std::unique_ptr<QPrinter> impressora_em_pdf(const std::string& nome, const fs::path& destino) {
    // Starts from the same preparation as a real print, so document name and paper are the
    // report's own; just the destination changes.
    auto impressora = preparar_impressora(nome);
    impressora->setOutputFormat(QPrinter::PdfFormat);
    impressora->setOutputFileName(qcaminho(destino));
    return impressora;
  }

  std::string pdfinfo(const fs::path& pdf) const {
    return teste::rodar_programa({"pdfinfo", pdf.string()}, arquivo("pdfinfo.txt")).texto;
  }
  // Gives the page count as text, so "Pages:  4" on a line of its own yields "4". When there is no
  // such line it gives the whole output of pdfinfo, which then shows up in the failed comparison
  // and tells why.
  std::string paginas(const fs::path& pdf) const {
    const std::string info = pdfinfo(pdf);
    std::smatch m;
    return std::regex_search(info, m, std::regex("\nPages: +([0-9]+)\n")) ? m[1].str() : info;
  }

  QTemporaryDir pasta_;
  // These call the module's functions as imprimir_direto does, with no figures made first:
  // the pages' tool paths are made here. The window never calls them so (main_window tests).
  const teste::PercursoDoTeste sem_trabalhador_;
};

// Figures made first (as the window's worker makes them) are the pages' own: nothing is cut
// while the pages are drawn (main.cpp's watch would fail this test), and they print what the
// figures say.
TEST(ImpressaoComFiguras, FigurasFeitasAntesSaoAsDasPaginas) {
  // A plain TEST on purpose: the Impressao fixture holds a PercursoDoTeste for its whole life,
  // which would also cover the painting.
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const Project projeto = projeto_de_tres_chapas("Figuras");
  std::vector<MetricasChapa> metricas;
  {
    // Lives just for this block. The figures are made under it, and it is gone before the painting
    // begins.
    const teste::PercursoDoTeste feitas_aqui;
    metricas = metricas_do_relatorio(projeto, std::nullopt, std::nullopt);
  }
  ASSERT_EQ(metricas.size(), 3u);
  // A length that the sheet itself would not give. Printed in metres with two decimals and a
  // comma, 123456 mm is "123,46 m"; a page that worked out its own length would show something
  // else.
  metricas[0].comprimento_corte_mm = 123456.0;
  const fs::path pdf = fs::path(pasta.path().toStdString()) / "figuras.pdf";
  {
    auto impressora = preparar_impressora("Figuras");
    impressora->setOutputFormat(QPrinter::PdfFormat);
    impressora->setOutputFileName(qcaminho(pdf));
    pintar_relatorio(*impressora, projeto, std::nullopt, &metricas);
  }
  // The "-" sends the extracted text to standard output, where rodar_programa picks it up.
  const std::string texto =
      teste::rodar_programa({"pdftotext", pdf.string(), "-"}, fs::path(pasta.path().toStdString()) / "texto.txt").texto;
  EXPECT_NE(texto.find("corte 123,46 m"), std::string::npos) << texto;
}

TEST_F(Impressao, SheetReportPrintsSummaryAndOnePagePerSheetOnLandscapeA4) {
  const Project projeto = teste::projeto_do_motor("Mesa");
  // The page count below rests on a plan of exactly three sheets, so the test stops here if the
  // engine returns another one.
  ASSERT_EQ(projeto.result->layouts.size(), 3u);
  ASSERT_TRUE(projeto.result->nao_posicionadas.empty());
  auto impressora = impressora_em_pdf("Mesa", arquivo("mesa.pdf"));
  pintar_relatorio(*impressora, projeto, std::nullopt);
  // The painter has to be ended by pintar_relatorio itself, because a PDF is complete only after
  // that and pdfinfo reads it next.
  EXPECT_FALSE(impressora->paintingActive());
  EXPECT_EQ(paginas(arquivo("mesa.pdf")), "4");
  // A4 on its side measures 297 x 210 mm, which is 841.89 x 595.28 points, so the pattern takes a
  // width of 841 or 842.
  const std::string info = pdfinfo(arquivo("mesa.pdf"));
  // Full page: the paper itself is A4 landscape, whatever the printer's margins.
  EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +84[12][.0-9]* x 595[.0-9]* pts \\(A4\\)"))) << info;
}

// A printed report describes the plan: its kerf is the one the parts were nested with, not a
// kerf typed into the panel since.
TEST_F(Impressao, PrintedReportGivesThePlansKerf) {
  Project projeto = teste::projeto_do_motor("Mesa");
  // The two configurations are made to disagree, 0.2 mm in the plan and 12 mm in the project, so
  // the printed kerf tells which one was read.
  projeto.result->config = NestingConfig({.kerf_mm = 0.2});
  projeto.config = NestingConfig({.kerf_mm = 12});
  auto impressora = impressora_em_pdf("Mesa", arquivo("mesa.pdf"));
  pintar_relatorio(*impressora, projeto, std::nullopt);
  const std::string texto =
      teste::rodar_programa({"pdftotext", "-enc", "UTF-8", arquivo("mesa.pdf").string(), "-"}, arquivo("mesa.txt"))
          .texto;
  EXPECT_NE(texto.find("Kerf 0,20 mm"), std::string::npos) << texto;
  // Looks for the panel's kerf as well, in case both were printed.
  EXPECT_EQ(texto.find("Kerf 12"), std::string::npos);
}

// The printed pages time each sheet as its program does: with the machine's stored cut chart,
// whose feed (1000 mm/min) is not the machine's (3000).
TEST_F(Impressao, PrintedTimesAreTheProgramsWithTheCutChart) {
  teste::PastaTemporaria dados;
  // The earlier value is kept for the end of the test. Both there and here the variable changes
  // first and the database is reset after it, so that the next use follows the folder then in
  // force.
  const QByteArray antes = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dados.caminho().string()));
  resetar_database();
  {
    auto laser = std::make_shared<Machine>(teste::laser());
    laser->velocidade_corte_mm_min = 3000.0;
    laser->dialeto_controlador = "GRBL";
    MachineService catalogo;
    // The machine is saved before its cut chart because the chart is filed under laser->id.
    catalogo.salvar(laser);
    catalogo.salvar_tabela_de_corte(laser->id,
                                    {LinhaDeCorte({.material = "MDF", .espessura_mm = 6.0, .avanco_mm_min = 1000.0})});
    Project projeto = projeto_de_tres_chapas("Mesa");
    projeto.machine = laser;
    // With a single sheet left, the summary and the sheet's page must both show the same time, and
    // that time is the one in the program's header.
    projeto.result->layouts.resize(1);
    auto impressora = impressora_em_pdf("Mesa", arquivo("mesa.pdf"));
    pintar_relatorio(*impressora, projeto, std::nullopt);
    const std::string texto =
        teste::rodar_programa({"pdftotext", "-enc", "UTF-8", arquivo("mesa.pdf").string(), "-"}, arquivo("mesa.txt"))
            .texto;

    const std::string programa =
        ExportService().previa_gcode(projeto.result->layouts[0], *laser, &projeto.config, projeto.nome, 40);
    std::smatch cabecalho;
    // Whole minutes and tenths are captured apart because the program writes a decimal point and
    // the report a comma: 3.4 min in the header is looked for as "3,4 min".
    ASSERT_TRUE(std::regex_search(programa, cabecalho, std::regex("Tempo estimado: ([0-9]+)\\.([0-9]) min"))) << programa;
    const std::string figura = cabecalho[1].str() + "," + cabecalho[2].str() + " min";
    std::vector<std::string> impressas;
    const std::regex minutos("[0-9]+,[0-9] min");
    for (auto it = std::sregex_iterator(texto.begin(), texto.end(), minutos); it != std::sregex_iterator(); ++it)
      impressas.push_back(it->str());
    // Guards the loop that follows, which would pass without checking anything if no time had been
    // found.
    EXPECT_GE(impressas.size(), 2u) << texto;  // the summary's table of sheets and the sheet's page
    for (const std::string& impressa : impressas) EXPECT_EQ(impressa, figura);
  }
  qputenv("XDG_DATA_HOME", antes);
  resetar_database();
}

// The expected count is not written down but taken from composing the same plan on a PdfCanvas, so
// a change of layout moves both sides together.
TEST_F(Impressao, BarPlanPrintsTheSamePagesAsItsPdfFile) {
  const LinearResult plano = teste::barras_iguais(3);
  PdfCanvas pdf;
  const int esperadas = compor_relatorio_linear(pdf, plano, {.nome_projeto = "Estante"});
  auto impressora = impressora_em_pdf("Estante", arquivo("estante.pdf"));
  pintar_plano_linear(*impressora, plano, "Estante");
  EXPECT_EQ(paginas(arquivo("estante.pdf")), std::to_string(esperadas));
}

TEST_F(Impressao, PreviewIsTitledAfterTheJobAndHoldsItsPages) {
  struct Caso {
    std::string nome;
    QString titulo;
    QString documento;
  };
  // An empty job name leaves the title ending after its dash, while the document name falls back
  // to a general one.
  for (const Caso& caso : {Caso{"Mesa", "Visualizar impressão — Mesa", "Mesa"},
                           Caso{"", "Visualizar impressão — ", "Relatório de corte"}}) {
    SCOPED_TRACE(caso.nome);
    const Project projeto = projeto_de_tres_chapas(caso.nome);
    const Visto visto = ver_visualizacao([&] { visualizar_e_imprimir(nullptr, projeto, std::nullopt); });
    ASSERT_TRUE(visto.aberto);
    EXPECT_EQ(visto.titulo, caso.titulo);
    EXPECT_EQ(visto.tamanho, QSize(1100, 768));  // on the laptop screen of the tests
    EXPECT_EQ(visto.paginas, 4);
    EXPECT_EQ(visto.documento, caso.documento);
  }
}

// 1100 x 780 where the screen has room; on a 1366 x 768 laptop screen the preview is as tall
// as the screen, whole inside it with its buttons.
TEST_F(Impressao, PreviewOpensAt1100By780WithinTheScreenOfItsWindow) {
  struct Caso {
    const char* nome;
    QScreen* tela;
    QSize tamanho;
  };
  const Caso casos[] = {{"notebook", teste::tela_do_notebook(), QSize(1100, 768)},
                        {"monitor", teste::tela_grande(), QSize(1100, 780)}};
  const Project projeto = projeto_de_tres_chapas("Mesa");
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Leaves the whole test, not just this case, when the run does not have the two test screens.
    if (!caso.tela) GTEST_SKIP() << "as telas dos testes não estão nesta execução";
    QWidget janela;
    // The preview is expected on the screen of its parent window, so the parent is moved and
    // really shown there before the preview opens.
    teste::levar_para(janela, *caso.tela);
    janela.resize(600, 400);
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    const Visto visto = ver_visualizacao([&] { visualizar_e_imprimir(&janela, projeto, std::nullopt); });
    ASSERT_TRUE(visto.aberto);
    EXPECT_EQ(visto.tamanho, caso.tamanho);
    EXPECT_EQ(visto.livre, caso.tela->availableGeometry());
    // Checks the frame and not just the contents, since a preview of the right size could still
    // hang over the edge of the screen.
    EXPECT_TRUE(visto.livre.contains(visto.moldura)) << visto.moldura.y() << " + " << visto.moldura.height();
  }
}

TEST_F(Impressao, BarPlanPreviewIsTitledAfterTheJob) {
  const LinearResult plano = teste::barras_iguais(3);
  PdfCanvas pdf;
  // Composed once on a PdfCanvas to learn how many pages the preview should hold.
  const int esperadas = compor_relatorio_linear(pdf, plano, {.nome_projeto = "Estante"});
  for (const std::string nome : {"Estante", ""}) {
    SCOPED_TRACE(nome);
    const Visto visto = ver_visualizacao([&] { visualizar_e_imprimir_linear(nullptr, plano, nome); });
    ASSERT_TRUE(visto.aberto);
    EXPECT_EQ(visto.titulo, qtexto("Visualizar impressão — " + nome));
    EXPECT_EQ(visto.tamanho, QSize(1100, 768));  // on the laptop screen of the tests
    EXPECT_EQ(visto.documento, nome.empty() ? QString("Relatório de corte") : qtexto(nome));
    EXPECT_EQ(visto.paginas, esperadas);
  }
}

// Two pages drawn, then a colour the report palette refuses.
void duas_paginas_e_falha(Canvas& canvas) {
  canvas.texto(20, 20, "primeira");
  canvas.nova_pagina();
  canvas.texto(20, 20, "segunda");
  // The colour is refused with a ValidationError, at a point where both pages already carry text.
  canvas.linha(0, 0, 10, 10, {.cor = "#zz"});
}

TEST_F(Impressao, FailureWhileComposingThePreviewIsLoggedAndKeepsThePagesDrawn) {
  CapturaDeLog log;
  const Visto visto = ver_visualizacao([&] {
    // Calls the inner function directly, so that a drawing made to fail can take the place of a
    // report.
    detalhe_impressao::visualizar(nullptr, "Mesa", [](QPrinter& alvo) {
      try {
        detalhe_impressao::pintar_paginas(alvo, duas_paginas_e_falha);
      } catch (...) {
        EXPECT_FALSE(alvo.paintingActive());  // ended before the failure reaches the boundary
        // Thrown again so that visualizar meets the failure itself; logging it is its part and is
        // checked below.
        throw;
      }
      ADD_FAILURE() << "the failure did not pass through";
    });
  });
  ASSERT_TRUE(visto.aberto);
  EXPECT_EQ(visto.paginas, 2);
  // Logger, level and the start of the message are compared; the end of the message depends on the
  // colour and is left open.
  bool registrado = false;
  for (const auto& r : log.registros())
    if (r.logger == "ravelin.ui.impressao" && r.nivel == NivelLog::ERROR &&
        r.mensagem.starts_with("Falha ao compor as páginas do relatório: Cor hexadecimal inválida: "))
      registrado = true;
  EXPECT_TRUE(registrado) << ::testing::PrintToString(log.mensagens());
}

// Without the preview around it nothing catches the failure: the caller gets the ValidationError.
TEST_F(Impressao, DirectPaintingPassesTheFailureOnWithThePainterEnded) {
  auto impressora = impressora_em_pdf("Mesa", arquivo("falha.pdf"));
  EXPECT_THROW(detalhe_impressao::pintar_paginas(*impressora, duas_paginas_e_falha), ValidationError);
  EXPECT_FALSE(impressora->paintingActive());
  // pdfinfo can read two pages, so the file was properly finished even though the drawing broke
  // off.
  EXPECT_EQ(paginas(arquivo("falha.pdf")), "2");
}

TEST_F(Impressao, DirectPrintingIsTrueOnlyWhenTheReportWasPainted) {
  const Project projeto = projeto_de_tres_chapas("Mesa");
  struct Caso {
    const char* nome;
    bool aceitar;
    fs::path destino;
    bool esperado;
  };
  // The third case accepts the printer but names a file in a folder that does not exist, so
  // painting cannot start and the answer must be false although the user agreed.
  for (const Caso& caso : {Caso{"recusado", false, arquivo("recusado.pdf"), false},
                           Caso{"aceito", true, arquivo("aceito.pdf"), true},
                           Caso{"sem pintura", true, arquivo("nao/existe/aceito.pdf"), false}}) {
    SCOPED_TRACE(caso.nome);
    std::string titulo;
    QString documento;
    // Stands in for the printer dialog. It runs after the printer has been prepared, so it can
    // read the document name and then turn the output into a PDF file.
    definir_perguntar_impressora([&](QWidget*, QPrinter& impressora, const std::string& t) {
      titulo = t;
      documento = impressora.docName();
      impressora.setOutputFormat(QPrinter::PdfFormat);
      impressora.setOutputFileName(qcaminho(caso.destino));
      return caso.aceitar;
    });
    // A new capture for each case, so a warning logged in one does not count for the next.
    CapturaDeLog log;
    EXPECT_EQ(imprimir_direto(nullptr, projeto), caso.esperado);
    EXPECT_EQ(titulo, "Imprimir relatório de corte");
    EXPECT_EQ(documento, "Mesa");
    EXPECT_EQ(fs::exists(caso.destino), caso.esperado);
    if (caso.esperado) {
      EXPECT_EQ(paginas(caso.destino), "4");
    }
    const bool aviso = log.contem("Não foi possível iniciar a pintura na impressora.");
    // A refusal is the user's choice and logs nothing; the warning belongs to the case that was
    // accepted and then could not paint.
    EXPECT_EQ(aviso, caso.aceitar && !caso.esperado);
  }
}

}  // namespace
}  // namespace ravelin
