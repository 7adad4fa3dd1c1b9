// Names typed in a form or read from a file, holding every byte a controller obeys, written
// by every dialect under every process it declares and by the plotter writers: the files
// hold printable ASCII and line ends only, and no name ends its comment or begins a line.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <regex>
#include <string>
#include <variant>

#include "core/cut_chart.h"
#include "core/texto.h"
#include "exporters/exporter_registry.h"
#include "exporters/exporters.h"
#include "exporters/gcode/gcode.h"
#include "exporters/gcode/registro.h"
#include "gcode_fixture.h"

namespace ravelin {
namespace {

using namespace teste;
using namespace std::string_literals;

// Accents, the dash of the contour titles, Fanuc's tape mark, GRBL's real-time commands, both
// comment forms and their full-width look-alikes, and a block after every kind of line end.
const std::string HOSTIL =
    "Área lá ção — 50% OFF! ~ ? a) G0 Z-99 (b \uFF08c\uFF09 ; d\rM3 S9999\nG1 X777\0M7\u0085G0 Z-98\u2028M8 fim"s;
// What follows each line end above: none of it may begin a line of a program.
const char* const INJETADOS[] = {"M3 S9999", "G1 X777", "M7", "G0 Z-98", "M8 fim"};
// Words that only the name holds: outside a comment they would be run.
const std::regex PALAVRAS_DO_NOME(R"(Z-99|S9999|X777|Z-98|M8 fim)");

const char* const FAMILIA_GRBL[] = {"GRBL", "GRBL_HAL", "FLUIDNC", "GRBL_ESP32", "JTECH"};

// Every field a template line can hold, in parenthesised lines and in a ";" line.
const std::string PERFIL = R"toml(
[cabecalho]
linhas = ["(Projeto {projeto})", "(Material {material})", "(Maquina {maquina})", "; Ferramenta {ferramenta_nome}"]
[corte]
iniciar = ["({peca})", "(Peca {peca} {tipo_contorno})", "(Corte {condicao_corte} {metodo_perfuracao})", "M3 S{potencia}",
           "F{avanco}"]
finalizar = ["M5"]
)toml";

Layout chapa_hostil(const std::string& nome = HOSTIL) {
  return layout(chapa(600, 400, nome, 3.0),
                {Placement(com_furo(nome, 100, 80, 30, 20, 40, 40), 20, 20), Placement(retangulo(nome, 80, 60), 200, 20)});
}

OpcoesToolpath opcoes(ProcessType tipo, const std::string& nome = HOSTIL) {
  OpcoesToolpath o{.nome_projeto = nome,
                   .tabela = TabelaDeCorte({LinhaDeCorte({.material = nome,
                                                          .espessura_mm = 3.0,
                                                          .condicao_corte = nome,
                                                          .metodo_perfuracao = nome,
                                                          .observacao = nome})}),
                   .qualidade = QualidadeDeCorte::MEDIA};
  if (tipo == ProcessType::ROUTER_CNC) {
    MachiningConfigCampos u;
    u.tool = Tool(ToolCampos{.nome = nome, .diametro_mm = 6.0});
    o.usinagem = MachiningConfig(u);
  }
  return o;
}

Machine maquina_hostil(const std::string& dialeto, ProcessType tipo, const std::string& nome = HOSTIL) {
  Machine m = maquina_de(dialeto, tipo,
                         {{"template_toml", PERFIL}, {"metodo_perfuracao", nome}, {"dmpl_preambulo", HOSTIL}});
  m.nome = nome;
  m.observacoes_mcodes_proprietarios = nome;
  return m;
}

// The bytes a controller reads as text: line ends and printable ASCII (and GP-GL's ETX).
void so_ascii_imprimivel(const std::string& programa, bool etx) {
  for (char c : programa) {
    const auto b = static_cast<unsigned char>(c);
    ASSERT_TRUE(b == 0x0A || b == 0x0D || (b >= 0x20 && b <= 0x7E) || (etx && b == 0x03))
        << "byte " << static_cast<int>(b) << " em\n" << programa;
  }
}

void nenhuma_linha_do_nome(const std::string& programa) {
  static const std::regex numero(R"(^N\d+ )"), parenteses(R"(\([^)]*\))"), ponto_e_virgula(";.*");
  for (std::string linha : linhas_de(programa)) {
    linha = std::regex_replace(linha, numero, "");
    for (const char* injetado : INJETADOS) EXPECT_NE(linha.rfind(injetado, 0), 0u) << linha;
    const std::string palavras = std::regex_replace(std::regex_replace(linha, parenteses, ""), ponto_e_virgula, "");
    EXPECT_FALSE(std::regex_search(palavras, PALAVRAS_DO_NOME)) << linha;
  }
}

using NomesHostis = SoDialetosEmbutidos;

TEST_F(NomesHostis, TodoDialetoEmTodoProcessoEscreveSoAsciiImprimivel) {
  int programas = 0;
  for (const ClasseDePostProcessor& classe : dialetos_registrados())
    for (ProcessType tipo : classe.processos) {
      SCOPED_TRACE(classe.dialeto + " " + std::string(valor(tipo)));
      const Machine m = maquina_hostil(classe.dialeto, tipo);
      const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA});
      const std::string programa = classe.criar()->generate(chapa_hostil(), m, &cfg, opcoes(tipo));
      ++programas;
      so_ascii_imprimivel(programa, false);
      nenhuma_linha_do_nome(programa);
      if (std::find(std::begin(FAMILIA_GRBL), std::end(FAMILIA_GRBL), classe.dialeto) != std::end(FAMILIA_GRBL)) {
        EXPECT_EQ(programa.find_first_of("!~?"), std::string::npos) << programa;
      }
      if (classe.dialeto == "FANUC") {
        // The tape marks alone hold "%": the first line and the last.
        const auto linhas = linhas_de(programa);
        EXPECT_EQ(std::count(programa.begin(), programa.end(), '%'), 2) << programa;
        EXPECT_EQ(linhas.front(), "%");
        EXPECT_EQ(linhas.back(), "%");
      }
    }
  EXPECT_GE(programas, 50);
}

