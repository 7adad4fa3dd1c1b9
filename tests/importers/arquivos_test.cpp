/*
 * Checks the steps a path goes through before a reader opens it: splitting its name, expanding
 * folders into files, and refusing files or contour counts over the limits. The refusal tests
 * compare the Portuguese text of the message, so a change of wording breaks them. The tests that
 * touch the disk write their files under the fixture's temporary folder.
 */
#include "importers/arquivos.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "core/exceptions.h"
#include "../core/recusa.h"
#include "pasta_temporaria.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::PastaTemporaria;

// Fixes the expected exception type to ImportFailure, so the tests below can compare the message
// alone.
std::string falha_de(const std::function<void()>& f) { return mensagem_de_recusa<ImportFailure>(f); }

TEST(NomesDeArquivo, ExtensaoComoEscrita) {
  struct Caso {
    const char* caminho;
    const char* extensao;
    const char* sem_extensao;
  };
  // Only a dot inside the file's own name counts, and the last one wins. A leading or trailing dot
  // gives no extension and stays in the name, unlike std::filesystem, which splits "nome." into
  // "nome" and ".".
  const Caso casos[] = {
      {"/a/b/Peca.DXF", ".DXF", "Peca"}, {"desenho.dwg", ".dwg", "desenho"}, {"arquivo", "", "arquivo"},
      {"pasta.x/arquivo", "", "arquivo"}, {"copia.tar.gz", ".gz", "copia.tar"}, {".config", "", ".config"},
      {"nome.", "", "nome."},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(extensao_de(c.caminho), c.extensao) << c.caminho;
    EXPECT_EQ(nome_sem_extensao(c.caminho), c.sem_extensao) << c.caminho;
  }
  EXPECT_EQ(nome_do_arquivo("/a/b/porta.svg"), "porta.svg");
}

using ConferirArquivo = PastaTemporaria;

TEST_F(ConferirArquivo, FalhasNaOrdemDosPassos) {
  // rfind with position 0 tests the prefix only; the reason after the colon is left open.
  EXPECT_EQ(falha_de([&] { conferir_arquivo(pasta() / "nada.dxf"); }).rfind("Não foi possível ler 'nada.dxf': ", 0), 0u);
  const std::string caminho = (pasta() / "sub.dxf").string();
  fs::create_directory(caminho);
  // A folder is refused with its whole path, while the other messages quote just the file name.
  EXPECT_EQ(falha_de([&] { conferir_arquivo(caminho); }), "'" + caminho + "' não é um arquivo.");
  auto vazio = escrever("vazio.dxf", "");
  EXPECT_EQ(falha_de([&] { conferir_arquivo(vazio); }), "'vazio.dxf' está vazio.");
  auto cheio = escrever("ok.dxf", "0\nEOF\n");
  // On success the path comes back as it was given.
  EXPECT_EQ(conferir_arquivo(cheio), cheio);
}

TEST_F(ConferirArquivo, LimiteDeTamanhoInclusivo) {
  auto caminho = escrever("grande.dxf", "x");
  fs::resize_file(caminho, 128ull * 1024 * 1024);  // sparse: no disk is spent
  EXPECT_NO_THROW(conferir_arquivo(caminho));
  // One byte over is refused, yet the message shows 128 MB on both sides because the size is given
  // in whole megabytes.
  fs::resize_file(caminho, 128ull * 1024 * 1024 + 1);
  EXPECT_EQ(falha_de([&] { conferir_arquivo(caminho); }),
            "'grande.dxf' tem 128 MB e o limite de importação é 128 MB. Arquivo desse tamanho normalmente "
            "indica desenho com imagem embutida ou arquivo corrompido — exporte só a geometria de corte.");
  fs::resize_file(caminho, 16ull * 1024 * 1024 + 1);
  EXPECT_NO_THROW(conferir_arquivo(caminho));
  // The second argument replaces the default limit, in units of 1024 * 1024 bytes: the size just
  // accepted is now one byte too many.
  EXPECT_EQ(falha_de([&] { conferir_arquivo(caminho, 16); }).rfind("'grande.dxf' tem 16 MB e o limite de importação é 16 MB.", 0),
            0u);
}

