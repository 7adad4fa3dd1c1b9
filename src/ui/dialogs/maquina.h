#pragma once
// Inside the machine form: its fields, the rows each process shows, and the boxes the
// operator has changed. maquina.cpp builds and reacts to the process; maquina_parametros.cpp
// reads the fields back into a parameter map and checks them on OK.
#include <QString>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/process_profiles.h"
#include "ui/dialogs.h"
#include "ui/widgets.h"

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QSpinBox;
class QWidget;

namespace ravelin {

namespace maquina_form {

// Row key of the note shown in place of the kerf where the process fixes it at zero.
inline constexpr char LINHA_KERF_ZERO[] = "_aviso_kerf_zero";
inline constexpr char PADRAO_DO_DIALETO[] = "padrão do dialeto";
inline constexpr int MARGEM_DIALOGO_PX = 12;
inline constexpr int ALTURA_MINIMA_ROLADOR_PX = 320;

// The parameter keys with a field of their own: kept out of the JSON box, and their stored
// values survive a change of process.
bool chave_promovida(std::string_view chave);

// The JSON box read: nothing for blank text, else the object's members. ValidationError with
// the text the operator sees when it is not JSON or not an object.
Parametros ler_json_livre(const QString& texto);
// The stored parameters without a field of their own, indented by two; empty without any.
QString json_livre(const Parametros& parametros);

}  // namespace maquina_form

struct MaquinaDialog::Partes {
  using Linha = std::pair<QFormLayout*, int>;

  explicit Partes(MaquinaDialog& d) : dialogo(d) {}

  // maquina.cpp
  void construir();
  void processo_alterado();
  void atualizar_dialetos();
  void aplicar_visibilidade(const PerfilDeProcesso& perfil);
  void semear(const PerfilDeProcesso& perfil);
  void alinhar_rotulos();
  void ajustar_altura();
  const PerfilDeProcesso& perfil() const;

  // maquina_parametros.cpp
  // Key to value, or none for a key the field removes; only the rows the process shows.
  std::vector<std::pair<std::string, std::optional<ValorParametro>>> valores_dos_campos() const;
  Parametros parametros_informados() const;
  bool conferir();

  MaquinaDialog& dialogo;
  MachinePtr machine;
  Parametros parametros_originais;
  std::map<std::string, std::vector<Linha>> linhas;
  std::vector<std::pair<QWidget*, std::set<std::string>>> grupos;
  std::set<const QWidget*> tocados;
  double kerf_anterior = 0.0;
  bool pode_semear = false;
  widgets::EstadoDosCampos estado_inicial;

  // Numeric boxes under their own parameter key (optional and lead boxes).
  std::vector<std::pair<std::string, QDoubleSpinBox*>> numericas;

  QLineEdit* nome = nullptr;
  QLabel* aviso_nome = nullptr;
  QLineEdit* fabricante = nullptr;
  QComboBox* processo = nullptr;
  QComboBox* dialeto = nullptr;
  QComboBox* extensao = nullptr;
  QDoubleSpinBox* kerf = nullptr;
  QDoubleSpinBox* velocidade_corte = nullptr;
  QDoubleSpinBox* velocidade_deslocamento = nullptr;
  QLabel* rotulo_potencia = nullptr;
  QDoubleSpinBox* potencia = nullptr;
  QComboBox* laser_dinamico = nullptr;
  QComboBox* lead_forma = nullptr;
  QLineEdit* tocha_liga = nullptr;
  QLineEdit* tocha_desliga = nullptr;
  QComboBox* usar_thc = nullptr;
  QLineEdit* thc_liga = nullptr;
  QLineEdit* thc_desliga = nullptr;
  QComboBox* metodo_perfuracao = nullptr;
  QComboBox* canto_faca = nullptr;
  QSpinBox* passes_faca = nullptr;
  QPlainTextEdit* json = nullptr;
  QPlainTextEdit* mcodes = nullptr;
  QWidget* conteudo = nullptr;
  QScrollArea* rolador = nullptr;
  QDialogButtonBox* botoes = nullptr;

 private:
  QWidget* grupo_maquina();
  QWidget* grupo_corte();
  QWidget* grupo_leads();
  QWidget* grupo_tocha();
  QWidget* grupo_lamina();
  QWidget* grupo_avancado();
  void registrar(QFormLayout* form, const std::string& chave);
  // A row under that key, the tip on its field.
  void linha(QFormLayout* form, const std::string& chave, const char* rotulo, QWidget* campo, const char* dica);
  void registrar_grupo(QWidget* grupo, std::set<std::string> chaves);
  void acompanhar(QDoubleSpinBox* caixa);
  void acompanhar(QSpinBox* caixa);
  const ValorParametro* guardado(std::string_view chave) const { return parametros_originais.procurar(chave); }
  // An optional box under its parameter key, tracked, in a row of its own.
  QDoubleSpinBox* opcional(QFormLayout* form, const char* chave, const char* rotulo, double maximo, const char* sufixo,
                           int casas, double passo, const char* dica = nullptr);
  QDoubleSpinBox* lead(QFormLayout* form, const char* chave, const char* rotulo);
  QComboBox* tres_estados(const char* sim, const char* nao, const char* chave);
  QWidget* par_de_codigos(const char* chave_liga, const char* chave_desliga, const char* dica, QLineEdit*& liga,
                          QLineEdit*& desliga);
};

}  // namespace ravelin
