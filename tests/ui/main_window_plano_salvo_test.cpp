// A plan saved and opened again is the plan that was shown, whatever the part list became
// since; and a job confirmation says what it did to the stock.
#include <gtest/gtest.h>

#include <QTest>

#include <QDateTime>
#include <QDoubleSpinBox>
#include <QTimeZone>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <optional>
#include <tuple>

#include "../persistence/banco_na_revisao.h"
#include "apoio.h"
#include "main_window_apoio.h"
#include "persistence/dados.h"
#include "persistence/padroes.h"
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

// A project the store does not hold (the job opened again from its file) saved under the name
// of a stored one, spaces and case aside, becomes a second project only when the person says so.
TEST_F(MainWindowPlanoSalvo, SalvarComONomeDeOutroProjetoPerguntaAntes) {
  MainWindow& j = abrir();
  j.projeto.add_part(peca("Lateral", 720, 550, 2));
  salvar_com_nome(j, u8("Armário"));
  ASSERT_EQ(quantas("projeto"), 1);
  const fs::path arquivo = pasta / "armario.ravelin";
  j.projetos->salvar_como(j.projeto, arquivo);
  abrir_do_arquivo(j, arquivo);
  ASSERT_FALSE(j.projeto.id);
  for (const auto& [botao, projetos] :
       {std::pair{QMessageBox::No, std::int64_t{1}}, std::pair{QMessageBox::Yes, std::int64_t{2}}}) {
    std::optional<RespostaDeCaixa> pergunta;
    RespostaDeCaixa nome(QMessageBox::Ok, [&, b = botao](QWidget& w) {
      w.findChild<QLineEdit*>()->setText(u8(" armário "));
      pergunta.emplace(b);
    });
    EXPECT_EQ(j._salvar_projeto(), botao == QMessageBox::Yes);
    ASSERT_TRUE(pergunta && pergunta->atendida());
    EXPECT_EQ(pergunta->titulo(), u8("Salvar projeto"));
    EXPECT_TRUE(pergunta->texto().startsWith(u8("Já existe no banco de dados um projeto chamado 'Armário'.")))
        << pergunta->texto().toStdString();
    EXPECT_EQ(quantas("projeto"), projetos);
  }
  // Saved again, it is that second project: nothing more to ask.
  RespostaDeCaixa nome(QMessageBox::Ok);
  EXPECT_TRUE(j._salvar_projeto());
  EXPECT_EQ(quantas("projeto"), 2);
}

