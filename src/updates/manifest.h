#pragma once
// The signed release list: read and trusted only when its Ed25519 signature verifies with the
// publisher key; a release with a bad field is dropped alone. Also picks, for an installed
// version and a channel, the release to offer.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_hora.h"
#include "updates/signing.h"

namespace ravelin {

// Placed before the payload in the signed message, so that nothing else signed with the
// same key can pass for a release list.
inline constexpr std::string_view ROTULO_ATUALIZACAO = "RAVELIN-ATUALIZACAO-V1";
static_assert(ROTULO_ATUALIZACAO.size() == 22);
inline constexpr int VERSAO_MANIFESTO = 1;
inline constexpr std::string_view NOME_ARQUIVO_MANIFESTO = "atualizacoes.json";
inline constexpr std::string_view CAMINHO_MANIFESTO = "/atualizacoes/atualizacoes.json";
inline constexpr std::string_view CANAL_PADRAO = "estavel";
inline const std::vector<std::string> CANAIS = {"estavel", "beta"};
inline constexpr std::int64_t LIMITE_TAMANHO = 1073741824;

bool canal_conhecido(std::string_view canal);

struct Lancamento {
  std::string versao;
  std::string url;
  std::string sha256;
  std::int64_t tamanho = 0;
  std::string canal = std::string(CANAL_PADRAO);
  std::string notas{};
  std::string publicado_em{};
  bool obrigatoria = false;
  std::string versao_minima{};

  // The package's file name in the packages folder: never a path.
  std::string nome_arquivo() const;
  double tamanho_mb() const { return static_cast<double>(tamanho) / 1048576.0; }
  std::string descricao() const;
  bool operator==(const Lancamento&) const = default;
};

// The first rule a release breaks, as the problem text; empty when it keeps them all.
std::string problema_do_lancamento(const Lancamento& l);

struct Manifesto {
  DataHora publicado_em;
  std::vector<Lancamento> lancamentos;  // newest first

  std::vector<Lancamento> do_canal(std::string_view canal = CANAL_PADRAO) const;
  std::optional<Lancamento> melhor_para(std::string_view instalada, std::string_view canal = CANAL_PADRAO) const;
};

// None when the document is not trusted, with one log line saying why. `publica` stands in
// for the build's key when given. Never raises. A parsed document: manifest_json.h.
std::optional<Manifesto> ler_manifesto(std::string_view dados, std::optional<Bytes> publica = std::nullopt);

// Publisher side: the envelope text of a signed list. ValidationError for an empty list or a
// release that breaks a rule.
std::string gerar_manifesto(const std::vector<Lancamento>& lancamentos, std::span<const std::uint8_t> semente,
                            std::string_view publicado_em);

}  // namespace ravelin
