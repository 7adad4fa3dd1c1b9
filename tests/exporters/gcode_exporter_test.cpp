/*
 * Exercises the G-code export from the format name down to the bytes on disk. The fixture
 * registers the exporters and owns a temporary folder, contexto supplies a machine and a config,
 * and exportar writes the files that the tests then read back. File names, extensions, line
 * endings and the wording of refusals are all pinned. The plain tests at the end cover the naming
 * helpers, the exporter registry and the kerf that an ExportContext reports. The registry is
 * shared by the whole process, so its users register the exporters first.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/exceptions.h"
#include "exporters/exporters.h"
#include "exporters/gcode/gcode.h"
#include "exporters/gcode_exporter.h"
#include "../security/gravacao_substituida.h"
#include "../security/pasta_temporaria.h"
#include "gcode_fixture.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using namespace teste;

// Shares its name with the helper it holds, which is why the member is declared with the teste::
// prefix.
class PastaTemporaria : public ::testing::Test {
 protected:
  void SetUp() override {
    registrar_exportadores();
    // With an empty path, pasta / "out" would be relative and the tests would write into the
    // working directory. A failed assertion here keeps the test body from running.
    ASSERT_FALSE(propria.caminho().empty());
  }
  // A folder of this test's own: a second copy of the suite running beside it has another.
  teste::PastaTemporaria propria;
  // Must stay declared after propria: members are initialised in order of declaration, and this
  // one reads the other.
  const fs::path pasta = propria.caminho();

  // Opened in binary so that the carriage returns reach the test as they were written.
  static std::string ler(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  // Each call makes a new Machine, so a test can change its parameters without affecting another
  // case.
  static ExportContext contexto(std::string dialeto = "MACH3", ProcessType tipo = ProcessType::LASER) {
    ExportContext c;
    c.machine = std::make_shared<Machine>(maquina_de(std::move(dialeto), tipo));
    c.config = NestingConfig({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::NENHUMA});
    return c;
  }
};

// The sheet numbers 1 to 3 are what the file names are built from.
std::vector<Layout> tres_chapas() { return {um_retangulo("A", 1), um_retangulo("B", 2), um_retangulo("C", 3)}; }

TEST_F(PastaTemporaria, UmArquivoPorChapaComCrLfSemBom) {
  // The folder out does not exist yet; the export has to create it.
  const auto escritos = exportar("gcode", tres_chapas(), pasta / "out" / "job", contexto());
  ASSERT_EQ(escritos.size(), 3u);
  EXPECT_EQ(escritos[0], pasta / "out" / "job_chapa01.nc");
  EXPECT_EQ(escritos[2], pasta / "out" / "job_chapa03.nc");
  const std::string bytes = ler(escritos[0]);
  EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(bytes.substr(0, 1), "(");
  EXPECT_NE(bytes.find("\r\n"), std::string::npos);
  // The CRLF found above proves only one pair, so every line feed is checked for a carriage return
  // before it.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      ASSERT_EQ(bytes[i - 1], '\r');
    }
  }
  // The ordinary mode the writer sets, whatever the umask.
  EXPECT_EQ(teste::modo(escritos[0]), 0644u);
}

TEST_F(PastaTemporaria, ArquivoUnicoParaVariasChapasRecusadoSemGravarNada) {
  ExportContext c = contexto();
  c.arquivo_por_chapa = false;
  try {
    exportar("gcode", tres_chapas(), pasta / "out" / "job", c);
    FAIL();
  } catch (const ExportError& e) {
    EXPECT_STREQ(e.what(), "G-code exige um arquivo por chapa — cada chapa é um setup de máquina. Desmarque a "
                           "opção de arquivo único.");
  }
  // The refusal must come before the output folder is created.
  EXPECT_FALSE(fs::exists(pasta / "out"));
  // With a single sheet the option changes nothing. The .tap typed in the target gives way to the
  // dialect's .nc and is not kept in front of it.
  const auto um = exportar("gcode", {um_retangulo()}, pasta / "out" / "job.tap", c);
  EXPECT_EQ(um, (std::vector<fs::path>{pasta / "out" / "job.nc"}));
}

TEST_F(PastaTemporaria, ExtensaoDaExportacaoDaMaquinaOuDoDialeto) {
  struct Caso {
    std::string dialeto;
    std::string escolhida;
    std::string da_maquina;
    std::string esperada;
  };
  // The extension chosen for the export wins over the machine's, and the machine's over the
  // dialect's. A leading star and outer spaces are dropped and a dot is added when there is none,
  // but the case is kept: *.TAP gives .TAP.
  const Caso casos[] = {{"MACH3", "*.TAP", "", ".TAP"},   {"MACH3", "tap", "", ".tap"},
                        {"MACH4", "", ".cnc", ".cnc"},    {"SIEMENS_840D", "", "", ".mpf"},
                        {"MACH4", "", "", ".tap"},        {"FANUC", " ngc ", ".cnc", ".ngc"}};
  for (const auto& caso : casos) {
    ExportContext c = contexto(caso.dialeto);
    c.extensao_gcode = caso.escolhida;
    if (!caso.da_maquina.empty()) c.machine->parametros.definir("extensao_saida", caso.da_maquina);
    // The .5mm is part of the name and must survive; taken for an extension, it would leave only
    // "Suporte 2".
    const auto p = exportar("gcode", {um_retangulo()}, pasta / "Suporte 2.5mm", c);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].filename().string(), "Suporte 2.5mm" + caso.esperada) << caso.escolhida;
  }
}

TEST_F(PastaTemporaria, RecusasAntesDeGerarQualquerPrograma) {
  const std::string usuais = ".nc, .tap, .cnc, .gcode, .ngc, .mpf, .din.";
  for (const std::string ruim : {"ta p", "a.b"}) {
    ExportContext c = contexto();
    c.extensao_gcode = ruim;
    try {
      GCodeExporter().gerar({um_retangulo()}, c);
      FAIL() << ruim;
    } catch (const ExportError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + ruim +
                                           "' não serve como extensão de arquivo. Use letras e números, sem ponto "
                                           "no meio nem espaço — as usuais são " +
                                           usuais);
    }
  }
  ExportContext sem_maquina;
  // The inner catch checks the wording and throws again, so that the outer macro still sees the
  // exception and checks its type.
  EXPECT_THROW(
      {
        try {
          GCodeExporter().gerar({um_retangulo()}, sem_maquina);
        } catch (const ExportError& e) {
          EXPECT_STREQ(e.what(), "Selecione a máquina antes de gerar G-code — o dialeto do controlador vem do "
                                 "cadastro da máquina.");
          throw;
        }
      },
      ExportError);
  EXPECT_THROW(GCodeExporter().gerar({um_retangulo()}, contexto("NAO_EXISTE")), UnknownDialectError);
  // An empty list of sheets is an error, not an export of zero files.
  EXPECT_THROW(exportar("gcode", {}, pasta / "x", contexto()), ExportError);
}

TEST_F(PastaTemporaria, FalhaDeGravacaoNomeiaOCaminhoFinal) {
  fs::create_directories(pasta);
  // A plain file takes the place of the parent folder, so nothing can be created below it.
  std::ofstream(pasta / "arquivo") << "x";
  try {
    exportar("gcode", {um_retangulo()}, pasta / "arquivo" / "job", contexto());
    FAIL();
  } catch (const ExportError& e) {
    // Only the start is compared, because the system's reason follows the colon.
    EXPECT_EQ(std::string(e.what()).rfind("Falha ao gravar '" + (pasta / "arquivo" / "job.nc").string() + "': ", 0),
              0u);
  }
}

// A full disk is said in the system's words, naming the file; nothing is left of the program.
TEST_F(PastaTemporaria, DiscoCheioDitoEmPortugues) {
  fs::create_directories(pasta);
  // Replaces the write call: -1 with errno set to ENOSPC is how the system reports a full disk.
  const teste::GravacaoSubstituida disco([](int, const char*, std::size_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  try {
    exportar("gcode", {um_retangulo()}, pasta / "job", contexto());
    FAIL();
  } catch (const ExportError& e) {
    EXPECT_EQ(std::string(e.what()), "Falha ao gravar '" + (pasta / "job.nc").string() + "': o disco está cheio");
  }
  // Looks at the whole folder, so a partial file under another name would fail the test as well.
  EXPECT_TRUE(fs::is_empty(pasta));
}

TEST(NomeDoArquivo, SufixoDeExtensaoENomeDaChapa) {
  EXPECT_TRUE(sufixo_e_extensao(".tap"));
  EXPECT_TRUE(sufixo_e_extensao("..dxf"));
  // A decimal in a part name, as in 2.5mm, must not pass for an extension.
  EXPECT_FALSE(sufixo_e_extensao(".5mm"));
  EXPECT_FALSE(sufixo_e_extensao(".gcode2"));
  EXPECT_FALSE(sufixo_e_extensao(".abcdefg"));
  EXPECT_FALSE(sufixo_e_extensao(""));
  // The second argument is the total: one sheet needs no suffix. With several, the sheet's number
  // is padded to two digits and grows when it has more.
  EXPECT_EQ(BaseExporter::nome_chapa(um_retangulo("A", 1), 1), "");
  EXPECT_EQ(BaseExporter::nome_chapa(um_retangulo("A", 1), 3), "_chapa01");
  EXPECT_EQ(BaseExporter::nome_chapa(um_retangulo("A", 123), 3), "_chapa123");
}

TEST(RegistroDeExportadores, NomeExatoExtensaoEPdfDeFora) {
  registrar_exportadores();
  bool registrado = false;
  // A minimal exporter that produces no files; the registry needs only its name and extension.
  struct Pdf : BaseExporter {
    Pdf() {
      nome = "pdf";
      rotulo = "PDF (relatório para impressão)";
      extensao = ".pdf";
      binario = true;
    }
    std::vector<ArquivoExportado> gerar(const std::vector<Layout>&, const ExportContext&) override { return {}; }
  };
  definir_registro_do_pdf([&] {
    register_exporter<Pdf>();
    registrado = true;
  });
  // The exporters were registered above, before the hook was given, so the hook has to run before
  // definir_registro_do_pdf returns.
  EXPECT_TRUE(registrado);
  EXPECT_NE(exporter_para_extensao(".PDF"), nullptr);
  EXPECT_EQ(exporter_para_extensao(".NC")->nome, "gcode");
  // An unknown extension gives null, while an unknown name throws. Extensions match in either
  // case, but names must match exactly, so GCODE is refused below.
  EXPECT_EQ(exporter_para_extensao(".xyz"), nullptr);
  try {
    get_exporter("GCODE");
    FAIL();
  } catch (const UnsupportedFormatError& e) {
    EXPECT_STREQ(e.what(),
                 "Formato de exportação desconhecido: 'GCODE'. Disponíveis: dmpl, dxf, dxf_aama, gcode, gpgl, hpgl, pdf, "
                 "svg.");
  }
}

TEST(Contexto, KerfDosDesenhos) {
  ExportContext c;
  // The sources are added one at a time and each overrides the one before: the config's 0, then
  // the machine's 1.5, then the 6 mm diameter of the tool.
  c.config = NestingConfig({.kerf_mm = 0.0});
  EXPECT_EQ(c.kerf_mm(), 0.0);
  c.machine = std::make_shared<Machine>(maquina(ProcessType::ROUTER_CNC, 1.5));
  EXPECT_EQ(c.kerf_mm(), 1.5);
  c.usinagem = MachiningConfig({.tool = Tool({.nome = "Fresa 6", .diametro_mm = 6.0})});
  EXPECT_EQ(c.kerf_mm(), 6.0);
}

}  // namespace
}  // namespace ravelin
