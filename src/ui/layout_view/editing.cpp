// Manual editing of a sheet: every change goes through the layout editor, is recorded as one
// undo step when it changed something, and is told to the owner through the signals.
#include <QGraphicsLineItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPen>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "core/numeros.h"
#include "exporters/toolpath_abas.h"
#include "ui/canvas_theme.h"
#include "ui/guarda.h"
#include "ui/layout_view.h"
#include "ui/layout_view/comum.h"
#include "ui/qtexto.h"
#include "ui/undo.h"

namespace ravelin {

namespace {

// Applies the operator's moves, rotations, drops, removals and tab changes to the placement list
// and keeps items, selection and undo stack in step with it. During a drag, ajustar_arrasto gives
// the group one shared displacement, resolved by resolver_passo against magnet and obstacles;
// arrasto_ holds it until mouseReleaseEvent commits it through mover_para. Edits run inside
// _registrando, which puts the list back if they throw. The items are then refreshed before
// layout_alterado goes out, so its receivers find the drawing matching the layout. proteger keeps
// exceptions from crossing into Qt's event code.
bool alt_do_teclado() { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier); }

// Returns a reference to the one function-local static, so definir_leitura_de_alt can replace in
// place what alt_pressionado calls.
LerAlt& leitura_de_alt() {
  static LerAlt leitura = alt_do_teclado;
  return leitura;
}

std::string contagem(std::size_t n) { return texto_plano(static_cast<std::int64_t>(n)); }

// Rounds to nine decimals so that values differing only by floating-point noise compare equal in
// the drag cache key.
double em_9_casas(double v) { return std::round(v * 1e9) / 1e9; }

// The singular is a whole phrase, the plural just its beginning: quantas("mover peça", "mover ",
// 3) gives "mover 3 peças".
QString quantas(const char* singular, const char* plural_antes, std::size_t n) {
  return n == 1 ? QString::fromUtf8(singular)
                : QString::fromUtf8(plural_antes) + qtexto(contagem(n)) +
                      QString::fromUtf8(" peças");
}

}  // namespace

LerAlt definir_leitura_de_alt(LerAlt leitura) {
  // The old function has to be moved out before the next line overwrites it; the caller keeps it
  // to restore the reading later.
  LerAlt anterior = std::move(leitura_de_alt());
  leitura_de_alt() = leitura ? std::move(leitura) : LerAlt(alt_do_teclado);
  return anterior;
}

bool alt_pressionado() { return leitura_de_alt()(); }

void LayoutScene::proteger(const std::function<void()>& corpo) noexcept {
  // Holds the refusal text outside the handler: the exception is gone by the time the items have
  // been repaired and the signal can go out.
  std::optional<std::string> recusa;
  // Two layers: the inner catch takes a RavelinError as a refusal to tell the operator, and what
  // else is thrown goes to capturar_falha.
  const auto falha = capturar_falha([&] {
    try {
      corpo();
    } catch (const RavelinError& e) {
      recusa = e.what();
    }
  });
  if (!falha && !recusa) return;
  // The layout is as the editor left it; the items may be half-way through a gesture.
  capturar_falha([this] {
    limpar_guias();
    atualizar_pecas();
  });
  // Sent after the repair, so a receiver finds the items back in line. The emit is guarded too,
  // because a slot that throws would otherwise end the program through noexcept.
  if (recusa) capturar_falha([&] { emit movimento_recusado(qtexto(*recusa)); });
}

void LayoutScene::pedir_duplo_clique(int indice) {
  // Its receiver opens a modal form, during which the scene may be rebuilt or deleted: the
  // item's handler must have returned first.
  QTimer::singleShot(0, this, [this, indice] { capturar_falha([&] { emit peca_duplo_clique(indice); }); });
}

// --- recording ---------------------------------------------------------------------------

