/*
 * Runs the update service against a local test server that offers a signed version list and its
 * packages, from the check through the download to the installation. The fixture supplies the
 * clock, the platform answers and the installer launch, so service time moves only when a test
 * changes agora, and a launch merely adds to iniciados. Services built over the same data folder
 * share what they know through the state file; tests write that file beforehand to imitate an
 * earlier run and reload it to see what a call left behind. A download takes a release returned by
 * a check, and applying needs the pending record that the download leaves.
 */
#include "services/update_service.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "../core/recusa.h"
#include "../updates/apoio.h"
#include "../updates/lancamento_servido.h"
#include "../updates/servidor_teste.h"
#include "core/log.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using teste::Json;

const std::string WINDOWS = "A instalação automática existe apenas no Windows. Baixe e instale a versão nova manualmente.";
const std::string NENHUMA = "Nenhuma atualização baixada para instalar.";

class UpdateServiceTeste : public ::testing::Test {
 protected:
  // An omitted url means the test server's list, while an empty string is passed on as an empty
  // address, which is why the parameter is optional. The single windows flag answers both platform
  // questions. The lambdas capture the fixture and read agora when called, so moving the clock
  // also affects services already built, and a service must not outlive its test.
  UpdateService servico(std::string versao = "0.3.0", bool windows = false, std::optional<std::string> url = {}) {
    UpdateClient cliente(url ? *url : servidor.url(std::string(CAMINHO_MANIFESTO)), TIMEOUT_S,
                         {.arquivo_ca = teste::certificados().ca, .chave = teste::chave_do_fornecedor(),
                          .timeout_download = 2});
    AjustesDoServico ajustes{
        .relogio = [this] { return agora; },
        .suportado = [windows] { return windows; },
        .instalado_do_pacote = [windows] { return windows; },
        .instalador = {.iniciar = [this](const std::vector<std::string>& a, const fs::path&) { iniciados.push_back(a); },
                       .conferir_assinatura = [](const fs::path&) { return ConferenciaDeAssinatura{"valida", "CN=T"}; }}};
    // No state is handed over, so the service works from the state file; tests that record a
    // pending package first depend on this.
    return UpdateService(std::move(cliente), std::nullopt, std::move(versao), std::move(ajustes));
  }

  // A release whose package the server offers under /pacotes/.
  Json lancamento(const std::string& versao, const std::string& minima = "", teste::Resposta resposta = {}) {
    return teste::lancamento_servido(servidor, versao, minima, std::move(resposta));
  }
  // Replaces whatever list the server offered before. The same publication date may be used again:
  // a list is refused for being older than the last accepted one, not for being equally old.
  void publicar(const Json& lancamentos, const std::string& publicado_em = "2026-12-10T08:00:00") {
    servidor.rota(std::string(CAMINHO_MANIFESTO), {200, teste::lista_assinada(lancamentos, publicado_em)});
  }
  // Polls until pronto holds, at most ten seconds; the last answer.
  static bool esperar(const std::function<bool()>& pronto) {
    const auto limite = steady_clock::now() + seconds(10);
    while (!pronto() && steady_clock::now() < limite) std::this_thread::sleep_for(milliseconds(5));
    // Asks once more after the loop, so a condition that comes true right at the deadline still
    // counts. pronto therefore has to bear being called again after it has answered true.
    return pronto();
  }
  // Compares the whole request line, so only a plain GET of exactly this path is counted.
  std::size_t pedidos_de(const std::string& caminho) const {
    std::size_t n = 0;
    for (const auto& p : servidor.pedidos()) n += p.linha == "GET " + caminho + " HTTP/1.1";
    return n;
  }
  // A package recorded as pending in the state file, as an earlier run left it.
  fs::path pendente_gravado(const std::string& versao, fs::path onde = {}, const std::string& sha = "ab") {
    if (onde.empty()) onde = dados.pacotes() / ("Ravelin-" + versao + ".exe");
    teste::gravar_arquivo(onde, "MZ antigo");
    Estado e;
    e.registrar_pacote(versao, onde, sha);
    e.salvar();
    return onde;
  }

