/*
 * Runs the whole report export and inspects the file it leaves on disk. Each test starts from a
 * three-sheet job and its context; exportar_pdf() sends them through the exporter registry into a
 * temporary folder, and outside tools then check the structure, page count and text. Details of
 * the page content are searched for in the raw bytes, where text stands in Windows-1252 with its
 * parentheses escaped.
 */
#include "reporting/pdf_exporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "chapas_de_teste.h"
#include "exporters/exporters.h"
#include "pdf_fixture.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::rodar_verificador;

class PdfDoRelatorio : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite: the format must be registered before exportar()
  // or get_exporter() can find it by name.
  static void SetUpTestSuite() {
    iniciar_relatorios();
    registrar_exportadores();
  }
  void SetUp() override {
    resultado_ = std::make_shared<NestingResult>(teste::job_de_tres_chapas());
    contexto_.nome_projeto = "Cozinha";
    contexto_.resultado = resultado_;
    contexto_.config = NestingConfig();
  }
  // Tests that export nothing never create the folder; remove_all accepts a missing path.
  void TearDown() override { fs::remove_all(pasta_); }

  // Exports through the registry, as the export service does; the one file written.
  fs::path exportar_pdf() {
    fs::create_directories(pasta_);
    const auto escritos = exportar("pdf", resultado_->layouts, pasta_ / "relatorio.pdf", contexto_);
    EXPECT_EQ(escritos.size(), 1u);
    return escritos.empty() ? fs::path() : escritos[0];
  }

  static std::string ler(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }

  // Returns the page count as text. If pdfinfo prints no such line, its whole output comes back
  // instead, so the failed comparison shows the reason.
  static std::string paginas(const fs::path& p) {
    const auto info = rodar_verificador({"pdfinfo", p.string()});
    std::smatch m;
    return std::regex_search(info.texto, m, std::regex("\nPages: +([0-9]+)\n")) ? m[1].str() : info.texto;
  }

  std::shared_ptr<NestingResult> resultado_;
  ExportContext contexto_;
  fs::path pasta_ = fs::temp_directory_path() / ("ravelin_pdf_chapas_" + std::to_string(getpid()));
};

TEST_F(PdfDoRelatorio, RegistradoComoPdf) {
  const auto formatos = available_exporters();
  const auto it = std::find(formatos.begin(), formatos.end(),
                            std::pair<std::string, std::string>{"pdf", "PDF (relatório para impressão)"});
  EXPECT_NE(it, formatos.end());
  const auto pdf = get_exporter("pdf");
  EXPECT_EQ(pdf->extensao, ".pdf");
  EXPECT_TRUE(pdf->binario);
}

TEST_F(PdfDoRelatorio, UmArquivoComResumoEUmaPaginaPorChapa) {
  contexto_.arquivo_por_chapa = true;  // not used: one document for the job
  const auto arquivos = PDFExporter().gerar(resultado_->layouts, contexto_);
  ASSERT_EQ(arquivos.size(), 1u);
  // The empty name adds nothing to the file name, which is why the export below writes plain
  // relatorio.pdf.
  EXPECT_EQ(arquivos[0].first, "");
  ASSERT_TRUE(std::holds_alternative<std::vector<std::uint8_t>>(arquivos[0].second));

  const fs::path caminho = exportar_pdf();
  EXPECT_EQ(caminho.filename(), "relatorio.pdf");
  const auto check = rodar_verificador({"qpdf", "--check", caminho.string()});
  EXPECT_EQ(check.status, 0) << check.texto;
  // The text is searched for warnings as well as checking the exit status, so a file that qpdf can
  // read but complains about does not pass.
  EXPECT_EQ(check.texto.find("WARNING"), std::string::npos) << check.texto;
  // One summary page and three sheet pages.
  EXPECT_EQ(paginas(caminho), "4");
  const auto info = rodar_verificador({"pdfinfo", "-enc", "UTF-8", caminho.string()});
  EXPECT_TRUE(std::regex_search(info.texto, std::regex("(^|\n)Title: +Relatório de corte — Cozinha\n"))) << info.texto;
  const auto texto = rodar_verificador({"pdftotext", "-enc", "UTF-8", caminho.string(), "-"});
  EXPECT_NE(texto.texto.find("RELATÓRIO DE CORTE"), std::string::npos);
  EXPECT_NE(texto.texto.find("Página 1 de 4"), std::string::npos);
  const std::string bytes = ler(caminho);
  EXPECT_NE(bytes.find("(CHAPA 1  \\(1 de 3\\)) Tj"), std::string::npos);
  EXPECT_NE(bytes.find("(Porta) Tj"), std::string::npos);

  // Kept for a person to look at: the summary and the first sheet page.
  rodar_verificador({"pdftoppm", "-png", "-r", "80", "-l", "2", caminho.string(), (fs::current_path() / "relatorio_de_chapas").string()});
}

TEST_F(PdfDoRelatorio, CabecalhoERotulosDoContexto) {
  contexto_.incluir_cabecalho = false;
  contexto_.incluir_rotulos = false;
  const fs::path caminho = exportar_pdf();
  // Without the header the summary page goes, so the count falls from 4 to 3 and the footers
  // number the sheets alone.
  EXPECT_EQ(paginas(caminho), "3");
  const std::string bytes = ler(caminho);
  // Stops before the accented letter, which is a different byte in the file than in this source.
  EXPECT_EQ(bytes.find("RELAT"), std::string::npos);
  EXPECT_EQ(bytes.find("(Porta) Tj"), std::string::npos);
  EXPECT_NE(bytes.find("(Porta  \xD7" "1) Tj"), std::string::npos);  // the legend keeps its names (Windows-1252 bytes)
  EXPECT_NE(bytes.find("(P\xE1" "gina 1 de 3) Tj"), std::string::npos);
}

}  // namespace
}  // namespace ravelin