void LayoutScene::_registrando(const QString& texto, const std::function<void()>& edicao) {
  // A full copy serves twice: as the state to return to when the edit throws, and as the "before"
  // side of the undo command.
  std::vector<Placement> antes = layout_dados_.placements;
  try {
    edicao();
  } catch (...) {
    // The list object stays the one every holder of the layout sees.
    layout_dados_.placements = antes;
    // Rethrown so that the caller skips its refresh and signals; under proteger it then becomes a
    // refusal or a logged failure.
    throw;
  }
  // Without a linked stack, or after the stack was destroyed (the QPointer is then null), the edit
  // stands but cannot be undone.
  if (!pilha_) return;
  // The stack may outlive the scene, so the command's callback holds a guarded pointer and does
  // nothing once the scene is gone.
  QPointer<LayoutScene> cena(this);
  auto comando = std::make_unique<ComandoDeLayout>(texto, std::move(antes), layout_dados_.placements,
                                                   [cena](std::vector<Placement> lista) {
                                                     if (cena) cena->_repor(std::move(lista));
                                                   });
  // push takes ownership, hence release(). A command that reports no change is freed by the
  // unique_ptr and leaves no empty undo step.
  if (comando->mudou()) pilha_->push(comando.release());
}

// Callback of the undo command: puts a recorded list back, redraws and tells the owner. It does
// not go through _registrando, which would record the undo itself as a new edit.
void LayoutScene::_repor(std::vector<Placement> placements) {
  proteger([&] {
    // Fills the existing vector rather than replacing it, and rebuilds the items before the signal
    // so that their indices match the restored list.
    layout_dados_.placements.assign(std::make_move_iterator(placements.begin()),
                                    std::make_move_iterator(placements.end()));
    redesenhar();
    emit layout_alterado();
  });
}

void LayoutScene::ligar_desfazer(QUndoStack* pilha) { pilha_ = pilha; }

// --- selection ---------------------------------------------------------------------------

void LayoutScene::ao_mudar_selecao() {
  // While the items are being rebuilt, selection changes come from the program and are not
  // announced.
  if (reconstruindo_) return;
  const std::vector<int> escolhidas = indices_selecionados();
  // An empty or multiple selection emits nothing here; receivers of peca_selecionada hear of
  // single parts.
  if (escolhidas.size() == 1) emit peca_selecionada(escolhidas.front());
}

void LayoutScene::selecionar(int indice) { selecionar_varias({indice}); }

void LayoutScene::selecionar_varias(const std::vector<int>& indices) {
  // A set, so repeated indices collapse; an index without an item matches nothing and is ignored.
  const std::set<int> alvo(indices.begin(), indices.end());
  const std::vector<int> antes = indices_selecionados();
  {
    // One announcement for the final selection, not one per item touched.
    const QSignalBlocker calado(this);
    for (PlacementItem* item : itens_)
      if (!alvo.count(item->indice())) item->setSelected(false);
    for (PlacementItem* item : itens_)
      if (alvo.count(item->indice())) item->setSelected(true);
  }
  // Every accepted edit selects its parts again: only a different selection is news.
  if (indices_selecionados() != antes) emit selectionChanged();
}

// The result follows the order of itens_. remover_selecionadas reverses it to work from the
// highest index down, so itens_ must stay in ascending index order.
std::vector<int> LayoutScene::indices_selecionados() const {
  std::vector<int> escolhidas;
  for (const PlacementItem* item : itens_)
    if (item->isSelected()) escolhidas.push_back(item->indice());
  return escolhidas;
}

// With several parts selected this is the first in item order; rotation, snapping and
// remover_selecionada act on that one alone.
PlacementItem* LayoutScene::selecionada() const {
  for (PlacementItem* item : itens_)
    if (item->isSelected()) return item;
  return nullptr;
}

// --- drag --------------------------------------------------------------------------------

void LayoutScene::alternar_alinhamento(bool ativo) {
  // The magnet state is part of the drag cache key, so switching it in mid-drag makes the next
  // step resolve again.
  magneto_ = ativo;
  if (!ativo) limpar_guias();
}

