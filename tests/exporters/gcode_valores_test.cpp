// Numbers a program must never hold: not finite, or beyond any coordinate the kernel holds.
// Each is refused with the field it came from, and no program is returned.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "../core/recusa.h"
#include "core/exceptions.h"
#include "exporters/gcode/generico.h"
#include "exporters/gcode/mach3.h"
#include "exporters/gcode/plasma.h"
#include "exporters/plotters.h"
#include "gcode_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

constexpr double INF = std::numeric_limits<double>::infinity();

std::string gerar(const Machine& m, const Layout& l = um_retangulo("P"), const OpcoesToolpath& opcoes = {}) {
  const NestingConfig cfg = sem_compensacao();
  return Mach3LinuxCNCPostProcessor().generate(l, m, &cfg, opcoes);
}

Machine laser(std::function<void(Machine&)> mudar = {}) {
  Machine m = maquina_de("MACH3", ProcessType::LASER);
  if (mudar) mudar(m);
  return m;
}

MachiningConfig usinagem(std::function<void(MachiningConfigCampos&)> mudar) {
  MachiningConfigCampos c;
  mudar(c);
  return MachiningConfig(c);
}

LinhaDeCorte linha_com_avanco(double avanco) {
  LinhaDeCorte::Campos c;
  c.material = "Aço";
  c.espessura_mm = 3.0;
  c.avanco_mm_min = avanco;
  return LinhaDeCorte(std::move(c));
}

const std::string PREFIXO = "Não foi possível gerar o programa: valor inválido em ";

TEST(ValoresDoPrograma, NaoFinitosEAbsurdosRecusadosComOCampo) {
  struct Caso {
    const char* nome;
    std::function<std::string()> gerar;
    std::string mensagem;
  };
  const Machine router = maquina_de("MACH3", ProcessType::ROUTER_CNC);
  const Caso casos[] = {
      {"velocidade de corte NaN", [] { return gerar(laser([](Machine& m) { m.velocidade_corte_mm_min = NAN; })); },
       "avanço de corte (nan)."},
      {"potência infinita", [] { return gerar(laser([](Machine& m) { m.potencia_padrao = INF; })); },
       "potência (inf)."},
      {"kerf NaN", [] { return gerar(laser([](Machine& m) { m.kerf_padrao_mm = NAN; })); }, "kerf (nan)."},
      {"altura de segurança infinita",
       [&] { return gerar(router, um_retangulo("P"), {.usinagem = usinagem([](auto& c) { c.z_seguranca_mm = INF; })}); },
       "altura de segurança (inf)."},
      {"avanço da tabela de corte infinito",
       [] {
         return gerar(laser(), layout(chapa(1000, 1000, "Aço"), {Placement(retangulo("P", 100, 50), 10, 10)}),
                      {.tabela = TabelaDeCorte({linha_com_avanco(INF)}), .qualidade = QualidadeDeCorte::MEDIA});
       },
       "avanço de corte (inf)."},
      {"peça em x = 1e300",
       [] { return gerar(laser(), layout(chapa(), {Placement(retangulo("P", 100, 50), 1e300, 10)})); },
       "coordenada X de 'P' (1e+300)."},
      {"peça em y = -1e20",
       [] { return gerar(laser(), layout(chapa(), {Placement(retangulo("P", 100, 50), 10, -1e20)})); },
       "coordenada Y de 'P' (-1e+20)."},
      // Checked before the tool path is built, which a position that is no number breaks.
      {"peça em x = NaN", [] { return gerar(laser(), layout(chapa(), {Placement(retangulo("P", 100, 50), NAN, 10)})); },
       "coordenada X de 'P' (nan)."},
      {"peça em y infinito",
       [] { return gerar(laser(), layout(chapa(), {Placement(retangulo("P", 100, 50), 10, -INF)})); },
       "coordenada Y de 'P' (-inf)."},
      {"peça girada NaN graus",
       [] { return gerar(laser(), layout(chapa(), {Placement(retangulo("P", 100, 50), 10, 10, NAN)})); },
       "ângulo de 'P' (nan)."},
      {"peça em x = NaN no plotter",
       [] {
         ExportContext contexto;
         contexto.machine = std::make_shared<Machine>(maquina(ProcessType::KNIFE));
         HPGLExporter().gerar({layout(chapa(), {Placement(retangulo("P", 100, 50), NAN, 10)})}, contexto);
         return std::string();
       },
       "coordenada X de 'P' (nan)."},
  };
  for (const auto& c : casos) EXPECT_EQ(mensagem_de_recusa<ExportError>(c.gerar), PREFIXO + c.mensagem) << c.nome;
}

