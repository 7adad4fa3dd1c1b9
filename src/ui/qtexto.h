#pragma once
// UTF-8 texts of the core and Qt strings, both ways.
#include <QString>
#include <filesystem>
#include <string>
#include <string_view>

namespace ravelin {

inline QString qtexto(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string texto_utf8(const QString& texto) { return texto.toStdString(); }

inline QString qcaminho(const std::filesystem::path& caminho) { return QString::fromStdU16String(caminho.u16string()); }

}  // namespace ravelin