// Turns the pixel tolerance into millimetres through the first view's horizontal scale: 8 px are 4
// mm at scale 2 and 16 mm at scale 0.5. With no view, or a scale of zero or less, the 8 is taken
// as millimetres.
double LayoutScene::tolerancia_alinhamento_mm() const {
  const QList<QGraphicsView*> vistas = views();
  const double escala = vistas.isEmpty() ? 0.0 : vistas.first()->transform().m11();
  return escala > 0 ? TOLERANCIA_ALINHAMENTO_PX / escala : TOLERANCIA_ALINHAMENTO_PX;
}

void LayoutScene::limpar_guias() {
  for (QGraphicsItem* guia : guias_) {
    // removeItem hands ownership back from the scene, so the item must be deleted here; guias_ is
    // cleared afterwards so no dangling pointer stays.
    removeItem(guia);
    delete guia;
  }
  guias_.clear();
}

void LayoutScene::desenhar_guias(const Alinhamento& alinhamento) {
  limpar_guias();
  const QColor cor = qcor(canvas_theme::paleta_atual().COR_SELECAO);
  for (const Guia& guia : alinhamento.guias) {
    const auto [inicio, fim] = guia.extensao;
    // The line runs past both ends by 6% of its length, 20 mm at least: a 1000 mm guide gets 60 mm
    // a side, a 200 mm one gets 20 instead of 12.
    const double alem = std::max(20.0, 0.06 * std::abs(fim - inicio));
    // A cosmetic pen of width 0 stays one pixel wide at every zoom. A solid line marks ENCOSTE, a
    // dashed one the other kinds.
    QPen caneta(cor, 0, guia.tipo == TipoGuia::ENCOSTE ? Qt::SolidLine : Qt::DashLine);
    caneta.setCosmetic(true);
    // A guide on axis "x" fixes x and extends along y, so it is drawn vertical; otherwise the
    // roles swap. para_cena takes care of the Y flip.
    const QLineF linha = guia.eixo == "x" ? QLineF(para_cena(guia.posicao_mm, inicio - alem),
                                                   para_cena(guia.posicao_mm, fim + alem))
                                          : QLineF(para_cena(inicio - alem, guia.posicao_mm),
                                                   para_cena(fim + alem, guia.posicao_mm));
    auto* item = addLine(linha, caneta);
    item->setZValue(Z_GUIA);
    layout_view::dar_papel(*item, PAPEL_GUIA);
    guias_.push_back(item);
  }
}

// With the drag forgotten, the next ajustar_arrasto takes a fresh snapshot of the group's starting
// positions.
void LayoutScene::esquecer_arrasto() { arrasto_.reset(); }

// Takes the position proposed for an item and returns the one it may have. It writes no placement;
// the layout keeps the starting positions until the release.
QPointF LayoutScene::ajustar_arrasto(PlacementItem& item, QPointF pos) {
  // While either flag is set the program itself is placing items, so the position passes through
  // unchanged and no drag begins.
  if (atualizando_ || reconstruindo_) return pos;
  // The first step of a drag records where the group starts. Dragging a selected part takes the
  // whole selection along; an unselected one goes alone. Later steps are measured from these
  // starts, so rounding does not build up.
  if (!arrasto_) {
    Arrasto novo;
    const std::vector<int> escolhidas = indices_selecionados();
    std::vector<int> membros{item.indice()};
    if (std::find(escolhidas.begin(), escolhidas.end(), item.indice()) != escolhidas.end()) membros = escolhidas;
    for (int i : membros) {
      const Placement& p = LayoutEditor::peca(layout_dados_, i);
      novo.grupo[i] = {p.x_mm, p.y_mm};
    }
    novo.referencia = item.indice();
    arrasto_ = std::move(novo);
  }
  auto inicio = arrasto_->grupo.find(item.indice());
  // A part outside the group (a Control-drag of an unselected part) stays where it is.
  if (inicio == arrasto_->grupo.end()) return item.pos();
  const Point canto = item.pos_para_layout(pos);
  // Expressed as a displacement, the request is common to the group: a part from x 100 to 130 and
  // another from 250 to 280 both ask for 30.
  const Point pedido{canto.x - inicio->second.x, canto.y - inicio->second.y};
  // The members of a group ask one after the other for the same displacement, so the first
  // resolves it and the others reuse the answer. Magnet and Alt belong to the key because either
  // can change while the displacement does not.
  const auto chave = std::make_tuple(em_9_casas(pedido.x), em_9_casas(pedido.y), magneto_, alt_pressionado());
  Point resposta;
  if (arrasto_->cache && arrasto_->cache->first == chave) {
    resposta = arrasto_->cache->second;
  } else {
    resposta = resolver_passo(pedido);
    arrasto_->cache = std::make_pair(chave, resposta);
    // The reached displacement is where the next step sets out from, and what the release finally
    // commits.
    arrasto_->ultimo = resposta;
  }
  // Own start plus shared answer: the group moves rigidly, with the distances between its parts
  // unchanged.
  return item.layout_para_pos(inicio->second.x + resposta.x, inicio->second.y + resposta.y);
}

