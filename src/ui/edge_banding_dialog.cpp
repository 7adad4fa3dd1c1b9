/*
 * Turns edge marks and four purchase parameters into metres of banding, rolls and cost. The
 * constructor derives the items from the parts, builds one table row for each and connects the
 * checkboxes and parameter boxes to recalcular(). That method gathers the marks through
 * itens_marcados(), passes them to resumo() and writes the result, or the reason for a refusal,
 * into the table and labels. itens_, marcas_ and the table rows share one index, so they must keep
 * the same length and order. Changed marks live only in the checkboxes.
 */
#include "ui/edge_banding_dialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "ui/caixas.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {

namespace {

// The arrows move by 1.0 whatever the decimals, so a price shown with two places still steps by a
// whole unit.
QDoubleSpinBox* spin(double minimo, double maximo, double valor, const QString& sufixo, int casas = 1) {
  return caixas::spin(minimo, maximo, valor, sufixo, casas, 1.0);
}

// The flags replace Qt's defaults and leave out editing. The caller passes the item to setItem,
// which makes the table its owner.
QTableWidgetItem* celula(const QString& texto, bool centrada) {
  auto* item = new QTableWidgetItem(texto);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (centrada) item->setTextAlignment(Qt::AlignCenter);
  return item;
}

// The dash stands until recalcular() writes a figure. The text can be selected with the mouse, so
// a total can be copied.
QLabel* total() {
  auto* rotulo = new QLabel(QStringLiteral("—"));
  rotulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return rotulo;
}

QString metros(double m) { return qtexto(texto_fixo(m, 2)); }

}  // namespace