// Stored machine parameters are read as they are; one that is not a finite number is
// refused where it is read, like a parameter that is no number at all.
TEST(ValoresDoPrograma, ParametroDaMaquinaNaoFinitoRecusadoNaLeitura) {
  struct Caso {
    const char* chave;
    ValorParametro valor;
    const char* mensagem;
  };
  const Caso casos[] = {{"z_seguranca_mm", INF, "parâmetro 'z_seguranca_mm' não é um número finito: inf"},
                        {"z_seguranca_mm", std::string("alto"), "parâmetro 'z_seguranca_mm' não é um número: alto"},
                        {"passes", true, "parâmetro 'passes' não é um número"},
                        {"rpm", NAN, "parâmetro 'rpm' não é um número finito: nan"},
                        {"profundidade_corte_mm", -INF, "parâmetro 'profundidade_corte_mm' não é um número finito: -inf"},
                        {"velocidade_mergulho", NAN, "parâmetro 'velocidade_mergulho' não é um número finito: nan"}};
  for (const auto& c : casos) {
    const Machine m = maquina_de("MACH3", ProcessType::ROUTER_CNC, {{c.chave, c.valor}});
    EXPECT_EQ(mensagem_de_recusa<std::invalid_argument>([&] { gerar(m); }), c.mensagem) << c.chave;
  }
}

// The plasma dialects read their heights and times as the base reads its numbers.
TEST(ValoresDoPrograma, ParametroDoPlasmaQueNaoEhNumeroRecusado) {
  const Machine m = maquina_de("PLASMA_GENERICO", ProcessType::PLASMA, {{"altura_corte_mm", std::string("baixa")}});
  const NestingConfig cfg = sem_compensacao();
  EXPECT_EQ(mensagem_de_recusa<std::invalid_argument>([&] { PlasmaGenericPostProcessor().generate(um_retangulo(), m, &cfg); }),
            "parâmetro 'altura_corte_mm' não é um número: baixa");
}

// A code typed into the machine's parameters is written as it stands, line breaks included,
// a tab as the blank G-code reads it; a byte the controller would read as a command of its
// own, or a line longer than a controller reads, is refused with the line.
TEST(ValoresDoPrograma, CodigoDaMaquinaSoComASCIIImprimivel) {
  const NestingConfig cfg = sem_compensacao();
  auto gerar_plasma = [&](const std::string& codigo) {
    const Machine m = maquina_de("PLASMA_GENERICO", ProcessType::PLASMA, {{"codigo_tocha_liga", codigo}});
    return PlasmaGenericPostProcessor().generate(um_retangulo(), m, &cfg);
  };
  EXPECT_NE(gerar_plasma("M3\nG4 P0.5").find("M3\nG4 P0.5 (aciona a tocha)\n"), std::string::npos);
  EXPECT_NE(gerar_plasma("M3\tS1").find("\nM3 S1 (aciona a tocha)\n"), std::string::npos);
  // 183 characters and the note: 200 exactly, and one more is too many.
  const std::string longo(183, 'M');
  EXPECT_NE(gerar_plasma(longo).find("\n" + longo + " (aciona a tocha)\n"), std::string::npos);
  const std::string fim =
      "\" tem um caractere que a controladora não lê. Use nos códigos da máquina só letras, números e sinais sem "
      "acento.";
  const struct {
    std::string codigo, linha;
  } casos[] = {{"M3 ç", "M3 ç (aciona a tocha)"},
               {std::string("M3\0", 3), "M3\\u0000 (aciona a tocha)"},
               {"M3\x94", "M3\uFFFD (aciona a tocha)"}};
  for (const auto& c : casos)
    EXPECT_EQ(mensagem_de_recusa<ExportError>([&] { gerar_plasma(c.codigo); }),
              "Não foi possível gerar o programa: a linha \"" + c.linha + fim)
        << c.linha;
  EXPECT_EQ(mensagem_de_recusa<ExportError>([&] { gerar_plasma(longo + "M"); }),
            "Não foi possível gerar o programa: a linha \"" + std::string(57, 'M') +
                "...\" tem 201 caracteres, e a controladora lê no máximo 200 por linha. Encurte os códigos da "
                "máquina ou a largura dos campos do arquivo de máquina.");
}

// Whatever a dialect writes goes through `n`, which holds the same line; decimals outside
// 0..12 are no setting at all.
TEST(ValoresDoPrograma, NumeroEscritoPorQualquerDialeto) {
  GCodeGenericoPostProcessor pp;
  EXPECT_EQ(pp.n(-12.5), "-12.5");
  EXPECT_EQ(pp.n(MAX_COORD_MM), "461168601842738.812");
  for (double v : {std::nan(""), INF, -INF, 1e300, -1e15})
    EXPECT_EQ(mensagem_de_recusa<ExportError>([&] { pp.n(v); }).rfind(PREFIXO + "um número do programa (", 0), 0u)
        << v;
  pp.casas_decimais = 13;
  EXPECT_THROW(pp.n(1.0), std::invalid_argument);
}

}  // namespace
}  // namespace ravelin