// Resolves one drag step in two stages: the magnet may shift the request, then the editor says how
// far the group gets. Needs arrasto_ set with a group that is not empty.
Point LayoutScene::resolver_passo(Point pedido) {
  const auto& grupo = arrasto_->grupo;
  const int referencia = grupo.count(arrasto_->referencia) ? arrasto_->referencia : grupo.begin()->first;
  const Point inicio = grupo.at(referencia);
  if (magneto_ && !alt_pressionado()) {
    std::vector<int> companheiras;
    for (const auto& [i, _] : grupo) companheiras.push_back(i);
    Alinhamento alinhamento =
        alinhar_no_layout(layout_dados_, referencia, inicio.x + pedido.x, inicio.y + pedido.y, folga_mm_,
                          tolerancia_alinhamento_mm(), true, companheiras);
    desenhar_guias(alinhamento);
    // The alignment returns a position for the reference part, turned back into a displacement for
    // the group: start 100, request 47, aligned at 150 gives 50.
    pedido = {alinhamento.x_mm - inicio.x, alinhamento.y_mm - inicio.y};
    ultimo_alinhamento_ = std::move(alinhamento);
  } else {
    limpar_guias();
  }
  // Sets out from the last displacement reached, not from the start of the drag. The comparison
  // below is exact, so the guides stay only if the editor returns the request unchanged.
  const Point alcancado = editor_.aproximar_grupo(layout_dados_, grupo, arrasto_->ultimo, pedido, folga_mm_);
  // An obstacle decided the step: the guides no longer say where the part is.
  if (!(alcancado == pedido)) limpar_guias();
  return alcancado;
}

void LayoutScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* evento) {
  // Qt's own handling comes first, so the items receive their release before the drag is
  // committed.
  QGraphicsScene::mouseReleaseEvent(evento);
  proteger([this] {
    limpar_guias();
    if (!arrasto_) return;
    // The drag is taken out and cleared before mover_para: the refresh in there moves items, and a
    // failure must not leave an old drag for the next gesture.
    const Arrasto arrasto = std::move(*arrasto_);
    arrasto_.reset();
    // A plain click, or a drag that ended where it began, makes no undo step and no refusal
    // message.
    if (arrasto.grupo.empty() || (arrasto.ultimo.x == 0 && arrasto.ultimo.y == 0)) return;
    PosicoesDoGrupo destinos;
    for (const auto& [i, inicio] : arrasto.grupo) destinos[i] = {inicio.x + arrasto.ultimo.x, inicio.y + arrasto.ultimo.y};
    mover_para(destinos);
  });
}

