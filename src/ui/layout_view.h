#pragma once
// One sheet of a nesting result on screen, for the operator to check and correct before
// cutting: the scene draws the sheet, its remnants, the parts with their labels and the
// dimensions in layers by Z value and role, and performs every manual edit through the
// layout editor; the view zooms, pans, takes drops from the parts list and turns keys and
// its context menu into those edits.
//
// Coordinates: the layout works in millimetres with Y up; a layout point (x, y) is the scene
// point (x, −y). The scene is never mirrored, so text and cursor stay upright.
#include <QFont>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QUndoStack>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/alignment.h"
#include "core/layout.h"
#include "exporters/toolpath.h"
#include "nesting/sobra.h"
#include "services/layout_editor.h"

class QAction;
class QGraphicsSimpleTextItem;
class QMenu;
class QPushButton;

namespace ravelin {

inline constexpr double PASSO_GRADE_MM = 100.0;
// Lines of the grid a side at most: past them its step grows ten times.
inline constexpr int LINHAS_MAXIMAS_DA_GRADE = 200;
inline constexpr double REFERENCIA_FONTE = 20.0;
inline constexpr double Z_CHAPA = -7.0;
inline constexpr double Z_GRADE = -5.0;
inline constexpr double Z_MARGEM = -4.0;
inline constexpr double Z_SOBRA = -1.0;
inline constexpr double Z_PECA = 0.0;
inline constexpr double Z_GRAVACAO = 1.0;
inline constexpr double Z_PERCURSO = 2.0;
inline constexpr double Z_COTA = 5.0;
inline constexpr double Z_ROTULO = 10.0;
inline constexpr double Z_GUIA = 20.0;

// Item data key of an item's role; items without a role are never hidden by the toggles.
inline constexpr int PAPEL = 0;
inline constexpr char PAPEL_ROTULO[] = "rotulo";
inline constexpr char PAPEL_COTA[] = "cota";
inline constexpr char PAPEL_SOBRA[] = "sobra";
inline constexpr char PAPEL_GUIA[] = "guia";
inline constexpr char PAPEL_GRADE[] = "grade";
inline constexpr char PAPEL_PERCURSO[] = "percurso";

inline constexpr double TOLERANCIA_ALINHAMENTO_PX = 8.0;
inline constexpr double PASSO_MOVIMENTO_MM = 1.0;
inline constexpr double PASSO_MOVIMENTO_LARGO_MM = 10.0;
inline constexpr double PASSO_ROTACAO_FINO_GRAUS = 5.0;

// Tool-path layer: stroke widths in screen pixels.
inline constexpr double LARGURA_CORTE_PX = 1.6;
inline constexpr double LARGURA_LEAD_PX = 2.4;
inline constexpr double LARGURA_RAPIDO_PX = 1.0;
inline constexpr double LARGURA_ABA_PX = 3.4;
inline constexpr double LARGURA_PERFURACAO_PX = 6.0;

inline constexpr double ZOOM_MINIMO = 0.4;
inline constexpr double ZOOM_MAXIMO = 80.0;

QPointF para_cena(double x_mm, double y_mm);

// Whether Alt is held now: a drag step carries no mouse event to read it from. Tests
// replace it; an empty function puts the keyboard reading back. Returns the one replaced.
using LerAlt = std::function<bool()>;
LerAlt definir_leitura_de_alt(LerAlt leitura);
bool alt_pressionado();

// Shows the context menu at a global point and gives the chosen entry (null for none).
// Tests replace it to choose without a nested event loop; an empty function restores exec.
using ExibirMenu = std::function<QAction*(QMenu& menu, const QPoint& global)>;
ExibirMenu definir_exibir_menu(ExibirMenu exibir);

class LayoutScene;

// Walks along a polyline in layout millimetres. Segments of 1e-12 mm or less are skipped.
double comprimento_do_perfil(const std::vector<Point>& pontos);
// How far from the first point lies the point of the polyline nearest to (x, y); the first
// segment wins a tie; 0 without segments.
double distancia_no_perfil(const std::vector<Point>& pontos, double x_mm, double y_mm);
// The point at that distance and the unit direction of its segment; past the end, the last
// point and direction; absent without segments.
std::optional<std::pair<Point, Point>> _ponto_ao_longo(const std::vector<Point>& pontos, double distancia_mm);
// The polyline cut at the tab boundaries, each piece marked cutting or not. A tab running
// past the end goes on from the first point, as the machine leaves it.
struct TrechoDoPerfil {
  std::vector<Point> pontos;
  bool corta = true;
};
std::vector<TrechoDoPerfil> _trechos_do_perfil(const std::vector<Point>& pontos, const std::vector<Aba>& abas);

// One placed part. Its path is built once per synchronisation from the placement's cached
// outline; hover, selection and problem marking change only brush and pen.
class PlacementItem : public QGraphicsPathItem {
 public:
  enum { Type = UserType + 1 };
  static constexpr double CLAREIO_SOB_O_MOUSE = 0.05;
  static constexpr Qt::BrushStyle TEXTURA_INVALIDA = Qt::DiagCrossPattern;

