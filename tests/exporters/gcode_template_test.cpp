// The template dialect: where its machine profile comes from, what the profile sets, the
// fields each line may name and every message a faulty profile gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <unistd.h>

#include "../core/recusa.h"
#include "core/assets.h"
#include "core/exceptions.h"
#include "core/texto.h"
#include "exporters/exporters.h"
#include "exporters/gcode/nc_template.h"
#include "gcode_fixture.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using namespace teste;

// Spelled out in alphabetical order, as the refusal prints it. The cases that compare the whole
// message depend on it, so a field added to or dropped from the job's set must be changed here
// too. Coordinates and the part name are absent on purpose: {x} and {peca} in a header or footer
// are expected to be unknown.
const std::string CAMPOS_DO_JOB =
    "altura_chapa, avanco, avanco_mergulho, chapa, espessura, ferramenta, ferramenta_nome, indice_passe, kerf, "
    "largura_chapa, maquina, material, pierce_delay, potencia, projeto, rpm, z_corte, z_seguranca";

// Gives each test a scratch folder with its own empty profile library. The helpers build on one
// another: linhas and recusa both go through gerar, one to read the program made and the other to
// read the reason none was made.
class Modelo : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run in parallel processes out of
    // one another's folders.
    pasta = fs::temp_directory_path() / ("ravelin_modelo_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run skips TearDown, and process ids are reused, so leftovers may sit under the same
    // name. A stale .toml would change the library listings the tests compare.
    fs::remove_all(pasta);
    fs::create_directories(pasta / "embutidos");
  }
  void TearDown() override { fs::remove_all(pasta); }

  // Binary mode puts the bytes on disk as given, which the Latin-1 case relies on. The stream is a
  // temporary, so it is flushed and closed at the end of the statement, before the profile is read
  // back.
  void escrever(const fs::path& p, const std::string& texto) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << texto;
  }

  // The program of the machine on a one-rectangle sheet, the built-ins read from our folder.
  std::string gerar(const Parametros& p, ProcessType tipo = ProcessType::LASER, const Layout& l = um_retangulo(),
                    std::string projeto = "") {
    // A new post-processor for each call, so that nothing a profile sets can carry over to the
    // next case of a table.
    NCTemplatePostProcessor pp;
    // Must be set before generate, which looks bare profile names up here. Without it the tests
    // would see the installed profiles instead of the ones they write.
    pp.pasta_perfis = pasta / "embutidos";
    // No kerf and no compensation leave the contour at its nominal place, so a 100 x 50 part at
    // (10, 10) starts at X10 Y60 and cuts to X110 Y60, the numbers the tests compare.
    const NestingConfig cfg({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::NENHUMA});
    return pp.generate(l, maquina_de("NC_TEMPLATE", tipo, p), &cfg, {.nome_projeto = std::move(projeto)});
  }
  // Does not catch anything: a profile that is refused by mistake fails the test with the
  // exception's own message.
  std::vector<std::string> linhas(const std::string& toml, ProcessType tipo = ProcessType::LASER,
                                  const Layout& l = um_retangulo()) {
    return linhas_de(gerar({{"template_toml", toml}}, tipo, l));
  }
  // The message of the refusal, or "" when the program was made.
  std::string recusa(const Parametros& p, ProcessType tipo = ProcessType::LASER) {
    // Only PostProcessorError counts as a refusal of the profile. An exception outside that type
    // escapes and fails the test, so the helper checks the kind of error as well as its text.
    try {
      gerar(p, tipo);
    } catch (const PostProcessorError& e) {
      return e.what();
    }
    return "";
  }
  // Shorthand for the tables below, whose cases are mostly pasted profiles: the text goes in as
  // template_toml and the other overload does the work.
  std::string recusa(const std::string& toml, ProcessType tipo = ProcessType::LASER) {
    return recusa(Parametros{{"template_toml", toml}}, tipo);
  }

  // Root of everything a test writes; set in SetUp and removed whole in TearDown.
  fs::path pasta;
};

// The file named here does not exist, so any attempt to open it would throw and fail the test.
// Getting M30 as the last line shows that the pasted text alone was used.
TEST_F(Modelo, PerfilColadoVenceOArquivoQueNemEhLido) {
  const auto l = linhas_de(gerar({{"template_toml", std::string("[rodape]\nlinhas = ['M30']")},
                                  {"arquivo_template", (pasta / "nao_existe.toml").string()}}));
  EXPECT_EQ(l.back(), "M30");
}

TEST_F(Modelo, SemPerfilListaOsDaBiblioteca) {
  const std::string inicio =
      "O dialeto NC_TEMPLATE precisa de um arquivo de máquina. Informe 'arquivo_template' (nome de um perfil da "
      "biblioteca ou caminho de um .toml) ou cole a definição em 'template_toml' nos parâmetros da máquina. Perfis "
      "da biblioteca: ";
  // A pasted text of blanks alone counts as no profile, and a library without profiles is listed
  // as "nenhum" rather than as an empty list.
  EXPECT_EQ(recusa(Parametros{{"template_toml", std::string("  ")}}), inicio + "nenhum.");
  // b is written before a so that "a, b" shows sorting and not creation order. The .txt must stay
  // out of the list, and the empty .toml files must be in it, since listing goes by name and not
  // by content.
  escrever(pasta / "embutidos" / "b.toml", "");
  escrever(pasta / "embutidos" / "a.toml", "");
  escrever(pasta / "embutidos" / "leia-me.txt", "");
  EXPECT_EQ(recusa(Parametros{}), inicio + "a, b.");
  EXPECT_EQ(perfis_embutidos(pasta / "embutidos"), (std::vector<std::string>{"a", "b"}));
  // A missing library folder gives an empty list instead of an exception, so the user still gets
  // the message about the missing profile.
  EXPECT_TRUE(perfis_embutidos(pasta / "nao_existe").empty());
}

