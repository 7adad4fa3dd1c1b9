#pragma once
// Stand-ins for the drawing readers, registered under their labels and extensions: each
// file gives one 10 x 10 part named after the file. The registry is restored afterwards.
#include <stdexcept>

#include "core/geometry.h"
#include "core/part.h"
#include "importers/arquivos.h"
#include "importers/base_importer.h"
#include "importers/csv_importer.h"
#include "pasta_temporaria.h"

namespace ravelin::teste {

template <const char* NOME, const char* ROTULO, const char* EXTENSAO>
class LeitorDeDesenho : public BaseImporter {
 public:
  std::string nome() const override { return NOME; }
  std::string rotulo() const override { return ROTULO; }
  std::vector<std::string> extensoes() const override { return {EXTENSAO}; }
  using BaseImporter::importar;
  ImportResult importar(const std::filesystem::path& caminho, const ImportOptions& opcoes) override {
    conferir_arquivo(caminho);
    if (ler_bytes(caminho) == "estoura") throw std::runtime_error("vetor fora do lugar");
    ImportResult r;
    r.origem = nome_do_arquivo(caminho);
    r.parts = montar_pecas({rectangle(10, 10)}, opcoes, nome_sem_extensao(caminho), r.origem);
    return r;
  }
};

inline constexpr char DXF_NOME[] = "dxf", DXF_ROTULO[] = "AutoCAD DXF", DXF_EXT[] = ".dxf";
inline constexpr char SVG_NOME[] = "svg", SVG_ROTULO[] = "SVG (Inkscape/Illustrator)", SVG_EXT[] = ".svg";
using LeitorDXF = LeitorDeDesenho<DXF_NOME, DXF_ROTULO, DXF_EXT>;
using LeitorSVG = LeitorDeDesenho<SVG_NOME, SVG_ROTULO, SVG_EXT>;

// A temporary folder and a registry holding just these readers, in this order.
template <class... Leitores>
class ComOsLeitores : public PastaTemporaria {
 protected:
  void SetUp() override {
    PastaTemporaria::SetUp();
    anteriores_ = importadores_registrados();
    substituir_importadores({});
    (register_importer<Leitores>(), ...);
  }
  void TearDown() override {
    substituir_importadores(anteriores_);
    PastaTemporaria::TearDown();
  }

 private:
  std::vector<ClasseDeImportador> anteriores_;
};

using ComLeitores = ComOsLeitores<CSVImporter, LeitorDXF, LeitorSVG>;

}  // namespace ravelin::teste
