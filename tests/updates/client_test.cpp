/*
 * Runs UpdateClient against a local HTTPS server, first for the signed release list and then for
 * the package download. Each test sets a route, makes a fresh client and compares the result, the
 * message, the log and the requests the server saw. A second server speaks plain HTTP and serves
 * good content, so that its empty request list proves the client never went there.
 * DownloadDoPacote adds an older file at the destination, which a failed download must leave
 * untouched.
 */
#include "updates/client.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "../core/recusa.h"
#include "apoio.h"
#include "core/log.h"
#include "servidor_teste.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::Json;
using teste::Resposta;

// Hashes with OpenSSL directly, so the expected value does not come from the project's own digest
// code.
std::string sha256_de(const std::string& dados) {
  unsigned char d[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(dados.data()), dados.size(), d);
  return hexadecimal({d, sizeof d});
}


class ClienteDeAtualizacao : public ::testing::Test {
 protected:
  // Makes a new client on each call, with the test publisher's key and the test authority's
  // certificate. The 2 s download timeout is separate from the timeout of the list query.
  UpdateClient cliente(double timeout = TIMEOUT_S, std::string ca = teste::certificados().ca) {
    return UpdateClient(servidor.url(std::string(CAMINHO_MANIFESTO)), timeout,
                        {.arquivo_ca = std::move(ca), .chave = teste::chave_do_fornecedor(), .timeout_download = 2});
  }
  // Setting the route again replaces the answer, which lets one test loop over several.
  void servir_lista(Resposta r) { servidor.rota(std::string(CAMINHO_MANIFESTO), std::move(r)); }

  teste::ServidorDeTeste servidor;
  // The false turns TLS off.
  teste::ServidorDeTeste simples{false};
};

// Fixes what the client reveals about itself: one request, with the product version in User-Agent,
// and no header outside the four named in the loop. A new header, even a harmless one, fails here
// until it is added to the list.
TEST_F(ClienteDeAtualizacao, PedeAListaInteiraSemNadaQueIdentifique) {
  servir_lista({200, teste::lista_assinada(Json::array({teste::lancamento_json("0.4.0")}))});
  Consulta c = cliente().consultar();
  ASSERT_TRUE(c.online) << c.mensagem;
  ASSERT_TRUE(c.manifesto);
  EXPECT_EQ(c.manifesto->lancamentos.at(0).versao, "0.4.0");
  EXPECT_EQ(c.mensagem, "");
  const auto pedidos = servidor.pedidos();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].linha, "GET /atualizacoes/atualizacoes.json HTTP/1.1");
  EXPECT_EQ(pedidos[0].cabecalho("User-Agent"), "Ravelin/0.3.0");
  EXPECT_EQ(pedidos[0].cabecalho("Accept"), "application/json");
  EXPECT_EQ(pedidos[0].cabecalho("Cache-Control"), "no-cache");
  for (const auto& [nome, valor] : pedidos[0].cabecalhos)
    EXPECT_TRUE(nome == "Host" || nome == "User-Agent" || nome == "Accept" || nome == "Cache-Control") << nome;
}

// Causes as different as a 404, silence, a foreign certificate and a redirect give the user one
// message; the detail goes to a single log line.
TEST_F(ClienteDeAtualizacao, FalhasDaRedeViramSemConexao) {
  struct Caso {
    const char* nome;
    Resposta resposta;
    double timeout = TIMEOUT_S;
    bool outro_ca = false;
  };
  // The list here is correctly signed, so if the client followed the redirect the query would
  // succeed and the test would notice.
  simples.rota("/x", {200, teste::lista_assinada(Json::array({teste::lancamento_json("0.4.0")}))});
  const std::string http = simples.url("/x");
  // In "parado" the server stays silent for 3 s while the client's timeout is 1 s. The 3 s bound
  // below therefore shows that the client gave up by itself.
  for (const Caso& c : std::vector<Caso>{
           {"404", {404, "nada"}},
           {"parado", {200, std::string(100, ' '), {}, std::nullopt, 0, 3.0}, 1.0},
           {"certificado_de_outro", {200, "{}"}, TIMEOUT_S, true},
           {"redirecionado_para_http", {302, "", {"Location: " + http}}},
       }) {
    servir_lista(c.resposta);
    CapturaDeLog log;
    const auto inicio = std::chrono::steady_clock::now();
    Consulta r = cliente(c.timeout, c.outro_ca ? teste::certificados().outro_ca : teste::certificados().ca).consultar();
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(3)) << c.nome;
    EXPECT_FALSE(r.online) << c.nome;
    EXPECT_EQ(r.mensagem, "Sem conexão com o servidor de atualizações.") << c.nome;
    ASSERT_EQ(log.mensagens().size(), 1u) << c.nome;
    EXPECT_TRUE(log.mensagens()[0].starts_with("Servidor de atualizações inacessível (")) << log.mensagens()[0];
  }
  EXPECT_TRUE(simples.pedidos().empty());
  // Nobody listening at all.
  UpdateClient morto("https://127.0.0.1:1/atualizacoes/atualizacoes.json", 1.0, {.chave = teste::chave_do_fornecedor()});
  EXPECT_EQ(morto.consultar().mensagem, "Sem conexão com o servidor de atualizações.");
}