// A save the store refuses leaves the project as it was: its name and settings too.
TEST_F(MainWindowPlanoSalvo, SalvarRecusadoDeixaOProjetoComoEstava) {
  MainWindow& j = abrir();
  j.projeto.add_part(peca("Lateral", 720, 550, 2));
  salvar_com_nome(j, u8("Armário"));
  const double kerf_salvo = j.projeto.config.kerf_mm;
  j.spin_kerf->setValue(kerf_salvo + 1);
  std::optional<RespostaDeCaixa> erro;
  RespostaDeCaixa nome(QMessageBox::Ok, [&](QWidget& w) {
    w.findChild<QLineEdit*>()->setText(u8("   "));
    erro.emplace(QMessageBox::Ok);
  });
  EXPECT_FALSE(j._salvar_projeto());
  ASSERT_TRUE(erro && erro->atendida());
  EXPECT_EQ(erro->titulo(), u8("O projeto não foi salvo"));
  EXPECT_EQ(j.projeto.nome, "Armário");
  EXPECT_EQ(j.projeto.config.kerf_mm, kerf_salvo);
  EXPECT_TRUE(erro->texto().contains(u8("'Armário' continua aberto"))) << erro->texto().toStdString();
}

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
  std::int64_t sobras() {
    Sessao s = obter_database()->sessao();
    return std::get<std::int64_t>(s.conexao_livre().consultar_valor(
        "SELECT coalesce(sum(quantidade_estoque), 0) FROM chapa WHERE eh_sobra = 1"));
  }
  DataHora ultima_confirmacao() {
    Sessao s = obter_database()->sessao();
    return esquema::data_hora_de_texto(
        std::get<std::string>(s.conexao_livre().consultar_valor("SELECT max(confirmado_em) FROM plano_confirmacao")));
  }
  // A time as the question writes it.
  static QString quando(DataHora t) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(u8("dd/MM/yyyy HH:mm"));
  }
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
  // One part of the first sheet nudged 1 mm with an arrow key, as a person does; the first
  // part and direction with room for it.
  static void mover_1_mm(MainWindow& j) {
    j.abas->setCurrentIndex(0);
    LayoutView& vista = *j.visualizacoes.at(0);
    Layout& folha = j.projeto.result->layouts[0];
    for (std::size_t i = 0; i < folha.placements.size(); ++i)
      for (const Qt::Key tecla : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down}) {
        j.cenas[0]->selecionar(static_cast<int>(i));
        const Placement antes = folha.placements[i];
        QTest::keyClick(&vista, tecla);
        const Placement& depois = folha.placements[i];
        const double andou = std::abs(depois.x_mm - antes.x_mm) + std::abs(depois.y_mm - antes.y_mm);
        if (andou == 0) continue;
        EXPECT_NEAR(andou, 1.0, 1e-9);
        return;
      }
    ADD_FAILURE() << "nenhuma peça da chapa 1 se move 1 mm";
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
  EXPECT_TRUE(pergunta.startsWith(u8("Este projeto já foi confirmado 1 vez(es). Última confirmação: %1; chapas "
                                     "baixadas: %2.\n\nO plano na tela é o dessa confirmação: confirmar de novo baixa "
                                     "o estoque outra vez.\n\n")
                                      .arg(quando(*j.projeto.result->confirmado_em), baixadas)))
      << pergunta.toStdString();
  EXPECT_TRUE(pergunta.contains(u8("Isto vai dar baixa no estoque das chapas usadas: %1.").arg(baixadas)));
  EXPECT_TRUE(pergunta.contains(u8("As sobras deste plano já foram guardadas quando ele foi confirmado, então só o "
                                   "estoque das chapas será baixado.")));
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

  // From the file, saved before these confirmations: the project has no row, so it is saved
  // first, under a name asked for, in the same unit of work. The store project of its name is
  // the same job: the question names its last confirmation, and "Não" changes nothing. The
  // file's sheets become stock rows with the save, and are lowered there.
  j._novo_projeto();
  abrir_do_arquivo(j, arquivo);
  ASSERT_FALSE(j.projeto.result->confirmado_em);
  {
    RespostaDeCaixa nome(QMessageBox::Cancel);
    j._confirmar_job();
    EXPECT_TRUE(nome.atendida());
    EXPECT_EQ(nome.titulo(), u8("Salvar projeto"));
  }
  EXPECT_EQ(quantas("projeto"), 1);
  const QString ultima = quando(ultima_confirmacao());
  const QString do_mesmo_job =
      u8("O projeto 'Armário' do banco de dados, de mesmo nome, já foi confirmado 2 vez(es). Última confirmação: %1; "
         "chapas baixadas: %2.\n\nO plano na tela foi gerado em ")
          .arg(ultima, baixadas);
  {
    // Under the name it has: a second project of that name would be made.
    RespostaDeCaixa nome(QMessageBox::Ok);
    std::tie(pergunta, texto) = confirmar(j, QMessageBox::No);
    EXPECT_TRUE(nome.atendida());
    EXPECT_TRUE(pergunta.startsWith(do_mesmo_job)) << pergunta.toStdString();
    EXPECT_TRUE(pergunta.contains(u8(", antes dessa confirmação: confirmar de novo baixa o estoque outra vez.")));
    EXPECT_TRUE(pergunta.contains(u8("Já existe no banco de dados um projeto chamado 'Armário': este será gravado como "
                                     "um segundo projeto, à parte dele.")))
        << pergunta.toStdString();
    EXPECT_TRUE(texto.isEmpty());
    EXPECT_EQ(quantas("projeto"), 1);
    EXPECT_EQ(quantas("plano_confirmacao"), 2);
    EXPECT_EQ(estoque(), 5 - 2 * folhas);
  }
  RespostaDeCaixa nome(QMessageBox::Ok, [](QWidget& w) { w.findChild<QLineEdit*>()->setText(u8("Armário do arquivo")); });
  std::tie(pergunta, texto) = confirmar(j, QMessageBox::Yes);
  EXPECT_TRUE(nome.atendida());
  EXPECT_TRUE(pergunta.startsWith(do_mesmo_job)) << pergunta.toStdString();
  EXPECT_TRUE(pergunta.contains(u8("\n\nO projeto 'Armário do arquivo' será salvo no banco de dados junto com a baixa "
                                   "do estoque.\n\nIsto vai dar baixa no estoque das chapas usadas: %1. MDF 15 ainda "
                                   "não está(ão) no cadastro: entra(m) nele ao salvar o projeto, com a quantidade do "
                                   "projeto, e a baixa é feita ali.\n\nAs sobras deste plano já foram guardadas")
                                    .arg(baixadas)))
      << pergunta.toStdString();
  EXPECT_FALSE(pergunta.contains(u8("Já existe no banco de dados")));
  EXPECT_EQ(texto, u8("Estoque baixado: %1.\n\nNenhuma sobra cadastrada.").arg(baixadas)) << texto.toStdString();
  EXPECT_EQ(estoque(), 5 - 2 * folhas);
  EXPECT_EQ(sobras(), sobras_da_primeira);
  EXPECT_EQ(quantas("projeto"), 2);
  EXPECT_EQ(quantas("plano_confirmacao"), 3);
  EXPECT_TRUE(j.projeto.id);
  EXPECT_FALSE(j._ha_alteracao_pendente());
}

