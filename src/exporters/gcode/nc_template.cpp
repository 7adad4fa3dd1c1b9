/*
 * Writes programs for a controller described by a TOML profile, whose templates give the header,
 * the moves, the start and end of cuts and the footer. generate loads the machine's profile,
 * checks its lines, copies its settings over the inherited members and then runs the base class.
 * Writing fills the templates from maps of field names and shortens texts in lines that are too
 * long. cabecalho builds the job's fields and keeps them in campos_do_job_; moves, contours and
 * the footer read that map, so the header must be written before them. Contours and moves add
 * their own fields to a copy.
 */
#include "exporters/gcode/nc_template.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "core/assets.h"
#include "core/concatenar.h"
#include "core/cut_chart.h"
#include "core/exceptions.h"
#include "core/machine.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "exporters/gcode/formato.h"
#include "exporters/gcode/generico.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

// Serves a wrong type and a value out of range alike; `deve_ser` completes the sentence, so it
// states the whole rule.
[[noreturn]] void tipo_errado(std::string_view chave, std::string_view deve_ser) {
  throw PostProcessorError("'" + std::string(chave) + "' no arquivo de máquina deve ser " + std::string(deve_ser) + ".");
}

// A missing table is null, not an error: the readers below take null and leave their target alone.
// Something else under that name is refused.
const toml::table* tabela(const toml::table& raiz, std::string_view nome) {
  const toml::node* n = raiz.get(nome);
  if (!n) return nullptr;
  if (!n->is_table()) tipo_errado(nome, "uma tabela");
  return n->as_table();
}

std::string chave_de(std::string_view secao, std::string_view chave) {
  return std::string(secao) + "." + std::string(chave);
}

// Without the table or the key `destino` keeps what it held, which is how the profile's defaults
// survive. The readers for booleans and integers do the same.
void ler_texto(const toml::table* t, std::string_view secao, std::string_view chave, std::string& destino) {
  if (!t) return;
  const toml::node* n = t->get(chave);
  if (!n) return;
  if (!n->is_string()) tipo_errado(chave_de(secao, chave), "um texto");
  destino = n->as_string()->get();
}

void ler_booleano(const toml::table* t, std::string_view secao, std::string_view chave, bool& destino) {
  if (!t) return;
  const toml::node* n = t->get(chave);
  if (!n) return;
  if (!n->is_boolean()) tipo_errado(chave_de(secao, chave), "true ou false");
  destino = n->as_boolean()->get();
}

void ler_inteiro(const toml::table* t, std::string_view secao, std::string_view chave, int& destino,
                 std::int64_t minimo, std::int64_t maximo, std::string_view deve_ser) {
  if (!t) return;
  const toml::node* n = t->get(chave);
  if (!n) return;
  if (!n->is_integer()) tipo_errado(chave_de(secao, chave), deve_ser);
  const std::int64_t v = n->as_integer()->get();
  // Compared in 64 bits before the cast, so a number too large for int is refused instead of
  // wrapping into the range.
  if (v < minimo || v > maximo) tipo_errado(chave_de(secao, chave), deve_ser);
  destino = static_cast<int>(v);
}

// The fields that hold a position: the template dialect writes each as absolute millimetres.
constexpr std::array<std::string_view, 9> CAMPOS_DE_COORDENADA{
    "x", "y", "z", "x_inicio", "y_inicio", "x_fim", "y_fim", "z_corte", "z_seguranca"};