// Each profile ends its program with a different comment, so the last line tells which file was
// read. Two of them are called b.toml, one in the library and one outside it, to separate lookup
// by name from lookup by path.
TEST_F(Modelo, NomeSimplesSoNaBibliotecaECaminhoComoEle) {
  escrever(pasta / "embutidos" / "b.toml", "[rodape]\nlinhas = ['(embutido)']");
  escrever(pasta / "embutidos" / "grbl.toml", "[rodape]\nlinhas = ['(grbl)']");
  escrever(pasta / "abs" / "b.toml", "[rodape]\nlinhas = ['(absoluto)']");
  struct Caso {
    std::string referencia;
    std::string ultima;
  };
  // A bare name works with or without .toml and with blanks around it; the absolute path goes past
  // the library's own b.toml to the other one.
  const Caso lidos[] = {{"b", "(embutido)"},
                        {"grbl.toml", "(grbl)"},
                        {" grbl ", "(grbl)"},
                        {(pasta / "abs" / "b.toml").string(), "(absoluto)"}};
  for (const auto& c : lidos)
    EXPECT_EQ(linhas_de(gerar({{"arquivo_template", c.referencia}})).back(), c.ultima) << c.referencia;

  // With a folder in it the name is a path, here relative to the working folder; a bare name
  // never reaches the working folder.
  const std::string faltam[] = {"outra/pasta/b.toml", "outra\\b.toml", ".."};
  // rfind with position 0 is a "starts with" test. The system's reason after the colon differs
  // between these references, so it is left out of the comparison.
  for (const auto& r : faltam)
    EXPECT_EQ(recusa(Parametros{{"arquivo_template", r}}).rfind("Não foi possível ler o arquivo de máquina '" + r + "': ", 0),
              0u)
        << recusa(Parametros{{"arquivo_template", r}});
  // For a bare name the message shows the full path that was tried, with .toml added, so the user
  // can see where the library is.
  EXPECT_EQ(recusa(Parametros{{"arquivo_template", std::string("c")}}),
            "Não foi possível ler o arquivo de máquina '" + (pasta / "embutidos" / "c.toml").string() +
                "': No such file or directory");
}

TEST_F(Modelo, ArquivoIlegivelOuComErroDeSintaxe) {
  escrever(pasta / "ruim.toml", "[dialeto\nnome = 1");
  // The byte 0xE7 is a c with cedilla in Latin-1, but in UTF-8 it opens a three-byte sequence. The
  // quote after it cannot continue that sequence, so the text is not valid UTF-8.
  escrever(pasta / "latin1.toml", "[rodape]\nlinhas = ['\xe7']");
  // A folder that carries a profile's name: it exists, so a test for existence alone would let it
  // through, and it needs a message of its own.
  fs::create_directories(pasta / "pasta.toml");
  struct Caso {
    Parametros p;
    std::string inicio;
  };
  // A syntax error names its source, which is the path for a file and a fixed label for pasted
  // text. Only the start is compared because the parser's own detail follows it.
  const Caso casos[] = {
      {{{"arquivo_template", (pasta / "ruim.toml").string()}},
       "Erro de sintaxe no arquivo de máquina (" + (pasta / "ruim.toml").string() + "): "},
      {{{"template_toml", std::string("a = ")}}, "Erro de sintaxe no arquivo de máquina (template_toml (colado no cadastro)): "},
      {{{"arquivo_template", (pasta / "latin1.toml").string()}},
       "Não foi possível ler o arquivo de máquina '" + (pasta / "latin1.toml").string() + "': o texto não está em UTF-8"},
      {{{"arquivo_template", (pasta / "pasta.toml").string()}},
       "Não foi possível ler o arquivo de máquina '" + (pasta / "pasta.toml").string() + "': é uma pasta"},
  };
  for (const auto& c : casos) EXPECT_EQ(recusa(c.p).rfind(c.inicio, 0), 0u) << recusa(c.p);
}

