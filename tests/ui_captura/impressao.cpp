// The printed sheet report of an engine plan (one sheet with an L-shaped remnant): written
// through the printer to a PDF file, its pages turned into PNG files by pdftoppm, as the paper
// would show them; and the print preview as it first opens, with the whole screen around it.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>

#include "../core/programa_externo.h"
#include "../ui/plano_do_motor.h"
#include "captura.h"
#include "core/project.h"
#include "ui/print_preview.h"
#include "ui/qtexto.h"
#include "ui/theme.h"

namespace ravelin::captura {

namespace {

void capturar_previa(Capturador& capturador, const Project& projeto) {
  for (const tema::Paleta& paleta : tema::TEMAS) {
    tema::aplicar_tema(*qApp, paleta);
    QTimer vigia;
    vigia.setInterval(300);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      auto* previa = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      if (!previa || !previa->isVisible()) return;
      vigia.stop();
      // The preview drawn where it lies on its screen, the rest of the screen grey.
      if (QScreen* tela = previa->screen(); tela && QTest::qWaitForWindowExposed(previa)) {
        QPixmap imagem(tela->geometry().size());
        imagem.fill(QColor(0x80, 0x80, 0x80));
        QPainter pintor(&imagem);
        pintor.drawPixmap(previa->geometry().topLeft() - tela->geometry().topLeft(), previa->grab());
        pintor.end();
        capturador.salvar(imagem, "impressao_previa_" + std::string(paleta.nome));
      } else {
        capturador.falhou("impressao_previa_" + std::string(paleta.nome) + " (a prévia não apareceu)");
      }
      previa->reject();
    });
    vigia.start();
    visualizar_e_imprimir(nullptr, projeto, std::nullopt);
  }
  tema::aplicar_tema(*qApp, tema::ESCURO);
}

}  // namespace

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
  capturar_previa(capturador, projeto);
}

}  // namespace ravelin::captura
