#include "exporters/toolpaths_guardados.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "core/machining.h"
#include "exporters/andamento.h"
#include "toolpath_fixture.h"

namespace ravelin {
namespace {

using namespace teste;

// A sheet's tool path is made once while nothing that reaches it changes, and again as soon
// as the sheet, a part's place, the machine, the kerf or an option does; another sheet keeps
// its own.
TEST(ToolpathsGuardados, GuardaAteAChapaOuOsAjustesMudarem) {
  const Layout base = layout(chapa(), {Placement(retangulo("R", 100, 50), 100, 100)}, 1);
  const Layout outra = layout(chapa(), {Placement(retangulo("S", 80, 40), 200, 100)}, 2);
  const Machine laser = maquina(ProcessType::LASER, 0.2);
  const NestingConfig cfg({.kerf_mm = 0.0});
  struct Caso {
    std::string nome;
    std::function<std::shared_ptr<const ToolPath>(ToolpathsGuardados&)> mudanca;
  };
  Machine outro_laser = laser;
  outro_laser.kerf_padrao_mm = 0.3;
  const NestingConfig outro_kerf({.kerf_mm = 0.5});
  MachiningConfigCampos com_abas;
  com_abas.abas.ativas = true;
  const Caso casos[] = {
      {"peça movida", [&](ToolpathsGuardados& g) {
         Layout l = base;
         l.placements[0] = l.placements[0].moved(300, 100);
         return g.obter(l, &laser, &cfg);
       }},
      {"outra chapa", [&](ToolpathsGuardados& g) {
         Layout l = base;
         l.sheet = chapa(2000, 1000);
         return g.obter(l, &laser, &cfg);
       }},
      {"outra máquina", [&](ToolpathsGuardados& g) { return g.obter(base, &outro_laser, &cfg); }},
      {"sem máquina", [&](ToolpathsGuardados& g) { return g.obter(base, nullptr, &cfg); }},
      {"outro kerf", [&](ToolpathsGuardados& g) { return g.obter(base, &laser, &outro_kerf); }},
      {"outra usinagem",
       [&](ToolpathsGuardados& g) { return g.obter(base, &laser, &cfg, {.usinagem = MachiningConfig(com_abas)}); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ToolpathsGuardados g;
    const auto primeiro = g.obter(base, &laser, &cfg);
    const auto da_outra = g.obter(outra, &laser, &cfg);
    EXPECT_EQ(g.obter(base, &laser, &cfg), primeiro);
    EXPECT_EQ(g.geracoes(), 2u);
    const auto mudado = c.mudanca(g);
    EXPECT_NE(mudado, primeiro);
    EXPECT_EQ(g.geracoes(), 3u);
    EXPECT_EQ(g.obter(outra, &laser, &cfg), da_outra);
    EXPECT_EQ(g.geracoes(), 3u);
  }
}

// What is kept is what gerar_toolpath makes; forgotten, it is made again.
TEST(ToolpathsGuardados, OGuardadoEOQueAGeracaoFazEEsquecerRefaz) {
  const Layout l = layout(chapa(), {Placement(com_furo("F", 100, 60, 20, 20, 10, 10), 100, 100)}, 3);
  const Machine plasma = maquina(ProcessType::PLASMA, 1.5);
  const NestingConfig cfg({.kerf_mm = 0.0});
  ToolpathsGuardados g;
  const auto guardado = g.obter(l, &plasma, &cfg);
  const ToolPath novo = gerar_toolpath(l, &plasma, &cfg);
  ASSERT_EQ(guardado->contornos.size(), novo.contornos.size());
  for (std::size_t i = 0; i < novo.contornos.size(); ++i) EXPECT_EQ(guardado->contornos[i].pontos, novo.contornos[i].pontos);
  EXPECT_DOUBLE_EQ(guardado->kerf_mm, novo.kerf_mm);
  g.esquecer();
  EXPECT_NE(g.obter(l, &plasma, &cfg), guardado);
  EXPECT_EQ(g.geracoes(), 2u);
}

// What the interface thread writes in place on a part (its inclusion, its store identifier) or
// on a sheet (its stock count) never reaches the tool path, and is not read for it: the kept
// path still serves.
TEST(ToolpathsGuardados, OQueAJanelaEscreveNoLugarNaoRefazOPercurso) {
  const PartPtr porta = retangulo("Porta", 100, 50);
  const Layout base = layout(chapa(), {Placement(porta, 100, 100)}, 1);
  const Machine laser = maquina(ProcessType::LASER, 0.2);
  const NestingConfig cfg({.kerf_mm = 0.0});
  ToolpathsGuardados g;
  const auto primeiro = g.obter(base, &laser, &cfg);
  porta->id = 42;
  porta->incluida = false;
  Layout relido = base;
  relido.sheet = std::make_shared<Sheet>(*base.sheet);
  relido.sheet->quantidade = 7;
  EXPECT_EQ(g.obter(relido, &laser, &cfg), primeiro);
  EXPECT_EQ(g.guardado(relido, &laser, &cfg), primeiro);
  EXPECT_EQ(g.geracoes(), 1u);
  // Another record of the same name and outline is another part.
  Layout outra_peca = base;
  outra_peca.placements[0] = Placement(retangulo("Porta", 100, 50), 100, 100);
  EXPECT_NE(g.obter(outra_peca, &laser, &cfg), primeiro);
}

// A builder held at its first contour, on a thread of its own, until released: what another
// thread does meanwhile is seen while the sheet is still being made.
class Construtor {
 public:
  Construtor(ToolpathsGuardados& g, Layout l, Machine m)
      : layout_(std::move(l)), maquina_(std::move(m)), resultado_(std::async(std::launch::async, [this, &g] {
          const EscopoDoAndamento escopo([this] { return abandonar_.load(); }, [this](int, double) { segurar(); });
          return g.obter(layout_, &maquina_, nullptr);
        })) {}
  ~Construtor() {
    soltar();
    if (resultado_.valid()) resultado_.wait();
  }
  // Waits (with a deadline) until the builder is held at its first contour.
  bool segurado() {
    std::unique_lock lock(mutex_);
    return mudou_.wait_for(lock, std::chrono::seconds(20), [this] { return segurado_; });
  }
  void soltar() {
    std::lock_guard lock(mutex_);
    solto_ = true;
    mudou_.notify_all();
  }
  void abandonar() { abandonar_.store(true); }
  std::future<std::shared_ptr<const ToolPath>>& resultado() { return resultado_; }

 private:
  void segurar() {
    std::unique_lock lock(mutex_);
    segurado_ = true;
    mudou_.notify_all();
    mudou_.wait(lock, [this] { return solto_; });
  }

  Layout layout_;
  Machine maquina_;
  std::mutex mutex_;
  std::condition_variable mudou_;
  bool segurado_ = false, solto_ = false;
  std::atomic<bool> abandonar_{false};
  std::future<std::shared_ptr<const ToolPath>> resultado_;
};

Layout chapa_de_furos() {
  return layout(chapa(), {Placement(com_furo("F", 100, 60, 20, 20, 10, 10), 100, 100),
                          Placement(com_furo("G", 100, 60, 20, 20, 10, 10), 300, 100)},
                4);
}

// Who asks for a sheet that another thread is making waits for that one, hears how far it is,
// and gets the very same path: it is made once.
TEST(ToolpathsGuardados, QuemPedeOQueOutroFazEsperaPorEle) {
  ToolpathsGuardados g;
  const Layout l = chapa_de_furos();
  const Machine plasma = maquina(ProcessType::PLASMA, 1.5);
  Construtor outro(g, l, plasma);
  ASSERT_TRUE(outro.segurado());
  std::promise<void> ouviu;
  auto esperado = std::async(std::launch::async, [&] {
    bool primeira = true;
    const EscopoDoAndamento escopo({}, [&](int numero, double) {
      EXPECT_EQ(numero, 4);
      if (std::exchange(primeira, false)) ouviu.set_value();
    });
    return g.obter(l, &plasma, nullptr);
  });
  ASSERT_EQ(ouviu.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
  outro.soltar();
  const auto dele = outro.resultado().get();
  EXPECT_EQ(esperado.get(), dele);
  EXPECT_EQ(g.geracoes(), 1u);
  EXPECT_EQ(g.obter(l, &plasma, nullptr), dele);
}

// A builder given up leaves the sheet to whoever waits, who makes it; one given up while it
// waits stops waiting at once.
TEST(ToolpathsGuardados, OAbandonoDeUmNaoPrendeOOutro) {
  const Layout l = chapa_de_furos();
  const Machine plasma = maquina(ProcessType::PLASMA, 1.5);
  {
    ToolpathsGuardados g;
    Construtor outro(g, l, plasma);
    ASSERT_TRUE(outro.segurado());
    auto meu = std::async(std::launch::async, [&] { return g.obter(l, &plasma, nullptr); });
    outro.abandonar();
    outro.soltar();
    EXPECT_THROW(outro.resultado().get(), TrabalhoAbandonado);
    const auto feito = meu.get();
    ASSERT_NE(feito, nullptr);
    EXPECT_EQ(g.geracoes(), 1u);
    EXPECT_EQ(g.guardado(l, &plasma, nullptr), feito);
  }
  {
    ToolpathsGuardados g;
    Construtor outro(g, l, plasma);
    ASSERT_TRUE(outro.segurado());
    std::atomic<bool> desistir{false};
    auto meu = std::async(std::launch::async, [&] {
      const EscopoDoAndamento escopo([&] { return desistir.load(); });
      return g.obter(l, &plasma, nullptr);
    });
    desistir.store(true);
    ASSERT_EQ(meu.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_THROW(meu.get(), TrabalhoAbandonado);
  }
}

// A plan forgotten while its sheet was being made does not get that path kept.
TEST(ToolpathsGuardados, OQueSeFaziaAntesDeEsquecerNaoFicaGuardado) {
  ToolpathsGuardados g;
  const Layout l = chapa_de_furos();
  const Machine plasma = maquina(ProcessType::PLASMA, 1.5);
  Construtor outro(g, l, plasma);
  ASSERT_TRUE(outro.segurado());
  g.esquecer();
  outro.soltar();
  EXPECT_NE(outro.resultado().get(), nullptr);
  EXPECT_EQ(g.guardado(l, &plasma, nullptr), nullptr);
}

}  // namespace
}  // namespace ravelin
