/*
 * Exercises ExportService from a hand-placed plan to the files on disk. Most tests build a
 * two-sheet project, change its machine, spacing or configuration, export it to a temporary
 * folder, and then check the files, the refusal text, the returned warnings or the log. Cut charts
 * are read from the process-wide database, so the fixture opens one before each test and resets it
 * afterwards. The tests at the end need no database and cover file names and the lists of formats
 * and dialects.
 */
#include "services/export_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../core/programa_externo.h"
#include "../core/recusa.h"
#include "../security/pasta_temporaria.h"
#include "core/avisos_de_processo.h"
#include "core/exceptions.h"
#include "core/layout.h"
#include "core/log.h"
#include "core/project.h"
#include "persistence/dados.h"
#include "persistence/database.h"
#include "persistence/sqlite/conexao.h"
#include "reporting/pdf_exporter.h"
#include "services/machine_service.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, so a search that expects to find nothing should come after a check that the file was
// written.
std::string ler(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Drops the folders and keeps the order, so a comparison also checks that the sheets come in
// sequence.
std::vector<std::string> nomes(const std::vector<fs::path>& caminhos) {
  std::vector<std::string> out;
  for (const auto& c : caminhos) out.push_back(c.filename().string());
  return out;
}

// A job of two sheets of 3 mm steel, placed by hand, with the process-wide store in a
// folder of its own (exports read the machine's cut chart from it).
class ExportServiceTest : public ::testing::Test {
 protected:
  // tabela_de_corte() is static and takes no database: it finds this one because obter_database()
  // makes it the store of the whole process.
  void SetUp() override { banco = obter_database(url_sqlite(pasta / "ravelin.db")); }
  // Lets the next test open a database in its own folder instead of getting this one again.
  void TearDown() override { resetar_database(); }

  // On sheet 1 Base spans X 10 to 210 and Tampa starts at 250, which leaves 40 mm between them;
  // sheet 2 has Base alone. Tests that need a tight gap move Tampa. With no machine given, a
  // G-code export is refused.
  static Project projeto(const std::string& nome, MachinePtr machine = nullptr) {
    auto aco = std::make_shared<Material>(Material{.nome = "Aço carbono"});
    auto chapa = Sheet::criar({.largura_mm = 500, .altura_mm = 300, .espessura_mm = 3, .material = aco});
    PartPtr a = Part::retangular("Base", 200, 100);
    PartPtr b = Part::retangular("Tampa", 120, 80);
    Project p;
    p.nome = nome;
    p.parts = {a, b};
    p.sheets = {chapa};
    p.machine = std::move(machine);
    NestingResult r;
    r.layouts = {Layout{.sheet = chapa, .placements = {Placement(a, 10, 10), Placement(b, 250, 10)}, .numero = 1},
                 Layout{.sheet = chapa, .placements = {Placement(a, 10, 10)}, .numero = 2}};
    p.result = r;
    return p;
  }
  // Builds a machine that is not stored, so it has no identifier and no cut chart until a test
  // saves it. The dialect is not checked here, which lets tests pass one that the export does not
  // know.
  static MachinePtr maquina(std::string dialeto, ProcessType processo = ProcessType::LASER) {
    auto m = std::make_shared<Machine>();
    // Uses dialeto before the next line moves it away.
    m->nome = "Máquina " + dialeto;
    m->dialeto_controlador = std::move(dialeto);
    m->tipo_processo = processo;
    return m;
  }
  // Counts warnings only; the information lines that report each exported format are left out.
  int avisos(const CapturaDeLog& log) {
    int n = 0;
    for (const auto& r : log.registros()) n += r.nivel == NivelLog::WARNING;
    return n;
  }

  // Members are destroyed in reverse order, so banco is released before the folder that holds its
  // file.
  teste::PastaTemporaria pasta;
  std::shared_ptr<Database> banco;
  ExportService servico;
};

TEST_F(ExportServiceTest, ExportarTudoSemMaquinaEscreveDesenhosEPulaGcode) {
  const Project p = projeto("Cozinha Itaú");
  CapturaDeLog log;
  // Neither folder exists yet; the export has to create both levels.
  const ArquivosPorFormato escritos = servico.exportar_tudo(p, pasta / "saida" / "nova");
  ASSERT_EQ(escritos.size(), 3u);
  EXPECT_EQ(escritos[0].first, "dxf");
  EXPECT_EQ(nomes(escritos[0].second), (std::vector<std::string>{"Cozinha_Itau_chapa01.dxf", "Cozinha_Itau_chapa02.dxf"}));
  EXPECT_EQ(escritos[1].first, "svg");
  EXPECT_EQ(nomes(escritos[1].second), (std::vector<std::string>{"Cozinha_Itau_chapa01.svg", "Cozinha_Itau_chapa02.svg"}));
  // A skipped format keeps its place with an empty list, so the result still has one entry for
  // each format asked for.
  EXPECT_EQ(escritos[2], (std::pair<std::string, std::vector<fs::path>>{"gcode", {}}));
  EXPECT_TRUE(escritos.recusas.empty());  // only a cut into other parts is a refusal to explain
  for (const auto& f : escritos[0].second) EXPECT_TRUE(fs::is_regular_file(f)) << f;

  EXPECT_EQ(avisos(log), 1);
  EXPECT_TRUE(log.contem("Formato gcode ignorado: Selecione a máquina do projeto: o dialeto de G-code vem do cadastro "
                         "dela. Enquanto isso, exporte em DXF — qualquer CAM importa."));
  EXPECT_TRUE(log.contem("Exportado dxf: 2 arquivo(s) — Cozinha_Itau_chapa01.dxf, Cozinha_Itau_chapa02.dxf"));
}

TEST_F(ExportServiceTest, ExportarTudoSemResultadoNaoEscreveNada) {
  Project p = projeto("Mesa", maquina("GRBL"));
  // The machine is set and only the result is missing, so the reason logged for G-code must be the
  // missing optimisation and not the machine.
  p.result.reset();
  CapturaDeLog log;
  const auto escritos = servico.exportar_tudo(p, pasta.caminho(), {"dxf", "gcode"});
  ASSERT_EQ(escritos.size(), 2u);
  EXPECT_TRUE(escritos[0].second.empty() && escritos[1].second.empty());
  // One warning for each skipped format, not one for the whole call.
  EXPECT_EQ(avisos(log), 2);
  EXPECT_TRUE(log.contem("Formato gcode ignorado: O projeto ainda não foi otimizado — rode a otimização antes de "
                         "exportar."));
}

TEST_F(ExportServiceTest, ExportarTudoParaEmFormatoDesconhecidoOuPastaImpossivel) {
  const Project p = projeto("Mesa");
  // Format names are case-sensitive, so "DXF" is unknown. That ends the run instead of being
  // skipped like a format that is merely not ready, and the valid "dxf" after it is never reached.
  EXPECT_THROW(servico.exportar_tudo(p, pasta / "a", {"svg", "DXF", "dxf"}), UnsupportedFormatError);
  EXPECT_TRUE(fs::exists(pasta / "a" / "Mesa_chapa01.svg"));  // the earlier format stays written
  EXPECT_FALSE(fs::exists(pasta / "a" / "Mesa_chapa01.dxf"));

  // A plain file stands where a folder is needed. The filesystem error reaches the caller as it
  // is, not wrapped in an ExportError.
  std::ofstream(pasta / "arquivo") << "x";
  EXPECT_THROW(servico.exportar_tudo(p, pasta / "arquivo" / "b"), fs::filesystem_error);
}

TEST_F(ExportServiceTest, ConfereOPedidoAntesDeEscrever) {
  Project p = projeto("Mesa");
  const fs::path destino = pasta / "x" / "Mesa.nc";
  EXPECT_THROW(servico.exportar_projeto(p, "dwg", destino), UnsupportedFormatError);
  EXPECT_EQ(mensagem_de_recusa([&] { servico.exportar_projeto(p, "gcode", destino); }),
            "Selecione a máquina do projeto: o dialeto de G-code vem do cadastro dela. Enquanto isso, exporte em DXF — "
            "qualquer CAM importa.");
  // Having a machine is not enough: its dialect must also be one the export can write.
  p.machine = maquina("RUIDA");
  EXPECT_THROW(servico.exportar_projeto(p, "gcode", destino), UnknownDialectError);
  // All three refusals come before the destination folder is created.
  EXPECT_FALSE(fs::exists(pasta / "x"));

  // A result with no layouts is treated like no result. DXF does not depend on the dialect, so the
  // machine set above does not get in the way.
  p.result->layouts.clear();
  EXPECT_EQ(mensagem_de_recusa<ExportError>([&] { servico.exportar_projeto(p, "dxf", destino); }),
            "O projeto ainda não foi otimizado — rode a otimização antes de exportar.");
}

// The plan is checked against the kerf the program cuts with: Base and Tampa `folga` apart on
// the first sheet, the configuration in force and the tool as the panel has them.
TEST_F(ExportServiceTest, ProgramaSoSaiQuandoOCorteNaoEntraNasVizinhas) {
  // Needed because one of the cases below writes a PDF report.
  iniciar_relatorios();
  const MachinePtr router = maquina("GRBL", ProcessType::ROUTER_CNC);
  const MachinePtr laser = maquina("GRBL");
  MachineService catalogo(banco);
  // The laser is stored so that it can have a cut chart. The router is not, so its kerf comes from
  // the tool.
  catalogo.salvar(laser);
  catalogo.salvar_tabela_de_corte(laser->id,
                                  {LinhaDeCorte({.material = "aço carbono", .espessura_mm = 3, .kerf_mm = 1.5})});
  const MachiningConfig fresa(MachiningConfigCampos{.tool = Tool(ToolCampos{.nome = "Reta 6", .diametro_mm = 6})});
  // Builds the exact refusal for a gap and a kerf, both given as the text the message must show.
  const auto recusa = [](const std::string& folga, const std::string& kerf) {
    return "O programa não foi gerado: o corte entraria nas peças vizinhas. Chapa 1: 'Base#1' e 'Tampa#1' estão a " +
           folga + " mm uma da outra, e o kerf que as corta é de " + kerf +
           " mm (compensação software). O plano foi otimizado com um kerf menor que o do corte — otimize de novo "
           "antes de gerar o programa.";
  };
  struct Caso {
    const char* nome;
    std::string formato;
    MachinePtr machine;
    double folga;
    std::optional<MachiningConfig> usinagem;
    // The kerf of the configuration handed to the service. It is the value cut with only when
    // neither a tool nor a chart decides, as the cases show.
    double kerf_em_vigor;
    std::string recusa;  // empty: written
  };
  // The kerf comes from the 6 mm cutter on the router and from the chart's 1.5 on the laser, even
  // with 0 in force. The plotter ignores the chart and uses the 12 in force. A gap equal to the
  // kerf is accepted: 6 against 6 is written. Drawings and reports cut nothing, so the same 3 mm
  // gap does not stop them.
  const Caso casos[] = {
      {"plano de 3 mm cortado pela fresa de 6", "gcode", router, 3, fresa, 3, recusa("3", "6")},
      {"kerf 0 e a tabela de 1.5", "gcode", laser, 0, std::nullopt, 0, recusa("0", "1.5")},
      {"plotter com 12 mm e as peças a 0.2", "hpgl", laser, 0.2, std::nullopt, 12, recusa("0.2", "12")},
      {"afastadas pelo kerf da fresa", "gcode", router, 6, fresa, 3, ""},
      {"outro kerf no painel, folga de sobra", "gcode", laser, 40, std::nullopt, 12, ""},
      {"desenho", "dxf", router, 3, fresa, 3, ""},
      {"relatório", "pdf", router, 3, fresa, 3, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Project p = projeto("Mesa", c.machine);
    auto& colocadas = p.result->layouts[0].placements;
    // Base ends at X 10 + 200 = 210, so placing Tampa at 210 + folga leaves exactly that gap.
    colocadas[1] = Placement(colocadas[1].part, 210 + c.folga, 10);
    // A folder for each case, so its absence after a refusal proves that nothing was written.
    const fs::path pasta_do_caso = pasta / c.nome;
    const ExportService em_vigor(c.usinagem, std::nullopt, NestingConfig({.kerf_mm = c.kerf_em_vigor}));
    if (!c.recusa.empty()) {
      EXPECT_EQ(mensagem_de_recusa<KerfDiferenteDoPlano>(
                    [&] { em_vigor.exportar_projeto(p, c.formato, pasta_do_caso / "Mesa"); }),
                c.recusa);
      EXPECT_FALSE(fs::exists(pasta_do_caso));
      continue;
    }
    // The report is one document for the whole job; the other formats write one file for each of
    // the two sheets.
    EXPECT_EQ(em_vigor.exportar_projeto(p, c.formato, pasta_do_caso / "Mesa").size(), c.formato == "pdf" ? 1u : 2u);
  }

  // Everything at once: the drawings are written, the program is left out with the reason
  // logged and returned for the person to read.
  Project p = projeto("Mesa", router);
  auto& colocadas = p.result->layouts[0].placements;
  // 213 - 210 leaves 3 mm, too little for the 6 mm cutter.
  colocadas[1] = Placement(colocadas[1].part, 213, 10);
  const ExportService com_fresa(fresa, std::nullopt, NestingConfig({.kerf_mm = 3}));
  CapturaDeLog log;
  const auto tudo = com_fresa.exportar_tudo(p, pasta / "tudo");
  ASSERT_EQ(tudo.size(), 3u);
  EXPECT_EQ(tudo[0].second.size(), 2u);
  EXPECT_EQ(tudo[1].second.size(), 2u);
  EXPECT_TRUE(tudo[2].second.empty());
  EXPECT_EQ(tudo.recusas, (std::vector<std::pair<std::string, std::string>>{{"gcode", recusa("3", "6")}}));
  // Two DXF and two SVG files; the refused program leaves nothing behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta / "tudo"), fs::directory_iterator()), 4);
  EXPECT_TRUE(log.contem("Formato gcode ignorado: " + recusa("3", "6")));
}

// The files are written, and what the person must know before cutting comes back with them:
// controller compensation a dialect cannot write (every part undersize by half the kerf), tabs
// a beam cannot keep, the tool's warnings; a dialect that writes G41 or switches the beam off
// over the tabs says neither.
TEST_F(ExportServiceTest, ProgramaEscritoVoltaComOsAvisosDeFabricacao) {
  const MachiningConfig micro(MachiningConfigCampos{.abas = TabConfig(TabConfigCampos{.ativas = true}), .apenas_abas = true});
  // The edge is 2 mm long and the sheet is 3 mm thick, so the tool cannot reach through it.
  const MachiningConfig fresa_curta(MachiningConfigCampos{
      .tool = Tool(ToolCampos{.nome = "Reta 6", .diametro_mm = 6, .comprimento_util_mm = 2.0})});
  const auto sem_g41 = [](const std::string& rotulo, double kerf) { return aviso_de_compensacao_ausente(rotulo, kerf); };
  // The dialect's full label, as the warning quotes it; it has to match that text exactly.
  const std::string grbl = "GRBL 1.1 (laser/router hobby e prosumer)";
  struct Caso {
    const char* nome;
    MachinePtr machine;
    KerfCompensationMode modo;
    std::optional<MachiningConfig> usinagem;
    double kerf;
    // Compared as a whole, so the order counts: in the last case the compensation warning comes
    // before the one about the tool.
    std::vector<std::string> avisos;
  };
  const std::vector<Caso> casos{
      {"GRBL sem G41", maquina("GRBL"), KerfCompensationMode::MAQUINA, std::nullopt, 0.2, {sem_g41(grbl, 0.2)}},
      {"Mach3 escreve G41", maquina("MACH3"), KerfCompensationMode::MAQUINA, std::nullopt, 0.2, {}},
      {"software", maquina("GRBL"), KerfCompensationMode::SOFTWARE, std::nullopt, 0.2, {}},
      {"RRF corta as micro-junções", maquina("RRF"), KerfCompensationMode::SOFTWARE, micro, 0.2,
       {aviso_de_micro_juncoes_cortadas("RepRapFirmware / Duet")}},
      {"GRBL apaga o feixe nas abas", maquina("GRBL"), KerfCompensationMode::SOFTWARE, micro, 0.2, {}},
      {"fresa curta, sem G41", maquina("GRBL", ProcessType::ROUTER_CNC), KerfCompensationMode::MAQUINA, fresa_curta, 6,
       {sem_g41(grbl, 6), "A ferramenta 'Reta 6' tem 2 mm de aresta e o corte precisa de 3.5 mm."}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Project p = projeto("Mesa", c.machine);
    const NestingConfig config({.kerf_mm = c.kerf, .compensacao_kerf = c.modo});
    // The plan records the same configuration the service cuts with. Together with the 40 mm gap,
    // this keeps the kerf check from refusing any case.
    p.result->config = config;
    const ExportService servico_do_caso(c.usinagem, std::nullopt, config);
    const ArquivosExportados escritos = servico_do_caso.exportar_projeto(p, "gcode", pasta / c.nome / "Mesa");
    ASSERT_EQ(escritos.size(), 2u);
    for (const fs::path& f : escritos) EXPECT_TRUE(fs::is_regular_file(f)) << f;
    // Each warning comes once, although two sheets are written with the same problem.
    EXPECT_EQ(escritos.avisos, c.avisos);
    const ArquivosPorFormato tudo = servico_do_caso.exportar_tudo(p, pasta / c.nome / "tudo");
    EXPECT_EQ(tudo.avisos, c.avisos);  // the drawings add none
  }

  // A plotter file carries its tool path's warnings: here a part kept as stored that is not cut.
  const PartPtr grade = Part::como_gravada({.nome = "Grade", .geometry = rectangle(100, 50)},
                                           std::make_exception_ptr(ExcessoDePassos(20)));
  Project p = projeto("Mesa");
  // Base ends at X 210 and the new part covers 250 to 350, so the two are well apart and only the
  // uncut part is reported.
  p.result->layouts[1].placements.emplace_back(grade, 250, 10);
  const ArquivosExportados plt = servico.exportar_projeto(p, "hpgl", pasta / "plotter" / "Mesa");
  // Both files are written, including the one for the sheet where a part was left uncut.
  ASSERT_EQ(plt.size(), 2u);
  EXPECT_EQ(plt.avisos, std::vector<std::string>{"A peça 'Grade' não foi cortada: " + *grade->recusa()});
}

// Two records that share a name are two parts: the message tells them apart by where they lie.
TEST_F(ExportServiceTest, PecasDeMesmoNomeRecusadasComOndeEstaCadaUma) {
  Project p = projeto("Mesa", maquina("GRBL", ProcessType::ROUTER_CNC));
  const PartPtr outra = Part::retangular("Base", 200, 100);
  p.parts.push_back(outra);
  // The first Base covers Y 10 to 110 and the second starts at 112, so they are 2 mm apart. Both
  // are the first copy of their own record, which is why both are labelled 'Base#1'.
  p.result->layouts[0].placements = {Placement(p.parts[0], 10, 10), Placement(outra, 10, 112)};
  const MachiningConfig fresa(MachiningConfigCampos{.tool = Tool(ToolCampos{.nome = "Reta 6", .diametro_mm = 6})});
  const ExportService com_fresa(fresa, std::nullopt, NestingConfig({.kerf_mm = 3}));
  EXPECT_EQ(mensagem_de_recusa<KerfDiferenteDoPlano>(
                [&] { com_fresa.exportar_projeto(p, "gcode", pasta / "iguais" / "Mesa"); }),
            "O programa não foi gerado: o corte entraria nas peças vizinhas. Chapa 1: 'Base#1' (em X 10, Y 10) e "
            "'Base#1' (em X 10, Y 112) estão a 2 mm uma da outra, e o kerf que as corta é de 6 mm (compensação "
            "software). O plano foi otimizado com um kerf menor que o do corte — otimize de novo antes de gerar o "
            "programa.");
  EXPECT_FALSE(fs::exists(pasta / "iguais"));
}

// A drawing describes the plan: its note gives the kerf the parts were nested with.
TEST_F(ExportServiceTest, DesenhoDizOKerfDoPlano) {
  iniciar_relatorios();
  Project p = projeto("Mesa", maquina("GRBL"));
  p.result->config = NestingConfig();
  // The service has 12 mm in force while the plan keeps the default of 0.2. A drawing that quoted
  // the service would describe a job that was never nested.
  const ExportService doze_mm(std::nullopt, std::nullopt, NestingConfig({.kerf_mm = 12}));
  // Asks for one file for all the sheets, hence the single DXF below.
  const auto dxf = doze_mm.exportar_projeto(p, "dxf", pasta / "nota" / "Mesa", {.arquivo_por_chapa = false});
  ASSERT_EQ(dxf.size(), 1u);
  EXPECT_NE(ler(dxf[0]).find("Kerf: 0.2 mm   "), std::string::npos);
  const auto svg = doze_mm.exportar_projeto(p, "svg", pasta / "nota" / "Mesa");
  EXPECT_NE(ler(svg[0]).find("· kerf 0.2 mm"), std::string::npos);
  const auto pdf = doze_mm.exportar_projeto(p, "pdf", pasta / "nota" / "Mesa");
  // The report is turned into text by pdftotext, which must be installed where the tests run.
  const std::string relatorio =
      teste::rodar_programa({"pdftotext", "-enc", "UTF-8", pdf.at(0).string(), "-"}, pasta / "nota" / "pdf.txt").texto;
  // The report writes the kerf with a decimal comma and two places, where the drawings use a
  // point.
  EXPECT_NE(relatorio.find("Kerf 0,20 mm"), std::string::npos) << relatorio;
  EXPECT_EQ(relatorio.find("Kerf 12"), std::string::npos);
}

TEST_F(ExportServiceTest, FalhasDoExportadorPassamOuViramExportError) {
  // An export error of the exporter itself passes unchanged.
  Project p = projeto("Mesa", maquina("GRBL"));
  EXPECT_EQ(mensagem_de_recusa<ExportError>(
                [&] { servico.exportar_projeto(p, "gcode", pasta / "m", {.arquivo_por_chapa = false}); }),
            "G-code exige um arquivo por chapa — cada chapa é um setup de máquina. Desmarque a opção de arquivo único.");

  // Any other failure names the format, keeps its cause and is logged as an error.
  auto dsp = maquina("DSP_PLASMA", ProcessType::PLASMA);
  // This dialect refuses a machine set to use THC. The ValidationError it raises is not an
  // ExportError, so the service has to wrap it.
  dsp->parametros.definir("usar_thc", true);
  p.machine = dsp;
  CapturaDeLog log;
  // A plain try is used because the nested cause must be examined as well as the message.
  try {
    servico.exportar_projeto(p, "gcode", pasta / "m");
    ADD_FAILURE() << "no failure";
  } catch (const ExportError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Falha inesperada ao exportar em GCODE: A máquina 'Máquina "
                                                  "DSP_PLASMA' está configurada para usar THC"))
        << e.what();
    // rethrow_if_nested does nothing when no cause is attached, so the expectation also fails if
    // the original error was lost.
    EXPECT_THROW(std::rethrow_if_nested(e), ValidationError);
  }
  const auto registros = log.registros();
  ASSERT_FALSE(registros.empty());
  // The error must be the last thing logged, after anything written while the export was being
  // prepared.
  EXPECT_EQ(registros.back().nivel, NivelLog::ERROR);
  EXPECT_TRUE(registros.back().mensagem.starts_with("Falha ao exportar gcode para " + (pasta / "m").string()))
      << registros.back().mensagem;
}

TEST_F(ExportServiceTest, TabelaDeCorteDoBancoNuncaFalha) {
  MachineService catalogo(banco);
  auto m = maquina("PLASMA_GENERICO", ProcessType::PLASMA);
  EXPECT_FALSE(ExportService::tabela_de_corte(nullptr));
  EXPECT_FALSE(ExportService::tabela_de_corte(m));  // never stored

  catalogo.salvar(m);
  // The machine is now stored but has no lines. The caller gets no chart instead of an empty one,
  // so one test covers both situations.
  EXPECT_FALSE(ExportService::tabela_de_corte(m));  // an empty chart is none
  catalogo.salvar_tabela_de_corte(m->id, {LinhaDeCorte({.material = "aço", .espessura_mm = 3})});
  const auto tabela = ExportService::tabela_de_corte(m);
  ASSERT_TRUE(tabela);
  ASSERT_EQ(tabela->size(), 1u);
  EXPECT_EQ(tabela->linhas[0].material(), "aço");

  {
    Sessao s = banco->sessao();
    // Dropping the table makes the next read fail. The block closes the session before the service
    // opens its own.
    s.conexao_livre().executar("DROP TABLE linha_de_corte");
  }
  CapturaDeLog log;
  EXPECT_FALSE(ExportService::tabela_de_corte(m));
  // The whole log is compared, so the failure must be reported once and with nothing else beside
  // it.
  EXPECT_EQ(log.mensagens(),
            (std::vector<std::string>{"Tabela de corte da máquina Máquina PLASMA_GENERICO não pôde ser lida."}));
}

// A machine stored before its profile's inch line was refused opens and is edited as any
// other; only its program is refused, and no file is written.
TEST_F(ExportServiceTest, MaquinaGuardadaComPerfilRecusadoAbreEEditaSoOProgramaNao) {
  MachineService catalogo(banco);
  auto m = maquina("NC_TEMPLATE");
  const std::string perfil = "[cabecalho]\nlinhas = ['G20 ; polegadas']";
  m->parametros.definir("template_toml", perfil);
  // Saving does not judge the profile; it is checked only when a program is generated.
  catalogo.salvar(m);
  MachinePtr lida = catalogo.obter(*m->id);
  ASSERT_TRUE(lida);
  EXPECT_EQ(lida->param_texto("template_toml", ""), perfil);
  lida->nome = "Laser do galpão";
  catalogo.salvar(lida);
  // Read again from the store, so the checks see what was saved and not the object just edited.
  lida = catalogo.obter(*m->id);
  EXPECT_EQ(lida->nome, "Laser do galpão");
  EXPECT_EQ(lida->param_texto("template_toml", ""), perfil);

  Project p = projeto("Mesa", lida);
  EXPECT_EQ(mensagem_de_recusa<PostProcessorError>([&] { servico.exportar_projeto(p, "gcode", pasta / "g" / "Mesa"); }),
            "Linha inválida em 'cabecalho.linhas': \"G20 ; polegadas\" (G20 põe a máquina em polegadas, e o programa "
            "escreve todas as coordenadas em milímetros).");
  // The profile is refused before the destination folder is created.
  EXPECT_FALSE(fs::exists(pasta / "g"));
  EXPECT_EQ(nomes(servico.exportar_projeto(p, "dxf", pasta / "d" / "Mesa")),
            (std::vector<std::string>{"Mesa_chapa01.dxf", "Mesa_chapa02.dxf"}));
}

TEST_F(ExportServiceTest, LeATabelaDeCorteDoBancoSoQuandoOContextoNaoTraz) {
  auto m = maquina("GRBL");
  MachineService catalogo(banco);
  catalogo.salvar(m);
  // The chart says "aco carbono" and the sheet "Aço carbono": the line must be found despite the
  // accent and the capital. The feed of 777 serves as a mark that is easy to find in the program.
  catalogo.salvar_tabela_de_corte(
      m->id, {LinhaDeCorte({.material = "aco carbono", .espessura_mm = 3, .avanco_mm_min = 777.0})});
  Project p = projeto("Mesa", m);

  const auto programas = servico.exportar_projeto(p, "gcode", pasta / "g" / "Mesa");
  ASSERT_EQ(programas.size(), 2u);
  EXPECT_NE(ler(programas[0]).find("F777"), std::string::npos);

  // A chart that cannot be read: the export goes on without it, with a warning.
  {
    // This has to come after the first export, which needed the table. From here on, a read of the
    // chart from the store fails.
    Sessao s = banco->sessao();
    s.conexao_livre().executar("DROP TABLE linha_de_corte");
  }
  CapturaDeLog log;
  ExportContext com_tabela{.machine = m,
                           .tabela_de_corte = TabelaDeCorte({LinhaDeCorte(
                               {.material = "aco carbono", .espessura_mm = 3, .avanco_mm_min = 555.0})})};
  const auto lidos = servico.exportar_layouts(p.result->layouts, "gcode", pasta / "h" / "Mesa", com_tabela);
  EXPECT_NE(ler(lidos[0]).find("F555"), std::string::npos);
  // No warning means the store was not read: the table is gone, so an attempt would have been
  // logged.
  EXPECT_EQ(avisos(log), 0);
  // The same call without a chart in the context does go to the store, fails there and still
  // writes both sheets.
  const auto sem = servico.exportar_layouts(p.result->layouts, "gcode", pasta / "i" / "Mesa", ExportContext{.machine = m});
  EXPECT_EQ(sem.size(), 2u);
  EXPECT_TRUE(log.contem("Tabela de corte da máquina Máquina GRBL não pôde ser lida."));
  EXPECT_EQ(ler(sem[0]).find("F777"), std::string::npos);
}

TEST_F(ExportServiceTest, QualidadeDoServicoEscolheALinhaDaTabela) {
  auto m = maquina("GRBL");
  MachineService catalogo(banco);
  catalogo.salvar(m);
  // The two lines differ only in quality and feed, so the feed found in the program tells which
  // line was chosen.
  catalogo.salvar_tabela_de_corte(
      m->id, {LinhaDeCorte({.material = "aço carbono", .espessura_mm = 3, .avanco_mm_min = 777.0}),
              LinhaDeCorte({.material = "aço carbono",
                            .espessura_mm = 3,
                            .qualidade = QualidadeDeCorte::ALTA_QUALIDADE,
                            .avanco_mm_min = 333.0})});
  const Project p = projeto("Mesa", m);
  const ExportService fina(std::nullopt, QualidadeDeCorte::ALTA_QUALIDADE);
  const auto programas = fina.exportar_projeto(p, "gcode", pasta / "Mesa");
  EXPECT_NE(ler(programas[0]).find("F333"), std::string::npos);
  // The preview follows the service's quality too, so it shows the same feed as the exported file.
  EXPECT_NE(fina.previa_gcode(p.result->layouts[0], *m).find("F333"), std::string::npos);
  // A context's own quality wins over the service's.
  const auto media = fina.exportar_layouts(p.result->layouts, "gcode", pasta / "media" / "Mesa",
                                           ExportContext{.machine = m, .qualidade_de_corte = QualidadeDeCorte::MEDIA});
  EXPECT_NE(ler(media[0]).find("F777"), std::string::npos);
  EXPECT_EQ(ler(media[0]).find("F333"), std::string::npos);
}

TEST_F(ExportServiceTest, ExtensaoDoGcodeEscolhidaDaMaquinaOuDoDialeto) {
  auto propria = maquina("GRBL");
  // Written as a file filter; the asterisk must not reach the file name.
  propria->parametros.definir("extensao_saida", std::string("*.ngc"));
  struct Caso {
    MachinePtr machine;
    std::string esperada;
  } casos[] = {
      {nullptr, ".nc"}, {propria, ".ngc"}, {maquina("MACH4"), ".tap"}, {maquina("siemens_840d"), ".mpf"},
      {maquina("RUIDA"), ".nc"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ExportService::extensao_gcode_padrao(c.machine), c.esperada)
        << (c.machine ? c.machine->dialeto_controlador : "sem máquina");

  // The extension chosen in the export wins; then the machine's.
  Project p = projeto("Mesa", propria);
  // The option is given without a dot and replaces the .tap of the destination. The sheet suffix
  // goes between the name and the extension.
  EXPECT_EQ(nomes(servico.exportar_projeto(p, "gcode", pasta / "Mesa.tap", {.extensao_gcode = "cnc"})),
            (std::vector<std::string>{"Mesa_chapa01.cnc", "Mesa_chapa02.cnc"}));
  // The destination's own .tap loses to the machine's extension as well.
  EXPECT_EQ(nomes(servico.exportar_projeto(p, "gcode", pasta / "Mesa.tap")),
            (std::vector<std::string>{"Mesa_chapa01.ngc", "Mesa_chapa02.ngc"}));
}

TEST_F(ExportServiceTest, PreviaCortaDepoisDeMaxLinhas) {
  const Project p = projeto("Mesa");
  const Machine m = *maquina("GRBL");
  // The limit is far above the length of the program, so this is the full text the shorter
  // previews are compared with.
  const std::string programa = servico.previa_gcode(p.result->layouts[0], m, nullptr, "Mesa", 100000);
  std::vector<std::string> linhas;
  for (std::size_t i = 0, j; i < programa.size(); i = j + 1) {
    j = programa.find('\n', i);
    linhas.push_back(programa.substr(i, j - i));
  }
  const std::size_t n = linhas.size();
  // With at least four lines, the limits n - 1 and 2 used below are different and both really cut.
  ASSERT_GT(n, 3u);
  ASSERT_EQ(programa.back(), '\n');
  EXPECT_NE(programa.find("Mesa"), std::string::npos);

  // A limit equal to the number of lines cuts nothing and adds no closing note.
  EXPECT_EQ(servico.previa_gcode(p.result->layouts[0], m, nullptr, "Mesa", n), programa);
  std::string esperada;
  for (std::size_t i = 0; i + 1 < n; ++i) esperada += linhas[i] + "\n";
  // The note counts the lines left out and is added to those kept, so this preview has n lines
  // again.
  EXPECT_EQ(servico.previa_gcode(p.result->layouts[0], m, nullptr, "Mesa", n - 1), esperada + "... (+1 linhas)\n");
  EXPECT_EQ(servico.previa_gcode(p.result->layouts[0], m, nullptr, "Mesa", 2),
            linhas[0] + "\n" + linhas[1] + "\n... (+" + std::to_string(n - 2) + " linhas)\n");
  // The preview refuses an unknown dialect with the same exception as the export.
  EXPECT_THROW(servico.previa_gcode(p.result->layouts[0], *maquina("RUIDA")), UnknownDialectError);
}

// Expected names rendered once by Python's unicodedata (NFKD, combining marks dropped) over
// the same eight steps.
TEST(ExportServiceNomeSeguro, TiraAcentosSimbolosEPontas) {
  // Each character that cannot be kept becomes one underscore, so a dash between two spaces gives
  // three. Characters with a compatibility form are expanded first: the ligature becomes "fi" and
  // ½ becomes "1_2", but ß has none and is replaced. Edges are trimmed before the cut at 40
  // characters, which is why the name of 39 digits and " fim" keeps a final underscore. When
  // nothing is left the name is "projeto".
  struct Caso {
    const char* nome;
    const char* seguro;
  } casos[] = {
      {"Cozinha Itaú — Ração", "Cozinha_Itau___Racao"},
      {"Straße", "Stra_e"},
      {"Perﬁl", "Perfil"},
      {".oculto", "oculto"},
      {" . ...  !!! ", "projeto"},
      {"", "projeto"},
      {"Mesa/Lateral:2\\x", "Mesa_Lateral_2_x"},
      {"1234567890123456789012345678901234567890", "1234567890123456789012345678901234567890"},
      {"123456789012345678901234567890123456789 fim", "123456789012345678901234567890123456789_"},
      {"  Peça nº 5.tap  ", "Peca_no_5.tap"},
      {"Ångström ½ ①", "Angstrom_1_2_1"},
      {"a\tb", "a_b"},
      {"Çà-_.Ñ", "Ca-_.N"},
  };
  for (const auto& c : casos) EXPECT_EQ(nome_arquivo_seguro(c.nome), c.seguro) << c.nome;
}

TEST(ExportServiceListas, FormatosEDialetosPorNome) {
  std::vector<std::string> formatos;
  for (const auto& [nome, rotulo] : ExportService::formatos()) formatos.push_back(nome);
  // Checks that these formats are present and not that they are the only ones, so adding a format
  // does not break the test.
  for (const char* f : {"dmpl", "dxf", "dxf_aama", "gcode", "gpgl", "hpgl", "svg"})
    EXPECT_NE(std::find(formatos.begin(), formatos.end(), f), formatos.end()) << f;
  EXPECT_TRUE(std::is_sorted(formatos.begin(), formatos.end()));
  // Both services must offer the same dialects, or a machine could be saved with one the export
  // does not list.
  EXPECT_EQ(ExportService::dialetos(), MachineService::dialetos_disponiveis());
}

}  // namespace
}  // namespace ravelin
