/*
 * Plays back the cutting of one sheet in a modal window. The window first shows a waiting page
 * while a background job builds the tool path and its timeline; when the job ends, the result
 * moves into the window and a page with the sheet view, legend, controls and times takes the place
 * of the first. From then on the window holds one simulated time in seconds: the timer, the bar
 * and the buttons change it, and the sheet view and the clock are redrawn from it. Slot bodies and
 * painting run behind a catch that turns an exception into footer text, so none escapes into Qt's
 * event loop.
 */
#include "ui/simulation_view.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "exporters/andamento.h"
#include "exporters/toolpath_geracao.h"
#include "exporters/toolpaths_guardados.h"
#include "ui/canvas_theme.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace ravelin {

namespace {

// Has to be one of the factors in _VELOCIDADES, because the speed slider is set by looking up its
// position there.
constexpr int VELOCIDADE_INICIAL = 10;
// The bar moves in whole steps, so this fixes how finely it can be dragged: on a 250 s run one
// step is 0.25 s.
constexpr int ESCALA_DA_BARRA = 1000;
constexpr int MARGEM_DA_MESA_PX = 24;

constexpr char RODAPE_COM_RELATORIO[] =
    "Vista de cima, um passe. O tempo de máquina inclui os passes do eixo Z e bate com o relatório.";
// The report is made with another machine, or with none: its time is not this one.
constexpr char RODAPE[] = "Vista de cima, um passe. O tempo de máquina inclui os passes do eixo Z.";
// Appended to the footer sentence, hence the two leading spaces.
constexpr char SEM_MAQUINA[] = "  Máquina não escolhida: tempos aproximados.";

QColor cor(std::string_view hex) { return QColor(qtexto(hex)); }

QColor cor_do_papel(std::string_view papel) { return cor(canvas_theme::cor_por_nome(papel)); }

// Where a sheet point lands in a widget of that size: the sheet centred, Y up.
struct Mapa {
  // esquerda and topo are pixels and escala is pixels per millimetre. The height is kept because
  // flipping Y needs it: a point with y = 0 lands on the sheet's bottom edge, at topo + altura_mm
  // * escala.
  double esquerda, topo, escala, largura_mm, altura_mm;
  QPointF operator()(Ponto p) const { return {esquerda + p.x * escala, topo + (altura_mm - p.y) * escala}; }
};

// One scale serves both axes, the smaller of the two that fit, and the spare room is split evenly.
// A 3000 x 1500 sheet in a 648 x 448 widget has 600 x 400 px to use: the scale is min(0.2, 0.267)
// = 0.2, it is drawn 600 x 300, and it starts at x = 24, y = 24 + (400 - 300) / 2 = 74.
Mapa mapear(const Sheet& chapa, QSize tamanho) {
  // The floor of 1 mm keeps a sheet of zero size from dividing by zero below.
  const double largura = std::max(1.0, chapa.largura_mm), altura = std::max(1.0, chapa.altura_mm);
  // With a widget smaller than its two margins the room would be zero or negative and the drawing
  // would vanish or turn over; one pixel keeps the scale positive.
  const double sala_x = std::max(1, tamanho.width() - 2 * MARGEM_DA_MESA_PX);
  const double sala_y = std::max(1, tamanho.height() - 2 * MARGEM_DA_MESA_PX);
  const double s = std::min(sala_x / largura, sala_y / altura);
  return {MARGEM_DA_MESA_PX + (sala_x - largura * s) / 2, MARGEM_DA_MESA_PX + (sala_y - altura * s) / 2, s, largura,
          altura};
}

// The first point is not repeated at the end: drawPolygon closes the ring itself.
QPolygonF anel(const Contour& pontos, const Mapa& mapa) {
  QPolygonF poligono;
  poligono.reserve(static_cast<qsizetype>(pontos.size()));
  for (const Point& p : pontos) poligono << mapa(p);
  return poligono;
}

QString texto_velocidade(int fator) { return QString::number(fator) + QStringLiteral("×"); }

// Gives the index in the table, such as 3 for a factor of 10. A factor that is absent gives the
// table's size, one past the last valid position.
int posicao_da_velocidade(int fator) {
  const auto* it = std::find(_VELOCIDADES.begin(), _VELOCIDADES.end(), fator);
  return static_cast<int>(it - _VELOCIDADES.begin());
}

}  // namespace

