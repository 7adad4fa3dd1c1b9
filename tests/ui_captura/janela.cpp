// Main window: a job with its parts and sheets listed and a router chosen, before any plan;
// a plan of three sheets; and every step of a job on a laptop screen (1366 x 740), a run under
// way included.
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QPushButton>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "captura.h"
#include "core/avisos_de_processo.h"
#include "core/part.h"
#include "core/sheet.h"
#include "services/machine_service.h"
#include "services/material_service.h"
#include "services/project_service.h"
#include "services/nesting_service.h"
#include "ui/layout_view.h"
#include "ui/main_window.h"
#include "ui/widgets.h"

namespace ravelin::captura {

namespace {

std::unique_ptr<QWidget> janela_com_pecas() {
  auto j = std::make_unique<MainWindow>();
  Project& p = j->projeto;
  p.nome = "Armário da cozinha";
  p.add_part(Part::retangular("Lateral", 720, 560, {.quantidade = 2}));
  p.add_part(Part::retangular("Prateleira", 764, 520, {.quantidade = 3}));
  p.add_part(Part::retangular("Fundo", 780, 700, {.quantidade = 1, .incluida = false}));
  p.add_part(Part::retangular("Porta", 396, 716, {.quantidade = 2, .rotacao_permitida = RotationPolicy::NONE}));
  p.add_part(Part::retangular("Logo gravado", 120, 40, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1.5}));
  p.add_part(Part::retangular("Puxador importado", 160, 30,
                              {.quantidade = 4, .avisos = {"Curvas aproximadas por segmentos de 0.05 mm."}}));
  auto mdf = std::make_shared<Material>(Material{.nome = "MDF Branco"});
  p.add_sheet(Sheet::criar({.largura_mm = 2750, .altura_mm = 1850, .espessura_mm = 15, .material = mdf,
                            .quantidade = 3}));
  p.add_sheet(Sheet::criar({.largura_mm = 1200, .altura_mm = 800, .espessura_mm = 15, .material = mdf, .eh_sobra = true}));
  j->_atualizar_tabelas();
  // A router, so the tool row shows; the list follows the machine service's order.
  const auto maquinas = MachineService().listar();
  for (std::size_t i = 0; i < maquinas.size(); ++i)
    if (maquinas[i]->tipo_processo == ProcessType::ROUTER_CNC) {
      j->combo_maquina->setCurrentIndex(static_cast<int>(i) + 1);
      break;
    }
  // Closing the capture must not stop at the unsaved-work question.
  j->_marcar_salvo();
  return j;
}

std::unique_ptr<QWidget> janela_vazia() { return std::make_unique<MainWindow>(); }

// A long cut list: the dock scrolls, and the sheet buttons and the cutting group stay in reach.
std::unique_ptr<QWidget> janela_com_200_pecas() {
  auto base = janela_com_pecas();
  auto& j = static_cast<MainWindow&>(*base);
  for (int i = 1; i <= 194; ++i)
    j.projeto.add_part(Part::retangular("Gaveta " + std::to_string(i), 300 + i, 160, {.quantidade = 2}));
  j._atualizar_tabelas();
  j._marcar_salvo();
  return base;
}

// A 1366 x 768 screen less its panel: the window takes that size at every step of a job, or
// the screen's own on a smaller one (1366 x 768 at 125 % is 1093 x 614), unless it cannot be
// that small.
void na_tela_de_notebook(QWidget& w) {
  QSize tela(1366, 740);
  if (const QScreen* s = w.screen())
    tela = tela.boundedTo(s->availableGeometry().size().shrunkBy(widgets::moldura_das_janelas()) -
                          QSize(0, 768 - 740))
               .expandedTo(w.minimumSizeHint());
  w.resize(tela);
  if (!QTest::qWaitFor([&] { return w.size() == tela; }, 5000))
    throw std::runtime_error("a janela não chegou a " + std::to_string(tela.width()) + " x " +
                             std::to_string(tela.height()) + " em 5 s");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCoreApplication::processEvents();
}

// A run under way: the progress bar with a long step, the status line with all of it.
void no_meio_da_rodada(QWidget& w) {
  na_tela_de_notebook(w);
  auto& j = static_cast<MainWindow&>(w);
  j.progresso->show();
  j._progresso(QString::fromUtf8("Melhorando o arranjo (176 testados) · melhor até agora: 1 chapa · 24 peças"), 0.24);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QCoreApplication::processEvents();
}

}  // namespace

void registrar_cenas_da_janela(std::vector<Cena>& cenas) {
  cenas.push_back({"janela_com_pecas", janela_com_pecas});
  cenas.push_back({"janela_1366_vazia", janela_vazia, na_tela_de_notebook});
  cenas.push_back({"janela_1366_com_pecas", janela_com_pecas, na_tela_de_notebook});
  cenas.push_back({"janela_1366_progresso", janela_com_pecas, no_meio_da_rodada});
  // At the size the screen gives it, whatever the display scale.
  cenas.push_back({"janela_200_pecas", janela_com_200_pecas});
  cenas.push_back({"janela_1366_200_pecas", janela_com_200_pecas, na_tela_de_notebook});
}

