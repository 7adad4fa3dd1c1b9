/*
 * Checks for, downloads and installs program updates from one window whose main button changes
 * meaning with modo_. Checks and downloads run on a worker thread that calls the update service
 * and sends back a single closing signal; the dialog then releases the thread, picks the next mode
 * and rewrites the status text. The release on offer (lancamento_) and the downloaded package
 * (pacote_) are kept between steps, so a download needs a check first, while a package already
 * waiting can be installed straight away.
 */
#include "ui/updates_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/log.h"
#include "core/numeros.h"
#include "core/pacote.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"

namespace ravelin {

namespace {

constexpr double MEBIBYTE = 1048576.0;

// The refusing button is the default, so pressing Enter by reflex declines; Esc counts as Cancel
// too.
bool perguntar_na_caixa(QWidget* pai, const QString& titulo, const QString& texto, const QString& confirmar,
                        const QString& recusar) {
  QMessageBox caixa(QMessageBox::Question, titulo, texto, QMessageBox::Ok | QMessageBox::Cancel, pai);
  caixa.button(QMessageBox::Ok)->setText(confirmar);
  caixa.button(QMessageBox::Cancel)->setText(recusar);
  caixa.setDefaultButton(QMessageBox::Cancel);
  return caixa.exec() == QMessageBox::Ok;
}

// Returned by reference to a function-local static, so definir_pergunta can replace the question
// for every dialog at once.
AtualizacaoDialog::Pergunta& pergunta_atual() {
  static AtualizacaoDialog::Pergunta pergunta = perguntar_na_caixa;
  return pergunta;
}

// The labels show rich text, so a "<" or "&" coming from the service must be escaped or it would
// be read as markup.
QString escapado(const std::string& texto) { return qtexto(texto).toHtmlEscaped(); }

// Rounds to the nearest whole unit: 1572864 bytes is 1.5 and shows as 2.
QString mebibytes(qint64 bytes) { return QString::number(std::llround(static_cast<double>(bytes) / MEBIBYTE)); }

}  // namespace

Tarefa::Tarefa(std::shared_ptr<UpdateService> servico, std::optional<Lancamento> lancamento, QObject* pai)
    : QThread(pai), servico_(std::move(servico)), lancamento_(std::move(lancamento)) {
  // The result crosses from the worker to the dialog's thread through a queued signal, which needs
  // the type registered; the static does it once, at the first task.
  static const bool registrados = [] {
    qRegisterMetaType<ResultadoDaTarefa>();
    return true;
  }();
  (void)registrados;
}

// Runs on the worker thread. Without a release it checks, with one it downloads; both poll
// cancelado_ through a callback. A failure becomes text inside the signal, so the dialog's widgets
// are never touched from here.
void Tarefa::run() {
  ResultadoDaTarefa resultado;
  auto falha = capturar_falha([&] {
    if (!lancamento_) {
      resultado.verificacao = servico_->verificar(true, [this] { return cancelado_.load(); });
    } else {
      resultado.pacote = servico_->baixar(
          *lancamento_, [this](std::int64_t feitos, std::int64_t total) { emit progresso(feitos, total); },
          [this] { return cancelado_.load(); });
    }
  });
  if (falha) {
    obter_logger("ravelin.atualizacao").info("Tarefa de atualização terminou com erro: " + *falha);
    // An empty result goes with the error, so nothing half filled reaches the dialog.
    emit concluida(ResultadoDaTarefa{}, qtexto(*falha));
    return;
  }
  emit concluida(resultado, QString());
}

// Hands back the previous question so the caller can restore it; an empty function brings the
// message box back.
AtualizacaoDialog::Pergunta AtualizacaoDialog::definir_pergunta(Pergunta pergunta) {
  Pergunta antes = std::move(pergunta_atual());
  pergunta_atual() = pergunta ? std::move(pergunta) : Pergunta(perguntar_na_caixa);
  return antes;
}

// A null service is replaced by one of the dialog's own, so servico_ is set before estado_inicial
// reads it at the end.
AtualizacaoDialog::AtualizacaoDialog(QWidget* pai, std::shared_ptr<UpdateService> servico, PodeFechar pode_fechar)
    : QDialog(pai),
      servico_(servico ? std::move(servico) : std::make_shared<UpdateService>()),
      pode_fechar_(std::move(pode_fechar)) {
  setWindowTitle(QStringLiteral("Atualizar o Ravelin"));
  setMinimumWidth(480);
  auto* coluna = new QVBoxLayout(this);

  rotulo_versao = new QLabel(QStringLiteral("<b>Ravelin %1</b> está instalado.").arg(qtexto(version)));
  rotulo_versao->setTextFormat(Qt::RichText);
  coluna->addWidget(rotulo_versao);

  rotulo_situacao = new QLabel;
  rotulo_situacao->setWordWrap(true);
  rotulo_situacao->setTextFormat(Qt::RichText);
  coluna->addWidget(rotulo_situacao);

  notas = new QPlainTextEdit;
  notas->setReadOnly(true);
  notas->setMaximumHeight(130);
  notas->hide();
  coluna->addWidget(notas);

  barra = new QProgressBar;
  barra->hide();
  coluna->addWidget(barra);

  caixa_automatico = new QCheckBox(QStringLiteral("Verificar atualizações ao abrir o programa"));
  caixa_automatico->setToolTip(QStringLiteral(
      "A consulta é uma vez por turno e não envia dado nenhum sobre você ou sobre a máquina — só busca a lista "
      "de versões publicadas."));
  caixa_automatico->setChecked(servico_->estado().verificar_automaticamente);
  coluna->addWidget(caixa_automatico);

  auto* linha = new QHBoxLayout;
  botao_acao = new QPushButton;
  botao_acao->setDefault(true);
  botao_pular = new QPushButton(QStringLiteral("Pular esta versão"));
  botao_pular->hide();
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Close);
  linha->addWidget(botao_acao);
  linha->addWidget(botao_pular);
  linha->addStretch(1);
  linha->addWidget(botoes);
  coluna->addLayout(linha);

