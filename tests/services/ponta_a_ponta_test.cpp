// A whole sheet job through the services, without any window: import, optimise, store,
// write the project file, and read both back.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <iterator>
#include <regex>

#include "../core/programa_externo.h"
#include "../importers/desenho_dxf.h"
#include "../security/pasta_temporaria.h"
#include "core/numeros.h"
#include "persistence/dados.h"
#include "persistence/database.h"
#include "services/services.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;

// Part name, x, y, angle and instance of every placement, layout by layout.
std::vector<std::string> posicoes(const NestingResult& r) {
  std::vector<std::string> out;
  for (const auto& l : r.layouts)
    for (const auto& p : l.placements)
      out.push_back(std::to_string(l.numero) + " " + p.nome() + " " + texto_plano(p.x_mm) + " " +
                    texto_plano(p.y_mm) + " " + texto_plano(p.angulo_graus));
  return out;
}

void mesmas_pecas(const std::vector<PartPtr>& lidas, const std::vector<PartPtr>& originais, const char* onde) {
  ASSERT_EQ(lidas.size(), originais.size()) << onde;
  for (std::size_t i = 0; i < lidas.size(); ++i) {
    EXPECT_EQ(lidas[i]->nome, originais[i]->nome) << onde;
    EXPECT_EQ(lidas[i]->quantidade, originais[i]->quantidade) << onde;
    EXPECT_EQ(lidas[i]->geometry(), originais[i]->geometry()) << onde;
  }
}

// Every placement refers to one of the project's own part records.
void pecas_do_projeto(const Project& p, const char* onde) {
  for (const auto& l : p.result->layouts)
    for (const auto& pl : l.placements)
      EXPECT_NE(std::find(p.parts.begin(), p.parts.end(), pl.part), p.parts.end()) << onde << " " << pl.nome();
}

TEST(PontaAPonta, ImportarOtimizarGuardarEReabrir) {
  teste::PastaTemporaria pasta;
  const fs::path lista = pasta / "lista.csv";
  std::ofstream(lista) << "nome;largura;altura;quantidade\nLateral;700;400;4\nPrateleira;560;300;5\nFundo;380;280;3\n";
  // A bracket with a hole, drawn in millimetres.
  const fs::path desenho = pasta / "suporte.dxf";
  std::ofstream(desenho) << teste::DXF()
                                .unidades("4")
                                .com(teste::polilinha({{0, 0, 0}, {200, 0, 0}, {200, 60, 0}, {60, 60, 0}, {60, 150, 0},
                                                       {0, 150, 0}}) +
                                     teste::circulo(30, 30, 12))
                                .texto();

  auto banco = std::make_shared<Database>(url_sqlite(":memory:"));
  banco->criar_schema();
  ProjectService projetos(banco);
  Project p = novo_projeto("Armário");
  const BatchImportResult importados = projetos.importar_pecas_em_lote(p, {lista, desenho});
  EXPECT_TRUE(importados.falhas.empty());
  ASSERT_EQ(p.parts.size(), 4u);
  ASSERT_EQ(p.parts[3]->furos(), 1);
  p.add_sheet(Sheet::criar({.largura_mm = 1500, .altura_mm = 1000, .espessura_mm = 18, .quantidade = 4}));
  p.config = NestingConfig({.kerf_mm = 3, .qualidade = NestingQuality::RAPIDA, .tempo_limite_s = 2});

  // The part with a hole takes the irregular search; on a still clock no time limit cuts its
  // compression, so the plan stored and read back is the same on every machine.
  NestingService nesting(NestingEngine(), [] { return 0.0; });
  const NestingResult r = nesting.otimizar_projeto(p);
  ASSERT_TRUE(r.completo());
  ASSERT_GE(r.layouts.size(), 2u);
  pecas_do_projeto(p, "plan");

  projetos.salvar(p);
  const fs::path arquivo = projetos.salvar_como(p, pasta / "armario");

  // From the store: the project's own sheet list, as saved.
  Project guardado = projetos.abrir(*p.id);
  mesmas_pecas(guardado.parts, p.parts, "store");
  ASSERT_TRUE(guardado.result);
  EXPECT_EQ(guardado.result->estrategia, "carregado do banco");
  EXPECT_TRUE(guardado.result->nao_posicionadas.empty());
  EXPECT_EQ(posicoes(*guardado.result), posicoes(*p.result));
  for (const auto& l : guardado.result->layouts)
    for (const auto& pl : l.placements) EXPECT_FALSE(pl.abas_mm) << pl.nome();
  ASSERT_EQ(guardado.sheets.size(), p.sheets.size());
  for (std::size_t i = 0; i < p.sheets.size(); ++i) {
    EXPECT_EQ(guardado.sheets[i]->id, p.sheets[i]->id) << i;
    EXPECT_EQ(guardado.sheets[i]->quantidade, p.sheets[i]->quantidade) << i;
    EXPECT_EQ(guardado.sheets[i]->largura_mm, p.sheets[i]->largura_mm) << i;
  }
  pecas_do_projeto(guardado, "store");

  // From the file: the full sheet list, the same plan.
  ArquivoDeProjeto lido = projetos.abrir_arquivo(arquivo);
  EXPECT_TRUE(lido.avisos.empty());
  const Project& f = lido.projeto;
  EXPECT_FALSE(f.id);
  mesmas_pecas(f.parts, p.parts, "file");
  ASSERT_EQ(f.sheets.size(), p.sheets.size());
  for (std::size_t i = 0; i < f.sheets.size(); ++i) {
    SheetCampos esperada = p.sheets[i]->campos();
    esperada.id.reset();
    EXPECT_TRUE(*f.sheets[i] == Sheet(esperada)) << i;
  }
  ASSERT_TRUE(f.result);
  EXPECT_EQ(f.result->estrategia, p.result->estrategia);
  EXPECT_EQ(f.result->nao_posicionadas.size(), 0u);
  EXPECT_EQ(posicoes(*f.result), posicoes(*p.result));
  EXPECT_EQ(f.config.campos(), p.config.campos());
  pecas_do_projeto(f, "file");
}

