#pragma once
// A drop-down list over an enumeration: the members by their labels, in enumeration order,
// read back as the enumeration value.
#include <QComboBox>

#include "core/enums.h"
#include "ui/qtexto.h"

namespace ravelin {

template <class E>
QComboBox* lista_de(E atual) {
  auto* lista = new QComboBox;
  for (E membro : membros<E>()) {
    lista->addItem(qtexto(label(membro)), static_cast<int>(membro));
    if (membro == atual) lista->setCurrentIndex(lista->count() - 1);
  }
  return lista;
}

template <class E>
E escolhido(const QComboBox& lista) {
  return static_cast<E>(lista.currentData().toInt());
}

}  // namespace ravelin
