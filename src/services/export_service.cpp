/*
 * Turns nested layouts into files in a chosen format. A project export builds a context and hands
 * it to exportar_layouts, which fills the gaps from the service's own settings, validates and only
 * then calls the exporter registry; exportar_tudo repeats this for each format and collects
 * refusals instead of stopping at them. Settings given to the service beforehand, such as the path
 * store and a chart already read, take effect through that context. The G-code preview goes
 * straight to the post-processor and writes no file.
 */
#include "services/export_service.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/layout.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/project.h"
#include "core/texto.h"
#include "exporters/andamento.h"
#include "exporters/exporters.h"
#include "exporters/faixa_de_corte.h"
#include "exporters/gcode/base_post_processor.h"
#include "exporters/gcode/registro.h"
#include "importers/arquivos.h"
#include "services/machine_service.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

const Logger& log_exportacao() { return obter_logger("ravelin.export"); }

bool caractere_seguro(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U' ' ||
         c == U'-' || c == U'_' || c == U'.';
}

// The second search cannot fail once the first has found a character, so the length is at least 1.
// A text made up only of unwanted characters gives an empty view.
std::string_view sem_nas_pontas(std::string_view s, std::string_view fora) {
  const auto inicio = s.find_first_not_of(fora);
  if (inicio == std::string_view::npos) return {};
  return s.substr(inicio, s.find_last_not_of(fora) - inicio + 1);
}

// The program's lines, as a line-break split sees them: a final break opens no empty line.
std::vector<std::string_view> linhas_de(std::string_view texto) {
  // The views point into the given text, which must outlive them.
  std::vector<std::string_view> linhas;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    const std::size_t fim = texto.find_first_of("\r\n", inicio);
    if (fim == std::string_view::npos) {
      linhas.push_back(texto.substr(inicio));
      break;
    }
    linhas.push_back(texto.substr(inicio, fim - inicio));
    // CR LF counts as one break, a lone CR or LF also as one: "a\r\nb\n" gives "a" and "b", while
    // "a\n\nb" keeps the empty line between. At the end of the text compare looks at the single
    // character left.
    inicio = fim + (texto.compare(fim, 2, "\r\n") == 0 ? 2 : 1);
  }
  return linhas;
}

std::string mm(double v) { return texto_curto(arredondar(v, 2)) + " mm"; }

// The plan is checked against the cut, not the configurations: a plan nested with a smaller
// kerf than the one the path cuts with (a tool chosen after the run, a chart's kerf, a file
// of an earlier version) has the tool run into its neighbours.
void conferir_faixas_de_corte(std::string_view formato, const std::vector<Layout>& layouts,
                              const ExportContext& contexto) {
  // Only G-code passes on machining, chart, quality and the dialect's compensation; another
  // machine format is checked with the project name alone and no compensation by the controller.
  const bool gcode = formato == "gcode";
  OpcoesToolpath opcoes{.nome_projeto = contexto.nome_projeto};
  bool controlador_compensa = false;
  if (gcode) {
    opcoes.usinagem = contexto.usinagem;
    opcoes.tabela = contexto.tabela_de_corte;
    opcoes.qualidade = contexto.qualidade_de_corte;
    if (contexto.machine)
      controlador_compensa =
          get_post_processor(std::string_view(contexto.machine->dialeto_controlador))->compensacao_pelo_controlador;
  }
  // The path store goes along so that the check can use the tool paths kept there.
  const auto invasoes = invasoes_do_corte(layouts, contexto.machine.get(), &contexto.config, opcoes,
                                          controlador_compensa, contexto.caminhos);
  if (invasoes.empty()) return;
  // Every sheet with an intrusion is gathered before throwing, so one refusal tells the person
  // about all of them.
  std::vector<std::string> chapas;
  for (const InvasaoDoCorte& i : invasoes) {
    // Two parts that share a name are told apart by where they lie.
    const auto parte = [](const std::string& nome, const std::string& onde) {
      return concatenar("'", nome, "'", onde.empty() ? "" : " (" + onde + ")");
    };
    std::string texto = concatenar("Chapa ", std::to_string(i.chapa), ": ", parte(i.peca, i.onde), " e ",
                                   parte(i.vizinha, i.onde_vizinha), " estão a ", mm(i.folga_mm),
                                   " uma da outra, e o kerf que as corta é de ", mm(i.kerf_mm), " (compensação ",
                                   valor(i.compensacao), ")");
    if (i.outros_pares > 0)
      texto += concatenar(", e há mais ", std::to_string(i.outros_pares), " par(es) assim nesta chapa");
    chapas.push_back(texto + ".");
  }
  throw KerfDiferenteDoPlano(concatenar(
      "O programa não foi gerado: o corte entraria nas peças vizinhas. ", juntar(chapas, " "),
      " O plano foi otimizado com um kerf menor que o do corte — otimize de novo antes de gerar o programa."));
}

