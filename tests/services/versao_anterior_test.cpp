// A project file and a store written by the version before plans kept their own
// configuration (data/versao_anterior: the file, the store as its SQL dump, and the G-code and
// HPGL exported from that plan, written again only when the tool path itself changes, as when
// the rounded corners were held to their chord tolerance).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "../security/pasta_temporaria.h"
#include "core/concatenar.h"
#include "core/project.h"
#include "persistence/dados.h"
#include "persistence/database.h"
#include "persistence/migracoes.h"
#include "persistence/sqlite/conexao.h"
#include "services/export_service.h"
#include "services/project_service.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;

const fs::path ANTERIOR = fs::path(RAVELIN_TEST_DATA) / "versao_anterior";

std::string ler(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

class VersaoAnterior : public ::testing::Test {
 protected:
  void TearDown() override { resetar_database(); }

  // The process-wide store in a folder of its own: exports read the machine's chart from it.
  void loja(const std::string& nome, const std::string& sql = "") {
    fs::create_directories(pasta / nome);
    if (!sql.empty()) sqlite::Conexao::abrir((pasta / nome / "ravelin.db").string())->executar(sql);
    obter_database(url_sqlite(pasta / nome / "ravelin.db"))->criar_schema();
  }

  // What this plan exports to when nothing of it is pending, byte for byte.
  void exporta_como_antes(const Project& p, const std::string& onde) {
    const ExportService servico;
    for (const auto& [formato, extensao] : {std::pair{"gcode", ".nc"}, std::pair{"hpgl", ".plt"}}) {
      SCOPED_TRACE(formato);
      const auto escritos = servico.exportar_projeto(p, formato, pasta / onde / "oficina_antiga");
      ASSERT_EQ(escritos.size(), 1u);
      EXPECT_EQ(ler(escritos[0]), ler(ANTERIOR / concatenar("oficina_antiga", extensao)));
    }
  }

  static void sem_mudancas_pendentes(const Project& p) {
    ASSERT_TRUE(p.result && p.result->config);
    EXPECT_TRUE(p.result->config->campos_alterados(p.config).empty());
    EXPECT_DOUBLE_EQ(p.result->config->kerf_mm, 0.2);
  }

  teste::PastaTemporaria pasta;
};

TEST_F(VersaoAnterior, ArquivoAbreEExportaComoAntes) {
  loja("vazia");
  const Project p = ProjectService().abrir_arquivo(ANTERIOR / "oficina_antiga.ravelin").projeto;
  sem_mudancas_pendentes(p);
  exporta_como_antes(p, "do_arquivo");
}

// The same file saved with 12 mm typed after the plan was nested at 0.2: it kept no kerf of
// its own plan, so only the geometry tells that the parts stand 0.2 mm apart.
TEST_F(VersaoAnterior, ArquivoAninhadoA02ESalvoA12NaoGeraPrograma) {
  loja("vazia");
  const Project p = ProjectService().abrir_arquivo(ANTERIOR / "oficina_antiga_salva_a_12.ravelin").projeto;
  ASSERT_TRUE(p.result && p.result->config);
  EXPECT_DOUBLE_EQ(p.result->config->kerf_mm, 12);
  const std::string recusa =
      "O programa não foi gerado: o corte entraria nas peças vizinhas. Chapa 1: 'Tampo#1' e 'Tampo#2' estão a 0.2 mm "
      "uma da outra, e o kerf que as corta é de 12 mm (compensação software), e há mais 1 par(es) assim nesta chapa. O "
      "plano foi otimizado com um kerf menor que o do corte — otimize de novo antes de gerar o programa.";
  const ExportService servico;
  const auto tudo = servico.exportar_tudo(p, pasta / "saida", {"dxf", "gcode", "hpgl"});
  ASSERT_EQ(tudo.size(), 3u);
  EXPECT_EQ(tudo[0].second.size(), 1u);
  EXPECT_TRUE(tudo[1].second.empty() && tudo[2].second.empty());
  EXPECT_EQ(tudo.recusas, (std::vector<std::pair<std::string, std::string>>{{"gcode", recusa}, {"hpgl", recusa}}));
}

TEST_F(VersaoAnterior, LojaAbreEExportaComoAntesEGuardaOPlanoDaliEmDiante) {
  loja("anterior", ler(ANTERIOR / "ravelin.sql"));
  {
    Sessao s = obter_database()->sessao();
    EXPECT_EQ(migracoes::revisao_do_banco(s.conexao_livre()), migracoes::revisao_mais_nova(DIRETORIO_MIGRACOES()));
  }
  ProjectService servico;
  Project p = servico.abrir(1);
  sem_mudancas_pendentes(p);
  exporta_como_antes(p, "da_loja");

  // Saved again, the plan keeps its own configuration from then on.
  p.config = NestingConfig({.kerf_mm = 12});
  servico.salvar(p);
  const Project lido = servico.abrir(1);
  ASSERT_TRUE(lido.result && lido.result->config);
  EXPECT_DOUBLE_EQ(lido.result->config->kerf_mm, 0.2);
  EXPECT_DOUBLE_EQ(lido.config.kerf_mm, 12);
}

}  // namespace
}  // namespace ravelin
