#pragma once
// Settings, data and runtime folders of the process in a fresh temporary folder, removed at
// the end: nothing the tests or the capture program run touches the user's settings.
// Made before the Qt application, which reads these variables.
#include <stdlib.h>

#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace ravelin::teste {

class AmbienteIsolado {
 public:
  AmbienteIsolado() {
    std::string modelo = (std::filesystem::temp_directory_path() / "ravelin-ui-XXXXXX").string();
    if (!mkdtemp(modelo.data())) {
      std::perror("mkdtemp");
      return;
    }
    raiz_ = modelo;
    for (auto [variavel, pasta] : {std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_DATA_HOME", "dados"},
                                   std::pair{"XDG_RUNTIME_DIR", "execucao"}}) {
      std::error_code ec;
      std::filesystem::create_directory(raiz_ / pasta, ec);
      std::filesystem::permissions(raiz_ / pasta, std::filesystem::perms::owner_all, ec);
      qputenv(variavel, QByteArray::fromStdString((raiz_ / pasta).string()));
    }
  }
  ~AmbienteIsolado() {
    std::error_code ec;
    if (!raiz_.empty()) std::filesystem::remove_all(raiz_, ec);
  }
  AmbienteIsolado(const AmbienteIsolado&) = delete;
  AmbienteIsolado& operator=(const AmbienteIsolado&) = delete;

  bool pronto() const { return !raiz_.empty(); }

 private:
  std::filesystem::path raiz_;
};

}  // namespace ravelin::teste
