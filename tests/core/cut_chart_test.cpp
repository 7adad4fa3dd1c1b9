/*
 * Exercises the cutting chart from single rows to whole files. LinhaDeCorte validates and holds
 * one row, TabelaDeCorte picks a row for a material, thickness, quality and contour area, and
 * ler_csv and escrever_csv carry rows from and to text. A lookup narrows by material, then
 * thickness, then area floor, and motivo tells where it stopped or why the row was chosen. Many
 * messages are compared word for word, so a change of wording must be made here too.
 */
#include "core/cut_chart.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/csv.h"
#include "core/exceptions.h"

namespace ravelin {
namespace {

using Q = QualidadeDeCorte;

// Builds a row through Campos, so the checks in LinhaDeCorte's constructor apply: a blank material
// or a thickness of zero or less throws ValidationError. The defaults give medium quality, no area
// floor and no feed rate.
LinhaDeCorte linha(std::string material, double espessura, Q qualidade = Q::MEDIA, double area = 0.0,
                   std::optional<double> avanco = std::nullopt) {
  LinhaDeCorte::Campos c;
  c.material = std::move(material);
  c.espessura_mm = espessura;
  c.qualidade = qualidade;
  c.area_minima_mm2 = area;
  c.avanco_mm_min = avanco;
  return LinhaDeCorte(std::move(c));
}

// Returns the text of the ValidationError thrown by ler_csv, or "(no error)" when the file is
// accepted, so a case that wrongly passes shows up as a text mismatch. Other exception types are
// not caught and fail the test.
std::string mensagem_de(std::string_view csv) {
  try {
    ler_csv(csv);
  } catch (const ValidationError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(CutChart, QualityEnumeration) {
  EXPECT_EQ(valor(Q::ALTA_VELOCIDADE), "alta_velocidade");
  EXPECT_EQ(label(Q::MARCACAO), "Marcação / gravação");
  EXPECT_EQ(de_texto<Q>("alta_qualidade"), Q::ALTA_QUALIDADE);
  // de_texto takes the exact stored value only. Loose names such as "Alta" are understood by the
  // CSV reader, not here.
  EXPECT_THROW(de_texto<Q>("Alta"), std::invalid_argument);
  EXPECT_EQ(membros<Q>().size(), 4u);
}

TEST(CutChart, MaterialKey) {
  for (const char* nome : {"ACO_CARBONO", "Aço Carbono", "  Aço   Carbono ", "aco-carbono", "Aço\tcarbono"}) {
    // The key drops case and accents, turns underscores, hyphens and tabs into spaces, collapses
    // runs of spaces and trims the ends. Rows and queries spelled differently meet through it.
    EXPECT_EQ(chave_material(nome), "aco carbono") << nome;
  }
  EXPECT_EQ(chave_material("_Inox_"), "inox");
}

TEST(CutChart, RowConstruction) {
  // The inner catch checks the text and rethrows, so EXPECT_THROW still fails if nothing was
  // thrown at all.
  EXPECT_THROW(
      {
        try {
          linha("  ", 3);
        } catch (const ValidationError& e) {
          EXPECT_STREQ(e.what(), "A linha da tabela de corte precisa de um material.");
          throw;
        }
      },
      ValidationError);
  // This message keeps one decimal on whole numbers, "0.0" and not "0", unlike the lookup
  // messages, which print 3 and 6 bare.
  for (auto [esp, texto] : {std::pair{0.0, "0.0"}, std::pair{-2.5, "-2.5"}}) {
    try {
      linha("Aço", esp);
      ADD_FAILURE() << esp;
    } catch (const ValidationError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Espessura inválida na tabela de corte: ") + texto + " mm.");
    }
  }
}

TEST(CutChart, RowServesThicknessAndArea) {
  const auto l = linha("Aço", 3, Q::MEDIA, 500);
  // Thickness matches within a small tolerance: 0.005 mm off is accepted, 0.02 mm off is not.
  // Without an area the floor of 500 is ignored; with one, the floor itself still serves and 499.9
  // does not.
  EXPECT_TRUE(l.serve(3.005));
  EXPECT_FALSE(l.serve(3.02));
  EXPECT_TRUE(l.serve(3, 500));
  EXPECT_FALSE(l.serve(3, 499.9));
  EXPECT_TRUE(linha("Aço", 3).serve(3, 1));
}

// A negative floor means the same as 0 and is kept as 0, built or read, so the store's
// rule (floor not below 0) never refuses a row the chart accepted.
TEST(CutChart, NegativeFloorIsKeptAsZero) {
  const auto construida = linha("Aço", 3, Q::MEDIA, -5);
  EXPECT_EQ(construida.area_minima_mm2(), 0.0);
  EXPECT_TRUE(construida.serve(3, 1));
  const auto lidas = ler_csv("material,espessura_mm,area_minima_mm2\nAço,3,-5\n");
  ASSERT_EQ(lidas.size(), 1u);
  EXPECT_EQ(lidas[0].area_minima_mm2(), 0.0);
  // The writer leaves the cell empty for a floor of 0 and the reader turns an empty cell back into
  // 0, so the value survives the trip.
  const auto relidas = ler_csv(escrever_csv(lidas));
  ASSERT_EQ(relidas.size(), 1u);
  EXPECT_EQ(relidas[0].area_minima_mm2(), 0.0);
}

TEST(CutChart, Summary) {
  EXPECT_EQ(linha("Aço", 3).resumo(), "sem parâmetros cadastrados");
  LinhaDeCorte::Campos c = linha("Aço", 3).campos();
  c.avanco_mm_min = 2500;
  c.kerf_mm = 1.5;
  c.pierce_delay_s = 0.5;
  c.potencia = 45;
  c.altura_perfuracao_mm = 3.8;  // not part of the summary
  c.altura_corte_mm = 1.5;
  c.fracao_avanco_lead = 0.5;
  c.condicao_corte = "T12";
  c.metodo_perfuracao = "rolante";
  // Like the pierce height, the note is set but must not appear in the summary.
  c.observacao = "nota";
  EXPECT_EQ(LinhaDeCorte(c).resumo(),
            "avanço 2500 mm/min, kerf 1.5 mm, perfuração 0.5 s, potência/corrente 45, altura de corte 1.5 mm, "
            "condição T12, método rolante");
}

TEST(CutChart, LookupReasonsInOrder) {
  EXPECT_EQ(TabelaDeCorte().consultar("Aço", 3).motivo, "a máquina não tem tabela de corte cadastrada");
  // The result converts to false when no row was found; motivo is filled in either way.
  EXPECT_FALSE(TabelaDeCorte().consultar("Aço", 3));

  // The rows are given as 6, 3, 3, so the "tem: 3, 6 mm" text below also proves that the
  // thicknesses are sorted and listed once.
  const TabelaDeCorte t({linha("Aço Carbono", 6, Q::MEDIA, 100), linha("Aço Carbono", 3, Q::MEDIA, 100),
                         linha("Aço Carbono", 3, Q::MEDIA, 250)});
  EXPECT_EQ(t.consultar("Inox", 3).motivo, "a tabela de corte não tem linhas para o material 'Inox'");
  auto r = t.consultar("Aço Carbono", 4);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.motivo, "a tabela de corte não tem a espessura 4 mm para 'Aço Carbono' (tem: 3, 6 mm) — sem interpolar "
                      "entre elas");
  // The message quotes the smallest floor, 100 and not 250, and repeats the material as the caller
  // spelled it. A nullopt quality puts no condition on quality.
  EXPECT_EQ(t.consultar("ACO_CARBONO", 3, std::nullopt, 50).motivo,
            "o contorno tem 50 mm², abaixo do menor piso de área cadastrado (100 mm²) para 3 mm de 'ACO_CARBONO'");

  EXPECT_TRUE(t.consultar("aco carbono", 3.005));
  EXPECT_EQ(t.consultar("  Aço   Carbono  ", 3).motivo, "tabela de corte da máquina");
  EXPECT_FALSE(t.consultar("Aço Carbono", 3.02));
}

TEST(CutChart, LookupPrefersTheMostSpecificFloor) {
  const TabelaDeCorte t({linha("Aço", 3, Q::MEDIA, 0, 3000), linha("Aço", 3, Q::MEDIA, 500, 2000)});
  // Among the rows whose floor does not exceed the area, the highest floor wins: 400 leaves only
  // the row with floor 0, while 500 and above reach the row with floor 500.
  EXPECT_EQ(t.consultar("Aço", 3, Q::MEDIA, 400).linha->area_minima_mm2(), 0.0);
  EXPECT_EQ(t.consultar("Aço", 3, Q::MEDIA, 500).linha->area_minima_mm2(), 500.0);
  EXPECT_EQ(t.consultar("Aço", 3, Q::MEDIA, 90000).linha->area_minima_mm2(), 500.0);
  // Without an area no floor rules a row out, so the highest one is chosen.
  EXPECT_EQ(t.consultar("Aço", 3).linha->area_minima_mm2(), 500.0);
}

TEST(CutChart, LookupDowngradesForSmallContours) {
  const TabelaDeCorte t({linha("Aço", 3, Q::MEDIA, 0, 3000), linha("Aço", 3, Q::ALTA_QUALIDADE, 1000, 1200)});
  // The high quality row needs 1000 mm² and the contour has 300, so only the medium row remains.
  // rebaixada marks that the requested quality exists in the chart but could not be used.
  auto r = t.consultar("Aço", 3, Q::ALTA_QUALIDADE, 300);
  ASSERT_TRUE(r);
  EXPECT_EQ(r.linha->qualidade(), Q::MEDIA);
  EXPECT_TRUE(r.rebaixada);
  EXPECT_EQ(r.motivo, "contorno pequeno para a qualidade 'Alta qualidade (acabamento)' — rebaixado pela tabela");

  r = t.consultar("Aço", 3, Q::ALTA_QUALIDADE, 2000);
  EXPECT_EQ(r.linha->qualidade(), Q::ALTA_QUALIDADE);
  EXPECT_FALSE(r.rebaixada);

  // No row of the quality at all: the best candidate, no downgrade.
  r = t.consultar("Aço", 3, "marcacao", 2000);
  EXPECT_EQ(r.linha->area_minima_mm2(), 1000.0);
  EXPECT_FALSE(r.rebaixada);
  EXPECT_EQ(r.motivo, "tabela de corte da máquina");

  EXPECT_THROW(t.consultar("Aço", 3, "Alta", 2000), std::invalid_argument);
}

TEST(CutChart, LookupTieBreaks) {
  const TabelaDeCorte t({linha("Aço", 3, Q::MEDIA, 0, 2000), linha("Aço", 3, Q::MEDIA, 0, 1500)});
  // With equal floors the slower feed wins.
  EXPECT_EQ(t.consultar("Aço", 3).linha->avanco_mm_min(), 1500.0);

  // A row with no feed at all ranks ahead of both rows that have one.
  TabelaDeCorte sem_avanco = t;
  sem_avanco.linhas.push_back(linha("Aço", 3, Q::MEDIA, 0));
  EXPECT_FALSE(sem_avanco.consultar("Aço", 3).linha->avanco_mm_min());

  // Full tie: the first in row order.
  LinhaDeCorte::Campos a = linha("Aço", 3).campos(), b = a;
  a.observacao = "primeira";
  b.observacao = "segunda";
  EXPECT_EQ(TabelaDeCorte({LinhaDeCorte(a), LinhaDeCorte(b)}).consultar("Aço", 3).linha->observacao(), "primeira");
}

TEST(CutChart, MaterialsThicknessesAndOrder) {
  const TabelaDeCorte t({linha("Inox", 6, Q::MEDIA), linha("aço carbono", 3, Q::MEDIA, 500),
                         linha("Aço Carbono", 6), linha("ACO_CARBONO", 3, Q::ALTA_QUALIDADE),
                         linha("aço carbono", 3, Q::MEDIA, 0)});
  EXPECT_EQ(t.materiais(), (std::vector<std::string>{"aço carbono", "Inox"}));
  EXPECT_EQ(t.espessuras("Aço Carbono"), (std::vector<double>{3, 6}));
  EXPECT_TRUE(t.espessuras("Latão").empty());

  // Sorted by material, thickness, quality and floor. alta_qualidade comes before media, as their
  // text values sort, although the error for an unknown quality lists media first.
  const auto o = t.ordenada();
  ASSERT_EQ(o.size(), 5u);
  EXPECT_EQ(o[0].qualidade(), Q::ALTA_QUALIDADE);
  EXPECT_EQ(o[1].area_minima_mm2(), 0.0);
  EXPECT_EQ(o[2].area_minima_mm2(), 500.0);
  EXPECT_EQ(o[3].espessura_mm(), 6.0);
  EXPECT_EQ(o[4].material(), "Inox");
}

TEST(CutChart, StampedForAMachine) {
  LinhaDeCorte::Campos c = linha("Aço", 3).campos();
  // Both ids are set beforehand to show that the row id is cleared and the machine id replaced, so
  // the copies do not keep the identity of their source.
  c.id = 7;
  c.id_maquina = 1;
  auto l = para_maquina({LinhaDeCorte(c)}, 42);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_FALSE(l[0].id());
  EXPECT_EQ(l[0].id_maquina(), 42);
}

TEST(CutChartCsv, ReadsDelimitersAliasesAndDecimalCommas) {
  // Header names are matched regardless of case, and aliases such as Velocidade lead to
  // avanco_mm_min. Columns missing from the file take their defaults: medium quality and a floor
  // of 0.
  auto l = ler_csv("Material;Espessura;Velocidade;Kerf\nAço;2,65;1500;0,2\n");
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].espessura_mm(), 2.65);
  EXPECT_EQ(l[0].avanco_mm_min(), 1500.0);
  EXPECT_EQ(l[0].kerf_mm(), 0.2);
  EXPECT_EQ(l[0].qualidade(), Q::MEDIA);
  EXPECT_EQ(l[0].area_minima_mm2(), 0.0);

