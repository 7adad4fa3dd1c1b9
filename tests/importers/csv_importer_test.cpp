/*
 * Checks how a parts list in text form is read, from raw bytes to parts and warnings. Most tests
 * write a small file through the fixture, import it and look at the parts, the messages and the
 * count of discarded rows. A bad row costs only itself and leaves a warning with its row number,
 * while a file that yields no part at all fails as a whole. For that reason many lists carry one
 * good row beside the bad ones.
 */
#include "importers/csv_importer.h"

#include <gtest/gtest.h>

#include "core/exceptions.h"
#include "core/part.h"
#include "../core/recusa.h"
#include "pasta_temporaria.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;

class PlanilhaDePecas : public teste::PastaTemporaria {
 protected:
  // The content goes to "lista.csv", the name expected in the messages and in the origin of the
  // parts.
  ImportResult ler(std::string_view conteudo, const ImportOptions& opcoes = {}) {
    return importar_csv(escrever("lista.csv", conteudo), opcoes);
  }
  // Returns the text of the ImportFailure, so that a test can compare the whole message.
  std::string falha(std::string_view conteudo) {
    return mensagem_de_recusa<ImportFailure>([&] { ler(conteudo); });
  }
};

TEST_F(PlanilhaDePecas, CabecalhoComAcentosPontuacaoEUnidades) {
  // Accents, units in parentheses and the final dot must not stop the columns from being
  // recognised. The second row has "x" for a width and is discarded with a warning.
  auto r = ler("Peça;Largura (mm);Altura (mm);Qtde.\nPorta;600;400;2\nGaveta;x;300;1\n");
  ASSERT_EQ(r.parts.size(), 1u);
  const Part& p = *r.parts[0];
  EXPECT_EQ(p.nome, "Porta");
  EXPECT_DOUBLE_EQ(p.largura_mm(), 600);
  EXPECT_DOUBLE_EQ(p.altura_mm(), 400);
  EXPECT_EQ(p.quantidade, 2);
  EXPECT_EQ(p.origem, "lista.csv");
  EXPECT_EQ(p.rotacao_permitida, RotationPolicy::QUARTER);
  EXPECT_EQ(p.tipo, PartType::CORTE);
  EXPECT_EQ(r.origem, "lista.csv");
  EXPECT_EQ(r.unidade_detectada, Unit::MM);
  // The first data row is row 2.
  EXPECT_EQ(r.avisos, (std::vector<std::string>{"Linha 3: largura/altura ausente ou não numérica."}));
  EXPECT_EQ(r.contornos_descartados, 1);
}

// Windows-1252, UTF-8 with its mark and UTF-16 in either order (as "Unicode text" is saved:
// tabs and CR LF) read as the UTF-8 file does.
TEST_F(PlanilhaDePecas, OutrasCodificacoesLidasIgualAoUTF8) {
  const fs::path dados = RAVELIN_TEST_DATA;
  auto utf8 = importar_csv(dados / "pecas_utf8.csv");
  for (const char* copia : {"pecas_cp1252.csv", "pecas_utf8_bom.csv", "pecas_utf16le.txt", "pecas_utf16be.txt"}) {
    auto outra = importar_csv(dados / copia);
    ASSERT_EQ(outra.parts.size(), utf8.parts.size()) << copia;
    for (std::size_t i = 0; i < utf8.parts.size(); ++i) {
      auto a = utf8.parts[i]->campos(), b = outra.parts[i]->campos();
      // The origin holds the file name, which differs between the copies, so it is blanked before
      // the parts are compared whole.
      a.origem = b.origem = "";
      EXPECT_TRUE(Part(a) == Part(b)) << copia << " " << i;
    }
    EXPECT_EQ(outra.avisos, utf8.avisos);
  }
  ASSERT_EQ(utf8.parts.size(), 3u);
  EXPECT_EQ(utf8.parts[0]->nome, "Lateral à direita");
  EXPECT_EQ(utf8.parts[0]->rotacao_permitida, RotationPolicy::NONE);
  EXPECT_EQ(utf8.parts[0]->observacoes, "MDF · 18 mm");
  EXPECT_EQ(utf8.parts[1]->nome, "Prateleira \"grande\"");
  EXPECT_DOUBLE_EQ(utf8.parts[1]->largura_mm(), 1200.5);
  EXPECT_EQ(utf8.parts[1]->rotacao_permitida, RotationPolicy::FREE);
  EXPECT_EQ(utf8.parts[2]->nome, "Porta – vidro");
  EXPECT_EQ(utf8.parts[2]->observacoes, "Vidro");
}

