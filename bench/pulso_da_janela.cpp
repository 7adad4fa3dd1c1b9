// How long the main window goes without answering through a day's work: on a 2400 x 1200
// plate of 4 000 holes of 10 mm, with the factory plasma and without a machine, and on a list
// of 2 000 parts on a 2750 x 1840 sheet row with the factory router, at the preferences' own
// quality and time. Import the drawing (or the list), optimise, (look at every sheet of the
// list's plan,) drag a part with the mouse, type a kerf, open the simulation (F6) and export;
// the list then grows to 4 000 parts and is optimised again, a kerf typed while the run goes
// on, and its plan is kept as a project file and opened again. A timer beats every 10 ms on
// the event loop; for each step the longest gap between two beats is printed, from the
// step's command until the work it starts is done (the report that follows an edit
// included), with the events of 20 ms or more that filled it and when in the step it began.
// An optimisation is told in two rows: the run, and the plan's arrival from the moment the
// worker hands it over. A gap is time the window could not answer. Mouse and keys come a
// turn of the loop apart, as a person's do. The program exits with 1 when a gap passes 0.5 s
// or a step does not end. Needs a display (Xvfb): DISPLAY=:15
// pulso_da_janela [--sem-maquina | --com-maquina | --lista] [--capturas PASTA] (the
// simulation window while its progress shows, the window while a plan's sheets go on screen,
// and while the export's bar shows, one PNG each per case).
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QEventLoop>
#include <QMetaEnum>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../tests/importers/desenho_dxf.h"
#include "../tests/ui/ambiente_isolado.h"
#include "core/sheet.h"
#include "ui/app.h"
#include "ui/branding.h"
#include "ui/layout_view.h"
#include "ui/main_window.h"
#include "ui/main_window/execucao.h"
#include "ui/preferences.h"
#include "ui/qtexto.h"
#include "ui/simulation_view.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {
namespace {

constexpr int COLUNAS = 100, LINHAS = 40;  // 4 000 holes, 24 mm apart across and 30 mm up
constexpr int PECAS_DA_LISTA = 2000;
constexpr double LIMITE_S = 0.5;
constexpr int ESPERA_MAXIMA_MS = 30 * 60 * 1000;  // a step that never ends fails the run

void escrever_placa(const std::filesystem::path& arquivo) {
  std::string entidades = teste::retangulo(0, 0, 2400, 1200);
  for (int j = 0; j < LINHAS; ++j)
    for (int i = 0; i < COLUNAS; ++i) entidades += teste::circulo(12 + 24.0 * i, 15 + 30.0 * j, 5);
  std::ofstream(arquivo, std::ios::binary) << teste::DXF().unidades("4").com(entidades).texto();
}

// A cabinet shop's cut list: every row its own part, 100 to 399 by 80 to 229 mm, about 17
// sheets of 2750 x 1840 for 2 000 of them. `lote` names a second list of new parts.
void escrever_lista(const std::filesystem::path& arquivo, char lote) {
  std::ofstream saida(arquivo, std::ios::binary);
  saida << "Peça;Largura (mm);Altura (mm);Qtde.\n";
  for (int i = 0; i < PECAS_DA_LISTA; ++i)
    saida << "Peça " << lote << (i + 1) << ';' << 100 + (i * 47 + lote) % 300 << ';' << 80 + (i * 29 + lote) % 150
          << ";1\n";
}

// The application that times each event it delivers by its own time (less the events
// delivered inside it): the events between two beats say what held the loop.
class Aplicacao : public QApplication {
 public:
  using QApplication::QApplication;

  struct Evento {
    qint64 ms = 0;
    std::string o_que;
  };
  // Those of 20 ms or more since the last call, the longest first.
  std::vector<Evento> tomar() {
    std::vector<Evento> e = std::exchange(eventos_, {});
    std::sort(e.begin(), e.end(), [](const Evento& a, const Evento& b) { return a.ms > b.ms; });
    return e;
  }

  bool notify(QObject* alvo, QEvent* evento) override {
    QElapsedTimer relogio;
    relogio.start();
    dentro_.push_back(0);
    const bool r = QApplication::notify(alvo, evento);
    const qint64 total = relogio.elapsed(), proprio = total - dentro_.back();
    dentro_.pop_back();
    if (!dentro_.empty()) dentro_.back() += total;
    if (proprio >= 20) eventos_.push_back({proprio, descrever(alvo, evento)});
    return r;
  }

