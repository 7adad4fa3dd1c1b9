/*
 * Applies start-up restrictions on where libraries and Qt plug-ins are loaded from, and reports
 * the ones that took effect. The entry without parameters gathers the process conditions and
 * passes them to the overload, which applies the measures under a lock and keeps the resulting
 * list for later calls. Windows calls and environment access go through function objects in the
 * conditions, so the same steps can run against substitutes. A measure that is refused or throws
 * is left out of the list and does not stop the next one. The Qt step removes environment
 * variables, so it must run before Qt reads them.
 */
#include "security/blindagem.h"

#include <cctype>
#include <cstdlib>
#include <iterator>
#include <exception>
#include <mutex>
#include <system_error>

#include "core/assets.h"
#include "core/log.h"
#include "core/texto.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace blindagem {

namespace {

// Guards memo. An empty optional means the measures have not run yet; an empty list inside it
// means they ran and none took effect.
std::mutex trava;
std::optional<std::vector<std::string>> memo;

const Logger& log_seguranca() { return obter_logger("ravelin.seguranca"); }

// Rethrows the exception to recover its type, so one helper serves every catch (...) block here.
// The pointer must not be null.
std::string texto_da_falha(const std::exception_ptr& falha) {
  try {
    std::rethrow_exception(falha);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "falha desconhecida";
  }
}

constexpr std::string_view INALCANCAVEL = "função do sistema indisponível neste processo";

// SetDefaultDllDirectories and SetDllDirectoryW(""), both always called: the second takes the
// current folder out of the search even where the first is refused.
std::optional<std::string> fechar_busca_de_dll(const ChamadasWindows& w) {
  try {
    // Checked before either call is made: with one function missing, neither runs and the measure
    // is not reported.
    if (!w.set_default_dll_directories || !w.set_dll_directory) throw std::runtime_error(std::string(INALCANCAVEL));
    const bool padrao = w.set_default_dll_directories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    const bool atual = w.set_dll_directory(L"");
    if (padrao || atual) return std::string(MEDIDA_BUSCA_DE_DLL);
  } catch (...) {
    log_seguranca().debug("Nao foi possivel restringir a busca de DLL: " + texto_da_falha(std::current_exception()));
  }
  return std::nullopt;
}

// Any doubt (no root, no function, a throw) answers false. The caller then picks the policy that
// still allows remote images, so a program that may be running from a share can load its own
// libraries.
bool executavel_em_disco_local(const ChamadasWindows& w, const std::string& executavel) {
  try {
    const std::string raiz = raiz_do_caminho(executavel);
    return !raiz.empty() && w.get_drive_type && w.get_drive_type(raiz) == DRIVE_FIXED;
  } catch (...) {
    return false;
  }
}

std::optional<std::string> politica_de_imagem(const ChamadasWindows& w, const std::string& executavel) {
  try {
    if (!w.set_process_mitigation_policy) throw std::runtime_error(std::string(INALCANCAVEL));
    const PoliticaDeImagem politica = politica_de_carga_de_imagem(executavel_em_disco_local(w, executavel));
    // The system call takes an address and a size, so the flags alone are copied into a 32-bit
    // variable, apart from the text beside them in the struct.
    const std::uint32_t flags = politica.flags;
    if (w.set_process_mitigation_policy(ProcessImageLoadPolicy, &flags, sizeof flags)) return politica.texto;
  } catch (...) {
    log_seguranca().debug("Politica de carga de imagem indisponivel: " + texto_da_falha(std::current_exception()));
  }
  return std::nullopt;
}

// The non-empty pieces of a path list.
std::vector<std::string> pedacos(std::string_view valor, char separador) {
  std::vector<std::string> out;
  std::size_t inicio = 0;
  // The last piece sets inicio to size + 1, which ends the loop. "a::b" gives "a", skips the empty
  // piece at 2, then gives "b".
  while (inicio <= valor.size()) {
    std::size_t fim = valor.find(separador, inicio);
    if (fim == std::string_view::npos) fim = valor.size();
    if (fim > inicio) out.emplace_back(valor.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  return out;
}

bool limpar_plugins_qt(const Condicoes& c) {
  bool removida = false;
  // Windows lists use ";" because ":" is already part of a drive path.
  const char separador = c.windows ? ';' : ':';
  for (std::string_view variavel : _VARIAVEIS_QT) {
    const std::string nome(variavel);
    const auto lido = c.ambiente.ler(nome);
    if (!lido) continue;
    const std::string valor(aparar(*lido));
    // An unset or blank variable is left as it is and does not count, so the result is true only
    // when something was removed.
    if (valor.empty()) continue;
    bool algum_dentro = false;
    for (const auto& p : pedacos(valor, separador)) algum_dentro = algum_dentro || dentro_de(p, c.instalacao);
    if (algum_dentro) continue;
    c.ambiente.remover(nome);
    log_seguranca().warning("Variavel " + nome + " descartada: apontava para fora da instalacao.");
    removida = true;
  }
  return removida;
}

// weakly_canonical accepts a path whose last parts do not exist, so a missing folder can still be
// compared. On failure the result is empty and ec is set; callers must test ec.
fs::path resolvido(const fs::path& caminho, std::error_code& ec) {
  fs::path r = fs::weakly_canonical(caminho, ec);
  return ec ? fs::path{} : r.lexically_normal();
}

}  // namespace

PoliticaDeImagem politica_de_carga_de_imagem(bool em_disco_local) {
  if (em_disco_local)
    return {NoLowMandatoryLabelImages | NoRemoteImages, "carga de DLL remota ou baixada da internet bloqueada"};
  return {NoLowMandatoryLabelImages, "carga de DLL baixada da internet bloqueada"};
}

std::string raiz_do_caminho(std::string_view caminho) {
  auto separador = [](char ch) { return ch == '\\' || ch == '/'; };
  // The cast matters for UTF-8 paths: isalpha is undefined for a negative char.
  if (caminho.size() >= 2 && std::isalpha(static_cast<unsigned char>(caminho[0])) && caminho[1] == ':')
    return std::string(caminho.substr(0, 2)) + "\\";
  // \\server\share\...: the share is the root; a server without a share has none.
  if (caminho.size() < 2 || !separador(caminho[0]) || !separador(caminho[1])) return "";
  // For "\\srv\dados\x.exe" the server ends at 5 and the share at 11, and the root becomes
  // "\\srv\dados\".
  std::size_t fim_servidor = 2;
  while (fim_servidor < caminho.size() && !separador(caminho[fim_servidor])) ++fim_servidor;
  if (fim_servidor == 2 || fim_servidor >= caminho.size()) return "";
  std::size_t fim_share = fim_servidor + 1;
  while (fim_share < caminho.size() && !separador(caminho[fim_share])) ++fim_share;
  if (fim_share == fim_servidor + 1) return "";
  std::string raiz(caminho.substr(0, fim_share));
  for (char& ch : raiz)
    if (ch == '/') ch = '\\';
  return raiz + "\\";
}

// The value is copied out at once because a later change to the environment may invalidate the
// pointer from getenv. Removal affects the whole process and must not overlap with other threads
// reading the environment.
Ambiente ambiente_do_processo() {
  return {[](const std::string& nome) -> std::optional<std::string> {
            const char* v = std::getenv(nome.c_str());
            return v ? std::optional<std::string>(v) : std::nullopt;
          },
          [](const std::string& nome) { ::unsetenv(nome.c_str()); }};
}

fs::path pasta_de_instalacao(const fs::path& pasta_do_executavel) {
  std::error_code ec;
  fs::path pasta = resolvido(pasta_do_executavel, ec);
  if (ec) pasta = pasta_do_executavel.lexically_normal();
  // "/usr/bin" gives "/usr", while "/opt/ravelin" stays as it is.
  if (pasta.filename() == "bin" && pasta.has_parent_path()) return pasta.parent_path();
  return pasta;
}

// Compares element by element, not as text, so "/opt/app2" is not taken to lie in "/opt/app". The
// folder itself counts as inside.
bool dentro_de(const fs::path& caminho, const fs::path& pasta) {
  if (caminho.empty() || pasta.empty()) return false;
  std::error_code ec;
  const fs::path c = resolvido(caminho, ec);
  if (ec) return false;
  const fs::path p = resolvido(pasta, ec);
  if (ec) return false;
  auto ic = c.begin();
  for (auto ip = p.begin(); ip != p.end(); ++ip, ++ic) {
    // A trailing separator is an empty last element of the folder.
    if (ip->empty() && std::next(ip) == p.end()) return true;
    // The path may run out before the folder does, as "/opt" does against "/opt/app", so the end
    // is tested before the element is read.
    if (ic == c.end() || *ic != *ip) return false;
  }
  return true;
}

Condicoes condicoes_do_processo() {
  Condicoes c;
#ifdef _WIN32
  c.windows = true;
#endif
  c.empacotado = raiz_das_fontes().empty();
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read the path stays empty, and the drive test then answers false.
  c.executavel = ec ? std::string() : exe.string();
  c.instalacao = pasta_de_instalacao(pasta_do_executavel());
  c.ambiente = ambiente_do_processo();
  // The Windows system calls are not part of this build: every Windows measure reads as
  // unreachable there.
  return c;
}

std::vector<std::string> aplicar_medidas(const Condicoes& c) {
  std::vector<std::string> medidas;
  if (c.windows) {
    if (auto m = fechar_busca_de_dll(c.chamadas)) medidas.push_back(*m);
    if (auto m = politica_de_imagem(c.chamadas, c.executavel)) medidas.push_back(*m);
  }
  // The module search list step of a packaged build has nothing to trim here: the program's
  // libraries are bound before it starts.
  if (c.empacotado) {
    // The two Windows steps catch their own failures; the Qt step has no handler of its own, so it
    // is wrapped here.
    try {
      if (limpar_plugins_qt(c)) medidas.emplace_back(MEDIDA_PLUGINS_QT);
    } catch (...) {
      log_seguranca().debug("Nao foi possivel limitar os plugins do Qt: " + texto_da_falha(std::current_exception()));
    }
  }
  return medidas;
}

// The lock is held while the measures run, so a second caller waits and gets the finished list.
// Once memo is set, the conditions passed in are ignored.
std::vector<std::string> blindar_processo(const Condicoes& condicoes) {
  std::lock_guard lock(trava);
  if (!memo) {
    try {
      memo = aplicar_medidas(condicoes);
    } catch (...) {
      // Stores an empty list, so a failed attempt counts as done and is not repeated.
      memo.emplace();
    }
    if (!memo->empty()) log_seguranca().info("Blindagem do processo: " + juntar(*memo, "; ") + ".");
  }
  return *memo;
}

// Forgets only the list: variables already removed and policies already set stay that way.
void _redefinir() {
  std::lock_guard lock(trava);
  memo.reset();
}

}  // namespace blindagem

std::vector<std::string> blindar_processo() {
  {
    // The inner block releases the lock before the overload takes the same mutex, which is not
    // recursive; holding it would deadlock. Two threads may both get past this test, so the
    // overload checks memo again.
    std::lock_guard lock(blindagem::trava);
    if (blindagem::memo) return *blindagem::memo;
  }
  try {
    return blindagem::blindar_processo(blindagem::condicoes_do_processo());
  } catch (...) {
    // When gathering the conditions throws, memo is still unset and the next call tries again.
    return {};
  }
}

}  // namespace ravelin
