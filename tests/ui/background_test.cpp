#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <atomic>
#include <exception>
#include <memory>

#include "core/exceptions.h"
#include "core/log.h"
#include "exporters/andamento.h"
#include "exporters/toolpath_geracao.h"
#include "layout_apoio.h"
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

// What a piece of work said of itself, heard on the interface thread.
struct Ouvido {
  std::vector<int> por_cento;
  std::optional<bool> abandonado;
  std::exception_ptr falha;  // read as it ends: the work is deleted soon after
};

std::shared_ptr<Ouvido> ouvir(background::Trabalho& t) {
  auto o = std::make_shared<Ouvido>();
  QObject::connect(&t, &background::Trabalho::progresso, &t, [o](int p) { o->por_cento.push_back(p); });
  QObject::connect(&t, &background::Trabalho::terminou, &t, [o, eu = &t](bool a) {
    o->abandonado = a;
    o->falha = eu->falha();
  });
  return o;
}

// Sheets 3 and 5, each a plate of two parts: the contours' progress is spread over them in
// order, each whole percent once, up to the whole work.
TEST(Trabalho, ProgressoDosContornosEspalhadoPelasChapas) {
  Layout tres = teste::chapa(1000, 500), cinco = teste::chapa(1000, 500);
  tres.numero = 3;
  cinco.numero = 5;
  for (Layout* l : {&tres, &cinco})
    l->placements = {Placement(teste::placa("A", 100, 100), 50, 50), Placement(teste::placa("B", 100, 100), 300, 50)};
  std::atomic<int> percursos{0};
  QPointer<background::Trabalho> t = new background::Trabalho(
      [&](background::Trabalho&) {
        gerar_toolpath(cinco);  // the order met does not matter: each sheet has its place
        gerar_toolpath(tres);
        ++percursos;
      },
      {3, 5});
  const auto ouvido = ouvir(*t);
  background::iniciar(t);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ouvido->abandonado.has_value(); }, 20000));
  EXPECT_FALSE(*ouvido->abandonado);
  EXPECT_EQ(percursos, 1);
  EXPECT_EQ(ouvido->falha, nullptr);
  EXPECT_EQ(ouvido->por_cento, (std::vector<int>{75, 100, 25, 50}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return t.isNull(); }, 20000)) << "terminado, é apagado";
}

// A failure is kept for the interface thread to rethrow in its own words; one that the cancel
// caused, or the cancel itself, ends it as given up.
TEST(Trabalho, FalhaGuardadaECancelamentoAbandona) {
  QPointer<background::Trabalho> falho =
      new background::Trabalho([](background::Trabalho&) { throw ValidationError("Chapa sem medidas."); });
  const auto ouvido_falho = ouvir(*falho);
  background::iniciar(falho);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ouvido_falho->abandonado.has_value(); }, 20000));
  EXPECT_FALSE(*ouvido_falho->abandonado);
  ASSERT_NE(ouvido_falho->falha, nullptr);
  EXPECT_THROW(std::rethrow_exception(ouvido_falho->falha), ValidationError);

  std::atomic<bool> esperando{false};
  QPointer<background::Trabalho> longo = new background::Trabalho([&](background::Trabalho&) {
    esperando = true;
    for (;;) andamento::conferir();  // a sheet that never ends but asks at each contour
  });
  const auto ouvido_longo = ouvir(*longo);
  background::iniciar(longo);
  ASSERT_TRUE(QTest::qWaitFor([&] { return esperando.load(); }, 20000));
  EXPECT_TRUE(encerrar(longo.data()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ouvido_longo->abandonado.has_value(); }, 20000));
  EXPECT_TRUE(*ouvido_longo->abandonado);

  QPointer<background::Trabalho> quebrado = new background::Trabalho([](background::Trabalho& eu) {
    while (!eu.cancelado()) andamento::relatar(1, 0.0);
    throw ValidationError("cortado ao meio");
  });
  const auto ouvido_quebrado = ouvir(*quebrado);
  background::iniciar(quebrado);
  quebrado->cancelar();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ouvido_quebrado->abandonado.has_value(); }, 20000));
  EXPECT_TRUE(*ouvido_quebrado->abandonado);
  EXPECT_EQ(ouvido_quebrado->falha, nullptr);
}

}  // namespace
}  // namespace ravelin
