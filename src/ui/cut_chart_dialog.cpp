/*
 * Edits one machine's cutting chart in a grid, with CSV import and export. Rows go from the
 * service through mostrar() into the cells, and come back through instantaneo() and
 * linhas_da_tela() when saving or exporting. indice_atual_ and id_atual_ say whose chart is on
 * screen, and carregado_ holds the grid as last loaded or saved; comparing it with the present
 * grid tells whether closing or changing machine must ask first. User actions run inside
 * guardar(), whose false result means the action failed and the caller must stop.
 */
#include "ui/cut_chart_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "core/enums.h"
#include "core/erro_do_sistema.h"
#include "core/exceptions.h"
#include "core/numeros.h"
#include "security/escrita_atomica.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {

// The order is a contract: the COL_ constants, PRIMEIRA_OPCIONAL and PRIMEIRO_TEXTO all index into
// it, so moving or inserting a column means changing them together. The headings are also quoted
// in the error messages of linhas_da_tela().
const std::array<TabelaDeCorteDialog::Coluna, 14> TabelaDeCorteDialog::COLUNAS{{
    {"Material", Coluna::TEXTO},
    {"Espessura (mm)", Coluna::NUMERO},
    {"Qualidade", Coluna::QUALIDADE},
    {"Área mín. (mm²)", Coluna::NUMERO},
    {"Avanço (mm/min)", Coluna::NUMERO},
    {"Kerf (mm)", Coluna::NUMERO},
    {"Perfuração (s)", Coluna::NUMERO},
    {"Potência / corrente", Coluna::NUMERO},
    {"Alt. perfuração (mm)", Coluna::NUMERO},
    {"Alt. corte (mm)", Coluna::NUMERO},
    {"Entrada (fração)", Coluna::NUMERO},
    {"Condição", Coluna::TEXTO},
    {"Método perfuração", Coluna::TEXTO},
    {"Observação", Coluna::TEXTO},
}};

// A replaceable static, shared by all instances, so the import can run without a native file
// window. A replacement must return an empty string for a cancelled choice.
TabelaDeCorteDialog::EscolherArquivo TabelaDeCorteDialog::escolher_para_abrir =
    [](QWidget* pai, const QString& titulo, const QString& proposto, const QString& filtro) {
      return QFileDialog::getOpenFileName(pai, titulo, proposto, filtro);
    };
TabelaDeCorteDialog::EscolherArquivo TabelaDeCorteDialog::escolher_para_gravar =
    [](QWidget* pai, const QString& titulo, const QString& proposto, const QString& filtro) {
      return QFileDialog::getSaveFileName(pai, titulo, proposto, filtro);
    };

namespace {

constexpr char TITULO[] = "Tabela de corte";
constexpr char TITULO_IMPORTAR[] = "Importar tabela";
constexpr char TITULO_EXPORTAR[] = "Exportar tabela";
constexpr char BOM[] = "\xEF\xBB\xBF";

QString u8(const char* texto) { return QString::fromUtf8(texto); }

// The numeric fields in column order, from the minimum area on.
std::optional<double> LinhaDeCorte::Campos::* const OPCIONAIS[] = {
    &LinhaDeCorte::Campos::avanco_mm_min,        &LinhaDeCorte::Campos::kerf_mm,
    &LinhaDeCorte::Campos::pierce_delay_s,       &LinhaDeCorte::Campos::potencia,
    &LinhaDeCorte::Campos::altura_perfuracao_mm, &LinhaDeCorte::Campos::altura_corte_mm,
    &LinhaDeCorte::Campos::fracao_avanco_lead,
};
// Laid out from column 11 on, in this order, when writing and when reading a row.
std::string LinhaDeCorte::Campos::* const TEXTOS[] = {
    &LinhaDeCorte::Campos::condicao_corte, &LinhaDeCorte::Campos::metodo_perfuracao, &LinhaDeCorte::Campos::observacao};
// Columns 4 to 10 hold the seven entries of OPCIONAIS, and columns 11 to 13 the three of TEXTOS.
constexpr int PRIMEIRA_OPCIONAL = 4;
constexpr int PRIMEIRO_TEXTO = 11;

QComboBox* lista_de_qualidades(QualidadeDeCorte escolhida) {
  auto* lista = new QComboBox;
  // Each item carries the enum value as its data, so reading the choice back depends neither on
  // the label nor on the position in the list.
  for (QualidadeDeCorte q : membros<QualidadeDeCorte>()) lista->addItem(qtexto(label(q)), static_cast<int>(q));
  lista->setCurrentIndex(lista->findData(static_cast<int>(escolhida)));
  return lista;
}

// No value becomes an empty cell, which linhas_da_tela() reads back as no value.
QString numero(std::optional<double> v) { return v ? qtexto(texto_curto(*v)) : QString(); }

}  // namespace