// Besides checking, this may change the context: a format that is not a machine program takes the
// configuration stored in the result, when there is one, in place of the one in force. Machine
// programs keep the configuration in force and are checked against it.
void validar(std::string_view formato, const std::vector<Layout>& layouts, ExportContext& contexto) {
  const bool programa = get_exporter(formato)->programa_de_maquina;
  if (formato == "gcode") {
    if (!contexto.machine)
      throw ValidationError(
          "Selecione a máquina do projeto: o dialeto de G-code vem do cadastro dela. Enquanto isso, exporte em DXF — "
          "qualquer CAM importa.");
    // The processor is discarded; the call is here to raise for an unknown dialect before the kerf
    // check.
    get_post_processor(std::string_view(contexto.machine->dialeto_controlador));
  }
  if (programa)
    conferir_faixas_de_corte(formato, layouts, contexto);
  else if (contexto.resultado && contexto.resultado->config)
    contexto.config = *contexto.resultado->config;
}

}  // namespace

std::string nome_arquivo_seguro(std::string_view nome) {
  std::string seguro;
  // Each character outside the safe set becomes one "_", so the cast only ever sees ASCII.
  for (char32_t c : para_u32(sem_acentos(nome))) seguro += caractere_seguro(c) ? static_cast<char>(c) : '_';
  // Outer blanks go before inner ones turn into "_", and the ends are then trimmed of "_" and ".".
  // For example " Mesa/2 (A). " becomes " Mesa_2 _A_. ", then "Mesa_2__A_." and finally
  // "Mesa_2__A".
  std::string nome_limpo(sem_nas_pontas(seguro, " "));
  for (char& c : nome_limpo)
    if (c == ' ') c = '_';
  std::string final(sem_nas_pontas(nome_limpo, "_."));
  if (final.empty()) final = "projeto";
  return final.substr(0, LIMITE_NOME_ARQUIVO);  // only ASCII is left: bytes are characters
}

ExportService::ExportService(std::optional<MachiningConfig> usinagem, std::optional<QualidadeDeCorte> qualidade,
                             std::optional<NestingConfig> config)
    : usinagem_(std::move(usinagem)), qualidade_(qualidade), config_(std::move(config)) {
  registrar_exportadores();
}

std::vector<std::pair<std::string, std::string>> ExportService::formatos() {
  registrar_exportadores();
  return available_exporters();
}

std::vector<std::pair<std::string, std::string>> ExportService::dialetos() {
  registrar_exportadores();
  return available_post_processors();
}

ArquivosExportados ExportService::exportar_projeto(const Project& projeto, std::string_view formato,
                                                  const fs::path& destino, const OpcoesDeExportacao& opcoes) const {
  // Checked before the result is dereferenced below.
  if (!projeto.result || projeto.result->layouts.empty())
    throw ExportError("O projeto ainda não foi otimizado — rode a otimização antes de exportar.");
  ExportContext contexto;
  contexto.machine = projeto.machine;
  contexto.config = config_ ? *config_ : projeto.config;
  contexto.nome_projeto = projeto.nome;
  // The context holds its own copy of the result, while the layouts passed on at the end are still
  // the project's.
  contexto.resultado = std::make_shared<const NestingResult>(*projeto.result);
  contexto.arquivo_por_chapa = opcoes.arquivo_por_chapa;
  contexto.incluir_rotulos = opcoes.incluir_rotulos;
  contexto.incluir_contorno_chapa = opcoes.incluir_contorno_chapa;
  contexto.usinagem = usinagem_;
  // The outer optional tells whether a chart was handed over, the inner one whether it holds
  // anything. The store is asked only when usar_tabela was never called; a handed-over empty value
  // means no chart, not a lookup.
  contexto.tabela_de_corte = tabela_lida_ ? *tabela_lida_ : tabela_de_corte(projeto.machine);
  contexto.qualidade_de_corte = qualidade_;
  contexto.extensao_gcode = opcoes.extensao_gcode;
  return exportar_layouts(projeto.result->layouts, formato, destino, std::move(contexto));
}

