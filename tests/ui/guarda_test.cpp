/*
 * Tests the wrapper that runs a piece of work, catches whatever it throws and shows the failure in
 * a box. guardar passes the window, a title and a text to a replaceable handler and returns
 * whether the work succeeded, while capturar_falha returns the text to its caller. The fixture
 * records the handler's calls in place of a real box. Tests without the fixture use the default
 * box, answered by a RespostaDeCaixa created beforehand.
 */
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QWidget>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "apoio.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "ui/guarda.h"

namespace ravelin {
namespace {

// The window pointer is kept for comparison and is not owned.
struct Mostrada {
  QWidget* janela;
  std::string titulo;
  std::string texto;
};

// Takes the box step for one test and records what it was asked to show.
class Guarda : public testing::Test {
 protected:
  void SetUp() override {
    // The handler is shared by the whole program and captures this, so TearDown must restore the
    // one returned here.
    anterior_ = definir_mostrar_falha([this](QWidget* janela, const std::string& titulo, const std::string& texto) {
      mostradas_.push_back({janela, titulo, texto});
    });
  }
  void TearDown() override { definir_mostrar_falha(anterior_); }
  MostrarFalha anterior_;
  std::vector<Mostrada> mostradas_;
};

TEST_F(Guarda, CadaFalhaComOSeuTexto) {
  struct Caso {
    const char* nome;
    std::function<void()> corpo;
    const char* texto;
    bool registrada;
  };
  // The program's own errors show their message unchanged and are not logged. Anything else gets
  // the prefix "Falha inesperada: " and one ERROR record with the same text; a thrown 42 carries
  // no message, so a fixed wording replaces it.
  const Caso casos[] = {
      {"erro da família", [] { throw ValidationError("A chapa precisa de um nome."); }, "A chapa precisa de um nome.",
       false},
      {"erro derivado", [] { throw EntityNotFoundError("Chapa", std::int64_t{7}); },
       "Chapa de identificador 7 não encontrado.", false},
      {"outro std::exception", [] { throw std::out_of_range("vector::at"); }, "Falha inesperada: vector::at", true},
      {"nem std::exception", [] { throw 42; }, "Falha inesperada: exceção desconhecida", true},
  };
  QWidget janela;
  for (const auto& c : casos) {
    mostradas_.clear();
    // A new capture for each case keeps the records of one from being counted in the next.
    CapturaDeLog log;
    EXPECT_FALSE(guardar(&janela, "Salvar chapa", c.corpo)) << c.nome;
    ASSERT_EQ(mostradas_.size(), 1u) << c.nome;
    EXPECT_EQ(mostradas_[0].janela, &janela);
    EXPECT_EQ(mostradas_[0].titulo, "Salvar chapa");
    EXPECT_EQ(mostradas_[0].texto, c.texto) << c.nome;
    auto linhas = log.registros();
    if (c.registrada) {
      ASSERT_EQ(linhas.size(), 1u) << c.nome;
      EXPECT_EQ(linhas[0].logger, "ravelin.ui");
      EXPECT_EQ(linhas[0].nivel, NivelLog::ERROR);
      EXPECT_EQ(linhas[0].mensagem, c.texto);
    } else {
      EXPECT_TRUE(linhas.empty()) << c.nome;
    }
  }
}

TEST_F(Guarda, CorpoSemFalhaNaoMostraNada) {
  int chamadas = 0;
  EXPECT_TRUE(guardar(nullptr, "Abrir", [&] { ++chamadas; }));
  EXPECT_EQ(chamadas, 1);
  EXPECT_TRUE(mostradas_.empty());
}

TEST_F(Guarda, TituloDaJanelaOuDoPrograma) {
  QWidget janela;
  janela.setWindowTitle("Biblioteca de ferramentas");
  // The child has no title of its own, so the one shown has to come from the window that holds it.
  auto* filho = new QWidget(&janela);
  guardar(filho, [] { throw ValidationError("x"); });
  guardar(nullptr, [] { throw ValidationError("y"); });
  ASSERT_EQ(mostradas_.size(), 2u);
  EXPECT_EQ(mostradas_[0].titulo, "Biblioteca de ferramentas");
  EXPECT_EQ(mostradas_[1].titulo, "Ravelin");
}

TEST_F(Guarda, CaixaQueFalhaFicaSoNoRegistro) {
  // The returned handler is dropped on purpose, since anterior_ already holds the one to restore.
  definir_mostrar_falha([](QWidget*, const std::string&, const std::string&) { throw std::runtime_error("sem tela"); });
  CapturaDeLog log;
  EXPECT_FALSE(guardar(nullptr, "Abrir", [] { throw ValidationError("Arquivo ilegível."); }));
  // The handler's exception must not leave guardar. The original text is logged as well, although
  // a ValidationError normally is not, because the user never saw it.
  EXPECT_TRUE(log.contem("sem tela"));
  EXPECT_TRUE(log.contem("Arquivo ilegível."));
}

TEST(GuardaDeThread, CorpoDeThreadDevolveOTexto) {
  std::optional<std::string> ok, falha;
  std::thread t([&] {
    ok = capturar_falha([] {});
    falha = capturar_falha([] { throw NestingCancelledError("Otimização cancelada."); });
  });
  // Both results are written by the other thread, so they may be read only after the join.
  t.join();
  EXPECT_FALSE(ok);
  EXPECT_EQ(falha, "Otimização cancelada.");
}

// The default step is a real warning box over the window, answered by the test utility.
TEST(GuardaCaixaPadrao, CaixaDeAvisoRespondida) {
  QWidget janela;
  // The lambda checks the box while it is open, because guardar returns only after it has closed.
  teste::RespostaDeCaixa resposta(QMessageBox::Ok, [](QWidget& caixa) {
    auto* mb = qobject_cast<QMessageBox*>(&caixa);
    ASSERT_NE(mb, nullptr);
    EXPECT_EQ(mb->icon(), QMessageBox::Warning);
  });
  EXPECT_FALSE(guardar(&janela, "Salvar chapa", [] { throw ValidationError("A chapa precisa de um nome."); }));
  EXPECT_TRUE(resposta.atendida());
  EXPECT_EQ(resposta.titulo(), "Salvar chapa");
  EXPECT_EQ(resposta.texto(), "A chapa precisa de um nome.");
}

TEST(GuardaCaixaPadrao, RespostaPorTextoEPorTecla) {
  {
    // Each block ends its answer before the next one is prepared, so the two cannot mix.
    teste::RespostaDeCaixa resposta(QString("Descartar"));
    QMessageBox caixa(QMessageBox::Question, "Sair do Ravelin", "Salvar as alterações?");
    caixa.addButton("Salvar", QMessageBox::AcceptRole);
    auto* descartar = caixa.addButton("Descartar", QMessageBox::DestructiveRole);
    caixa.exec();
    EXPECT_TRUE(resposta.atendida());
    EXPECT_EQ(caixa.clickedButton(), descartar);
  }
  {
    teste::RespostaDeCaixa resposta(Qt::Key_Escape);
    QMessageBox caixa(QMessageBox::Question, "Pergunta", "Continuar?", QMessageBox::Yes | QMessageBox::No);
    // In a Yes/No box Qt treats No as the escape button, so the key gives No as the result.
    EXPECT_EQ(caixa.exec(), QMessageBox::No);
    EXPECT_TRUE(resposta.atendida());
  }
}

}  // namespace
}  // namespace ravelin
