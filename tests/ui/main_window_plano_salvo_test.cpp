// A plan saved and opened again is the plan that was shown, whatever the part list became
// since; and a job confirmation says what it did to the stock.
#include <gtest/gtest.h>

#include <QTest>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <tuple>

#include "apoio.h"
#include "main_window_apoio.h"
#include "services/services.h"
#include "sobras_apoio.h"
#include "ui/widgets.h"
#include "ui/layout_view.h"
#include "ui/main_window/comum.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::JanelaIsolada;
using teste::RespostaDeCaixa;
using teste::u8;

// One placement as the sheet shows it: the part's name and outline size, where and how turned.
using Posto = std::tuple<std::string, double, double, double, double, double>;

std::vector<std::vector<Posto>> postos(const Project& p) {
  std::vector<std::vector<Posto>> out;
  for (const Layout& l : p.result->layouts) {
    auto& folha = out.emplace_back();
    for (const Placement& pl : l.placements)
      folha.emplace_back(pl.part->nome, pl.part->largura_mm(), pl.part->altura_mm(), pl.x_mm, pl.y_mm, pl.angulo_graus);
  }
  return out;
}

std::vector<std::tuple<std::string, double, double, int>> lista(const Project& p) {
  std::vector<std::tuple<std::string, double, double, int>> out;
  for (const PartPtr& peca : p.parts) out.emplace_back(peca->nome, peca->largura_mm(), peca->altura_mm(), peca->quantidade);
  return out;
}

class MainWindowPlanoSalvo : public JanelaIsolada {
 protected:
  void salvar_com_nome(MainWindow& j, const QString& nome) {
    RespostaDeCaixa caixa(QMessageBox::Ok, [&](QWidget& w) { w.findChild<QLineEdit*>()->setText(nome); });
    EXPECT_TRUE(j._salvar_projeto());
  }
  // Through the part form, as a double click on the row opens it.
  void mudar_medidas(MainWindow& j, int linha, double largura, double altura) {
    RespostaDeCaixa caixa(QMessageBox::Ok, [&](QWidget& w) {
      auto spins = w.findChildren<QDoubleSpinBox*>();
      spins.at(0)->setValue(largura);
      spins.at(1)->setValue(altura);
    });
    teste::duplo_clique(*j.tabela_pecas, linha);
    ASSERT_TRUE(caixa.atendida());
  }
  void otimizar(MainWindow& j) {
    j.projeto.config = NestingConfig({.kerf_mm = 2, .qualidade = NestingQuality::RAPIDA, .tempo_limite_s = 1});
    j.spin_kerf->setValue(2);
    NestingService().otimizar_projeto(j.projeto);
    ASSERT_TRUE(j.projeto.result && j.projeto.result->completo());
    j._montar_abas(*j.projeto.result);
    j._atualizar_tabelas();
    j._atualizar_disponibilidade();
  }
  // Opens the only stored project through the picker; returns the box of remarks that follows.
  QString abrir_do_banco(MainWindow& j) {
    RespostaDeCaixa seletor(QMessageBox::Open, [](QWidget& w) { w.findChild<QListWidget*>()->setCurrentRow(0); });
    RespostaDeCaixa ressalvas(QMessageBox::Ok);
    j._abrir_projeto();
    EXPECT_TRUE(seletor.atendida());
    return ressalvas.atendida() ? ressalvas.texto() : QString();
  }
  QString abrir_do_arquivo(MainWindow& j, const fs::path& arquivo) {
    RespostaDeCaixa ressalvas(QMessageBox::Ok);
    EXPECT_TRUE(j.abrir_arquivo_de_projeto(arquivo));
    return ressalvas.atendida() ? ressalvas.texto() : QString();
  }
  QString exportar_svg(MainWindow& j, const std::string& nome) {
    respostas.push_back({qcaminho(pasta / nome)});
    RespostaDeCaixa fim(QMessageBox::Ok);
    j._exportar("svg");
    EXPECT_TRUE(QTest::qWaitFor([&] { return fim.atendida(); }, 60000));
    EXPECT_EQ(fim.titulo(), u8("Exportação concluída"));
    return fim.texto();
  }
  static bool aviso_no_painel(MainWindow& j) { return !j.aviso_plano_anterior->isHidden(); }
};