// A single text counts as a list of one line; blank elements are skipped, the others kept
// as they stand.
std::optional<Linhas> ler_linhas(const toml::table* t, std::string_view secao, std::string_view chave) {
  // Absent differs from empty: without "iniciar_primeiro" the first pass uses "iniciar", while an
  // empty list makes the first pass write nothing.
  if (!t) return std::nullopt;
  const toml::node* n = t->get(chave);
  if (!n) return std::nullopt;
  const std::string origem = chave_de(secao, chave);
  // Numbers and booleans are accepted as elements and written as text; nested lists, tables and
  // dates are refused.
  auto como_linha = [&](const toml::node& e) -> std::string {
    if (const auto* s = e.as_string()) return s->get();
    if (const auto* i = e.as_integer()) return texto_plano(i->get());
    if (const auto* d = e.as_floating_point()) return texto_plano(d->get());
    if (const auto* b = e.as_boolean()) return b->get() ? "true" : "false";
    throw PostProcessorError("'" + origem + "' no arquivo de máquina deve ser uma lista de linhas.");
  };
  Linhas out;
  auto juntar_linha = [&](std::string l) {
    if (aparar(l).empty()) return;
    out.push_back(linha_de_programa(l, origem, true));
  };
  // Only a text may stand in for a list. A bare number or boolean is refused here, though it is
  // accepted as an element.
  if (n->is_string()) {
    juntar_linha(como_linha(*n));
  } else if (const toml::array* a = n->as_array()) {
    for (const toml::node& e : *a) juntar_linha(como_linha(e));
  } else {
    throw PostProcessorError("'" + origem + "' no arquivo de máquina deve ser uma lista de linhas.");
  }
  // Runs on the finished list, because whether a G91 is acceptable depends on the lines that
  // follow it.
  exigir_milimetros_absolutos(out, origem, CAMPOS_DE_COORDENADA);
  return out;
}

[[noreturn]] void falha_de_leitura(const std::string& arquivo, const std::string& erro) {
  throw PostProcessorError("Não foi possível ler o arquivo de máquina '" + arquivo + "': " + citacoes_curtas(erro));
}

std::string ler_arquivo(const fs::path& caminho) {
  const std::string nome = caminho.string();
  std::error_code ec;
  // The kind of file is settled before opening: a folder can open without error on some systems,
  // and reading a pipe or a device could block.
  const fs::file_status estado = fs::status(caminho, ec);
  if (ec) falha_de_leitura(nome, ec.message());
  if (fs::is_directory(estado)) falha_de_leitura(nome, "é uma pasta");
  if (!fs::is_regular_file(estado)) falha_de_leitura(nome, "não é um arquivo comum");
  std::ifstream f(caminho, std::ios::binary);
  if (!f) falha_de_leitura(nome, std::error_code(errno, std::generic_category()).message());
  std::string texto{std::istreambuf_iterator<char>(f), {}};
  if (f.bad()) falha_de_leitura(nome, std::error_code(errno, std::generic_category()).message());
  // TOML is defined as UTF-8, so another encoding gets a plain message here instead of a syntax
  // error from the parser.
  if (!utf8_valido(texto)) falha_de_leitura(nome, "o texto não está em UTF-8");
  return texto;
}

// An absent parameter and a blank one both give an empty text, so callers need a single test.
std::string texto_do_parametro(const Machine& machine, std::string_view chave) {
  const ValorParametro* v = machine.param(chave);
  return v ? std::string(aparar(como_texto(*v))) : std::string();
}

// The punctuation of the comment form around its "{texto}": what would end the comment, or
// open one, were a field to hold it.
std::string delimitadores_do_comentario(std::string_view forma) {
  // For "(MSG {texto})" the result is "()": the marker is jumped over, and letters, digits, blanks
  // and bytes outside ASCII are left out. A repeated sign is listed once.
  const std::string_view marca = "{texto}";
  std::string d;
  for (std::size_t i = 0; i < forma.size(); ++i) {
    if (forma.substr(i, marca.size()) == marca) {
      // One less than the marker's length, as the loop adds the other one.
      i += marca.size() - 1;
      continue;
    }
    const char c = forma[i];
    if (c > 0x20 && c < 0x7F && !std::isalnum(static_cast<unsigned char>(c)) && d.find(c) == std::string::npos) d += c;
  }
  return d;
}

// The fields that hold a name or a note: cut, in a line too long for the controller, so that
// it fits.
constexpr std::array<std::string_view, 7> CAMPOS_DE_TEXTO{
    "projeto", "material", "maquina", "ferramenta_nome", "peca", "condicao_corte", "metodo_perfuracao"};

}  // namespace

