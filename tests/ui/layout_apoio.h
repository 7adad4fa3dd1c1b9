#pragma once
// Small sheets and parts for the layout scene and view tests.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "core/layout.h"
#include "core/part.h"
#include "core/sheet.h"
#include "nesting/sobra.h"
#include "telas.h"
#include "ui/layout_view.h"

namespace ravelin::teste {

inline Layout chapa(double largura, double altura, double margem = 0.0) {
  Layout layout;
  layout.sheet = Sheet::criar({.largura_mm = largura, .altura_mm = altura, .margem_mm = margem});
  return layout;
}

inline PartPtr placa(const std::string& nome, double largura, double altura,
                     RotationPolicy rotacao = RotationPolicy::QUARTER) {
  return Part::retangular(nome, largura, altura, {.rotacao_permitida = rotacao});
}

inline PartPtr gravacao(const std::string& nome, double largura, double altura) {
  return Part::retangular(nome, largura, altura, {.tipo = PartType::GRAVACAO, .profundidade_mm = 1.5});
}

inline Sobra sobra(double x, double y, double largura, double altura, SheetPtr sheet, Contour contorno = {}) {
  Sobra s;
  s.x_mm = x;
  s.y_mm = y;
  s.largura_mm = largura;
  s.altura_mm = altura;
  s.sheet = std::move(sheet);
  s.contorno = std::move(contorno);
  return s;
}

// A view over the scene, shown and exposed for real mouse and key events; null when it never
// came up.
inline std::unique_ptr<LayoutView> vista_mostrada(LayoutScene& cena, QSize tamanho = {1000, 600},
                                                  QScreen* tela = nullptr) {
  auto vista = std::make_unique<LayoutView>(&cena);
  if (tela) levar_para(*vista, *tela);
  vista->resize(tamanho);
  vista->show();
  if (!QTest::qWaitForWindowExposed(vista.get())) return nullptr;
  return vista;
}

// The whole scene in sight and reaching two opposite edges of the view: fitted.
inline ::testing::AssertionResult enquadrada(LayoutView& v) {
  const QRect desenho = v.mapFromScene(v.sceneRect()).boundingRect();
  const QRect area = v.viewport()->rect();
  const bool inteira = area.adjusted(-1, -1, 1, 1).contains(desenho);
  const bool enche = desenho.width() >= area.width() - 8 || desenho.height() >= area.height() - 8;
  if (inteira && enche) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "desenho " << desenho.x() << "," << desenho.y() << " " << desenho.width()
                                       << " x " << desenho.height() << " na vista de " << area.width() << " x "
                                       << area.height();
}

}  // namespace ravelin::teste
