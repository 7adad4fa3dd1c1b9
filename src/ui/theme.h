#pragma once
// The look of every window: brand colours, the two interface themes with their tokens and
// tints, spacing, fonts and text sizes, colour mixing, the Qt palette, the application style
// sheet and the installation of a theme. Windows read tokens from tema_atual() when they
// build or paint, and ask for a special look only through the object names below.
#include <array>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/assets.h"

class QApplication;
class QFont;
class QPalette;
class QVariant;
class QWidget;

namespace ravelin::tema {

// Brand colours, the same in both themes.
inline constexpr std::string_view AZUL = assets::COR_MARCA;
inline constexpr std::string_view AZUL_CLARO = "#4770d3";
inline constexpr std::string_view AMBAR_MARCA = assets::COR_MARCA_DESTAQUE;
inline constexpr std::string_view AMBAR_ESCURO = "#c9930f";
inline constexpr std::string_view VERMELHO_MARCA = "#b8332b";
inline constexpr std::string_view TEXTO_SOBRE_AMBAR = "#20180a";

// One interface theme. Colours are "#" and six lower-case hexadecimal digits.
struct Paleta {
  std::string_view nome;
  bool escuro;
  std::string_view FUNDO;
  std::string_view FUNDO_2;
  std::string_view FUNDO_3;
  std::string_view TEXTO;
  std::string_view TEXTO_2;
  std::string_view TEXTO_3;
  std::string_view SUPERFICIE;
  std::string_view SUPERFICIE_2;
  std::string_view SUPERFICIE_ALTA;
  std::string_view CAMPO;
  std::string_view LINHA;
  std::string_view LINHA_FORTE;
  std::string_view BORDA_CAMPO;
  std::string_view SELECAO;
  std::string_view SELECAO_SUAVE;
  std::string_view AZUL_BRILHO;
  std::string_view AMBAR;
  std::string_view VERDE;
  std::string_view VERMELHO;
  std::string_view SOMBRA;

  // Tints of the accents, mixed on demand from the tint base (FUNDO_2 dark, white light).
  std::string AMBAR_FUNDO() const;
  std::string AMBAR_BORDA() const;
  std::string AZUL_FUNDO() const;
  std::string AZUL_BORDA() const;
  std::string VERDE_FUNDO() const;
  std::string VERDE_BORDA() const;
  std::string VERMELHO_FUNDO() const;
  std::string VERMELHO_BORDA() const;

