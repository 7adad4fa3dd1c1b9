#pragma once
// What the files of the layout view share and nobody else needs.
#include <QColor>
#include <QFont>
#include <QGraphicsItem>
#include <QString>
#include <optional>
#include <string_view>

namespace ravelin::layout_view {

inline QColor qcor(std::string_view hex) {
  return QColor(QString::fromLatin1(hex.data(), static_cast<qsizetype>(hex.size())));
}

inline void dar_papel(QGraphicsItem& item, const char* papel) { item.setData(0, QString::fromLatin1(papel)); }

// The point size at which the text fills at most the share of the box, measured at the
// reference size; absent when the text has no size or would fall below the floor.
std::optional<double> tamanho_que_cabe(const QString& texto, bool negrito, double largura, double altura,
                                       double piso);

}  // namespace ravelin::layout_view

namespace ravelin {
using layout_view::qcor;
}
