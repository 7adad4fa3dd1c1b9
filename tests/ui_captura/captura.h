#pragma once
// The capture program: every scene is built and saved once per theme and text size.
// A window's engineer adds a file here with its registration function and one line in main.
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QPixmap;
class QWidget;

namespace ravelin {
class LayoutView;
}

namespace ravelin::captura {

struct Cena {
  std::string nome;
  // Builds the window for the current theme and text size.
  std::function<std::unique_ptr<QWidget>()> construir;
  // Runs once the window is shown and active (to give focus, open a list...).
  std::function<void(QWidget&)> depois_de_mostrar = {};
};

// Writes PNG files into one folder and remembers which could not be written.
class Capturador {
 public:
  explicit Capturador(std::filesystem::path pasta);
  void salvar(const QPixmap& imagem, const std::string& nome);
  // Shows the window, lets it settle, grabs and saves it.
  void janela(QWidget& janela, const std::string& nome, const std::function<void(QWidget&)>& depois_de_mostrar = {});
  // Records a capture that could not be made, and why.
  void falhou(std::string motivo) { falhas_.push_back(std::move(motivo)); }
  const std::filesystem::path& pasta() const { return pasta_; }
  int escritos() const { return escritos_; }
  const std::vector<std::string>& falhas() const { return falhas_; }

 private:
  std::filesystem::path pasta_;
  int escritos_ = 0;
  std::vector<std::string> falhas_;
};

void registrar_cenas_do_tema(std::vector<Cena>& cenas);
void registrar_cenas_dos_widgets(std::vector<Cena>& cenas);
void registrar_cenas_dos_dialogos(std::vector<Cena>& cenas);
void registrar_cenas_das_sobras(std::vector<Cena>& cenas);
void registrar_cenas_dos_catalogos(std::vector<Cena>& cenas);
void registrar_cenas_das_atualizacoes(std::vector<Cena>& cenas);
// The start-up update offer.
void registrar_cenas_da_oferta(std::vector<Cena>& cenas);
// Icon and logo, captured once each (the logo in both themes).
void capturar_marca(Capturador& capturador);
// The sheet view in both themes: a real plan, a drag, the banner, the menu, a long legend.
void capturar_layout(Capturador& capturador);
// Shows a sheet view and lets it settle with its floating captions in place.
bool mostrar_vista(LayoutView& vista);
// The printed sheet report, page by page.
void capturar_impressao(Capturador& capturador);

// Machine form.
void registrar_cenas_da_maquina(std::vector<Cena>& cenas);
// A stored machine and the refused blank name, with the form switched while shown.
void registrar_cenas_da_maquina_guardada(std::vector<Cena>& cenas);
void capturar_maquina(Capturador& capturador);
// Tool-path overlay and holding tabs on the sheet view.
void registrar_cenas_do_percurso(std::vector<Cena>& cenas);
void capturar_percurso(Capturador& capturador);
// Sketch dialog and its shapes.
void registrar_cenas_do_esboco(std::vector<Cena>& cenas);
void capturar_esboco(Capturador& capturador);
// Cutting simulation window.
void registrar_cenas_da_simulacao(std::vector<Cena>& cenas);
void capturar_simulacao(Capturador& capturador);
// Contour editor.
void registrar_cenas_do_contorno(std::vector<Cena>& cenas);
void capturar_contorno(Capturador& capturador);
// Bar-cutting window.
void registrar_cenas_das_barras(std::vector<Cena>& cenas);
void capturar_barras(Capturador& capturador);
// Main window: before any plan, and its own boxes.
void registrar_cenas_da_janela(std::vector<Cena>& cenas);
void capturar_janela(Capturador& capturador);
void capturar_caixas_do_plano(Capturador& capturador);
// Main window with a plan of three sheets, at its first size and on a laptop screen.
void registrar_cenas_da_janela_com_plano(std::vector<Cena>& cenas);
void registrar_cenas_da_janela_com_plano_1366(std::vector<Cena>& cenas);

}  // namespace ravelin::captura
