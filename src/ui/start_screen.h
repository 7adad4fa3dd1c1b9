#pragma once
// The page that fills the drawing area before any plan exists: the product icon, a title,
// three numbered steps and the layout key hints, over a branded background (a faint grid
// fading toward the edges and two soft light spots) built once per size, ratio and theme.
#include <QPixmap>
#include <QWidget>
#include <array>

#include "ui/theme.h"

class QSize;

namespace ravelin {

class TelaInicial : public QWidget {
  Q_OBJECT
 public:
  static constexpr int PASSO_GRADE_PX = 52;
  static constexpr int LARGURA_CONTEUDO_PX = 880;

  struct Passo {
    const char* titulo;
    const char* descricao;  // rich text
  };
  static const std::array<Passo, 3> PASSOS;
  static const std::array<const char*, 9> ATALHOS;  // rich text

  explicit TelaInicial(QWidget* parent = nullptr);

  // Drops the cached background (after a theme change) and repaints.
  void esquecer_fundo();

 protected:
  void paintEvent(QPaintEvent* evento) override;
  void resizeEvent(QResizeEvent* evento) override;

 private:
  QPixmap fundo_;
};

// The background at that logical size (each side at least 1) and device-pixel ratio: a pixmap
// of the size times the ratio in device pixels that declares the ratio, so a 1 px grid stays
// sharp on a scaled screen.
QPixmap fundo_da_tela_inicial(QSize tamanho, double razao, const tema::Paleta& tema);
// Its grid layer alone: lines every PASSO_GRADE_PX from 0, masked to fade out at the edges.
QPixmap grade_da_tela_inicial(QSize tamanho, double razao, const tema::Paleta& tema);

}  // namespace ravelin
