// What the layout scene draws and how it keeps the drawing current: a full rebuild for
// construction, undo and removals; single items for edits; visibility flips for toggles.
#include <QFontMetricsF>
#include <QGraphicsLineItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QLinearGradient>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <set>

#include "core/numeros.h"
#include "ui/canvas_theme.h"
#include "ui/layout_view.h"
#include "ui/layout_view/comum.h"
#include "ui/qtexto.h"

namespace ravelin {

namespace layout_view {

// Measures the text once at REFERENCIA_FONTE and scales that size by the tighter of the two
// ratios, taking text to grow in step with its point size. A text of 200 × 50 at the reference,
// given room for 100 × 40, has ratios 0.5 and 0.8 and so gets half the reference size. Nothing
// comes back when the result falls under `piso`, which callers take as "draw no label".
std::optional<double> tamanho_que_cabe(const QString& texto, bool negrito, double largura, double altura,
                                       double piso) {
  QFont fonte;
  fonte.setBold(negrito);
  fonte.setPointSizeF(REFERENCIA_FONTE);
  const QSizeF medida = QFontMetricsF(fonte).size(0, texto);
  // A text without extent would divide by zero below.
  if (medida.width() <= 0 || medida.height() <= 0) return std::nullopt;
  const double tamanho = REFERENCIA_FONTE * std::min(largura / medida.width(), altura / medida.height());
  if (tamanho < piso) return std::nullopt;
  return tamanho;
}

}  // namespace layout_view

using layout_view::dar_papel;
using layout_view::tamanho_que_cabe;

namespace {

// The grid's step: 100 mm, ten times larger until neither side has more than
// LINHAS_MAXIMAS_DA_GRADE lines, so a sheet of any size draws at once.
double passo_da_grade(double largura_mm, double altura_mm) {
  const double maior = std::max(largura_mm, altura_mm);
  // The limit has 1 added because the line at the far edge is not drawn: a ratio of exactly
  // LINHAS_MAXIMAS_DA_GRADE + 1 still gives just LINHAS_MAXIMAS_DA_GRADE lines. The finite test
  // ends the loop for an infinite side, whose ratio stays too large until the step itself
  // overflows.
  double passo = PASSO_GRADE_MM;
  // k·passo < maior for k up to ceil(maior / passo) - 1.
  while (std::isfinite(passo) && maior / passo > LINHAS_MAXIMAS_DA_GRADE + 1) passo *= 10;
  return passo;
}

// Width 0 and cosmetic keep the line one pixel wide at any zoom, although the scene is measured in
// millimetres.
QPen caneta_fina(const QColor& cor, Qt::PenStyle estilo = Qt::SolidLine) {
  QPen caneta(cor, 0, estilo);
  caneta.setCosmetic(true);
  return caneta;
}

QGraphicsSimpleTextItem* texto_em(QGraphicsScene& cena, const QString& texto, double pontos, bool negrito,
                                  const QColor& cor) {
  auto* item = cena.addSimpleText(texto);
  QFont fonte;
  fonte.setBold(negrito);
  // Qt refuses a point size of zero or less, so the size has a small positive floor.
  fonte.setPointSizeF(std::max(pontos, 0.1));
  item->setFont(fonte);
  item->setBrush(cor);
  item->setPen(Qt::NoPen);
  return item;
}

// Moves the item so that the centre of its scene box lies on the point.
void centrar_em(QGraphicsItem& item, QPointF centro) {
  // The shift comes from the box as it stands now, so the font and any rotation must be set before
  // this call; changing either afterwards moves the centre again.
  item.setPos(item.pos() + (centro - item.sceneBoundingRect().center()));
}

QPolygonF poligono_na_cena(const Contour& anel) {
  QPolygonF p;
  for (const Point& v : anel) p << para_cena(v.x, v.y);
  return p;
}

// Takes the lower left corner in sheet coordinates, where y grows upwards. Scene y grows downwards
// and QRectF starts at its top left, so the corner handed over is the upper one: a 300 × 200
// rectangle at (100, 50) starts at (100, -250) in the scene.
QRectF retangulo_na_cena(double x, double y, double largura, double altura) {
  return QRectF(para_cena(x, y + altura), QSizeF(largura, altura));
}

std::string sem_em_l(std::string descricao) {
  static const std::string sufixo = " em L";
  // The length is tested first because the subtraction is unsigned and would wrap round for a text
  // shorter than the suffix.
  if (descricao.size() >= sufixo.size() && descricao.compare(descricao.size() - sufixo.size(), sufixo.size(), sufixo) == 0)
    descricao.resize(descricao.size() - sufixo.size());
  return descricao;
}

std::string dica_de_sobra(const Sobra& sobra) {
  // A leftover with no sheet attached simply leaves the thickness out of the tip.
  const std::string espessura =
      sobra.sheet ? " · espessura " + texto_curto(sobra.sheet->espessura_mm) + " mm" : std::string();
  std::string dica;
  if (sobra.eh_irregular()) {
    // Two areas appear here: the gross one of the L itself, and the one of the rectangle it is
    // registered as. Dividing by 1e6 turns mm² into m², so 1 500 000 mm² reads as 1.5 m² to three
    // decimals.
    dica = "Sobra em L: " + texto_fixo(sobra.area_bruta_mm2() / 1e6, 3) + " m² de material\nCadastra como " +
           sem_em_l(sobra.descricao()) + " (" + texto_fixo(sobra.area_mm2() / 1e6, 3) +
           " m²), o maior retângulo que cabe dentro" + espessura;
  } else {
    dica = "Sobra aproveitável: " + sobra.descricao() + "\n" + texto_fixo(sobra.area_mm2() / 1e6, 3) + " m²" +
           espessura;
  }
  return dica + "\nPode ser cadastrada no estoque no painel 'Sobras'.";
}

}  // namespace

// A negative clearance counts as zero. The drawing comes last because it reads the colour map and
// the leftovers set up before it.
LayoutScene::LayoutScene(Layout& layout, OpcoesDaCena opcoes, QObject* parent)
    : QGraphicsScene(parent),
      layout_dados_(layout),
      editor_(opcoes.editor.value_or(LayoutEditor{})),
      folga_mm_(std::max(0.0, opcoes.folga_mm)),
      cores_(std::move(opcoes.cores)),
      sobras_(std::move(opcoes.sobras)),
      percurso_(std::move(opcoes.percurso)) {
  if (cores_.empty()) {
    // The set sorts the names and drops repeats, so the indices do not depend on the order of
    // placement: parts B, A, B give A = 0 and B = 1.
    std::set<std::string> nomes;
    for (const Placement& p : layout_dados_.placements) nomes.insert(p.part->nome);
    int i = 0;
    for (const std::string& nome : nomes) cores_[nome] = i++;
  }
  connect(this, &QGraphicsScene::selectionChanged, this, [this] { proteger([this] { ao_mudar_selecao(); }); });
  redesenhar();
}

LayoutScene::~LayoutScene() {
  // The items go while this class is whole: the base class would delete them after its
  // members, and their selection changes would reach a half-destroyed handler.
  reconstruindo_ = true;
  clear();
  camada_percurso_ = nullptr;
  itens_.clear();
  guias_.clear();
}

int LayoutScene::indice_de_cor(const Placement& placement, int indice) const {
  // A part that no sheet held when the map was made takes its place in the list.
  auto achado = cores_.find(placement.part->nome);
  // Looked up without inserting, so the map stays as it was made: a missing name at position 5 is
  // drawn with index 5.
  return achado != cores_.end() ? achado->second : indice;
}

// The smallest label size, 0.8% of the sheet's shorter side, in scene units because labels zoom
// with the drawing. A 3000 × 1500 sheet gives 12.
double LayoutScene::piso_de_legibilidade() const {
  const Sheet& s = *layout_dados_.sheet;
  return 0.008 * std::min(s.largura_mm, s.altura_mm);
}

void LayoutScene::redesenhar() {
  // Raised before clear(), which can change the selection, and lowered once the items, their
  // labels and the scene rectangle agree again.
  reconstruindo_ = true;
  const auto& paleta = canvas_theme::paleta_atual();
  setBackgroundBrush(qcor(paleta.COR_FUNDO));
  clear();
  // clear() has deleted the items, so each pointer kept outside the scene is dropped with them;
  // one left behind would lead to freed memory.
  camada_percurso_ = nullptr;
  itens_.clear();
  rotulos_.clear();
  cores_de_rotulo_.clear();
  guias_.clear();
  ultimo_alinhamento_.reset();
  arrasto_.reset();

  desenhar_chapa();
  for (const Sobra& sobra : sobras_) desenhar_sobra(sobra);
  for (int i = 0; i < static_cast<int>(layout_dados_.placements.size()); ++i) {
    // The item must be in the list before its label is drawn, since desenhar_rotulo reads the
    // colour index from itens_ at the same position. Position i in itens_ stands for placement i.
    itens_.push_back(criar_item(i));
    desenhar_rotulo(i);
  }
  if (mostrar_percurso_) desenhar_percurso();
  desenhar_cotas();
  // New items start out visible, so the switches are applied again after all the drawing; without
  // this a hidden layer would reappear on each rebuild.
  aplicar_visibilidade();

  const Sheet& s = *layout_dados_.sheet;
  // The border leaves room for the dimension lines and their numbers, which lie outside the sheet.
  // For 3000 × 1500 it is 180, so the rectangle starts at (-180, -1680) and measures 3360 × 1860.
  // Set explicitly, it does not grow with the items, and the view fits itself to it.
  const double folga = 0.06 * std::max(s.largura_mm, s.altura_mm);
  setSceneRect(QRectF(0, -s.altura_mm, s.largura_mm, s.altura_mm).adjusted(-folga, -folga, folga, folga));
  reconstruindo_ = false;
}

void LayoutScene::desenhar_chapa() {
  const auto& paleta = canvas_theme::paleta_atual();
  const Sheet& s = *layout_dados_.sheet;
  const QRectF corpo(0, -s.altura_mm, s.largura_mm, s.altura_mm);
  QLinearGradient gradiente(corpo.topLeft(), corpo.bottomRight());
  gradiente.setColorAt(0, qcor(paleta.COR_CHAPA));
  gradiente.setColorAt(1, qcor(paleta.COR_CHAPA_TOPO));
  addRect(corpo, caneta_fina(qcor(paleta.COR_BORDA_CHAPA)), QBrush(gradiente))->setZValue(Z_CHAPA);

  const QPen grade = caneta_fina(qcor(paleta.COR_GRADE));
  // Both loops start one step in and stop short of the far edge, as the sheet's border already
  // draws the edges: with a step of 100, a side of 1000 gets lines from 100 to 900.
  const double passo = passo_da_grade(s.largura_mm, s.altura_mm);
  // k · passo, not a running sum: one drifts, and stops moving where the step falls below
  // the spacing of doubles.
  for (int k = 1; k <= LINHAS_MAXIMAS_DA_GRADE && k * passo < s.largura_mm; ++k) {
    auto* linha = addLine(k * passo, 0, k * passo, -s.altura_mm, grade);
    linha->setZValue(Z_GRADE);
    // The role is how aplicar_visibilidade and itens_por_papel find an item. The sheet's body and
    // its margin get none here, so no switch hides them.
    dar_papel(*linha, PAPEL_GRADE);
  }
  for (int k = 1; k <= LINHAS_MAXIMAS_DA_GRADE && k * passo < s.altura_mm; ++k) {
    auto* linha = addLine(0, -k * passo, s.largura_mm, -k * passo, grade);
    linha->setZValue(Z_GRADE);
    dar_papel(*linha, PAPEL_GRADE);
  }

  if (s.recuo_util_mm() > 0) {
    const Point o = s.origem_util();
    addRect(retangulo_na_cena(o.x, o.y, s.largura_util_mm(), s.altura_util_mm()),
            caneta_fina(qcor(paleta.COR_MARGEM), Qt::DashLine), Qt::NoBrush)
        ->setZValue(Z_MARGEM);
  }
}

void LayoutScene::desenhar_sobra(const Sobra& sobra) {
  const auto& paleta = canvas_theme::paleta_atual();
  const QPolygonF forma = sobra.eh_irregular()
                              ? poligono_na_cena(sobra.contorno)
                              : QPolygonF(retangulo_na_cena(sobra.x_mm, sobra.y_mm, sobra.largura_mm, sobra.altura_mm));
  // The fill and the hatching are two items of the same shape. Only this one has an outline and
  // the tip; Qt passes over items without a tip, so it also shows through the hatching and the
  // label.
  auto* corpo = addPolygon(forma, caneta_fina(qcor(paleta.COR_SOBRA), Qt::DashLine), qcor(paleta.COR_SOBRA_FUNDO));
  corpo->setZValue(Z_SOBRA);
  dar_papel(*corpo, PAPEL_SOBRA);
  corpo->setToolTip(qtexto(dica_de_sobra(sobra)));
  auto* hachura = addPolygon(forma, Qt::NoPen, QBrush(qcor(paleta.COR_SOBRA_HACHURA), Qt::BDiagPattern));
  hachura->setZValue(Z_SOBRA + 0.1);
  dar_papel(*hachura, PAPEL_SOBRA);

  // Strictly more than one and a half times as tall as wide: 400 × 700 is turned, 400 × 600 is
  // not.
  const bool vertical = sobra.altura_mm > 1.5 * sobra.largura_mm;
  const QString texto = qtexto(vertical ? sobra.descricao() : "SOBRA\n" + sobra.descricao());
  const double longo = std::max(sobra.largura_mm, sobra.altura_mm);
  const double curto = std::min(sobra.largura_mm, sobra.altura_mm);
  // The text is measured unturned. In a vertical leftover its width will run along the height,
  // which is the longer side there.
  const auto tamanho = tamanho_que_cabe(texto, true, 0.8 * longo, 0.6 * curto, piso_de_legibilidade());
  // The shape and its tip stay even when no readable label fits.
  if (!tamanho) return;
  auto* rotulo = texto_em(*this, texto, *tamanho, true, qcor(paleta.COR_SOBRA));
  if (vertical) rotulo->setRotation(-90);
  centrar_em(*rotulo, para_cena(sobra.x_mm + sobra.largura_mm / 2, sobra.y_mm + sobra.altura_mm / 2));
  rotulo->setZValue(Z_ROTULO);
  dar_papel(*rotulo, PAPEL_SOBRA);
}

// addItem gives the item to the scene; the pointer returned is for looking it up and must not be
// deleted while the scene holds it.
PlacementItem* LayoutScene::criar_item(int indice) {
  const Placement& p = layout_dados_.placements[static_cast<std::size_t>(indice)];
  auto* item = new PlacementItem(p, indice, indice_de_cor(p, indice));
  addItem(item);
  return item;
}

QColor LayoutScene::cor_do_rotulo(int cor_indice) {
  // Kept by colour index, not by name: a name missing from the map is drawn in the colour
  // of its own position, and its label must be readable on that fill.
  auto achada = cores_de_rotulo_.find(cor_indice);
  if (achada == cores_de_rotulo_.end())
    achada = cores_de_rotulo_
                 .emplace(cor_indice, qcor(canvas_theme::cor_de_texto_sobre(canvas_theme::cor_da_peca(cor_indice))))
                 .first;
  return achada->second;
}

void LayoutScene::desenhar_rotulo(int indice) {
  const Placement& p = layout_dados_.placements[static_cast<std::size_t>(indice)];
  // A part without a name gets no label at all, not even its measures.
  if (p.part->nome.empty()) return;
  const QString nome = qtexto(p.part->nome);
  const Bounds caixa = p.bounds();
  const double piso = piso_de_legibilidade();
  const auto so_nome = tamanho_que_cabe(nome, true, 0.70 * caixa.width(), 0.35 * caixa.height(), piso);
  if (!so_nome) return;
  // The part's own box at its angle: the placed box carries the position's rounding, and two
  // equal parts would read 680 and 681 for a side of 680.5.
  const Bounds propria = p.part->rotated_bounds(p.angulo_graus);
  const QString bloco =
      nome + "\n" + qtexto(texto_fixo(propria.width(), 0) + " × " + texto_fixo(propria.height(), 0));
  // The zero floor lets the block report its size even when unreadable; the next line applies the
  // real floor.
  const auto com_medida = tamanho_que_cabe(bloco, true, 0.86 * caixa.width(), 0.72 * caixa.height(), 0.0);
  // The block is never set larger than the name alone would be. With a floor of 12, sizes of 40
  // for the name and 30 for the block give the block at 30; a block size of 9 gives the name alone
  // at 40.
  const bool em_bloco = com_medida && std::min(*so_nome, *com_medida) >= piso;
  auto* rotulo = em_bloco ? texto_em(*this, bloco, std::min(*so_nome, *com_medida), true,
                                     cor_do_rotulo(itens_[static_cast<std::size_t>(indice)]->cor_indice()))
                          : texto_em(*this, nome, *so_nome, true,
                                     cor_do_rotulo(itens_[static_cast<std::size_t>(indice)]->cor_indice()));
  // The box centre when it is solid, else a point inside the outline; the interior point
  // of a plate with holes on its middle line lies in its widest solid stretch, often at one
  // side, and a label sized to the whole box would run past the part there.
  const Polygon contorno = p.geometry();
  const Point meio{(caixa.minx + caixa.maxx) / 2, (caixa.miny + caixa.maxy) / 2};
  const Point centro = contains_point(contorno, meio) ? meio : representative_point(contorno);
  centrar_em(*rotulo, para_cena(centro.x, centro.y));
  const QRectF dentro(para_cena(caixa.minx, caixa.maxy), QSizeF(caixa.width(), caixa.height()));
  const QRectF ocupa = rotulo->sceneBoundingRect();
  // Kept inside the part's box; one larger than the box is centred on it.
  auto deslocar = [](double menor, double maior) {
    // The bounds are the shifts that align the label with either side of the box. A label from 70
    // to 110 in a box from 0 to 100 has bounds -70 and -10 and moves by -10. One from 0 to 120 has
    // 0 and -20, which std::clamp does not accept in that order, and moves by their mean, -10, to
    // overhang equally on both sides.
    return menor > maior ? (menor + maior) / 2 : std::clamp(0.0, menor, maior);
  };
  rotulo->moveBy(deslocar(dentro.left() - ocupa.left(), dentro.right() - ocupa.right()),
                 deslocar(dentro.top() - ocupa.top(), dentro.bottom() - ocupa.bottom()));
  rotulo->setZValue(Z_ROTULO);
  dar_papel(*rotulo, PAPEL_ROTULO);
  // Set here as well because atualizar_pecas redraws labels without calling aplicar_visibilidade.
  rotulo->setVisible(mostrar_rotulos_);
  rotulos_[indice].push_back(rotulo);
}

void LayoutScene::remover_rotulos(int indice) {
  auto achados = rotulos_.find(indice);
  // Having no entry is normal: the part has no name, or its label would have been too small.
  if (achados == rotulos_.end()) return;
  for (QGraphicsItem* rotulo : achados->second) {
    // removeItem hands the item back to the caller, which then has to delete it.
    removeItem(rotulo);
    delete rotulo;
  }
  rotulos_.erase(achados);
}

// The pointers still belong to the scene and last until the part's label is redrawn or the scene
// rebuilt.
std::vector<QGraphicsItem*> LayoutScene::rotulos_de(int indice) const {
  auto achados = rotulos_.find(indice);
  return achados == rotulos_.end() ? std::vector<QGraphicsItem*>{} : achados->second;
}

void LayoutScene::desenhar_cotas() {
  const auto& paleta = canvas_theme::paleta_atual();
  const Sheet& s = *layout_dados_.sheet;
  const double maior = std::max(s.largura_mm, s.altura_mm);
  // The distances follow the longer side, so the dimensions look alike on any sheet. For 3000 mm
  // the lines stand 66 away, their end ticks reach 23.1 to either side, and the text is 54 points.
  const double d = 0.022 * maior;
  const double t = 0.35 * d;
  const QPen caneta = caneta_fina(qcor(paleta.COR_COTA));
  auto linha = [&](double x0, double y0, double x1, double y1) {
    auto* item = addLine(x0, y0, x1, y1, caneta);
    item->setZValue(Z_COTA);
    dar_papel(*item, PAPEL_COTA);
  };
  // Scene coordinates: the bottom edge is y = 0, the left edge x = 0.
  linha(0, d, s.largura_mm, d);
  linha(0, d - t, 0, d + t);
  linha(s.largura_mm, d - t, s.largura_mm, d + t);
  linha(-d, 0, -d, -s.altura_mm);
  linha(-d - t, 0, -d + t, 0);
  linha(-d - t, -s.altura_mm, -d + t, -s.altura_mm);

  const double pontos = 0.018 * maior;
  const QColor cor = qcor(paleta.COR_COTA_TEXTO);
  auto* largura = texto_em(*this, qtexto(texto_curto(s.largura_mm) + " mm"), pontos, false, cor);
  const QRectF lb = largura->sceneBoundingRect();
  largura->setPos(s.largura_mm / 2 - lb.width() / 2, d + 0.5 * t);
  auto* altura = texto_em(*this, qtexto(texto_curto(s.altura_mm) + " mm"), pontos, false, cor);
  altura->setRotation(-90);
  // Read after the turn, when the width of the scene box is the height of the text. With 60 here
  // on a 3000 mm sheet, the centre goes to x = -107.55 and the near edge to -77.55, clear of the
  // line at -66.
  const double espessura = altura->sceneBoundingRect().width();
  centrar_em(*altura, QPointF(-d - 0.5 * t - espessura / 2, -s.altura_mm / 2));
  for (auto* numero : {largura, altura}) {
    numero->setZValue(Z_COTA);
    dar_papel(*numero, PAPEL_COTA);
  }
}

void LayoutScene::aplicar_visibilidade() {
  const std::pair<const char*, bool> camadas[] = {{PAPEL_ROTULO, mostrar_rotulos_},
                                                  {PAPEL_COTA, mostrar_cotas_},
                                                  {PAPEL_GRADE, mostrar_grade_},
                                                  {PAPEL_SOBRA, mostrar_sobras_},
                                                  {PAPEL_PERCURSO, mostrar_percurso_}};
  for (QGraphicsItem* item : items()) {
    const QString papel = item->data(PAPEL).toString();
    // Items without a role keep whatever visibility they have.
    if (papel.isEmpty()) continue;
    for (const auto& [nome, visivel] : camadas)
      if (papel == QLatin1String(nome) && item->isVisible() != visivel) item->setVisible(visivel);
  }
}

void LayoutScene::alternar_rotulos(bool visivel) {
  // The flag is kept, not just applied, so that later rebuilds and redrawn labels respect it.
  mostrar_rotulos_ = visivel;
  aplicar_visibilidade();
}

void LayoutScene::alternar_cotas(bool visivel) {
  mostrar_cotas_ = visivel;
  aplicar_visibilidade();
}

void LayoutScene::alternar_grade(bool visivel) {
  mostrar_grade_ = visivel;
  aplicar_visibilidade();
}

void LayoutScene::alternar_sobras(bool visivel) {
  // Leftovers are drawn even while hidden, so showing them again needs no redraw.
  mostrar_sobras_ = visivel;
  aplicar_visibilidade();
}

void LayoutScene::definir_sobras(std::vector<Sobra> sobras) {
  sobras_ = std::move(sobras);
  // The list is gathered before anything is deleted. The fill, hatching and label share the role
  // and none is the child of another, so deleting one leaves the other pointers in the list valid.
  for (QGraphicsItem* item : itens_por_papel(PAPEL_SOBRA)) {
    removeItem(item);
    delete item;
  }
  for (const Sobra& sobra : sobras_) desenhar_sobra(sobra);
  // The fresh items are visible by default and must follow the current switch.
  aplicar_visibilidade();
}

QList<QGraphicsItem*> LayoutScene::itens_por_papel(const char* papel) const {
  QList<QGraphicsItem*> achados;
  for (QGraphicsItem* item : items())
    if (item->data(PAPEL).toString() == QLatin1String(papel)) achados.append(item);
  return achados;
}

QList<QGraphicsItem*> LayoutScene::itens_visiveis(const char* papel) const {
  QList<QGraphicsItem*> achados;
  for (QGraphicsItem* item : itens_por_papel(papel))
    if (item->isVisible()) achados.append(item);
  return achados;
}

// No argument means every part, while an empty list means none. It refreshes existing items in
// place and cannot add or drop any; a changed number of placements needs redesenhar.
void LayoutScene::atualizar_pecas(std::optional<std::vector<int>> indices) {
  atualizando_ = true;
  std::vector<int> alvo;
  if (indices) alvo = *indices;
  else
    for (int i = 0; i < static_cast<int>(itens_.size()); ++i) alvo.push_back(i);
  for (int i : alvo) {
    // Checked against both lists, because the placements may already differ in number from the
    // items drawn.
    if (i < 0 || i >= static_cast<int>(itens_.size()) || i >= static_cast<int>(layout_dados_.placements.size()))
      continue;
    itens_[static_cast<std::size_t>(i)]->sincronizar(layout_dados_.placements[static_cast<std::size_t>(i)]);
    // The old label goes first, since desenhar_rotulo appends and would leave two labels on the
    // part.
    remover_rotulos(i);
    desenhar_rotulo(i);
  }
  atualizando_ = false;
  // Drag data taken before the parts were brought up to date is discarded, as in a full rebuild.
  arrasto_.reset();
}

}  // namespace ravelin
