// The updates dialog over a local test server: the first state, a release on offer with its
// notes and one without, a download held at half and the downloaded package ready.
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "../updates/lancamento_servido.h"
#include "captura.h"
#include "ui/updates_dialog.h"

namespace ravelin::captura {

namespace {

namespace fs = std::filesystem;

// The served package is 4 of these and the held download stops after 2, which is what makes it
// exactly half.
constexpr std::size_t MIB = 1048576;

teste::ServidorDeTeste& servidor() {
  // A cancelled download closes the connection under the server's write.
  static const bool sem_sigpipe = (std::signal(SIGPIPE, SIG_IGN), true);
  (void)sem_sigpipe;
  // One server for every scene, started on first use, after the signal has been set to be ignored.
  static teste::ServidorDeTeste s;
  return s;
}

// Every scene starts from an installation that never checked.
std::shared_ptr<UpdateService> servico_limpo(bool parar_na_metade, bool com_notas = true) {
  // The saved state and the download folder are removed before the service is built. Errors land
  // in `ec` and are dropped, as a missing file is normal on the first scene; with the variable
  // unset nothing is deleted.
  const char* dados = std::getenv("XDG_DATA_HOME");
  std::error_code ec;
  if (dados) {
    fs::remove(fs::path(dados) / "Ravelin" / "atualizacoes.estado", ec);
    fs::remove_all(fs::path(dados) / "Ravelin" / "atualizacoes", ec);
  }
  teste::Resposta resposta{.parar_apos = parar_na_metade ? 2 * MIB : std::string::npos, .parada_s = 30};
  std::string corpo = "MZ pacote 0.4.0";
  // Pads the short text with 'x' to 4 MiB, so the 2 MiB stop equals the 50 that `baixar` waits for
  // on the bar.
  corpo.resize(4 * MIB, 'x');
  auto l = teste::lancamento_servido(servidor(), "0.4.0", "", resposta, corpo);
  l["notas"] = com_notas
                   ? "Corte mais rápido nas chapas finas.\nO relatório mostra o custo por peça.\nCorrige a cota das sobras."
                   : "";
  servidor().rota(std::string(CAMINHO_MANIFESTO), {200, teste::lista_assinada(teste::Json::array({l}))});
  UpdateClient cliente(servidor().url(std::string(CAMINHO_MANIFESTO)), TIMEOUT_S,
                       {.arquivo_ca = teste::certificados().ca, .chave = teste::chave_do_fornecedor()});
  return std::make_shared<UpdateService>(std::move(cliente));
}

// Checks every 10 ms for about 10 s while events keep running. A timeout only returns false, and
// the callers here go on regardless.
bool esperar(const std::function<bool()>& pronto) {
  for (int t = 0; t < 10000 && !pronto(); t += 10) QTest::qWait(10);
  return pronto();
}

// Unchecked cast: pass only windows built by the scenes of this registration.
AtualizacaoDialog& dialogo(QWidget& janela) { return static_cast<AtualizacaoDialog&>(janela); }

// Presses the action button and waits until no task is left, so the offer is on screen before the
// capture.
void consultar(QWidget& janela) {
  auto& d = dialogo(janela);
  d.botao_acao->click();
  esperar([&] { return d.tarefa() == nullptr; });
}

// The same button first checks and then downloads, so the check must finish before the second
// click. With `ate_o_fim` false it returns at 50 % with the download still going.
void baixar(QWidget& janela, bool ate_o_fim) {
  consultar(janela);
  auto& d = dialogo(janela);
  d.botao_acao->click();
  if (ate_o_fim)
    esperar([&] { return d.tarefa() == nullptr; });
  else
    esperar([&] { return d.barra->value() >= 50; });
}

}  // namespace

void registrar_cenas_das_atualizacoes(std::vector<Cena>& cenas) {
  // Two layers: `novo` fixes the choice and returns a builder, and `servico_limpo` runs inside
  // that builder. Every single capture therefore starts from a cleaned state.
  auto novo = [](bool parar) { return [parar] { return std::make_unique<AtualizacaoDialog>(nullptr, servico_limpo(parar)); }; };
  cenas.push_back({"atualizacoes_inicio", novo(false)});
  cenas.push_back({"atualizacoes_oferta", novo(false), consultar});
  cenas.push_back({"atualizacoes_oferta_sem_notas",
                   [] { return std::make_unique<AtualizacaoDialog>(nullptr, servico_limpo(false, false)); },
                   consultar});
  cenas.push_back({"atualizacoes_baixando", novo(true), [](QWidget& j) { baixar(j, false); }});
  cenas.push_back({"atualizacoes_pronta", novo(false), [](QWidget& j) { baixar(j, true); }});
  registrar_cenas_da_oferta(cenas);
}

}  // namespace ravelin::captura
