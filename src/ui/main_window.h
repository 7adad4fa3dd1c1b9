#pragma once
// The hub of the sheet-cutting job: the open project, its parts and sheets, the cutting
// panel, the result tabs and the menus that reach every other window.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/cut_chart.h"
#include "exporters/toolpath.h"
#include "core/project.h"
#include "core/tooling.h"
#include "nesting/sobra.h"
#include "services/nesting_service.h"
#include "ui/preferences.h"

class QAction;
class QComboBox;
class QDoubleSpinBox;
class QDockWidget;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QResizeEvent;
class QSettings;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTextEdit;
class QThread;
class QToolButton;
class QUndoStack;
class QWidget;

namespace ravelin {

class ExportService;
struct ArquivosExportados;
struct ArquivosPorFormato;
class LayoutScene;
class LayoutView;
struct OpcoesDaCena;
struct BatchImportResult;
class MachineService;
class MaterialService;
class ProjectService;
class ReportService;
class ToolpathsGuardados;
class SheetService;
class SobrasPanel;
class TelaInicial;
class ToolService;
namespace widgets {
class FaixaDeNumeros;
class TabelaDePecas;
}  // namespace widgets
namespace background {
class Trabalho;
}  // namespace background
struct SaidaDoTrabalho;
struct SaidaEmCurso;

// What the window asks of the desktop: files and folders picked, or a file handed to the
// program that shows it. Tests answer it so no dialog opens and no viewer starts.
struct PedidoAoSistema {
  enum class Tipo { ABRIR_ARQUIVO, ABRIR_ARQUIVOS, GRAVAR_ARQUIVO, ESCOLHER_PASTA, ABRIR_NO_SISTEMA };
  Tipo tipo;
  QString titulo{};
  QString proposto{};  // start path or suggested file; the address for ABRIR_NO_SISTEMA
  QString filtro{};
};
// The paths chosen (empty: nothing chosen); for ABRIR_NO_SISTEMA one entry when it opened;
// for GRAVAR_ARQUIVO with a filter, the file type chosen may follow the path.
using PassoDoSistema = std::function<QStringList(QWidget* pai, const PedidoAoSistema& pedido)>;
// Replaces the step (tests); an empty function puts the desktop's dialogs back.
PassoDoSistema definir_passo_do_sistema(PassoDoSistema passo);
QStringList pedir_ao_sistema(QWidget* pai, const PedidoAoSistema& pedido);

// Small dialogs and table helpers shared by the window's parts.
bool _confirmar(QWidget* parent, const QString& titulo, const QString& mensagem);
std::pair<QString, bool> _perguntar_texto(QWidget* parent, const QString& titulo, const QString& rotulo,
                                          const QString& valor);
std::pair<QString, bool> _perguntar_opcao(QWidget* parent, const QString& titulo, const QString& rotulo,
                                          const QStringList& opcoes);
void _ajustar_colunas(QTableWidget& tabela);
std::vector<int> _linhas_selecionadas(const QTableWidget& tabela);
void _encurtar(QComboBox& combo, int caracteres = 16);

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* pai = nullptr);
  ~MainWindow() override;

  // Opens a project file named on the command line; false when it did not open (reported
  // by the window itself).
  bool abrir_arquivo_de_projeto(const std::filesystem::path& caminho);
  // Opens the updates dialog modally.
  void abrir_atualizacoes();
  // False means: give up the operation (the user cancelled, or the save failed).
  bool _confirmar_descarte(const QString& titulo);
  // Closes after the question was already settled (an installer about to run): the
  // geometry is saved and the worker ended as on any close, without asking again.
  void fechar_sem_perguntar();

  // --- state ---
  Project projeto;
  std::shared_ptr<ProjectService> projetos;
  std::shared_ptr<MaterialService> materiais;
  std::shared_ptr<SheetService> chapas;
  std::shared_ptr<MachineService> maquinas;
  std::shared_ptr<ToolService> ferramentas;
  std::shared_ptr<ReportService> relatorios;
  // Each sheet's tool path, kept until that sheet or the settings that reach it change: the
  // report, the drawing, the simulation and the exports read the one made before. Shared with
  // the report worker, which may outlive the window.
  std::shared_ptr<ToolpathsGuardados> caminhos_guardados;
  QPointer<QThread> worker;
  // The report of the last change being made (none when none is).
  QPointer<QThread> worker_relatorio;
  std::vector<LayoutScene*> cenas;
  std::vector<LayoutView*> visualizacoes;
  QUndoStack* desfazer = nullptr;
  std::optional<std::size_t> _assinatura_salva{};
  std::set<int> _ajustes_manuais;
  std::vector<Sobra> sobras_detectadas;
  bool _sobras_guardadas = false;
  QSettings* settings = nullptr;
  Preferencias preferencias;

  // --- frame ---
  QTabWidget* abas = nullptr;
  TelaInicial* vazio = nullptr;
  QSplitter* pilha = nullptr;
  widgets::FaixaDeNumeros* faixa = nullptr;
  QDockWidget* dock_projeto = nullptr;
  QDockWidget* dock_relatorio = nullptr;
  QTextEdit* texto_relatorio = nullptr;
  QLabel* rotulo_atualizando = nullptr;  // over the report while a newer one is being made
  QDockWidget* dock_sobras = nullptr;
  SobrasPanel* painel_sobras = nullptr;
  QLabel* rotulo_resumo = nullptr;

  void _primeiro_uso();
  void _restaurar_janela();
  std::size_t _assinatura_do_projeto() const;
  void _marcar_salvo();
  bool _ha_alteracao_pendente() const;
  void _atualizar_titulo();
  void _erro(const QString& titulo, const QString& o_que, const QString& o_que_fazer, const QString& detalhe = {});
  // The boundary of every slot: a failure goes to _erro titled after the operation.
  void _guardar(const QString& operacao, const std::function<void()>& corpo);
  void _status(const QString& texto, int ms);
  // The drawing keeps this much width while the docks on the right can still narrow.
  static constexpr int LARGURA_CONFORTAVEL_DO_DESENHO = 500;
  void _dar_lugar_ao_desenho();
  void _docas_cabem_na_tela();
  QMargins _moldura() const;

  // --- menus ---
  struct AcaoComDica {
    QAction* acao;
    QString dica;
  };
  std::vector<AcaoComDica> _acoes_com_resultado;
  std::map<const QMenu*, std::set<QChar>> _mnemonicos;
  std::map<std::string, QAction*> acoes_exibicao;
  std::map<std::string, QAction*> acoes_tamanho;
  std::map<std::string, QAction*> acoes_tema;
  std::map<std::string, QAction*> acoes_exportar;  // by format name
  QAction* acao_desfazer = nullptr;
  QAction* acao_refazer = nullptr;
  QAction* acao_configuracoes = nullptr;
  QToolButton* botao_configuracoes = nullptr;

  void _montar_acoes();
  // An empty slot leaves the entry disabled: its operation is not connected yet.
  QAction* acao(const QString& texto, std::function<void()> slot, const QString& atalho = {}, QMenu* menu = nullptr,
                const QString& dica = {}, bool exige_plano = false);
  QString _com_mnemonico(const QString& texto, const QMenu* menu = nullptr);
  static std::optional<QChar> _letra_de_mnemonico(const QString& texto);
  void _atualizar_disponibilidade();
  void _montar_engrenagem(QAction* acao_config);
  void _montar_menu_editar(QMenu* menu);
  void _montar_menu_exibir(QMenu* menu);
  void _montar_menu_tamanho(QMenu* menu);
  void _montar_menu_tema(QMenu* menu);
  void _alternar_exibicao(const std::string& chave, bool ativo);
  void _enquadrar();
  void _trocar_tamanho(const std::string& nome);
  void _trocar_tema(const std::string& nome);

  // --- lists ---
  widgets::TabelaDePecas* tabela_pecas = nullptr;
  QTableWidget* tabela_chapas = nullptr;
  QPushButton* botao_nova_peca = nullptr;
  QPushButton* botao_importar = nullptr;
  QPushButton* botao_editar_contorno = nullptr;
  QPushButton* botao_remover_peca = nullptr;
  QPushButton* botao_nova_chapa = nullptr;
  QPushButton* botao_do_estoque = nullptr;
  QPushButton* botao_remover_chapa = nullptr;

  QWidget* _grupo_pecas();
  QWidget* _grupo_chapas();
  void _ligar_delete(QTableWidget& tabela, std::function<void()> remover);
  void _atualizar_tabelas();
  // The rows of both lists for a project, built aside from the tables.
  struct LinhasDasListas;
  LinhasDasListas _linhas_das_listas(const Project& p) const;
  void _instalar_listas(LinhasDasListas linhas);
  static QString _dica_da_peca(const Part& part);
  void _atualizar_resumo();
  void _substituir_peca(PartPtr& lugar, PartPtr nova);
  void _marcacao_alterada(QTableWidgetItem* item);
  void _pintar_linha_peca(int linha, const Part& part);
  void _nova_peca();
  void _editar_peca();
  void _peca_redesenhada(const PartPtr& antes, const PartPtr& nova);
  void _peca_desenhada(const PartPtr& peca);
  std::vector<int> _linhas_a_remover(QTableWidget& tabela, const QString& sem_selecao, const QString& titulo,
                                     const QString& pergunta);
  void _remover_peca();
  void _nova_chapa();
  void _chapa_do_estoque();
  void _remover_chapa();

  // --- import ---
  static constexpr int LIMITE_LINHAS_RELATORIO = 12;
  void _importar_pecas();
  BatchImportResult _ler_arquivos(const QStringList& caminhos);
  void _marcar_avisos_de_importacao(const BatchImportResult& lote);
  void _relatar_importacao(const BatchImportResult& lote);
  static QStringList _linhas_por_arquivo(const BatchImportResult& lote);

  // --- outputs ---
  void _confirmar_job();
  // The project's stock sheets take the stock the store holds now.
  void _ler_estoque_das_chapas();
  std::unique_ptr<ExportService> _servico_exportacao() const;
  QString _nome_sugerido() const;
  void _exportar(const std::string& formato);
  std::pair<QString, QString> _salvar_gcode_como();
  void _exportacao_feita(const Project& plano, const ArquivosExportados& arquivos,
                         const QString& nome_formato, std::exception_ptr falha);
  void _mostrar_exportacao_concluida(QStringList linhas, const std::vector<std::string>& avisos);
  void _exportar_tudo();
  void _exportacao_de_tudo_feita(const Project& plano, const ArquivosPorFormato& gerados);
  void _imprimir();
  void _exportar_relatorio();
  // One output (an export, the printed report, the report files) made off the interface
  // thread, with its progress and a cancel button in the status bar: `preparar` takes the
  // plan and the settings in force now and builds the worker. An edit meanwhile gives the
  // worker up and runs `preparar` again once it has ended, so no file mixes two states of the
  // plan. False when another output is running (the status bar says so).
  bool _fazer_saida(const QString& descricao, std::function<SaidaDoTrabalho()> preparar);
  void _lancar_saida();
  void _saida_terminou(const background::Trabalho* trabalho, bool abandonado);
  void _reiniciar_saida();
  // A new plan or project, or the cancel button: the running output is given up.
  void _cancelar_saida(bool plano_mudou);
  // Closing: given up, waited for briefly, else left to end alone.
  void _encerrar_saida();
  // The open project as a worker reads it: its sheets and machine copied, its parts shared.
  Project _projeto_para_o_trabalho() const;
  QProgressBar* barra_saida = nullptr;
  QPushButton* botao_cancelar_saida = nullptr;

  // --- catalogues, tools and help ---
  void _cadastrar_material();
  void _cadastrar_maquina();
  void _tabela_de_corte();
  void _biblioteca_ferramentas();
  void _biblioteca_sobras();
  void _semear();
  // The machine dialog hands its machine here: stored, then listed in the panel.
  void _guardar_maquina_nova(const MachinePtr& maquina);
  void _corte_linear();
  void _abrir_sketch();
  void _editar_contorno_selecionado();
  void _abrir_editor_contorno(const PartPtr& part);
  void _simular_corte();
  void _fita_de_bordo();
  void _abrir_manual();
  void _erro_do_manual(const QString& caminho = {});
  void _sobre();

  // --- cutting panel ---
  QComboBox* combo_maquina = nullptr;
  QComboBox* combo_ferramenta = nullptr;
  QWidget* linha_ferramenta = nullptr;
  QLabel* rotulo_ferramenta = nullptr;
  QDoubleSpinBox* spin_kerf = nullptr;
  QLabel* aviso_kerf = nullptr;  // the typed kerf is narrower than the chosen cutter
  QPushButton* botao_otimizar = nullptr;
  QPushButton* botao_aplicar = nullptr;
  QProgressBar* progresso = nullptr;
  QLabel* aviso_plano_anterior = nullptr;  // shown while the plan's parts are not the list's
  QLabel* aviso_kerf_do_plano = nullptr;   // shown while the paths cut wider than the plan was nested for

  QWidget* _grupo_corte();
  void _atualizar_maquinas();
  void _atualizar_ferramentas();
  void _maquina_alterada();
  // The box shows the project's machine, chosen with its signals held: kerf and tool stay.
  void _mostrar_maquina_do_projeto();
  void _atualizar_campos_do_processo();
  void _ferramenta_alterada();
  // The button, the title and the drawing follow a new kerf.
  void _kerf_alterado();
  // What the panel fills the kerf box with for its machine and tool (none without a machine,
  // or for a knife).
  std::optional<double> _kerf_sugerido() const;
  // After a catalogue editor closed: the lists, the kerf box (unless the person typed the
  // kerf, which differs from `kerf_antes`, the suggestion before the editor), the drawing's
  // paths, the report and the warnings follow the records as stored now.
  void _cadastros_alterados(std::optional<double> kerf_antes);
  // The widest kerf the paths of the plan's sheets cut with now; none without a plan.
  std::optional<double> _kerf_do_corte_no_plano() const;
  MachinePtr maquina_atual() const;
  std::optional<Tool> ferramenta_atual() const;
  std::optional<Tool> _ferramenta_para(const Machine* maquina) const;
  std::optional<MachiningConfig> _usinagem_atual() const;
  std::optional<MachiningConfig> _usinagem_para(const Machine* maquina, const Preferencias& p) const;
  NestingConfig _config_atual() const;
  // What the paths will cut with besides the typed kerf, and the configuration a new plan
  // would be nested with (its kerf the larger of the typed one and the sheets' effective one).
  CorteDoJob _corte_atual() const;
  NestingConfig _config_do_corte() const;
  void _atualizar_aviso_de_kerf();
  std::optional<TabelaDeCorte> _tabela_de_corte_atual() const;
  Preferencias _preferencias_do_projeto(const NestingConfig& config) const;
  void _configuracoes();
  std::optional<NestingConfig> _config_do_plano() const;
  std::pair<std::vector<std::string_view>, std::vector<std::string_view>> _mudancas_pendentes() const;
  void _atualizar_botao_aplicar();
  void _atualizar_aviso_do_plano();

  // --- optimisation run ---
  static constexpr std::int64_t ESPERA_QUE_MERECE_AVISO_MS = 8000;
  std::optional<std::int64_t> _cronometro_otimizacao{};  // the run's start, in _agora_ms
  // The end-of-run alert's seams (tests replace them); empty: the steady clock, the
  // window's own activation and the application's alert.
  std::function<std::int64_t()> relogio_ms;
  std::function<bool()> janela_ativa;
  std::function<void()> pedir_atencao;
  // The clock that times the engine in the runs started here (tests inject one, so that no
  // time limit of a run depends on the machine's speed); empty: the monotonic clock.
  Relogio relogio_do_motor;

  std::int64_t _agora_ms() const;
  void _otimizar();
  bool _confirmar_perda_de_ajustes();
  void _progresso(const QString& mensagem, double fracao);
  void _otimizacao_concluida(const NestingResult& resultado);
  void _otimizacao_recusada(const QStringList& problemas);
  void _otimizacao_falhou(const QString& mensagem);
  void _otimizacao_cancelada();
  void _otimizacao_encerrada();
  void _chamar_de_volta();
  // The open project is being replaced: a running worker is cancelled and let go, and a plan
  // still being put on screen is dropped.
  void _abandonar_execucao();
  // A run's plan goes on screen a sheet per turn of the event loop, so the window answers
  // while a plan of many sheets is drawn; the old tabs stay until the last sheet is built.
  struct ChegadaDoPlano;
  void _seguir_chegada(std::uint64_t numero);
  void _plano_instalado();
  // Drops the plan being put on screen, if any; true when there was one.
  bool _abandonar_chegada();
  void _aplicar_mudancas();
  void _pedir_recalculo(const std::vector<std::string_view>& alterados, const std::vector<std::string_view>& exige);

  // --- result tabs ---
  // The scene of one sheet of a plan being put on screen (tests replace it, to fail part-way
  // through a plan); empty: a LayoutScene of the sheet.
  std::function<LayoutScene*(Layout& layout, const OpcoesDaCena& opcoes)> cena_da_chapa;
  // A plan's tabs built aside: installed by _instalar_abas, or dropped unseen.
  struct AbasDoPlano;
  AbasDoPlano _construir_abas(NestingResult& resultado, const NestingConfig& config);
  static std::map<std::string, int> _cores_do_plano(const NestingResult& resultado);
  // One sheet's scene and view, appended to `novas`.
  void _construir_aba(Layout& layout, const std::map<std::string, int>& cores, const NestingConfig& config,
                      AbasDoPlano& novas);
  void _instalar_abas(AbasDoPlano novas);
  // The new plan takes the old one's place: its tabs are built aside on its own layouts, the
  // old tabs come down while the plan they edit still stands, then the plan moves in.
  void _montar_abas(NestingResult resultado);
  void _trocar_plano(NestingResult resultado, AbasDoPlano novas);
  QString _rotulo_aba(const LayoutScene& cena, bool com_problema = false) const;
  // The kept program of the sheet for what is in force now; none while the worker makes it
  // (the scene is then drawn again when the report arrives).
  std::optional<ToolPath> _percurso_da_chapa(const Layout& layout, const LayoutScene* cena = nullptr);
  void _atualizar_percursos();
  // Every sheet's cutting program and its badges, and the report, from what is in force now:
  // the line on screen is the line the machine gets.
  void _redesenhar_do_que_vale();
  void _aplicar_preferencias_exibicao(LayoutScene& cena);
  void _layout_editado(LayoutScene* editada = nullptr);
  void _peca_solta_na_chapa(LayoutScene* cena, int indice, double x_mm, double y_mm);
  int _proxima_instancia(const Part& part) const;
  int _descontar_nao_posicionada(const Part& part);
  void _peca_do_layout_selecionada(LayoutScene* cena, int indice);
  std::optional<int> _linha_da_peca_no_layout(const LayoutScene* cena, int indice) const;
  void _editar_peca_do_layout(LayoutScene* cena, int indice);
  void _editar_contorno_do_layout(LayoutScene* cena, int indice);
  std::optional<int> _linha_da_peca(const PartPtr& part) const;
  void _atualizar_sobras();
  void _atualizar_faixa();
  void _mostrar_chapa(int numero);
  void _sobras_cadastradas(int quantidade);
  // Asks for the report of what is on screen now: made on a worker from a copy, the latest
  // request wins, the panel is marked as updating until it arrives.
  void _atualizar_relatorio();
  // The same, when nothing changed but a sheet's program is wanted for the drawing.
  void _pedir_relatorio();
  void _iniciar_relatorio();
  void _relatorio_pronto(std::uint64_t numero, const QString& texto, const QString& falha);
  void _relatorio_encerrado(const QThread* tarefa, std::uint64_t numero);
  // A new plan or project: whatever is being made for the old one is given up.
  void _abandonar_relatorio();
  void _marcar_relatorio(bool atualizando);
  void _movimento_recusado(const QString& motivo);

  // --- project lifecycle ---
  void _novo_projeto();
  bool _salvar_projeto();
  void _abrir_projeto();
  void _salvar_como_arquivo();
  void _abrir_arquivo();
  void _adotar_projeto(Project novo);
  // What an opened plan shows that needs a word: sheets whose parts overlap or leave the
  // usable area (marked on the sheet and its tab), and a plan older than the part list.
  std::vector<std::string> _ressalvas_do_plano_aberto();
  void _limpar_tela();

 signals:
  // The report of the latest change is on screen (and the programs it made are drawn).
  void relatorio_pronto();

 protected:
  void closeEvent(QCloseEvent* evento) override;
  // A narrow window narrows the docks on the right before the drawing (_dar_lugar_ao_desenho).
  void resizeEvent(QResizeEvent* evento) override;
  // The frame a window manager draws is known only once the window is on the screen: the
  // docks' least widths follow it then (_docas_cabem_na_tela).
  bool event(QEvent* evento) override;

 private:
  bool sem_perguntar_ao_fechar_ = false;
  std::vector<std::optional<Tool>> ferramentas_do_combo_;
  std::vector<MachinePtr> maquinas_do_combo_;
  // The project's machine that the catalogue lacks, listed last while it is the project's.
  MachinePtr maquina_sem_cadastro_;
  std::uint64_t pedido_relatorio_ = 0;  // the latest report asked for
  bool relatorio_pendente_ = false;     // asked for and not started yet
  bool relatorio_agendado_ = false;     // its start waits for the event loop
  bool desenhando_do_relatorio_ = false;
  std::set<const LayoutScene*> percursos_a_desenhar_;
  std::shared_ptr<SaidaEmCurso> saida_;  // the output being made, until its end is shown
  std::unique_ptr<ChegadaDoPlano> chegada_;  // a run's plan going on screen
  std::uint64_t numero_da_chegada_ = 0;
};

}  // namespace ravelin
