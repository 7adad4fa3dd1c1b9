#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

#include "core/log.h"
#include "ui/background.h"

namespace ravelin {
namespace {

using background::encerrar;
using background::manter_viva;
using background::mantida;
using background::quantas_mantidas;

// Runs until released; one that heeds the cancel flag also stops on it.
class Tarefa : public QThread {
 public:
  explicit Tarefa(QObject* pai = nullptr) : QThread(pai) {}
  ~Tarefa() override { liberar(); wait(); }
  void liberar() { liberada = true; }
  std::atomic<bool> liberada{false};

 protected:
  virtual bool parar() const { return liberada; }
  void run() override {
    while (!parar()) msleep(2);
  }
};

class TarefaCancelavel : public Tarefa, public background::Cancelavel {
 public:
  TarefaCancelavel(bool atende, QObject* pai = nullptr) : Tarefa(pai), atende_(atende) {}
  void cancelar() override {
    ++cancelamentos;
    cancelada = true;
  }
  std::atomic<bool> cancelada{false};
  std::atomic<int> cancelamentos{0};

 private:
  bool parar() const override { return liberada || (atende_ && cancelada); }
  bool atende_;
};

// Releases a thread and waits for the kept set to let it go (and delete it when parentless).
void soltar_e_esperar(Tarefa& tarefa) {
  tarefa.liberar();
  ASSERT_TRUE(tarefa.wait(5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !mantida(&tarefa); }, 5000));
}

TEST(Encerrar, SemTarefaOuJaParadaENaoCancela) {
  EXPECT_TRUE(encerrar(nullptr));

  TarefaCancelavel nunca_iniciada(true);
  EXPECT_TRUE(encerrar(&nunca_iniciada));

  TarefaCancelavel terminada(false);
  terminada.start();
  terminada.liberar();
  ASSERT_TRUE(terminada.wait(5000));
  EXPECT_TRUE(encerrar(&terminada));
  EXPECT_EQ(terminada.cancelamentos, 0) << "uma tarefa parada não é incomodada";

  QPointer<QThread> destruida = new Tarefa;
  delete destruida.data();
  EXPECT_TRUE(encerrar(destruida));
  EXPECT_EQ(quantas_mantidas(), 0u);
}

TEST(Encerrar, TarefaQueParaAoCancelarOuSozinha) {
  QObject janela;
  auto* cancelavel = new TarefaCancelavel(true, &janela);
  cancelavel->start();
  EXPECT_TRUE(encerrar(cancelavel));
  EXPECT_EQ(cancelavel->cancelamentos, 1);
  EXPECT_EQ(cancelavel->parent(), &janela);
  EXPECT_FALSE(mantida(cancelavel));

  // Without cancelar it is still waited for.
  class Curta : public QThread {
    void run() override { msleep(100); }
  };
  auto* curta = new Curta;
  curta->setParent(&janela);
  curta->start();
  EXPECT_TRUE(encerrar(curta));
  EXPECT_TRUE(curta->isFinished());
  EXPECT_EQ(curta->parent(), &janela);
}

TEST(Encerrar, TarefaTeimosaFicaDesacopladaAteTerminar) {
  auto janela = std::make_unique<QObject>();
  QPointer<TarefaCancelavel> tarefa = new TarefaCancelavel(false, janela.get());
  tarefa->start();
  CapturaDeLog log;
  EXPECT_FALSE(encerrar(tarefa.data()));
  EXPECT_EQ(tarefa->cancelamentos, 1);
  auto linhas = log.registros();
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].nivel, NivelLog::INFO);
  EXPECT_EQ(linhas[0].logger, "ravelin.ui");
  EXPECT_EQ(linhas[0].mensagem, "Tarefa de segundo plano não parou em 1500 ms; desacoplada para terminar sozinha.");
  EXPECT_EQ(tarefa->parent(), nullptr);
  EXPECT_TRUE(mantida(tarefa.data()));
  EXPECT_EQ(quantas_mantidas(), 1u);

  // The window goes; the running thread does not go with it.
  janela.reset();
  ASSERT_FALSE(tarefa.isNull());
  EXPECT_TRUE(tarefa->isRunning());

  tarefa->liberar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tarefa.isNull(); }, 5000)) << "terminada, sai do conjunto e é apagada";
  EXPECT_EQ(quantas_mantidas(), 0u);
}

TEST(Encerrar, SemCancelarTambemEDesacoplada) {
  QObject janela;
  QPointer<Tarefa> tarefa = new Tarefa(&janela);
  tarefa->start();
  CapturaDeLog log;
  EXPECT_FALSE(encerrar(tarefa.data(), 40));
  EXPECT_TRUE(log.contem("Tarefa de segundo plano não parou em 40 ms; desacoplada para terminar sozinha."));
  EXPECT_EQ(tarefa->parent(), nullptr);
  tarefa->liberar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tarefa.isNull(); }, 5000));
}

TEST(ManterViva, DuasVezesGuardaUmaEADonaFicaComElaNoFim) {
  QObject dona;
  auto* tarefa = new Tarefa(&dona);
  tarefa->start();
  manter_viva(tarefa);
  manter_viva(tarefa);
  manter_viva(nullptr);
  EXPECT_EQ(quantas_mantidas(), 1u);
  soltar_e_esperar(*tarefa);
  EXPECT_EQ(quantas_mantidas(), 0u);
  // Still owned by its parent: leaving the set does not delete it (a deletion it had asked
  // for would be carried out here).
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(dona.findChildren<Tarefa*>().size(), 1);
}

TEST(ManterViva, TarefaJaTerminadaSaiNaHora) {
  QPointer<Tarefa> tarefa = new Tarefa;
  tarefa->start();
  tarefa->liberar();
  ASSERT_TRUE(tarefa->wait(5000));
  QCoreApplication::processEvents();
  manter_viva(tarefa.data());
  EXPECT_FALSE(mantida(tarefa.data()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return tarefa.isNull(); }, 5000)) << "sem dona, é apagada";
}

}  // namespace
}  // namespace ravelin