// A server that trickles its answer would hold the check for as long as it likes: the
// query ends at its deadline, or within a second of a cancel, whichever comes first.
TEST_F(ClienteDeAtualizacao, ListaGotejadaTerminaNoPrazoOuAoCancelar) {
  const std::string lista = teste::lista_assinada(Json::array({teste::lancamento_json("0.4.0")}));
  Resposta gotejada{200, lista};
  gotejada.gota = 2;  // 40 bytes a second: many seconds for the list
  gotejada.intervalo_da_gota_s = 0.05;
  // 256 bytes every 0.05 s is about 5 KB a second, so slowness alone must not be taken for a
  // failure.
  Resposta depressa = gotejada;  // slow but whole within the deadline
  depressa.gota = 256;
  const Resposta calada{200, lista, {}, std::nullopt, 0, 10.0};  // the headers, then silence
  const std::string sem_resposta =
      "O servidor de atualizações não respondeu por completo em 1 s; tente de novo mais tarde.";
  // prazo_s limits the whole query, not one read: a server that sends 2 bytes every 0.05 s is
  // never idle long enough for an idle timeout.
  struct Caso {
    const char* nome;
    Resposta resposta;
    double prazo_s;
    int cancelar_apos_ms;  // -1: never; 0: before the request; else after the server has it
    std::string mensagem;
    std::string log = "";
  };
  for (const Caso& c : std::vector<Caso>{
           {"cancelada_gotejando", gotejada, 30, 300, "Consulta cancelada."},
           {"cancelada_calada", calada, 30, 300, "Consulta cancelada."},
           {"cancelada_antes", gotejada, 30, 0, "Consulta cancelada."},
           {"prazo_gotejando", gotejada, 1.0, -1, sem_resposta,
            "Servidor de atualizações inacessível (resposta incompleta após 1 s)."},
           {"prazo_calado", calada, 1.0, -1, sem_resposta,
            "Servidor de atualizações inacessível (resposta incompleta após 1 s)."},
           {"lenta_mas_inteira", depressa, 30, -1, ""},
       }) {
    SCOPED_TRACE(c.nome);
    servir_lista(c.resposta);
    // The server's request list grows over the cases, so each case counts from here.
    const std::size_t pedidos_antes = servidor.pedidos().size();
    // Built by hand because cliente() does not set prazo_consulta.
    UpdateClient cliente(servidor.url(std::string(CAMINHO_MANIFESTO)), TIMEOUT_S,
                         {.arquivo_ca = teste::certificados().ca,
                          .chave = teste::chave_do_fornecedor(),
                          .prazo_consulta = c.prazo_s});
    CapturaDeLog log;
    const auto inicio = std::chrono::steady_clock::now();
    // Filled in by the callback below and read after the query to measure how quickly the cancel
    // took effect.
    std::optional<std::chrono::steady_clock::time_point> cancelar_em;
    CanceladoDownload cancelado;
    if (c.cancelar_apos_ms == 0) cancelado = [] { return true; };
    if (c.cancelar_apos_ms > 0)
      cancelado = [&] {
        // The client polls this function. The clock starts when the server has recorded the
        // request, not when the query begins, so a slow handshake cannot turn the case into a
        // cancel before the request.
        const auto agora = std::chrono::steady_clock::now();
        if (!cancelar_em && servidor.pedidos().size() > pedidos_antes)
          cancelar_em = agora + std::chrono::milliseconds(c.cancelar_apos_ms);
        return cancelar_em && agora >= *cancelar_em;
      };
    Consulta r = cliente.consultar(cancelado);
    const auto fim = std::chrono::steady_clock::now();
    // An empty message is the mark of success here, so one field of the case covers both checks.
    EXPECT_EQ(r.online, c.mensagem.empty());
    EXPECT_EQ(r.mensagem, c.mensagem);
    if (c.cancelar_apos_ms > 0) {
      // If the callback never saw the request, cancelar_em is empty and reading it below would be
      // undefined.
      ASSERT_TRUE(cancelar_em);
      EXPECT_LT(fim - *cancelar_em, std::chrono::seconds(1));
    }
    // The lower bound of 950 ms shows that the client waited for its deadline and did not fail
    // early for another reason; the upper bound shows that the trickle did not extend it.
    if (c.prazo_s == 1.0) {
      EXPECT_GE(fim - inicio, std::chrono::milliseconds(950));
      EXPECT_LT(fim - inicio, std::chrono::seconds(2));
    }
    // A cancel that is already set must stop the query before anything is sent.
    EXPECT_EQ(servidor.pedidos().size() - pedidos_antes, c.cancelar_apos_ms == 0 ? 0u : 1u);
    // A cancel is the user's choice and leaves no log line, while a missed deadline leaves one.
    EXPECT_EQ(log.mensagens(), c.log.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.log});
  }
}

