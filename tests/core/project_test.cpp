/*
 * Checks that a project reports what would stop a nesting run, and that its totals count the right
 * parts. validar looks for missing, unselected or zero-quantity parts and missing or out-of-stock
 * sheets, and also asks a fit check, given as an argument or set once for the whole process. A
 * fake check records the sheets it receives, so the tests can see what was filtered before the
 * call.
 */
#include "core/project.h"

#include <gtest/gtest.h>

#include "core/exceptions.h"

namespace ravelin {
namespace {

using Textos = std::vector<std::string>;

// Reduces problems to their texts, so a case can compare content and order at once, and expects
// each one to block the run.
Textos textos(const std::vector<Problema>& problemas) {
  Textos out;
  for (const auto& p : problemas) {
    EXPECT_TRUE(p.bloqueia) << p.texto;
    out.push_back(p.texto);
  }
  return out;
}

PartPtr peca(const std::string& nome, double w, double h, int quantidade = 1) {
  return Part::retangular(nome, w, h, {.quantidade = quantidade});
}

SheetPtr chapa(int quantidade = 1) {
  return Sheet::criar({.largura_mm = 1000, .altura_mm = 500, .quantidade = quantidade});
}

// Stands in for the nesting layer: names the first part of quantity above 0 wider than
// every sheet's usable width, and records what it was given.
struct VerificadorFalso {
  // The record lives outside the object, so it can be read after validar even if the check itself
  // was copied.
  std::vector<SheetPtr>* vistas;
  std::optional<std::pair<PartPtr, std::string>> operator()(const std::vector<PartPtr>& parts,
                                                            const std::vector<SheetPtr>& sheets,
                                                            const NestingConfig&) const {
    *vistas = sheets;
    for (const auto& p : parts) {
      bool cabe = false;
      for (const auto& s : sheets) cabe = cabe || p->largura_mm() <= s->largura_util_mm();
      // Stops at the first misfit, so with Grande and Maior both too wide, just Grande is named.
      if (p->quantidade > 0 && !cabe) return std::pair{p, std::string("motivo")};
    }
    return std::nullopt;
  }
};

TEST(Projeto, ProblemasNaOrdem) {
  auto nao_incluida = peca("N", 10, 10);
  nao_incluida->incluida = false;
  auto zero = peca("Z", 10, 10, 0);
  struct Caso {
    const char* nome;
    std::vector<PartPtr> parts;
    std::vector<SheetPtr> sheets;
    Textos esperados;
  };
  // Some problems silence others: with no stock in any sheet, the 5000 mm part is not reported as
  // too large. One sheet in stock is enough for the chapa(0) beside it to pass unmentioned.
  const Caso casos[] = {
      {"empty",
       {},
       {},
       {"O projeto não tem nenhuma peça cadastrada.", "O projeto não tem nenhuma chapa cadastrada."}},
      {"nothing included",
       {nao_incluida},
       {chapa()},
       {"Não há nenhuma peça marcada para entrar no plano — marque pelo menos uma na lista."}},
      {"all quantities zero", {zero, nao_incluida}, {chapa()}, {"Todas as peças estão com quantidade zero."}},
      {"no stock, no fit text",
       {peca("Grande", 5000, 10)},
       {chapa(0), chapa(-1)},
       {"Todas as chapas estão com estoque zero."}},
      {"too large",
       {peca("Ok", 10, 10), peca("Grande", 5000, 10), peca("Maior", 6000, 10)},
       {chapa(0), chapa()},
       {"A peça 'Grande' não cabe em nenhuma chapa disponível: motivo. Corrija a medida da peça ou cadastre "
        "uma "
        "chapa maior."}},
      {"fine", {peca("Ok", 10, 10), zero}, {chapa()}, {}},
  };
  for (const auto& c : casos) {
    std::vector<SheetPtr> vistas;
    Project p{.parts = c.parts, .sheets = c.sheets};
    EXPECT_EQ(textos(p.validar(VerificadorFalso{&vistas})), c.esperados) << c.nome;
  }
}

// A part kept as stored with an outline the kernel refuses blocks the run while it would be
// nested, with its refusal, and is never handed to the fit check.
TEST(Projeto, PecaComoGravadaRecusadaSoQuandoEntraNoPlano) {
  auto recusada = [](int quantidade, bool incluida) {
    // At 5000 mm wide it would also fail the fit check on a 1000 mm sheet, so getting the refusal
    // text alone shows that the part was held back.
    PartPtr p = Part::como_gravada({.nome = "Grade", .geometry = rectangle(5000, 10), .quantidade = quantidade},
                                   std::make_exception_ptr(ExcessoDePassos(20)));
    p->incluida = incluida;
    return p;
  };
  const std::string motivo = *recusada(1, true)->recusa();
  struct Caso {
    PartPtr grade;
    Textos esperados;
  };
  for (const Caso& c : {Caso{recusada(3, true), {motivo}}, Caso{recusada(0, true), {}}, Caso{recusada(3, false), {}}}) {
    std::vector<SheetPtr> vistas;
    // The plain part keeps the project nestable, so the cases with Grade at zero or left out end
    // with no problem at all.
    Project p{.parts = {peca("Ok", 10, 10), c.grade}, .sheets = {chapa()}};
    EXPECT_EQ(textos(p.validar(VerificadorFalso{&vistas})), c.esperados) << c.grade->quantidade;
  }
}

TEST(Projeto, VerificacaoRecebeChapasComEstoqueERecuo) {
  std::vector<SheetPtr> vistas;
  auto com_estoque = chapa(2);
  Project p{.parts = {peca("A", 10, 10)}, .sheets = {chapa(0), com_estoque}};
  p.config = NestingConfig({.distancia_borda_mm = 10});
  EXPECT_TRUE(p.validar(VerificadorFalso{&vistas}).empty());
  ASSERT_EQ(vistas.size(), 1u);
  EXPECT_EQ(vistas[0]->recuo_borda_mm, 10.0);
  // The edge margin goes onto a copy for the check; the project's own sheet must keep its 0.
  EXPECT_EQ(com_estoque->recuo_borda_mm, 0.0);
}

TEST(Projeto, FalhaDaInflacaoPassaAdiante) {
  Project p{.parts = {peca("A", 10, 10)}, .sheets = {chapa()}};
  // The return type is spelled out because a body that just throws would deduce void.
  auto falha = [](const std::vector<PartPtr>&, const std::vector<SheetPtr>&,
                  const NestingConfig&) -> std::optional<std::pair<PartPtr, std::string>> {
    throw DegenerateGeometryError("Offset de -6.000 mm consumiu toda a geometria");
  };
  EXPECT_THROW(p.validar(falha), DegenerateGeometryError);
}

TEST(Projeto, GanchoDefinidoUmaVez) {
  Project p{.parts = {peca("Grande", 5000, 10)}, .sheets = {chapa()}};
  // Without the nesting layer the fit check is skipped.
  ASSERT_FALSE(verificador_de_encaixe());
  EXPECT_TRUE(p.validar().empty());
  // Static because the hook stays set after this test ends and keeps the pointer.
  static std::vector<SheetPtr> vistas;
  definir_verificador_de_encaixe(VerificadorFalso{&vistas});
  EXPECT_EQ(p.validar().size(), 1u);
  EXPECT_THROW(definir_verificador_de_encaixe(VerificadorFalso{&vistas}), std::logic_error);
}

TEST(Projeto, TotaisSobreAsIncluidas) {
  Project p;
  auto antes = p.atualizado_em;
  auto a = p.add_part(peca("A", 100, 20, 2));
  // Not strictly greater, since both clock reads can fall on the same tick.
  EXPECT_GE(p.atualizado_em, antes);
  p.add_part(peca("B", 30, 80, 3));
  p.add_part(
      Part::retangular("G", 10, 10, {.quantidade = 4, .tipo = PartType::GRAVACAO, .profundidade_mm = 1}));
  auto fora = p.add_part(
      Part::criar({.nome = "L", .geometry = make_polygon({{0, 0}, {500, 0}, {500, 10}, {0, 400}})}));
  fora->incluida = false;
  auto s = p.add_sheet(chapa());
  EXPECT_EQ(s, p.sheets.back());
  EXPECT_EQ(p.parts_incluidas().size(), 3u);
  EXPECT_EQ(p.parts_incluidas().front(), a);
  // 2 + 3 + 4: engravings count as pieces here but are left out of the area below, which sums just
  // A and B.
  EXPECT_EQ(p.total_pecas(), 9);
  EXPECT_EQ(p.total_gravacoes(), 4);
  EXPECT_DOUBLE_EQ(p.area_total_pecas_mm2(), 2 * 2000.0 + 3 * 2400.0);
  EXPECT_FALSE(p.tem_irregulares());
  // Width and height may come from different parts: 100 from A and 80 from B.
  EXPECT_EQ(p.chapa_minima_necessaria(), (std::pair{100.0, 80.0}));
  EXPECT_TRUE(p.layouts().empty());
  fora->incluida = true;
  EXPECT_TRUE(p.tem_irregulares());
  EXPECT_EQ(Project{}.chapa_minima_necessaria(), (std::pair{0.0, 0.0}));
  EXPECT_EQ(Project{}.nome, "Novo projeto");
}

}  // namespace
}  // namespace ravelin
