#pragma once
// Start-up hardening against foreign code being loaded into the process: library search
// paths and Qt plug-in folders that point outside the installation.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

// Applies the measures once per process and returns the texts of those that took effect;
// later calls return the first list and do nothing else. Never raises.
std::vector<std::string> blindar_processo();

namespace blindagem {

inline constexpr std::uint32_t LOAD_LIBRARY_SEARCH_DEFAULT_DIRS = 4096;
inline constexpr int ProcessImageLoadPolicy = 10;
inline constexpr std::uint32_t NoRemoteImages = 1;
inline constexpr std::uint32_t NoLowMandatoryLabelImages = 2;
inline constexpr unsigned DRIVE_FIXED = 3;

inline constexpr std::array<std::string_view, 4> _VARIAVEIS_QT{"QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH",
                                                               "QML2_IMPORT_PATH", "QML_IMPORT_PATH"};

inline constexpr std::string_view MEDIDA_BUSCA_DE_DLL = "busca de DLL restrita à instalação";
inline constexpr std::string_view MEDIDA_PLUGINS_QT = "plugins do Qt limitados à instalação";

// The image-load flags and their measure text: remote images are refused only when the
// executable is on a fixed local drive, so a program started from a share still loads its
// own libraries.
struct PoliticaDeImagem {
  std::uint32_t flags;
  std::string texto;
  bool operator==(const PoliticaDeImagem&) const = default;
};
PoliticaDeImagem politica_de_carga_de_imagem(bool em_disco_local);

// The root GetDriveTypeW is asked about: "C:\" for a drive path, "\\server\share\" for a
// network path; empty when the path has neither. Either separator is read.
std::string raiz_do_caminho(std::string_view caminho);

// The Windows calls the measures make. An empty function is one the process cannot reach
// (this build has none); a call that throws counts the same.
struct ChamadasWindows {
  std::function<bool(std::uint32_t)> set_default_dll_directories;
  std::function<bool(const std::wstring&)> set_dll_directory;
  std::function<bool(int politica, const void* dados, std::size_t tamanho)> set_process_mitigation_policy;
  std::function<unsigned(const std::string& raiz)> get_drive_type;
};

// Reading and removing variables of the process environment.
struct Ambiente {
  std::function<std::optional<std::string>(const std::string& nome)> ler;
  std::function<void(const std::string& nome)> remover;
};
Ambiente ambiente_do_processo();

// What the measures depend on. The defaults describe this process.
struct Condicoes {
  bool windows = false;
  // A packaged build (not run from a development tree).
  bool empacotado = false;
  // The folder the package places its files in, links resolved.
  std::filesystem::path instalacao{};
  // The executable's resolved path (the Windows drive test reads it).
  std::string executavel{};
  Ambiente ambiente{};
  ChamadasWindows chamadas{};
};
Condicoes condicoes_do_processo();

// The package's folder: the prefix above "bin" when the executable sits in one (its files
// are in bin/ and share/ravelin/), else the executable's folder; links resolved.
std::filesystem::path pasta_de_instalacao(const std::filesystem::path& pasta_do_executavel);

// Whether the path, links resolved, lies in the folder or below it; false when it cannot be
// resolved.
bool dentro_de(const std::filesystem::path& caminho, const std::filesystem::path& pasta);

// The measures for these conditions, without the once-per-process memo.
std::vector<std::string> aplicar_medidas(const Condicoes& condicoes);

// blindar_processo under other conditions, sharing its memo.
std::vector<std::string> blindar_processo(const Condicoes& condicoes);

// Forgets the memo so that the next call applies the measures again.
void _redefinir();

}  // namespace blindagem

}  // namespace ravelin
