// The plan on screen: one tab per sheet, the hand edits that re-check only the sheet they
// touched, the links between the drawing and the parts list, the remnants dock and the
// numbers strip under the drawing.
#include <QDockWidget>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QUndoStack>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "exporters/toolpaths_guardados.h"
#include "nesting/sobras.h"
#include "reporting/metricas_chapa.h"
#include "services/services.h"
#include "ui/guarda.h"
#include "ui/layout_view.h"
#include "ui/main_window.h"
#include "ui/main_window/comum.h"
#include "ui/main_window/montagem.h"
#include "ui/main_window/relatorio.h"
#include "ui/qtexto.h"
#include "ui/remnants_panel.h"
#include "ui/start_screen.h"
#include "ui/widgets.h"

namespace ravelin {

using janela::u8;

namespace {

// Pairs a key of acoes_exibicao with the scene method that switches that layer, so a new layer
// needs just one more row in the table below.
struct Camada {
  const char* chave;
  void (LayoutScene::*alternar)(bool);
};

// The View menu's drawing layers, in the order they are applied to a new scene.
constexpr Camada CAMADAS_DA_CENA[] = {
    {"percurso", &LayoutScene::alternar_percurso}, {"rotulos", &LayoutScene::alternar_rotulos},
    {"cotas", &LayoutScene::alternar_cotas},       {"grade", &LayoutScene::alternar_grade},
    {"sobras", &LayoutScene::alternar_sobras},     {"alinhamento", &LayoutScene::alternar_alinhamento},
};

// Runs a routine the first time the view is shown, then stands aside: at the size the view
// gets on its way to the screen, which comes first, so that it lays itself out once, with
// what the routine changed.
class AoMostrarPelaPrimeiraVez : public QObject {
 public:
  AoMostrarPelaPrimeiraVez(QWidget& vista, std::function<void()> rotina) : QObject(&vista), rotina_(std::move(rotina)) {
    vista.installEventFilter(this);
  }

  // Acts on the view's first Show, or on the Resize that comes just before it, whichever is seen
  // first. It returns false in all cases, so the view still handles the event itself.
  bool eventFilter(QObject* alvo, QEvent* evento) override {
    const auto* vista = static_cast<const QWidget*>(alvo);
    // A resize counts only when the window is already visible and nothing between it and the view
    // is hidden. Without this, sizing a tab page that is still in the background would run the
    // routine for a sheet nobody is looking at.
    const bool a_caminho = evento->type() == QEvent::Resize && vista->window()->isVisible() &&
                           vista->isVisibleTo(vista->window());
    if ((evento->type() == QEvent::Show || a_caminho) && rotina_) {
      alvo->removeEventFilter(this);
      // Moved to a local and the member emptied before the call, so events raised by the routine
      // cannot start it again. deleteLater is used because this object is still on the call stack.
      const std::function<void()> rotina = std::move(rotina_);
      rotina_ = {};
      deleteLater();
      rotina();
    }
    return false;
  }