// The reference points into a constant table that lives as long as the program, so callers may
// hold on to it.
const EstadoDaTocha& estado_da_tocha(std::string_view tipo) {
  for (const EstadoDaTocha& e : ESTADOS_DA_TOCHA)
    if (e.tipo == tipo) return e;
  return ESTADOS_DA_TOCHA[0];
}

std::string_view rotulo_do_estado(std::string_view tipo) { return estado_da_tocha(tipo).rotulo; }

// The painter's pen and brush are put back before returning, on both ways out, so a caller can go
// on drawing with its own.
void desenhar_tocha(QPainter& pintor, QPointF centro, std::string_view tipo, double raio) {
  const EstadoDaTocha& estado = estado_da_tocha(tipo);
  const QColor tinta = cor_do_papel(estado.papel);
  const QColor contorno = cor(canvas_theme::paleta_atual().COR_FUNDO);
  pintor.save();
  // The ring is the one mark without a fill, so it leaves before the disc below is painted.
  if (estado.marca == "anel") {
    pintor.setPen(QPen(tinta, 2.2));
    pintor.setBrush(Qt::NoBrush);
    pintor.drawEllipse(centro, raio, raio);
    pintor.restore();
    return;
  }
  // The star is the disc plus four rays. At the default radius of 6 px they run from 5.4 to 10.8
  // px, and the disc painted afterwards covers their inner ends.
  if (estado.marca == "estrela") {
    pintor.setPen(QPen(tinta, 2.0));
    for (QPointF direcao : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
      pintor.drawLine(centro + direcao * (0.9 * raio), centro + direcao * (1.8 * raio));
  }
  // The outline takes the canvas background colour, which parts the mark from the trail beneath
  // it.
  pintor.setPen(QPen(contorno, 1.5));
  pintor.setBrush(tinta);
  pintor.drawEllipse(centro, raio, raio);
  pintor.restore();
}

// ---- the sheet view ----

_MesaSimulacao::_MesaSimulacao(const SimulacaoCorte& simulacao, Layout layout, QWidget* parent)
    : QWidget(parent), simulacao_(simulacao), layout_(std::move(layout)) {
  // Low enough that the dialog fits a laptop at 125 %: the sheet is scaled to what it gets.
  setMinimumSize(400, 220);
}

// Only asks for a repaint; Qt merges several requests made before the next paint into one.
void _MesaSimulacao::definir_tempo(double t) {
  t_ = t;
  update();
}

// The painter lives inside the lambda, so it has already ended when a failure is reported and the
// window reacts to it.
void _MesaSimulacao::paintEvent(QPaintEvent*) {
  if (auto falha = capturar_falha([this] {
        QPainter pintor(this);
        pintar(pintor);
      }))
    emit falhou(qtexto(*falha));
}

// Paints from back to front: background, sheet, part outlines, trail, head. Nothing is kept
// between frames, so the time may jump backwards as freely as forwards.
void _MesaSimulacao::pintar(QPainter& pintor) {
  const auto& paleta = canvas_theme::paleta_atual();
  pintor.setRenderHint(QPainter::Antialiasing);
  pintor.fillRect(rect(), cor(paleta.COR_FUNDO));
  if (!layout_.sheet) return;
  const Mapa mapa = mapear(*layout_.sheet, size());

  pintor.setPen(QPen(cor(paleta.COR_BORDA_CHAPA), 1.2));
  pintor.setBrush(cor(paleta.COR_CHAPA));
  pintor.drawRect(QRect(static_cast<int>(mapa.esquerda), static_cast<int>(mapa.topo),
                        static_cast<int>(mapa.largura_mm * mapa.escala), static_cast<int>(mapa.altura_mm * mapa.escala)));

  pintor.setPen(QPen(cor(paleta.COR_TEXTO_FRACO), 1.0));
  pintor.setBrush(Qt::NoBrush);
  // Outer contours and holes are drawn as separate unfilled rings, so no fill rule has to tell
  // hole from material.
  for (const Placement& colocacao : layout_.placements) {
    const Polygon forma = colocacao.geometry();
    pintor.drawPolygon(anel(forma.exterior(), mapa));
    for (const Contour& furo : forma.holes()) pintor.drawPolygon(anel(furo, mapa));
  }

  // Each cut is its own line, and round caps close the notch that would show where two of them
  // meet at an angle.
  QPen trilha(cor(paleta.COR_PERCURSO), 2.2);
  trilha.setCapStyle(Qt::RoundCap);
  pintor.setPen(trilha);
  for (const auto& [de, para] : simulacao_.cortes_ate(t_)) pintor.drawLine(mapa(de), mapa(para));

  // Position and kind are asked for the same t_ as the trail, and the head comes last so that the
  // trail does not cover it.
  desenhar_tocha(pintor, mapa(simulacao_.posicao_em(t_)), simulacao_.tipo_em(t_));
}

// ---- the legend ----

_LegendaDaTocha::_LegendaDaTocha(QWidget* parent) : QWidget(parent) {
  setMinimumHeight(altura_minima());
  setAccessibleName(QStringLiteral("Legenda da simulação"));
  // The legend is painted rather than built from labels, so a screen reader gets its words only
  // through this description.
  QStringList rotulos;
  for (const EstadoDaTocha& e : ESTADOS_DA_TOCHA) rotulos << qtexto(e.rotulo);
  setAccessibleDescription(rotulos.join(QStringLiteral("; ")));
}

// Follows the theme's body size, so larger text gets a taller row: a body of 10 gives 26 px.
int _LegendaDaTocha::altura_minima() const { return static_cast<int>(std::lround(tema::corpo_pt() * 2.6)); }

// Adds up the same column, text and gap widths by which paintEvent advances x. The two must change
// together, or the last label is clipped or trailed by empty space. Rounding up keeps a fraction
// of a pixel from being lost.
QSize _LegendaDaTocha::sizeHint() const {
  const QFontMetricsF medidas(font());
  double largura = 0;
  for (const EstadoDaTocha& e : ESTADOS_DA_TOCHA) largura += _COLUNA_PX + medidas.horizontalAdvance(qtexto(e.rotulo)) + _VAO_PX;
  return {static_cast<int>(std::ceil(largura)), altura_minima()};
}

// Equal to the preferred size, so a layout that honours it does not squeeze the row.
QSize _LegendaDaTocha::minimumSizeHint() const { return sizeHint(); }

void _LegendaDaTocha::paintEvent(QPaintEvent*) {
  auto falha = capturar_falha([this] {
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setFont(font());
    const QFontMetricsF medidas(font());
    const QColor texto = cor(tema::tema_atual().TEXTO_2);
    const double meio = height() / 2.0;
    double x = 0;
    for (const EstadoDaTocha& e : ESTADOS_DA_TOCHA) {
      desenhar_tocha(pintor, QPointF(x + _COLUNA_PX / 2.0, meio), e.tipo);
      const QString rotulo = qtexto(e.rotulo);
      pintor.setPen(texto);
      // drawText takes the baseline, not the top: half the capital height below the middle centres
      // the capitals on the mark.
      pintor.drawText(QPointF(x + _COLUNA_PX, meio + medidas.capHeight() / 2), rotulo);
      x += _COLUNA_PX + medidas.horizontalAdvance(rotulo) + _VAO_PX;
    }
  });
  if (falha) emit falhou(qtexto(*falha));
}

// ---- the window ----

SimulacaoDialog::Preparo SimulacaoDialog::preparar(const PedidoDeSimulacao& pedido) {
  // Runs on the worker thread and touches nothing but the request, which is why it is static and
  // returns its result instead of writing to the window.
  const bool dada = pedido.maquina.has_value();
  Machine maquina = dada ? *pedido.maquina
                         : Machine{.nome = "(genérica)", .tipo_processo = ProcessType::LASER,
                                   .dialeto_controlador = "GRBL"};
  // Points into the request, so it is valid only while the request lives; null stands for no
  // configuration.
  const NestingConfig* config = pedido.config ? &*pedido.config : nullptr;
  // The stand-in machine's path is no sheet's program: it is not kept.
  const std::shared_ptr<const ToolPath> caminho =
      toolpath_guardado_ou_novo(dada ? pedido.caminhos.get() : nullptr, pedido.layout, &maquina, config,
                                {.nome_projeto = pedido.nome_projeto, .usinagem = pedido.usinagem, .tabela = pedido.tabela});
  andamento::conferir();
  SimulacaoCorte simulacao = construir_simulacao(*caminho, maquina);
  return {std::move(maquina), std::move(simulacao)};
}

namespace {

// Turns borrowed pointers into copies the worker can own; a null pointer becomes an empty
// optional. mesma_maquina_do_relatorio is left at its default of true, so with a machine given
// this route yields the footer that says the times match the report.
PedidoDeSimulacao pedido_de(const Layout& layout, const Machine* machine, const NestingConfig* config,
                            std::optional<MachiningConfig> usinagem, const std::string& nome_projeto,
                            std::optional<TabelaDeCorte> tabela, std::shared_ptr<ToolpathsGuardados> caminhos) {
  return {.layout = layout,
          .maquina = machine ? std::optional<Machine>(*machine) : std::nullopt,
          .config = config ? std::optional<NestingConfig>(*config) : std::nullopt,
          .usinagem = std::move(usinagem),
          .nome_projeto = nome_projeto,
          .tabela = std::move(tabela),
          .caminhos = std::move(caminhos)};
}

}  // namespace

SimulacaoDialog::SimulacaoDialog(QWidget* parent, const Layout& layout, const Machine* machine,
                                 const NestingConfig* config, std::optional<MachiningConfig> usinagem,
                                 const std::string& nome_projeto, std::optional<TabelaDeCorte> tabela,
                                 std::shared_ptr<ToolpathsGuardados> caminhos)
    : SimulacaoDialog(parent, pedido_de(layout, machine, config, std::move(usinagem), nome_projeto, std::move(tabela),
                                        std::move(caminhos))) {}

// The members copy what they need from the request here, before the body moves it into the job.
// preparo_ is a slot shared by the window and the job: whichever goes last frees it, so a job that
// finishes after the window has gone still writes to live memory.
SimulacaoDialog::SimulacaoDialog(QWidget* parent, PedidoDeSimulacao pedido)
    : QDialog(parent),
      layout_(pedido.layout),
      maquina_dada_(pedido.maquina.has_value()),
      bate_com_o_relatorio_(pedido.maquina.has_value() && pedido.mesma_maquina_do_relatorio),
      preparo_(std::make_shared<std::optional<Preparo>>()) {
  setWindowTitle(QStringLiteral("Simulação de corte — chapa %1").arg(layout_.numero));
  setModal(true);
  coluna_ = new QVBoxLayout(this);
  esperar();
  // The worker's own copies: the window's sheet record may be written while it runs.
  if (pedido.layout.sheet) pedido.layout.sheet = std::make_shared<Sheet>(*pedido.layout.sheet);
  // The job owns the request and its own reference to the result slot, and does not capture the
  // window. The slot is filled before the job ends, and the window reads it only after the
  // terminou signal.
  auto* trabalho = new background::Trabalho(
      [pedido = std::move(pedido), preparo = preparo_](background::Trabalho& eu) {
        *preparo = preparar(pedido);
        eu.relatar(1.0);
      });
  // The bar is null once the waiting page has been removed, so progress delivered late is ignored.
  connect(trabalho, &background::Trabalho::progresso, this,
          [this](int por_cento) { guardado([&] { if (barra_espera_) barra_espera_->setValue(por_cento); }); });
  connect(trabalho, &background::Trabalho::terminou, this,
          [this](bool abandonado) { guardado([&] { preparo_terminado(abandonado); }); });
  // Started only after both connections are made, so a job that ends at once cannot finish
  // unheard.
  trabalho_ = background::iniciar(trabalho);
}

SimulacaoDialog::~SimulacaoDialog() {
  if (timer_) timer_->stop();
  // Given up within a contour: the window never waits long for it.
  background::encerrar(trabalho_.data());
}

// What the window shows while the worker makes the path: what it is doing, a bar and a way out.
void SimulacaoDialog::esperar() {
  // Everything on the waiting page becomes a child of this one widget, so deleting it later
  // removes the label, the bar and the button too.
  espera_ = new QWidget;
  auto* coluna = new QVBoxLayout(espera_);
  coluna->addStretch(1);
  rotulo_espera_ = new QLabel(QStringLiteral("Montando o percurso de corte da chapa %1…").arg(layout_.numero));
  rotulo_espera_->setWordWrap(true);
  rotulo_espera_->setAlignment(Qt::AlignCenter);
  coluna->addWidget(rotulo_espera_);
  barra_espera_ = new QProgressBar;
  barra_espera_->setRange(0, 100);
  barra_espera_->setValue(0);
  barra_espera_->setFormat(QStringLiteral("Percurso de corte · %p%"));
  barra_espera_->setAlignment(Qt::AlignCenter);
  barra_espera_->setFixedWidth(480);
  coluna->addWidget(barra_espera_, 0, Qt::AlignHCenter);
  auto* linha = new QHBoxLayout;
  linha->addStretch(1);
  botao_espera_ = new QPushButton(QStringLiteral("Cancelar"));
  linha->addWidget(botao_espera_);
  linha->addStretch(1);
  coluna->addLayout(linha);
  coluna->addStretch(1);
  coluna_->addWidget(espera_, 1);
  // reject hides the window, and hideEvent is what cancels the job.
  connect(botao_espera_, &QPushButton::clicked, this, [this] { guardado([this] { reject(); }); });
  caber_na_tela(0);
}

// Ends the wait in one of two ways: a failure stays on the waiting page, with its button now
// reading "Fechar", and a result replaces that page. An abandoned job, or a second call once the
// window is ready, changes nothing.
void SimulacaoDialog::preparo_terminado(bool abandonado) {
  if (abandonado || pronta_) return;
  if (const QPointer<background::Trabalho> t = trabalho_; t && t->falha()) {
    // The job stores its exception; throwing it again here lets capturar_falha turn it into words
    // just as it does for failures in slots.
    const auto falha = capturar_falha([&] { std::rethrow_exception(t->falha()); });
    rotulo_espera_->setText(QStringLiteral("A simulação não foi montada: ") + qtexto(falha.value_or(std::string())));
    barra_espera_->hide();
    botao_espera_->setText(QStringLiteral("Fechar"));
    emit preparada();
    return;
  }
  if (!preparo_ || !*preparo_) return;
  // Has to happen before montar: the sheet view keeps a reference to simulacao_ and the time
  // figures are read from it while the page is built.
  simulacao_ = std::move((*preparo_)->simulacao);
  preparo_->reset();
  coluna_->removeWidget(espera_);
  delete espera_;
  // The widgets behind these pointers went with the page. Clearing them is what lets the progress
  // slot see that the bar is gone.
  espera_ = nullptr;
  rotulo_espera_ = nullptr;
  barra_espera_ = nullptr;
  botao_espera_ = nullptr;
  montar();
  // Set only once montar has returned, so pronta() does not report a half-built page.
  pronta_ = true;
  emit preparada();
}

// At least 720 x 620 and as wide as the controls need, but no more than its screen holds with
// the frame (a laptop at 125 %).
void SimulacaoDialog::caber_na_tela(int largura_dos_controles) {
  // expandedTo takes the larger value of each dimension: controls 900 wide give 900 x 620, and the
  // 0 leaves the height alone.
  const QSize minimo = QSize(720, 620).expandedTo({largura_dos_controles, 0});
  const QWidget* pai = parentWidget();
  // The parent's screen is preferred, since this window may not have been placed on one yet.
  const QScreen* tela = pai ? pai->screen() : screen();
  setMinimumSize(tela ? widgets::tamanho_que_cabe(minimo, widgets::moldura_das_janelas(), widgets::area_livre_da_tela(*tela))
                      : minimo);
}

void SimulacaoDialog::montar() {
  // Made whole on a page of its own, then shown in one step, laid out at once.
  auto* pagina = new QWidget;
  auto* coluna = new QVBoxLayout(pagina);
  coluna->setContentsMargins(0, 0, 0, 0);
  // The view refers to the window's own simulacao_, so that member must stay in place while the
  // view exists.
  mesa_ = new _MesaSimulacao(simulacao_, layout_);
  coluna->addWidget(mesa_, 1);
  auto* legenda = new _LegendaDaTocha;
  coluna->addWidget(legenda);

  barra_ = new QSlider(Qt::Horizontal);
  barra_->setRange(0, ESCALA_DA_BARRA);
  coluna->addWidget(barra_);

  auto* botoes = new QHBoxLayout;
  tocar_ = new QPushButton(QStringLiteral("▶ Iniciar"));
  tocar_->setObjectName(tema::BOTAO_PRIMARIO);
  auto* reiniciar = new QPushButton(QStringLiteral("⟲ Reiniciar"));
  botoes->addWidget(tocar_);
  botoes->addWidget(reiniciar);
  botoes->addSpacing(12);
  botoes->addWidget(new QLabel(QStringLiteral("Velocidade:")));
  // This slider chooses a position in _VELOCIDADES, not a factor; its steps are even although the
  // factors grow from 1 to 200.
  velocidades_ = new QSlider(Qt::Horizontal);
  velocidades_->setRange(0, static_cast<int>(_VELOCIDADES.size()) - 1);
  velocidades_->setValue(posicao_da_velocidade(VELOCIDADE_INICIAL));
  velocidades_->setFixedWidth(140);
  botoes->addWidget(velocidades_);
  rotulo_velocidade_ = new QLabel;
  botoes->addWidget(rotulo_velocidade_);
  botoes->addStretch(1);
  relogio_ = new QLabel;
  relogio_->setFont(tema::fonte_mono());
  botoes->addWidget(relogio_);
  coluna->addLayout(botoes);

  faixa_ = new widgets::FaixaDeNumeros(
      {QStringLiteral("Tempo de máquina"), QStringLiteral("Corte"), QStringLiteral("Deslocamento"),
       QStringLiteral("Perfuração")});
  // These four figures are written once and do not follow the playback; the clock runs to
  // duracao_s(), a separate value.
  faixa_->definir(0, qtexto(formatar_tempo(simulacao_.tempo_maquina_s)), QStringLiteral("ok"));
  faixa_->definir(1, qtexto(formatar_tempo(simulacao_.tempo_corte_s)));
  faixa_->definir(2, qtexto(formatar_tempo(simulacao_.tempo_deslocamento_s)));
  faixa_->definir(3, qtexto(formatar_tempo(simulacao_.tempo_perfuracao_s)));
  coluna->addWidget(faixa_);

  // mostrar_falha later writes over this same label, so a failure replaces the note about times.
  rodape_ = new QLabel(qtexto(bate_com_o_relatorio_ ? RODAPE_COM_RELATORIO : RODAPE) +
                       (maquina_dada_ ? QString() : qtexto(SEM_MAQUINA)));
  rodape_->setObjectName(tema::ROTULO_FRACO);
  rodape_->setWordWrap(true);
  coluna->addWidget(rodape_);

  timer_ = new QTimer(this);
  timer_->setInterval(_INTERVALO_MS);

  // Connected without guardado because avancar wraps its own body.
  connect(timer_, &QTimer::timeout, this, &SimulacaoDialog::avancar);
  connect(tocar_, &QPushButton::clicked, this, [this] { guardado([this] { alternar(); }); });
  // this-> is needed: the local button of the same name hides the method.
  connect(reiniciar, &QPushButton::clicked, this, [this] { guardado([this] { this->reiniciar(); }); });
  connect(velocidades_, &QSlider::valueChanged, this, [this](int i) { guardado([this, i] { mudar_velocidade(i); }); });
  // Grabbing the handle pauses first, otherwise the next tick would pull it out of the user's
  // hand.
  connect(barra_, &QSlider::sliderPressed, this, [this] { guardado([this] { pausar(); }); });
  connect(barra_, &QSlider::valueChanged, this, [this](int v) { guardado([this, v] { barra_movida(v); }); });
  connect(mesa_, &_MesaSimulacao::falhou, this, &SimulacaoDialog::mostrar_falha);
  connect(legenda, &_LegendaDaTocha::falhou, this, &SimulacaoDialog::mostrar_falha);

  // The slider got its value before it was connected, so the speed is applied by hand here.
  // velocidade_ starts at 0, and without this call time would not advance.
  mudar_velocidade(velocidades_->value());
  escrever_relogio();

  coluna_->addWidget(pagina, 1);
  // A widget added to a window already on screen starts out hidden; one added earlier appears
  // together with its window.
  if (isVisible()) pagina->show();
  ensurePolished();
  // Measured only after the page is in the layout and styled, because both affect how wide the
  // controls need to be.
  caber_na_tela(coluna_->totalMinimumSize().width());
  coluna_->activate();
}

// The definition sits in this .cpp, so only code here can use it; a call from another source file
// would fail to link. The exception ends inside, so whatever follows a guardado call still runs.
template <class F>
void SimulacaoDialog::guardado(F&& corpo) {
  if (auto falha = capturar_falha(std::forward<F>(corpo))) mostrar_falha(qtexto(*falha));
}

void SimulacaoDialog::mostrar_falha(const QString& texto) {
  // A failing paint would repeat on every frame: the same text is not set again.
  if (rodape_ && rodape_->text() != texto) rodape_->setText(texto);
}

// Each tick adds a fixed amount: 0.033 s times the speed, or 0.33 s at 10×. It does not measure
// real time, so late ticks slow the playback instead of making it skip.
void SimulacaoDialog::avancar() {
  guardado([this] {
    t_ += _INTERVALO_MS / 1000.0 * velocidade_;
    const double duracao = simulacao_.duracao_s();
    if (t_ >= duracao) {
      // Clamped before pausar, which chooses the button's words from t_, and before sincronizar,
      // which then puts the bar at its end.
      t_ = duracao;
      pausar();
    }
    sincronizar();
  });
}

void SimulacaoDialog::alternar() {
  if (tocando_) pausar();
  else tocar();
}

// Starting from the end plays the run again from zero.
void SimulacaoDialog::tocar() {
  if (t_ >= simulacao_.duracao_s()) {
    t_ = 0.0;
    sincronizar();
  }
  tocando_ = true;
  tocar_->setText(QStringLiteral("⏸ Pausar"));
  timer_->start();
}

// Needs the page from montar, since it uses timer_ and tocar_ unchecked. The button offers to
// continue once some time has passed.
void SimulacaoDialog::pausar() {
  tocando_ = false;
  timer_->stop();
  tocar_->setText(t_ > 0.0 ? QStringLiteral("▶ Continuar") : QStringLiteral("▶ Iniciar"));
}

void SimulacaoDialog::reiniciar() {
  pausar();
  t_ = 0.0;
  // pausar ran while t_ still held the old time and may have written "Continuar", so the label is
  // set again after the reset.
  tocar_->setText(QStringLiteral("▶ Iniciar"));
  sincronizar();
}

void SimulacaoDialog::mudar_velocidade(int posicao) {
  // at() throws on a position outside the table, and the slot's guardado turns that into footer
  // text.
  velocidade_ = _VELOCIDADES.at(static_cast<std::size_t>(posicao));
  rotulo_velocidade_->setText(texto_velocidade(velocidade_));
}

// Answers the user's moves only, and leaves the bar where the hand put it: step 250 of a 120 s run
// gives 30 s.
void SimulacaoDialog::barra_movida(int valor) {
  if (atualizando_barra_) return;
  t_ = static_cast<double>(valor) / ESCALA_DA_BARRA * simulacao_.duracao_s();
  mesa_->definir_tempo(t_);
  escrever_relogio();
}

// The opposite direction of barra_movida: call it after code changes t_, to bring view, bar and
// clock into line.
void SimulacaoDialog::sincronizar() {
  mesa_->definir_tempo(t_);
  const double duracao = simulacao_.duracao_s();
  // setValue emits valueChanged before it returns. Without the flag barra_movida would round t_ to
  // a whole step: on a 100 s run 0.33 s puts the bar at 3, which reads back as 0.3 s.
  atualizando_barra_ = true;
  // 1000·t/t can round to 999.99…: the end of the run puts the bar at its end.
  barra_->setValue(duracao <= 0.0      ? 0
                   : t_ >= duracao     ? ESCALA_DA_BARRA
                                       : static_cast<int>(ESCALA_DA_BARRA * t_ / duracao));
  atualizando_barra_ = false;
  escrever_relogio();
}

// The state comes from the same tipo_em(t_) as the mark on the sheet, so words and mark agree.
void SimulacaoDialog::escrever_relogio() {
  relogio_->setText(qtexto(formatar_tempo(t_) + " / " + formatar_tempo(simulacao_.duracao_s()) + "   " +
                           std::string(rotulo_do_estado(simulacao_.tipo_em(t_)))));
}

void SimulacaoDialog::hideEvent(QHideEvent* evento) {
  // The timer ends with the window: a closed window never ticks on.
  guardado([this] {
    // timer_ does not exist before montar; tocando_ can be true only after it, so this test also
    // covers a window hidden while it waits.
    if (tocando_) pausar();
    // Nobody waits for a path being made any more.
    if (trabalho_) trabalho_->cancelar();
  });
  // Reached even when the body above fails, because guardado lets no exception through.
  QDialog::hideEvent(evento);
}

}  // namespace ravelin
