/*
 * Drives the cutting-table dialog through its widgets and a MachineService on the test database,
 * then checks the grid, the stored rows, the failure texts and the CSV bytes. The fixture replaces
 * the shared failure handler and the two file pickers with lambdas, so failures collect in falhas
 * and both pickers answer with the path in arquivo. A message box blocks the call that opens it,
 * so a test creates its RespostaDeCaixa before that call. The usual path is to save a table, open
 * the dialog on a machine, edit or click, and read the rows back from the service.
 */
#include "ui/cut_chart_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../services/banco_em_pasta.h"
#include "apoio.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"

namespace ravelin {
namespace {

using Dialogo = TabelaDeCorteDialog;

class TabelaDeCorteTeste : public teste::BancoEmPasta {
 protected:
  void SetUp() override {
    BancoEmPasta::SetUp();
    // The lambda captures this, so the old handler is kept and must be put back before the fixture
    // goes away.
    anterior_ = definir_mostrar_falha(
        [this](QWidget*, const std::string& titulo, const std::string& texto) { falhas.push_back(titulo + ": " + texto); });
    abrir_ = Dialogo::escolher_para_abrir;
    gravar_ = Dialogo::escolher_para_gravar;
    // The pickers read arquivo when they are called, so a path changed during a test is picked up
    // by the next click.
    Dialogo::escolher_para_abrir = [this](QWidget*, const QString&, const QString&, const QString&) { return arquivo; };
    Dialogo::escolher_para_gravar = [this](QWidget*, const QString&, const QString&, const QString&) { return arquivo; };
  }
  void TearDown() override {
    definir_mostrar_falha(anterior_);
    Dialogo::escolher_para_abrir = abrir_;
    Dialogo::escolher_para_gravar = gravar_;
  }