  // Declared before servidor, so it is destroyed after it: the data folder is still there while
  // the server shuts down.
  teste::DadosIsolados dados;
  teste::ServidorDeTeste servidor;
  // Expected timestamps in the tests derive from this instant; a minute added gives 12:01:00.
  DataHora agora = *ler_data_iso("2026-12-15T12:00:00");
  // One entry per launch, holding its arguments; the first argument is the package path.
  std::vector<std::vector<std::string>> iniciados;
};

TEST_F(UpdateServiceTeste, SemEnderecoAindaMostraOPacotePendente) {
  const fs::path p = pendente_gravado("0.4.0");
  // An empty address turns checking off, yet verificar still reports the recorded package, and
  // descricao keeps the message about the missing configuration instead of announcing the package.
  UpdateService s = servico("0.3.0", false, "");
  EXPECT_FALSE(s.habilitado());
  EXPECT_FALSE(s.deve_verificar());
  ResultadoVerificacao r = s.verificar();
  EXPECT_FALSE(r.online);
  EXPECT_EQ(r.mensagem, "Atualização automática não configurada neste build.");
  EXPECT_EQ(r.pacote, p);
  EXPECT_TRUE(r.pronta_para_instalar());
  EXPECT_EQ(r.descricao(), r.mensagem);
}

TEST_F(UpdateServiceTeste, VerificacaoRecenteNaoConsulta) {
  publicar(Json::array({lancamento("0.4.0")}));
  UpdateService s = servico();
  EXPECT_TRUE(s.deve_verificar());
  // With false the check respects the interval and the automatic setting; with true it asks the
  // server regardless of both.
  EXPECT_TRUE(s.verificar(false).online);
  agora += hours(3);
  ResultadoVerificacao r = s.verificar(false);
  EXPECT_FALSE(r.online);
  EXPECT_EQ(r.mensagem, "Verificação recente; nada a consultar agora.");
  EXPECT_EQ(pedidos_de(std::string(CAMINHO_MANIFESTO)), 1u);
  s.definir_automatico(false);
  agora += hours(10);
  // Thirteen hours after the only query the interval no longer explains the refusal: it is the
  // automatic setting, now off, that holds the check back, with the same message.
  EXPECT_EQ(s.verificar(false).mensagem, "Verificação recente; nada a consultar agora.");
  EXPECT_TRUE(s.verificar(true).online);
  EXPECT_EQ(pedidos_de(std::string(CAMINHO_MANIFESTO)), 2u);
  EXPECT_FALSE(Estado::carregar().verificar_automaticamente);
  EXPECT_TRUE(Estado::carregar().baixar_automaticamente);
}

// The check hands its cancel on to the query, so a server that trickles does not hold it:
// the query goes away before the list is all sent; the attempt counts, the contact does not,
// and a waiting package is still reported.
TEST_F(UpdateServiceTeste, VerificacaoCanceladaNaoEsperaOServidor) {
  const fs::path p = pendente_gravado("0.4.0");
  teste::Resposta gotejada{200, teste::lista_assinada(Json::array({lancamento("0.4.0")}))};
  gotejada.gota = 2;
  gotejada.intervalo_da_gota_s = 0.05;
  servidor.rota(std::string(CAMINHO_MANIFESTO), gotejada);
  UpdateService s = servico();
  // The user gives up a moment after the request reached the server: a few looks later, as
  // the first drops come in.
  int olhadas = 0;
  // The && stops at its left side until the request has arrived, so looks are counted only from
  // then on, and the fourth one cancels.
  ResultadoVerificacao r =
      s.verificar(true, [&] { return pedidos_de(std::string(CAMINHO_MANIFESTO)) > 0 && ++olhadas > 3; });
  // The server ends its response on its own time, so the test waits for that before reading how
  // many were sent whole.
  ASSERT_TRUE(esperar([&] { return servidor.respostas_encerradas() == 1; }));
  EXPECT_EQ(servidor.respostas_inteiras(), 0u);
  EXPECT_FALSE(r.online);
  EXPECT_EQ(r.mensagem, "Consulta cancelada.");
  EXPECT_EQ(r.pacote, p);
  EXPECT_EQ(pedidos_de(std::string(CAMINHO_MANIFESTO)), 1u);
  EXPECT_FALSE(Estado::carregar().ultima_verificacao.empty());
  EXPECT_TRUE(Estado::carregar().ultimo_contato.empty());
}

