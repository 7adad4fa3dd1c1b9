/*
 * Pins how Preferencias moves between a QSettings store and the job configurations built from it.
 * The fixture tests put raw values or a whole object into an ini file, load it back and compare
 * the result with a default object changed just where the stored value should count. Values that
 * cannot be read leave the default in place, and job figures beyond the form's range come back as
 * its nearest limit. The plain tests build nesting, linear, tab and machining configurations from
 * one object filled by fora_do_padrao, so that a field copied to the wrong place shows up as a
 * difference. The last test goes through the default store and therefore depends on
 * XDG_CONFIG_HOME.
 */
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "core/exceptions.h"
#include "core/log.h"
#include "ui/preferences.h"

namespace ravelin {
namespace {

// Googletest builds a new fixture for each test, so the temporary folder is new too and the ini
// file does not exist until a test writes it. The folder is removed with the fixture.
class PreferenciasNoIni : public testing::Test {
 protected:
  // All stores opened by loja in one test share this path, which is what lets one object check
  // what another has written.
  QString arquivo() const { return pasta_.filePath("preferencias.ini"); }
  std::unique_ptr<QSettings> loja() const { return std::make_unique<QSettings>(arquivo(), QSettings::IniFormat); }
  // Empties the file between table rows. Without it a key written by one row would still be there
  // for the next and could decide its result.
  void limpar() {
    auto s = loja();
    s->clear();
    s->sync();
  }
  QTemporaryDir pasta_;
};

// Comparing with Preferencias{} alone would follow a changed default without failing, so the
// defaults that matter most are also spelled out one by one.
TEST_F(PreferenciasNoIni, LojaVaziaDaOsPadroes) {
  auto s = loja();
  const Preferencias p = Preferencias::carregar(s.get());
  EXPECT_EQ(p, Preferencias{});
  EXPECT_EQ(p.qualidade, NestingQuality::ALTA);
  EXPECT_EQ(p.linear_qualidade, NestingQuality::ALTA);
  EXPECT_TRUE(p.preferir_sobras);
  EXPECT_FALSE(p.ferramenta_id);
  EXPECT_FALSE(p.rotacao_forcada);
}

// Each row stores a single key. The expected object starts from the defaults and is changed by the
// row's function; a row with {} there says that the stored value is refused and the default stays.
TEST_F(PreferenciasNoIni, CadaValorGuardadoLidoPelaSuaRegra) {
  using Mudar = std::function<void(Preferencias&)>;
  // Stored as real doubles, not as text. An integer field such as passes can hold neither of them,
  // nor 1e300, so those rows expect the default.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Caso {
    const char* chave;
    // A QVariant keeps the type it was given, so 17 and "17" are two different inputs for the
    // loader and both have to give 17.
    QVariant guardado;
    Mudar esperado;  // what differs from the defaults
  };
  // Theme and font scale are trimmed and lowercased (" CLARO " gives "claro"), while quality must
  // match exactly, so "RAPIDA" and " rapida" are refused. The tool id takes positive whole
  // numbers: "3.0", 0 and -1 leave it unset, and 5000000000 shows it is wider than 32 bits. Passes
  // are cut towards zero, "2.9" to 2 and "-2.9" to -2, and "3000000000" does not fit the integer
  // of maximo_sobras_por_chapa. Decimals need a point, so "45,5" is refused. For switches, text
  // that is not a yes, such as "talvez" or an empty string, reads as false instead of falling back
  // to the default.
  const Caso casos[] = {
      {"tema", " CLARO ", [](Preferencias& p) { p.tema = "claro"; }},
      {"tema", "azul", {}},
      {"tema", 3, {}},
      {"escala_de_fonte", "Maior", [](Preferencias& p) { p.escala_de_fonte = "maior"; }},
      {"escala_de_fonte", "enorme", {}},
      {"qualidade", "ALTA", {}},
      {"qualidade", "RAPIDA", {}},
      {"qualidade", " rapida", {}},
      {"qualidade", "rapida", [](Preferencias& p) { p.qualidade = NestingQuality::RAPIDA; }},
      {"linear_qualidade", "equilibrada", [](Preferencias& p) { p.linear_qualidade = NestingQuality::EQUILIBRADA; }},
      {"rotacao_forcada", "", {}},
      {"rotacao_forcada", "90_graus", [](Preferencias& p) { p.rotacao_forcada = RotationPolicy::QUARTER; }},
      {"rotacao_forcada", "livre", [](Preferencias& p) { p.rotacao_forcada = RotationPolicy::FREE; }},
      {"rotacao_forcada", "90 graus", {}},
      {"ferramenta_id", -1, {}},
      {"ferramenta_id", 0, {}},
      {"ferramenta_id", "3.0", {}},
      {"ferramenta_id", "abc", {}},
      {"ferramenta_id", 17, [](Preferencias& p) { p.ferramenta_id = 17; }},
      {"ferramenta_id", "17", [](Preferencias& p) { p.ferramenta_id = 17; }},
      {"ferramenta_id", QVariant(qlonglong(5000000000)), [](Preferencias& p) { p.ferramenta_id = 5000000000; }},
      {"passes", "2.9", [](Preferencias& p) { p.passes = 2; }},
      {"passes", "-2.9", [](Preferencias& p) { p.passes = -2; }},
      {"passes", "dois", {}},
      {"passes", nan, {}},
      {"passes", inf, {}},
      {"passes", 1e300, {}},
      {"maximo_sobras_por_chapa", "3000000000", {}},
      {"maximo_sobras_por_chapa", 7, [](Preferencias& p) { p.maximo_sobras_por_chapa = 7; }},
      {"abas_quantidade", 6.0, [](Preferencias& p) { p.abas_quantidade = 6; }},
      {"tempo_limite_s", " 45.5 ", [](Preferencias& p) { p.tempo_limite_s = 45.5; }},
      {"tempo_limite_s", "45,5", {}},
      {"tempo_limite_s", 12.25, [](Preferencias& p) { p.tempo_limite_s = 12.25; }},
      {"separacao_mm", "inf", {}},
      {"separacao_mm", "1e-05", [](Preferencias& p) { p.separacao_mm = 1e-05; }},
      {"separacao_mm", true, {}},
      {"z_seguranca_mm", "3.0", [](Preferencias& p) { p.z_seguranca_mm = 3.0; }},
      {"corte_guilhotinado", " Sim ", [](Preferencias& p) { p.corte_guilhotinado = true; }},
      {"corte_guilhotinado", "SIM", [](Preferencias& p) { p.corte_guilhotinado = true; }},
      {"abas_ativas", "yes", [](Preferencias& p) { p.abas_ativas = true; }},
      {"abas_ativas", "1", [](Preferencias& p) { p.abas_ativas = true; }},
      {"abas_em_furos", true, [](Preferencias& p) { p.abas_em_furos = true; }},
      {"preferir_sobras", "no", [](Preferencias& p) { p.preferir_sobras = false; }},
      {"preferir_sobras", "", [](Preferencias& p) { p.preferir_sobras = false; }},
      {"linear_priorizar_sobras", false, [](Preferencias& p) { p.linear_priorizar_sobras = false; }},
      {"abas_automatico", "talvez", [](Preferencias& p) { p.abas_automatico = false; }},
  };
  for (const auto& c : casos) {
    limpar();
    Preferencias esperado;
    // Rows with {} carry an empty std::function, and calling one throws std::bad_function_call.
    if (c.esperado) c.esperado(esperado);
    auto escrita = loja();
    // carregar looks for its keys in the preferencias group, so the prefix is part of what is
    // being tested.
    escrita->setValue(QString("preferencias/") + c.chave, c.guardado);
    escrita->sync();
    // The store hands back the value as written while it holds it, as text once read again.
    const std::string caso = std::string(c.chave) + " = " + c.guardado.toString().toStdString();
    // The whole object is compared, which also catches a value that lands in a neighbouring field.
    EXPECT_EQ(Preferencias::carregar(escrita.get()), esperado) << caso << " (valor com tipo)";
    auto leitura = loja();
    EXPECT_EQ(Preferencias::carregar(leitura.get()), esperado) << caso << " (texto)";
  }
}

// Every field away from its default, rotation and tool left unset.
Preferencias fora_do_padrao() {
  // The figures that loading holds to the form's range are chosen inside it, for example 42.5 s
  // between 1 and 600 and 9 remnants below the limit of 20. A figure outside would come back
  // changed and break the round trip.
  Preferencias p;
  p.tema = "claro";
  p.escala_de_fonte = "grande";
  p.qualidade = NestingQuality::RAPIDA;
  p.tempo_limite_s = 42.5;
  p.separacao_mm = 0.1;
  p.distancia_borda_mm = 7;
  p.corte_guilhotinado = true;
  p.preferir_sobras = false;
  p.area_minima_sobra_mm2 = 2.5e7;
  p.lado_minimo_sobra_mm = 75;
  p.maximo_sobras_por_chapa = 9;
  p.razao_maxima_sobra = 3.5;
  p.sobras_irregulares = true;
  p.linear_qualidade = NestingQuality::EQUILIBRADA;
  p.linear_tempo_limite_s = 90;
  p.linear_refile_mm = 4.5;
  p.linear_sobra_minima_mm = 1e-4;
  p.linear_priorizar_sobras = false;
  p.profundidade_passe_mm = 2.5;
  p.passes = 3;
  p.folga_fundo_mm = 0.25;
  p.z_seguranca_mm = 12;
  p.abas_ativas = true;
  p.abas_automatico = false;
  p.abas_quantidade = 6;
  p.abas_comprimento_mm = 10;
  p.abas_espessura_mm = 1.5;
  p.abas_em_furos = true;
  return p;
}

// Saves twice into the same file, first with rotation and tool unset and then with both set, so
// the second save must replace the marks left by the first.
TEST_F(PreferenciasNoIni, IdaEVoltaComRotacaoEFerramentaSemValor) {
  Preferencias p = fora_do_padrao();
  {
    auto s = loja();
    p.salvar(s.get());
    // Flushed by salvar itself: another reader sees it while this store is still open.
    auto outra = loja();
    EXPECT_EQ(Preferencias::carregar(outra.get()), p);
    // An unset tool is written as -1 and an unset rotation as empty text. Both are values the
    // loader refuses, which is how they come back as unset.
    EXPECT_EQ(outra->value("preferencias/ferramenta_id").toString(), "-1");
    EXPECT_EQ(outra->value("preferencias/rotacao_forcada").toString(), "");
    EXPECT_EQ(outra->value("preferencias/qualidade").toString(), "rapida");
  }
  // NONE is a choice of its own and not the same as unset: it is stored as "nenhuma", where unset
  // is stored as empty text.
  p.rotacao_forcada = RotationPolicy::NONE;
  p.ferramenta_id = 17;
  auto s = loja();
  p.salvar(s.get());
  auto outra = loja();
  EXPECT_EQ(Preferencias::carregar(outra.get()), p);
  EXPECT_EQ(outra->value("preferencias/rotacao_forcada").toString(), "nenhuma");
  // Opening the group limits childKeys to the preferences. The 30 keys are the 28 fields set in
  // fora_do_padrao plus rotation and tool, so a new stored preference has to raise this number.
  outra->beginGroup("preferencias");
  EXPECT_EQ(outra->childKeys().size(), 30);
}

// The window geometry lives in the same store as the preferences, so salvar may replace its own
// keys but must not clear the rest.
TEST_F(PreferenciasNoIni, GrupoFechadoEGeometriaDaJanelaIntacta) {
  auto s = loja();
  // The length is given because the data is binary: two control bytes and the nine letters make
  // 11.
  s->setValue("janela/geometria", QByteArray("\x01\x02geometria", 11));
  Preferencias{}.salvar(s.get());
  // A group left open would prefix whatever the caller does next, turning janela/geometria into
  // preferencias/janela/geometria.
  EXPECT_TRUE(s->group().isEmpty());
  Preferencias::carregar(s.get());
  EXPECT_TRUE(s->group().isEmpty());
  auto outra = loja();
  EXPECT_EQ(outra->value("janela/geometria").toByteArray(), QByteArray("\x01\x02geometria", 11));
  EXPECT_EQ(outra->childGroups(), (QStringList{"janela", "preferencias"}));
}

// Kerf and saw thickness are not preferences; they come in as arguments, 0.3 and 4 here. Comparing
// all the campos at once also fails when a preference is not passed on and its default stays.
TEST(Preferencias, ConfiguracoesDoTrabalho) {
  Preferencias p = fora_do_padrao();
  // fora_do_padrao leaves the rotation unset, so it is given a value here to show that it reaches
  // the configuration.
  p.rotacao_forcada = RotationPolicy::FREE;
  EXPECT_EQ(p.config_nesting(0.3).campos(), (NestingConfigCampos{.kerf_mm = 0.3,
                                                                  .separacao_mm = 0.1,
                                                                  .distancia_borda_mm = 7,
                                                                  .qualidade = NestingQuality::RAPIDA,
                                                                  .rotacao_forcada = RotationPolicy::FREE,
                                                                  .tempo_limite_s = 42.5,
                                                                  .corte_guilhotinado = true,
                                                                  .preferir_sobras = false,
                                                                  .area_minima_sobra_mm2 = 2.5e7,
                                                                  .lado_minimo_sobra_mm = 75,
                                                                  .maximo_sobras_por_chapa = 9,
                                                                  .razao_maxima_sobra = 3.5,
                                                                  .sobras_irregulares = true}));
  // The linear plan has its own quality, time limit and remnant rule: 90 s and EQUILIBRADA must
  // arrive here, not the 42.5 s and RAPIDA of the sheets.
  EXPECT_EQ(p.config_linear(4).campos(), (LinearConfigCampos{.espessura_serra_mm = 4,
                                                              .refile_mm = 4.5,
                                                              .comprimento_minimo_sobra_mm = 1e-4,
                                                              .qualidade = NestingQuality::EQUILIBRADA,
                                                              .tempo_limite_s = 90,
                                                              .priorizar_sobras = false}));
}

TEST(Preferencias, UsinagemEAbas) {
  Preferencias p = fora_do_padrao();
  const TabConfig abas = p.config_abas_apenas();
  EXPECT_EQ(abas.campos(), (TabConfigCampos{.ativas = true,
                                            .automatico = false,
                                            .quantidade = 6,
                                            .comprimento_mm = 10,
                                            .espessura_mm = 1.5,
                                            .em_furos = true}));

  // The tool is handed over by the caller and ends up in the configuration beside the figures
  // taken from the preferences.
  const Tool fresa(ToolCampos{.nome = "Fresa 6 mm"});
  const MachiningConfig fixo = p.config_usinagem(fresa);
  EXPECT_EQ(fixo.profundidade_passe_mm, 2.5);
  EXPECT_EQ(fixo.passes, 3);
  ASSERT_TRUE(fixo.tool);
  EXPECT_EQ(fixo.tool->nome, "Fresa 6 mm");
  EXPECT_EQ(fixo.folga_fundo_mm, 0.25);
  EXPECT_EQ(fixo.z_seguranca_mm, 12);
  EXPECT_EQ(fixo.abas, abas);
  EXPECT_FALSE(fixo.apenas_abas);
  // No preference feeds the total depth or the spindle speed, so both stay empty.
  EXPECT_FALSE(fixo.profundidade_total_mm);
  EXPECT_FALSE(fixo.rpm);

  // Zero stands for automatic in the preferences. It has to become an empty optional, because a 0
  // passed on would read as a real depth or number of passes.
  p.profundidade_passe_mm = 0;
  p.passes = 0;
  const MachiningConfig automatico = p.config_usinagem();
  EXPECT_FALSE(automatico.profundidade_passe_mm) << "0 vem da ferramenta";
  EXPECT_FALSE(automatico.passes) << "0 é automático";
  EXPECT_FALSE(automatico.tool);

  // This variant carries the tabs and nothing else from the preferences: p still holds 12 mm and
  // 0.25 mm, yet the defaults of MachiningConfig must come out.
  const MachiningConfig termico = p.config_abas();
  EXPECT_TRUE(termico.apenas_abas);
  EXPECT_EQ(termico.abas, abas);
  EXPECT_EQ(termico.z_seguranca_mm, MachiningConfig{}.z_seguranca_mm) << "a altura guardada não vale aqui";
  EXPECT_EQ(termico.folga_fundo_mm, MachiningConfig{}.folga_fundo_mm);
}

// A figure a job's configuration carries, stored outside the settings form's range, loads as
// the nearest limit and is logged; one in the range that the configuration refuses still loads
// as it is and is refused when the configuration is built.
TEST_F(PreferenciasNoIni, ValorForaDoAlcanceRecusadoAoMontarAConfiguracao) {
  auto s = loja();
  s->setValue("preferencias/tempo_limite_s", -1);
  s->setValue("preferencias/razao_maxima_sobra", 0.5);
  // Has to exist before carregar runs, since the message is logged during loading.
  CapturaDeLog log;
  const Preferencias p = Preferencias::carregar(s.get());
  EXPECT_EQ(p.tempo_limite_s, 1) << "o menor da faixa do formulário";
  EXPECT_TRUE(log.contem("Preferência tempo_limite_s vale -1.0, fora da faixa de 1.0 a 600.0 s; foi usado 1.0 s em "
                         "seu lugar."));
  EXPECT_EQ(p.razao_maxima_sobra, 0.5) << "carregado como está";
  // The exception is caught by hand because the exact text shown to the user is checked as well as
  // its type.
  try {
    p.config_nesting(0.2);
    FAIL() << "esperava ValidationError";
  } catch (const ValidationError& e) {
    EXPECT_STREQ(e.what(), "A razão máxima entre os lados da sobra deve ser 1 ou maior (use 0 para não limitar).");
  }
}

// Each figure the project file and the store hold to the form's range loads within it.
TEST_F(PreferenciasNoIni, FigurasDoTrabalhoPresasAFaixaDoFormulario) {
  struct Caso {
    const char* chave;
    QVariant guardado;
    std::function<void(Preferencias&)> esperado;
  };
  // Each row goes past one end of a range and expects that end: 900 s becomes 600, and the text
  // "0.5" becomes 1, so text and numbers are held alike.
  const Caso casos[] = {
      {"tempo_limite_s", 900, [](Preferencias& p) { p.tempo_limite_s = 600; }},
      {"tempo_limite_s", "0.5", [](Preferencias& p) { p.tempo_limite_s = 1; }},
      {"separacao_mm", 250, [](Preferencias& p) { p.separacao_mm = 200; }},
      {"distancia_borda_mm", -3, [](Preferencias& p) { p.distancia_borda_mm = 0; }},
      {"area_minima_sobra_mm2", 1e9, [](Preferencias& p) { p.area_minima_sobra_mm2 = 1e8; }},
      {"lado_minimo_sobra_mm", 20000, [](Preferencias& p) { p.lado_minimo_sobra_mm = 10000; }},
      {"maximo_sobras_por_chapa", 40, [](Preferencias& p) { p.maximo_sobras_por_chapa = 20; }},
      {"razao_maxima_sobra", 150, [](Preferencias& p) { p.razao_maxima_sobra = 100; }},
  };
  for (const Caso& c : casos) {
    limpar();
    auto s = loja();
    s->setValue(QString("preferencias/") + c.chave, c.guardado);
    s->sync();
    Preferencias esperado;
    c.esperado(esperado);
    EXPECT_EQ(Preferencias::carregar(s.get()), esperado) << c.chave << " = " << c.guardado.toString().toStdString();
  }
}

// Calls salvar and carregar without a store, so both must settle on the same default file.
TEST(Preferencias, LojaPadraoNaPastaDeConfiguracaoDoUsuario) {
  const std::filesystem::path esperado =
      std::filesystem::path(qEnvironmentVariable("XDG_CONFIG_HOME").toStdString()) / "Tessaly" / "Ravelin.conf";
  // Stops the test before it writes if the file is already there; otherwise existing settings
  // would be overwritten and then removed below.
  ASSERT_FALSE(std::filesystem::exists(esperado));
  Preferencias p;
  p.tema = "claro";
  p.salvar();
  EXPECT_TRUE(std::filesystem::exists(esperado));
  EXPECT_EQ(Preferencias::carregar().tema, "claro");
  // Removed so that a second run in the same environment passes the check at the top.
  std::filesystem::remove(esperado);
}

}  // namespace
}  // namespace ravelin
