#include "ui/start_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/branding.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"
#include "ui/widgets.h"

namespace ravelin {

const std::array<TelaInicial::Passo, 3> TelaInicial::PASSOS{{
    {"Traga a lista",
     "Cadastre as peças em <b>+ Peça</b> ou importe um DXF, um SVG ou uma planilha. Depois diga qual chapa você tem."},
    {"Otimize",
     "Escolha a máquina e a ferramenta — o kerf vem junto. Clique em <b>Otimizar</b> e o arranjo aparece aqui."},
    {"Leve para a máquina",
     "Exporte o G-code no dialeto do seu controlador, ou o DXF para o seu CAM, e imprima o plano do operador."},
}};

// The keys of the layout view: the arrows nudge, R and the brackets turn.
const std::array<const char*, 9> TelaInicial::ATALHOS{
    "arraste para mover", "<b>setas</b> movem", "<b>R</b> gira 90°",       "<b>[</b> <b>]</b> giram",
    "<b>G</b> encaixa",   "<b>Del</b> remove",  "<b>F</b> enquadra",       "roda do mouse dá zoom",
    "<b>Alt</b> solta o ímã"};

namespace {

QLabel* rotulo(const QString& texto, const char* nome = nullptr) {
  auto* l = new QLabel(texto);
  if (nome) l->setObjectName(nome);
  return l;
}

QFrame* cartao(int numero, const TelaInicial::Passo& passo) {
  auto* c = new QFrame;
  c->setObjectName(tema::CARTAO);
  c->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  auto* v = new QVBoxLayout(c);
  v->setContentsMargins(18, 16, 18, 18);
  v->setSpacing(7);
  auto* marcador = rotulo(QStringLiteral("%1").arg(numero, 2, 10, QLatin1Char('0')), tema::MARCADOR_PASSO);
  marcador->setFont(tema::fonte_mono(tema::corpo_pt(), true));
  marcador->setAlignment(Qt::AlignCenter);
  marcador->setFixedSize(34, 30);
  auto* titulo = rotulo(QString::fromUtf8(passo.titulo));
  QFont negrito = tema::fonte_base();
  negrito.setBold(true);
  titulo->setFont(negrito);
  // Folded in a narrow window, so the three cards never widen it.
  titulo->setWordWrap(true);
  auto* descricao = rotulo(QString::fromUtf8(passo.descricao), tema::ROTULO_FRACO);
  descricao->setTextFormat(Qt::RichText);
  descricao->setWordWrap(true);
  descricao->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  v->addWidget(marcador);
  v->addWidget(titulo);
  v->addWidget(descricao, 1);
  return c;
}

// The three cards side by side while each has room for a few words a line, else one under
// another across the whole column: at the larger text sizes, or in the narrow middle of a
// laptop screen at 125 %, side by side they fold into a column of one word per line.
class FileiraDosPassos final : public QWidget {
 public:
  FileiraDosPassos() {
    setAttribute(Qt::WA_NoSystemBackground);
    caixa_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    caixa_->setContentsMargins(0, 0, 0, 0);
    caixa_->setSpacing(ESPACO_PX);
    for (std::size_t i = 0; i < TelaInicial::PASSOS.size(); ++i)
      caixa_->addWidget(cartao(static_cast<int>(i) + 1, TelaInicial::PASSOS[i]), 1);
  }

  // As narrow as one card: side by side they must never keep the window wider than its
  // screen, since narrower they go one under another.
  QSize minimumSizeHint() const override {
    QSize minimo = QWidget::minimumSizeHint();
    int largura = 0;
    for (int i = 0; i < caixa_->count(); ++i)
      if (QWidget* c = caixa_->itemAt(i)->widget()) largura = std::max(largura, c->minimumSizeHint().width());
    minimo.setWidth(largura);
    return minimo;
  }

 protected:
  void resizeEvent(QResizeEvent* evento) override {
    guardar(this, [&] { dispor(); });
    QWidget::resizeEvent(evento);
  }