// Both answers arrive with status 200 over a good connection, so the signature check is what
// rejects them. The client must return no manifest, even though the second envelope holds a
// well-formed empty list signed with the right key but without the label.
TEST_F(ClienteDeAtualizacao, RespostaQueNaoEDoFornecedorEIgnorada) {
  const std::string boa = teste::lista_assinada(Json::array({teste::lancamento_json("0.4.0")}));
  // A valid list padded past the limit is cut there and no longer verifies.
  Json grande = Json::parse(boa);
  // ordered_json appends the new key at the end, so payload and signature stay intact in front of
  // it. The cut falls inside the 300 KB of filler and leaves broken JSON.
  grande["enchimento"] = std::string(300 * 1024, 'x');
  for (const std::string& corpo : {grande.dump(), teste::envelope_de(teste::payload_de(Json::array()), false)}) {
    servir_lista({200, corpo});
    Consulta r = cliente().consultar();
    EXPECT_FALSE(r.online);
    EXPECT_FALSE(r.manifesto);
    EXPECT_EQ(r.mensagem, "Resposta não autenticada; ignorada.");
  }
}

// An empty address means the feature is turned off, which has its own message and must not look
// like a network failure.
TEST_F(ClienteDeAtualizacao, SemEnderecoNadaEPedido) {
  UpdateClient c("");
  EXPECT_FALSE(c.habilitado());
  EXPECT_EQ(c.consultar().mensagem, "Atualização automática não configurada.");
  EXPECT_EQ(url_configurada(), "");  // this build has no address
  EXPECT_FALSE(habilitado());
  EXPECT_TRUE(servidor.pedidos().empty());
}

class DownloadDoPacote : public ClienteDeAtualizacao {
 protected:
  // The old file stands for an earlier download under the same name.
  void SetUp() override {
    fs::create_directories(destino.parent_path());
    std::ofstream(destino) << "versão antiga";
  }
  // Describes the package as served: its real digest and its 1000 bytes. Tests change one field to
  // get one kind of mismatch.
  Lancamento lancamento(const std::string& caminho = "/pacote.exe") {
    return {.versao = "0.4.0", .url = servidor.url(caminho), .sha256 = sha256_de(pacote), .tamanho = 1000};
  }
  // After a failure the old file must be whole and the .parcial file gone; a partial file left
  // behind could be mistaken for a download in progress.
  void sem_restos() {
    EXPECT_EQ(teste::ler_arquivo(destino), "versão antiga");
    EXPECT_FALSE(fs::exists(fs::path(destino.string() + ".parcial")));
  }

  teste::PastaTemporaria pasta;
  // Depends on pasta, so it must be declared after it: members are initialised in order of
  // declaration.
  fs::path destino = pasta / "pacotes" / "Ravelin-0.4.0.exe";
  std::string pacote = std::string(600, 'M') + std::string(400, 'Z');
};

// The redirect goes from the numeric address to localhost on the same server, so it counts as a
// change of host that stays on HTTPS and must be followed.
TEST_F(DownloadDoPacote, ConfereTamanhoEResumoAntesDoNomeFinal) {
  servidor.rota("/pacote.exe", {200, pacote});
  servidor.rota("/volta", {302, "", {"Location: " + servidor.url("/pacote.exe", "localhost")}});
  std::vector<std::pair<std::int64_t, std::int64_t>> progresso;
  CapturaDeLog log;
  const fs::path r = cliente().baixar(lancamento("/volta"), destino,
                                      [&](std::int64_t f, std::int64_t t) { progresso.emplace_back(f, t); });
  EXPECT_EQ(r, destino);
  EXPECT_EQ(teste::ler_arquivo(destino), pacote);
  EXPECT_FALSE(fs::exists(fs::path(destino.string() + ".parcial")));
  ASSERT_FALSE(progresso.empty());
  // The last report must be the full size, or a progress bar would stop short.
  EXPECT_EQ(progresso.back(), (std::pair<std::int64_t, std::int64_t>{1000, 1000}));
  EXPECT_TRUE(log.contem("Atualização 0.4.0 baixada e conferida em " + destino.string()));
  const auto pedidos = servidor.pedidos();
  ASSERT_EQ(pedidos.size(), 2u);
  // The text after the last colon of the server's address is its port. The Host header has to name
  // the redirect's target, not the first address.
  EXPECT_EQ(pedidos[1].cabecalho("Host"), "localhost:" + servidor.url("").substr(servidor.url("").rfind(':') + 1));
  EXPECT_EQ(pedidos[1].cabecalho("User-Agent"), "Ravelin/0.3.0");
}