// The boxes the window opens itself: each is taken as soon as it shows, and closing the
// capture closes the box. A box that was not exposed in time is closed here, so abrir()
// returns; one that never shows is reported by the capture's name.
void capturar_caixa(Capturador& c, const std::string& nome, const std::function<void()>& abrir) {
  constexpr int PRAZO_S = 10;
  const QDeadlineTimer prazo(PRAZO_S * 1000);
  bool tratada = false;  // taken, or reported missing
  QTimer espera;
  espera.setInterval(20);
  QObject::connect(&espera, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* caixa = qobject_cast<QMessageBox*>(w); caixa && caixa->isVisible()) {
        espera.stop();
        tratada = true;
        QPointer<QMessageBox> aberta = caixa;
        c.janela(*caixa, nome);
        if (aberta && aberta->isVisible()) aberta->reject();
        return;
      }
    if (prazo.hasExpired()) {
      espera.stop();
      c.falhou(nome + " (a caixa não apareceu em " + std::to_string(PRAZO_S) + " s)");
      tratada = true;
    }
  });
  espera.start();
  abrir();
  if (!tratada) c.falhou(nome + " (a caixa não apareceu)");
}

void capturar_janela(Capturador& c) {
  QTemporaryDir pasta;
  QStringList arquivos;
  for (int i = 1; i <= 14; ++i) {
    const std::string nome = "gaveta_" + std::to_string(i) + ".csv";
    std::ofstream(pasta.filePath(QString::fromStdString(nome)).toStdString())
        << "nome;largura;altura;quantidade\nFrente " << i << ";400;160;2\nLateral " << i << ";450;160;2\n";
    arquivos << pasta.filePath(QString::fromStdString(nome));
  }
  std::ofstream(pasta.filePath(QStringLiteral("tampo.csv")).toStdString())
      << "nome;largura;altura;quantidade\nTampo;1200;600;1\nRodape;;80;2\n";
  arquivos << pasta.filePath(QStringLiteral("tampo.csv"));
  std::ofstream(pasta.filePath(QStringLiteral("logo.dxf")).toStdString()) << "isto nao e um desenho";
  arquivos << pasta.filePath(QStringLiteral("logo.dxf"));

  auto base = janela_com_pecas();
  auto& j = static_cast<MainWindow&>(*base);
  const PassoDoSistema antes =
      definir_passo_do_sistema([&](QWidget*, const PedidoAoSistema&) { return arquivos; });
  capturar_caixa(c, "janela_resumo_da_importacao", [&] { j._importar_pecas(); });
  definir_passo_do_sistema(antes);
  capturar_caixa(c, "janela_sobre", [&] { j._sobre(); });
  capturar_caixa(c, "janela_manual_ausente", [&] { j._abrir_manual(); });
  j._marcar_salvo();
}