const std::map<std::string, std::string>& FORMATO_PADRAO() {
  // These are the keys the move methods look up through _movimento; "corte_z" is the one whose
  // default writes the depth.
  static const std::map<std::string, std::string> f{
      {"rapido", "G0 X{x} Y{y}"}, {"corte", "G1 X{x} Y{y}"}, {"corte_z", "G1 X{x} Y{y} Z{z}"}};
  return f;
}

PerfilDeMaquina ler_perfil_de_maquina(std::string_view texto, std::string_view origem) {
  toml::table raiz;
  try {
    raiz = toml::parse(texto, origem);
  } catch (const toml::parse_error& e) {
    const auto& inicio = e.source().begin;
    throw PostProcessorError("Erro de sintaxe no arquivo de máquina (" + std::string(origem) +
                             "): " + std::string(e.description()) + " (linha " + std::to_string(inicio.line) +
                             ", coluna " + std::to_string(inicio.column) + ")");
  }
  // Starts from the defaults of the type, and each reader replaces just what the profile states.
  PerfilDeMaquina p;
  const toml::table* dialeto = tabela(raiz, "dialeto");
  ler_texto(dialeto, "dialeto", "nome", p.nome);
  ler_texto(dialeto, "dialeto", "extensao", p.extensao);
  ler_texto(dialeto, "dialeto", "comentario", p.comentario);
  // Runs on the default form as well, and keeps the folded result, from which
  // delimitadores_do_comentario later takes its signs.
  p.comentario = forma_de_comentario(p.comentario, "dialeto.comentario");
  ler_inteiro(dialeto, "dialeto", "casas_decimais", p.casas_decimais, 0, CASAS_MAXIMAS,
              "um número inteiro de 0 a " + std::to_string(CASAS_MAXIMAS));
  ler_booleano(dialeto, "dialeto", "remover_zeros_a_direita", p.remover_zeros_a_direita);
  ler_booleano(dialeto, "dialeto", "usa_numeracao", p.usa_numeracao);
  // Half the range of int leaves more than a billion above the highest first number for the steps
  // to be added.
  constexpr auto MAX = std::numeric_limits<int>::max() / 2;
  ler_inteiro(dialeto, "dialeto", "inicio_numeracao", p.inicio_numeracao, 0, MAX, "um número inteiro não negativo");
  // Starts at 1, since a step of zero would give every block the same number.
  ler_inteiro(dialeto, "dialeto", "passo_numeracao", p.passo_numeracao, 1, 1000000, "um número inteiro positivo");
  // The extension becomes part of a file name: a profile must not lead the file elsewhere.
  const std::optional<std::string> extensao = normalizar_extensao(std::string_view(p.extensao));
  if (!extensao)
    throw PostProcessorError("'dialeto.extensao' no arquivo de máquina não serve como extensão de arquivo: '" +
                             citar(p.extensao) + "'. Use letras e números, como \".nc\".");
  // The normalised form is what is kept, not the text of the profile.
  p.extensao = *extensao;

  if (const toml::table* formato = tabela(raiz, "formato"))
    for (auto& [chave, modelo] : p.formato) {
      // The loop goes over the keys already in the map, so other keys under [formato] are not
      // read. `modelo` refers to the map's own value, which is read, folded and checked in place.
      ler_texto(formato, "formato", chave, modelo);
      modelo = linha_de_programa(modelo, chave_de("formato", chave), false);
      // Each template is a list of its own: a G91 in it must be cancelled by a G90 in the same
      // template, as moves are written in an order not known here.
      exigir_milimetros_absolutos(Linhas{modelo}, chave_de("formato", chave), CAMPOS_DE_COORDENADA);
    }

  const toml::table* cabecalho = tabela(raiz, "cabecalho");
  ler_booleano(cabecalho, "cabecalho", "incluir_resumo", p.incluir_resumo);
  p.cabecalho = ler_linhas(cabecalho, "cabecalho", "linhas");

  const toml::table* corte = tabela(raiz, "corte");
  p.iniciar_primeiro = ler_linhas(corte, "corte", "iniciar_primeiro");
  p.iniciar = ler_linhas(corte, "corte", "iniciar");
  p.finalizar_passe = ler_linhas(corte, "corte", "finalizar_passe");
  p.finalizar = ler_linhas(corte, "corte", "finalizar");

  // Without the key the default footer stays; an empty list replaces it and writes no footer.
  if (auto rodape = ler_linhas(tabela(raiz, "rodape"), "rodape", "linhas")) p.rodape = std::move(*rodape);
  return p;
}