TEST(ConferirContornos, LimiteInclusivo) {
  EXPECT_NO_THROW(conferir_contornos(200000, "a.dxf"));
  EXPECT_EQ(falha_de([] { conferir_contornos(200001, "a.dxf"); }),
            "'a.dxf' gerou 200001 contornos, acima do limite de 200000. Verifique se o arquivo não está "
            "corrompido ou se não há hachuras e textos explodidos em vez de geometria de corte.");
  // The third argument replaces the limit of 200000 and is inclusive as well.
  EXPECT_NO_THROW(conferir_contornos(5, "a.dxf", 5));
  EXPECT_ANY_THROW(conferir_contornos(6, "a.dxf", 5));
}

using ExpandirCaminhos = PastaTemporaria;

TEST_F(ExpandirCaminhos, PastaDaSeusArquivosSuportadosEmOrdemSemSubpastas) {
  escrever("lote/b.dxf", "x");
  escrever("lote/A.SVG", "x");
  escrever("lote/c.dwg", "x");
  escrever("lote/sem_extensao", "x");
  escrever("lote/interna/d.dxf", "x");
  fs::create_directory(pasta() / "lote" / "e.dxf");  // a folder, not a file
  // Extensions match without regard to case, so A.SVG passes for ".svg". The files were written in
  // another order than the one expected back.
  auto r = expandir_caminhos({pasta() / "lote"}, {".dxf", ".svg"});
  EXPECT_EQ(r.arquivos, (std::vector<fs::path>{pasta() / "lote" / "A.SVG", pasta() / "lote" / "b.dxf"}));
  EXPECT_TRUE(r.pastas_ilegiveis.empty());
}

TEST_F(ExpandirCaminhos, ArquivoRepetidoOuTambemNaPastaEhLidoUmaVez) {
  auto a = escrever("lote/a.dxf", "x");
  fs::create_symlink(a, pasta() / "atalho.dxf");
  // The first four entries lead to one file: directly, through its folder, through "..", and
  // through a symbolic link. The first form given is kept. The missing file is also listed once,
  // though it cannot be opened.
  auto r = expandir_caminhos({a, pasta() / "lote", pasta() / "lote" / ".." / "lote" / "a.dxf",
                              pasta() / "atalho.dxf", pasta() / "faltando.dxf", pasta() / "faltando.dxf"},
                             {".dxf"});
  EXPECT_EQ(r.arquivos, (std::vector<fs::path>{a, pasta() / "faltando.dxf"}));
}

TEST_F(ExpandirCaminhos, CaminhoQueNaoEhPastaEntraComoEscrito) {
  // The extension list filters only what is found inside folders: a path named directly passes
  // even as .dwg, so that a later step can report it.
  auto r = expandir_caminhos({"nao/existe.dwg"}, {".dxf"});
  EXPECT_EQ(r.arquivos, (std::vector<fs::path>{"nao/existe.dwg"}));
  EXPECT_TRUE(expandir_caminhos({}, {".dxf"}).arquivos.empty());
}

TEST_F(ExpandirCaminhos, PastaIlegivelEhRelatada) {
  if (::geteuid() == 0) GTEST_SKIP() << "root lists any folder";
  escrever("fechada/a.dxf", "x");
  fs::permissions(pasta() / "fechada", fs::perms::none);
  auto r = expandir_caminhos({pasta() / "fechada"}, {".dxf"});
  // Access is restored before the first assertion, so an ASSERT that ends the test early does not
  // leave the folder locked.
  fs::permissions(pasta() / "fechada", fs::perms::owner_all);
  EXPECT_TRUE(r.arquivos.empty());
  ASSERT_EQ(r.pastas_ilegiveis.size(), 1u);
  EXPECT_EQ(r.pastas_ilegiveis[0].pasta, pasta() / "fechada");
}

}  // namespace
}  // namespace ravelin