  PlacementItem(Placement placement, int indice, int cor_indice = 0);

  int type() const override { return Type; }
  QPainterPath shape() const override;

  const Placement& placement() const { return placement_; }
  int indice() const { return indice_; }
  int cor_indice() const { return cor_indice_; }
  bool sob_o_mouse() const { return hover_; }
  bool invalida() const { return invalida_; }
  QColor cor_base() const { return cor_base_; }
  QColor cor_contorno() const { return cor_contorno_; }

  void sincronizar(const Placement& placement);
  Point posicao_layout() const { return pos_para_layout(pos()); }
  Point pos_para_layout(QPointF pos) const;
  QPointF layout_para_pos(double x_mm, double y_mm) const;
  Bounds caixa_layout(std::optional<QPointF> pos = std::nullopt) const;
  // contorno absent: the palette's outline of the fill.
  void marcar(const QColor& cor, std::optional<QColor> contorno = std::nullopt, bool invalida = false);

 protected:
  void paint(QPainter* pintor, const QStyleOptionGraphicsItem* opcao, QWidget* widget) override;
  QVariant itemChange(GraphicsItemChange mudanca, const QVariant& valor) override;
  void hoverEnterEvent(QGraphicsSceneHoverEvent* evento) override;
  void hoverLeaveEvent(QGraphicsSceneHoverEvent* evento) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* evento) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* evento) override;
  void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* evento) override;

 private:
  void atualizar_aparencia();
  void montar_dica();

  Placement placement_;
  // A part of many rings has its outline stroked ring group by ring group as well: a wide
  // pen (selected, under the mouse) over one path of thousands of holes takes the raster
  // engine most of a second.
  std::vector<QPainterPath> grupos_de_aneis_;
  int indice_;
  int cor_indice_;
  Point origem_{};
  QColor cor_base_;
  QColor cor_contorno_;
  bool hover_ = false;
  bool invalida_ = false;
};

// A holding tab of an outer contour that the operator slides along its profile; the release
// hands the new start to the scene, which stores it on the placement and redraws the layer.
class AbaItem : public QGraphicsPathItem {
 public:
  enum { Type = UserType + 2 };
  static constexpr double LARGURA_PX = 7.0;
  static constexpr double PEGA_MM = 10.0;

  // perfil: the compensated outer contour without its leads, in travel order; colocacao: the
  // placement it belongs to, its index in the layout (the name and instance are for people).
  AbaItem(std::vector<Point> perfil, int indice, double inicio_mm, double comprimento_mm, std::string peca,
          int instancia, int colocacao);

  int type() const override { return Type; }
  int indice() const { return indice_; }
  double inicio_mm() const { return inicio_mm_; }
  double comprimento_mm() const { return comprimento_mm_; }
  const std::string& peca() const { return peca_; }
  int instancia() const { return instancia_; }
  int colocacao() const { return colocacao_; }
  double comprimento_do_perfil_mm() const { return comprimento_perfil_; }
  bool arrastando() const { return arrastando_; }

  QPainterPath shape() const override;
  QRectF boundingRect() const override;

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* evento) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* evento) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* evento) override;

 private:
  void definir_inicio(double inicio_mm);
  void atualizar_caneta();
  double distancia_sob(QPointF ponto_da_cena) const;

  std::vector<Point> perfil_;
  double comprimento_perfil_;
  int indice_;
  double inicio_mm_;
  double comprimento_mm_;
  std::string peca_;
  int instancia_;
  int colocacao_;
  bool arrastando_ = false;
  double pega_ = 0.0;
  QPainterPath area_;
};

