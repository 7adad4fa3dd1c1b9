/*
 * Prints the sheet cutting report and the linear cutting plan, through a preview window or, for
 * the sheet report, straight after a printer dialog. Both ways take a printer from
 * preparar_impressora and draw through pintar_paginas, which lends the report composer a canvas
 * measured in millimetres. The preview may ask for the pages more than once, so the drawing must
 * be repeatable and its data must live until the window closes. The printer dialog is a
 * replaceable step shared by the whole program.
 */
#include "ui/print_preview.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "core/log.h"
#include "core/linear_models.h"
#include "core/project.h"
#include "reporting/linear_pages.h"
#include "reporting/metricas_chapa.h"
#include "reporting/relatorio_de_chapas.h"
#include "services/export_service.h"
#include "ui/guarda.h"
#include "ui/passo_substituivel.h"
#include "ui/qt_canvas.h"
#include "ui/qtexto.h"
#include "ui/widgets.h"

namespace ravelin {

namespace {

const Logger& log_impressao() { return obter_logger("ravelin.ui.impressao"); }

// Blocks until the dialog closes. The operator's choices go straight into impressora, so the
// caller paints on that same object.
bool dialogo_de_impressao(QWidget* parent, QPrinter& impressora, const std::string& titulo) {
  QPrintDialog dialogo(&impressora, parent);
  dialogo.setWindowTitle(qtexto(titulo));
  return dialogo.exec() == QDialog::Accepted;
}

// A local static, built on first use, so that definir_perguntar_impressora and imprimir_direto
// work on the same step.
PassoSubstituivel<PerguntarImpressora>& perguntar() {
  static PassoSubstituivel<PerguntarImpressora> passo{PerguntarImpressora(dialogo_de_impressao)};
  return passo;
}

}  // namespace

// The replacement stays in force for later calls, so a caller that wants it temporary must put the
// returned step back.
PerguntarImpressora definir_perguntar_impressora(PerguntarImpressora passo) {
  return perguntar().definir(std::move(passo));
}

std::unique_ptr<QPrinter> preparar_impressora(const std::string& nome_documento) {
  auto impressora = std::make_unique<QPrinter>(QPrinter::HighResolution);
  impressora->setPageSize(QPageSize(QPageSize::A4));
  impressora->setPageOrientation(QPageLayout::Landscape);
  // Places the painter's origin at the corner of the paper instead of the printable area, so page
  // coordinates cover the whole sheet.
  impressora->setFullPage(true);
  impressora->setDocName(qtexto(nome_documento.empty() ? std::string("Relatório de corte") : nome_documento));
  return impressora;
}

namespace detalhe_impressao {

// Returns false, after logging, when the printer cannot be painted on; compor is then not called.
// An exception from compor goes on to the caller.
bool pintar_paginas(QPrinter& impressora, const std::function<void(Canvas&)>& compor) {
  // The destructor ends the painter when composing throws.
  QPainter pintor;
  if (!pintor.begin(&impressora)) {
    log_impressao().warning("Não foi possível iniciar a pintura na impressora.");
    return false;
  }
  // begin has already opened the first page, so the callback is for moving on to the following
  // ones.
  QtCanvas canvas(pintor, PAGINA_MM.largura_mm, PAGINA_MM.altura_mm, [&impressora] { impressora.newPage(); });
  try {
    compor(canvas);
  } catch (...) {
    pintor.end();
    throw;
  }
  pintor.end();
  return true;
}

// Returns when the window closes. That is what allows the slot to hold pintar by reference, and
// callers to capture their own arguments the same way.
void visualizar(QWidget* parent, const std::string& nome, const std::function<void(QPrinter&)>& pintar) {
  auto impressora = preparar_impressora(nome);
  // The dialog does not own the printer passed to it; impressora is declared first and so outlives
  // it.
  QPrintPreviewDialog dialogo(impressora.get(), parent);
  dialogo.setWindowTitle(qtexto("Visualizar impressão — " + nome));
  widgets::tamanho_inicial(dialogo, {1100, 780});
  // A failure here would escape into the event loop; the pages drawn so far stay.
  QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo, [&pintar](QPrinter* alvo) {
    if (!alvo) return;
    if (auto falha = capturar_falha([&] { pintar(*alvo); }))
      log_impressao().error("Falha ao compor as páginas do relatório: " + *falha);
  });
  dialogo.exec();
}

}  // namespace detalhe_impressao

