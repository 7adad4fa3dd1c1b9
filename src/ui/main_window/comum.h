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
// The plan keeps the parts as they were when it was made.
inline constexpr char PLANO_ANTERIOR_A_LISTA[] =
    "O plano é anterior às mudanças na lista de peças: ele mostra e corta as peças como eram. Otimize de novo (F5) "
    "para valer no plano.";

}  // namespace ravelin::janela
