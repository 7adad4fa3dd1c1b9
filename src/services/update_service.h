#pragma once
// The only door of the update feature: the start-up check and the updates dialog talk to
// this and never to the modules below. Checking is cheap and automatic, downloading may be,
// installing always takes a click; nothing ever goes backwards.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/pacote.h"
#include "updates/client.h"
#include "updates/installer.h"
#include "updates/manifest.h"
#include "updates/state.h"

namespace ravelin {

struct ResultadoVerificacao {
  bool online = false;
  std::optional<Lancamento> disponivel{};
  std::string mensagem{};
  std::optional<std::filesystem::path> pacote{};
  bool ignorada = false;

  bool tem_novidade() const { return disponivel.has_value() && !ignorada; }
  bool pronta_para_instalar() const { return pacote.has_value(); }
  std::string descricao() const;
};

struct PacotePendente {
  std::string versao;
  std::filesystem::path caminho;
  bool operator==(const PacotePendente&) const = default;
};

// What tests replace: where the state lives, the clock, the platform's answers and the
// installer's starter and signature query.
struct AjustesDoServico {
  std::optional<std::filesystem::path> caminho_estado{};  // none: the default file
  RelogioLocal relogio = agora_local;
  std::function<bool()> suportado = ravelin::suportado;
  std::function<bool()> instalado_do_pacote = ravelin::instalado_do_pacote;
  AjustesDoInstalador instalador{};
};

class UpdateService {
 public:
  // A client from the build setting and the state of the file unless given.
  explicit UpdateService(std::optional<UpdateClient> client = std::nullopt, std::optional<Estado> estado = std::nullopt,
                         std::string versao_instalada = std::string(version), AjustesDoServico ajustes = {});

  bool habilitado() const { return client_.habilitado(); }
  std::string canal();
  bool deve_verificar(double intervalo_h = INTERVALO_PADRAO_H);
  std::optional<PacotePendente> pendente();
  // Never raises for network or trust failures; `cancelado` reaches the query, which ends
  // soon after it answers true.
  ResultadoVerificacao verificar(bool forcar = true, const CanceladoDownload& cancelado = {});
  // Raises ErroDownload.
  std::filesystem::path baixar(const Lancamento& lancamento, const ProgressoDownload& progresso = {},
                               const CanceladoDownload& cancelado = {});
  bool pode_instalar() const;
  std::string motivo_para_nao_instalar() const;
  // Starts the installer of the pending package; raises ErroInstalacao. The caller closes the
  // application right after it returns.
  void aplicar(const std::optional<std::filesystem::path>& pacote = std::nullopt);
  void ignorar(std::string_view versao);
  void definir_automatico(std::optional<bool> verificar = std::nullopt, std::optional<bool> baixar = std::nullopt);
  // ValidationError for a channel that is not one of CANAIS.
  void definir_canal(std::string_view canal);
  void esquecer_pacote();

  // The state as this service last read it.
  const Estado& estado() const { return estado_; }
  const std::string& versao_instalada() const { return versao_instalada_; }

 private:
  void recarregar();
  void salvar();
  template <class F>
  void mudar(F&& mudanca);
  void esquecer_sem_travar();
  std::optional<std::filesystem::path> caminho_do_pendente();

  UpdateClient client_;
  Estado estado_;
  std::string versao_instalada_;
  AjustesDoServico ajustes_;
};

}  // namespace ravelin