std::string LayoutScene::frase_de_recusa(const std::vector<int>& indices) const {
  std::string frase = indices.size() == 1
                          ? "'" + LayoutEditor::peca(layout_dados_, indices.front()).nome() + "' voltou"
                          : "As " + contagem(indices.size()) + " peças voltaram";
  frase += " ao lugar: a posição solta invadiria outra peça ou a margem da chapa";
  return frase + (folga_mm_ > 0 ? " (as peças precisam de " + texto_curto(folga_mm_) + " mm entre si)." : ".");
}

// Common end of a mouse drag and a move by a given distance: the group is handed to the editor as
// a whole and gets one answer.
bool LayoutScene::mover_para(const PosicoesDoGrupo& destinos) {
  std::vector<int> indices;
  for (const auto& [i, _] : destinos) indices.push_back(i);
  bool aceito = false;
  _registrando(quantas("mover peça", "mover ", indices.size()),
               [&] { aceito = editor_.mover_grupo(layout_dados_, destinos, folga_mm_); });
  // Needed after a refusal too: the dragged items stand where the mouse left them and go back to
  // their stored placements here.
  atualizar_pecas(indices);
  if (aceito) {
    selecionar_varias(indices);
    emit layout_alterado();
  } else {
    emit movimento_recusado(qtexto(frase_de_recusa(indices)));
  }
  return aceito;
}

// The destinations go straight to mover_para, with neither the magnet nor the step-by-step
// approach of a drag. No selection or a zero distance returns false without a message.
bool LayoutScene::mover_selecionadas(double dx_mm, double dy_mm) {
  const std::vector<int> escolhidas = indices_selecionados();
  if (escolhidas.empty() || (dx_mm == 0 && dy_mm == 0)) return false;
  PosicoesDoGrupo destinos;
  for (int i : escolhidas) {
    const Placement& p = LayoutEditor::peca(layout_dados_, i);
    destinos[i] = {p.x_mm + dx_mm, p.y_mm + dy_mm};
  }
  return mover_para(destinos);
}

// --- rotation and snap -------------------------------------------------------------------

double LayoutScene::passo_de_rotacao() const {
  const PlacementItem* item = selecionada();
  return item ? passo_manual_graus(item->placement().part->rotacao_permitida) : 90.0;
}

bool LayoutScene::girar_selecionada(std::optional<double> incremento) {
  const PlacementItem* item = selecionada();
  if (!item) return false;
  const int i = item->indice();
  const Placement& atual = LayoutEditor::peca(layout_dados_, i);
  // atual refers into the list that the edit may overwrite, so the name and the target angle are
  // taken by value before it.
  const std::string nome = atual.nome();
  if (atual.part->rotacao_permitida == RotationPolicy::NONE) {
    emit movimento_recusado(qtexto("'" + nome + "' está cadastrada como '" +
                                   std::string(label(RotationPolicy::NONE)) +
                                   "' e não pode girar — o veio do material tem direção."));
    return false;
  }
  const double passo = incremento.value_or(passo_de_rotacao());
  const double alvo = atual.angulo_graus + passo;
  LayoutEditor::OpcoesDeGiro opcoes;
  opcoes.folga_mm = folga_mm_;
  // The sign of the step tells the editor which way the operator is turning; a step of zero counts
  // as positive.
  opcoes.sentido = passo >= 0 ? 1.0 : -1.0;
  std::optional<double> aplicado;
  _registrando("girar peça", [&] { aplicado = editor_.girar_ate_caber(layout_dados_, i, alvo, opcoes); });
  // The item is brought back in line with its placement whether or not an angle was found.
  atualizar_pecas(std::vector<int>{i});
  if (!aplicado) {
    emit movimento_recusado(qtexto("'" + nome +
                                   "' não encontrou nenhum ângulo que encaixe nesta posição — afaste-a das "
                                   "vizinhas ou da borda e gire de novo."));
    return false;
  }
  selecionar(i);
  emit layout_alterado();
  // Wraps the difference into −180 to 180, so that a full turn does not count: applied 350 against
  // target 10 gives 340, then 880, then 160, and finally −20. Adding 540 keeps the outer fmod's
  // operand positive.
  const double desvio = std::fmod(std::fmod(*aplicado - alvo, 360.0) + 540.0, 360.0) - 180.0;
  // The rotation has succeeded; the refusal signal only carries the notice that the angle differs
  // from the one asked for, and the result stays true.
  if (std::abs(desvio) > 0.5)
    emit movimento_recusado(qtexto("'" + nome + "' girada para " + texto_curto(*aplicado) +
                                   "° — ângulo mais próximo que encaixa (os " +
                                   texto_curto(std::fmod(alvo, 360.0)) + "° pedidos batiam na vizinha)."));
  return true;
}

