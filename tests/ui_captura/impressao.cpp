// The printed sheet report of an engine plan (one sheet with an L-shaped remnant): written
// through the printer to a PDF file, its pages turned into PNG files by pdftoppm, as the paper
// would show them.
#include <QPixmap>
#include <QPrinter>
#include <filesystem>
#include <string>

#include "../core/programa_externo.h"
#include "../ui/plano_do_motor.h"
#include "captura.h"
#include "core/project.h"
#include "ui/print_preview.h"
#include "ui/qtexto.h"

namespace ravelin::captura {

void capturar_impressao(Capturador& capturador) {
  namespace fs = std::filesystem;
  const Project projeto = teste::projeto_do_motor("Mesa");
  const fs::path pasta = capturador.pasta() / "impressao";
  std::error_code ec;
  fs::create_directories(pasta, ec);
  const fs::path pdf = pasta / "mesa.pdf";
  auto impressora = preparar_impressora(projeto.nome);
  impressora->setOutputFormat(QPrinter::PdfFormat);
  impressora->setOutputFileName(qcaminho(pdf));
  pintar_relatorio(*impressora, projeto, std::nullopt);
  impressora.reset();
  teste::rodar_programa({"pdftoppm", "-png", "-r", "60", pdf.string(), (pasta / "pagina").string()},
                        pasta / "pdftoppm.txt");
  for (int i = 1; i <= 4; ++i)
    capturador.salvar(QPixmap(qcaminho(pasta / ("pagina-" + std::to_string(i) + ".png"))),
                      "impressao_pagina_" + std::to_string(i));
  fs::remove_all(pasta, ec);
}

}  // namespace ravelin::captura