TEST_F(UpdateServiceTeste, ListaMaisAntigaQueAUltimaAceitaEDescartada) {
  UpdateService s = servico();
  publicar(Json::array({lancamento("0.4.0")}), "2026-12-10T08:00:00");
  ASSERT_TRUE(s.verificar().online);
  // The release is the same as before; only the publication date goes back, from the 10th to the
  // 5th, so the date alone must cause the refusal.
  publicar(Json::array({lancamento("0.4.0")}), "2026-12-05T08:00:00");
  // The minute sets the two times apart: the refused list moves ultima_verificacao to 12:01, while
  // ultimo_contato stays at 12:00 and ultima_publicacao keeps the newer date.
  agora += minutes(1);
  CapturaDeLog log;
  ResultadoVerificacao r = s.verificar();
  EXPECT_FALSE(r.online);
  EXPECT_EQ(r.mensagem, "O servidor devolveu uma lista de versões desatualizada; ignorada.");
  EXPECT_TRUE(log.contem("Manifesto de 2026-12-05 descartado: mais antigo que o último aceito (2026-12-10T08:00:00)."));
  const Estado e = Estado::carregar();
  EXPECT_EQ(e.ultima_verificacao, "2026-12-15T12:01:00");
  EXPECT_EQ(e.ultimo_contato, "2026-12-15T12:00:00");
  EXPECT_EQ(e.ultima_publicacao, "2026-12-10T08:00:00");
}

TEST_F(UpdateServiceTeste, QualLancamentoEOferecido) {
  struct Caso {
    const char* nome;
    std::function<Json()> lista;
    std::string oferta;
    std::string mensagem;
  };
  // The second argument of lancamento is the lowest version that can move to that release. From
  // 0.3.0, a 0.5.0 that requires 0.4.0 is out of reach: alone it yields no offer, and with 0.4.0
  // in the list that one is offered as the step between. The lists are functions because building
  // a release also puts its package on the server, which should happen when the case runs.
  const std::vector<Caso> casos = {
      {"novo", [&] { return Json::array({lancamento("0.4.0"), lancamento("0.3.1")}); }, "0.4.0", "Versão 0.4.0 disponível."},
      {"atualizado", [&] { return Json::array({lancamento("0.3.0"), lancamento("0.2.0")}); }, "",
       "O Ravelin 0.3.0 está atualizado."},
      {"sem_intermediaria", [&] { return Json::array({lancamento("0.5.0", "0.4.0")}); }, "",
       "A versão 0.5.0 existe, mas exige passar por uma versão intermediária que ainda não foi publicada. Procure o "
       "fornecedor."},
      {"intermediaria", [&] { return Json::array({lancamento("0.5.0", "0.4.0"), lancamento("0.4.0")}); }, "0.4.0",
       "Versão 0.4.0 disponível."},
  };
  for (const Caso& c : casos) {
    publicar(c.lista());
    ResultadoVerificacao r = servico().verificar();
    EXPECT_TRUE(r.online) << c.nome;
    EXPECT_EQ(r.disponivel ? r.disponivel->versao : "", c.oferta) << c.nome;
    EXPECT_EQ(r.mensagem, c.mensagem) << c.nome;
    EXPECT_EQ(r.tem_novidade(), !c.oferta.empty()) << c.nome;
  }
}

TEST_F(UpdateServiceTeste, VersaoIgnoradaAindaVemMasSemNovidade) {
  publicar(Json::array({lancamento("0.4.0")}));
  UpdateService s = servico();
  s.ignorar(" 0.4.0 ");
  ResultadoVerificacao r = s.verificar();
  ASSERT_TRUE(r.disponivel);
  // Ignoring does not hide the release: it still comes in disponivel, and only tem_novidade turns
  // false. The spaces around the version given to ignorar do not matter.
  EXPECT_TRUE(r.ignorada);
  EXPECT_FALSE(r.tem_novidade());
  EXPECT_EQ(r.descricao(), "Versão 0.4.0 disponível para download.");
}