// A stroke kind of the tool-path layer as drawn: its pen, the Z it stands for (rapid 1.6 to
// pierce 2.0, painted in that order) and its path over the whole sheet.
struct TracoDoPercurso {
  QPen caneta;
  double z = 0.0;
  QPainterPath caminho;
};

// A routine that gives the sheet's cutting program, or nothing; drawn by the tool-path layer.
using FonteDePercurso = std::function<std::optional<ToolPath>(const Layout&)>;

struct OpcoesDaCena {
  std::optional<LayoutEditor> editor = std::nullopt;
  // Part name to colour index; empty: the names on the sheet, sorted, numbered from 0.
  std::map<std::string, int> cores = {};
  std::vector<Sobra> sobras = {};
  double folga_mm = 0.0;
  FonteDePercurso percurso = {};
};

// A row of the colour legend: name, "#rrggbb" swatch, number of placements.
using ItemDaLegenda = std::tuple<std::string, std::string, int>;
// A row of the tool-path legend: label, "#rrggbb", dashed.
using ItemDaLegendaDePercurso = std::tuple<std::string, std::string, bool>;

class LayoutScene : public QGraphicsScene {
  Q_OBJECT
 public:
  // The layout is the caller's own and must outlive the scene: every edit changes its list.
  explicit LayoutScene(Layout& layout, OpcoesDaCena opcoes = {}, QObject* parent = nullptr);
  ~LayoutScene() override;

  Layout& layout_dados() { return layout_dados_; }
  const Layout& layout_dados() const { return layout_dados_; }
  double folga_mm() const { return folga_mm_; }
  const std::vector<PlacementItem*>& itens() const { return itens_; }
  const std::vector<Sobra>& sobras() const { return sobras_; }
  int indice_de_cor(const Placement& placement, int indice) const;

  // --- drawing ---
  void redesenhar();
  void atualizar_pecas(std::optional<std::vector<int>> indices = std::nullopt);
  void alternar_rotulos(bool visivel);
  void alternar_cotas(bool visivel);
  void alternar_grade(bool visivel);
  void alternar_sobras(bool visivel);
  void definir_sobras(std::vector<Sobra> sobras);
  QList<QGraphicsItem*> itens_por_papel(const char* papel) const;
  QList<QGraphicsItem*> itens_visiveis(const char* papel) const;
  // The label items of a placement (empty when it has none).
  std::vector<QGraphicsItem*> rotulos_de(int indice) const;
  bool camada_de_percurso() const { return mostrar_percurso_; }
  // The tool-path layer: its own toggle and redraws; the owner calls atualizar_percurso after
  // every manual edit and machine or kerf change.
  void alternar_percurso(bool visivel);
  void atualizar_percurso();
  void definir_percurso(FonteDePercurso percurso);
  const std::string& resumo_do_percurso() const { return resumo_percurso_; }
  bool percurso_tem_abas() const { return percurso_tem_abas_; }
  std::vector<AbaItem*> itens_de_aba() const;
  std::vector<TracoDoPercurso> tracos_do_percurso() const;

  // --- editing ---
  void ligar_desfazer(QUndoStack* pilha);
  QUndoStack* pilha_de_desfazer() const { return pilha_; }
  void alternar_alinhamento(bool ativo);
  bool alinhamento_ativo() const { return magneto_; }
  QPointF ajustar_arrasto(PlacementItem& item, QPointF pos);
  double tolerancia_alinhamento_mm() const;
  void selecionar(int indice);
  void selecionar_varias(const std::vector<int>& indices);
  std::vector<int> indices_selecionados() const;
  double passo_de_rotacao() const;
  bool girar_selecionada(std::optional<double> incremento = std::nullopt);
  bool mover_selecionadas(double dx_mm, double dy_mm);
  bool encaixar_selecionada();
  // A tab belongs to a placement (its index in the layout), never to a name: two parts may
  // share one.
  bool mover_aba(int colocacao, int indice, double inicio_mm);
  bool abas_no_automatico(int colocacao);
  // The placement of that index, or null.
  const Placement* placement_de(int colocacao) const;
  bool adicionar_peca(const PartPtr& part, double x_mm, double y_mm, std::optional<int> instancia = std::nullopt,
                      bool centralizar = true);
  std::optional<Placement> remover_selecionada();
  std::vector<Placement> remover_selecionadas();
  std::vector<std::string> destacar_problemas();
  std::string resumo() const;
  std::vector<ItemDaLegenda> itens_da_legenda() const;
  std::vector<ItemDaLegendaDePercurso> itens_da_legenda_de_percurso() const;
  // The guides of the drag in progress.
  const std::vector<QGraphicsItem*>& guias() const { return guias_; }

