#pragma once
// A release whose package the test server offers under /pacotes/, with the package's digest and size.
#include <string>

#include "apoio.h"
#include "servidor_teste.h"
#include "updates/signing.h"

namespace ravelin::teste {

// The body is "MZ pacote {versao}" unless given; a response with a body of its own serves
// that instead, under the digest of the expected one.
inline Json lancamento_servido(ServidorDeTeste& servidor, const std::string& versao, const std::string& minima = "",
                               Resposta resposta = {}, std::string corpo = "") {
  if (corpo.empty()) corpo = "MZ pacote " + versao;
  if (resposta.corpo.empty()) resposta.corpo = corpo;
  servidor.rota("/pacotes/Ravelin-" + versao + ".exe", resposta);
  ResumoSha256 r;
  r.atualizar(corpo.data(), corpo.size());
  Json l = lancamento_json(versao, "estavel", minima);
  l["url"] = servidor.url("/pacotes/Ravelin-" + versao + ".exe");
  l["sha256"] = r.hexadecimal();
  l["tamanho"] = corpo.size();
  return l;
}

}  // namespace ravelin::teste
