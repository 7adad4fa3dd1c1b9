#pragma once
// The small catalogue forms: a part, a stock sheet, a material, a machine, and the picker of
// a stored project. None calls a service: each is built with the records it shows and hands back new
// records, or the chosen identifier, through an accessor read after OK; the caller stores.
#include <QDialog>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/material.h"
#include "core/parametros.h"
#include "core/part.h"
#include "core/sheet.h"
#include "core/sheet_standards.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace ravelin {

struct ResumoDeProjeto;

// A rectangular part made or edited by its size, or any part edited but for its outline.
class PecaDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PecaDialog(QWidget* parent = nullptr, PartPtr part = nullptr);

  // The part as the fields stand; read after the dialog was accepted.
  PartPtr peca() const;

 private:
  void confirmar();
  void mostrar_profundidade();

  PartPtr part_;
  bool irregular_ = false;
  QFormLayout* form_ = nullptr;
  QLineEdit* nome_ = nullptr;
  QLabel* aviso_nome_ = nullptr;
  QDoubleSpinBox* largura_ = nullptr;
  QDoubleSpinBox* altura_ = nullptr;
  QSpinBox* quantidade_ = nullptr;
  QComboBox* tipo_ = nullptr;
  QDoubleSpinBox* profundidade_ = nullptr;
  QComboBox* rotacao_ = nullptr;
  QSpinBox* prioridade_ = nullptr;
};

// "200.0 × 100.0 mm  ·  198.0 cm²  ·  2 furo(s)", then a line with the origin when it has one.
std::string descricao_do_contorno(const Part& part);

// A stock sheet, with the commercial sizes of the chosen material's family offered above the
// free size fields.
class ChapaDialog : public QDialog {
  Q_OBJECT
 public:
  // A given sheet prefills the sizes, margin, stock and remnant flag, and selects its
  // material when the list holds it (the same store id, else the same name).
  explicit ChapaDialog(QWidget* parent = nullptr, std::vector<MaterialPtr> materiais = {}, SheetPtr sheet = nullptr);

  // A new sheet without store id, named by the record from its sizes.
  SheetPtr chapa() const;

 private:
  void recarregar_padroes();
  void aplicar_padrao(int indice);

  std::vector<MaterialPtr> materiais_;
  std::vector<ChapaPadrao> padroes_;  // the entries after the free-size one
  QComboBox* material_ = nullptr;
  QComboBox* padrao_ = nullptr;
  QDoubleSpinBox* largura_ = nullptr;
  QDoubleSpinBox* altura_ = nullptr;
  QDoubleSpinBox* espessura_ = nullptr;
  QDoubleSpinBox* margem_ = nullptr;
  QSpinBox* quantidade_ = nullptr;
  QCheckBox* sobra_ = nullptr;
};

class MaterialDialog : public QDialog {
  Q_OBJECT
 public:
  explicit MaterialDialog(QWidget* parent = nullptr, MaterialPtr material = nullptr);

  // A new material without store id; density and cost not given at zero.
  MaterialPtr material() const;

 private:
  void confirmar();
  // A density below what any sheet weighs was most likely typed in g/cm³: asked once.
  bool densidade_aceitavel();

  QLineEdit* nome_ = nullptr;
  QLabel* aviso_nome_ = nullptr;
  QDoubleSpinBox* densidade_ = nullptr;
  QLabel* aviso_densidade_ = nullptr;
  // The figure as typed, before the whole box rounded it ("0,75" shows as 1).
  std::optional<double> densidade_digitada_;
  std::optional<double> densidade_questionada_;
  QDoubleSpinBox* custo_ = nullptr;
  QLineEdit* observacoes_ = nullptr;
};

// A cutting machine: the chosen process decides which rows show, the power caption, the
// dialects offered and the starting values; a free JSON box keeps every other parameter.
class MaquinaDialog : public QDialog {
  Q_OBJECT
 public:
  explicit MaquinaDialog(QWidget* parent = nullptr, MachinePtr machine = nullptr);
  ~MaquinaDialog() override;

  // The parameter map the form stands for. ValidationError with the refusal text when the
  // JSON box cannot be read.
  Parametros parametros_informados() const;
  // A new machine without store id, working area or general notes; read after OK.
  MachinePtr maquina() const;

  // Checks the name, the JSON box and the extension in that order; open on the first refusal.
  void accept() override;
  // Asks before discarding changes: Cancel, Escape and the close button all come here.
  void reject() override;

 private:
  struct Partes;
  std::unique_ptr<Partes> p_;
};

// The machine form's scroll height: the content plus its margin, capped so that the dialog
// with its button row fits 92% of the screen's available height, but never below a usable
// least height. Without a screen, the content's own height.
int altura_do_rolador(int conteudo_px, int botoes_px, std::optional<int> tela_disponivel_px);

class SelecionarProjetoDialog : public QDialog {
  Q_OBJECT
 public:
  // One row per stored project (id, name, last update text), in the order given.
  SelecionarProjetoDialog(QWidget* parent, const std::vector<ResumoDeProjeto>& projetos);

  // The id of the current row, or none without one.
  std::optional<std::int64_t> projeto_selecionado() const;

 private:
  QListWidget* lista_ = nullptr;
};

}  // namespace ravelin
