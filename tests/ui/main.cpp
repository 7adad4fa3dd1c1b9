// The interface tests run offscreen with one QApplication, their settings, data and runtime
// folders in a fresh temporary folder.
#include <gtest/gtest.h>

#include <QApplication>

#include "ambiente_isolado.h"
#include "ui/theme.h"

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
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ravelin::teste::AmbienteIsolado ambiente;
  if (!ambiente.pronto()) return 1;
  QApplication aplicacao(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new VoltaAoTemaPadrao);
  return RUN_ALL_TESTS();
}
