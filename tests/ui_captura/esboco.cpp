// Sketch dialog and its shapes: the dialog as it opens, a refusal in the footer, parts sent
// with the depth row shown; and every shape's default drawing in both themes.
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "campos.h"
#include "captura.h"
#include "core/concatenar.h"
#include "core/enums.h"
#include "ui/qtexto.h"
#include "ui/sketch_view.h"
#include "ui/theme.h"

namespace ravelin::captura {

namespace {

using teste::campo;

void escolher(QWidget& janela, const char* legenda, const char* texto) {
  if (auto* lista = campo<QComboBox>(janela, QString::fromUtf8(legenda)))
    lista->setCurrentIndex(lista->findText(QString::fromUtf8(texto)));
}

void adicionar(QWidget& janela) {
  for (auto* b : janela.findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Adicionar ao projeto")) b->click();
}

std::unique_ptr<QWidget> arruela_recusada() {
  auto dialogo = std::make_unique<SketchDialog>();
  escolher(*dialogo, "Forma:", "Arruela (anel)");
  campo<QDoubleSpinBox>(*dialogo, QStringLiteral("Diâmetro do furo:"))->setValue(199.5);
  return dialogo;
}

// Three parts sent, the last an engraving, so the list and the depth row show.
std::unique_ptr<QWidget> pecas_enviadas() {
  auto dialogo = std::make_unique<SketchDialog>();
  escolher(*dialogo, "Forma:", "Círculo");
  adicionar(*dialogo);
  escolher(*dialogo, "Forma:", "Hexágono (entre faces)");
  campo<QLineEdit>(*dialogo, QStringLiteral("Nome:"))->setText(QStringLiteral("Porca M20"));
  adicionar(*dialogo);
  escolher(*dialogo, "Forma:", "Engrenagem");
  campo<QSpinBox>(*dialogo, QStringLiteral("Quantidade:"))->setValue(2);
  escolher(*dialogo, "Tipo:", std::string(label(PartType::GRAVACAO)).c_str());
  adicionar(*dialogo);
  return dialogo;
}

}  // namespace

void registrar_cenas_do_esboco(std::vector<Cena>& cenas) {
  cenas.push_back({"esboco_abertura", [] { return std::make_unique<SketchDialog>(); }});
  cenas.push_back({"esboco_recusa", arruela_recusada});
  cenas.push_back({"esboco_enviadas", pecas_enviadas});
}

// Each shape and mode at its defaults: only the drawing, in both themes.
void capturar_esboco(Capturador& capturador) {
  for (const tema::Paleta& paleta : tema::TEMAS) {
    tema::aplicar_tema(*qApp, paleta);
    for (std::size_t f = 0; f < FORMAS.size(); ++f)
      for (std::size_t m = 0; m < FORMAS[f].modos.size(); ++m) {
        SketchDialog dialogo;
        dialogo.findChild<QComboBox*>()->setCurrentIndex(static_cast<int>(f));
        if (m > 0) campo<QComboBox>(dialogo, qtexto(FORMAS[f].rotulo_modo) + ":")->setCurrentIndex(static_cast<int>(m));
        dialogo.show();
        if (!QTest::qWaitForWindowExposed(&dialogo)) continue;
        QTest::qWait(20);
        const std::string nome = concatenar("esboco_previa_", FORMAS[f].chave,
                                            m > 0 ? concatenar("_", std::to_string(m)) : std::string(), "_", paleta.nome);
        capturador.salvar(dialogo.findChild<PreviaDesenho*>()->grab(), nome);
        dialogo.close();
      }
  }
  tema::aplicar_tema(*qApp, tema::ESCURO);
}

}  // namespace ravelin::captura