// A text that starts with the UTF-16 mark and does not decode in it is refused naming the
// encoding, not read as a code page.
TEST_F(PlanilhaDePecas, UTF16QueNaoDecodificaEhRecusado) {
  using std::string_literals::operator""s;
  // The `s` suffix keeps the zero bytes inside the text; a plain literal would end at the first
  // one. After the mark, "P" and ";", the pair 34 D8 is the first half of a surrogate pair, but
  // ";" follows instead of the second half. It starts at byte 7, counting from 1.
  EXPECT_EQ(falha("\xFF\xFEP\0;\0\x34\xD8;\0"s),
            "'lista.csv' começa com a marca de UTF-16 (little-endian), mas não é um texto nessa codificação: o "
            "caractere no byte 7 está incompleto.");
  // After the mark and "P" a single byte is left over, half of a 16-bit unit, so the text ends
  // inside a character.
  EXPECT_EQ(falha("\xFE\xFF\0P\0"s),
            "'lista.csv' começa com a marca de UTF-16 (big-endian), mas não é um texto nessa codificação: o último "
            "caractere está incompleto.");
}

TEST_F(PlanilhaDePecas, ArquivoSemConteudoEstaVazio) {
  // Blank lines, and rows with nothing but separators, spaces or tabs, count as no content.
  for (const char* conteudo : {"\n\n  \r\n", ";;;\n;;\n", " ; \t;\n"})
    EXPECT_EQ(falha(conteudo), "'lista.csv' está vazio.") << conteudo;
}

TEST_F(PlanilhaDePecas, SemColunaDeAlturaNenhumaPecaValida) {
  const std::string mensagem =
      "Nenhuma peça válida encontrada em 'lista.csv'. O arquivo precisa ter colunas de largura e altura.";
  // Without a header the fields are taken by position, and neither list reaches a height: the
  // first has one column, the second only name and width.
  EXPECT_EQ(falha("600\n700\n"), mensagem);
  EXPECT_EQ(falha("Porta;600\nGaveta;700\n"), mensagem);
}

TEST_F(PlanilhaDePecas, SemCabecalhoLePorPosicao) {
  // The header has three fields, so only name, width and height are mapped, and the 2 in the
  // fourth field of the data row is ignored.
  auto r = ler("Nome;Medida A;Medida B\nPorta;600;400;2\n");
  EXPECT_EQ(r.avisos.front(), "Cabeçalho não reconhecido; assumindo a ordem nome, largura, altura, quantidade.");
  // The unrecognised header is read as data and costs one discarded row.
  EXPECT_EQ(r.avisos.at(1), "Linha 1: largura/altura ausente ou não numérica.");
  EXPECT_EQ(r.contornos_descartados, 1);
  ASSERT_EQ(r.parts.size(), 1u);
  // Positions beyond the first record's length are not mapped: the quantity stays default.
  EXPECT_EQ(r.parts[0]->quantidade, 1);
}

