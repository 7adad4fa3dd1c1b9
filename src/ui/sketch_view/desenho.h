#pragma once
// The sketch dialog: a standard shape from typed measures, a live drawing with its
// dimensions, and each part sent to the project at once while the window stays open. The
// shapes, their modes and their fields are the data of FORMAS; the dialog builds its fields
// from it and the preview draws whatever polygon it is given.
#include <QDialog>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/part.h"

class QAbstractSpinBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace ravelin {

// One measure field.
struct CampoMedida {
  std::string chave;  // key of the value handed to the builder
  std::string rotulo;
  double padrao;
  double minimo;
  double maximo;
  bool inteiro = false;
  std::string sufixo = " mm";  // none when empty
  double passo = 10.0;
};

// Field values by key.
using ValoresDeMedida = std::map<std::string, double, std::less<>>;

// One way of defining a shape; construir may raise the error family.
struct ModoForma {
  std::string rotulo;
  std::function<Polygon(const ValoresDeMedida&)> construir;
  std::vector<CampoMedida> campos;
  std::string dica = "";
};

struct FormaSketch {
  std::string chave;
  std::string rotulo;
  std::vector<ModoForma> modos;
  std::string dica = "";
  std::string rotulo_modo = "Definir por";
  bool multimodo() const { return modos.size() > 1; }
};

// The eleven shapes in menu order.
extern const std::vector<FormaSketch> FORMAS;

inline constexpr double _PASSOS_GRADE_MM[] = {1, 2, 5, 10, 20, 25, 50, 100, 200, 500, 1000};
inline constexpr int _GRADE_MINIMA_PX = 22;

// Draws a polygon centred and scaled into the widget less the margin, over a millimetre
// grid, with its width and height dimensioned.
class PreviaDesenho : public QWidget {
  Q_OBJECT
 public:
  explicit PreviaDesenho(QWidget* parent = nullptr);

  // Keeps the polygon (or none) and repaints.
  void mostrar(std::optional<Polygon> poligono);
  const std::optional<Polygon>& poligono() const { return poligono_; }
  // Millimetres to pixels at the current size; 0 when there is nothing to draw.
  double escala() const;
  // The grid step at the current scale.
  double passo_da_grade() const;

 protected:
  void paintEvent(QPaintEvent* evento) override;

 private:
  void pintar(QPaintEvent* evento);

  std::optional<Polygon> poligono_;
};

class SketchDialog : public QDialog {
  Q_OBJECT
 public:
  explicit SketchDialog(QWidget* parent = nullptr);

 signals:
  // One new part per successful press of "Adicionar ao projeto".
  void peca_criada(ravelin::PartPtr peca);

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  const FormaSketch& forma_atual() const;
  const ModoForma& modo_atual() const;
  void aplicar_tipo();
  void aplicar_forma();
  void ajustar_coluna();
  void reconstruir_campos(bool manter_valores);
  ValoresDeMedida valores() const;
  std::optional<Polygon> construir_poligono();
  void atualizar_previa();
  void enviar();
  void mostrar_no_rodape(const std::string& texto);
  // Runs a slot body: a failure goes to the footer (an unexpected one is logged too).
  template <class F>
  void protegido(F&& corpo);

  QWidget* esquerda_ = nullptr;
  QWidget* coluna_ = nullptr;  // the scroll area holding esquerda_
  QComboBox* forma_ = nullptr;
  QLabel* rotulo_modo_ = nullptr;
  QComboBox* modo_ = nullptr;
  QLineEdit* nome_ = nullptr;
  QSpinBox* quantidade_ = nullptr;
  QComboBox* tipo_ = nullptr;
  QDoubleSpinBox* profundidade_ = nullptr;
  QComboBox* rotacao_ = nullptr;
  QFormLayout* form_peca_ = nullptr;
  QGroupBox* grupo_medidas_ = nullptr;
  QFormLayout* form_medidas_ = nullptr;
  QListWidget* enviadas_ = nullptr;
  PreviaDesenho* previa_ = nullptr;
  QLabel* rodape_ = nullptr;

  std::vector<std::pair<std::string, QAbstractSpinBox*>> campos_;  // in mode order
  std::optional<std::string> ultima_recusa_;
  int contador_ = 0;  // automatic names, shared by every shape
};

}  // namespace ravelin