TEST_F(Modelo, CamposDesconhecidosELinhasInvalidas) {
  struct Caso {
    std::string toml;
    std::string mensagem;  // whole, or its start when it ends in "..."
  };
  // Two endings for two kinds of fault: an unknown field lists the names that may be used, while a
  // malformed line reminds the user to double literal braces.
  const std::string lista = ". Campos disponíveis: " + CAMPOS_DO_JOB + ".";
  const std::string chaves = ". Chaves literais precisam ser escritas como {{ e }}.";
  // The fields allowed depend on the list: {x} is unknown in cabecalho but accepted in
  // formato.rapido, and {peca} is the reverse of that for movements, being a field of
  // corte.iniciar. Values reach the template already as text, so 'f' and '+' are refused even for
  // a number such as avanco. The last cases check the type and range of single settings, such as
  // 400 decimal places against a limit of 12.
  const Caso casos[] = {
      {"[cabecalho]\nlinhas = ['M3 S{potencia_laser}']",
       "Campo 'potencia_laser' desconhecido em 'cabecalho.linhas': \"M3 S{potencia_laser}\"" + lista},
      {"[cabecalho]\nlinhas = ['G0 X{x}']", "Campo 'x' desconhecido em 'cabecalho.linhas': \"G0 X{x}\"" + lista},
      {"[rodape]\nlinhas = ['M5 ({peca})']", "Campo 'peca' desconhecido em 'rodape.linhas': \"M5 ({peca})\"" + lista},
      {"[cabecalho]\nlinhas = ['G1 {']",
       "Linha inválida em 'cabecalho.linhas': \"G1 {\" ('{' sem '}' correspondente)" + chaves},
      {"[cabecalho]\nlinhas = ['F{avanco:.1f}']",
       "Linha inválida em 'cabecalho.linhas': \"F{avanco:.1f}\" (código de formato 'f' não se aplica a texto)" + chaves},
      {"[cabecalho]\nlinhas = ['G1 }']", "Linha inválida em 'cabecalho.linhas': \"G1 }\" ('}' sem '{' correspondente)" + chaves},
      {"[cabecalho]\nlinhas = ['F{}']", "Linha inválida em 'cabecalho.linhas': \"F{}\" (campo sem nome)" + chaves},
      {"[cabecalho]\nlinhas = ['F{0}']",
       "Linha inválida em 'cabecalho.linhas': \"F{0}\" (campo por posição não é aceito; use o nome do campo)" + chaves},
      {"[cabecalho]\nlinhas = ['F{avanco!r}']",
       "Linha inválida em 'cabecalho.linhas': \"F{avanco!r}\" (conversão com '!' não é aceita)" + chaves},
      {"[cabecalho]\nlinhas = ['F{avanco[0]}']",
       "Linha inválida em 'cabecalho.linhas': \"F{avanco[0]}\" (acesso a atributo ou índice não é aceito)" + chaves},
      {"[cabecalho]\nlinhas = ['F{avanco:{largura}}']",
       "Linha inválida em 'cabecalho.linhas': \"F{avanco:{largura}}\" (campo dentro de campo não é aceito)" + chaves},
      {"[cabecalho]\nlinhas = ['F{avanco:+}']",
       "Linha inválida em 'cabecalho.linhas': \"F{avanco:+}\" (sinal não se aplica a texto)" + chaves},
      {"[formato]\nrapido = 'G0 X{x} Y{y} {peca}'",
       "Campo 'peca' desconhecido em 'formato.rapido': \"G0 X{x} Y{y} {peca}\". Campos disponíveis: ..."},
      {"[corte]\niniciar = ['M3 {x}']", "Campo 'x' desconhecido em 'corte.iniciar': \"M3 {x}\". Campos disponíveis: ..."},
      {"[corte]\niniciar_primeiro = ['M3 {x}']\niniciar = ['M3']",
       "Campo 'x' desconhecido em 'corte.iniciar_primeiro': ..."},
      {"[corte]\nfinalizar = ['M5 {z}']", "Campo 'z' desconhecido em 'corte.finalizar': ..."},
      {"[cabecalho]\nlinhas = 5", "'cabecalho.linhas' no arquivo de máquina deve ser uma lista de linhas."},
      {"[cabecalho]\nlinhas = [['M3']]", "'cabecalho.linhas' no arquivo de máquina deve ser uma lista de linhas."},
      {"dialeto = 'GRBL'", "'dialeto' no arquivo de máquina deve ser uma tabela."},
      {"[dialeto]\ncasas_decimais = '3'", "'dialeto.casas_decimais' no arquivo de máquina deve ser um número inteiro de 0 a 12."},
      {"[dialeto]\ncasas_decimais = 400", "'dialeto.casas_decimais' no arquivo de máquina deve ser um número inteiro de 0 a 12."},
      {"[dialeto]\nusa_numeracao = 1", "'dialeto.usa_numeracao' no arquivo de máquina deve ser true ou false."},
      {"[formato]\ncorte = 1", "'formato.corte' no arquivo de máquina deve ser um texto."},
      {"[dialeto]\nextensao = '/../../etc/x'",
       "'dialeto.extensao' no arquivo de máquina não serve como extensão de arquivo: '/../../etc/x'. Use letras e "
       "números, como \".nc\"."},
  };
  for (const auto& c : casos) {
    const std::string obtida = recusa(c.toml);
    // A final "..." marks a message checked by its start only, used where the field list differs
    // from the job's. The size test comes first because size() - 3 is unsigned and would wrap
    // round on the empty or very short text.
    if (c.mensagem.size() > 3 && c.mensagem.compare(c.mensagem.size() - 3, 3, "...") == 0)
      EXPECT_EQ(obtida.rfind(c.mensagem.substr(0, c.mensagem.size() - 3), 0), 0u) << obtida;
    else
      EXPECT_EQ(obtida, c.mensagem);
  }
}

