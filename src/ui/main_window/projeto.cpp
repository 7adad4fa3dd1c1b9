// Starting, saving and opening the job: in the store by name, or as a project file, and the
// adoption that makes a project the open one on a screen reset first.
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextEdit>
#include <QUndoStack>
#include <optional>
#include <string>
#include <vector>

#include "core/exceptions.h"
#include "exporters/toolpaths_guardados.h"
#include "persistence/project_file.h"
#include "persistence/repositorios.h"
#include "services/services.h"
#include "ui/dialogs.h"
#include "ui/layout_view.h"
#include "ui/main_window.h"
#include "ui/main_window/comum.h"
#include "ui/main_window/montagem.h"
#include "ui/qtexto.h"
#include "ui/start_screen.h"

namespace ravelin {

using janela::u8;

namespace {

QString filtro_do_arquivo() { return qtexto(arquivo_projeto::FILTRO_ARQUIVO); }

// What an opening, from the store or from a file, took otherwise than it was written.
void mostrar_ressalvas(QWidget* janela, const std::vector<std::string>& avisos) {
  if (avisos.empty()) return;
  QStringList linhas;
  for (const std::string& aviso : avisos) linhas << u8("• ") + qtexto(aviso);
  QMessageBox::information(janela, u8("Projeto aberto com ressalvas"),
                           u8("O projeto abriu, com estas ressalvas:\n\n") + linhas.join(u8("\n\n")));
}

}  // namespace

void MainWindow::_limpar_tela() {
  // The undo steps point into the scenes: they go first.
  desfazer->clear();
  // Hidden first: a tab taken out makes the next one current, and a tab never looked at
  // would be shown, and draw its cutting program, on its way out.
  abas->hide();
  vazio->show();
  cenas.clear();
  visualizacoes.clear();
  while (abas->count() > 0) {
    QWidget* aba = abas->widget(abas->count() - 1);
    abas->removeTab(abas->count() - 1);
    delete aba;
  }
  _ajustes_manuais.clear();
  texto_relatorio->clear();
  // The report and the programs of the plan that leaves are of no use to the next one.
  _abandonar_relatorio();
  caminhos_guardados->esquecer();
  sobras_detectadas.clear();
  _sobras_guardadas = false;
}

void MainWindow::_novo_projeto() {
  if (!_confirmar_descarte(u8("Novo projeto"))) return;
  _abandonar_execucao();
  // The scenes edit the old plan's layouts: they go before the plan does.
  _limpar_tela();
  projeto = novo_projeto();
  _atualizar_disponibilidade();
  _atualizar_sobras();
  _atualizar_tabelas();
  _marcar_salvo();
}

bool MainWindow::_salvar_projeto() {
  auto [nome, aceito] = _perguntar_texto(this, u8("Salvar projeto"), u8("Nome do projeto:"), qtexto(projeto.nome));
  if (!aceito) return false;
  if (!projeto.id) {
    // A project the store does not hold (new, or opened from a file) under a name it holds
    // already becomes a second project: only when the person says so.
    std::optional<std::string> homonimo;
    try {
      homonimo = projetos->estado_do_plano(projeto, texto_utf8(nome)).homonimo;
    } catch (const RavelinError&) {
      // The save itself then says what the store refuses.
    }
    if (homonimo &&
        !_confirmar(this, u8("Salvar projeto"),
                    u8("Já existe no banco de dados um projeto chamado '%1'. Gravar este como um segundo projeto, à "
                       "parte dele?\n\nPara continuar o mesmo trabalho, abra o projeto salvo em Arquivo ▸ Abrir projeto.")
                        .arg(qtexto(*homonimo))))
      return false;
  }
  NestingConfig config = _config_atual();
  // Put back if the store refuses: the project stays as it was.
  std::string nome_antes = projeto.nome;
  NestingConfig config_antes = projeto.config;
  projeto.nome = texto_utf8(nome);
  projeto.config = std::move(config);
  try {
    // Saved in place (the store's identifiers are written into the open project): nothing is
    // assigned under the scenes, which edit its plan's layouts.
    projetos->salvar(projeto);
  } catch (const RavelinError& e) {
    projeto.nome = std::move(nome_antes);
    projeto.config = std::move(config_antes);
    _atualizar_resumo();
    _erro(u8("O projeto não foi salvo"),
          u8("Nada foi gravado. '%1' continua aberto, com tudo o que está na tela — nenhum trabalho foi perdido.")
              .arg(qtexto(projeto.nome)),
          u8("Tente outro nome, ou use Arquivo ▸ Salvar como arquivo para gravar um .ravelin fora do banco de dados."),
          qtexto(e.what()));
    return false;
  }
  _marcar_salvo();
  _atualizar_tabelas();
  _atualizar_relatorio();  // it names the project
  _status(u8("Projeto '%1' salvo.").arg(qtexto(projeto.nome)), 4000);
  return true;
}

void MainWindow::_abrir_projeto() {
  if (!_confirmar_descarte(u8("Abrir projeto"))) return;
  std::vector<ResumoDeProjeto> lista;
  try {
    lista = projetos->listar();
  } catch (const RavelinError& e) {
    _erro(u8("Não foi possível listar os projetos salvos"), u8("O que está na tela continua como estava."),
          u8("Se você tem o arquivo, use Arquivo ▸ Abrir arquivo. Se o erro repetir, confira se não há outra janela "
             "do Ravelin aberta no mesmo computador."),
          qtexto(e.what()));
    return;
  }
  if (lista.empty()) {
    QMessageBox::information(this, u8("Abrir"), u8("Nenhum projeto salvo ainda."));
    return;
  }
  SelecionarProjetoDialog seletor(this, lista);
  if (seletor.exec() != QDialog::Accepted) return;
  const std::optional<std::int64_t> id = seletor.projeto_selecionado();
  if (!id) return;
  std::vector<std::string> avisos;
  try {
    _adotar_projeto(projetos->abrir(*id, &avisos));
    for (std::string& ressalva : _ressalvas_do_plano_aberto()) avisos.push_back(std::move(ressalva));
  } catch (const RavelinError& e) {
    _erro(u8("O projeto não abriu"), u8("O que está na tela continua como estava — nada foi trocado pela metade."),
          u8("Tente outro projeto da lista. Se este é o único, abra o .ravelin correspondente, caso você tenha um."),
          qtexto(e.what()));
    return;
  }
  mostrar_ressalvas(this, avisos);
}

void MainWindow::_salvar_como_arquivo() {
  const QString sugerido = projeto.caminho_arquivo
                               ? qtexto(*projeto.caminho_arquivo)
                               : qtexto(nome_arquivo_seguro(projeto.nome) + std::string(arquivo_projeto::EXTENSAO));
  const QStringList escolha = pedir_ao_sistema(
      this, {PedidoAoSistema::Tipo::GRAVAR_ARQUIVO, u8("Salvar projeto como arquivo"), sugerido, filtro_do_arquivo()});
  if (escolha.isEmpty() || escolha.front().isEmpty()) return;
  const QString destino = escolha.front();
  projeto.config = _config_atual();
  std::filesystem::path escrito;
  const QString nada_escrito = u8("Nada foi escrito em %1. O projeto continua aberto.").arg(destino);
  // What the file cannot hold is no matter of folders: the cause goes in the text itself.
  const auto recusado_pelo_conteudo = [&](const RavelinError& e) {
    _erro(u8("O arquivo não foi gravado"), nada_escrito + u8("\n\n") + qtexto(e.what()),
          u8("O que impede a gravação está no próprio projeto, não na pasta: reduza o que passa do limite (dividindo "
             "o trabalho em mais de um projeto, por exemplo) ou corrija o que está indicado, e grave de novo."),
          qtexto(e.what()));
  };
  try {
    escrito = projetos->salvar_como(projeto, destino.toStdU16String());
  } catch (const arquivo_projeto::ConteudoRecusado& e) {
    recusado_pelo_conteudo(e);
    return;
  } catch (const ValidationError& e) {
    recusado_pelo_conteudo(e);
    return;
  } catch (const RavelinError& e) {
    _erro(u8("O arquivo não foi gravado"), nada_escrito,
          u8("Escolha uma pasta em que você grave sem pedir permissão — a Área de Trabalho ou Documentos — e confira "
             "se um arquivo com esse nome não está aberto noutro programa."),
          qtexto(e.what()));
    return;
  }
  _marcar_salvo();
  _status(u8("Projeto gravado em %1.").arg(qcaminho(escrito)), 6000);
}

void MainWindow::_abrir_arquivo() {
  if (!_confirmar_descarte(u8("Abrir arquivo"))) return;
  const QStringList escolha = pedir_ao_sistema(
      this, {PedidoAoSistema::Tipo::ABRIR_ARQUIVO, u8("Abrir arquivo de projeto"), QString(), filtro_do_arquivo()});
  if (escolha.isEmpty() || escolha.front().isEmpty()) return;
  abrir_arquivo_de_projeto(escolha.front().toStdU16String());
}

bool MainWindow::abrir_arquivo_de_projeto(const std::filesystem::path& caminho) {
  bool aberto = false;
  _guardar(u8("Abrir arquivo"), [&] {
    ArquivoDeProjeto lido;
    try {
      lido = projetos->abrir_arquivo(caminho);
      _adotar_projeto(std::move(lido.projeto));
    } catch (const RavelinError& e) {
      _erro(u8("O arquivo não abriu"),
            u8("'%1' não pôde ser lido. O que está na tela continua como estava.").arg(qcaminho(caminho.filename())),
            u8("Confira se é um arquivo .ravelin e se ele chegou inteiro. Peça a quem enviou para gerar de novo por "
               "Arquivo ▸ Salvar como arquivo."),
            qtexto(e.what()));
      return;
    }
    aberto = true;
    for (std::string& ressalva : _ressalvas_do_plano_aberto()) lido.avisos.push_back(std::move(ressalva));
    mostrar_ressalvas(this, lido.avisos);
  });
  return aberto;
}

std::vector<std::string> MainWindow::_ressalvas_do_plano_aberto() {
  std::vector<std::string> ressalvas;
  for (std::size_t i = 0; i < cenas.size(); ++i) {
    const std::vector<std::string> problemas = cenas[i]->destacar_problemas();
    if (problemas.empty()) continue;
    abas->setTabText(static_cast<int>(i), _rotulo_aba(*cenas[i], true));
    std::string texto = "Chapa " + std::to_string(cenas[i]->layout_dados().numero) + ":";
    for (const std::string& p : problemas) texto += " " + p;
    ressalvas.push_back(std::move(texto));
  }
  if (projeto.plano_anterior_a_lista()) ressalvas.emplace_back(janela::PLANO_ANTERIOR_A_LISTA);
  return ressalvas;
}

void MainWindow::_adotar_projeto(Project novo) {
  // Everything the new job shows is built before anything on screen changes: a failure
  // leaves the open project, its tabs, its undo history and the panel as they were.
  Preferencias preferencias_novas = _preferencias_do_projeto(novo.config);
  std::optional<AbasDoPlano> abas_novas;
  if (novo.result && !novo.result->layouts.empty()) abas_novas = _construir_abas(*novo.result, novo.config);
  LinhasDasListas linhas = _linhas_das_listas(novo);

  // A run started on the previous job must not install its plan into this one.
  _abandonar_execucao();
  // No sheet of the previous job stays on screen under this name, and no scene outlives
  // the layouts it edits. The scenes built above point into the new plan's layouts, which
  // keep their place when the project moves in.
  _limpar_tela();
  projeto = std::move(novo);
  preferencias = std::move(preferencias_novas);
  _atualizar_disponibilidade();
  _instalar_listas(std::move(linhas));
  // Before the tabs: the first one shown draws its cutting program for this machine.
  _mostrar_maquina_do_projeto();
  {
    // The tabs were built for this kerf already.
    const QSignalBlocker bloqueio(spin_kerf);
    spin_kerf->setValue(projeto.config.kerf_mm);
    _atualizar_campos_do_processo();
  }
  if (abas_novas) {
    _instalar_abas(std::move(*abas_novas));
    // Made on the worker: the window is usable while a large plan's report is made.
    _atualizar_relatorio();
  }
  _atualizar_sobras();
  // The plan's configuration against the project's, as when it was saved.
  _atualizar_botao_aplicar();
  _marcar_salvo();
}

}  // namespace ravelin