TEST_F(PlanilhaDePecas, Quantidades) {
  struct Caso {
    const char* celula;
    std::optional<int> quantidade;  // absent: the row is discarded with `aviso`
    const char* aviso = "";
  };
  // Text that is not a number, or an empty cell, takes the default of 3. Halves round to the even
  // neighbour, so 2,5 gives 2 and 3,5 gives 4. Rounding comes before the sign test, so -0,4 is 0
  // and accepted. 2147483647 is the largest value an int holds; one more is refused rather than
  // wrapped.
  const Caso casos[] = {{"abc", 3},
                        {"", 3},
                        {"2,5", 2},
                        {"3,5", 4},
                        {"0", 0},
                        {"-0,4", 0},
                        {"2147483647", 2147483647},
                        {"-1", std::nullopt, "Linha 2: quantidade negativa."},
                        {"-99999999999", std::nullopt, "Linha 2: quantidade negativa."},
                        {"99999999999", std::nullopt, "Linha 2: quantidade grande demais (99999999999)."},
                        {"2147483648", std::nullopt, "Linha 2: quantidade grande demais (2147483648)."}};
  ImportOptions opcoes;
  opcoes.quantidade_padrao = 3;
  for (const auto& c : casos) {
    // The second row is valid in each case, so a refused first row leaves a warning to read
    // instead of failing the whole import.
    auto r = ler(std::string("Nome;Largura;Altura;Qtd\nP;10;10;") + c.celula + "\nQ;5;5;1\n", opcoes);
    if (c.quantidade) {
      ASSERT_EQ(r.parts.size(), 2u) << c.celula;
      EXPECT_EQ(r.parts[0]->quantidade, *c.quantidade) << c.celula;
      EXPECT_EQ(r.contornos_descartados, 0) << c.celula;
    } else {
      ASSERT_EQ(r.parts.size(), 1u) << c.celula;
      EXPECT_EQ(r.avisos, (std::vector<std::string>{c.aviso}));
      EXPECT_EQ(r.contornos_descartados, 1) << c.celula;
    }
  }
  opcoes.quantidade_padrao = -4;  // still at least 1
  EXPECT_EQ(ler("Nome;Largura;Altura\nP;10;10\n", opcoes).parts[0]->quantidade, 1);
}

TEST_F(PlanilhaDePecas, DimensoesInvalidas) {
  // Every magnitude in the plain decimal form, never with an exponent.
  auto r = ler("Nome;Largura;Altura\nA;0;12,5\nB;-3;4\nC;-0,00001;5\nD;100000000000000000;-1\nE;10;10\n");
  EXPECT_EQ(r.avisos, (std::vector<std::string>{"Linha 2: dimensões devem ser positivas (0.0 x 12.5).",
                                                "Linha 3: dimensões devem ser positivas (-3.0 x 4.0).",
                                                "Linha 4: dimensões devem ser positivas (-0.00001 x 5.0).",
                                                "Linha 5: dimensões devem ser positivas (100000000000000000.0 x -1.0)."}));
  EXPECT_EQ(r.contornos_descartados, 4);
}

TEST_F(PlanilhaDePecas, LinhasIguaisSomamQuantidade) {
  // Rows merge when name, width and height agree: 2 + 3 = 5. A height of 401, or a name that
  // differs only in case, makes another part. The differing priority does not prevent the merge.
  auto r = ler("Nome;Largura;Altura;Qtd;Prioridade\nPorta;600;400;2;5\nPorta;600;400;3;1\nPorta;600;401;1\n"
               "porta;600;400;1\n");
  ASSERT_EQ(r.parts.size(), 3u);
  EXPECT_EQ(r.parts[0]->quantidade, 5);
  EXPECT_EQ(r.parts[0]->prioridade, 5);  // the first row stands for its group
  EXPECT_DOUBLE_EQ(r.parts[1]->altura_mm(), 401);
  EXPECT_EQ(r.parts[1]->nome, "Porta");
  EXPECT_EQ(r.parts[2]->nome, "porta");
}

TEST_F(PlanilhaDePecas, SomaQueNaoCabeNumaQuantidadeNaoDaVolta) {
  auto r = ler("Nome;Largura;Altura;Qtd\nP;10;10;2000000000\nP;10;10;2000000000\nP;10;10;7\n");
  ASSERT_EQ(r.parts.size(), 2u);
  // The first two rows would add up to 4000000000, beyond an int, so the second starts a new part.
  // The third row joins that newer part and gives 2000000007, although the first had room for it
  // too.
  EXPECT_EQ(r.parts[0]->quantidade, 2000000000);
  EXPECT_EQ(r.parts[1]->quantidade, 2000000007);
}