bool LayoutScene::encaixar_selecionada() {
  const PlacementItem* item = selecionada();
  if (!item) return false;
  const int i = item->indice();
  bool moveu = false;
  // Unlike a refused move or rotation, a snap that moves nothing emits no message; the caller
  // learns of it from the result.
  _registrando("encaixar peça", [&] { moveu = editor_.encaixar(layout_dados_, i, 0.5, folga_mm_); });
  atualizar_pecas(std::vector<int>{i});
  if (moveu) {
    selecionar(i);
    emit layout_alterado();
  }
  return moveu;
}

// --- holding tabs ------------------------------------------------------------------------

const Placement* LayoutScene::placement_de(int colocacao) const {
  if (colocacao < 0 || colocacao >= static_cast<int>(layout_dados_.placements.size())) return nullptr;
  // Points into the vector, so it must not be kept across an edit that changes the list; the tab
  // edits below work by index.
  return &layout_dados_.placements[static_cast<std::size_t>(colocacao)];
}

bool LayoutScene::mover_aba(int colocacao, int indice, double inicio_mm) {
  const Placement* alvo = placement_de(colocacao);
  if (!alvo) return false;
  const auto i = static_cast<std::size_t>(alvo - layout_dados_.placements.data());
  // The starts come from the placement if it stores them, otherwise from the current program. If
  // neither gives any, the list stays empty and the range check below refuses the move.
  std::vector<double> inicios;
  if (alvo->abas_mm) {
    inicios = *alvo->abas_mm;
  } else if (const std::optional<ToolPath> caminho = percurso_atual()) {
    // Automatic tabs are where a fresh program puts them; a hole's tabs are never stored.
    for (const CutContour& c : caminho->contornos)
      if (c.tipo == TipoContorno::EXTERNO && c.colocacao == colocacao) {
        // What gets stored is the start ponte_da_aba works out from the profile and the kerf, not
        // the tab's own value.
        for (const Aba& aba : c.abas) inicios.push_back(ponte_da_aba(c.perfil(), aba, caminho->kerf_mm).inicio_mm);
        break;
      }
  }
  if (indice < 0 || indice >= static_cast<int>(inicios.size())) return false;
  // A tab released where it was leaves no undo step and, above all, does not turn automatic tabs
  // into stored ones.
  if (std::abs(inicios[static_cast<std::size_t>(indice)] - inicio_mm) < 1e-9) return false;
  inicios[static_cast<std::size_t>(indice)] = inicio_mm;
  // The first move stores every tab, the automatic ones where they were.
  _registrando("mover aba", [&] { layout_dados_.placements[i] = layout_dados_.placements[i].com_abas(inicios); });
  // The item's copy of the placement is refreshed first; the tool-path layer is a separate drawing
  // and needs its own redraw for the tabs to show their new place.
  atualizar_pecas(std::vector<int>{static_cast<int>(i)});
  atualizar_percurso();
  emit layout_alterado();
  return true;
}

bool LayoutScene::abas_no_automatico(int colocacao) {
  const Placement* alvo = placement_de(colocacao);
  // Without stored starts the tabs are automatic already, so there is nothing to undo or announce.
  if (!alvo || !alvo->abas_mm) return false;
  const auto i = static_cast<std::size_t>(alvo - layout_dados_.placements.data());
  _registrando("soltar as abas da peça",
               [&] { layout_dados_.placements[i] = layout_dados_.placements[i].com_abas(std::nullopt); });
  atualizar_pecas(std::vector<int>{static_cast<int>(i)});
  atualizar_percurso();
  emit layout_alterado();
  return true;
}

