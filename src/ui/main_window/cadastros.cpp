// The catalogue editors, the drawing and tool windows and the help, opened from the menus:
// what each receives from the window and what the window does with its outcome.
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <algorithm>
#include <string>

#include "core/assets.h"
#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/pacote.h"
#include "services/services.h"
#include "ui/branding.h"
#include "ui/cut_chart_dialog.h"
#include "ui/dialogs.h"
#include "ui/edge_banding_dialog.h"
#include "ui/layout_view.h"
#include "ui/linear_window.h"
#include "ui/main_window.h"
#include "ui/main_window/comum.h"
#include "ui/qtexto.h"
#include "ui/remnants_panel.h"
#include "ui/simulation_view.h"
#include "ui/sketch_view.h"
#include "ui/theme.h"
#include "ui/tool_library.h"
#include "ui/widgets.h"

namespace ravelin {

using janela::u8;

void MainWindow::_cadastrar_material() {
  MaterialDialog dialogo(this);
  if (dialogo.exec() != QDialog::Accepted) return;
  try {
    materiais->salvar(dialogo.material());
  } catch (const RavelinError& e) {
    _erro(u8("O material não foi cadastrado"), u8("Nada foi gravado."),
          u8("Confira se já não existe um material com o mesmo nome em Cadastros ▸ Materiais, e cadastre de novo."),
          qtexto(e.what()));
  }
  // The lists stay: materials are read when a sheet dialog opens.
}

void MainWindow::_guardar_maquina_nova(const MachinePtr& maquina) {
  try {
    maquinas->salvar(maquina);
  } catch (const RavelinError& e) {
    _erro(u8("A máquina não foi cadastrada"), u8("Nada foi gravado."),
          u8("Confira se já não existe uma máquina com o mesmo nome em Cadastros ▸ Máquinas, e cadastre de novo."),
          qtexto(e.what()));
    return;
  }
  _atualizar_tabelas();
}

void MainWindow::_cadastrar_maquina() {
  const std::optional<double> kerf = _kerf_sugerido();
  MaquinaDialog dialogo(this);
  if (dialogo.exec() == QDialog::Accepted) _guardar_maquina_nova(dialogo.maquina());
  _cadastros_alterados(kerf);
}

// The bar job shares nothing with the sheet project; only the preferences, which the bar
// window's settings gear may have replaced, come back.
void MainWindow::_corte_linear() {
  CorteLinearDialog dialogo(this, preferencias);
  dialogo.exec();
  preferencias = dialogo.preferencias;
  // Its gear edits the sheet-job settings too, which the project stores.
  _atualizar_botao_aplicar();
  _atualizar_titulo();
  _redesenhar_do_que_vale();
}

// Whatever the editor stored, a row the plan's sheets use included, reaches the screen at once.
void MainWindow::_tabela_de_corte() {
  const std::optional<double> kerf = _kerf_sugerido();
  TabelaDeCorteDialog dialogo(this, maquinas, maquina_atual());
  dialogo.exec();
  _cadastros_alterados(kerf);
}

void MainWindow::_biblioteca_ferramentas() {
  const std::optional<double> kerf = _kerf_sugerido();
  BibliotecaFerramentasDialog dialogo(this, ferramentas);
  dialogo.exec();
  _cadastros_alterados(kerf);
}

void MainWindow::_biblioteca_sobras() {
  BibliotecaSobrasDialog dialogo(this, chapas);
  if (dialogo.exec() != QDialog::Accepted) return;
  const std::optional<SheetPtr>& sobra = dialogo.sobra_escolhida();
  if (!sobra || !*sobra) return;
  projeto.add_sheet(*sobra);
  _atualizar_tabelas();
  _status(u8("Sobra %1 × %2 mm adicionada ao projeto.")
              .arg(qtexto(texto_curto((*sobra)->largura_mm)), qtexto(texto_curto((*sobra)->altura_mm))),
          5000);
}

void MainWindow::_semear() {
  std::vector<MaterialPtr> lista = materiais->semear_padroes();
  if (lista.empty()) lista = materiais->listar();
  const std::size_t novas_maquinas = maquinas->semear_padroes().size();
  const std::size_t novas_medidas = chapas->semear_padroes(lista).size();
  _atualizar_tabelas();
  QMessageBox::information(
      this, u8("Cadastros"),
      u8("%1 máquina(s) e %2 medida(s) de chapa cadastradas.\n\nAs medidas entram com estoque zero — informe a "
         "quantidade que você tem para elas entrarem na otimização.")
          .arg(novas_maquinas)
          .arg(novas_medidas));
}

void MainWindow::_abrir_sketch() {
  SketchDialog dialogo(this);
  connect(&dialogo, &SketchDialog::peca_criada, this,
          [this](const PartPtr& peca) { _guardar(u8("Desenhar peça"), [&] { _peca_desenhada(peca); }); });
  dialogo.exec();
}

void MainWindow::_editar_contorno_selecionado() {
  const std::vector<int> linhas = _linhas_selecionadas(*tabela_pecas);
  if (linhas.empty() || linhas.front() >= static_cast<int>(projeto.parts.size())) {
    _status(u8("Selecione uma peça na lista para redesenhar o contorno."), 4000);
    return;
  }
  _abrir_editor_contorno(projeto.parts[static_cast<std::size_t>(linhas.front())]);
}

void MainWindow::_abrir_editor_contorno(const PartPtr& part) {
  EditorContornoDialog dialogo(this, part);
  connect(&dialogo, &EditorContornoDialog::aplicado, this, [this](const PartPtr& antes, const PartPtr& nova) {
    _guardar(u8("Editar contorno"), [&] { _peca_redesenhada(antes, nova); });
  });
  dialogo.exec();
}

void MainWindow::_simular_corte() {
  if (cenas.empty()) return;
  const int aba = std::max(0, abas->currentIndex());
  const std::size_t indice = std::min(static_cast<std::size_t>(aba), cenas.size() - 1);
  const MachinePtr maquina = maquina_atual();
  // The configuration in force, as the drawing and the report: the sheet's kept program, made
  // by a worker while the window shows its progress when it is not kept yet.
  SimulacaoDialog dialogo(this, {.layout = cenas[indice]->layout_dados(),
                                 .maquina = maquina ? std::optional<Machine>(*maquina) : std::nullopt,
                                 .config = _config_atual(),
                                 .usinagem = _usinagem_atual(),
                                 .nome_projeto = projeto.nome,
                                 .tabela = _tabela_de_corte_atual(),
                                 .caminhos = caminhos_guardados,
                                 // The report's machine is the project's.
                                 .mesma_maquina_do_relatorio = maquina && projeto.machine && *maquina == *projeto.machine});
  dialogo.exec();
}

void MainWindow::_fita_de_bordo() {
  if (projeto.parts.empty()) {
    _status(u8("Cadastre as peças antes: a fita é calculada sobre a lista de corte."), 6000);
    return;
  }
  FitaDeBordoDialog dialogo(this, projeto.parts);
  dialogo.exec();
}

void MainWindow::_abrir_manual() {
  const std::optional<std::filesystem::path> manual = assets::caminho_do_manual();
  if (!manual) {
    _erro_do_manual();
    return;
  }
  const QString caminho = qcaminho(*manual);
  if (pedir_ao_sistema(this, {.tipo = PedidoAoSistema::Tipo::ABRIR_NO_SISTEMA, .proposto = caminho}).isEmpty())
    _erro_do_manual(caminho);
}

void MainWindow::_erro_do_manual(const QString& caminho) {
  QMessageBox caixa(this);
  caixa.setIcon(QMessageBox::Information);
  caixa.setWindowTitle(u8("Manual do usuário"));
  if (caminho.isEmpty()) {
    caixa.setText(u8("O manual não foi instalado junto com o programa."));
    // No address is given here: the supplier's site and contact are not part of this build.
    caixa.setInformativeText(
        u8("A versão mais recente do manual e o contato do suporte estão com o fornecedor que entregou o programa."));
  } else {
    caixa.setText(u8("O Windows não encontrou um programa para abrir o PDF."));
    caixa.setInformativeText(
        u8("Instale um leitor de PDF (o Edge e o Chrome abrem), ou abra o arquivo direto em:\n") + caminho);
  }
  caixa.exec();
}

void MainWindow::_sobre() {
  const tema::Paleta& t = tema::tema_atual();
  const QString nome = qtexto(app_name);
  QMessageBox caixa(this);
  caixa.setWindowTitle(u8("Sobre o ") + nome);
  caixa.setIconPixmap(branding::logo_pixmap(96, std::string(t.TEXTO)));
  caixa.setTextFormat(Qt::RichText);
  caixa.setText(u8("<h3>%1 %2</h3><p style=\"color:%3\">Otimização de corte de chapas (nesting 2D) e de barras, com "
                   "exportação universal para CNC, laser, plasma, roteador e jato d'água.</p>")
                    .arg(nome, qtexto(version), qtexto(t.TEXTO_2)));
  caixa.setStandardButtons(QMessageBox::Ok);
  // Beside a logo this wide the box would fold the paragraph a word per line.
  if (auto* texto = caixa.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) texto->setMinimumWidth(380);
  caixa.exec();
}

}  // namespace ravelin