// A profile travels inside project files: any text it writes into the program is printable
// ASCII on one line, and a fill character too.
TEST_F(Modelo, PerfilComBytesQueOControladorObedeceERecusado) {
  struct Caso {
    std::string toml;
    std::string mensagem;
  };
  const std::string lista = "quebra de linha dentro da linha: use uma lista, uma linha por elemento";
  // Doubled backslashes reach the TOML parser as escapes, so the control character appears only
  // after parsing. The message writes it back as an escape, which keeps the refusal itself on one
  // line. The multi-line string's message begins at M3 because TOML drops a newline right after
  // the opening quotes. Inside a field the wording changes: there even U+2500 is refused, as a
  // fill must be printable ASCII.
  const Caso casos[] = {
      {"[cabecalho]\nlinhas = \"\"\"\nM3 S{potencia}\nG0 Z-99\"\"\"",
       "Linha inválida em 'cabecalho.linhas': \"M3 S{potencia}\\nG0 Z-99\" (" + lista + ")."},
      {"[corte]\niniciar = [\"M3\", \"M4\\rG0 Z-99\"]",
       "Linha inválida em 'corte.iniciar': \"M4\\rG0 Z-99\" (" + lista + ")."},
      {"[rodape]\nlinhas = [\"M5\\u2028G0 Z-99\"]",
       "Linha inválida em 'rodape.linhas': \"M5\\u2028G0 Z-99\" (" + lista + ")."},
      {"[rodape]\nlinhas = [\"M5\\u0000M3\"]",
       "Linha inválida em 'rodape.linhas': \"M5\\u0000M3\" (caractere de controle U+0000 não é aceito)."},
      {"[cabecalho]\nlinhas = [\"F{avanco:\\n>8}\"]",
       "Linha inválida em 'cabecalho.linhas': \"F{avanco:\\n>8}\" (caractere U+000A no campo: preenchimento e formato "
       "só aceitam ASCII imprimível)."},
      {"[cabecalho]\nlinhas = [\"F{avanco:\\u0000>8}\"]",
       "Linha inválida em 'cabecalho.linhas': \"F{avanco:\\u0000>8}\" (caractere U+0000 no campo: preenchimento e "
       "formato só aceitam ASCII imprimível)."},
      {"[cabecalho]\nlinhas = [\"F{avanco:\u2500>8}\"]",
       "Linha inválida em 'cabecalho.linhas': \"F{avanco:\u2500>8}\" (caractere U+2500 no campo: preenchimento e "
       "formato só aceitam ASCII imprimível)."},
      {"[dialeto]\ncomentario = \"{texto}\\nG0 Z-99\"",
       "Linha inválida em 'dialeto.comentario': \"{texto}\\nG0 Z-99\" (quebra de linha não é aceita: o texto precisa "
       "caber numa linha)."},
      {"[dialeto]\ncomentario = \"({texto})\\u0085\"",
       "Linha inválida em 'dialeto.comentario': \"({texto})\\u0085\" (quebra de linha não é aceita: o texto precisa "
       "caber numa linha)."},
      {"[formato]\nrapido = \"G0 X{x} Y{y}\\u007fM3\"",
       "Linha inválida em 'formato.rapido': \"G0 X{x} Y{y}\\u007FM3\" (caractere de controle U+007F não é aceito)."},
  };
  for (const auto& c : casos) EXPECT_EQ(recusa(c.toml), c.mensagem) << c.toml;
  // The counterpart of the table: an ordinary footer passes, so the refusals above do not come
  // from a check that rejects everything.
  EXPECT_EQ(recusa(std::string("[rodape]\nlinhas = [\"M30\"]")), "");
  // An accent in the profile's own text is folded, as in comments; doubled braces are literal
  // text, not a field, so what stands between them is text too.
  const auto l = linhas("[rodape]\nlinhas = [\"M98 P{{\\u00e9}} (fim \\u2014 a\\u00e7o)\"]");
  // The doubled braces come out single, and the accented letter between them is folded to e like
  // any other text.
  EXPECT_TRUE(tem(l, "M98 P{e} (fim - aco)")) << juntar(l, "\n");
  // Folding puts a blank before the fraction when a digit comes before it: without it 1½ would
  // read 11/2. The raised 2 gets a caret for the same reason, so that 10² does not become 102.
  const auto numero = linhas("[rodape]\nlinhas = [\"(Tubo 1\\u00bd pol e 10\\u00b2)\"]");
  EXPECT_TRUE(tem(numero, "(Tubo 1 1/2 pol e 10^2)")) << juntar(numero, "\n");
  // G-code reads a tab as a blank, and it is written as one, in a field's format too.
  const auto t = linhas(
      "[cabecalho]\nlinhas = [\"G21\\t(mm)\", \"({projeto:\\t>9})\"]\n[formato]\ncorte = \"G1\\tX{x} Y{y}\"");
  EXPECT_TRUE(tem(t, "G21 (mm)")) << juntar(t, "\n");
  // "sem nome" stands in for the empty project name and has 8 characters, so a width of 9 adds one
  // fill character: the tab, written as a blank.
  EXPECT_TRUE(tem(t, "( sem nome)")) << juntar(t, "\n");
  EXPECT_TRUE(tem(t, "G1 X110 Y60")) << juntar(t, "\n");
  // Called directly because a profile with this fill is refused before any field is formatted. The
  // function keeps the rule by itself and throws invalid_argument, not the profile's error type.
  try {
    aplicar_formato("1.5", "\n>5");
    FAIL() << "aceitou o preenchimento LF";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "caractere de preenchimento U+000A fora do ASCII imprimível");
  }
  // Width 5 less the 3 characters of "1.5" leaves two fill characters, placed on the left by '>'.
  EXPECT_EQ(aplicar_formato("1.5", "*>5"), "**1.5");
}

