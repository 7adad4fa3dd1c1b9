/*
 * Runs the update cycle: query the published manifest, choose a release, download it and start its
 * installation. The state file is the shared truth between services, so the methods that need
 * current values take the state lock and reload before using them. verificar records the manifest
 * and drops a pending package that is no longer listed, baixar records the new package with its
 * digest, and aplicar accepts only that recorded package. Network calls run outside the state
 * lock; downloads have a lock of their own.
 */
#include "services/update_service.h"

#include <chrono>
#include <mutex>

#include "core/exceptions.h"
#include "core/log.h"
#include "core/texto.h"
#include "updates/versioning.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

const Logger& log_atualizacao() { return obter_logger("ravelin.atualizacao"); }

// Two services may be alive at once (the start-up check and the dialog) over one state file:
// every change re-reads the file under this lock, applies itself and writes back, so the
// later write never undoes the other's change.
std::recursive_mutex& trava_do_estado() {
  // It has to be recursive: verificar, on rejecting an old manifest, calls caminho_do_pendente
  // while holding the lock, and that reaches pendente, which locks again. A plain mutex would not
  // allow this.
  static std::recursive_mutex m;
  return m;
}

// One download at a time, so that a second download of a release finds the first's package.
std::timed_mutex& trava_do_download() {
  // Timed so that a waiting download can wake up regularly and ask whether it was cancelled.
  static std::timed_mutex m;
  return m;
}

// Relative paths, links and dot segments are resolved first, so two spellings of one file compare
// equal. An error left by the resolution gives false, which makes aplicar refuse the package.
bool mesmo_arquivo(const fs::path& a, const fs::path& b) {
  std::error_code ea, eb;
  const fs::path ca = fs::weakly_canonical(fs::absolute(a, ea), ea);
  const fs::path cb = fs::weakly_canonical(fs::absolute(b, eb), eb);
  return !ea && !eb && ca == cb;
}

}  // namespace

// An available release takes precedence over mensagem, which is used only when there is none.
std::string ResultadoVerificacao::descricao() const {
  if (!disponivel) return mensagem.empty() ? "O Ravelin " + std::string(version) + " está atualizado." : mensagem;
  if (pacote) return "Versão " + disponivel->versao + " baixada, pronta para instalar.";
  return "Versão " + disponivel->versao + " disponível para download.";
}

// The state is loaded from the parameter ajustes before that is moved away. Members are
// initialised in declaration order, so estado_ has to stay declared before ajustes_.
UpdateService::UpdateService(std::optional<UpdateClient> client, std::optional<Estado> estado,
                             std::string versao_instalada, AjustesDoServico ajustes)
    : client_(client ? std::move(*client) : UpdateClient()),
      estado_(estado ? std::move(*estado) : Estado::carregar(ajustes.caminho_estado, ajustes.relogio)),
      versao_instalada_(std::move(versao_instalada)),
      ajustes_(std::move(ajustes)) {
  estado_.relogio = ajustes_.relogio;
}

// A state given in memory stands until a file exists to read instead.
void UpdateService::recarregar() {
  const auto arquivo = ajustes_.caminho_estado ? ajustes_.caminho_estado : caminho_estado_padrao();
  std::error_code ec;
  if (arquivo && fs::exists(*arquivo, ec)) estado_ = Estado::carregar(arquivo, ajustes_.relogio);
}

void UpdateService::salvar() { estado_.salvar(ajustes_.caminho_estado); }

// Changes to the state should go through here, or repeat the same lock, reload, change and save.
// If mudanca throws, nothing is written, and the next reload from an existing file discards what
// it had altered in memory.
template <class F>
void UpdateService::mudar(F&& mudanca) {
  std::lock_guard trava(trava_do_estado());
  recarregar();
  mudanca(estado_);
  salvar();
}

std::string UpdateService::canal() {
  std::lock_guard trava(trava_do_estado());
  recarregar();
  // An unknown channel in the file is replaced only in the answer; the file keeps its value.
  return canal_conhecido(estado_.canal) ? estado_.canal : std::string(CANAL_PADRAO);
}

bool UpdateService::deve_verificar(double intervalo_h) {
  std::lock_guard trava(trava_do_estado());
  recarregar();
  return habilitado() && estado_.deve_verificar(intervalo_h);
}

std::optional<PacotePendente> UpdateService::pendente() {
  std::lock_guard trava(trava_do_estado());
  recarregar();
  const auto caminho = estado_.caminho_pendente();
  const std::string versao = estado_.versao_pendente;
  if (!caminho || versao.empty()) {
    // A record lacking a usable path or a version is cleared. The test avoids rewriting the state
    // file on every call when nothing is pending.
    if (!estado_.pacote_pendente.empty() || !estado_.versao_pendente.empty()) {
      estado_.limpar_pacote();
      salvar();
    }
    return std::nullopt;
  }
  if (!mais_nova(versao, versao_instalada_)) {
    esquecer_sem_travar();
    return std::nullopt;
  }
  return PacotePendente{versao, *caminho};
}

