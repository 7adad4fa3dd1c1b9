#pragma once
// What the main window's source files share: texts and the logger.
#include <QString>

#include "core/log.h"

namespace ravelin::janela {

inline QString u8(const char* texto) { return QString::fromUtf8(texto); }

inline const Logger& log_ui() { return obter_logger("ravelin.ui"); }

// The entry text as the title of a box about its operation: no mnemonic, no ellipsis.
QString nome_da_operacao(QString texto);

inline constexpr char SEM_PLANO[] = "Disponível depois de otimizar";

}  // namespace ravelin::janela
