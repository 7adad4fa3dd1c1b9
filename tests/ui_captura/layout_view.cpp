// The sheet view over a real plan of the engine: parts with holes, engravings and an L remnant,
// in both themes; a drag with its guide, the refusal banner, the context menu over the view,
// and a legend longer than its twelve rows.
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

#include "captura.h"
#include "core/concatenar.h"
#include "core/nesting_config.h"
#include "core/part.h"
#include "nesting/sobras.h"
#include "services/nesting_service.h"
#include "ui/layout_view.h"
#include "ui/theme.h"

namespace ravelin::captura {

namespace {

// Makes a plate with `furos` square holes on its horizontal midline. The centres split the width
// into furos + 1 equal steps: 720 wide with 2 holes puts them at 240 and 480.
PartPtr com_furos(const std::string& nome, double largura, double altura, int furos, int quantidade) {
  std::vector<Contour> buracos;
  for (int i = 0; i < furos; ++i) {
    const double cx = largura * (i + 1) / (furos + 1);
    // Half the side of a hole, scaled to the smaller of the step and the height. For 720 x 400
    // with 2 holes it is min(240, 400) * 0.18 = 43.2, so holes are 86.4 wide and neighbours, 240
    // apart, cannot touch.
    const double r = std::min(largura / (furos + 1), altura) * 0.18;
    // Hole corners run the opposite way round to the outer contour built below.
    buracos.push_back({{cx - r, altura / 2 - r}, {cx - r, altura / 2 + r}, {cx + r, altura / 2 + r}, {cx + r, altura / 2 - r}});
  }
  return Part::criar({.nome = nome,
                      .geometry = make_polygon({{0, 0}, {largura, 0}, {largura, altura}, {0, altura}}, buracos),
                      .quantidade = quantidade});
}

// The six corners trace an L only while `perna` is smaller than `lado`; at equal values it
// collapses into a square.
PartPtr em_l(const std::string& nome, double lado, double perna, int quantidade) {
  return Part::criar({.nome = nome,
                      .geometry = make_polygon({{0, 0}, {lado, 0}, {lado, perna}, {perna, perna}, {perna, lado}, {0, lado}}),
                      .quantidade = quantidade});
}

// One sheet of the engine's plan with its remnants; irregular remnants asked for, and the
// first L shape the engine finds kept in front.
struct Plano {
  Layout layout;
  std::vector<Sobra> sobras;
};

Plano plano_real() {
  std::vector<PartPtr> pecas{
      com_furos("Lateral", 720, 400, 2, 4),      com_furos("Porta", 396, 500, 1, 3),
      com_furos("Prateleira", 560, 250, 3, 3),   em_l("Cantoneira", 300, 90, 4),
      com_furos("Tampo & base", 900, 350, 2, 1), com_furos("Fundo", 300, 300, 4, 2),
      Part::criar({.nome = "Logo", .geometry = rectangle(120, 60), .quantidade = 1, .tipo = PartType::GRAVACAO,
                   .profundidade_mm = 1.5}),
      Part::criar({.nome = "Rasgo", .geometry = rectangle(200, 20), .quantidade = 1, .tipo = PartType::GRAVACAO,
                   .profundidade_mm = 3})};
  const SheetPtr chapa = Sheet::criar({.largura_mm = 2750, .altura_mm = 1830, .espessura_mm = 15, .margem_mm = 10});
  const NestingConfig config({.kerf_mm = 3, .qualidade = NestingQuality::RAPIDA, .tempo_limite_s = 2,
                              .sobras_irregulares = true});
  NestingResult resultado = NestingService().otimizar(pecas, {chapa}, config);
  // at(0) throws if the engine returned no layout, so a capture never starts from an empty plan.
  // The remnants are worked out with the same config that produced the layout.
  Plano plano{resultado.layouts.at(0), identificar_sobras(resultado.layouts.at(0), config)};
  // The partition is stable: irregular remnants move ahead, and each group keeps the order in
  // which it was found.
  std::stable_partition(plano.sobras.begin(), plano.sobras.end(), [](const Sobra& s) { return s.eh_irregular(); });
  return plano;
}

// Member order matters: destruction runs backwards, so the view goes before the scene it points
// to, and the scene before the plan it was built from.
struct Janela {
  Plano plano;
  std::unique_ptr<LayoutScene> cena;
  std::unique_ptr<LayoutView> vista;
};

std::unique_ptr<Janela> montar(Plano plano, QSize tamanho = {1280, 800}) {
  auto j = std::make_unique<Janela>();
  // The plan is moved into the heap object first, so the scene is built from the member and not
  // from a parameter that ends with this call.
  j->plano = std::move(plano);
  // The 3 mm here equals the kerf in plano_real() and the gap passed to posicao_valida() during
  // the drag; change them together.
  j->cena = std::make_unique<LayoutScene>(j->plano.layout, OpcoesDaCena{.sobras = j->plano.sobras, .folga_mm = 3});
  j->cena->destacar_problemas();
  j->vista = std::make_unique<LayoutView>(j->cena.get());
  j->vista->setWindowTitle("Chapa");
  j->vista->resize(tamanho);
  return j;
}

// Laid out by hand, without the engine: 15 names with 1, 2 or 3 copies in turn, 30 placements in
// all. The last column ends at 10 + 130 * 14 + 110 = 1940, inside the 2000 mm sheet.
Plano legenda_longa() {
  Plano plano{Layout{}, {}};
  plano.layout.sheet = Sheet::criar({.largura_mm = 2000, .altura_mm = 1000});
  for (int i = 0; i < 15; ++i)
    for (int k = 0; k <= i % 3; ++k)
      plano.layout.placements.emplace_back(Part::retangular(concatenar("Peça ", std::to_string(i + 1)), 110, 150),
                                           10 + 130.0 * i, 10 + 170.0 * k, 0, k);
  return plano;
}

}  // namespace

// False means the window was not exposed in time, and callers then skip their picture. The final
// wait lets pending events, painting included, run before a grab.
bool mostrar_vista(LayoutView& vista) {
  vista.show();
  vista.activateWindow();
  if (!QTest::qWaitForWindowExposed(&vista)) return false;
  vista.atualizar_informacoes();
  QTest::qWait(30);
  return true;
}

void capturar_layout(Capturador& capturador) {
  // Optimised once and copied into each montar() call, so both themes draw the same plan and a
  // drag or selection in one window cannot affect the next.
  const Plano real = plano_real();
  for (const tema::Paleta& paleta : tema::TEMAS) {
    tema::aplicar_tema(*qApp, paleta);
    const std::string sufixo = concatenar("_", paleta.nome);

    auto plano = montar(real);
    if (mostrar_vista(*plano->vista)) capturador.salvar(plano->vista->grab(), "layout_plano" + sufixo);

    // Mid-drag of a part with room above it, held where the magnet shows a guide.
    auto arrasto = montar(real);
    if (mostrar_vista(*arrasto->vista)) {
      LayoutView& v = *arrasto->vista;
      const Layout& l = arrasto->plano.layout;
      // Index 0 stays as the fallback when no part can move up by 60 mm.
      int livre = 0;
      for (int i = 0; i < static_cast<int>(l.placements.size()); ++i)
        if (LayoutEditor::posicao_valida(l, i, l.placements[i].x_mm, l.placements[i].y_mm + 60, 3)) {
          livre = i;
          break;
        }
      const Bounds b = l.placements.at(livre).bounds();
      // The press point is the middle of the part's bounding box, taken from sheet millimetres to
      // scene and then to viewport pixels.
      const QPoint de = v.mapFromScene(para_cena((b.minx + b.maxx) / 2, (b.miny + b.maxy) / 2));
      QTest::mousePress(v.viewport(), Qt::LeftButton, {}, de);
      QPoint agora = de;
      for (int i = 1; i <= 40; ++i) {
        // Widget y grows downwards, so the negative step moves up, towards the free room. Integer
        // division makes the path slow: step 13 is at (3, -6) and step 40 at (10, -20).
        agora = de + QPoint(i / 4, -i / 2);
        QTest::mouseMove(v.viewport(), agora);
        // The first 12 steps never stop the drag, so the part has visibly left its place; without
        // a guide the loop ends at step 40 and the picture is taken there.
        if (i > 12 && !arrasto->cena->guias().empty()) break;
      }
      QTest::qWait(30);
      capturador.salvar(v.grab(), "layout_arrasto" + sufixo);
      // Released only after the grab, and at the last point reached, since letting go ends the
      // drag being shown.
      QTest::mouseRelease(v.viewport(), Qt::LeftButton, {}, agora);
    }

    auto aviso = montar(real);
    if (mostrar_vista(*aviso->vista)) {
      // The scene's signal is emitted directly, so the banner appears without a real refused drop
      // and its text does not depend on the plan.
      emit aviso->cena->movimento_recusado(QString::fromUtf8(
          "'Lateral#1' voltou ao lugar: a posição solta invadiria outra peça ou a margem da chapa (as peças "
          "precisam de 3 mm entre si)."));
      QTest::qWait(30);
      capturador.salvar(aviso->vista->grab(), "layout_aviso" + sufixo);
    }

    // The menu is a window of its own: the screen is grabbed around view and menu.
    auto menu = montar(real);
    if (mostrar_vista(*menu->vista)) {
      LayoutView& v = *menu->vista;
      menu->cena->selecionar(0);
      auto [m, entradas] = v.montar_menu_de_contexto();
      const QPoint canto = v.mapToGlobal(QPoint(400, 200));
      // popup() returns at once, whereas exec() would block here until the menu closed.
      m->popup(canto);
      QTest::qWait(60);
      // The union keeps any part of the menu that hangs outside the view within the grabbed area.
      const QRect area = QRect(v.mapToGlobal(QPoint(0, 0)), v.size()).united(m->geometry());
      capturador.salvar(QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()),
                        "layout_menu" + sufixo);
      m->close();
    }

    auto longa = montar(legenda_longa(), {1100, 700});
    if (mostrar_vista(*longa->vista)) capturador.salvar(longa->vista->grab(), "layout_legenda" + sufixo);
  }
}

}  // namespace ravelin::captura
