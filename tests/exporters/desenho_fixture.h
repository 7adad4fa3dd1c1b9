/*
 * Exports layouts into a folder owned by the running test and turns the result into values a test
 * can compare. The fixture's methods hand back a file's path or its text. A path then goes either
 * to tags_de, whose flat list of tags problemas_de_estrutura scans for broken structure, or to
 * pelo_ezdxf, whose JSON is narrowed by do_tipo and compared by mesmos_pontos. Exporters are
 * registered in SetUp, so the helpers that export depend on it having run.
 */
#pragma once
// Drawings written to a temporary folder and read back: by our own DXF tag reader (the
// structure every reader relies on), by ezdxf (audit and content) and by rsvg-convert.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "../core/programa_externo.h"
#include "exporters/exporters.h"
#include "importers/dxf_tags.h"
#include "toolpath_fixture.h"

namespace ravelin::teste {

class Desenhos : public ::testing::Test {
 protected:
  void SetUp() override {
    registrar_exportadores();
    static int contador = 0;
    // The process id separates test processes running at once, and the counter separates the tests
    // within one process.
    pasta = std::filesystem::temp_directory_path() /
            ("ravelin_desenhos_" + std::to_string(::getpid()) + "_" + std::to_string(contador++));
    // A run that died before TearDown may have left a folder under the same process id, and its
    // files would be taken for this test's output.
    std::filesystem::remove_all(pasta);
    std::filesystem::create_directories(pasta);
  }
  void TearDown() override { std::filesystem::remove_all(pasta); }

