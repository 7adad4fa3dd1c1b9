#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <string>
#include <system_error>

#include "ambiente_isolado.h"
#include "captura.h"
#include "ui/branding.h"
#include "ui/qtexto.h"
#include "ui/theme.h"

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
    falhas_.push_back(nome + " (a janela não apareceu)");
    return;
  }
  if (depois_de_mostrar) depois_de_mostrar(janela);
  QTest::qWait(30);
  salvar(janela.grab(), nome);
  janela.close();
}

}  // namespace ravelin::captura

int main(int argc, char** argv) {
  using namespace ravelin;
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
    return 2;
  }
  teste::AmbienteIsolado ambiente;
  QApplication aplicacao(argc, argv);
  branding::aplicar_identidade(aplicacao);
  // Qt's own boxes speak the user's language, as in the program.
  QTranslator traducao;
  if (traducao.load(QLocale(QLocale::Portuguese, QLocale::Brazil), "qtbase", "_",
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&traducao);
  captura::Capturador capturador(argv[1]);

  std::vector<captura::Cena> cenas;
  captura::registrar_cenas_do_tema(cenas);
  captura::registrar_cenas_dos_widgets(cenas);
  captura::registrar_cenas_dos_dialogos(cenas);
  captura::registrar_cenas_das_sobras(cenas);
  captura::registrar_cenas_dos_catalogos(cenas);

  for (const auto& cena : cenas)
    for (const tema::Paleta& paleta : tema::TEMAS)
      for (const char* escala : {"normal", "maior"}) {
        tema::aplicar_escala_de_fonte(escala);
        tema::aplicar_tema(aplicacao, paleta);
        auto janela = cena.construir();
        capturador.janela(*janela, cena.nome + "_" + std::string(paleta.nome) + "_" + escala, cena.depois_de_mostrar);
      }
  tema::aplicar_escala_de_fonte("normal");
  captura::capturar_marca(capturador);
  captura::capturar_layout(capturador);
  captura::capturar_impressao(capturador);

  for (const auto& f : capturador.falhas()) std::fprintf(stderr, "não gravado: %s\n", f.c_str());
  std::printf("%d capturas gravadas\n", capturador.escritos());
  return capturador.falhas().empty() && capturador.escritos() > 0 ? 0 : 1;
}
