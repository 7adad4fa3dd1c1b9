#include "updates/client.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>

#include "core/erro_do_sistema.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/pacote.h"
#include "core/texto.h"
#include "updates/embutido.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

const Logger& log_atualizacao() { return obter_logger("ravelin.atualizacao"); }

bool e_https(std::string_view url) { return url.size() >= 8 && minusculas(url.substr(0, 8)) == "https://"; }

void iniciar_curl() {
  static std::once_flag uma_vez;
  std::call_once(uma_vez, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct LiberaCurl {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct LiberaLista {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct LiberaMulti {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// How often a running request asks whether it was cancelled, also while the server says
// nothing (curl's own progress call then comes only once a second).
constexpr int PASSO_DE_ESPERA_MS = 100;

// A request failure, with the text to report.
struct Falha {
  std::string texto;
  bool nao_https = false;
  CURLcode codigo = CURLE_OK;
  bool prazo_esgotado = false;
};

using Relogio = std::chrono::steady_clock;

// What the write callback does with each block of a response body.
using Receptor = std::function<bool(const char* dados, std::size_t n)>;

struct Transferencia {
  CURL* curl = nullptr;
  Receptor receber;
  CanceladoDownload cancelado;
  std::string texto_cancelado = "Download cancelado.";
  std::optional<std::string> abortado;  // the message of a callback's abort
  bool cortado = false;                 // the receiver stopped on purpose, the transfer counts as done
};

long codigo_http(CURL* c) {
  long codigo = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &codigo);
  return codigo;
}

std::size_t ao_receber(char* dados, std::size_t, std::size_t n, void* usuario) {
  auto* t = static_cast<Transferencia*>(usuario);
  const long codigo = codigo_http(t->curl);
  if (codigo >= 300 && codigo < 400) return n;  // the body of a redirect is nobody's business
  if (t->cancelado && t->cancelado()) {
    t->abortado = t->texto_cancelado;
    return CURL_WRITEFUNC_ERROR;
  }
  try {
    if (!t->receber(dados, n)) {
      t->cortado = true;
      return CURL_WRITEFUNC_ERROR;
    }
  } catch (const ErroDownload& e) {
    t->abortado = e.what();
    return CURL_WRITEFUNC_ERROR;
  }
  return n;
}

// curl_easy_perform, polled: a cancel ends the request within one step even when the
// server is silent.
CURLcode realizar(CURL* c, Transferencia& t) {
  std::unique_ptr<CURLM, LiberaMulti> multi(curl_multi_init());
  if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK) return CURLE_FAILED_INIT;
  CURLcode resultado = CURLE_OK;
  for (int rodando = 1;;) {
    if (curl_multi_perform(multi.get(), &rodando) != CURLM_OK) {
      resultado = CURLE_FAILED_INIT;
      break;
    }
    if (!rodando) {
      int restantes = 0;
      while (CURLMsg* m = curl_multi_info_read(multi.get(), &restantes))
        if (m->msg == CURLMSG_DONE) resultado = m->data.result;
      break;
    }
    if (t.cancelado && t.cancelado()) {
      t.abortado = t.texto_cancelado;
      resultado = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    if (curl_multi_poll(multi.get(), nullptr, 0, PASSO_DE_ESPERA_MS, nullptr) != CURLM_OK) {
      resultado = CURLE_FAILED_INIT;
      break;
    }
  }
  curl_multi_remove_handle(multi.get(), c);
  return resultado;
}

struct Pedido {
  std::string url;
  std::vector<std::string> cabecalhos;
  double timeout = TIMEOUT_S;
  std::string arquivo_ca;
  std::optional<Relogio::time_point> prazo{};  // the whole request, every hop included
};

// One GET, its redirects followed by hand so that every hop is checked before it is taken:
// an address that is not HTTPS is refused before anything is sent to it, and so is an
// eleventh hop. Returns the failure, if any.
std::optional<Falha> obter(const Pedido& pedido, Transferencia& t) {
  iniciar_curl();
  std::unique_ptr<CURL, LiberaCurl> curl(curl_easy_init());
  if (!curl) return Falha{"não foi possível iniciar o cliente HTTPS"};
  CURL* c = curl.get();
  t.curl = c;
  std::unique_ptr<curl_slist, LiberaLista> lista;
  for (const auto& h : pedido.cabecalhos) lista.reset(curl_slist_append(lista.release(), h.c_str()));
  // Beyond these, curl sends only Host and, unless a header replaces it, "Accept: */*".
  const std::string agente = "Ravelin/" + std::string(version);
  char erro[CURL_ERROR_SIZE] = {};
  const long segundos = std::max(1L, static_cast<long>(std::ceil(pedido.timeout)));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // A cancelled request whose name lookup still hangs leaves that lookup to end on its own
  // thread instead of waiting for it: closing the program must not wait on a DNS server.
  curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!pedido.arquivo_ca.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, pedido.arquivo_ca.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, agente.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista.get());
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(pedido.timeout * 1000));
  // A read that stalls for the time-out ends the transfer; a slow but moving one does not.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, segundos);
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, static_cast<long>(BLOCO));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, ao_receber);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);

  std::string url = pedido.url;
  for (int saltos = 0;; ++saltos) {
    if (!e_https(url)) return Falha{"endereço não HTTPS: " + url, true};
    if (pedido.prazo) {
      const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(*pedido.prazo - Relogio::now());
      if (resta.count() <= 0) return Falha{"prazo esgotado", false, CURLE_OPERATION_TIMEDOUT, true};
      curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(resta.count()));
    }
    erro[0] = '\0';
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    const CURLcode r = realizar(c, t);
    if (t.abortado) return Falha{*t.abortado};
    if (t.cortado) return std::nullopt;
    // curl's timer starts after ours, so the deadline has passed when it fires; the margin
    // tells it from a stalled read that happened to end just before.
    if (r == CURLE_OPERATION_TIMEDOUT && pedido.prazo &&
        Relogio::now() + std::chrono::milliseconds(100) >= *pedido.prazo)
      return Falha{"prazo esgotado", false, r, true};
    if (r != CURLE_OK) return Falha{erro[0] ? std::string(erro) : std::string(curl_easy_strerror(r)), false, r};
    const long codigo = codigo_http(c);
    if (codigo < 300 || codigo >= 400) return std::nullopt;
    char* destino = nullptr;
    curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &destino);
    if (!destino) return Falha{"redirecionamento " + std::to_string(codigo) + " sem destino"};
    if (saltos + 1 > MAXIMO_REDIRECIONAMENTOS) return Falha{curl_easy_strerror(CURLE_TOO_MANY_REDIRECTS)};
    url = destino;
  }
}

