// Tool-path overlay and holding tabs on the sheet view: a hand-made sheet cut by a plasma
// with leads and tabs (on the holes too), the whole sheet and a corner zoomed in, in both
// themes; and a tab held mid-drag.
#include <QApplication>
#include <QTest>

#include "captura.h"
#include "core/concatenar.h"
#include "core/machine.h"
#include "core/machining.h"
#include "core/nesting_config.h"
#include "core/part.h"
#include "exporters/toolpath_geracao.h"
#include "ui/layout_view.h"
#include "ui/theme.h"

namespace ravelin::captura {

namespace {

// Cuts a fixed plasma sheet and saves pictures of its tool path and tabs in each theme. montar
// builds a Janela from placa_com_furos parts, and its scene calls back into the Corte it holds to
// generate the path. capturar_percurso applies the theme, shows a new Janela for every shot,
// frames it with enquadrar and saves the grab. For the drag shots, ao_longo regenerates the path
// from the same machine, config and options, so the mouse lands on a tab's outline. Its order
// matters: show, frame, then map points to the viewport.
PartPtr placa_com_furos(const std::string& nome, double largura, double altura, int furos) {
  std::vector<Contour> buracos;
  for (int i = 0; i < furos; ++i) {
    // The hole centres split the width evenly: 420 mm with two holes puts them at 140 and 280. The
    // half side is a fifth of the smaller of pitch and height, here min(140, 260) * 0.2 = 28 mm,
    // so neighbours never touch. Zero holes skips the loop and leaves a plain plate.
    const double cx = largura * (i + 1) / (furos + 1);
    const double r = std::min(largura / (furos + 1), altura) * 0.2;
    // The holes wind the opposite way to the outer outline built below.
    buracos.push_back({{cx - r, altura / 2 - r}, {cx - r, altura / 2 + r}, {cx + r, altura / 2 + r}, {cx + r, altura / 2 - r}});
  }
  return Part::criar({.nome = nome,
                      .geometry = make_polygon({{0, 0}, {largura, 0}, {largura, altura}, {0, altura}}, buracos)});
}

struct Corte {
  Machine maquina;
  NestingConfig config{NestingConfig({.kerf_mm = 0.0})};
  OpcoesToolpath opcoes;

