/*
 * Works out where the user's data live and creates that folder on first use. raiz_dos_dados
 * depends only on its arguments, and diretorio_dados feeds it the real platform, environment and
 * home folder. Asking for the default database path, or for its address, may thus create the
 * folder or raise.
 */
#include "persistence/dados.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "persistence/banco_inutilizavel.h"
#include "security/restricao.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

const char* definida(const LeitorDeAmbiente& ambiente, const char* nome) {
  const char* valor = ambiente(nome);
  return (valor != nullptr && *valor != '\0') ? valor : nullptr;
}

Plataforma esta_plataforma() {
#if defined(_WIN32)
  return Plataforma::Windows;
#elif defined(__APPLE__)
  return Plataforma::MacOS;
#else
  return Plataforma::Outra;
#endif
}

fs::path pasta_pessoal() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  // Without HOME, as in some services, the system's user database gives the home folder.
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  return fs::current_path();
}

}  // namespace

fs::path raiz_dos_dados(Plataforma plataforma, const LeitorDeAmbiente& ambiente, const fs::path& pessoal) {
  switch (plataforma) {
    case Plataforma::Windows:
      if (const char* v = definida(ambiente, "APPDATA")) return v;
      return pessoal / "AppData" / "Roaming";
    case Plataforma::MacOS:
      return pessoal / "Library" / "Application Support";
    case Plataforma::Outra:
      break;
  }
  if (const char* v = definida(ambiente, "XDG_DATA_HOME")) return v;
  return pessoal / ".local" / "share";
}

fs::path diretorio_dados() {
  fs::path pasta = raiz_dos_dados(esta_plataforma(), [](const char* n) { return std::getenv(n); }, pasta_pessoal()) /
                   "Ravelin";
  std::error_code ec;
  // A folder that already exists is returned as it is; permissions are restricted only on one
  // created here.
  if (fs::is_directory(pasta, ec)) return pasta;
  fs::create_directories(pasta, ec);
  if (ec) throw pasta_de_dados_inutilizavel(pasta, ec);
  restringir_ao_usuario(pasta, true);
  return pasta;
}

fs::path caminho_banco_padrao() { return diretorio_dados() / NOME_BANCO; }

std::string url_sqlite(const std::optional<fs::path>& caminho) {
  if (caminho && caminho->native() == ":memory:") return "sqlite:///:memory:";
  fs::path arquivo = caminho ? *caminho : caminho_banco_padrao();
  return "sqlite:///" + arquivo.generic_string();
}

}  // namespace ravelin