// The partial file: created fresh for the owner alone, never through a link left there.
class ArquivoParcial {
 public:
  explicit ArquivoParcial(fs::path caminho) : caminho_(std::move(caminho)) {}
  ~ArquivoParcial() {
    fechar();
    if (!entregue_) ::unlink(caminho_.c_str());
  }
  void gravar(const char* dados, std::size_t n) {
    if (fd_ < 0) abrir();
    while (n > 0) {
      ssize_t k = ::write(fd_, dados, n);
      if (k < 0) {
        if (errno == EINTR) continue;
        falhar("gravar");
      }
      dados += k;
      n -= static_cast<std::size_t>(k);
    }
  }
  void concluir() {
    if (fd_ < 0) abrir();
    if (::fsync(fd_) != 0) falhar("sincronizar");
    fechar();
  }
  void entregar() { entregue_ = true; }
  const fs::path& caminho() const { return caminho_; }

 private:
  void abrir() {
    if (::unlink(caminho_.c_str()) != 0 && errno != ENOENT) falhar("remover");
    fd_ = ::open(caminho_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) falhar("criar");
  }
  void fechar() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  [[noreturn]] void falhar(const char* passo) {
    throw ErroDownload("Falha ao baixar a atualização: " + std::string(passo) + " " + caminho_.string() + ": " +
                       texto_do_erro(std::error_code(errno, std::generic_category())));
  }
  fs::path caminho_;
  int fd_ = -1;
  bool entregue_ = false;
};

}  // namespace

std::string url_configurada() {
  const std::string url(aparar(embutido::url_atualizacao()));
  if (url.empty()) return url;
  if (!e_https(url)) {
    log_atualizacao().warning("Endereço de atualização ignorado por não ser HTTPS: " + url);
    return "";
  }
  return url;
}

bool habilitado() { return !url_configurada().empty(); }

UpdateClient::UpdateClient(std::optional<std::string> url, double timeout, AjustesDoCliente ajustes)
    : url_(url ? std::move(*url) : url_configurada()), timeout_(timeout), ajustes_(std::move(ajustes)) {}

