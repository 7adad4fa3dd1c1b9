// The contour editor around its board, and the dialog that holds it.
#include "ui/sketch_view/contorno.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "core/corners.h"
#include "core/exceptions.h"
#include "core/numeros.h"
#include "ui/caixas.h"
#include "ui/guarda.h"
#include "ui/qtexto.h"
#include "ui/sketch_shapes.h"
#include "ui/sketch_view/contorno_texto.h"
#include "ui/theme.h"

namespace ravelin {

namespace {

// Lets the operator redraw a part's outline or treat its corners, and hands each result out as a
// new part. The editor keeps the current part and passes its geometry to a board, which collects
// clicks or corner marks and reports changes through signals. Applying, by either route, builds a
// changed copy, emits the old and new parts together, then loads the new one as the current part.
// Failures inside the connected slots end up as text in the footer. The dialog forwards the
// editor's signal and decides when its buttons are enabled and when it may close.
constexpr char FERRAMENTA_CANTOS[] = "cantos";
constexpr char FORA_DA_LOUSA[] = "X      —   Y      — mm";
constexpr char RODAPE_CANTOS[] =
    "Clique nas alças para marcar cantos (o botão direito desmarca todos), ou aplique a todos de uma vez.";
constexpr char RODAPE_DESENHO[] =
    "Clique para pôr vértices; botão direito desfaz. Três pontos ou mais fecham o contorno.";

// A slot body whose failure belongs in the editor's footer rather than in a box.
template <class F>
void no_rodape(QLabel& rodape, F&& corpo) noexcept {
  // The function is noexcept, so an exception leaving it would end the program. Setting the footer
  // text can itself fail, which is why that step runs inside a second capture whose result is
  // dropped.
  if (auto falha = capturar_falha(std::forward<F>(corpo)))
    capturar_falha([&] { rodape.setText(qtexto(*falha)); });
}

// Each entry carries its visible text and, as item data, the key the code compares, so a label can
// be reworded without touching any logic. The box has no parent until a layout adopts it.
QComboBox* lista(std::initializer_list<std::pair<const char*, const char*>> itens) {
  auto* caixa = new QComboBox;
  for (const auto& [texto, chave] : itens) caixa->addItem(QString::fromUtf8(texto), QString::fromUtf8(chave));
  return caixa;
}

std::string chave_de(const QComboBox& caixa) { return texto_utf8(caixa.currentData().toString()); }

// Pads on the left to eight bytes, so a four-character number gains four spaces; longer text is
// left whole. With the monospaced font of the readout this keeps X and Y in fixed columns as the
// cursor moves.
std::string em_8(double v) {
  std::string texto = texto_com_virgula(v, 1);
  if (texto.size() < 8) texto.insert(0, 8 - texto.size(), ' ');
  return texto;
}

std::string medidas(const Part& part) { return texto_curto(part.largura_mm()) + " × " + texto_curto(part.altura_mm()); }

}  // namespace

EditorContornoPeca::EditorContornoPeca(QWidget* parent) : QWidget(parent) {
  auto* coluna = new QVBoxLayout(this);
  coluna->setContentsMargins(0, 0, 0, 0);

  titulo_ = new QLabel(QStringLiteral("Dê dois cliques numa peça para redesenhar o contorno."));
  titulo_->setWordWrap(true);
  coluna->addWidget(titulo_);

  auto* linha = new QHBoxLayout;
  // The first four keys are the tool names the board knows from _CLIQUES_POR_FERRAMENTA. The last
  // is not a drawing tool: mudar_ferramenta turns it into a board mode instead.
  ferramentas_ = lista({{"Polígono", "poligono"},
                        {"Retângulo", "retangulo"},
                        {"Círculo", "circulo"},
                        {"Elipse", "elipse"},
                        {"Cantos (arredondar/chanfrar)", FERRAMENTA_CANTOS}});
  ferramentas_->setToolTip(
      QStringLiteral("Polígono: um vértice por clique. Retângulo/Elipse: dois cantos. Círculo: centro e borda.\n\n"
                     "Cantos: não redesenha nada — trata os cantos da peça que já existe."));
  // The special text replaces the number at the minimum, here 0. The starting value of 5 matches
  // the board's own initial step, since the connection made further down reports only later
  // changes.
  grade_ = caixas::inteiro(0, 100, 5, QStringLiteral(" mm"));
  grade_->setSpecialValueText(QStringLiteral("livre"));
  grade_->setToolTip(QStringLiteral("Passo da grade em que o clique gruda. 0 = livre."));
  leitura_ = new QLabel;
  leitura_->setFont(tema::fonte_mono());
  // Room for a long reading, so the row does not shift or clip as the cursor moves.
  leitura_->setMinimumWidth(std::max(210, QFontMetrics(leitura_->font()).horizontalAdvance(QStringLiteral(
                                              "X  -9999,9   Y  -9999,9 mm   lado 99999,9 mm"))));
  leitura_->setAccessibleName(QStringLiteral("Posição do cursor"));
  linha->addWidget(new QLabel(QStringLiteral("Ferramenta:")));
  linha->addWidget(ferramentas_);
  linha->addSpacing(12);
  linha->addWidget(new QLabel(QStringLiteral("Grade:")));
  linha->addWidget(grade_);
  linha->addStretch(1);
  linha->addWidget(leitura_);
  coluna->addLayout(linha);

  lousa_ = new _LousaContorno;
  coluna->addWidget(lousa_, 1);

  painel_cantos_ = new QGroupBox(QStringLiteral("Cantos"));
  form_cantos_ = new QFormLayout(painel_cantos_);
  tratamento_ = lista({{"Arredondar (raio)", "arredondar"},
                       {"Chanfro diagonal", "chanfrar"},
                       {"Entalhe retangular", "entalhar"}});
  rotulo_medida_ = new QLabel(QStringLiteral("Raio:"));
  medida_ = caixas::spin(0.1, MAX_MM, 10.0, QStringLiteral(" mm"), 1, 1.0);
  medida_->setToolTip(
      QStringLiteral("Raio do arco, ou quanto o corte recua sobre a aresta a partir do canto.\n\n"
                     "Medida maior que a aresta comporta é reduzida ao que cabe — o contorno nunca sai cruzado."));
  // Unlike the measure above, this box reaches zero, which stands for "not given" and shows the
  // special text. aplicar_cantos reads it through caixas::opcional for that reason.
  profundidade_ = caixas::spin(0.0, MAX_MM, 0.0, QStringLiteral(" mm"), 1, 1.0);
  profundidade_->setSpecialValueText(QStringLiteral("igual à largura"));
  profundidade_->setToolTip(
      QStringLiteral("Profundidade do entalhe, medida sobre a outra aresta. Em zero, sai quadrado."));
  auto* todos = new QPushButton(QStringLiteral("Aplicar a todos os cantos"));
  auto* marcados = new QPushButton(QStringLiteral("Aplicar aos marcados"));
  auto* botoes_cantos = new QHBoxLayout;
  botoes_cantos->addWidget(todos);
  botoes_cantos->addWidget(marcados);
  form_cantos_->addRow(QStringLiteral("Tratamento:"), tratamento_);
  form_cantos_->addRow(rotulo_medida_, medida_);
  form_cantos_->addRow(QStringLiteral("Profundidade:"), profundidade_);
  form_cantos_->addRow(botoes_cantos);
  coluna->addWidget(painel_cantos_);

  rodape_ = new QLabel;
  rodape_->setWordWrap(true);
  rodape_->setObjectName(tema::ROTULO_FRACO);
  coluna->addWidget(rodape_);

  auto* botoes = new QHBoxLayout;
  desfazer_ = new QPushButton(QStringLiteral("Desfazer ponto"));
  limpar_ = new QPushButton(QStringLiteral("Limpar"));
  botoes->addWidget(desfazer_);
  botoes->addWidget(limpar_);
  botoes->addStretch(1);
  coluna->addLayout(botoes);

  // Routes every connection below through no_rodape, so no slot body lets an exception out into
  // Qt's event handling. The body is captured by copy because the connection outlives this
  // constructor; the inner capture by reference is enough because it runs at once.
  auto ligar = [this](auto* origem, auto sinal, auto corpo) {
    connect(origem, sinal, this, [this, corpo](auto&&... args) { no_rodape(*rodape_, [&] { corpo(args...); }); });
  };
  ligar(ferramentas_, &QComboBox::currentIndexChanged, [this](int) { mudar_ferramenta(); });
  ligar(grade_, &QSpinBox::valueChanged, [this](int passo) { lousa_->definir_passo(passo); });
  ligar(tratamento_, &QComboBox::currentIndexChanged, [this](int) { atualizar_rotulos_do_tratamento(); });
  ligar(todos, &QPushButton::clicked, [this](bool) { aplicar_cantos(true); });
  ligar(marcados, &QPushButton::clicked, [this](bool) { aplicar_cantos(false); });
  ligar(desfazer_, &QPushButton::clicked, [this](bool) { lousa_->desfazer(); });
  ligar(limpar_, &QPushButton::clicked, [this](bool) { lousa_->limpar(); });
  ligar(lousa_, &_LousaContorno::mudou, [this] { mudar_estado(); });
  ligar(lousa_, &_LousaContorno::cursor_em, [this](double x, double y, double d) { mostrar_cursor(x, y, d); });
  ligar(lousa_, &_LousaContorno::cursor_fora, [this] { mostrar_cursor_fora(); });

  // The connections fire only on later changes, so the initial readout, panel visibility, labels
  // and button states are set by hand here.
  mostrar_cursor_fora();
  mudar_ferramenta();
  mudar_estado();
}

// Splits one combo box into the board's two settings, mode and tool. The corners key only changes
// the mode, so the board's drawing tool is left as it was. The footer goes back to the hint for
// the chosen mode, replacing any earlier message.
void EditorContornoPeca::mudar_ferramenta() {
  const std::string chave = chave_de(*ferramentas_);
  const bool cantos = chave == FERRAMENTA_CANTOS;
  if (cantos) {
    lousa_->definir_modo(MODO_CANTOS);
  } else {
    lousa_->definir_modo(MODO_DESENHO);
    lousa_->definir_ferramenta(chave);
  }
  painel_cantos_->setVisible(cantos);
  desfazer_->setVisible(!cantos);
  limpar_->setVisible(!cantos);
  grade_->setEnabled(!cantos);
  atualizar_rotulos_do_tratamento();
  rodape_->setText(QString::fromUtf8(cantos ? RODAPE_CANTOS : RODAPE_DESENHO));
  mudar_estado();
}

// Only the notch takes two measures, so the depth row appears just for it, and its first measure
// is called a width. Any key other than the two tested gets the radius label.
void EditorContornoPeca::atualizar_rotulos_do_tratamento() {
  const std::string chave = chave_de(*tratamento_);
  rotulo_medida_->setText(chave == "entalhar"   ? QStringLiteral("Largura:")
                          : chave == "chanfrar" ? QStringLiteral("Tamanho:")
                                                : QStringLiteral("Raio:"));
  form_cantos_->setRowVisible(profundidade_, chave == "entalhar");
}

// Undo and clear depend on the raw clicks, whereas pode_aplicar looks at the outline they resolve
// to. One click with the rectangle tool can therefore be undone but not yet applied. The signal is
// what makes the dialog refresh its own button and least size.
void EditorContornoPeca::mudar_estado() {
  const bool com_cliques = !lousa_->cliques().empty();
  desfazer_->setEnabled(com_cliques);
  limpar_->setEnabled(com_cliques);
  emit estado_mudou();
}

void EditorContornoPeca::mostrar_cursor(double x_mm, double y_mm, double distancia_mm) {
  std::string texto = "X " + em_8(x_mm) + "   Y " + em_8(y_mm) + " mm";
  // A negative distance means there is none to show; zero is still printed.
  if (distancia_mm >= 0) texto += "   lado " + texto_com_virgula(distancia_mm, 1) + " mm";
  leitura_->setText(qtexto(texto));
  leitura_->setAccessibleDescription(qtexto(texto));
}

void EditorContornoPeca::mostrar_cursor_fora() {
  leitura_->setText(QString::fromUtf8(FORA_DA_LOUSA));
  leitura_->setAccessibleDescription(QStringLiteral("Cursor fora da área de desenho"));
}

// Makes the given part the current one and resets the board around it; null leaves the editor with
// no part and a 500 × 500 mm frame. The footer is not touched here, so a message set just before
// the call stays visible. Both paths end in mudar_estado, which listeners rely on to learn of the
// change.
void EditorContornoPeca::carregar(const PartPtr& part) {
  part_ = part;
  if (!part_) {
    lousa_->definir(Polygon(), Bounds{0, 0, 500, 500}, grade_->value());
    titulo_->setText(QStringLiteral("Dê dois cliques numa peça para redesenhar o contorno."));
    mudar_estado();
    return;
  }
  const Bounds b = bounds(part_->geometry());
  // The frame leaves 30% of the part's size free on each side. A 200 × 100 mm part with its corner
  // at the origin gets margins of 60 and 30, hence a frame from (-60, -30) to (260, 130). A side
  // of zero length falls back to 50 mm so the frame keeps some extent.
  const double mx = b.width() > 0 ? 0.3 * b.width() : 50.0;
  const double my = b.height() > 0 ? 0.3 * b.height() : 50.0;
  lousa_->definir(part_->geometry(), Bounds{b.minx - mx, b.miny - my, b.maxx + mx, b.maxy + my}, grade_->value());
  // The title uses markup for the bold name, so the name itself is escaped; otherwise a "<" in it
  // could be read as a tag.
  titulo_->setTextFormat(Qt::RichText);
  titulo_->setText(QStringLiteral("Editando <b>") + qtexto(part_->nome).toHtmlEscaped() + QStringLiteral("</b> — ") +
                   qtexto(medidas(*part_)) + QStringLiteral(" mm. Redesenhe o contorno."));
  mudar_estado();
}

bool EditorContornoPeca::pode_aplicar() const { return part_ && lousa_->pontos().size() >= 3; }

// Turns the resolved outline into a copy of the part with only the geometry replaced. Null means
// nothing was emitted and the current part is unchanged. Only RavelinError is worded here; other
// exceptions pass to the caller, which in the dialog is no_rodape.
PartPtr EditorContornoPeca::aplicar() {
  if (!part_) return nullptr;
  const Contour pontos = lousa_->pontos();
  if (pontos.size() < 3) {
    rodape_->setText(QStringLiteral("Ponha ao menos três pontos para formar um contorno."));
    return nullptr;
  }
  PartPtr nova;
  try {
    // The clicks as drawn: the part's own repair measures what a crossing outline loses.
    const Polygon contorno = raw_polygon(pontos);
    nova = part_->copy([&](PartCampos& c) { c.geometry = contorno; });
  } catch (const RavelinError& e) {
    rodape_->setText(QStringLiteral("Contorno inválido: ") + qtexto(e.what()));
    return nullptr;
  }
  // Keeps the old part alive and fixed while listeners run, even if one of them loads another part
  // into this editor. The reload comes after the signal, so listeners still find the old part as
  // the current one.
  const PartPtr antes = part_;
  emit aplicado(antes, nova);
  std::string rodape = "'" + nova->nome + "' redesenhada (" + medidas(*nova) + " mm).";
  // A repair warning does not stop the change: the part has already been emitted, and the warning
  // is added to the success message.
  if (const auto aviso = nova->aviso_do_reparo()) rodape += " " + *aviso;
  rodape_->setText(qtexto(rodape));
  carregar(nova);
  return nova;
}

void EditorContornoPeca::aplicar_cantos(bool todos) {
  if (!part_) return;
  // Left unset, this asks for every corner. An empty selection is a different case and is turned
  // away below with a hint, before any geometry is computed.
  Cantos escolhidos;
  if (!todos) {
    escolhidos = lousa_->cantos_selecionados();
    if (escolhidos->empty()) {
      rodape_->setText(QStringLiteral(
          "Nenhum canto marcado. Clique nas alças da peça, ou use 'Aplicar a todos os cantos'."));
      return;
    }
  }
  const std::string chave = chave_de(*tratamento_);
  // This refers into the current part's geometry, so part_ must not be replaced until the
  // treatment is done. The reload at the end makes the result the new current part, so a second
  // application works on the already treated outline.
  const Polygon& contorno = part_->geometry();
  PartPtr nova;
  try {
    Polygon tratado;
    if (chave == "arredondar") {
      tratado = arredondar(contorno, medida_->value(), escolhidos);
    } else if (chave == "chanfrar") {
      tratado = chanfrar(contorno, medida_->value(), escolhidos);
    } else {
      const std::optional<double> outra = caixas::opcional(*profundidade_);
      tratado = entalhar(contorno, medida_->value(), outra, escolhidos);
    }
    nova = part_->copy([&](PartCampos& c) { c.geometry = tratado; });
  } catch (const RavelinError& e) {
    rodape_->setText(QStringLiteral("Não deu para tratar o canto: ") + qtexto(e.what()));
    return;
  }
  const PartPtr antes = part_;
  emit aplicado(antes, nova);
  // The selection may be read only when particular corners were asked for; in the other case it
  // holds no value.
  const std::string quantos =
      todos ? std::string("todos os cantos") : std::to_string(escolhidos->size()) + " canto(s)";
  rodape_->setText(qtexto("'" + nova->nome + "': " + quantos + " — agora " + medidas(*nova) + " mm."));
  carregar(nova);
}

EditorContornoDialog::EditorContornoDialog(QWidget* parent, const PartPtr& part) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Editar contorno — ") + (part ? qtexto(part->nome) : QString()));
  auto* coluna = new QVBoxLayout(this);
  editor_ = new EditorContornoPeca;
  coluna->addWidget(editor_, 1);