 private:
  static std::string descrever(QObject* alvo, QEvent* evento) {
    const char* tipo = QMetaEnum::fromType<QEvent::Type>().valueToKey(evento->type());
    std::string o_que = std::string(tipo ? tipo : "?") + " em " + alvo->metaObject()->className();
    if (QObject* pai = alvo->parent()) o_que += std::string(" de ") + pai->metaObject()->className();
    return o_que;
  }
  std::vector<qint64> dentro_;  // time of the events delivered inside each one being delivered
  std::vector<Evento> eventos_;
};

// The event loop's beat: the longest time between two turns since `comecar`, and the events
// that filled it.
class Pulso {
 public:
  explicit Pulso(Aplicacao& aplicacao) : aplicacao_(aplicacao) {
    timer_.setInterval(10);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { bater(); });
    timer_.start();
  }
  void comecar() {
    relogio_.start();
    ultima_ms_ = 0;
    marca_ms_.store(-1);
    fases_ = {};
    aplicacao_.tomar();
  }
  // From now on the gaps belong to the step's second phase; safe from any thread.
  void marcar() { marca_ms_.store(relogio_.elapsed()); }
  bool marcado() const { return marca_ms_.load() >= 0; }
  double marca_s() const { return static_cast<double>(marca_ms_.load()) / 1000.0; }
  double maior_s(int fase = 0) {
    bater();
    return static_cast<double>(fases_[fase].maior_ms) / 1000.0;
  }
  // "Paint em QWidget de LayoutView 310 ms + ...": the longest gap's events of 20 ms or more.
  std::string composicao(int fase = 0) const {
    const Fase& f = fases_[fase];
    std::string texto;
    qint64 soma = 0;
    for (std::size_t k = 0; k < f.composicao.size(); ++k) {
      soma += f.composicao[k].ms;
      if (k < 3) texto += (texto.empty() ? "" : " + ") + f.composicao[k].o_que + " " + std::to_string(f.composicao[k].ms) + " ms";
    }
    if (f.composicao.size() > 3) texto += " + " + std::to_string(f.composicao.size() - 3) + " outros";
    if (f.maior_ms - soma >= 20) texto += (texto.empty() ? "" : " + ") + std::string("fora de eventos ") + std::to_string(f.maior_ms - soma) + " ms";
    if (f.maior_ms >= 100) {
      char aos[40];
      std::snprintf(aos, sizeof aos, " (começou aos %.1f s)", static_cast<double>(f.aos_ms) / 1000.0);
      texto += aos;
    }
    return texto;
  }
  double decorrido_s() const { return static_cast<double>(relogio_.elapsed()) / 1000.0; }

 private:
  struct Fase {
    qint64 maior_ms = 0, aos_ms = 0;  // the longest gap, and when in the step it began
    std::vector<Aplicacao::Evento> composicao;
  };
  void bater() {
    const qint64 agora = relogio_.elapsed();
    std::vector<Aplicacao::Evento> eventos = aplicacao_.tomar();
    const qint64 marca = marca_ms_.load();
    Fase& f = fases_[marca >= 0 && agora >= marca ? 1 : 0];
    if (agora - ultima_ms_ > f.maior_ms) {
      f.maior_ms = agora - ultima_ms_;
      f.aos_ms = ultima_ms_;
      f.composicao = std::move(eventos);
    }
    ultima_ms_ = agora;
  }
  Aplicacao& aplicacao_;
  QTimer timer_;
  QElapsedTimer relogio_;
  qint64 ultima_ms_ = 0;
  std::atomic<qint64> marca_ms_{-1};
  std::array<Fase, 2> fases_;
};

// Runs the event loop until `pronto` holds; false past the bound.
bool esperar(const std::function<bool()>& pronto) {
  QEventLoop laco;
  QTimer olhar;
  QElapsedTimer relogio;
  relogio.start();
  bool feito = pronto();
  QObject::connect(&olhar, &QTimer::timeout, [&] {
    if ((feito = pronto()) || relogio.elapsed() > ESPERA_MAXIMA_MS) laco.quit();
  });
  olhar.start(5);
  if (!feito) laco.exec();
  return feito;
}