  // In a comma file the decimal comma must be quoted.
  l = ler_csv("material,espessura_mm\nAço,\"2,65\"\n");
  EXPECT_EQ(l.at(0).espessura_mm(), 2.65);
  EXPECT_EQ(ler_csv("material\tespessura_mm\tÁrea mínima\nAço\t3\t500\n").at(0).area_minima_mm2(), 500.0);
  // One column only: read as comma-separated.
  EXPECT_EQ(mensagem_de("material\nAço\n").substr(0, 40), "A tabela de corte precisa das colunas 'm");
}

TEST(CutChartCsv, RowsNumberingAndSkipping) {
  // A line without cells, a line of empty cells and a line with a blank material are all skipped
  // without an error, even though the last one has a thickness. Cell text is trimmed.
  auto l = ler_csv(
      "material,espessura_mm,observacao\n"
      "\n"
      "Aço,3,  nota  \n"
      ",,\n"
      "  ,4\n"
      "Inox,6\n");
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].observacao(), "nota");
  EXPECT_EQ(l[1].material(), "Inox");
  // Empty lines are not counted: the bad row is row 3.
  EXPECT_EQ(mensagem_de("material,espessura_mm\n\nAço,3\n\nInox,x\n"),
            "Linha 3 da tabela de corte: 'x' não é um número válido na coluna 'espessura_mm'.");
  // Missing cells read as empty; cells beyond the header are ignored.
  l = ler_csv("material,espessura_mm,kerf\nAço,3\nInox,4,0.2,extra,mais\n");
  EXPECT_FALSE(l.at(0).kerf_mm());
  EXPECT_EQ(l.at(1).kerf_mm(), 0.2);
}

