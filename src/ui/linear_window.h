#pragma once
// The bar job in a window of its own: a list of lengths, the stock bar and the saw. The run
// goes on a LinearWorker thread that only signals; the plan is drawn on screen by the very
// routine that draws the printed plan. Building the window never opens the store.
#include <QDialog>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/linear_models.h"
#include "core/progress.h"
#include "linear/padroes.h"
#include "reporting/mapa_de_cores.h"
#include "services/linear_report_service.h"
#include "ui/background.h"
#include "ui/preferences.h"

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QPlainTextEdit;
class QToolButton;
class QVBoxLayout;

namespace ravelin {

class BarService;
class SobrasLinearesPanel;

// The form of one cut-list item.
class PecaLinearDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PecaLinearDialog(QWidget* parent = nullptr, LinearPartPtr part = nullptr);

  // A new item from the fields alone; the record's ValidationError passes through.
  LinearPartPtr peca() const;

  QLineEdit* nome = nullptr;
  QDoubleSpinBox* comprimento = nullptr;
  QSpinBox* quantidade = nullptr;
  QLineEdit* perfil = nullptr;
  QDoubleSpinBox* angulo_a = nullptr;
  QDoubleSpinBox* angulo_b = nullptr;
  QSpinBox* prioridade = nullptr;
};

// A bar plan on screen, laid out on a virtual paper LARGURA_PAPEL_MM wide that fills the
// widget's width; a long plan grows the widget and its scroll area scrolls.
class VistaBarras : public QWidget {
  Q_OBJECT
 public:
  static constexpr double LARGURA_PAPEL_MM = 280.0;
  static constexpr double TOPO_MM = 3.0;
  static constexpr int ALTURA_MINIMA_PX = 160;
  static constexpr const char* DICA = "Cadastre a lista de corte e clique em Otimizar.";

  explicit VistaBarras(QWidget* parent = nullptr);

  // Clears the view without a result or without bar layouts. Without grouping every bar is
  // a row of its own.
  void definir(const std::optional<LinearResult>& resultado, bool agrupar = true);
  double altura_conteudo_mm() const;

  const std::vector<PadraoRepetido>& grupos() const { return grupos_; }
  const MapaDeCores& cores() const { return cores_; }
  double escala() const { return escala_; }
  double minimo_sobra_mm() const { return minimo_sobra_mm_; }

 protected:
  void paintEvent(QPaintEvent* evento) override;
  void resizeEvent(QResizeEvent* evento) override;

 private:
  void _ajustar_altura();
  double pixels_por_mm() const;
  void pintar();

  std::vector<PadraoRepetido> grupos_;
  MapaDeCores cores_;
  double minimo_sobra_mm_ = 0.0;
  double escala_ = 0.0;
};

// One bar optimisation on its own thread. It works only on what it was given and reaches
// the window through queued signals; cancelar only raises a flag the progress hook reads.
class LinearWorker : public QThread, public background::Cancelavel {
  Q_OBJECT
 public:
  // The run itself; the default is the real service with its default engine. Tests hold a
  // run or make it fail through this.
  using Otimizacao = std::function<LinearResult(const std::vector<LinearPartPtr>& pecas,
                                                const std::vector<BarPtr>& barras, const LinearConfig& config,
                                                ProgressCallback progresso, const std::vector<BarPtr>& sobras)>;

  LinearWorker(std::vector<LinearPartPtr> pecas, std::vector<BarPtr> barras, LinearConfig config,
               QObject* parent = nullptr, std::vector<BarPtr> sobras = {}, Otimizacao otimizacao = {});

  void cancelar() override { cancelado_.store(true); }
  bool cancelado() const { return cancelado_.load(); }
  // The progress hook of the run: false once cancelled.
  bool _relatar(const std::string& mensagem, double fracao);

 signals:
  void progresso(QString mensagem, double fracao);
  void concluido(ravelin::LinearResult resultado);
  void falhou(QString mensagem);

 protected:
  void run() override;

 private:
  std::vector<LinearPartPtr> pecas_;
  std::vector<BarPtr> barras_;
  LinearConfig config_;
  std::vector<BarPtr> sobras_;
  Otimizacao otimizacao_;
  std::atomic<bool> cancelado_{false};
};

class CorteLinearDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* TITULO = "Corte linear — barras, tubos e perfis";
  static constexpr const char* _nome_job = "Corte linear";

  // The file pickers: parent, title, proposed name, filter, and whether it picks a target to
  // write; an empty text when cancelled.
  using EscolherArquivo = std::function<QString(QWidget* pai, const QString& titulo, const QString& proposto,
                                                const QString& filtro, bool gravar)>;
  // Replaces the pickers (tests answer them); an empty function puts the platform's back.
  static EscolherArquivo definir_escolher_arquivo(EscolherArquivo passo);

  // Without preferences, those of the settings store. Without a bar service, one over the
  // process-wide store, made at its first use.
  explicit CorteLinearDialog(QWidget* parent = nullptr, std::optional<Preferencias> preferencias = std::nullopt,
                             std::shared_ptr<BarService> estoque = nullptr, LinearWorker::Otimizacao otimizacao = {});
  ~CorteLinearDialog() override;

  // The stock bar of a run, its configuration, and the stored offcuts that suit it (none
  // when the store cannot be used).
  std::vector<BarPtr> barras() const;
  LinearConfig config() const;
  std::vector<BarPtr> sobras_do_estoque();
  BarService& estoque();

  // Every way out passes here: the running worker is cut off from the window and ended.
  void done(int resultado) override;

  std::vector<LinearPartPtr> pecas;
  std::optional<LinearResult> resultado;
  QPointer<LinearWorker> worker;
  Preferencias preferencias;
  LinearReportService relatorios;

  QDoubleSpinBox* comprimento = nullptr;
  QSpinBox* quantidade = nullptr;
  QLineEdit* perfil = nullptr;
  QPushButton* botao_biblioteca = nullptr;
  QDoubleSpinBox* serra = nullptr;
  QGroupBox* grupo_lista = nullptr;
  QTableWidget* tabela = nullptr;
  QPushButton* botao_adicionar = nullptr;
  QPushButton* botao_editar = nullptr;
  QPushButton* botao_remover = nullptr;
  QPushButton* botao_importar = nullptr;
  QPushButton* botao_otimizar = nullptr;
  QProgressBar* barra_progresso = nullptr;
  QLabel* resumo = nullptr;
  QTabWidget* abas = nullptr;
  QScrollArea* mesa = nullptr;
  VistaBarras* vista = nullptr;
  QPlainTextEdit* relatorio = nullptr;
  SobrasLinearesPanel* painel_sobras = nullptr;
  QToolButton* engrenagem = nullptr;
  QPushButton* botao_imprimir = nullptr;
  QPushButton* botao_pdf = nullptr;
  QPushButton* botao_csv = nullptr;

  // The operations behind the buttons, for the tests and the capture program.
  void otimizar();
  void adicionar();
  void editar();
  void remover();
  void importar();
  void abrir_biblioteca();
  void abrir_configuracoes();
  void imprimir();
  void salvar_pdf();
  void exportar_csv();
  // The table and the group title from pecas, after every change of the list.
  void reescrever_tabela();

 private:
  // The forms and the list, scrolled, over the button, the progress and the summary.
  QVBoxLayout* coluna_esquerda();
  QWidget* coluna_direita();
  std::vector<int> indices_selecionados() const;
  void atualizar_botoes();
  void ao_progredir(const QString& mensagem, double fracao);
  void ao_concluir(const LinearResult& r);
  void ao_falhar(const QString& mensagem);
  void ao_terminar();
  // Cuts the worker's connections to the window and ends it; a worker that outlives the
  // window is detached and kept until it finishes.
  void soltar_worker();
  // Writes the bytes to the chosen file; a failure is shown titled like its file dialog.
  bool gravar(const QString& caminho, const std::string& bytes, const char* titulo);

  std::shared_ptr<BarService> _estoque;
  LinearWorker::Otimizacao otimizacao_;
};

}  // namespace ravelin

Q_DECLARE_METATYPE(ravelin::LinearResult)
