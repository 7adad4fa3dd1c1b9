/*
 * Checks the undo command for a sheet's placements: it holds the list before and after an edit and
 * installs one or the other through a routine it is given. The edit is already in the list when
 * the command is pushed, so the push must install nothing. Folha stands in for the sheet and is
 * declared before the stack, because the commands call back into it.
 */
#include <gtest/gtest.h>

#include <QUndoStack>
#include <vector>

#include "core/part.h"
#include "ui/undo.h"

namespace ravelin {
namespace {

// A sheet's list and an install routine that counts its calls.
struct Folha {
  std::vector<Placement> lista;
  int instalacoes = 0;
  // Captures this, so the Folha must stay in place and outlive the commands that hold the routine.
  ComandoDeLayout::Aplicar aplicar() {
    return [this](std::vector<Placement> nova) {
      lista = std::move(nova);
      ++instalacoes;
    };
  }
};

PartPtr placa() { return Part::retangular("placa", 100, 50); }

TEST(LayoutUndo, PushDoesNotInstallUndoAndRedoInstallTheirEnds) {
  const PartPtr p = placa();
  Folha folha;
  const std::vector<Placement> antes{Placement(p, 0, 0), Placement(p, 200, 0, 0, 1)};
  folha.lista = {Placement(p, 10, 0), Placement(p, 200, 0, 0, 1)};
  QUndoStack pilha;
  // QUndoStack calls redo() during push and takes ownership of the command; the count of zero
  // below shows that this first redo is skipped.
  pilha.push(new ComandoDeLayout("mover peça", antes, folha.lista, folha.aplicar()));
  EXPECT_EQ(folha.instalacoes, 0);
  EXPECT_EQ(pilha.undoText(), "mover peça");

  pilha.undo();
  EXPECT_EQ(folha.instalacoes, 1);
  EXPECT_EQ(folha.lista, antes);
  pilha.redo();
  EXPECT_EQ(folha.instalacoes, 2);
  EXPECT_DOUBLE_EQ(folha.lista[0].x_mm, 10);
}

TEST(LayoutUndo, ChangedWhenLengthOrAnyRecordDiffers) {
  const PartPtr p = placa();
  const Placement a(p, 0, 0);
  struct Caso {
    const char* nome;
    std::vector<Placement> depois;
    bool mudou;
  };
  // Records are compared by value, so a new Placement with the same part, position, angle and
  // instance is no change.
  const std::vector<Caso> casos{
      {"the same records", {a}, false},
      {"an equal copy", {Placement(p, 0, 0)}, false},
      {"moved", {a.moved(1, 0)}, true},
      {"turned", {a.rotated(90)}, true},
      {"another instance", {Placement(p, 0, 0, 0, 1)}, true},
      {"tabs set by hand", {a.com_abas(std::vector<double>{5.0})}, true},
      {"one more", {a, Placement(p, 200, 0)}, true},
      {"none", {}, true},
  };
  // An empty install routine is enough, since mudou only compares the lists.
  for (const auto& caso : casos)
    EXPECT_EQ(ComandoDeLayout("x", {a}, caso.depois, {}).mudou(), caso.mudou) << caso.nome;
}

TEST(LayoutUndo, TheStackDropsTheOldestBeyondTheLimit) {
  const PartPtr p = placa();
  Folha folha;
  folha.lista = {Placement(p, 0, 0)};
  QUndoStack pilha;
  // Qt accepts a limit only while the stack is empty, so it is set before the first push.
  pilha.setUndoLimit(LIMITE_DE_PASSOS);
  // Step i moves the part from i - 1 to i, and the loop runs one step past the limit.
  for (int i = 1; i <= LIMITE_DE_PASSOS + 1; ++i) {
    std::vector<Placement> antes = folha.lista;
    folha.lista = {Placement(p, i, 0)};
    pilha.push(new ComandoDeLayout("mover peça", antes, folha.lista, folha.aplicar()));
  }
  EXPECT_EQ(pilha.count(), LIMITE_DE_PASSOS);
  while (pilha.canUndo()) pilha.undo();
  // The first edit (0 → 1) was dropped: the oldest state left is the one after it.
  EXPECT_DOUBLE_EQ(folha.lista[0].x_mm, 1);
}

}  // namespace
}  // namespace ravelin
