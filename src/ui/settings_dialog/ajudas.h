/*
 * Gives the settings tabs their help texts by name, so that wording can change in ajudas.cpp
 * without touching the layout code. The constants are only declared here and need one definition
 * each in that file; a new row takes a line in both.
 */
#pragma once
// The explanation under the "?" of each settings row: paragraphs apart by an empty line,
// list lines by one line break.
namespace ravelin::ajudas_de_configuracao {

// This text and the next serve two rows each, in the sheet tab and the bar tab, so their wording
// must fit both.
extern const char* const AJUDA_QUALIDADE;
extern const char* const AJUDA_TEMPO;
extern const char* const AJUDA_ROTACAO;
extern const char* const AJUDA_SEPARACAO;
extern const char* const AJUDA_DISTANCIA_BORDA;
extern const char* const AJUDA_GUILHOTINA;
extern const char* const AJUDA_PREFERIR_SOBRAS;
extern const char* const AJUDA_AREA_MINIMA;
extern const char* const AJUDA_LADO_MINIMO;
extern const char* const AJUDA_RAZAO_MAXIMA;
extern const char* const AJUDA_SOBRAS_POR_CHAPA;
extern const char* const AJUDA_SOBRAS_IRREGULARES;
// From here to the holes text, the rows of the machining tab.
extern const char* const AJUDA_PROFUNDIDADE_PASSE;
extern const char* const AJUDA_PASSES;
extern const char* const AJUDA_FOLGA_FUNDO;
extern const char* const AJUDA_Z_SEGURANCA;
extern const char* const AJUDA_ABAS_ATIVAS;
extern const char* const AJUDA_ABAS_AUTOMATICO;
extern const char* const AJUDA_ABAS_QUANTIDADE;
extern const char* const AJUDA_ABAS_COMPRIMENTO;
extern const char* const AJUDA_ABAS_ESPESSURA;
extern const char* const AJUDA_ABAS_EM_FUROS;
extern const char* const AJUDA_LINEAR_REFILE;
extern const char* const AJUDA_LINEAR_SOBRA_MINIMA;
extern const char* const AJUDA_LINEAR_PRIORIZAR_SOBRAS;
}  // namespace ravelin::ajudas_de_configuracao
