/*
 * Checks the reader registry and the batch import built on it. A path's extension picks a reader,
 * importar_arquivos expands the selection and reads file by file, and the batch collects results,
 * failures and warnings from which its summary is made. The registry is shared by the whole
 * process: the Registro and Lote tests expect three readers in the order CSV, DXF, SVG from their
 * fixture, and the last test swaps the registry itself and puts it back. One test builds an
 * ImportResult by hand and needs neither files nor readers.
 */
#include "importers/base_importer.h"

#include <gtest/gtest.h>

#include "core/exceptions.h"
#include "core/log.h"
#include "importers/importers.h"
#include "leitores_de_teste.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::ComLeitores;

// Keeps the order of the parts, so the comparisons below also check reading order.
std::vector<std::string> nomes(const std::vector<std::shared_ptr<Part>>& parts) {
  std::vector<std::string> n;
  for (const auto& p : parts) n.push_back(p->nome);
  return n;
}

using Registro = ComLeitores;

TEST_F(Registro, EscolhePelaExtensaoEmMinusculas) {
  EXPECT_EQ(get_importer("Peca.DXF")->nome(), "dxf");
  // One reader may own several extensions: .txt goes to the CSV reader, as .tsv does.
  EXPECT_EQ(get_importer("a/b/lista.TxT")->nome(), "csv");
  EXPECT_EQ(get_importer("x.svg")->rotulo(), "SVG (Inkscape/Illustrator)");
}

TEST_F(Registro, ExtensaoSemLeitorListaOsFormatos) {
  struct Caso {
    const char* caminho;
    const char* mensagem;
  };
  // The message quotes the extension as the user wrote it, '.JPG', although lookup ignores case.
  // The formats are sorted by extension; registration order would put .tsv and .txt before .dxf.
  const Caso casos[] = {
      {"desenho.dwg", "Não há importador para '.dwg'. Formatos suportados: .csv, .dxf, .svg, .tsv, .txt."},
      {"pasta/arquivo", "Não há importador para ''. Formatos suportados: .csv, .dxf, .svg, .tsv, .txt."},
      {"Foto.JPG", "Não há importador para '.JPG'. Formatos suportados: .csv, .dxf, .svg, .tsv, .txt."},
  };
  for (const auto& c : casos) {
    // The exception is caught by hand because its message is compared; a call that returns
    // normally must then be reported with ADD_FAILURE.
    try {
      get_importer(c.caminho);
      ADD_FAILURE() << c.caminho;
    } catch (const UnsupportedFormatError& e) {
      EXPECT_EQ(std::string(e.what()), c.mensagem);
    }
  }
}

TEST_F(Registro, FiltroEListaNaOrdemDeRegistro) {
  // Entries are separated by ";;", as Qt file dialogs expect. The first joins all the extensions,
  // sorted; the others follow registration order and keep each reader's own extension order.
  EXPECT_EQ(filtro_arquivos(),
            "Todos os formatos suportados (*.csv *.dxf *.svg *.tsv *.txt);;Planilha de cortes (CSV/TSV) "
            "(*.csv *.tsv *.txt);;AutoCAD DXF (*.dxf);;SVG (Inkscape/Illustrator) (*.svg)");
  auto lista = available_importers();
  ASSERT_EQ(lista.size(), 3u);
  EXPECT_EQ(lista[0].first, "Planilha de cortes (CSV/TSV)");
  EXPECT_EQ(lista[0].second, (std::vector<std::string>{".csv", ".tsv", ".txt"}));
  EXPECT_EQ(lista[2].first, "SVG (Inkscape/Illustrator)");
}

TEST_F(Registro, RegistrarDeNovoAcrescentaSemSubstituir) {
  register_importer<teste::LeitorDXF>();
  EXPECT_EQ(available_importers().size(), 4u);
  // The 62 characters are exactly the first entry with its ";;": the reader list grew to four, but
  // .dxf still appears once.
  EXPECT_EQ(filtro_arquivos().substr(0, 62), "Todos os formatos suportados (*.csv *.dxf *.svg *.tsv *.txt);;");
}

using Lote = ComLeitores;

