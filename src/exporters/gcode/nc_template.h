#pragma once
// The dialect a user describes instead of programming: a machine profile in TOML gives the
// label, the number format, the comment form, the motion templates and the lines of the
// header, of each cut and of the footer, filled with named fields of the job, the machine
// and the contour. The program keeps the structure of every dialect.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/formato.h"
#include "exporters/gcode/modelo_de_linha.h"

namespace ravelin {

// The three motion templates a profile may replace.
const std::map<std::string, std::string>& FORMATO_PADRAO();

// A machine profile as read; every key optional, with these defaults.
struct PerfilDeMaquina {
  std::string nome = "Definido por arquivo de máquina (TOML)";
  std::string extensao = ".nc";
  std::string comentario = "({texto})";
  int casas_decimais = 3;
  bool remover_zeros_a_direita = true;
  bool usa_numeracao = false;
  int inicio_numeracao = 10;
  int passo_numeracao = 10;
  std::map<std::string, std::string> formato = FORMATO_PADRAO();
  bool incluir_resumo = true;
  std::optional<Linhas> cabecalho{};
  std::optional<Linhas> iniciar_primeiro{};
  std::optional<Linhas> iniciar{};
  std::optional<Linhas> finalizar_passe{};
  std::optional<Linhas> finalizar{};
  Linhas rodape{"M5", "M2"};
};

// The profile text parsed; PostProcessorError for a syntax error (naming `origem`) or a
// value of the wrong kind. Writes nothing.
PerfilDeMaquina ler_perfil_de_maquina(std::string_view texto, std::string_view origem);

// Names (without ".toml") of the profiles in the folder, sorted; empty without the folder.
std::vector<std::string> perfis_embutidos(const std::filesystem::path& pasta);
std::vector<std::string> perfis_embutidos();

// The file a profile reference names. A bare name ("grbl", "grbl.toml": no slash, no
// backslash, not "..") is looked up only among the built-in profiles, so a name can never
// pick up a file from the working folder; anything else is the path it is.
std::filesystem::path _resolver(std::string_view referencia, const std::filesystem::path& pasta);

struct DefinicaoDePerfil {
  std::string texto;
  std::string origem;  // as the messages name it
};
// The pasted profile (`template_toml`), else the file named by `arquivo_template`.
DefinicaoDePerfil _ler_definicao(const Machine& machine, const std::filesystem::path& pasta);

class NCTemplatePostProcessor : public BasePostProcessor {
 public:
  NCTemplatePostProcessor();

  std::filesystem::path pasta_perfis;  // the built-in profiles

  // Loads the machine's profile before anything else, then the base generation; the
  // profile is read again for every sheet.
  std::string generate(const Layout& layout, const Machine& machine, const NestingConfig* config = nullptr,
                       const OpcoesToolpath& opcoes = {}) override;

  std::string comentario(std::string_view texto) const override;
  std::string mover_rapido(Ponto ponto) const override;
  std::string cortar(Ponto ponto) const override;
  std::string cortar_em_z(Ponto ponto, double z) const override;
  Linhas cabecalho(const ToolPath& caminho, const Machine& machine) const override;
  Linhas rodape(const ToolPath& caminho, const Machine& machine) const override;
  Linhas iniciar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                       std::optional<double> z, int indice_passe) const override;
  Linhas finalizar_corte(const CutContour& contorno, const ToolPath& caminho, const Machine& machine,
                         bool ultimo_passe) const override;

  const PerfilDeMaquina& perfil() const { return perfil_; }

 private:
  void _carregar(const Machine& machine);
  RegrasDeTexto regras_de_texto() const;
  // A text field of a template line: folded as the comments are, whatever form the line uses.
  std::string texto_do_campo(std::string_view texto) const;
  std::string _movimento(const std::string& chave, Ponto ponto, std::optional<double> z) const;
  // One template line filled, its name and note fields cut when the line would pass
  // LINHA_MAXIMA.
  std::string _preencher(const std::string& modelo, const CamposDoModelo& campos, std::string_view origem) const;
  Linhas _linhas(const Linhas& modelos, std::string_view origem, const CamposDoModelo& campos) const;
  CamposDoModelo _montar_campos(const ToolPath& caminho, const Machine& machine) const;
  CamposDoModelo _campos_do_contorno(const CutContour& contorno, const ToolPath& caminho,
                                     const Machine& machine) const;

  PerfilDeMaquina perfil_{};
  std::string delimitadores_ = "()";
  // Set when the header is made, read by every later line of the same generation.
  mutable CamposDoModelo campos_do_job_{};
};

}  // namespace ravelin