  // Binary mode keeps CR LF as written, so tests can search for the line ends themselves. A file
  // that can't be opened reads as an empty string.
  static std::string ler(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  // The text of the only file an export wrote, its CR LF read back as LF.
  std::string texto(const std::string& formato, const std::vector<Layout>& layouts, const ExportContext& c = {}) {
    const auto escritos = exportar(formato, layouts, pasta / "job", c);
    EXPECT_EQ(escritos.size(), 1u);
    std::string t = ler(escritos.at(0)), out;
    // Drops a CR only when an LF follows, so "a\r\nb\rc" becomes "a\nb\rc" and a stray CR still
    // shows up in the comparison.
    for (std::size_t i = 0; i < t.size(); ++i)
      if (!(t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n')) out += t[i];
    return out;
  }
  std::filesystem::path arquivo(const std::string& formato, const std::vector<Layout>& layouts, const ExportContext& c = {}) {
    const auto escritos = exportar(formato, layouts, pasta / "job", c);
    // EXPECT lets the function run on, so with no file written at(0) throws and ends the test.
    EXPECT_EQ(escritos.size(), 1u);
    return escritos.at(0);
  }

  std::filesystem::path pasta;
};

using Tags = std::vector<std::pair<int, std::string>>;

inline Tags tags_de(const std::filesystem::path& p) {
  LeitorDeTags leitor(p);
  Tags out;
  TagDXF t;
  while (leitor.proximo(t)) out.emplace_back(t.codigo, std::string(t.valor));
  return out;
}

// What every DXF reader relies on; the problems found (none for a sound file).
inline std::vector<std::string> problemas_de_estrutura(const std::filesystem::path& p) {
  const Tags t = tags_de(p);
  std::vector<std::string> problemas;
  std::vector<std::string> secoes, tabelas, registros_de_bloco, blocos;
  std::set<std::string> handles;
  std::vector<std::string> donos;
  std::string semente, secao, tabela, tipo;
  bool raiz = false, grupo = false;
  // One pass, with secao, tabela and tipo holding the latest section, table and entity type seen;
  // the later tests on a tag rely on them. A section's or table's name is the value of the tag
  // right after its opening 0 tag.
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto& [codigo, valor] = t[i];
    if (codigo == 0) tipo = valor;
    if (codigo == 0 && valor == "SECTION" && i + 1 < t.size()) secoes.push_back(secao = t[i + 1].second);
    if (codigo == 0 && valor == "TABLE" && i + 1 < t.size()) tabelas.push_back(tabela = t[i + 1].second);
    if (codigo == 9 && valor == "$HANDSEED" && i + 1 < t.size()) semente = t[i + 1].second;
    // The header is skipped because the $HANDSEED value there also has code 5: counted as a
    // handle, it would fail the check below that each handle lies under the seed.
    if ((codigo == 5 || codigo == 105) && secao != "HEADER" && !handles.insert(valor).second)
      problemas.push_back("handle repetido " + valor);
    if (codigo == 330) donos.push_back(valor);
    if (codigo == 2 && tipo == "BLOCK_RECORD") registros_de_bloco.push_back(valor);
    if (codigo == 2 && tipo == "BLOCK") blocos.push_back(valor);
    if (codigo == 330 && valor == "0" && tipo == "DICTIONARY" && secao == "OBJECTS") raiz = true;
    if (codigo == 3 && valor == "ACAD_GROUP" && tipo == "DICTIONARY") grupo = true;
  }
  if (secoes != std::vector<std::string>{"HEADER", "CLASSES", "TABLES", "BLOCKS", "ENTITIES", "OBJECTS"})
    problemas.push_back("seções fora de ordem");
  if (tabelas != std::vector<std::string>{"VPORT", "LTYPE", "LAYER", "STYLE", "VIEW", "UCS", "APPID", "DIMSTYLE",
                                          "BLOCK_RECORD"})
    problemas.push_back("tabelas fora de ordem");
  // Handles are hexadecimal. Without a $HANDSEED the limit is 0, so each handle found is reported.
  const unsigned long limite = std::stoul(semente.empty() ? "0" : semente, nullptr, 16);
  for (const auto& h : handles)
    if (std::stoul(h, nullptr, 16) >= limite) problemas.push_back("handle " + h + " não abaixo de $HANDSEED");
  // Checked only after the whole file is read, since an owner may be defined later than the object
  // naming it. "0" means no owner.
  for (const auto& d : donos)
    if (d != "0" && !handles.count(d)) problemas.push_back("dono " + d + " não existe");
  if (registros_de_bloco != blocos) problemas.push_back("BLOCK_RECORDs não correspondem aos blocos");
  if (registros_de_bloco.size() < 2 || registros_de_bloco[0] != "*Model_Space" || registros_de_bloco[1] != "*Paper_Space")
    problemas.push_back("faltam *Model_Space e *Paper_Space");
  if (!raiz || !grupo) problemas.push_back("falta o dicionário raiz com ACAD_GROUP");
  return problemas;
}

// ezdxf's reading of the file: audit, header, layers, entities (see conferir_dxf.py).
inline nlohmann::json pelo_ezdxf(const std::filesystem::path& dxf) {
  const auto script = std::filesystem::path(RAVELIN_TEST_DATA) / "conferir_dxf.py";
  const auto saida = rodar_programa({PYTHON_DO_SISTEMA, script.string(), dxf.string()}, dxf.string() + ".json");
  EXPECT_EQ(saida.status, 0) << "python3-ezdxf instalado? " << saida.texto;
  // With exceptions off, output that isn't JSON gives a discarded value instead of throwing here.
  return nlohmann::json::parse(saida.texto, nullptr, false);
}

// The entities of one kind, as ezdxf lists them.
inline std::vector<nlohmann::json> do_tipo(const nlohmann::json& entidades, const std::string& tipo) {
  std::vector<nlohmann::json> out;
  for (const auto& e : entidades)
    if (e["tipo"] == tipo) out.push_back(e);
  return out;
}

// Points equal within 0.001 mm, in order.
inline void mesmos_pontos(const nlohmann::json& pontos, const Contour& esperado) {
  // Guards the indexing below, but returns only from this helper: the calling test carries on
  // after a mismatch.
  ASSERT_EQ(pontos.size(), esperado.size());
  for (std::size_t i = 0; i < esperado.size(); ++i) {
    EXPECT_NEAR(pontos[i][0].get<double>(), esperado[i].x, 1e-3) << i;
    EXPECT_NEAR(pontos[i][1].get<double>(), esperado[i].y, 1e-3) << i;
  }
}

}  // namespace ravelin::teste