Consulta UpdateClient::consultar(const CanceladoDownload& cancelado) const {
  if (!habilitado()) return {false, std::nullopt, "Atualização automática não configurada."};
  const std::string cancelada = "Consulta cancelada.";
  if (cancelado && cancelado()) return {false, std::nullopt, cancelada};
  std::string corpo;
  Transferencia t;
  t.cancelado = cancelado;
  t.texto_cancelado = cancelada;
  t.receber = [&](const char* dados, std::size_t n) {
    const std::size_t cabe = std::min(n, LIMITE_MANIFESTO - corpo.size());
    corpo.append(dados, cabe);
    return corpo.size() < LIMITE_MANIFESTO;  // a longer body is cut here
  };
  Pedido pedido{url_, {"Accept: application/json", "Cache-Control: no-cache"}, timeout_, ajustes_.arquivo_ca,
                Relogio::now() + std::chrono::duration_cast<Relogio::duration>(
                                     std::chrono::duration<double>(ajustes_.prazo_consulta))};
  if (auto falha = obter(pedido, t)) {
    if (t.abortado) return {false, std::nullopt, *t.abortado};
    const std::string segundos = texto_curto(ajustes_.prazo_consulta);
    if (falha->prazo_esgotado) {
      log_atualizacao().info("Servidor de atualizações inacessível (resposta incompleta após " + segundos + " s).");
      return {false, std::nullopt,
              "O servidor de atualizações não respondeu por completo em " + segundos + " s; tente de novo mais tarde."};
    }
    log_atualizacao().info("Servidor de atualizações inacessível (" + falha->texto + ").");
    return {false, std::nullopt, "Sem conexão com o servidor de atualizações."};
  }
  auto manifesto = ler_manifesto(corpo, ajustes_.chave);
  if (!manifesto) return {false, std::nullopt, "Resposta não autenticada; ignorada."};
  return {true, std::move(manifesto), ""};
}

fs::path UpdateClient::baixar(const Lancamento& lancamento, const fs::path& destino, const ProgressoDownload& progresso,
                              const CanceladoDownload& cancelado) const {
  std::error_code ec;
  const fs::path pasta = destino.parent_path().empty() ? fs::path(".") : destino.parent_path();
  fs::create_directories(pasta, ec);
  if (ec) throw ErroDownload("Falha ao baixar a atualização: " + texto_do_erro(ec));
  ArquivoParcial parcial(pasta / (destino.filename().string() + std::string(SUFIXO_PARCIAL)));

  ResumoSha256 resumo;
  std::int64_t feitos = 0;
  const std::int64_t total = lancamento.tamanho;

  Transferencia t;
  t.cancelado = cancelado;
  t.receber = [&](const char* dados, std::size_t n) {
    feitos += static_cast<std::int64_t>(n);
    if (feitos > total)
      throw ErroDownload("O pacote é maior que o tamanho declarado no manifesto assinado; download abortado.");
    resumo.atualizar(dados, n);
    parcial.gravar(dados, n);
    if (progresso) progresso(feitos, total);
    return true;
  };
  Pedido pedido{lancamento.url, {}, ajustes_.timeout_download, ajustes_.arquivo_ca};
  if (cancelado && cancelado()) throw ErroDownload("Download cancelado.");
  if (auto falha = obter(pedido, t)) {
    if (falha->nao_https) throw ErroDownload("O download foi redirecionado para um endereço não HTTPS.");
    if (t.abortado) throw ErroDownload(falha->texto);
    // curl's "transferred a partial file": the server promised more than it sent.
    if (falha->codigo == CURLE_PARTIAL_FILE)
      throw ErroDownload("Download incompleto: " + std::to_string(feitos) + " de " + std::to_string(total) +
                         " bytes. Tente novamente.");
    throw ErroDownload("Falha ao baixar a atualização: " + falha->texto);
  }
  parcial.concluir();
  if (feitos != total)
    throw ErroDownload("Download incompleto: " + std::to_string(feitos) + " de " + std::to_string(total) +
                       " bytes. Tente novamente.");

  if (!iguais_em_tempo_constante(resumo.hexadecimal(), lancamento.sha256)) {
    log_atualizacao().warning("Pacote da versão " + lancamento.versao +
                              " descartado: sha256 diferente do manifesto assinado.");
    throw ErroDownload(
        "O arquivo baixado não corresponde ao publicado pelo fornecedor e foi descartado. Isso acontece com download "
        "corrompido — ou com alguém interferindo na conexão.");
  }
  if (std::rename(parcial.caminho().c_str(), destino.c_str()) != 0)
    throw ErroDownload("Não foi possível gravar " + destino.filename().string() + ": " +
                       texto_do_erro(std::error_code(errno, std::generic_category())));
  parcial.entregar();
  log_atualizacao().info("Atualização " + lancamento.versao + " baixada e conferida em " + destino.string());
  return destino;
}

}  // namespace ravelin