 private:
  std::function<void()> rotina_;
};

// The sum is in mm²; callers divide by 1e6 to show m², so 250,000 mm² becomes 0.25 m².
double area_total_mm2(const std::vector<Sobra>& sobras) {
  double total = 0.0;
  for (const Sobra& s : sobras) total += s.area_mm2();
  return total;
}

}  // namespace

// Made once for the whole plan and handed to each sheet, so a part name keeps the same colour
// index from one tab to the next.
std::map<std::string, int> MainWindow::_cores_do_plano(const NestingResult& resultado) {
  std::map<std::string, int> cores;
  const MapaDeCores mapa = mapa_de_cores(resultado.layouts);
  for (const std::string& nome : mapa.nomes()) cores[nome] = mapa.indice(nome);
  return cores;
}

// The scenes are built on the layouts inside `resultado`, not on copies made here. While the tabs
// live, that vector must not grow or be replaced by a copy; moving it is fine.
MainWindow::AbasDoPlano MainWindow::_construir_abas(NestingResult& resultado, const NestingConfig& config) {
  AbasDoPlano novas;
  const std::map<std::string, int> cores = _cores_do_plano(resultado);
  for (Layout& layout : resultado.layouts) _construir_aba(layout, cores, config, novas);
  return novas;
}

void MainWindow::_construir_aba(Layout& layout, const std::map<std::string, int>& cores, const NestingConfig& config,
                                AbasDoPlano& novas) {
  // The clearance given to the scene is the cut width plus the chosen separation: a 3 mm kerf with
  // 2 mm of separation gives 5 mm.
  const OpcoesDaCena opcoes{
      .cores = cores, .sobras = identificar_sobras(layout, config), .folga_mm = config.kerf_mm + config.separacao_mm};
  // Owned here until the view becomes its parent further down, so an exception in between frees
  // the scene.
  std::unique_ptr<LayoutScene> dona(cena_da_chapa ? cena_da_chapa(layout, opcoes) : new LayoutScene(layout, opcoes));
  LayoutScene* cena = dona.get();
  _aplicar_preferencias_exibicao(*cena);
  // The slots below capture the scene as a raw pointer. The scene is also the sender, so each
  // connection ends with it and the pointer is not used afterwards.
  connect(cena, &LayoutScene::layout_alterado, this,
          [this, cena] { _guardar(u8("Ajuste da chapa"), [&] { _layout_editado(cena); }); });
  connect(cena, &LayoutScene::movimento_recusado, this, [this](const QString& motivo) { _movimento_recusado(motivo); });
  connect(cena, &LayoutScene::peca_selecionada, this,
          [this, cena](int i) { _guardar(u8("Seleção"), [&] { _peca_do_layout_selecionada(cena, i); }); });
  connect(cena, &LayoutScene::peca_solta, this, [this, cena](int linha, double x, double y) {
    _guardar(u8("Peça solta na chapa"), [&] { _peca_solta_na_chapa(cena, linha, x, y); });
  });
  connect(cena, &LayoutScene::peca_duplo_clique, this,
          [this, cena](int i) { _guardar(u8("Editar peça"), [&] { _editar_peca_do_layout(cena, i); }); });
  connect(cena, &LayoutScene::contorno_pedido, this,
          [this, cena](int i) { _guardar(u8("Editar contorno"), [&] { _editar_contorno_do_layout(cena, i); }); });
  auto vista = std::make_unique<LayoutView>(cena);
  // The scene goes with its tab.
  dona.release()->setParent(vista.get());
  // The cutting program is built and drawn when the tab is first shown: a plan of many
  // sheets would otherwise build every sheet's program up front, looked at or not.
  new AoMostrarPelaPrimeiraVez(*vista, [this, cena, v = vista.get()] {
    // This runs inside an event filter, and an exception must not travel up through Qt's event
    // dispatch. The failure is therefore captured as text first and shown afterwards; the tab
    // stays, without its path.
    const auto falha = capturar_falha([&] {
      cena->definir_percurso([this, cena](const Layout& l) { return _percurso_da_chapa(l, cena); });
      v->atualizar_informacoes();
    });
    if (!falha) return;
    guardar(this, "Percurso de corte", [&] {
      _erro(u8("Percurso de corte"),
            u8("O percurso de corte da chapa %1 não foi desenhado. O plano e a lista de peças continuam como "
               "estavam.")
                .arg(cena->layout_dados().numero),
            u8("A chapa aparece sem o percurso. Otimize de novo ou reabra o projeto para desenhá-lo; se o erro "
               "repetir, o texto dele está nos detalhes."),
            qtexto(*falha));
    });
  });
  // No problem mark yet: the sheet has not been checked at this point. _layout_editado adds the
  // mark when its check finds something.
  novas.rotulos.push_back(_rotulo_aba(*cena));
  novas.cenas.push_back(cena);
  novas.visualizacoes.push_back(std::move(vista));
}

// Nothing here fails: whatever could was built aside.
void MainWindow::_instalar_abas(AbasDoPlano novas) {
  // Scenes, views and tabs are appended in step, because other methods use a scene's index as its
  // tab index. That needs all three to start empty, which _trocar_plano arranges by calling
  // _limpar_tela first.
  for (std::size_t i = 0; i < novas.cenas.size(); ++i) {
    novas.cenas[i]->ligar_desfazer(desfazer);
    cenas.push_back(novas.cenas[i]);
    visualizacoes.push_back(novas.visualizacoes[i].get());
    abas->addTab(novas.visualizacoes[i].release(), novas.rotulos[i]);
  }
  const bool tem_chapas = !cenas.empty();
  abas->setVisible(tem_chapas);
  vazio->setVisible(!tem_chapas);
  _atualizar_sobras();
}

// Building comes before the swap: if a sheet fails, the exception leaves from here with the old
// plan and its tabs still in place.
void MainWindow::_montar_abas(NestingResult resultado) {
  // One being drawn would land over this one.
  _abandonar_chegada();
  AbasDoPlano novas = _construir_abas(resultado, projeto.config);
  _trocar_plano(std::move(resultado), std::move(novas));
}

void MainWindow::_trocar_plano(NestingResult resultado, AbasDoPlano novas) {
  _limpar_tela();
  // A move keeps every layout where the new scenes found it; an assignment over the old plan
  // would free or overwrite the layouts the old scenes edit.
  projeto.result = std::move(resultado);
  _instalar_abas(std::move(novas));
}

QString MainWindow::_rotulo_aba(const LayoutScene& cena, bool com_problema) const {
  const Layout& layout = cena.layout_dados();
  // Sheet 2 with a utilisation of 0.87 and three remnants reads "Chapa 2  (87%)  ·  3 sobra(s)".
  // The remnant count comes from the scene, so the scene's remnants must be up to date before the
  // label is made.
  QString texto = u8("Chapa %1  (%2%)").arg(layout.numero).arg(qtexto(texto_fixo(layout.aproveitamento() * 100, 0)));
  if (!cena.sobras().empty()) texto += u8("  ·  %1 sobra(s)").arg(cena.sobras().size());
  if (com_problema) texto += u8("  !");
  return texto;
}

// Returns a copy of the kept program, or nothing when there is none for the current settings.
// Without a scene it is a plain lookup; with one, a miss also queues that scene to be drawn later.
std::optional<ToolPath> MainWindow::_percurso_da_chapa(const Layout& layout, const LayoutScene* cena) {
  const MachinePtr m = maquina_atual();
  // What an export would cut with now (the export refuses a kerf the plan was not nested with).
  const NestingConfig config = _config_atual();
  const std::shared_ptr<const ToolPath> guardado = caminhos_guardados->guardado(
      layout, m.get(), &config,
      {.nome_projeto = projeto.nome, .usinagem = _usinagem_atual(), .tabela = _tabela_de_corte_atual()});
  if (guardado) return *guardado;
  // Made by the report's worker, never here: a pegboard's program takes seconds. The scene
  // is drawn again when it arrives; while it is drawn from that arrival, nothing is asked
  // again (a program that cannot be made stays undrawn, and logged by the worker).
  if (cena && !desenhando_do_relatorio_) {
    percursos_a_desenhar_.insert(cena);
    // A new report is requested only if none on its way will bring this program. One not started
    // yet will do, and so will a running worker that carries the latest number. If the latest
    // request is 7 and the running worker is number 6, it works from an older state and does not
    // count.
    const auto* w = qobject_cast<const RelatorioWorker*>(worker_relatorio.data());
    const bool em_curso = w && w->numero == pedido_relatorio_;
    if (!relatorio_pendente_ && !em_curso) _pedir_relatorio();
  }
  return std::nullopt;
}

void MainWindow::_atualizar_percursos() {
  for (LayoutScene* cena : cenas) cena->atualizar_percurso();
  for (LayoutView* vista : visualizacoes) vista->atualizar_informacoes();
}

void MainWindow::_redesenhar_do_que_vale() {
  _atualizar_percursos();
  _atualizar_relatorio();
}

// Layers are only switched off here, never on, so this suits a new scene that still has its
// defaults. A layer without a menu action keeps the scene's own setting.
void MainWindow::_aplicar_preferencias_exibicao(LayoutScene& cena) {
  for (const Camada& c : CAMADAS_DA_CENA) {
    auto a = acoes_exibicao.find(c.chave);
    if (a != acoes_exibicao.end() && !a->second->isChecked()) (cena.*c.alternar)(false);
  }
}

// With no scene given, or one that is not on screen, all sheets are checked again and none is
// marked as adjusted by hand. _aplicar_mudancas relies on this after a settings change.
void MainWindow::_layout_editado(LayoutScene* editada) {
  const auto onde = std::find(cenas.begin(), cenas.end(), editada);
  std::vector<std::size_t> alvos;
  if (onde != cenas.end()) {
    alvos.push_back(static_cast<std::size_t>(onde - cenas.begin()));
    // Kept by sheet number, not by tab index.
    _ajustes_manuais.insert(editada->layout_dados().numero);
  } else {
    for (std::size_t i = 0; i < cenas.size(); ++i) alvos.push_back(i);
  }
  for (std::size_t i : alvos) {
    LayoutScene* cena = cenas[i];
    const bool com_problema = !cena->destacar_problemas().empty();
    // New remnants go into the scene before the label is made, since the label counts them, and
    // before _atualizar_sobras, which gathers its list from the scenes.
    cena->definir_sobras(identificar_sobras(cena->layout_dados(), projeto.config));
    cena->atualizar_percurso();
    abas->setTabText(static_cast<int>(i), _rotulo_aba(*cena, com_problema));
  }
  for (LayoutView* vista : visualizacoes) vista->atualizar_informacoes();
  _atualizar_relatorio();
  _atualizar_sobras();
  _atualizar_titulo();
}

void MainWindow::_peca_solta_na_chapa(LayoutScene* cena, int indice, double x_mm, double y_mm) {
  // Here the index is a row of projeto.parts. The other handlers of scene signals receive an index
  // into the sheet's placements instead.
  if (!cena || indice < 0 || indice >= static_cast<int>(projeto.parts.size())) return;
  const PartPtr part = projeto.parts[static_cast<std::size_t>(indice)];
  // The scene may refuse the drop. The count of unplaced units is lowered only after it has
  // accepted, otherwise a refused part would vanish from that list.
  if (!cena->adicionar_peca(part, x_mm, y_mm, _proxima_instancia(*part))) return;
  const int restantes = _descontar_nao_posicionada(*part);
  QString texto = u8("'%1' posicionada à mão na chapa %2.").arg(qtexto(part->nome)).arg(cena->layout_dados().numero);
  if (restantes > 0) texto += u8(" Faltam %1 unidade(s) dela fora do plano.").arg(restantes);
  _status(texto, 6000);
}

// One above the highest instance of that part name on any sheet, so numbers stay unique across the
// plan. Instances 0, 1 and 4 give 5, as gaps are not filled; a part not placed yet gets 0.
int MainWindow::_proxima_instancia(const Part& part) const {
  if (!projeto.result) return 0;
  int maior = -1;
  for (const Layout& layout : projeto.result->layouts)
    for (const Placement& pl : layout.placements)
      if (pl.part && pl.part->nome == part.nome) maior = std::max(maior, pl.instancia);
  return maior + 1;
}

// Returns how many units are still outside the plan. With 3 missing, one drop leaves 2; with 1
// missing, the entry is erased and the answer is 0. A part that is not in the list also gives 0,
// so placing extra units is allowed.
int MainWindow::_descontar_nao_posicionada(const Part& part) {
  if (!projeto.result) return 0;
  auto& lista = projeto.result->nao_posicionadas;
  const auto onde =
      std::find_if(lista.begin(), lista.end(), [&](const UnplacedPart& u) { return u.part && u.part->nome == part.nome; });
  if (onde == lista.end()) return 0;
  if (--onde->quantidade > 0) return onde->quantidade;
  lista.erase(onde);
  return 0;
}

std::optional<int> MainWindow::_linha_da_peca(const PartPtr& part) const {
  if (!part) return std::nullopt;
  const auto& lista = projeto.parts;
  // The same object is looked for first, which tells apart two rows that share a name. The name is
  // the fallback for a placement whose part is no longer the very object held in the list.
  auto onde = std::find(lista.begin(), lista.end(), part);
  if (onde == lista.end())
    onde = std::find_if(lista.begin(), lista.end(), [&](const PartPtr& p) { return p->nome == part->nome; });
  if (onde == lista.end()) return std::nullopt;
  return static_cast<int>(onde - lista.begin());
}

// The index counts placements on that sheet. One that is out of range gives no row, and the
// callers then do nothing.
std::optional<int> MainWindow::_linha_da_peca_no_layout(const LayoutScene* cena, int indice) const {
  if (!cena) return std::nullopt;
  const auto& placements = cena->layout_dados().placements;
  if (indice < 0 || indice >= static_cast<int>(placements.size())) return std::nullopt;
  return _linha_da_peca(placements[static_cast<std::size_t>(indice)].part);
}

void MainWindow::_peca_do_layout_selecionada(LayoutScene* cena, int indice) {
  const std::optional<int> linha = _linha_da_peca_no_layout(cena, indice);
  if (!linha) return;
  // The row number is a position in projeto.parts, so the table has to list the parts in that same
  // order.
  tabela_pecas->selectRow(*linha);
  if (QTableWidgetItem* item = tabela_pecas->item(*linha, 0)) tabela_pecas->scrollToItem(item);
}

void MainWindow::_editar_peca_do_layout(LayoutScene* cena, int indice) {
  const std::optional<int> linha = _linha_da_peca_no_layout(cena, indice);
  if (!linha) return;
  // _editar_peca takes no argument, so the row has to be selected before the call.
  tabela_pecas->selectRow(*linha);
  _editar_peca();
}

void MainWindow::_editar_contorno_do_layout(LayoutScene* cena, int indice) {
  const std::optional<int> linha = _linha_da_peca_no_layout(cena, indice);
  if (!linha || *linha >= static_cast<int>(projeto.parts.size())) return;
  tabela_pecas->selectRow(*linha);
  _abrir_editor_contorno(projeto.parts[static_cast<std::size_t>(*linha)]);
}

// Rebuilt from the scenes each time rather than patched, so a scene whose remnants changed must
// have them set before this is called. The strip is refreshed last because it reads the list
// gathered here.
void MainWindow::_atualizar_sobras() {
  sobras_detectadas.clear();
  for (const LayoutScene* cena : cenas)
    sobras_detectadas.insert(sobras_detectadas.end(), cena->sobras().begin(), cena->sobras().end());
  painel_sobras->definir_sobras(sobras_detectadas);
  if (sobras_detectadas.empty())
    dock_sobras->setWindowTitle(u8("Sobras aproveitáveis"));
  else
    dock_sobras->setWindowTitle(u8("Sobras aproveitáveis (%1 · %2 m²)")
                                    .arg(sobras_detectadas.size())
                                    .arg(qtexto(texto_fixo(area_total_mm2(sobras_detectadas) / 1e6, 3))));
  _atualizar_faixa();
}

void MainWindow::_atualizar_faixa() {
  if (!projeto.result || projeto.result->layouts.empty()) {
    faixa->hide();
    return;
  }
  const NestingResult& r = *projeto.result;
  // Rounded before the comparison with 70, so the status agrees with the figure displayed: 69.96
  // is shown as 70.0 and counts as ok.
  const double aproveitamento = arredondar(r.aproveitamento_global() * 100, 1);
  faixa->definir(0, qtexto(texto_fixo(aproveitamento, 1)) + u8(" %"), aproveitamento >= 70.0 ? u8("ok") : QString());
  faixa->definir(1, QString::number(r.chapas_usadas()));
  QString cortadas = QString::number(r.total_pecas_cortadas());
  if (r.total_gravacoes() > 0) cortadas += u8(" + %1 grav.").arg(r.total_gravacoes());
  faixa->definir(2, cortadas);
  faixa->definir(3, sobras_detectadas.empty()
                        ? u8("nenhuma")
                        : u8("%1 · %2 m²")
                              .arg(sobras_detectadas.size())
                              .arg(qtexto(texto_fixo(area_total_mm2(sobras_detectadas) / 1e6, 2))));
  faixa->show();
}

// Searches by sheet number, which need not match the tab's position. An unknown number leaves the
// current tab as it is.
void MainWindow::_mostrar_chapa(int numero) {
  for (std::size_t i = 0; i < cenas.size(); ++i) {
    if (cenas[i]->layout_dados().numero != numero) continue;
    abas->setCurrentIndex(static_cast<int>(i));
    return;
  }
}

void MainWindow::_sobras_cadastradas(int quantidade) {
  _sobras_guardadas = true;
  _status(u8("%1 sobra(s) guardada(s) na biblioteca.").arg(quantidade), 6000);
  _atualizar_tabelas();
}

void MainWindow::_movimento_recusado(const QString& motivo) { _status(motivo, 6000); }

// Derived-only changes reach the plan without moving a part; the others need a new one.
void MainWindow::_aplicar_mudancas() {
  const auto [alterados, exige] = _mudancas_pendentes();
  if (alterados.empty()) return;
  // A single field that needs a new plan sends the whole set to the question; nothing is applied
  // in part.
  if (!exige.empty()) {
    _pedir_recalculo(alterados, exige);
    return;
  }
  // Both configurations are set before _layout_editado, which reads projeto.config to find the
  // remnants. The plan gets _config_do_corte instead of the panel's values, because its kerf takes
  // into account what the paths really cut with.
  projeto.config = _config_atual();
  projeto.result->config = _config_do_corte();
  _layout_editado();
  _atualizar_botao_aplicar();
  QStringList nomes;
  for (std::string_view c : alterados) nomes << qtexto(rotulo_do_campo(c));
  _status(u8("Aplicado sem recalcular: %1. As peças não se mexeram.").arg(nomes.join(u8(", "))), 6000);
}

void MainWindow::_pedir_recalculo(const std::vector<std::string_view>& alterados,
                                  const std::vector<std::string_view>& exige) {
  QStringList linhas;
  for (std::string_view c : exige) linhas << u8("• ") + qtexto(rotulo_do_campo(c));
  QStringList outros;
  // Changed fields that would not need a new plan by themselves: with a, b and c changed and only
  // b requiring one, a and c are listed here.
  for (std::string_view c : alterados)
    if (std::find(exige.begin(), exige.end(), c) == exige.end()) outros << qtexto(rotulo_do_campo(c));
  QString texto = u8("Estes ajustes mudam onde cada peça fica na chapa, então o plano atual não vale para eles:\n") +
                  linhas.join(u8("\n"));
  if (!outros.isEmpty())
    texto += u8("\n\nOs outros caberiam sem recalcular, mas não dá para separar: ") + outros.join(u8(", ")) + u8(".");
  QMessageBox caixa(this);
  caixa.setIcon(QMessageBox::Question);
  caixa.setWindowTitle(u8("Estas mudanças pedem um plano novo"));
  caixa.setText(texto);
  caixa.setInformativeText(u8("Otimizar de novo recalcula o plano inteiro e desfaz os ajustes que você tenha feito à mão."));
  QPushButton* de_novo = caixa.addButton(u8("Otimizar de novo"), QMessageBox::AcceptRole);
  QPushButton* deixar = caixa.addButton(u8("Deixar como está"), QMessageBox::RejectRole);
  // Enter and Esc both lead to the button that changes nothing, so hand adjustments are lost only
  // by an explicit choice.
  caixa.setDefaultButton(deixar);
  caixa.setEscapeButton(deixar);
  caixa.exec();
  if (caixa.clickedButton() == de_novo) _otimizar();
}

}  // namespace ravelin