TEST(CutChartCsv, FailureMessages) {
  // Column names and their aliases form one alphabetical list, so a new alias changes this
  // message.
  const std::string colunas =
      "A tabela de corte precisa das colunas 'material' e 'espessura_mm'. Colunas reconhecidas: altura_corte, "
      "altura_corte_mm, altura_perfuracao, altura_perfuracao_mm, area_minima, area_minima_mm2, avanco, avanco_mm_min, "
      "condicao_corte, corrente, espessura, espessura_mm, fracao_avanco_lead, kerf, kerf_mm, material, "
      "metodo_perfuracao, observacao, pierce_delay_s, potencia, qualidade, tempo_perfuracao, velocidade.";
  // The header must be on the first line: a blank one there counts as an empty file. A lone "-"
  // means no value, and 1.234,5 is refused because thousands separators are not understood. Errors
  // name the canonical column, avanco_mm_min even under the header velocidade. A thickness of 0
  // parses as a number and is refused by the row itself, so its message has no line number.
  const std::pair<const char*, std::string> casos[] = {
      {"", "O arquivo de tabela de corte está vazio."},
      {"\nmaterial,espessura_mm\n", "O arquivo de tabela de corte está vazio."},
      {"Material,Kerf\nAço,0.2\n", colunas},
      {"espessura_mm\n3\n", colunas},
      {"material,espessura_mm\nAço,-\n", "Linha 2 da tabela de corte: falta a espessura."},
      {"material,espessura_mm\nAço,\n", "Linha 2 da tabela de corte: falta a espessura."},
      {"material,espessura_mm\nAço,0\n", "Espessura inválida na tabela de corte: 0.0 mm."},
      {"material;espessura_mm\nAço;1.234,5\n",
       "Linha 2 da tabela de corte: '1.234,5' não é um número válido na coluna 'espessura_mm'."},
      {"material,espessura,velocidade\nAço,3, rápido \n",
       "Linha 2 da tabela de corte: 'rápido' não é um número válido na coluna 'avanco_mm_min'."},
      {"material,espessura_mm,qualidade\nAço,3,ótima\n",
       "Linha 2 da tabela de corte: qualidade 'ótima' desconhecida. Use uma de: alta_velocidade, media, "
       "alta_qualidade, marcacao."},
  };
  for (const auto& [csv, esperado] : casos) EXPECT_EQ(mensagem_de(csv), esperado) << csv;
}