// A saved part made larger and a part never saved, both edited after the run: the store and
// the file give back the placements and outlines of the plan, and the list as last set.
TEST_F(MainWindowPlanoSalvo, PecasMudadasDepoisDoPlanoReabremComoMostradas) {
  MainWindow& j = abrir();
  j.projeto.add_part(peca("Lateral", 720.5, 550, 2));
  j.projeto.add_part(peca("Prateleira", 300, 200, 3));
  j.projeto.add_sheet(j.chapas->salvar(Sheet::criar({.largura_mm = 1600, .altura_mm = 1200, .quantidade = 5})));
  j._atualizar_tabelas();
  salvar_com_nome(j, u8("Armário"));
  j.projeto.add_part(peca("Tampo", 400, 150, 2));  // never saved
  j._atualizar_tabelas();
  otimizar(j);
  EXPECT_FALSE(aviso_no_painel(j));

  mudar_medidas(j, 0, 1125, 845);
  mudar_medidas(j, 2, 450, 200);
  EXPECT_EQ(j.statusBar()->currentMessage(), u8("'Tampo' alterada. Otimize de novo (F5) para valer no plano."));
  EXPECT_TRUE(aviso_no_painel(j));
  EXPECT_EQ(j.aviso_plano_anterior->text(), u8(janela::PLANO_ANTERIOR_A_LISTA));
  const auto mostrados = postos(j.projeto);
  const auto pecas = lista(j.projeto);
  ASSERT_EQ(pecas.size(), 3u);
  EXPECT_EQ(std::get<1>(pecas[0]), 1125);
  EXPECT_EQ(std::get<1>(pecas[2]), 450);
  EXPECT_NE(exportar_svg(j, "antes.svg").indexOf(u8("Otimize de novo (F5)")), -1);

  salvar_com_nome(j, u8("Armário"));
  EXPECT_EQ(quantas("peca", "id_peca NOT IN (SELECT id_peca FROM plano_peca)"), 3);
  const fs::path arquivo = pasta / "armario.ravelin";
  respostas.push_back({qcaminho(arquivo)});
  j._salvar_como_arquivo();
  ASSERT_TRUE(fs::exists(arquivo));

  for (int vez = 0; vez < 2; ++vez) {
    for (const bool do_banco : {false, true}) {
      SCOPED_TRACE(std::string(do_banco ? "banco" : "arquivo") + ", vez " + std::to_string(vez + 1));
      j._novo_projeto();
      const QString ressalvas = do_banco ? abrir_do_banco(j) : abrir_do_arquivo(j, arquivo);
      EXPECT_NE(ressalvas.indexOf(u8(janela::PLANO_ANTERIOR_A_LISTA)), -1) << ressalvas.toStdString();
      EXPECT_EQ(ressalvas.indexOf(u8("se sobrepõem")), -1) << ressalvas.toStdString();
      EXPECT_EQ(postos(j.projeto), mostrados);
      EXPECT_EQ(lista(j.projeto), pecas);
      EXPECT_EQ(j.tabela_pecas->rowCount(), 3);
      ASSERT_EQ(j.cenas.size(), mostrados.size());
      for (std::size_t i = 0; i < j.cenas.size(); ++i) {
        EXPECT_TRUE(j.cenas[i]->destacar_problemas().empty());
        EXPECT_FALSE(j.abas->tabText(static_cast<int>(i)).endsWith(u8("!")));
      }
      EXPECT_TRUE(aviso_no_painel(j));
      EXPECT_NE(exportar_svg(j, "reaberto.svg").indexOf(u8(janela::PLANO_ANTERIOR_A_LISTA)), -1);
    }
    // Saved again from what the store opened: the same rows, nothing doubled.
    salvar_com_nome(j, u8("Armário"));
    EXPECT_EQ(quantas("projeto"), 1);
    EXPECT_EQ(quantas("peca", "id_peca NOT IN (SELECT id_peca FROM plano_peca)"), 3);
    EXPECT_EQ(quantas("plano_peca"), 2);
  }

  // A new run takes the list as it is: the plan is the list's again, and says nothing.
  otimizar(j);
  EXPECT_FALSE(aviso_no_painel(j));
  EXPECT_EQ(exportar_svg(j, "novo.svg").indexOf(u8("Otimize de novo")), -1);
}

