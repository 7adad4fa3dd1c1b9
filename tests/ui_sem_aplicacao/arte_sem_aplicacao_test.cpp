/*
 * Asks arte_disponivel about the same two folders with no Qt application at all and then with a
 * bare QCoreApplication, which has no interface. The answers must match, because they rest on
 * whether the file exists and not on decoding an image.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/assets.h"
#include "ui/theme.h"

namespace ravelin::tema {
namespace {

namespace fs = std::filesystem;

class ArteSemAplicacao : public testing::Test {
 protected:
  void SetUp() override {
    // An application object alive at this point would make the first test prove nothing.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    vazia_ = fs::temp_directory_path() / ("ravelin-sem-arte-" + std::to_string(::getpid()));
    nao_imagem_ = vazia_ / "nao_imagem";
    fs::create_directories(nao_imagem_);
    // Present but no image: only a built pixmap would tell, and none may be built here.
    std::ofstream(nao_imagem_ / "visto.svg") << "isto não é svg";
  }
  void TearDown() override { fs::remove_all(vazia_); }
  fs::path vazia_, nao_imagem_;
};

TEST_F(ArteSemAplicacao, RespondePeloArquivo) {
  EXPECT_TRUE(arte_disponivel());
  // The search does not descend: visto.svg lies one level down, in nao_imagem, and does not count.
  EXPECT_FALSE(arte_disponivel(vazia_));
  EXPECT_TRUE(arte_disponivel(nao_imagem_));
  EXPECT_NE(folha_de_estilo().find("url(ravelin:visto.svg)"), std::string::npos);
}

TEST_F(ArteSemAplicacao, AplicacaoSemInterfaceNaoConta) {
  int argc = 1;
  char nome[] = "ui_sem_aplicacao_tests";
  char* argv[] = {nome, nullptr};
  QCoreApplication aplicacao(argc, argv);
  EXPECT_TRUE(arte_disponivel(nao_imagem_));
  EXPECT_FALSE(arte_disponivel(vazia_));
}

}  // namespace
}  // namespace ravelin::tema