std::vector<std::string> perfis_embutidos(const fs::path& pasta) {
  std::vector<std::string> nomes;
  std::error_code ec;
  // A missing folder gives an empty list, so _ler_definicao can still write its message and say
  // that there are no profiles.
  if (!fs::is_directory(pasta, ec)) return nomes;
  for (const auto& e : fs::directory_iterator(pasta, ec))
    if (e.path().extension() == ".toml" && e.is_regular_file(ec)) nomes.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting keeps the list in messages the same between runs.
  ordenar_por_codigo(nomes);
  return nomes;
}

std::vector<std::string> perfis_embutidos() { return perfis_embutidos(assets::PASTA_MAQUINAS()); }

fs::path _resolver(std::string_view referencia, const fs::path& pasta) {
  // "abc" and "abc.toml" both lead to abc.toml in the library folder, because the stem is taken
  // first. A separator of either kind makes it a path used as given. ".." has no separator but
  // names a folder, so it is kept out of the library names.
  const bool nome_simples = referencia.find_first_of("/\\") == std::string_view::npos && referencia != "..";
  if (!nome_simples) return fs::path(referencia);
  return pasta / (fs::path(referencia).stem().string() + ".toml");
}

DefinicaoDePerfil _ler_definicao(const Machine& machine, const fs::path& pasta) {
  // A pasted definition wins: when it is present, "arquivo_template" is not even looked at. Its
  // origin text takes the place of a file name in syntax errors.
  if (std::string colado = texto_do_parametro(machine, "template_toml"); !colado.empty())
    return {std::move(colado), "template_toml (colado no cadastro)"};
  const std::string referencia = texto_do_parametro(machine, "arquivo_template");
  if (referencia.empty()) {
    const std::vector<std::string> perfis = perfis_embutidos(pasta);
    throw PostProcessorError(
        "O dialeto NC_TEMPLATE precisa de um arquivo de máquina. Informe 'arquivo_template' (nome de um perfil da "
        "biblioteca ou caminho de um .toml) ou cole a definição em 'template_toml' nos parâmetros da máquina. "
        "Perfis da biblioteca: " +
        (perfis.empty() ? std::string("nenhum") : juntar(perfis, ", ")) + ".");
  }
  const fs::path arquivo = _resolver(referencia, pasta);
  return {ler_arquivo(arquivo), arquivo.string()};
}

NCTemplatePostProcessor::NCTemplatePostProcessor() : pasta_perfis(assets::PASTA_MAQUINAS()) {
  dialeto = "NC_TEMPLATE";
  // The label of a default profile stands until _carregar puts the loaded one in its place.
  rotulo = PerfilDeMaquina{}.nome;
  processos = {ProcessType::LASER, ProcessType::PLASMA, ProcessType::ROUTER_CNC, ProcessType::WATERJET,
               ProcessType::KNIFE};
}

void NCTemplatePostProcessor::_carregar(const Machine& machine) {
  const DefinicaoDePerfil definicao = _ler_definicao(machine, pasta_perfis);
  // The profile is assigned after it has been read and checked in full, so a faulty one leaves the
  // previous profile standing. The delimiters come from its comment form and must be taken after
  // this line.
  perfil_ = ler_perfil_de_maquina(definicao.texto, definicao.origem);
  delimitadores_ = delimitadores_do_comentario(perfil_.comentario);
  rotulo = perfil_.nome;
  extensao = perfil_.extensao;
  casas_decimais = perfil_.casas_decimais;
  remover_zeros_a_direita = perfil_.remover_zeros_a_direita;
  usar_numeracao = perfil_.usa_numeracao;
  inicio_numeracao = perfil_.inicio_numeracao;
  passo_numeracao = perfil_.passo_numeracao;
}