// NaN compares false with everything, so a range check like "not above zero" would let it through;
// it has to be stopped while parsing. 1e999 looks like an ordinary number but overflows a double
// and gets the same message. The optional kerf column must fail too, not read as absent.
TEST(CutChartCsv, NanAndInfinityAreNotNumbers) {
  for (const char* celula : {"nan", "NaN", "-nan", "inf", "+Inf", "-INF", "infinity", "-Infinity", "1e999"}) {
    EXPECT_EQ(mensagem_de(std::string("material,espessura_mm\nAço,") + celula + "\n"),
              std::string("Linha 2 da tabela de corte: '") + celula +
                  "' não é um número válido na coluna 'espessura_mm'.")
        << celula;
    EXPECT_EQ(mensagem_de(std::string("material,espessura_mm,kerf\nAço,3,") + celula + "\n"),
              std::string("Linha 2 da tabela de corte: '") + celula + "' não é um número válido na coluna 'kerf_mm'.")
        << celula;
  }
}

TEST(CutChartCsv, QualityCells) {
  // Stored values, labels and loose aliases are all accepted after case and accents are folded.
  // "Alta" alone means high speed, not high quality, and an empty cell means medium.
  const std::pair<const char*, Q> casos[] = {
      {"Alta", Q::ALTA_VELOCIDADE},         {"alta_velocidade", Q::ALTA_VELOCIDADE},
      {"Alta velocidade (produção)", Q::ALTA_VELOCIDADE},
      {"high-speed", Q::ALTA_VELOCIDADE},   {"Produção", Q::ALTA_VELOCIDADE},
      {"Média", Q::MEDIA},                  {"normal", Q::MEDIA},
      {"fina", Q::ALTA_QUALIDADE},          {"Low Speed", Q::ALTA_QUALIDADE},
      {"Marcação / gravação", Q::MARCACAO}, {"Gravação", Q::MARCACAO},
      {"", Q::MEDIA},
  };
  for (const auto& [celula, q] : casos) {
    auto l = ler_csv(std::string("material;espessura_mm;qualidade\nAço;3;") + celula + "\n");
    EXPECT_EQ(l.at(0).qualidade(), q) << celula;
  }
}

