/*
 * Checks the start-up hardening of a process against fake conditions: Qt plug-in variables that
 * lead out of the installation are dropped, and Windows DLL loading is narrowed. A test fills a
 * Condicoes with lambdas from AmbienteFalso or WindowsFalso, runs blindar_processo or
 * aplicar_medidas, then compares the returned measures, the captured log and what the fakes
 * recorded. blindar_processo remembers its first answer for the process, so _redefinir has to run
 * before another case can get its own. The fakes' lambdas hold a pointer to the fake, which
 * therefore has to outlive the Condicoes built from it.
 */
#include "security/blindagem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "core/log.h"
#include "pasta_temporaria.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using namespace blindagem;

// Log texts are compared whole, accents included, so a change of wording in the hardening code has
// to be repeated here.
const std::string AVISO_PLUGIN = "Variavel QT_PLUGIN_PATH descartada: apontava para fora da instalacao.";
const std::string LINHA_PLUGINS = "Blindagem do processo: plugins do Qt limitados à instalação.";

// An environment in a map, counting what is read and removed.
struct AmbienteFalso {
  // The reader and the remover share this state. leituras shows whether the environment was
  // consulted at all, and removidas keeps the order of removal, which the map by itself would
  // lose.
  std::map<std::string, std::string> variaveis;
  int leituras = 0;
  std::vector<std::string> removidas;

  // Both lambdas capture this, so they see later changes to variaveis. Assigning a new value to
  // the object keeps them valid because its address stays the same; a copy would not be the one
  // they read.
  Ambiente ambiente() {
    return {[this](const std::string& nome) -> std::optional<std::string> {
              ++leituras;
              auto it = variaveis.find(nome);
              // An absent variable gives nullopt, while one set to an empty text gives an empty
              // string, so the two cases stay distinct.
              return it == variaveis.end() ? std::nullopt : std::optional(it->second);
            },
            [this](const std::string& nome) {
              variaveis.erase(nome);
              removidas.push_back(nome);
            }};
  }
};

// An installation folder with a plug-in folder, a folder outside it, and links across.
class BlindagemTeste : public ::testing::Test {
 protected:
  // The folders come before the links that point at them. One link lies outside and leads in, the
  // other lies inside and leads out, so comparing the text of a path would give the wrong answer
  // for both. The reset at the end drops an answer remembered from an earlier test.
  BlindagemTeste() {
    fs::create_directories(pasta / "inst" / "bin");
    fs::create_directories(pasta / "inst" / "plugins");
    fs::create_directories(pasta / "fora");
    fs::create_directory_symlink(pasta / "inst" / "plugins", pasta / "fora" / "leva_para_dentro");
    fs::create_directory_symlink(pasta / "fora", pasta / "inst" / "leva_para_fora");
    _redefinir();
  }
  ~BlindagemTeste() override { _redefinir(); }

  // Conditions of a packaged program installed in inst, derived from its bin folder. The windows
  // field is left for the test to set, and the environment is tied to the fixture's own fake.
  Condicoes empacotado() {
    Condicoes c;
    c.empacotado = true;
    c.instalacao = pasta_de_instalacao(pasta / "inst" / "bin");
    c.ambiente = ambiente.ambiente();
    return c;
  }
  std::string dentro() const { return (pasta / "inst" / "plugins").string(); }
  std::string fora() const { return (pasta / "fora").string(); }

  teste::PastaTemporaria pasta;
  AmbienteFalso ambiente;
};