TabelaDeCorteDialog::TabelaDeCorteDialog(QWidget* parent, std::shared_ptr<MachineService> s, MachinePtr machine)
    : QDialog(parent), servico(s ? std::move(s) : std::make_shared<MachineService>()) {
  setWindowTitle(u8(TITULO));
  widgets::tamanho_inicial(*this, {1120, 560});
  setSizeGripEnabled(true);
  auto* raiz = new QVBoxLayout(this);

  auto* linha_maquina = new QHBoxLayout;
  linha_maquina->addWidget(new QLabel(u8("Máquina:")));
  maquinas = new QComboBox;
  linha_maquina->addWidget(maquinas, 1);
  raiz->addLayout(linha_maquina);

  auto* ajuda = new QLabel(u8(
      "Cada linha diz o que a máquina deve fazer numa combinação de <b>material, espessura e qualidade</b>. Célula "
      "em branco significa <b>não cadastrado</b> — e aí vale o que está no cadastro da máquina.<br><br><b>Área "
      "mínima</b> é o que faz furo pequeno sair mais devagar: a linha só vale para contorno de área igual ou maior. "
      "Deixe em branco se não quiser essa distinção.<br><br>A busca é por espessura <b>exata</b>: o programa não "
      "interpola entre 3 mm e 6 mm para achar 4 mm. Sem a linha, o programa sai com o cadastro da máquina e o "
      "cabeçalho registra que a tabela não tinha o caso."));
  ajuda->setObjectName(tema::ROTULO_FRACO);
  ajuda->setWordWrap(true);
  raiz->addWidget(ajuda);

  grade = new QTableWidget(0, static_cast<int>(COLUNAS.size()));
  QStringList cabecalhos;
  for (const Coluna& c : COLUNAS) cabecalhos << u8(c.cabecalho);
  grade->setHorizontalHeaderLabels(cabecalhos);
  grade->verticalHeader()->hide();
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  grade->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grade->horizontalHeader()->setSectionResizeMode(static_cast<int>(COLUNAS.size()) - 1, QHeaderView::Stretch);
  raiz->addWidget(grade, 1);

  auto* botoes = new QHBoxLayout;
  auto botao = [&](const char* texto, void (TabelaDeCorteDialog::*acao)()) {
    auto* b = new QPushButton(u8(texto));
    // The member pointer is captured by value because the click comes long after the constructor
    // has returned.
    connect(b, &QPushButton::clicked, this, [this, acao] { guardar(this, TITULO, [&] { (this->*acao)(); }); });
    botoes->addWidget(b);
    return b;
  };
  botoes_de_linha_ = {botao("Adicionar linha", &TabelaDeCorteDialog::adicionar_linha),
                      botao("Duplicar", &TabelaDeCorteDialog::duplicar_linha),
                      botao("Remover", &TabelaDeCorteDialog::remover_linha)};
  importar = botao("Importar CSV...", &TabelaDeCorteDialog::importar_csv);
  exportar = botao("Exportar CSV...", &TabelaDeCorteDialog::exportar_csv);
  botoes->addStretch(1);
  raiz->addLayout(botoes);

  auto* caixa = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Close);
  salvar_tabela = caixa->button(QDialogButtonBox::Save);
  salvar_tabela->setText(u8("Salvar tabela"));
  // The button box does not close the dialog by itself: saving calls accept() only after success,
  // and closing goes through reject(), which may ask first.
  connect(caixa, &QDialogButtonBox::accepted, this, [this] { guardar(this, TITULO, [&] { salvar(); }); });
  connect(caixa, &QDialogButtonBox::rejected, this, [this] { guardar(this, TITULO, [&] { reject(); }); });
  raiz->addWidget(caixa);

  // Connected before the machines are loaded; carregar_maquinas() blocks the signal while it fills
  // the list.
  connect(maquinas, &QComboBox::currentIndexChanged, this,
          [this](int indice) { guardar(this, TITULO, [&] { trocar_de_maquina(indice); }); });

  guardar(this, TITULO, [&] { carregar_maquinas(machine); });
}

