#pragma once
// The small pieces every form and window shares: the "?" help mark and the row that
// attaches it, a label that cuts its text short rather than widen its window, a scroll area
// for panels taller than their window, a window's size and place within its screen, the wheel
// rule of number boxes and drop-downs, the part list whose rows drag onto a sheet drawing,
// the strip of big numbers under a drawing, two icons drawn at run time, required-field
// helpers, the form snapshot with its discard prompt, and sortable tables that keep the
// source list's index.
#include <QFrame>
#include <QLabel>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVariant>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/theme.h"

class QApplication;
class QByteArray;
class QGridLayout;
class QIcon;
class QLineEdit;
class QMimeData;
class QProgressBar;
class QScreen;

namespace ravelin::widgets {

// Drag type of a part row; the payload is the row number (from 0) as decimal digits.
inline constexpr char MIME_PECA[] = "application/x-ravelin-peca";
inline constexpr char ATALHO_DA_AJUDA[] = "Shift+F1 mostra esta explicação sem o mouse.";
// Where a numeric cell keeps the number it sorts by (the user role holds the source index).
inline constexpr int PAPEL_ORDEM = Qt::UserRole + 1;

// The "?" beside a field. Forms hold dozens of them, so it takes no focus; the keyboard
// reaches the same text through the field's what's-this help (Shift+F1). A click shows the
// tool tip at once and leaves it up: a hover tool tip comes late and vanishes by itself.
class IconeAjuda : public QLabel {
  Q_OBJECT
 public:
  explicit IconeAjuda(const QString& texto, QWidget* parent = nullptr);

 protected:
  void mousePressEvent(QMouseEvent* evento) override;
  void mouseReleaseEvent(QMouseEvent* evento) override;

 private:
  void mostrar_dica_depois(QPoint onde);
};

// A row holding the field (stretch 1) and its help mark. The field gets the help as tool tip
// (when dica_no_campo and it has none) and as what's-this help (when it has none).
QWidget* com_ajuda(QWidget* campo, const QString& texto, bool dica_no_campo = true);

// A part list that only drags: a drag carries one row, never the whole selection.
class TabelaDePecas : public QTableWidget {
  Q_OBJECT
 public:
  explicit TabelaDePecas(int linhas = 0, int colunas = 0, QWidget* parent = nullptr);

 protected:
  QMimeData* mimeData(const QList<QTableWidgetItem*>& itens) const override;
};

// A one-line label that may grow narrower than its text, so that a long summary never widens
// its window: the text is then cut short with an ellipsis and shows whole as a tool tip.
class RotuloEncurtavel : public QLabel {
  Q_OBJECT
 public:
  explicit RotuloEncurtavel(const QString& texto = {}, QWidget* parent = nullptr);

  QSize minimumSizeHint() const override;
  // The text does not fit the label's width as it stands.
  bool encurtado() const;

 protected:
  bool event(QEvent* evento) override;
  void paintEvent(QPaintEvent* evento) override;

