#include "vigia_de_caixas.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <string>
#include <vector>

namespace ravelin {
namespace {

// A box without an escape button ignores close(): the guard must still end its loop.
TEST(VigiaDeCaixas, CaixaSemRespostaEApontadaPeloTituloEFechada) {
  std::vector<std::string> falhas;
  teste::VigiaDeCaixas vigia(1, [&](const std::string& falha) { falhas.push_back(falha); });
  QMessageBox caixa(QMessageBox::Question, QStringLiteral("Salvar o projeto?"), QStringLiteral("Há mudanças."),
                    QMessageBox::Yes | QMessageBox::No);
  caixa.exec();
  EXPECT_FALSE(caixa.isVisible());
  EXPECT_EQ(falhas, std::vector<std::string>{"a caixa modal \"Salvar o projeto?\" ficou 1 s sem resposta"});
}

}  // namespace
}  // namespace ravelin
