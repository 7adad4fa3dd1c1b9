/*
 * Turns the layouts of a job into one PDF held in memory: a landscape A4 canvas is filled by the
 * report composer, then closed into bytes that go back as a single file entry. A separate start-up
 * call hands over the registration of this format.
 */
#include "reporting/pdf_exporter.h"

#include <mutex>

#include "core/nesting_result.h"
#include "exporters/exporters.h"
#include "reporting/pdf_canvas.h"
#include "reporting/relatorio_de_chapas.h"

namespace ravelin {

std::vector<ArquivoExportado> PDFExporter::gerar(const std::vector<Layout>& layouts, const ExportContext& contexto) {
  PdfCanvas canvas(PdfCanvas::A4_PAISAGEM.largura_mm, PdfCanvas::A4_PAISAGEM.altura_mm,
                   {.titulo = "Relatório de corte — " + contexto.nome_projeto});
  compor_relatorio(canvas, layouts,
                   {.nome_projeto = contexto.nome_projeto,
                    .machine = contexto.machine.get(),
                    .config = contexto.config,
                    .resultado = contexto.resultado.get(),
                    .incluir_resumo = contexto.incluir_cabecalho,
                    .mostrar_rotulos = contexto.incluir_rotulos,
                    .usinagem = contexto.usinagem,
                    .tabela = contexto.tabela_de_corte,
                    .qualidade = contexto.qualidade_de_corte});
  const std::string bytes = canvas.finalizar();
  return {{"", std::vector<std::uint8_t>(bytes.begin(), bytes.end())}};
}

void iniciar_relatorios() {
  // The flag lets repeated or simultaneous calls hand over the registration once; after that they
  // do nothing.
  static std::once_flag uma_vez;
  std::call_once(uma_vez, [] { definir_registro_do_pdf([] { register_exporter<PDFExporter>(); }); });
}

}  // namespace ravelin
