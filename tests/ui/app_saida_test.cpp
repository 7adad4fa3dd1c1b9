// Closing the program while the start-up update check is still on the network: the cancel
// reaches the request, so the process ends without waiting on the server, which is still
// sending when the request goes away.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "../updates/apoio.h"
#include "../updates/lancamento_servido.h"
#include "../updates/servidor_teste.h"
#include "ui/app.h"
#include "ui/background.h"
#include "ui/main_window.h"

namespace ravelin {
namespace {

using namespace std::chrono;
using teste::Json;

class AppSaidaComAtualizacao : public ::testing::Test {
 protected:
  void SetUp() override {
    fabrica_antes = app::definir_fabrica_de_servico([this] {
      // The program's own deadline and time-outs: only the cancel can end these requests soon.
      UpdateClient cliente(servidor.url(std::string(CAMINHO_MANIFESTO)), TIMEOUT_S,
                           {.arquivo_ca = teste::certificados().ca, .chave = teste::chave_do_fornecedor()});
      return std::make_shared<UpdateService>(std::move(cliente), std::nullopt, "0.3.0",
                                             AjustesDoServico{.relogio = [this] { return agora; }});
    });
  }
  void TearDown() override { app::definir_fabrica_de_servico(fabrica_antes); }

  // 2 bytes every 50 ms: a release list takes many seconds, yet never stalls.
  static teste::Resposta gotejando(teste::Resposta r = {}) {
    r.gota = 2;
    r.intervalo_da_gota_s = 0.05;
    return r;
  }
  bool pedido_feito(const std::string& caminho) const {
    for (const auto& p : servidor.pedidos())
      if (p.linha == "GET " + caminho + " HTTP/1.1") return true;
    return false;
  }

  // Runs the program and closes its window once `pronto` holds (or 30 s after the window
  // showed, failing). A start that shows no window in a minute ends the loop, failing.
  void sair_quando(const std::function<bool()>& pronto) {
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    bool fechada = false;
    std::optional<steady_clock::time_point> mostrada;
    const auto inicio = steady_clock::now();
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
      if (fechada) return;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* janela = qobject_cast<MainWindow*>(w); janela && janela->isVisible()) {
          if (!procura) procura = janela->findChild<app::Procura*>();
          // The check starts with the window: its deadline too.
          if (!mostrada) mostrada = steady_clock::now();
          const bool tarde = steady_clock::now() - *mostrada > seconds(30);
          if (!pronto() && !tarde) return;
          EXPECT_FALSE(tarde) << "a requisição esperada não chegou ao servidor";
          fechada = true;
          janela->close();
          return;
        }
      if (!mostrada && steady_clock::now() - inicio > minutes(1)) {
        ADD_FAILURE() << "a janela não apareceu em um minuto";
        QCoreApplication::exit(-1);
      }
    });
    vigia.start(20);
    auto& aplicacao = *qobject_cast<QApplication*>(QCoreApplication::instance());
    EXPECT_EQ(app::executar(aplicacao), 0);
    vigia.stop();
    if (!fechada) ADD_FAILURE() << "a janela não chegou a ser fechada";
  }

  // The server's responses once every connection has ended: how many went out whole.
  std::size_t inteiras_depois_de(std::size_t respostas) const {
    EXPECT_TRUE(QTest::qWaitFor([&] { return servidor.respostas_encerradas() == respostas; }, 10000));
    return servidor.respostas_inteiras();
  }

  teste::DadosIsolados dados;
  teste::ServidorDeTeste servidor;
  DataHora agora = *ler_data_iso("2026-12-15T12:00:00");
  QPointer<app::Procura> procura;
  app::FabricaDeServico fabrica_antes;
};

TEST_F(AppSaidaComAtualizacao, FecharDuranteAConsultaEncerraLogo) {
  Json l = teste::lancamento_servido(servidor, "0.4.0");
  servidor.rota(std::string(CAMINHO_MANIFESTO), gotejando({200, teste::lista_assinada(Json::array({l}))}));
  sair_quando([&] { return pedido_feito(std::string(CAMINHO_MANIFESTO)); });
  EXPECT_EQ(inteiras_depois_de(1), 0u);  // the list was still trickling in
  EXPECT_TRUE(procura.isNull());
  EXPECT_EQ(background::quantas_mantidas(), 0u);
  EXPECT_FALSE(pedido_feito("/pacotes/Ravelin-0.4.0.exe"));
}

TEST_F(AppSaidaComAtualizacao, FecharDuranteODownloadEncerraLogo) {
  // The package trickles one byte every half second: a dozen seconds for it.
  teste::Resposta pacote = gotejando();
  pacote.gota = 1;
  pacote.intervalo_da_gota_s = 0.5;
  Json l = teste::lancamento_servido(servidor, "0.4.0", "", pacote);
  servidor.rota(std::string(CAMINHO_MANIFESTO), {200, teste::lista_assinada(Json::array({l}))});
  sair_quando([&] { return pedido_feito("/pacotes/Ravelin-0.4.0.exe"); });
  EXPECT_EQ(inteiras_depois_de(2), 1u);  // the list, not the package
  EXPECT_TRUE(procura.isNull());
  EXPECT_EQ(background::quantas_mantidas(), 0u);
  EXPECT_FALSE(Estado::carregar().caminho_pendente());
  EXPECT_FALSE(std::filesystem::exists(dados.pacotes() / "Ravelin-0.4.0.exe.parcial"));
}

}  // namespace
}  // namespace ravelin
