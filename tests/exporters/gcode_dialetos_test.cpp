/*
 * Checks the lines that the G-code post-processors write for small layouts, first dialect by
 * dialect and then across dialects. A test picks the process and the parameters through
 * maquina_de, generates with programa or with a direct call to generate, and searches the
 * resulting lines for exact text, counts or positions. Tables that run several dialects strip the
 * block numbers first, so that the rest of each line can be compared. Post-processors, machines
 * and layouts are locals, so no test depends on another having run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>

#include "core/exceptions.h"
#include "core/texto.h"
#include "exporters/gcode/faca.h"
#include "exporters/gcode/fanuc.h"
#include "exporters/gcode/generico.h"
#include "exporters/gcode/grbl.h"
#include "exporters/gcode/mach3.h"
#include "exporters/gcode/ncstudio.h"
#include "exporters/gcode/plasma.h"
#include "exporters/gcode/reprap.h"
#include "exporters/gcode/siemens.h"
#include "gcode_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

// Generates with a config whose kerf is zero, so the expected coordinates are the part's nominal
// edges: a 100 mm side placed at 10 ends at X110. The mode then decides only who compensates, and
// the project name travels in the toolpath options, where Siemens reads it for its program name.
std::vector<std::string> programa(BasePostProcessor& pp, const Machine& m, const Layout& l,
                                  KerfCompensationMode modo = KerfCompensationMode::NENHUMA,
                                  std::string projeto = "") {
  const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = modo});
  return linhas_de(pp.generate(l, m, &cfg, {.nome_projeto = std::move(projeto)}));
}

// True when at least one line ends with the text. Comparing the tail skips the block number in
// front, and the space that opens most expected texts keeps the match on a word boundary.
bool termina_com(const std::vector<std::string>& linhas, const std::string& fim) {
  // The length is tested first because the subtraction is unsigned: a line shorter than the text
  // would wrap round to a huge start position.
  for (const auto& l : linhas)
    if (l.size() >= fim.size() && l.compare(l.size() - fim.size(), fim.size(), fim) == 0) return true;
  return false;
}

TEST(Fanuc, CabecalhoNumeracaoComentarioECompensacao) {
  FanucPostProcessor pp;
  const auto l = programa(pp, maquina_de("FANUC", ProcessType::LASER), um_retangulo("Peça"),
                          KerfCompensationMode::MAQUINA);
  // Stops the test here, since the fixed indexes below would read past the end of a shorter
  // program.
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(l[0], "%");
  EXPECT_EQ(l[1], "O0001");
  // The percent sign and the O line carry no block number, so the count starts on the third line,
  // at N10.
  EXPECT_EQ(l[2].rfind("N10 (", 0), 0u);
  EXPECT_EQ(l.back(), "%");
  // Comments lose their accents and go to capitals, so Peça is written PECA.
  EXPECT_TRUE(termina_com(l, " (PECA #1 - EXTERNO)"));
  EXPECT_TRUE(termina_com(l, " G41 D01"));
  EXPECT_TRUE(termina_com(l, " G00 X0. Y0."));
  // A laser program has no coolant to switch off; the router program in the next test must have
  // this line.
  EXPECT_FALSE(termina_com(l, " M09"));
  // Trailing zeros stay.
  EXPECT_TRUE(termina_com(l, " G01 X110.000 Y60.000"));
}

TEST(Fanuc, NumeroDoProgramaERodapeDeRouter) {
  struct Caso {
    Parametros p;
    const char* linha;
  };
  // The number is padded to four digits, 7 giving O0007, but is not cut to four: 12345 keeps all
  // its digits. Without the parameter the program is number 1.
  const Caso casos[] = {{{{"numero_programa", std::int64_t{7}}}, "O0007"},
                        {{}, "O0001"},
                        {{{"numero_programa", std::int64_t{12345}}}, "O12345"}};
  for (const auto& c : casos) {
    FanucPostProcessor pp;
    EXPECT_EQ(programa(pp, maquina_de("FANUC", ProcessType::ROUTER_CNC, c.p), um_retangulo())[1], c.linha);
  }
  FanucPostProcessor pp;
  const auto l = programa(pp, maquina_de("FANUC", ProcessType::ROUTER_CNC), um_retangulo());
  EXPECT_TRUE(termina_com(l, " M09"));
  EXPECT_TRUE(termina_com(l, " G91 G28 Z0.000 (RETORNO AO ZERO MAQUINA EM Z)"));
  EXPECT_TRUE(termina_com(l, " T1 M06"));
}

// The pierce dwell in seconds with X, once per contour and never as a P with a point, which a
// Fanuc control reads as whole milliseconds; no dwell without a pierce time.
TEST(Fanuc, PerfuracaoEmSegundosComX) {
  // Two parts make two contours. With passes set to 2 below, the expected count of two dwells also
  // rules out a dwell repeated on every pass.
  const Layout duas = layout(chapa(), {Placement(retangulo("A", 100, 50), 10, 10), Placement(retangulo("B", 40, 40), 200, 10)});
  for (ProcessType tipo : {ProcessType::LASER, ProcessType::PLASMA, ProcessType::WATERJET, ProcessType::ROUTER_CNC})
    for (double pierce : {0.5, 0.0}) {
      SCOPED_TRACE(std::string(valor(tipo)) + " " + std::to_string(pierce));
      FanucPostProcessor pp;
      const auto l = programa(pp, maquina_de("FANUC", tipo, {{"pierce_delay_s", pierce}, {"passes", std::int64_t{2}}}),
                              duas);
      const long dwells = std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.find("G04") != std::string::npos; });
      // A router gets no dwell even when a pierce time is set, and the other processes get one
      // only when the time is above zero.
      const bool feixe = tipo != ProcessType::ROUTER_CNC && pierce > 0;
      EXPECT_EQ(dwells, feixe ? 2 : 0) << juntar(l, "\n");
      // This count has to equal the one for G04 in general, which proves that every dwell found
      // has the X form and that none is written another way.
      EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.ends_with(" G04 X0.500"); }),
                feixe ? 2 : 0);
    }
}

TEST(Siemens, NomeDoProgramaDoProjetoEDaChapa) {
  struct Caso {
    std::string projeto;
    const char* primeira;
  };
  // The project name goes to capitals without accents, and other characters become underscores, so
  // 2.5mm turns into 2_5MM. A name with nothing left but underscores falls back on RAVELIN, as an
  // empty one does. The long name is cut to 20 characters, UMA_CHAPA_DE_NOME_CO, before the sheet
  // number is added.
  const Caso casos[] = {{"Suporte 2.5mm", "; SUPORTE_2_5MM_03.MPF"},
                        {"", "; RAVELIN_03.MPF"},
                        {"__--__", "; RAVELIN_03.MPF"},
                        {"Uma chapa de nome comprido demais", "; UMA_CHAPA_DE_NOME_CO_03.MPF"},
                        {"Peça ação", "; PECA_ACAO_03.MPF"}};
  for (const auto& c : casos) {
    SiemensPostProcessor pp;
    // Sheet number 3 must reach both the _03 of the program name and the MSG line.
    const auto l = programa(pp, maquina_de("SIEMENS_840D", ProcessType::LASER), um_retangulo("P", 3),
                            KerfCompensationMode::MAQUINA, c.projeto);
    EXPECT_EQ(l[0], c.primeira) << c.projeto;
    EXPECT_TRUE(tem(l, "MSG(\"Ravelin chapa 3\")"));
    EXPECT_TRUE(tem(l, "G41 ; compensacao de raio"));
    EXPECT_EQ(l.back(), "M30");
  }
  SiemensPostProcessor pp;
  // A line break inside the text would end the comment and leave the rest to be read as a block,
  // so it becomes a space. Parentheses and quotes can stay, because a Siemens comment runs from
  // the semicolon to the end of the line.
  EXPECT_EQ(pp.comentario("Peça (a)\n\"b\""), "; Peca (a) \"b\"");
  // Here a double quote would close the MSG string early, so the inner ones become single quotes.
  // The carriage return turns into the space before the closing quote.
  EXPECT_EQ(pp.mensagem("Olá \"x\"\r"), "MSG(\"Ola 'x' \")");
}

TEST(Mach3, RodapeSobeTambemEmLaser) {
  Mach3LinuxCNCPostProcessor pp;
  const auto l = programa(pp, maquina_de("MACH3", ProcessType::LASER), um_retangulo());
  // The lift is expected although a laser has no plunge to retract from.
  EXPECT_TRUE(tem(l, "G0 Z5"));
  EXPECT_TRUE(tem(l, "M5 (garante a saida desligada)"));
  EXPECT_EQ(l.back(), "M30 (fim do programa)");
  EXPECT_EQ(conta(l, "M5"), 1);
}

// Block numbers taken off, so that every dialect's lines read alike.
std::vector<std::string> sem_numeros(std::vector<std::string> linhas) {
  // The digit after the N keeps other lines that begin with N untouched. A number with no space
  // after it is left as it is: find gives npos, adding 1 wraps to 0, and nothing is erased.
  for (auto& l : linhas)
    if (l.size() > 1 && l[0] == 'N' && std::isdigit(static_cast<unsigned char>(l[1]))) l.erase(0, l.find(' ') + 1);
  return linhas;
}

// A name other than the first two yields the Mach3 post-processor, so a dialect added to the
// tables below needs its own branch here.
std::unique_ptr<BasePostProcessor> dialeto_com_compensacao(std::string_view nome) {
  if (nome == "FANUC") return std::make_unique<FanucPostProcessor>();
  if (nome == "SIEMENS_840D") return std::make_unique<SiemensPostProcessor>();
  return std::make_unique<Mach3LinuxCNCPostProcessor>();
}

// The compensation is switched on at the safe height, on a move along the closing edge into
// the contour's start, then the plunge; without a lead-out the cut goes on to the middle of
// the first edge, so the controller turns the closing corner too. Each dialect keeps its own
// words: Fanuc's two-digit register, Siemens without a D word.
TEST(CompensacaoDaMaquina, NaAproximacaoAntesDoMergulho) {
  struct Caso {
    const char* dialeto;
    // These lines must follow one another with nothing between them, block numbers aside. The last
    // cut goes to X60 because the first edge runs from 10 to 110 and its middle is (10 + 110) / 2.
    Linhas esperadas;
  };
  // The rectangle runs from (10, 60) to (110, 60) and closes coming up from (10, 10); without
  // a kerf the entry move is 5 mm long.
  const Caso casos[] = {
      {"MACH3",
       {"G0 X10 Y60", "G0 X10 Y55", "G41 D2 (compensacao)", "G0 X10 Y60", "G1 Z-3.5 F500", "F1500", "G1 X110 Y60",
        "G1 X110 Y10", "G1 X10 Y10", "G1 X10 Y60", "G1 X60 Y60", "G0 Z5", "G40", "G0 Z5", "G40"}},
      {"FANUC",
       {"G00 X10.000 Y60.000", "G00 X10.000 Y55.000", "G41 D02", "G00 X10.000 Y60.000", "G01 Z-3.500 F500.000",
        "F1500.000", "G01 X110.000 Y60.000", "G01 X110.000 Y10.000", "G01 X10.000 Y10.000", "G01 X10.000 Y60.000",
        "G01 X60.000 Y60.000", "G00 Z5.000", "G40", "G40", "M05"}},
      {"SIEMENS_840D",
       {"G0 X10 Y60", "G0 X10 Y55", "G41 ; compensacao de raio", "G0 X10 Y60", "G1 Z-3.5 F500", "F1500",
        "G1 X110 Y60", "G1 X110 Y10", "G1 X10 Y10", "G1 X10 Y60", "G1 X60 Y60", "G0 Z5", "G40", "G40", "M5"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.dialeto);
    auto pp = dialeto_com_compensacao(c.dialeto);
    // Register 2 is not the D01 that Fanuc writes without the parameter, so the expected D2 and
    // D02 show that the machine's value is used.
    const Machine m = maquina_de(c.dialeto, ProcessType::ROUTER_CNC, {{"registrador_kerf", std::int64_t{2}}});
    const auto l = sem_numeros(programa(*pp, m, um_retangulo(), KerfCompensationMode::MAQUINA));
    const auto inicio = posicao(l, c.esperadas[0]);
    // The two assertions keep the range taken below inside the program: the first line has to be
    // found, and enough lines have to follow it.
    ASSERT_GE(inicio, 0);
    ASSERT_LE(static_cast<std::size_t>(inicio) + c.esperadas.size(), l.size());
    EXPECT_EQ(Linhas(l.begin() + inicio, l.begin() + inicio + static_cast<std::ptrdiff_t>(c.esperadas.size())),
              c.esperadas);
    // The block just compared already holds one G41, so a total of one means that compensation is
    // not switched on a second time elsewhere.
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& x) { return x.rfind("G41", 0) == 0; }), 1);
  }
}

// An engraving is cut on its line: no compensation word, no entry move, no overlap.
TEST(CompensacaoDaMaquina, GravacaoNaoRecebeCompensacao) {
  // An engraving carries a depth of its own, 1.5 mm, which Mach3 repeats in the contour's comment
  // below.
  const auto gravacao = Part::retangular("Logo", 40, 20, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1.5});
  for (const char* dialeto : {"MACH3", "FANUC", "SIEMENS_840D"}) {
    SCOPED_TRACE(dialeto);
    auto pp = dialeto_com_compensacao(dialeto);
    const auto l = sem_numeros(programa(*pp, maquina_de(dialeto, ProcessType::ROUTER_CNC),
                                        layout(chapa(), {Placement(gravacao, 10, 10)}), KerfCompensationMode::MAQUINA));
    EXPECT_FALSE(std::any_of(l.begin(), l.end(), [](const std::string& x) { return x.rfind("G41", 0) == 0; }));
    // A bare G40 is still accepted; only one followed by a D word is refused.
    EXPECT_FALSE(std::any_of(l.begin(), l.end(), [](const std::string& x) { return x.rfind("G40 D", 0) == 0; }));
    // The four edges of the rectangle and nothing more: no overlap into the first edge.
    const std::string corte = std::string(dialeto) == "FANUC" ? "G01 X" : "G1 X";
    // The prefix includes the X so that the plunge, a G1 with only a Z, is not counted among the
    // edges.
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [&](const std::string& x) { return x.rfind(corte, 0) == 0; }), 4);
    if (std::string(dialeto) == "MACH3") {
      EXPECT_TRUE(tem(l, "(Logo #1 - marcacao 1.5 mm)"));
    }
  }
}

TEST(Familia, ProgramasIguaisDoMach3ComExtensoesProprias) {
  const Machine m = maquina_de("MACH3", ProcessType::ROUTER_CNC);
  Mach3LinuxCNCPostProcessor mach3;
  LinuxCNCPostProcessor linuxcnc;
  Mach4PostProcessor mach4;
  UCCNCPostProcessor uccnc;
  const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::NENHUMA});
  // Drops the one line that may differ, so that whole programs can be compared for equality. All
  // the dialects run on a machine registered as MACH3, with the same config.
  auto sem_rotulo = [&](BasePostProcessor& pp, const Machine& mm) {
    auto l = linhas_de(pp.generate(um_retangulo(), mm, &cfg));
    l.erase(l.begin());  // the first summary line names the dialect
    return l;
  };
  const auto base = sem_rotulo(mach3, m);
  EXPECT_EQ(sem_rotulo(linuxcnc, m), base);
  EXPECT_EQ(sem_rotulo(mach4, m), base);
  EXPECT_EQ(mach4.extensao, ".tap");
  // UCCNC equals Mach3 only when the machine has notes on its proprietary M-codes; otherwise it
  // adds a comment asking for them, as the last check shows. Mach3 is generated with the same
  // notes, so both sides start from one machine.
  Machine com_notas = m;
  com_notas.observacoes_mcodes_proprietarios = "M101 liga a mesa";
  EXPECT_EQ(sem_rotulo(uccnc, com_notas), sem_rotulo(mach3, com_notas));
  EXPECT_TRUE(termina_com(sem_rotulo(uccnc, m), "Cadastre-as em Observacoes de M-codes.)"));
}

TEST(Centroid, NumeraDeUmEmUmERodapeProprio) {
  CentroidPostProcessor pp;
  const auto l = programa(pp, maquina_de("CENTROID", ProcessType::ROUTER_CNC), um_retangulo());
  // Numbering starts on the very first line and goes up by one, where Fanuc starts at N10 after
  // two unnumbered lines.
  EXPECT_EQ(l[0].rfind("N1 (", 0), 0u);
  EXPECT_EQ(l[1].rfind("N2 (", 0), 0u);
  EXPECT_TRUE(termina_com(l, " G53 G0 Z0 (sobe no referencial da maquina)"));
  EXPECT_EQ(pp.extensao, ".cnc");
}

TEST(Generico, SoCodigosBasicosPerfuracaoNoPrimeiroPasseETresPasses) {
  GCodeGenericoPostProcessor pp;
  const auto laser = programa(pp, maquina_de("GCODE_GENERICO", ProcessType::LASER, {{"pierce_delay_s", 0.5}}),
                              layout(chapa(), {Placement(retangulo("A", 50, 50), 10, 10),
                                               Placement(retangulo("B", 50, 50), 100, 10)}),
                              KerfCompensationMode::MAQUINA);
  EXPECT_EQ(laser[0], "G21");
  EXPECT_EQ(laser[1], "G90");
  EXPECT_EQ(conta(laser, "G4 P0.5"), 2);
  EXPECT_EQ(conta(laser, "M5"), 3);  // each contour, then the footer
  // Machine compensation was asked for in the call above, yet this dialect must leave the word
  // out.
  EXPECT_FALSE(termina_com(laser, "G41"));
  EXPECT_EQ(laser.back(), "M2");

  // A depth of 3 mm in 3 passes gives steps of 1 mm, hence the plunges to Z-1, Z-2 and Z-3.
  const auto router = programa(pp, maquina_de("GCODE_GENERICO", ProcessType::ROUTER_CNC,
                                              {{"passes", std::int64_t{3}}, {"profundidade_corte_mm", 3.0}}),
                               um_retangulo());
  EXPECT_TRUE(tem(router, "G1 Z-1 F500"));
  EXPECT_TRUE(tem(router, "G1 Z-2 F500"));
  EXPECT_TRUE(tem(router, "G1 Z-3 F500"));
  EXPECT_EQ(conta(router, "G0 X10 Y60"), 3);  // the approach and two returns between passes
  EXPECT_EQ(conta(router, "G0 Z5"), 5);       // header, three retracts, footer
}

TEST(Gravacao, LaserRecusaComAsPecasNomeadas) {
  const auto tampa = Part::retangular("Tampa", 40, 20, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1.0});
  // An engraving and an ordinary part share the sheet, so the message must name Tampa alone and
  // not Base.
  const Layout l = layout(chapa(), {Placement(tampa, 10, 10), Placement(retangulo("Base", 50, 50), 200, 10)});
  Mach3LinuxCNCPostProcessor pp;
  try {
    pp.generate(l, maquina_de("MACH3", ProcessType::LASER));
    FAIL() << "gerou G-code de gravacao num laser";
  } catch (const PostProcessorError& e) {
    EXPECT_STREQ(e.what(),
                 "Laser corta num passe só e não tem cota de profundidade: não é possível gerar G-code de "
                 "desbaste/gravação para 'Tampa'. Tire essas peças do plano, ou exporte em DXF e faça o rebaixo "
                 "no CAM da máquina.");
  }
  // The same layout goes through on a router, which shows that the refusal comes from the process
  // and not from the part.
  EXPECT_NO_THROW(pp.generate(l, maquina_de("MACH3", ProcessType::ROUTER_CNC)));
}

TEST(Rampa, FracaoDeAvancoNaEntrada) {
  struct Caso {
    ValorParametro fracao;
    bool rampa;
  };
  // Only a fraction strictly between 0 and 1 makes a ramp. At 1 the entry is already at full feed,
  // and zero or text in place of a number is ignored without an error.
  const Caso casos[] = {{0.5, true}, {1.0, false}, {0.0, false}, {std::string("x"), false}};
  for (const auto& c : casos) {
    Mach3LinuxCNCPostProcessor pp;
    Machine m = maquina_de("MACH3", ProcessType::LASER,
                           {{"fracao_avanco_lead", c.fracao}, {"lead_in_mm", 5.0}});
    // Half of this feed is the F1500 expected on the entry.
    m.velocidade_corte_mm_min = 3000;
    const auto l = programa(pp, m, um_retangulo());
    EXPECT_EQ(tem(l, "F1500"), c.rampa);
    EXPECT_EQ(tem(l, "(entrada a 50% do avanco)"), c.rampa);
    EXPECT_EQ(tem(l, "(avanco de corte cheio)"), c.rampa);
    // The opening's own full-feed word is replaced, never doubled.
    EXPECT_EQ(conta(l, "F3000"), 1);
  }
}

// A dialect that cuts each contour at its own cut-chart feed, as the base does.
class DialetoDoAvancoDoContorno : public BasePostProcessor {
 public:
  Linhas cabecalho(const ToolPath&, const Machine&) const override { return {"G21 G90"}; }
  Linhas rodape(const ToolPath&, const Machine&) const override { return {"M2"}; }
  // Takes the feed from the base's avanco_do_perfil, which in the test below gives the contour's
  // 1000 and not the job's 3000. This makes the test class a plain reference for dialects that
  // follow the contour.
  Linhas iniciar_corte(const CutContour& c, const ToolPath& t, const Machine& m, std::optional<double>,
                       int) const override {
    return {"M3", "F" + n(avanco_do_perfil(c, t, m))};
  }
  Linhas finalizar_corte(const CutContour&, const ToolPath&, const Machine&, bool) const override { return {"M5"}; }
};

// The small contour's own chart row feeds 1000, the job's row 3000: the ramp starts at half
// the feed the dialect cuts the profile at and comes back to that same feed.
TEST(Rampa, VoltaAoAvancoQueODialetoUsaNoPerfil) {
  // Builds a cut-chart row for 3 mm steel that applies from the given contour area upwards.
  auto linha = [](double area, double avanco) {
    LinhaDeCorte::Campos c;
    c.material = "Aço";
    c.espessura_mm = 3.0;
    c.area_minima_mm2 = area;
    c.avanco_mm_min = avanco;
    return LinhaDeCorte(std::move(c));
  };
  struct Caso {
    const char* nome;
    std::function<std::unique_ptr<BasePostProcessor>()> criar;
    const char* entrada;
    const char* cheio;
    // Searched in lower case and without the comment signs, so one text serves most dialects.
    // Fanuc overrides it because its comments write pct for the percent sign, which opens and
    // closes its programs.
    const char* comentario = "entrada a 50% do avanco";
  };
  // The dialects fall into two groups: those that cut at the contour's own feed expect F500 and
  // F1000, and those that cut at the job's feed expect F1500 and F3000. The ramp has to follow
  // whichever one the dialect uses.
  const Caso casos[] = {
      {"MACH3", [] { return std::make_unique<Mach3LinuxCNCPostProcessor>(); }, "F1500", "F3000"},
      {"GCODE_GENERICO", [] { return std::make_unique<GCodeGenericoPostProcessor>(); }, "F1500", "F3000"},
      {"FANUC", [] { return std::make_unique<FanucPostProcessor>(); }, "F1500.000", "F3000.000",
       "entrada a 50pct do avanco"},
      {"SIEMENS_840D", [] { return std::make_unique<SiemensPostProcessor>(); }, "F1500", "F3000"},
      {"avanço do contorno", [] { return std::make_unique<DialetoDoAvancoDoContorno>(); }, "F500", "F1000"},
      {"GRBL", [] { return std::make_unique<GRBLPostProcessor>(); }, "F500", "F1000"},
      {"JTECH", [] { return std::make_unique<JTechPostProcessor>(); }, "F500", "F1000"},
      {"PLASMA_GENERICO", [] { return std::make_unique<PlasmaGenericPostProcessor>(); }, "F500", "F1000"},
      {"SMOOTHIEWARE", [] { return std::make_unique<SmoothiewarePostProcessor>(); }, "F1500", "F3000"},
      {"RRF", [] { return std::make_unique<RepRapFirmwarePostProcessor>(); }, "F1500", "F3000"},
      {"NCSTUDIO", [] { return std::make_unique<NcStudioPostProcessor>(); }, "F1500", "F3000"},
      {"FACA_GCODE", [] { return std::make_unique<FacaGCodePostProcessor>(); }, "F1500", "F3000"},
  };
  Machine m = maquina_de("MACH3", ProcessType::LASER, {{"fracao_avanco_lead", 0.5}, {"lead_in_mm", 5.0}});
  // Matches neither chart row, so a dialect that took the machine's speed instead of the chart
  // would miss its expected words.
  m.velocidade_corte_mm_min = 2000;
  const Layout l = layout(chapa(1000, 1000, "Aço"), {Placement(retangulo("P", 100, 50), 10, 10)});
  const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::NENHUMA});
  // The part covers 100 x 50 = 5000 mm2, below the 1e6 where the second row starts, so its own row
  // is the one that feeds 1000.
  const OpcoesToolpath opcoes{.tabela = TabelaDeCorte({linha(0, 1000), linha(1e6, 3000)}),
                              .qualidade = QualidadeDeCorte::MEDIA};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    auto pp = c.criar();
    std::vector<std::string> prog = linhas_de(pp->generate(l, m, &cfg, opcoes));
    // Block numbers aside, so the Fanuc program reads like the others.
    for (auto& bloco : prog)
      if (bloco.size() > 1 && bloco[0] == 'N') bloco.erase(0, bloco.find(' ') + 1);
    const std::string texto = juntar(prog, "\n");
    const auto e = posicao(prog, c.entrada);
    // Strictly above zero, not just found, because the line before the entry feed is read below.
    ASSERT_GT(e, 0) << texto;
    const auto k = static_cast<std::size_t>(e);
    EXPECT_NE(minusculas(prog[k + 1]).find(c.comentario), std::string::npos) << texto;
    EXPECT_NE(prog[k - 1], c.cheio) << texto;  // the opening's own feed word gave way
    // The full feed when the profile starts, and only there.
    const auto cheio = std::find(prog.begin() + e, prog.end(), c.cheio);
    // The search began at the entry feed, so this is the return to full feed after the ramp. It
    // must exist before the line after it is read.
    ASSERT_NE(cheio, prog.end()) << texto;
    EXPECT_NE(minusculas(*(cheio + 1)).find("avanco de corte cheio"), std::string::npos) << texto;
    EXPECT_EQ(std::count(prog.begin() + e, prog.end(), c.cheio), 1) << texto;
  }
}

}  // namespace
}  // namespace ravelin