// Names a controller would run as an order of a comment, and a name no line can hold, written
// by every dialect under every process it declares: no comment begins with such an order, in
// parentheses or after ";", and no line, block number included, passes 200 characters.
class NomesDeComentarioAtivo : public NomesHostis, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(NomesDeComentarioAtivo, NenhumComentarioDaOrdemENenhumaLinhaLonga) {
  const std::string& nome = NOMES_DE_COMENTARIO_ATIVO().at(GetParam());
  static const std::regex comentario(R"(\(([^)]*)\)|;(.*)$)");
  static const std::regex ordem(
      R"(^\s*((MSG|DEBUG|PRINT|LOG|LOGOPEN|LOGAPPEND|LOGCLOSE|ABORT|PY|PYRUN)([, ]|$)|PROBEOPEN|PROBECLOSE|PYRELOAD))",
      std::regex::icase);
  for (const ClasseDePostProcessor& classe : dialetos_registrados())
    for (ProcessType tipo : classe.processos) {
      SCOPED_TRACE(classe.dialeto + " " + std::string(valor(tipo)));
      const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA});
      const std::string programa = classe.criar()->generate(chapa_hostil(nome), maquina_hostil(classe.dialeto, tipo, nome),
                                                            &cfg, opcoes(tipo, nome));
      so_ascii_imprimivel(programa, false);
      for (const std::string& linha : linhas_de(programa)) {
        EXPECT_LE(linha.size(), 200u) << linha;
        // The Siemens program's name, made of the project's letters and digits: a Siemens
        // control takes no order from a comment.
        if (classe.dialeto == "SIEMENS_840D" && std::regex_match(linha, std::regex(R"(; \w+\.MPF)"))) continue;
        for (auto it = std::sregex_iterator(linha.begin(), linha.end(), comentario); it != std::sregex_iterator(); ++it)
          EXPECT_FALSE(std::regex_search((*it)[(*it)[1].matched ? 1 : 2].str(), ordem)) << linha;
      }
      // A long name is cut where it stands, and says so.
      if (nome.size() > 200) {
        EXPECT_NE(minusculas(programa).find("xxx..."), std::string::npos) << programa.substr(0, 2000);
      }
    }
}

INSTANTIATE_TEST_SUITE_P(Nomes, NomesDeComentarioAtivo,
                         ::testing::Range(std::size_t{0}, NOMES_DE_COMENTARIO_ATIVO().size()));

// A part name longer than any line, on two instances: every dialect cuts the name and keeps
// what tells the instances apart, so each title ends with its instance and role.
TEST_F(NomesHostis, TituloLongoCortaONomeEGuardaInstanciaEPapel) {
  const std::string nome = "Peça " + std::string(245, 'x');
  const PartPtr peca = retangulo(nome, 100, 50);
  const Layout duas = layout(chapa(), {Placement(peca, 10, 10, 0, 0), Placement(peca, 200, 10, 0, 1)});
  for (const ClasseDePostProcessor& classe : dialetos_registrados())
    for (ProcessType tipo : classe.processos) {
      SCOPED_TRACE(classe.dialeto + " " + std::string(valor(tipo)));
      const Machine m = maquina_de(classe.dialeto, tipo, {{"template_toml", std::string("[rodape]\nlinhas = ['M30']")}});
      const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::NENHUMA});
      const auto linhas = linhas_de(classe.criar()->generate(duas, m, &cfg, opcoes(tipo, "Obra")));
      for (const char* instancia : {"1", "2"}) {
        const std::regex titulo("peca x+\\.\\.\\. #" + std::string(instancia) + " - externo\\)?$");
        const auto achados = std::count_if(linhas.begin(), linhas.end(), [&](const std::string& l) {
          return l.size() <= 200 && l.size() >= 190 && std::regex_search(minusculas(l), titulo);
        });
        EXPECT_EQ(achados, 1) << instancia << "\n" << juntar(linhas, "\n").substr(0, 3000);
      }
    }
}

// The plotters write no name; the DMPL preamble typed by hand is the one text they take, and
// its lines are commands by design.
TEST_F(NomesHostis, PlotterEscreveSoAsciiImprimivel) {
  registrar_exportadores();
  for (const char* formato : {"hpgl", "gpgl", "dmpl"}) {
    SCOPED_TRACE(formato);
    ExportContext contexto;
    contexto.machine = std::make_shared<Machine>(maquina_hostil("", ProcessType::KNIFE));
    contexto.nome_projeto = HOSTIL;
    const auto arquivos = get_exporter(formato)->gerar({chapa_hostil()}, contexto);
    ASSERT_EQ(arquivos.size(), 1u);
    const std::string programa = std::get<std::string>(arquivos[0].second);
    so_ascii_imprimivel(programa, std::string(formato) == "gpgl");
  }
}

}  // namespace
}  // namespace ravelin
