#pragma once
// The screens the interface tests run on (data/telas.json, given to the offscreen platform
// by main.cpp): first a 1366 × 768 laptop screen without a window manager, then a large
// monitor, screens at 125, 150 and 200 % display scale and the laptop at 125 %.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <string>

#include "ui/theme.h"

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

// The laptop's 1366 x 768 at 125 % display scale: 1093 x 614 of the window system's pixels.
inline QScreen* notebook_a_125() {
  for (QScreen* tela : QGuiApplication::screens())
    if (tela->geometry().size() == QSize(1093, 614)) return tela;
  return nullptr;
}

// The window on that screen, at the corner of its free area, as a window manager puts it.
inline void levar_para(QWidget& janela, QScreen& tela) {
  janela.setScreen(&tela);
  janela.move(tela.availableGeometry().topLeft());
}

// A laptop's 1366 x 768 less its panel, in the pixels of a screen at that display scale
// (1093 x 592 at 125 %).
inline QSize notebook_na_escala(const QScreen& tela) {
  const double razao = tela.devicePixelRatio();
  return {static_cast<int>(std::lround(1366 / razao)), static_cast<int>(std::lround(740 / razao))};
}

// Runs corpo(tela, tamanho) at each text size of the preferences, installed with the theme,
// on the laptop screen and on the screen at 125 %, each under a trace naming both.
template <class F>
void em_cada_tamanho_e_escala(F&& corpo) {
  const std::pair<const char*, QScreen*> telas[] = {{"100 %", tela_do_notebook()}, {"125 %", notebook_a_125()}};
  for (const auto& [escala, tela] : telas) {
    ASSERT_NE(tela, nullptr) << escala;
    for (const char* tamanho : {"normal", "grande", "maior"}) {
      SCOPED_TRACE(std::string("texto ") + tamanho + ", " + escala);
      tema::aplicar_escala_de_fonte(tamanho);
      tema::aplicar_tema(*qApp);
      corpo(*tela, tamanho);
    }
  }
}

}  // namespace ravelin::teste