// A comment form that would write anything but a comment (one that does not begin with "("
// or ";", or that goes on after its comment ends), and a fill character that would end or open
// a comment, are refused with the line; a form whose text is delimited, or a blank one that
// writes no comment at all, is taken.
TEST_F(Modelo, FormaDoComentarioEPreenchimentoQueSoltamOTextoRecusados) {
  struct Caso {
    std::string toml;
    std::string mensagem;  // "" when the profile is taken
  };
  // One text for each way a comment form can fail, so that the table shows at a glance which rule
  // catches which form.
  const std::string falta =
      " (a forma do comentário precisa começar com \"(\" ou \";\": de outro jeito cada comentário seria escrito "
      "como uma linha do programa).";
  const std::string depois =
      " (depois do \")\" que fecha o comentário só pode vir outro comentário: o resto seria escrito como uma linha "
      "do programa).";
  const std::string aberto =
      " (o \"(\" que abre o comentário não se fecha: cada comentário sairia sem \")\" e a controladora leria o "
      "resto do programa como comentário).";
  const std::string chaves = ". Chaves literais precisam ser escritas como {{ e }}.";
  const std::string aninhado =
      " (um \"(\" dentro de um comentário: a controladora não aceita comentário dentro de comentário e para nessa "
      "linha).";
  // The delimiter rule is applied before the opening one: «{texto}» also lacks "(" or ";", yet it
  // is told about the «. Accented letters in the form are accepted, since they fold to letters.
  // After ";" the rest of the line is comment, so the brackets in the M2 footer need not match.
  // The fill ';' is refused only when the form uses ";": with a bracketed form the same field
  // passes. Template lines are quoted already folded, hence "metrico".
  const Caso casos[] = {
      {"[dialeto]\ncomentario = '\u00AB{texto}\u00BB'",
       "Linha inválida em 'dialeto.comentario': \"\u00AB{texto}\u00BB\" (o delimitador \u00AB (U+00AB) não é ASCII "
       "imprimível: a conversão para ASCII o apagaria e o texto ficaria fora do comentário)."},
      {"[dialeto]\ncomentario = '(Nota \u2014 {texto})'",
       "Linha inválida em 'dialeto.comentario': \"(Nota \u2014 {texto})\" (o delimitador \u2014 (U+2014) não é "
       "ASCII imprimível: a conversão para ASCII o apagaria e o texto ficaria fora do comentário)."},
      {"[dialeto]\ncomentario = '{texto}'", "Linha inválida em 'dialeto.comentario': \"{texto}\"" + falta},
      {"[dialeto]\ncomentario = 'Nota {texto} ;'", "Linha inválida em 'dialeto.comentario': \"Nota {texto} ;\"" + falta},
      {"[dialeto]\ncomentario = '/{texto}'", "Linha inválida em 'dialeto.comentario': \"/{texto}\"" + falta},
      {"[dialeto]\ncomentario = ' # {texto}'", "Linha inválida em 'dialeto.comentario': \" # {texto}\"" + falta},
      {"[dialeto]\ncomentario = '-- {texto}'", "Linha inválida em 'dialeto.comentario': \"-- {texto}\"" + falta},
      {"[dialeto]\ncomentario = 'M0'", "Linha inválida em 'dialeto.comentario': \"M0\"" + falta},
      {"[dialeto]\ncomentario = '(Nota) {texto}'", "Linha inválida em 'dialeto.comentario': \"(Nota) {texto}\"" + depois},
      {"[dialeto]\ncomentario = '({texto}) M0'", "Linha inválida em 'dialeto.comentario': \"({texto}) M0\"" + depois},
      {"[dialeto]\ncomentario = '({texto}'", "Linha inválida em 'dialeto.comentario': \"({texto}\"" + aberto},
      {"[dialeto]\ncomentario = '(Nota) ({texto} ;'",
       "Linha inválida em 'dialeto.comentario': \"(Nota) ({texto} ;\"" + aberto},
      // rs274 stops at a nested comment: in the form and in every template line.
      {"[dialeto]\ncomentario = '(({texto})'", "Linha inválida em 'dialeto.comentario': \"(({texto})\"" + aninhado},
      {"[dialeto]\ncomentario = '(Nota (a) {texto})'",
       "Linha inválida em 'dialeto.comentario': \"(Nota (a) {texto})\"" + aninhado},
      {"[cabecalho]\nlinhas = ['G21 (mm (métrico))']",
       "Linha inválida em 'cabecalho.linhas': \"G21 (mm (metrico))\"" + aninhado},
      {"[corte]\nfinalizar = ['M5', 'G0 Z{z_seguranca} ((sobe)']",
       "Linha inválida em 'corte.finalizar': \"G0 Z{z_seguranca} ((sobe)\"" + aninhado},
      {"[formato]\nrapido = 'G0 X{x} Y{y} (rapido (G0))'",
       "Linha inválida em 'formato.rapido': \"G0 X{x} Y{y} (rapido (G0))\"" + aninhado},
      {"[rodape]\nlinhas = ['M2 ; fim (do programa (x']", ""},
      {"[dialeto]\ncomentario = '({texto})'", ""},
      {"[dialeto]\ncomentario = '; {texto}'", ""},
      {"[dialeto]\ncomentario = '; ({texto})'", ""},
      {"[corte]\niniciar = ['(Peca {peca:)>30})']",
       "Linha inválida em 'corte.iniciar': \"(Peca {peca:)>30})\" (caractere de preenchimento ')' abre ou fecha o "
       "comentário)" + chaves},
      {"[cabecalho]\nlinhas = ['F{avanco:(>8}']",
       "Linha inválida em 'cabecalho.linhas': \"F{avanco:(>8}\" (caractere de preenchimento '(' abre ou fecha o "
       "comentário)" + chaves},
      {"[dialeto]\ncomentario = '; {texto}'\n[cabecalho]\nlinhas = ['F{avanco:;>8}']",
       "Linha inválida em 'cabecalho.linhas': \"F{avanco:;>8}\" (caractere de preenchimento ';' abre ou fecha o "
       "comentário)" + chaves},
      {"[dialeto]\ncomentario = '(Observa\u00e7\u00e3o: {texto})'\n[cabecalho]\nlinhas = ['F{avanco:;>8}']", ""},
      {"[dialeto]\ncomentario = '\t(Nota) ({texto}) ; {texto}'", ""},
      {"[dialeto]\ncomentario = ''", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(recusa(c.toml), c.mensagem) << c.toml;
}

// Every coordinate is written as absolute millimetres: a profile line that selects inches is
// refused wherever it stands, one that selects incremental moves unless a G90 follows it in
// the same list before any coordinate field; words inside comments are not read.
TEST_F(Modelo, PerfilQueTiraDosMilimetrosAbsolutosRecusado) {
  struct Caso {
    std::string toml;
    std::string mensagem;  // "" when the profile is taken
  };
  // Starts after the code because the message names it in normal form: "g 70.0" is reported as G70
  // and "G020" as G20, so case, blanks, leading zeros and decimals do not hide a word.
  const std::string polegadas = " põe a máquina em polegadas, e o programa escreve todas as coordenadas em milímetros).";
  const std::string incremental =
      " (G91 põe a máquina em coordenadas incrementais, e o programa escreve todas as coordenadas absolutas: escreva "
      "G90 depois dele, na mesma lista, antes de qualquer campo de coordenada).";
  // What counts is the order of words across the whole list, within a line too: 'G91 G0 Z2 G90 G0
  // Z{z_seguranca}' passes because G90 comes before the field. In the list that has G90 last, the
  // coordinate field comes first, and the refusal quotes the G91 line, not the one with the field.
  // G91.1 is a different code from G91 and is left alone.
  const Caso casos[] = {
      {"[cabecalho]\nlinhas = ['G20 ; polegadas']",
       "Linha inválida em 'cabecalho.linhas': \"G20 ; polegadas\" (G20" + polegadas},
      {"[rodape]\nlinhas = ['M5', 'G21 g 70.0']", "Linha inválida em 'rodape.linhas': \"G21 g 70.0\" (G70" + polegadas},
      {"[corte]\niniciar = ['G90', 'G020 (pol)']", "Linha inválida em 'corte.iniciar': \"G020 (pol)\" (G20" + polegadas},
      {"[formato]\ncorte = 'G91 G1 X{x} Y{y}'", "Linha inválida em 'formato.corte': \"G91 G1 X{x} Y{y}\"" + incremental},
      {"[cabecalho]\nlinhas = ['G91', 'G0 Z{z_seguranca}', 'G90']",
       "Linha inválida em 'cabecalho.linhas': \"G91\"" + incremental},
      {"[corte]\nfinalizar = ['G91 G0 Z5']", "Linha inválida em 'corte.finalizar': \"G91 G0 Z5\"" + incremental},
      {"[corte]\niniciar_primeiro = ['G91 G1 Z-1', 'G1 X{x_inicio:>8}', 'G90']",
       "Linha inválida em 'corte.iniciar_primeiro': \"G91 G1 Z-1\"" + incremental},
      // Back to absolute before any coordinate, arc centres incremental, words in comments.
      {"[rodape]\nlinhas = ['G91 G28 Z0', 'G90', 'M30']", ""},
      {"[cabecalho]\nlinhas = ['G91 G0 Z2 G90 G0 Z{z_seguranca}', 'G91.1 (centros de arco)', '(G20) ; G91']", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(recusa(c.toml), c.mensagem) << c.toml;
}

// Names and notes as long as a record holds are cut, in every text field of a line alike, so
// that the line fits, block number included; a field given a width beyond the line is the
// last guard's to refuse, naming the line.
TEST_F(Modelo, CamposDeTextoLongosCortadosParaCaberNaLinha) {
  const std::string projeto(10000, 'p'), material(10000, 'm'), peca(10000, 'q');
  // Numbering from 1000000000 makes the block number ten digits long, so "N1000000000 " takes 12
  // of the 200 characters and shows whether the cut leaves room for it.
  const std::string perfil = R"toml(
[dialeto]
usa_numeracao = true
inicio_numeracao = 1000000000
[cabecalho]
linhas = ["(Projeto {projeto}) (Material {material})", "F{avanco}"]
[corte]
iniciar = ["(Corte {peca}|{tipo_contorno}|{condicao_corte})"]
)toml";
  const Layout l = layout(chapa(1000, 1000, material), {Placement(retangulo(peca, 100, 50), 10, 10)});
  const auto programa = linhas_de(gerar({{"template_toml", perfil}}, ProcessType::LASER, l, projeto));
  for (const auto& linha : programa) EXPECT_LE(linha.size(), 200u) << linha;
  // The header's fixed text takes 40 characters: 12 for the number, 9 for "(Projeto ", 3 + 2 + 10
  // for the first dots, the ") " and "(Material ", and 4 for the last "...)". That leaves 160, or
  // 80 letters for each name.
  const std::regex cabecalho(R"(N\d+ \(Projeto (p+)\.\.\.\) \(Material (m+)\.\.\.\))");
  // Short fields on the same line stay whole: the contour type is still "externo", and the cut
  // condition is empty here, so nothing stands between the last bar and the bracket.
  const std::regex corte(R"(N\d+ \(Corte (q+)\.\.\.\|externo\|\))");
  std::smatch m;
  // Besides finding the line, this leaves its groups in m. They point into the strings of
  // programa, which therefore must stay unchanged while m is read. The lower bound of 199 makes
  // sure the names are cut no shorter than needed.
  const auto achar = [&](const std::regex& r) {
    return std::any_of(programa.begin(), programa.end(), [&](const std::string& linha) {
      return std::regex_match(linha, m, r) && linha.size() >= 199;
    });
  };
  ASSERT_TRUE(achar(cabecalho)) << juntar(programa, "\n");
  // Has to stand before the next call to achar, which overwrites m. Equal lengths show that both
  // names give up the same share.
  EXPECT_EQ(m[1].length(), m[2].length());
  EXPECT_TRUE(achar(corte)) << juntar(programa, "\n");

  // 5 characters for "(Fim ", 300 for the field and 1 for the bracket make the 306 of the message.
  // A width is the profile's explicit order, so it is not cut to fit.
  const std::string largo = "[rodape]\nlinhas = ['(Fim {projeto:>300})']";
  const std::string mensagem = mensagem_de_recusa<ExportError>([&] { gerar({{"template_toml", largo}}); });
  // The quoted line stops at 57 characters, "(Fim " and 52 of the padding blanks, and then gets
  // "...". This error is expected as ExportError, so the recusa helper is not used.
  EXPECT_EQ(mensagem.rfind("Não foi possível gerar o programa: a linha \"(Fim " + std::string(52, ' ') +
                               "...\" tem 306 caracteres, e a controladora lê no máximo 200 por linha.",
                           0),
            0u)
      << mensagem;
}

// A text field stays inside the comment of its line whatever that comment's form: folded as
// the comments are, with "(" and ")" as brackets and the profile's own delimiters as spaces.
TEST_F(Modelo, CamposDeTextoFicamNoComentarioDeQualquerForma) {
  // forma is the profile's comment form, linha the line its own template writes in fixed brackets,
  // and titulo the contour title written in that form. Both must fold the same name the same way.
  struct Caso {
    std::string forma;
    std::string linha;
    std::string titulo;
  };
  // The name's brackets turn into "]" and "[", and "!" into a blank, in the first form. With ";
  // {texto}" the ";" is lost too, even in the line that uses brackets. With "; [{texto}]" the
  // square brackets are delimiters as well, so they become blanks instead of standing in for the
  // round ones. The MSG form does this to the quotes and leaves ";" as it is.
  const Caso casos[] = {
      {"({texto})", "(Peca a] G0 Z-99 [b; \"c\" )", "(a] G0 Z-99 [b; \"c\"  #1 - externo)"},
      {"; {texto}", "(Peca a] G0 Z-99 [b  \"c\" )", "; a] G0 Z-99 [b  \"c\"  #1 - externo"},
      {"; [{texto}]", "(Peca a  G0 Z-99  b  \"c\" )", "; [a  G0 Z-99  b  \"c\"  #1 - externo]"},
      {"(MSG \"{texto}\")", "(Peca a] G0 Z-99 [b;  c  )", "(MSG \"a] G0 Z-99 [b;  c   #1 - externo\")"},
  };
  const std::string nome = "a) G0 Z-99 (b; \"c\"!";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.forma);
    const auto l = linhas("[dialeto]\ncomentario = '" + c.forma + "'\n[corte]\niniciar = ['(Peca {peca})']",
                          ProcessType::LASER, layout(chapa(), {Placement(retangulo(nome, 100, 50), 10, 10)}));
    EXPECT_TRUE(tem(l, c.linha)) << juntar(l, "\n");
    EXPECT_TRUE(tem(l, c.titulo)) << juntar(l, "\n");
  }
  // The job's names too, full-width brackets and line ends included.
  const std::string hostil = "Área\uFF09G0 Z-99\uFF08\r\nM3";
  const auto l = linhas_de(gerar({{"template_toml", std::string("[cabecalho]\nlinhas = ['(J {projeto}|{material}|{maquina})']")}},
                                 ProcessType::LASER,
                                 layout(chapa(1000, 1000, hostil), {Placement(retangulo("P", 100, 50), 10, 10)}), hostil));
  EXPECT_TRUE(tem(l, "(J Area]G0 Z-99[  M3|Area]G0 Z-99[  M3|Mesa 1)")) << juntar(l, "\n");
}

TEST_F(Modelo, CamposPreenchidosComEspecificacaoDeTexto) {
  // Covers the text side of the format: alignment, fill, width and precision, and the bare number
  // 100, which is taken as a line although it is not a string.
  const auto l = linhas(R"toml(
[cabecalho]
linhas = ["M98 P{{100}}", "F{avanco:>6}|", "({projeto:*^10})", "[{material:.2}] {chapa} {ferramenta}", 100, "  "]
[corte]
iniciar = ["(C {peca} {instancia} {tipo_contorno} {x_inicio},{y_inicio} {indice_passe} {z_corte})"]
finalizar = ["(F {avanco_contorno} {x_fim:<4}|)"]
[formato]
corte = "L {x} {y} {z} {avanco}"
)toml",
                        ProcessType::ROUTER_CNC,
                        layout(chapa(500, 400, "Aço", 3.0), {Placement(retangulo("Peça", 100, 50), 10, 10)}));
  EXPECT_TRUE(tem(l, "M98 P{100}"));
  EXPECT_TRUE(tem(l, "F  1500|"));
  // The 8 letters of "sem nome" centred in a width of 10 get one asterisk on each side.
  EXPECT_TRUE(tem(l, "(*sem nome*)"));
  // Precision counts characters, not bytes: the ç of "Aço" takes two bytes in UTF-8 but counts
  // once, and then folds to c. Sheet and tool are numbered from 1.
  EXPECT_TRUE(tem(l, "[Ac] 1 1"));
  EXPECT_TRUE(tem(l, "100"));
  // The pass index starts at 0, unlike the instance number beside it, which starts at 1.
  EXPECT_TRUE(tem(l, "(C Peca 1 externo 10,60 0 -3.5)"));
  // The contour is closed, so x_fim is again the starting X of 10, padded to four characters on
  // the right.
  EXPECT_TRUE(tem(l, "(F 1500 10  |)"));
  EXPECT_TRUE(tem(l, "L 110 60 0 1500"));
}

