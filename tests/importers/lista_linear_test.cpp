/*
 * Checks how a cut list in text form becomes linear parts: headings, units, angles, profiles,
 * refused rows and merging. Most tests pass the text to ler, which writes it as lista.csv in the
 * temporary folder and imports it from disk, so that name shows up in the origin, the summary and
 * the messages. falha takes the same route but expects a refusal and returns its message. The
 * encoding test also reads two prepared files from the test data folder.
 */
#include "importers/lista_linear.h"

#include <gtest/gtest.h>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/linear_models.h"
#include "../core/recusa.h"
#include "pasta_temporaria.h"

namespace ravelin {
namespace {

class ListaDeCorte : public teste::PastaTemporaria {
 protected:
  LinearImportResult ler(std::string_view conteudo, const LinearImportOptions& opcoes = {}) {
    return importar_lista_linear(escrever("lista.csv", conteudo), opcoes);
  }
  std::string falha(std::string_view conteudo) {
    return mensagem_de_recusa<ImportFailure>([&] { ler(conteudo); });
  }
};

TEST_F(ListaDeCorte, CabecalhoComPerfilEEsquadria) {
  // One Esquadria cell carries both ends: 45 at the start, 90 at the end. The summary's 10.50 m is
  // 6 pieces of 1750 mm.
  auto r = ler("Peça;Comprimento (mm);Qtd;Perfil;Esquadria\nTravessa;1750;6;Tubo 40x40;45/90\n");
  ASSERT_EQ(r.parts.size(), 1u);
  const LinearPart& p = *r.parts[0];
  EXPECT_EQ(p.nome, "Travessa");
  EXPECT_DOUBLE_EQ(p.comprimento_mm, 1750);
  EXPECT_EQ(p.quantidade, 6);
  ASSERT_TRUE(p.perfil);
  EXPECT_EQ(p.perfil->nome, "Tubo 40x40");
  EXPECT_DOUBLE_EQ(p.angulo_inicial_graus, 45);
  EXPECT_DOUBLE_EQ(p.angulo_final_graus, 90);
  EXPECT_EQ(p.origem, "lista.csv");
  EXPECT_TRUE(r.avisos.empty());
  EXPECT_EQ(r.resumo(), "1 item(ns) de corte (6 peças, 10.50 m) de lista.csv — perfis: Tubo 40x40");
}

TEST_F(ListaDeCorte, SemCabecalhoLePorPosicao) {
  auto r = ler("Montante;2100;4\n");
  // The first line is taken as data when its cells name no known column, so Montante is kept as a
  // part and the assumed order is reported.
  EXPECT_EQ(r.avisos, (std::vector<std::string>{"Cabeçalho não reconhecido; assumindo a ordem nome, comprimento, quantidade."}));
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_EQ(r.parts[0]->nome, "Montante");
  EXPECT_DOUBLE_EQ(r.parts[0]->comprimento_mm, 2100);
  EXPECT_EQ(r.parts[0]->quantidade, 4);
  EXPECT_FALSE(r.parts[0]->perfil);
}

TEST_F(ListaDeCorte, Angulos) {
  struct Caso {
    const char* inicial;
    const char* angulo;
    double inicio, fim;
  };
  // A single value serves both ends; a pair splits at a slash or backslash, and a third value is
  // ignored. The initial column overrides the first half, so 30 with 45/60 gives 30 and 60. Text
  // that does not read, such as 45-90, and values out of range fall back to 90: 0 and 200 are
  // refused while 180 is accepted.
  const Caso casos[] = {
      {"", "45", 45, 45},     {"", "45\\90", 45, 90}, {"", "200", 90, 90},   {"", "45-90", 90, 90},
      {"30", "45/60", 30, 60}, {"", "", 90, 90},       {"", " / 60", 60, 60}, {"", "45/60/75", 45, 60},
      {"0", "", 90, 90},      {"180", "", 180, 90},    {"", "0/200", 90, 90},
  };
  for (const auto& c : casos) {
    auto r = ler(std::string("Nome;Comprimento;Ângulo inicial;Ângulo\nA;100;") + c.inicial + ";" + c.angulo + "\n");
    ASSERT_EQ(r.parts.size(), 1u) << c.angulo;
    EXPECT_DOUBLE_EQ(r.parts[0]->angulo_inicial_graus, c.inicio) << c.inicial << " | " << c.angulo;
    EXPECT_DOUBLE_EQ(r.parts[0]->angulo_final_graus, c.fim) << c.inicial << " | " << c.angulo;
  }
}

TEST_F(ListaDeCorte, IdentificacaoDeColunas) {
  // "comprimentomm" and "cortes" are lengths; "un" only matches exactly; "anguloinicialgraus" beats "angulo".
  auto r = ler("Cortes,Un,Ângulo inicial (graus),Ângulo final,Corte angular,Código,Obs,Ordem\n"
               "100,3,30,,45,X1,ver,2\n");
  ASSERT_EQ(r.parts.size(), 1u);
  const LinearPart& p = *r.parts[0];
  EXPECT_DOUBLE_EQ(p.comprimento_mm, 100);
  EXPECT_EQ(p.quantidade, 3);
  EXPECT_DOUBLE_EQ(p.angulo_inicial_graus, 30);
  // The "Ângulo final" cell is empty, so the end angle comes from the 45 under "Corte angular";
  // the start keeps the 30 of its own column.
  EXPECT_DOUBLE_EQ(p.angulo_final_graus, 45);
  EXPECT_EQ(p.nome, "X1");
  EXPECT_EQ(p.observacoes, "ver");
  EXPECT_EQ(p.prioridade, 2);
  auto sem_quantidade = ler("Comprimento;Unid\n100;3\n");
  EXPECT_EQ(sem_quantidade.parts.at(0)->quantidade, 1);
  EXPECT_EQ(sem_quantidade.parts.at(0)->nome, "Item 2");
}

TEST_F(ListaDeCorte, ListaSemColunaDeComprimento) {
  const std::string mensagem = "Nenhum item de corte válido em 'lista.csv'. O arquivo precisa ter uma coluna de comprimento.";
  // Without a heading the lone column is read as the name, which leaves both rows without a
  // length.
  EXPECT_EQ(falha("2100\n1750\n"), mensagem);
  for (const char* vazio : {"\n\r\n  \n", ";;;\n;;\n"}) EXPECT_EQ(falha(vazio), "'lista.csv' está vazio.");
}

TEST_F(ListaDeCorte, UnidadeDaLista) {
  LinearImportOptions metros;
  metros.unidade = Unit::M;
  auto r = ler("Nome;Comprimento\nA;2,1\n", metros);
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_DOUBLE_EQ(r.parts[0]->comprimento_mm, 2100);
  EXPECT_EQ(r.unidade_detectada, Unit::M);
  EXPECT_EQ(r.resumo(), "1 item(ns) de corte (1 peças, 2.10 m) de lista.csv — unidade original: metro");
}

TEST_F(ListaDeCorte, LinhasRecusadas) {
  auto r = ler(concatenar("Nome;Comprimento;Qtd\nA;0;1\nB;-2100;1\nC;;1\nD;100;-1\nE;100;0\nF;", std::string(310, '9'),
                          ";1\nG;-0,00001;1\nH;100;99999999999\n"));
  EXPECT_EQ(r.avisos, (std::vector<std::string>{
                          "Linha 2: comprimento deve ser positivo (0.0).",
                          "Linha 3: comprimento deve ser positivo (-2100.0).",
                          "Linha 4: comprimento ausente ou não numérico.",
                          "Linha 5: quantidade negativa.",
                          "Linha 7: comprimento ausente ou não numérico.",
                          "Linha 8: comprimento deve ser positivo (-0.00001).",
                          "Linha 9: quantidade grande demais (99999999999).",
                      }));
  EXPECT_EQ(r.linhas_descartadas, 7);
  ASSERT_EQ(r.parts.size(), 1u);
  EXPECT_EQ(r.parts[0]->quantidade, 0);
  EXPECT_EQ(r.resumo(), "1 item(ns) de corte (0 peças, 0.00 m) de lista.csv — 7 linha(s) descartada(s)");
}

// A number in exponent form reads as that number; anything else as before.
TEST_F(ListaDeCorte, NumerosEmFormaDeExpoente) {
  LinearImportOptions separados;
  separados.consolidar = false;
  // With merging off, the lengths follow the rows. C must read as -0.2 and be refused for its
  // sign, so its exponent has to be understood too.
  auto r = ler("Nome;Comprimento\nA;1,5E+02\nB;1.5e2\nC;-2E-1\nD;12 mm\nE;1.234,50\n", separados);
  std::vector<double> comprimentos;
  for (const auto& item : r.parts) comprimentos.push_back(item->comprimento_mm);
  EXPECT_EQ(comprimentos, (std::vector<double>{150, 150, 12, 1234.5}));
  EXPECT_EQ(r.avisos, (std::vector<std::string>{"Linha 4: comprimento deve ser positivo (-0.2)."}));
}

TEST_F(ListaDeCorte, ConsolidacaoDeItensIguais) {
  // Rows merge despite different notes and a length that differs by 0.00001 mm: 2 + 3 + 1 pieces
  // give 6, and the first row's note stays.
  const char* lista = "Nome;Comprimento;Qtd;Obs\nMontante;2100;2;primeiro\nMontante;2100;3;segundo\nMontante;2100,00001;1\n";
  auto junto = ler(lista);
  ASSERT_EQ(junto.parts.size(), 1u);
  EXPECT_EQ(junto.parts[0]->quantidade, 6);
  EXPECT_EQ(junto.parts[0]->observacoes, "primeiro");
  LinearImportOptions separado;
  separado.consolidar = false;
  EXPECT_EQ(ler(lista, separado).parts.size(), 3u);
}

TEST_F(ListaDeCorte, PerfisDoArquivo) {
  auto padrao = Profile::criar({.nome = "Barra chata"});
  LinearImportOptions opcoes;
  opcoes.perfil_padrao = padrao;
  auto r = ler("Nome;Comprimento;Perfil\nA;100;Tubo 40x40\nB;200;tubo 40 x 40\nC;300;Tubo 40x40\nD;400;\n", opcoes);
  ASSERT_EQ(r.parts.size(), 4u);
  EXPECT_NE(r.parts[0]->perfil, r.parts[1]->perfil);  // two records...
  EXPECT_EQ(r.parts[0]->chave_perfil(), r.parts[1]->chave_perfil());  // ...with one key
  EXPECT_EQ(r.parts[0]->perfil, r.parts[2]->perfil);  // the same text shares the record
  EXPECT_EQ(r.parts[3]->perfil, padrao);
  // Names are listed by their text in order of first appearance, so two spellings with one key
  // both show.
  EXPECT_EQ(r.perfis(), (std::vector<std::string>{"Tubo 40x40", "tubo 40 x 40", "Barra chata"}));
  // Two profile texts with one key are merged as one profile.
  auto junto = ler("Nome;Comprimento;Perfil\nA;100;Tubo 40x40\nA;100;tubo 40 x 40\n");
  ASSERT_EQ(junto.parts.size(), 1u);
  EXPECT_EQ(junto.parts[0]->quantidade, 2);
}

// A list saved as "Unicode text" reads as its UTF-8 copy; one that does not decode is refused
// naming the encoding.
TEST_F(ListaDeCorte, UTF16LidaIgualAoUTF8) {
  const std::filesystem::path dados = RAVELIN_TEST_DATA;
  const auto utf8 = importar_lista_linear(dados / "lista_utf8.txt");
  const auto utf16 = importar_lista_linear(dados / "lista_utf16le.txt");
  ASSERT_EQ(utf16.parts.size(), 2u);
  ASSERT_EQ(utf8.parts.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(utf16.parts[i]->nome, utf8.parts[i]->nome);
    EXPECT_EQ(utf16.parts[i]->comprimento_mm, utf8.parts[i]->comprimento_mm);
    EXPECT_EQ(utf16.parts[i]->quantidade, utf8.parts[i]->quantidade);
    EXPECT_EQ(utf16.parts[i]->perfil->nome, utf8.parts[i]->perfil->nome);
    EXPECT_EQ(utf16.parts[i]->angulo_inicial_graus, utf8.parts[i]->angulo_inicial_graus);
  }
  EXPECT_EQ(utf16.parts[0]->nome, "Travessa à esquerda");
  EXPECT_EQ(utf16.parts[0]->perfil->nome, "Tubo 40×40");
  EXPECT_EQ(utf16.avisos, utf8.avisos);
  using std::string_literals::operator""s;
  // The s suffix keeps the zero bytes, at which a plain character pointer would stop being read.
  // After the two-byte mark and M comes DC00, a low surrogate with no high one before it, at byte
  // 5 counting from 1 with the mark included.
  EXPECT_EQ(falha("\xFF\xFEM\0\0\xDC"s),
            "'lista.csv' começa com a marca de UTF-16 (little-endian), mas não é um texto nessa codificação: o "
            "caractere no byte 5 está incompleto.");
}

TEST(FiltroListaLinear, Texto) {
  EXPECT_EQ(filtro_lista_linear(), "Lista de corte (*.csv *.tsv *.txt);;Todos os arquivos (*)");
}

}  // namespace
}  // namespace ravelin
