// The application style sheet. Every rule names a concrete class or an object name: a rule
// for plain QWidget would paint an opaque block behind every form row.
#include <string>
#include <vector>

#include "core/numeros.h"
#include "ui/canvas_theme.h"
#include "ui/theme.h"

namespace ravelin::tema {

namespace {

std::string px(int v) { return texto_plano(v) + "px"; }

// Qt reads "prefix:name" as a file looked up in the QDir search paths registered under that
// prefix, so the sheet carries no real folder.
std::string arte(std::string_view nome) { return "image: url(" + std::string(PREFIXO_ARTE) + ":" + std::string(nome) + ")"; }

// Collects the sheet as plain text in the order of the calls. That order matters: between two
// rules of equal weight that match the same widget, Qt applies the later one.
class Folha {
 public:
  // Declarations come without a semicolon, which is added here. Empty ones are skipped, so a
  // caller can pass an optional declaration as an empty string: {"width: 1px", ""} for QMenu
  // becomes "QMenu { width: 1px; }" and a line break.
  void regra(const std::string& seletor, std::initializer_list<std::string> declaracoes) {
    texto_ += seletor + " {";
    for (const auto& d : declaracoes)
      if (!d.empty()) texto_ += " " + d + ";";
    texto_ += " }\n";
  }
  // Callable only on an expiring Folha, because it moves the text out and leaves the object
  // without it.
  std::string texto() && { return std::move(texto_); }

