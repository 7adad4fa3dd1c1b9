// Application, monospace and eyebrow fonts over the family lists.
#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

#include "ui/qtexto.h"
#include "ui/theme.h"

namespace ravelin::tema {

// The caller's order decides, not the system's: the first listed family that is installed wins.
// Returns an empty string when none is.
std::string primeira_familia_instalada(std::span<const std::string_view> familias) {
  const QStringList instaladas = QFontDatabase::families();
  for (auto f : familias)
    if (instaladas.contains(qtexto(f))) return std::string(f);
  return {};
}

namespace {

// The first installed family first, the others after it as fallbacks.
QFont fonte_sobre(std::span<const std::string_view> familias) {
  std::string primeira = primeira_familia_instalada(familias);
  QStringList lista;
  if (!primeira.empty()) lista << qtexto(primeira);
  // Families that are not installed stay in the list, so with none installed the font still names
  // them in the given order.
  for (auto f : familias)
    if (f != primeira) lista << qtexto(f);
  QFont fonte;
  fonte.setFamilies(lista);
  return fonte;
}

}  // namespace

QFont fonte_base() {
  QFont f = fonte_sobre(FAMILIAS);
  f.setPointSize(corpo_pt());
  return f;
}

QFont fonte_mono(int tamanho_pt, bool negrito) {
  QFont f = fonte_sobre(FAMILIAS_MONO);
  // Zero or a negative size asks for one point below the current body size.
  f.setPointSize(tamanho_pt > 0 ? tamanho_pt : corpo_pt() - 1);
  f.setBold(negrito);
  f.setStyleHint(QFont::Monospace, QFont::PreferQuality);
  return f;
}

QFont fonte_olho() {
  QFont f = fonte_sobre(FAMILIAS);
  // The floor of 7 keeps the label legible at small scales: a body of 8 would give 6 and is raised
  // to 7.
  f.setPointSize(std::max(7, corpo_pt() - 2));
  f.setBold(true);
  f.setCapitalization(QFont::AllUppercase);
  f.setLetterSpacing(QFont::PercentageSpacing, 118);
  return f;
}

}  // namespace ravelin::tema
