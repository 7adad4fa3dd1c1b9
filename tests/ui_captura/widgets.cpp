// The start screen at 1280 × 800, and a form with the shared pieces: help marks, required
// captions, an error line, a part list with warning icons, the number strip and the gear.
#include <QFormLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "captura.h"
#include "core/numeros.h"
#include "ui/qtexto.h"
#include "ui/start_screen.h"
#include "ui/widgets.h"

namespace ravelin::captura {

namespace {

using namespace widgets;

// Builds the start screen and a window that gathers the shared widgets in typical states.
// pecas_compartilhadas assembles the window from formulario, lista_de_pecas, a gear button and a
// number strip, and its scene then focuses the required field. The helpers return widgets without
// a parent; the layouts they are added to hand them over to the window, which deletes them.
std::unique_ptr<QWidget> tela_inicial() {
  auto tela = std::make_unique<TelaInicial>();
  tela->setWindowTitle("Tela inicial");
  tela->resize(1280, 800);
  return tela;
}

QWidget* formulario() {
  auto* caixa = new QWidget;
  auto* form = new QFormLayout(caixa);
  // Three spaces make the field blank without being empty, and give the scene something to select.
  auto* nome = new QLineEdit("   ");
  // The scene finds the field by this name; if the two strings differ, its step does nothing.
  nome->setObjectName("campoObrigatorio");
  auto* aviso = aviso_de_campo();
  auto* coluna = new QWidget;
  auto* v = new QVBoxLayout(coluna);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(com_ajuda(nome, "O nome aparece no relatório e na lista de chapas."));
  v->addWidget(aviso);
  // The angle brackets test the caption: a label that read it as rich text would drop the part
  // between them as an unknown tag.
  form->addRow(rotulo_obrigatorio("Nome <da chapa>"), coluna);
  auto* espessura = new QSpinBox;
  espessura->setSuffix(" mm");
  espessura->setValue(15);
  form->addRow("Espessura", com_ajuda(espessura, "Espessura nominal do material."));
  aviso->setText("Informe um nome para a chapa.");
  // Shown only after the layout has given it a parent. Without one, show() would open it as a
  // window of its own.
  aviso->show();
  return caixa;
}

QWidget* lista_de_pecas() {
  auto* tabela = new TabelaDePecas(4, 3);
  tabela->setHorizontalHeaderLabels({"Peça", "Largura", "Qtd."});
  // The number beside each text is what sorting needs: as text, "1200 mm" comes before "9 mm",
  // while the values order them 9, 396, 720, 1200.
  const std::tuple<const char*, const char*, double, bool> linhas[] = {
      {"Lateral", "720 mm", 720, false}, {"Porta", "396 mm", 396, true}, {"Prateleira", "9 mm", 9, false},
      {"Tampo", "1200 mm", 1200, true}};
  for (int i = 0; i < 4; ++i) {
    auto [nome, largura, valor, avisos] = linhas[i];
    auto* celula = new QTableWidgetItem(nome);
    if (avisos) celula->setIcon(icone_aviso());
    tabela->setItem(i, 0, celula);
    tabela->setItem(i, 1, celula_numerica(largura, valor));
    tabela->setItem(i, 2, celula_numerica(qtexto(texto_curto(i + 1)), i + 1));
    // Records the source index while row and index still agree; after sorting, the row number no
    // longer tells which part it is.
    marcar_indice(*tabela, i, i);
  }
  // Comes after the filling. With sorting on, a table may move a row as soon as a cell is set, and
  // the remaining cells would land in other rows.
  ligar_ordenacao(*tabela, 1);
  tabela->resizeColumnsToContents();
  tabela->horizontalHeader()->setStretchLastSection(true);
  return tabela;
}

std::unique_ptr<QWidget> pecas_compartilhadas() {
  auto janela = std::make_unique<QWidget>();
  janela->setWindowTitle("Peças compartilhadas");
  auto* v = new QVBoxLayout(janela.get());
  v->addWidget(formulario());
  auto* engrenagem = new QToolButton;
  engrenagem->setIcon(icone_engrenagem());
  engrenagem->setToolTip("Preferências");
  auto* linha = new QHBoxLayout;
  linha->addWidget(lista_de_pecas(), 1);
  linha->addWidget(engrenagem, 0, Qt::AlignTop);
  // Only here do the list and the gear get the window as parent, since linha was created without
  // one.
  v->addLayout(linha);
  auto* faixa = new FaixaDeNumeros({"Aproveitamento", "Chapas", "Sobras", "Tempo"});
  // The fourth number, index 3, is never set, so the strip also shows an entry in its initial
  // state.
  faixa->definir(0, "87,4 %", "ok");
  faixa->definir(1, "3");
  faixa->definir(2, "2", "");
  v->addWidget(faixa);
  janela->resize(760, 520);
  return janela;
}

}  // namespace

void registrar_cenas_dos_widgets(std::vector<Cena>& cenas) {
  cenas.push_back({"tela_inicial", tela_inicial});
  cenas.push_back({"pecas_compartilhadas", pecas_compartilhadas, [](QWidget& janela) {
                     // Runs on the built window, because focus set on a widget that is not yet
                     // visible would not show in the same way.
                     if (auto* campo = janela.findChild<QLineEdit*>("campoObrigatorio")) {
                       campo->setFocus();
                       campo->selectAll();
                     }
                   }});
}

}  // namespace ravelin::captura