  // clicked, not toggled: only the user's changes are written.
  connect(caixa_automatico, &QCheckBox::clicked, this, [this](bool marcada) {
    guardar(this, [&] { servico_->definir_automatico(marcada, marcada); });
  });
  connect(botao_acao, &QPushButton::clicked, this, [this] { guardar(this, [&] { acao(); }); });
  connect(botao_pular, &QPushButton::clicked, this, [this] { guardar(this, [&] { pular(); }); });
  connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);

  estado_inicial();
}

// Takes rich text, so callers escape whatever they insert. The window is measured again because
// the new text may wrap to another number of lines.
void AtualizacaoDialog::situacao(const QString& texto) {
  rotulo_situacao->setText(texto);
  reajustar();
}

// A shown window keeps its size on its own, clipping the wrapped status and the notes; its
// width never shrinks, which would squeeze the buttons.
void AtualizacaoDialog::reajustar() {
  // A window 600 wide with a minimum hint of 520 stays at 600; one 480 wide grows to 520.
  const int largura = std::max(width(), minimumSizeHint().width());
  // Wrapped labels make the height depend on the width, so it is asked for the width just chosen.
  const int altura = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(largura) : sizeHint().height();
  resize(largura, std::max(altura, minimumSizeHint().height()));
}

// Changes only the meaning and the text of the button; enabling it is left to the callers.
void AtualizacaoDialog::definir_modo(Modo modo) {
  modo_ = modo;
  switch (modo) {
    case Modo::VERIFICAR: botao_acao->setText(QStringLiteral("Verificar agora")); break;
    case Modo::BAIXAR: botao_acao->setText(QStringLiteral("Baixar")); break;
    case Modo::CANCELAR: botao_acao->setText(QStringLiteral("Cancelar")); break;
    case Modo::INSTALAR: botao_acao->setText(QStringLiteral("Instalar agora")); break;
  }
}

// The cases go from most to least restrictive: updating not configured, a package already
// downloaded, then the date of the last contact. The first that applies returns.
void AtualizacaoDialog::estado_inicial() {
  definir_modo(Modo::VERIFICAR);
  if (!servico_->habilitado()) {
    situacao(QStringLiteral("A atualização automática não está configurada nesta versão do programa. "
                            "Peça o instalador mais novo ao fornecedor."));
    botao_acao->setEnabled(false);
    caixa_automatico->setEnabled(false);
    return;
  }
  if (auto pendente = servico_->pendente()) {
    pacote_ = pendente->caminho;
    situacao(QStringLiteral("A versão <b>%1</b> já foi baixada e conferida, esperando para ser instalada.")
                 .arg(escapado(pendente->versao)));
    modo_de_instalacao();
    return;
  }
  const std::string& contato = servico_->estado().ultimo_contato;
  situacao(contato.empty() ? QStringLiteral("Nenhuma consulta feita ainda neste computador.")
                           : QStringLiteral("Última consulta ao servidor: %1.").arg(escapado(contato)));
}