TEST_F(UpdateServiceTeste, UmSaltoSobreviveAVerificacaoDoOutroServico) {
  publicar(Json::array({lancamento("0.4.0")}));
  // Both services exist before dialogo changes anything, so inicio must pick the changes up from
  // the state file when it checks, and must not write its older values back over them.
  UpdateService inicio = servico();
  UpdateService dialogo = servico();
  dialogo.ignorar("0.4.0");
  dialogo.definir_canal(" BETA ");
  EXPECT_TRUE(inicio.verificar().ignorada);
  EXPECT_EQ(inicio.canal(), "beta");
  const Estado e = Estado::carregar();
  EXPECT_EQ(e.versao_ignorada, "0.4.0");
  EXPECT_EQ(e.canal, "beta");
  EXPECT_EQ(e.ultimo_contato, "2026-12-15T12:00:00");
  // A channel is trimmed and lowercased before it is compared, but the refusal quotes it as typed,
  // hence the two spaces before noturno.
  EXPECT_EQ(mensagem_de_recusa([&] { dialogo.definir_canal(" noturno"); }),
            "Canal desconhecido:  noturno. Use um de: estavel, beta.");
}

TEST_F(UpdateServiceTeste, PendenteDaVersaoInstaladaSaiDoDisco) {
  const fs::path p = pendente_gravado("0.3.0");
  UpdateService s = servico("0.3.0");
  // pendente is more than a question: when the recorded version is the installed one, it deletes
  // the file and clears both the path and the digest from the record.
  EXPECT_FALSE(s.pendente());
  EXPECT_FALSE(fs::exists(p));
  EXPECT_EQ(Estado::carregar().pacote_pendente, "");
  EXPECT_EQ(Estado::carregar().sha256_pendente, "");
}

TEST_F(UpdateServiceTeste, PendenteRetiradoDaListaSaiNaProximaVerificacao) {
  const fs::path p = pendente_gravado("0.4.0");
  // The list now holds only 0.4.1, so the waiting 0.4.0 counts as withdrawn. The check offers
  // 0.4.1 but reports no package, since that one has not been downloaded.
  publicar(Json::array({lancamento("0.4.1")}));
  CapturaDeLog log;
  ResultadoVerificacao r = servico().verificar();
  EXPECT_TRUE(log.contem("Pacote da versão 0.4.0 descartado: não consta mais no manifesto publicado."));
  EXPECT_FALSE(fs::exists(p));
  ASSERT_TRUE(r.disponivel);
  EXPECT_EQ(r.disponivel->versao, "0.4.1");
  EXPECT_FALSE(r.pacote);
}

TEST_F(UpdateServiceTeste, PendenteForaDaPastaNemApagadoNemExecutado) {
  // The two versions would take different paths inside the package folder: 0.4.0 would be offered
  // for installation and 0.3.0 deleted as already installed. Outside that folder neither may
  // happen.
  for (const std::string versao : {"0.4.0", "0.3.0"}) {
    const fs::path fora = pendente_gravado(versao, dados.raiz() / "meus documentos" / "importante.exe");
    // Passing true gets past the platform refusal, so the message below comes from the package's
    // location.
    UpdateService s = servico("0.3.0", true);
    EXPECT_FALSE(s.pendente()) << versao;
    EXPECT_EQ(Estado::carregar().pacote_pendente, "") << versao;
    // pendente has just cleared the record, so it is written again for aplicar to face it as well.
    pendente_gravado(versao, fora);
    EXPECT_EQ(mensagem_de_recusa<ErroInstalacao>([&] { s.aplicar(fora); }), NENHUMA);
    EXPECT_EQ(mensagem_de_recusa<ErroInstalacao>([&] { s.aplicar(); }), NENHUMA);
    EXPECT_EQ(teste::ler_arquivo(fora), "MZ antigo");
  }
  EXPECT_TRUE(iniciados.empty());
}

