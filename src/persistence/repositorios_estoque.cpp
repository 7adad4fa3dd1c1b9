// Stock sheets and sheet remnants, bar profiles, stock bars and bar remnants.
#include <algorithm>
#include <cmath>

#include "persistence/mapeadores.h"
#include "persistence/repositorios_apoio.h"

namespace ravelin {

using detalhe::ler_registros;
using detalhe::ligar_material;
using detalhe::ligar_perfil;
using detalhe::obter_registro;
using detalhe::salvar_compartilhado;

namespace {

constexpr std::string_view CHAPA = "Chapa";
constexpr std::string_view PERFIL = "Perfil";
constexpr std::string_view BARRA = "Barra";

// The limit is inclusive, matching the >= and <= of the SQL conditions below.
bool dentro_da_tolerancia(double a, double b) { return std::abs(a - b) <= TOLERANCIA_SOBRA_MM; }

// Smaller side first, so that a remnant turned a quarter is the same item.
std::pair<double, double> lados(double largura, double altura) {
  // A 300 x 200 piece and a 200 x 300 piece both give {200, 300}.
  return {std::min(largura, altura), std::max(largura, altura)};
}

// A remnant that joins the stock as an item of its own: no identifier, no origin.
template <class Campos>
void como_sobra_nova(Campos& c) {
  // Clearing the identifier is what makes `salvar` start a new row; a copy that kept it would be
  // written over the existing one.
  c.eh_sobra = true;
  c.id.reset();
  c.id_sobra_origem.reset();
}

}  // namespace

// ---- Sheets ----

SheetPtr SheetRepository::salvar(const SheetPtr& chapa) {
  return salvar_compartilhado(sessao_, "chapa", CHAPA, chapa, chapa_para_orm);
}

SheetPtr SheetRepository::obter(std::int64_t id_chapa) {
  return obter_registro(sessao_, "chapa", CHAPA, id_chapa, chapa_de_orm, ligar_material);
}

std::vector<SheetPtr> SheetRepository::listar(FiltroDeEstoque filtro) {
  // For sheets only a stock above zero is available. The comparison yields 1 for remnants, so DESC
  // lists them first, then smaller areas before larger ones.
  return ler_registros(sessao_,
                       selecionar(sessao_, "chapa", detalhe::condicao_de_estoque(filtro, "quantidade_estoque > 0"), {},
                                  "eh_sobra <> 0 DESC, largura_mm * altura_mm, id_chapa"),
                       chapa_de_orm, ligar_material);
}

std::vector<SheetPtr> SheetRepository::listar_sobras(double area_minima_mm2) {
  auto sobras = listar({.apenas_disponiveis = true, .sobras = true});
  // Filtered here because the usable area comes from a method of the sheet, not from a column. A
  // remnant exactly at the minimum stays, and the order of `listar` is kept.
  std::erase_if(sobras, [&](const SheetPtr& s) { return s->area_util_mm2() < area_minima_mm2; });
  return sobras;
}

SheetPtr SheetRepository::registrar_sobra(const Sheet& sobra) {
  Identificador id_material;
  // Without a material the identifier stays unset, and then only rows whose id_material is NULL
  // compare equal.
  if (sobra.material) id_material = sobra.material->id;
  const auto [menor, maior] = lados(sobra.largura_mm, sobra.altura_mm);
  // SQL narrows by thickness alone; the sides are compared in the loop, where both pieces can be
  // put smaller side first.
  auto candidatas = selecionar(sessao_, "chapa", "eh_sobra <> 0 AND espessura_mm >= ? AND espessura_mm <= ?",
                               {sobra.espessura_mm - TOLERANCIA_SOBRA_MM, sobra.espessura_mm + TOLERANCIA_SOBRA_MM});
  for (auto& l : candidatas) {
    if (l.inteiro("id_material") != id_material) continue;
    const auto [a, b] = lados(l.real("largura_mm").value_or(0.0), l.real("altura_mm").value_or(0.0));
    if (!dentro_da_tolerancia(a, menor) || !dentro_da_tolerancia(b, maior)) continue;
    // The first equivalent row takes the pieces and ends the search. The sheet returned carries
    // the stored measures, which may differ from those of `sobra` within the tolerance.
    detalhe::somar_sobra(sessao_, l, sobra.quantidade);
    ligar_material(sessao_, l);
    return chapa_de_orm(l);
  }
  // Nothing equivalent was found: a changed copy is saved, so `sobra` itself never receives the
  // identifier.
  return salvar(sobra.copy(como_sobra_nova<SheetCampos>));
}

void SheetRepository::baixar_estoque(std::int64_t id_chapa, int quantidade) {
  // With false, a negative sheet stock has no special meaning and ends in the shortage error for
  // any positive quantity.
  detalhe::baixar_estoque(sessao_, "chapa", CHAPA, "da chapa", id_chapa, quantidade, false);
}

void SheetRepository::excluir(std::int64_t id_chapa) { apagar(sessao_, "chapa", id_chapa); }

// ---- Profiles ----

ProfilePtr ProfileRepository::salvar(const ProfilePtr& perfil) {
  return salvar_compartilhado(sessao_, "perfil", PERFIL, perfil, perfil_para_orm);
}

ProfilePtr ProfileRepository::obter(std::int64_t id_perfil) {
  return obter_registro(sessao_, "perfil", PERFIL, id_perfil, perfil_de_orm, ligar_material);
}

std::vector<ProfilePtr> ProfileRepository::listar() {
  return ler_registros(sessao_, selecionar(sessao_, "perfil", {}, {}, "nome COLLATE BINARY, id_perfil"),
                       perfil_de_orm, ligar_material);
}

ProfilePtr ProfileRepository::obter_ou_criar(const ProfilePtr& perfil) {
  // Keys are compared in memory over all stored profiles. A match returns the stored profile and
  // leaves `perfil` unchanged; an empty key skips the search and goes straight to `salvar`.
  const std::string chave = perfil->chave();
  if (!chave.empty())
    for (const auto& guardado : listar())
      if (guardado->chave() == chave) return guardado;
  return salvar(perfil);
}

void ProfileRepository::excluir(std::int64_t id_perfil) { apagar(sessao_, "perfil", id_perfil); }

// ---- Bars ----

BarPtr BarRepository::salvar(const BarPtr& barra) {
  return salvar_compartilhado(sessao_, "barra", BARRA, barra, barra_para_orm);
}

BarPtr BarRepository::obter(std::int64_t id_barra) {
  return obter_registro(sessao_, "barra", BARRA, id_barra, barra_de_orm, ligar_perfil);
}

std::vector<BarPtr> BarRepository::listar(FiltroDeEstoque filtro) {
  // Unlike sheets, bars count as available with a negative stock too, because baixar_estoque
  // treats it as unlimited. Remnants come first, then shorter bars.
  return ler_registros(sessao_,
                       selecionar(sessao_, "barra", detalhe::condicao_de_estoque(filtro, "quantidade_estoque <> 0"), {},
                                  "eh_sobra <> 0 DESC, comprimento_mm, id_barra"),
                       barra_de_orm, ligar_perfil);
}

std::vector<BarPtr> BarRepository::listar_sobras(double comprimento_minimo_mm, const std::optional<std::string>& perfil) {
  auto sobras = listar({.apenas_disponiveis = true, .sobras = true});
  // No profile, or one that normalizes to an empty key, turns the profile filter off.
  const std::string chave = perfil ? normalizar_perfil(*perfil) : std::string();
  std::erase_if(sobras, [&](const BarPtr& b) {
    if (b->comprimento_mm < comprimento_minimo_mm) return true;
    // A bar without a linked profile passes whatever key was asked for; only a known, different
    // key excludes it.
    return !chave.empty() && b->perfil && b->perfil->chave() != chave;
  });
  return sobras;
}

BarPtr BarRepository::registrar_sobra(const Bar& sobra) {
  const std::string chave = sobra.chave_perfil();
  // The length window is applied in SQL, while the profile needs a normalized name and is checked
  // row by row.
  auto candidatas =
      selecionar(sessao_, "barra", "eh_sobra <> 0 AND comprimento_mm >= ? AND comprimento_mm <= ?",
                 {sobra.comprimento_mm - TOLERANCIA_SOBRA_MM, sobra.comprimento_mm + TOLERANCIA_SOBRA_MM});
  for (auto& l : candidatas) {
    // Must come before the comparison, which reads the name from the linked row; registrar_sobra
    // for sheets can link after the match because it compares only the identifier.
    ligar_perfil(sessao_, l);
    const LinhaDoBanco* perfil = l.ligada("perfil");
    // A row without a linked profile gives an empty key and matches only when the key of `sobra`
    // is empty too.
    if ((perfil ? normalizar_perfil(perfil->texto("nome").value_or("")) : std::string()) != chave) continue;
    detalhe::somar_sobra(sessao_, l, sobra.quantidade);
    return barra_de_orm(l);
  }
  return salvar(sobra.copy(como_sobra_nova<BarCampos>));
}

void BarRepository::baixar_estoque(std::int64_t id_barra, int quantidade) {
  // With true, a stock of -1 stays -1 whatever the quantity, while 4 less 3 becomes 1.
  detalhe::baixar_estoque(sessao_, "barra", BARRA, "da barra", id_barra, quantidade, true);
}

void BarRepository::excluir(std::int64_t id_barra) { apagar(sessao_, "barra", id_barra); }

}  // namespace ravelin