// Call it after the status is set: a reason not to install is appended to the text already shown,
// and the button goes back to checking. An empty reason means installation may go ahead.
void AtualizacaoDialog::modo_de_instalacao() {
  const std::string motivo = servico_->motivo_para_nao_instalar();
  if (!motivo.empty()) {
    situacao(rotulo_situacao->text() + QStringLiteral("<br><br>") + escapado(motivo));
    definir_modo(Modo::VERIFICAR);
  } else {
    definir_modo(Modo::INSTALAR);
    botao_acao->setEnabled(true);
  }
}

void AtualizacaoDialog::ocupado(const QString& mensagem) {
  situacao(mensagem);
  botao_acao->setEnabled(false);
  botao_pular->setEnabled(false);
}

void AtualizacaoDialog::livre() {
  botao_acao->setEnabled(true);
  botao_pular->setEnabled(true);
}

void AtualizacaoDialog::acao() {
  switch (modo_) {
    case Modo::VERIFICAR: verificar(); break;
    case Modo::BAIXAR: baixar(); break;
    case Modo::CANCELAR: cancelar(); break;
    case Modo::INSTALAR: instalar(); break;
  }
}

// No release means a check. baixando_ records the kind of task, because a failed result is empty
// in both cases and could not tell ao_concluir which one ended.
void AtualizacaoDialog::iniciar(std::optional<Lancamento> lancamento) {
  baixando_ = lancamento.has_value();
  tarefa_ = new Tarefa(servico_, std::move(lancamento), this);
  // The dialog as context: a task left to finish alone never reaches a closed dialog.
  connect(tarefa_, &Tarefa::concluida, this, [this](const ResultadoDaTarefa& r, const QString& erro) {
    guardar(this, [&] { ao_concluir(r, erro); });
  });
  connect(tarefa_, &Tarefa::progresso, this,
          [this](qint64 feitos, qint64 total) { guardar(this, [&] { ao_progredir(feitos, total); }); });
  tarefa_->start();
}

// A child QThread destroyed with the dialog while still running would abort the program, hence the
// loss of the parent. With no task it does nothing.
void AtualizacaoDialog::soltar_tarefa() {
  if (!tarefa_) return;
  // Its run may not have returned yet: kept until it has, then deleted.
  tarefa_->setParent(nullptr);
  background::manter_viva(tarefa_);
  tarefa_ = nullptr;
}

void AtualizacaoDialog::ao_concluir(const ResultadoDaTarefa& resultado, const QString& erro) {
  const bool era_download = baixando_;
  soltar_tarefa();
  if (era_download)
    download_concluido(resultado, erro);
  else
    verificacao_concluida(resultado, erro);
}

void AtualizacaoDialog::verificar() {
  ocupado(QStringLiteral("Consultando o servidor de atualizações..."));
  iniciar(std::nullopt);
}

// An error, or a result without a verification, leads to the same general message and leaves the
// check ready to repeat.
void AtualizacaoDialog::verificacao_concluida(const ResultadoDaTarefa& resultado, const QString& erro) {
  livre();
  if (!erro.isEmpty() || !resultado.verificacao) {
    situacao(QStringLiteral(
        "Não foi possível consultar as atualizações agora. Verifique a conexão e tente de novo."));
    definir_modo(Modo::VERIFICAR);
    return;
  }
  const ResultadoVerificacao& r = *resultado.verificacao;
  lancamento_ = r.disponivel;
  pacote_ = r.pacote;
  if (!lancamento_) {
    // Nothing on offer any more: what belonged to the last release goes too.
    notas->hide();
    botao_pular->hide();
    situacao(escapado(r.descricao()));
    definir_modo(Modo::VERIFICAR);
    // A package can be ready even with nothing on offer; installing then takes over from the check
    // mode set just above.
    if (pacote_) modo_de_instalacao();
    return;
  }
  QString texto = QStringLiteral("A versão <b>%1</b> está disponível (%2 MB).")
                      .arg(escapado(lancamento_->versao), qtexto(texto_fixo(lancamento_->tamanho_mb(), 1)));
  if (lancamento_->obrigatoria) texto += QStringLiteral("<br><b>Esta atualização corrige uma falha importante.</b>");
  situacao(texto);
  notas->setPlainText(qtexto(lancamento_->notas));
  notas->setVisible(!lancamento_->notas.empty());
  botao_pular->setVisible(!lancamento_->obrigatoria);
  // The notes and the skip button changed visibility after situacao had measured the window.
  reajustar();
  if (pacote_)
    modo_de_instalacao();
  else
    definir_modo(Modo::BAIXAR);
}

