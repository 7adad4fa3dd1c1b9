#pragma once
// What the installation remembers about updates between runs, in a small JSON file in the
// user data folder. Best effort: whatever cannot be read falls back on its default, key by
// key, and a failed write only costs a repeated check later.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/data_hora.h"
#include "updates/manifest.h"
#include "updates/tempo.h"

namespace ravelin {

inline constexpr std::string_view NOME_ARQUIVO_ESTADO = "atualizacoes.estado";
inline constexpr std::string_view NOME_PASTA_PACOTES = "atualizacoes";
inline constexpr double INTERVALO_PADRAO_H = 6.0;

// The state file in the data folder; none when the folder cannot be determined.
std::optional<std::filesystem::path> caminho_estado_padrao();

struct Estado {
  // The fields, in this order, are the keys of the file.
  std::string ultima_verificacao{};
  std::string ultimo_contato{};
  std::string ultima_publicacao{};
  std::string versao_ignorada{};
  std::string pacote_pendente{};
  std::string versao_pendente{};
  std::string sha256_pendente{};
  std::string canal = std::string(CANAL_PADRAO);
  bool verificar_automaticamente = true;
  bool baixar_automaticamente = true;

  // Not stored: the clock every time comes from.
  RelogioLocal relogio = agora_local;

  // Never raises: a missing or unreadable file gives the defaults.
  static Estado carregar(const std::optional<std::filesystem::path>& caminho = std::nullopt,
                         RelogioLocal relogio = agora_local);
  // Whether it was written; a failure is one log line.
  bool salvar(const std::optional<std::filesystem::path>& caminho = std::nullopt) const;
  // The file's text: the ten keys in order, indented by two, no final line feed.
  std::string serializar() const;

  bool deve_verificar(double intervalo_h = INTERVALO_PADRAO_H) const;
  bool manifesto_regrediu(DataHora publicado_em) const;
  bool ignora(std::string_view versao) const;
  // The pending package while it is a regular file (not a link) directly in the packages
  // folder; anything else counts as missing, so a damaged file can point at nothing else.
  std::optional<std::filesystem::path> caminho_pendente() const;
  void marcar_verificacao(bool contato = false);
  void registrar_publicacao(DataHora publicado_em);
  void registrar_pacote(std::string_view versao, const std::filesystem::path& caminho, std::string_view sha256 = "");
  void limpar_pacote();

  // The packages folder, created on demand; none (and a log line) when it cannot be.
  static std::optional<std::filesystem::path> pasta_pacotes();
};

}  // namespace ravelin
