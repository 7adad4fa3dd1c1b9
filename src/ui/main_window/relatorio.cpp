// The report panel kept current without the window waiting: every change asks for a report,
// the request starts on the next turn of the event loop from a copy of what is in force, one
// worker runs at a time, a newer request abandons the running one, and only the latest
// request's text reaches the panel.
#include "ui/main_window/relatorio.h"

#include <QDockWidget>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>
#include <utility>

#include "core/exceptions.h"
#include "exporters/andamento.h"
#include "exporters/toolpaths_guardados.h"
#include "services/export_service.h"
#include "services/report_service.h"
#include "ui/guarda.h"
#include "ui/layout_view.h"
#include "ui/main_window.h"
#include "ui/main_window/comum.h"
#include "ui/qtexto.h"

namespace ravelin {

using janela::u8;

RelatorioWorker::RelatorioWorker(std::uint64_t numero_do_pedido, PedidoDeRelatorio pedido,
                                 std::shared_ptr<const ReportService> servico,
                                 std::shared_ptr<ToolpathsGuardados> caminhos)
    : numero(numero_do_pedido),
      pedido_(std::move(pedido)),
      servico_(std::move(servico)),
      caminhos_(std::move(caminhos)) {}

void RelatorioWorker::run() {
  std::string texto;
  bool abandonado = false;
  // Given up within a sheet too, so a window closing during a one-sheet report of thousands
  // of holes is not left waiting for it.
  const EscopoDoAndamento escopo([this] { return abandonado_.load(); });
  const auto falha = capturar_falha([&] {
    try {
      texto = servico_
                  ->gerar(pedido_.resultado, {.nome_projeto = pedido_.nome_projeto,
                                              .machine = pedido_.machine.get(),
                                              .config = pedido_.config,
                                              .usinagem = pedido_.usinagem,
                                              .caminhos = caminhos_.get(),
                                              .tabela = pedido_.tabela,
                                              .abandonar = [this] { return abandonado_.load(); }})
                  .texto();
    } catch (const TrabalhoAbandonado&) {
      abandonado = true;
    }
  });
  if (abandonado || abandonado_.load()) return;
  _fazer_desenho();
  if (abandonado_.load()) return;
  emit pronto(numero, qtexto(texto), falha ? qtexto(*falha) : QString());
}

// Kept for the drawing, which only reads the store: a program it cannot have is logged and
// the sheet shows none, as the layer does for a source that gives nothing.
void RelatorioWorker::_fazer_desenho() {
  for (const Layout& layout : pedido_.resultado.layouts) {
    if (abandonado_.load()) return;
    bool abandonado = false;
    const auto falha = capturar_falha([&] {
      try {
        caminhos_->obter(layout, pedido_.maquina_do_desenho.get(), &pedido_.config, pedido_.opcoes_do_desenho);
      } catch (const TrabalhoAbandonado&) {
        abandonado = true;
      }
    });
    if (abandonado) return;
    if (falha) janela::log_ui().error("Falha ao montar o percurso de corte para o desenho. " + *falha);
  }
}

namespace {

// The plan as the worker reads it, taken when it is asked for: its sheets and machine are
// copies (a save or a stock reread writes into the window's). Its placements point at the
// window's part records, whose outlines never change in place; of their other fields the
// interface thread writes the inclusion and the store identifier, which the worker never
// reads (a kept tool path knows its parts by identity).
NestingResult copia_do_plano(const NestingResult& plano) {
  NestingResult copia = plano;
  for (Layout& l : copia.layouts)
    if (l.sheet) l.sheet = std::make_shared<Sheet>(*l.sheet);
  return copia;
}

MachinePtr copia_da_maquina(const MachinePtr& m) { return m ? std::make_shared<Machine>(*m) : nullptr; }

}  // namespace

void MainWindow::_atualizar_relatorio() {
  // What changed reaches the output being made too: it is made again from what is on screen.
  _reiniciar_saida();
  _pedir_relatorio();
}

void MainWindow::_pedir_relatorio() {
  if (!projeto.result) return;
  ++pedido_relatorio_;
  relatorio_pendente_ = true;
  _marcar_relatorio(true);
  // The running one reports what is no longer on screen.
  if (auto* w = qobject_cast<RelatorioWorker*>(worker_relatorio.data())) w->cancelar();
  if (relatorio_agendado_) return;
  relatorio_agendado_ = true;
  QTimer::singleShot(0, this, [this] { _guardar(u8("Relatório"), [&] { _iniciar_relatorio(); }); });
}

void MainWindow::_iniciar_relatorio() {
  relatorio_agendado_ = false;
  if (!relatorio_pendente_) return;
  // One at a time: the running one, abandoned, starts the next when it ends.
  if (worker_relatorio && worker_relatorio->isRunning()) return;
  relatorio_pendente_ = false;
  if (!projeto.result) {
    _marcar_relatorio(false);
    return;
  }
  const MachinePtr desenho = maquina_atual();
  PedidoDeRelatorio pedido{
      .resultado = copia_do_plano(*projeto.result),
      .nome_projeto = projeto.nome,
      .machine = copia_da_maquina(projeto.machine),
      .config = _config_atual(),
      .usinagem = _usinagem_atual(),
      .tabela = ExportService::tabela_de_corte(projeto.machine),
      .maquina_do_desenho = copia_da_maquina(desenho),
      .opcoes_do_desenho = {.nome_projeto = projeto.nome, .usinagem = _usinagem_atual(),
                            .tabela = _tabela_de_corte_atual()}};
  auto* novo = new RelatorioWorker(pedido_relatorio_, std::move(pedido), relatorios, caminhos_guardados);
  // No parent: kept until it ends, so no window's end destroys it running.
  background::manter_viva(novo);
  worker_relatorio = novo;
  connect(novo, &RelatorioWorker::pronto, this, [this](quint64 numero, const QString& texto, const QString& falha) {
    _guardar(u8("Relatório"), [&] { _relatorio_pronto(numero, texto, falha); });
  });
  // Only the address and the number: the thread may be gone when this is delivered.
  connect(novo, &QThread::finished, this, [this, tarefa = static_cast<const QThread*>(novo), numero = novo->numero] {
    _guardar(u8("Relatório"), [&] { _relatorio_encerrado(tarefa, numero); });
  });
  novo->start();
}

void MainWindow::_relatorio_pronto(std::uint64_t numero, const QString& texto, const QString& falha) {
  if (numero != pedido_relatorio_) return;  // a newer change wants another one
  _marcar_relatorio(false);
  if (falha.isEmpty()) texto_relatorio->setPlainText(texto);
  // The sheets that had no program to draw have it kept now.
  const std::set<const LayoutScene*> a_desenhar = std::exchange(percursos_a_desenhar_, {});
  desenhando_do_relatorio_ = true;
  const auto falha_do_desenho = capturar_falha([&] {
    for (std::size_t i = 0; i < cenas.size(); ++i) {
      if (!a_desenhar.count(cenas[i])) continue;
      cenas[i]->atualizar_percurso();
      if (i < visualizacoes.size()) visualizacoes[i]->atualizar_informacoes();
    }
  });
  desenhando_do_relatorio_ = false;
  if (falha_do_desenho) throw RavelinError(*falha_do_desenho);
  if (!falha.isEmpty())
    _erro(u8("Relatório"), u8("O relatório não foi atualizado. O plano na tela não foi alterado."),
          u8("Confira os valores em Arquivo ▸ Configurações e tente de novo. O texto do erro está nos detalhes."), falha);
  emit relatorio_pronto();
}

void MainWindow::_relatorio_encerrado(const QThread* tarefa, std::uint64_t numero) {
  if (worker_relatorio.data() == tarefa) worker_relatorio = nullptr;
  // Abandoned for a newer change, which waited for it.
  if (numero != pedido_relatorio_ && relatorio_pendente_ && !relatorio_agendado_ && !worker_relatorio)
    _iniciar_relatorio();
}

void MainWindow::_abandonar_relatorio() {
  _cancelar_saida(true);
  ++pedido_relatorio_;
  relatorio_pendente_ = false;
  if (auto* w = qobject_cast<RelatorioWorker*>(worker_relatorio.data())) w->cancelar();
  percursos_a_desenhar_.clear();
  _marcar_relatorio(false);
}

void MainWindow::_marcar_relatorio(bool atualizando) {
  if (rotulo_atualizando) rotulo_atualizando->setVisible(atualizando);
}

}  // namespace ravelin
