/*
 * Pins down the registry that maps a dialect key to a G-code post-processor: lookup by key, the
 * order of the list for each process, the warnings for a machine whose dialect does not fit, and
 * replacement by plug-ins. The registry is shared state that outlives a test, so the fixture
 * empties and refills it around each case. Cases then register extra dialects or load plug-ins on
 * top and compare whole lists and exact messages, so a change to a built-in's key, declared
 * processes or label shows up here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/avisos_de_processo.h"
#include "core/exceptions.h"
#include "core/layout.h"
#include "core/machine.h"
#include "core/machining.h"
#include "core/log.h"
#include "exporters/gcode/fanuc.h"
#include "exporters/gcode/gcode.h"

namespace ravelin {
namespace {

// Every case starts from the built-ins alone and leaves them so.
class RegistroDeDialetos : public ::testing::Test {
 protected:
  void SetUp() override {
    // Emptying comes first, so that an entry added or replaced by an earlier test cannot survive
    // beside the built-ins.
    substituir_dialetos({});
    registrar_dialetos_embutidos();
  }
  void TearDown() override {
    substituir_dialetos({});
    registrar_dialetos_embutidos();
  }
};

TEST_F(RegistroDeDialetos, ChaveEmMinusculasOuComBrancosAchaONovoObjeto) {
  auto a = get_post_processor(std::string_view("fanuc"));
  auto b = get_post_processor(std::string_view("  FANUC \t"));
  EXPECT_NE(dynamic_cast<FanucPostProcessor*>(a.get()), nullptr);
  EXPECT_NE(dynamic_cast<FanucPostProcessor*>(b.get()), nullptr);
  // Both objects are still alive here, so different addresses prove that each lookup built its own
  // instance.
  EXPECT_NE(a.get(), b.get());
}

TEST_F(RegistroDeDialetos, ChaveVaziaOuAusenteListaAsRegistradas) {
  // An absent key is quoted as '' and the keys are listed alphabetically, so a new built-in has to
  // be inserted at its sorted place in this text.
  const std::string esperado =
      "Não há post-processor registrado para o dialeto ''. Disponíveis: CENTROID, DSP_PLASMA, FACA_GCODE, FANUC, "
      "FLUIDNC, GCODE_GENERICO, GRBL, GRBL_ESP32, GRBL_HAL, JTECH, LINUXCNC, MACH3, MACH4, MARLIN_LASER, NCSTUDIO, "
      "NC_TEMPLATE, PLASMA_GENERICO, RRF, SIEMENS_840D, SMOOTHIEWARE, UCCNC, WEIHONG.";
  try {
    get_post_processor(std::optional<std::string>());
    FAIL();
  } catch (const UnknownDialectError& e) {
    EXPECT_EQ(e.what(), esperado);
  }
  EXPECT_THROW(get_post_processor(std::string_view("")), PostProcessorError);
}

TEST_F(RegistroDeDialetos, PorProcessoDoMaisEspecificoAoMaisGeral) {
  struct Dois : FanucPostProcessor {
    Dois() {
      dialeto = "DOIS";
      processos = {ProcessType::PLASMA, ProcessType::WATERJET};
    }
  };
  struct Todos : FanucPostProcessor {
    // An empty process set means the dialect fits every process. The key would sort first
    // alphabetically, yet it is expected last, which shows that how specific a dialect is outranks
    // its name.
    Todos() {
      dialeto = "AAA_TODOS";
      processos = {};
    }
  };
  register_post_processor<Todos>();
  register_post_processor<Dois>();
  std::vector<std::string> chaves;
  for (const auto& [k, r] : post_processors_para(ProcessType::PLASMA)) chaves.push_back(k);
  // Fewer declared processes come first, and ties go by key: DOIS and the two plasma dialects
  // declare 2, CENTROID to UCCNC 3, FANUC to SIEMENS_840D 4, NC_TEMPLATE 5, and the empty set
  // closes the list.
  EXPECT_EQ(chaves, (std::vector<std::string>{"DOIS", "DSP_PLASMA", "PLASMA_GENERICO", "CENTROID", "LINUXCNC",
                                              "MACH3", "MACH4", "UCCNC", "FANUC", "GCODE_GENERICO", "SIEMENS_840D",
                                              "NC_TEMPLATE", "AAA_TODOS"}));
  // An unknown process name or none at all filters nothing: the result is the full list in its
  // plain order, not an empty one.
  EXPECT_EQ(post_processors_para("nao_e_processo"), available_post_processors());
  EXPECT_EQ(post_processors_para(std::nullopt), available_post_processors());
  EXPECT_EQ(post_processors_para("plasma"), post_processors_para(ProcessType::PLASMA));
}

std::vector<std::string> chaves_de(const std::vector<std::pair<std::string, std::string>>& lista) {
  std::vector<std::string> out;
  for (const auto& [k, r] : lista) out.push_back(k);
  return out;
}

TEST_F(RegistroDeDialetos, OsVinteEDoisEmbutidosPorProcesso) {
  // The first five serve laser, plasma and router and the next three add waterjet, so this tail is
  // shared by three of the expected lists below.
  const std::vector<std::string> laser_geral{"CENTROID", "LINUXCNC", "MACH3", "MACH4", "UCCNC", "FANUC",
                                             "GCODE_GENERICO", "SIEMENS_840D", "NC_TEMPLATE"};
  auto com = [](std::vector<std::string> inicio, const std::vector<std::string>& resto) {
    inicio.insert(inicio.end(), resto.begin(), resto.end());
    return inicio;
  };
  // JTECH leads because it serves laser alone; the seven after it also serve the router. That is
  // why the router list below skips the first element.
  const std::vector<std::string> laser = com({"JTECH", "FLUIDNC", "GRBL", "GRBL_ESP32", "GRBL_HAL", "MARLIN_LASER",
                                              "RRF", "SMOOTHIEWARE"},
                                             laser_geral);
  struct Caso {
    ProcessType processo;
    std::vector<std::string> chaves;
  };
  const Caso casos[] = {
      {ProcessType::KNIFE, {"FACA_GCODE", "NC_TEMPLATE"}},
      {ProcessType::WATERJET,
       {"DSP_PLASMA", "PLASMA_GENERICO", "FANUC", "GCODE_GENERICO", "SIEMENS_840D", "NC_TEMPLATE"}},
      {ProcessType::PLASMA, com({"DSP_PLASMA", "PLASMA_GENERICO"}, laser_geral)},
      {ProcessType::LASER, laser},
      {ProcessType::ROUTER_CNC, com({"NCSTUDIO", "WEIHONG"}, std::vector<std::string>(laser.begin() + 1, laser.end()))},
  };
  for (const auto& c : casos) EXPECT_EQ(chaves_de(post_processors_para(c.processo)), c.chaves) << valor(c.processo);
  const auto todos = available_post_processors();
  // Fatal on purpose: the fixed index 13 below would read past the end of a shorter list.
  ASSERT_EQ(todos.size(), 22u);
  EXPECT_TRUE(std::is_sorted(todos.begin(), todos.end()));
  EXPECT_EQ(todos[13], (std::pair<std::string, std::string>{"MARLIN_LASER", "Marlin (laser de diodo / spindle)"}));
}

TEST_F(RegistroDeDialetos, AvisosDeProcessoPerguntamAoRegistro) {
  registrar_dialetos();
  struct Caso {
    const char* dialeto;
    ProcessType tipo;
    std::vector<std::string> esperado;
  };
  // The cases cover a lower-case key that is still found, a process outside the declared ones, a
  // dialect that fits and gives no warning, and an unregistered key, which is quoted as typed
  // because it has no label.
  const Caso casos[] = {
      {"grbl", ProcessType::PLASMA,
       {"O dialeto 'GRBL 1.1 (laser/router hobby e prosumer)' foi escrito para Laser, Router CNC, e a máquina 'Mesa' "
        "está cadastrada como Plasma. O programa vai sair, mas com a sequência do processo errado."}},
      {"MACH3", ProcessType::WATERJET,
       {"O dialeto 'Mach3 / LinuxCNC (roteador CNC)' foi escrito para Router CNC, Laser, Plasma, e a máquina 'Mesa' "
        "está cadastrada como Jato d'água. O programa vai sair, mas com a sequência do processo errado."}},
      {"NC_TEMPLATE", ProcessType::KNIFE, {}},
      {"GRBL2", ProcessType::LASER,
       {"O dialeto 'GRBL2' não existe nesta versão — escolha outro no cadastro da máquina."}},
  };
  for (const auto& c : casos) {
    Machine m;
    m.nome = "Mesa";
    m.tipo_processo = c.tipo;
    m.dialeto_controlador = c.dialeto;
    m.kerf_padrao_mm = c.tipo == ProcessType::KNIFE ? 0.0 : 1.0;
    m.parametros.definir("lead_in_mm", 10.0);
    // The whole list is compared, so the kerf and lead-in set above must not draw a warning of
    // their own.
    EXPECT_EQ(avisos_de_processo({}, &m, nullptr, nullptr), c.esperado) << c.dialeto;
  }
}

// The dialect itself answers whether it keeps a thermal job's micro-joints.
TEST_F(RegistroDeDialetos, AvisoDeMicroJuncoesPerguntaAoDialeto) {
  registrar_dialetos();
  const MachiningConfig abas(
      MachiningConfigCampos{.abas = TabConfig(TabConfigCampos{.ativas = true}), .apenas_abas = true});
  struct Caso {
    const char* dialeto;
    ProcessType tipo;
    bool avisa;
  };
  // MACH3 appears twice because the answer depends on the process as well: it warns under laser
  // and stays silent under router.
  const Caso casos[] = {{"MACH3", ProcessType::LASER, true},           {"SIEMENS_840D", ProcessType::PLASMA, true},
                        {"GCODE_GENERICO", ProcessType::WATERJET, true}, {"RRF", ProcessType::LASER, true},
                        {"GRBL", ProcessType::LASER, false},           {"PLASMA_GENERICO", ProcessType::PLASMA, false},
                        {"MACH3", ProcessType::ROUTER_CNC, false}};
  for (const auto& c : casos) {
    Machine m;
    m.nome = "Mesa";
    m.tipo_processo = c.tipo;
    m.dialeto_controlador = c.dialeto;
    m.kerf_padrao_mm = 1.0;
    const auto avisos = avisos_de_processo({}, &m, nullptr, &abas);
    EXPECT_EQ(avisos.size(), c.avisa ? 1u : 0u) << c.dialeto;
    // The size check above does not stop the test, so this guard keeps the index from reading an
    // empty list.
    if (c.avisa && avisos.size() == 1) {
      EXPECT_EQ(avisos[0], "O dialeto '" + get_post_processor(std::string_view(c.dialeto))->rotulo +
                               "' não apaga o feixe sobre as abas: nesta máquina as micro-junções não são mantidas, o "
                               "corte as atravessa e as peças se soltam da chapa. Escolha um dialeto que interrompa o "
                               "feixe nas abas, ou prenda as peças de outro jeito.");
    }
  }
}

#ifdef RAVELIN_PASTA_PLUGINS_TESTE
TEST_F(RegistroDeDialetos, PluginSubstituiOEmbutidoEOsQuebradosSaoPulados) {
  // The capture has to exist before the plug-ins load, since the messages checked at the end are
  // logged during that call.
  CapturaDeLog captura;
  const auto dialetos = carregar_plugins_externos(RAVELIN_PASTA_PLUGINS_TESTE);
  EXPECT_EQ(dialetos, (std::vector<std::string>{"fanuc"}));
  auto pp = get_post_processor(std::string_view("FANUC"));
  EXPECT_EQ(pp->rotulo, "Fanuc de teste (plug-in)");
  // The label alone could come from an altered built-in; the failed cast shows that the object is
  // no longer of the built-in class.
  EXPECT_EQ(dynamic_cast<FanucPostProcessor*>(pp.get()), nullptr);
  EXPECT_TRUE(captura.contem("a_fanuc.so substitui o dialeto registrado fanuc"));
  EXPECT_TRUE(captura.contem("Plug-in nao carregado: b_quebrado.so"));
  EXPECT_TRUE(captura.contem("Plug-in ignorado (nenhum dialeto): c_vazio.so"));
}
#endif

// A relative folder and a missing one both give an empty list instead of an exception. The default
// folder must therefore be absolute, or nothing would load from it.
TEST_F(RegistroDeDialetos, PastaRelativaOuAusenteNaoCarregaNada) {
  EXPECT_TRUE(carregar_plugins_externos("plugins").empty());
  EXPECT_TRUE(carregar_plugins_externos("/nao/existe/ravelin.post_processors").empty());
  EXPECT_TRUE(pasta_de_plugins().is_absolute());
}

}  // namespace
}  // namespace ravelin
