#pragma once
// Every figure the project file and the store hold to a range, on a job that has each one:
// the field as the file and the store name it in a refusal, where the store keeps it, how to
// reach it, its limit and the first value past that limit.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/faixas.h"
#include "core/geometry.h"
#include "core/project.h"

namespace ravelin::teste {

// One engraving part placed once, with a tab, on the job's one sheet; a machine; the defaults
// of the configuration, the project's and the plan's.
inline Project job_com_faixas() {
  Project p;
  p.nome = "Faixas";
  PartPtr rebaixo = Part::retangular("Rebaixo", 600, 400, {.tipo = PartType::GRAVACAO, .profundidade_mm = 3});
  p.parts = {rebaixo};
  SheetPtr chapa = Sheet::criar({.largura_mm = 3000, .altura_mm = 1500, .espessura_mm = 6, .margem_mm = 10,
                                 .nome = "Chapa", .recuo_borda_mm = 5});
  p.sheets = {chapa};
  p.machine = std::make_shared<Machine>(
      Machine{.nome = "Laser", .kerf_padrao_mm = 1.5, .area_util_x_mm = 3000, .area_util_y_mm = 1500});
  Placement posicao(rebaixo, 10, 20, 90);
  posicao.abas_mm = std::vector<double>{5};
  p.result = NestingResult{.layouts = {Layout{.sheet = chapa, .placements = {posicao}, .numero = 1}},
                           .config = NestingConfig()};
  return p;
}

// Which save of the store holds the figure: the job's, the catalogue sheet's or the machine's.
enum class GravadaCom { PROJETO, CHAPA, MAQUINA };

struct FiguraComFaixa {
  std::string no_arquivo;  // empty: the project file has no such figure
  std::string no_banco;    // empty: the store does not keep it
  GravadaCom com;
  std::function<void(Project&, double)> definir;
  std::function<double(Project&)> lida;
  double limite;
  double alem;
};

inline std::vector<FiguraComFaixa> figuras_com_faixa() {
  const double L = LIMITE_COORDENADA_MM;
  const auto apos = [](double v) { return std::nextafter(v, std::numeric_limits<double>::infinity()); };
  const auto antes = [](double v) { return std::nextafter(v, -std::numeric_limits<double>::infinity()); };
  const auto figura = [](std::string no_arquivo, std::string no_banco, GravadaCom com, auto acesso, double limite,
                         double alem) {
    using T = std::remove_reference_t<decltype(acesso(std::declval<Project&>()))>;
    return FiguraComFaixa{std::move(no_arquivo),
                          std::move(no_banco),
                          com,
                          [acesso](Project& p, double v) { acesso(p) = static_cast<T>(v); },
                          [acesso](Project& p) { return static_cast<double>(acesso(p)); },
                          limite,
                          alem};
  };
  using G = GravadaCom;
  const auto peca = [](Project& p) -> double& { return p.parts[0]->profundidade_mm; };
  const auto posicao = [](Project& p) -> Placement& { return p.result->layouts[0].placements[0]; };
  std::vector<FiguraComFaixa> figuras = {
      figura("profundidade_mm da peça 'Rebaixo'", "profundidade_mm da peça 'Rebaixo'", G::PROJETO, peca, L, apos(L)),
      figura("x_mm da posição 1 do layout 1", "x_mm da posição 1 do layout 1", G::PROJETO,
             [=](Project& p) -> double& { return posicao(p).x_mm; }, -L, antes(-L)),
      figura("y_mm da posição 1 do layout 1", "y_mm da posição 1 do layout 1", G::PROJETO,
             [=](Project& p) -> double& { return posicao(p).y_mm; }, L, apos(L)),
      figura("angulo_graus da posição 1 do layout 1", "angulo_graus da posição 1 do layout 1", G::PROJETO,
             [=](Project& p) -> double& { return posicao(p).angulo_graus; }, std::numeric_limits<double>::max(),
             std::numeric_limits<double>::infinity()),
      figura("abas_mm da posição 1 do layout 1", "", G::PROJETO,
             [=](Project& p) -> double& { return posicao(p).abas_mm->front(); }, L, apos(L)),
      figura("kerf_padrao_mm da máquina", "kerf_padrao_mm da máquina 'Laser'", G::MAQUINA,
             [](Project& p) -> double& { return p.machine->kerf_padrao_mm; }, 50, apos(50)),
      figura("area_util_x_mm da máquina", "area_util_x_mm da máquina 'Laser'", G::MAQUINA,
             [](Project& p) -> double& { return *p.machine->area_util_x_mm; }, L, apos(L)),
      figura("area_util_y_mm da máquina", "area_util_y_mm da máquina 'Laser'", G::MAQUINA,
             [](Project& p) -> double& { return *p.machine->area_util_y_mm; }, L, apos(L)),
  };
  // The sheet: in the file once; in the store as the layout's snapshot and as the catalogue row.
  struct MedidaDaChapa {
    const char* campo;
    double SheetCampos::*membro;
    double limite;
  };
  const MedidaDaChapa medidas[] = {{"largura_mm", &SheetCampos::largura_mm, L},
                                   {"altura_mm", &SheetCampos::altura_mm, L},
                                   {"espessura_mm", &SheetCampos::espessura_mm, L},
                                   {"margem_mm", &SheetCampos::margem_mm, FAIXA_MARGEM_MM.maximo},
                                   {"recuo_borda_mm", &SheetCampos::recuo_borda_mm, FAIXA_DISTANCIA_BORDA_MM.maximo}};
  for (const auto& [campo, membro, limite] : medidas) {
    const auto da_chapa = [membro](Project& p) -> double& { return (*p.sheets[0]).*membro; };
    figuras.push_back(figura(std::string(campo) + " da chapa 1", std::string(campo) + " da chapa do layout 1",
                             G::PROJETO, da_chapa, limite, apos(limite)));
    if (membro != &SheetCampos::recuo_borda_mm)  // the catalogue row keeps no set-back
      figuras.push_back(
          figura("", std::string(campo) + " da chapa 'Chapa'", G::CHAPA, da_chapa, limite, apos(limite)));
  }
  // The configuration, the project's and the plan's: the figures only its form sets, at the
  // form's limits, and a length.
  using C = NestingConfigCampos;
  const auto da_config = [&](const char* campo, auto membro, double limite, double alem) {
    const std::string nome = std::string(campo) + " da configuração";
    figuras.push_back(figura(nome, nome, G::PROJETO, [membro](Project& p) -> auto& { return p.config.*membro; },
                             limite, alem));
    const std::string do_plano = nome + " do plano";
    figuras.push_back(figura(do_plano, do_plano, G::PROJETO,
                             [membro](Project& p) -> auto& { return (*p.result->config).*membro; }, limite, alem));
  };
  da_config("kerf_mm", &C::kerf_mm, FAIXA_KERF_MM.maximo, apos(FAIXA_KERF_MM.maximo));
  da_config("separacao_mm", &C::separacao_mm, FAIXA_SEPARACAO_MM.maximo, apos(FAIXA_SEPARACAO_MM.maximo));
  da_config("distancia_borda_mm", &C::distancia_borda_mm, FAIXA_DISTANCIA_BORDA_MM.maximo,
            apos(FAIXA_DISTANCIA_BORDA_MM.maximo));
  da_config("margem_chapa_mm", &C::margem_chapa_mm, FAIXA_MARGEM_MM.maximo, apos(FAIXA_MARGEM_MM.maximo));
  da_config("tempo_limite_s", &C::tempo_limite_s, FAIXA_TEMPO_LIMITE_S.maximo, apos(FAIXA_TEMPO_LIMITE_S.maximo));
  da_config("tempo_limite_s", &C::tempo_limite_s, FAIXA_TEMPO_LIMITE_S.minimo, antes(FAIXA_TEMPO_LIMITE_S.minimo));
  da_config("area_minima_sobra_mm2", &C::area_minima_sobra_mm2, FAIXA_AREA_MINIMA_SOBRA_MM2.maximo,
            apos(FAIXA_AREA_MINIMA_SOBRA_MM2.maximo));
  da_config("lado_minimo_sobra_mm", &C::lado_minimo_sobra_mm, FAIXA_LADO_MINIMO_SOBRA_MM.maximo,
            apos(FAIXA_LADO_MINIMO_SOBRA_MM.maximo));
  da_config("maximo_sobras_por_chapa", &C::maximo_sobras_por_chapa, FAIXA_SOBRAS_POR_CHAPA.maximo,
            FAIXA_SOBRAS_POR_CHAPA.maximo + 1);
  da_config("razao_maxima_sobra", &C::razao_maxima_sobra, FAIXA_RAZAO_MAXIMA_SOBRA.maximo,
            apos(FAIXA_RAZAO_MAXIMA_SOBRA.maximo));
  da_config("simplificacao_mm", &C::simplificacao_mm, L, apos(L));
  return figuras;
}

}  // namespace ravelin::teste
