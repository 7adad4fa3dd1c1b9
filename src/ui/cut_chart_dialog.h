#pragma once
// The cut chart of one stored machine, edited cell by cell, with CSV import and export.
// A blank cell is "not registered" (the machine's own figure applies), never zero.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/cut_chart.h"
#include "core/machine.h"
#include "services/machine_service.h"

class QComboBox;
class QPushButton;
class QTableWidget;

namespace ravelin {

class TabelaDeCorteDialog : public QDialog {
  Q_OBJECT
 public:
  struct Coluna {
    const char* cabecalho;
    enum Tipo { TEXTO, NUMERO, QUALIDADE } tipo;
  };
  static const std::array<Coluna, 14> COLUNAS;
  enum { COL_MATERIAL, COL_ESPESSURA, COL_QUALIDADE, COL_AREA, COL_KERF = 5 };

  // A file picker: parent, title, proposed name, filter; an empty text when cancelled.
  using EscolherArquivo = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
  // Replaceable for tests; the defaults are the platform's open and save pickers.
  static EscolherArquivo escolher_para_abrir;
  static EscolherArquivo escolher_para_gravar;

  TabelaDeCorteDialog(QWidget* parent = nullptr, std::shared_ptr<MachineService> servico = nullptr,
                      MachinePtr machine = nullptr);

  // The rows the grid shows, for the machine on screen. RavelinError naming the row and
  // column of the first cell that cannot be read.
  std::vector<LinhaDeCorte> linhas_da_tela() const;
  std::optional<std::int64_t> id_atual() const { return id_atual_; }
  void reject() override;

  std::shared_ptr<MachineService> servico;
  QComboBox* maquinas;
  QTableWidget* grade;
  QPushButton* salvar_tabela;
  QPushButton* importar;
  QPushButton* exportar;

 private:
  using Instantaneo = std::vector<std::pair<QStringList, int>>;

  void carregar_maquinas(const MachinePtr& machine);
  void carregar_tabela();
  void trocar_de_maquina(int indice);
  void mostrar(const std::vector<LinhaDeCorte>& linhas);
  void escrever_linha(int linha, const LinhaDeCorte& l);
  void ajustar_colunas();
  void habilitar(bool com_tabela);
  Instantaneo instantaneo() const;
  // True when the grid is unchanged or the user chose to discard it.
  bool pode_descartar();
  void adicionar_linha();
  void duplicar_linha();
  void remover_linha();
  void salvar();
  void importar_csv();
  void exportar_csv();

  std::optional<std::int64_t> id_atual_;
  int indice_atual_ = -1;
  Instantaneo carregado_;
  std::vector<QPushButton*> botoes_de_linha_;
};

}  // namespace ravelin