TEST_F(Modelo, PassesUsamIniciarPrimeiroEFinalizarPasse) {
  struct Caso {
    std::string corte;
    std::vector<std::string> esperadas;
  };
  // A depth of 3 in 3 passes gives cuts at -1, -2 and -3. iniciar_primeiro takes the place of
  // iniciar on the first pass only; without it iniciar opens that one too. finalizar_passe runs
  // between passes, so three passes write it twice, and the last pass ends with finalizar instead.
  // The third case also shows that a single string is accepted in place of a list.
  const Caso casos[] = {
      {"iniciar = ['(I {indice_passe} {z_corte})']\nfinalizar = ['(fim)']",
       {"(I 0 -1)", "(I 1 -2)", "(I 2 -3)", "(fim)"}},
      {"iniciar_primeiro = ['(P {z_corte})']\niniciar = ['(I {indice_passe})']\nfinalizar_passe = []",
       {"(P -1)", "(I 1)", "(I 2)"}},
      {"iniciar = '(I)'\nfinalizar_passe = ['(passe)', '']\nfinalizar = '(fim)'",
       {"(I)", "(passe)", "(I)", "(passe)", "(I)", "(fim)"}},
  };
  for (const auto& c : casos) {
    const auto l = linhas_de(gerar({{"template_toml", "[corte]\n" + c.corte},
                                    {"passes", std::int64_t{3}},
                                    {"profundidade_corte_mm", std::int64_t{3}}},
                                   ProcessType::ROUTER_CNC));
    std::vector<std::string> obtidas;
    // Keeps only the lines the case's own templates wrote. Contour titles carry " #1 ", summary
    // lines a colon, and the first line the program's name, so a template added to the table must
    // avoid all three.
    for (const auto& linha : l)
      if (linha.size() > 1 && linha.front() == '(' && linha.find(" #1 ") == std::string::npos &&
          linha.find(':') == std::string::npos && linha.find("Ravelin") == std::string::npos)
        obtidas.push_back(linha);
    EXPECT_EQ(obtidas, c.esperadas) << c.corte;
  }
}