  // Runs an edit at an event boundary: an error of the system's own goes out as a refusal,
  // anything else is logged and the items are brought back in line with the layout.
  void proteger(const std::function<void()>& corpo) noexcept;
  // Emits peca_duplo_clique once the current handler has returned.
  void pedir_duplo_clique(int indice);

 signals:
  void layout_alterado();
  void peca_selecionada(int indice);
  void peca_duplo_clique(int indice);
  void contorno_pedido(int indice);
  void movimento_recusado(const QString& motivo);
  void peca_solta(int linha, double x_mm, double y_mm);

 protected:
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* evento) override;

 private:
  // drawing
  void desenhar_chapa();
  void desenhar_sobra(const Sobra& sobra);
  PlacementItem* criar_item(int indice);
  void desenhar_rotulo(int indice);
  void remover_rotulos(int indice);
  void desenhar_cotas();
  // The tool-path layer draws over the parts; without a source nothing is drawn.
  void desenhar_percurso();
  void remover_percurso();
  std::optional<ToolPath> percurso_atual() const;
  void aplicar_visibilidade();
  QColor cor_do_rotulo(int cor_indice);
  double piso_de_legibilidade() const;

  // editing
  void _registrando(const QString& texto, const std::function<void()>& edicao);
  void _repor(std::vector<Placement> placements);
  void ao_mudar_selecao();
  void limpar_guias();
  void desenhar_guias(const Alinhamento& alinhamento);
  void esquecer_arrasto();
  Point resolver_passo(Point pedido);
  std::string frase_de_recusa(const std::vector<int>& indices) const;
  bool mover_para(const PosicoesDoGrupo& destinos);
  PlacementItem* selecionada() const;

  Layout& layout_dados_;
  LayoutEditor editor_;
  double folga_mm_;
  std::vector<PlacementItem*> itens_;
  bool magneto_ = true;
  std::vector<QGraphicsItem*> guias_;
  std::optional<Alinhamento> ultimo_alinhamento_;
  struct Arrasto {
    PosicoesDoGrupo grupo;
    int referencia = -1;
    Point ultimo{};
    std::optional<std::pair<std::tuple<double, double, bool, bool>, Point>> cache;
  };
  std::optional<Arrasto> arrasto_;
  std::map<std::string, int> cores_;
  std::vector<Sobra> sobras_;
  FonteDePercurso percurso_;
  std::string resumo_percurso_;
  bool percurso_tem_abas_ = false;
  bool mostrar_percurso_ = true;
  // Parent of every item of the layer, at its Z: the layer comes and goes as one item, for
  // the scene searches its whole top-level list for each top-level item removed.
  QGraphicsItem* camada_percurso_ = nullptr;
  // Tab items taken off the scene wait here until the event that replaced them has returned.
  std::vector<std::unique_ptr<AbaItem>> abas_soltas_;
  bool mostrar_rotulos_ = true;
  bool mostrar_cotas_ = true;
  bool mostrar_grade_ = true;
  bool mostrar_sobras_ = true;
  bool reconstruindo_ = false;
  bool atualizando_ = false;
  std::map<int, std::vector<QGraphicsItem*>> rotulos_;
  std::map<int, QColor> cores_de_rotulo_;
  QPointer<QUndoStack> pilha_;
};

// A floating caption over the drawing; its panel look comes from the style sheet.
class Etiqueta : public QLabel {
  Q_OBJECT
 public:
  explicit Etiqueta(QWidget* parent);
};

// The amber banner that says why a manual edit was refused, for DURACAO_MS after the latest.
class AvisoDeRecusa : public QLabel {
  Q_OBJECT
 public:
  static constexpr int DURACAO_MS = 6000;
  explicit AvisoDeRecusa(QWidget* parent);
  void mostrar(const QString& motivo);
  QTimer& timer() { return timer_; }

 signals:
  void texto_mudou();

 private:
  QTimer timer_;
};

