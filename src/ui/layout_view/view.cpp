// The sheet view: zoom within limits against the fit scale, pan, drops from the parts list,
// the context menu, the editing keys and the widgets that float over the drawing.
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QUndoStack>
#include <QWheelEvent>
#include <QFontMetrics>
#include <climits>
#include <cmath>
#include <utility>

#include "core/numeros.h"
#include "ui/canvas_theme.h"
#include "ui/guarda.h"
#include "ui/layout_view.h"
#include "ui/layout_view/comum.h"
#include "ui/qtexto.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {

namespace {

constexpr int MARGEM_PX = 10;
// Narrower than this, the summary would fold into a column over the drawing.
constexpr int LARGURA_MINIMA_DO_RESUMO = 200;
constexpr double PASSO_RODA = 1.15;
constexpr double PASSO_TECLA_MAIS = 1.25;
constexpr double PASSO_TECLA_MENOS = 0.8;
constexpr int LINHAS_DA_LEGENDA = 12;
constexpr int MARGEM_DA_LEGENDA_PX = 6;
constexpr int COLUNAS_MAXIMAS_DA_LEGENDA = 4;
// The widest legend name, in average characters.
constexpr int CARACTERES_DO_NOME = 22;

QAction* exibir_com_exec(QMenu& menu, const QPoint& global) { return menu.exec(global); }

ExibirMenu& exibicao_do_menu() {
  static ExibirMenu exibir = exibir_com_exec;
  return exibir;
}

QString escapar(QString s) {
  s.replace('&', QStringLiteral("&amp;"));
  s.replace('<', QStringLiteral("&lt;"));
  s.replace('>', QStringLiteral("&gt;"));
  return s;
}

QString escapar(const std::string& texto) { return escapar(qtexto(texto)); }

QString amostra(const std::string& cor) {
  const QString c = qtexto(cor);
  return QStringLiteral("<td bgcolor=\"%1\"><font color=\"%1\">&nbsp;&nbsp;&nbsp;</font></td>").arg(c);
}

// Entries laid out `colunas` to a row, each entry three cells, a blank cell between entries.
QString em_colunas(const std::vector<QString>& entradas, int colunas) {
  QString html;
  for (std::size_t i = 0; i < entradas.size(); i += static_cast<std::size_t>(colunas)) {
    html += QStringLiteral("<tr>");
    for (int c = 0; c < colunas; ++c) {
      if (c > 0) html += QStringLiteral("<td>&nbsp;&nbsp;&nbsp;</td>");
      const std::size_t k = i + static_cast<std::size_t>(c);
      html += k < entradas.size() ? entradas[k] : QStringLiteral("<td colspan=\"3\"></td>");
    }
    html += QStringLiteral("</tr>");
  }
  return html;
}

// A long name is cut at `largura_do_nome` pixels: the legend names colours, the list names parts.
QString tabela_da_legenda(const std::vector<ItemDaLegenda>& pecas, const std::vector<ItemDaLegendaDePercurso>& percurso,
                          int colunas, const QFontMetrics& fonte, int largura_do_nome) {
  const auto nome = [&](const std::string& texto) {
    return escapar(fonte.elidedText(qtexto(texto), Qt::ElideRight, largura_do_nome));
  };
  std::vector<QString> das_pecas;
  const std::size_t mostradas = std::min<std::size_t>(pecas.size(), LINHAS_DA_LEGENDA);
  for (std::size_t i = 0; i < mostradas; ++i) {
    const auto& [rotulo, cor, quantidade] = pecas[i];
    das_pecas.push_back(amostra(cor) + QStringLiteral("<td>&nbsp;") + nome(rotulo) +
                        QStringLiteral("</td><td align=\"right\">&nbsp;&nbsp;×") + qtexto(texto_plano(quantidade)) +
                        QStringLiteral("</td>"));
  }
  if (pecas.size() > LINHAS_DA_LEGENDA)
    das_pecas.push_back(QStringLiteral("<td></td><td colspan=\"2\">&nbsp;+") +
                        qtexto(texto_plano(static_cast<std::int64_t>(pecas.size() - LINHAS_DA_LEGENDA))) +
                        QStringLiteral(" outro(s)</td>"));
  std::vector<QString> do_percurso;
  for (const auto& [rotulo, cor, tracejada] : percurso) {
    const QString celula =
        tracejada ? QStringLiteral("<td><font color=\"%1\">&nbsp;–&nbsp;–&nbsp;</font></td>").arg(qtexto(cor))
                  : amostra(cor);
    do_percurso.push_back(celula + QStringLiteral("<td colspan=\"2\">&nbsp;") + escapar(rotulo) +
                          QStringLiteral("</td>"));
  }
  QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">") + em_colunas(das_pecas, colunas);
  if (!das_pecas.empty() && !do_percurso.empty())
    html += QStringLiteral("<tr><td colspan=\"%1\">&nbsp;</td></tr>").arg(4 * colunas - 1);
  return html + em_colunas(do_percurso, colunas) + QStringLiteral("</table>");
}

}  // namespace

