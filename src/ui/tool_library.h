#pragma once
// The router-tool catalogue: the form of one tool, with its live chip load and a millimetre
// or inch display of its lengths, and the sortable library over the tool service.
#include <QDialog>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/tooling.h"
#include "services/tool_service.h"
#include "ui/widgets.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;

namespace ravelin {

class FerramentaDialog : public QDialog {
  Q_OBJECT
 public:
  enum Comprimento { DIAMETRO, HASTE, COMPRIMENTO_UTIL, COMPRIMENTO_TOTAL };
  static constexpr std::array CAMPOS_DE_COMPRIMENTO{DIAMETRO, HASTE, COMPRIMENTO_UTIL, COMPRIMENTO_TOTAL};
  static constexpr double PASSO_POL = 0.015625;
  static constexpr int CASAS_POL = 4;
  static constexpr double PASSO_MM = 0.5;

  explicit FerramentaDialog(QWidget* parent = nullptr, std::optional<Tool> ferramenta = std::nullopt);

  // ValidationError when the fields are inconsistent.
  Tool ferramenta() const;
  void reject() override;

  // The fields, reached by the tests as the user reaches them.
  QLineEdit* nome;
  QLabel* aviso_nome;
  QComboBox* tipo;
  QComboBox* unidade;
  QLineEdit* materiais_indicados;
  QDoubleSpinBox* diametro;
  QWidget* linha_angulo;
  QDoubleSpinBox* angulo;
  QSpinBox* numero_cortes;
  QComboBox* helice;
  QDoubleSpinBox* haste;
  QDoubleSpinBox* comprimento_util;
  QDoubleSpinBox* comprimento_total;
  QComboBox* material;
  QLineEdit* revestimento;
  QDoubleSpinBox* rpm;
  QDoubleSpinBox* avanco;
  QDoubleSpinBox* mergulho;
  QDoubleSpinBox* profundidade_passe;
  QLabel* rotulo_calculo;
  QLineEdit* fabricante;
  QLineEdit* codigo;
  QPlainTextEdit* observacoes;

 private:
  QDoubleSpinBox* campo(Comprimento c) const;
  double mm(Comprimento c) const;
  void trocar_unidade();
  void recalcular();
  void atualizar_angulo();
  void confirmar();

  std::optional<std::int64_t> id_;
  bool do_catalogo_ = false;
  Unit unidade_dos_campos_ = Unit::MM;
  std::map<Comprimento, int> casas_em_mm_;
  // What the last switch wrote into a field, and the exact millimetres behind it.
  std::map<Comprimento, std::pair<double, double>> exato_mm_;
  widgets::EstadoDosCampos estado_inicial_;
};

class BibliotecaFerramentasDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int COLUNAS = 9;

  explicit BibliotecaFerramentasDialog(QWidget* parent = nullptr, std::shared_ptr<ToolService> servico = nullptr);

  void recarregar(std::optional<std::int64_t> id_selecionado = std::nullopt);
  std::optional<Tool> selecionada() const;

  QTableWidget* tabela;
  std::shared_ptr<ToolService> servico;
  std::vector<Tool> ferramentas;

 private:
  void adicionar();
  void editar();
  void salvar(Tool ferramenta);
  void duplicar();
  void remover();
  void restaurar_catalogo();
};

}  // namespace ravelin