 private:
  std::string texto_;
};

std::string d(std::string_view propriedade, std::string_view valor) {
  return std::string(propriedade) + ": " + std::string(valor);
}

// "A:x, B:x" for a list of classes or sub-controls.
std::string cada(const std::vector<std::string>& seletores, std::string_view sufixo = "") {
  // The suffix goes on each selector, since a state written after the joined list would apply to
  // the last class alone. {"QSpinBox", "QComboBox"} with ":hover" gives "QSpinBox:hover,
  // QComboBox:hover".
  std::string out;
  for (const auto& s : seletores) {
    if (!out.empty()) out += ", ";
    out += s + std::string(sufixo);
  }
  return out;
}

// Separators and splitter handles are drawn as one-pixel lines by their background colour, not by
// a border. The hover rules change the colour and leave the size alone, so nothing moves under the
// pointer.
void quadro(Folha& f, const Paleta& t) {
  f.regra("QMainWindow, QDialog", {d("background", t.FUNDO)});
  f.regra("QMainWindow::separator", {d("background", t.LINHA), "width: 1px", "height: 1px"});
  f.regra("QMainWindow::separator:hover", {d("background", AZUL)});
  f.regra("QSplitter::handle", {d("background", t.LINHA)});
  // A horizontal splitter puts its panes side by side, so its handle is an upright line and the
  // limit belongs on the width; the vertical one is the reverse.
  f.regra("QSplitter::handle:horizontal", {"width: 1px"});
  f.regra("QSplitter::handle:vertical", {"height: 1px"});
  f.regra("QSplitter::handle:hover", {d("background", t.LINHA_FORTE)});
}

void menus(Folha& f, const Paleta& t) {
  f.regra("QMenuBar", {d("background", t.FUNDO), d("color", t.TEXTO_2), d("border-bottom", "1px solid " + std::string(t.LINHA)),
                       "padding: 3px 6px"});
  // Items take a slightly smaller radius than RAIO_CONTROLE. The transparent background lets the
  // bar's own colour through until an item is selected or pressed.
  f.regra("QMenuBar::item", {"background: transparent", "padding: 6px 11px", d("border-radius", px(RAIO_CONTROLE - 1))});
  f.regra("QMenuBar::item:selected", {d("background", t.SUPERFICIE_2), d("color", t.TEXTO)});
  // Comes after the selected rule on purpose: both states can hold at once and weigh the same, so
  // the later rule decides the colour while the button is down.
  f.regra("QMenuBar::item:pressed", {d("background", t.SELECAO), "color: #ffffff"});
  f.regra("QMenu", {d("background", t.FUNDO_3), d("color", t.TEXTO), d("border", "1px solid " + std::string(t.LINHA_FORTE)),
                    d("border-radius", px(RAIO)), "padding: 6px"});
  f.regra("QMenu::item", {"padding: 7px 26px 7px 24px", d("border-radius", px(RAIO_CONTROLE - 2))});
  f.regra("QMenu::item:selected", {d("background", t.SELECAO), "color: #ffffff"});
  // A disabled entry keeps the weak ink but is moved 12% towards the normal text colour, which
  // lifts it a little from the menu background.
  f.regra("QMenu::item:disabled", {d("color", mistura(t.TEXTO_3, t.TEXTO, 0.12))});
  f.regra("QMenu::separator", {"height: 1px", d("background", t.LINHA), "margin: 6px 10px"});
  f.regra("QMenu::icon", {"padding-left: 8px"});
}

// The close and float buttons of a dock title get no rule: any rule sizes them by the sheet's
// box instead of the style, and they shrink to a smear.
void docas(Folha& f, const Paleta& t) {
  f.regra("QDockWidget", {d("color", t.TEXTO_2)});
  f.regra("QDockWidget::title", {d("background", t.FUNDO_2), d("color", t.TEXTO_3), "padding: 9px 12px",
                                 d("border-bottom", "1px solid " + std::string(t.LINHA)), "text-align: left"});
  // The child selector reaches the direct children of the dock and no deeper, so widgets nested in
  // the panel keep their own backgrounds.
  f.regra("QDockWidget > QWidget", {d("background", t.FUNDO_2)});
}

void caixas(Folha& f, const Paleta& t) {
  std::string linha = "1px solid " + std::string(t.LINHA);
  // The top margin makes the room in which the title is placed: the title rule below measures its
  // position from the margin box. Changing the margin here without the title's offsets shifts the
  // title against the border.
  f.regra("QGroupBox", {d("background", t.SUPERFICIE), d("border", linha), d("border-radius", px(RAIO)), "margin-top: 12px",
                        "padding: 16px 14px 12px 14px", "font-weight: 600"});
  f.regra("QGroupBox::title", {"subcontrol-origin: margin", "subcontrol-position: top left", "left: 14px", "top: 1px",
                               "padding: 0 6px", d("color", t.TEXTO), "background: transparent"});
  f.regra("QGroupBox:disabled", {d("color", t.TEXTO_3)});
  // One size limit per axis: a single rule for both lines would shrink the vertical one to a dot.
  f.regra("QFrame[frameShape=\"4\"]", {d("background", t.LINHA), "border: none", "max-height: 1px"});
  // Shape 4 is QFrame::HLine and 5 is QFrame::VLine; a property selector compares the value
  // written as text.
  f.regra("QFrame[frameShape=\"5\"]", {d("background", t.LINHA), "border: none", "max-width: 1px"});
  // The name after # must equal the widget's objectName. A widget whose name differs falls back to
  // the rules for its class, with no error from Qt.
  f.regra("QFrame#cartao", {d("background", t.SUPERFICIE), d("border", linha), d("border-radius", px(RAIO))});
  f.regra("QFrame#faixa", {d("background", t.FUNDO_2), "border: none", d("border-top", linha)});
  f.regra("QScrollArea", {"background: transparent", "border: none"});
  // The two child steps lead from the scroll area to its viewport and then to the widget inside
  // it. The colour comes from the canvas theme and not from t, so it follows the canvas palette,
  // whichever that is when the sheet is built.
  f.regra("QScrollArea#mesaDesenho, QScrollArea#mesaDesenho > QWidget > QWidget",
          {d("background", canvas_theme::paleta_atual().COR_FUNDO), "border: none"});
}

void rotulos(Folha& f, const Paleta& t) {
  std::string forte = "1px solid " + std::string(t.LINHA_FORTE);
  // Fill for the labels and buttons that float over the drawing. It is 94% opaque, so a trace of
  // what lies below shows through; the style sheet needs the rgba() form because mistura() yields
  // opaque colours.
  std::string flutuante = transparente(t.FUNDO_3, 0.94);
  f.regra("QLabel", {"background: transparent", d("color", t.TEXTO)});
  f.regra("QLabel:disabled", {d("color", t.TEXTO_3)});
  f.regra("QLabel#rotuloFraco", {d("color", t.TEXTO_2)});
  f.regra("QLabel#olho", {d("color", t.AZUL_BRILHO)});
  f.regra("QLabel#numeroForte", {d("color", t.AMBAR), "font-size: 19px", "font-weight: 700"});
  // The tom property picks the colour and the other declarations still come from the plain
  // numeroForte rule. Qt evaluates a property selector when the widget is polished, so a later
  // change of tom shows once the widget is polished again.
  f.regra("QLabel#numeroForte[tom=\"ok\"]", {d("color", t.VERDE)});
  f.regra("QLabel#numeroForte[tom=\"neutro\"]", {d("color", t.TEXTO)});
  f.regra("QLabel#rotuloMicro", {d("color", t.TEXTO_3)});
  f.regra("QLabel#rotuloErro", {d("color", t.VERMELHO)});
  // A radius of half the side makes the border a circle; the division is in integers, so a side of
  // 25 gives 12. Side and font size both follow the font scale, so the sheet has to be rebuilt
  // after aplicar_escala_de_fonte().
  f.regra("QLabel#iconeAjuda", {d("border", "1px solid " + std::string(t.BORDA_CAMPO)),
                                d("border-radius", px(lado_do_icone_ajuda() / 2)), d("color", t.TEXTO_2),
                                d("font-size", px(corpo_do_icone_ajuda())), "font-weight: bold",
                                "background: transparent"});
  f.regra("QLabel#iconeAjuda:hover", {d("border-color", t.AMBAR), d("color", t.AMBAR), d("background", t.AMBAR_FUNDO())});
  f.regra("QLabel#etiquetaDesenho", {d("background", flutuante), d("border", forte), d("border-radius", px(RAIO_CONTROLE)),
                                     "padding: 7px 11px", d("color", t.TEXTO)});
  // The object name outweighs the general QPushButton rules in botoes(), even though those are
  // appended later. What this rule leaves out, such as the minimum height and the font weight,
  // still comes from them.
  f.regra("QPushButton#botaoSobreDesenho", {d("background", flutuante), d("border", forte),
                                            d("border-radius", px(RAIO_CONTROLE)), "padding: 6px 12px", d("color", t.TEXTO)});
  // Changes just the border and the ink: the floating fill stays, because the named rule above
  // also outweighs the general hover background.
  f.regra("QPushButton#botaoSobreDesenho:hover", {d("border-color", t.AMBAR_BORDA()), d("color", t.AMBAR)});
  // The amber fill and border come from tinta(), so they are opaque mixes suited to the theme and
  // hide the drawing under the notice.
  f.regra("QLabel#avisoSobreDesenho", {d("background", t.AMBAR_FUNDO()), d("border", "1px solid " + t.AMBAR_BORDA()),
                                       d("border-radius", px(RAIO_CONTROLE)), "padding: 8px 14px", d("color", t.AMBAR),
                                       "font-weight: 500"});
  f.regra("QLabel#marcadorPasso", {d("color", t.AMBAR), d("background", t.AMBAR_FUNDO()),
                                   d("border", "1px solid " + t.AMBAR_BORDA()), d("border-radius", px(RAIO_CONTROLE)),
                                   "padding: 4px 0"});
}

// The state rules for a plain button carry equal weight, so their order is their priority: pressed
// after hover, focus after default, disabled last. Moving the disabled rule up would let a default
// button keep its blue border while it is off.
void botoes(Folha& f, const Paleta& t) {
  f.regra("QPushButton", {d("background", t.SUPERFICIE_2), d("color", t.TEXTO), d("border", "1px solid " + std::string(t.BORDA_CAMPO)),
                          d("border-radius", px(RAIO_CONTROLE)), "padding: 7px 16px", "min-height: 18px", "font-weight: 500"});
  // The border moves 18% towards the text colour, so it gains contrast in a dark theme and in a
  // light one alike.
  f.regra("QPushButton:hover", {d("background", t.SUPERFICIE_ALTA), d("border-color", mistura(t.BORDA_CAMPO, t.TEXTO, 0.18))});
  f.regra("QPushButton:pressed", {d("background", t.SUPERFICIE)});
  f.regra("QPushButton:default", {d("border-color", AZUL)});
  f.regra("QPushButton:focus", {d("border-color", t.AZUL_BRILHO)});
  f.regra("QPushButton:disabled", {d("background", t.FUNDO_2), d("color", t.TEXTO_3), d("border-color", t.LINHA)});

  // The fill, border and ink are constants outside the palette, so this button looks the same
  // whichever theme is active, except when disabled.
  f.regra("QPushButton#botaoPrimario", {d("background", AMBAR_MARCA), d("color", TEXTO_SOBRE_AMBAR),
                                        d("border", "1px solid " + std::string(AMBAR_MARCA)),
                                        d("border-radius", px(RAIO_CONTROLE + 2)), "padding: 10px 20px", "font-weight: 700"});
  // Border and background change together in each state; if one were left out, a rim of the normal
  // colour would remain around the button.
  f.regra("QPushButton#botaoPrimario:hover", {"background: #ffc935", "border-color: #ffc935"});
  f.regra("QPushButton#botaoPrimario:pressed", {d("background", AMBAR_ESCURO), d("border-color", AMBAR_ESCURO)});
  // The label keeps the theme's amber ink on the pale tint, readable while plainly off.
  f.regra("QPushButton#botaoPrimario:disabled", {d("background", t.AMBAR_FUNDO()), d("color", t.AMBAR),
                                                 d("border-color", t.AMBAR_BORDA())});

  // An object-name rule outweighs the plain disabled rule, so each coloured button has its own.
  f.regra("QPushButton#botaoAzul", {d("background", AZUL), "color: #ffffff", d("border-color", AZUL), "font-weight: 600"});
  f.regra("QPushButton#botaoAzul:hover", {d("background", AZUL_CLARO), d("border-color", AZUL_CLARO)});
  // Pressing blends a quarter of the window background into the blue, so the button sinks towards
  // its surroundings in either theme. The border keeps the plain blue.
  f.regra("QPushButton#botaoAzul:pressed", {d("background", mistura(AZUL, t.FUNDO, 0.25))});
  f.regra("QPushButton#botaoAzul:disabled", {d("background", t.AZUL_FUNDO()), d("color", t.AZUL_BRILHO),
                                             d("border-color", t.AZUL_BORDA())});
  // The hover tone is 12% white over the red and is worked out once, as both the fill and the
  // border use it. The pressed tone goes the other way, with 20% black.
  std::string perigo_claro = mistura(VERMELHO_MARCA, "#ffffff", 0.12);
  f.regra("QPushButton#botaoPerigo", {d("background", VERMELHO_MARCA), "color: #ffffff", d("border-color", VERMELHO_MARCA),
                                      "font-weight: 600"});
  f.regra("QPushButton#botaoPerigo:hover", {d("background", perigo_claro), d("border-color", perigo_claro)});
  f.regra("QPushButton#botaoPerigo:pressed", {d("background", mistura(VERMELHO_MARCA, "#000000", 0.20))});
  // Fill, ink and border all come from the palette's red, unlike the fixed red of the enabled
  // button, so the disabled look follows the theme.
  f.regra("QPushButton#botaoPerigo:disabled", {d("background", t.VERMELHO_FUNDO()), d("color", t.VERMELHO),
                                               d("border-color", t.VERMELHO_BORDA())});

  // The transparent border holds the pixel that the hover rule later colours. Without it the icon
  // would shift when the border appeared.
  f.regra("QToolButton", {"background: transparent", "border: 1px solid transparent", d("border-radius", px(RAIO_CONTROLE)),
                          "padding: 5px"});
  f.regra("QToolButton:hover", {d("background", t.SUPERFICIE_2), d("border-color", t.LINHA_FORTE)});
  f.regra("QToolButton:pressed", {d("background", t.SELECAO_SUAVE)});
}

// com_arte tells whether the arrow images can be used. It decides which classes get a box of their
// own, and the same flag must guard the rules for their buttons and arrows.
void campos(Folha& f, const Paleta& t, bool com_arte) {
  std::vector<std::string> classes{"QLineEdit"};
  // Once a spin box or combo box has a border from the sheet, Qt stops drawing its native buttons
  // and expects rules for them. Without the images those arrows would be missing, so these classes
  // are then left to the style.
  if (com_arte) classes.insert(classes.end(), {"QSpinBox", "QDoubleSpinBox", "QComboBox"});
  f.regra(cada(classes), {d("background", t.CAMPO), d("color", t.TEXTO), d("border", "1px solid " + std::string(t.BORDA_CAMPO)),
                          d("border-radius", px(RAIO_CONTROLE)), "padding: 5px 9px", d("selection-background-color", AZUL),
                          "selection-color: #ffffff", "min-height: 20px"});
  // Hover, focus and disabled weigh the same and stand in rising priority: a focused field under
  // the pointer shows the full blue, not the 45% mix.
  f.regra(cada(classes, ":hover"), {d("border-color", mistura(t.BORDA_CAMPO, t.AZUL_BRILHO, 0.45))});
  f.regra(cada(classes, ":focus"), {d("border-color", t.AZUL_BRILHO)});
  f.regra(cada(classes, ":disabled"), {d("background", t.FUNDO_2), d("color", t.TEXTO_3), d("border-color", t.LINHA)});
  // Tells a read-only field from an editable one by its fill and ink. The border is not set, so
  // hover and focus still show on it and the text can be selected with a visible focus.
  f.regra("QLineEdit[readOnly=\"true\"]", {d("background", t.FUNDO_2), d("color", t.TEXTO_2)});
  // Stands outside the com_arte test because the popup list needs no image; it is styled even when
  // the combo box itself is left to the style.
  f.regra("QComboBox QAbstractItemView", {d("background", t.FUNDO_3), d("color", t.TEXTO),
                                          d("border", "1px solid " + std::string(t.LINHA_FORTE)),
                                          d("border-radius", px(RAIO_CONTROLE)), "padding: 4px", "outline: none",
                                          d("selection-background-color", t.SELECAO), "selection-color: #ffffff"});
  if (com_arte) {
    f.regra("QComboBox::drop-down", {"border: none", "width: 24px", "subcontrol-origin: padding",
                                     "subcontrol-position: center right"});
    f.regra("QComboBox::down-arrow", {arte("seta-baixo.svg"), "width: 12px", "height: 12px"});
    std::vector<std::string> sobe{"QSpinBox::up-button", "QDoubleSpinBox::up-button"};
    std::vector<std::string> desce{"QSpinBox::down-button", "QDoubleSpinBox::down-button"};
    std::vector<std::string> todos{sobe[0], sobe[1], desce[0], desce[1]};
    // The width is the minimum target size, and measuring from the border box lets the buttons
    // reach the field's outer edge instead of stopping at the padding.
    f.regra(cada(todos), {"background: transparent", "border: none", d("width", px(ALVO_MINIMO_PX)), "margin-right: 2px",
                          "subcontrol-origin: border"});
    f.regra(cada(sobe), {"subcontrol-position: top right"});
    f.regra(cada(desce), {"subcontrol-position: bottom right"});
    f.regra(cada(todos, ":hover"), {d("background", t.SUPERFICIE_ALTA), "border-radius: 4px"});
    f.regra("QSpinBox::up-arrow, QDoubleSpinBox::up-arrow", {arte("seta-cima.svg"), "width: 10px", "height: 10px"});
    f.regra("QSpinBox::down-arrow, QDoubleSpinBox::down-arrow", {arte("seta-baixo.svg"), "width: 10px", "height: 10px"});
  }
  f.regra("QTextEdit, QPlainTextEdit", {d("background", t.CAMPO), d("color", t.TEXTO), d("border", "1px solid " + std::string(t.LINHA)),
                                        d("border-radius", px(RAIO)), "padding: 8px", d("selection-background-color", AZUL),
                                        "selection-color: #ffffff"});
  // Two pixels of focus border, one less of padding: the text does not move.
  f.regra("QTextEdit:focus, QPlainTextEdit:focus", {d("border", "2px solid " + std::string(t.AZUL_BRILHO)), "padding: 7px"});
}

// Works without the images too: checked and partly checked boxes change their background as well
// as their picture, so the state remains visible when com_arte is false.
void indicadores(Folha& f, const Paleta& t, bool com_arte) {
  // Returns an empty string when there are no images, which regra() drops, so the callers need no
  // test of their own.
  auto img = [com_arte](std::string_view nome) { return com_arte ? arte(nome) : std::string(); };
  std::string caixa = "1px solid " + std::string(t.BORDA_CAMPO);
  f.regra("QCheckBox, QRadioButton", {"background: transparent", d("color", t.TEXTO), "spacing: 8px", "padding: 2px 0"});
  f.regra("QCheckBox:disabled, QRadioButton:disabled", {d("color", t.TEXTO_3)});
  f.regra("QCheckBox::indicator, QRadioButton::indicator", {d("width", px(ALVO_MINIMO_PX)), d("height", px(ALVO_MINIMO_PX)),
                                                            d("background", t.CAMPO), d("border", caixa), "border-radius: 5px"});
  // Overrides the 5px corners of the shared rule above, so it must come after it; half the
  // indicator's side turns the square into a circle.
  f.regra("QRadioButton::indicator", {d("border-radius", px(ALVO_MINIMO_PX / 2))});
  f.regra("QCheckBox::indicator:hover, QRadioButton::indicator:hover", {d("border-color", t.AZUL_BRILHO)});
  // Focus doubles the border so keyboard focus shows.
  f.regra("QCheckBox::indicator:focus, QRadioButton::indicator:focus", {d("border", "2px solid " + std::string(t.AZUL_BRILHO))});
  // Sets border-color and not the whole border. The shorthand would put the width back to one
  // pixel and hide the doubled focus border of a checked box.
  f.regra("QCheckBox::indicator:checked", {d("background", AZUL), d("border-color", t.AZUL_BRILHO), img("visto.svg")});
  // The blue is weakened with 40% of the window background, so the partial state differs from the
  // checked one even without the dash image.
  f.regra("QCheckBox::indicator:indeterminate", {d("background", mistura(AZUL, t.FUNDO, 0.40)), d("border-color", t.AZUL_BRILHO),
                                                 img("traco.svg")});
  f.regra("QRadioButton::indicator:checked", {d("background", AZUL), d("border-color", t.AZUL_BRILHO), img("ponto.svg")});
  // Placed after the checked rules so that its grey fill wins. It does not touch the image, so a
  // disabled box that is checked still shows its mark.
  f.regra("QCheckBox::indicator:disabled, QRadioButton::indicator:disabled", {d("background", t.FUNDO_2), d("border-color", t.LINHA)});
  // Check boxes inside tables, trees and lists are sub-controls of the view, not QCheckBox
  // widgets, so the rules above do not reach them and the size, fill and border are repeated here.
  std::vector<std::string> vistas{"QAbstractItemView::indicator", "QTableView::indicator", "QTreeView::indicator",
                                  "QListView::indicator"};
  f.regra(cada(vistas), {d("width", px(ALVO_MINIMO_PX)), d("height", px(ALVO_MINIMO_PX)), d("background", t.CAMPO),
                         d("border", caixa), "border-radius: 5px"});
  f.regra(cada(vistas, ":checked"), {d("background", AZUL), d("border-color", t.AZUL_BRILHO), img("visto.svg")});
}

// No alternate row colour and the focus rectangle kept: in multiple selection it shows which
// row the keyboard moves and the space bar toggles.
void vistas(Folha& f, const Paleta& t) {
  // The selection colours are given to the view and again to its items below. Both use SELECAO
  // with white text, and should be changed together to keep cells and view alike.
  f.regra("QTableWidget, QTableView, QListWidget, QListView, QTreeWidget, QTreeView",
          {d("background", t.CAMPO), d("color", t.TEXTO), d("border", "1px solid " + std::string(t.LINHA)),
           d("border-radius", px(RAIO)), d("gridline-color", t.LINHA), d("selection-background-color", t.SELECAO),
           "selection-color: #ffffff"});
  f.regra("QTableWidget::item, QTableView::item, QListWidget::item, QTreeView::item", {"padding: 5px 6px", "border: none"});
  f.regra("QTableWidget::item:selected, QTableView::item:selected, QListWidget::item:selected, QTreeView::item:selected",
          {d("background", t.SELECAO), "color: #ffffff"});
  f.regra("QTableWidget::item:hover, QListWidget::item:hover", {d("background", t.SELECAO_SUAVE)});
  f.regra("QHeaderView", {"background: transparent"});
  // Each section draws its own right edge as the column divider, which the next rule removes from
  // the last one so that no line doubles the table's border.
  f.regra("QHeaderView::section", {d("background", t.SUPERFICIE), d("color", mistura(t.TEXTO_3, t.TEXTO, 0.10)), "border: none",
                                   d("border-bottom", "1px solid " + std::string(t.LINHA_FORTE)),
                                   d("border-right", "1px solid " + std::string(t.LINHA)), "padding: 7px 8px",
                                   "font-weight: 600"});
  f.regra("QHeaderView::section:last", {"border-right: none"});
  f.regra("QHeaderView::section:hover", {d("color", t.TEXTO_2)});
  // The corner above the row headers is a separate button; it repeats the header's fill and lower
  // line so that the line runs on unbroken.
  f.regra("QTableCornerButton::section", {d("background", t.SUPERFICIE), "border: none",
                                          d("border-bottom", "1px solid " + std::string(t.LINHA_FORTE))});
}

void abas_e_barras(Folha& f, const Paleta& t) {
  std::string linha = "1px solid " + std::string(t.LINHA);
  f.regra("QTabWidget::pane", {d("background", t.FUNDO_2), d("border", linha), d("border-radius", px(RAIO))});
  f.regra("QTabWidget::tab-bar", {"alignment: left"});
  // The qproperty- prefix sets a Qt property, here QTabBar's drawBase. Turning it off removes the
  // line under the tabs, which would otherwise run beside the pane's own border.
  f.regra("QTabBar", {"qproperty-drawBase: 0"});
  // The transparent border reserves the pixel that the selected tab colours, so selecting a tab
  // does not change its size or push its neighbours.
  f.regra("QTabBar::tab", {"background: transparent", d("color", t.TEXTO_3), "border: 1px solid transparent",
                           d("border-radius", px(RAIO_CONTROLE)), "padding: 7px 15px", "margin: 3px 3px 3px 0",
                           "font-weight: 500"});
  f.regra("QTabBar::tab:hover", {d("color", t.TEXTO_2), d("background", t.SUPERFICIE)});
  f.regra("QTabBar::tab:selected", {d("background", t.SUPERFICIE_2), d("color", t.TEXTO), d("border-color", t.LINHA_FORTE)});
  f.regra("QTabBar::tab:disabled", {d("color", t.LINHA_FORTE)});
  f.regra("QProgressBar", {d("background", t.FUNDO_3), d("border", linha), "border-radius: 6px", "height: 10px",
                           "text-align: center", d("color", t.TEXTO_2)});
  // The gradient coordinates are fractions of the filled part, so both blues show at any progress.
  // Its radius is one less than the bar's, to fit inside the one-pixel border.
  f.regra("QProgressBar::chunk", {"border-radius: 5px", "background: qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, stop: 0 " +
                                                            std::string(AZUL) + ", stop: 1 " + std::string(AZUL_CLARO) + ")"});
  f.regra("QScrollBar:vertical", {"background: transparent", "width: 11px", "margin: 0"});
  f.regra("QScrollBar:horizontal", {"background: transparent", "height: 11px", "margin: 0"});
  // The minimum length keeps the handle from shrinking to a sliver when the content is very long.
  f.regra("QScrollBar::handle:vertical, QScrollBar::handle:horizontal", {d("background", t.LINHA_FORTE), "border-radius: 5px",
                                                                         "min-height: 32px", "min-width: 32px"});
  f.regra("QScrollBar::handle:hover", {d("background", mistura(t.LINHA_FORTE, t.AZUL_BRILHO, 0.40))});
  // Zero size removes the arrow buttons at both ends, and the bar then consists of the handle and
  // its track.
  f.regra("QScrollBar::add-line, QScrollBar::sub-line", {"height: 0", "width: 0", "background: none", "border: none"});
  f.regra("QScrollBar::add-page, QScrollBar::sub-page", {"background: transparent"});
  f.regra("QStatusBar", {d("background", t.FUNDO_2), d("color", t.TEXTO_2), d("border-top", linha)});
  f.regra("QStatusBar::item", {"border: none"});
  // The descendant selector outweighs the plain QLabel rule, so text in the status bar is dimmer
  // than elsewhere. The same holds for the message box labels below, which keep the normal ink.
  f.regra("QStatusBar QLabel", {d("color", t.TEXTO_2), "padding: 2px 4px"});
  f.regra("QSizeGrip", {"background: transparent", "width: 12px", "height: 12px"});
  f.regra("QToolTip", {d("background", t.FUNDO_3), d("color", t.TEXTO), d("border", "1px solid " + std::string(t.LINHA_FORTE)),
                       d("border-radius", px(RAIO_CONTROLE)), "padding: 6px 9px"});
  f.regra("QMessageBox, QInputDialog", {d("background", t.FUNDO_2)});
  f.regra("QMessageBox QLabel, QInputDialog QLabel", {d("color", t.TEXTO)});
  f.regra("QDialogButtonBox", {"dialogbuttonbox-buttons-have-icons: 0"});
}

}  // namespace

// Takes the theme and the font scale as they are at the call and returns a finished string, so a
// change of either needs a new call and the result applied again. No argument means asking
// arte_disponivel(); an explicit true or false replaces that check.
std::string folha_de_estilo(std::optional<bool> com_arte) {
  bool arte_ok = com_arte ? *com_arte : arte_disponivel();
  const Paleta& t = tema_atual();
  Folha f;
  // The order is part of the result, since later rules win over earlier ones of equal weight.
  // Moving a section can change widgets that are matched in more than one.
  quadro(f, t);
  menus(f, t);
  docas(f, t);
  caixas(f, t);
  rotulos(f, t);
  botoes(f, t);
  campos(f, t, arte_ok);
  indicadores(f, t, arte_ok);
  vistas(f, t);
  abas_e_barras(f, t);
  return std::move(f).texto();
}

}  // namespace ravelin::tema
