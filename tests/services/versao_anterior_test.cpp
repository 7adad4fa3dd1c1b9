// A project file and a store written by the version before plans kept their own
// configuration (data/versao_anterior: the file, the store as its SQL dump, and the G-code and
// HPGL that version's own code exported from that plan, gerar_com_a_versao_anterior.cc). This
// version's programs of the plan are held to those contour by contour.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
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
#include "versao_anterior.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using namespace teste;
using namespace teste::versao_anterior;

const fs::path ANTERIOR = PASTA();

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

  // This version's program of the plan in that format, and the previous version's.
  std::pair<ProgramaPorContornos, ProgramaPorContornos> programas(const Project& p, const Formato& f,
                                                                  const std::string& onde) {
    const auto escritos = ExportService().exportar_projeto(p, f.nome, pasta / onde / "oficina_antiga");
    EXPECT_EQ(escritos.size(), 1u);
    ProgramaPorContornos anterior = programa_anterior(f);
    // Read as three contours, or the comparison would hold nothing.
    EXPECT_EQ(anterior.contornos.size(), 3u);
    EXPECT_FALSE(anterior.cabecalho.empty() || anterior.fim.empty());
    return {std::move(anterior), f.ler(escritos.empty() ? "" : ler(escritos[0]))};
  }

  // What this plan exports to when nothing of it is pending, against the previous version's
  // programs: only the known differences, each of them still there.
  void exporta_como_antes(const Project& p, const std::string& onde) {
    ASSERT_TRUE(p.result && p.result->config);
    std::vector<bool> usadas(CONHECIDAS().size(), false);
    for (const Formato& f : FORMATOS()) {
      SCOPED_TRACE(f.nome);
      const auto [anterior, atual] = programas(p, f, onde);
      const Comparacao c =
          comparar_por_contornos(anterior, atual, tolerancias(f, p.result->config->kerf_mm), CONHECIDAS());
      EXPECT_EQ(c.diferencas, std::vector<std::string>{});
      for (std::size_t k = 0; k < usadas.size(); ++k) usadas[k] = usadas[k] || c.usadas[k];
    }
    for (std::size_t k = 0; k < usadas.size(); ++k)
      EXPECT_TRUE(usadas[k]) << "no longer differs, take it out of the list: " << CONHECIDAS()[k].porque;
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
      "O programa não foi gerado: o corte entraria nas peças vizinhas. Chapa 1: 'Tampo#1' (em X 10, Y 10) e 'Tampo#2' "
      "(em X 310.2, Y 10) estão a 0.2 mm uma da outra, e o kerf que as corta é de 12 mm (compensação software), e há "
      "mais 1 par(es) assim nesta chapa. O plano foi otimizado com um kerf menor que o do corte — otimize de novo antes "
      "de gerar o programa.";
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

// The comparison sees what a fault of the tool path or of the writer would change: each
// mutation of a copy of this version's program shows as a difference, a move within the
// tolerance as none.
TEST_F(VersaoAnterior, ComparacaoPorContornosVeCadaMudanca) {
  loja("vazia");
  const Project p = ProjectService().abrir_arquivo(ANTERIOR / "oficina_antiga.ravelin").projeto;
  const double kerf = 0.2, tol = tolerancia_de_arco(kerf), tol_hpgl = tolerancias(formato("hpgl"), kerf).pontos_mm;
  using Mudar = std::function<void(ProgramaPorContornos&)>;
  const auto mover = [](std::size_t i, double dx) -> Mudar {
    return [=](ProgramaPorContornos& q) {
      for (Ponto& pt : q.contornos[i].pontos) pt.x += dx;
    };
  };
  const auto no_primeiro = [](std::function<void(std::vector<Ponto>&)> f) -> Mudar {
    return [=](ProgramaPorContornos& q) { f(q.contornos[0].pontos); };
  };
  struct Mutacao {
    std::string formato, nome;
    Mudar mudar;
    std::string diferenca;  // empty: none
  };
  const std::vector<Mutacao> mutacoes{
      {"gcode", "contorno movido dentro da tolerância", mover(1, tol / 2), ""},
      {"gcode", "contorno movido além da tolerância", mover(1, 1.5 * tol), "contorno 2 'Tampo #2 - externo': ponto"},
      {"gcode", "um vértice afastado",
       no_primeiro([&](std::vector<Ponto>& v) {
         for (Ponto& pt : v)
           if (pt.x == 310.1 && pt.y == 210) pt.x += 1.5 * tol;
       }),
       "contorno 1 'Tampo #1 - externo': ponto (310.13"},
      {"gcode", "um canto cortado em diagonal",
       no_primeiro([](std::vector<Ponto>& v) {
         std::erase_if(v, [](Ponto pt) { return pt.x >= 310 && pt.x <= 310.1 && pt.y >= 210 && pt.y <= 210.1; });
       }),
       "contorno 1 'Tampo #1 - externo': o ponto anterior (310.0, 210.1)"},
      {"gcode", "ordem trocada", [](ProgramaPorContornos& q) { std::swap(q.contornos[0], q.contornos[1]); },
       "contorno 1 'Tampo #2 - externo': antes 'Tampo #1 - externo'"},
      {"gcode", "sentido invertido", no_primeiro([](std::vector<Ponto>& v) { std::reverse(v.begin(), v.end()); }),
       "contorno 1 'Tampo #1 - externo': percorrido no outro sentido"},
      {"gcode", "contorno a menos", [](ProgramaPorContornos& q) { q.contornos.pop_back(); }, "2 contornos, antes 3"},
      {"gcode", "lead de saída suprimido",
       no_primeiro([](std::vector<Ponto>& v) { v.resize(v.size() + 1 - partes_do_contorno(v).saida.size()); }),
       "contorno 1 'Tampo #1 - externo': leads de"},
      {"gcode", "avanço mudado", [](ProgramaPorContornos& q) { q.contornos[2].avancos[0] = 1400; },
       "contorno 3 'Lateral #1 - externo': avanços [1400.0], antes [1500.0]"},
      {"gcode", "altura nova", [](ProgramaPorContornos& q) { q.contornos[0].alturas.push_back(-1); },
       "contorno 1 'Tampo #1 - externo': alturas [-1.0], antes []"},
      {"gcode", "potência mudada",
       [](ProgramaPorContornos& q) { std::replace(q.contornos[1].palavras.begin(), q.contornos[1].palavras.end(),
                                                  std::string("S100"), std::string("S90")); },
       "contorno 2 'Tampo #2 - externo': palavras [M4 S90 M5], antes [M4 S100 M5]"},
      {"gcode", "palavra do cabeçalho",
       [](ProgramaPorContornos& q) { std::replace(q.cabecalho.begin(), q.cabecalho.end(),
                                                  std::string("G17 ; plano XY"), std::string("G18 ; plano XY")); },
       "cabeçalho: 'G18 ; plano XY', antes 'G17 ; plano XY'"},
      {"hpgl", "contorno movido além da tolerância", mover(2, 1.5 * tol_hpgl), "contorno 3 '': ponto"},
      {"hpgl", "ordem trocada", [](ProgramaPorContornos& q) { std::swap(q.contornos[1], q.contornos[2]); },
       "contorno 2 '': ponto"},
      {"hpgl", "velocidade mudada",
       [](ProgramaPorContornos& q) { std::replace(q.cabecalho.begin(), q.cabecalho.end(), std::string("VS2;"),
                                                  std::string("VS3;")); },
       "cabeçalho: 'VS3;', antes 'VS2;'"},
  };
  for (const Mutacao& m : mutacoes) {
    SCOPED_TRACE(concatenar(m.formato, ": ", m.nome));
    const Formato& f = formato(m.formato);
    auto [anterior, copia] = programas(p, f, concatenar("mutacao_", m.formato));
    m.mudar(copia);
    const Comparacao c = comparar_por_contornos(anterior, copia, tolerancias(f, kerf), CONHECIDAS());
    if (m.diferenca.empty()) EXPECT_EQ(c.diferencas, std::vector<std::string>{});
    else EXPECT_THAT(c.diferencas, ::testing::Contains(::testing::HasSubstr(m.diferenca)));
  }
}

}  // namespace
}  // namespace ravelin