  auto* linha = new QHBoxLayout;
  auto* fechar = new QPushButton(QStringLiteral("Fechar"));
  aplicar_ = new QPushButton(QStringLiteral("Aplicar"));
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(tema::BOTAO_PRIMARIO);
  linha->addWidget(fechar);
  linha->addStretch(1);
  linha->addWidget(aplicar_);
  linha->addWidget(ok);
  coluna->addLayout(linha);

  // The label belongs to the editor, a child of this dialog, so the reference captured by the
  // slots below stays valid for as long as they can run.
  QLabel& rodape = editor_->rodape();
  connect(editor_, &EditorContornoPeca::aplicado, this, &EditorContornoDialog::aplicado);
  connect(editor_, &EditorContornoPeca::estado_mudou, this,
          [this, &rodape] {
            no_rodape(rodape, [this] {
              aplicar_->setEnabled(editor_->pode_aplicar());
              ajustar_minimo();
            });
          });
  connect(aplicar_, &QPushButton::clicked, this, [this, &rodape] { no_rodape(rodape, [this] { editor_->aplicar(); }); });
  // The explicit this-> is needed because the local button named ok hides the method of the same
  // name.
  connect(ok, &QPushButton::clicked, this, [this, &rodape] { no_rodape(rodape, [this] { this->ok(); }); });
  connect(fechar, &QPushButton::clicked, this, &QDialog::reject);

  // Loading comes after the connections, so the state signal it emits gives the Apply button its
  // first enabled state.
  editor_->carregar(part);
  ajustar_minimo();
}

void EditorContornoDialog::ajustar_minimo() {
  // An explicit least size turns off the layout's own: at the larger text sizes, and with the
  // corner panel shown, the rows need more than 640 × 560, so the least size follows them.
  ensurePolished();
  // The larger value is taken for width and height separately: a layout needing 700 × 500 gives
  // 700 × 560. This runs again on each state change, so showing the corner panel raises the limit.
  setMinimumSize(QSize(640, 560).expandedTo(layout()->minimumSize()));
}

void EditorContornoDialog::ok() {
  // A refused outline keeps the dialog open, its clicks and the footer's reason with it; so
  // does one applied with a loss, until its warning has been seen (OK again closes).
  if (editor_->pode_aplicar()) {
    const PartPtr nova = editor_->aplicar();
    if (!nova || nova->aviso_do_reparo()) return;
  }
  // Reached directly when there is no complete outline to apply, so OK then simply closes. Corner
  // treatments need nothing more here, as they were emitted when their own buttons were pressed.
  accept();
}

}  // namespace ravelin