std::optional<fs::path> UpdateService::caminho_do_pendente() {
  auto p = pendente();
  return p ? std::optional<fs::path>(p->caminho) : std::nullopt;
}

ResultadoVerificacao UpdateService::verificar(bool forcar, const CanceladoDownload& cancelado) {
  if (!habilitado()) return {false, std::nullopt, "Atualização automática não configurada neste build.", caminho_do_pendente()};
  if (!forcar && !deve_verificar())
    return {false, std::nullopt, "Verificação recente; nada a consultar agora.", caminho_do_pendente()};
  // Marked before the request, so an attempt that fails or is cancelled is already recorded; a
  // manifest that is accepted marks it again with true.
  mudar([](Estado& e) { e.marcar_verificacao(); });

  // The state lock is not held during the request, so another service can change the state
  // meanwhile. That is why the block below reloads it before judging the manifest.
  Consulta consulta = client_.consultar(cancelado);
  if (!consulta.online || !consulta.manifesto) return {false, std::nullopt, consulta.mensagem, caminho_do_pendente()};
  const Manifesto& manifesto = *consulta.manifesto;

  std::optional<Lancamento> candidato;
  std::string canal_seguido;
  {
    std::lock_guard trava(trava_do_estado());
    recarregar();
    // This must come before registrar_publicacao: if the new date were recorded first, the
    // manifest would be compared with itself and an older one would pass.
    if (estado_.manifesto_regrediu(manifesto.publicado_em)) {
      log_atualizacao().warning("Manifesto de " + texto_de_dia(manifesto.publicado_em) +
                                " descartado: mais antigo que o último aceito (" + estado_.ultima_publicacao + ").");
      salvar();
      return {false, std::nullopt, "O servidor devolveu uma lista de versões desatualizada; ignorada.",
              caminho_do_pendente()};
    }
    estado_.marcar_verificacao(true);
    estado_.registrar_publicacao(manifesto.publicado_em);
    canal_seguido = canal_conhecido(estado_.canal) ? estado_.canal : std::string(CANAL_PADRAO);
    candidato = manifesto.melhor_para(versao_instalada_, canal_seguido);
    // A release the publisher withdrew is never offered for installation again.
    if (!estado_.versao_pendente.empty()) {
      bool consta = false;
      // Only the followed channel counts, so changing channel can also drop a pending package when
      // the new channel does not list its version.
      for (const auto& l : manifesto.do_canal(canal_seguido)) consta = consta || l.versao == estado_.versao_pendente;
      if (!consta) {
        log_atualizacao().info("Pacote da versão " + estado_.versao_pendente +
                               " descartado: não consta mais no manifesto publicado.");
        esquecer_sem_travar();
      }
    }
    salvar();
  }

  // Read after the withdrawn package was dropped, so the result cannot point to it.
  const auto pendente_agora = pendente();
  if (!candidato) {
    ResultadoVerificacao r{true, std::nullopt, "", pendente_agora ? std::optional(pendente_agora->caminho) : std::nullopt};
    // Looks for the highest release newer than the installed one although melhor_para returned
    // none. Finding one tells "blocked until an intermediate version" apart from "up to date".
    std::optional<Lancamento> maior;
    for (const auto& l : manifesto.do_canal(canal_seguido))
      if (mais_nova(l.versao, versao_instalada_) && (!maior || *chave(l.versao) > *chave(maior->versao))) maior = l;
    if (pendente_agora)
      r.mensagem = "Versão " + pendente_agora->versao + " baixada, esperando instalação.";
    else if (maior)
      r.mensagem = "A versão " + maior->versao +
                   " existe, mas exige passar por uma versão intermediária que ainda não foi publicada. Procure o "
                   "fornecedor.";
    else
      r.mensagem = "O Ravelin " + versao_instalada_ + " está atualizado.";
    return r;
  }
  ResultadoVerificacao r{true, candidato, "Versão " + candidato->versao + " disponível."};
  // A package of another version is not attached: with 1.2.0 downloaded and 1.3.0 as candidate,
  // pacote stays empty and descricao speaks of a download, not of an installation.
  if (pendente_agora && pendente_agora->versao == candidato->versao) r.pacote = pendente_agora->caminho;
  // An ignored release is still returned as available; the flag leaves it to the caller whether to
  // show it.
  r.ignorada = estado_.ignora(candidato->versao);
  return r;
}

