#pragma once
// The one place where the user lets the program replace itself: which version, how many
// megabytes, and that the program closes to install. Checks and downloads run on a Tarefa
// thread that only signals; the window changes on the interface thread alone.
#include <QDialog>
#include <QMetaType>
#include <QString>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "services/update_service.h"
#include "ui/background.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace ravelin {

// What a task hands back: a check's result, or a download's package path; neither after a failure.
struct ResultadoDaTarefa {
  std::optional<ResultadoVerificacao> verificacao{};
  std::optional<std::filesystem::path> pacote{};
};

class Tarefa : public QThread, public background::Cancelavel {
  Q_OBJECT
 public:
  // Without a release it checks; with one it downloads it.
  Tarefa(std::shared_ptr<UpdateService> servico, std::optional<Lancamento> lancamento, QObject* pai = nullptr);
  void cancelar() override { cancelado_.store(true); }

 signals:
  void concluida(ravelin::ResultadoDaTarefa resultado, QString erro);
  void progresso(qint64 feitos, qint64 total);

 protected:
  void run() override;

 private:
  std::shared_ptr<UpdateService> servico_;
  std::optional<Lancamento> lancamento_;
  std::atomic<bool> cancelado_{false};
};

class AtualizacaoDialog : public QDialog {
  Q_OBJECT
 public:
  // "May the program close now?": asked after the user agreed to install, before the
  // installer starts (the main window's unsaved-work question).
  using PodeFechar = std::function<bool()>;
  // The question before installing: true for the confirming button.
  using Pergunta = std::function<bool(QWidget* pai, const QString& titulo, const QString& texto,
                                      const QString& confirmar, const QString& recusar)>;
  // Replaces the question (tests answer it); an empty function puts the message box back.
  static Pergunta definir_pergunta(Pergunta pergunta);

  explicit AtualizacaoDialog(QWidget* pai = nullptr, std::shared_ptr<UpdateService> servico = nullptr,
                             PodeFechar pode_fechar = {});

  bool instalando() const { return instalando_; }
  const std::optional<Lancamento>& lancamento() const { return lancamento_; }
  const std::optional<std::filesystem::path>& pacote() const { return pacote_; }
  QThread* tarefa() const { return tarefa_; }

  // Every way out passes here: the running task is ended first.
  void done(int resultado) override;

  QLabel* rotulo_versao = nullptr;
  QLabel* rotulo_situacao = nullptr;
  QPlainTextEdit* notas = nullptr;
  QProgressBar* barra = nullptr;
  QCheckBox* caixa_automatico = nullptr;
  QPushButton* botao_acao = nullptr;
  QPushButton* botao_pular = nullptr;

 private:
  enum class Modo { VERIFICAR, BAIXAR, CANCELAR, INSTALAR };

  void estado_inicial();
  void definir_modo(Modo modo);
  void situacao(const QString& texto);
  void reajustar();
  void ocupado(const QString& mensagem);
  void livre();
  void modo_de_instalacao();
  void iniciar(std::optional<Lancamento> lancamento);
  void acao();
  void verificar();
  void baixar();
  void cancelar();
  void instalar();
  void pular();
  void ao_concluir(const ResultadoDaTarefa& resultado, const QString& erro);
  void verificacao_concluida(const ResultadoDaTarefa& resultado, const QString& erro);
  void download_concluido(const ResultadoDaTarefa& resultado, const QString& erro);
  void ao_progredir(qint64 feitos, qint64 total);
  void soltar_tarefa();

  std::shared_ptr<UpdateService> servico_;
  PodeFechar pode_fechar_;
  Tarefa* tarefa_ = nullptr;
  bool baixando_ = false;
  std::optional<Lancamento> lancamento_{};
  std::optional<std::filesystem::path> pacote_{};
  bool instalando_ = false;
  Modo modo_ = Modo::VERIFICAR;
};

}  // namespace ravelin

Q_DECLARE_METATYPE(ravelin::ResultadoDaTarefa)
