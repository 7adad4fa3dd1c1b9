#pragma once
// The screen's drawing palette: the report palette's names in the colours of the interface
// theme. Dark theme: colours of its own from the interface tokens; light theme: the paper
// palette again, so screen and printed sheet show the same picture. A part keeps its hue
// everywhere: on the dark screen its fill is darkened toward the sheet, its outline vivid.
#include <string>
#include <string_view>

#include "reporting/theme.h"
#include "ui/theme.h"

namespace ravelin::canvas_theme {

struct PaletaDesenho {
  bool escuro;
  std::string_view COR_FUNDO;
  std::string_view COR_CHAPA;
  std::string_view COR_CHAPA_TOPO;
  std::string_view COR_BORDA_CHAPA;
  std::string_view COR_SOMBRA;
  std::string_view COR_MARGEM;
  std::string_view COR_GRADE;
  std::string_view COR_COTA;
  std::string_view COR_COTA_TEXTO;
  std::string_view COR_TEXTO;
  std::string_view COR_TEXTO_FRACO;
  std::string_view COR_SOBRA;
  std::string_view COR_SOBRA_FUNDO;
  std::string_view COR_SOBRA_HACHURA;
  std::string_view COR_INVALIDO;
  std::string_view COR_INVALIDO_FUNDO;
  std::string_view COR_SELECAO;
  std::string_view COR_DESTAQUE;
  std::string_view COR_REGUA;
  std::string_view COR_PERCURSO;
  std::string_view COR_PERCURSO_LEAD;
  std::string_view COR_PERCURSO_RAPIDO;
  std::string_view COR_PERCURSO_ABA;
  std::string_view COR_TOCHA_CORTE;
  std::string_view COR_TOCHA_RAPIDO;
  std::string_view COR_TOCHA_PERFURACAO;
  double rebaixo;         // how far a part fill is mixed toward the sheet colour
  double clareio_rotulo;  // how far a label on a part fill is lightened
  std::string_view COR_PAPEL;
  std::string_view COR_TEXTO_CLARO;
};

// The mixed colours are written out; the tests derive each from its tokens.
inline constexpr PaletaDesenho ESCURO{
    .escuro = true,
    .COR_FUNDO = "#06080f",  // dark FUNDO 45 % toward black
    .COR_CHAPA = "#101a2e",
    .COR_CHAPA_TOPO = "#0a1120",
    .COR_BORDA_CHAPA = "#5d6e94",
    .COR_SOMBRA = "#04070e",
    .COR_MARGEM = "#5a6f9e",
    .COR_GRADE = "#616875",  // sheet 34 % toward white
    .COR_COTA = "#5a6b8c",
    .COR_COTA_TEXTO = "#8798b8",
    .COR_TEXTO = tema::ESCURO.TEXTO,
    .COR_TEXTO_FRACO = tema::ESCURO.TEXTO_2,
    .COR_SOBRA = tema::ESCURO.VERDE,
    .COR_SOBRA_FUNDO = "#152c38",    // sheet 10 % toward VERDE
    .COR_SOBRA_HACHURA = "#297e63",  // sheet 55 % toward VERDE
    .COR_INVALIDO = tema::ESCURO.VERMELHO,
    .COR_INVALIDO_FUNDO = "#412a38",  // sheet 22 % toward VERMELHO
    .COR_SELECAO = tema::AMBAR_MARCA,
    .COR_DESTAQUE = tema::ESCURO.AZUL_BRILHO,
    .COR_REGUA = tema::ESCURO.LINHA_FORTE,
    .COR_PERCURSO = tema::ESCURO.TEXTO,
    .COR_PERCURSO_LEAD = tema::AMBAR_MARCA,
    .COR_PERCURSO_RAPIDO = "#9398a1",  // sheet 55 % toward white
    .COR_PERCURSO_ABA = tema::ESCURO.VERDE,
    .COR_TOCHA_CORTE = tema::AMBAR_MARCA,
    .COR_TOCHA_RAPIDO = "#9398a1",
    .COR_TOCHA_PERFURACAO = tema::ESCURO.VERMELHO,
    .rebaixo = 0.62,
    .clareio_rotulo = 0.78,
    .COR_PAPEL = "#ffffff",
    .COR_TEXTO_CLARO = "#ffffff"};

inline constexpr PaletaDesenho CLARO{
    .escuro = false,
    .COR_FUNDO = theme::COR_FUNDO,
    .COR_CHAPA = theme::COR_CHAPA,
    .COR_CHAPA_TOPO = theme::COR_CHAPA,  // no gradient on paper
    .COR_BORDA_CHAPA = theme::COR_BORDA_CHAPA,
    .COR_SOMBRA = theme::COR_SOMBRA,
    .COR_MARGEM = theme::COR_MARGEM,
    .COR_GRADE = theme::COR_GRADE,
    .COR_COTA = theme::COR_COTA,
    .COR_COTA_TEXTO = theme::COR_COTA,
    .COR_TEXTO = theme::COR_TEXTO,
    .COR_TEXTO_FRACO = theme::COR_TEXTO_FRACO,
    .COR_SOBRA = theme::COR_SOBRA,
    .COR_SOBRA_FUNDO = theme::COR_SOBRA_FUNDO,
    .COR_SOBRA_HACHURA = "#a1d3bc",  // paper COR_SOBRA lightened by 0.55
    .COR_INVALIDO = theme::COR_INVALIDO,
    .COR_INVALIDO_FUNDO = theme::COR_INVALIDO_FUNDO,
    .COR_SELECAO = theme::COR_SELECAO,
    .COR_DESTAQUE = theme::COR_DESTAQUE,
    .COR_REGUA = theme::COR_REGUA,
    .COR_PERCURSO = theme::COR_TEXTO,
    .COR_PERCURSO_LEAD = theme::COR_SELECAO,
    .COR_PERCURSO_RAPIDO = "#94979a",  // paper COR_GRADE darkened by 0.35
    .COR_PERCURSO_ABA = theme::COR_SOBRA,
    .COR_TOCHA_CORTE = theme::COR_SELECAO,
    .COR_TOCHA_RAPIDO = "#94979a",
    .COR_TOCHA_PERFURACAO = theme::COR_INVALIDO,
    .rebaixo = 0,
    .clareio_rotulo = 0,
    .COR_PAPEL = "#ffffff",
    .COR_TEXTO_CLARO = "#ffffff"};

// The report palette's own part colours and colour arithmetic: no light and dark version.
using theme::clarear;
using theme::escurecer;
using theme::luminancia;
using theme::PALETA_PECAS;
using theme::rgb;

// ESCURO while the interface theme is dark, else CLARO; derived at every call.
const PaletaDesenho& paleta_atual();
// The colour of the role with that field name in the current palette; std::invalid_argument
// "módulo 'ravelin.ui.canvas_theme' não tem a cor 'NOME'" for any other name.
std::string cor_por_nome(std::string_view nome);

std::string cor_da_peca(int indice);
std::string cor_do_contorno(int indice);
// A part type's square in a legend: the vivid outline on the dark panel, the fill on paper.
std::string cor_de_amostra(int indice);
// Outline of a fill that is no part-type colour (the red of an invalid part).
std::string contorno_de(std::string_view cor);
std::string cor_de_texto_sobre(std::string_view fundo);
std::string cor_de_rotulo_de_sobra(std::string_view cor_da_sobra);

// This palette as the report palette's protocol object: each answer is read from
// paleta_atual() when it is asked, so a repaint after a theme change takes the new colours.
const ProtocoloDePaleta& paleta_da_tela();

}  // namespace ravelin::canvas_theme