void TabelaDeCorteDialog::carregar_maquinas(const MachinePtr& machine) {
  std::vector<MachinePtr> guardadas;
  guardar(this, TITULO, [&] {
    // Machines without an id are left out, since the id is what each entry stores and what the
    // chart is loaded by.
    for (const MachinePtr& m : servico->listar())
      if (m && m->id) guardadas.push_back(m);
  });
  {
    // Adding the first entry to an empty combo box already selects it and emits the change signal.
    // Blocked, the chart is loaded once, by the explicit call at the end, for the machine finally
    // selected.
    const QSignalBlocker bloqueio(maquinas);
    for (const MachinePtr& m : guardadas) maquinas->addItem(qtexto(m->descricao()), QVariant::fromValue(*m->id));
    if (machine && machine->id) {
      const int indice = maquinas->findData(QVariant::fromValue(*machine->id));
      // A machine that is not in the list leaves the first entry selected.
      if (indice >= 0) maquinas->setCurrentIndex(indice);
    }
  }
  if (guardadas.empty()) {
    habilitar(false);
    QMessageBox::information(this, u8(TITULO),
                             u8("Cadastre uma máquina antes: a tabela de corte é sempre de uma máquina — a mesma "
                                "chapa corta diferente em mesas diferentes."));
    return;
  }
  carregar_tabela();
}

void TabelaDeCorteDialog::carregar_tabela() {
  // Recorded even when the load below fails, so that a later refused change has a position to go
  // back to.
  indice_atual_ = maquinas->currentIndex();
  id_atual_ = maquinas->currentData().value<std::int64_t>();
  std::vector<LinhaDeCorte> linhas;
  const bool carregou = guardar(this, TITULO, [&] { linhas = servico->tabela_de_corte(id_atual_).ordenada(); });
  if (!carregou) {
    // Nothing of another machine's chart may stay on screen to be saved over this one.
    id_atual_.reset();
    mostrar({});
    habilitar(false);
    return;
  }
  mostrar(linhas);
  habilitar(true);
}

void TabelaDeCorteDialog::trocar_de_maquina(int indice) {
  // Choosing the machine already shown must not reload it, which would drop unsaved edits.
  if (indice == indice_atual_) return;
  if (!pode_descartar()) {
    // The combo box has already moved when this slot runs, so a refusal has to move it back;
    // blocking the signal keeps the slot from running a second time.
    const QSignalBlocker bloqueio(maquinas);
    maquinas->setCurrentIndex(indice_atual_);
    return;
  }
  carregar_tabela();
}

void TabelaDeCorteDialog::habilitar(bool com_tabela) {
  grade->setEnabled(com_tabela);
  // With no machine registered the Save button stays enabled, because salvar() then just closes
  // the dialog. After a failed load it is disabled.
  salvar_tabela->setEnabled(com_tabela || maquinas->count() == 0);
  importar->setEnabled(com_tabela);
  for (QPushButton* b : botoes_de_linha_) b->setEnabled(com_tabela);
}

void TabelaDeCorteDialog::mostrar(const std::vector<LinhaDeCorte>& linhas) {
  // Going through zero rows drops the old items and quality lists before the new rows are written.
  grade->setRowCount(0);
  grade->setRowCount(static_cast<int>(linhas.size()));
  for (int i = 0; i < static_cast<int>(linhas.size()); ++i) escrever_linha(i, linhas[static_cast<std::size_t>(i)]);
  // Taken from the grid rather than from linhas, so that the formatting of numbers and the
  // trimming of texts cannot look like an edit. Must come after the last cell is written.
  carregado_ = instantaneo();
  ajustar_colunas();
}