std::string NCTemplatePostProcessor::generate(const Layout& layout, const Machine& machine,
                                              const NestingConfig* config, const OpcoesToolpath& opcoes) {
  // Loaded again on every call, since the machine may be another one or its profile may have
  // changed, and before the base class runs, because the methods it overrides read perfil_.
  _carregar(machine);
  return BasePostProcessor::generate(layout, machine, config, opcoes);
}

// The controller behind a profile is unknown: every text is made safe for a parenthesised
// comment, for the comment form the profile declares and for the GRBL family's commands.
RegrasDeTexto NCTemplatePostProcessor::regras_de_texto() const {
  return {.colchetes = true, .delimitadores = delimitadores_, .comandos_de_tempo_real = true};
}

// Names and notes pass through here before they enter a field map, since a template may place them
// inside a comment or outside one.
std::string NCTemplatePostProcessor::texto_do_campo(std::string_view texto) const {
  return texto_para_maquina(texto, regras_de_texto());
}

std::string NCTemplatePostProcessor::comentario(std::string_view texto) const {
  const std::string_view marca = "{texto}";
  const std::string& forma = perfil_.comentario;
  // A form without the marker has no copies: the division below is skipped and the form is written
  // as it stands.
  std::size_t copias = 0;
  for (std::size_t i = forma.find(marca); i != std::string::npos; i = forma.find(marca, i + marca.size())) ++copias;
  // Same rules as for fields, plus a width. "({texto})" has 9 characters, 7 of them the marker, so
  // 2 are fixed and the rest of the line is for the text; with two markers each copy gets half.
  // The floor of 3 leaves room for the dots of a cut text.
  RegrasDeTexto regras = regras_de_texto();
  // Each copy of the text gets its share of the line.
  if (copias > 0)
    regras.largura = std::max<std::size_t>(3, largura_de_texto(forma.size() - copias * marca.size()) / copias);
  const std::string t = texto_para_maquina(texto, regras);
  std::string out;
  std::size_t i = 0;
  // The search goes on in the form and not in the output, so a text that itself contains "{texto}"
  // is not expanded again.
  for (std::size_t achado; (achado = forma.find(marca, i)) != std::string::npos; i = achado + marca.size())
    out.append(forma, i, achado - i).append(t);
  return out.append(forma, i);
}

// "z_corte" and "indice_passe" are "0" here so that a template outside a cut may name them without
// an unknown field error; iniciar_corte replaces them with the values of the pass.
CamposDoModelo NCTemplatePostProcessor::_montar_campos(const ToolPath& caminho, const Machine& machine) const {
  // May be null, in which case "ferramenta_nome" is empty; the field still exists.
  const Tool* tool = caminho.tool();
  return {
      {"avanco", n(avanco(machine, &caminho))},
      {"avanco_mergulho", n(avanco_mergulho(machine, &caminho))},
      {"potencia", n(potencia(machine))},
      {"rpm", texto_rpm(rotacao(machine, &caminho))},
      {"pierce_delay", n(pierce_delay(machine))},
      {"z_seguranca", n(z_seguranca(machine, &caminho))},
      {"z_corte", "0"},
      {"indice_passe", "0"},
      {"kerf", n(caminho.kerf_mm)},
      {"espessura", n(caminho.espessura_mm)},
      {"largura_chapa", n(caminho.largura_chapa_mm)},
      {"altura_chapa", n(caminho.altura_chapa_mm)},
      {"projeto", texto_do_campo(caminho.nome_projeto.empty() ? std::string("sem nome") : caminho.nome_projeto)},
      {"material", texto_do_campo(caminho.material)},
      {"maquina", texto_do_campo(machine.nome)},
      {"chapa", std::to_string(caminho.numero_chapa)},
      {"ferramenta", std::to_string(parametro_inteiro(machine, "ferramenta", 1))},
      {"ferramenta_nome", texto_do_campo(tool ? tool->nome : std::string())},
  };
}