// Check, download, a new service sees the package, installing is refused here.
TEST_F(UpdateServiceTeste, CaminhoCompletoNoLinux) {
  // An old installer and a subfolder are put in place first: the download removes the old package
  // but leaves the directory alone.
  teste::gravar_arquivo(dados.pacotes() / "Ravelin-0.2.0-instalador.exe", "velho");
  fs::create_directories(dados.pacotes() / "guardado");
  publicar(Json::array({lancamento("0.4.0")}));
  UpdateService s = servico();
  ResultadoVerificacao r = s.verificar();
  ASSERT_TRUE(r.tem_novidade());
  EXPECT_FALSE(r.pacote);
  CapturaDeLog log;
  std::int64_t ultimo = 0;
  const fs::path p = s.baixar(*r.disponivel, [&](std::int64_t f, std::int64_t) { ultimo = f; });
  EXPECT_EQ(p, dados.pacotes() / "Ravelin-0.4.0.exe");
  EXPECT_EQ(teste::ler_arquivo(p), "MZ pacote 0.4.0");
  // The last progress report has to equal the size announced in the list.
  EXPECT_EQ(ultimo, r.disponivel->tamanho);
  EXPECT_FALSE(fs::exists(dados.pacotes() / "Ravelin-0.2.0-instalador.exe"));
  EXPECT_TRUE(fs::is_directory(dados.pacotes() / "guardado"));
  EXPECT_TRUE(log.contem("Pacote antigo removido: Ravelin-0.2.0-instalador.exe"));

  UpdateService depois = servico();
  EXPECT_EQ(depois.pendente(), (PacotePendente{"0.4.0", p}));
  EXPECT_EQ(depois.estado().sha256_pendente, r.disponivel->sha256);
  ResultadoVerificacao r2 = depois.verificar();
  EXPECT_EQ(r2.pacote, p);
  EXPECT_EQ(r2.descricao(), "Versão 0.4.0 baixada, pronta para instalar.");
  // The package is already stored, so this returns its path without a new transfer and the request
  // count stays at 1.
  EXPECT_EQ(depois.baixar(*r2.disponivel), p);
  EXPECT_EQ(pedidos_de("/pacotes/Ravelin-0.4.0.exe"), 1u);
  EXPECT_FALSE(depois.pode_instalar());
  EXPECT_EQ(depois.motivo_para_nao_instalar(), WINDOWS);
  EXPECT_EQ(mensagem_de_recusa<ErroInstalacao>([&] { depois.aplicar(); }), WINDOWS);
  EXPECT_TRUE(iniciados.empty());
  EXPECT_TRUE(fs::exists(p));
}

TEST_F(UpdateServiceTeste, DuasBaixasDaMesmaVersaoFazemUmPedido) {
  // The package stalls after its first bytes until the test lets it go.
  teste::Resposta lenta;
  lenta.parar_apos = 4;
  lenta.parada_s = 30;
  lenta.retomar = true;
  publicar(Json::array({lancamento("0.4.0", "", lenta)}));
  const std::string pacote = "/pacotes/Ravelin-0.4.0.exe";
  UpdateService a = servico();
  UpdateService b = servico();
  // Copied out, because the check's result is a temporary that is gone at the end of this line.
  const Lancamento l = *a.verificar().disponivel;
  fs::path pa, pb;
  std::string falha_de_a;
  // The refusal is caught inside the thread, since an exception leaving it would end the whole
  // program. An empty message means the download went through.
  std::thread t([&] { falha_de_a = mensagem_de_recusa<ErroDownload>([&] { pa = a.baixar(l); }); });
  // Once its request reached the server, a holds the turn; its transfer goes on only when b
  // is seen waiting for it.
  EXPECT_TRUE(esperar([&] { return pedidos_de(pacote) == 1; }));
  // The cancel callback doubles as the signal that b is waiting: it releases the stalled transfer
  // and answers false, so b goes on to receive the file that a fetched.
  pb = b.baixar(l, {}, [&] {
    servidor.soltar_paradas();
    return false;
  });
  // pa and falha_de_a are written by the thread, so they may be read only after the join.
  t.join();
  EXPECT_EQ(falha_de_a, "");
  EXPECT_EQ(pa, pb);
  EXPECT_EQ(pedidos_de(pacote), 1u);
  // One waiting for the other can give up.
  std::string falha_de_c;
  std::thread t2([&] {
    UpdateService c = servico();
    // Forgetting the package forces c to fetch it again, which is the second request awaited
    // below. While c is stalled holding the turn, b's wait is cancelled; c is released afterwards
    // and still finishes.
    c.esquecer_pacote();
    falha_de_c = mensagem_de_recusa<ErroDownload>([&] { c.baixar(l); });
  });
  EXPECT_TRUE(esperar([&] { return pedidos_de(pacote) == 2; }));
  EXPECT_EQ(mensagem_de_recusa<ErroDownload>([&] { b.baixar(l, {}, [] { return true; }); }), "Download cancelado.");
  servidor.soltar_paradas();
  t2.join();
  EXPECT_EQ(falha_de_c, "");
}