// On a new store and on one a version of revision 0004 left (its confirmation on a project with
// no plan row): confirmed, one part moved 1 mm and confirmed again, the question names the last
// confirmation and says the plan changed; "Não" changes nothing, "Sim" lowers the stock again
// and stores no remnants; saved and reopened, it asks again; a new optimisation confirmed asks,
// and stores its own remnants. No save deletes a confirmation.
TEST_F(MainWindowConfirmacao, EdicaoDepoisDeConfirmarPerguntaENadaApagaAConfirmacao) {
  for (const bool migrado : {false, true}) {
    SCOPED_TRACE(migrado ? "banco da revisao 0004" : "banco novo");
    janela.reset();
    trocar_pasta_de_dados(migrado ? "dados_0004" : "dados_novo");
    const auto com_pecas = [&](Project& p) {
      p.add_part(peca("Lateral", 700, 500, 2));
      p.add_part(peca("Prateleira", 300, 200, 3));
      p.config = NestingConfig({.kerf_mm = 2, .qualidade = NestingQuality::RAPIDA, .tempo_limite_s = 1});
    };
    int antes = 0;
    if (migrado) {
      // This version writes the job in a store of its own; a store the scripts up to 0004 make
      // takes its rows but the plan's, and the confirmation as that version wrote it.
      const fs::path origem = pasta / "origem" / "ravelin.db";
      fs::create_directories(origem.parent_path());
      {
        auto atual = std::make_shared<Database>(url_sqlite(origem));
        atual->criar_schema();
        Project p = novo_projeto("Armário");
        com_pecas(p);
        chapa = SheetService(atual).salvar(
            Sheet::criar({.largura_mm = 1000, .altura_mm = 800, .quantidade = 10, .nome = "MDF 15"}));
        p.add_sheet(chapa);
        NestingService().otimizar_projeto(p);
        ASSERT_TRUE(p.result && p.result->completo());
        ProjectService(atual).salvar(p);
        atual->fechar();
      }
      teste::criar_banco_na_revisao(caminho_banco_padrao(), "0004", pasta / "scripts_0004", origem, {"plano"});
      sqlite::Conexao::abrir(caminho_banco_padrao().string())
          ->executar("INSERT INTO plano_confirmacao (id_projeto, confirmado_em) VALUES (1, '" +
                     esquema::texto_de_data_hora(agora_local()) + "')");
      antes = 1;
    }
    MainWindow& j = abrir();
    if (migrado) {
      abrir_do_banco(j);
      ASSERT_TRUE(j.projeto.result && j.projeto.result->confirmado_em);
    } else {
      com_pecas(j.projeto);
      chapa = j.chapas->salvar(Sheet::criar({.largura_mm = 1000, .altura_mm = 800, .quantidade = 10, .nome = "MDF 15"}));
      j.projeto.add_sheet(chapa);
      j._atualizar_tabelas();
      otimizar(j);
      salvar_com_nome(j, u8("Armário"));
    }
    const auto folhas = static_cast<std::int64_t>(j.projeto.result->layouts.size());
    const auto detectar = [&] { j.sobras_detectadas = j.chapas->identificar_sobras(j.projeto.result->layouts, j.projeto.config); };
    detectar();

    auto [pergunta, texto] = confirmar(j, QMessageBox::Yes);
    EXPECT_EQ(pergunta.startsWith(u8("Este projeto já foi confirmado 1 vez(es). Última confirmação: ")), migrado)
        << pergunta.toStdString();
    if (migrado) {
      EXPECT_TRUE(pergunta.contains(u8("; chapas baixadas: não registrado.\n\nO plano na tela foi gerado em ")))
          << pergunta.toStdString();
    }
    EXPECT_EQ(estoque(), 10 - folhas);
    const std::int64_t sobras_antes = sobras();
    EXPECT_EQ(sobras_antes > 0, !migrado);
    EXPECT_EQ(quantas("plano_confirmacao"), antes + 1);

    mover_1_mm(j);
    ASSERT_TRUE(j._ha_alteracao_pendente());
    const QString baixadas = folhas > 1 ? u8("MDF 15 (x%1)").arg(folhas) : u8("MDF 15");
    const QString mudou = u8("Este projeto já foi confirmado %1 vez(es). Última confirmação: %2; chapas baixadas: "
                             "%3.\n\nO plano mudou depois dessa confirmação (foi editado): confirmar de novo baixa o "
                             "estoque outra vez.\n\nO plano na tela não é o que está salvo: o projeto 'Armário' será "
                             "salvo no banco de dados junto com a baixa do estoque.")
                              .arg(antes + 1)
                              .arg(quando(ultima_confirmacao()), baixadas);
    std::tie(pergunta, texto) = confirmar(j, QMessageBox::No);
    EXPECT_TRUE(pergunta.startsWith(mudou)) << pergunta.toStdString();
    EXPECT_TRUE(pergunta.contains(u8("As sobras deste plano já foram guardadas quando ele foi confirmado")));
    EXPECT_TRUE(texto.isEmpty());
    EXPECT_EQ(estoque(), 10 - folhas);
    EXPECT_EQ(quantas("plano_confirmacao"), antes + 1);
    EXPECT_TRUE(j._ha_alteracao_pendente());

    std::tie(pergunta, texto) = confirmar(j, QMessageBox::Yes);
    EXPECT_TRUE(pergunta.startsWith(mudou)) << pergunta.toStdString();
    EXPECT_EQ(texto, u8("Estoque baixado: %1.\n\nNenhuma sobra cadastrada.").arg(baixadas));
    EXPECT_EQ(estoque(), 10 - 2 * folhas);
    EXPECT_EQ(sobras(), sobras_antes);
    EXPECT_EQ(quantas("plano_confirmacao"), antes + 2);

    // Saved and opened again: the question again, now on the plan it confirmed.
    salvar_com_nome(j, u8("Armário"));
    EXPECT_EQ(quantas("plano_confirmacao"), antes + 2);
    j._novo_projeto();
    abrir_do_banco(j);
    detectar();
    std::tie(pergunta, texto) = confirmar(j, QMessageBox::No);
    EXPECT_TRUE(pergunta.startsWith(u8("Este projeto já foi confirmado %1 vez(es). ").arg(antes + 2))) << pergunta.toStdString();
    EXPECT_TRUE(pergunta.contains(u8("O plano na tela é o dessa confirmação: confirmar de novo baixa o estoque outra vez.")));
    EXPECT_EQ(estoque(), 10 - 2 * folhas);

    // A new optimisation: asked about, and its remnants are stored.
    otimizar(j);
    detectar();
    ASSERT_FALSE(j.sobras_detectadas.empty());
    std::tie(pergunta, texto) = confirmar(j, QMessageBox::Yes);
    EXPECT_TRUE(pergunta.startsWith(u8("Este projeto já foi confirmado %1 vez(es). ").arg(antes + 2))) << pergunta.toStdString();
    EXPECT_TRUE(pergunta.contains(u8("O plano na tela veio de uma nova otimização, feita depois dessa confirmação: "
                                     "confirmar baixa o estoque outra vez.")));
    EXPECT_TRUE(pergunta.contains(u8("Também serão guardadas %1 sobra(s) aproveitável(is) identificada(s).")
                                      .arg(j.sobras_detectadas.size())))
        << pergunta.toStdString();
    EXPECT_TRUE(texto.endsWith(u8("sobra(s) cadastrada(s) para reuso."))) << texto.toStdString();
    EXPECT_GT(sobras(), sobras_antes);
    const auto folhas_novas = static_cast<std::int64_t>(j.projeto.result->layouts.size());
    EXPECT_EQ(estoque(), 10 - 2 * folhas - folhas_novas);
    salvar_com_nome(j, u8("Armário"));
    EXPECT_EQ(quantas("plano_confirmacao"), antes + 3);
    EXPECT_EQ(quantas("projeto"), 1);
  }
}

}  // namespace
}  // namespace ravelin