FitaDeBordoDialog::FitaDeBordoDialog(QWidget* parent, const std::vector<PartPtr>& pecas)
    : QDialog(parent), itens_(itens_de_pecas(pecas)) {
  setWindowTitle(QStringLiteral("Calculadora de fita de bordo"));
  setMinimumSize(760, 560);
  auto* coluna = new QVBoxLayout(this);

  auto* legenda =
      new QLabel(QStringLiteral("Marque as bordas que levam fita em cada peça. <b>C</b> corre no "
                                "comprimento, <b>L</b> na largura — o fundo que encosta na parede não "
                                "leva nenhuma."));
  legenda->setTextFormat(Qt::RichText);
  legenda->setWordWrap(true);
  coluna->addWidget(legenda);

  tabela_ = new QTableWidget(static_cast<int>(itens_.size()), static_cast<int>(COLUNAS.size()));
  QStringList cabecalho;
  // The headings are UTF-8 literals with accents, hence fromUtf8.
  for (const char* c : COLUNAS) cabecalho << QString::fromUtf8(c);
  tabela_->setHorizontalHeaderLabels(cabecalho);
  tabela_->verticalHeader()->hide();
  tabela_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The name takes the spare width; every other column is as wide as its header or figures.
  tabela_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // This has to follow the call for the whole header, which sets every section and would undo the
  // stretch.
  tabela_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  // Sized up front, so that marcas_[i][b] is the checkbox for row i and edge BORDAS[b].
  marcas_.resize(itens_.size());
  for (std::size_t i = 0; i < itens_.size(); ++i) {
    const ItemFita& item = itens_[i];
    const int linha = static_cast<int>(i);
    tabela_->setItem(linha, 0, celula(qtexto(item.nome), false));
    tabela_->setItem(linha, 1, celula(QString::number(item.quantidade), true));
    tabela_->setItem(linha, 2, celula(qtexto(texto_curto(item.comprimento_mm)), true));
    tabela_->setItem(linha, 3, celula(qtexto(texto_curto(item.largura_mm)), true));
    for (std::size_t b = 0; b < BORDAS.size(); ++b) {
      auto* marca = new QCheckBox;
      // Set before toggled is connected; otherwise a starting mark would run recalcular() while
      // later entries of marcas_ are still null and the total labels do not exist.
      marca->setChecked(std::find(item.bordas.begin(), item.bordas.end(), BORDAS[b]) != item.bordas.end());
      marca->setToolTip(
          QStringLiteral("Borda ") + qtexto(BORDAS[b]) + QStringLiteral(": ") +
          (BORDAS[b].front() == 'C' ? QStringLiteral("lado do comprimento") : QStringLiteral("lado da largura")));
      // A checkbox set directly as the cell widget would sit at the cell's left, so a plain widget
      // with a centring layout holds it. The table then knows only that wrapper, which is why
      // marcas_ keeps the checkbox pointers.
      auto* centro = new QWidget;
      auto* caixa = new QHBoxLayout(centro);
      caixa->setContentsMargins(0, 0, 0, 0);
      caixa->setAlignment(Qt::AlignCenter);
      caixa->addWidget(marca);
      // The four edges fill columns 4 to 7, just before COL_METROS at 8. Adding a column ahead of
      // them means changing both constants along with COLUNAS.
      tabela_->setCellWidget(linha, COL_BORDA + static_cast<int>(b), centro);
      marcas_[i][b] = marca;
      connect(marca, &QCheckBox::toggled, this, [this] { guardar(this, [&] { recalcular(); }); });
    }
    // The empty item must exist, because recalcular() calls setText on it without checking for
    // null.
    tabela_->setItem(linha, COL_METROS, celula(QString(), true));
  }
  coluna->addWidget(tabela_, 1);

  auto* parametros = new QGroupBox(QStringLiteral("Parâmetros"));
  auto* form = new QFormLayout(parametros);
  sobra_ = spin(0, 500, SOBRA_PADRAO_MM, QStringLiteral(" mm"), 0);
  perda_ = spin(0, 100, PERDA_PADRAO_PCT, QStringLiteral(" %"));
  // The lower limit of 1 keeps a roll length of zero from reaching the calculation.
  rolo_ = spin(1, 1000, ROLO_PADRAO_M, QStringLiteral(" m"), 0);
  preco_ = spin(0, 10000, 0, QStringLiteral(" R$/m"), 2);
  // Qt shows this text in place of the number when the box is at its minimum, so it depends on the
  // lower limit being 0.
  preco_->setSpecialValueText(QStringLiteral("sem preço"));
  form->addRow(
      QStringLiteral("Sobra por borda:"),
      widgets::com_ajuda(sobra_, QStringLiteral("Quanto de fita a mais cada borda consome, somando a entrada e a "
                                                "saída da coladeira — é o que o refile apara depois.\n\n"
                                                "Coladeira de bancada costuma pedir 20 mm; no ferro de passar "
                                                "gasta-se menos.")));
  form->addRow(
      QStringLiteral("Perda:"),
      widgets::com_ajuda(perda_, QStringLiteral("Percentual sobre o total, para ponta queimada, corte torto e o "
                                                "pedaço que cai no chão.\n\n"
                                                "Entra depois da sobra por borda: a sobra é previsível e por borda, "
                                                "a perda é estatística e sobre o total.")));
  form->addRow(
      QStringLiteral("Comprimento do rolo:"),
      widgets::com_ajuda(rolo_, QStringLiteral("O rolo que você compra. É com ele que a conta descobre quantos rolos "
                                               "pedir.\n\n"
                                               "Não é o total dividido pelo rolo: fita não se emenda no meio de uma "
                                               "peça, então o que sobra curto demais no fim de um rolo vira perda e "
                                               "um rolo novo começa.")));
  form->addRow(QStringLiteral("Preço por metro:"),
               widgets::com_ajuda(preco_, QStringLiteral("Opcional. Em zero, a janela mostra só os metros — não "
                                                         "inventa custo com preço que ninguém informou.")));
  // Connected only after all four boxes exist, since recalcular() reads every one of them
  // whichever changed.
  for (QDoubleSpinBox* caixa : {sobra_, perda_, rolo_, preco_})
    connect(caixa, &QDoubleSpinBox::valueChanged, this, [this] { guardar(this, [&] { recalcular(); }); });
  coluna->addWidget(parametros);

  auto* totais = new QGroupBox(QStringLiteral("Total"));
  auto* form_total = new QFormLayout(totais);
  fita_colada_ = total();
  a_comprar_ = total();
  a_comprar_->setObjectName(tema::NUMERO_FORTE);
  rolos_ = total();
  rolos_->setWordWrap(true);
  custo_ = total();
  form_total->addRow(QStringLiteral("Fita colada:"), fita_colada_);
  form_total->addRow(QStringLiteral("A comprar (com perda):"), a_comprar_);
  form_total->addRow(QStringLiteral("Rolos:"), rolos_);
  form_total->addRow(QStringLiteral("Custo:"), custo_);
  coluna->addWidget(totais);

  auto* botoes = new QHBoxLayout;
  auto* todas = new QPushButton(QStringLiteral("Marcar todas as bordas"));
  auto* nenhuma = new QPushButton(QStringLiteral("Desmarcar todas"));
  auto* fechar = new QPushButton(QStringLiteral("Fechar"));
  fechar->setObjectName(tema::BOTAO_PRIMARIO);
  fechar->setDefault(true);
  botoes->addWidget(todas);
  botoes->addWidget(nenhuma);
  botoes->addStretch(1);
  botoes->addWidget(fechar);
  coluna->addLayout(botoes);
  connect(todas, &QPushButton::clicked, this, [this] { guardar(this, [&] { marcar_todas(true); }); });
  connect(nenhuma, &QPushButton::clicked, this, [this] { guardar(this, [&] { marcar_todas(false); }); });
  connect(fechar, &QPushButton::clicked, this, &QDialog::accept);

  // The first calculation waits until the marks, boxes and labels are all there. It also fills the
  // metres column before the widths are added up below.
  recalcular();
  // Wide enough for the longest part name beside the figures, at the least size given.
  ensurePolished();
  int largura = 2 * tabela_->frameWidth() + 2 * tema::ESPACO_LARGO;
  int nome = 0;
  // Column 0 stretches, so its present width says nothing about the names. The longest one is
  // measured in the table's font instead.
  for (int r = 0; r < tabela_->rowCount(); ++r)
    nome = std::max(nome, tabela_->fontMetrics().horizontalAdvance(tabela_->item(r, 0)->text()));
  largura += nome + 2 * tema::ESPACO_SECAO;
  for (int c = 1; c < tabela_->columnCount(); ++c) largura += tabela_->horizontalHeader()->sectionSize(c);
  // The minimum set at the top acts as a floor: a computed width of 700 would still open at 760.
  widgets::tamanho_inicial(*this, {std::max(minimumWidth(), largura), std::max(minimumHeight(), sizeHint().height())});
}