TEST_F(Modelo, FormaDoComentarioNumeracaoEFormatoDosNumeros) {
  const auto l = linhas(R"(
[dialeto]
comentario = "; {texto} {texto}"
usa_numeracao = true
inicio_numeracao = 100
passo_numeracao = 5
casas_decimais = 2
remover_zeros_a_direita = false
[cabecalho]
incluir_resumo = false
linhas = ["%", "O0001", "F{avanco}"]
)",
                        ProcessType::ROUTER_CNC, layout(chapa(), {Placement(retangulo("Peça (A)", 100, 50), 10, 10)}));
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(l[0], "%");
  EXPECT_EQ(l[1], "O0001");
  // "%" and "O0001" are written without a block number and do not use one up, so counting starts
  // at 100 here. Two fixed decimals with the zeros kept give 1500.00.
  EXPECT_EQ(l[2], "N100 F1500.00");
  // Every {texto} in the form is replaced, not just the first, and the step of 5 leads from N100
  // to N105.
  EXPECT_EQ(l[3], "N105 ; Peca [A] #1 - externo Peca [A] #1 - externo");
  EXPECT_EQ(l[4], "N110 G0 X10.00 Y60.00");
}

TEST_F(Modelo, PerfilVazioEscreveResumoComentariosEMovimentosPadrao) {
  Layout l = um_retangulo("Tampa");
  // A TOML comment is enough to make this a profile with nothing set. Blank text would not do,
  // since it counts as no profile and is refused.
  const auto vazio = linhas("# sem tabelas", ProcessType::ROUTER_CNC, l);
  ASSERT_GE(vazio.size(), 3u);
  // The first line carries the dialect's default label, whose "(TOML)" turns into "[TOML]" so as
  // not to nest inside the comment.
  EXPECT_EQ(vazio[0], "(Ravelin 0.3.0 - Definido por arquivo de maquina [TOML])");
  EXPECT_TRUE(tem(vazio, "(Tampa #1 - externo)"));
  EXPECT_TRUE(tem(vazio, "G0 X10 Y60"));
  EXPECT_TRUE(tem(vazio, "G1 X110 Y60"));
  // With no footer of its own the profile still ends by switching off and closing the program.
  EXPECT_EQ(std::vector<std::string>(vazio.end() - 2, vazio.end()), (std::vector<std::string>{"M5", "M2"}));
  const auto nomeado = linhas("[dialeto]\nnome = 'Minha mesa'", ProcessType::ROUTER_CNC, l);
  EXPECT_EQ(nomeado[0], "(Ravelin 0.3.0 - Minha mesa)");
}

