// The interface tests run offscreen with one QApplication under the program's wheel and
// window rules, their settings, data and runtime folders in a fresh temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdio>

#include "ambiente_isolado.h"
#include "apoio.h"
#include "ui/background.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "vigia_de_caixas.h"

namespace {

// Theme and text size are process-wide: each test starts from the defaults, and a theme
// a test installed is replaced by the default one.
class VoltaAoTemaPadrao : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo&) override {
    ravelin::tema::aplicar_escala_de_fonte("normal");
    if (qApp->styleSheet().isEmpty()) ravelin::tema::definir_tema(ravelin::tema::ESCURO);
    else ravelin::tema::aplicar_tema(*qApp, ravelin::tema::ESCURO);
  }
};

}  // namespace

int main(int argc, char** argv) {
  // The screens of telas.h: a laptop screen first, a large monitor, and 125, 150 and 200 %.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" RAVELIN_TEST_DATA "/telas.json");
  ravelin::teste::AmbienteIsolado ambiente;
  if (!ambiente.pronto()) return 1;
  QApplication aplicacao(argc, argv);
  ravelin::widgets::roda_so_com_foco(aplicacao);
  ravelin::widgets::janelas_na_tela(aplicacao);
  ravelin::widgets::titulos_inteiros(aplicacao);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new VoltaAoTemaPadrao);
  // A tool path is work that grows with the job: never on the interface thread.
  ravelin::background::vigiar_percursos([] {
    if (!ravelin::teste::PercursoDoTeste::permitido()) ADD_FAILURE() << "Percurso de corte montado no thread da interface.";
  });
  // A minute: a test that waits on a box longer than that has lost it.
  ravelin::teste::VigiaDeCaixas vigia(60, [](const std::string& falha) { ADD_FAILURE() << falha; });
  int status = RUN_ALL_TESTS();
  // A thread the last test left to finish alone is deleted by a queued call: without events
  // before the end it would be reported as leaked with all it holds.
  if (!QTest::qWaitFor([] { return ravelin::background::quantas_mantidas() == 0; }, 60000)) {
    std::fprintf(stderr, "Uma tarefa de segundo plano não terminou em um minuto depois dos testes.\n");
    status = 1;
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return status;
}
