/*
 * Finds the folders and files that ship with the program and builds their paths. Lookups start at
 * the executable's own folder, widen to the shared folder and the source tree, and take the first
 * candidate that is a directory. The assets folder found this way is the base of the icon, logo,
 * interface and machine profile paths.
 */
#include "core/assets.h"

#include <system_error>
#include <vector>

namespace ravelin {

namespace fs = std::filesystem;

fs::path pasta_do_executavel() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

fs::path raiz_das_fontes() {
#ifdef RAVELIN_DEV_SOURCE_ROOT
  return fs::path(RAVELIN_DEV_SOURCE_ROOT);
#else
  return {};
#endif
}

fs::path pasta_de_recurso(std::string_view nome) {
  fs::path exe = pasta_do_executavel();
  // With the program in /opt/r/bin and `nome` "assets", the candidates are /opt/r/bin/assets and
  // then /opt/r/share/ravelin/assets.
  std::vector<fs::path> candidatos{exe / nome, exe.parent_path() / "share" / "ravelin" / nome};
  if (auto raiz = raiz_das_fontes(); !raiz.empty()) candidatos.push_back(raiz / nome);
  std::error_code ec;
  for (const auto& c : candidatos)
    if (fs::is_directory(c, ec)) return fs::absolute(c, ec).lexically_normal();
  return candidatos.front();
}

namespace assets {

fs::path PASTA() {
  // The search runs once, on the first call; folders created later in the run go unnoticed.
  static const fs::path p = pasta_de_recurso("assets");
  return p;
}
fs::path CAMINHO_ICONE() { return PASTA() / "ravelin_icon.svg"; }
fs::path CAMINHO_LOGO() { return PASTA() / "ravelin_logo.svg"; }
fs::path PASTA_UI() { return PASTA() / "ui"; }
fs::path PASTA_MAQUINAS() { return PASTA() / "maquinas"; }

std::optional<fs::path> caminho_do_manual(const fs::path& pasta_assets, const fs::path& raiz_fontes) {
  std::error_code ec;
  fs::path no_pacote = pasta_assets / NOME_DO_MANUAL;
  if (fs::is_regular_file(no_pacote, ec)) return no_pacote;
  if (!raiz_fontes.empty()) {
    fs::path nas_fontes = raiz_fontes / "docs" / NOME_DO_MANUAL;
    if (fs::is_regular_file(nas_fontes, ec)) return nas_fontes;
  }
  return std::nullopt;
}

std::optional<fs::path> caminho_do_manual() { return caminho_do_manual(PASTA(), raiz_das_fontes()); }

}  // namespace assets
}  // namespace ravelin