// Works on a copy, so itens_ keeps the edges it started with. Names, sizes and quantities come
// from there, and only the edges are replaced by what is checked.
std::vector<ItemFita> FitaDeBordoDialog::itens_marcados() const {
  std::vector<ItemFita> itens = itens_;
  for (std::size_t i = 0; i < itens.size(); ++i) {
    itens[i].bordas.clear();
    for (std::size_t b = 0; b < BORDAS.size(); ++b)
      if (marcas_[i][b]->isChecked()) itens[i].bordas.push_back(BORDAS[b]);
  }
  return itens;
}

// No call to recalcular() is needed: each box that changes state emits toggled, which runs it. Ten
// parts with nothing marked recompute forty times, while boxes already in the wanted state emit
// nothing.
void FitaDeBordoDialog::marcar_todas(bool marcadas) {
  for (auto& linha : marcas_)
    for (QCheckBox* marca : linha) marca->setChecked(marcadas);
}

// Reads everything afresh from the widgets and keeps no result between calls, so it can run after
// any change.
void FitaDeBordoDialog::recalcular() {
  const std::optional<double> preco = caixas::opcional(*preco_);
  ResumoFita r;
  // Only RavelinError is answered here, as text in the window. Any other exception goes on to the
  // guardar around the slot, or out of the constructor during the first calculation.
  try {
    r = resumo(itens_marcados(), sobra_->value(), perda_->value(), rolo_->value(), preco);
  } catch (const RavelinError& e) {
    // The refusal is the answer to the question asked: it takes the place of the rolls.
    for (QLabel* rotulo : {fita_colada_, a_comprar_, custo_}) rotulo->setText(QStringLiteral("—"));
    rolos_->setText(qtexto(e.what()));
    return;
  }
  // The position in por_item is used as the row number, so the results must come in the order of
  // the items passed in.
  for (std::size_t i = 0; i < r.por_item.size(); ++i)
    tabela_->item(static_cast<int>(i), COL_METROS)->setText(metros(r.por_item[i].second));
  fita_colada_->setText(metros(r.metros_liquidos) + QStringLiteral(" m  ·  ") + QString::number(r.aplicacoes) +
                        QStringLiteral(" bordas"));
  a_comprar_->setText(metros(r.metros_com_perda) + QStringLiteral(" m"));
  // Zero rolls is reported as no edge marked, which avoids speaking of a last roll that does not
  // exist.
  if (r.rolos > 0)
    rolos_->setText(QString::number(r.rolos) + QStringLiteral(" rolo(s) de ") + qtexto(texto_curto(rolo_->value())) +
                    QStringLiteral(" m  (sobram ") + metros(r.sobra_do_ultimo_rolo_m) +
                    QStringLiteral(" m no último)"));
  else
    rolos_->setText(QStringLiteral("nenhum — nenhuma borda marcada"));
  // The cost is optional, and without one the label goes back to the dash, clearing any earlier
  // amount.
  custo_->setText(r.custo ? QStringLiteral("R$ ") + qtexto(texto_agrupado(*r.custo, 2)) : QStringLiteral("—"));
}

}  // namespace ravelin