ExibirMenu definir_exibir_menu(ExibirMenu exibir) {
  ExibirMenu anterior = std::move(exibicao_do_menu());
  exibicao_do_menu() = exibir ? std::move(exibir) : ExibirMenu(exibir_com_exec);
  return anterior;
}

// --- floating widgets --------------------------------------------------------------------

Etiqueta::Etiqueta(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::RichText);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(tema::ETIQUETA_DESENHO);
}

AvisoDeRecusa::AvisoDeRecusa(QWidget* parent) : QLabel(parent) {
  setWordWrap(true);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(tema::AVISO_SOBRE_DESENHO);
  setAccessibleName(QStringLiteral("Movimento recusado"));
  hide();
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(DURACAO_MS);
  connect(&timer_, &QTimer::timeout, this, [this] { guardar(this, [this] { hide(); }); });
}

void AvisoDeRecusa::mostrar(const QString& motivo) {
  if (motivo.isEmpty()) return;
  setText(motivo);
  emit texto_mudou();
  setAccessibleDescription(motivo);
  show();
  raise();
  timer_.start();
}

// --- the view ----------------------------------------------------------------------------

LayoutView::LayoutView(LayoutScene* cena, QWidget* parent) : QGraphicsView(cena, parent), cena_(cena) {
  setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  setDragMode(RubberBandDrag);
  setAcceptDrops(true);
  setTransformationAnchor(AnchorUnderMouse);
  setResizeAnchor(AnchorViewCenter);
  setViewportUpdateMode(SmartViewportUpdate);
  setFrameShape(QFrame::NoFrame);
  aplicar_tema();

  badge_ = new Etiqueta(this);
  legenda_ = new Etiqueta(this);
  botao_ajustar_ = new QPushButton(QStringLiteral("Ajustar à janela"), this);
  botao_ajustar_->setObjectName(tema::BOTAO_SOBRE_DESENHO);
  botao_ajustar_->setToolTip(QStringLiteral("Enquadra a chapa inteira (F, ou Ctrl+0 no menu Exibir)"));
  botao_ajustar_->setFocusPolicy(Qt::NoFocus);
  connect(botao_ajustar_, &QPushButton::clicked, this, [this] { guardar(this, [this] { ajustar(); }); });
  botao_legenda_ = new QPushButton(QStringLiteral("Legenda"), this);
  botao_legenda_->setObjectName(tema::BOTAO_SOBRE_DESENHO);
  botao_legenda_->setFocusPolicy(Qt::NoFocus);
  botao_legenda_->hide();
  // A press shows the folded legend at once; hovering shows it too, as any tip.
  connect(botao_legenda_, &QPushButton::clicked, this, [this] {
    guardar(this, [this] {
      QToolTip::showText(botao_legenda_->mapToGlobal(QPoint(0, botao_legenda_->height())), botao_legenda_->toolTip(),
                         botao_legenda_);
    });
  });
  aviso_ = new AvisoDeRecusa(this);
  connect(aviso_, &AvisoDeRecusa::texto_mudou, this, [this] { guardar(this, [this] { posicionar_flutuantes(); }); });
  connect(cena_, &LayoutScene::movimento_recusado, aviso_,
          [this](const QString& motivo) { guardar(this, [&] { aviso_->mostrar(motivo); }); });
  atualizar_informacoes();
}

void LayoutView::aplicar_tema() { setBackgroundBrush(qcor(canvas_theme::paleta_atual().COR_FUNDO)); }

