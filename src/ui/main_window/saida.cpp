// The outputs of a plan made off the interface thread: one at a time, shown in the status
// bar with its progress and a cancel button, made again after an edit, given up for a new
// plan and when the window closes.
#include "ui/main_window/saida.h"

#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>
#include <memory>
#include <utility>

#include "ui/guarda.h"
#include "ui/main_window.h"
#include "ui/main_window/comum.h"
#include "ui/widgets.h"

namespace ravelin {

using janela::u8;

std::vector<int> numeros_das_chapas(const std::vector<Layout>& layouts) {
  std::vector<int> numeros;
  numeros.reserve(layouts.size());
  for (const Layout& l : layouts) numeros.push_back(l.numero);
  return numeros;
}

Project MainWindow::_projeto_para_o_trabalho() const {
  Project copia = projeto;
  // A stock count read again, or a save, writes into the window's records.
  for (SheetPtr& c : copia.sheets)
    if (c) c = std::make_shared<Sheet>(*c);
  if (copia.result)
    for (Layout& l : copia.result->layouts)
      if (l.sheet) l.sheet = std::make_shared<Sheet>(*l.sheet);
  if (copia.machine) copia.machine = std::make_shared<Machine>(*copia.machine);
  return copia;
}

bool MainWindow::_fazer_saida(const QString& descricao, std::function<SaidaDoTrabalho()> preparar) {
  if (saida_ && !saida_->cancelada) {
    _status(u8("%1 ainda está em curso: espere terminar, ou cancele na barra de status.").arg(saida_->descricao), 6000);
    return false;
  }
  if (saida_) {
    // The cancelled one may still be writing: this one starts once it has ended.
    saida_->descricao = descricao;
    saida_->preparar = std::move(preparar);
    saida_->cancelada = false;
    saida_->plano_mudou = false;
    saida_->reiniciar = true;
    return true;
  }
  saida_ = std::make_shared<SaidaEmCurso>();
  saida_->descricao = descricao;
  saida_->preparar = std::move(preparar);
  try {
    _lancar_saida();
  } catch (...) {
    saida_.reset();
    throw;
  }
  return true;
}

void MainWindow::_lancar_saida() {
  if (!barra_saida) {
    barra_saida = new QProgressBar;
    barra_saida->setObjectName(QStringLiteral("barra_saida"));
    barra_saida->setRange(0, 100);
    barra_saida->setAlignment(Qt::AlignCenter);
    barra_saida->setMinimumWidth(260);
    botao_cancelar_saida = new QPushButton(u8("Cancelar"));
    botao_cancelar_saida->setObjectName(QStringLiteral("cancelar_saida"));
    // As tall as the status bar already is: a taller one would lay the whole window out
    // again, the sheet view with it, each time an output starts and ends.
    const int altura = std::max(18, statusBar()->height() - 6);
    botao_cancelar_saida->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 10px; }"));
    botao_cancelar_saida->setFixedHeight(altura);
    barra_saida->setFixedHeight(altura);
    statusBar()->addPermanentWidget(barra_saida);
    statusBar()->addPermanentWidget(botao_cancelar_saida);
    connect(botao_cancelar_saida, &QPushButton::clicked, this,
            [this] { _guardar(u8("Cancelar"), [&] { _cancelar_saida(false); }); });
  }
  SaidaDoTrabalho feita = saida_->preparar();
  saida_->concluir = std::move(feita.concluir);
  saida_->endereco = feita.trabalho;
  connect(feita.trabalho, &background::Trabalho::progresso, this,
          [this, t = feita.trabalho](int por_cento) {
            if (saida_ && saida_->endereco == t && barra_saida) barra_saida->setValue(por_cento);
          });
  connect(feita.trabalho, &background::Trabalho::terminou, this, [this, t = feita.trabalho](bool abandonado) {
    const QString operacao = saida_ ? saida_->descricao : u8("Saída");
    _guardar(operacao, [&] { _saida_terminou(t, abandonado); });
  });
  saida_->trabalho = background::iniciar(feita.trabalho);
  barra_saida->setValue(0);
  widgets::texto_na_barra(*barra_saida, saida_->descricao);
  barra_saida->show();
  botao_cancelar_saida->show();
}

void MainWindow::_saida_terminou(const background::Trabalho* trabalho, bool abandonado) {
  if (!saida_ || saida_->endereco != trabalho) return;  // one given up long ago
  if (saida_->reiniciar) {
    saida_->reiniciar = false;
    try {
      _lancar_saida();
    } catch (...) {
      saida_.reset();
      if (barra_saida) barra_saida->hide();
      if (botao_cancelar_saida) botao_cancelar_saida->hide();
      throw;
    }
    return;
  }
  const std::shared_ptr<SaidaEmCurso> feita = std::exchange(saida_, nullptr);
  barra_saida->hide();
  botao_cancelar_saida->hide();
  const QPointer<background::Trabalho> t = feita->trabalho;
  if (abandonado) {
    _status(u8("%1 foi cancelada.").arg(feita->descricao) +
                (feita->plano_mudou ? u8(" O plano na tela é outro agora: peça de novo se quiser.") : QString()),
            6000);
    return;
  }
  feita->concluir(t ? t->falha() : nullptr);
}

void MainWindow::_reiniciar_saida() {
  if (!saida_ || saida_->cancelada) return;
  saida_->reiniciar = true;
  if (saida_->trabalho) saida_->trabalho->cancelar();
  if (barra_saida) widgets::texto_na_barra(*barra_saida, saida_->descricao + u8(" · o plano mudou, refazendo"));
}

void MainWindow::_cancelar_saida(bool plano_mudou) {
  if (!saida_ || saida_->cancelada) return;
  saida_->cancelada = true;
  saida_->reiniciar = false;
  saida_->plano_mudou = plano_mudou;
  if (saida_->trabalho) saida_->trabalho->cancelar();
  if (barra_saida) widgets::texto_na_barra(*barra_saida, saida_->descricao, u8("cancelando"));
}

void MainWindow::_encerrar_saida() {
  const std::shared_ptr<SaidaEmCurso> saida = std::exchange(saida_, nullptr);
  if (saida) background::encerrar(saida->trabalho.data());
}

}  // namespace ravelin
