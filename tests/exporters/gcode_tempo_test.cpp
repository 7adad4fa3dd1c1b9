// The time the tool path promises (the header's, the report's, the simulation's) against the
// program's own moves, summed by a checker that knows nothing of the estimate
// (scripts/conferir_tempos.py: LinuxCNC's trace where it reads the dialect, its cutter
// compensation included, else the program's words). A few dialects of each process, under
// software and controller compensation; every dialect is bench/tempo_dos_programas.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../../bench/tempo_dos_programas.h"
#include "../core/programa_externo.h"
#include "core/numeros.h"
#include "exporters/simulation.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;

class TempoDoPrograma : public ::testing::Test {
 protected:
  void SetUp() override {
    registrar_exportadores();
    pasta = fs::temp_directory_path() / ("ravelin_tempo_" + std::to_string(getpid()));
    fs::remove_all(pasta);
  }
  void TearDown() override { fs::remove_all(pasta); }

  // The checker's figure for each program: dialect and case, and how far the estimate is from it.
  struct Medida {
    std::string caso, dialeto, leitor;
    double diferenca_pct = NAN;
  };
  std::vector<Medida> conferir(const std::vector<std::string>& pastas, int& status) {
    std::vector<std::string> argv{teste::PYTHON_DO_SISTEMA, RAVELIN_SOURCE_ROOT "/scripts/conferir_tempos.py"};
    argv.insert(argv.end(), pastas.begin(), pastas.end());
    const teste::SaidaDoPrograma s = teste::rodar_programa(argv, pasta / "conferencia.txt");
    status = s.status;
    std::vector<Medida> out;
    std::istringstream linhas(s.texto);
    for (std::string linha; std::getline(linhas, linha);) {
      if (linha.find(" dialeto=") == std::string::npos) continue;
      Medida m;
      std::istringstream campos(linha);
      for (std::string campo; campos >> campo;) {
        const auto igual = campo.find('=');
        if (igual == std::string::npos) continue;
        const std::string chave = campo.substr(0, igual), valor = campo.substr(igual + 1);
        if (chave == "caso") m.caso = valor;
        if (chave == "dialeto") m.dialeto = valor;
        if (chave == "leitor") m.leitor = valor;
        if (chave == "diferenca") m.diferenca_pct = ler_numero(valor.substr(0, valor.size() - 1)).value_or(NAN);
      }
      out.push_back(m);
    }
    return out;
  }

  fs::path pasta;
};

// Routers with holding tabs (several passes, the tab-height stretches, the closing overlap and
// the path the controller runs under G41), a plasma torch with its pierce and cutting heights,
// a laser's micro-joints crossed with the beam off and a waterjet under Siemens's compensation.
TEST_F(TempoDoPrograma, EstimativaAUmPorCentoDoQueOProgramaFaz) {
  using K = KerfCompensationMode;
  struct Caso {
    bench::CasoDeTempo caso;
    std::vector<std::string> dialetos;
  };
  const std::vector<Caso> casos{
      {{{ProcessType::ROUTER_CNC, 6.0, K::SOFTWARE}, true}, {"GRBL", "LINUXCNC"}},
      {{{ProcessType::ROUTER_CNC, 6.0, K::MAQUINA}, true}, {"LINUXCNC", "FANUC", "GRBL"}},
      {{{ProcessType::ROUTER_CNC, 12.7, K::MAQUINA}, false}, {"MACH3", "NCSTUDIO"}},
      {{{ProcessType::PLASMA, 1.5, K::MAQUINA}, false}, {"PLASMA_GENERICO", "MACH3"}},
      {{{ProcessType::LASER, 0.2, K::SOFTWARE}, true}, {"GRBL", "SMOOTHIEWARE"}},
      {{{ProcessType::WATERJET, 0.8, K::MAQUINA}, true}, {"SIEMENS_840D", "DSP_PLASMA"}},
      // Height control on (codes LinuxCNC does not read: the program's words are summed) and
      // the lead-ins cut at half the feed.
      {{{ProcessType::PLASMA, 1.5, K::SOFTWARE}, true, {{"usar_thc", true}, {"fracao_avanco_lead", 0.5}}, "_thc_rampa"},
       {"PLASMA_GENERICO", "MACH3"}},
  };
  std::vector<std::string> pastas;
  int programas = 0;
  for (const Caso& c : casos) {
    const std::string nome = c.caso.nome();
    for (const bench::ProgramaDeTempo& p : bench::escrever_tempos(pasta / nome, nome, c.caso, c.dialetos)) {
      EXPECT_EQ(p.recusa, "") << nome << " " << p.dialeto;
      ++programas;
    }
    pastas.push_back((pasta / nome).string());
  }
  int status = -1;
  const std::vector<Medida> medidas = conferir(pastas, status);
  EXPECT_EQ(status, 0) << "python3 e rs274 instalados?";
  ASSERT_EQ(medidas.size(), static_cast<std::size_t>(programas));
  int pelo_rs274 = 0, pelas_palavras = 0;
  for (const Medida& m : medidas) {
    EXPECT_LE(std::abs(m.diferenca_pct), 1.0) << m.caso << " " << m.dialeto << " (" << m.leitor << ")";
    pelo_rs274 += m.leitor == "rs274";
    pelas_palavras += m.leitor == "texto";
  }
  EXPECT_EQ(pelas_palavras, 1);  // the plasma's with height control
  EXPECT_EQ(pelo_rs274, programas - 1);
}

// The simulation's timeline is the estimate, to the last event, and its parts add up to it.
TEST_F(TempoDoPrograma, SimulacaoTerminaNoTempoEstimado) {
  for (const std::string dialeto : {"LINUXCNC", "GRBL"}) {
    const bench::CasoDeTempo caso{{ProcessType::ROUTER_CNC, 6.0, KerfCompensationMode::MAQUINA}, true};
    const Machine m = bench::maquina_de_tempo(dialeto, caso);
    const NestingConfig config = bench::config_de_tempo(caso);
    const ToolPath tp = gerar_toolpath(bench::chapa_de_tempo(ProcessType::ROUTER_CNC), &m, &config,
                                       bench::opcoes_de_tempo(caso));
    const SimulacaoCorte s = construir_simulacao(tp, m);
    EXPECT_EQ(s.duracao_s(), tp.tempo_estimado_s(m)) << dialeto;
    EXPECT_EQ(s.tempo_maquina_s, s.duracao_s()) << dialeto;
    EXPECT_NEAR(s.tempo_corte_s + s.tempo_deslocamento_s + s.tempo_perfuracao_s, s.duracao_s(), 1e-9 * s.duracao_s());
    for (std::size_t i = 1; i < s.eventos.size(); ++i) ASSERT_EQ(s.eventos[i].t0, s.eventos[i - 1].t1);
  }
}

}  // namespace
}  // namespace ravelin