void LayoutView::atualizar_informacoes() {
  badge_->setText(QStringLiteral("<b>") + escapar(cena_->resumo()) + QStringLiteral("</b>"));
  pecas_da_legenda_ = cena_->itens_da_legenda();
  percurso_da_legenda_ = cena_->itens_da_legenda_de_percurso();
  // Measuring the legend's places is the costly part, and a plan of many sheets shows one tab
  // at a time: a view off screen lays its floating widgets out when it is shown.
  if (!isVisible()) {
    arrumar_ao_mostrar_ = true;
    return;
  }
  arrumar_ao_mostrar_ = false;
  arrumar_legenda();
  posicionar_flutuantes();
}

int LayoutView::arrumar_faixa_de_cima(int largura, bool com_botao_da_legenda) {
  botao_ajustar_->adjustSize();
  int direita = std::max(MARGEM_PX, largura - botao_ajustar_->width() - MARGEM_PX);
  int botoes = botao_ajustar_->height();
  if (com_botao_da_legenda) {
    botao_legenda_->adjustSize();
    const int ao_lado = direita - MARGEM_PX / 2 - botao_legenda_->width();
    if (ao_lado >= MARGEM_PX + LARGURA_MINIMA_DO_RESUMO) {
      direita = ao_lado;
    } else {
      // A narrow view stacks it under the fit button rather than over it or the summary.
      botoes += MARGEM_PX / 2 + botao_legenda_->height();
      direita = std::min(direita, std::max(MARGEM_PX, largura - botao_legenda_->width() - MARGEM_PX));
    }
  }
  // A narrow view folds the summary onto more lines instead of running it under the buttons;
  // one too narrow for it beside them gives it a row of its own under them.
  const bool ao_lado = direita - 2 * MARGEM_PX >= LARGURA_MINIMA_DO_RESUMO;
  const int livre = std::max(1, ao_lado ? direita - 2 * MARGEM_PX : largura - 2 * MARGEM_PX);
  badge_->setWordWrap(false);
  badge_->adjustSize();
  if (badge_->width() > livre) {
    badge_->setWordWrap(true);
    badge_->resize(livre, badge_->heightForWidth(livre));
  }
  topo_do_resumo_ = ao_lado ? MARGEM_PX : MARGEM_PX + botoes + MARGEM_PX / 2;
  return ao_lado ? MARGEM_PX + std::max(badge_->height(), botoes) + MARGEM_PX
                 : topo_do_resumo_ + badge_->height() + MARGEM_PX;
}