// The overlap check runs on an opened plan: two parts stored on one another are marked on
// the sheet and its tab, and named on opening.
TEST_F(MainWindowPlanoSalvo, PlanoAbertoComSobreposicaoEMarcado) {
  MainWindow& j = abrir();
  PartPtr a = j.projeto.add_part(peca("Porta", 400, 300));
  PartPtr b = j.projeto.add_part(peca("Gaveta", 400, 300));
  j.projeto.add_sheet(Sheet::criar({.largura_mm = 1000, .altura_mm = 800}));
  NestingResult plano;
  Layout layout{.sheet = j.projeto.sheets[0]};
  layout.placements.emplace_back(a, 10.0, 10.0);
  layout.placements.emplace_back(b, 200.0, 100.0);
  plano.layouts.push_back(layout);
  plano.config = j._config_atual();
  j.projeto.result = plano;
  ProjectService().salvar_como(j.projeto, pasta / "sobrepostas.ravelin");
  {
    RespostaDeCaixa descarte(u8("Descartar"));
    j._novo_projeto();
  }

  const QString ressalvas = abrir_do_arquivo(j, pasta / "sobrepostas.ravelin");
  EXPECT_NE(ressalvas.indexOf(u8("Chapa 1: 'Porta#1' e 'Gaveta#1' se sobrepõem.")), -1) << ressalvas.toStdString();
  EXPECT_EQ(ressalvas.indexOf(u8("Otimize de novo")), -1);
  EXPECT_TRUE(j.abas->tabText(0).endsWith(u8("!")));
  EXPECT_FALSE(aviso_no_painel(j));
}

class MainWindowConfirmacao : public MainWindowPlanoSalvo {
 protected:
  std::int64_t estoque() {
    Sessao s = obter_database()->sessao();
    return std::get<std::int64_t>(s.conexao_livre().consultar_valor(
        "SELECT quantidade_estoque FROM chapa WHERE id_chapa = " + std::to_string(*chapa->id)));
  }
  std::int64_t sobras() { return quantas("chapa", "eh_sobra = 1"); }
  // Confirms with the given answer; returns the question and the closing box's text.
  std::pair<QString, QString> confirmar(MainWindow& j, QMessageBox::StandardButton resposta) {
    RespostaDeCaixa pergunta(resposta);
    RespostaDeCaixa fim(QMessageBox::Ok);
    j._confirmar_job();
    EXPECT_TRUE(pergunta.atendida());
    EXPECT_EQ(pergunta.titulo(), u8("Confirmar job"));
    if (fim.atendida()) {
      EXPECT_EQ(fim.titulo(), u8("Job confirmado"));
    }
    return {pergunta.texto(), fim.atendida() ? fim.texto() : QString()};
  }
  SheetPtr chapa;
};