namespace {

// A report describes the plan: its kerf is the one the parts were nested with.
NestingConfig config_do_relatorio(const Project& projeto) {
  // If the parts were nested with a kerf of 2 mm and the project was later set to 3 mm, the report
  // still says 2. The project's own configuration serves when there is no result or the result
  // carries none.
  return projeto.result && projeto.result->config ? *projeto.result->config : projeto.config;
}

bool pintar_relatorio_em(QPrinter& impressora, const Project& projeto, const std::optional<MachiningConfig>& usinagem,
                         const std::vector<MetricasChapa>* metricas) {
  // Kept in a local because the composer refers to it while the pages are drawn, which ends before
  // this function returns.
  const std::vector<Layout> layouts = projeto.layouts();
  return detalhe_impressao::pintar_paginas(impressora, [&](Canvas& canvas) {
    compor_relatorio(canvas, layouts,
                     {.nome_projeto = projeto.nome,
                      .machine = projeto.machine.get(),
                      .config = config_do_relatorio(projeto),
                      .resultado = projeto.result ? &*projeto.result : nullptr,
                      .usinagem = usinagem,
                      // The program's chart, so the pages' times are the program's.
                      .tabela = metricas ? std::nullopt : ExportService::tabela_de_corte(projeto.machine.get()),
                      .metricas = metricas});
  });
}

}  // namespace

// Takes its configuration by the same rule as the pages, so figures computed beforehand agree with
// a report that is later given them through metricas.
std::vector<MetricasChapa> metricas_do_relatorio(const Project& projeto, const std::optional<MachiningConfig>& usinagem,
                                                 const std::optional<TabelaDeCorte>& tabela) {
  const NestingConfig config = config_do_relatorio(projeto);
  return calcular_metricas(projeto.layouts(), projeto.machine.get(), &config, usinagem ? &*usinagem : nullptr, tabela);
}

// Drops the success flag, as the preview has no use for it; a painter that fails to start is still
// logged.
void pintar_relatorio(QPrinter& impressora, const Project& projeto, const std::optional<MachiningConfig>& usinagem,
                      const std::vector<MetricasChapa>* metricas) {
  pintar_relatorio_em(impressora, projeto, usinagem, metricas);
}

void pintar_plano_linear(QPrinter& impressora, const LinearResult& resultado, const std::string& nome_projeto) {
  detalhe_impressao::pintar_paginas(impressora, [&](Canvas& canvas) {
    compor_relatorio_linear(canvas, resultado, {.nome_projeto = nome_projeto});
  });
}

// metricas may be null, and the cutting chart is then looked up at each repaint. When given, it
// must stay alive until the preview closes.
void visualizar_e_imprimir(QWidget* parent, const Project& projeto, const std::optional<MachiningConfig>& usinagem,
                           const std::vector<MetricasChapa>* metricas) {
  detalhe_impressao::visualizar(parent, projeto.nome,
                                [&](QPrinter& alvo) { pintar_relatorio(alvo, projeto, usinagem, metricas); });
}

void visualizar_e_imprimir_linear(QWidget* parent, const LinearResult& resultado, const std::string& nome_projeto) {
  detalhe_impressao::visualizar(parent, nome_projeto,
                                [&](QPrinter& alvo) { pintar_plano_linear(alvo, resultado, nome_projeto); });
}

// False means either that the operator cancelled or that painting could not start. With no preview
// slot around it, a failure while composing reaches the caller as an exception. The report goes
// out without machining settings or ready-made metrics.
bool imprimir_direto(QWidget* parent, const Project& projeto) {
  auto impressora = preparar_impressora(projeto.nome);
  if (!perguntar().atual()(parent, *impressora, "Imprimir relatório de corte")) return false;
  return pintar_relatorio_em(*impressora, projeto, std::nullopt, nullptr);
}

}  // namespace ravelin