CamposDoModelo NCTemplatePostProcessor::_campos_do_contorno(const CutContour& c, const ToolPath& caminho,
                                                            const Machine& machine) const {
  // A copy, so one contour's values do not reach the next. The insert below would not replace a
  // key already present, so a new contour field needs a name the job does not use.
  CamposDoModelo campos = campos_do_job_;
  // Null when no line of the chart applies; the two texts taken from it are then empty instead of
  // missing. The instance is counted from 0 and written from 1.
  const LinhaDeCorte* linha = linha_de_corte(c, caminho);
  campos.insert({
      {"x_inicio", n(c.inicio().x)},
      {"y_inicio", n(c.inicio().y)},
      {"x_fim", n(c.fim().x)},
      {"y_fim", n(c.fim().y)},
      {"peca", texto_do_campo(c.peca)},
      {"instancia", std::to_string(c.instancia + 1)},
      {"tipo_contorno", std::string(valor(c.tipo))},
      {"area_contorno", n(c.area_mm2)},
      {"avanco_contorno", n(avanco_do_contorno(c, caminho, machine))},
      {"pierce_delay_contorno", n(pierce_delay_do_contorno(c, caminho, machine))},
      {"potencia_contorno", n(potencia_do_contorno(c, caminho, machine))},
      {"condicao_corte", texto_do_campo(linha ? linha->condicao_corte() : std::string())},
      {"metodo_perfuracao", texto_do_campo(linha ? linha->metodo_perfuracao() : std::string())},
  });
  return campos;
}

std::string NCTemplatePostProcessor::_preencher(const std::string& modelo, const CamposDoModelo& campos,
                                                std::string_view origem) const {
  // A fill character that delimits the comment would end it, or open one, where the line's
  // author did not write it.
  const std::string proibidos = concatenar("()", delimitadores_);
  std::string linha = formatar_modelo(modelo, campos, origem, proibidos);
  const std::size_t largura = largura_de_texto(0);
  if (linha.size() <= largura) return linha;
  // The longest of the texts in use. Cutting to this length changes nothing, so it is a length
  // already known not to fit.
  std::size_t maior = 0;
  for (std::string_view nome : CAMPOS_DE_TEXTO)
    if (const auto it = campos.find(std::string(nome)); it != campos.end()) maior = std::max(maior, it->second.size());
  const RegrasDeTexto regras = regras_de_texto();
  // Fills the whole line again for each length tried: a field may occur twice or be padded by its
  // format, so the result cannot be computed from the lengths alone.
  auto com_textos_de = [&](std::size_t tamanho) {
    CamposDoModelo cortados = campos;
    for (std::string_view nome : CAMPOS_DE_TEXTO)
      if (const auto it = cortados.find(std::string(nome)); it != cortados.end())
        it->second = cortar_texto(std::move(it->second), tamanho, regras);
    return formatar_modelo(modelo, cortados, origem, proibidos);
  };
  // The longest length for every text that lets the line fit; a line that does not fit even
  // with its texts cut to their dots is the guard's to refuse.
  std::size_t cabe = 3, passa = maior;
  std::string melhor = com_textos_de(cabe);
  // Even the shortest texts do not help, so the line is returned still too long.
  if (melhor.size() > largura) return melhor;
  // Halves the gap while `cabe` fits and `passa` does not. With a longest text of 43 and room for
  // 20 it tries 23, 13, 18, 20 and 21, and ends with `cabe` at 20 and `passa` at 21.
  while (cabe + 1 < passa) {
    const std::size_t meio = cabe + (passa - cabe) / 2;
    std::string tentativa = com_textos_de(meio);
    if (tentativa.size() <= largura) {
      cabe = meio;
      // Kept in step with `cabe`, so the line need not be filled once more at the end.
      melhor = std::move(tentativa);
    } else {
      passa = meio;
    }
  }
  return melhor;
}

Linhas NCTemplatePostProcessor::_linhas(const Linhas& modelos, std::string_view origem,
                                        const CamposDoModelo& campos) const {
  Linhas out;
  for (const std::string& modelo : modelos) out.push_back(_preencher(modelo, campos, origem));
  return out;
}

