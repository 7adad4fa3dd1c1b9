#pragma once
// The shape of every cutting program, fixed once: a header, one block per contour, a
// footer. A dialect overrides only what its controller does differently.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/enums.h"
#include "core/parametros.h"
#include "exporters/gcode/formato.h"
#include "exporters/toolpath.h"
#include "exporters/toolpath_geracao.h"

namespace ravelin {

struct Layout;
struct Machine;
class NestingConfig;
class LinhaDeCorte;
class ToolpathsGuardados;

using Linhas = std::vector<std::string>;

// The G-code file extensions offered everywhere, in this order.
const std::vector<std::string>& EXTENSOES_GCODE();
// Why a typed extension that normalizar_extensao cannot read is refused, naming the usual ones.
std::string extensao_recusada(std::string_view digitada);

// One move of a pass: the point and, when the height changes with it, the new Z.
using MovimentoDoPasse = std::pair<Ponto, std::optional<double>>;

// Who follows a stretch of a contour's cut move by move: the writer of the program's lines, or
// the estimate of the time it takes. A feed to a point (at a new height, or at the one in
// force); a rapid, the tool off the material; the beam switched off, or back on, over a tab.
struct Percurso {
  std::function<void(Ponto, std::optional<double>)> avanco;
  std::function<void(Ponto)> rapido;
  std::function<void(bool aceso)> feixe;
};

// What the program does at a pierce besides the path's moves: the pause before cutting and, on
// a torch with a height axis, the height it pierces at (reached rapid) and the height it cuts at
// (reached at the plunge feed).
struct Perfuracao {
  double pausa_s = 0.0;
  std::optional<double> altura_de_perfuracao{};
  std::optional<double> altura_de_corte{};
};

// Where a contour the controller compensates is entered from, at the safe height or with the
// beam off: `antes` the point the compensation is switched on at, `direcao` the way from it
// into the contour's first point.
struct EntradaCompensada {
  Ponto antes;
  Ponto direcao;
};

class BasePostProcessor {
 public:
  virtual ~BasePostProcessor() = default;

  // What the registry and the lists show; each dialect sets its own in its constructor.
  std::string dialeto = "BASE";
  std::string rotulo = "Post-processor base";
  std::vector<ProcessType> processos{};  // empty: every process
  std::string extensao = ".nc";
  int casas_decimais = 3;
  bool remover_zeros_a_direita = true;
  bool usar_numeracao = false;
  int passo_numeracao = 10;
  int inicio_numeracao = 10;
  // The dialect writes the controller's radius compensation when the job asks for it (see
  // compensa), and with it the overlap that closes each contour (sobreposicao_do_fecho).
  bool compensacao_pelo_controlador = false;
  // Where each sheet's tool path is kept (the window's); absent: generate makes it anew.
  ToolpathsGuardados* caminhos = nullptr;

  // The program of one sheet. `config` absent: the defaults of NestingConfig.
  virtual std::string generate(const Layout& layout, const Machine& machine, const NestingConfig* config = nullptr,
                               const OpcoesToolpath& opcoes = {});

