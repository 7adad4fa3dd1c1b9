#pragma once
// The workshop settings: sheet optimisation and remnant rules, router passes and holding
// tabs, bar optimisation. The dialog edits a copy and never writes the store: the caller
// reads preferencias() after OK, replaces its record and saves it. Theme, text size and the
// chosen tool are edited elsewhere and travel through unchanged.
#include <QDialog>
#include <QString>
#include <optional>

#include "ui/preferences.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class QTabWidget;

namespace ravelin {

class ConfiguracoesDialog : public QDialog {
  Q_OBJECT
 public:
  // aba_inicial "chapa", "usinagem" or "linear" picks the tab shown first; any other text
  // the first. Without a record, the factory defaults.
  explicit ConfiguracoesDialog(QWidget* parent = nullptr, std::optional<Preferencias> preferencias = std::nullopt,
                               const QString& aba_inicial = QStringLiteral("chapa"));

  // A new record from the controls as they stand, with the theme, the text size and the
  // tool of the record the dialog was opened with.
  Preferencias preferencias() const;

 private:
  QWidget* aba_chapa();
  QWidget* aba_usinagem();
  QWidget* aba_linear();
  // Every control to the value of its field; nothing is stored.
  void preencher(const Preferencias& p);

  Preferencias original_;
  QTabWidget* abas_ = nullptr;

  QComboBox* qualidade_ = nullptr;
  QSpinBox* tempo_limite_ = nullptr;
  QComboBox* rotacao_ = nullptr;
  QDoubleSpinBox* separacao_ = nullptr;
  QDoubleSpinBox* distancia_borda_ = nullptr;
  QCheckBox* guilhotina_ = nullptr;
  QCheckBox* preferir_sobras_ = nullptr;
  QDoubleSpinBox* area_minima_ = nullptr;
  QDoubleSpinBox* lado_minimo_ = nullptr;
  QDoubleSpinBox* razao_maxima_ = nullptr;
  QDoubleSpinBox* sobras_por_chapa_ = nullptr;
  QCheckBox* sobras_irregulares_ = nullptr;

  QDoubleSpinBox* profundidade_passe_ = nullptr;
  QSpinBox* passes_ = nullptr;
  QDoubleSpinBox* folga_fundo_ = nullptr;
  QDoubleSpinBox* z_seguranca_ = nullptr;
  QCheckBox* abas_ativas_ = nullptr;
  QCheckBox* abas_automatico_ = nullptr;
  QSpinBox* abas_quantidade_ = nullptr;
  QDoubleSpinBox* abas_comprimento_ = nullptr;
  QDoubleSpinBox* abas_espessura_ = nullptr;
  QCheckBox* abas_em_furos_ = nullptr;

  QComboBox* linear_qualidade_ = nullptr;
  QSpinBox* linear_tempo_limite_ = nullptr;
  QDoubleSpinBox* linear_refile_ = nullptr;
  QDoubleSpinBox* linear_sobra_minima_ = nullptr;
  QCheckBox* linear_priorizar_sobras_ = nullptr;
};

}  // namespace ravelin
