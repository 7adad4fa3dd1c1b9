#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "core/concatenar.h"
#include "exporters/gcode/formato.h"
#include "exporters/gcode/fanuc.h"
#include "exporters/gcode/generico.h"
#include "exporters/gcode/faca.h"
#include "exporters/gcode/grbl.h"
#include "exporters/gcode/reprap.h"
#include "exporters/gcode/siemens.h"
#include "gcode_fixture.h"

namespace ravelin {
namespace {

using teste::linhas_de;

struct CasoNumero {
  double valor;
  int casas;
  bool remover;
  const char* esperado;
};

TEST(NumeroGcode, TabelaDeCasos) {
  const CasoNumero casos[] = {
      {12.5, 3, true, "12.5"},       {1500, 3, true, "1500"},     {0.0004, 3, true, "0"},
      {-0.0004, 3, true, "0"},       {2.0, 3, true, "2"},         {1500, 3, false, "1500.000"},
      {-0.0004, 3, false, "0.000"},  {0.0005, 3, true, "0.001"}, {0.0625, 3, true, "0.062"}, {0.0875, 3, true, "0.087"},      {0.0015, 3, true, "0.002"},
      {2.675, 2, true, "2.67"},      {1e20, 3, true, "100000000000000000000"},
      {-12.34, 3, true, "-12.34"},   {0.1, 3, false, "0.100"},    {-0.0, 3, true, "0"},
      {1234.5, 0, true, "1234"},     {1235.5, 0, true, "1236"},   {100, 3, false, "100.000"},
      {1e-7, 4, true, "0"},          {-1e-7, 4, false, "0.0000"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(numero_gcode(c.valor, c.casas, c.remover), c.esperado) << c.valor << " casas " << c.casas;
}

TEST(AsciiSeguro, SubstituiDecompoeEDescartaOResto) {
  EXPECT_EQ(ascii_seguro("Peça — 45° · 2×3\u00A0mm – ok"), "Peca - 45 graus - 2x3 mm - ok");
  EXPECT_EQ(ascii_seguro("日本 ação"), " acao");
}

// Every number of a name reads in ASCII what it read before: a fraction stays apart from the
// whole number before it, its slash stays, and an exponent or index after a digit is marked.
TEST(AsciiSeguro, NumerosLemComoAntes) {
  const std::pair<const char*, const char*> casos[] = {
      {"Tubo 1½ pol", "Tubo 1 1/2 pol"},
      {"3⁄4", "3/4"},
      {"1¼ x 2¾", "1 1/4 x 2 3/4"},
      {"10²", "10^2"},
      {"Peça lateral — aço", "Peca lateral - aco"},
      {"½ pol e ⅜", "1/2 pol e 3/8"},
      {"2³² e 10⁻³ m", "2^32 e 10^-3 m"},
      {"10₂ e CO₂", "10_2 e CO2"},
      {"m² e x³", "m2 e x3"},
      {"−5 a 6∕8", "-5 a 6/8"},
  };
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(ascii_seguro(texto), esperado) << texto;
}

TEST(Comentario, ParentesesViramColchetesEControlesViramEspacos) {
  GCodeGenericoPostProcessor pp;
  EXPECT_EQ(pp.comentario("Peça (teste) — 45°"), "(Peca [teste] - 45 graus)");
  // A name read from a file must not close the comment and start a machine block.
  EXPECT_EQ(pp.comentario("A\nG0 Z-50\r\x7F" "fim"), "(A G0 Z-50  fim)");
  EXPECT_EQ(sem_controles(std::string("a\tb\0c", 5)), "a b c");
}

// Brackets that only the fold turns into "(" and ")" (full-width, small, parenthesised and
// superscript forms) never close the comment: the fold comes first in every comment form.
TEST(Comentario, ParentesesQueADecomposicaoCriaNaoFechamOComentario) {
  struct Caso {
    const char* texto;
    const char* base;
    const char* fanuc;
    const char* siemens_msg;
  };
  const Caso casos[] = {
      {"Tampa\uFF09M3 S9999 G1 X500 Y500 F100\uFF08", "(Tampa]M3 S9999 G1 X500 Y500 F100[)",
       "(TAMPA]M3 S9999 G1 X500 Y500 F100[)", "MSG(\"Tampa)M3 S9999 G1 X500 Y500 F100(\")"},
      {"Peça \u2474", "(Peca [1])", "(PECA [1])", "MSG(\"Peca (1)\")"},
      {"\uFE59a\uFE5A \u207Db\u207E \u208Dc\u208E", "([a] [b] [c])", "([A] [B] [C])", "MSG(\"(a) (b) (c)\")"},
      {"\uFF02aspas\uFF02", "(\"aspas\")", "(\"ASPAS\")", "MSG(\"'aspas'\")"},
  };
  GCodeGenericoPostProcessor generico;
  FanucPostProcessor fanuc;
  SiemensPostProcessor siemens;
  for (const auto& c : casos) {
    EXPECT_EQ(generico.comentario(c.texto), c.base) << c.texto;
    EXPECT_EQ(fanuc.comentario(c.texto), c.fanuc) << c.texto;
    EXPECT_EQ(siemens.mensagem(c.texto), c.siemens_msg) << c.texto;
  }
}

// One text with every byte a controller would obey, through each dialect's comment and
// message: printable ASCII only, nothing that ends the comment, and each controller's own
// command characters gone ("!", "~" and "?" for the GRBL family and the knife tables that
// run on it and for Smoothieware, "%" for a Fanuc tape).
TEST(Comentario, CadaDialetoDobraParaAsciiSemOQueOControladorObedece) {
  using namespace std::string_literals;
  const std::string hostil = "Peça — 50% OFF! ~ ? (a) \uFF08b\uFF09 ; \"c\"\r\nG0\0Z\u0085M7\u2028fim"s;
  struct Caso {
    const char* dialeto;
    std::function<std::string(std::string_view)> escrever;
    const char* esperado;
  };
  const GCodeGenericoPostProcessor generico;
  const FanucPostProcessor fanuc;
  const SiemensPostProcessor siemens;
  const GRBLPostProcessor grbl;
  const JTechPostProcessor jtech;
  const MarlinLaserPostProcessor marlin;
  const SmoothiewarePostProcessor smoothie;
  const FacaGCodePostProcessor faca;
  const Caso casos[] = {
      {"base", [&](auto t) { return generico.comentario(t); }, "(Peca - 50% OFF! ~ ? [a] [b] ; \"c\"  G0 Z M7 fim)"},
      {"FANUC", [&](auto t) { return fanuc.comentario(t); }, "(PECA - 50PCT OFF! ~ ? [A] [B] ; \"C\"  G0 Z M7 FIM)"},
      {"SIEMENS_840D", [&](auto t) { return siemens.comentario(t); }, "; Peca - 50% OFF! ~ ? (a) (b) ; \"c\"  G0 Z M7 fim"},
      {"SIEMENS_840D MSG", [&](auto t) { return siemens.mensagem(t); },
       "MSG(\"Peca - 50% OFF! ~ ? (a) (b) ; 'c'  G0 Z M7 fim\")"},
      {"GRBL", [&](auto t) { return grbl.comentario(t); }, "; Peca - 50% OFF      (a) (b) ; \"c\"  G0 Z M7 fim"},
      {"JTECH", [&](auto t) { return jtech.comentario(t); }, "; Peca - 50% OFF      (a) (b) ; \"c\"  G0 Z M7 fim"},
      {"MARLIN_LASER", [&](auto t) { return marlin.comentario(t); }, "; Peca - 50% OFF! ~ ? (a) (b) ; \"c\"  G0 Z M7 fim"},
      {"SMOOTHIEWARE", [&](auto t) { return smoothie.comentario(t); }, "; Peca - 50% OFF      (a) (b) ; \"c\"  G0 Z M7 fim"},
      {"FACA_GCODE", [&](auto t) { return faca.comentario(t); }, "; Peca - 50% OFF      (a) (b) ; \"c\"  G0 Z M7 fim"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.escrever(hostil), c.esperado) << c.dialeto;
}

TEST(TextoParaMaquina, RegrasDeCadaForma) {
  EXPECT_EQ(texto_para_maquina("a(b)c;d[e]"), "a(b)c;d[e]");
  EXPECT_EQ(texto_para_maquina("a(b)c;d[e]", {.colchetes = true}), "a[b]c;d[e]");
  // A form that is itself bracketed loses the brackets the parentheses became.
  EXPECT_EQ(texto_para_maquina("a(b)c;d[e]", {.colchetes = true, .delimitadores = "[];"}), "a b c d e ");
  EXPECT_EQ(texto_para_maquina("100% ？！～", {.comandos_de_tempo_real = true, .fim_de_fita = true}), "100PCT    ");
  EXPECT_EQ(texto_para_maquina("\xC3(\xFF)"), "()");
}

// A text that would open one of LinuxCNC's active comments (a message, a log or probe file,
// Python, an abort) is only read: a sign in front and the word's comma gone, after the fold and
// in any case. The same words inside a text, or starting a longer word, stay as they are.
TEST(TextoParaMaquina, ComentarioAtivoDesarmado) {
  const std::pair<const char*, const char*> casos[] = {
      {"ABORT,x", "_ABORT x"},
      {" abort,x", " _abort x"},
      {"\uFF21\uFF22\uFF2F\uFF32\uFF34\uFF0Cx", "_ABORT x"},
      {"\tLOG,x", " _LOG x"},
      {"LOGOPEN,saida.txt", "_LOGOPEN saida.txt"},
      {"LogAppend,b", "_LogAppend b"},
      {"LOGCLOSE", "_LOGCLOSE"},
      {"MSG,x", "_MSG x"},
      {"PRINT,#1", "_PRINT #1"},
      {"DEBUG,x", "_DEBUG x"},
      {"PROBEOPEN x", "_PROBEOPEN x"},
      {"probeclose", "_probeclose"},
      // The probe words open what follows them as a file, whatever it is.
      {"PROBEOPEN/home/cnc/router.hal", "_PROBEOPEN/home/cnc/router.hal"},
      {"probeclose/x", "_probeclose/x"},
      {"PROBEOPENx", "_PROBEOPENx"},
      {" ProbeClose.txt", " _ProbeClose.txt"},
      {"py,x", "_py x"},
      {"PYRUN,x", "_PYRUN x"},
      {"PYRELOADED", "_PYRELOADED"},
      {"Lateral, esquerda", "Lateral, esquerda"},
      {"Logo, azul", "Logo, azul"},
      {"Printer", "Printer"},
      {"LOGCLOSED", "LOGCLOSED"},
      {"Peca MSG,x", "Peca MSG,x"},
  };
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(texto_para_maquina(texto), esperado) << texto;
  // The sign in front is one the comment form lets stand.
  EXPECT_EQ(texto_para_maquina("MSG,x", {.delimitadores = "_"}), "-MSG x");
  EXPECT_EQ(texto_para_maquina("MSG,x", {.delimitadores = "_-."}), "xMSG x");
  // Commands typed by hand for a plotter are left as typed.
  EXPECT_EQ(texto_para_maquina("MSG,x", {.desarmar_comentario_ativo = false}), "MSG,x");
}

// A comment never makes its line longer than a controller reads, room for the block number
// kept: its text is cut and ends with three dots, or dashes where a dot delimits the comment.
TEST(Comentario, TextoLongoCortadoParaCaberNaLinha) {
  const std::string longo(10000, 'a');
  EXPECT_EQ(GCodeGenericoPostProcessor().comentario(longo), concatenar("(", std::string(195, 'a'), "...)"));
  EXPECT_EQ(MarlinLaserPostProcessor().comentario(longo), concatenar("; ", std::string(195, 'a'), "..."));
  FanucPostProcessor fanuc;
  EXPECT_EQ(fanuc.comentario(longo), concatenar("(", std::string(183, 'A'), "...)"));
  fanuc.inicio_numeracao = 1000000000;
  EXPECT_EQ(linhas_de(fanuc.montar({fanuc.comentario(longo)})).at(0).size(), 200u);
  EXPECT_EQ(SiemensPostProcessor().mensagem(longo), concatenar("MSG(\"", std::string(190, 'a'), "...\")"));
  EXPECT_EQ(texto_para_maquina("abcdef", {.delimitadores = ".", .largura = 5}), "ab---");
  EXPECT_EQ(texto_para_maquina("abcde", {.largura = 5}), "abcde");
}

TEST(Montar, NumeraMenosFitaEProgramaEDescartaVazias) {
  GCodeGenericoPostProcessor pp;
  pp.usar_numeracao = true;
  EXPECT_EQ(pp.montar({"%", "O0001", "(coment)", "", "G0 X1 Y1"}), "%\nO0001\nN10 (coment)\nN20 G0 X1 Y1\n");
  pp.usar_numeracao = false;
  EXPECT_EQ(pp.montar({"G21", "", "M2"}), "G21\nM2\n");
}

}  // namespace
}  // namespace ravelin
