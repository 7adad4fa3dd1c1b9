// Drawings written by another DXF writer (ezdxf, made when the suite runs) read with the
// areas that writer meant.
#include <gtest/gtest.h>

#include <sstream>

#include "../core/programa_externo.h"
#include "core/numeros.h"
#include "core/part.h"
#include "importers/dxf_importer.h"
#include "pasta_temporaria.h"

namespace ravelin {
namespace {

using namespace teste;

class DesenhosDoEzdxf : public PastaTemporaria {};

TEST_F(DesenhosDoEzdxf, AreasDentroDeUmMilesimo) {
  const auto script = std::filesystem::path(RAVELIN_TEST_DATA) / "desenhos_ezdxf.py";
  // The script gets the temporary folder as its argument; esperado.txt and the drawings are then
  // read from there.
  const auto saida = rodar_programa({PYTHON_DO_SISTEMA, script.string(), pasta().string()}, pasta() / "python.txt");
  ASSERT_EQ(saida.status, 0) << "python3-ezdxf instalado? " << saida.texto;
  std::ifstream esperado(pasta() / "esperado.txt");
  std::string linha;
  int lidos = 0;
  while (std::getline(esperado, linha)) {
    std::istringstream campos(linha);
    std::string nome, pecas, area;
    campos >> nome >> pecas >> area;
    SCOPED_TRACE(nome);
    const ImportResult r = importar_dxf(pasta() / nome);
    double total = 0;
    // Equal shapes share one part with a quantity, so each area is multiplied by it.
    for (const auto& p : r.parts) total += p->area_mm2() * p->quantidade;
    // An unreadable count becomes -1, which no real total equals.
    EXPECT_EQ(r.total_pecas(), ler_inteiro(pecas).value_or(-1));
    const double alvo = ler_numero(area).value_or(0);
    EXPECT_NEAR(total, alvo, alvo * 0.001);
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(r.avisos.empty()) << r.avisos.front();
    EXPECT_EQ(r.unidade_detectada, Unit::MM);
    ++lidos;
  }
  // Without this count, a missing or empty esperado.txt would skip the loop and pass.
  EXPECT_EQ(lidos, 6);
}

}  // namespace
}  // namespace ravelin