// The place that leaves the whole sheet largest: a column on the left, or a strip under the
// drawing of one to four columns; the viewport gives the legend that room, so the drawing and
// the legend never share a pixel. Measured on the view's whole area, so what the margins do
// to the viewport does not change the choice. The summary and the buttons have a band of
// their own over the drawing, so no card covers the sheet at any text size.
void LayoutView::arrumar_legenda() {
  if (arrumando_) return;
  arrumando_ = true;
  struct Fim {
    bool& f;
    ~Fim() { f = false; }
  } fim{arrumando_};
  const QRect area = contentsRect();
  const QRectF cena = sceneRect();
  const bool vazia = pecas_da_legenda_.empty() && percurso_da_legenda_.empty();
  LugarDaLegenda lugar = LugarDaLegenda::NENHUM;
  QString html;
  const int faixa = arrumar_faixa_de_cima(area.width(), false);
  QMargins margens(0, faixa, 0, 0);
  if (!vazia && cena.width() > 0 && cena.height() > 0) {
    const auto escala = [&](const QMargins& m) {
      return std::min((area.width() - m.left() - m.right() - 4) / cena.width(),
                      (area.height() - m.top() - m.bottom() - 4) / cena.height());
    };
    const double sem_legenda = escala(margens);
    const std::vector<std::pair<QString, QSize>>& medidas = medidas_da_legenda();
    double melhor = -1.0;
    long long melhor_area = 0;
    const auto considerar = [&](LugarDaLegenda onde, int colunas) {
      const auto& [texto, t] = medidas[static_cast<std::size_t>(colunas - 1)];
      const int m = MARGEM_DA_LEGENDA_PX;
      QMargins margem(0, faixa, 0, 0);
      if (onde == LugarDaLegenda::ESQUERDA) {
        if (t.height() + 2 * m > area.height() - faixa) return;
        margem.setLeft(t.width() + 2 * m);
      } else {
        if (t.width() + 2 * m > area.width()) return;
        margem.setBottom(t.height() + 2 * m);
      }
      const double e = escala(margem);
      const long long ocupada = static_cast<long long>(margem.left()) * area.height() +
                                static_cast<long long>(margem.bottom()) * area.width();
      if (e > melhor + 1e-12 || (std::abs(e - melhor) <= 1e-12 && ocupada < melhor_area)) {
        melhor = e;
        melhor_area = ocupada;
        lugar = onde;
        margens = margem;
        html = texto;
      }
    };
    considerar(LugarDaLegenda::ESQUERDA, 1);
    for (int colunas = 1; colunas <= COLUNAS_MAXIMAS_DA_LEGENDA; ++colunas) considerar(LugarDaLegenda::EMBAIXO, colunas);
    if (!(melhor > 0.0) || melhor < ESCALA_MINIMA_COM_LEGENDA * sem_legenda) {
      lugar = LugarDaLegenda::RECOLHIDA;
      // Its button may take a second row of the band.
      margens = QMargins(0, arrumar_faixa_de_cima(area.width(), true), 0, 0);
      html = medidas.front().first;
    }
  }
  lugar_da_legenda_ = lugar;
  const bool aberta = lugar == LugarDaLegenda::ESQUERDA || lugar == LugarDaLegenda::EMBAIXO;
  legenda_->setText(aberta ? html : QString());
  legenda_->setVisible(aberta);
  botao_legenda_->setToolTip(lugar == LugarDaLegenda::RECOLHIDA ? html : QString());
  botao_legenda_->setVisible(lugar == LugarDaLegenda::RECOLHIDA);
  if (viewportMargins() != margens) setViewportMargins(margens);
}

const std::vector<std::pair<QString, QSize>>& LayoutView::medidas_da_legenda() {
  const QFont da_vista = font(), da_legenda = legenda_->font();
  if (medidas_ && medidas_->pecas == pecas_da_legenda_ && medidas_->percurso == percurso_da_legenda_ &&
      medidas_->fonte_da_vista == da_vista && medidas_->fonte_da_legenda == da_legenda)
    return medidas_->por_colunas;
  MedidasDaLegenda novas{pecas_da_legenda_, percurso_da_legenda_, da_vista, da_legenda, {}};
  const int nome = fontMetrics().averageCharWidth() * CARACTERES_DO_NOME;
  for (int colunas = 1; colunas <= COLUNAS_MAXIMAS_DA_LEGENDA; ++colunas) {
    legenda_->setText(tabela_da_legenda(pecas_da_legenda_, percurso_da_legenda_, colunas, legenda_->fontMetrics(), nome));
    novas.por_colunas.emplace_back(legenda_->text(), legenda_->sizeHint());
  }
  medidas_ = std::move(novas);
  return medidas_->por_colunas;
}