TEST_F(Lote, NomesRepetidosGanhamNumeroNaOrdemDeLeitura) {
  auto dxf = escrever("porta.dxf", "x");
  auto svg = escrever("porta.svg", "x");
  auto terceiro = escrever("porta (2).dxf", "x");
  auto lote = importar_arquivos({dxf, svg, terceiro});
  // The second "porta" becomes "porta (2)", and that new name counts as taken. The third file,
  // really called "porta (2)", therefore gets a number of its own after its full name.
  EXPECT_EQ(nomes(lote.parts()), (std::vector<std::string>{"porta", "porta (2)", "porta (2) (2)"}));
  // A single file is never renamed.
  EXPECT_EQ(nomes(importar_arquivo(svg).parts), (std::vector<std::string>{"porta"}));
}

TEST_F(Lote, ArquivoIlegivelViraFalhaEOsOutrosSaoLidos) {
  auto a = escrever("a.dxf", "x");
  auto vazio = escrever("vazio.dxf", "");
  auto b = escrever("b.svg", "x");
  auto lote = importar_arquivos({a, vazio, b});
  // The empty file in the middle does not stop the batch: b.svg, which comes after it, is still
  // read.
  EXPECT_EQ(nomes(lote.parts()), (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(lote.resultados.size(), 2u);
  ASSERT_EQ(lote.falhas.size(), 1u);
  EXPECT_EQ(lote.falhas[0].arquivo, "vazio.dxf");
  EXPECT_EQ(lote.falhas[0].motivo, "'vazio.dxf' está vazio.");
  EXPECT_FALSE(lote.interrompido);
  EXPECT_EQ(lote.resumo(), "2 peça(s) distintas (2 unidades) de 2 arquivo(s) — 1 arquivo(s) não lido(s)");
}

TEST_F(Lote, CadaTipoDeFalhaComSeuMotivo) {
  auto estoura = escrever("estoura.dxf", "estoura");
  // Must exist before the import so that it catches what the batch logs.
  CapturaDeLog log;
  auto lote = importar_arquivos({escrever("foto.dwg", "x"), pasta() / "faltando.svg", estoura});
  ASSERT_EQ(lote.falhas.size(), 3u);
  EXPECT_EQ(lote.falhas[0].motivo,
            "Não há importador para '.dwg'. Formatos suportados: .csv, .dxf, .svg, .tsv, .txt.");
  EXPECT_EQ(lote.falhas[1].arquivo, "faltando.svg");
  EXPECT_EQ(lote.falhas[1].motivo.rfind("Não foi possível ler 'faltando.svg': ", 0), 0u);
  // An exception that is not one of the import errors is also turned into a failure of that file,
  // with its text after a fixed prefix.
  EXPECT_EQ(lote.falhas[2].motivo, "erro inesperado na leitura: vetor fora do lugar");
  auto registros = log.registros();
  // Only the unexpected error is logged; the unsupported format and the missing file appear in
  // falhas alone. The log entry carries the full path, where falhas gives the file name.
  ASSERT_EQ(registros.size(), 1u);
  EXPECT_EQ(registros[0].nivel, NivelLog::ERROR);
  EXPECT_EQ(registros[0].logger, "ravelin.importers.base_importer");
  EXPECT_EQ(registros[0].mensagem.rfind("Falha inesperada ao importar " + estoura.string(), 0), 0u);
}

TEST_F(Lote, GanchoDeProgressoPodeInterromper) {
  std::vector<fs::path> arquivos{escrever("a.dxf", "x"), escrever("b.dxf", "x"), escrever("c.dxf", "x")};
  std::vector<std::string> chamadas;
  auto ate = [&](std::size_t parar) {
    // parar is captured by value because it is a parameter of ate and is gone once ate returns;
    // chamadas outlives the hook and is taken by reference.
    return [&, parar](std::size_t i, std::size_t n, const std::string& nome) {
      chamadas.push_back(std::to_string(i) + "/" + std::to_string(n) + " " + nome);
      return i != parar;
    };
  };
  auto nada = importar_arquivos(arquivos, {}, ate(0));
  EXPECT_TRUE(nada.interrompido);
  EXPECT_TRUE(nada.resultados.empty());
  EXPECT_EQ(nada.resumo(), "0 peça(s) distintas (0 unidades) de 0 arquivo(s) — importação interrompida");
  // Drops the "0/3 a.dxf" left by the first run, so the list compared below belongs to the second
  // alone.
  chamadas.clear();
  auto dois = importar_arquivos(arquivos, {}, ate(2));
  EXPECT_TRUE(dois.interrompido);
  EXPECT_EQ(nomes(dois.parts()), (std::vector<std::string>{"a", "b"}));
  // The hook runs before each file is read, with a zero-based index. Returning false at index 2
  // leaves c.dxf announced but unread, and the two parts already read are kept.
  EXPECT_EQ(chamadas, (std::vector<std::string>{"0/3 a.dxf", "1/3 b.dxf", "2/3 c.dxf"}));
  EXPECT_FALSE(importar_arquivos(arquivos, {}, ate(99)).interrompido);
}

TEST_F(Lote, SelecaoVaziaOuPastaSemArquivoSuportado) {
  escrever("pasta/foto.jpg", "x");
  // Nothing to read is neither a failure nor an interruption: both selections give an empty batch.
  for (const auto& selecao : {std::vector<fs::path>{}, std::vector<fs::path>{pasta() / "pasta"}}) {
    auto lote = importar_arquivos(selecao);
    EXPECT_TRUE(lote.resultados.empty());
    EXPECT_TRUE(lote.falhas.empty());
    EXPECT_FALSE(lote.interrompido);
  }
}

TEST_F(Lote, ArquivoNaPastaENomeadoTambemEhLidoUmaVez) {
  auto a = escrever("pasta/a.dxf", "x");
  escrever("pasta/b.svg", "x");
  // Without an extension list, the registered readers decide what a folder yields. The file named
  // first keeps its place and is not repeated when its folder is expanded.
  EXPECT_EQ(expandir_caminhos({a, pasta() / "pasta"}), (std::vector<fs::path>{a, pasta() / "pasta" / "b.svg"}));
  EXPECT_EQ(nomes(importar_arquivos({a, pasta() / "pasta"}).parts()), (std::vector<std::string>{"a", "b"}));
}

TEST_F(Lote, AvisosLevamONomeDoArquivo) {
  auto lista = escrever("lista.csv", "Porta;600;400;2\n");
  auto lote = importar_arquivos({lista});
  // The batch puts the file name before each warning, so that warnings from several files can be
  // told apart.
  EXPECT_EQ(lote.avisos(),
            (std::vector<std::string>{"lista.csv: Cabeçalho não reconhecido; assumindo a ordem nome, largura, altura, quantidade."}));
}

TEST(ResumoDaImportacao, UnidadeEDescartes) {
  ImportResult r;
  r.origem = "porta.svg";
  // The quantities 3 and 0 separate the two counts: two distinct parts, but three units.
  r.parts = {Part::retangular("a", 10, 10, {.quantidade = 3}), Part::retangular("b", 10, 10, {.quantidade = 0})};
  EXPECT_EQ(r.total_pecas(), 3);
  EXPECT_EQ(r.resumo(), "2 peça(s) distintas (3 unidades) de porta.svg");
  // Until these fields are set, the summary leaves out the unit and the discarded contours, as the
  // comparison above shows.
  r.unidade_detectada = Unit::PIXEL;
  r.contornos_descartados = 4;
  EXPECT_EQ(r.resumo(),
            "2 peça(s) distintas (3 unidades) de porta.svg — unidade original: pixel (SVG) — 4 contorno(s) descartado(s)");
}

}  // namespace
}  // namespace ravelin

namespace ravelin {
namespace {

TEST(EntradaDoPacote, RegistraOsLeitoresUmaVez) {
  // The registry is saved and emptied first, so the count below comes only from
  // registrar_importadores.
  auto anteriores = importadores_registrados();
  substituir_importadores({});
  registrar_importadores();
  // The second call must add nothing: three readers, not six. register_importer, by contrast,
  // appends on each call.
  registrar_importadores();
  auto lista = available_importers();
  // Restored before the assertions, since a failed ASSERT returns at once and would leave the
  // changed registry to later tests.
  substituir_importadores(anteriores);
  ASSERT_EQ(lista.size(), 3u);
  EXPECT_EQ(lista[0].first, "Planilha de cortes (CSV/TSV)");
  EXPECT_EQ(lista[1].first, "AutoCAD DXF");
  EXPECT_EQ(lista[2].first, "SVG (Inkscape/Illustrator)");
}

}  // namespace
}  // namespace ravelin
