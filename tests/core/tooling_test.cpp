/*
 * Checks cutting tools from their fields to the library that searches them: unit conversion,
 * validation, cutting figures, display texts and lookups. Tools are made from a plain set of
 * fields, and the constructor refuses bad ones with a message, so many tests start from valid
 * defaults and change only the field in question. Several expected values rest on those defaults:
 * 6 mm diameter, 2 cutting edges, 18000 rpm, feed 2400, plunge 600 and a 3 mm pass.
 */
#include "core/tooling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/exceptions.h"

namespace ravelin {
namespace {

// Sets only name and type. For a type that needs a tip angle the result is not yet valid, and the
// caller must add one.
ToolCampos campos(std::string nome, ToolType tipo = ToolType::TOPO_RETO) {
  ToolCampos c;
  c.nome = std::move(nome);
  c.tipo = tipo;
  return c;
}

Tool v_bit(double angulo, double diametro) {
  ToolCampos c = campos("Ponta", ToolType::V_BIT);
  c.angulo_v_graus = angulo;
  c.diametro_mm = diametro;
  return Tool(c);
}

// Returns the refusal's text, or a marker that no real message could be confused with. Only
// ValidationError is caught; another exception would fail the test.
std::string falha_de(const ToolCampos& c) {
  try {
    Tool t(c);
  } catch (const ValidationError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Tooling, InchFractions) {
  // Fractions come out reduced, and above one inch as improper ones: 38.1 mm is 3/2. 6 mm gives
  // none because the nearest 64th, 15/64 or about 5.953 mm, is about 0.047 mm off.
  const std::pair<double, const char*> casos[] = {
      {6.35, "1/4\""}, {12.7, "1/2\""}, {3.175, "1/8\""}, {25.4, "1\""}, {38.1, "3/2\""},
      {6.0, ""},       {0.0, ""},       {-3.175, ""},     {0.396875, "1/64\""}, {0.2, ""},
      {22.225, "7/8\""}, {31.75, "5/4\""}, {6.36, "1/4\""}  // within 0.02 mm
  };
  for (const auto& [mm, texto] : casos) EXPECT_EQ(fracao_polegada(mm), texto) << mm;
  EXPECT_DOUBLE_EQ(polegadas_para_mm(0.25), 6.35);
  EXPECT_DOUBLE_EQ(mm_para_polegadas(12.7), 0.5);
}

TEST(Tooling, Enumerations) {
  EXPECT_EQ(valor(ToolType::V_BIT), "v_bit");
  EXPECT_EQ(label(ToolType::TOPO_ESFERICO), "Fresa de topo esférico (ball nose)");
  EXPECT_TRUE(usa_angulo(ToolType::GRAVACAO));
  EXPECT_FALSE(usa_angulo(ToolType::DESBASTE));
  EXPECT_TRUE(corta_perfil(ToolType::DESBASTE));
  EXPECT_FALSE(corta_perfil(ToolType::BROCA));
  EXPECT_FALSE(corta_perfil(ToolType::V_BIT));
  EXPECT_EQ(de_texto<ToolType>("broca"), ToolType::BROCA);
  // Stored texts are matched with exact case, unlike the search by tool name in the library.
  EXPECT_THROW(de_texto<ToolType>("Broca"), std::invalid_argument);
  EXPECT_EQ(de_texto<Helice>("compressao"), Helice::COMPRESSAO);
  EXPECT_EQ(label(Helice::DOWNCUT), "Downcut (empurra para baixo — face superior limpa)");
  EXPECT_EQ(de_texto<MaterialFerramenta>("hss"), MaterialFerramenta::HSS);
  EXPECT_THROW(de_texto<MaterialFerramenta>("aço"), std::invalid_argument);
  EXPECT_EQ(membros<ToolType>().size(), 6u);
  EXPECT_EQ(membros<Helice>().back(), Helice::RETA);
}

TEST(Tooling, ConstructionChecksInOrder) {
  // Starts from valid fields, applies one change and returns the refusal. Where a change breaks
  // two fields, the message shows which check runs first.
  auto com = [](auto mudar) {
    ToolCampos c = campos("F");
    mudar(c);
    return falha_de(c);
  };
  EXPECT_EQ(com([](ToolCampos& c) { c.nome = "  "; c.diametro_mm = 0; }), "A ferramenta precisa de um nome.");
  EXPECT_EQ(com([](ToolCampos& c) { c.diametro_mm = 0; c.numero_cortes = 0; }),
            "Ferramenta 'F': o diâmetro deve ser positivo.");
  // NaN compares false with everything, so a plain test for "zero or less" would let it through.
  EXPECT_EQ(com([](ToolCampos& c) { c.diametro_mm = std::nan(""); }), "Ferramenta 'F': o diâmetro deve ser positivo.");
  EXPECT_EQ(com([](ToolCampos& c) { c.numero_cortes = 0; }),
            "Ferramenta 'F': o número de cortes deve ser pelo menos 1.");
  const std::string sem_angulo = "Ferramenta 'F': ponta em V exige o ângulo (30°, 60°, 90°...).";
  EXPECT_EQ(com([](ToolCampos& c) { c.tipo = ToolType::V_BIT; }), sem_angulo);
  // On a tool that needs an angle, 0 counts as missing. On a straight cutter the angle is
  // optional, but one that is given must still lie strictly between 0 and 180.
  EXPECT_EQ(com([](ToolCampos& c) { c.tipo = ToolType::GRAVACAO; c.angulo_v_graus = 0; }), sem_angulo);
  EXPECT_EQ(com([](ToolCampos& c) { c.angulo_v_graus = 0; }), "Ferramenta 'F': ângulo de ponta inválido (0°).");
  EXPECT_EQ(com([](ToolCampos& c) { c.tipo = ToolType::V_BIT; c.angulo_v_graus = 180; }),
            "Ferramenta 'F': ângulo de ponta inválido (180°).");
  EXPECT_EQ(com([](ToolCampos& c) { c.rpm = 0; c.avanco_mm_min = 0; }),
            "Ferramenta 'F': rotação deve ser maior que zero.");
  EXPECT_EQ(com([](ToolCampos& c) { c.avanco_mm_min = -1; }), "Ferramenta 'F': avanço deve ser maior que zero.");
  EXPECT_EQ(com([](ToolCampos& c) { c.avanco_mergulho_mm_min = 0; }),
            "Ferramenta 'F': avanço de mergulho deve ser maior que zero.");
  EXPECT_EQ(com([](ToolCampos& c) { c.profundidade_passe_mm = -0.1; }),
            "Ferramenta 'F': profundidade por passe não pode ser negativa.");
  // Zero is allowed here, unlike for the feeds: it means no limit per pass, and the whole depth is
  // cut at once.
  EXPECT_EQ(com([](ToolCampos& c) { c.profundidade_passe_mm = 0; }), "(no error)");
}

TEST(Tooling, ImperialToolShowsFractions) {
  // The sizes are given in inches and stored in millimetres: 0.25 becomes 6.35 and the length 1.0
  // becomes 25.4.
  const Tool t = Tool::imperial("Fresa 1/4\"", 0.25, 0.25, 1.0);
  EXPECT_DOUBLE_EQ(t.diametro_mm, 6.35);
  EXPECT_DOUBLE_EQ(*t.comprimento_util_mm, 25.4);
  EXPECT_EQ(t.unidade, Unit::INCH);
  EXPECT_TRUE(t.eh_imperial());
  EXPECT_EQ(t.diametro_texto(), "1/4\" (6,35 mm)");
  EXPECT_EQ(t.haste_texto(), "1/4\" (6,35 mm)");

  ToolCampos c = campos("Fresa");
  c.diametro_mm = 6.35;
  const Tool mm(c);
  // The tool's unit decides, not its size: the same 6.35 mm entered as metric shows no fraction.
  EXPECT_EQ(mm.diametro_texto(), "6.35 mm");
  EXPECT_EQ(mm.haste_texto(), "");
  // An inch tool whose size is no fraction falls back to millimetres.
  EXPECT_EQ(Tool::imperial("Fresa", 0.2).diametro_texto(), "5.08 mm");
}

TEST(Tooling, VTipWidthAndDepth) {
  const Tool v = v_bit(90, 12.7);
  // Width is 2 × depth × tan(angle / 2). At 90° the tangent is 1, so depth 2 cuts 4 mm; depth 10
  // would give 20 but stops at the diameter, 12.7.
  EXPECT_NEAR(v.largura_em_profundidade(2), 4.0, 1e-12);
  EXPECT_DOUBLE_EQ(v.largura_em_profundidade(10), 12.7);
  EXPECT_DOUBLE_EQ(v.largura_em_profundidade(-1), 0.0);
  // The inverse of the width formula: 6 / 2 / tan(45°) = 3.
  EXPECT_NEAR(v.profundidade_para_largura(6), 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(v.kerf_mm(), 12.7);

  const Tool reta{campos("Reta")};
  EXPECT_DOUBLE_EQ(reta.largura_em_profundidade(2), 6.0);
  // A straight cutter is equally wide at every depth, so no depth follows from a width and the
  // result is 0.
  EXPECT_DOUBLE_EQ(reta.profundidade_para_largura(6), 0.0);
}

TEST(Tooling, CuttingFigures) {
  ToolCampos c = campos("F");
  c.avanco_mm_min = 3000;
  // Feed divided by speed times edges: 3000 / (18000 × 2).
  EXPECT_NEAR(Tool(c).avanco_por_dente_mm(), 3000.0 / 36000.0, 1e-15);

  auto com_passe = [](double passe, std::optional<double> aresta = std::nullopt) {
    ToolCampos c = campos("F");
    c.profundidade_passe_mm = passe;
    c.comprimento_util_mm = aresta;
    return Tool(c);
  };
  EXPECT_EQ(com_passe(6).passes_para(18), 3);
  // A started pass counts as a whole one: 18 / 5 = 3.6 gives 4. The count never drops below 1,
  // even for zero thickness.
  EXPECT_EQ(com_passe(5).passes_para(18), 4);
  EXPECT_EQ(com_passe(0).passes_para(18), 1);
  EXPECT_EQ(com_passe(6).passes_para(0), 1);
  EXPECT_EQ(com_passe(6).passes_para(1), 1);

  EXPECT_DOUBLE_EQ(com_passe(6).profundidade_efetiva_passe_mm(18), 6);
  // The last pass cannot go deeper than the material, so 4 mm of stock limits a 6 mm pass to 4; a
  // negative thickness gives 0.
  EXPECT_DOUBLE_EQ(com_passe(6).profundidade_efetiva_passe_mm(4), 4);
  EXPECT_DOUBLE_EQ(com_passe(0).profundidade_efetiva_passe_mm(18), 18);
  EXPECT_DOUBLE_EQ(com_passe(0).profundidade_efetiva_passe_mm(-2), 0);

  // Without a recorded cutting length nothing limits the reach. With one, a thickness equal to it
  // still passes.
  EXPECT_TRUE(com_passe(3).vence_espessura(1000));
  EXPECT_TRUE(com_passe(3, 22).vence_espessura(22));
  EXPECT_FALSE(com_passe(3, 22).vence_espessura(22.5));
}

TEST(Tooling, Texts) {
  ToolCampos c = campos("Fresa topo reto 6 mm · 2 cortes");
  const Tool completa(c);
  EXPECT_EQ(completa.descricao(), "Fresa topo reto 6 mm · 2 cortes");
  EXPECT_EQ(completa.resumo_corte(), "18000 rpm · avanço 2400 mm/min · mergulho 600 mm/min · passe 3 mm");
  EXPECT_EQ(completa.texto_depuracao(), "Tool('Fresa topo reto 6 mm · 2 cortes', 6 mm, topo_reto)");

  c.nome = "Fresa reta";
  c.numero_cortes = 3;
  // The description adds only what the name does not already say: diameter, number of edges and,
  // for tips, the angle.
  EXPECT_EQ(Tool(c).descricao(), "Fresa reta · 6 mm · 3 corte(s)");
  c.nome = "Fresa 1 CORTE";
  // The word is found in any case, so the edge count is left out here even though the tool has 3
  // edges.
  EXPECT_EQ(Tool(c).descricao(), "Fresa 1 CORTE · 6 mm");

  ToolCampos v = campos("Ponta em V", ToolType::V_BIT);
  v.angulo_v_graus = 60;
  v.diametro_mm = 12.7;
  EXPECT_EQ(Tool(v).descricao(), "Ponta em V · 12.7 mm · 60°");
  v.nome = "Ponta em V 60° · 12,7 mm";  // "12.7" is not in the name as written
  EXPECT_EQ(Tool(v).descricao(), "Ponta em V 60° · 12,7 mm · 12.7 mm");

  EXPECT_EQ(Tool::imperial("Fresa 1/4\" reta", 0.25).descricao(), "Fresa 1/4\" reta · 2 corte(s)");
}

TEST(Tooling, CopyValidatesAgain) {
  const Tool t{campos("F")};
  const Tool u = t.copy([](ToolCampos& c) { c.rpm = 12000; });
  EXPECT_EQ(u.rpm, 12000);
  EXPECT_EQ(t.rpm, 18000);
  EXPECT_THROW(t.copy([](ToolCampos& c) { c.rpm = 0; }), ValidationError);
}

TEST(Tooling, LibraryLookups) {
  // The name says 6 mm while the diameter is 4, so the size search below must go by the field and
  // not by the name.
  ToolCampos a = campos("Fresa topo reto 6 mm · 2 cortes");
  a.diametro_mm = 4;
  a.id = 10;
  ToolCampos b = campos("Ponta", ToolType::V_BIT);
  b.angulo_v_graus = 90;
  b.diametro_mm = 6;
  b.id = 11;
  ToolCampos d = campos("Outra reta");
  d.diametro_mm = 6;
  const ToolLibrary lib({Tool(a), Tool(b), Tool(d)});
  EXPECT_EQ(lib.size(), 3u);

  // Blanks at the ends and letter case are ignored. A failed search gives a null pointer, and a
  // found one points into the library's own list, so it must not outlive the library.
  EXPECT_EQ(lib.por_nome("  FRESA TOPO RETO 6 MM · 2 CORTES "), &lib.ferramentas[0]);
  EXPECT_EQ(lib.por_nome("Nenhuma"), nullptr);
  EXPECT_EQ(lib.por_nome(""), nullptr);
  EXPECT_EQ(lib.por_id(11), &lib.ferramentas[1]);
  EXPECT_EQ(lib.por_id(99), nullptr);
  EXPECT_EQ(lib.por_tipo(ToolType::TOPO_RETO), (std::vector<const Tool*>{&lib.ferramentas[0], &lib.ferramentas[2]}));
  EXPECT_EQ(lib.mais_proxima(5), &lib.ferramentas[0]);  // 4 and 6 tie: the first listed
  // The two 6 mm tools are equally close, so the first listed wins, even though it is a V tip: the
  // type plays no part.
  EXPECT_EQ(lib.mais_proxima(5.5), &lib.ferramentas[1]);
  EXPECT_EQ(ToolLibrary().mais_proxima(5), nullptr);
}

}  // namespace
}  // namespace ravelin