// Moves may use the job's fields, such as {avanco}, besides their own position. Without a depth z
// is 0, so a "rapido" or "corte" template that names {z} still fills.
std::string NCTemplatePostProcessor::_movimento(const std::string& chave, Ponto ponto, std::optional<double> z) const {
  CamposDoModelo campos = campos_do_job_;
  campos["x"] = n(ponto.x);
  campos["y"] = n(ponto.y);
  campos["z"] = n(z.value_or(0.0));
  // `at` throws for a key that is not in the map, so a new kind of move needs its template among
  // the profile's formats.
  return _preencher(perfil_.formato.at(chave), campos, "formato." + chave);
}

std::string NCTemplatePostProcessor::mover_rapido(Ponto p) const { return _movimento("rapido", p, std::nullopt); }
std::string NCTemplatePostProcessor::cortar(Ponto p) const { return _movimento("corte", p, std::nullopt); }
std::string NCTemplatePostProcessor::cortar_em_z(Ponto p, double z) const { return _movimento("corte_z", p, z); }

Linhas NCTemplatePostProcessor::cabecalho(const ToolPath& caminho, const Machine& machine) const {
  // Assigned in a const method and before any template is filled, the header's own lines included.
  // Each header replaces the fields of the previous one.
  campos_do_job_ = _montar_campos(caminho, machine);
  Linhas l;
  if (perfil_.incluir_resumo) {
    l = resumo(caminho, machine);
    const Linhas notas = observacoes_da_maquina(machine);
    l.insert(l.end(), notas.begin(), notas.end());
  } else {
    l = avisos_do_programa(caminho);  // a warning is no summary: it is written all the same
  }
  // The profile's lines come after the summary or the warnings. Without the key nothing is added.
  if (perfil_.cabecalho) {
    const Linhas linhas = _linhas(*perfil_.cabecalho, "cabecalho.linhas", campos_do_job_);
    l.insert(l.end(), linhas.begin(), linhas.end());
  }
  return l;
}

Linhas NCTemplatePostProcessor::iniciar_corte(const CutContour& c, const ToolPath& caminho, const Machine& machine,
                                              std::optional<double> z, int indice_passe) const {
  // True when the first pass has a list of its own; otherwise pass 0 takes "iniciar" like the
  // later ones, and the origin given below names the list actually used.
  const bool primeiro = indice_passe == 0 && perfil_.iniciar_primeiro;
  const std::optional<Linhas>& modelos = primeiro ? perfil_.iniciar_primeiro : perfil_.iniciar;
  if (!modelos) return {};
  CamposDoModelo campos = _campos_do_contorno(c, caminho, machine);
  // Assigned and not inserted, because the job's fields already hold "0" under both names. A cut
  // without a depth writes "z_corte" as 0.
  campos["indice_passe"] = std::to_string(indice_passe);
  campos["z_corte"] = n(z.value_or(0.0));
  return _linhas(*modelos, primeiro ? "corte.iniciar_primeiro" : "corte.iniciar", campos);
}

Linhas NCTemplatePostProcessor::finalizar_corte(const CutContour& c, const ToolPath& caminho, const Machine& machine,
                                                bool ultimo_passe) const {
  // The two lists do not stand in for each other: without "finalizar_passe" nothing is written
  // between passes, and without "finalizar" nothing after the last one.
  const std::optional<Linhas>& modelos = ultimo_passe ? perfil_.finalizar : perfil_.finalizar_passe;
  if (!modelos) return {};
  return _linhas(*modelos, ultimo_passe ? "corte.finalizar" : "corte.finalizar_passe",
                 _campos_do_contorno(c, caminho, machine));
}

Linhas NCTemplatePostProcessor::rodape(const ToolPath&, const Machine&) const {
  // Uses the fields the header stored, so the footer shows the same job values and needs neither
  // parameter.
  return _linhas(perfil_.rodape, "rodape.linhas", campos_do_job_);
}

}  // namespace ravelin
