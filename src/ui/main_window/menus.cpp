// The eight menus, their unique mnemonics, the plan-only entries, the settings button and
// the View menu's switches (drawing layers, panels, text size and theme, applied live).
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoStack>
#include <string_view>

#include "exporters/exporter_registry.h"
#include "ui/layout_view.h"
#include "ui/main_window.h"
#include "ui/main_window/comum.h"
#include "ui/qtexto.h"
#include "ui/start_screen.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {

using janela::u8;

namespace {

// Index of the "&" that marks the mnemonic letter, or -1; "&&" is a literal ampersand.
qsizetype posicao_da_marca(const QString& texto) {
  // In "Con&firmar" the result is 3. In "A && &B" the pair at 2 and 3 is skipped as a whole and
  // the result is 5. An ampersand at the very end marks no letter and gives -1, so callers may
  // read the character after the index without a check.
  for (qsizetype i = 0; i < texto.size(); ++i) {
    if (texto[i] != '&') continue;
    if (i + 1 < texto.size() && texto[i + 1] == '&') {
      ++i;
      continue;
    }
    return i + 1 < texto.size() ? i : -1;
  }
  return -1;
}

// One switchable layer of the drawing: the key that identifies it, the menu text with its
// preferred letter, and the scene method that shows or hides it.
struct Camada {
  const char* chave;
  const char* texto;
  void (LayoutScene::*operacao)(bool);  // null: the scene has no such layer yet
};

// The order here is the order in the View menu. _montar_menu_exibir makes one entry per line and
// _alternar_exibicao finds the line again by its key, so the keys have to be unique.
const Camada CAMADAS[] = {
    {"percurso", "&Percurso de corte (entrada, saída e ordem)", &LayoutScene::alternar_percurso},
    {"rotulos", "&Rótulos das peças", &LayoutScene::alternar_rotulos},
    {"cotas", "&Cotas da chapa", &LayoutScene::alternar_cotas},
    {"grade", "&Grade de 100 mm", &LayoutScene::alternar_grade},
    {"sobras", "&Sobras aproveitáveis", &LayoutScene::alternar_sobras},
    {"alinhamento", "&Alinhamento magnético ao arrastar", &LayoutScene::alternar_alinhamento},
};

// Null when there is no application object or it is not a QApplication; the callers check for
// that.
QApplication* aplicacao() { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

}  // namespace

std::optional<QChar> MainWindow::_letra_de_mnemonico(const QString& texto) {
  const qsizetype i = posicao_da_marca(texto);
  if (i < 0) return std::nullopt;
  // In lower case, so that "&P" and "&p" count as the same letter.
  return texto[i + 1].toLower();
}

// Gives a text a mnemonic that no other entry of the same menu has, with one set of used letters
// per menu. The wish in the text wins if its letter is free; otherwise the first free letter or
// digit is marked. With "t" taken, "&Tudo" loses its mark and becomes "T&udo" if "u" is free.
// Entries added earlier therefore choose first.
QString MainWindow::_com_mnemonico(const QString& texto, const QMenu* menu) {
  std::set<QChar>& usados = _mnemonicos[menu];
  QString saida = texto;
  if (auto letra = _letra_de_mnemonico(saida)) {
    if (usados.insert(*letra).second) return saida;
    // The mark itself goes, not an ampersand of a literal "&&" before it.
    saida.remove(posicao_da_marca(saida), 1);
  }
  for (qsizetype i = 0; i < saida.size(); ++i) {
    if (saida[i] == '&') {
      ++i;  // the second half of "&&"
      continue;
    }
    if (!saida[i].isLetterOrNumber()) continue;
    if (usados.insert(saida[i].toLower()).second) {
      saida.insert(i, '&');
      return saida;
    }
  }
  // Every letter is taken: the text goes out without a mnemonic.
  return saida;
}

QAction* MainWindow::acao(const QString& texto, std::function<void()> slot, const QString& atalho, QMenu* menu,
                          const QString& dica, bool exige_plano) {
  // The mnemonic may move, but the operation name below is taken from the text as it was passed
  // in.
  auto* a = new QAction(_com_mnemonico(texto, menu), this);
  if (slot) {
    const QString operacao = janela::nome_da_operacao(texto);
    connect(a, &QAction::triggered, this, [this, operacao, slot] { _guardar(operacao, slot); });
  } else {
    // Its operation is connected with the window part that builds it.
    a->setEnabled(false);
    // The property tells _atualizar_disponibilidade to keep the entry disabled even when there is
    // a plan.
    a->setProperty("pendente", true);
  }
  if (!atalho.isEmpty()) a->setShortcut(QKeySequence(atalho));
  if (!dica.isEmpty()) {
    a->setToolTip(dica);
    a->setStatusTip(dica);
  }
  if (menu) menu->addAction(a);
  // The tip is stored with the action, because _atualizar_disponibilidade overwrites it while
  // there is no plan and needs the original to put it back.
  if (exige_plano) _acoes_com_resultado.push_back({a, dica});
  return a;
}

// Builds the whole menu bar. The undo stack, the preferences and the three docks must exist before
// this call, because the Edit and View menus read them.
void MainWindow::_montar_acoes() {
  QMenuBar* barra = menuBar();
  QMenu* arquivo = barra->addMenu(u8("&Arquivo"));
  QMenu* editar = barra->addMenu(u8("&Editar"));
  QMenu* exibir = barra->addMenu(u8("E&xibir"));
  QMenu* desenho = barra->addMenu(u8("&Desenho"));
  QMenu* cadastros = barra->addMenu(u8("&Cadastros"));
  QMenu* exportar = barra->addMenu(u8("&Exportar"));
  QMenu* ferramentas_menu = barra->addMenu(u8("&Ferramentas"));
  QMenu* ajuda = barra->addMenu(u8("A&juda"));
  const std::function<void()> pendente;

  acao(u8("&Novo"), [this] { _novo_projeto(); }, u8("Ctrl+N"), arquivo);
  acao(u8("&Abrir..."), [this] { _abrir_projeto(); }, u8("Ctrl+O"), arquivo,
       u8("Abre um projeto gravado neste computador"));
  acao(u8("&Salvar"), [this] { _salvar_projeto(); }, u8("Ctrl+S"), arquivo, u8("Grava o projeto neste computador"));
  arquivo->addSeparator();
  acao(u8("Salvar &como arquivo..."), [this] { _salvar_como_arquivo(); }, u8("Ctrl+Shift+S"), arquivo,
       u8("Grava o job num arquivo .ravelin, na pasta que você escolher"));
  acao(u8("Abrir ar&quivo..."), [this] { _abrir_arquivo(); }, u8("Ctrl+Shift+O"), arquivo,
       u8("Abre um arquivo .ravelin recebido de outro computador"));
  arquivo->addSeparator();
  acao(u8("&Importar peças..."), [this] { _importar_pecas(); }, u8("Ctrl+I"), arquivo);
  arquivo->addSeparator();
  acao(u8("&Otimizar"), [this] { _otimizar(); }, u8("F5"), arquivo, u8("Executa o nesting"));
  acao(u8("Con&firmar job"), [this] { _confirmar_job(); }, {}, arquivo, u8("Baixa o estoque das chapas usadas e cataloga as sobras"),
       true);
  arquivo->addSeparator();
  acao(u8("Im&primir relatório..."), [this] { _imprimir(); }, u8("Ctrl+P"), arquivo,
       u8("Visualiza e imprime o relatório com uma página por chapa"), true);
  acao(u8("&Exportar em PDF..."), [this] { _exportar("pdf"); }, u8("Ctrl+Shift+P"), arquivo,
       u8("Grava o mesmo relatório em PDF, para anexar ou arquivar"), true);
  arquivo->addSeparator();
  acao_configuracoes = acao(u8("Confi&gurações..."), [this] { _configuracoes(); }, u8("Ctrl+,"), arquivo,
                            u8("Qualidade, tempo máximo, rotação, folga extra e limiar de sobra"));
  acao_configuracoes->setIcon(widgets::icone_engrenagem(18, tema::tema_atual().TEXTO_2));
  arquivo->addSeparator();
  acao(u8("Sai&r"), [this] { close(); }, u8("Ctrl+Q"), arquivo);

  // Needs the action just made: the gear button in the corner triggers the same one.
  _montar_engrenagem(acao_configuracoes);
  _montar_menu_editar(editar);
  _montar_menu_exibir(exibir);

  acao(u8("&Desenhar peça..."), [this] { _abrir_sketch(); }, u8("Ctrl+D"), desenho,
       u8("Abre a mesa de desenho 2D e cria uma peça pela medida, sem precisar de arquivo DXF/SVG"));

  acao(u8("&Materiais..."), [this] { _cadastrar_material(); }, {}, cadastros);
  acao(u8("&Chapas..."), [this] { _nova_chapa(); }, {}, cadastros);
  acao(u8("Má&quinas..."), [this] { _cadastrar_maquina(); }, {}, cadastros);
  acao(u8("&Tabela de corte..."), [this] { _tabela_de_corte(); }, {}, cadastros,
       u8("Avanço, kerf e perfuração por material e espessura — a tabela do fabricante da máquina"));
  acao(u8("&Ferramentas..."), [this] { _biblioteca_ferramentas(); }, u8("Ctrl+T"), cadastros,
       u8("Fresas, brocas e pontas em V — kerf, rotação, avanço e passe"));
  acao(u8("&Biblioteca de sobras..."), [this] { _biblioteca_sobras(); }, u8("Ctrl+B"), cadastros,
       u8("Retalhos guardados, prontos para entrar num próximo job"));
  cadastros->addSeparator();
  acao(u8("Cadastrar &padrões iniciais"), [this] { _semear(); }, {}, cadastros);

  for (const auto& [nome, rotulo] : available_exporters()) {
    const QString inteiro = qtexto(rotulo);
    // The menu shows the label up to its first " (", and the full label becomes the tip: "Abc
    // (def)" appears as "Abc". A label without a parenthesis is used whole.
    const qsizetype parentese = inteiro.indexOf(u8(" ("));
    const QString texto = parentese < 0 ? inteiro : inteiro.left(parentese);
    // The lambda keeps its own copy of the name, as the loop variable is gone when the entry is
    // clicked.
    acoes_exportar[nome] = acao(texto, [this, formato = nome] { _exportar(formato); }, {}, exportar, inteiro, true);
  }
  exportar->addSeparator();
  // Added after the exporters, so these two get their preferred letters only if no exporter has
  // taken them.
  acao(u8("&Tudo (DXF + SVG + G-code)..."), [this] { _exportar_tudo(); }, {}, exportar, {}, true);
  acao(u8("&Relatório (TXT + CSV)..."), [this] { _exportar_relatorio(); }, {}, exportar, {}, true);

  acao(u8("&Simular corte da chapa..."), [this] { _simular_corte(); }, u8("F6"), ferramentas_menu,
       u8("Anima a ferramenta percorrendo o corte da chapa em exibição, com tempo de máquina, de corte e de "
          "deslocamento"),
       true);
  acao(u8("Corte &linear (barras e perfis)..."), [this] { _corte_linear(); }, u8("Ctrl+L"), ferramentas_menu,
       u8("Otimiza lista de corte de tubos, perfis e barras a partir do comprimento da barra"));
  acao(u8("Calculadora de fita de &bordo..."), [this] { _fita_de_bordo(); }, u8("Ctrl+Shift+B"), ferramentas_menu,
       u8("Metros de fita e rolos a comprar para as peças do projeto, borda a borda"));

  acao(u8("&Manual do usuário"), [this] { _abrir_manual(); }, u8("F1"), ajuda,
       u8("Abre o manual completo em PDF, no leitor do seu computador"));
  ajuda->addSeparator();
  acao(u8("&Verificar atualizações..."), [this] { abrir_atualizacoes(); }, {}, ajuda,
       u8("Consulta se há uma versão nova publicada pelo fornecedor"));
  ajuda->addSeparator();
  acao(u8("&Sobre"), [this] { _sobre(); }, {}, ajuda);

  // Comes last, when every entry that needs a plan is registered, so that each starts in the right
  // state.
  _atualizar_disponibilidade();
}

// Has to run whenever the plan appears, changes or goes away. A result without layouts counts as
// no plan, and the entries then explain in their tips why they are disabled.
void MainWindow::_atualizar_disponibilidade() {
  const bool pronto = projeto.result && !projeto.result->layouts.empty();
  for (const auto& [a, dica] : _acoes_com_resultado) {
    a->setEnabled(pronto && !a->property("pendente").toBool());
    const QString texto = pronto ? dica : u8(janela::SEM_PLANO);
    a->setToolTip(texto);
    a->setStatusTip(texto);
  }
  _atualizar_botao_aplicar();
}

void MainWindow::_montar_engrenagem(QAction* acao_config) {
  botao_configuracoes = new QToolButton(menuBar());
  // setDefaultAction copies the icon and tip of the action into the button, so the button's own
  // icon and tip are set after it.
  botao_configuracoes->setDefaultAction(acao_config);
  botao_configuracoes->setIcon(widgets::icone_engrenagem(20, tema::tema_atual().TEXTO_3));
  botao_configuracoes->setToolButtonStyle(Qt::ToolButtonIconOnly);
  botao_configuracoes->setAutoRaise(true);
  botao_configuracoes->setToolTip(u8("Configurações (Ctrl+,)"));
  botao_configuracoes->setAccessibleName(u8("Configurações"));
  menuBar()->setCornerWidget(botao_configuracoes, Qt::TopRightCorner);
}

void MainWindow::_montar_menu_editar(QMenu* menu) {
  // The undo stack makes these two actions and keeps their text and enabled state up to date, so
  // they do not go through acao.
  acao_desfazer = desfazer->createUndoAction(this, u8("&Desfazer"));
  acao_desfazer->setShortcut(QKeySequence::Undo);
  acao_refazer = desfazer->createRedoAction(this, u8("&Refazer"));
  acao_refazer->setShortcut(QKeySequence::Redo);
  menu->addAction(acao_desfazer);
  menu->addAction(acao_refazer);
  // The letters of the two texts are entered by hand, since _com_mnemonico never saw them; a later
  // entry in this menu will not take them again.
  _mnemonicos[menu].insert({QChar('d'), QChar('r')});
}

void MainWindow::_montar_menu_exibir(QMenu* menu) {
  for (const Camada& c : CAMADAS) {
    auto* a = new QAction(_com_mnemonico(u8(c.texto), menu), this);
    a->setCheckable(true);
    // Checked before the signal is connected, so building the menu does not run
    // _alternar_exibicao.
    a->setChecked(true);
    const std::string chave = c.chave;
    connect(a, &QAction::toggled, this, [this, chave, texto = u8(c.texto)](bool ativo) {
      _guardar(janela::nome_da_operacao(texto), [&] { _alternar_exibicao(chave, ativo); });
    });
    menu->addAction(a);
    acoes_exibicao[chave] = a;
  }
  menu->addSeparator();
  acao(u8("&Enquadrar a chapa"), [this] { _enquadrar(); }, u8("Ctrl+0"), menu);
  menu->addSeparator();
  QMenu* paineis = menu->addMenu(_com_mnemonico(u8("Pai&néis"), menu));
  for (QDockWidget* dock : {dock_projeto, dock_relatorio, dock_sobras}) {
    // The action belongs to the dock, which keeps its check mark in step with the panel; only the
    // text is taken over here.
    QAction* a = dock->toggleViewAction();
    const QString texto = _com_mnemonico(dock->windowTitle(), paineis);
    a->setText(texto);
    // The dock writes every new title into its entry (the remnants dock counts its remnants
    // there): the entry keeps its own text and letter.
    connect(a, &QAction::changed, this, [a, texto] {
      // Setting the text emits changed again; the comparison ends the round on the second pass.
      if (a->text() != texto) a->setText(texto);
    });
    paineis->addAction(a);
  }
  menu->addSeparator();
  _montar_menu_tamanho(menu->addMenu(_com_mnemonico(u8("Tamanho do te&xto"), menu)));
  menu->addSeparator();
  _montar_menu_tema(menu->addMenu(_com_mnemonico(u8("&Tema"), menu)));
}

void MainWindow::_montar_menu_tamanho(QMenu* menu) {
  for (const tema::EscalaDeFonte& e : tema::ESCALAS_DE_FONTE) {
    const QString texto = u8("%1 (%2 pt)").arg(qtexto(e.rotulo)).arg(e.corpo_pt);
    auto* a = new QAction(_com_mnemonico(texto, menu), this);
    a->setCheckable(true);
    a->setChecked(e.chave == preferencias.escala_de_fonte);
    const std::string chave(e.chave);
    // Connected to triggered and not toggled: _trocar_tamanho sets the check marks itself, which
    // emits toggled and would call it again. A click on the size in use unchecks its entry, and
    // the same method checks it again.
    connect(a, &QAction::triggered, this,
            [this, chave, texto] { _guardar(texto, [&] { _trocar_tamanho(chave); }); });
    menu->addAction(a);
    acoes_tamanho[chave] = a;
  }
}

void MainWindow::_montar_menu_tema(QMenu* menu) {
  for (auto [nome, texto] : {std::pair{"escuro", "&Escuro"}, std::pair{"claro", "&Claro"}}) {
    auto* a = new QAction(_com_mnemonico(u8(texto), menu), this);
    a->setCheckable(true);
    a->setChecked(preferencias.tema == nome);
    const std::string chave = nome;
    // triggered for the same reason as in the text size menu, as _trocar_tema sets the check
    // marks.
    connect(a, &QAction::triggered, this, [this, chave, operacao = janela::nome_da_operacao(u8(texto))] {
      _guardar(operacao, [&] { _trocar_tema(chave); });
    });
    menu->addAction(a);
    acoes_tema[chave] = a;
  }
}

// Applies the switch to every open scene, then lets the views refresh their information. An
// unknown key, or a layer without an operation, changes no scene.
void MainWindow::_alternar_exibicao(const std::string& chave, bool ativo) {
  for (const Camada& c : CAMADAS) {
    if (c.chave != chave) continue;
    if (c.operacao)
      for (LayoutScene* cena : cenas) (cena->*c.operacao)(ativo);
  }
  for (LayoutView* vista : visualizacoes) vista->atualizar_informacoes();
}

void MainWindow::_enquadrar() {
  // The current tab may hold something other than a sheet view; the cast then gives null and
  // nothing happens.
  if (auto* vista = qobject_cast<LayoutView*>(abas->currentWidget())) vista->ajustar();
}

void MainWindow::_trocar_tamanho(const std::string& nome) {
  QApplication* app = aplicacao();
  if (!app) return;
  preferencias.escala_de_fonte = nome;
  preferencias.salvar(settings);
  // The scale is set before the current theme is applied again, so the theme goes over the
  // application with the new size in force.
  tema::aplicar_escala_de_fonte(nome);
  tema::aplicar_tema(*app, tema::tema_atual());
  // Exactly the entry with the chosen key stays checked; no action group does this for the menu.
  for (const auto& [chave, a] : acoes_tamanho) a->setChecked(chave == nome);
  for (LayoutScene* cena : cenas) cena->redesenhar();
}

void MainWindow::_trocar_tema(const std::string& nome) {
  QApplication* app = aplicacao();
  if (!app) return;
  preferencias.tema = nome;
  preferencias.salvar(settings);
  // Has to come before the steps below: the gear icon and the list cells read their colours from
  // tema_atual().
  tema::aplicar_tema(*app, nome);
  for (const auto& [chave, a] : acoes_tema) a->setChecked(chave == nome);
  for (LayoutScene* cena : cenas) cena->redesenhar();
  for (LayoutView* vista : visualizacoes) {
    vista->aplicar_tema();
    vista->atualizar_informacoes();
  }
  botao_configuracoes->setIcon(widgets::icone_engrenagem(20, tema::tema_atual().TEXTO_3));
  // The cells hold the colours of the theme they were built under, so both lists are built anew.
  _atualizar_tabelas();
  vazio->esquecer_fundo();
  _status(u8("Tema %1.").arg(qtexto(nome)), 3000);
}

}  // namespace ravelin