TEST_F(PlanilhaDePecas, GravacaoEUnidade) {
  ImportOptions cm;
  cm.unidade = Unit::CM;
  // The unit applies to the engraving depth as well as to the sizes: in centimetres, 3 becomes 30
  // mm and 10 becomes 100 mm. A depth of zero or an empty cell means a cutting part, while a word
  // in that column discards the row.
  auto r = ler("Nome;Largura;Altura;Gravação\nA;10;5;3\nB;10;5;0\nC;10;5;\nD;10;5;sim\n", cm);
  EXPECT_EQ(r.unidade_detectada, Unit::CM);
  ASSERT_EQ(r.parts.size(), 3u);
  EXPECT_EQ(r.parts[0]->tipo, PartType::GRAVACAO);
  EXPECT_DOUBLE_EQ(r.parts[0]->profundidade_mm, 30);
  EXPECT_DOUBLE_EQ(r.parts[0]->largura_mm(), 100);
  EXPECT_EQ(r.parts[1]->tipo, PartType::CORTE);
  EXPECT_DOUBLE_EQ(r.parts[1]->profundidade_mm, 0);
  EXPECT_EQ(r.parts[2]->tipo, PartType::CORTE);
  EXPECT_EQ(r.avisos, (std::vector<std::string>{
                          "Linha 5: a coluna de gravação precisa da profundidade em mm (recebido 'sim'). Deixe "
                          "vazio para peça de corte."}));
  EXPECT_EQ(r.resumo(), "3 peça(s) distintas (3 unidades) de lista.csv — unidade original: centimetro — 1 contorno(s) descartado(s)");
}

TEST_F(PlanilhaDePecas, PalavrasDeRotacao) {
  struct Caso {
    const char* palavra;
    RotationPolicy politica;
  };
  // Case, accents, the underscore and the degree sign make no difference. An unknown word or an
  // empty cell falls back to the default of the options, set to FREE here so that it differs from
  // the other two policies.
  const Caso casos[] = {
      {"Livre", RotationPolicy::FREE},    {"free", RotationPolicy::FREE},     {"SIM", RotationPolicy::QUARTER},
      {"90 graus", RotationPolicy::QUARTER}, {"90_graus", RotationPolicy::QUARTER}, {"90°", RotationPolicy::QUARTER},
      {"Não", RotationPolicy::NONE},      {"0 graus", RotationPolicy::NONE},  {"veio", RotationPolicy::NONE},
      {"fixo", RotationPolicy::NONE},     {"talvez", RotationPolicy::FREE},   {"", RotationPolicy::FREE},
  };
  ImportOptions opcoes;
  opcoes.rotacao_padrao = RotationPolicy::FREE;
  for (const auto& c : casos) {
    auto r = ler(std::string("Nome;Largura;Altura;Rotação\nP;10;10;") + c.palavra + "\n", opcoes);
    EXPECT_EQ(r.parts.at(0)->rotacao_permitida, c.politica) << c.palavra;
  }
}

TEST_F(PlanilhaDePecas, NomeVazioObservacoesEPrioridade) {
  // With commas as separators, the quotes keep "18,5" in one field. Material and thickness are
  // joined into the notes and either may be missing. An empty name becomes "Peça" with the row
  // number, and a priority that is not a number becomes 0.
  auto r = ler("Nome,Largura,Altura,Material,Espessura,Prioridade\n,10,10,MDF,18,-2\nB,10,10,,\"18,5\",x\nC,10,10,MDF,,\n");
  ASSERT_EQ(r.parts.size(), 3u);
  EXPECT_EQ(r.parts[0]->nome, "Peça 2");
  EXPECT_EQ(r.parts[0]->observacoes, "MDF · 18 mm");
  EXPECT_EQ(r.parts[0]->prioridade, -2);
  EXPECT_EQ(r.parts[1]->observacoes, "18,5 mm");
  EXPECT_EQ(r.parts[1]->prioridade, 0);
  EXPECT_EQ(r.parts[2]->observacoes, "MDF");
}