TEST_F(BlindagemTeste, VariavelDoQtFicaQuandoUmPedacoEstaNaInstalacao) {
  struct Caso {
    std::string valor;
    bool windows;
    bool removida;
  };
  // One piece inside the installation is enough to keep the whole value. For example,
  // fora::inst/plugins/platforms splits into an outside piece, an empty one and an inside one, and
  // stays, although the platforms folder does not exist. The value ":::" has only empty pieces, so
  // nothing in it is inside and it goes.
  const std::vector<Caso> casos{
      {dentro() + ":" + fora(), false, false},
      {fora() + "::" + dentro() + "/platforms", false, false},
      {":::", false, true},
      {fora(), false, true},
      {"relativa/que/nao/existe", false, true},
      // Links resolved: a link outside that leads in is inside, and the reverse.
      {fora() + "/leva_para_dentro", false, false},
      {(pasta / "inst" / "leva_para_fora").string(), false, true},
      // The separator is the platform's: on Windows ":" does not split.
      {fora() + ";" + dentro(), true, false},
      {fora() + ";" + dentro(), false, true},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.valor);
    // Without this reset the second case would get the list remembered from the first.
    _redefinir();
    ambiente = {};
    ambiente.variaveis["QT_PLUGIN_PATH"] = caso.valor;
    Condicoes c = empacotado();
    c.windows = caso.windows;
    // Capturing starts after the setup, right before the call, so the record counts below concern
    // this call alone.
    CapturaDeLog log;
    const auto medidas = blindar_processo(c);
    EXPECT_EQ(ambiente.variaveis.count("QT_PLUGIN_PATH"), caso.removida ? 0u : 1u);
    if (caso.removida) {
      EXPECT_EQ(medidas, std::vector<std::string>{std::string(MEDIDA_PLUGINS_QT)});
      // This has to be an ASSERT because the next lines index the records: a warning for the
      // variable first, then the summary line.
      ASSERT_EQ(log.registros().size(), 2u);
      EXPECT_EQ(log.registros()[0].nivel, NivelLog::WARNING);
      EXPECT_EQ(log.registros()[0].logger, "ravelin.seguranca");
      EXPECT_EQ(log.registros()[0].mensagem, AVISO_PLUGIN);
      EXPECT_EQ(log.registros()[1].nivel, NivelLog::INFO);
      EXPECT_EQ(log.registros()[1].mensagem, LINHA_PLUGINS);
    } else {
      EXPECT_TRUE(medidas.empty());
      EXPECT_TRUE(log.registros().empty());
    }
  }
}

TEST_F(BlindagemTeste, CadaVariavelEmOrdemEUmaSoMedida) {
  // The map would iterate QML2_IMPORT_PATH, QML_IMPORT_PATH, QT_PLUGIN_PATH,
  // QT_QPA_PLATFORM_PLUGIN_PATH. The removals expected below run the other way for the two outside
  // values, so the order under test is that of the hardening code. Two removals still yield a
  // single measure and a single summary line.
  ambiente.variaveis = {{"QML_IMPORT_PATH", fora()},
                        {"QT_QPA_PLATFORM_PLUGIN_PATH", "  " + fora() + "  "},
                        {"QML2_IMPORT_PATH", dentro()},
                        {"QT_PLUGIN_PATH", " \t "}};
  CapturaDeLog log;
  EXPECT_EQ(blindar_processo(empacotado()), std::vector<std::string>{std::string(MEDIDA_PLUGINS_QT)});
  // A blank value is skipped, not removed.
  EXPECT_EQ(ambiente.removidas, (std::vector<std::string>{"QT_QPA_PLATFORM_PLUGIN_PATH", "QML_IMPORT_PATH"}));
  EXPECT_EQ(log.mensagens(),
            (std::vector<std::string>{"Variavel QT_QPA_PLATFORM_PLUGIN_PATH descartada: apontava para fora da instalacao.",
                                      "Variavel QML_IMPORT_PATH descartada: apontava para fora da instalacao.",
                                      LINHA_PLUGINS}));
}

TEST_F(BlindagemTeste, SegundaChamadaDevolveAPrimeiraSemTocarEmNada) {
  ambiente.variaveis["QT_PLUGIN_PATH"] = fora();
  const auto primeira = blindar_processo(empacotado());
  const int leituras = ambiente.leituras;
  // The first call removed the variable, so it is put back: its survival below shows that the
  // second call did no work.
  ambiente.variaveis["QT_PLUGIN_PATH"] = fora();
  CapturaDeLog log;
  EXPECT_EQ(blindar_processo(empacotado()), primeira);
  // The overload without arguments shares the remembered answer, so it also returns the first list
  // instead of judging the real process.
  EXPECT_EQ(ravelin::blindar_processo(), primeira);
  EXPECT_EQ(ambiente.leituras, leituras);
  EXPECT_EQ(ambiente.variaveis.count("QT_PLUGIN_PATH"), 1u);
  EXPECT_TRUE(log.registros().empty());
}

TEST_F(BlindagemTeste, BuildDeDesenvolvimentoNaoTocaNoAmbiente) {
  ambiente.variaveis["QT_PLUGIN_PATH"] = fora();
  Condicoes c = empacotado();
  c.empacotado = false;
  CapturaDeLog log;
  EXPECT_TRUE(blindar_processo(c).empty());
  // Zero reads is stricter than zero removals: in a development build the variables are not even
  // looked at.
  EXPECT_EQ(ambiente.leituras, 0);
  EXPECT_TRUE(log.registros().empty());
  // This test program is a development build: the process itself gets the same answer.
  _redefinir();
  EXPECT_TRUE(ravelin::blindar_processo().empty());
  EXPECT_TRUE(log.registros().empty());
}