void LayoutView::posicionar_flutuantes() {
  // The summary and the buttons in their band across the view; the legend and the banner by
  // the drawing, in the viewport's place within the view (the margins move it).
  const QRect area = contentsRect();
  const QRect desenho = viewport()->geometry();
  const int x0 = desenho.left(), y0 = desenho.top();
  const int largura = desenho.width();
  arrumar_faixa_de_cima(area.width(), botao_legenda_->isVisibleTo(this));
  botao_ajustar_->move(area.left() + std::max(MARGEM_PX, area.width() - botao_ajustar_->width() - MARGEM_PX),
                       area.top() + MARGEM_PX);
  if (botao_legenda_->isVisibleTo(this)) {
    const int ao_lado = botao_ajustar_->x() - area.left() - MARGEM_PX / 2 - botao_legenda_->width();
    if (ao_lado >= MARGEM_PX + LARGURA_MINIMA_DO_RESUMO)
      botao_legenda_->move(area.left() + ao_lado, area.top() + MARGEM_PX);
    else
      botao_legenda_->move(area.left() + std::max(MARGEM_PX, area.width() - botao_legenda_->width() - MARGEM_PX),
                           botao_ajustar_->geometry().bottom() + 1 + MARGEM_PX / 2);
  }
  badge_->move(area.left() + MARGEM_PX, area.top() + topo_do_resumo_);
  legenda_->adjustSize();
  if (lugar_da_legenda_ == LugarDaLegenda::ESQUERDA)
    legenda_->move(MARGEM_DA_LEGENDA_PX,
                   std::max(y0 + MARGEM_DA_LEGENDA_PX, desenho.bottom() + 1 - legenda_->height() - MARGEM_DA_LEGENDA_PX));
  else
    legenda_->move(x0 + MARGEM_DA_LEGENDA_PX, desenho.bottom() + 1 + MARGEM_DA_LEGENDA_PX);
  const int faixa = std::max(240, std::min(560, largura - 2 * MARGEM_PX));
  aviso_->setFixedWidth(faixa);
  aviso_->setFixedHeight(std::max(aviso_->heightForWidth(faixa), aviso_->minimumSizeHint().height()));
  aviso_->move(x0 + std::max(MARGEM_PX, (largura - faixa) / 2), badge_->geometry().bottom() + 1 + MARGEM_PX);
}

void LayoutView::ajustar() {
  fitInView(sceneRect(), Qt::KeepAspectRatio);
  escala_ajuste_ = transform().m11();
  transformacao_do_ajuste_ = transform();
}

double LayoutView::zoom() const { return transform().m11() / (escala_ajuste_ == 0 ? 1.0 : escala_ajuste_); }

void LayoutView::_zoom(double fator) {
  const double novo = zoom() * fator;
  // Ignored, not cut short: a step that stopped at the limit would change the step's size.
  if (novo < ZOOM_MINIMO || novo > ZOOM_MAXIMO) return;
  scale(fator, fator);
}

bool LayoutView::segue_o_tamanho() const { return transform() == transformacao_do_ajuste_; }

// A view is first shown, and often resized, before its window has its final size: the sheet
// is fitted again at every size while its scale is still the last fit's (a fitted sheet has
// nothing to pan), that is until the operator zooms.
void LayoutView::showEvent(QShowEvent* evento) {
  QGraphicsView::showEvent(evento);
  guardar(this, [this] {
    if (std::exchange(arrumar_ao_mostrar_, false)) {
      arrumar_legenda();
      posicionar_flutuantes();
    }
    if (segue_o_tamanho()) ajustar();
  });
}

void LayoutView::resizeEvent(QResizeEvent* evento) {
  QGraphicsView::resizeEvent(evento);
  guardar(this, [this] {
    arrumar_ao_mostrar_ = false;
    arrumar_legenda();
    if (segue_o_tamanho()) ajustar();
    posicionar_flutuantes();
  });
}

void LayoutView::wheelEvent(QWheelEvent* evento) {
  guardar(this, [&] { _zoom(evento->angleDelta().y() > 0 ? PASSO_RODA : 1.0 / PASSO_RODA); });
  evento->accept();
}

void LayoutView::mousePressEvent(QMouseEvent* evento) {
  if (evento->button() == Qt::MiddleButton) {
    origem_pan_ = evento->position().toPoint();
    viewport()->setCursor(Qt::ClosedHandCursor);
    evento->accept();
    return;
  }
  QGraphicsView::mousePressEvent(evento);
}

void LayoutView::mouseMoveEvent(QMouseEvent* evento) {
  if (origem_pan_) {
    guardar(this, [&] {
      const QPoint agora = evento->position().toPoint();
      const QPoint movimento = agora - *origem_pan_;
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() - movimento.x());
      verticalScrollBar()->setValue(verticalScrollBar()->value() - movimento.y());
      origem_pan_ = agora;
    });
    evento->accept();
    return;
  }
  QGraphicsView::mouseMoveEvent(evento);
}

void LayoutView::mouseReleaseEvent(QMouseEvent* evento) {
  if (evento->button() == Qt::MiddleButton && origem_pan_) {
    origem_pan_.reset();
    viewport()->unsetCursor();
    evento->accept();
    return;
  }
  QGraphicsView::mouseReleaseEvent(evento);
}