void TabelaDeCorteDialog::ajustar_colunas() {
  // Headers and texts whole; the quality column as wide as its longest entry.
  grade->resizeColumnsToContents();
  // The quality lists are cell widgets, which the resize above does not measure, so a throwaway
  // combo box with the same labels supplies the size.
  QComboBox medida;
  for (QualidadeDeCorte q : membros<QualidadeDeCorte>()) medida.addItem(qtexto(label(q)));
  // The measure is unpolished: the theme's padding and arrow need room beyond it.
  medida.ensurePolished();
  grade->setColumnWidth(COL_QUALIDADE, medida.sizeHint().width() + medida.fontMetrics().averageCharWidth() * 4);
  // The row height only grows: a default already taller than the list is kept.
  grade->verticalHeader()->setDefaultSectionSize(std::max(grade->verticalHeader()->defaultSectionSize(),
                                                          medida.sizeHint().height() + 2));
}

void TabelaDeCorteDialog::escrever_linha(int linha, const LinhaDeCorte& l) {
  const LinhaDeCorte::Campos& c = l.campos();
  // The table takes ownership of the list and deletes it with the row.
  grade->setCellWidget(linha, COL_QUALIDADE, lista_de_qualidades(c.qualidade));
  QStringList textos(static_cast<int>(COLUNAS.size()));
  textos[COL_MATERIAL] = qtexto(c.material);
  textos[COL_ESPESSURA] = numero(c.espessura_mm);
  // An area of zero means no minimum and is shown blank; linhas_da_tela() turns the blank back
  // into 0.0.
  textos[COL_AREA] = c.area_minima_mm2 == 0.0 ? QString() : numero(c.area_minima_mm2);
  for (int i = 0; i < static_cast<int>(std::size(OPCIONAIS)); ++i) textos[PRIMEIRA_OPCIONAL + i] = numero(c.*OPCIONAIS[i]);
  for (int i = 0; i < static_cast<int>(std::size(TEXTOS)); ++i) textos[PRIMEIRO_TEXTO + i] = qtexto(c.*TEXTOS[i]);
  for (int coluna = 0; coluna < static_cast<int>(COLUNAS.size()); ++coluna)
    if (coluna != COL_QUALIDADE) grade->setItem(linha, coluna, new QTableWidgetItem(textos[coluna]));
}

// Reduces each row to its trimmed texts and the quality value. The comparison is textual: spaces
// around a value are no change, but "1.0" in place of "1" is one.
TabelaDeCorteDialog::Instantaneo TabelaDeCorteDialog::instantaneo() const {
  Instantaneo out;
  for (int linha = 0; linha < grade->rowCount(); ++linha) {
    QStringList textos;
    for (int coluna = 0; coluna < grade->columnCount(); ++coluna) {
      const QTableWidgetItem* item = grade->item(linha, coluna);
      textos << (item ? item->text().trimmed() : QString());
    }
    const auto* lista = qobject_cast<const QComboBox*>(grade->cellWidget(linha, COL_QUALIDADE));
    // A row without a quality list counts as MEDIA.
    out.emplace_back(textos, lista ? lista->currentData().toInt() : static_cast<int>(QualidadeDeCorte::MEDIA));
  }
  return out;
}

bool TabelaDeCorteDialog::pode_descartar() {
  if (instantaneo() == carregado_) return true;
  // The shared prompt asks whenever the snapshot differs; an empty one always does.
  return widgets::confirmar_descarte_do_formulario(*this, {});
}

