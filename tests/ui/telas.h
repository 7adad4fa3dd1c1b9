#pragma once
// The screens the interface tests run on (data/telas.json, given to the offscreen platform
// by main.cpp): first a 1366 × 768 laptop screen without a window manager, then a large
// monitor and screens at 125, 150 and 200 % display scale.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace ravelin::teste {

// The laptop screen is the primary one: windows open there.
inline QScreen* tela_do_notebook() {
  QScreen* tela = QGuiApplication::primaryScreen();
  return tela && tela->geometry().size() == QSize(1366, 768) ? tela : nullptr;
}

inline QScreen* tela_grande() {
  for (QScreen* tela : QGuiApplication::screens())
    if (tela->geometry().size() == QSize(1920, 1200)) return tela;
  return nullptr;
}

// The screen of that device pixel ratio; null when the run has none.
inline QScreen* tela_na_razao(double razao) {
  for (QScreen* tela : QGuiApplication::screens())
    if (std::abs(tela->devicePixelRatio() - razao) < 1e-9) return tela;
  return nullptr;
}

// The window on that screen, at the corner of its free area, as a window manager puts it.
inline void levar_para(QWidget& janela, QScreen& tela) {
  janela.setScreen(&tela);
  janela.move(tela.availableGeometry().topLeft());
}

}  // namespace ravelin::teste