// A person's gestures, one per turn of the loop some milliseconds apart (a mouse reports
// about 60 times a second): `feitos` is true once the last has been delivered.
class Gestos {
 public:
  Gestos(std::vector<std::function<void()>> gestos, int intervalo_ms) : gestos_(std::move(gestos)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (proximo_ < gestos_.size()) gestos_[proximo_++]();
      if (proximo_ == gestos_.size()) timer_.stop();
    });
    timer_.start(intervalo_ms);
  }
  bool feitos() const { return proximo_ == gestos_.size(); }

 private:
  std::vector<std::function<void()>> gestos_;
  std::size_t proximo_ = 0;
  QTimer timer_;
};

// Every message box that opens is read and closed, as a person would.
class Caixas {
 public:
  Caixas() {
    QObject::connect(&olhar_, &QTimer::timeout, [this] {
      auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!caixa) return;
      titulos.push_back(texto_utf8(caixa->windowTitle()));
      // "Reotimizar mesmo assim": the day goes on past its own hand edit.
      if (auto* perigo = caixa->findChild<QPushButton*>(QString::fromLatin1(tema::BOTAO_PERIGO)))
        perigo->click();
      else
        caixa->accept();
    });
    olhar_.start(20);
  }
  std::vector<std::string> titulos;

 private:
  QTimer olhar_;
};

// The plan's fingerprint (FNV-1a over each placement's sheet, part, instance, place and
// angle, six decimals): the same in two builds when they made the same plan.
std::string impressao_do_plano(const NestingResult& plano) {
  std::uint64_t h = 1469598103934665603ULL;
  const auto juntar = [&h](const std::string& texto) {
    for (const unsigned char c : texto) h = (h ^ c) * 1099511628211ULL;
  };
  for (const Layout& l : plano.layouts)
    for (const Placement& p : l.placements) {
      char linha[160];
      std::snprintf(linha, sizeof linha, "%d|%d|%.6f|%.6f|%.6f;", l.numero, p.instancia, p.x_mm, p.y_mm, p.angulo_graus);
      juntar((p.part ? p.part->nome : std::string()) + linha);
    }
  char texto[20];
  std::snprintf(texto, sizeof texto, "%016llx", static_cast<unsigned long long>(h));
  return texto;
}

bool relatorio_feito(MainWindow& j) {
  return j.rotulo_atualizando && j.rotulo_atualizando->isHidden() && (!j.worker_relatorio || j.worker_relatorio->isFinished());
}

struct Passo {
  std::string nome;
  double maior_s = 0, duracao_s = 0;
  bool terminou = false;
  std::string nota;
};

struct Caso {
  const char* nome;
  bool com_maquina;
  bool lista = false;  // the 2 000-part list with the router, else the plate
};

