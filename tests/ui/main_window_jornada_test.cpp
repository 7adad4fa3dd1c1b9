#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <fstream>

#include "apoio.h"
#include "campos.h"
#include "main_window_apoio.h"
#include "services/services.h"
#include "ui/background.h"
#include "ui/widgets.h"

namespace ravelin {
namespace {

using teste::JanelaIsolada;
using teste::RespostaDeCaixa;

QString u8(const char* t) { return QString::fromUtf8(t); }

class MainWindowJornada : public JanelaIsolada {
 protected:
  // The key pressed on the window, as the user would (shortcuts need it active).
  static void tecla(MainWindow& j, Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(&j, k, m); }
  static bool terminou(MainWindow& j) { return j.progresso->isHidden() && (!j.worker || j.worker->isFinished()); }
};

TEST_F(MainWindowJornada, DoNovoProjetoAoJobConfirmado) {
  MainWindow& j = abrir();
  j.preferencias.tempo_limite_s = 1.0;
  j.preferencias.qualidade = NestingQuality::RAPIDA;
  j.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&j));

  tecla(j, Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(j.projeto.parts.empty());

  // Import a part list through the picker.
  {
    std::ofstream(pasta / "pecas.csv") << "nome;largura;altura;quantidade\nLateral;400;300;2\nPrateleira;300;200;3\n";
    respostas.push_back({qcaminho(pasta / "pecas.csv")});
    RespostaDeCaixa resumo(QMessageBox::Ok);
    tecla(j, Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(resumo.atendida());
    EXPECT_EQ(resumo.titulo(), u8("Importação concluída"));
    ASSERT_EQ(j.tabela_pecas->rowCount(), 2);
    EXPECT_EQ(j.tabela_pecas->item(0, 0)->text(), u8("Lateral"));
    EXPECT_EQ(j.tabela_pecas->item(1, 0)->text(), u8("Prateleira"));
    ASSERT_EQ(j.projeto.parts.size(), 2u);
    EXPECT_EQ(j.projeto.parts[1]->quantidade, 3);
  }

  // A sheet filled in its dialog lands in the store with its stock.
  {
    RespostaDeCaixa dialogo(QMessageBox::Ok, [](QWidget& d) {
      teste::campo<QDoubleSpinBox>(d, "Largura:")->setValue(1000);
      teste::campo<QDoubleSpinBox>(d, "Altura:")->setValue(800);
      teste::campo<QDoubleSpinBox>(d, "Espessura:")->setValue(15);
      teste::campo<QSpinBox>(d, "Quantidade em estoque:")->setValue(5);
    });
    QTest::mouseClick(j.botao_nova_chapa, Qt::LeftButton);
    ASSERT_TRUE(dialogo.atendida());
  }
  ASSERT_EQ(j.projeto.sheets.size(), 1u);
  const SheetPtr chapa = j.projeto.sheets[0];
  ASSERT_TRUE(chapa->id);
  const std::string da_chapa = "id_chapa = " + std::to_string(*chapa->id);
  EXPECT_EQ(quantas("chapa", da_chapa + " AND quantidade_estoque = 5 AND largura_mm = 1000"), 1);
  EXPECT_EQ(j.tabela_chapas->rowCount(), 1);

  // A machine of the factory list, one that writes G-code.
  const auto fabrica = MachineService().listar();
  std::size_t router = 0;
  while (router < fabrica.size() && fabrica[router]->tipo_processo != ProcessType::ROUTER_CNC) ++router;
  ASSERT_LT(router, fabrica.size());
  j.combo_maquina->setCurrentIndex(static_cast<int>(router) + 1);
  ASSERT_TRUE(j.maquina_atual());
  EXPECT_EQ(j.maquina_atual()->nome, fabrica[router]->nome);

  // Back in the window after the sheet dialog, as the user is: shortcuts go to the active window.
  QApplication::setActiveWindow(&j);
  QTest::keyClick(&j, Qt::Key_F5);
  QTRY_VERIFY_WITH_TIMEOUT(terminou(j), 10000);
  ASSERT_TRUE(j.projeto.result && j.projeto.result->completo());
  const auto folhas = static_cast<std::int64_t>(j.projeto.result->layouts.size());
  EXPECT_EQ(j.abas->count(), folhas);
  EXPECT_FALSE(j.abas->isHidden());
  ASSERT_EQ(j.cenas.size(), static_cast<std::size_t>(folhas));

  // Confirming the job takes its sheets from the stock and keeps the remnants it counts.
  const std::int64_t sobras_antes = quantas("chapa", "eh_sobra = 1");
  RespostaDeCaixa pergunta(QMessageBox::Yes);
  RespostaDeCaixa fim(QMessageBox::Ok);
  for (QAction* a : j.findChildren<QAction*>())
    if (a->text() == u8("Con&firmar job")) a->trigger();
  ASSERT_TRUE(pergunta.atendida());
  ASSERT_TRUE(fim.atendida());
  EXPECT_EQ(fim.titulo(), u8("Job confirmado"));
  EXPECT_EQ(quantas("chapa", da_chapa + " AND quantidade_estoque = " + std::to_string(5 - folhas)), 1);
  const std::int64_t novas = quantas("chapa", "eh_sobra = 1") - sobras_antes;
  EXPECT_EQ(fim.texto(), novas > 0 ? u8("Estoque atualizado. %1 sobra(s) cadastrada(s) para reuso.").arg(novas)
                                   : u8("Estoque atualizado."));
}

}  // namespace
}  // namespace ravelin
