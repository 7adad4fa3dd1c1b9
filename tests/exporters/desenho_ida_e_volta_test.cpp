// Drawings we write, read back by our own part readers: the same outlines come back.
#include <gtest/gtest.h>

#include "core/part.h"
#include "desenho_fixture.h"
#include "importers/dxf_importer.h"
#include "importers/svg_importer.h"

namespace ravelin {
namespace {

using namespace teste;

using IdaEVolta = Desenhos;

TEST_F(IdaEVolta, PecasLidasDeVoltaComAsMesmasAreas) {
  const PartPtr tampa = com_furo("Tampa", 200, 100, 50, 25, 40, 50);
  const PartPtr lateral = retangulo("Lateral", 300, 80);
  Layout l = layout(chapa(1000, 600), {Placement(tampa, 20, 30), Placement(tampa, 300, 30, 90, 1),
                                        Placement(lateral, 500, 300, 30)});
  ExportContext c;
  c.incluir_contorno_chapa = false;
  for (const std::string formato : {"dxf", "dxf_aama", "svg"}) {
    SCOPED_TRACE(formato);
    const auto caminho = arquivo(formato, {l}, c);
    // The SVG is read in its own pixels: its millimetre size brings them back to millimetres.
    const ImportResult r = formato == "svg" ? importar_svg(caminho) : importar_dxf(caminho);
    ASSERT_EQ(r.parts.size(), 3u);  // the turned copy of the lid has another box
    EXPECT_NEAR(r.parts[0]->area_mm2(), tampa->area_mm2(), 1e-6 * tampa->area_mm2());
    EXPECT_EQ(r.parts[0]->furos(), 1);
    EXPECT_NEAR(r.parts[1]->area_mm2(), tampa->area_mm2(), 1e-6 * tampa->area_mm2());
    EXPECT_NEAR(r.parts[2]->area_mm2(), lateral->area_mm2(), 1e-6 * lateral->area_mm2());
    EXPECT_NEAR(r.parts[2]->largura_mm(), l.placements[2].bounds().width(), 1e-3);  // 4 decimals in SVG
    std::filesystem::remove(caminho);
  }
}

}  // namespace
}  // namespace ravelin
