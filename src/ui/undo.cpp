/*
 * Steps a sheet edit back or forward by passing a captured list to the callback, or does nothing
 * when the callback is empty.
 */
#include "ui/undo.h"

#include <utility>

namespace ravelin {

ComandoDeLayout::ComandoDeLayout(const QString& texto, std::vector<Placement> antes, std::vector<Placement> depois,
                                 Aplicar aplicar)
    : QUndoCommand(texto), _antes(std::move(antes)), _depois(std::move(depois)), _aplicar(std::move(aplicar)) {}

void ComandoDeLayout::redo() {
  if (_ja_aplicado) {
    // Only that one call is skipped; later redos install _depois.
    _ja_aplicado = false;
    return;
  }
  if (_aplicar) _aplicar(_depois);
}

void ComandoDeLayout::undo() {
  if (_aplicar) _aplicar(_antes);
}

bool ComandoDeLayout::mudou() const { return _antes != _depois; }

}  // namespace ravelin