// --- drop and removal --------------------------------------------------------------------

bool LayoutScene::adicionar_peca(const PartPtr& part, double x_mm, double y_mm, std::optional<int> instancia,
                                 bool centralizar) {
  const double largura = part->largura_mm();
  const double altura = part->altura_mm();
  if (centralizar) {
    // The drop point becomes the lower left corner: a 200 × 100 part centred on (500, 300) starts
    // at (400, 250).
    x_mm -= largura / 2;
    y_mm -= altura / 2;
  }
  const Sheet& s = *layout_dados_.sheet;
  const Point o = s.origem_util();
  // Pulls the corner into the usable area: with the origin at 10, a width of 1000 and a part of
  // 200, x stays within 10 to 810, so a drop at 950 lands at 810. For a part wider than the area
  // the upper limit wins and falls before the origin; cabe then judges that position.
  x_mm = std::min(std::max(x_mm, o.x), o.x + s.largura_util_mm() - largura);
  y_mm = std::min(std::max(y_mm, o.y), o.y + s.altura_util_mm() - altura);
  if (!instancia) {
    // One past the highest instance of that part here: a count would repeat a number left
    // by a removal, and tabs and names tell placements apart by it.
    int proxima = 0;
    for (const Placement& p : layout_dados_.placements)
      if (p.part->nome == part->nome) proxima = std::max(proxima, p.instancia + 1);
    instancia = proxima;
  }
  const Placement candidato(part, x_mm, y_mm, 0.0, *instancia);
  // The index the part will have once appended; item, label and selection below use the same
  // number.
  const int indice = static_cast<int>(layout_dados_.placements.size());
  // Checked before anything is recorded, so a refused drop leaves list and undo stack untouched.
  if (!LayoutEditor::cabe(layout_dados_, indice, candidato, folga_mm_)) {
    emit movimento_recusado(qtexto("'" + part->nome +
                                   "' não cabe onde foi solta — o espaço está ocupado ou é menor que a peça. "
                                   "Solte-a num vão livre da chapa."));
    return false;
  }
  _registrando(qtexto("soltar '" + part->nome + "' na chapa"), [&] { layout_dados_.placements.push_back(candidato); });
  // criar_item receives just the index, so the placement must be in the list first. Appending
  // shifts no other index, so one item and its label suffice instead of a full redraw.
  itens_.push_back(criar_item(indice));
  desenhar_rotulo(indice);
  selecionar(indice);
  emit layout_alterado();
  return true;
}

std::optional<Placement> LayoutScene::remover_selecionada() {
  const PlacementItem* item = selecionada();
  if (!item) return std::nullopt;
  const int i = item->indice();
  std::optional<Placement> removida;
  _registrando("remover peça", [&] { removida = LayoutEditor::remover(layout_dados_, i); });
  // Later placements move down by one (removing 2 of five turns 3 and 4 into 2 and 3), and items
  // carry their index, so the scene is rebuilt whole.
  redesenhar();
  emit layout_alterado();
  return removida;
}

std::vector<Placement> LayoutScene::remover_selecionadas() {
  std::vector<int> escolhidas = indices_selecionados();
  if (escolhidas.empty()) return {};
  std::vector<Placement> removidas;
  // From the highest index down, so the ones still to remove keep theirs.
  std::reverse(escolhidas.begin(), escolhidas.end());
  // One recording around the whole loop, so a single undo brings the parts back together. The
  // returned list is in order of removal, highest index first.
  _registrando(quantas("remover peça", "remover ", escolhidas.size()), [&] {
    for (int i : escolhidas) removidas.push_back(LayoutEditor::remover(layout_dados_, i));
  });
  redesenhar();
  emit layout_alterado();
  return removidas;
}

// --- problems, status line and legends ---------------------------------------------------