  bool operator==(const Paleta&) const = default;
};

inline constexpr Paleta ESCURO{
    .nome = "escuro", .escuro = true,
    .FUNDO = "#0a0f1c", .FUNDO_2 = "#0f1626", .FUNDO_3 = "#141d31",
    .TEXTO = "#eef2fb", .TEXTO_2 = "#a8b4cc", .TEXTO_3 = "#74819c",
    .SUPERFICIE = "#111a2c", .SUPERFICIE_2 = "#161f34", .SUPERFICIE_ALTA = "#1d2740",
    .CAMPO = "#0d1526", .LINHA = "#1e2739", .LINHA_FORTE = "#566178", .BORDA_CAMPO = "#626d84",
    .SELECAO = "#3d62ba", .SELECAO_SUAVE = "#222e4f", .AZUL_BRILHO = "#6f96f0",
    .AMBAR = "#f3b61f", .VERDE = "#3ecf8e", .VERMELHO = "#f0645c", .SOMBRA = "#04070e"};

inline constexpr Paleta CLARO{
    .nome = "claro", .escuro = false,
    .FUNDO = "#f2f5fa", .FUNDO_2 = "#e9edf5", .FUNDO_3 = "#ffffff",
    .TEXTO = "#16203a", .TEXTO_2 = "#48546e", .TEXTO_3 = "#5f6b85",
    .SUPERFICIE = "#ffffff", .SUPERFICIE_2 = "#e7ecf5", .SUPERFICIE_ALTA = "#dbe2f0",
    .CAMPO = "#ffffff", .LINHA = "#dde3ee", .LINHA_FORTE = "#848c9d", .BORDA_CAMPO = "#79849a",
    .SELECAO = "#2b50aa", .SELECAO_SUAVE = "#d3ddf2", .AZUL_BRILHO = "#2b50aa",
    .AMBAR = "#8a6100", .VERDE = "#127152", .VERMELHO = "#b8332b", .SOMBRA = "#aeb6c6"};

// Every theme by its key, "escuro" first.
inline constexpr std::array<Paleta, 2> TEMAS{ESCURO, CLARO};
// The theme of that key, or nullptr when TEMAS does not hold it.
const Paleta* tema_por_nome(std::string_view nome);

// Layout constants (pixels).
inline constexpr int RAIO = 12;
inline constexpr int RAIO_CONTROLE = 9;
inline constexpr int ESPACO_APERTADO = 4;
inline constexpr int ESPACO = 8;
inline constexpr int ESPACO_SECAO = 16;
inline constexpr int ESPACO_LARGO = 24;
inline constexpr int ALVO_MINIMO_PX = 24;

// Fonts: the first installed family of each list wins.
inline constexpr std::array<std::string_view, 5> FAMILIAS{"Inter", "Segoe UI Variable Text", "Segoe UI",
                                                          "Noto Sans", "DejaVu Sans"};
inline constexpr std::array<std::string_view, 4> FAMILIAS_MONO{"JetBrains Mono", "Cascadia Mono", "Consolas",
                                                               "DejaVu Sans Mono"};
inline constexpr int CORPO_PT = 10;

struct EscalaDeFonte {
  std::string_view chave;
  std::string_view rotulo;
  int corpo_pt;
};
inline constexpr std::array<EscalaDeFonte, 3> ESCALAS_DE_FONTE{
    {{"normal", "Normal", 10}, {"grande", "Grande", 12}, {"maior", "Maior", 14}}};

// Process-wide state of the interface thread: the current theme (ESCURO at start) and the
// current text size ("normal" at start). Neither call repaints anything; aplicar_tema does.
const Paleta& tema_atual();
const Paleta& definir_tema(const Paleta& tema);
// A key that TEMAS does not hold selects ESCURO.
const Paleta& definir_tema(std::string_view nome);
// A key outside ESCALAS_DE_FONTE selects "normal". Returns the body size now current.
int aplicar_escala_de_fonte(std::string_view nome);
int corpo_pt();
int lado_do_icone_ajuda();
int corpo_do_icone_ajuda();

// The colour between two colour texts: the factor clamped to 0..1, each channel rounded with
// halves to even. Raises ValidationError for a text that is not "#" and six hex digits.
std::string mistura(std::string_view cor_a, std::string_view cor_b, double fator);
// "rgba(r, g, b, a)" with the alpha clamped to 0..1 and written with three decimals.
std::string transparente(std::string_view cor, double alfa);

// The first family of the list that the font database holds, or empty when none.
std::string primeira_familia_instalada(std::span<const std::string_view> familias);
QFont fonte_base();
// tamanho_pt 0 means one point under the body.
QFont fonte_mono(int tamanho_pt = 0, bool negrito = false);
QFont fonte_olho();
QPalette paleta();

// Object names by which a widget asks for a special look.
inline constexpr const char* BOTAO_PRIMARIO = "botaoPrimario";
inline constexpr const char* BOTAO_AZUL = "botaoAzul";
inline constexpr const char* BOTAO_PERIGO = "botaoPerigo";
inline constexpr const char* OLHO = "olho";
inline constexpr const char* NUMERO_FORTE = "numeroForte";
inline constexpr const char* ROTULO_FRACO = "rotuloFraco";
inline constexpr const char* CARTAO = "cartao";
inline constexpr const char* ROTULO_MICRO = "rotuloMicro";
inline constexpr const char* ROTULO_ERRO = "rotuloErro";
inline constexpr const char* ICONE_AJUDA = "iconeAjuda";
inline constexpr const char* ETIQUETA_DESENHO = "etiquetaDesenho";
inline constexpr const char* BOTAO_SOBRE_DESENHO = "botaoSobreDesenho";
inline constexpr const char* AVISO_SOBRE_DESENHO = "avisoSobreDesenho";
inline constexpr const char* MESA_DESENHO = "mesaDesenho";
inline constexpr const char* MARCADOR_PASSO = "marcadorPasso";
inline constexpr const char* FAIXA = "faixa";

// Search prefix of the interface art: the sheet names images url(ravelin:NAME).
inline constexpr const char* PREFIXO_ARTE = "ravelin";

// True when the art can be drawn: before a GUI application exists, whether "visto.svg" is in
// the folder (an image built then aborts the process); after, whether it loads as a pixmap.
bool arte_disponivel();
bool arte_disponivel(const std::filesystem::path& pasta_ui);

// The application style sheet for the current theme and text size; without art, spin boxes,
// drop-down lists and tick marks are left to Fusion. Absent com_arte means arte_disponivel().
std::string folha_de_estilo(std::optional<bool> com_arte = std::nullopt);

// Installs a theme: art search path, Fusion (when the platform has it), palette, font and
// style sheet. Without a theme the current one is installed again. Returns the current theme.
const Paleta& aplicar_tema(QApplication& aplicacao);
const Paleta& aplicar_tema(QApplication& aplicacao, const Paleta& tema);
const Paleta& aplicar_tema(QApplication& aplicacao, std::string_view nome);

// Sets dynamic properties and has the style evaluate the rules again (Qt does not by itself).
void marcar(QWidget& widget, std::initializer_list<std::pair<const char*, QVariant>> propriedades);

}  // namespace ravelin::tema