std::vector<Passo> rodar(Aplicacao& aplicacao, const Caso& caso, const std::filesystem::path& pasta,
                         const std::filesystem::path& capturas) {
  std::deque<QStringList> respostas;
  definir_passo_do_sistema([&respostas](QWidget*, const PedidoAoSistema&) {
    if (respostas.empty()) return QStringList{};
    QStringList r = respostas.front();
    respostas.pop_front();
    return r;
  });
  auto janela = std::make_unique<MainWindow>();
  MainWindow& j = *janela;
  if (!caso.lista) {
    j.preferencias.tempo_limite_s = 5.0;
    j.preferencias.qualidade = NestingQuality::RAPIDA;
  }
  j.resize(1366, 768);
  j.show();
  esperar([&] { return j.isVisible(); });
  const ProcessType processo = caso.lista ? ProcessType::ROUTER_CNC : ProcessType::PLASMA;
  if (caso.com_maquina)
    for (int i = 1; i < j.combo_maquina->count(); ++i) {
      j.combo_maquina->setCurrentIndex(i);
      if (j.maquina_atual() && j.maquina_atual()->tipo_processo == processo) break;
    }
  j.projeto.sheets.push_back(
      caso.lista ? Sheet::criar({.largura_mm = 2750, .altura_mm = 1840, .espessura_mm = 15, .quantidade = 40})
                 : Sheet::criar({.largura_mm = 3000, .altura_mm = 1500, .espessura_mm = 3, .quantidade = 2}));
  j._atualizar_tabelas();

  Pulso pulso(aplicacao);
  Caixas caixas;
  std::vector<Passo> passos;
  // `chegada`, when given, names the step's second row: the gaps from the moment the worker
  // hands its plan over.
  const auto medir = [&](const std::string& nome, const std::function<void()>& comando,
                         const std::function<bool()>& feito, const std::string& chegada = {}) {
    const std::size_t caixas_antes = caixas.titulos.size();
    pulso.comecar();
    comando();
    const bool terminou = esperar(feito);
    const double duracao = pulso.decorrido_s();
    const auto anotar = [&](Passo& p, int fase) {
      p.terminou = terminou;
      p.duracao_s = duracao;
      p.maior_s = pulso.maior_s(fase);
      if (const std::string c = pulso.composicao(fase); !c.empty())
        p.nota += (p.nota.empty() ? "" : "; ") + ("no maior vão: " + c);
    };
    Passo p;
    p.nome = nome;
    for (std::size_t k = caixas_antes; k < caixas.titulos.size(); ++k)
      p.nota += (p.nota.empty() ? "" : "; ") + caixas.titulos[k];
    anotar(p, 0);
    passos.push_back(p);
    if (!chegada.empty()) {
      Passo c;
      c.nome = chegada;
      if (!pulso.marcado()) c.nota = "o plano não chegou";
      anotar(c, 1);
      if (pulso.marcado()) c.duracao_s = duracao - pulso.marca_s();
      passos.push_back(c);
    }
    return terminou;
  };
  bool desenhando = capturas.empty();
  // `durante`: what the person does while the run goes on.
  const auto otimizar = [&](const std::string& nome, const std::function<void()>& durante = {}) {
    return medir(
               nome,
               [&] {
                 j._otimizar();
                 if (durante) durante();
                 // Heard on the worker's own thread as it hands the plan over, before the window.
                 if (auto* w = qobject_cast<NestingWorker*>(j.worker.data()))
                   QObject::connect(w, &NestingWorker::concluido, w, [&pulso] { pulso.marcar(); },
                                    Qt::DirectConnection);
               },
               [&] {
                 // The screen, frame included, once a third of the first plan's sheets is on
                 // their way to it (the bar painted since), one PNG per case.
                 if (!desenhando && j.progresso->format().startsWith(QStringLiteral("Desenhando")) &&
                     j.progresso->value() >= 33)
                   desenhando = QGuiApplication::primaryScreen()->grabWindow(0).save(
                       qcaminho(capturas / (std::string("desenhando_as_chapas_") + caso.nome + ".png")), "PNG");
                 return j.progresso->isHidden() && (!j.worker || j.worker->isFinished()) && j.projeto.result &&
                        relatorio_feito(j);
               },
               "chegada do plano") &&
           !j.cenas.empty() && !j.projeto.result->layouts.empty() &&
           !j.projeto.result->layouts[0].placements.empty();
  };
  const auto importar = [&](const std::string& nome, const std::filesystem::path& arquivo) {
    const std::size_t antes = j.projeto.parts.size();
    respostas.push_back({qcaminho(arquivo)});
    return medir(nome, [&] { j._importar_pecas(); }, [&] { return j.projeto.parts.size() > antes; });
  };

  const std::filesystem::path entrada = pasta / (caso.lista ? "lista_de_cortes.csv" : "placa_de_furos.dxf");
  if (caso.lista)
    escrever_lista(entrada, 'A');
  else
    escrever_placa(entrada);
  if (!importar("importar", entrada)) return passos;
  // The plan, as it arrived: the same in two builds that make the same plans.
  const auto anotar_o_plano = [&] {
    passos.back().nota += (passos.back().nota.empty() ? "" : "; ") + std::to_string(j.projeto.result->layouts.size()) +
                          " chapa(s), plano " + impressao_do_plano(*j.projeto.result);
  };
  if (!otimizar("otimizar")) return passos;
  anotar_o_plano();

  {
    // The first part dragged 40 mm to the right with the mouse, as in the view: a plate by
    // its web between holes, a listed part by its middle.
    LayoutView& vista = *j.visualizacoes.at(0);
    j.abas->setCurrentIndex(0);
    QApplication::processEvents();
    const Bounds caixa = j.projeto.result->layouts[0].placements[0].bounds();
    const QPointF centro((caixa.minx + caixa.maxx) / 2, caso.lista ? (caixa.miny + caixa.maxy) / 2 : caixa.miny + 15);
    const double largura_da_chapa = j.projeto.result->layouts[0].sheet->largura_mm;
    const double para_x = centro.x() + (caixa.maxx + 60 < largura_da_chapa ? 40 : -40);
    const QPoint de = vista.mapFromScene(para_cena(centro.x(), centro.y()));
    const QPoint para = vista.mapFromScene(para_cena(para_x, centro.y()));
    QWidget* vp = vista.viewport();
    const double x_antes = j.projeto.result->layouts[0].placements[0].x_mm;
    std::vector<std::function<void()>> gestos{[&] { QTest::mousePress(vp, Qt::LeftButton, {}, de); }};
    for (int n = 1; n <= 8; ++n) gestos.push_back([&, n] { QTest::mouseMove(vp, de + (para - de) * n / 8); });
    gestos.push_back([&] { QTest::mouseRelease(vp, Qt::LeftButton, {}, para); });
    std::unique_ptr<Gestos> mao;
    medir("arrastar", [&] { mao = std::make_unique<Gestos>(std::move(gestos), 16); },
          [&] { return mao->feitos() && relatorio_feito(j); });
    if (j.projeto.result->layouts[0].placements[0].x_mm == x_antes) passos.back().nota += "; a peça não se moveu";
  }

  // A kerf typed a key at a time, a fast typist's pace.
  const auto teclas_do_kerf = [&](const QString& kerf) {
    std::vector<std::function<void()>> teclas{[&] {
      j.spin_kerf->setFocus();
      j.spin_kerf->selectAll();
    }};
    for (const QChar c : kerf) teclas.push_back([&, c] { QTest::keyClick(j.spin_kerf, c.toLatin1()); });
    teclas.push_back([&] { QTest::keyClick(j.spin_kerf, Qt::Key_Return); });
    return std::make_unique<Gestos>(std::move(teclas), 120);
  };
  const QString virgula = j.spin_kerf->locale().decimalPoint();

  if (caso.lista) {
    // Every sheet looked at, a tab after the other, as one checks a plan: each draws its
    // cutting program.
    QTabBar* barra = j.abas->tabBar();
    std::vector<std::function<void()>> cliques;
    for (int i = 1; i < j.abas->count(); ++i)
      cliques.push_back([barra, i] { QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center()); });
    cliques.push_back([barra] { QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(0).center()); });
    std::unique_ptr<Gestos> mao;
    medir("ver as chapas", [&] { mao = std::make_unique<Gestos>(std::move(cliques), 150); },
          [&] { return mao->feitos() && relatorio_feito(j); });
  }

  {
    std::unique_ptr<Gestos> mao;
    medir("digitar o kerf", [&] { mao = teclas_do_kerf(QStringLiteral("1") + virgula + QStringLiteral("5")); },
          [&] { return mao->feitos() && relatorio_feito(j); });
    if (j.spin_kerf->value() != 1.5) passos.back().nota += "; o kerf não mudou";
  }

  {
    // F6: the window opens at once; the time until its simulation is ready is in the note.
    bool fechada = false, com_andamento = false;
    double pronta_s = -1;
    QTimer olhar;
    QObject::connect(&olhar, &QTimer::timeout, [&] {
      auto* dialogo = qobject_cast<SimulacaoDialog*>(QApplication::activeModalWidget());
      if (!dialogo) return;
      if (auto* barra = dialogo->findChild<QProgressBar*>(); barra && barra->isVisible() && barra->value() >= 10) {
        if (!com_andamento && !capturas.empty())
          dialogo->grab().save(qcaminho(capturas / (std::string("simulacao_montando_") + caso.nome + ".png")), "PNG");
        com_andamento = true;
      }
      if (dialogo->pronta()) {
        pronta_s = pulso.decorrido_s();
        dialogo->reject();
      }
    });
    olhar.start(20);
    medir("F6", [&] { QTimer::singleShot(0, &j, [&] { j._simular_corte(); fechada = true; }); }, [&] { return fechada; });
    char pronta[80];
    std::snprintf(pronta, sizeof pronta, "pronta em %.2f s%s", pronta_s, com_andamento ? ", com o andamento" : "");
    std::string& nota = passos.back().nota;
    nota = pronta + (nota.empty() ? "" : "; " + nota);
  }

  {
    const std::string formato = caso.com_maquina ? "gcode" : "dxf";
    respostas.push_back({qcaminho(pasta / (std::string(caso.nome) + (caso.com_maquina ? ".nc" : ".dxf")))});
    // A status bar that grows with the export's bar would lay the whole window out again.
    const int altura = j.statusBar()->height();
    int maior = altura;
    bool gravada = capturas.empty();
    medir("exportar (" + formato + ")", [&] { j._exportar(formato); },
          [&, n = caixas.titulos.size()] {
            maior = std::max(maior, j.statusBar()->height());
            if (!gravada && j.barra_saida && j.barra_saida->isVisible())
              gravada = j.grab().save(qcaminho(capturas / (std::string("exportando_") + caso.nome + ".png")), "PNG");
            return caixas.titulos.size() > n && !j.barra_saida->isVisible();
          });
    if (maior != altura)
      passos.back().nota += "; a barra de status foi de " + std::to_string(altura) + " a " + std::to_string(maior) + " px";
  }

  if (caso.lista) {
    // The job grows to 4 000 parts and is optimised again; while the run goes on, the kerf
    // is typed anew, and every sheet looked at draws its program again.
    const std::filesystem::path mais = pasta / "mais_uma_lista.csv";
    escrever_lista(mais, 'B');
    if (!importar("importar mais 2 000", mais)) return passos;
    std::unique_ptr<Gestos> mao;
    if (otimizar("otimizar de novo", [&] { mao = teclas_do_kerf(QStringLiteral("1") + virgula + QStringLiteral("2")); }))
      anotar_o_plano();
    // The plan kept as a file and opened again: every sheet goes back on screen.
    const std::filesystem::path arquivo = pasta / "lista.ravelin";
    respostas.push_back({qcaminho(arquivo)});
    bool gravado = false;
    medir("salvar como arquivo", [&] { QTimer::singleShot(0, &j, [&] { j._salvar_como_arquivo(); gravado = true; }); },
          [&] { return gravado; });
    bool aberto = false;
    medir("abrir o arquivo", [&] { QTimer::singleShot(0, &j, [&] { j.abrir_arquivo_de_projeto(arquivo); aberto = true; }); },
          [&] { return aberto; });
  }
  j.fechar_sem_perguntar();
  return passos;
}

}  // namespace
}  // namespace ravelin

