// The start-up update check: silent unless there is something to install.
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "core/log.h"
#include "core/pacote.h"
#include "ui/app.h"
#include "ui/guarda.h"
#include "ui/main_window.h"
#include "ui/passo_substituivel.h"
#include "ui/qtexto.h"

namespace ravelin::app {

namespace fs = std::filesystem;

namespace {

// Built on first use and kept for the process, so a replacement set through
// definir_fabrica_de_servico is what the next conferir_atualizacoes calls. The default makes a
// fresh service for each check.
PassoSubstituivel<FabricaDeServico>& fabrica() {
  static PassoSubstituivel<FabricaDeServico> passo{FabricaDeServico([] { return std::make_shared<UpdateService>(); })};
  return passo;
}

PassoSubstituivel<PerguntaDeSaida>& pergunta_de_saida() {
  static PassoSubstituivel<PerguntaDeSaida> passo{
      PerguntaDeSaida([](MainWindow& janela, const QString& titulo) { return janela._confirmar_descarte(titulo); })};
  return passo;
}

const QString TITULO_DO_AVISO = QStringLiteral("Atualização");

void nao_concluida(const std::string& falha) {
  obter_logger("ravelin.atualizacao").info("Verificação automática de atualização não concluída: " + falha);
}

}  // namespace

FabricaDeServico definir_fabrica_de_servico(FabricaDeServico nova) { return fabrica().definir(std::move(nova)); }

PerguntaDeSaida definir_pergunta_de_saida(PerguntaDeSaida pergunta) {
  return pergunta_de_saida().definir(std::move(pergunta));
}

Procura::Procura(std::shared_ptr<UpdateService> servico, QObject* pai) : QThread(pai), servico_(std::move(servico)) {
  // The signal carries std::optional<Lancamento> from the worker to the interface thread, and a
  // queued connection can only copy argument types Qt's meta-type system knows. The static
  // initializer does the registration once, before the first thread can emit.
  static const bool registrado = [] {
    qRegisterMetaType<std::optional<Lancamento>>();
    return true;
  }();
  (void)registrado;
}

void Procura::run() {
  // An exception leaving run() would end the process, so failures such as the ErroDownload of
  // baixar come back as a text and end up as one log line.
  auto falha = capturar_falha([&] {
    // Not forced: with only a waiting package to show, nothing is fetched.
    const ResultadoVerificacao resultado = servico_->verificar(false, [this] { return cancelado_.load(); });
    if (cancelado_.load()) return;  // the program is closing: nothing to offer
    if (resultado.tem_novidade()) {
      std::optional<fs::path> pacote = resultado.pacote;
      // A package the check already returned is used as it is. With automatic downloads off, the
      // path stays empty and the offer says the version is available for download.
      if (!pacote && servico_->estado().baixar_automaticamente)
        pacote = servico_->baixar(*resultado.disponivel, {}, [this] { return cancelado_.load(); });
      emit concluida(resultado.disponivel, qtexto(resultado.disponivel->versao),
                     pacote ? qcaminho(*pacote) : QString());
      return;
    }
    // Reached when the check has nothing new to offer, an ignored release included. A package
    // downloaded earlier is offered without release data, unless its version is ignored too.
    if (auto pendente = servico_->pendente(); pendente && !servico_->estado().ignora(pendente->versao))
      emit concluida(std::nullopt, qtexto(pendente->versao), qcaminho(pendente->caminho));
  });
  if (falha) nao_concluida(*falha);
}

Procura* conferir_atualizacoes(MainWindow& janela) {
  std::shared_ptr<UpdateService> servico;
  bool devida = false;
  // Start-up goes on whatever happens here: a failure is only the log line.
  if (auto falha = capturar_falha([&] {
        servico = fabrica().atual()();
        // The waiting package is asked for only when no check is due.
        devida = servico->deve_verificar() || servico->pendente();
      })) {
    nao_concluida(*falha);
    return nullptr;
  }
  if (!devida) return nullptr;

  auto* procura = new Procura(servico, &janela);
  // With the window as context the slot runs on the interface thread and is dropped once the
  // window is gone. Thread and lambda each hold the service, so it is still there when the offer
  // is answered.
  QObject::connect(procura, &Procura::concluida, &janela,
                   [j = &janela, servico](const std::optional<Lancamento>& lancamento, const QString& versao,
                                          const QString& caminho) {
                     guardar(j, texto_utf8(TITULO_DO_AVISO),
                             [&] { oferecer(*j, *servico, lancamento, versao, caminho); });
                   });
  // Kept before start(), so the thread's finished signal cannot come before the connection that
  // releases it.
  background::manter_viva(procura);
  // Quitting sets the cancel flag and waits up to 1500 ms. A thread still busy then loses its
  // parent, so deleting the window does not destroy it running, and esperar_tarefas_mantidas waits
  // for it.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, procura,
                   [procura] { guardar(nullptr, [&] { background::encerrar(procura); }); });
  procura->start();
  return procura;
}

