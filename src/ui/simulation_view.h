#pragma once
// The cutting simulation window: one sheet seen from above with the head animated along its
// tool path in one pass, and the sheet's machine time split into cutting, travel and pierces.
// The tool path and the timeline are made by a worker while the window shows its progress.
#include <QDialog>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/cut_chart.h"
#include "core/layout.h"
#include "core/machine.h"
#include "core/machining.h"
#include "core/nesting_config.h"
#include "exporters/simulation.h"
#include "ui/background.h"

class QLabel;
class QPainter;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;
class QVBoxLayout;

namespace ravelin {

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

// What one simulation is made from: copies, so nothing the window changes meanwhile is read.
struct PedidoDeSimulacao {
  Layout layout;
  std::optional<Machine> maquina{};  // absent: the stand-in generic laser, times approximate
  std::optional<NestingConfig> config{};
  std::optional<MachiningConfig> usinagem{};
  std::string nome_projeto{};
  std::optional<TabelaDeCorte> tabela{};
  // With a machine, the sheet's kept tool path is read there (and a new one kept).
  std::shared_ptr<ToolpathsGuardados> caminhos{};
  // The report is made with this same machine: only then does the footer say they match.
  bool mesma_maquina_do_relatorio = true;
};

class SimulacaoDialog : public QDialog {
  Q_OBJECT
 public:
  // Opens at once with its progress while a worker makes the tool path and the timeline
  // (never on the interface thread); "Cancelar" or closing gives them up. A generator
  // failure (a machine parameter that cannot be read) is shown in the window's words.
  explicit SimulacaoDialog(QWidget* parent, PedidoDeSimulacao pedido);
  SimulacaoDialog(QWidget* parent, const Layout& layout, const Machine* machine = nullptr,
                  const NestingConfig* config = nullptr, std::optional<MachiningConfig> usinagem = std::nullopt,
                  const std::string& nome_projeto = {}, std::optional<TabelaDeCorte> tabela = std::nullopt,
                  std::shared_ptr<ToolpathsGuardados> caminhos = nullptr);
  ~SimulacaoDialog() override;

  // The timeline is made and shown.
  bool pronta() const { return pronta_; }
  // Empty until pronta.
  const SimulacaoCorte& simulacao() const { return simulacao_; }
  double tempo_s() const { return t_; }
  bool tocando() const { return tocando_; }
  int velocidade() const { return velocidade_; }

  // One timer tick; the timer calls it, and tests call it in the timer's place.
  void avancar();

 signals:
  // The simulation is on screen, or its failure is.
  void preparada();

 protected:
  void hideEvent(QHideEvent* evento) override;

 private:
  struct Preparo {
    Machine maquina;
    SimulacaoCorte simulacao;
  };
  static Preparo preparar(const PedidoDeSimulacao& pedido);

  void esperar();
  void preparo_terminado(bool abandonado);
  void caber_na_tela(int largura_dos_controles);
  void montar();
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

  Layout layout_;
  bool maquina_dada_;
  bool bate_com_o_relatorio_;
  SimulacaoCorte simulacao_;
  bool pronta_ = false;
  double t_ = 0.0;
  bool tocando_ = false;
  int velocidade_ = 0;
  bool atualizando_barra_ = false;

  QPointer<background::Trabalho> trabalho_;
  std::shared_ptr<std::optional<Preparo>> preparo_;
  QVBoxLayout* coluna_ = nullptr;
  QWidget* espera_ = nullptr;
  QLabel* rotulo_espera_ = nullptr;
  QProgressBar* barra_espera_ = nullptr;
  QPushButton* botao_espera_ = nullptr;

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