int main(int argc, char** argv) {
  using namespace ravelin;
  std::vector<Caso> casos{{"com_maquina", true}, {"sem_maquina", false}, {"lista_de_2000", true, true}};
  std::filesystem::path capturas;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--com-maquina") casos = {{"com_maquina", true}};
    else if (a == "--sem-maquina") casos = {{"sem_maquina", false}};
    else if (a == "--lista") casos = {{"lista_de_2000", true, true}};
    else if (a == "--capturas" && i + 1 < argc) capturas = argv[++i];
    else {
      std::fprintf(stderr, "uso: %s [--com-maquina | --sem-maquina | --lista] [--capturas PASTA]\n", argv[0]);
      return 2;
    }
  }
  teste::AmbienteIsolado ambiente;
  if (!ambiente.pronto()) return 1;
  Aplicacao aplicacao(argc, argv);
  // Set up as the program sets itself up: its layers, its rules for windows, its theme.
  app::iniciar_camadas();
  branding::aplicar_identidade(aplicacao);
  widgets::roda_so_com_foco(aplicacao);
  widgets::janelas_na_tela(aplicacao);
  const Preferencias preferencias = Preferencias::carregar();
  tema::aplicar_escala_de_fonte(preferencias.escala_de_fonte);
  tema::aplicar_tema(aplicacao, preferencias.tema);
  const std::filesystem::path pasta = std::filesystem::temp_directory_path() / ("pulso-" + std::to_string(::getpid()));
  std::filesystem::create_directories(pasta);
  if (!capturas.empty()) std::filesystem::create_directories(capturas);
  bool todos = true;
  for (const Caso& caso : casos) {
    if (caso.lista)
      std::printf("\n%s: lista de %d peças em chapas de 2750 x 1840 mm, com a fresadora\n", caso.nome, PECAS_DA_LISTA);
    else
      std::printf("\n%s: placa de 2400 x 1200 mm com %d furos\n", caso.nome, COLUNAS * LINHAS);
    std::printf("%-20s %14s %12s  %s\n", "passo", "maior vão (s)", "duração (s)", "nota");
    for (const Passo& p : rodar(aplicacao, caso, pasta, capturas)) {
      const bool bom = p.terminou && p.maior_s <= LIMITE_S;
      todos = todos && bom;
      std::printf("%-20s %14.3f %12.2f  %s%s\n", p.nome.c_str(), p.maior_s, p.duracao_s, bom ? "" : "ACIMA DE 0,5 s; ",
                  p.terminou ? p.nota.c_str() : "não terminou");
      std::fflush(stdout);
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(pasta, ec);
  return todos ? 0 : 1;
}