  void changeEvent(QEvent* evento) override {
    if (evento->type() == QEvent::FontChange || evento->type() == QEvent::StyleChange)
      guardar(this, [&] { dispor(); });
    QWidget::changeEvent(evento);
  }

 private:
  static constexpr int ESPACO_PX = 16;
  static constexpr int MARGENS_DO_CARTAO_PX = 18 + 18;
  // A card's text beside the others needs lines of about this many of the font's average
  // letters: two or three words.
  static constexpr int LETRAS_POR_LINHA = 11;
  // A scroll bar that comes or goes with the new height must not turn the cards back.
  static constexpr int FOLGA_PX = 16;

  void dispor() {
    const int n = caixa_->count();
    const int texto = (width() - ESPACO_PX * (n - 1)) / n - MARGENS_DO_CARTAO_PX;
    const int preciso = LETRAS_POR_LINHA * fontMetrics().averageCharWidth();
    const bool lado_a_lado = caixa_->direction() == QBoxLayout::LeftToRight;
    const bool cabe = texto >= preciso + (lado_a_lado ? 0 : FOLGA_PX);
    if (cabe != lado_a_lado) caixa_->setDirection(cabe ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  }

  QBoxLayout* caixa_;
};

QWidget* conteudo() {
  auto* coluna = new QWidget;
  coluna->setMaximumWidth(TelaInicial::LARGURA_CONTEUDO_PX);
  coluna->setAttribute(Qt::WA_NoSystemBackground);
  auto* v = new QVBoxLayout(coluna);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);

  auto* icone = new QLabel;
  icone->setPixmap(branding::icone_app().pixmap(QSize(56, 56)));
  icone->setAlignment(Qt::AlignCenter);
  v->addWidget(icone);
  v->addSpacing(20);

  auto* olho = rotulo(QStringLiteral("Comece por aqui"), tema::OLHO);
  olho->setFont(tema::fonte_olho());
  olho->setAlignment(Qt::AlignCenter);
  v->addWidget(olho);
  v->addSpacing(10);

  auto* titulo = rotulo(QStringLiteral("Cadastre o serviço e deixe o encaixe com o programa."));
  QFont grande = tema::fonte_base();
  grande.setPointSize(tema::corpo_pt() + 9);
  grande.setBold(true);
  titulo->setFont(grande);
  titulo->setAlignment(Qt::AlignCenter);
  titulo->setWordWrap(true);
  v->addWidget(titulo);
  v->addSpacing(28);

  v->addWidget(new FileiraDosPassos);
  v->addSpacing(26);