TEST_F(UpdateServiceTeste, AplicarSoOPacoteBaixadoComSeuResumo) {
  publicar(Json::array({lancamento("0.4.0")}));
  UpdateService s = servico("0.3.0", true);
  EXPECT_TRUE(s.pode_instalar());
  EXPECT_EQ(s.motivo_para_nao_instalar(), "");
  // The platform allows installing, but nothing has been downloaded yet.
  EXPECT_EQ(mensagem_de_recusa<ErroInstalacao>([&] { s.aplicar(); }), NENHUMA);
  const fs::path p = s.baixar(*s.verificar().disponivel);
  const fs::path outro = dados.raiz() / "outro.exe";
  teste::gravar_arquivo(outro, "MZ outro");
  // A pending package does not open the way for other files: the path given must be that of the
  // recorded one.
  EXPECT_EQ(mensagem_de_recusa<ErroInstalacao>([&] { s.aplicar(outro); }), NENHUMA);
  EXPECT_TRUE(iniciados.empty());
  // The "." makes the spelling differ while naming the same file. It is accepted, and the launch
  // receives the plain path.
  s.aplicar(dados.pacotes() / "." / "Ravelin-0.4.0.exe");
  ASSERT_EQ(iniciados.size(), 1u);
  EXPECT_EQ(iniciados[0].at(0), p.string());
  EXPECT_TRUE(s.pendente());  // the record stays for a refused elevation

  // The file swapped after the download is refused by its digest.
  teste::gravar_arquivo(p, "MZ pacote 0.4.X");
  // The replaced content has the same 15 bytes in length as the original, so size could not tell
  // them apart; the digest does.
  EXPECT_TRUE(mensagem_de_recusa<ErroInstalacao>([&] { s.aplicar(); }).starts_with("O instalador guardado não corresponde"));
  // A record without a digest is not enough to run anything.
  Estado e = Estado::carregar();
  e.sha256_pendente = "";
  e.salvar();
  // The service was built long before the digest was emptied, so aplicar has to go by the state
  // file as it stands now.
  EXPECT_EQ(mensagem_de_recusa<ErroInstalacao>([&] { s.aplicar(); }), NENHUMA);
  EXPECT_EQ(iniciados.size(), 1u);
}

TEST_F(UpdateServiceTeste, MotivoParaNaoInstalar) {
  // The platform is supported but the program was not installed from a package, which singles out
  // the second reason for refusing.
  AjustesDoServico ajustes{.suportado = [] { return true; }, .instalado_do_pacote = [] { return false; }};
  UpdateService s(UpdateClient(""), Estado{}, "0.3.0", ajustes);
  EXPECT_EQ(s.motivo_para_nao_instalar(),
            "O Ravelin está rodando a partir do código-fonte, e não de uma instalação. Atualize com 'git pull' ou "
            "instale o pacote publicado.");
  EXPECT_FALSE(s.pode_instalar());
  // With default settings the platform refusal comes back, so this expectation is tied to running
  // the tests outside Windows.
  EXPECT_EQ(UpdateService(UpdateClient("")).motivo_para_nao_instalar(), WINDOWS);
}

}  // namespace
}  // namespace ravelin