TEST_F(BlindagemTeste, AmbienteDoProcessoPerdeAVariavel) {
  ::setenv("QML2_IMPORT_PATH", fora().c_str(), 1);
  ::setenv("QML_IMPORT_PATH", dentro().c_str(), 1);
  Condicoes c = empacotado();
  // This uses the real process environment in place of the fake, so the variables set above are
  // visible to the whole test program and must not outlive the test.
  c.ambiente = ambiente_do_processo();
  EXPECT_EQ(aplicar_medidas(c), std::vector<std::string>{std::string(MEDIDA_PLUGINS_QT)});
  EXPECT_EQ(std::getenv("QML2_IMPORT_PATH"), nullptr);
  // The null check comes first because building a std::string from a null pointer is undefined.
  ASSERT_NE(std::getenv("QML_IMPORT_PATH"), nullptr);
  EXPECT_EQ(std::string(std::getenv("QML_IMPORT_PATH")), dentro());
  ::unsetenv("QML_IMPORT_PATH");
}

TEST_F(BlindagemTeste, PastaDeInstalacaoEOPrefixoAcimaDeBin) {
  EXPECT_EQ(pasta_de_instalacao(pasta / "inst" / "bin"), fs::canonical(pasta / "inst"));
  EXPECT_EQ(pasta_de_instalacao(pasta / "inst" / "plugins"), fs::canonical(pasta / "inst" / "plugins"));
  fs::create_directory_symlink(pasta / "inst" / "bin", pasta / "fora" / "atalho");
  // The link is resolved before the folder name is examined: fora/atalho becomes inst/bin, whose
  // last part is bin, so the result is inst. A folder with another name, such as plugins above, is
  // returned as it is.
  EXPECT_EQ(pasta_de_instalacao(pasta / "fora" / "atalho"), fs::canonical(pasta / "inst"));
}

// The Windows calls as a test sets them: each answer given, each call recorded.
struct WindowsFalso {
  bool padrao_ok = true;
  bool atual_ok = true;
  bool politica_ok = true;
  unsigned tipo = DRIVE_FIXED;
  std::vector<std::string> chamadas{};
  std::vector<std::uint32_t> flags{};

  // The calls are logged as text in order of arrival, so one vector shows both sequence and
  // arguments. For SetDllDirectoryW the length of the directory is kept, and 0 there means an
  // empty string.
  ChamadasWindows funcoes() {
    return {[this](std::uint32_t f) {
              chamadas.push_back("SetDefaultDllDirectories " + std::to_string(f));
              return padrao_ok;
            },
            [this](const std::wstring& d) {
              chamadas.push_back("SetDllDirectoryW " + std::to_string(d.size()));
              return atual_ok;
            },
            [this](int politica, const void* dados, std::size_t tamanho) {
              chamadas.push_back("SetProcessMitigationPolicy " + std::to_string(politica) + " " +
                                 std::to_string(tamanho));
              // The flags are copied while the call runs, since the pointer belongs to the caller
              // and may be dead afterwards.
              flags.push_back(*static_cast<const std::uint32_t*>(dados));
              return politica_ok;
            },
            [this](const std::string& raiz) {
              chamadas.push_back("GetDriveTypeW " + raiz);
              return tipo;
            }};
  }
};