// Converts the grid into rows for the service and throws ValidationError at the first bad cell.
// Row numbers in messages count from 1 over the visible grid, skipped rows included, so they match
// what the user sees.
std::vector<LinhaDeCorte> TabelaDeCorteDialog::linhas_da_tela() const {
  std::vector<LinhaDeCorte> linhas;
  const Instantaneo tela = instantaneo();
  for (int i = 0; i < static_cast<int>(tela.size()); ++i) {
    const QStringList& textos = tela[static_cast<std::size_t>(i)].first;
    const int numero_da_linha = i + 1;
    auto ler = [&](int coluna) -> std::optional<double> {
      const QString& texto = textos[coluna];
      if (texto.isEmpty()) return std::nullopt;
      // A comma is accepted as the decimal mark: "0,75" is read as 0.75. The message below quotes
      // the text as typed.
      const auto v = ler_numero(texto_utf8(QString(texto).replace(QChar(','), QChar('.'))));
      if (!v)
        throw ValidationError("Linha " + std::to_string(numero_da_linha) + ", coluna '" + COLUNAS[coluna].cabecalho +
                              "': '" + texto_utf8(texto) + "' não é um número.");
      return v;
    };
    LinhaDeCorte::Campos c;
    c.qualidade = static_cast<QualidadeDeCorte>(tela[static_cast<std::size_t>(i)].second);
    c.material = texto_utf8(textos[COL_MATERIAL]);
    // Kept aside instead of being required at once, because a row without material is skipped and
    // may lack a thickness.
    const auto espessura = ler(COL_ESPESSURA);
    c.area_minima_mm2 = ler(COL_AREA).value_or(0.0);
    for (int k = 0; k < static_cast<int>(std::size(OPCIONAIS)); ++k) c.*OPCIONAIS[k] = ler(PRIMEIRA_OPCIONAL + k);
    for (int k = 0; k < static_cast<int>(std::size(TEXTOS)); ++k) c.*TEXTOS[k] = texto_utf8(textos[PRIMEIRO_TEXTO + k]);
    // The numeric cells were read before this test, so text that is not a number is reported even
    // in a row without material.
    if (c.material.empty()) continue;
    if (!espessura) throw ValidationError("Linha " + std::to_string(numero_da_linha) + ": informe a espessura.");
    c.espessura_mm = *espessura;
    // Rows take the machine on screen, whatever row they were copied from.
    c.id_maquina = id_atual_;
    linhas.emplace_back(std::move(c));
  }
  return linhas;
}

void TabelaDeCorteDialog::adicionar_linha() {
  const int linha = grade->rowCount();
  grade->insertRow(linha);
  // The placeholder material and 1 mm fill the two fields a row needs to be saved; the editor then
  // opens on the material.
  escrever_linha(linha, LinhaDeCorte(LinhaDeCorte::Campos{.material = "Material", .espessura_mm = 1.0}));
  grade->selectRow(linha);
  grade->setCurrentCell(linha, COL_MATERIAL);
  grade->editItem(grade->item(linha, COL_MATERIAL));
}

void TabelaDeCorteDialog::duplicar_linha() {
  const int atual = grade->currentRow();
  // No current cell gives -1, as in an empty grid.
  if (atual < 0) return;
  // Used for the quality alone; the texts are copied from the cells themselves.
  const auto origem = instantaneo()[static_cast<std::size_t>(atual)];
  // Inserting below leaves the source at index atual, so its cells can still be read in the loop.
  const int copia = atual + 1;
  grade->insertRow(copia);
  for (int coluna = 0; coluna < grade->columnCount(); ++coluna)
    if (coluna != COL_QUALIDADE) {
      const QTableWidgetItem* item = grade->item(atual, coluna);
      grade->setItem(copia, coluna, new QTableWidgetItem(item ? item->text() : QString()));
    }
  grade->setCellWidget(copia, COL_QUALIDADE, lista_de_qualidades(static_cast<QualidadeDeCorte>(origem.second)));
  grade->selectRow(copia);
}

void TabelaDeCorteDialog::remover_linha() {
  const int atual = grade->currentRow();
  // Only the grid changes; the stored chart keeps the row until salvar().
  if (atual >= 0) grade->removeRow(atual);
}