void LayoutView::dragEnterEvent(QDragEnterEvent* evento) {
  // Only a parts-list row: the cursor must never promise a drop that does nothing.
  if (evento->mimeData() && evento->mimeData()->hasFormat(QString::fromLatin1(widgets::MIME_PECA)))
    evento->acceptProposedAction();
  else
    evento->ignore();
}

void LayoutView::dragMoveEvent(QDragMoveEvent* evento) {
  if (evento->mimeData() && evento->mimeData()->hasFormat(QString::fromLatin1(widgets::MIME_PECA)))
    evento->acceptProposedAction();
  else
    evento->ignore();
}

void LayoutView::dropEvent(QDropEvent* evento) {
  evento->ignore();
  guardar(this, [&] {
    const QMimeData* dados = evento->mimeData();
    if (!dados || !dados->hasFormat(QString::fromLatin1(widgets::MIME_PECA))) return;
    const QByteArray carga = dados->data(QString::fromLatin1(widgets::MIME_PECA));
    const auto linha = ler_inteiro(std::string_view(carga.constData(), static_cast<std::size_t>(carga.size())));
    if (!linha || *linha < 0 || *linha > INT_MAX) return;
    const QPointF ponto = mapToScene(evento->position().toPoint());
    evento->acceptProposedAction();
    emit cena_->peca_solta(static_cast<int>(*linha), ponto.x(), -ponto.y());
  });
}

std::pair<std::unique_ptr<QMenu>, LayoutView::Entradas> LayoutView::montar_menu_de_contexto() {
  auto menu = std::make_unique<QMenu>();
  Entradas entradas;
  const std::vector<int> escolhidas = cena_->indices_selecionados();
  const bool uma = escolhidas.size() == 1;
  // The key is a hint only: the view owns these keys, and a second owner of a shortcut makes
  // Qt treat it as ambiguous, so that neither fires.
  auto entrada = [&](const QString& rotulo, const char* tecla, bool ativa, std::function<void()> rotina) {
    QAction* acao = menu->addAction(rotulo + QLatin1Char('\t') + QString::fromUtf8(tecla));
    acao->setEnabled(ativa);
    entradas.emplace_back(acao, std::move(rotina));
  };
  LayoutScene* cena = cena_;
  entrada(QStringLiteral("Girar 90°"), "R", uma, [cena] { cena->girar_selecionada(90); });
  entrada(QStringLiteral("Girar −90°"), "Shift+R", uma, [cena] { cena->girar_selecionada(-90); });
  entrada(QStringLiteral("Encaixar no canto"), "G", uma, [cena] { cena->encaixar_selecionada(); });
  const int primeira = escolhidas.empty() ? -1 : escolhidas.front();
  entrada(QStringLiteral("Editar contorno…"), "", uma, [cena, primeira] {
    // Its receiver opens a modal editor: the menu's handler returns first.
    QTimer::singleShot(0, cena, [cena, primeira] { capturar_falha([&] { emit cena->contorno_pedido(primeira); }); });
  });
  menu->addSeparator();
  entrada(escolhidas.size() >= 2 ? QStringLiteral("Remover ") +
                                       qtexto(texto_plano(static_cast<std::int64_t>(escolhidas.size()))) +
                                       QStringLiteral(" peças")
                                 : QStringLiteral("Remover peça"),
          "Del", !escolhidas.empty(), [cena] { cena->remover_selecionadas(); });
  if (uma) {
    const Placement& p = cena_->layout_dados().placements.at(static_cast<std::size_t>(primeira));
    if (p.abas_mm) {
      menu->addSeparator();
      entrada(QStringLiteral("Soltar as abas (voltar ao automático)"), "", true,
              [cena, primeira] { cena->abas_no_automatico(primeira); });
    }
  }
  menu->addSeparator();
  QUndoStack* pilha = cena_->pilha_de_desfazer();
  const bool pode = pilha && pilha->canUndo();
  entrada(pode ? QStringLiteral("Desfazer ") + pilha->undoText() : QStringLiteral("Desfazer"), "Ctrl+Z", pode,
          [pilha = QPointer<QUndoStack>(pilha)] {
            if (pilha) pilha->undo();
          });
  entrada(QStringLiteral("Ajustar à janela"), "F", true, [this] { ajustar(); });
  return {std::move(menu), std::move(entradas)};
}

