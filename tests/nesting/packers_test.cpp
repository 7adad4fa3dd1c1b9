#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "nesting/guillotine.h"
#include "nesting/maxrects.h"

namespace ravelin {

void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}
void PrintTo(const Insertion& i, std::ostream* os) {
  *os << "(" << i.x << ", " << i.y << (i.girada ? ", girada)" : ")");
}

namespace {

using Rects = std::vector<Rect>;

TEST(Rect, ToqueNaoEIntersecaoEContencaoTemTolerancia) {
  const Rect a{0, 0, 10, 10};
  EXPECT_FALSE(a.intersects({10, 0, 5, 5}));
  EXPECT_FALSE(a.intersects({9.9999995, 0, 5, 5}));  // overlap below the tolerance
  EXPECT_TRUE(a.intersects({9.99, 0, 5, 5}));
  EXPECT_TRUE(a.contains({0, 0, 10.0000005, 10}));
  EXPECT_FALSE(a.contains({0, 0, 10.00001, 10}));
}

TEST(MaxRectsBin, ExemplosDeInsercao) {
  struct Caso {
    const char* nome;
    double w, h;
    bool giro;
    std::optional<Insertion> esperado;
    Rects livres;
  };
  const Caso casos[] = {
      {"60x50 fica no canto", 60, 50, false, Insertion{0, 0, false}, {{60, 0, 40, 50}}},
      {"50x100 entra girada", 50, 100, true, Insertion{0, 0, true}, {}},
      {"50x100 sem giro nao cabe", 50, 100, false, std::nullopt, {{0, 0, 100, 50}}},
      {"meio micrometro a mais ainda cabe", 100.0000005, 20, false, Insertion{0, 0, false},
       {{0, 20, 100, 30}}},
      {"dez micrometros a mais nao cabe", 100.00001, 20, false, std::nullopt, {{0, 0, 100, 50}}},
  };
  for (const Caso& c : casos) {
    MaxRectsBin bin(0, 0, 100, 50);
    EXPECT_EQ(bin.insert(c.w, c.h, c.giro), c.esperado) << c.nome;
    EXPECT_EQ(bin.livres(), c.livres) << c.nome;
  }
}

TEST(MaxRectsBin, RemoverAreaDeixaOsQuatroMaximaisNestaOrdem) {
  MaxRectsBin bin(0, 0, 100, 50);
  bin.remover_area({40, 10, 20, 20});
  EXPECT_EQ(bin.livres(), (Rects{{0, 0, 40, 50}, {60, 0, 40, 50}, {0, 0, 100, 10}, {0, 30, 100, 20}}));
}

TEST(MaxRectsBin, PodaRemoveContidosEDeDoisIguaisOPrimeiro) {
  // Two blocks on the diagonal leave equal and nested pieces; only maximal ones survive.
  MaxRectsBin bin(0, 0, 100, 100);
  bin.remover_area({0, 0, 50, 50});
  EXPECT_EQ(bin.livres(), (Rects{{50, 0, 50, 100}, {0, 50, 100, 50}}));
  bin.remover_area({50, 50, 50, 50});
  EXPECT_EQ(bin.livres(), (Rects{{50, 0, 50, 50}, {0, 50, 50, 50}}));
}

TEST(MaxRectsBin, OrigemDoBinEntraNasCoordenadas) {
  MaxRectsBin bin(15, 25, 100, 50);
  EXPECT_EQ(bin.insert(60, 50, false), (Insertion{15, 25, false}));
  EXPECT_EQ(bin.livres(), (Rects{{75, 25, 40, 50}}));
}

TEST(MaxRectsBin, ChavesDeEncaixe) {
  struct Caso {
    const char* heuristica;
    double w, h;
    Insertion esperado;
  };
  // Free list after taking (0,0,60,30) out of 100x100: the tall strip (60,0,40,100) and the
  // wide band (0,30,100,70).
  const Caso casos[] = {
      {"lado_curto", 25, 60, {0, 30, false}},   // 10 left over in the band's height
      {"lado_longo", 25, 60, {60, 0, false}},   // largest leftover 40 in the strip, 75 in the band
      {"area", 25, 60, {60, 0, false}},         // the smaller free rectangle
      {"lado_curto", 30, 20, {60, 0, false}},
      {"alinhada", 30, 20, {60, 0, true}},      // turned upright along the tall strip
  };
  for (const Caso& c : casos) {
    MaxRectsBin bin(0, 0, 100, 100, c.heuristica);
    bin.remover_area({0, 0, 60, 30});
    EXPECT_EQ(bin.insert(c.w, c.h, true), c.esperado) << c.heuristica << " " << c.w << "x" << c.h;
  }
}

TEST(MaxRectsBin, EmpateDeChaveVaiParaOMaisBaixoEDepoisOMaisAEsquerda) {
  MaxRectsBin bin(0, 0, 100, 100);
  bin.remover_area({0, 50, 50, 50});
  ASSERT_EQ(bin.livres(), (Rects{{50, 0, 50, 100}, {0, 0, 100, 50}}));
  EXPECT_EQ(bin.insert(50, 50, false), (Insertion{0, 0, false}));  // second in the list, further left
  MaxRectsBin outro(0, 0, 100, 100);
  outro.remover_area({0, 0, 50, 50});
  ASSERT_EQ(outro.livres(), (Rects{{50, 0, 50, 100}, {0, 50, 100, 50}}));
  EXPECT_EQ(outro.insert(50, 50, false), (Insertion{50, 0, false}));  // lower wins
  MaxRectsBin quadrado(0, 0, 100, 100);
  EXPECT_EQ(quadrado.insert(30, 30, true), (Insertion{0, 0, false}));  // unturned before turned
}

TEST(MaxRectsBin, AreaPrefereACaixaSemGiroNoMesmoLivre) {
  // In 100x45 the turned 30x45 box leaves no height over, so lado_curto turns it; "area"
  // sees one free rectangle for both tries and keeps the box unturned.
  MaxRectsBin area(0, 0, 100, 45, "area");
  EXPECT_EQ(area.insert(45, 30, true), (Insertion{0, 0, false}));
  MaxRectsBin curto(0, 0, 100, 45, "lado_curto");
  EXPECT_EQ(curto.insert(45, 30, true), (Insertion{0, 0, true}));
}

TEST(MaxRectsBin, HeuristicaDesconhecidaERecusada) {
  EXPECT_THROW(MaxRectsBin(0, 0, 10, 10, "melhor"), std::invalid_argument);
  ASSERT_EQ(HEURISTICAS_MAXRECTS().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(HEURISTICAS_MAXRECTS()[i].first, ORDEM_HEURISTICAS[i]);
}

TEST(GuillotineBin, CortePeloEixoMaisCurto) {
  struct Caso {
    const char* nome;
    double largura, altura;
    bool giro;
    Insertion esperado;
    Rects livres;
  };
  const Caso casos[] = {
      {"alto", 100, 200, false, {0, 0, false}, {{40, 0, 60, 30}, {0, 30, 100, 170}}},
      {"largo", 200, 100, false, {0, 0, false}, {{40, 0, 160, 100}, {0, 30, 40, 70}}},
      {"largo com giro", 200, 100, true, {0, 0, true}, {{30, 0, 170, 100}, {0, 40, 30, 60}}},
  };
  for (const Caso& c : casos) {
    GuillotineBin bin(0, 0, c.largura, c.altura);
    EXPECT_EQ(bin.insert(40, 30, c.giro), c.esperado) << c.nome;
    EXPECT_EQ(bin.livres(), c.livres) << c.nome;
  }
}

TEST(GuillotineBin, PedacosVaziosNaoEntramENaoCabeNaoMudaNada) {
  GuillotineBin bin(0, 0, 100, 50);
  EXPECT_EQ(bin.insert(100, 20, false), (Insertion{0, 0, false}));
  EXPECT_EQ(bin.livres(), (Rects{{0, 20, 100, 30}}));
  EXPECT_EQ(bin.insert(101, 10, true), std::nullopt);
  EXPECT_EQ(bin.livres(), (Rects{{0, 20, 100, 30}}));
  // the box that wastes least goes first; on equal score the earlier free rectangle
  EXPECT_EQ(bin.insert(100, 30, false), (Insertion{0, 20, false}));
  EXPECT_TRUE(bin.livres().empty());
}

// The split and prune written out plainly, every pair compared: the packer, which skips the
// pairs it knows to be maximal, must keep the same rectangles in the same order.
Rects referencia_remover(Rects livres, const Rect& u) {
  Rects novos;
  for (const Rect& f : livres) {
    if (!f.intersects(u)) {
      novos.push_back(f);
      continue;
    }
    if (u.x > f.x + FIT_TOL) novos.push_back({f.x, f.y, u.x - f.x, f.h});
    if (u.right() < f.right() - FIT_TOL) novos.push_back({u.right(), f.y, f.right() - u.right(), f.h});
    if (u.y > f.y + FIT_TOL) novos.push_back({f.x, f.y, f.w, u.y - f.y});
    if (u.top() < f.top() - FIT_TOL) novos.push_back({f.x, u.top(), f.w, f.top() - u.top()});
  }
  std::erase_if(novos, [](const Rect& r) { return !(r.w > FIT_TOL) || !(r.h > FIT_TOL); });
  for (std::size_t i = 0; i < novos.size();) {
    bool removido = false;
    for (std::size_t j = i + 1; j < novos.size();) {
      if (novos[j].contains(novos[i])) {
        novos.erase(novos.begin() + static_cast<std::ptrdiff_t>(i));
        removido = true;
        break;
      }
      if (novos[i].contains(novos[j]))
        novos.erase(novos.begin() + static_cast<std::ptrdiff_t>(j));
      else
        ++j;
    }
    if (!removido) ++i;
  }
  return novos;
}

TEST(MaxRectsBin, PodaParcialDaOMesmoQueAPodaCompleta) {
  GeradorAleatorio g(5);
  for (int rodada = 0; rodada < 30; ++rodada) {
    MaxRectsBin bin(0, 0, 500, 300);
    Rects ref = bin.livres();
    for (int k = 0; k < 25; ++k) {
      // a coarse grid makes equal and touching rectangles, where the tie rules matter
      const Rect u{10.0 * static_cast<double>(g.inteiro_abaixo(45)), 10.0 * static_cast<double>(g.inteiro_abaixo(27)),
                   10.0 * static_cast<double>(1 + g.inteiro_abaixo(8)), 10.0 * static_cast<double>(1 + g.inteiro_abaixo(8))};
      bin.remover_area(u);
      ref = referencia_remover(ref, u);
      ASSERT_EQ(bin.livres(), ref) << "rodada " << rodada << " passo " << k;
    }
  }
}

// Whatever goes in, placed boxes stay inside the bin and apart, and free rectangles never
// cover a placed box (guillotine free rectangles never overlap each other either).
TEST(Packers, CaixasNuncaSeSobrepoemNemSaemDoBin) {
  GeradorAleatorio g(11);
  for (int rodada = 0; rodada < 40; ++rodada) {
    const bool guilhotina = rodada % 2 == 1;
    const std::string_view heur = ORDEM_HEURISTICAS[static_cast<std::size_t>(rodada / 2) % 4];
    std::unique_ptr<RectBin> bin;
    if (guilhotina)
      bin = std::make_unique<GuillotineBin>(5, 7, 300, 200);
    else
      bin = std::make_unique<MaxRectsBin>(5, 7, 300, 200, heur);
    const Rect area{5, 7, 300, 200};
    Rects postos;
    for (int i = 0; i < 60; ++i) {
      const double w = g.uniforme(5, 90), h = g.uniforme(5, 90);
      const auto ins = bin->insert(w, h, i % 3 != 0);
      if (!ins) continue;
      const Rect r = ins->girada ? Rect{ins->x, ins->y, h, w} : Rect{ins->x, ins->y, w, h};
      ASSERT_TRUE(area.contains(r)) << heur;
      for (const Rect& p : postos) ASSERT_FALSE(p.intersects(r)) << heur;
      postos.push_back(r);
      for (const Rect& l : bin->livres())
        for (const Rect& p : postos) ASSERT_FALSE(l.intersects(p)) << heur;
    }
    EXPECT_GT(postos.size(), 5u);
    if (guilhotina) {
      const Rects& l = bin->livres();
      for (std::size_t i = 0; i < l.size(); ++i)
        for (std::size_t j = i + 1; j < l.size(); ++j) ASSERT_FALSE(l[i].intersects(l[j]));
    }
  }
}

}  // namespace
}  // namespace ravelin
