/*
 * Gives a window test its own data folder, settings folder and desktop-step handler, then puts the
 * process back as it was. SetUp redirects all three before a test can call abrir(), and TearDown
 * undoes them once the window is gone. In between, tests queue answers in `respostas`, read what
 * was asked from `pedidos`, and look into the store with SQL through the same obter_database().
 */
#pragma once
// The main window over a fresh data folder (a real store) and a fresh settings folder, with
// the desktop step answered from a queue and every request recorded.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QSettings>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "../security/pasta_temporaria.h"
#include "core/part.h"
#include "exporters/exporters.h"
#include "persistence/database.h"
#include "persistence/sqlite/conexao.h"
#include "reporting/pdf_exporter.h"
#include "ui/main_window.h"
#include "ui/qtexto.h"

namespace ravelin::teste {

class JanelaIsolada : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    iniciar_relatorios();
    registrar_exportadores();
  }

  void SetUp() override {
    dados_antes_ = qgetenv("XDG_DATA_HOME");
    std::filesystem::create_directories(pasta / "config");
    trocar_pasta_de_dados("dados");
    apontar_configuracoes(qcaminho(pasta / "config"));
    // The handler captures this fixture, so the one it replaces is kept and put back in TearDown.
    // With no answer queued it returns an empty list, and the request is recorded either way.
    passo_antes_ = definir_passo_do_sistema([this](QWidget*, const PedidoAoSistema& pedido) {
      pedidos.push_back(pedido);
      if (respostas.empty()) return QStringList{};
      QStringList r = respostas.front();
      respostas.pop_front();
      return r;
    });
  }

  void TearDown() override {
    // The window goes first, while the handler and the store it was opened with are still in
    // place.
    janela.reset();
    definir_passo_do_sistema(passo_antes_);
    resetar_database();
    qputenv("XDG_DATA_HOME", dados_antes_);
    apontar_configuracoes(qEnvironmentVariable("XDG_CONFIG_HOME"));
  }

  // A store of its own for what follows.
  void trocar_pasta_de_dados(const std::string& nome) {
    std::filesystem::create_directories(pasta / nome);
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString((pasta / nome).string()));
    resetar_database();
  }

  MainWindow& abrir() {
    janela = std::make_unique<MainWindow>();
    return *janela;
  }

  // `condicao` is pasted into the SQL as it stands, so text needs its own quotes, as in "nome =
  // 'Cortiça'". The default "1" is true for every row.
  std::int64_t quantas(const std::string& tabela, const std::string& condicao = "1") {
    Sessao s = obter_database()->sessao();
    return std::get<std::int64_t>(
        s.conexao_livre().consultar_valor("SELECT count(*) FROM " + tabela + " WHERE " + condicao));
  }
  void executar(const std::string& sql) {
    Sessao s = obter_database()->sessao();
    s.conexao_livre().executar(sql);
  }
  // The trigger stays in the current store, and a second call for the same table there fails
  // because its name is taken.
  void recusar_insercao(const std::string& tabela) {
    executar("CREATE TRIGGER recusa_" + tabela + " BEFORE INSERT ON " + tabela +
             " BEGIN SELECT RAISE(ABORT, 'insercao recusada'); END");
  }

  // The window's own settings store, read afresh.
  QSettings loja() const { return QSettings(QStringLiteral("Tessaly"), QStringLiteral("Ravelin")); }

  static PartPtr peca(const std::string& nome, double largura = 100, double altura = 50, int quantidade = 1) {
    return Part::retangular(nome, largura, altura, {.quantidade = quantidade});
  }

  // A plan of one empty sheet, computed with the configuration the panel builds now.
  static void dar_plano(MainWindow& j) {
    NestingResult plano;
    plano.layouts.push_back(Layout{.sheet = Sheet::criar({.largura_mm = 1000, .altura_mm = 500})});
    plano.config = j._config_atual();
    j.projeto.result = plano;
  }

  PastaTemporaria pasta;
  std::unique_ptr<MainWindow> janela;
  std::deque<QStringList> respostas;
  std::vector<PedidoAoSistema> pedidos;

 private:
  // QSettings keeps one path per format, and a new path reaches only objects created afterwards,
  // so this runs before the window is built.
  static void apontar_configuracoes(const QString& pasta_config) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, pasta_config);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, pasta_config);
  }

  QByteArray dados_antes_;
  PassoDoSistema passo_antes_;
};

}  // namespace ravelin::teste