void TabelaDeCorteDialog::salvar() {
  // No id has two causes: with no machine registered there is nothing to edit and the dialog
  // closes; after a failed load it does nothing, so the empty grid cannot replace the stored
  // chart.
  if (!id_atual_) {
    if (maquinas->count() == 0) accept();
    return;
  }
  std::size_t gravadas = 0;
  // Reading the grid happens inside the guard too, so a bad cell is reported like a service
  // failure and the dialog stays open with the edits intact.
  if (!guardar(this, TITULO, [&] { gravadas = servico->salvar_tabela_de_corte(id_atual_, linhas_da_tela()).size(); }))
    return;
  // What was just saved becomes the reference for unsaved changes.
  carregado_ = instantaneo();
  QMessageBox caixa(QMessageBox::Information, u8(TITULO), QStringLiteral("%1 linha(s) gravada(s).").arg(gravadas),
                    QMessageBox::Ok, this);
  caixa.setInformativeText(u8("Antes de mandar para a máquina, confira o cabeçalho do G-code: ele registra qual "
                              "linha foi usada em cada programa."));
  caixa.exec();
  accept();
}

void TabelaDeCorteDialog::importar_csv() {
  // The imported rows are stored under this id, so there must be a loaded chart.
  if (!id_atual_) return;
  const QString caminho = escolher_para_abrir(this, u8("Importar tabela de corte"), QString(),
                                              u8("Planilha CSV (*.csv *.txt);;Todos (*)"));
  if (caminho.isEmpty()) return;
  QFile arquivo(caminho);
  if (!arquivo.open(QIODevice::ReadOnly)) {
    detalhe_guarda::mostrar(this, TITULO_IMPORTAR, "Não foi possível ler: " + texto_utf8(arquivo.errorString()));
    return;
  }
  QByteArray bytes = arquivo.readAll();
  // The mark would otherwise be decoded as a character in front of the first heading.
  // exportar_csv() writes it, so exported files come back through here.
  if (bytes.startsWith(BOM)) bytes.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder works only when its result is converted to QString, so hasError() has a meaning
  // only after this line. Stateless makes a sequence cut off at the end of the file count as an
  // error.
  const QString texto = utf8(bytes);
  if (utf8.hasError()) {
    detalhe_guarda::mostrar(this, TITULO_IMPORTAR,
                            "Não foi possível ler: o arquivo não está em UTF-8. Salve a planilha como CSV UTF-8 e "
                            "importe de novo.");
    return;
  }
  std::vector<LinhaDeCorte> guardadas;
  if (!guardar(this, TITULO_IMPORTAR,
               [&] { guardadas = servico->importar_tabela_de_corte(id_atual_, texto_utf8(texto)); }))
    return;
  // The service has already stored these rows, so they are shown as the new reference and need no
  // further saving.
  mostrar(guardadas);
  QMessageBox::information(this, u8(TITULO_IMPORTAR),
                           QStringLiteral("%1 linha(s) importada(s) e gravada(s).").arg(guardadas.size()));
}

void TabelaDeCorteDialog::exportar_csv() {
  const QString caminho =
      escolher_para_gravar(this, u8("Exportar tabela de corte"), u8("tabela_de_corte.csv"), u8("Planilha CSV (*.csv)"));
  if (caminho.isEmpty()) return;
  std::vector<LinhaDeCorte> linhas;
  // Exports the grid as it stands, unsaved edits included. Every cell is checked before the file
  // is written, so a bad one leaves an existing file alone.
  if (!guardar(this, TITULO_EXPORTAR, [&] { linhas = linhas_da_tela(); })) return;
  try {
    // The path goes through UTF-16 to keep accented names intact, and the leading mark lets
    // spreadsheet programs recognise UTF-8.
    escrever_atomico(std::filesystem::path(caminho.toStdU16String()), std::string(BOM) + escrever_csv(linhas),
                     {.so_do_dono = false});
  } catch (const std::filesystem::filesystem_error& e) {
    detalhe_guarda::mostrar(this, TITULO_EXPORTAR, "Não foi possível gravar: " + texto_do_erro(e.code()));
    return;
  }
  QMessageBox::information(this, u8(TITULO_EXPORTAR), QStringLiteral("Tabela gravada em %1.").arg(caminho));
}

// Escape and the window's close button also arrive here through QDialog, so they ask about unsaved
// changes just as the Close button does.
void TabelaDeCorteDialog::reject() {
  if (pode_descartar()) QDialog::reject();
}

}  // namespace ravelin
