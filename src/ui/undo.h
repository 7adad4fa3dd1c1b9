#pragma once
// Undo and redo of manual sheet edits. A step holds the sheet's whole placement list before
// and after the edit: the editor's operations are not symmetric (a rotation may stop at
// another angle, a snap walks until contact), so installing the captured state is the only
// inverse that always brings the sheet back. Placements are values never changed in place,
// so the two lists are cheap copies that keep describing what they captured.
#include <QUndoCommand>
#include <functional>
#include <vector>

#include "core/placement.h"

namespace ravelin {

// The undo limit the owner sets on the shared stack.
inline constexpr int LIMITE_DE_PASSOS = 200;

class ComandoDeLayout : public QUndoCommand {
 public:
  // Installs a list on the sheet and redraws it. The scene hands a routine that checks the
  // scene still exists: a step may outlive the scene that recorded it.
  using Aplicar = std::function<void(std::vector<Placement>)>;

  ComandoDeLayout(const QString& texto, std::vector<Placement> antes, std::vector<Placement> depois,
                  Aplicar aplicar);

  // The first call, made by the push, does nothing: the edit has already been made.
  void redo() override;
  void undo() override;

  bool mudou() const;

 private:
  std::vector<Placement> _antes;
  std::vector<Placement> _depois;
  Aplicar _aplicar;
  bool _ja_aplicado = true;
};

}  // namespace ravelin
