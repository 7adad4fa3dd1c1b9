/*
 * Checks the mappers that turn domain objects into database rows and back, with no database
 * involved: rows are built in memory and handed straight to the mappers. The tests follow outlines
 * through WKB, the meaning of NULL in each table, and layouts rebuilt from a sheet snapshot, a
 * linked catalogue row and a map of parts. The last test damages one value at a time in rows that
 * otherwise read, and expects a refusal naming the column, or, for an outline too costly to
 * repair, a part opened as stored with a warning.
 */
#include "persistence/mapeadores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

#include "../core/estrela.h"
#include "../core/pente.h"
#include "../core/recusa.h"
#include "core/exceptions.h"
#include "core/passos_do_contorno.h"
#include "core/faixas.h"

namespace ravelin {
namespace {

// A polygon with a hole, and the same outline turned into big-endian WKB field by field.
Polygon flange() {
  return make_polygon({{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {{{20, 10}, {20, 30}, {40, 30}, {40, 10}}});
}

sqlite::Blob para_big_endian(const sqlite::Blob& le) {
  sqlite::Blob be(le);
  // Byte 0 is the byte order mark, so the walk starts at 1. Each call to virar reverses one field
  // and moves this position past it, so the calls must follow the field order of WKB exactly.
  std::size_t i = 1;
  auto virar = [&](std::size_t n) {
    std::reverse(be.begin() + static_cast<long>(i), be.begin() + static_cast<long>(i + n));
    i += n;
  };
  // Counts are read from the untouched little-endian input, so it does not matter which fields of
  // the copy have already been reversed.
  auto u32 = [&](std::size_t pos) {
    return std::uint32_t(le[pos]) | std::uint32_t(le[pos + 1]) << 8 | std::uint32_t(le[pos + 2]) << 16 |
           std::uint32_t(le[pos + 3]) << 24;
  };
  // In WKB a first byte of 0 means big-endian and 1 little-endian.
  be[0] = 0;
  virar(4);  // type
  std::uint32_t aneis = u32(i);
  virar(4);
  for (std::uint32_t a = 0; a < aneis; ++a) {
    // The count has to be read before virar moves the position past it.
    std::uint32_t pontos = u32(i);
    virar(4);
    // Each point is two doubles of 8 bytes, so a ring of five points takes ten reversals, 80 bytes
    // after its count.
    for (std::uint32_t p = 0; p < 2 * pontos; ++p) virar(8);
  }
  return be;
}

// The WKB of a polygon of one ring as given, which the kernel would refuse to build.
sqlite::Blob wkb_de_um_anel(const Contour& anel) {
  // The header says little-endian, type 3 (polygon) and one ring. Nothing here closes the ring, so
  // the caller repeats the first point at the end.
  sqlite::Blob b{0x01, 0x03, 0, 0, 0, 0x01, 0, 0, 0};
  auto u32 = [&](std::uint32_t v) {
    // Shifting writes the low byte first whatever the byte order of the machine running the test.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto f64 = [&](double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  };
  u32(static_cast<std::uint32_t>(anel.size()));
  for (const Point& p : anel) {
    f64(p.x);
    f64(p.y);
  }
  return b;
}

LinhaDoBanco linha_de_peca() {
  // Only the columns set here have a value. Type, depth, sides and outline stay NULL, so each test
  // adds just what it is about.
  LinhaDoBanco l("peca");
  l.definir("id_peca", std::int64_t{4});
  l.definir("id_projeto", std::int64_t{1});
  l.definir("nome", "P");
  l.definir("tipo_geometria", "retangular");
  l.definir("quantidade", std::int64_t{2});
  l.definir("rotacao_permitida", "90_graus");
  l.definir("prioridade", std::int64_t{0});
  l.definir("incluida", std::int64_t{1});
  return l;
}

TEST(MapeadorDePeca, ContornoEmWkbComFuros) {
  auto peca = Part::criar({.nome = "Flange", .geometry = flange(), .avisos = {"aviso de importação"}});
  LinhaDoBanco l = peca_para_orm(*peca, 7);
  const sqlite::Blob wkb = l.bytes("geometria_wkb");
  ASSERT_GE(wkb.size(), 5u);
  // The prefix fixes what is written: little-endian, geometry type 3.
  EXPECT_EQ(sqlite::Blob(wkb.begin(), wkb.begin() + 5), (sqlite::Blob{0x01, 0x03, 0x00, 0x00, 0x00}));
  EXPECT_EQ(*l.inteiro("id_projeto"), 7);
  EXPECT_EQ(*l.texto("tipo_geometria"), "irregular");
  EXPECT_EQ(*l.real("largura_mm"), 100.0);
  EXPECT_TRUE(l.nulo("origem"));
  EXPECT_TRUE(l.nulo("geometria_dxf_svg"));

  // The same row is read with the outline in either byte order and must give the same polygon,
  // hole included. The import warning given to the part is not stored, so the part read back has
  // none.
  for (const sqlite::Blob& bytes : {wkb, para_big_endian(wkb)}) {
    l.definir("geometria_wkb", bytes);
    PartPtr lida = peca_de_orm(l);
    EXPECT_EQ(lida->geometry(), peca->geometry());
    EXPECT_EQ(lida->furos(), 1);
    EXPECT_TRUE(lida->avisos.empty());
  }
  // Three bytes end in the middle of the type field, and a cut-off outline is refused rather than
  // read as a part without one.
  l.definir("geometria_wkb", sqlite::Blob{0x01, 0x03, 0x00});
  EXPECT_THROW(peca_de_orm(l), GeometryError);
}

TEST(MapeadorDePeca, LinhasSemContornoOuDeVersaoAntiga) {
  struct Caso {
    sqlite::Valor largura, altura;
    double w, h;
  };
  // With no outline, the part is a rectangle made from the two sides, and a side that is NULL or
  // zero becomes 1 mm: 200 and NULL give 200 x 1, NULL and 0 give 1 x 1.
  const Caso casos[] = {
      {200.0, {}, 200, 1},
      {{}, 0.0, 1, 1},
      {120.0, 80.0, 120, 80},
  };
  for (const auto& c : casos) {
    LinhaDoBanco l = linha_de_peca();
    l.definir("largura_mm", c.largura);
    l.definir("altura_mm", c.altura);
    PartPtr p = peca_de_orm(l);
    EXPECT_EQ(p->largura_mm(), c.w);
    EXPECT_EQ(p->altura_mm(), c.h);
    EXPECT_TRUE(p->eh_retangular());
    // NULL tipo and depth: an older row, a through cut.
    EXPECT_EQ(p->tipo, PartType::CORTE);
    EXPECT_EQ(p->profundidade_mm, 0.0);
    EXPECT_EQ(p->id, 4);
    EXPECT_EQ(p->rotacao_permitida, RotationPolicy::QUARTER);
  }
  LinhaDoBanco l = linha_de_peca();
  // An unknown rotation name is refused; it does not fall back to a default policy.
  l.definir("rotacao_permitida", "diagonal");
  EXPECT_THROW(peca_de_orm(l), std::invalid_argument);
}

TEST(MapeadorDeCatalogo, RegrasDeNulo) {
  // Empty notes are NULL, and NULL reads as empty.
  LinhaDoBanco m = material_para_orm(Material{.nome = "Aço", .custo_por_m2 = 95});
  EXPECT_TRUE(m.nulo("observacoes"));
  EXPECT_TRUE(m.nulo("densidade_kg_m3"));
  EXPECT_EQ(material_de_orm(m)->observacoes, "");
  EXPECT_EQ(material_de_orm(m)->custo_por_m2, 95.0);

  // The material column is written only for a material with an identifier.
  auto sem_material = Sheet::criar({.largura_mm = 100, .altura_mm = 50});
  EXPECT_TRUE(chapa_para_orm(*sem_material).nulo("id_material"));
  auto sem_id = Sheet::criar({.largura_mm = 100, .altura_mm = 50, .material = std::make_shared<Material>()});
  EXPECT_TRUE(chapa_para_orm(*sem_id).nulo("id_material"));
  // The second argument is the row already stored, over which the mapper writes. A sheet without
  // an identified material leaves the stored 7 alone, while one whose material has identifier 3
  // replaces it.
  LinhaDoBanco guardada("chapa");
  guardada.definir("id_material", std::int64_t{7});
  EXPECT_EQ(chapa_para_orm(*sem_material, guardada).inteiro("id_material"), 7);
  auto com_id = Sheet::criar({.largura_mm = 100, .altura_mm = 50, .material = std::make_shared<Material>(Material{.id = 3})});
  EXPECT_EQ(chapa_para_orm(*com_id, guardada).inteiro("id_material"), 3);

  // A project's machine column, unlike a sheet's, is cleared with the machine.
  Project p;
  LinhaDoBanco projeto("projeto");
  projeto.definir("id_maquina", std::int64_t{5});
  EXPECT_TRUE(projeto_para_orm(p, projeto).nulo("id_maquina"));

  // Parameters: never NULL in the column; NULL and empty both read as none.
  LinhaDoBanco maquina = maquina_para_orm(Machine{.nome = "Laser"});
  EXPECT_EQ(*maquina.texto("parametros_json"), "{}");
  EXPECT_TRUE(maquina.nulo("fabricante"));
  // Both values are set on a row that was written as "{}", so the reader has to cope with texts
  // the writer does not produce.
  for (const sqlite::Valor& v : {sqlite::Valor{}, sqlite::Valor(std::string())}) {
    maquina.definir("parametros_json", v);
    EXPECT_TRUE(maquina_de_orm(maquina)->parametros.empty());
  }

  // NULL → 0.0 columns, and truth values of any integer.
  LinhaDoBanco barra("barra");
  barra.definir("comprimento_mm", 6000.0);
  barra.definir("quantidade_estoque", std::int64_t{3});
  barra.definir("eh_sobra", std::int64_t{2});
  BarPtr b = barra_de_orm(barra);
  EXPECT_EQ(b->refile_inicial_mm, 0.0);
  EXPECT_TRUE(b->eh_sobra);
  // The row has no name, so the bar takes one from its length.
  EXPECT_EQ(b->nome, "6000 mm");
}

TEST(MapeadorDeCatalogo, LinhaDeOutraTabelaERecusada) {
  // A row knows its table, and a mapper given a row of another table refuses it before using it.
  // Unknown table and column names are caught earlier, when the row is created or the column is
  // set.
  EXPECT_THROW(material_para_orm(Material{}, LinhaDoBanco("chapa")), std::invalid_argument);
  EXPECT_THROW(chapa_de_orm(LinhaDoBanco("material")), std::invalid_argument);
  EXPECT_THROW(LinhaDoBanco("tabela_que_nao_existe"), std::out_of_range);
  EXPECT_THROW(LinhaDoBanco("material").definir("coluna_que_nao_existe", {}), std::out_of_range);
}

// ---- Layouts ----

class MapeadorDeLayout : public ::testing::Test {
 protected:
  LinhaDoBanco linha(bool com_chapa) {
    LinhaDoBanco l("layout");
    l.definir("id_layout", std::int64_t{9});
    l.definir("id_projeto", std::int64_t{1});
    l.definir("numero", std::int64_t{2});
    l.definir("gerado_em", "2026-08-07 14:30:00.250000");
    if (com_chapa) {
      // The catalogue sheet has figures of its own, such as a margin of 10 and a stock of 8, so a
      // test can tell whether a value came from here or from the snapshot.
      LinhaDoBanco chapa("chapa");
      chapa.definir("id_chapa", std::int64_t{3});
      chapa.definir("nome", "Estoque");
      chapa.definir("largura_mm", 2000.0);
      chapa.definir("altura_mm", 1000.0);
      chapa.definir("espessura_mm", 3.0);
      chapa.definir("margem_mm", 10.0);
      chapa.definir("quantidade_estoque", std::int64_t{8});
      l.definir("id_chapa", std::int64_t{3});
      // The identifier alone would not be enough: the mapper has no database to look the sheet up
      // in, so the sheet's row travels with the layout's.
      l.ligar(chapa);
    }
    return l;
  }
  PartPtr a = Part::retangular("A", 100, 50);
  PartPtr b = Part::retangular("B", 30, 30);
  // Parts are found by their identifier in the store. Only 11 is known, so a placement of any
  // other part belongs to a part the layout cannot resolve.
  std::map<std::int64_t, PartPtr> pecas{{11, a}};
};

TEST_F(MapeadorDeLayout, InstantaneoSubstituiOCatalogoQuandoDado) {
  struct Caso {
    sqlite::Valor margem_instantanea;
    double margem;
  };
  // A snapshot margin of 0 counts as not given, just like NULL, and the catalogue's 10 applies;
  // only 5 replaces it. The height has no snapshot in any case and comes from the catalogue, and
  // the quantity is 1 whatever the stock says.
  const Caso casos[] = {{0.0, 10.0}, {{}, 10.0}, {5.0, 5.0}};
  for (const auto& c : casos) {
    LinhaDoBanco l = linha(true);
    l.definir("chapa_margem_mm", c.margem_instantanea);
    l.definir("chapa_largura_mm", 1500.0);
    l.definir("chapa_recuo_borda_mm", 2.0);
    Layout lido = layout_de_orm(l, pecas);
    EXPECT_EQ(lido.sheet->margem_mm, c.margem);
    EXPECT_EQ(lido.sheet->largura_mm, 1500.0);
    EXPECT_EQ(lido.sheet->altura_mm, 1000.0);
    EXPECT_EQ(lido.sheet->recuo_borda_mm, 2.0);
    EXPECT_EQ(lido.sheet->quantidade, 1);
    EXPECT_EQ(lido.sheet->id, 3);
    EXPECT_EQ(lido.sheet->nome, "Estoque");
  }
}

TEST_F(MapeadorDeLayout, SemChapaNemInstantaneo) {
  Layout lido = layout_de_orm(linha(false), pecas);
  // With neither source the layout still gets a sheet, 1000 x 1000 x 1 mm, so code that uses the
  // sheet finds one.
  EXPECT_EQ(lido.sheet->largura_mm, 1000.0);
  EXPECT_EQ(lido.sheet->altura_mm, 1000.0);
  EXPECT_EQ(lido.sheet->espessura_mm, 1.0);
  EXPECT_EQ(lido.sheet->margem_mm, 0.0);
  EXPECT_EQ(lido.sheet->quantidade, 1);
  EXPECT_FALSE(lido.sheet->material);
  EXPECT_FALSE(lido.sheet->id);
  EXPECT_EQ(lido.sheet->nome, "1000x1000x1mm");
  EXPECT_EQ(lido.numero, 2);
  EXPECT_EQ(lido.id, 9);
  // The stored text is read as local time with no zone conversion, and .250000 is 250
  // milliseconds.
  EXPECT_EQ(lido.gerado_em, std::chrono::local_days(std::chrono::year(2026) / 8 / 7) + std::chrono::hours(14) +
                                std::chrono::minutes(30) + std::chrono::milliseconds(250));
}

TEST_F(MapeadorDeLayout, PosicoesNaOrdemSemAsDePecasAlheiasESemAbas) {
  // The placement has tabs so that their absence after reading shows that the row does not keep
  // them.
  Placement com_abas = Placement(a, 10, 20, 90, 1).com_abas(std::vector<double>{5.0, 40.0});
  std::vector<LinhaDoBanco> posicoes;
  // The second row belongs to part 12, which is not in pecas, and is dropped. Rows 100 and 102
  // remain in the order given, not sorted by instance, which runs 1 and then 0.
  for (auto [id, instancia] : std::vector<std::pair<int, int>>{{11, 1}, {12, 0}, {11, 0}}) {
    LinhaDoBanco p = placement_para_orm(com_abas, 9, id);
    p.definir("id_layout_peca", std::int64_t{100 + static_cast<int>(posicoes.size())});
    p.definir("instancia", std::int64_t{instancia});
    posicoes.push_back(p);
  }
  LinhaDoBanco l = linha(false);
  l.definir_filhas("layout_peca", posicoes);
  Layout lido = layout_de_orm(l, pecas);
  ASSERT_EQ(lido.placements.size(), 2u);
  EXPECT_EQ(lido.placements[0].id, 100);
  EXPECT_EQ(lido.placements[0].instancia, 1);
  EXPECT_EQ(lido.placements[1].id, 102);
  for (const auto& p : lido.placements) {
    EXPECT_EQ(p.part, a);
    EXPECT_EQ(p.x_mm, 10.0);
    EXPECT_EQ(p.y_mm, 20.0);
    EXPECT_EQ(p.angulo_graus, 90.0);
    EXPECT_FALSE(p.abas_mm);
  }
}

TEST_F(MapeadorDeLayout, EscritaGuardaInstantaneoEAproveitamento) {
  auto chapa = Sheet::criar({.largura_mm = 200, .altura_mm = 100, .espessura_mm = 2, .margem_mm = 1, .recuo_borda_mm = 3});
  Layout layout{.sheet = chapa, .placements = {Placement(a, 0, 0)}, .numero = 3};
  LinhaDoBanco l = layout_para_orm(layout, 5);
  EXPECT_TRUE(l.nulo("id_chapa"));
  EXPECT_EQ(l.inteiro("numero"), 3);
  // The part covers 100 x 50 = 5000 mm² of a 200 x 100 = 20000 mm² sheet, which is 25%. The margin
  // is not taken off the sheet first.
  EXPECT_DOUBLE_EQ(*l.real("percentual_aproveitamento"), 25.0);
  EXPECT_EQ(l.real("chapa_recuo_borda_mm"), 3.0);
  EXPECT_EQ(l.real("chapa_margem_mm"), 1.0);
  // The layout shares this sheet, so the identifier set here is seen by the next write; before it,
  // the column had to be NULL.
  chapa->id = 4;
  EXPECT_EQ(layout_para_orm(layout, 5).inteiro("id_chapa"), 4);
}

// Figures a row cannot hold when this program wrote it are refused naming the column: sizes
// and coordinates beyond the kernel's range, angles not finite, a form's figure beyond the
// form's range; and an outline whose repair would hang.
TEST_F(MapeadorDeLayout, NumerosForaDoAlcanceRecusadosNomeandoAColuna) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::string alcance = ", fora do intervalo suportado, de -230584300921369.4 a 230584300921369.4 mm.";
  // Each of these helpers starts from a row that reads well and spoils one column, so the refusal
  // can only be about that column. The closure holds its own copy of the row, because it runs
  // later, when the local one is gone.
  auto chapa = [](std::string_view coluna, double v) {
    LinhaDoBanco c = chapa_para_orm(*Sheet::criar({.largura_mm = 100, .altura_mm = 50}));
    c.definir(coluna, v);
    return [c] { chapa_de_orm(c); };
  };
  auto posicao = [&](std::string_view coluna, double v) {
    LinhaDoBanco p = placement_para_orm(Placement(a, 10, 20), 9, 11);
    p.definir(coluna, v);
    LinhaDoBanco l = linha(false);
    l.definir_filhas("layout_peca", {p});
    return [l, this] { layout_de_orm(l, pecas); };
  };
  auto layout = [&](std::string_view coluna, double v) {
    LinhaDoBanco l = linha(true);
    l.definir(coluna, v);
    return [l, this] { layout_de_orm(l, pecas); };
  };
  struct Caso {
    std::function<void()> ler;
    std::string mensagem;
  };
  LinhaDoBanco gravacao = linha_de_peca();
  // The part is made an engraving so that its depth is a figure in use.
  gravacao.definir("tipo", "gravacao");
  gravacao.definir("profundidade_mm", 1e308);
  LinhaDoBanco maquina = maquina_para_orm(Machine{.nome = "Laser"});
  maquina.definir("kerf_padrao_mm", 1e308);
  LinhaDoBanco area = maquina_para_orm(Machine{.nome = "Laser"});
  area.definir("area_util_y_mm", -1e300);
  LinhaDoBanco projeto = projeto_para_orm(Project{});
  projeto.definir("configuracao_json", R"({"simplificacao_mm": 1e308})");
  // Three messages are told apart. A value that is not finite is reported as such, a length beyond
  // the kernel's range quotes that range, and a figure set in a form quotes the form's narrower
  // one: a margin of 2000 is a fine coordinate but lies outside 0 to 1000.
  const Caso casos[] = {
      {chapa("largura_mm", 1e308), "valor danificado: chapa.largura_mm vale 1e+308" + alcance},
      {chapa("espessura_mm", inf), "valor danificado: chapa.espessura_mm não é um número finito."},
      {chapa("margem_mm", 2000), "valor danificado: chapa.margem_mm vale 2000.0, fora da faixa de 0.0 a 1000.0 mm."},
      {posicao("pos_x_mm", 1e308), "valor danificado: layout_peca.pos_x_mm vale 1e+308" + alcance},
      {posicao("pos_y_mm", -inf), "valor danificado: layout_peca.pos_y_mm não é um número finito."},
      {posicao("angulo_rotacao_graus", inf), "valor danificado: layout_peca.angulo_rotacao_graus não é um número finito."},
      {layout("chapa_altura_mm", 1e308), "valor danificado: layout.chapa_altura_mm vale 1e+308" + alcance},
      {layout("chapa_recuo_borda_mm", 600), "valor danificado: layout.chapa_recuo_borda_mm vale 600.0, fora da faixa de 0.0 a 500.0 mm."},
      {[&] { peca_de_orm(gravacao); }, "valor danificado: peca.profundidade_mm vale 1e+308" + alcance},
      {[&] { maquina_de_orm(maquina); }, "valor danificado: maquina.kerf_padrao_mm vale 1e+308, fora da faixa de 0.0 a 50.0 mm."},
      {[&] { maquina_de_orm(area); }, "valor danificado: maquina.area_util_y_mm vale -1e+300" + alcance},
      {[&] { projeto_de_orm(projeto); },
       "valor danificado: projeto.configuracao_json: simplificacao_mm da configuração vale 1e+308" + alcance},
  };
  // The exception type is checked along with the text.
  for (const Caso& c : casos) EXPECT_EQ(mensagem_de_recusa<ForaDaFaixa>(c.ler), c.mensagem);

  // Outline points beyond the range come from the WKB reader, named with the part.
  LinhaDoBanco longe = linha_de_peca();
  // The ring repeats its first point to close it, so the coordinate of 1e308 is the only thing
  // wrong with it.
  longe.definir("geometria_wkb", wkb_de_um_anel({{0, 0}, {1e308, 0}, {1e308, 1}, {0, 0}}));
  EXPECT_EQ(mensagem_de_recusa<GeometryError>([&] { peca_de_orm(longe); }),
            "valor danificado: peca.geometria_wkb da peça 'P': Coordenada fora do intervalo suportado: 1e+308 mm.");
  LinhaDoBanco estrela_ = linha_de_peca();
  estrela_.definir("nome", "Estrela");
  // raw_polygon keeps the outline as drawn, self-crossings included, which is how it has to reach
  // the row for the reader to meet it.
  const auto bytes = to_wkb(raw_polygon(estrela(2001)));
  estrela_.definir("geometria_wkb", sqlite::Blob(bytes.begin(), bytes.end()));
  // An outline past the kernel's bounds opens as stored, with a warning naming the part.
  auto como_gravada = [&](const std::string& motivo) {
    std::vector<std::string> avisos;
    PartPtr p = peca_de_orm(estrela_, &avisos);
    EXPECT_EQ(p->recusa(), motivo);
    EXPECT_EQ(avisos, std::vector<std::string>{
                          "A peça 'Estrela' foi aberta como estava gravada, mas fica fora do plano e do corte: " + motivo});
  };
  como_gravada("O contorno da peça 'Estrela' se cruza mais de 20000 vezes, além do que o Ravelin consegue corrigir sem "
               "travar. Redesenhe a peça sem laços que se cruzam.");
  // This comb runs into the other bound, the number of calculation steps rather than the number of
  // crossings.
  const auto pente = to_wkb(raw_polygon(pente_inclinado(20000)));
  estrela_.definir("geometria_wkb", sqlite::Blob(pente.begin(), pente.end()));
  como_gravada("O contorno da peça 'Estrela' pede mais de " + std::to_string(LIMITE_PASSOS) +
               " passos de cálculo para ser conferido e preparado, além do que o Ravelin consegue fazer sem travar. "
               "Simplifique o desenho da peça: menos pontos, sem arestas longas que se estendam umas sobre as outras.");
  // A bow tie stored as drawn is repaired to its larger lobe, and the warning says what the other took.
  const auto gravata = to_wkb(raw_polygon({{0, 0}, {200, 200}, {200, 0}, {0, 200}}));
  estrela_.definir("geometria_wkb", sqlite::Blob(gravata.begin(), gravata.end()));
  std::vector<std::string> avisos;
  EXPECT_NEAR(peca_de_orm(estrela_, &avisos)->area_mm2(), 10000, 1e-9);
  EXPECT_EQ(avisos, std::vector<std::string>{"O contorno da peça 'Estrela' se cruza: o Ravelin manteve só o seu maior "
                                             "pedaço (10000 mm²) e perdeu 10000 mm² do desenho. Corrija o contorno "
                                             "para que não se cruze."});
  // At the ends of every range, a row reads.
  LinhaDoBanco no_limite = chapa_para_orm(*Sheet::criar({.largura_mm = 1e7, .altura_mm = LIMITE_COORDENADA_MM, .margem_mm = 1000}));
  EXPECT_EQ(chapa_de_orm(no_limite)->altura_mm, LIMITE_COORDENADA_MM);
}

}  // namespace
}  // namespace ravelin
