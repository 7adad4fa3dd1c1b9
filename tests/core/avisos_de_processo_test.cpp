/*
 * Checks the warnings given before a cutting program is written, by comparing whole message texts,
 * their order and their count. The tests build a machine, sheets of placed parts and optional job
 * and machining settings through small helpers, then pass them to avisos_de_processo together with
 * a fake dialect lookup. Since the expected lists are exact, an input must trigger the warning
 * under test and no other, which is why kerfs, part sizes and lead lengths are chosen with care.
 * Changing a default in a helper can therefore add a warning to tests on another subject.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "core/avisos_de_processo.h"
#include "core/exceptions.h"
#include "core/layout.h"
#include "core/machine.h"
#include "core/machining.h"
#include "core/nesting_config.h"
#include "core/part.h"
#include "core/sheet.h"

namespace ravelin {
namespace {

// A registry of two dialects that do not say whether they keep micro-joints: one for
// lasers and routers, one that serves everything; two that serve everything and do say:
// one cuts the tabs through, one fails on the machine's parameters; and one that writes
// the controller's radius compensation.
DialetoDeclarado consulta(const std::string& dialeto) {
  // The second field lists the processes the dialect was written for, and an empty list accepts
  // any of them. Laser on LR brings no warning, while plasma on LR does.
  if (dialeto == "LR") return {"Laser e router", {ProcessType::ROUTER_CNC, ProcessType::LASER}};
  if (dialeto == "TODOS") return {"Qualquer", {}};
  if (dialeto == "COMPENSA") return {"Com G41", {}, {}, true};
  if (dialeto == "CORTA") return {"Sem desligar", {}, [](const Machine&) { return false; }};
  if (dialeto == "FALHA")
    return {"Falha", {}, [](const Machine&) -> bool { throw std::invalid_argument("parâmetro 'potencia'"); }};
  // An unknown name is reported by throwing, not by an empty result. The tests with XYZ rely on
  // this: avisos_de_processo has to turn the exception into a warning, and micro_juncoes_mantidas
  // has to survive it.
  throw UnknownDialectError(dialeto, std::vector<std::string>{"COMPENSA", "CORTA", "FALHA", "LR", "TODOS"});
}

Machine maquina(ProcessType tipo, double kerf, Parametros p = {}, std::string dialeto = "TODOS") {
  Machine m;
  m.nome = "Mesa 1";
  m.tipo_processo = tipo;
  m.kerf_padrao_mm = kerf;
  m.dialeto_controlador = std::move(dialeto);
  m.parametros = std::move(p);
  return m;
}

// Thickness is the one sheet measure that varies here, because the small-hole and engraving checks
// compare against it. The 3000 x 2000 mm sheet has room for the placements used below.
Layout chapa_de(double espessura, std::vector<Placement> pl) {
  return Layout{.sheet = Sheet::criar({.largura_mm = 3000, .altura_mm = 2000, .espessura_mm = espessura}),
                .placements = std::move(pl)};
}

// The hole is a square with its lower left corner at (20, 20), so a side of 10 spans 20 to 30 in
// both axes. The 200 mm plate is large enough that the tests expect no warning about an unstable
// part beside the one for the hole.
PartPtr com_furo(std::string nome, double lado_furo) {
  const Contour furo{{20, 20}, {20 + lado_furo, 20}, {20 + lado_furo, 20 + lado_furo}, {20, 20 + lado_furo}};
  return Part::criar(
      {.nome = std::move(nome), .geometry = make_polygon({{0, 0}, {200, 0}, {200, 200}, {0, 200}}, {furo})});
}

// At 300 mm a side the engraving stays clear of the small-part warning, which leaves its depth
// against the sheet thickness as what matters.
PartPtr gravacao(std::string nome, double profundidade) {
  return Part::retangular(std::move(nome), 300, 300, {.tipo = PartType::GRAVACAO, .profundidade_mm = profundidade});
}

// An omitted setting reaches the function as a null pointer, which is a different input from a
// configuration with default values. The pointers refer to this helper's own parameters, which
// live until the call has returned its strings.
std::vector<std::string> avisos(const std::vector<Layout>& layouts, const Machine& m,
                                std::optional<NestingConfig> config = std::nullopt,
                                std::optional<MachiningConfig> usinagem = std::nullopt) {
  return avisos_de_processo(layouts, &m, config ? &*config : nullptr, usinagem ? &*usinagem : nullptr, consulta);
}

// A job kerf of zero does not mean a cut without width: the path falls back to the machine's kerf,
// and the missing-kerf warning appears when that is zero too and no cutter supplies a width.
const NestingConfig SEM_KERF({.kerf_mm = 0.0});

// Without a machine there is nothing to check against, so a null pointer must yield an empty list
// even though a sheet with a very small part is present.
TEST(AvisosDeProcesso, SemMaquinaNenhum) {
  const Layout l = chapa_de(3, {Placement(Part::retangular("P", 10, 10), 0, 0)});
  EXPECT_TRUE(avisos_de_processo({l}, nullptr, nullptr, nullptr, consulta).empty());
}

TEST(AvisosDeProcesso, DialetoInexistenteOuDeOutroProcesso) {
  struct Caso {
    std::string dialeto;
    ProcessType tipo;
    std::vector<std::string> esperado;
  };
  // Both failures are told apart by their text: a name the lookup rejects, and a known dialect
  // whose process list lacks the machine's process. The second message uses the dialect's display
  // name, not its key, and lists the processes in the order they were declared.
  const Caso casos[] = {
      {"XYZ", ProcessType::LASER,
       {"O dialeto 'XYZ' não existe nesta versão — escolha outro no cadastro da máquina."}},
      {"LR", ProcessType::PLASMA,
       {"O dialeto 'Laser e router' foi escrito para Router CNC, Laser, e a máquina 'Mesa 1' está cadastrada como "
        "Plasma. O programa vai sair, mas com a sequência do processo errado."}},
      {"LR", ProcessType::LASER, {}},
      {"TODOS", ProcessType::PLASMA, {}},
  };
  // No sheets are passed, so these warnings must come from the machine alone. The kerf of 1 mm and
  // the lead-in of 10 mm, above the 6 mm minimum for plasma, keep the other machine checks quiet.
  for (const auto& c : casos)
    EXPECT_EQ(avisos({}, maquina(c.tipo, 1.0, {{"lead_in_mm", 10.0}}, c.dialeto)), c.esperado) << c.dialeto;
}

// Builds settings whose sole change from the defaults is the tool. A default MachiningConfig has
// none, which the kerf test uses as its contrast.
MachiningConfig fresa_de(double diametro) {
  MachiningConfigCampos u;
  u.tool = Tool(ToolCampos{.nome = "Fresa", .diametro_mm = diametro});
  return MachiningConfig(u);
}

// The kerf warned about is the one the tool path cuts with: a router's cutter stands in for a
// machine kerf that was never typed.
TEST(AvisosDeProcesso, KerfDeFacaEKerfQueFalta) {
  struct Caso {
    ProcessType tipo;
    double kerf_maquina;
    std::optional<NestingConfig> config;
    std::vector<std::string> esperado;
    std::optional<MachiningConfig> usinagem = std::nullopt;
  };
  // Shared by the cases where neither the job, the machine nor a cutter gives a width. The text
  // names the machine, so it depends on the name set in maquina.
  const std::string faltando =
      "Kerf não informado no cadastro de Mesa 1. Sem ele o contorno sai em cima da linha do desenho, e a peça fica "
      "menor que a medida em meia largura de corte por lado. O valor vem da tabela do consumível (laser, plasma, "
      "jato) ou é o diâmetro da fresa.";
  // A knife is the reverse of the other processes: 0.2 mm is warned about and zero is right. For
  // the router, a job kerf of 6 mm or a cutter of 6 or 10 mm silences the warning, while settings
  // without a tool leave it in place.
  const Caso casos[] = {
      {ProcessType::KNIFE, 0.2, SEM_KERF,
       {"Kerf de 0.2 mm num processo de faca. A lâmina não remove material: o corte sai com a peça maior que o "
        "desenho e as peças ficam afastadas à toa na chapa. Zere o kerf no cadastro da máquina."}},
      {ProcessType::KNIFE, 0.0, std::nullopt, {}},
      {ProcessType::ROUTER_CNC, 0.0, std::nullopt, {faltando}},
      {ProcessType::ROUTER_CNC, 0.0, NestingConfig({.kerf_mm = 6.0}), {}},
      {ProcessType::LASER, 0.0, SEM_KERF, {faltando}},
      {ProcessType::ROUTER_CNC, 0.0, SEM_KERF, {}, fresa_de(10.0)},
      {ProcessType::ROUTER_CNC, 0.0, std::nullopt, {}, fresa_de(6.0)},
      {ProcessType::ROUTER_CNC, 0.0, SEM_KERF, {faltando}, MachiningConfig()},
  };
  for (const auto& c : casos)
    EXPECT_EQ(avisos({}, maquina(c.tipo, c.kerf_maquina), c.config, c.usinagem), c.esperado);
  // With sheets, each sheet's path: one that has a tool cuts with it.
  const std::vector<Layout> chapas{chapa_de(18, {Placement(Part::retangular("P", 100, 100), 0, 0)})};
  // With a sheet present the width comes from that sheet's own path, a different route from the
  // empty list above. The 10 mm cutter must still count, and removing it must bring back exactly
  // one warning.
  EXPECT_EQ(avisos(chapas, maquina(ProcessType::ROUTER_CNC, 0.0), SEM_KERF, fresa_de(10.0)),
            std::vector<std::string>{});
  EXPECT_EQ(avisos(chapas, maquina(ProcessType::ROUTER_CNC, 0.0), SEM_KERF), std::vector<std::string>{faltando});
}

TEST(AvisosDeProcesso, EntradaESaidaCurtas) {
  struct Caso {
    Parametros p;
    std::vector<std::string> esperado;
  };
  // Parameters may arrive as numbers or as text. The text "2.5" is read as 2.5 mm and warned
  // about, while "abc" cannot be read and is passed over without failing. A lead of zero or an
  // absent one means there is no lead, so it is not called short.
  const Caso casos[] = {
      {{{"lead_in_mm", std::int64_t{3}}},
       {"A entrada de corte está em 3 mm, abaixo do mínimo de 6 mm publicado para plasma. A cratera da perfuração "
        "vai comer a borda da peça."}},
      {{{"lead_in_mm", std::int64_t{0}}}, {}},
      {{}, {}},
      {{{"lead_in_mm", std::string("abc")}, {"lead_out_mm", std::string("2.5")}},
       {"A saída de corte está em 2.5 mm, abaixo do mínimo de 6 mm publicado para plasma. A cratera da perfuração "
        "vai comer a borda da peça."}},
  };
  for (const auto& c : casos) EXPECT_EQ(avisos({}, maquina(ProcessType::PLASMA, 1.5, c.p)), c.esperado);
  // The waterjet has the same check, with its own process name inside the sentence. A search for
  // that fragment is enough, since the full wording is compared in the cases above.
  const auto jato = avisos({}, maquina(ProcessType::WATERJET, 1.0, {{"lead_in_mm", std::int64_t{3}}}));
  ASSERT_EQ(jato.size(), 1u);
  EXPECT_NE(jato[0].find(" publicado para jato d'água. "), std::string::npos) << jato[0];
}

TEST(AvisosDeProcesso, PecaInstavelUmaVezPorNomeESoSemAbas) {
  const PartPtr ripa = Part::retangular("Ripa", 100, 400);
  std::vector<Placement> sessenta;
  // Twenty per row at a pitch of 110 mm and three rows at 500 mm: the last part ends at x = 2190
  // and y = 1400, inside the sheet. The last argument gives each placement its own number, so the
  // sixty differ and still must produce a single warning for their shared name.
  for (int i = 0; i < 60; ++i) sessenta.emplace_back(ripa, 110.0 * (i % 20), 500.0 * (i / 20), 0.0, i);
  const std::vector<Layout> layouts{chapa_de(3, sessenta)};
  const Machine laser = maquina(ProcessType::LASER, 0.2);
  EXPECT_EQ(avisos(layouts, laser),
            (std::vector<std::string>{
                "A peça 'Ripa' tem 100 mm no menor lado. As ripas da mesa ficam a 50-75 mm uma da outra: peça desse "
                "tamanho pode apoiar numa só, tombar e bater no cabeçote. Considere ligar as abas de sustentação em "
                "Configurações."}));
  // Active tabs hold the part in the sheet, so the same layout must now give no warning at all.
  const MachiningConfig abas(MachiningConfigCampos{.abas = TabConfig(TabConfigCampos{.ativas = true})});
  EXPECT_TRUE(avisos(layouts, laser, std::nullopt, abas).empty());
  // Halves round to even.
  const auto meio = avisos({chapa_de(3, {Placement(Part::retangular("M", 200, 100.5), 0, 0)})}, laser);
  // The side of 100.5 mm is printed as 100, not 101, because the tie goes to the even neighbour.
  ASSERT_EQ(meio.size(), 1u);
  EXPECT_EQ(meio[0].rfind("A peça 'M' tem 100 mm no menor lado.", 0), 0u);
}

TEST(AvisosDeProcesso, FuroPequenoPelaEspessuraDeCadaChapa) {
  const Machine plasma = maquina(ProcessType::PLASMA, 1.5);
  const PartPtr flange = com_furo("Flange", 10);
  // The limit is 1.5 x 12 = 18 mm, and 10 is below it. The size given is the side of the square
  // hole, not the 11.3 mm of a circle with the same area.
  const std::string aviso =
      "A peça 'Flange' tem furo de cerca de 10 mm em chapa de 12 mm — abaixo de 1.5 x a espessura (18 mm). Furo "
      "pequeno em plasma pede velocidade reduzida e controle de altura travado; o programa ainda não faz nem um nem "
      "outro. Confira a peça antes de cortar.";
  EXPECT_EQ(avisos({chapa_de(12, {Placement(flange, 0, 0)})}, plasma), (std::vector<std::string>{aviso}));
  // On 6 mm the limit falls to 9 mm, so the same 10 mm hole passes. The check belongs to the pair
  // of part and sheet, not to the part alone.
  EXPECT_TRUE(avisos({chapa_de(6, {Placement(flange, 0, 0)})}, plasma).empty());
  // Not warned on the thin sheet, so still warned on the thick one after it, and once.
  EXPECT_EQ(avisos({chapa_de(6, {Placement(flange, 0, 0)}), chapa_de(12, {Placement(flange, 0, 0)}),
                    chapa_de(12, {Placement(flange, 300, 0, 0, 1)})},
                   plasma),
            (std::vector<std::string>{aviso}));
}

TEST(AvisosDeProcesso, GravacaoQueAtravessaOuProcessoSemProfundidade) {
  const std::vector<Layout> layouts{
      chapa_de(3, {Placement(gravacao("Logo", 3.0), 0, 0), Placement(gravacao("Aviso", 1.0), 400, 0),
                   Placement(gravacao("Logo", 3.0), 800, 0, 0, 1)})};
  // A depth equal to the thickness already counts as cutting through: 3 mm in a 3 mm sheet is
  // warned about, 1 mm is not. The second 'Logo' adds nothing, since names are reported once.
  EXPECT_EQ(avisos(layouts, maquina(ProcessType::ROUTER_CNC, 6.0)),
            (std::vector<std::string>{"A gravação 'Logo' tem 3 mm de profundidade numa chapa de 3 mm: ela atravessa "
                                      "e solta o miolo. Reduza a profundidade."}));
  // A laser has no depth to control, so the 1 mm engraving is affected as much as the 3 mm one.
  // The names are gathered in one message, without repeats and in alphabetical order: 'Aviso'
  // comes first although 'Logo' was placed first.
  EXPECT_EQ(avisos(layouts, maquina(ProcessType::LASER, 0.2)),
            (std::vector<std::string>{
                "Laser corta num passe só e não tem cota de profundidade: 'Aviso', 'Logo' sairia como corte "
                "passante. O G-code será recusado — use router/fresadora, ou exporte em DXF."}));
}

// Holding tabs on a machine without a Z axis stay only where the dialect switches the beam
// off over them; the warning says when it does not, right after the dialect's fit.
TEST(AvisosDeProcesso, MicroJuncoesQueODialetoNaoMantem) {
  const std::string aviso =
      "O dialeto 'Sem desligar' não apaga o feixe sobre as abas: nesta máquina as micro-junções não são mantidas, "
      "o corte as atravessa e as peças se soltam da chapa. Escolha um dialeto que interrompa o feixe nas abas, ou "
      "prenda as peças de outro jeito.";
  const MachiningConfig abas(
      MachiningConfigCampos{.abas = TabConfig(TabConfigCampos{.ativas = true}), .apenas_abas = true});
  // Unlike abas, this leaves apenas_abas at its default. The plasma case shows that active tabs
  // are enough for the warning, and sem_abas shows that the flag without active tabs is not.
  const MachiningConfig abas_de_router(MachiningConfigCampos{.abas = TabConfig(TabConfigCampos{.ativas = true})});
  const MachiningConfig sem_abas(MachiningConfigCampos{.apenas_abas = true});
  struct Caso {
    const char* nome;
    ProcessType tipo;
    std::string dialeto;
    std::optional<MachiningConfig> usinagem;
    bool avisa;
  };
  // The warning needs three things at once: a process among laser, plasma and waterjet, active
  // tabs, and a dialect that answers false. Each silent case removes one of them; an exception
  // from the dialect's function counts as no answer.
  const Caso casos[] = {
      {"laser", ProcessType::LASER, "CORTA", abas, true},
      {"plasma com abas de router", ProcessType::PLASMA, "CORTA", abas_de_router, true},
      {"jato", ProcessType::WATERJET, "CORTA", abas, true},
      {"abas desligadas", ProcessType::LASER, "CORTA", sem_abas, false},
      {"sem usinagem", ProcessType::LASER, "CORTA", std::nullopt, false},
      {"router: abas pela altura", ProcessType::ROUTER_CNC, "CORTA", abas_de_router, false},
      {"faca: sem abas", ProcessType::KNIFE, "CORTA", abas, false},
      {"dialeto que não diz", ProcessType::LASER, "TODOS", abas, false},
      {"dialeto que falha", ProcessType::LASER, "FALHA", abas, false},
  };
  for (const auto& c : casos) {
    // A knife with any kerf would get the knife warning, so it takes zero here, while the others
    // need a nonzero value to avoid the missing-kerf one.
    const double kerf = c.tipo == ProcessType::KNIFE ? 0.0 : 1.0;
    EXPECT_EQ(avisos({}, maquina(c.tipo, kerf, {}, c.dialeto), std::nullopt, c.usinagem),
              c.avisa ? std::vector<std::string>{aviso} : std::vector<std::string>{})
        << c.nome;
  }
  // Here the kerf is missing on purpose, to fix the order of the two warnings: tabs first, kerf
  // second.
  const auto a = avisos({}, maquina(ProcessType::LASER, 0.0, {}, "CORTA"), SEM_KERF, abas);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0], aviso);
  EXPECT_EQ(a[1].rfind("Kerf não informado", 0), 0u);
  // A dialect the registry does not know gets that warning alone.
  EXPECT_EQ(avisos({}, maquina(ProcessType::LASER, 1.0, {}, "XYZ"), std::nullopt, abas).size(), 1u);

  // The answer is false just when the dialect itself says so. No answer, a failing function, an
  // unknown name and an empty lookup all count as kept.
  EXPECT_FALSE(micro_juncoes_mantidas(maquina(ProcessType::LASER, 1.0, {}, "CORTA"), consulta));
  for (const char* dialeto : {"TODOS", "FALHA", "XYZ"})
    EXPECT_TRUE(micro_juncoes_mantidas(maquina(ProcessType::LASER, 1.0, {}, dialeto), consulta)) << dialeto;
  EXPECT_TRUE(micro_juncoes_mantidas(maquina(ProcessType::LASER, 1.0, {}, "CORTA"), ConsultaDeDialeto{}));
}

TEST(AvisosDeProcesso, AsSeisVerificacoesNestaOrdem) {
  const std::vector<Layout> layouts{
      chapa_de(12, {Placement(gravacao("G", 1.0), 0, 0), Placement(com_furo("F", 10), 400, 0)})};
  // One input sets off five checks: LR does not list plasma, no kerf is given, the 2 mm lead-in is
  // below 6, the 10 mm hole is below 18, and plasma cannot engrave. The engraving is placed before
  // the part with the hole yet is reported after it, so the order follows the checks and not the
  // placements.
  const auto a = avisos(layouts, maquina(ProcessType::PLASMA, 0.0, {{"lead_in_mm", std::int64_t{2}}}, "LR"), SEM_KERF);
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[0].rfind("O dialeto 'Laser e router'", 0), 0u);
  EXPECT_EQ(a[1].rfind("Kerf não informado", 0), 0u);
  EXPECT_EQ(a[2].rfind("A entrada de corte", 0), 0u);
  EXPECT_EQ(a[3].rfind("A peça 'F' tem furo", 0), 0u);
  EXPECT_EQ(a[4].rfind("Plasma corta num passe só", 0), 0u);
}

// The half kerf is the tool path's: the job's, else the machine's, and a router's cutter over both.
TEST(AvisosDeProcesso, CompensacaoPelaMaquinaNumDialetoQueNaoAEscreve) {
  // The argument is the half kerf as printed, so each case below states the width it expects to
  // have won: "0.75" stands for 1.5 mm, "0.15" for the job's 0.3 mm and "3" for the 6 mm cutter.
  const auto aviso = [](const std::string& meio) {
    return "O dialeto 'Qualquer' não escreve compensação de raio (G41/G42): com compensação pela máquina o contorno "
           "sai na linha do desenho, e cada lado da peça fica " +
           meio +
           " mm para dentro (furos maiores). Use compensação por software, a menos que a controladora aplique o kerf "
           "por conta própria.";
  };
  struct Caso {
    const char* nome;
    std::string dialeto;
    ProcessType tipo;
    double kerf_maquina;
    NestingConfig config;
    std::optional<MachiningConfig> usinagem;
    std::vector<std::string> esperado;
  };
  // The zero job kerf lets the machine's 1.5 mm through, so a case that expects another width has
  // to supply it by its own job kerf or cutter.
  const NestingConfig maquina_faz({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA});
  // The silent cases change one condition each: the dialect writes the compensation, the software
  // does it, or nobody does. An unknown dialect gets its own warning alone, since nothing can be
  // said about what it writes.
  const Caso casos[] = {
      {"kerf da máquina", "TODOS", ProcessType::PLASMA, 1.5, maquina_faz, std::nullopt, {aviso("0.75")}},
      {"kerf do job", "TODOS", ProcessType::LASER, 1.5,
       NestingConfig({.kerf_mm = 0.3, .compensacao_kerf = KerfCompensationMode::MAQUINA}), std::nullopt,
       {aviso("0.15")}},
      {"fresa do job", "TODOS", ProcessType::ROUTER_CNC, 1.5, maquina_faz, fresa_de(6.0), {aviso("3")}},
      {"dialeto que compensa", "COMPENSA", ProcessType::PLASMA, 1.5, maquina_faz, std::nullopt, {}},
      {"software", "TODOS", ProcessType::PLASMA, 1.5, NestingConfig({.kerf_mm = 0.0}), std::nullopt, {}},
      {"sem compensação", "TODOS", ProcessType::PLASMA, 1.5,
       NestingConfig({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::NENHUMA}), std::nullopt, {}},
      {"dialeto que não existe", "XYZ", ProcessType::PLASMA, 1.5, maquina_faz, std::nullopt,
       {"O dialeto 'XYZ' não existe nesta versão — escolha outro no cadastro da máquina."}},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(avisos({}, maquina(c.tipo, c.kerf_maquina, {}, c.dialeto), c.config, c.usinagem), c.esperado) << c.nome;
  // Without a kerf there is nothing to compensate: the missing kerf is the warning.
  const auto sem_kerf = avisos({}, maquina(ProcessType::PLASMA, 0.0), maquina_faz);
  // Half of nothing would read as 0 mm per side, so the compensation warning must give way to the
  // one about the kerf.
  ASSERT_EQ(sem_kerf.size(), 1u);
  EXPECT_EQ(sem_kerf[0].rfind("Kerf não informado", 0), 0u);
}

// The hole is a polygon of 32 points on a circle centred at (50, 30), the position the expected
// message names. Opposite points lie a full diameter apart, so a diameter of 4 is reported as 4
// mm.
PartPtr com_furo_redondo(std::string nome, double diametro) {
  Contour furo;
  for (int i = 0; i < 32; ++i) {
    const double a = 2.0 * 3.14159265358979323846 * i / 32;
    furo.push_back({50 + diametro / 2 * std::cos(a), 30 + diametro / 2 * std::sin(a)});
  }
  return Part::criar({.nome = std::move(nome), .geometry = make_polygon({{0, 0}, {200, 0}, {200, 160}, {0, 160}}, {furo})});
}

// A hole the cutter cannot enter is named once per part, in either compensation mode, and
// never when nobody compensates, for an engraving, or where the kerf fits it.
TEST(AvisosDeProcesso, FuroMaisEstreitoQueAFerramentaUmaVezPorNome) {
  const PartPtr flange = com_furo_redondo("Flange", 4.0);
  // The flange appears three times, once turned and once on a second sheet, yet one warning is
  // expected, with the hole in the part's own coordinates and not the sheet's. The engraving
  // shares the geometry and must not be named.
  const std::vector<Layout> layouts{chapa_de(6, {Placement(flange, 0, 0), Placement(flange, 200, 0, 37.0, 1)}),
                                    chapa_de(6, {Placement(flange, 0, 0, 0.0, 2),
                                                 Placement(Part::criar({.nome = "Logo",
                                                                        .geometry = flange->geometry(),
                                                                        .tipo = PartType::GRAVACAO,
                                                                        .profundidade_mm = 1.0}),
                                                           300, 0)})};
  const std::string aviso =
      "A peça 'Flange' tem um detalhe mais estreito que a fresa de 6 mm, onde o corte não entra: furo de 4 mm em "
      "X50 Y30 (coordenadas do desenho da peça). Ele fica fora do programa: faça-o com uma ferramenta menor ou em "
      "outra operação.";
  // COMPENSA writes the radius compensation, so the machine mode in the loop below does not add
  // that warning to the expected list.
  const Machine router = maquina(ProcessType::ROUTER_CNC, 6.0, {}, "COMPENSA");
  for (KerfCompensationMode modo : {KerfCompensationMode::SOFTWARE, KerfCompensationMode::MAQUINA})
    EXPECT_EQ(avisos(layouts, router, NestingConfig({.kerf_mm = 0.0, .compensacao_kerf = modo})),
              std::vector<std::string>{aviso})
        << valor(modo);
  // The machine's 3 mm would fit the 4 mm hole, but the 6 mm cutter overrides it and does not. The
  // reverse follows below: a 3 mm cutter fits although the machine says 6 mm.
  EXPECT_EQ(avisos(layouts, maquina(ProcessType::ROUTER_CNC, 3.0, {}, "COMPENSA"), SEM_KERF, fresa_de(6.0)),
            std::vector<std::string>{aviso});
  // Without compensation the path stays on the drawn line, so no offset can make the hole vanish
  // from the program.
  EXPECT_TRUE(avisos(layouts, router,
                     NestingConfig({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::NENHUMA}))
                  .empty());
  EXPECT_TRUE(avisos(layouts, router, SEM_KERF, fresa_de(3.0)).empty());
  // A beam names its kerf (beside the small-hole and engraving warnings of a laser).
  const auto laser = avisos(layouts, maquina(ProcessType::LASER, 4.5, {}, "COMPENSA"), SEM_KERF);
  // Matches are counted instead of comparing the whole list, because other warnings are expected
  // alongside. The search is anchored at position 0, which makes it a test of how the text begins.
  EXPECT_EQ(std::count_if(laser.begin(), laser.end(),
                          [](const std::string& a) {
                            return a.rfind("A peça 'Flange' tem um detalhe mais estreito que o kerf de 4.5 mm,", 0) == 0;
                          }),
            1);
}

// The compensation warning follows the dialect's, the tool's reach the geometry's.
TEST(AvisosDeProcesso, CompensacaoEAlcanceNaOrdemDasVerificacoes) {
  const std::vector<Layout> layouts{chapa_de(12, {Placement(com_furo_redondo("F", 4.0), 0, 0)})};
  // The 6 mm kerf serves two checks: it gives the machine compensation something to warn about,
  // and it is wider than the 4 mm hole. That hole is also under 1.5 x 12 = 18 mm, so the same part
  // is named twice, for different reasons.
  const auto a = avisos(layouts, maquina(ProcessType::PLASMA, 6.0, {{"lead_in_mm", std::int64_t{2}}}, "LR"),
                        NestingConfig({.kerf_mm = 0.0, .compensacao_kerf = KerfCompensationMode::MAQUINA}));
  const std::string ordem[] = {"O dialeto 'Laser e router' foi escrito",
                               "O dialeto 'Laser e router' não escreve compensação", "A entrada de corte",
                               "A peça 'F' tem furo", "A peça 'F' tem um detalhe"};
  // The size is asserted first and stops the test on a mismatch, since the loop uses the same
  // index in both sequences.
  ASSERT_EQ(a.size(), std::size(ordem));
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].rfind(ordem[i], 0), 0u) << a[i];
}

}  // namespace
}  // namespace ravelin