// The confirmation is stored with the plan in the stock's own unit of work: the job closed with
// "Descartar" and reopened from the store asks before it is confirmed again, naming the first
// confirmation; "Não" changes nothing, and each confirmation agreed to lowers the stock once, a
// second one storing no remnants, and is kept in the store.
TEST_F(MainWindowConfirmacao, ConfirmacaoFicaNoBancoEPerguntaAntesDeConfirmarDeNovo) {
  MainWindow& j = abrir();
  j.projeto.add_part(peca("Lateral", 700, 500, 2));
  j.projeto.add_part(peca("Prateleira", 300, 200, 3));
  chapa = j.chapas->salvar(Sheet::criar({.largura_mm = 1000, .altura_mm = 800, .quantidade = 5, .nome = "MDF 15"}));
  j.projeto.add_sheet(chapa);
  j._atualizar_tabelas();
  otimizar(j);
  const auto folhas = static_cast<std::int64_t>(j.projeto.result->layouts.size());
  ASSERT_GE(folhas, 1);
  const QString baixadas = folhas > 1 ? u8("MDF 15 (x%1)").arg(folhas) : u8("MDF 15");
  salvar_com_nome(j, u8("Armário"));
  const fs::path arquivo = pasta / "armario.ravelin";
  respostas.push_back({qcaminho(arquivo)});
  j._salvar_como_arquivo();

  j.sobras_detectadas = j.chapas->identificar_sobras(j.projeto.result->layouts, j.projeto.config);
  auto [pergunta, texto] = confirmar(j, QMessageBox::Yes);
  EXPECT_TRUE(pergunta.startsWith(u8("Isto vai dar baixa"))) << pergunta.toStdString();
  EXPECT_TRUE(texto.startsWith(u8("Estoque baixado: ") + baixadas + u8(".\n\n"))) << texto.toStdString();
  EXPECT_EQ(estoque(), 5 - folhas);
  const std::int64_t sobras_da_primeira = sobras();
  EXPECT_EQ(quantas("plano_confirmacao"), 1);
  // Nothing is left to save for the confirmation alone.
  EXPECT_FALSE(j.windowTitle().startsWith(u8("*")));

  // A change that is not kept: the job is closed with "Descartar".
  j.spin_kerf->setValue(3);
  ASSERT_TRUE(j._ha_alteracao_pendente());
  {
    RespostaDeCaixa descarte(u8("Descartar"));
    j._novo_projeto();
    EXPECT_TRUE(descarte.atendida());
  }
  abrir_do_banco(j);
  ASSERT_TRUE(j.projeto.result->confirmado_em);
  EXPECT_FALSE(j._ha_alteracao_pendente());
  j.sobras_detectadas = j.chapas->identificar_sobras(j.projeto.result->layouts, j.projeto.config);
  std::tie(pergunta, texto) = confirmar(j, QMessageBox::No);
  EXPECT_TRUE(pergunta.startsWith(u8("Este plano já foi confirmado em "))) << pergunta.toStdString();
  EXPECT_TRUE(pergunta.contains(u8("confirmar de novo baixa o estoque outra vez, mas não guarda sobras de novo.")));
  EXPECT_TRUE(pergunta.contains(u8("Isto vai dar baixa no estoque das chapas usadas.")));
  EXPECT_TRUE(texto.isEmpty());
  EXPECT_EQ(estoque(), 5 - folhas);
  EXPECT_EQ(sobras(), sobras_da_primeira);
  EXPECT_EQ(quantas("plano_confirmacao"), 1);
  EXPECT_FALSE(j._ha_alteracao_pendente());

  std::tie(pergunta, texto) = confirmar(j, QMessageBox::Yes);
  EXPECT_TRUE(texto.startsWith(u8("Estoque baixado: ") + baixadas + u8(".\n\n"))) << texto.toStdString();
  EXPECT_TRUE(texto.endsWith(u8("Nenhuma sobra cadastrada.")));
  EXPECT_EQ(estoque(), 5 - 2 * folhas);
  EXPECT_EQ(sobras(), sobras_da_primeira);
  EXPECT_EQ(quantas("plano_confirmacao"), 2);
  EXPECT_FALSE(j._ha_alteracao_pendente());

  // From the file: the project has no row, so it is saved first, under a name asked for, in the
  // same unit of work; its sheets are no stock of this store, and nothing is lowered.
  j._novo_projeto();
  abrir_do_arquivo(j, arquivo);
  {
    RespostaDeCaixa nome(QMessageBox::Cancel);
    j._confirmar_job();
    EXPECT_TRUE(nome.atendida());
    EXPECT_EQ(nome.titulo(), u8("Salvar projeto"));
  }
  EXPECT_EQ(quantas("projeto"), 1);
  RespostaDeCaixa nome(QMessageBox::Ok, [](QWidget& w) { w.findChild<QLineEdit*>()->setText(u8("Armário do arquivo")); });
  std::tie(pergunta, texto) = confirmar(j, QMessageBox::Yes);
  EXPECT_TRUE(nome.atendida());
  EXPECT_TRUE(pergunta.startsWith(u8("O projeto 'Armário do arquivo' será salvo no banco de dados junto com a baixa "
                                     "do estoque.\n\nIsto vai dar baixa")))
      << pergunta.toStdString();
  EXPECT_TRUE(texto.startsWith(u8("Nenhuma chapa teve o estoque baixado.\n\nSem baixa, por não estarem no estoque "
                                  "(vieram de um arquivo ou foram digitadas no projeto): ") +
                               baixadas + u8(".")))
      << texto.toStdString();
  EXPECT_EQ(estoque(), 5 - 2 * folhas);
  EXPECT_EQ(quantas("projeto"), 2);
  EXPECT_EQ(quantas("plano_confirmacao"), 3);
  EXPECT_TRUE(j.projeto.id);
  EXPECT_FALSE(j._ha_alteracao_pendente());
}

}  // namespace
}  // namespace ravelin