void AtualizacaoDialog::baixar() {
  if (!lancamento_) return;
  ocupado(QStringLiteral("Baixando a versão %1...").arg(escapado(lancamento_->versao)));
  barra->setRange(0, 100);
  barra->setValue(0);
  barra->show();
  reajustar();
  definir_modo(Modo::CANCELAR);
  // ocupado disabled both buttons; this one comes back as Cancel, while skipping stays blocked
  // during the download.
  botao_acao->setEnabled(true);
  iniciar(lancamento_);
}

// An unknown total would divide by zero. Multiplying first keeps the fraction: 26214400 of
// 104857600 bytes gives 25, shown with "25 de 100 MB".
void AtualizacaoDialog::ao_progredir(qint64 feitos, qint64 total) {
  if (total <= 0) return;
  barra->setValue(static_cast<int>(feitos * 100 / total));
  barra->setFormat(QStringLiteral("%p%  (%1 de %2 MB)").arg(mebibytes(feitos), mebibytes(total)));
}

// Only a request: the mode stays CANCELAR and the button disabled until the task's closing signal
// reaches download_concluido.
void AtualizacaoDialog::cancelar() {
  if (tarefa_) tarefa_->cancelar();
  botao_acao->setEnabled(false);
  situacao(QStringLiteral("Cancelando o download..."));
}

void AtualizacaoDialog::download_concluido(const ResultadoDaTarefa& resultado, const QString& erro) {
  barra->hide();
  livre();
  if (!erro.isEmpty() || !resultado.pacote) {
    situacao(erro.isEmpty() ? QStringLiteral("O download não foi concluído.") : erro.toHtmlEscaped());
    // lancamento_ is still held, so the same release can be tried again without another check.
    definir_modo(Modo::BAIXAR);
    return;
  }
  pacote_ = resultado.pacote;
  situacao(QStringLiteral("Versão <b>%1</b> baixada e conferida.").arg(escapado(lancamento_ ? lancamento_->versao : "")));
  modo_de_instalacao();
}

// Three gates in order: the user's answer, the program's consent to close, and the service
// applying the package. Stopping at any of them leaves the dialog open and instalando_ untouched.
void AtualizacaoDialog::instalar() {
  const bool sim = pergunta_atual()(
      this, QStringLiteral("Instalar a atualização"),
      QStringLiteral("O Ravelin será fechado para instalar a atualização.\n\n"
                     "Salve o que estiver aberto antes de continuar. O Windows vai pedir permissão de administrador."),
      QStringLiteral("Instalar e fechar"), QStringLiteral("Agora não"));
  if (!sim) return;
  // The program must agree to close before anything starts: its unsaved work comes first.
  if (pode_fechar_ && !pode_fechar_()) return;
  if (!guardar(this, "Atualização", [&] { servico_->aplicar(pacote_); })) return;
  instalando_ = true;
  accept();
}

void AtualizacaoDialog::pular() {
  if (!lancamento_) return;
  servico_->ignorar(lancamento_->versao);
  situacao(QStringLiteral("A versão %1 não será mais anunciada. A próxima versão volta a avisar.")
               .arg(escapado(lancamento_->versao)));
  notas->hide();
  botao_pular->hide();
  // Cleared last, since the service call and the message above still read its version.
  lancamento_.reset();
  definir_modo(Modo::VERIFICAR);
}

// Both accept and reject end here, so no way of closing leaves a task attached. When encerrar
// returns false the pointer is simply dropped, and soltar_tarefa then finds nothing to hand over.
void AtualizacaoDialog::done(int resultado) {
  guardar(this, [&] {
    if (tarefa_ && !background::encerrar(tarefa_)) tarefa_ = nullptr;
    soltar_tarefa();
  });
  QDialog::done(resultado);
}

}  // namespace ravelin
