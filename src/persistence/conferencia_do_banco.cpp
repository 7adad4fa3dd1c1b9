#include "persistence/conferencia_do_banco.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "persistence/banco_inutilizavel.h"
#include "persistence/migracoes.h"
#include "persistence/sqlite/conexao.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

constexpr char CABECALHO_SQLITE[] = "SQLite format 3";  // its terminating zero is the 16th byte

// Read by hand: handed to SQLite, a foreign file would get a journal beside it first.
bool tem_cabecalho_sqlite(const fs::path& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  if (!f) return true;  // unreadable: SQLite's own open says why
  std::array<char, sizeof CABECALHO_SQLITE> lido{};
  f.read(lido.data(), lido.size());
  return f.gcount() == static_cast<std::streamsize>(lido.size()) &&
         std::memcmp(lido.data(), CABECALHO_SQLITE, lido.size()) == 0;
}

// The database's revision when the scripts' chain lacks it. Without a readable chain there
// is nothing to compare with; the opening logs that itself.
std::optional<std::string> revisao_desconhecida(sqlite::Conexao& conexao, const fs::path& pasta) {
  auto revisao = migracoes::revisao_do_banco(conexao);
  std::error_code ec;
  if (!revisao || !fs::is_directory(pasta, ec)) return std::nullopt;
  std::vector<migracoes::Script> cadeia;
  try {
    cadeia = migracoes::scripts(pasta);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (cadeia.empty()) return std::nullopt;
  const bool conhecida =
      std::any_of(cadeia.begin(), cadeia.end(), [&](const migracoes::Script& s) { return s.revisao == *revisao; });
  if (conhecida) return std::nullopt;
  return *revisao + " do esquema; esta versão conhece até a " + cadeia.back().revisao;
}

}  // namespace

void conferir_antes_de_gravar(const fs::path& arquivo, const fs::path& pasta_migracoes) {
  std::error_code ec;
  if (!fs::is_regular_file(arquivo, ec) || fs::file_size(arquivo, ec) == 0) return;
  if (!tem_cabecalho_sqlite(arquivo))
    throw banco_inutilizavel(arquivo, sqlite::Erro("file is not a database", SQLITE_NOTADB, SQLITE_NOTADB));
  // Without the connection settings: journal mode is not switched on a file still unchecked.
  auto conexao = sqlite::Conexao::abrir(arquivo.string());
  conexao->consultar_valor("SELECT count(*) FROM sqlite_master");
  if (auto revisao = revisao_desconhecida(*conexao, pasta_migracoes))
    throw BancoInutilizavel(ProblemaDoBanco::VERSAO_MAIS_NOVA, arquivo,
                            "Não foi possível abrir o banco de dados '" + arquivo.string() +
                                "': os dados foram gravados por uma versão mais nova do Ravelin (revisão " + *revisao +
                                ").");
}

RastroDaAbertura::RastroDaAbertura(const fs::path& arquivo) {
  std::error_code ec;
  banco_novo_ = !fs::exists(arquivo, ec);
  const std::pair<const char*, std::uintmax_t> arquivos[] = {{"", 1}, {"-wal", 1}, {"-journal", 1}, {"-shm", 32768}};
  for (const auto& [sufixo, vazio] : arquivos)
    if (fs::path p = arquivo.string() + sufixo; !fs::exists(p, ec)) novos_.push_back({p, vazio});
}

void RastroDaAbertura::desfazer() const {
  std::error_code ec;
  for (const auto& [caminho, vazio_abaixo_de] : novos_) {
    if (!fs::is_regular_file(caminho, ec)) continue;
    const auto tamanho = fs::file_size(caminho, ec);
    if (banco_novo_ || (!ec && tamanho < vazio_abaixo_de)) fs::remove(caminho, ec);
  }
}

}  // namespace ravelin