TEST_F(PlanilhaDePecas, MedidaQueAUnidadeLevaAoInfinitoDescartaSoALinha) {
  ImportOptions m;
  m.unidade = Unit::M;
  // Metres multiply by 1000. 1e300 becomes 1e303, still finite, and is refused for its range. The
  // 306 nines are finite as written but pass the largest double once converted, and that row is
  // reported as not numeric. Only C remains.
  auto r = ler("Nome;Largura;Altura\nA;1e300;5\nB;" + std::string(306, '9') + ";5\nC;2;1\n", m);
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_EQ(r.contornos_descartados, 2);
  EXPECT_EQ(r.avisos, (std::vector<std::string>{
                          "Linha 2: largura vale 1e+303, fora do intervalo suportado, de -230584300921369.4 a "
                          "230584300921369.4 mm.",
                          "Linha 3: largura/altura ausente ou não numérica."}));
}

// What the project file and the store would refuse to read back is refused here, row by row,
// naming the figure: a size or an engraving depth beyond the kernel's range.
TEST_F(PlanilhaDePecas, MedidaAlemDoAlcanceRecusaALinha) {
  // The limit itself is accepted, as the last row shows, and 230584300921369.44 is just above it.
  // Doubles of this size are 1/32 apart, so the two texts still read as different numbers.
  auto r = ler("Nome;Largura;Altura;Rebaixo\nRebaixo;600;400;1000000000000000\nAlta;10;230584300921369.44;\n"
               "Longa;230584300921369.4;10;\n");
  EXPECT_EQ(r.avisos, (std::vector<std::string>{
                          "Linha 2: profundidade da gravação vale 1000000000000000.0, fora do intervalo suportado, de "
                          "-230584300921369.4 a 230584300921369.4 mm.",
                          "Linha 3: altura vale 230584300921369.44, fora do intervalo suportado, de "
                          "-230584300921369.4 a 230584300921369.4 mm."}));
  EXPECT_EQ(r.contornos_descartados, 2);
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_EQ(r.parts[0]->largura_mm(), 230584300921369.4);
}

// A number in exponent form reads as that number; anything else as before.
TEST_F(PlanilhaDePecas, NumerosEmFormaDeExpoente) {
  // Both decimal signs work with an exponent. A unit after the number is ignored, and in
  // "1.234,50" the dot groups thousands while the comma marks the decimals. -2E-1 is read as -0.2
  // and refused for its sign, not as text.
  auto r = ler("Nome;Largura;Altura\nA;1,5E+02;1.5e2\nB;12 mm;1.234,50\nC;-2E-1;10\n");
  ASSERT_EQ(r.parts.size(), 2u);
  EXPECT_EQ(r.parts[0]->largura_mm(), 150);
  EXPECT_EQ(r.parts[0]->altura_mm(), 150);
  EXPECT_EQ(r.parts[1]->largura_mm(), 12);
  EXPECT_EQ(r.parts[1]->altura_mm(), 1234.5);
  EXPECT_EQ(r.avisos, (std::vector<std::string>{"Linha 4: dimensões devem ser positivas (-0.2 x 10.0)."}));
}

TEST_F(PlanilhaDePecas, ArquivoDeMaisDe16MBEhRecusado) {
  auto caminho = escrever("grande.csv", "Nome;Largura;Altura\n");
  // Grows the file to one byte past the limit without writing 16 MB from the test; the size in the
  // message still rounds to 16 MB.
  fs::resize_file(caminho, 16ull * 1024 * 1024 + 1);
  try {
    importar_csv(caminho);
    ADD_FAILURE();
  } catch (const ImportFailure& e) {
    // rfind with position 0 can match only at the start, so this compares the beginning of the
    // message and leaves the rest free.
    EXPECT_EQ(std::string(e.what()).rfind("'grande.csv' tem 16 MB e o limite de importação é 16 MB.", 0), 0u);
  }
}

}  // namespace
}  // namespace ravelin