std::vector<std::string> LayoutScene::destacar_problemas() {
  std::vector<std::string> frases;
  // A part may occur in several overlaps and also lie outside the area: it gets a sentence for
  // each, but is marked once.
  std::set<int> marcadas;
  const auto& lista = layout_dados_.placements;
  for (const auto& [a, b] : layout_dados_.sobreposicoes()) {
    marcadas.insert(a);
    marcadas.insert(b);
    frases.push_back("'" + lista[a].nome() + "' e '" + lista[b].nome() + "' se sobrepõem.");
  }
  for (int i : layout_dados_.fora_da_chapa()) {
    marcadas.insert(i);
    frases.push_back("'" + lista[i].nome() + "' está fora da área útil.");
  }
  const auto& paleta = canvas_theme::paleta_atual();
  // Visits the sound parts as well, so one whose problem was solved goes back to its palette
  // colours.
  for (PlacementItem* item : itens_) {
    if (marcadas.count(item->indice()))
      item->marcar(qcor(paleta.COR_INVALIDO_FUNDO), qcor(paleta.COR_INVALIDO), true);
    else
      item->marcar(qcor(canvas_theme::cor_da_peca(item->cor_indice())),
                   qcor(canvas_theme::cor_do_contorno(item->cor_indice())), false);
  }
  return frases;
}

std::string LayoutScene::resumo() const {
  std::string texto = "Chapa " + texto_plano(layout_dados_.numero) + "  ·  " +
                      texto_fixo(layout_dados_.aproveitamento() * 100.0, 1) + "% aproveitada  ·  " +
                      contagem(layout_dados_.placements.size()) + " peça(s)";
  if (!sobras_.empty()) {
    double area = 0;
    for (const Sobra& s : sobras_) area += s.area_mm2();
    // Areas add up in mm² and are shown in m²: 250000 mm² reads 0.250.
    texto += "  ·  " + contagem(sobras_.size()) + " sobra(s) (" + texto_fixo(area / 1e6, 3) + " m²)";
  }
  if (mostrar_percurso_ && !resumo_percurso_.empty()) texto += "  ·  " + resumo_percurso_;
  return texto;
}

std::vector<ItemDaLegenda> LayoutScene::itens_da_legenda() const {
  std::vector<ItemDaLegenda> linhas;
  for (const auto& [nome, quantidade] : layout_dados_.contagem_por_peca()) {
    // Colour 0 stands if no item carries the name.
    int cor = 0;
    for (const PlacementItem* item : itens_)
      if (item->placement().part->nome == nome) {
        // The colour its first placement is drawn in, also for a name missing from the map.
        cor = item->cor_indice();
        break;
      }
    linhas.emplace_back(nome, canvas_theme::cor_de_amostra(cor), quantidade);
  }
  // Largest quantity first; the stable sort keeps equal quantities in the order contagem_por_peca
  // gave them.
  std::stable_sort(linhas.begin(), linhas.end(),
                   [](const ItemDaLegenda& a, const ItemDaLegenda& b) { return std::get<2>(a) > std::get<2>(b); });
  return linhas;
}

std::vector<ItemDaLegendaDePercurso> LayoutScene::itens_da_legenda_de_percurso() const {
  // No rows while the layer is switched off or has no summary, so the legend does not explain
  // strokes that are not drawn.
  if (!mostrar_percurso_ || resumo_percurso_.empty()) return {};
  const auto& paleta = canvas_theme::paleta_atual();
  std::vector<ItemDaLegendaDePercurso> linhas{
      {"Corte", std::string(paleta.COR_PERCURSO), false},
      {"Entrada e saída (no refugo)", std::string(paleta.COR_PERCURSO_LEAD), false},
      {"Deslocamento em vazio", std::string(paleta.COR_PERCURSO_RAPIDO), true}};
  if (percurso_tem_abas_) linhas.emplace_back("Aba / micro-junção", std::string(paleta.COR_PERCURSO_ABA), false);
  return linhas;
}

}  // namespace ravelin
