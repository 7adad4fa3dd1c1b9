// The cut list, the stock bar from the offcut library, the settings gear and the outputs.
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>

#include "core/erro_do_sistema.h"
#include "core/numeros.h"
#include "exporters/base_exporter.h"
#include "importers/lista_linear.h"
#include "security/escrita_atomica.h"
#include "services/bar_service.h"
#include "ui/guarda.h"
#include "ui/linear_remnants_panel.h"
#include "ui/linear_window.h"
#include "ui/linear_window/comum.h"
#include "ui/print_preview.h"
#include "ui/qtexto.h"
#include "ui/settings_dialog.h"
#include "ui/widgets.h"

namespace ravelin {

namespace {

// The UTF-8 byte order mark. It goes before the CSV text so that spreadsheet programs read
// accented letters as UTF-8 and not in the local code page.
constexpr char BOM[] = "\xEF\xBB\xBF";
// Each of these two titles serves both the file picker and the message shown when writing fails.
constexpr char TITULO_PDF[] = "Salvar plano de corte";
constexpr char TITULO_CSV[] = "Exportar plano de corte";
constexpr int AVISOS_MOSTRADOS = 8;

QString u8(const char* texto) { return QString::fromUtf8(texto); }
QString curto(double v) { return qtexto(texto_curto(v)); }

// A name the narrow column may cut short reads whole in its tooltip.
QTableWidgetItem* celula_de_nome(const QString& nome) {
  auto* item = new QTableWidgetItem(nome);
  item->setToolTip(nome);
  return item;
}

// Text files take the platform's line end.
std::string com_fim_de_linha_da_plataforma(const std::string& texto) {
#if defined(_WIN32)
  return com_crlf(texto);
#else
  return texto;
#endif
}

}  // namespace

// Rebuilds the table and the group title from pecas. Every change to pecas must be followed by
// this call, because the rows carry positions in that vector and old ones would point at the wrong
// part.
void CorteLinearDialog::reescrever_tabela() {
  // With sorting on, filling a cell of the sorted column can move its row at once, and the cells
  // that follow would land in another part's row.
  tabela->setSortingEnabled(false);
  tabela->clearContents();
  tabela->setRowCount(static_cast<int>(pecas.size()));
  int total = 0;
  double metros = 0.0;
  for (int i = 0; i < static_cast<int>(pecas.size()); ++i) {
    const LinearPart& p = *pecas[static_cast<std::size_t>(i)];
    const std::string angulos = p.descricao_angulos();
    tabela->setItem(i, 0, celula_de_nome(qtexto(p.nome)));
    tabela->setItem(i, 1, p.perfil ? celula_de_nome(qtexto(p.perfil->nome)) : new QTableWidgetItem(u8("—")));
    // Compared as text, 1000 would come before 200, so the number itself goes along with the text
    // shown.
    tabela->setItem(i, 2, widgets::celula_numerica(curto(p.comprimento_mm), p.comprimento_mm));
    tabela->setItem(i, 3, widgets::celula_numerica(QString::number(p.quantidade), p.quantidade));
    tabela->setItem(i, 4, new QTableWidgetItem(p.em_esquadria() ? qtexto(angulos) : QStringLiteral("reto")));
    // Comes after column 0 has its item, because indices_selecionados reads the position from that
    // cell.
    widgets::marcar_indice(*tabela, i, i);
    // Counts units and not rows: two rows with quantities 3 and 4 add up to 7 in the title.
    total += p.quantidade;
    metros += p.comprimento_total_mm() / 1000.0;
  }
  // Turning sorting on again sorts at once by the column last chosen, so the user's order survives
  // a rewrite.
  tabela->setSortingEnabled(true);
  static_cast<detalhe_corte_linear::TabelaDaLista*>(tabela)->ajustar_nomes();
  grupo_lista->setTitle(u8("Lista de corte — %1 peça(s), %2 m").arg(total).arg(qtexto(texto_fixo(metros, 2))));
  atualizar_botoes();
}

// Returns positions in pecas, not row numbers: in a sorted table the top row may hold position 5.
// The ascending order lets editar take the lowest and remover walk backwards; no selection gives
// an empty list.
std::vector<int> CorteLinearDialog::indices_selecionados() const {
  std::vector<int> indices;
  for (const QModelIndex& linha : tabela->selectionModel()->selectedRows())
    if (const QTableWidgetItem* primeira = tabela->item(linha.row(), 0))
      indices.push_back(primeira->data(Qt::UserRole).toInt());
  std::sort(indices.begin(), indices.end());
  return indices;
}

void CorteLinearDialog::adicionar() {
  PecaLinearDialog dialogo(this);
  if (dialogo.exec() != QDialog::Accepted) return;
  LinearPartPtr nova;
  // The part is built only now, from the fields of the accepted dialog. If that fails, guardar
  // returns false and the list stays as it was.
  if (!guardar(this, "Peça inválida", [&] { nova = dialogo.peca(); })) return;
  pecas.push_back(std::move(nova));
  reescrever_tabela();
}

void CorteLinearDialog::editar() {
  const std::vector<int> indices = indices_selecionados();
  if (indices.empty()) return;
  // With several rows selected, the one that comes first in pecas is edited, whatever the order on
  // screen.
  const auto posicao = static_cast<std::size_t>(indices.front());
  PecaLinearDialog dialogo(this, pecas.at(posicao));
  if (dialogo.exec() != QDialog::Accepted) return;
  LinearPartPtr nova;
  if (!guardar(this, "Peça inválida", [&] { nova = dialogo.peca(); })) return;
  pecas.at(posicao) = std::move(nova);
  reescrever_tabela();
}

void CorteLinearDialog::remover() {
  const std::vector<int> indices = indices_selecionados();
  if (indices.empty()) return;
  // A single part goes without a question; only a larger removal asks.
  if (indices.size() > 1 &&
      QMessageBox::question(this, u8("Remover peças"),
                            u8("Remover %1 peças da lista de corte?").arg(indices.size()),
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // From the highest position down, so the lower positions stay valid.
  for (auto i = indices.rbegin(); i != indices.rend(); ++i) pecas.erase(pecas.begin() + *i);
  // The table keeps the selection of rows that remain, so a part that moves up into a selected row
  // would otherwise come out selected.
  tabela->clearSelection();
  reescrever_tabela();
}

// Adds the file's parts after the ones already in the list. They are inserted only once the whole
// file has been read, so a failed import changes nothing.
void CorteLinearDialog::importar() {
  const QString caminho = detalhe_corte_linear::escolher_arquivo(this, "Importar lista de corte", "",
                                                                 qtexto(filtro_lista_linear()), false);
  if (caminho.isEmpty()) return;
  LinearImportResult lida;
  if (!guardar(this, "Não foi possível importar",
               [&] { lida = importar_lista_linear(std::filesystem::path(caminho.toStdU16String())); }))
    return;
  pecas.insert(pecas.end(), lida.parts.begin(), lida.parts.end());
  reescrever_tabela();
  QString texto = qtexto(lida.resumo());
  if (!lida.avisos.empty()) {
    texto += u8("\n\nAvisos:");
    // At most AVISOS_MOSTRADOS lines, to keep the message box short: 3 warnings show all 3, while
    // 20 show the first 8.
    const auto mostrados = std::min<std::size_t>(lida.avisos.size(), AVISOS_MOSTRADOS);
    for (std::size_t i = 0; i < mostrados; ++i) texto += u8("\n• ") + qtexto(lida.avisos[i]);
  }
  QMessageBox::information(this, QStringLiteral("Lista importada"), texto);
}

void CorteLinearDialog::abrir_biblioteca() {
  BibliotecaSobrasLinearesDialog biblioteca(this, _estoque);
  if (biblioteca.exec() != QDialog::Accepted || !biblioteca.sobra_escolhida()) return;
  // A reference into the library dialog, which stays valid because that dialog lives until the end
  // of this method.
  const BarPtr& sobra = *biblioteca.sobra_escolhida();
  comprimento->setValue(sobra->comprimento_mm);
  // Never below 1, because 0 in this field means an unlimited number of bars.
  quantidade->setValue(std::max(1, sobra->quantidade));
  if (sobra->perfil) perfil->setText(qtexto(sobra->perfil->nome));
  resumo->setText(QStringLiteral("Retalho de %1 mm carregado como barra do job.").arg(curto(sobra->comprimento_mm)));
}

void CorteLinearDialog::abrir_configuracoes() {
  ConfiguracoesDialog dialogo(this, preferencias, QStringLiteral("linear"));
  if (dialogo.exec() != QDialog::Accepted) return;
  // Taken over before saving, so the window uses the new values even if salvar throws.
  preferencias = dialogo.preferencias();
  preferencias.salvar();
  resumo->setText(u8("Configurações salvas. Valem a partir da próxima otimização."));
}

void CorteLinearDialog::imprimir() {
  // The button is disabled in this case too, but resultado is dereferenced below, so the method
  // checks for itself.
  if (!resultado || resultado->layouts.empty()) return;
  visualizar_e_imprimir_linear(this, *resultado, _nome_job);
}

void CorteLinearDialog::salvar_pdf() {
  if (!resultado || resultado->layouts.empty()) return;
  const QString caminho =
      detalhe_corte_linear::escolher_arquivo(this, TITULO_PDF, "plano_corte.pdf", QStringLiteral("PDF (*.pdf)"), true);
  if (caminho.isEmpty()) return;
  // gravar has already told the user when it returns false, so the summary keeps its text and does
  // not announce a file.
  if (!gravar(caminho, relatorios.pdf(*resultado, {.nome_projeto = _nome_job}), TITULO_PDF)) return;
  resumo->setText(QStringLiteral("PDF gravado em %1").arg(caminho));
}

void CorteLinearDialog::exportar_csv() {
  if (!resultado || resultado->layouts.empty()) return;
  const QString caminho =
      detalhe_corte_linear::escolher_arquivo(this, TITULO_CSV, "plano_corte.csv", QStringLiteral("CSV (*.csv)"), true);
  if (caminho.isEmpty()) return;
  const std::string plano = relatorios.gerar(*resultado, {.nome_projeto = _nome_job}).plano_csv();
  // The mark has to be the very first bytes of the file, so it is joined on after the line ends
  // are converted.
  if (!gravar(caminho, BOM + com_fim_de_linha_da_plataforma(plano), TITULO_CSV)) return;
  resumo->setText(QStringLiteral("Plano exportado para %1").arg(caminho));
}

// Returns false once it has shown a file system error. Other exceptions are not caught here and go
// on to the guardar around the button's slot.
bool CorteLinearDialog::gravar(const QString& caminho, const std::string& bytes, const char* titulo) {
  try {
    // A plan to print or share, as the sheet exports are: not the owner's alone.
    escrever_atomico(std::filesystem::path(caminho.toStdU16String()), bytes, {.so_do_dono = false});
  } catch (const std::filesystem::filesystem_error& e) {
    detalhe_guarda::mostrar(this, titulo, "Não foi possível gravar: " + texto_do_erro(e.code()));
    return false;
  }
  return true;
}

}  // namespace ravelin
