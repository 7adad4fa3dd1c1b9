#pragma once
// Printing the sheet report and the bar cutting plan through Qt's print preview. The pages
// come from the composers that write the PDF files, drawn on a QtCanvas, so the preview, the
// printer and the PDF get the same sheets. The page is A4 landscape in full-page mode: the
// report's margins belong to the drawing, not to the printer model.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/cut_chart.h"
#include "core/machining.h"

class QPrinter;
class QWidget;

namespace ravelin {

struct Project;
struct LinearResult;
struct MetricasChapa;
class Canvas;

struct TamanhoDaPagina {
  double largura_mm;
  double altura_mm;
};
inline constexpr TamanhoDaPagina PAGINA_MM{297.0, 210.0};

// High resolution, A4 landscape, full page; "Relatório de corte" for an empty name.
std::unique_ptr<QPrinter> preparar_impressora(const std::string& nome_documento);

// Compose on the printer (or the preview's target). A painter that cannot begin is logged and
// leaves the page empty; the painter is ended on every path, and a failure while composing
// passes to the caller.
// `metricas`: the sheets' figures made already by metricas_do_relatorio (a worker makes them);
// absent: made here, which a window never does on its own thread.
void pintar_relatorio(QPrinter& impressora, const Project& projeto, const std::optional<MachiningConfig>& usinagem,
                      const std::vector<MetricasChapa>* metricas = nullptr);
void pintar_plano_linear(QPrinter& impressora, const LinearResult& resultado, const std::string& nome_projeto);

// Modal previews, 1100 × 780 where the screen has room, titled "Visualizar impressão — "
// and the name.
void visualizar_e_imprimir(QWidget* parent, const Project& projeto, const std::optional<MachiningConfig>& usinagem,
                           const std::vector<MetricasChapa>* metricas = nullptr);
// The figures the sheet report's pages show, with the chart the program uses (read already).
std::vector<MetricasChapa> metricas_do_relatorio(const Project& projeto, const std::optional<MachiningConfig>& usinagem,
                                                 const std::optional<TabelaDeCorte>& tabela);
void visualizar_e_imprimir_linear(QWidget* parent, const LinearResult& resultado, const std::string& nome_projeto);

// Printing without preview. True only when the report was painted on the printer.
bool imprimir_direto(QWidget* parent, const Project& projeto);

// The step that asks for the printer (default: Qt's print dialog with that title); true to print.
using PerguntarImpressora = std::function<bool(QWidget* parent, QPrinter& impressora, const std::string& titulo)>;
// Replaces it (tests answer it); an empty function puts the dialog back. Returns the one replaced.
PerguntarImpressora definir_perguntar_impressora(PerguntarImpressora passo);

// Shared by the two reports and their tests.
namespace detalhe_impressao {
// Begins a painter on the printer and runs compor on a page canvas whose new page is the
// printer's. False when the painter could not begin.
bool pintar_paginas(QPrinter& impressora, const std::function<void(Canvas&)>& compor);
// The modal preview; each page request runs pintar on its target, a failure caught there.
void visualizar(QWidget* parent, const std::string& nome, const std::function<void(QPrinter&)>& pintar);
}  // namespace detalhe_impressao

}  // namespace ravelin
