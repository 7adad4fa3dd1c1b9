// Part import: the file picker, the progress dialog of a batch, each file's warnings on its
// parts, and the one summary box of the batch.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <filesystem>
#include <string>
#include <vector>

#include "core/exceptions.h"
#include "core/part.h"
#include "importers/base_importer.h"
#include "importers/importers.h"
#include "importers/resultado_importacao.h"
#include "services/services.h"
#include "ui/main_window.h"
#include "ui/main_window/comum.h"
#include "ui/qtexto.h"

namespace ravelin {

using janela::u8;

// Picks the files, reads them through _ler_arquivos, then marks, refreshes and reports in that
// order. An empty selection, as when the picker is cancelled, ends it before anything is read.
void MainWindow::_importar_pecas() {
  registrar_importadores();
  const QStringList caminhos = pedir_ao_sistema(
      this, {.tipo = PedidoAoSistema::Tipo::ABRIR_ARQUIVOS, .titulo = u8("Importar peças"), .proposto = {},
             .filtro = qtexto(filtro_arquivos())});
  if (caminhos.isEmpty()) return;
  BatchImportResult lote;
  try {
    lote = _ler_arquivos(caminhos);
  } catch (const RavelinError& e) {
    _erro(u8("Nenhuma peça foi importada"),
          u8("Os arquivos escolhidos não puderam ser lidos, e a lista de peças continua como estava."),
          u8("Confira se são DXF, SVG ou planilha, e se não estão abertos noutro programa. Um arquivo por vez ajuda a "
             "descobrir qual é o problemático."),
          qtexto(e.what()));
    return;
  }
  // The warnings go on the parts before the tables are rebuilt, and the summary comes last because
  // its box blocks: the list behind it is already up to date.
  _marcar_avisos_de_importacao(lote);
  _atualizar_tabelas();
  _relatar_importacao(lote);
}

// Reads on the calling thread. A single file goes straight to the service, with no dialog and no
// way to cancel; two or more get a progress dialog whose callback the service is handed.
BatchImportResult MainWindow::_ler_arquivos(const QStringList& caminhos) {
  std::vector<std::filesystem::path> lista;
  // Built from UTF-16, so accented names do not depend on the system's narrow encoding.
  for (const QString& c : caminhos) lista.push_back(std::filesystem::path(c.toStdU16String()));
  if (lista.size() == 1) return projetos->importar_pecas_em_lote(projeto, lista);

  QProgressDialog dialogo(u8("Lendo arquivos..."), u8("Cancelar"), 0, static_cast<int>(lista.size()), this);
  dialogo.setWindowTitle(u8("Importar peças"));
  dialogo.setWindowModality(Qt::WindowModal);
  dialogo.setMinimumDuration(0);
  // Left on, these two would reset and hide the dialog as soon as its value reached the maximum;
  // here it stays until closed below.
  dialogo.setAutoClose(false);
  dialogo.setAutoReset(false);
  dialogo.show();
  auto progresso = [&dialogo](std::size_t indice, std::size_t total, const std::string& nome) {
    dialogo.setMaximum(static_cast<int>(total));
    // The bar counts files finished and the label names the one being read: with indice 2 of 5,
    // the bar stands at 2 while the label says 3 de 5.
    dialogo.setValue(static_cast<int>(indice));
    dialogo.setLabelText(u8("Lendo %1  (%2 de %3)").arg(qtexto(nome)).arg(indice + 1).arg(total));
    // The read holds this thread, so events are run here for the label to be painted and a click
    // on Cancelar to arrive before the test below.
    QApplication::processEvents();
    return !dialogo.wasCanceled();
  };
  // The dialog closes on every way out: its destructor runs on a throw as well.
  BatchImportResult lote = projetos->importar_pecas_em_lote(projeto, lista, {}, progresso);
  dialogo.close();
  return lote;
}

void MainWindow::_marcar_avisos_de_importacao(const BatchImportResult& lote) {
  for (const ImportResult& r : lote.resultados) {
    if (r.avisos.empty()) continue;
    // Warnings are kept per file, so each part of the file gets the whole list, replacing what it
    // had.
    for (const PartPtr& p : r.parts) p->avisos = r.avisos;
  }
}

QStringList MainWindow::_linhas_por_arquivo(const BatchImportResult& lote) {
  QStringList linhas;
  const int total = static_cast<int>(lote.resultados.size());
  for (int i = 0; i < total && i < LIMITE_LINHAS_RELATORIO; ++i)
    linhas << u8("• ") + qtexto(lote.resultados[static_cast<std::size_t>(i)].resumo());
  // With three files over the limit, the list ends in one extra line counting those 3.
  if (total > LIMITE_LINHAS_RELATORIO) linhas << u8("• (e mais %1 arquivo(s))").arg(total - LIMITE_LINHAS_RELATORIO);
  return linhas;
}

void MainWindow::_relatar_importacao(const BatchImportResult& lote) {
  QStringList falhas;
  for (const FalhaDeLeitura& f : lote.falhas) falhas << u8("• %1: %2").arg(qtexto(f.arquivo), qtexto(f.motivo));
  // With nothing read, the failures are the whole message; in a mixed batch they become the last
  // block of the summary.
  if (lote.resultados.empty()) {
    QMessageBox::warning(this, u8("Falha na importação"),
                         falhas.isEmpty() ? u8("Nenhum arquivo suportado na seleção.") : falhas.join('\n'));
    return;
  }
  QStringList blocos;
  if (lote.resultados.size() == 1) {
    blocos << qtexto(lote.resultados.front().resumo());
  } else {
    blocos << (QStringList{qtexto(lote.resumo())} + _linhas_por_arquivo(lote)).join('\n');
  }
  const std::vector<std::string> avisos = lote.avisos();
  if (!avisos.empty()) {
    QStringList linhas{u8("Avisos:")};
    for (const std::string& a : avisos) linhas << u8("• ") + qtexto(a);
    blocos << linhas.join('\n');
  }
  if (!falhas.isEmpty()) blocos << (QStringList{u8("Não importados:")} + falhas).join('\n');
  QMessageBox caixa(QMessageBox::Information,
                    lote.interrompido ? u8("Importação interrompida") : u8("Importação concluída"),
                    blocos.join(u8("\n\n")), QMessageBox::Ok, this);
  // One line per file reads better than each folded in two.
  if (auto* texto = caixa.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) texto->setMinimumWidth(520);
  caixa.exec();
}

}  // namespace ravelin