class LayoutView : public QGraphicsView {
  Q_OBJECT
 public:
  // Where the legend stands: beside the drawing (left), under it, or folded into the button
  // "Legenda" whose tip shows it, when either place would shrink the whole sheet too much.
  // Never over the drawing, so it hides no part and takes no press meant for one.
  enum class LugarDaLegenda { NENHUM, ESQUERDA, EMBAIXO, RECOLHIDA };
  // The whole sheet keeps at least this share of the scale it would have without the legend.
  static constexpr double ESCALA_MINIMA_COM_LEGENDA = 0.75;

  explicit LayoutView(LayoutScene* cena, QWidget* parent = nullptr);

  LayoutScene* cena() const { return cena_; }
  void aplicar_tema();
  void atualizar_informacoes();
  void ajustar();
  double escala_de_ajuste() const { return escala_ajuste_; }
  // The zoom as a multiple of the fit scale.
  double zoom() const;
  // The sheet is fitted again whenever the view changes size: true until the operator zooms,
  // and again after a fit (F, the button, the menu).
  bool segue_o_tamanho() const;
  using Entradas = std::vector<std::pair<QAction*, std::function<void()>>>;
  // The menu with each entry's routine; the menu owns the actions.
  std::pair<std::unique_ptr<QMenu>, Entradas> montar_menu_de_contexto();

  Etiqueta* badge() const { return badge_; }
  Etiqueta* legenda() const { return legenda_; }
  QPushButton* botao_ajustar() const { return botao_ajustar_; }
  QPushButton* botao_legenda() const { return botao_legenda_; }
  LugarDaLegenda lugar_da_legenda() const { return lugar_da_legenda_; }
  AvisoDeRecusa* aviso() const { return aviso_; }

 protected:
  void showEvent(QShowEvent* evento) override;
  void resizeEvent(QResizeEvent* evento) override;
  void wheelEvent(QWheelEvent* evento) override;
  void mousePressEvent(QMouseEvent* evento) override;
  void mouseMoveEvent(QMouseEvent* evento) override;
  void mouseReleaseEvent(QMouseEvent* evento) override;
  void dragEnterEvent(QDragEnterEvent* evento) override;
  void dragMoveEvent(QDragMoveEvent* evento) override;
  void dropEvent(QDropEvent* evento) override;
  void contextMenuEvent(QContextMenuEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;

 private:
  void _zoom(double fator);
  void arrumar_legenda();
  // Lays out the summary and the buttons in the band over the drawing, as wide as the view,
  // and returns the band's height (the drawing starts under it).
  int arrumar_faixa_de_cima(int largura, bool com_botao_da_legenda);
  void posicionar_flutuantes();

  LayoutScene* cena_;
  double escala_ajuste_ = 1.0;
  // The view's transform right after the last fit (none yet: the identity it starts with).
  QTransform transformacao_do_ajuste_;
  std::optional<QPoint> origem_pan_;
  Etiqueta* badge_;
  Etiqueta* legenda_;
  QPushButton* botao_ajustar_;
  QPushButton* botao_legenda_;
  AvisoDeRecusa* aviso_;
  std::vector<ItemDaLegenda> pecas_da_legenda_;
  std::vector<ItemDaLegendaDePercurso> percurso_da_legenda_;
  // The legend's text and size at one to four columns, measured once for its entries and
  // fonts: laying rich text out is what a resize or a tab shown would otherwise repeat.
  struct MedidasDaLegenda {
    std::vector<ItemDaLegenda> pecas;
    std::vector<ItemDaLegendaDePercurso> percurso;
    QFont fonte_da_vista, fonte_da_legenda;
    std::vector<std::pair<QString, QSize>> por_colunas;
  };
  std::optional<MedidasDaLegenda> medidas_;
  const std::vector<std::pair<QString, QSize>>& medidas_da_legenda();
  LugarDaLegenda lugar_da_legenda_ = LugarDaLegenda::NENHUM;
  // The summary's top within its band: beside the buttons, or under them in a narrow view.
  int topo_do_resumo_ = 0;
  bool arrumando_ = false;
  bool arrumar_ao_mostrar_ = false;  // the texts changed while the view was off screen
};

// A scene with the default editor and no gap, the view over it, and the scene's
// layout_alterado connected to ao_alterar when given.
std::pair<LayoutView*, LayoutScene*> criar_visualizacao(Layout& layout, std::function<void()> ao_alterar = {},
                                                        std::map<std::string, int> cores = {},
                                                        std::vector<Sobra> sobras = {},
                                                        FonteDePercurso percurso = {});

}  // namespace ravelin