TEST_F(BlindagemTeste, WindowsNaOrdemComAsBandeirasDaUnidade) {
  struct Caso {
    std::string executavel;
    unsigned tipo;
    bool padrao_ok, atual_ok, politica_ok;
    std::uint32_t flags;
    std::vector<std::string> medidas;
  };
  // The measure's text follows the flags: 3 goes with the long text and 2 with the short one,
  // which does not claim that remote loads are blocked.
  const std::string LONGA = "carga de DLL remota ou baixada da internet bloqueada";
  const std::string CURTA = "carga de DLL baixada da internet bloqueada";
  const std::string BUSCA(MEDIDA_BUSCA_DE_DLL);
  // Flags are 3 when the executable's root is a fixed drive and 2 otherwise. A bare "ravelin.exe"
  // has no root, so it gets 2 even though the fake would answer DRIVE_FIXED.
  const std::vector<Caso> casos{
      {"C:\\Program Files\\Ravelin\\ravelin.exe", DRIVE_FIXED, true, true, true, 3, {BUSCA, LONGA}},
      {"\\\\servidor\\apps\\Ravelin\\ravelin.exe", 4, true, true, true, 2, {BUSCA, CURTA}},
      {"E:\\ravelin.exe", 2, true, true, true, 2, {BUSCA, CURTA}},
      {"ravelin.exe", DRIVE_FIXED, true, true, true, 2, {BUSCA, CURTA}},
      // Either library call succeeding is enough; a refused policy adds nothing.
      {"C:\\r.exe", DRIVE_FIXED, false, true, false, 3, {BUSCA}},
      {"C:\\r.exe", DRIVE_FIXED, false, false, true, 3, {LONGA}},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.executavel);
    WindowsFalso w{.padrao_ok = caso.padrao_ok, .atual_ok = caso.atual_ok, .politica_ok = caso.politica_ok,
                   .tipo = caso.tipo};
    Condicoes c;
    c.windows = true;
    c.executavel = caso.executavel;
    c.chamadas = w.funcoes();
    c.ambiente = ambiente.ambiente();
    // Calling aplicar_medidas directly gives every case a fresh answer with no reset between them.
    EXPECT_EQ(aplicar_medidas(c), caso.medidas);
    ASSERT_EQ(w.flags.size(), 1u);
    EXPECT_EQ(w.flags[0], caso.flags);
    EXPECT_EQ(w.chamadas.at(0), "SetDefaultDllDirectories 4096");
    EXPECT_EQ(w.chamadas.at(1), "SetDllDirectoryW 0");
    // The last call is checked with back() because a GetDriveTypeW query can come between it and
    // the first two. The final 4 is the size in bytes of the flags.
    EXPECT_EQ(w.chamadas.back(), "SetProcessMitigationPolicy 10 4");
  }
}

TEST_F(BlindagemTeste, WindowsSemAsFuncoesDoSistemaSoRegistraEmDebug) {
  // The level is lowered so that debug records get captured, and put back before the ASSERT, which
  // could leave the test early.
  definir_nivel_log(NivelLog::DEBUG);
  CapturaDeLog log;
  Condicoes c;
  c.windows = true;
  c.executavel = "C:\\r.exe";
  // This failure leaves no record of its own: two are expected below, one for the DLL search and
  // one for the policy.
  c.chamadas.get_drive_type = [](const std::string&) -> unsigned { throw std::runtime_error("sem kernel32"); };
  c.chamadas.set_process_mitigation_policy = [](int, const void*, std::size_t) -> bool {
    throw std::runtime_error("sem SetProcessMitigationPolicy");
  };
  EXPECT_TRUE(blindar_processo(c).empty());
  definir_nivel_log(NivelLog::INFO);
  ASSERT_EQ(log.registros().size(), 2u);
  EXPECT_EQ(log.registros()[0].nivel, NivelLog::DEBUG);
  // Only the beginning is compared, because the rest is the text of an error that this test does
  // not choose.
  EXPECT_TRUE(log.registros()[0].mensagem.starts_with("Nao foi possivel restringir a busca de DLL: "));
  EXPECT_EQ(log.registros()[1].mensagem, "Politica de carga de imagem indisponivel: sem SetProcessMitigationPolicy");
}

TEST(BlindagemRaiz, DaUnidadeOuDoCompartilhamento) {
  // A drive letter keeps its case and forward slashes become backslashes, so "d:/x/ravelin.exe"
  // gives "d:\". A network path needs both server and share to have a root: "\\servidor\" alone
  // gives an empty string, as do relative paths and those starting with a single backslash.
  const std::vector<std::pair<std::string, std::string>> casos{
      {"C:\\Program Files\\Ravelin\\ravelin.exe", "C:\\"},
      {"d:/x/ravelin.exe", "d:\\"},
      {"\\\\servidor\\apps\\Ravelin\\ravelin.exe", "\\\\servidor\\apps\\"},
      {"//servidor/apps/ravelin.exe", "\\\\servidor\\apps\\"},
      {"\\\\servidor\\apps", "\\\\servidor\\apps\\"},
      {"\\\\servidor", ""},
      {"\\\\servidor\\", ""},
      {"ravelin.exe", ""},
      {"\\Ravelin\\ravelin.exe", ""},
      {"", ""},
  };
  for (const auto& [caminho, raiz] : casos) EXPECT_EQ(raiz_do_caminho(caminho), raiz) << caminho;
}

}  // namespace
}  // namespace ravelin