 private:
  QRect area_do_texto() const;
};

// A window lies inside its screen's free area together with the frame the window system
// draws around it (title bar, borders). That frame is known once the window has been shown;
// before, the last frame seen on a window of this program stands for it (none at first).
QMargins moldura_das_janelas();
// The room a window and its frame may take on that screen: its free area, less what the
// rounding to device pixels may add at a fractional scale.
QRect area_livre_da_tela(const QScreen& tela);
void definir_moldura_das_janelas(const QMargins& moldura);
// desejado, bounded so that with the frame it fits the free area.
QSize tamanho_que_cabe(QSize desejado, const QMargins& moldura, const QRect& livre);
// The window's rectangle (the frame left out) shrunk where it must and moved the least, so
// that with its frame it lies inside livre; one inside already stays as it is.
QRect dentro_da_area(const QRect& janela, const QMargins& moldura, const QRect& livre);
// A rectangle saved by an earlier run, brought inside the free area it overlaps most, or
// inside padrao when it overlaps none (its screen is gone), keeping its size where it fits.
QRect geometria_restaurada(const QRect& salva, const QMargins& moldura, const QList<QRect>& livres,
                           const QRect& padrao);

// Resizes a window to its first size: desejado, bounded with its frame by the available area
// of its screen (for a dialog, the screen of the window it opens over). A window that must
// stay larger keeps its own minimum.
void tamanho_inicial(QWidget& janela, QSize desejado);
// Puts back what QWidget::saveGeometry wrote, within the screens as geometria_restaurada
// says; false, with the window left as it was, for bytes that hold no saved geometry.
bool restaurar_geometria(QWidget& janela, const QByteArray& salva);
// The application-wide rule of window places: every window and dialog is brought inside its
// screen's free area when shown, and again once the window system has told its frame.
// Installed once; a second call does nothing.
void janelas_na_tela(QApplication& aplicacao);

// The width a dialog needs for its title to show whole in the frame's title bar, beside the
// frame's icon and buttons; never more than its screen's free area.
int largura_para_o_titulo(const QWidget& janela);
// The application-wide rule of titles: every dialog, a message box too, is at least that wide
// when shown and when its title changes. Installed once; a second call does nothing.
void titulos_inteiros(QApplication& aplicacao);

// The application-wide rule of the wheel: a number box or drop-down takes it only while it
// has the focus (given by a click or Tab, never by the wheel itself); without it, the wheel
// scrolls the scroll area that holds the field. Installed once; a second call does nothing.
void roda_so_com_foco(QApplication& aplicacao);

// A progress bar's text: mensagem, " · " and fim (which keeps its %p percentage), or fim alone
// without a message. The message is cut short with an ellipsis to the bar's width, again at
// every resize, so that fim always shows.
void texto_na_barra(QProgressBar& barra, const QString& mensagem, const QString& fim = QStringLiteral("%p%"));

// The content scrolled up and down only: as wide as the content needs, as it was without
// the scroll area, and as short as its window allows. Transparent over its parent's drawing.
QWidget* rolagem_vertical(QWidget* conteudo);
// The content scrolled either way once its window is narrower or shorter than it needs.
QWidget* rolagem_nos_dois_sentidos(QWidget* conteudo);

// Captions over big numbers along the foot of a drawing. Too narrow for one row of whole
// cells, the strip folds into two rows; narrower still, captions and figures are cut short.
class FaixaDeNumeros : public QFrame {
  Q_OBJECT
 public:
  explicit FaixaDeNumeros(const QStringList& rotulos, QWidget* parent = nullptr);

  // tom: "ok" green, "neutro" the text colour, anything else amber. The style is evaluated
  // again only when the tone changes. std::out_of_range for a cell that does not exist.
  void definir(int indice, const QString& valor, const QString& tom = QStringLiteral("neutro"));
  // Cells in a row: all of them, or half (rounded up) when folded.
  int colunas() const;

 protected:
  void resizeEvent(QResizeEvent* evento) override;

 private:
  void dispor(int colunas);

  QGridLayout* grade_ = nullptr;
  std::vector<QWidget*> celulas_;
  std::vector<QFrame*> divisas_;
  std::vector<QLabel*> valores_;
  int colunas_ = 0;
};

QIcon icone_aviso(int tamanho_px = 16, std::string_view cor = tema::AMBAR_MARCA);
// The colour defaults to the current theme's TEXTO_3.
QIcon icone_engrenagem(int tamanho_px = 18, std::optional<std::string_view> cor = std::nullopt);

// Rich-text caption with the theme's red asterisk; the text is shown as written.
QLabel* rotulo_obrigatorio(const QString& texto);
// The error line under a field, hidden until a check fails.
QLabel* aviso_de_campo();
// Shows the message in the error line; a window already shown grows to hold all its lines.
void mostrar_aviso(QLabel& aviso, const QString& mensagem);
// False, with the message shown, the field focused and its text selected, when the field
// holds nothing but blanks; true, with the line hidden, otherwise.
bool exigir_preenchido(QLineEdit& campo, QLabel& aviso, const QString& mensagem);

// Every field under a widget by its identity (the object itself, so unnamed fields count).
using EstadoDosCampos = std::map<const QWidget*, QVariant>;
EstadoDosCampos estado_dos_campos(const QWidget& raiz);
// True when the form may close: unchanged, or the user chose "Descartar" in the prompt.
bool confirmar_descarte_do_formulario(QWidget& dialogo, const EstadoDosCampos& inicial);
// A warning box offering a step that loses work: true only for the dangerous button; the
// keeping one is the default and the escape.
bool confirmar_perda(QWidget* pai, const QString& titulo, const QString& texto, const QString& informativo,
                     const QString& perder, const QString& manter);

// Sorting by header click. A table sorted this way marks each row's source index and reads
// the selection through indice_do_modelo, never through the raw current row.
void ligar_ordenacao(QTableWidget& tabela, int coluna_inicial = 0);
void marcar_indice(QTableWidget& tabela, int linha, int indice);
// −1 without a current row or its first cell; the stored index, else the row itself.
int indice_do_modelo(const QTableWidget& tabela);
// Shows texto aligned right and sorts by valor against another numeric cell.
QTableWidgetItem* celula_numerica(const QString& texto, double valor);

}  // namespace ravelin::widgets