void LayoutView::contextMenuEvent(QContextMenuEvent* evento) {
  evento->accept();
  QPointer<LayoutView> vivo(this);
  std::unique_ptr<QMenu> menu;
  Entradas entradas;
  bool pronto = guardar(this, [&] {
    // The topmost part under the pointer, whatever lies over it: mostly its own label.
    for (QGraphicsItem* item : items(evento->pos()))
      if (auto* peca = qgraphicsitem_cast<PlacementItem*>(item)) {
        if (!peca->isSelected()) cena_->selecionar(peca->indice());
        break;
      }
    std::tie(menu, entradas) = montar_menu_de_contexto();
  });
  if (!pronto) return;
  QAction* escolhida = nullptr;
  guardar(this, [&] { escolhida = exibicao_do_menu()(*menu, evento->globalPos()); });
  // The menu's loop runs other events: the tabs, this view with them, may be gone by now.
  if (!vivo || !escolhida) return;
  for (auto& [acao, rotina] : entradas)
    if (acao == escolhida) {
      cena_->proteger(rotina);
      break;
    }
}

void LayoutView::keyPressEvent(QKeyEvent* evento) {
  const bool shift = evento->modifiers().testFlag(Qt::ShiftModifier);
  const double passo = shift ? PASSO_MOVIMENTO_LARGO_MM : PASSO_MOVIMENTO_MM;
  std::function<void()> acao;
  switch (evento->key()) {
    case Qt::Key_R: acao = [&] { cena_->girar_selecionada(shift ? -90.0 : 90.0); }; break;
    case Qt::Key_Left: acao = [&] { cena_->mover_selecionadas(-passo, 0); }; break;
    case Qt::Key_Right: acao = [&] { cena_->mover_selecionadas(passo, 0); }; break;
    case Qt::Key_Up: acao = [&] { cena_->mover_selecionadas(0, passo); }; break;
    case Qt::Key_Down: acao = [&] { cena_->mover_selecionadas(0, -passo); }; break;
    case Qt::Key_BracketRight:
      acao = [&] { cena_->girar_selecionada(shift ? PASSO_ROTACAO_FINO_GRAUS : cena_->passo_de_rotacao()); };
      break;
    case Qt::Key_BracketLeft:
      acao = [&] { cena_->girar_selecionada(shift ? -PASSO_ROTACAO_FINO_GRAUS : -cena_->passo_de_rotacao()); };
      break;
    // Shift with the bracket keys gives the braces on most layouts.
    case Qt::Key_BraceRight: acao = [&] { cena_->girar_selecionada(PASSO_ROTACAO_FINO_GRAUS); }; break;
    case Qt::Key_BraceLeft: acao = [&] { cena_->girar_selecionada(-PASSO_ROTACAO_FINO_GRAUS); }; break;
    case Qt::Key_G: acao = [&] { cena_->encaixar_selecionada(); }; break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: acao = [&] { cena_->remover_selecionadas(); }; break;
    case Qt::Key_F: acao = [&] { ajustar(); }; break;
    case Qt::Key_Plus:
    case Qt::Key_Equal: acao = [&] { _zoom(PASSO_TECLA_MAIS); }; break;
    case Qt::Key_Minus: acao = [&] { _zoom(PASSO_TECLA_MENOS); }; break;
    default: QGraphicsView::keyPressEvent(evento); return;
  }
  evento->accept();
  cena_->proteger(acao);
}

std::pair<LayoutView*, LayoutScene*> criar_visualizacao(Layout& layout, std::function<void()> ao_alterar,
                                                        std::map<std::string, int> cores, std::vector<Sobra> sobras,
                                                        FonteDePercurso percurso) {
  auto* cena = new LayoutScene(layout, OpcoesDaCena{.cores = std::move(cores),
                                                    .sobras = std::move(sobras),
                                                    .percurso = std::move(percurso)});
  auto* vista = new LayoutView(cena);
  // The scene goes with its view.
  cena->setParent(vista);
  if (ao_alterar)
    QObject::connect(cena, &LayoutScene::layout_alterado, vista,
                     [ao_alterar = std::move(ao_alterar), vista] { guardar(vista, ao_alterar); });
  return {vista, cena};
}

}  // namespace ravelin
