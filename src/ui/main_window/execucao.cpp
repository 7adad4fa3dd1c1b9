// The optimisation run: the question before a new plan discards hand adjustments, the
// worker thread, progress in the bar, cancelling with the same button, the failure box, the
// adoption of the result and the taskbar request after a long run.
#include "ui/main_window/execucao.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <exception>
#include <memory>
#include <string>

#include "core/exceptions.h"
#include "core/progress.h"
#include "services/services.h"
#include "ui/background.h"
#include "ui/guarda.h"
#include "ui/main_window.h"
#include "ui/main_window/comum.h"
#include "ui/main_window/montagem.h"
#include "ui/qtexto.h"
#include "ui/widgets.h"

namespace ravelin {

using janela::u8;

NestingWorker::NestingWorker(Project projeto_da_execucao, std::vector<SheetPtr> sobras_da_execucao, QObject* pai)
    : QThread(pai), projeto(std::move(projeto_da_execucao)), sobras(std::move(sobras_da_execucao)) {}

bool NestingWorker::_relatar(const std::string& mensagem, double fracao) {
  emit progresso(qtexto(mensagem), fracao);
  return !cancelado_.load();
}

void NestingWorker::run() {
  QString falha;
  try {
    // Made first: the service installs the nesting's fit check the validation asks.
    NestingService servico(NestingEngine(), relogio);
    // The fit check prepares every part: most of a second for a plate of thousands of
    // holes, so it runs here, and what it refuses reaches the window's own box.
    QStringList problemas;
    for (const Problema& p : projeto.validar())
      if (p.bloqueia) problemas << qtexto(p.texto);
    if (!problemas.isEmpty()) {
      emit recusada(problemas);
      return;
    }
    NestingResult resultado = servico.otimizar_projeto(
        projeto, [this](const std::string& m, double f) { return _relatar(m, f); }, sobras, corte);
    emit concluido(std::move(resultado));
    return;
  } catch (const NestingCancelledError&) {
    emit cancelada();
    return;
  } catch (const RavelinError& e) {
    falha = qtexto(e.what());
  } catch (const std::exception& e) {
    janela::log_ui().error(std::string("Falha inesperada na otimizacao: ") + e.what());
    falha = u8("Falha inesperada: ") + qtexto(e.what());
  } catch (...) {
    janela::log_ui().error("Falha inesperada na otimizacao: exceção desconhecida");
    falha = u8("Falha inesperada: exceção desconhecida");
  }
  emit falhou(falha);
}

namespace {

NestingWorker* em_execucao(const QPointer<QThread>& worker) {
  auto* w = qobject_cast<NestingWorker*>(worker.data());
  return w && w->isRunning() ? w : nullptr;
}

// A worker the window lets go of: deleted once it has finished, never while it runs.
void soltar(QThread* w) {
  if (!w) return;
  w->setParent(nullptr);
  background::manter_viva(w);
}

}  // namespace

std::int64_t MainWindow::_agora_ms() const {
  if (relogio_ms) return relogio_ms();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool MainWindow::_confirmar_perda_de_ajustes() {
  if (_ajustes_manuais.empty()) return true;
  QStringList numeros;
  for (int n : _ajustes_manuais) numeros << QString::number(n);
  return widgets::confirmar_perda(
      this, u8("Reotimizar apaga os ajustes"),
      u8("Você ajustou %1 %2 à mão.")
          .arg(_ajustes_manuais.size() == 1 ? u8("a chapa") : u8("as chapas"), numeros.join(u8(", "))),
      u8("Reotimizar refaz o plano do zero e esses ajustes se perdem. Não há como desfazer depois."),
      u8("Reotimizar mesmo assim"), u8("Manter o plano atual"));
}

void MainWindow::_otimizar() {
  // The button still reads "Cancelar" while the plan goes on screen: the old plan stays.
  if (_abandonar_chegada()) {
    _otimizacao_cancelada();
    _otimizacao_encerrada();
    return;
  }
  if (NestingWorker* w = em_execucao(worker)) {
    w->cancelar();
    return;
  }
  if (!_confirmar_perda_de_ajustes()) return;
  projeto.config = _config_atual();
  projeto.machine = maquina_atual();

  // What is missing is told at once; the fit check waits for the worker.
  QStringList problemas;
  for (const Problema& p : projeto.validar(VerificadorDeEncaixe{}))
    if (p.bloqueia) problemas << qtexto(p.texto);
  if (!problemas.isEmpty()) {
    _otimizacao_recusada(problemas);
    return;
  }

  std::vector<SheetPtr> sobras;
  if (preferencias.preferir_sobras) {
    try {
      sobras = chapas->listar_sobras();
    } catch (const RavelinError& e) {
      janela::log_ui().warning(std::string("Sobras do estoque fora da otimizacao: ") + e.what());
    }
  }

  // The run's own record: the included parts are shared (their placements must name the
  // open project's parts), the sheets are copies, so a save during the run that gives them
  // store identifiers never writes into what the worker reads.
  Project da_execucao;
  da_execucao.nome = projeto.nome;
  da_execucao.parts = projeto.parts_incluidas();
  for (const SheetPtr& s : projeto.sheets) da_execucao.sheets.push_back(std::make_shared<Sheet>(*s));
  da_execucao.machine = projeto.machine;
  da_execucao.config = projeto.config;

  progresso->setValue(0);
  widgets::texto_na_barra(*progresso, u8("Preparando o cálculo"));
  progresso->show();
  botao_otimizar->setText(u8("Cancelar"));
  _cronometro_otimizacao = _agora_ms();

  auto* novo = new NestingWorker(std::move(da_execucao), std::move(sobras), this);
  novo->corte = _corte_atual();
  if (relogio_do_motor) novo->relogio = relogio_do_motor;
  soltar(worker.data());
  worker = novo;
  // Only the window's current run reaches it: one it let go of is heard no more.
  const QPointer<QThread> este(novo);
  const auto atual = [this, este] { return este && este == worker; };
  connect(novo, &NestingWorker::progresso, this, [this, atual](const QString& m, double f) {
    if (atual()) _guardar(u8("Otimizar"), [&] { _progresso(m, f); });
  });
  connect(novo, &NestingWorker::concluido, this, [this, atual](const NestingResult& r) {
    if (atual()) _guardar(u8("Otimizar"), [&] { _otimizacao_concluida(r); });
  });
  connect(novo, &NestingWorker::falhou, this, [this, atual](const QString& m) {
    if (atual()) _guardar(u8("Otimizar"), [&] { _otimizacao_falhou(m); });
  });
  connect(novo, &NestingWorker::recusada, this, [this, atual](const QStringList& problemas) {
    if (atual()) _guardar(u8("Otimizar"), [&] { _otimizacao_recusada(problemas); });
  });
  connect(novo, &NestingWorker::cancelada, this, [this, atual] {
    if (atual()) _guardar(u8("Otimizar"), [&] { _otimizacao_cancelada(); });
  });
  connect(novo, &QThread::finished, this, [this, atual] {
    if (atual()) _guardar(u8("Otimizar"), [&] { _otimizacao_encerrada(); });
  });
  novo->start();
}

void MainWindow::_abandonar_execucao() {
  const bool chegando = _abandonar_chegada();
  auto* w = qobject_cast<NestingWorker*>(worker.data());
  if (!w && !chegando) return;
  worker = nullptr;
  if (chegando || (w && w->isRunning())) {
    if (w) w->cancelar();
    // Its finished no longer reaches the window: the bar and the button are reset here.
    progresso->hide();
    botao_otimizar->setText(u8("Otimizar"));
    _cronometro_otimizacao.reset();
  }
  soltar(w);
}

void MainWindow::_progresso(const QString& mensagem, double fracao) {
  progresso->setValue(static_cast<int>(fracao_limitada(fracao) * 100));
  // Cut to the bar's width; the status line holds it whole.
  widgets::texto_na_barra(*progresso, mensagem);
  rotulo_resumo->setText(mensagem);
}

void MainWindow::_otimizacao_concluida(const NestingResult& resultado) {
  // A newer plan wins over one still being drawn.
  _abandonar_chegada();
  auto chegada = std::make_unique<ChegadaDoPlano>();
  chegada->numero = ++numero_da_chegada_;
  chegada->resultado = resultado;
  chegada->config = projeto.config;
  chegada->cores = _cores_do_plano(chegada->resultado);
  chegada_ = std::move(chegada);
  progresso->setValue(0);
  progresso->setFormat(u8("Desenhando as chapas · %p%"));
  progresso->show();
  QTimer::singleShot(0, this, [this, numero = numero_da_chegada_] {
    _guardar(u8("Otimizar"), [&] { _seguir_chegada(numero); });
  });
}

// A sheet per turn; the turn after the last one swaps the plans.
void MainWindow::_seguir_chegada(std::uint64_t numero) {
  if (!chegada_ || chegada_->numero != numero) return;
  ChegadaDoPlano& c = *chegada_;
  const std::size_t feitas = c.novas.cenas.size(), total = c.resultado.layouts.size();
  if (feitas < total) {
    Layout& layout = c.resultado.layouts[feitas];
    const auto falha = capturar_falha([&] { _construir_aba(layout, c.cores, c.config, c.novas); });
    if (falha) {
      const int chapa = layout.numero;
      const bool encerrada = c.encerrada || !worker;
      _abandonar_chegada();
      if (encerrada) _otimizacao_encerrada();
      _erro(u8("O plano novo não entrou na tela"),
            u8("A chapa %1 do plano novo não pôde ser desenhada. O plano anterior, a lista de peças e as chapas "
               "continuam como estavam.")
                .arg(chapa),
            u8("Otimize de novo; se o erro repetir, o texto dele está nos detalhes."), qtexto(*falha));
      return;
    }
    progresso->setValue(static_cast<int>((feitas + 1) * 100 / total));
    QTimer::singleShot(0, this, [this, numero] { _guardar(u8("Otimizar"), [&] { _seguir_chegada(numero); }); });
    return;
  }
  const std::unique_ptr<ChegadaDoPlano> pronta = std::move(chegada_);
  _trocar_plano(std::move(pronta->resultado), std::move(pronta->novas));
  if (pronta->encerrada || !worker) _otimizacao_encerrada();
  _plano_instalado();
}

void MainWindow::_plano_instalado() {
  projeto.touch();
  _atualizar_disponibilidade();
  _atualizar_relatorio();
  _atualizar_tabelas();
  rotulo_resumo->setText(qtexto(projeto.result->resumo()));
  if (projeto.result->nao_posicionadas.empty()) return;
  QStringList linhas;
  for (const UnplacedPart& u : projeto.result->nao_posicionadas)
    linhas << u8("• %1: %2 unidade(s)").arg(u.part ? qtexto(u.part->nome) : QString()).arg(u.quantidade);
  QMessageBox::information(this, u8("Peças não posicionadas"),
                           u8("Não havia chapa disponível para todas as peças:\n\n") + linhas.join(u8("\n")) +
                               u8("\n\nAumente a quantidade em estoque ou use uma chapa maior."));
}

bool MainWindow::_abandonar_chegada() {
  if (!chegada_) return false;
  // Its tabs go before the plan they point into.
  chegada_.reset();
  return true;
}

void MainWindow::_otimizacao_recusada(const QStringList& problemas) {
  QStringList itens;
  for (const QString& p : problemas) itens << u8("• ") + p;
  _erro(u8("Não dá para otimizar ainda"), itens.join(u8("\n")),
        u8("Complete o que falta nos painéis à esquerda: a lista de peças em cima, as chapas embaixo. Nada do que "
           "você já cadastrou foi perdido."));
}

void MainWindow::_otimizacao_falhou(const QString& mensagem) {
  _erro(u8("A otimização não terminou"),
        u8("Nenhum plano foi gerado. A lista de peças, as chapas e o plano anterior continuam como estavam."),
        u8("Confira as medidas: peça maior que a área útil da chapa é a causa mais comum, e a margem de borda entra "
           "nessa conta. Ajuste e otimize de novo."),
        mensagem);
  _atualizar_tabelas();
}

void MainWindow::_otimizacao_cancelada() {
  _atualizar_tabelas();
  _status(u8("Otimização cancelada."), 5000);
}

void MainWindow::_otimizacao_encerrada() {
  // The run ends for the operator when its plan is on screen.
  if (chegada_) {
    chegada_->encerrada = true;
    return;
  }
  progresso->hide();
  botao_otimizar->setText(u8("Otimizar"));
  _chamar_de_volta();
}

void MainWindow::_chamar_de_volta() {
  const std::optional<std::int64_t> inicio = _cronometro_otimizacao;
  _cronometro_otimizacao.reset();
  if (!inicio || _agora_ms() - *inicio < ESPERA_QUE_MERECE_AVISO_MS) return;
  if (janela_ativa ? janela_ativa() : isActiveWindow()) return;
  // Without a duration the request lasts until the window is activated; focus stays put.
  if (pedir_atencao)
    pedir_atencao();
  else
    QApplication::alert(this, 0);
}

}  // namespace ravelin
