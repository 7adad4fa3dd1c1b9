/*
 * Checks the JSON text in which the nesting configuration and the machine parameters are stored.
 * Each kind is written, compared with an exact text, read back and compared with the original, so
 * both directions have to agree. Reading a configuration is lenient about absent and unknown
 * members but strict about types and values. Parameters have no fixed set of members, so there the
 * tests watch the order of the keys and the type each value comes back with.
 */
#include "persistence/formas_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "../core/recusa.h"
#include "core/exceptions.h"

namespace ravelin {
namespace {

TEST(ConfigJson, PadraoEmUmaLinhaComOsVinteMembrosNaOrdem) {
  // The whole text is compared, so member order, the space after each comma and colon, and the
  // decimal in figures such as 0.0 are all part of the format.
  EXPECT_EQ(config_para_json(NestingConfig()),
            R"({"kerf_mm": 0.2, "separacao_mm": 0.0, "distancia_borda_mm": 0.0, "margem_chapa_mm": 0.0, )"
            R"("qualidade": "equilibrada", "rotacao_forcada": null, "passos_rotacao_livre": 8, "tempo_limite_s": 30.0, )"
            R"("semente": 20260807, "simplificacao_mm": 0.05, "estrategia": null, "corte_guilhotinado": false, )"
            R"("preferir_sobras": true, "gravidade": "inferior_esquerda", "compensacao_kerf": "software", )"
            R"("area_minima_sobra_mm2": 10000.0, "lado_minimo_sobra_mm": 50.0, "maximo_sobras_por_chapa": 4, )"
            R"("razao_maxima_sobra": 0.0, "sobras_irregulares": false})");
}

// A field added to NestingConfig without a member here would be silently dropped by the store.
TEST(ConfigJson, MembrosSaoOsCamposDaConfiguracao) {
  // Both lists keep the order in which they are walked, so a member out of place fails as well as
  // a missing one.
  std::vector<std::string> membros, campos;
  const auto objeto = config_para_objeto(NestingConfig());
  for (const auto& [nome, valor] : objeto.items()) membros.push_back(nome);
  for (const auto& [nome, rotulo] : ROTULO_DO_CAMPO()) campos.emplace_back(nome);
  EXPECT_EQ(membros, campos);
}

TEST(ConfigJson, IdaEVolta) {
  // The changes cover each kind of member: numbers, enumerations, text and truth values, an
  // optional that gains a value (estrategia) and one that loses it (semente).
  const NestingConfig mudada({.kerf_mm = 1.5,
                              .separacao_mm = 2,
                              .qualidade = NestingQuality::ALTA,
                              .rotacao_forcada = RotationPolicy::QUARTER,
                              .passos_rotacao_livre = 16,
                              .tempo_limite_s = 12.25,
                              .semente = std::nullopt,
                              .estrategia = "retangular",
                              .corte_guilhotinado = true,
                              .gravidade = "superior_direita",
                              .compensacao_kerf = KerfCompensationMode::MAQUINA,
                              .maximo_sobras_por_chapa = 0,
                              .razao_maxima_sobra = 3});
  for (const NestingConfig& c : {NestingConfig(), mudada})
    EXPECT_EQ(config_de_json(config_para_json(c)).campos(), c.campos()) << config_para_json(c);
}

TEST(ConfigJson, LeituraTolerante) {
  struct Caso {
    const char* texto;
    NestingConfigCampos esperado;
  };
  // Empty text gives the defaults, an unknown member is ignored, and an absent one keeps its
  // default. An explicit null is different from absence: it clears semente instead of leaving the
  // default seed. Number types bend when nothing is lost, so 1 is read as 1.0 and 4.0 as the
  // integer 4.
  const Caso casos[] = {
      {"", {}},
      {R"({"tamanho_populacao": 50, "kerf_mm": 0.5})", {.kerf_mm = 0.5}},
      {R"({"qualidade": "alta"})", {.qualidade = NestingQuality::ALTA}},
      {R"({"semente": null, "rotacao_forcada": "livre"})",
       {.rotacao_forcada = RotationPolicy::FREE, .semente = std::nullopt}},
      {R"({"kerf_mm": 1, "passos_rotacao_livre": 4.0})", {.kerf_mm = 1.0, .passos_rotacao_livre = 4}},
  };
  for (const auto& c : casos) EXPECT_EQ(config_de_json(c.texto).campos(), c.esperado) << c.texto;
}

TEST(ConfigJson, Recusas) {
  struct Caso {
    const char* texto;
    const char* mensagem;
  };
  // Most cases fail on the type and name the member. A kerf of -1 has the right type and is
  // refused for its value instead. Null is refused for gravidade, although semente accepts it,
  // because gravidade is not optional.
  const Caso casos[] = {
      {R"({"kerf_mm": "0.2"})", "Configuração inválida: 'kerf_mm' deve ser um número."},
      {R"({"passos_rotacao_livre": 2.5})", "Configuração inválida: 'passos_rotacao_livre' deve ser um número inteiro."},
      {R"({"preferir_sobras": 1})", "Configuração inválida: 'preferir_sobras' deve ser true ou false."},
      {R"({"gravidade": null})", "Configuração inválida: 'gravidade' deve ser um texto."},
      {R"({"kerf_mm": -1})", "O kerf não pode ser negativo."},
      {"[1, 2]", "A configuração de nesting não é um objeto JSON."},
  };
  for (const auto& c : casos) EXPECT_EQ(mensagem_de_recusa([&] { config_de_json(c.texto); }), c.mensagem);
  // Only the start is compared, as what follows the colon is detail about the syntax error.
  EXPECT_THAT(mensagem_de_recusa([] { config_de_json("{\"kerf_mm\": "); }),
              ::testing::StartsWith("O texto da configuração de nesting não é JSON válido: "));
  EXPECT_THROW(config_de_json(R"({"qualidade": "maxima"})"), std::invalid_argument);
}

TEST(ParametrosJson, UmaLinhaNaOrdemDoMapa) {
  const Parametros p{{"rpm", std::int64_t{18000}},
                     {"laser_dinamico", true},
                     {"cabeçote", std::string("Faca \"A\"\\B\nção")},
                     {"z_seguranca_mm", 10.0},
                     {"vazio", nullptr},
                     {"lista", JsonBruto{R"([1,2.5,{"a":[]}])"}}};
  // The raw list is parsed and written again in the common spacing, so [1,2.5] goes in and [1,
  // 2.5] comes out.
  const std::string texto = parametros_para_json(p);
  EXPECT_EQ(texto,
            R"({"rpm": 18000, "laser_dinamico": true, "cabeçote": "Faca \"A\"\\B\nção", "z_seguranca_mm": 10.0, )"
            R"("vazio": null, "lista": [1, 2.5, {"a": []}]})");
  Parametros lido = parametros_de_json(texto);
  EXPECT_EQ(*lido.procurar("lista"), ValorParametro(JsonBruto{R"([1, 2.5, {"a": []}])"}));
  // The text alone decides the type on reading: 18000 comes back as an integer, and 10.0 as a
  // double because the decimal was written.
  EXPECT_TRUE(std::holds_alternative<std::int64_t>(*lido.procurar("rpm")));
  EXPECT_TRUE(std::holds_alternative<double>(*lido.procurar("z_seguranca_mm")));
  // The list was read back in its spaced form, which is a different JsonBruto text, so the
  // original text is put back before the whole maps are compared.
  lido.definir("lista", JsonBruto{R"([1,2.5,{"a":[]}])"});
  EXPECT_EQ(lido, p);
  std::vector<std::string> chaves;
  for (const auto& [chave, valor] : lido) chaves.push_back(chave);
  // The keys come out in the order they were given, which is not alphabetical.
  EXPECT_EQ(chaves, (std::vector<std::string>{"rpm", "laser_dinamico", "cabeçote", "z_seguranca_mm", "vazio", "lista"}));
}

TEST(ParametrosJson, VazioERecusas) {
  EXPECT_EQ(parametros_para_json({}), "{}");
  EXPECT_TRUE(parametros_de_json("").empty());
  EXPECT_TRUE(parametros_de_json("{}").empty());
  // JSON has no form for NaN, so writing refuses it and names the parameter.
  EXPECT_EQ(mensagem_de_recusa([] { parametros_para_json({{"passo", std::nan("")}}); }),
            "O parâmetro 'passo' da máquina não cabe em JSON (nan).");
  // Raw JSON is checked when it is written, so a broken fragment is refused before it can spoil
  // the whole text.
  EXPECT_THAT(mensagem_de_recusa([] { parametros_para_json({{"lista", JsonBruto{"[1,"}}}); }),
              ::testing::StartsWith("O parâmetro 'lista' da máquina não é JSON válido: "));
  EXPECT_EQ(mensagem_de_recusa([] { parametros_de_json("[1]"); }), "Os parâmetros da máquina não são um objeto JSON.");
}

}  // namespace
}  // namespace ravelin