CaixaDaOferta montar_oferta(QWidget& janela, const UpdateService& servico, const std::optional<Lancamento>& lancamento,
                            const QString& versao, const QString& caminho) {
  const bool baixado = !caminho.isEmpty();
  const QString motivo = qtexto(servico.motivo_para_nao_instalar());
  // The three-argument arg() replaces all markers in one pass, so a "%2" inside the version text
  // would stay as written.
  QString texto = QStringLiteral("A versão %1 do %2 está %3.")
                      .arg(versao, qtexto(app_name),
                           baixado ? QStringLiteral("já baixada e conferida") : QStringLiteral("disponível para download"));
  if (lancamento && lancamento->obrigatoria) texto += QStringLiteral("\n\nEsta atualização corrige uma falha importante.");
  if (!motivo.isEmpty()) texto += QStringLiteral("\n\n") + motivo;

  CaixaDaOferta oferta;
  oferta.caixa = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Atualização disponível"), texto,
                                               QMessageBox::NoButton, &janela);
  QMessageBox& caixa = *oferta.caixa;
  // Left to detect the format, the box could render markup-like text in the version or the reason
  // as rich text.
  caixa.setTextFormat(Qt::PlainText);
  if (lancamento && !lancamento->notas.empty()) caixa.setDetailedText(qtexto(lancamento->notas));
  if (baixado && motivo.isEmpty())
    oferta.instalar = caixa.addButton(QStringLiteral("Instalar e fechar"), QMessageBox::AcceptRole);
  oferta.detalhes = caixa.addButton(QStringLiteral("Ver detalhes..."), QMessageBox::ActionRole);
  // Esc or closing the box counts as this button, which oferecer answers by doing nothing.
  caixa.setEscapeButton(caixa.addButton(QStringLiteral("Depois"), QMessageBox::RejectRole));
  return oferta;
}

void oferecer(MainWindow& janela, UpdateService& servico, const std::optional<Lancamento>& lancamento,
              const QString& versao, const QString& caminho) {
  // The signal is queued, so the window may have been closed or hidden by the time it arrives.
  if (!janela.isVisible()) return;
  CaixaDaOferta oferta = montar_oferta(janela, servico, lancamento, versao, caminho);
  oferta.caixa->exec();
  QAbstractButton* escolhido = oferta.caixa->clickedButton();
  // The null test comes first because the install button exists only for a downloaded package that
  // can be installed here.
  if (oferta.instalar && escolhido == oferta.instalar) {
    // Unsaved work is settled before the installer starts: once it runs, the program must go.
    if (!pergunta_de_saida().atual()(janela, QStringLiteral("Sair do Ravelin"))) return;
    // If this raises ErroInstalacao, the close below is skipped and the program stays open; the
    // guard around the slot receives the failure.
    servico.aplicar(fs::path(caminho.toStdU16String()));
    janela.fechar_sem_perguntar();
  } else if (escolhido == oferta.detalhes) {
    janela.abrir_atualizacoes();
  }
}

}  // namespace ravelin::app
