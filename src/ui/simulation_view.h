#pragma once
// The cutting simulation window: one sheet seen from above with the head animated along its
// tool path in one pass, and the sheet's machine time split into cutting, travel and pierces.
// The tool path and the timeline are built before any widget, so a generator failure reaches
// the caller with nothing half-built.
#include <QDialog>
#include <QPointF>
#include <QWidget>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/cut_chart.h"
#include "core/layout.h"
#include "core/machine.h"
#include "core/machining.h"
#include "exporters/simulation.h"

class QLabel;
class QPainter;
class QPushButton;
class QSlider;
class QTimer;

namespace ravelin {

class NestingConfig;
class ToolpathsGuardados;

namespace widgets {
class FaixaDeNumeros;
}

// One row of the head states: the timeline's event kind, its words, its palette role and the
// mark drawn for it. The mark on the sheet, the legend and the clock all read this table.
struct EstadoDaTocha {
  std::string_view tipo;
  std::string_view rotulo;
  std::string_view papel;
  std::string_view marca;  // "disco", "anel" or "estrela"
};

inline constexpr std::array<EstadoDaTocha, 3> ESTADOS_DA_TOCHA{{
    {CORTE, "Cortando", "COR_TOCHA_CORTE", "disco"},
    {RAPIDO, "Deslocando em vazio", "COR_TOCHA_RAPIDO", "anel"},
    {PERFURACAO, "Perfurando", "COR_TOCHA_PERFURACAO", "estrela"},
}};

inline constexpr int _INTERVALO_MS = 33;
inline constexpr std::array<int, 8> _VELOCIDADES{1, 2, 5, 10, 25, 50, 100, 200};
inline constexpr double _RAIO_TOCHA_PX = 6.0;
inline constexpr int _COLUNA_PX = 30;
inline constexpr int _VAO_PX = 22;

// The row of that kind; a kind the table does not know is cutting.
const EstadoDaTocha& estado_da_tocha(std::string_view tipo);
std::string_view rotulo_do_estado(std::string_view tipo);
// The mark of a kind in the current screen palette.
void desenhar_tocha(QPainter& pintor, QPointF centro, std::string_view tipo, double raio = _RAIO_TOCHA_PX);

// The sheet from above: outlines, what is cut by t, and the head.
class _MesaSimulacao : public QWidget {
  Q_OBJECT
 public:
  // The timeline must outlive the view (the window owns both).
  _MesaSimulacao(const SimulacaoCorte& simulacao, Layout layout, QWidget* parent = nullptr);

  void definir_tempo(double t);
  double tempo_s() const { return t_; }

 signals:
  // A painting failure in the system's words, for the window's footer.
  void falhou(const QString& texto);

 protected:
  void paintEvent(QPaintEvent* evento) override;

 private:
  void pintar(QPainter& pintor);

  const SimulacaoCorte& simulacao_;
  Layout layout_;
  double t_ = 0.0;
};

// The three head states with their marks, never cut short by the dialog.
class _LegendaDaTocha : public QWidget {
  Q_OBJECT
 public:
  explicit _LegendaDaTocha(QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void falhou(const QString& texto);

 protected:
  void paintEvent(QPaintEvent* evento) override;

 private:
  int altura_minima() const;
};

class SimulacaoDialog : public QDialog {
  Q_OBJECT
 public:
  // ValidationError (or another RavelinError) from the generator when the tool path cannot be
  // built; no window exists then. With `caminhos` and a machine, the sheet's kept tool path is
  // read (and a new one kept there).
  SimulacaoDialog(QWidget* parent, const Layout& layout, const Machine* machine = nullptr,
                  const NestingConfig* config = nullptr, std::optional<MachiningConfig> usinagem = std::nullopt,
                  const std::string& nome_projeto = {}, std::optional<TabelaDeCorte> tabela = std::nullopt,
                  ToolpathsGuardados* caminhos = nullptr);
  ~SimulacaoDialog() override;

  const SimulacaoCorte& simulacao() const { return simulacao_; }
  double tempo_s() const { return t_; }
  bool tocando() const { return tocando_; }
  int velocidade() const { return velocidade_; }

  // One timer tick; the timer calls it, and tests call it in the timer's place.
  void avancar();

 protected:
  void hideEvent(QHideEvent* evento) override;

 private:
  struct Preparo {
    Machine maquina;
    bool maquina_dada;
    SimulacaoCorte simulacao;
  };
  static Preparo preparar(const Layout& layout, const Machine* machine, const NestingConfig* config,
                          const std::optional<MachiningConfig>& usinagem, const std::string& nome_projeto,
                          const std::optional<TabelaDeCorte>& tabela, ToolpathsGuardados* caminhos);
  SimulacaoDialog(QWidget* parent, Preparo preparo, const Layout& layout);

  void montar(const Layout& layout);
  void alternar();
  void tocar();
  void pausar();
  void reiniciar();
  void mudar_velocidade(int posicao);
  void barra_movida(int valor);
  void sincronizar();
  void escrever_relogio();
  // Runs a slot or handler body; a failure lands in the footer in the system's words.
  template <class F>
  void guardado(F&& corpo);
  void mostrar_falha(const QString& texto);

  Machine maquina_;
  bool maquina_dada_;
  SimulacaoCorte simulacao_;
  double t_ = 0.0;
  bool tocando_ = false;
  int velocidade_ = 0;
  bool atualizando_barra_ = false;

  QTimer* timer_ = nullptr;
  _MesaSimulacao* mesa_ = nullptr;
  QSlider* barra_ = nullptr;
  QPushButton* tocar_ = nullptr;
  QSlider* velocidades_ = nullptr;
  QLabel* rotulo_velocidade_ = nullptr;
  QLabel* relogio_ = nullptr;
  widgets::FaixaDeNumeros* faixa_ = nullptr;
  QLabel* rodape_ = nullptr;
};

}  // namespace ravelin
