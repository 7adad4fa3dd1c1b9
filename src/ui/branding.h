#pragma once
// The application's face: the window icon and the logo, rendered at run time from the
// package's two vector files, and the multi-resolution icon file of the Windows installer.
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class QApplication;
class QIcon;
class QImage;
class QPixmap;

namespace ravelin::branding {

inline constexpr std::array<int, 7> TAMANHOS_ICO{16, 24, 32, 48, 64, 128, 256};
inline constexpr std::string_view ID_APLICACAO_WINDOWS = "TessalyLab.Ravelin";

// Rendered once at each size of TAMANHOS_ICO and kept until the application ends; an empty
// icon (with one warning) when the file is missing. Never raises.
QIcon icone_app();
// The logo at that height, its width following the logo's proportions. cor_do_nome colours
// the written name and nothing else. Empty when the file is missing.
QPixmap logo_pixmap(int altura_px = 64, const std::optional<std::string>& cor_do_nome = std::nullopt);
// The logo with the current theme's TEXTO as the name colour.
QPixmap logo_pixmap_do_tema(int altura_px = 64);
// The application's window icon. The taskbar identity is Windows' only, and not built here.
void aplicar_identidade(QApplication& aplicacao);
// Writes the icon file (BMP images, 32-bit BGRA, not premultiplied), creating missing
// folders; returns the path. Raises ExportError when the icon cannot be drawn or written.
std::filesystem::path gerar_ico(const std::filesystem::path& destino, std::span<const int> tamanhos = TAMANHOS_ICO);

// The rendering step of icon, logo and icon file: the file (with `cor` inherited by every
// shape that declares no fill of its own) drawn at that size, square or fitted by height.
// Empty, with a warning, when the document is invalid.
QImage desenhar_svg(const std::filesystem::path& arquivo, int tamanho, bool por_altura,
                    const std::optional<std::string>& cor = std::nullopt);
// The bytes with fill="cor" inserted into the root tag; unchanged without one.
std::string com_cor_herdada(std::string bytes, std::string_view cor);

// Where icon and logo are read: the package's files unless a test points elsewhere.
// Changing them drops the cached icon.
struct ArquivosDaMarca {
  std::filesystem::path icone;
  std::filesystem::path logo;
};
ArquivosDaMarca arquivos_da_marca();
void trocar_arquivos_da_marca(const ArquivosDaMarca& arquivos);

}  // namespace ravelin::branding