ArquivosExportados ExportService::exportar_layouts(const std::vector<Layout>& layouts, std::string_view formato,
                                                  const fs::path& destino, std::optional<ExportContext> contexto) const {
  // Values already in the context win; the service fills only what is absent.
  ExportContext ctx = contexto ? std::move(*contexto) : ExportContext();
  if (!ctx.usinagem) ctx.usinagem = usinagem_;
  if (!ctx.tabela_de_corte) ctx.tabela_de_corte = tabela_lida_ ? *tabela_lida_ : tabela_de_corte(ctx.machine);
  if (!ctx.qualidade_de_corte) ctx.qualidade_de_corte = qualidade_;
  if (!ctx.caminhos) ctx.caminhos = caminhos_;
  // Outside the try block on purpose: validation errors keep their own type and are not logged as
  // unexpected failures. It also comes after the filling above, since the kerf check reads the
  // machining, chart, quality and paths.
  validar(formato, layouts, ctx);

  ArquivosExportados escritos;
  try {
    escritos = exportar(formato, layouts, destino, ctx);
  } catch (const ExportError&) {
    throw;
  } catch (const TrabalhoAbandonado&) {
    throw;  // its caller no longer wants it: nothing failed
  } catch (const std::exception& e) {
    log_exportacao().error("Falha ao exportar " + std::string(formato) + " para " + texto_de_caminho(destino) + ": " +
                           e.what());
    // The new error carries the original nested inside it, so a caller can still unwrap the cause.
    std::throw_with_nested(
        ExportError("Falha inesperada ao exportar em " + maiusculas(formato) + ": " + e.what()));
  }

  std::vector<std::string> nomes;
  for (const auto& p : escritos) nomes.push_back(texto_de_caminho(p.filename()));
  log_exportacao().info("Exportado " + std::string(formato) + ": " + std::to_string(escritos.size()) +
                        " arquivo(s) — " + juntar(nomes, ", "));
  return escritos;
}

ArquivosPorFormato ExportService::exportar_tudo(const Project& projeto, const fs::path& destino_pasta,
                                                const std::vector<std::string>& formatos,
                                                const std::string& extensao_gcode) const {
  fs::create_directories(destino_pasta);
  // One base path serves all formats; the name has no extension added here.
  const fs::path destino = destino_pasta / nome_arquivo_seguro(projeto.nome);
  ArquivosPorFormato escritos;
  for (const auto& formato : formatos) {
    // A skipped format still gets an entry, so the result keeps one per format attempted, in the
    // order requested.
    auto ignorado = [&](const std::exception& e) {
      log_exportacao().warning("Formato " + formato + " ignorado: " + e.what());
      escritos.emplace_back(formato, std::vector<fs::path>{});
    };
    try {
      ArquivosExportados feitos = exportar_projeto(projeto, formato, destino, {.extensao_gcode = extensao_gcode});
      // Warnings are moved out first, because the entry stored below keeps only the paths. The
      // search drops texts an earlier format already gave.
      for (std::string& aviso : feitos.avisos)
        if (std::find(escritos.avisos.begin(), escritos.avisos.end(), aviso) == escritos.avisos.end())
          escritos.avisos.push_back(std::move(aviso));
      escritos.emplace_back(formato, std::move(feitos));
    } catch (const KerfDiferenteDoPlano& e) {
      ignorado(e);
      // This handler must precede the ExportError one: KerfDiferenteDoPlano derives from it and
      // would be caught there, losing the refusal text.
      escritos.recusas.emplace_back(formato, e.what());
    } catch (const ExportError& e) {
      ignorado(e);
    } catch (const ValidationError& e) {
      ignorado(e);
    }
  }
  return escritos;
}

std::string ExportService::extensao_gcode_padrao(const Machine* machine) {
  // Order of choice: the machine's own extension, then its dialect's, then ".nc" when there is no
  // machine or the dialect cannot be resolved.
  if (!machine) return ".nc";
  if (auto propria = machine->extensao_saida()) return *propria;
  // Being static, this can run before any service was constructed, so the registry is filled here
  // before the lookup.
  registrar_exportadores();
  try {
    return get_post_processor(std::string_view(machine->dialeto_controlador))->extensao;
  } catch (const RavelinError&) {
    return ".nc";
  }
}

std::string ExportService::previa_gcode(const Layout& layout, const Machine& machine, const NestingConfig* config,
                                        const std::string& nome_projeto, std::size_t max_linhas) const {
  auto dialeto = get_post_processor(std::string_view(machine.dialeto_controlador));
  const std::string programa = dialeto->generate(
      layout, machine, config,
      {.nome_projeto = nome_projeto, .usinagem = usinagem_, .tabela = tabela_de_corte(&machine), .qualidade = qualidade_});
  const auto linhas = linhas_de(programa);
  // A program within the limit comes back untouched, its line breaks included; a cut one is
  // rebuilt with "\n". With 250 lines and a limit of 200 the last line reads "... (+50 linhas)".
  if (linhas.size() <= max_linhas) return programa;
  std::string previa;
  for (std::size_t i = 0; i < max_linhas; ++i) {
    previa += linhas[i];
    previa += '\n';
  }
  return previa + "... (+" + std::to_string(linhas.size() - max_linhas) + " linhas)\n";
}

std::optional<TabelaDeCorte> ExportService::tabela_de_corte(const Machine* machine) {
  // A machine without an identifier has no row to read, so the store is not opened.
  if (!machine || !machine->id) return std::nullopt;
  try {
    TabelaDeCorte tabela = MachineService().tabela_de_corte(machine->id);
    // An empty chart is reported as none, so callers have a single case to handle.
    if (tabela.vazia()) return std::nullopt;
    return tabela;
  } catch (...) {
    log_exportacao().warning("Tabela de corte da máquina " + machine->nome + " não pôde ser lida.");
    return std::nullopt;
  }
}

}  // namespace ravelin