TEST_F(DownloadDoPacote, CadaFalhaTemSuaMensagemENaoDeixaRestos) {
  simples.rota("/pacote.exe", {200, pacote});
  // prefixo compares just the start of the message, for failures whose ending carries further
  // detail.
  struct Caso {
    const char* nome;
    Resposta resposta;
    std::string mensagem;
    bool prefixo = false;
    int cancelar_apos_ms = -1;  // -1: never; 0: before the first block
    std::string sha = "";
  };
  // One fault for each case. "curto" states its true length of 500 while "cortado" promises 1000
  // and stops at 500; both must give the same message. "resumo_errado" has the right size, so only
  // the digest can reject it. "laco" redirects to itself and must end with an error, not run on.
  const std::vector<Caso> casos = {
      {"um_byte_a_mais", {200, pacote + "!"},
       "O pacote é maior que o tamanho declarado no manifesto assinado; download abortado."},
      {"curto", {200, pacote.substr(0, 500)}, "Download incompleto: 500 de 1000 bytes. Tente novamente."},
      {"cortado", {200, pacote.substr(0, 500), {}, 1000}, "Download incompleto: 500 de 1000 bytes. Tente novamente."},
      {"resumo_errado", {200, pacote},
       "O arquivo baixado não corresponde ao publicado pelo fornecedor e foi descartado. Isso acontece com download "
       "corrompido — ou com alguém interferindo na conexão.",
       false, -1, std::string(64, 'b')},
      {"404", {404, "nada"}, "Falha ao baixar a atualização: ", true},
      {"para_http", {302, "", {"Location: " + simples.url("/pacote.exe")}},
       "O download foi redirecionado para um endereço não HTTPS."},
      {"laco", {302, "", {"Location: /pacote.exe"}}, "Falha ao baixar a atualização: ", true},
      {"cancelado_antes", {200, pacote}, "Download cancelado.", false, 0},
      // The first bytes arrive, then the server says nothing and the user gives up.
      {"cancelado_parado", {200, pacote, {}, std::nullopt, 10, 5.0}, "Download cancelado.", false, 300},
  };
  for (const Caso& c : casos) {
    servidor.rota("/pacote.exe", c.resposta);
    Lancamento l = lancamento();
    if (!c.sha.empty()) l.sha256 = c.sha;
    CapturaDeLog log;
    std::string mensagem;
    const auto antes = std::chrono::steady_clock::now();
    CanceladoDownload cancelado;
    // Turns true once the given time has passed; with 0 it is true from the first call. An empty
    // function, left for -1, means that the download cannot be cancelled.
    if (c.cancelar_apos_ms >= 0)
      cancelado = [&] { return std::chrono::steady_clock::now() - antes >= std::chrono::milliseconds(c.cancelar_apos_ms); };
    try {
      cliente().baixar(l, destino, {}, cancelado);
    } catch (const ErroDownload& e) {
      mensagem = e.what();
    }
    // "cancelado_parado" would be silent for 5 s, so this bound shows that a cancel is noticed
    // while no data arrives.
    EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::seconds(2)) << c.nome;
    if (c.prefixo)
      EXPECT_TRUE(mensagem.starts_with(c.mensagem)) << c.nome << ": " << mensagem;
    else
      EXPECT_EQ(mensagem, c.mensagem) << c.nome;
    // Only the digest mismatch is expected to name the version and the reason in the log.
    if (!c.sha.empty()) {
      EXPECT_TRUE(log.contem("Pacote da versão 0.4.0 descartado: sha256 diferente do manifesto assinado."));
    }
    sem_restos();
  }
  // A plain HTTP address in the release itself is refused with the same text as a redirect to one,
  // and before any request.
  Lancamento direto = lancamento();
  direto.url = simples.url("/pacote.exe");
  EXPECT_EQ(mensagem_de_recusa<ErroDownload>([&] { cliente().baixar(direto, destino); }),
            "O download foi redirecionado para um endereço não HTTPS.");
  sem_restos();
  EXPECT_TRUE(simples.pedidos().empty());
}

}  // namespace
}  // namespace ravelin
