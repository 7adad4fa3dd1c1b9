// The batch import of the framework again, with the real drawing readers in the registry.
#include <gtest/gtest.h>

#include "core/part.h"
#include "desenho_dxf.h"
#include "importers/base_importer.h"
#include "importers/csv_importer.h"
#include "importers/dxf_importer.h"
#include "importers/svg_importer.h"
#include "leitores_de_teste.h"

namespace ravelin {
namespace {

using namespace teste;

// The base fixture empties the registry and registers the readers in the order given here, which
// is the order of the per-format entries in the filter text checked below.
class LoteComLeitoresReais : public ComOsLeitores<CSVImporter, DXFImporter, SVGImporter> {
 protected:
  std::filesystem::path dxf(const std::string& nome) {
    return escrever(nome, DXF().unidades("4").com(retangulo(0, 0, 100, 50)).texto());
  }
  std::filesystem::path svg(const std::string& nome) {
    // With no unit on the sizes, 96 user units at 96 to the inch make 25.4 mm, the width the first
    // test expects of this part.
    return escrever(nome, "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"96\" height=\"96\"/></svg>");
  }
};

std::vector<std::string> nomes(const std::vector<std::shared_ptr<Part>>& parts) {
  std::vector<std::string> n;
  for (const auto& p : parts) n.push_back(p->nome);
  return n;
}

TEST_F(LoteComLeitoresReais, NomesUnicosEFalhasPorArquivo) {
  auto lote = importar_arquivos({dxf("porta.dxf"), svg("porta.svg"), dxf("porta (2).DXF"),
                                 escrever("quebrado.dxf", "<svg/>"), escrever("vazio.svg", "")});
  // porta.svg repeats a name already taken and becomes "porta (2)"; the third file really is
  // called that, so it gets a second suffix instead of a clash.
  EXPECT_EQ(nomes(lote.parts()), (std::vector<std::string>{"porta", "porta (2)", "porta (2) (2)"}));
  EXPECT_NEAR(lote.parts()[1]->largura_mm(), 25.4, 1e-9);
  ASSERT_EQ(lote.falhas.size(), 2u);
  EXPECT_EQ(lote.falhas[0].arquivo, "quebrado.dxf");
  EXPECT_EQ(lote.falhas[0].motivo,
            "'quebrado.dxf' não é um DXF válido ou está corrompido: código de grupo inválido '<svg/>' na linha 1");
  EXPECT_EQ(lote.falhas[1].motivo, "'vazio.svg' está vazio.");
  EXPECT_EQ(lote.resumo(), "3 peça(s) distintas (3 unidades) de 3 arquivo(s) — 2 arquivo(s) não lido(s)");
  EXPECT_EQ(lote.avisos(), std::vector<std::string>{});
}

TEST_F(LoteComLeitoresReais, PastaLidaPelaExtensaoEmMinusculas) {
  dxf("pasta/A.DXF");
  svg("pasta/b.svg");
  escrever("pasta/c.dwg", "x");
  // The folder is given as a single path; c.dwg has no registered reader and is passed over
  // without counting as a failure, unlike the unreadable files named directly above.
  auto lote = importar_arquivos({pasta() / "pasta"});
  EXPECT_EQ(nomes(lote.parts()), (std::vector<std::string>{"A", "b"}));
  EXPECT_TRUE(lote.falhas.empty());
  EXPECT_EQ(filtro_arquivos(),
            "Todos os formatos suportados (*.csv *.dxf *.svg *.tsv *.txt);;Planilha de cortes (CSV/TSV) "
            "(*.csv *.tsv *.txt);;AutoCAD DXF (*.dxf);;SVG (Inkscape/Illustrator) (*.svg)");
}

}  // namespace
}  // namespace ravelin
