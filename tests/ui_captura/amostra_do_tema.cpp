// A sample window with every object name of the theme and the common controls in their
// states (disabled, checked, partly checked, focused), plus an open menu and a message box.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "captura.h"
#include "ui/theme.h"

namespace ravelin::captura {

namespace {

using namespace tema;

// Builds a label that has no parent yet; the layout it is added to gives it an owner. With no
// `nome` the object name stays unset, so the label shows the theme's plain look instead of a named
// one.
QLabel* rotulo(const QString& texto, const char* nome = nullptr) {
  auto* l = new QLabel(texto);
  if (nome) l->setObjectName(nome);
  return l;
}

// A null `nome` gives the plain button. Enabled and disabled samples come from this one function,
// so a pair differs in `ativo` alone.
QPushButton* botao(const QString& texto, const char* nome, bool ativo = true) {
  auto* b = new QPushButton(texto);
  if (nome) b->setObjectName(nome);
  b->setEnabled(ativo);
  return b;
}

// Three-state mode is turned on just for the partly checked sample; the other boxes stay ordinary
// two-state ones.
QCheckBox* caixa(const QString& texto, Qt::CheckState estado, bool ativa = true) {
  auto* c = new QCheckBox(texto);
  c->setTristate(estado == Qt::PartiallyChecked);
  c->setCheckState(estado);
  c->setEnabled(ativa);
  return c;
}

QWidget* controles() {
  auto* grupo = new QGroupBox("Controles");
  auto* g = new QGridLayout(grupo);
  auto* foco = new QLineEdit("Chapa 3000 x 1500");
  // This is not a theme name but the key by which the "amostra" scene finds the field to focus it.
  // Change both strings together, or the scene is captured without focus.
  foco->setObjectName("campoEmFoco");
  g->addWidget(rotulo("Nome"), 0, 0);
  g->addWidget(foco, 0, 1);
  auto* desligado = new QLineEdit("desativado");
  desligado->setEnabled(false);
  g->addWidget(rotulo("Desativado"), 1, 0);
  g->addWidget(desligado, 1, 1);
  auto* leitura = new QLineEdit("somente leitura");
  leitura->setReadOnly(true);
  g->addWidget(rotulo("Leitura"), 2, 0);
  g->addWidget(leitura, 2, 1);
  auto* inteiro = new QSpinBox;
  inteiro->setRange(0, 999);
  inteiro->setValue(12);
  g->addWidget(rotulo("Quantidade"), 3, 0);
  g->addWidget(inteiro, 3, 1);
  auto* real = new QDoubleSpinBox;
  // The value fits the spin box's default range and two decimals, so no range is set here, unlike
  // the 0 to 999 given to the integer one.
  real->setValue(0.2);
  real->setEnabled(false);
  g->addWidget(rotulo("Kerf (desativado)"), 4, 0);
  g->addWidget(real, 4, 1);
  auto* lista = new QComboBox;
  lista->addItems({"Equilibrada (padrão)", "Rápida (preview)", "Alta (maximiza aproveitamento)"});
  g->addWidget(rotulo("Qualidade"), 5, 0);
  g->addWidget(lista, 5, 1);

  auto* marcas = new QVBoxLayout;
  marcas->addWidget(caixa("Desmarcada", Qt::Unchecked));
  marcas->addWidget(caixa("Marcada", Qt::Checked));
  marcas->addWidget(caixa("Parcialmente marcada", Qt::PartiallyChecked));
  marcas->addWidget(caixa("Marcada e desativada", Qt::Checked, false));
  auto* r1 = new QRadioButton("Escolhida");
  // Once the layout belongs to the group box, the three radio buttons share one parent and exclude
  // each other, so at most one can be checked.
  r1->setChecked(true);
  marcas->addWidget(r1);
  marcas->addWidget(new QRadioButton("Outra"));
  auto* r3 = new QRadioButton("Desativada");
  r3->setEnabled(false);
  marcas->addWidget(r3);
  // The grid has a label column and a field column; this block, the line and the buttons below
  // each span both (one row, two columns).
  g->addLayout(marcas, 6, 0, 1, 2);

  auto* linha = new QFrame;
  linha->setFrameShape(QFrame::HLine);
  g->addWidget(linha, 7, 0, 1, 2);

  auto* botoes = new QGridLayout;
  auto* padrao = botao("Padrão", nullptr);
  // This button carries no object name, so the default state is the one thing that sets it apart
  // from "Comum" beside it.
  padrao->setDefault(true);
  botoes->addWidget(botao("Comum", nullptr), 0, 0);
  botoes->addWidget(padrao, 0, 1);
  botoes->addWidget(botao("Desativado", nullptr, false), 0, 2);
  botoes->addWidget(botao("Otimizar", BOTAO_PRIMARIO), 1, 0);
  botoes->addWidget(botao("Guardar sobra", BOTAO_AZUL), 1, 1);
  botoes->addWidget(botao("Excluir", BOTAO_PERIGO), 1, 2);
  // Row 2 repeats the three named buttons of row 1 in the same columns but disabled, so each role
  // can be compared straight down its column.
  botoes->addWidget(botao("Otimizar", BOTAO_PRIMARIO, false), 2, 0);
  botoes->addWidget(botao("Guardar sobra", BOTAO_AZUL, false), 2, 1);
  botoes->addWidget(botao("Excluir", BOTAO_PERIGO, false), 2, 2);
  auto* ferramenta = new QToolButton;
  ferramenta->setText("⚙");
  botoes->addWidget(ferramenta, 3, 0);
  g->addLayout(botoes, 8, 0, 1, 2);
  return grupo;
}

QWidget* cartao() {
  auto* c = new QFrame;
  c->setObjectName(CARTAO);
  auto* l = new QGridLayout(c);
  auto* passo = rotulo("1", MARCADOR_PASSO);
  passo->setAlignment(Qt::AlignCenter);
  // The fixed width keeps the column of the step number narrow, whatever the text size; the
  // centred digit sits in the middle of it.
  passo->setFixedWidth(28);
  l->addWidget(passo, 0, 0);
  l->addWidget(rotulo("Importe as peças"), 0, 1);
  l->addWidget(rotulo("DXF, SVG ou planilha", ROTULO_FRACO), 1, 1);
  return c;
}

QWidget* textos() {
  auto* coluna = new QWidget;
  auto* v = new QVBoxLayout(coluna);
  auto* olho = rotulo("Primeiros passos", OLHO);
  // The font is set in code on top of the object name, so a label named `OLHO` needs both steps to
  // look as intended.
  olho->setFont(fonte_olho());
  v->addWidget(olho);
  v->addWidget(cartao());
  auto* ajuda_linha = new QHBoxLayout;
  auto* campo = new QLineEdit("3");
  ajuda_linha->addWidget(campo);
  auto* ajuda = rotulo("?", ICONE_AJUDA);
  ajuda->setAlignment(Qt::AlignCenter);
  // Width and height come from the same function, which keeps the icon square.
  ajuda->setFixedSize(lado_do_icone_ajuda(), lado_do_icone_ajuda());
  ajuda->setToolTip("Texto de ajuda");
  ajuda_linha->addWidget(ajuda);
  v->addLayout(ajuda_linha);
  v->addWidget(rotulo("Informe um nome para a chapa.", ROTULO_ERRO));
  v->addWidget(rotulo("Texto fraco de rodapé", ROTULO_FRACO));
  auto* desligado = rotulo("Rótulo desativado");
  desligado->setEnabled(false);
  v->addWidget(desligado);

  auto* abas = new QTabWidget;
  auto* tabela = new QTableWidget(4, 3);
  tabela->setHorizontalHeaderLabels({"Peça", "Qtd.", "Incluída"});
  const char* nomes[] = {"Porta", "Lateral", "Fundo", "Prateleira"};
  // Row i gets quantity i + 1 and is ticked when i is even: "Porta" (1) and "Fundo" (3) are
  // checked, "Lateral" (2) and "Prateleira" (4) are not.
  for (int i = 0; i < 4; ++i) {
    tabela->setItem(i, 0, new QTableWidgetItem(nomes[i]));
    tabela->setItem(i, 1, new QTableWidgetItem(QString::number(i + 1)));
    auto* marca = new QTableWidgetItem;
    marca->setCheckState(i % 2 ? Qt::Unchecked : Qt::Checked);
    tabela->setItem(i, 2, marca);
  }
  // Rows count from zero, so "Lateral" shows the selected look, with an unticked box inside the
  // selection.
  tabela->selectRow(1);
  // The columns must be fitted to the filled cells first, because the minimum width below is
  // computed from their total length.
  tabela->resizeColumnsToContents();
  tabela->horizontalHeader()->setStretchLastSection(true);
  // Row header width plus the length of all columns plus 8 pixels of slack, so the layout can't
  // squeeze the table until columns are cut off.
  tabela->setMinimumWidth(tabela->verticalHeader()->sizeHint().width() + tabela->horizontalHeader()->length() + 8);
  abas->addTab(tabela, "Peças");
  abas->addTab(new QTextEdit("Observações da peça"), "Notas");
  abas->addTab(new QWidget, "Desativada");
  // Index 2 is the third tab. The call has to follow the three `addTab` calls, since an index that
  // doesn't exist yet is ignored.
  abas->setTabEnabled(2, false);
  v->addWidget(abas);
  auto* progresso = new QProgressBar;
  progresso->setValue(60);
  v->addWidget(progresso);
  return coluna;
}

// The drawing table with the panels that float over a drawing.
QWidget* mesa() {
  auto* area = new QScrollArea;
  area->setObjectName(MESA_DESENHO);
  // Lets the inner widget grow to fill the viewport. Without it `fundo` would keep its own size
  // hint and the stretches below would have no room to share.
  area->setWidgetResizable(true);
  auto* fundo = new QWidget;
  auto* v = new QVBoxLayout(fundo);
  auto* topo = new QHBoxLayout;
  topo->addWidget(rotulo("3 chapas · 87,4 %", ETIQUETA_DESENHO));
  topo->addStretch();
  topo->addWidget(botao("Ajustar", BOTAO_SOBRE_DESENHO));
  v->addLayout(topo);
  // One stretch above the notice and an equal one below it centre it vertically in the space left
  // under the top row.
  v->addStretch();
  v->addWidget(rotulo("A peça sairia da área útil da chapa.", AVISO_SOBRE_DESENHO), 0, Qt::AlignHCenter);
  v->addStretch();
  area->setWidget(fundo);
  area->setMinimumHeight(170);
  return area;
}

QWidget* faixa() {
  auto* f = new QFrame;
  f->setObjectName(FAIXA);
  auto* g = new QGridLayout(f);
  // One column of the strip: the title, the figure as ready text, and the tone passed on as the
  // property "tom".
  struct Celula {
    const char* rotulo;
    const char* valor;
    const char* tom;
  };
  const Celula celulas[] = {{"Aproveitamento", "87,4 %", "ok"}, {"Chapas", "3", "neutro"}, {"Sobras", "2", ""}};
  // Each cell takes one grid column, title in row 0 and figure in row 1. The count 3 must match
  // the entries of `celulas`.
  for (int i = 0; i < 3; ++i) {
    auto* micro = rotulo(celulas[i].rotulo, ROTULO_MICRO);
    g->addWidget(micro, 0, i);
    auto* numero = rotulo(celulas[i].valor, NUMERO_FORTE);
    // The tone goes to the figure alone; its title is styled by object name only.
    marcar(*numero, {{"tom", QString(celulas[i].tom)}});
    g->addWidget(numero, 1, i);
  }
  return f;
}

// The returned window owns everything put in it, since the central widget, dock and menus become
// its children; destroying the pointer frees the whole sample.
std::unique_ptr<QWidget> amostra() {
  auto janela = std::make_unique<QMainWindow>();
  janela->setWindowTitle("Amostra do tema");
  auto* arquivo = janela->menuBar()->addMenu("Arquivo");
  arquivo->addAction("Abrir projeto…");
  janela->menuBar()->addMenu("Exibir");
  janela->menuBar()->addMenu("Ajuda");
  auto* central = new QWidget;
  auto* g = new QGridLayout(central);
  // The controls span rows 0 and 1, so the texts and the drawing table stack beside them; the
  // strip then runs under both columns.
  g->addWidget(controles(), 0, 0, 2, 1);
  g->addWidget(textos(), 0, 1);
  g->addWidget(mesa(), 1, 1);
  g->addWidget(faixa(), 2, 0, 1, 2);
  janela->setCentralWidget(central);
  auto* doca = new QDockWidget("Sobras");
  auto* lista = new QTableWidget(2, 2);
  lista->setHorizontalHeaderLabels({"Medida", "Material"});
  lista->setItem(0, 0, new QTableWidgetItem("600 x 400"));
  lista->setItem(0, 1, new QTableWidgetItem("MDF 15"));
  lista->resizeColumnsToContents();
  // Same sum as for the parts table, again after the columns are fitted, so the dock opens wide
  // enough for both columns.
  lista->setMinimumWidth(lista->verticalHeader()->sizeHint().width() + lista->horizontalHeader()->length() + 8);
  doca->setWidget(lista);
  janela->addDockWidget(Qt::RightDockWidgetArea, doca);
  janela->statusBar()->showMessage("Plano calculado em 2,4 s");
  return janela;
}

std::unique_ptr<QWidget> menu_aberto() {
  auto menu = std::make_unique<QMenu>();
  menu->addAction("Importar peças…");
  menu->addAction("Exportar G-code…");
  menu->addSeparator();
  // `addAction` returns the new action, which is disabled on the spot to show a greyed entry among
  // active ones.
  menu->addAction("Imprimir relatório")->setEnabled(false);
  menu->addAction("Sair");
  return menu;
}

// The box is only built, never run with `exec()`, so no nested event loop waits for an answer and
// the capture can go on.
std::unique_ptr<QWidget> caixa_de_mensagem() {
  auto caixa = std::make_unique<QMessageBox>(QMessageBox::Warning, "Sair do Ravelin",
                                             "O projeto tem alterações não salvas.",
                                             QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  caixa->setDefaultButton(QMessageBox::Save);
  return caixa;
}

}  // namespace

// Registers builders, not windows: each is called later, so a fresh window is made under the theme
// and text size then in force.
void registrar_cenas_do_tema(std::vector<Cena>& cenas) {
  cenas.push_back({"amostra", amostra, [](QWidget& janela) {
                     // Focus is given after showing because it takes visible effect only in an
                     // active window. The search by name goes through all descendants and the step
                     // is skipped if nothing matches.
                     if (auto* campo = janela.findChild<QLineEdit*>("campoEmFoco")) campo->setFocus();
                   }});
  cenas.push_back({"menu", menu_aberto, [](QWidget& menu) {
                     // Action 1 is "Exportar G-code…"; separators count as actions too, so
                     // inserting one earlier shifts the index. `value(1)` gives null instead of
                     // failing on a shorter list.
                     if (auto* m = qobject_cast<QMenu*>(&menu)) m->setActiveAction(m->actions().value(1));
                   }});
  cenas.push_back({"caixa_de_mensagem", caixa_de_mensagem});
}

}  // namespace ravelin::captura