TEST(CutChartCsv, DuplicateColumns) {
  // Different names for one column: the later wins when its cell is not empty.
  auto l = ler_csv("material,kerf,kerf_mm,espessura_mm\nAço,0.2,0.3,3\nInox,0.2,,3\n");
  EXPECT_EQ(l.at(0).kerf_mm(), 0.3);
  EXPECT_EQ(l.at(1).kerf_mm(), 0.2);
  // The same name twice: only the later cell is read, even when empty.
  l = ler_csv("material,kerf,espessura_mm,kerf\nAço,x,3,0.4\nInox,0.2,3,\n");
  EXPECT_EQ(l.at(0).kerf_mm(), 0.4);
  EXPECT_FALSE(l.at(1).kerf_mm());
}

TEST(CutChartCsv, Writing) {
  // All columns are written in a fixed order even when empty. Absent values and a floor of 0
  // become empty cells, and the ids have no column.
  EXPECT_EQ(escrever_csv({linha("Aço", 3, Q::ALTA_QUALIDADE)}),
            "material,espessura_mm,qualidade,area_minima_mm2,avanco_mm_min,kerf_mm,pierce_delay_s,potencia,"
            "altura_perfuracao_mm,altura_corte_mm,fracao_avanco_lead,condicao_corte,metodo_perfuracao,observacao\n"
            "Aço,3,alta_qualidade,,,,,,,,,,,\n");
  const std::string texto = escrever_csv({linha("Aço, inox", 2.65, Q::MEDIA, 500, 1500)});
  EXPECT_NE(texto.find("\n\"Aço, inox\",2.65,media,500,1500,"), std::string::npos);
}

