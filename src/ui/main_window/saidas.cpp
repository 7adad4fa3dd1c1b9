// Job confirmation and the outputs of a plan: machine files in any format, G-code with the
// controller's extension, everything into one folder, the printed report and its text files.
#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>
#include <QMessageBox>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "core/erro_do_sistema.h"
#include "core/exceptions.h"
#include "core/texto.h"
#include "exporters/base_exporter.h"
#include "exporters/gcode/base_post_processor.h"
#include "reporting/metricas_chapa.h"
#include "security/escrita_atomica.h"
#include "services/estoque_apoio.h"
#include "services/services.h"
#include "ui/main_window.h"
#include "ui/main_window/comum.h"
#include "ui/main_window/saida.h"
#include "ui/print_preview.h"
#include "ui/qtexto.h"

namespace ravelin {

using janela::u8;

namespace {

// Each output command asks for its destination first, then gives _fazer_saida a preparation that
// copies the plan, gathers the settings in force and builds the worker. An edit can make that
// preparation run again, so it reads the window afresh while the destination chosen stays. The
// worker leaves what it made in a shared object, which the closing step reads on the interface
// thread to show files, warnings or the failure. Confirming a job takes another path: it asks,
// saves and lowers the stock in one call on the interface thread, and puts the project's name and
// settings back when the service refuses.
constexpr char O_QUE_FAZER_EXPORTACAO[] =
    "Confira o destino: pasta em que você grave, espaço em disco, e nenhum arquivo do mesmo nome aberto na máquina "
    "de corte.";

// Goes through UTF-16, so an accented folder or file name does not depend on the system's narrow
// character set.
std::filesystem::path caminho_de(const QString& texto) { return std::filesystem::path(texto.toStdU16String()); }

// The report files carry the platform's line ends.
std::string com_fim_de_linha_local(std::string texto) {
#ifdef _WIN32
  return com_crlf(texto);
#else
  return texto;
#endif
}

// "05/03/2026 14:07".
QString dia_e_hora(DataHora quando) {
  // Formatted in UTC with no shift to the computer's zone, so the same instant reads the same on
  // every machine.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(quando.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// An unnamed sheet goes by its description, which is then also what it is counted under.
QString nome_da_chapa(const Sheet& c) { return qtexto(c.nome.empty() ? c.descricao() : c.nome); }

// "MDF 15 (x2), 1000x500x15mm": each sheet once, in order of first appearance, with its units.
QString contadas(const std::vector<std::pair<QString, int>>& unidades) {
  // A list searched from the start, not a map, since a map would sort the names and lose the order
  // in which the sheets appear.
  std::vector<std::pair<QString, int>> vistas;
  for (const auto& [nome, vezes] : unidades) {
    // Units are matched by the text shown, not by record: two sheets of the same name add up under
    // one entry. The units A 1, B 1, A 1 become A 2, B 1 and read "A (x2), B".
    auto vista = std::find_if(vistas.begin(), vistas.end(), [&](const auto& v) { return v.first == nome; });
    if (vista != vistas.end())
      vista->second += vezes;
    else
      vistas.emplace_back(nome, vezes);
  }
  QStringList nomes;
  for (const auto& [nome, vezes] : vistas) nomes << (vezes > 1 ? u8("%1 (x%2)").arg(nome).arg(vezes) : nome);
  return nomes.join(u8(", "));
}

// Each entry is one unit, so a sheet repeated in the list is counted as often as it stands there.
// No pointer in it may be null.
QString chapas_contadas(const std::vector<SheetPtr>& lista) {
  std::vector<std::pair<QString, int>> unidades;
  for (const SheetPtr& c : lista) unidades.emplace_back(nome_da_chapa(*c), 1);
  return contadas(unidades);
}

// What an earlier confirmation lowered, as the question names it.
QString chapas_baixadas(const ConfirmacaoAnterior& c) {
  // No list and an empty list are different answers: the first means the confirmation holds no
  // record of its sheets, the second that it lowered none.
  if (!c.chapas_baixadas) return u8("não registrado");
  if (c.chapas_baixadas->empty()) return u8("nenhuma");
  std::vector<std::pair<QString, int>> unidades;
  // A record whose sheet is gone has only its identifier left to be named by. The quantity stored
  // goes in as the number of units, so one record of 3 shows as (x3).
  for (const ChapaBaixada& b : *c.chapas_baixadas)
    unidades.emplace_back(b.chapa ? nome_da_chapa(*b.chapa) : u8("chapa %1, excluída do cadastro").arg(b.id_chapa),
                          b.quantidade);
  return contadas(unidades);
}

// The question and the choice about remnants are made together, so what the user reads and what
// confirmar_job is told to store cannot disagree.
struct PerguntaDeConfirmacao {
  QString texto;
  bool guardar_sobras = true;
};

// The job's earlier confirmation, when there is one, comes first: the last one, how many, what
// it lowered, and whether this plan is it, an edit of it or from before it (remnants stored
// then), or from an optimisation after it (its remnants are new). Then what the save does, and
// the sheets this confirmation lowers, those the save is to store included.
PerguntaDeConfirmacao pergunta_de_confirmacao(const Project& projeto, const EstadoDoPlano& estado, const QString& nome,
                                              bool sobras_no_painel, std::size_t sobras_detectadas) {
  const NestingResult& r = *projeto.result;
  const auto& anteriores = estado.confirmacoes;
  const bool plano_novo = estado.plano_novo(r);
  // Remnants are stored only when neither the panel nor an earlier confirmation of this plan has
  // them; otherwise confirming twice would catalogue the same pieces twice.
  PerguntaDeConfirmacao p{.texto = {}, .guardar_sobras = !sobras_no_painel && plano_novo};
  QStringList partes;
  if (!anteriores.empty()) {
    const ConfirmacaoAnterior& ultima = anteriores.back();
    const QString quem = estado.confirmado_como
                             ? u8("O projeto '%1' do banco de dados, de mesmo nome, já foi confirmado")
                                   .arg(qtexto(*estado.confirmado_como))
                             : u8("Este projeto já foi confirmado");
    // The tests go from the strongest case down. A new optimisation is asked about first, whatever
    // the last confirmation says; then a plan that belongs to that confirmation is split by
    // whether the store holds it as shown. With no_plano true and guardado false, for instance,
    // the text is that of an edited plan.
    QString caso;
    if (plano_novo)
      caso = u8("O plano na tela veio de uma nova otimização, feita depois dessa confirmação: confirmar baixa o "
                "estoque outra vez.");
    else if (ultima.no_plano && estado.guardado)
      caso = u8("O plano na tela é o dessa confirmação: confirmar de novo baixa o estoque outra vez.");
    else if (ultima.no_plano)
      caso = u8("O plano mudou depois dessa confirmação (foi editado): confirmar de novo baixa o estoque outra vez.");
    else
      caso = u8("O plano na tela foi gerado em %1, antes dessa confirmação: confirmar de novo baixa o estoque outra "
                "vez.")
                 .arg(dia_e_hora(plano_gerado_em(r)));
    // One pass: a project's name may hold "%2".
    partes << u8("%1 %2 vez(es). Última confirmação: %3; chapas baixadas: %4.\n\n%5")
                  .arg(quem, QString::number(anteriores.size()), dia_e_hora(ultima.confirmado_em),
                       chapas_baixadas(ultima), caso);
  }
  // Told only when confirming will also save. _confirmar_job takes its own decision to save from
  // the same flag, so the two must change together.
  if (!estado.guardado) {
    // The text for a project with an identifier and the one for a project without both hold a
    // single place for the name, filled below. The warning about a namesake is added after that
    // and fills its own place, and only a project not yet stored can get it.
    QString salvar = projeto.id ? u8("O plano na tela não é o que está salvo: o projeto '%1' será salvo no banco de "
                                     "dados junto com a baixa do estoque.")
                                : u8("O projeto '%1' será salvo no banco de dados junto com a baixa do estoque.");
    salvar = salvar.arg(nome);
    if (!projeto.id && estado.homonimo)
      salvar += u8("\n\nJá existe no banco de dados um projeto chamado '%1': este será gravado como um segundo "
                   "projeto, à parte dele.")
                    .arg(qtexto(*estado.homonimo));
    partes << salvar;
  }
  // One entry for each layout, not for each distinct sheet: a plan that cuts the same sheet three
  // times shows it as (x3). Each layout must have its sheet here, as it is read without a test.
  std::vector<SheetPtr> usadas;
  QStringList sem_cadastro;
  for (const Layout& l : r.layouts) {
    usadas.push_back(l.sheet);
    // No identifier means the sheet is not in the register yet. Its name is listed once, however
    // many layouts use it.
    if (!l.sheet->id && !sem_cadastro.contains(nome_da_chapa(*l.sheet))) sem_cadastro << nome_da_chapa(*l.sheet);
  }
  QString baixa = u8("Isto vai dar baixa no estoque das chapas usadas: %1.").arg(chapas_contadas(usadas));
  if (!sem_cadastro.empty())
    baixa += u8(" %1 ainda não está(ão) no cadastro: entra(m) nele ao salvar o projeto, com a quantidade do "
                "projeto, e a baixa é feita ali.")
                 .arg(sem_cadastro.join(u8(", ")));
  // The three texts about remnants that follow mirror guardar_sobras: only the last, which
  // announces that they will be stored, is reached when it is true.
  partes << baixa;
  if (!plano_novo)
    partes << u8("As sobras deste plano já foram guardadas quando ele foi confirmado, então só o estoque das chapas "
                 "será baixado.");
  else if (sobras_no_painel)
    partes << u8("As sobras já foram guardadas no painel, então só o estoque das chapas será baixado.");
  else
    partes << u8("Também serão guardadas %1 sobra(s) aproveitável(is) identificada(s).").arg(sobras_detectadas);
  partes << u8("Confirmar?");
  p.texto = partes.join(u8("\n\n"));
  return p;
}

// What a failed export box says: its cause in the main text whenever the failure names one,
// and what was left on the disk. Only a failure the system did not foresee keeps the general
// text, its own words in the details.
struct FalhaDaExportacao {
  // detalhe stays empty when the main text already gives the cause.
  QString o_que, o_que_fazer, detalhe;
};

// Tells three outcomes apart: a write that failed, which may leave some files; a cause the program
// names, refused before writing; and an unforeseen failure, for which the leftovers are again
// uncertain.
FalhaDaExportacao falha_da_exportacao(const RavelinError& e) {
  const QString restos = u8("Pode não ter sobrado arquivo nenhum, ou só parte das chapas. O plano na tela não foi alterado.");
  // Asked before the nested cause is looked at, since a failed write must keep its warning about
  // files left behind.
  if (dynamic_cast<const FalhaAoGravar*>(&e))
    return {qtexto(e.what()) + u8("\n\n") + restos, u8(O_QUE_FAZER_EXPORTACAO), {}};
  // The service wraps a failure of the making; a RavelinError under it is a cause it names.
  std::string causa = e.what();
  // An exception thrown with a nested one derives from both types, so the cast finds the second
  // base from the first. The pointer is tested because rethrow_nested ends the program when
  // nothing is held.
  if (const auto* aninhada = dynamic_cast<const std::nested_exception*>(&e); aninhada && aninhada->nested_ptr()) {
    try {
      aninhada->rethrow_nested();
    } catch (const RavelinError& dentro) {
      // The inner message replaces the wrapper's, which would only say that the export failed.
      // Just one level is opened.
      causa = dentro.what();
    } catch (...) {
      // The inner failure is not one of the program's own, so the wrapper's words go to the
      // details and the main text speaks only of what may be on the disk.
      return {restos, u8(O_QUE_FAZER_EXPORTACAO), qtexto(e.what())};
    }
  }
  // Anything else is refused before the first file is written.
  return {qtexto(causa), u8("Nenhum arquivo foi gravado. O plano na tela não foi alterado."), {}};
}

}  // namespace

// Nothing in the project changes until both the name and the question are accepted. From there the
// service either does all of it, and the window is brought up to date, or refuses, and the name
// and settings return to what they were.
void MainWindow::_confirmar_job() {
  if (!projeto.result || projeto.result->layouts.empty()) return;
  const auto nao_confirmado = [&](const QString& o_que, const RavelinError& e) {
    _erro(u8("O job não foi confirmado"), o_que,
          u8("Confira em Cadastros ▸ Chapas se a quantidade em estoque cobre o que este plano usa, e confirme de novo."),
          qtexto(e.what()));
  };
  const QString nada_mudou =
      u8("O estoque não foi baixado e nenhuma sobra foi catalogada — o plano continua exatamente como estava.");
  // The confirmation is kept with the stored plan, in the stock's own unit of work: a plan the
  // store does not hold as shown is saved in it, after asking.
  QString nome = qtexto(projeto.nome);
  // The name typed stays in a local variable, so giving up here or at the question leaves the
  // project's own name alone.
  if (!projeto.id) {
    bool aceito = false;
    std::tie(nome, aceito) = _perguntar_texto(
        this, u8("Salvar projeto"),
        u8("A confirmação fica guardada com o projeto no banco de dados, que é salvo junto com a baixa do "
           "estoque.\n\nNome do projeto:"),
        nome);
    if (!aceito) return;
  }
  EstadoDoPlano estado;
  try {
    // The typed name goes along because the project still carries the old one, and it is under the
    // new name that a namesake has to be found.
    estado = projetos->estado_do_plano(projeto, texto_utf8(nome));
  } catch (const RavelinError& e) {
    nao_confirmado(nada_mudou, e);
    return;
  }
  const bool salvar = !estado.guardado;
  const auto [pergunta, guardar_sobras] =
      pergunta_de_confirmacao(projeto, estado, nome, _sobras_guardadas, sobras_detectadas.size());
  if (!_confirmar(this, u8("Confirmar job"), pergunta)) return;

  // Read before the name and settings are written below. Its value after the call tells whether
  // the window had anything unsaved of its own: if it had, and the project was not saved here, the
  // mark of pending changes must stay.
  const bool limpo = !_ha_alteracao_pendente();
  // Kept for the way back: the service is given the project itself, so the new name and settings
  // have to be in it before it is known whether the confirmation will pass.
  const std::string nome_antes = projeto.nome;
  const NestingConfig config_antes = projeto.config;
  // Only a confirmation that saves takes the settings on screen into the project. Without a save
  // the stored plan is confirmed with the settings the project already has.
  if (salvar) {
    projeto.nome = texto_utf8(nome);
    projeto.config = _config_atual();
  }
  ConfirmacaoDoJob feita;
  try {
    feita = projetos->confirmar_job(
        projeto, {.salvar_projeto = salvar, .guardar_sobras = guardar_sobras, .config = projeto.config});
  } catch (const RavelinError& e) {
    projeto.nome = nome_antes;
    projeto.config = config_antes;
    nao_confirmado(salvar ? nada_mudou + u8(" O projeto não foi salvo.") : nada_mudou, e);
    return;
  }
  // True even when this confirmation stored none: that happens only if they were already in the
  // panel or came with an earlier confirmation. A further confirmation then does not store them
  // again.
  _sobras_guardadas = true;
  // Before the tables are refreshed, so that the refresh runs with the lowered counts already in
  // the project's sheets.
  _ler_estoque_das_chapas();
  _atualizar_tabelas();
  // The store holds the confirmation and the stock it lowered: neither is a change left to save.
  if (salvar || limpo) _marcar_salvo();
  _atualizar_titulo();
  QStringList linhas;
  linhas << (feita.baixa.baixados.empty() ? u8("Nenhuma chapa teve o estoque baixado.")
                                          : u8("Estoque baixado: %1.").arg(chapas_contadas(feita.baixa.baixados)));
  if (!feita.baixa.fora_do_estoque.empty())
    linhas << u8("Sem baixa, por não estarem no estoque (vieram de um arquivo ou foram digitadas no projeto): %1.")
                  .arg(chapas_contadas(feita.baixa.fora_do_estoque));
  linhas << (!feita.sobras.empty() ? u8("%1 sobra(s) cadastrada(s) para reuso.").arg(feita.sobras.size())
                                   : u8("Nenhuma sobra cadastrada."));
  QMessageBox::information(this, u8("Job confirmado"), linhas.join(u8("\n\n")));
}

// Brings only the quantities from the store, written into the sheet records the project already
// holds. Because they are written in place, a worker has to be given copies of the sheets, as
// _projeto_para_o_trabalho makes them. A sheet with no identifier, or one the store no longer
// lists, keeps its count.
void MainWindow::_ler_estoque_das_chapas() {
  std::map<std::int64_t, int> estoque;
  try {
    // The whole list is read before any sheet is touched, so a failure halfway leaves every count
    // as it was.
    for (const SheetPtr& c : chapas->listar())
      if (c->id) estoque[*c->id] = c->quantidade;
  } catch (const RavelinError& e) {
    // Logged and not shown: the confirmation before this has already gone through, and an error
    // box would make it look refused.
    janela::log_ui().warning(std::string("Estoque das chapas nao relido: ") + e.what());
    return;
  }
  for (const SheetPtr& c : projeto.sheets)
    if (c->id)
      if (auto lido = estoque.find(*c->id); lido != estoque.end()) c->quantidade = lido->second;
}

// The export runs with what is in force, as the drawing shows it.
// With the window's kept programs: an export of unchanged sheets cuts none of them again.
// The cut chart is read here: the worker that exports reads no store.
std::unique_ptr<ExportService> MainWindow::_servico_exportacao() const {
  auto servico = std::make_unique<ExportService>(_usinagem_atual(), std::nullopt, _config_atual());
  // The service gets a bare pointer, so whoever keeps the service must also keep the store of
  // programs alive for as long.
  servico->usar_caminhos(caminhos_guardados.get());
  servico->usar_tabela(ExportService::tabela_de_corte(projeto.machine));
  return servico;
}

// A received project name must not choose the folder a dialog opens in.
QString MainWindow::_nome_sugerido() const {
  QString nome = qtexto(projeto.nome);
  // Both separators are replaced on every platform: "lote/mesa" is proposed as "lote_mesa".
  nome.replace('/', '_');
  nome.replace('\\', '_');
  return nome;
}

// Gives the path as chosen and the extension to write with, the path itself not being altered
// here. An empty pair means the dialog was given up, and _exportar stops on the empty path.
std::pair<QString, QString> MainWindow::_salvar_gcode_como() {
  const std::string padrao = ExportService::extensao_gcode_padrao(projeto.machine);
  // The machine's default goes first, so it heads the dialog's list. It is compared without regard
  // to case, so a default of ".NC" keeps ".nc" from being offered a second time.
  std::vector<std::string> extensoes{padrao};
  for (const std::string& e : EXTENSOES_GCODE())
    if (minusculas(e) != minusculas(padrao)) extensoes.push_back(e);
  QStringList tipos;
  // Built in the order of extensoes, one for one: the position of a filter in this list is used
  // below as the position of its extension.
  for (const std::string& e : extensoes) tipos << u8("G-code %1 (*%1)").arg(qtexto(e));

  const QStringList escolha =
      pedir_ao_sistema(this, {.tipo = PedidoAoSistema::Tipo::GRAVAR_ARQUIVO, .titulo = u8("Exportar G-code"),
                              .proposto = _nome_sugerido(), .filtro = tipos.join(u8(";;"))});
  if (escolha.isEmpty() || escolha.front().isEmpty()) return {};
  const QString caminho = escolha.front();
  const QString sufixo = QFileInfo(caminho).suffix();
  // An extension typed in the name wins over the filter selected. A suffix that is not accepted as
  // one, as the last part of a name with a dot in it may be, falls through to the filter.
  if (!sufixo.isEmpty() && sufixo_e_extensao(texto_utf8(u8(".") + sufixo))) return {caminho, u8(".") + sufixo};
  // The second item of the answer, when there is one, is the filter text. Missing or unknown, it
  // gives -1 and the machine's default is used.
  const auto tipo = escolha.size() > 1 ? tipos.indexOf(escolha[1]) : -1;
  const std::string& extensao = tipo < 0 ? padrao : extensoes[static_cast<std::size_t>(tipo)];
  return {caminho, qtexto(extensao)};
}

void MainWindow::_exportar(const std::string& formato) {
  if (!projeto.result || projeto.result->layouts.empty()) return;
  const QString nome_formato = qtexto(formato).toUpper();
  QString caminho;
  QString extensao;
  if (formato == "gcode") {
    std::tie(caminho, extensao) = _salvar_gcode_como();
  } else {
    const QStringList escolha =
        pedir_ao_sistema(this, {.tipo = PedidoAoSistema::Tipo::GRAVAR_ARQUIVO,
                                .titulo = u8("Exportar ") + nome_formato,
                                .proposto = _nome_sugerido()});
    if (!escolha.isEmpty()) caminho = escolha.front();
  }
  if (caminho.isEmpty()) return;
  const std::filesystem::path destino = caminho_de(caminho);
  // Empty for the other formats, as only the G-code dialog fills it.
  const std::string extensao_gcode = texto_utf8(extensao);
  // Everything is captured by value: the preparation is kept and may run again long after this
  // method has returned and its local variables are gone.
  _fazer_saida(u8("Exportação em %1").arg(nome_formato), [this, formato, destino, extensao_gcode, nome_formato] {
    // The programs are cut off this thread from the plan as it is now; the store keeps them.
    const std::shared_ptr<const ExportService> servico = _servico_exportacao();
    // The same copy serves the worker and the closing step, so the message speaks of the plan that
    // was exported even if the window shows another by then.
    const auto plano = std::make_shared<const Project>(_projeto_para_o_trabalho());
    auto arquivos = std::make_shared<ArquivosExportados>();
    // The function never names caminhos, but capturing it keeps the store alive while the service
    // uses it through its bare pointer. The files need no lock: the worker fills them and they are
    // read only once it has ended.
    auto* trabalho = new background::Trabalho(
        [servico, plano, arquivos, formato, destino, extensao_gcode, caminhos = caminhos_guardados](background::Trabalho&) {
          *arquivos = servico->exportar_projeto(*plano, formato, destino, {.extensao_gcode = extensao_gcode});
        },
        numeros_das_chapas(plano->result->layouts));
    return SaidaDoTrabalho{trabalho, [this, plano, arquivos, nome_formato](std::exception_ptr falha) {
                             _exportacao_feita(*plano, *arquivos, nome_formato, falha);
                           }};
  });
}

void MainWindow::_exportacao_feita(const Project& plano, const ArquivosExportados& arquivos,
                                   const QString& nome_formato, std::exception_ptr falha) {
  try {
    // Rethrown here to be sorted by type. Only the program's own failures are worded below;
    // another kind passes on to the _guardar around _saida_terminou.
    if (falha) std::rethrow_exception(falha);
  } catch (const RavelinError& e) {
    // The refusal is the news, not the folder.
    const FalhaDaExportacao motivo = falha_da_exportacao(e);
    _erro(u8("A exportação em %1 não terminou").arg(nome_formato), motivo.o_que, motivo.o_que_fazer, motivo.detalhe);
    return;
  }
  QStringList linhas{u8("%1 arquivo(s) gerado(s):").arg(arquivos.size()), QString()};
  for (const std::filesystem::path& a : arquivos) linhas << u8("• ") + qcaminho(a.filename());
  if (plano.plano_anterior_a_lista()) linhas << QString() << u8(janela::PLANO_ANTERIOR_A_LISTA);
  _mostrar_exportacao_concluida(linhas, arquivos.avisos);
}

// What the programs written will do otherwise than the screen shows (parts cut undersize,
// tabs cut through) is said where the export is reported, not only in the job's report.
void MainWindow::_mostrar_exportacao_concluida(QStringList linhas, const std::vector<std::string>& avisos) {
  // The warnings decide the kind of box: with none it is plain information, with one or more the
  // same lines are followed by the warnings under a warning icon.
  if (avisos.empty()) {
    QMessageBox::information(this, u8("Exportação concluída"), linhas.join('\n'));
    return;
  }
  linhas << QString() << u8("Atenção ao que os programas gravados vão cortar:");
  for (const std::string& aviso : avisos) linhas << u8("• ") + qtexto(aviso);
  QMessageBox::warning(this, u8("Exportação concluída"), linhas.join('\n'));
}

void MainWindow::_exportar_tudo() {
  if (!projeto.result) return;
  const QStringList pasta =
      pedir_ao_sistema(this, {.tipo = PedidoAoSistema::Tipo::ESCOLHER_PASTA, .titulo = u8("Pasta de destino")});
  if (pasta.isEmpty() || pasta.front().isEmpty()) return;
  const QString nome_da_pasta = pasta.front();
  _fazer_saida(u8("Exportação de DXF, SVG e G-code"), [this, nome_da_pasta] {
    const std::shared_ptr<const ExportService> servico = _servico_exportacao();
    const auto plano = std::make_shared<const Project>(_projeto_para_o_trabalho());
    auto gerados = std::make_shared<ArquivosPorFormato>();
    // As in _exportar, caminhos is held only to keep the store alive, and a single worker makes
    // all the formats.
    auto* trabalho = new background::Trabalho(
        [servico, plano, gerados, destino = caminho_de(nome_da_pasta), caminhos = caminhos_guardados](
            background::Trabalho&) { *gerados = servico->exportar_tudo(*plano, destino); },
        numeros_das_chapas(plano->result->layouts));
    return SaidaDoTrabalho{trabalho, [this, plano, gerados, nome_da_pasta](std::exception_ptr falha) {
                             try {
                               if (falha) std::rethrow_exception(falha);
                             } catch (const RavelinError& e) {
                               // The message goes to the details, and the main text names the
                               // folder, since the formats are written one job together and some
                               // may already be there.
                               _erro(u8("A exportação não terminou"),
                                     u8("Pode não ter sobrado arquivo nenhum em %1, ou só parte deles. O plano na tela "
                                        "não foi alterado.")
                                         .arg(nome_da_pasta),
                                     u8(O_QUE_FAZER_EXPORTACAO), qtexto(e.what()));
                               return;
                             }
                             _exportacao_de_tudo_feita(*plano, *gerados);
                           }};
  });
}

void MainWindow::_exportacao_de_tudo_feita(const Project& plano, const ArquivosPorFormato& gerados) {
  QStringList linhas;
  for (const auto& [formato, arquivos] : gerados) {
    const QString nome = qtexto(formato).toUpper();
    // A format with no files is listed too, so that what was not made is seen, followed by the
    // reason when the export gave one.
    QString linha = arquivos.empty() ? u8("• %1: não gerado").arg(nome)
                                     : u8("• %1: %2 arquivo(s)").arg(nome).arg(arquivos.size());
    // A program held back for the plan's kerf says why here, not only in the log.
    for (const auto& [recusado, motivo] : gerados.recusas)
      if (recusado == formato) linha += u8(" — ") + qtexto(motivo);
    linhas << linha;
  }
  if (plano.plano_anterior_a_lista()) linhas << QString() << u8(janela::PLANO_ANTERIOR_A_LISTA);
  _mostrar_exportacao_concluida(linhas, gerados.avisos);
}

void MainWindow::_imprimir() {
  if (!projeto.result || projeto.result->layouts.empty()) return;
  _fazer_saida(u8("Preparação da impressão"), [this] {
    // The pages' figures are made off this thread; the preview then only draws them.
    const auto plano = std::make_shared<const Project>(_projeto_para_o_trabalho());
    // Taken once and given to both the figures and the preview, so the pages cannot mix two
    // settings if the window's change in between.
    const std::optional<MachiningConfig> usinagem = _usinagem_atual();
    auto metricas = std::make_shared<std::vector<MetricasChapa>>();
    auto* trabalho = new background::Trabalho(
        [plano, usinagem, metricas, tabela = ExportService::tabela_de_corte(projeto.machine)](background::Trabalho&) {
          *metricas = metricas_do_relatorio(*plano, usinagem, tabela);
        },
        numeros_das_chapas(plano->result->layouts));
    return SaidaDoTrabalho{trabalho, [this, plano, usinagem, metricas](std::exception_ptr falha) {
                             // Not caught here: the failure goes up to the _guardar around
                             // _saida_terminou, under this output's description, and the preview
                             // does not open.
                             if (falha) std::rethrow_exception(falha);
                             visualizar_e_imprimir(this, *plano, usinagem, metricas.get());
                           }};
  });
}

void MainWindow::_exportar_relatorio() {
  if (!projeto.result) return;
  const QStringList pasta =
      pedir_ao_sistema(this, {.tipo = PedidoAoSistema::Tipo::ESCOLHER_PASTA, .titulo = u8("Pasta de destino")});
  if (pasta.isEmpty() || pasta.front().isEmpty()) return;
  const QString nome_da_pasta = pasta.front();
  _fazer_saida(u8("Gravação do relatório"), [this, nome_da_pasta] {
    const auto plano = std::make_shared<const Project>(_projeto_para_o_trabalho());
    // The settings and the cutting chart are read in this capture, still on the interface thread,
    // so the worker never reads them from the window.
    auto* trabalho = new background::Trabalho(
        [plano, servico = std::shared_ptr<const ReportService>(relatorios), caminhos = caminhos_guardados,
         opcoes = OpcoesDoRelatorioJob{.nome_projeto = plano->nome,
                                       .config = _config_atual(),
                                       .usinagem = _usinagem_atual(),
                                       .tabela = ExportService::tabela_de_corte(projeto.machine)},
         destino = caminho_de(nome_da_pasta)](background::Trabalho&) {
          // The captured options are constant inside the function, hence a copy. Its two pointers
          // are set here to the machine in the copied plan and to the store, both kept alive by
          // the captures.
          OpcoesDoRelatorioJob o = opcoes;
          o.machine = plano->machine.get();
          o.caminhos = caminhos.get();
          const RelatorioJob relatorio = servico->gerar(*plano->result, o);
          // Both texts are made before the first file is written, so a report that fails in the
          // making leaves nothing in the folder. The text file comes first, and the failure
          // message relies on that order when it says that only relatorio.txt may remain.
          const std::pair<const char*, std::string> arquivos[] = {{"relatorio.txt", relatorio.texto()},
                                                                   {"relatorio.csv", relatorio.csv()}};
          for (const auto& [nome, texto] : arquivos)
            try {
              // Files to share, as the exports are: not the owner's alone.
              escrever_atomico(destino / nome, com_fim_de_linha_local(texto), {.so_do_dono = false});
            } catch (const std::filesystem::filesystem_error& e) {
              // Turned into the program's own error to say which of the two files failed, which
              // the system's code alone does not tell.
              throw ExportError(std::string("Não foi possível gravar '") + nome + "': " + texto_do_erro(e.code()));
            }
        },
        numeros_das_chapas(plano->result->layouts));
    return SaidaDoTrabalho{trabalho, [this, nome_da_pasta](std::exception_ptr falha) {
                             // Catches any standard exception, more than the exports do, so a
                             // failure in making the report is also shown with the folder's name.
                             try {
                               if (falha) std::rethrow_exception(falha);
                             } catch (const std::exception& e) {
                               // A folder refused halfway may keep the text file alone; the plan is not touched.
                               _erro(u8("O relatório não foi gravado"),
                                     u8("Pode não ter sobrado arquivo nenhum em %1, ou só o relatorio.txt. O plano na "
                                        "tela não foi alterado.")
                                         .arg(nome_da_pasta),
                                     u8(O_QUE_FAZER_EXPORTACAO), qtexto(e.what()));
                               return;
                             }
                             QMessageBox::information(this, u8("Relatório"), u8("relatorio.txt e relatorio.csv gerados."));
                           }};
  });
}

}  // namespace ravelin