fs::path UpdateService::baixar(const Lancamento& lancamento, const ProgressoDownload& progresso,
                               const CanceladoDownload& cancelado) {
  std::unique_lock vez(trava_do_download(), std::defer_lock);
  // Waits in steps of 50 ms, so a cancellation is noticed even while another download holds the
  // lock.
  while (!vez.try_lock_for(std::chrono::milliseconds(50)))
    if (cancelado && cancelado()) throw ErroDownload("Download cancelado.");

  // Checked only once the lock is held, since the download waited for may have just fetched this
  // version. In that case neither the network nor progresso is used.
  if (auto p = pendente(); p && p->versao == lancamento.versao) {
    log_atualizacao().info("Atualização " + lancamento.versao + " já estava baixada em " + p->caminho.string());
    return p->caminho;
  }
  const auto pasta = Estado::pasta_pacotes();
  if (!pasta) throw ErroDownload("Sem pasta de dados para gravar o download.");
  const fs::path alvo = *pasta / lancamento.nome_arquivo();
  client_.baixar(lancamento, alvo, progresso, cancelado);
  // Recorded only after the client returned normally; a failed or cancelled download leaves the
  // previous record in place.
  mudar([&](Estado& e) { e.registrar_pacote(lancamento.versao, alvo, lancamento.sha256); });

  std::error_code ec;
  // Old packages go only after the new one is recorded. Every other regular file in this folder is
  // a target, so nothing else should be kept there; one that cannot be removed does not fail the
  // download.
  for (const auto& entrada : fs::directory_iterator(*pasta, ec)) {
    std::error_code ee;
    if (entrada.path() == alvo || !entrada.is_regular_file(ee)) continue;
    if (fs::remove(entrada.path(), ee) && !ee)
      log_atualizacao().info("Pacote antigo removido: " + entrada.path().filename().string());
  }
  return alvo;
}

bool UpdateService::pode_instalar() const { return ajustes_.suportado() && ajustes_.instalado_do_pacote(); }

// Tests the same two conditions as pode_instalar, and an empty text means installation is
// possible; a new condition has to be added to both.
std::string UpdateService::motivo_para_nao_instalar() const {
  if (!ajustes_.suportado())
    return "A instalação automática existe apenas no Windows. Baixe e instale a versão nova manualmente.";
  if (!ajustes_.instalado_do_pacote())
    return "O Ravelin está rodando a partir do código-fonte, e não de uma instalação. Atualize com 'git pull' ou "
           "instale o pacote publicado.";
  return "";
}

// The argument cannot select a different installer: it must resolve to the pending file, and
// without it the pending file is taken. The missing package is reported before any reason tied to
// the platform or the installation.
void UpdateService::aplicar(const std::optional<fs::path>& pacote) {
  const auto pend = pendente();
  const std::optional<fs::path> alvo = pacote ? pacote : (pend ? std::optional(pend->caminho) : std::nullopt);
  std::string sha;
  {
    std::lock_guard trava(trava_do_estado());
    sha = estado_.sha256_pendente;
  }
  // Only the verified download, with the digest recorded for it, is ever run.
  if (!alvo || !pend || sha.empty() || !mesmo_arquivo(*alvo, pend->caminho))
    throw ErroInstalacao("Nenhuma atualização baixada para instalar.");
  if (std::string motivo = motivo_para_nao_instalar(); !motivo.empty()) throw ErroInstalacao(motivo);
  instalar(*alvo, sha, ajustes_.instalador);
}

// Holds a single version, so ignoring another one replaces it.
void UpdateService::ignorar(std::string_view versao) {
  mudar([&](Estado& e) { e.versao_ignorada = std::string(aparar(versao)); });
}

// An absent argument leaves its setting as stored, so one can be changed without knowing the
// other.
void UpdateService::definir_automatico(std::optional<bool> verificar, std::optional<bool> baixar) {
  mudar([&](Estado& e) {
    if (verificar) e.verificar_automaticamente = *verificar;
    if (baixar) e.baixar_automaticamente = *baixar;
  });
}

void UpdateService::definir_canal(std::string_view canal) {
  // Case and surrounding spaces are forgiven: " Beta " becomes "beta". The check precedes mudar,
  // so an unknown channel leaves the state file untouched.
  const std::string c = minusculas(aparar(canal));
  if (!canal_conhecido(c))
    throw ValidationError("Canal desconhecido: " + std::string(canal) + ". Use um de: estavel, beta.");
  mudar([&](Estado& e) { e.canal = c; });
}

void UpdateService::esquecer_pacote() {
  std::lock_guard trava(trava_do_estado());
  recarregar();
  esquecer_sem_travar();
}

// The caller must hold the state lock and have reloaded. The path is read before limpar_pacote
// clears the record, and the cleared state is saved before the file is deleted, so an interruption
// leaves at worst a stray file and not a record of a missing one. A failed deletion is only
// logged.
void UpdateService::esquecer_sem_travar() {
  const auto caminho = estado_.caminho_pendente();
  estado_.limpar_pacote();
  salvar();
  if (!caminho) return;
  std::error_code ec;
  fs::remove(*caminho, ec);
  if (ec) log_atualizacao().info("Não foi possível apagar " + caminho->string() + ": " + ec.message());
}

}  // namespace ravelin
