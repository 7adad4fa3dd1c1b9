#pragma once
// A small HTTP(S) server on 127.0.0.1 for the update tests: fixed routes, every request
// recorded, and responses that stall, lie about their length or stop half-way. Its
// certificate (for 127.0.0.1 and localhost) is made once per run by the openssl tool.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../core/programa_externo.h"
#include "../security/pasta_temporaria.h"

namespace ravelin::teste {

struct Certificados {
  std::string ca;        // the server's own certificate, trusted by the client under test
  std::string chave;
  std::string outro_ca;  // a certificate of nobody involved
};

inline const Certificados& certificados() {
  static PastaTemporaria pasta;
  static const Certificados c = [] {
    auto gerar = [](const std::string& nome) {
      const std::string base = (pasta / nome).string();
      auto r = rodar_programa({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                               "-nodes", "-keyout", base + ".chave", "-out", base + ".pem", "-days", "2", "-subj",
                               "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"},
                              pasta / (nome + ".saida"));
      if (r.status != 0) throw std::runtime_error("openssl req: " + r.texto);
      return base;
    };
    const std::string servidor = gerar("servidor");
    const std::string outro = gerar("outro");
    return Certificados{servidor + ".pem", servidor + ".chave", outro + ".pem"};
  }();
  return c;
}

struct Resposta {
  int status = 200;
  std::string corpo{};
  std::vector<std::string> cabecalhos{};            // extra header lines
  std::optional<std::size_t> tamanho_declarado{};  // Content-Length, when not the body's
  std::size_t parar_apos = std::string::npos;      // body bytes sent before a stall
  double parada_s = 0;                             // then silent that long, or until soltar_paradas()
  bool retomar = false;                            // then the rest of the body; else closed
  std::size_t gota = 0;                            // > 0: the body trickles, this many bytes
  double intervalo_da_gota_s = 0.1;                // at a time, one drop per interval
};

struct PedidoRecebido {
  std::string linha;  // "GET /x HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> cabecalhos;
  std::string cabecalho(const std::string& nome) const {
    for (const auto& [k, v] : cabecalhos)
      if (k == nome) return v;
    return "";
  }
};

class ServidorDeTeste {
 public:
  explicit ServidorDeTeste(bool tls = true) : tls_(tls) {
    // A client that gives up leaves a dropped connection: writing to it must fail, not kill.
    std::signal(SIGPIPE, SIG_IGN);
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    if (tls_) {
      ctx_ = SSL_CTX_new(TLS_server_method());
      const auto& c = certificados();
      if (SSL_CTX_use_certificate_file(ctx_, c.ca.c_str(), SSL_FILETYPE_PEM) != 1 ||
          SSL_CTX_use_PrivateKey_file(ctx_, c.chave.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("certificado do servidor de teste");
    }
    escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(escuta_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(escuta_, 16) != 0 ||
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      throw std::runtime_error("servidor de teste sem porta");
    porta_ = ntohs(a.sin_port);
    aceitador_ = std::thread([this] { aceitar(); });
  }

  ~ServidorDeTeste() {
    {
      std::lock_guard trava(mutex_);
      parar_ = true;
    }
    acordar_.notify_all();
    aceitador_.join();
    for (auto& t : conexoes_) t.join();
    ::close(escuta_);
    if (ctx_) SSL_CTX_free(ctx_);
  }

  void rota(const std::string& caminho, Resposta r) {
    std::lock_guard trava(mutex_);
    rotas_[caminho] = std::move(r);
  }

  std::string url(const std::string& caminho, const std::string& host = "127.0.0.1") const {
    return std::string(tls_ ? "https://" : "http://") + host + ":" + std::to_string(porta_) + caminho;
  }

  std::vector<PedidoRecebido> pedidos() const {
    std::lock_guard trava(mutex_);
    return pedidos_;
  }

  // Responses whose connection has ended, and those of them whose body went out whole: a
  // client that gave up halfway leaves one ended that is not whole, on any machine.
  std::size_t respostas_encerradas() const {
    std::lock_guard trava(mutex_);
    return encerradas_;
  }
  std::size_t respostas_inteiras() const {
    std::lock_guard trava(mutex_);
    return inteiras_;
  }

  // Ends the stall of every request received so far, at once or as soon as it begins: a test
  // that saw the request holds the transfer exactly as long as it needs, not for a guessed time.
  void soltar_paradas() {
    {
      std::lock_guard trava(mutex_);
      soltos_ = pedidos_.size();
    }
    acordar_.notify_all();
  }

 private:
  void aceitar() {
    for (;;) {
      {
        std::lock_guard trava(mutex_);
        if (parar_) return;
      }
      pollfd p{escuta_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      timeval limite{5, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
      conexoes_.emplace_back([this, fd] { atender(fd); });
    }
  }

  // Plain or TLS reads and writes over one connection.
  struct Canal {
    int fd;
    SSL* ssl = nullptr;
    int ler(char* b, int n) { return ssl ? SSL_read(ssl, b, n) : static_cast<int>(::read(fd, b, n)); }
    bool escrever(const std::string& s) {
      std::size_t feito = 0;
      while (feito < s.size()) {
        const int k = ssl ? SSL_write(ssl, s.data() + feito, static_cast<int>(s.size() - feito))
                          : static_cast<int>(::send(fd, s.data() + feito, s.size() - feito, MSG_NOSIGNAL));
        if (k <= 0) return false;
        feito += static_cast<std::size_t>(k);
      }
      return true;
    }
  };

  void atender(int fd) {
    Canal canal{fd};
    if (tls_) {
      canal.ssl = SSL_new(ctx_);
      SSL_set_fd(canal.ssl, fd);
      if (SSL_accept(canal.ssl) != 1) return fechar(canal);
    }
    std::string pedido;
    char b[4096];
    while (pedido.find("\r\n\r\n") == std::string::npos) {
      const int k = canal.ler(b, sizeof b);
      if (k <= 0) return fechar(canal);
      pedido.append(b, static_cast<std::size_t>(k));
    }
    PedidoRecebido r;
    std::size_t fim = pedido.find("\r\n");
    r.linha = pedido.substr(0, fim);
    for (std::size_t i = fim + 2; i < pedido.find("\r\n\r\n");) {
      std::size_t f = pedido.find("\r\n", i);
      std::string l = pedido.substr(i, f - i);
      if (auto dp = l.find(':'); dp != std::string::npos)
        r.cabecalhos.emplace_back(l.substr(0, dp), l.substr(l.find_first_not_of(' ', dp + 1)));
      i = f + 2;
    }
    const std::string alvo = r.linha.substr(4, r.linha.rfind(' ') - 4);
    Resposta resposta{404, "nada aqui"};
    std::size_t ordem = 0;
    {
      std::lock_guard trava(mutex_);
      ordem = pedidos_.size();
      pedidos_.push_back(r);
      if (auto it = rotas_.find(alvo); it != rotas_.end()) resposta = it->second;
    }
    std::string cabecalho = "HTTP/1.1 " + std::to_string(resposta.status) + " X\r\nContent-Length: " +
                            std::to_string(resposta.tamanho_declarado.value_or(resposta.corpo.size())) +
                            "\r\nConnection: close\r\n";
    for (const auto& h : resposta.cabecalhos) cabecalho += h + "\r\n";
    cabecalho += "\r\n";
    const bool inteira = resposta.gota > 0 ? gotejar(canal, cabecalho, resposta) : enviar(canal, cabecalho, resposta, ordem);
    fechar(canal);
    std::lock_guard trava(mutex_);
    ++encerradas_;
    if (inteira) ++inteiras_;
  }

  // The body at once, or its first part, the stall and then the rest; true when all of it went out.
  bool enviar(Canal& canal, const std::string& cabecalho, const Resposta& resposta, std::size_t ordem) {
    const std::size_t antes = std::min(resposta.parar_apos, resposta.corpo.size());
    bool vivo = canal.escrever(cabecalho + resposta.corpo.substr(0, antes));
    if (vivo && resposta.parada_s > 0) {
      std::unique_lock trava(mutex_);
      acordar_.wait_for(trava, std::chrono::duration<double>(resposta.parada_s),
                        [&] { return parar_ || ordem < soltos_; });
    }
    if (antes == resposta.corpo.size()) return vivo;
    return vivo && resposta.retomar && canal.escrever(resposta.corpo.substr(antes));
  }

  // Drop after drop until the body is out, the client goes away or the server stops; true
  // when the body went out whole.
  bool gotejar(Canal& canal, const std::string& cabecalho, const Resposta& resposta) {
    bool vivo = canal.escrever(cabecalho);
    std::size_t feito = 0;
    for (; vivo && feito < resposta.corpo.size(); feito += resposta.gota) {
      {
        std::unique_lock trava(mutex_);
        if (acordar_.wait_for(trava, std::chrono::duration<double>(resposta.intervalo_da_gota_s),
                              [this] { return parar_; }))
          return false;
      }
      vivo = canal.escrever(resposta.corpo.substr(feito, resposta.gota));
    }
    return vivo;
  }

  void fechar(Canal& canal) {
    if (canal.ssl) {
      SSL_shutdown(canal.ssl);
      SSL_free(canal.ssl);
    }
    ::close(canal.fd);
  }

  bool tls_;
  SSL_CTX* ctx_ = nullptr;
  int escuta_ = -1;
  int porta_ = 0;
  std::thread aceitador_;
  std::vector<std::thread> conexoes_;  // touched by the accepting thread only, then joined
  mutable std::mutex mutex_;
  std::condition_variable acordar_;
  bool parar_ = false;
  std::map<std::string, Resposta> rotas_;
  std::vector<PedidoRecebido> pedidos_;
  std::size_t soltos_ = 0;  // requests received before this count stall no more
  std::size_t encerradas_ = 0;
  std::size_t inteiras_ = 0;
};

}  // namespace ravelin::teste