TEST_F(Modelo, ExtensaoDoPerfilNomeiaOArquivoAMenosQueAMaquinaNomeieOutra) {
  // exportar finds "gcode" by name, so the exporters have to be registered before the loop.
  registrar_exportadores();
  struct Caso {
    Parametros p;
    const char* arquivo;
  };
  // The first two cases share this profile, so the only difference between job.tap and job.cnc is
  // the machine's extensao_saida, which wins over the profile.
  const std::string toml = "[dialeto]\nextensao = '.tap'";
  const Caso casos[] = {{{{"template_toml", toml}}, "job.tap"},
                        {{{"template_toml", toml}, {"extensao_saida", std::string(".cnc")}}, "job.cnc"},
                        {{{"template_toml", std::string("")}, {"arquivo_template", std::string("grbl_laser")}},
                         "job.nc"}};
  for (const auto& c : casos) {
    ExportContext contexto;
    contexto.machine = std::make_shared<Machine>(maquina_de("NC_TEMPLATE", ProcessType::LASER, c.p));
    // This goes through the public export path, where the test cannot redirect the library, so
    // grbl_laser must be one of the installed profiles. The target has no extension; the one in
    // the returned path comes from the profile or the machine.
    const auto escritos = exportar("gcode", {um_retangulo()}, pasta / "saida" / "job", contexto);
    ASSERT_EQ(escritos.size(), 1u);
    EXPECT_EQ(escritos[0], pasta / "saida" / c.arquivo);
  }
}

TEST_F(Modelo, PerfisDaBibliotecaGeramProgramas) {
  const auto perfis = perfis_embutidos(assets::PASTA_MAQUINAS());
  // Stops here if the library is not found: the loop would otherwise run zero times and the test
  // would pass without checking a profile.
  ASSERT_FALSE(perfis.empty());
  for (const auto& nome : perfis) {
    // pasta_perfis keeps its default here, unlike in gerar, so these are the installed profiles.
    NCTemplatePostProcessor pp;
    const Machine m = maquina_de("NC_TEMPLATE", ProcessType::ROUTER_CNC, {{"arquivo_template", nome}});
    const auto l = linhas_de(pp.generate(um_retangulo(), m));
    EXPECT_GT(l.size(), 10u) << nome;
    // The label is read after generate because loading the profile is what replaces it. A library
    // profile without a name of its own would keep the generic text and fail here.
    EXPECT_NE(pp.rotulo, "Definido por arquivo de máquina (TOML)") << nome;
  }
}

}  // namespace
}  // namespace ravelin
