#pragma once
// Shared by the sources of the bar-cutting window only.
#include <QHeaderView>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <algorithm>

class QWidget;

namespace ravelin::detalhe_corte_linear {

// The window's one file picker step (replaceable through definir_escolher_arquivo).
QString escolher_arquivo(QWidget* pai, const char* titulo, const char* proposto, const QString& filtro, bool gravar);

// The cut list, sized to its viewport so that no column goes out of sight. Lengths,
// quantities and mitres always show whole; the part and profile names share what is left,
// the part name taking the spare width, and a name that does not fit is cut short (its cell's
// tooltip holds it whole). Only when the names are down to their headings do the other
// headings give up their spare room, cut short too (each heading's tooltip holds it whole).
class TabelaDaLista : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;

  void definir_titulos(const QStringList& titulos) {
    titulos_ = titulos;
    setHorizontalHeaderLabels(titulos);
    for (int c = 0; c < columnCount() && c < titulos.size(); ++c) horizontalHeaderItem(c)->setToolTip(titulos[c]);
  }

  void ajustar_nomes() {
    QHeaderView* h = horizontalHeader();
    const int largura = viewport()->width();
    const auto celulas = [&](int c) { return std::max(0, sizeHintForColumn(c)); };
    const auto cheia = [&](int c) { return std::max(celulas(c), titulo_inteiro(c)); };
    int cheias = 0, justas = 0;
    for (int c = COLUNAS_DE_NOME; c < columnCount(); ++c) {
      cheias += cheia(c);
      justas += celulas(c);
    }
    const int titulos_dos_nomes = titulo_inteiro(0) + titulo_inteiro(1);
    const double folga_dos_titulos =
        cheias == justas ? 1.0 : std::clamp(double(largura - titulos_dos_nomes - justas) / (cheias - justas), 0.0, 1.0);
    int fixas = 0;
    for (int c = COLUNAS_DE_NOME; c < columnCount(); ++c) {
      const int w = celulas(c) + static_cast<int>((cheia(c) - celulas(c)) * folga_dos_titulos);
      h->resizeSection(c, std::max(h->minimumSectionSize(), w));
      fixas += h->sectionSize(c);
    }
    const int sobra = largura - fixas;
    // Each name keeps what it needs when the other leaves room; two long ones halve it.
    const int para_o_perfil = std::min(cheia(1), std::max(sobra / 2, sobra - cheia(0)));
    h->resizeSection(1, std::max(h->minimumSectionSize(), para_o_perfil));
    h->resizeSection(0, std::max(h->minimumSectionSize(), sobra - para_o_perfil));
    encurtar_titulos();
  }

 protected:
  void resizeEvent(QResizeEvent* evento) override {
    QTableWidget::resizeEvent(evento);
    ajustar_nomes();
  }

 private:
  static constexpr int COLUNAS_DE_NOME = 2;

  // A heading's width as the header draws it: the style sheet's font and padding.
  int largura_do_titulo(const QString& texto) const {
    QStyleOptionHeader opcao;
    opcao.initFrom(horizontalHeader());
    opcao.text = texto;
    return horizontalHeader()->style()->sizeFromContents(QStyle::CT_HeaderSection, &opcao, QSize(), horizontalHeader()).width();
  }
  QString titulo(int c) const { return c < titulos_.size() ? titulos_[c] : QString(); }
  // The header asks every section for room for the sort mark; only the sorted one draws it.
  int marca_de_ordem(int c) const {
    const QHeaderView* h = horizontalHeader();
    const QTableWidgetItem* item = horizontalHeaderItem(c);
    if (!item || !h->isSortIndicatorShown() || h->sortIndicatorSection() != c) return 0;
    return std::max(0, h->sectionSizeHint(c) - largura_do_titulo(item->text()));
  }
  // What the column needs for its whole heading, whatever it shows now.
  int titulo_inteiro(int c) const { return largura_do_titulo(titulo(c)) + marca_de_ordem(c); }
  void encurtar_titulos() {
    QHeaderView* h = horizontalHeader();
    for (int c = 0; c < columnCount(); ++c) {
      QTableWidgetItem* item = horizontalHeaderItem(c);
      if (!item || titulo(c).isEmpty()) continue;
      const int marca = marca_de_ordem(c);
      QString texto = titulo(c);
      for (qsizetype n = texto.size() - 1; n > 0 && largura_do_titulo(texto) + marca > h->sectionSize(c); --n)
        texto = titulo(c).left(n) + QChar(0x2026);
      if (texto != item->text()) item->setText(texto);
    }
  }

  QStringList titulos_;
};

}  // namespace ravelin::detalhe_corte_linear
