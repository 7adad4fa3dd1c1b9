#pragma once
// The contour editor: a board where the operator clicks a new outline over the faint current
// one (snapped to a millimetre grid), or marks corners of the current outline to round,
// chamfer or notch; the editor around it applies the result as a new part, and the dialog
// holds the editor with its closing buttons.
#include <QDialog>
#include <QRectF>
#include <QWidget>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/part.h"

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;
class QSpinBox;

namespace ravelin {

inline constexpr int _LADOS_CURVA_EDITOR = 72;
inline constexpr int _RAIO_ALCA_PX = 5;
// Clicks that complete each drawing tool; 0 means unbounded (one vertex per click).
inline constexpr std::array<std::pair<std::string_view, int>, 4> _CLIQUES_POR_FERRAMENTA{
    {{"poligono", 0}, {"retangulo", 2}, {"circulo", 2}, {"elipse", 2}}};
inline constexpr std::string_view MODO_DESENHO = "desenho";
inline constexpr std::string_view MODO_CANTOS = "cantos";

// The 72 points of an ellipse (a circle when both semi-axes are equal), counter-clockwise
// from the +X side.
Contour _oval(double cx, double cy, double rx, double ry);
// The outline the clicks of a tool resolve to; empty while incomplete or degenerate.
Contour _resolver_cliques(std::string_view ferramenta, const std::vector<Point>& pontos);
// The nearest whole multiple of the step, an exact half to the even one; step 0 keeps v.
double _grudar(double v, double passo);

class _LousaContorno : public QWidget {
  Q_OBJECT
 public:
  explicit _LousaContorno(QWidget* parent = nullptr);

  // A null reference means none; the frame is least X, least Y, greatest X, greatest Y.
  void definir(const Polygon& referencia, const Bounds& moldura, double passo);
  void definir_modo(std::string_view modo);
  const std::string& modo() const { return modo_; }
  std::vector<int> cantos_selecionados() const;
  void selecionar_todos_os_cantos(bool marcar = true);
  void definir_passo(double passo);
  double passo() const { return passo_; }
  // An unrecognised key is ignored.
  void definir_ferramenta(std::string_view chave);
  const std::string& ferramenta() const { return ferramenta_; }
  Contour pontos() const;
  void desfazer();
  void limpar();

  const std::vector<Point>& cliques() const { return cliques_; }
  const std::vector<Point>& cantos() const { return cantos_; }
  const Bounds& moldura() const { return moldura_; }
  const std::optional<Point>& cursor() const { return cursor_; }

  // Board pixels and millimetres, both ways, and the snap of a millimetre point.
  QPointF para_tela(Point p) const;
  Point para_mm(QPointF tela) const;
  Point grudar(Point p) const;
  // Where the cursor dimension is drawn; empty when none is drawn.
  QRectF caixa_da_cota() const;

 signals:
  void mudou();
  void cursor_em(double x_mm, double y_mm, double distancia_mm);
  void cursor_fora();

 protected:
  void paintEvent(QPaintEvent* evento) override;
  void mousePressEvent(QMouseEvent* evento) override;
  void mouseMoveEvent(QMouseEvent* evento) override;
  void leaveEvent(QEvent* evento) override;

 private:
  struct Mapa {
    double escala, esquerda, topo;
  };
  Mapa mapa() const;
  QString texto_da_cota() const;
  void pressionar(QMouseEvent& evento);
  void mover(QPointF posicao);
  void alternar_canto_em(QPointF posicao);
  void pintar_grade(QPainter& pintor) const;
  void pintar_previa(QPainter& pintor) const;
  void pintar_cota(QPainter& pintor) const;
  void atualizar();

  Polygon referencia_;
  std::vector<Point> cliques_;
  std::string ferramenta_{"poligono"};
  Bounds moldura_{0, 0, 500, 500};
  double passo_ = 5.0;
  std::optional<Point> cursor_;
  std::string modo_{MODO_DESENHO};
  std::vector<Point> cantos_;
  std::set<int> selecao_;
};

class EditorContornoPeca : public QWidget {
  Q_OBJECT
 public:
  explicit EditorContornoPeca(QWidget* parent = nullptr);

  void carregar(const PartPtr& part);
  bool pode_aplicar() const;
  // The new part, or null when nothing was applied (the footer says why).
  PartPtr aplicar();

  const PartPtr& peca() const { return part_; }
  _LousaContorno& lousa() const { return *lousa_; }
  QLabel& titulo() const { return *titulo_; }
  QLabel& leitura() const { return *leitura_; }
  QLabel& rodape() const { return *rodape_; }

 signals:
  void aplicado(ravelin::PartPtr antes, ravelin::PartPtr nova);
  void estado_mudou();

 private:
  void mudar_ferramenta();
  void atualizar_rotulos_do_tratamento();
  void mudar_estado();
  void aplicar_cantos(bool todos);
  void mostrar_cursor(double x_mm, double y_mm, double distancia_mm);
  void mostrar_cursor_fora();
  PartPtr part_;
  QLabel* titulo_ = nullptr;
  QComboBox* ferramentas_ = nullptr;
  QSpinBox* grade_ = nullptr;
  QLabel* leitura_ = nullptr;
  _LousaContorno* lousa_ = nullptr;
  QGroupBox* painel_cantos_ = nullptr;
  QFormLayout* form_cantos_ = nullptr;
  QComboBox* tratamento_ = nullptr;
  QLabel* rotulo_medida_ = nullptr;
  QDoubleSpinBox* medida_ = nullptr;
  QDoubleSpinBox* profundidade_ = nullptr;
  QLabel* rodape_ = nullptr;
  QPushButton* desfazer_ = nullptr;
  QPushButton* limpar_ = nullptr;
};

class EditorContornoDialog : public QDialog {
  Q_OBJECT
 public:
  EditorContornoDialog(QWidget* parent, const PartPtr& part);

  EditorContornoPeca& editor() const { return *editor_; }

 signals:
  void aplicado(ravelin::PartPtr antes, ravelin::PartPtr nova);

 private:
  void ok();
  void ajustar_minimo();

  EditorContornoPeca* editor_ = nullptr;
  QPushButton* aplicar_ = nullptr;
};

}  // namespace ravelin