  // Tests use m->id right after this call, so they depend on salvar filling the id in the object
  // they hold.
  MachinePtr maquina(const char* nome) {
    auto m = std::make_shared<Machine>();
    m->nome = nome;
    servico->salvar(m);
    return m;
  }
  // An area of 0.0 stands for no minimum area. The quality is not set here, and the tests expect
  // it to be MEDIA.
  static LinhaDeCorte linha(const char* material, double espessura, double area = 0.0) {
    return LinhaDeCorte({.material = material, .espessura_mm = espessura, .area_minima_mm2 = area,
                         .avanco_mm_min = 1500.0, .kerf_mm = 0.15, .condicao_corte = "O2"});
  }
  // Compares the whole visible label, so renaming a button in the dialog means changing the tests
  // too. With no match it records a failure and returns null.
  static QPushButton* botao(QWidget& janela, const QString& texto) {
    for (auto* b : janela.findChildren<QPushButton*>())
      if (b->text() == texto) return b;
    ADD_FAILURE() << "sem o botão " << texto.toStdString();
    return nullptr;
  }
  // Appends a row through the button and writes the given cells (column, text).
  static void nova_linha(Dialogo& d, std::vector<std::pair<int, const char*>> celulas) {
    botao(d, "Adicionar linha")->click();
    // The button appends at the end, so the new row is the last one. Cells not listed keep what
    // the button put there.
    const int r = d.grade->rowCount() - 1;
    for (auto [coluna, texto] : celulas) d.grade->item(r, coluna)->setText(QString::fromUtf8(texto));
  }
  std::string ler_arquivo() {
    // Binary mode keeps the byte order mark and the line ends exactly as the export wrote them.
    std::ifstream in(arquivo.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The temporary stream closes at the end of the statement, so the bytes are on disk before an
  // import reads them.
  void escrever_arquivo(const std::string& bytes) { std::ofstream(arquivo.toStdString(), std::ios::binary) << bytes; }
  // Clears the row ids so that rows which were stored, exported or read from a CSV can be compared
  // by content alone.
  static std::vector<LinhaDeCorte::Campos> sem_ids(const std::vector<LinhaDeCorte>& linhas) {
    std::vector<LinhaDeCorte::Campos> out;
    for (const auto& l : linhas) {
      auto c = l.campos();
      c.id.reset();
      out.push_back(c);
    }
    return out;
  }

  // Member initialisers run before SetUp, so banco and pasta must already be usable once the base
  // class is constructed.
  std::shared_ptr<MachineService> servico = std::make_shared<MachineService>(banco);
  std::vector<std::string> falhas;
  QString arquivo = qcaminho(pasta / "tabela.csv");

 private:
  MostrarFalha anterior_;
  Dialogo::EscolherArquivo abrir_, gravar_;
};

TEST_F(TabelaDeCorteTeste, SemMaquinaAvisaDesligaAGradeESalvarFecha) {
  // The box opens inside the dialog's constructor, so the answer has to be waiting before d is
  // created.
  teste::RespostaDeCaixa resposta(QMessageBox::Ok);
  Dialogo d(nullptr, servico);
  EXPECT_TRUE(resposta.atendida());
  EXPECT_TRUE(resposta.texto().startsWith("Cadastre uma máquina antes"));
  EXPECT_FALSE(d.grade->isEnabled());
  EXPECT_FALSE(d.id_atual());
  d.salvar_tabela->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(TabelaDeCorteTeste, TabelaQueNaoCarregaDeixaAGradeVaziaESemMaquina) {
  const auto m = maquina("Laser");
  servico->salvar_tabela_de_corte(m->id, {linha("Inox", 2)});
  // The machine stays in the database while its table can no longer be read, which makes the load
  // fail inside the constructor.
  executar("DROP TABLE linha_de_corte");
  Dialogo d(nullptr, servico, m);
  ASSERT_EQ(falhas.size(), 1u);
  EXPECT_TRUE(falhas[0].starts_with("Tabela de corte: ")) << falhas[0];
  EXPECT_FALSE(d.id_atual());
  EXPECT_EQ(d.grade->rowCount(), 0);
  EXPECT_FALSE(d.grade->isEnabled());
  // Here Save is disabled, whereas with no machine registered it can still be clicked and closes
  // the dialog.
  EXPECT_FALSE(d.salvar_tabela->isEnabled());
  EXPECT_FALSE(d.importar->isEnabled());
  EXPECT_FALSE(botao(d, "Adicionar linha")->isEnabled());
}

TEST_F(TabelaDeCorteTeste, LeituraDaGradeAceitaVirgulaEIgnoraLinhaSemMaterial) {
  const auto m = maquina("Laser");
  Dialogo d(nullptr, servico, m);
  // Covers trimming and the decimal comma together: " Aço " reads as "Aço", "2,65" as 2.65 and
  // "0,15" as 0.15.
  nova_linha(d, {{0, " Aço "}, {1, "2,65"}, {Dialogo::COL_KERF, "0,15"}, {13, " nota "}});
  // The material is just spaces, so the row is dropped although its other cells hold values.
  nova_linha(d, {{0, "  "}, {1, "3"}, {Dialogo::COL_KERF, "1"}, {11, "N2"}});
  const auto linhas = d.linhas_da_tela();
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].material(), "Aço");
  EXPECT_EQ(linhas[0].espessura_mm(), 2.65);
  EXPECT_EQ(linhas[0].kerf_mm(), 0.15);
  // Blank numbers differ by column: an empty feed rate reads as no value, an empty area as 0.0.
  EXPECT_FALSE(linhas[0].avanco_mm_min());
  EXPECT_EQ(linhas[0].area_minima_mm2(), 0.0);
  EXPECT_EQ(linhas[0].observacao(), "nota");
  EXPECT_EQ(linhas[0].qualidade(), QualidadeDeCorte::MEDIA);
  EXPECT_EQ(linhas[0].id_maquina(), m->id);
}

TEST_F(TabelaDeCorteTeste, CelulaIlegivelRecusaALeituraComLinhaEColuna) {
  struct Caso {
    int linha, coluna;
    const char* texto;
    std::string erro;
  };
  // The row numbers count from 1, as in the messages, and are reduced by one to reach the grid.
  // The first two refusals name the row, while a thickness of 0 is refused by a message that gives
  // the value instead.
  const Caso casos[] = {
      {3, Dialogo::COL_KERF, "abc", "Linha 3, coluna 'Kerf (mm)': 'abc' não é um número."},
      {2, 1, "", "Linha 2: informe a espessura."},
      {1, 1, "0", "Espessura inválida na tabela de corte: 0.0 mm."},
  };
  const auto m = maquina("Laser");
  for (const Caso& c : casos) {
    Dialogo d(nullptr, servico, m);
    // Rows stay as the button creates them, so the one cell written next is what causes the
    // refusal.
    for (int i = 0; i < 3; ++i) nova_linha(d, {});
    d.grade->item(c.linha - 1, c.coluna)->setText(c.texto);
    try {
      d.linhas_da_tela();
      ADD_FAILURE() << c.erro;
    } catch (const RavelinError& e) {
      EXPECT_EQ(e.what(), c.erro);
    }
    // Saving has to hit the same refusal, show it once and leave the dialog unaccepted.
    falhas.clear();
    d.salvar_tabela->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_TRUE(falhas[0].starts_with("Tabela de corte: ")) << falhas[0];
  }
  // None of the three refused saves may have stored a row.
  EXPECT_TRUE(servico->tabela_de_corte(m->id).vazia());
}

TEST_F(TabelaDeCorteTeste, SalvarGravaOuRecusaDuplicatasSemTocarNoBanco) {
  const auto m = maquina("Plasma");
  servico->salvar_tabela_de_corte(m->id, {linha("Inox", 2)});
  {
    Dialogo d(nullptr, servico, m);
    ASSERT_EQ(d.grade->rowCount(), 1);
    // "inox" 2 collides with the stored "Inox" 2, so letter case does not make two materials
    // different.
    nova_linha(d, {{0, "inox"}, {1, "2"}});
    d.salvar_tabela->click();
    ASSERT_EQ(falhas.size(), 1u);
    EXPECT_TRUE(falhas[0].starts_with("Tabela de corte: A tabela de corte tem duas linhas para 'inox' 2 mm")) << falhas[0];
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(servico->tabela_de_corte(m->id).size(), 1u);
  }
  Dialogo d(nullptr, servico, m);
  nova_linha(d, {{0, "Aço"}, {1, "3"}});
  teste::RespostaDeCaixa resposta(QMessageBox::Ok);
  d.salvar_tabela->click();
  // One loaded row plus one added row gives 2, so the message counts the whole table and not just
  // the new rows.
  EXPECT_EQ(resposta.texto(), "2 linha(s) gravada(s).");
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(servico->tabela_de_corte(m->id).size(), 2u);
}

TEST_F(TabelaDeCorteTeste, AreaZeroFicaEmBrancoEAExportacaoTemBomEVoltaIgual) {
  const auto m = maquina("Laser");
  servico->salvar_tabela_de_corte(m->id, {linha("Inox", 2), linha("Aço", 1.5, 400)});
  Dialogo d(nullptr, servico, m);
  ASSERT_EQ(d.grade->rowCount(), 2);
  // Inox was saved first but Aço is shown first, so the grid does not follow the order of saving.
  EXPECT_EQ(d.grade->item(0, 0)->text(), "Aço");
  EXPECT_EQ(d.grade->item(0, Dialogo::COL_AREA)->text(), "400");
  EXPECT_EQ(d.grade->item(1, Dialogo::COL_AREA)->text(), "");
  EXPECT_EQ(d.grade->item(1, Dialogo::COL_KERF)->text(), "0.15");

  const teste::MascaraComum mascara;
  teste::RespostaDeCaixa resposta(QMessageBox::Ok);
  botao(d, "Exportar CSV...")->click();
  EXPECT_EQ(resposta.titulo(), "Exportar tabela");
  // Shared as the exports are, not the owner's alone.
  EXPECT_EQ(teste::modo_de(pasta / "tabela.csv"), teste::MODO_DAS_SAIDAS);
  const std::string bytes = ler_arquivo();
  ASSERT_TRUE(bytes.starts_with("\xEF\xBB\xBF"));
  // The three bytes of the mark are cut off before parsing, and the parsed rows must then equal
  // what the grid reads back.
  const auto lidas = ler_csv(std::string_view(bytes).substr(3));
  EXPECT_EQ(sem_ids(para_maquina(lidas, *m->id)), sem_ids(d.linhas_da_tela()));
  ASSERT_EQ(lidas.size(), 2u);
  EXPECT_EQ(lidas[1].material(), "Inox");
  EXPECT_EQ(lidas[1].area_minima_mm2(), 0.0);
  EXPECT_EQ(lidas[0].area_minima_mm2(), 400.0);
  EXPECT_EQ(lidas[0].kerf_mm(), 0.15);
  // The unset area is an empty field after the quality.
  std::istringstream texto(bytes.substr(3));
  // The first line is the header and Aço is the first row, so Inox is in the third line read.
  std::string cabecalho, primeira, segunda;
  std::getline(texto, cabecalho);
  std::getline(texto, primeira);
  std::getline(texto, segunda);
  EXPECT_NE(segunda.find("Inox,2,media,,1500"), std::string::npos) << segunda;
}

TEST_F(TabelaDeCorteTeste, ImportarComESemBomGravaAsMesmasLinhas) {
  const auto m = maquina("Laser");
  servico->salvar_tabela_de_corte(m->id, {linha("Inox", 2), linha("Aço", 1.5, 400)});
  const std::string csv = servico->exportar_tabela_de_corte(m->id);
  // Emptying the table makes sure that the rows found later came from the import.
  servico->salvar_tabela_de_corte(m->id, {});

  std::vector<std::vector<LinhaDeCorte::Campos>> lidas;
  // The second pass imports over the two rows stored by the first and must still end with two, so
  // an import replaces the table instead of adding to it.
  for (const std::string& bytes : {csv, "\xEF\xBB\xBF" + csv}) {
    escrever_arquivo(bytes);
    Dialogo d(nullptr, servico, m);
    teste::RespostaDeCaixa resposta(QMessageBox::Ok);
    botao(d, "Importar CSV...")->click();
    EXPECT_EQ(resposta.texto(), "2 linha(s) importada(s) e gravada(s).");
    EXPECT_EQ(d.grade->rowCount(), 2);
    lidas.push_back(sem_ids(servico->tabela_de_corte(m->id).linhas));
  }
  EXPECT_TRUE(falhas.empty());
  EXPECT_EQ(lidas[0], lidas[1]);
  EXPECT_EQ(lidas[0].size(), 2u);
}

TEST_F(TabelaDeCorteTeste, ImportarArquivoQueNaoEUtf8NaoGravaNada) {
  const auto m = maquina("Laser");
  servico->salvar_tabela_de_corte(m->id, {linha("Inox", 2)});
  std::string csv = servico->exportar_tabela_de_corte(m->id);
  // In UTF-8, 0xE7 opens a three-byte sequence that "o" cannot continue. One such row refuses the
  // whole file, including the valid row before it.
  csv += "A\xE7o,3,media,,,,,,,,,,,\n";  // "Aço" in Latin-1
  escrever_arquivo(csv);
  Dialogo d(nullptr, servico, m);
  botao(d, "Importar CSV...")->click();
  ASSERT_EQ(falhas.size(), 1u);
  EXPECT_EQ(falhas[0],
            "Importar tabela: Não foi possível ler: o arquivo não está em UTF-8. Salve a planilha como CSV UTF-8 e "
            "importe de novo.");
  EXPECT_EQ(servico->tabela_de_corte(m->id).size(), 1u);
}

TEST_F(TabelaDeCorteTeste, FecharOuTrocarDeMaquinaComEdicaoPergunta) {
  // The A and B prefixes go with the indexes used below: 0 is the laser and 1 the plasma cutter.
  const auto laser = maquina("A Laser");
  const auto plasma = maquina("B Plasma");
  servico->salvar_tabela_de_corte(plasma->id, {linha("Inox", 2)});
  Dialogo d(nullptr, servico, laser);
  d.show();
  ASSERT_EQ(d.id_atual(), laser->id);

  // Unchanged: the machine changes at once.
  d.maquinas->setCurrentIndex(1);
  EXPECT_EQ(d.id_atual(), plasma->id);
  EXPECT_EQ(d.grade->rowCount(), 1);

  d.grade->item(0, 1)->setText("3");
  {
    // Choosing to go on editing must put the machine list back on index 1 and keep the typed "3".
    teste::RespostaDeCaixa resposta(QString("Continuar editando"));
    d.maquinas->setCurrentIndex(0);
    EXPECT_TRUE(resposta.atendida());
  }
  EXPECT_EQ(d.maquinas->currentIndex(), 1);
  EXPECT_EQ(d.id_atual(), plasma->id);
  EXPECT_EQ(d.grade->item(0, 1)->text(), "3");

  {
    teste::RespostaDeCaixa resposta(QString("Continuar editando"));
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(resposta.atendida());
  }
  EXPECT_TRUE(d.isVisible());
  // A trimmed text equal to the loaded one is no change.
  d.grade->item(0, 1)->setText(" 2 ");
  // No answer is prepared here because closing must not ask anything.
  d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close)->click();
  EXPECT_FALSE(d.isVisible());

  d.show();
  auto* qualidade = qobject_cast<QComboBox*>(d.grade->cellWidget(0, Dialogo::COL_QUALIDADE));
  // The quality is a combo box inside the cell, so its change has to be noticed apart from the
  // text cells. Index 0 must be something other than the loaded MEDIA for this to count as an
  // edit.
  qualidade->setCurrentIndex(0);
  {
    teste::RespostaDeCaixa resposta(QString("Descartar"));
    d.maquinas->setCurrentIndex(0);
    EXPECT_TRUE(resposta.atendida());
  }
  EXPECT_EQ(d.id_atual(), laser->id);
  EXPECT_EQ(d.grade->rowCount(), 0);
  // Discarding leaves the stored row with its old quality.
  EXPECT_EQ(servico->tabela_de_corte(plasma->id).linhas[0].qualidade(), QualidadeDeCorte::MEDIA);
}

}  // namespace
}  // namespace ravelin