  // PostProcessorError for engraving on a machine without a Z axis.
  void _exigir_eixo_z_para_gravacao(const ToolPath& caminho, const Machine& machine) const;
  virtual Linhas bloco_contorno(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const;
  virtual std::vector<MovimentoDoPasse> movimentos_do_passe(const CutContour& contorno, std::optional<double> z,
                                                             const ToolPath& caminho) const;
  // Beam or torch off over a tab and on after it; none means the dialect cannot do it.
  virtual Linhas interromper_para_aba(const CutContour& contorno, const ToolPath& caminho,
                                      const Machine& machine) const;
  virtual Linhas retomar_apos_aba(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const;
  // Written on reaching the lead-out, before it is cut.
  virtual Linhas blocos_ao_iniciar_a_saida(const CutContour& contorno, const ToolPath& caminho,
                                           const Machine& machine) const;
  // The contour with the beam off over each tab; absent when the dialect cannot interrupt it.
  virtual std::optional<Linhas> percurso_com_micro_juncoes(const CutContour& contorno, const ToolPath& caminho,
                                                           const Machine& machine) const;
  // The dialect switches the beam off over this contour's tabs (and on after them).
  bool interrompe_o_feixe(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const;
  // The profile of a contour cut with the beam off over its tabs, move by move.
  void percorrer_micro_juncoes(const CutContour& contorno, const Percurso& percurso) const;
  // The holding tabs of a job stay on the sheet on this machine: a machine with a Z axis
  // keeps them by height; any other only when the dialect switches the beam off over a tab,
  // asked of a plain contour with one tab (no built-in dialect answers per contour).
  bool mantem_micro_juncoes(const Machine& machine) const;
  std::vector<double> _fronteiras(const CutContour& contorno, double percorrido, double comprimento) const;

  virtual Linhas cabecalho(const ToolPath& caminho, const Machine& machine) const = 0;
  virtual Linhas rodape(const ToolPath& caminho, const Machine& machine) const = 0;
  virtual Linhas iniciar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                               std::optional<double> z, int indice_passe) const = 0;
  virtual Linhas finalizar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                                 bool ultimo_passe) const = 0;

  // End of one pass as most dialects write it: up to the safe height on a router, the beam
  // off after the last pass elsewhere.
  Linhas subir_ou_apagar(const ToolPath& caminho, const Machine& machine, bool ultimo_passe,
                         std::string_view rapido = "G0", std::string_view desliga = "M5") const;
  // The same, then the machine compensation cancelled when it was switched on.
  Linhas fecho_do_corte(const ToolPath& caminho, const Machine& machine, bool ultimo_passe, std::string_view rapido,
                        std::string_view desliga) const;
  // A contour the controller compensates and that has no lead-out is cut on past its
  // closing vertex to the middle of its first edge, after the pass's moves: ending on the
  // first point, nothing would tell the controller how the closing corner turns. The tabs
  // on that stretch are kept as the profile keeps them: on reaching the first one the tool
  // leaves the material (up to the tab's top from a pass below it, or the beam off when
  // `feixe_apagado_nas_abas`) and goes on to the end without cutting, never coming back
  // down: the profile is already cut. `altura` is the Z in force at the profile's end.
  Linhas sobreposicao_do_fecho(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                               std::optional<double> altura, bool feixe_apagado_nas_abas) const;
  // The same overlap, move by move; nothing where the contour gets none.
  void percorrer_sobreposicao(const CutContour& contorno, const ToolPath& caminho, std::optional<double> altura,
                              bool feixe_apagado_nas_abas, const Percurso& percurso) const;
  // The height a pass at `z` plunges to: the tab's top where a pass below it begins on a tab
  // without a lead-in (going deeper would cut into the tab and climb back out), else `z`.
  std::optional<double> altura_do_mergulho(const CutContour& contorno, std::optional<double> z,
                                           const ToolPath& caminho) const;

  // The pierce of a contour's first pass as iniciar_corte writes it, and the one after each
  // micro-joint as retomar_apos_aba writes it (its torch crossing the tab at the pierce height,
  // reached rapid as the beam goes off). The base's beam machines pause the machine's pierce
  // delay at the first and nowhere else; a router pierces by its plunge alone.
  virtual Perfuracao perfuracao(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const;
  virtual Perfuracao perfuracao_apos_aba(const CutContour& contorno, const ToolPath& caminho,
                                         const Machine& machine) const;
  // The height the program travels at between contours and retracts to after each pass: the
  // safe height of a machine with a Z axis; none where the program moves no Z.
  virtual std::optional<double> altura_de_deslocamento(const ToolPath& caminho, const Machine& machine) const;

  virtual std::string comentario(std::string_view texto) const;
  // A comment as `abre`, the text folded by `regras` and cut so that the line fits
  // LINHA_MAXIMA, and `fecha`.
  std::string comentario_na_forma(std::string_view abre, std::string_view texto, RegrasDeTexto regras,
                                  std::string_view fecha) const;
  // What is left of a line for a text once `moldura` characters of the line and room for the
  // block number are taken; at least 3, for the dots of a cut.
  std::size_t largura_de_texto(std::size_t moldura) const;
  virtual std::string mover_rapido(Ponto ponto) const;
  virtual std::string cortar(Ponto ponto) const;
  virtual std::string cortar_em_z(Ponto ponto, double z) const;

  const LinhaDeCorte* linha_de_corte(const CutContour& contorno, const ToolPath& caminho) const;
  double avanco_do_contorno(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const;
  // The feed the dialect cuts the profile at, which the entry ramp returns to; the contour's
  // feed unless the dialect runs every contour at the job's.
  virtual double avanco_do_perfil(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const;
  double pierce_delay_do_contorno(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const;
  double potencia_do_contorno(const CutContour& contorno, const ToolPath& caminho, const Machine& machine) const;
  std::optional<double> fracao_de_avanco_na_entrada(const CutContour& contorno, const ToolPath& caminho,
                                                    const Machine& machine) const;
  // (lines before the lead-in, lines on reaching the profile); both empty without a ramp.
  std::pair<Linhas, Linhas> rampa_de_entrada(const CutContour& contorno, const ToolPath& caminho,
                                             const Machine& machine) const;
  virtual std::optional<std::string> comando_de_avanco(double valor) const;

  std::string n(double valor) const;
  std::string montar(const Linhas& linhas) const;

  // Z levels of the passes; a single absent level on a machine without Z.
  std::vector<std::optional<double>> profundidades_do_contorno(const CutContour& contorno, const ToolPath& caminho,
                                                               const Machine& machine) const;
  virtual std::vector<std::optional<double>> profundidades(const Machine& machine, const ToolPath& caminho) const;
  double z_seguranca(const Machine& machine, const ToolPath* caminho = nullptr) const;
  double avanco(const Machine& machine, const ToolPath* caminho = nullptr) const;
  double avanco_mergulho(const Machine& machine, const ToolPath* caminho = nullptr) const;
  double rotacao(const Machine& machine, const ToolPath* caminho = nullptr) const;
  double potencia(const Machine& machine) const;
  double pierce_delay(const Machine& machine) const;

  Linhas resumo_da_tabela_de_corte(const ToolPath& caminho) const;
  bool usar_compensacao_maquina(const ToolPath& caminho) const;
  std::string codigo_compensacao(const CutContour& contorno) const;
  // The controller compensates this contour's radius: a dialect that writes the
  // compensation, machine mode, never an engraving.
  bool compensa(const CutContour& contorno, const ToolPath& caminho) const;
  // The controller's compensation switched on where it cuts nothing, at the safe height or
  // with the beam off: a rapid to max(5 mm, 2 x kerf) before the contour's first point,
  // the dialect's compensation line, a rapid into that point. The entry move is longer than
  // any radius the register may hold, so the plunge lands where the compensated path begins.
  Linhas entrada_da_compensacao(const CutContour& contorno, const ToolPath& caminho,
                                const std::string& linha_de_compensacao) const;
  EntradaCompensada entrada_compensada(const CutContour& contorno, const ToolPath& caminho) const;
  // The warnings every program header carries, ending the job summary (and written by a
  // template without one): controller compensation the dialect does not write, and the tool
  // path's own. Each as "AVISO: " and the text, over as many comment lines as it needs.
  Linhas avisos_do_programa(const ToolPath& caminho) const;
  // Controller compensation asked of a dialect that writes none: the contour runs on the
  // drawing's line. A dialect that warns in its own words says nothing here.
  virtual Linhas aviso_sem_compensacao(const ToolPath& caminho) const;
  bool falta_compensacao(const ToolPath& caminho) const;
  // What the person must know before cutting this sheet's program, each text once, in the
  // order of the header: controller compensation the dialect does not write, tabs the beam
  // cuts through, the machining settings' warnings and the tool path's own (parts, details and
  // tabs left out). The export hands them back with the files it wrote.
  std::vector<std::string> avisos_de_fabricacao(const ToolPath& caminho, const Machine& machine) const;
  // A long text as comments, cut at blanks into lines a controller's screen shows whole.
  Linhas comentarios_em_linhas(std::string_view texto) const;
  Linhas observacoes_da_maquina(const Machine& machine) const;
  Linhas resumo_ferramenta(const ToolPath& caminho, const Machine& machine) const;
  Linhas resumo(const ToolPath& caminho, const Machine& machine) const;
};

// Machine parameters as the dialects read them. A number: absent when the key is missing,
// null, blank or zero; a text that is not a number, or a number that is not finite, fails
// (std::invalid_argument), which the export service reports as an unexpected failure
// rather than cutting with a guess.
std::optional<double> parametro_numerico(const Machine& machine, std::string_view chave);
// A number the program would write: `valor` itself, or an ExportError naming `campo` when it
// is not finite or lies beyond the range of the geometry kernel (MAX_COORD_MM).
double exigir_numero(double valor, std::string_view campo);
// The placements' positions and angles checked with exigir_numero before a tool path is
// built from them: a position that is not a number fails deep in the geometry with a text
// of its own.
void exigir_posicoes(const Layout& layout);
// A whole number at least 1 (tool numbers, registers); `padrao` when absent or zero.
int parametro_inteiro(const Machine& machine, std::string_view chave, int padrao);
// A flag: true for any value that is not false, zero or empty; `padrao` when absent.
bool parametro_ligado(const Machine& machine, std::string_view chave, bool padrao);
bool valor_ligado(const ValorParametro& valor);

}  // namespace ravelin