  Corte() {
    maquina.nome = "Plasma";
    maquina.tipo_processo = ProcessType::PLASMA;
    maquina.kerf_padrao_mm = 1.5;
    MachiningConfigCampos u;
    // The minimum perimeter is 150 mm, and the smallest hole on the sheet, a flange's 40 mm
    // square, has 160 mm. Shrinking the flanges could take their holes below that limit.
    u.abas = TabConfig(TabConfigCampos{.ativas = true, .comprimento_mm = 8.0, .espacamento_alvo_mm = 250.0,
                                       .perimetro_minimo_mm = 150.0, .em_furos = true});
    u.apenas_abas = true;
    opcoes.usinagem = MachiningConfig(u);
  }
};

// The member order sets the teardown: the view goes first, then the scene it shows, then the
// layout and the Corte that the scene's callback points to.
struct Janela {
  Corte corte;
  Layout layout;
  std::unique_ptr<LayoutScene> cena;
  std::unique_ptr<LayoutView> vista;
};

std::unique_ptr<Janela> montar() {
  auto j = std::make_unique<Janela>();
  j->layout.sheet = Sheet::criar({.largura_mm = 1500, .altura_mm = 900, .espessura_mm = 6, .margem_mm = 10});
  const PartPtr lateral = placa_com_furos("Lateral", 420, 260, 2);
  const PartPtr flange = placa_com_furos("Flange", 200, 200, 1);
  const PartPtr tira = placa_com_furos("Tira", 600, 90, 0);
  auto& l = j->layout.placements;
  // The last number tells copies of a part apart; the drag shot looks for copy 0 of Lateral, so it
  // has to stay on the sheet. The third Lateral starts at 630 and is 260 high, so it ends at 890,
  // right at the 10 mm margin of the 900 mm sheet.
  l.emplace_back(lateral, 30, 30, 0, 0);
  l.emplace_back(lateral, 30, 330, 0, 1);
  l.emplace_back(flange, 500, 30, 0, 0);
  l.emplace_back(flange, 740, 30, 0, 1);
  l.emplace_back(flange, 980, 30, 0, 2);
  l.emplace_back(tira, 500, 300, 0, 0);
  l.emplace_back(tira, 500, 420, 0, 1);
  l.emplace_back(lateral, 30, 630, 0, 2);
  l.emplace_back(flange, 1200, 300, 0, 3);
  // The callback keeps this raw pointer. It stays valid when the unique_ptr is returned, because
  // the Janela itself does not move on the heap.
  Corte* corte = &j->corte;
  j->cena = std::make_unique<LayoutScene>(
      j->layout, OpcoesDaCena{.folga_mm = 3, .percurso = [corte](const Layout& layout) {
                                return std::optional<ToolPath>(
                                    gerar_toolpath(layout, &corte->maquina, &corte->config, corte->opcoes));
                              }});
  j->vista = std::make_unique<LayoutView>(j->cena.get());
  j->vista->setWindowTitle("Chapa");
  j->vista->resize(1280, 800);
  return j;
}

// The scale multiplies whatever the view already has, so a second call on the same view compounds:
// 9 and then 2.5 would give 22.5. The short wait lets pending repaints run before the grab.
void enquadrar(LayoutView& vista, double zoom, Point centro) {
  vista.scale(zoom, zoom);
  vista.centerOn(para_cena(centro.x, centro.y));
  QTest::qWait(30);
}

// The screen point of a tab's profile at that distance from the profile's start.
QPoint ao_longo(LayoutView& vista, const Janela& j, const AbaItem& aba, double d) {
  // The path is made again on every call, which costs time but keeps no copy that could go stale.
  const ToolPath caminho = gerar_toolpath(j.layout, &j.corte.maquina, &j.corte.config, j.corte.opcoes);
  for (const CutContour& c : caminho.contornos)
    if (c.tipo == TipoContorno::EXTERNO && c.peca == aba.peca() && c.instancia == aba.instancia()) {
      const auto p = _ponto_ao_longo(c.perfil(), d);
      // The result is in viewport coordinates, so mouse events using it must go to the viewport
      // and not to the view.
      if (p) return vista.mapFromScene(para_cena(p->first.x, p->first.y));
    }
  // Reached when no outer contour matches the tab's part and copy, or the distance gives no point.
  // QTest takes a null point as the centre of the widget.
  return {};
}

}  // namespace

void registrar_cenas_do_percurso(std::vector<Cena>&) {}

void capturar_percurso(Capturador& capturador) {
  for (const tema::Paleta& paleta : tema::TEMAS) {
    tema::aplicar_tema(*qApp, paleta);
    const std::string sufixo = concatenar("_", paleta.nome);

    auto inteira = montar();
    if (mostrar_vista(*inteira->vista)) capturador.salvar(inteira->vista->grab(), "percurso_chapa" + sufixo);

    // A corner close up: the rapid coming in, the pierce, the lead, the arrow and a tab.
    auto perto = montar();
    if (mostrar_vista(*perto->vista)) {
      enquadrar(*perto->vista, 9, {425, 50});
      capturador.salvar(perto->vista->grab(), "percurso_detalhe" + sufixo);
    }

    // A tab of the first side panel held mid-drag, 60 mm on from where it was.
    auto arrasto = montar();
    if (mostrar_vista(*arrasto->vista)) {
      LayoutView& v = *arrasto->vista;
      enquadrar(v, 2.5, {260, 110});
      const std::vector<AbaItem*> abas = arrasto->cena->itens_de_aba();
      const AbaItem* aba = nullptr;
      for (const AbaItem* a : abas)
        if (a->peca() == "Lateral" && a->instancia() == 0 && a->indice() == 1) aba = a;
      if (aba) {
        // The grip is the middle of the tab, half its length past its start.
        const double de = aba->inicio_mm() + aba->comprimento_mm() / 2;
        QTest::mousePress(v.viewport(), Qt::LeftButton, {}, ao_longo(v, *arrasto, *aba, de));
        QPoint agora;
        // Twelve moves of 5 mm follow the outline to 60 mm. The last point is kept in agora, so
        // the release happens where the drag stopped.
        for (int i = 1; i <= 12; ++i) {
          agora = ao_longo(v, *arrasto, *aba, de + 5.0 * i);
          QTest::mouseMove(v.viewport(), agora);
        }
        QTest::qWait(30);
        // Grabbed with the button still down; the release comes only after this picture.
        capturador.salvar(v.grab(), "percurso_aba_arrastada" + sufixo);
        QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, agora);
        QTest::qWait(30);
        v.atualizar_informacoes();
        capturador.salvar(v.grab(), "percurso_aba_solta" + sufixo);
      }
    }
  }
}

}  // namespace ravelin::captura
