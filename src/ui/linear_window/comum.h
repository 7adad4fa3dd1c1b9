#pragma once
// Shared by the sources of the bar-cutting window only.
#include <QString>

class QWidget;

namespace ravelin::detalhe_corte_linear {

// The window's one file picker step (replaceable through definir_escolher_arquivo).
QString escolher_arquivo(QWidget* pai, const char* titulo, const char* proposto, const QString& filtro, bool gravar);

}  // namespace ravelin::detalhe_corte_linear