  QStringList atalhos;
  for (const char* a : TelaInicial::ATALHOS) atalhos << QString::fromUtf8(a);
  auto* dicas = rotulo(QStringLiteral("<b>No layout:</b> &nbsp;") + atalhos.join(QStringLiteral(" &nbsp;·&nbsp; ")),
                       tema::ROTULO_FRACO);
  dicas->setTextFormat(Qt::RichText);
  dicas->setAlignment(Qt::AlignCenter);
  dicas->setWordWrap(true);
  v->addWidget(dicas);
  return coluna;
}

QPixmap quadro(QSize tamanho, double razao) {
  QPixmap p(qRound(tamanho.width() * razao), qRound(tamanho.height() * razao));
  p.setDevicePixelRatio(razao);
  return p;
}

QSize ao_menos_1(QSize tamanho) { return {std::max(1, tamanho.width()), std::max(1, tamanho.height())}; }

void mancha(QPainter& pintor, const QRectF& tudo, QPointF centro, double raio, std::string_view cor, double alfa) {
  QColor c(qtexto(cor));
  QRadialGradient gradiente(centro, raio);
  c.setAlphaF(static_cast<float>(alfa));
  gradiente.setColorAt(0, c);
  c.setAlphaF(0);
  gradiente.setColorAt(1, c);
  pintor.fillRect(tudo, gradiente);
}

}  // namespace

QPixmap grade_da_tela_inicial(QSize tamanho, double razao, const tema::Paleta& t) {
  tamanho = ao_menos_1(tamanho);
  const double w = tamanho.width();
  const double h = tamanho.height();
  QPixmap camada = quadro(tamanho, razao);
  camada.fill(Qt::transparent);
  QPainter pintor(&camada);
  pintor.setPen(QPen(t.escuro ? QColor(255, 255, 255, 11) : QColor(22, 32, 58, 20), 1));
  for (int x = 0; x < w; x += TelaInicial::PASSO_GRADE_PX) pintor.drawLine(QPointF(x, 0), QPointF(x, h));
  for (int y = 0; y < h; y += TelaInicial::PASSO_GRADE_PX) pintor.drawLine(QPointF(0, y), QPointF(w, y));
  QRadialGradient mascara(QPointF(w / 2, 0.34 * h), 0.62 * std::max(w, h));
  mascara.setColorAt(0, QColor(0, 0, 0, 255));
  mascara.setColorAt(0.72, QColor(0, 0, 0, 110));
  mascara.setColorAt(1, QColor(0, 0, 0, 0));
  pintor.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  pintor.fillRect(QRectF(0, 0, w, h), mascara);
  pintor.end();
  return camada;
}

QPixmap fundo_da_tela_inicial(QSize tamanho, double razao, const tema::Paleta& t) {
  tamanho = ao_menos_1(tamanho);
  const double w = tamanho.width();
  const double h = tamanho.height();
  const double maior = std::max(w, h);
  QPixmap fundo = quadro(tamanho, razao);
  fundo.fill(QColor(qtexto(t.FUNDO)));
  QPainter pintor(&fundo);
  pintor.setRenderHint(QPainter::Antialiasing);
  const QRectF tudo(0, 0, w, h);
  mancha(pintor, tudo, {0.26 * w, 0.3 * h}, 0.62 * maior, tema::AZUL, t.escuro ? 0.34 : 0.09);
  mancha(pintor, tudo, {0.8 * w, 0.14 * h}, 0.52 * maior, tema::AMBAR_MARCA, t.escuro ? 0.1 : 0.07);
  pintor.drawPixmap(0, 0, grade_da_tela_inicial(tamanho, razao, t));
  pintor.end();
  return fundo;
}

TelaInicial::TelaInicial(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(false);
  auto* pagina = new QWidget;
  pagina->setAttribute(Qt::WA_NoSystemBackground);
  auto* raiz = new QVBoxLayout(pagina);
  raiz->setContentsMargins(28, 28, 28, 28);
  raiz->addStretch(1);
  auto* linha = new QHBoxLayout;
  linha->addStretch();
  linha->addWidget(conteudo(), 1);  // up to its greatest width, then the stretches share the rest
  linha->addStretch();
  raiz->addLayout(linha);
  raiz->addStretch(1);
  // Narrow and short (a laptop at the larger text sizes), the folded cards scroll rather than
  // lose their last lines.
  auto* fora = new QVBoxLayout(this);
  fora->setContentsMargins(0, 0, 0, 0);
  fora->addWidget(widgets::rolagem_vertical(pagina));
}

void TelaInicial::esquecer_fundo() {
  fundo_ = QPixmap();
  update();
}

void TelaInicial::resizeEvent(QResizeEvent* evento) {
  fundo_ = QPixmap();
  QWidget::resizeEvent(evento);
}

void TelaInicial::paintEvent(QPaintEvent*) {
  guardar(this, [&] {
    // A window moved to a screen of another scale needs the background at its ratio.
    if (fundo_.isNull() || fundo_.devicePixelRatio() != devicePixelRatioF())
      fundo_ = fundo_da_tela_inicial(size(), devicePixelRatioF(), tema::tema_atual());
    QPainter pintor(this);
    pintor.drawPixmap(0, 0, fundo_);
  });
}

}  // namespace ravelin
