#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <exception>
#include <string>
#include <system_error>

#include "ambiente_isolado.h"
#include "captura.h"
#include "ui/background.h"
#include "ui/branding.h"
#include "ui/qtexto.h"
#include "ui/theme.h"
#include "ui/widgets.h"
#include "vigia_de_caixas.h"

namespace ravelin::captura {

Capturador::Capturador(std::filesystem::path pasta) : pasta_(std::move(pasta)) {
  std::error_code ec;
  std::filesystem::create_directories(pasta_, ec);
}

void Capturador::salvar(const QPixmap& imagem, const std::string& nome) {
  std::filesystem::path destino = pasta_ / (nome + ".png");
  std::error_code ec;
  std::filesystem::remove(destino, ec);
  if (!imagem.isNull() && imagem.save(qcaminho(destino), "PNG") && std::filesystem::file_size(destino, ec) > 0) {
    ++escritos_;
    std::printf("%s\n", destino.string().c_str());
    std::fflush(stdout);
  } else {
    falhas_.push_back(destino.string());
  }
}

void Capturador::janela(QWidget& janela, const std::string& nome, const std::function<void(QWidget&)>& depois_de_mostrar) {
  janela.show();
  janela.activateWindow();
  QApplication::setActiveWindow(&janela);
  if (!QTest::qWaitForWindowExposed(&janela)) {
    falhou(nome + " (a janela não apareceu)");
    return;
  }
  // A step that does not reach the state it prepares fails the capture rather than save it.
  try {
    if (depois_de_mostrar) depois_de_mostrar(janela);
  } catch (const std::exception& e) {
    falhou(nome + " (" + e.what() + ")");
    janela.close();
    return;
  }
  QTest::qWait(30);
  salvar(janela.grab(), nome);
  // With RAVELIN_CAPTURA_MOLDURA set, the window as the screen shows it too, with the frame
  // and title bar a window manager draws.
  if (!qEnvironmentVariableIsEmpty("RAVELIN_CAPTURA_MOLDURA"))
    if (QScreen* tela = janela.screen()) {
      const QRect moldura =
          janela.frameGeometry().intersected(tela->geometry()).translated(-tela->geometry().topLeft());
      salvar(tela->grabWindow(0, moldura.x(), moldura.y(), moldura.width(), moldura.height()), nome + "_moldura");
    }
  janela.close();
}

}  // namespace ravelin::captura

namespace {

using namespace ravelin;

// Captures come in groups, each run as its own test so that no single run grows long; the
// group list of the test file names these.
struct Grupo {
  const char* nome;
  void (*registrar)(std::vector<captura::Cena>&);  // scenes taken in both themes and sizes
  void (*direto)(captura::Capturador&);            // captures that set up their own windows
};

const Grupo GRUPOS[] = {
    {"tema", captura::registrar_cenas_do_tema, captura::capturar_marca},
    {"widgets", captura::registrar_cenas_dos_widgets, nullptr},
    {"dialogos", captura::registrar_cenas_dos_dialogos, nullptr},
    {"sobras", captura::registrar_cenas_das_sobras, nullptr},
    {"catalogos", captura::registrar_cenas_dos_catalogos, nullptr},
    {"layout", nullptr, captura::capturar_layout},
    {"impressao", nullptr, captura::capturar_impressao},
    {"atualizacoes", captura::registrar_cenas_das_atualizacoes, nullptr},
    {"maquina", captura::registrar_cenas_da_maquina, nullptr},
    {"maquina_guardada", captura::registrar_cenas_da_maquina_guardada, captura::capturar_maquina},
    {"percurso", captura::registrar_cenas_do_percurso, captura::capturar_percurso},
    {"esboco", captura::registrar_cenas_do_esboco, captura::capturar_esboco},
    {"simulacao", captura::registrar_cenas_da_simulacao, captura::capturar_simulacao},
    {"contorno", captura::registrar_cenas_do_contorno, captura::capturar_contorno},
    {"barras", captura::registrar_cenas_das_barras, captura::capturar_barras},
    {"janela", captura::registrar_cenas_da_janela, captura::capturar_janela},
    {"janela_plano", captura::registrar_cenas_da_janela_com_plano, captura::capturar_caixas_do_plano},
    {"janela_plano_1366", captura::registrar_cenas_da_janela_com_plano_1366, nullptr},
};

// The text sizes of a run: "normal" and "maior", or those RAVELIN_CAPTURA_TAMANHOS lists
// (separated by commas, "normal,grande,maior" for all three) on a run by hand.
QStringList tamanhos_de_texto() {
  const QString pedidos = qEnvironmentVariable("RAVELIN_CAPTURA_TAMANHOS");
  if (pedidos.isEmpty()) return {QStringLiteral("normal"), QStringLiteral("maior")};
  return pedidos.split(QChar(','), Qt::SkipEmptyParts);
}

void capturar_cenas(QApplication& aplicacao, captura::Capturador& capturador, const std::vector<captura::Cena>& cenas) {
  const QStringList tamanhos = tamanhos_de_texto();
  for (const auto& cena : cenas)
    for (const tema::Paleta& paleta : tema::TEMAS)
      for (const QString& tamanho : tamanhos) {
        const std::string escala = tamanho.toStdString();
        tema::aplicar_escala_de_fonte(escala);
        tema::aplicar_tema(aplicacao, paleta);
        auto janela = cena.construir();
        capturador.janela(*janela, cena.nome + "_" + std::string(paleta.nome) + "_" + escala, cena.depois_de_mostrar);
      }
  tema::aplicar_escala_de_fonte("normal");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "uso: %s PASTA [GRUPO]\n", argv[0]);
    return 2;
  }
  const std::string pedido = argc == 3 ? argv[2] : "";
  bool conhecido = pedido.empty();
  for (const Grupo& g : GRUPOS) conhecido = conhecido || pedido == g.nome;
  if (!conhecido) {
    std::fprintf(stderr, "grupo desconhecido: %s\n", pedido.c_str());
    return 2;
  }
  teste::AmbienteIsolado ambiente;
  QApplication aplicacao(argc, argv);
  branding::aplicar_identidade(aplicacao);
  // Windows take their place on the screen as in the program.
  widgets::janelas_na_tela(aplicacao);
  widgets::titulos_inteiros(aplicacao);
  // Qt's own boxes speak the user's language, as in the program.
  QTranslator traducao;
  if (traducao.load(QLocale(QLocale::Portuguese, QLocale::Brazil), "qtbase", "_",
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&traducao);
  captura::Capturador capturador(argv[1]);
  // Every box here is taken as soon as it shows; one still open after 20 s was lost.
  teste::VigiaDeCaixas vigia(20, [&](const std::string& falha) { capturador.falhou(falha); });

  for (const Grupo& g : GRUPOS) {
    if (!pedido.empty() && pedido != g.nome) continue;
    if (g.registrar) {
      std::vector<captura::Cena> cenas;
      g.registrar(cenas);
      capturar_cenas(aplicacao, capturador, cenas);
    }
    if (g.direto) g.direto(capturador);
  }

  // A window's worker is deleted by a queued call once it ends: before the end, or it is
  // reported as leaked with all it holds.
  if (!QTest::qWaitFor([] { return background::quantas_mantidas() == 0; }, 60000))
    capturador.falhou("uma tarefa de segundo plano não terminou em um minuto");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (const auto& f : capturador.falhas()) std::fprintf(stderr, "não gravado: %s\n", f.c_str());
  std::printf("%d capturas gravadas\n", capturador.escritos());
  return capturador.falhas().empty() && capturador.escritos() > 0 ? 0 : 1;
}
