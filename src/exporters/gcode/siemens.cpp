/*
 * Writes SINUMERIK part programs for cutting and routing machines. The header names the program,
 * sets the modal state and either loads a tool and starts the spindle or makes sure the output is
 * off. Each pass then opens with optional radius compensation, a plunge or M3, and the contour
 * feed. The footer undoes the modal state the others leave: compensation, output and operator
 * message.
 */
#include "exporters/gcode/siemens.h"

#include <algorithm>

#include "core/concatenar.h"
#include "core/machine.h"
#include "core/texto.h"
#include "exporters/gcode/formato.h"
#include "exporters/gcode/generico.h"

namespace ravelin {

namespace {

// Pads but never truncates: 3 gives "03", 120 stays "120".
std::string dois_digitos(int numero) {
  std::string t = std::to_string(numero);
  return t.size() < 2 ? "0" + t : t;
}

}  // namespace

std::string nome_de_programa_siemens(std::string_view nome_projeto, int numero_chapa) {
  // Working in UTF-32 makes the later cut count characters, so it cannot split a multi-byte one.
  std::u32string nome = para_u32(texto_para_maquina(nome_projeto));
  for (char32_t& c : nome)
    if (c != U'_' && !letra_ou_numero(c)) c = U'_';
  const auto inicio = nome.find_first_not_of(U'_');
  // Only the outer underscores go; inner runs stay. A text of "-Porta A-" becomes "_Porta_A_",
  // then "Porta_A", and sheet 3 yields "PORTA_A_03".
  nome = inicio == std::u32string::npos ? std::u32string() : nome.substr(inicio, nome.find_last_not_of(U'_') - inicio + 1);
  if (nome.empty()) nome = U"RAVELIN";
  // The 20-character limit applies before the suffix, so a long project name cannot push out the
  // sheet number that tells its programs apart.
  return maiusculas(para_utf8(nome.substr(0, 20))) + "_" + dois_digitos(numero_chapa);
}

SiemensPostProcessor::SiemensPostProcessor() {
  dialeto = "SIEMENS_840D";
  rotulo = "Siemens SINUMERIK 840D/828D (industrial)";
  processos = {ProcessType::LASER, ProcessType::PLASMA, ProcessType::ROUTER_CNC, ProcessType::WATERJET};
  extensao = ".mpf";
  compensacao_pelo_controlador = true;
}

std::string SiemensPostProcessor::comentario(std::string_view texto) const {
  return comentario_na_forma("; ", texto, {}, "");
}

std::string SiemensPostProcessor::mensagem(std::string_view texto) const {
  // The wrapper's seven characters are handed to the width calculation so that they count towards
  // the line as well as the text.
  std::string t = texto_para_maquina(texto, {.largura = largura_de_texto(std::string_view("MSG(\"\")").size())});
  // A double quote would end the MSG string early; swapping it one for one keeps the length.
  std::replace(t.begin(), t.end(), '"', '\'');
  return "MSG(\"" + t + "\")";
}

Linhas SiemensPostProcessor::cabecalho(const ToolPath& caminho, const Machine& machine) const {
  Linhas l{"; " + nome_de_programa_siemens(caminho.nome_projeto, caminho.numero_chapa) + ".MPF"};
  const Linhas r = resumo(caminho, machine);
  l.insert(l.end(), r.begin(), r.end());
  // G40 and G54 are set explicitly because a previous program may have left other modal values
  // active.
  l.insert(l.end(), {"G710 ; sistema metrico (mm)", "G90 ; coordenadas absolutas", "G17 ; plano XY",
                     "G40 ; sem compensacao de raio", "G54 ; zero peca",
                     mensagem("Ravelin chapa " + std::to_string(caminho.numero_chapa))});
  if (uses_z_axis(machine.tipo_processo)) {
    // The tool and its offset D1 are called before the Z move below, which depends on that tool's
    // length.
    l.push_back("T" + std::to_string(parametro_inteiro(machine, "ferramenta", 1)) + " D1 ; ferramenta e corretor");
    l.push_back("M6");
    l.push_back("S" + texto_rpm(rotacao(machine, &caminho)) + " M3");
    l.push_back("G0 Z" + n(z_seguranca(machine, &caminho)));
  } else {
    l.push_back("M5");
  }
  return l;
}

Linhas SiemensPostProcessor::iniciar_corte(const CutContour& contorno, const ToolPath& caminho,
                                           const Machine& machine, std::optional<double> z, int indice_passe) const {
  Linhas l;
  if (compensa(contorno, caminho))
    l = entrada_da_compensacao(contorno, caminho, codigo_compensacao(contorno) + " ; compensacao de raio");
  if (uses_z_axis(machine.tipo_processo)) {
    l.push_back("G1 Z" + n(z.value_or(0.0)) + " F" + n(avanco_mergulho(machine, &caminho)));
  } else {
    l.push_back("M3 S" + n(potencia(machine)));
    // The dwell belongs to the first pass only, since later passes follow a cut already opened. In
    // a G4 block F is a time in seconds and leaves the path feed alone.
    if (const double pausa = perfuracao(contorno, caminho, machine).pausa_s; indice_passe == 0 && pausa > 0)
      l.push_back("G4 F" + n(pausa) + " ; perfuracao");
  }
  // Restores the contour feed after the plunge, whose F would otherwise stay in force.
  l.push_back(concatenar("F", n(avanco_do_perfil(contorno, caminho, machine))));
  return l;
}

Linhas SiemensPostProcessor::finalizar_corte(const CutContour&, const ToolPath& caminho,
                                             const Machine& machine, bool ultimo_passe) const {
  return fecho_do_corte(caminho, machine, ultimo_passe, "G0", "M5");
}

Linhas SiemensPostProcessor::rodape(const ToolPath& caminho, const Machine& machine) const {
  // Compensation is cancelled before the closing moves so that they run on the plain tool centre.
  Linhas l{"G40", "M5"};
  if (uses_z_axis(machine.tipo_processo)) l.push_back("G0 Z" + n(z_seguranca(machine, &caminho)));
  if (parametro_ligado(machine, "retornar_origem", true)) l.push_back("G0 X0 Y0");
  // The empty MSG() clears the sheet message the header put on the display; M30 must stay last
  // because it ends the program.
  l.insert(l.end(), {"MSG()", "M30"});
  return l;
}

double SiemensPostProcessor::avanco_do_perfil(const CutContour&, const ToolPath& caminho,
                                              const Machine& machine) const {
  // The contour is ignored, so each one is cut at the job's feed.
  return avanco(machine, &caminho);
}

}  // namespace ravelin