TEST(CutChartCsv, WriteThenReadRoundTrip) {
  // Combines the hard cases in one row: quotes and a comma in the material, a line break in the
  // note, and numbers with more digits than the file keeps.
  LinhaDeCorte::Campos c = linha("Aço, \"inox\" 304", 1.23456789, Q::MARCACAO, 250).campos();
  c.avanco_mm_min = 1234567;
  c.kerf_mm = 0.15;
  c.pierce_delay_s = 0.0;  // registered as zero, not absent
  c.potencia = 65;
  c.altura_perfuracao_mm = 3.8;
  c.altura_corte_mm = 1.5;
  c.fracao_avanco_lead = 0.5;
  c.condicao_corte = "T12";
  c.metodo_perfuracao = "rolante";
  c.observacao = "linha 1\nlinha 2";
  c.id = 9;
  c.id_maquina = 3;
  const std::vector<LinhaDeCorte> linhas = {LinhaDeCorte(c), linha("Inox", 6)};

  const std::string texto = escrever_csv(linhas);
  // A file carries a byte-order mark; it is read with or without one.
  for (const std::string& arquivo : {texto, std::string(BOM_UTF8) + texto}) {
    // sem_bom leaves unmarked text as it is, so both variants can take the same path.
    const auto lidas = ler_csv(sem_bom(arquivo));
    ASSERT_EQ(lidas.size(), 2u);
    // Numbers are written with six significant digits, so 1.23456789 returns as 1.23457 and
    // 1234567 as 1.23457e+06. The ids are not in the file and come back empty.
    LinhaDeCorte::Campos esperado = c;
    esperado.espessura_mm = 1.23457;
    esperado.avanco_mm_min = 1.23457e+06;
    esperado.id = std::nullopt;
    esperado.id_maquina = std::nullopt;
    EXPECT_EQ(lidas[0].campos(), esperado);
    EXPECT_EQ(lidas[1], linhas[1]);
  }
}

}  // namespace
}  // namespace ravelin