namespace {

// A job of three sheets optimised for real, with its tabs, report and numbers strip.
std::unique_ptr<MainWindow> janela_com_plano() {
  auto j = std::make_unique<MainWindow>();
  Project& p = j->projeto;
  p.nome = "Estante do escritório";
  p.add_part(Part::retangular("Lateral", 1100, 300, {.quantidade = 4}));
  p.add_part(Part::retangular("Prateleira", 760, 280, {.quantidade = 6}));
  p.add_part(Part::retangular("Porta", 396, 716, {.quantidade = 2, .rotacao_permitida = RotationPolicy::NONE}));
  p.add_part(Part::retangular("Tampo", 800, 320, {.quantidade = 2}));
  auto mdf = std::make_shared<Material>(Material{.nome = "MDF Branco"});
  p.add_sheet(Sheet::criar({.largura_mm = 1830, .altura_mm = 1000, .espessura_mm = 15, .material = mdf,
                            .quantidade = 5}));
  j->preferencias.tempo_limite_s = 2.0;
  p.config = j->_config_atual();
  NestingService().otimizar_projeto(p);
  j->_montar_abas(*p.result);
  j->_atualizar_relatorio();
  // The report is made on a worker: the capture shows it in, not the mark of its making.
  if (!QTest::qWaitFor([&] { return j->rotulo_atualizando->isHidden(); }, 30000))
    throw std::runtime_error("o relatório não chegou em 30 s");
  j->_atualizar_tabelas();
  j->rotulo_resumo->setText(QString::fromStdString(p.result->resumo()));
  j->_marcar_salvo();
  return j;
}

std::unique_ptr<QWidget> plano_de_tres_chapas() { return janela_com_plano(); }

// A part dropped where the sheet has no room: the sheet's banner and the status bar say why.
void recusar_peca_solta(QWidget& w) {
  auto& j = static_cast<MainWindow&>(w);
  if (j.cenas.empty()) return;
  const Layout& l = j.cenas[0]->layout_dados();
  if (l.placements.empty()) return;
  const Placement& alvo = l.placements.front();
  j._peca_solta_na_chapa(j.cenas[0], 0, alvo.x_mm + 10, alvo.y_mm + 10);
}

// The plan of three sheets saved as a file, cut on the Mach3 router with a kerf of its own,
// and opened in a fresh window; its sheet and machine are ones the store knows, so the window
// opens it without remarks and shows that machine.
std::unique_ptr<QWidget> projeto_aberto() {
  static QTemporaryDir pasta;
  const std::filesystem::path arquivo = pasta.filePath(QStringLiteral("estante.ravelin")).toStdString();
  {
    auto salva = janela_com_plano();
    const auto maquinas = MachineService().listar();
    for (std::size_t i = 0; i < maquinas.size(); ++i)
      if (maquinas[i]->dialeto_controlador == "MACH3" && maquinas[i]->tipo_processo == ProcessType::ROUTER_CNC) {
        salva->combo_maquina->setCurrentIndex(static_cast<int>(i) + 1);
        break;
      }
    salva->spin_kerf->setValue(4.2);
    salva->projeto.config = salva->_config_atual();
    const std::vector<MaterialPtr> materiais = MaterialService().listar();
    for (SheetPtr& chapa : salva->projeto.sheets)
      chapa = Sheet::criar({.largura_mm = chapa->largura_mm, .altura_mm = chapa->altura_mm,
                            .espessura_mm = chapa->espessura_mm, .material = materiais.empty() ? nullptr : materiais[0],
                            .quantidade = chapa->quantidade});
    if (salva->projeto.result)
      for (Layout& l : salva->projeto.result->layouts) l.sheet = salva->projeto.sheets.front();
    salva->projetos->salvar_como(salva->projeto, arquivo);
  }
  auto j = std::make_unique<MainWindow>();
  j->abrir_arquivo_de_projeto(arquivo);
  return j;
}

}  // namespace

// The boxes of a plan's outputs: an export whose programs carry manufacturing warnings, and a
// job confirmed (its name asked, the question answered "Sim") and then confirmed again, whose
// question names the first confirmation ("Não" closes it).
void capturar_caixas_do_plano(Capturador& c) {
  auto j = janela_com_plano();
  capturar_caixa(c, "janela_exportacao_com_avisos", [&] {
    j->_mostrar_exportacao_concluida(
        {QString::fromUtf8("2 arquivo(s) gerado(s):"), QString(), QString::fromUtf8("• Estante_chapa01.nc"),
         QString::fromUtf8("• Estante_chapa02.nc")},
        {aviso_de_compensacao_ausente("GRBL 1.1", 6.0), aviso_de_micro_juncoes_cortadas("GRBL 1.1")});
  });

  constexpr int PRAZO_S = 30;
  const QDeadlineTimer prazo(PRAZO_S * 1000);
  bool perguntou = false, confirmado = false;
  QTimer resposta;
  resposta.setInterval(20);
  QObject::connect(&resposta, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      if (auto* nome = qobject_cast<QInputDialog*>(w)) {
        nome->accept();
        return;
      }
      auto* caixa = qobject_cast<QMessageBox*>(w);
      if (!caixa) continue;
      if (QAbstractButton* sim = caixa->button(QMessageBox::Yes); sim && !perguntou) {
        perguntou = true;
        sim->click();
      } else if (perguntou && !confirmado) {
        confirmado = true;
        QPointer<QMessageBox> aberta = caixa;
        c.janela(*caixa, "janela_job_confirmado");
        if (aberta && aberta->isVisible()) aberta->accept();
      }
      return;
    }
    // Whatever did not come in time is closed, so the confirmation returns and is reported.
    if (prazo.hasExpired())
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  resposta.start();
  j->_confirmar_job();
  resposta.stop();
  if (!confirmado) {
    c.falhou("janela_job_confirmado (a confirmação não terminou em " + std::to_string(PRAZO_S) + " s)");
    return;
  }
  capturar_caixa(c, "janela_confirmar_de_novo", [&] { j->_confirmar_job(); });
}

void registrar_cenas_da_janela_com_plano(std::vector<Cena>& cenas) {
  cenas.push_back({"janela_plano_tres_chapas", plano_de_tres_chapas});
  cenas.push_back({"janela_recusa_na_chapa", plano_de_tres_chapas, recusar_peca_solta});
}

void registrar_cenas_da_janela_com_plano_1366(std::vector<Cena>& cenas) {
  cenas.push_back({"janela_1366_plano", plano_de_tres_chapas, na_tela_de_notebook});
  cenas.push_back({"janela_1366_projeto_aberto", projeto_aberto, na_tela_de_notebook});
}

}  // namespace ravelin::captura