// The optimised job as programs for every factory machine, each read by the rs274
// interpreter. The plasma THC codes M10/M11 are the one thing it does not know.
TEST(PontaAPonta, GcodeParaCadaMaquinaDeFabrica) {
  teste::PastaTemporaria pasta;
  obter_database(url_sqlite(pasta / "ravelin.db"));
  struct Fim {
    ~Fim() { resetar_database(); }
  } fim;
  MachineService maquinas;
  ASSERT_EQ(maquinas.semear_padroes().size(), 8u);

  Project p = novo_projeto("Armário de aço");
  p.add_part(Part::retangular("Lateral", 400, 300, {.quantidade = 2}));
  p.add_part(Part::retangular("Prateleira", 250, 200, {.quantidade = 2}));
  p.add_sheet(Sheet::criar({.largura_mm = 1300, .altura_mm = 800, .espessura_mm = 3, .quantidade = 3}));
  p.config = NestingConfig({.kerf_mm = 2, .qualidade = NestingQuality::RAPIDA, .tempo_limite_s = 2});
  NestingService().otimizar_projeto(p);
  ASSERT_TRUE(p.result->completo());

  // One program per machine, read concurrently; each reading has a home of its own, where
  // the interpreter rewrites its tool table.
  std::vector<std::pair<fs::path, std::future<teste::SaidaDoPrograma>>> leituras;
  for (const auto& m : maquinas.listar()) {
    p.machine = m;
    const auto programas = ExportService().exportar_projeto(p, "gcode", pasta / nome_arquivo_seguro(m->nome));
    ASSERT_EQ(programas.size(), p.result->layouts.size()) << m->nome;
    for (const auto& programa : programas) {
      std::ifstream f(programa, std::ios::binary);
      std::string texto{std::istreambuf_iterator<char>(f), {}};
      if (m->tipo_processo == ProcessType::PLASMA) texto = std::regex_replace(texto, std::regex(R"(\bM1[01]\b)"), "");
      const fs::path casa = pasta / ("leitura" + std::to_string(leituras.size()));
      fs::create_directory(casa);
      std::ofstream(casa / "programa.ngc", std::ios::binary) << texto;
      leituras.emplace_back(programa, std::async(std::launch::async,
                                                 [casa] { return teste::ler_com_rs274(casa / "programa.ngc", casa); }));
    }
  }
  for (auto& [programa, leitura] : leituras) {
    const auto saida = leitura.get();
    EXPECT_EQ(saida.status, 0) << programa << "\n" << saida.texto;
    EXPECT_NE(saida.texto.find("STRAIGHT_FEED"), std::string::npos) << programa;
  }
}
}  // namespace
}  // namespace ravelin
