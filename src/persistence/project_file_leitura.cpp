// Reading the project file: only the manifest and the outline members it names are read,
// each counted as it is decompressed; missing values take their defaults, and every place
// that names a record by position gets the very record of its list.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <system_error>

#include "core/concatenar.h"
#include "core/exceptions.h"
#include "core/faixas.h"
#include "core/numeros.h"
#include "core/project.h"
#include "core/texto.h"
#include "persistence/formas_json.h"
#include "persistence/mapeadores.h"
#include "persistence/padroes.h"
#include "persistence/project_file.h"
#include "persistence/project_file_apoio.h"
#include "persistence/project_file_valores.h"

namespace ravelin::arquivo_projeto {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

ProjectFileError nao_foi_possivel_ler(const std::string& nome, const std::string& causa) {
  return ProjectFileError("Não foi possível ler '" + nome + "': " + causa);
}

// The open archive; members are read whole into memory, never onto the disk.
class Arquivo {
 public:
  Arquivo(const fs::path& caminho, const std::string& nome, std::uint64_t limite) : limite_(limite) {
    // Non-blocking, so that a named pipe given as the file cannot hang the program.
    const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw nao_foi_possivel_ler(nome, std::error_code(errno, std::generic_category()).message());
    struct stat estado {};
    if (::fstat(fd, &estado) != 0 || !S_ISREG(estado.st_mode)) {
      const int erro = S_ISDIR(estado.st_mode) ? EISDIR : EINVAL;
      ::close(fd);
      throw nao_foi_possivel_ler(nome, std::error_code(erro, std::generic_category()).message());
    }
    int erro = 0;
    za_ = zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &erro);
    if (!za_) {
      ::close(fd);
      zip_error_t ze;
      zip_error_init_with_code(&ze, erro);
      std::string texto = zip_error_strerror(&ze);
      zip_error_fini(&ze);
      if (erro == ZIP_ER_READ || erro == ZIP_ER_SEEK || erro == ZIP_ER_TELL) throw nao_foi_possivel_ler(nome, texto);
      if (erro == ZIP_ER_EXISTS) throw Corrompido("há dois membros com o mesmo nome");
      throw Corrompido(texto);
    }
  }
  ~Arquivo() { zip_discard(za_); }
  Arquivo(const Arquivo&) = delete;
  Arquivo& operator=(const Arquivo&) = delete;

  // The member's bytes; absent when the archive has no member of that name. `teto` is called
  // once the member alone passes `limite_do_membro` bytes.
  template <class Teto>
  std::optional<std::string> membro(const std::string& nome, std::uint64_t limite_do_membro, Teto&& teto) {
    zip_file_t* f = zip_fopen(za_, nome.c_str(), 0);
    if (!f) {
      if (zip_error_code_zip(zip_get_error(za_)) == ZIP_ER_NOENT) return std::nullopt;
      throw Corrompido(zip_strerror(za_));
    }
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> dono(f, zip_fclose);
    std::string bytes;
    // The declared size only spares copies while the member grows; what counts is what is read.
    zip_stat_t st;
    if (zip_stat(za_, nome.c_str(), ZIP_STAT_SIZE, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
      bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>({st.size, limite_do_membro, limite_})));
    char bloco[65536];
    for (;;) {
      const zip_int64_t n = zip_fread(f, bloco, sizeof bloco);
      if (n < 0) throw Corrompido(std::string(nome) + ": " + zip_file_strerror(f));
      if (n == 0) break;
      descompactados_ += static_cast<std::uint64_t>(n);
      if (bytes.size() + static_cast<std::uint64_t>(n) > limite_do_membro) teto();
      // Counted as read: the sizes in the headers may lie.
      if (descompactados_ > limite_)
        throw Corrompido("o conteúdo descompactado passa de " + std::to_string(limite_ >> 20) + " MiB");
      bytes.append(bloco, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  zip_t* za_ = nullptr;
  std::uint64_t limite_;
  std::uint64_t descompactados_ = 0;
};

// ---- Records ----

const Json* membro(const Json& objeto, const char* nome) {
  if (!objeto.is_object()) return nullptr;
  auto it = objeto.find(nome);
  return it == objeto.end() ? nullptr : &*it;
}

std::string numerado(std::string_view o_que, std::size_t i) { return concatenar(o_que, " ", std::to_string(i + 1)); }

// An item of a record list that is no object has no members: every field takes its default.
void item_como_objeto(const Json& item, const char* lista_de, std::size_t i, Desvios& desvios) {
  if (item.is_object()) return;
  desvios.anotar({concatenar("1 item de '", lista_de, "' não é um objeto"),
                  concatenar("itens de '", lista_de, "' não são objetos")},
                 {"lido com os valores padrão", "lidos com os valores padrão"},
                 concatenar(citar(item.dump()), " na posição ", std::to_string(i + 1), " da lista"));
}

std::optional<double> medida_opcional(const Objeto& o, const char* campo) {
  auto n = o.opcional(campo);
  if (n) medida_utilizavel(*n, concatenar(campo, " ", o.lugar().de()));
  return n;
}

template <class E>
E enumeracao(const Objeto& o, const char* campo, std::string_view padrao) {
  const std::string t = o.texto(campo, std::string(padrao));
  try {
    return de_texto<E>(t);
  } catch (const std::invalid_argument&) {
    throw Corrompido(concatenar("valor desconhecido '", citar(t), "' em '", campo, "'"));
  }
}

MaterialPtr material_de(const Json& j, std::size_t i, Desvios& desvios) {
  item_como_objeto(j, "materiais", i, desvios);
  const Objeto o(j, {false, numerado("material", i)}, desvios);
  return std::make_shared<Material>(Material{.nome = o.texto("nome", "Material"),
                                             .densidade_kg_m3 = o.opcional("densidade_kg_m3"),
                                             .custo_por_m2 = o.opcional("custo_por_m2"),
                                             .observacoes = o.texto("observacoes", "")});
}

SheetPtr chapa_de(const Json& j, std::size_t i, const std::vector<MaterialPtr>& materiais, Desvios& desvios) {
  item_como_objeto(j, "chapas", i, desvios);
  const Objeto o(j, {true, numerado("chapa", i)}, desvios);
  const Json* material = o.membro("material");
  auto m = posicao(material, materiais.size());
  if (!m && material && !material->is_null())
    desvios.valor("material", {"uma posição da lista de materiais", "posições da lista de materiais"},
                  lido_como("nenhum material"), o.caso(*material));
  const std::string qual = " " + o.lugar().de();
  auto medida = [&](const char* campo, double padrao) {
    return medida_utilizavel(o.numero(campo, padrao), concatenar(campo, qual));
  };
  auto de_formulario = [&](const char* campo, const Faixa& faixa) {
    return na_faixa(o.numero(campo, 0.0), faixa, concatenar(campo, qual));
  };
  return Sheet::criar({.largura_mm = medida("largura_mm", 0.0),
                       .altura_mm = medida("altura_mm", 0.0),
                       .espessura_mm = medida("espessura_mm", 1.0),
                       .material = m ? materiais[*m] : nullptr,
                       .quantidade = o.estoque("quantidade", 1),
                       .margem_mm = de_formulario("margem_mm", FAIXA_MARGEM_MM),
                       .eh_sobra = o.logico("eh_sobra", false),
                       .nome = o.texto("nome", ""),
                       .recuo_borda_mm = de_formulario("recuo_borda_mm", FAIXA_DISTANCIA_BORDA_MM)});
}

MachinePtr maquina_de(const Json& j, Desvios& desvios) {
  const Objeto o(j, {true, "máquina"}, desvios);
  const Json* parametros = o.membro("parametros");
  if (parametros && !parametros->is_null() && !parametros->is_object())
    desvios.valor("parametros", OBJETO, lido_como("nenhum parâmetro"), o.caso(*parametros));
  return std::make_shared<Machine>(Machine{
      .nome = o.texto("nome", "Máquina"),
      .tipo_processo = enumeracao<ProcessType>(o, "tipo_processo", "laser"),
      .dialeto_controlador = o.texto("dialeto_controlador", "GRBL"),
      .fabricante = o.texto("fabricante", ""),
      .kerf_padrao_mm = na_faixa(o.numero("kerf_padrao_mm", 0.0), FAIXA_KERF_MM, "kerf_padrao_mm da máquina"),
      .velocidade_corte_mm_min = o.numero("velocidade_corte_mm_min", 0.0),
      .velocidade_deslocamento_mm_min = o.numero("velocidade_deslocamento_mm_min", 0.0),
      .potencia_padrao = o.numero("potencia_padrao", 0.0),
      .area_util_x_mm = medida_opcional(o, "area_util_x_mm"),
      .area_util_y_mm = medida_opcional(o, "area_util_y_mm"),
      .observacoes = o.texto("observacoes", ""),
      .observacoes_mcodes_proprietarios = o.texto("observacoes_mcodes_proprietarios", ""),
      .parametros = parametros && parametros->is_object() ? parametros_de_objeto(*parametros) : Parametros{}});
}

// The outlines are counted as they are met, before each is built.
struct Leitura {
  Arquivo& arquivo;
  const std::string& nome;
  const LimitesDoArquivo& limites;
  std::vector<std::string>& avisos;
  Desvios& desvios;
  std::size_t pontos = 0;
};

std::string nome_de_peca(const Json& j, std::size_t i, Desvios& desvios) {
  // One warning for every part without a name, whatever its number.
  return Objeto(j, {true, numerado("peça", i)}, desvios)
      .texto("nome", "Peça " + std::to_string(i + 1), "'Peça' e o número da peça na lista");
}

std::string peca_citada(const std::string& nome) { return concatenar("peça '", citar(nome), "'"); }

double profundidade_de(const Objeto& o) {
  return medida_utilizavel(o.numero("profundidade_mm", 0.0), concatenar("profundidade_mm ", o.lugar().de()));
}

PartPtr peca_de(const Json& j, std::size_t i, Leitura& leitura) {
  item_como_objeto(j, "pecas", i, leitura.desvios);
  const std::string nome_da_peca = nome_de_peca(j, i, leitura.desvios);
  const std::string peca = peca_citada(nome_da_peca);
  const Objeto o(j, {true, peca}, leitura.desvios);
  const std::string geometria =
      o.texto("geometria", nome_da_geometria(i), "o nome do membro que o número da peça na lista dá");
  // A polygon takes at most 20 bytes a point (rings of 4 points at least), so a longer member
  // holds more points than allowed and is refused before it is all unpacked.
  const std::size_t limite = leitura.limites.pontos_por_contorno;
  auto wkb = leitura.arquivo.membro(geometria, 20 * std::uint64_t{limite} + 64, [&] {
    throw alem_do_limite(leitura.nome, concatenar("pontos no contorno da ", peca), limite);
  });
  if (!wkb) {
    const std::string citada = ausente(o.membro("nome")) ? std::to_string(i + 1) : nome_da_peca;
    throw ProjectFileError(
        concatenar("A geometria da peça '", citar(citada), "' não está no arquivo — ele foi truncado ou remontado."));
  }
  PartCampos campos{.nome = nome_da_peca,
                    .quantidade = o.inteiro("quantidade", 0),
                    .rotacao_permitida = enumeracao<RotationPolicy>(o, "rotacao_permitida", "90_graus"),
                    .prioridade = o.inteiro("prioridade", 0),
                    .observacoes = o.texto("observacoes", ""),
                    .tipo = enumeracao<PartType>(o, "tipo", "corte"),
                    .profundidade_mm = profundidade_de(o),
                    .origem = o.texto("origem", ""),
                    .incluida = o.logico("incluida", true)};
  const auto invalida = [&](const std::exception& e) {
    return Corrompido(concatenar("a geometria '", citar(geometria), "' não é um contorno válido: ", e.what()));
  };
  std::vector<std::uint8_t> bytes;
  std::exception_ptr recusa;
  try {
    verificar_pontos(pontos_do_wkb(*wkb), leitura.pontos, nome_da_peca, leitura.nome, leitura.limites);
    bytes.assign(wkb->begin(), wkb->end());
    wkb.reset();
    campos.geometry = contorno_de_wkb(bytes);
    PartPtr lida = Part::criar(campos);
    if (auto aviso = lida->aviso_do_reparo()) leitura.avisos.push_back(*aviso);
    return lida;
  } catch (const WkbInvalido& e) {
    throw invalida(e);
  } catch (const ContornoIntratavel&) {
    // An earlier version wrote and opened it: it opens as stored, and goes neither into a
    // plan nor under the tool.
    recusa = std::current_exception();
  } catch (const GeometryError& e) {
    throw invalida(e);
  }
  try {
    campos.geometry = contorno_como_gravado(bytes);
  } catch (const GeometryError& e) {
    throw invalida(e);
  }
  PartPtr gravada = Part::como_gravada(std::move(campos), recusa);
  leitura.avisos.push_back(aviso_de_peca_como_gravada(*gravada));
  return gravada;
}

std::optional<std::vector<double>> abas_de(const Objeto& pos) {
  const Json* v = pos.membro("abas_mm");
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_array()) {
    pos.desvios().valor("abas_mm", LISTA, lido_como("abas automáticas"), pos.caso(*v));
    return std::nullopt;
  }
  const std::string campo = concatenar("abas_mm ", pos.lugar().de());
  std::vector<double> abas;
  for (const auto& a : *v) {
    if (auto n = numero_de(a))
      abas.push_back(medida_utilizavel(*n, campo));
    else
      pos.desvios().anotar({"1 aba de 'abas_mm' não é um número", "abas de 'abas_mm' não são números"},
                           {"foi descartada", "foram descartadas"}, pos.caso(a));
  }
  if (abas.empty()) return std::nullopt;
  return abas;
}

// Where a position puts its part.
struct Colocacao {
  double x_mm, y_mm, angulo_graus;
  std::optional<std::vector<double>> abas_mm;
};

Colocacao colocacao_de(const Objeto& pos) {
  const std::string qual = " " + pos.lugar().de();
  return {medida_utilizavel(pos.numero("x_mm", 0.0), concatenar("x_mm", qual)),
          medida_utilizavel(pos.numero("y_mm", 0.0), concatenar("y_mm", qual)),
          finito(pos.numero("angulo_graus", 0.0), concatenar("angulo_graus", qual)), abas_de(pos)};
}

// Item k of the layout at l, both counted from 0.
Lugar da_posicao(std::size_t k, std::size_t l) {
  return {true, concatenar(numerado("posição", k), " do ", numerado("layout", l))};
}

struct Listas {
  std::vector<MaterialPtr> materiais;
  std::vector<SheetPtr> chapas;
  std::vector<PartPtr> pecas;
};

// The positions in "pecas" of the records the plan refers to, its placements' and its unplaced
// units'.
std::vector<bool> usadas_pelo_plano(const Json& projeto, std::size_t quantas) {
  std::vector<bool> usadas(quantas, false);
  const Json* r = membro(projeto, "resultado");
  if (!r || !r->is_object()) return usadas;
  const auto marcar = [&](const Json& item) {
    if (auto i = posicao(membro(item, "peca"), quantas)) usadas[*i] = true;
  };
  for (const auto& layout : lista(*r, "layouts"))
    for (const auto& pos : lista(layout, "posicoes")) marcar(pos);
  for (const auto& item : lista(*r, "nao_posicionadas")) marcar(item);
  return usadas;
}

std::string entradas_citadas(const std::vector<const Json*>& entradas) {
  constexpr std::size_t MOSTRADAS = 5;
  std::string texto;
  for (std::size_t i = 0; i < entradas.size() && i < MOSTRADAS; ++i)
    texto += concatenar(i ? ", " : "", citar(entradas[i]->dump()));
  if (entradas.size() > MOSTRADAS) texto += ", …";
  return texto;
}

// The words of the project's two lists ("lista_de" peças or chapas), and of one of their records.
struct ListaDoProjeto {
  std::string_view lista_de;  // "peças"
  std::string_view alguma;    // "peça alguma"
  Formas gravadas;            // "a peça gravada no arquivo", "peças gravadas no arquivo"
};
const ListaDoProjeto LISTA_DE_PECAS{"peças", "peça alguma", {"a peça gravada no arquivo", "peças gravadas no arquivo"}};
const ListaDoProjeto LISTA_DE_CHAPAS{"chapas", "chapa alguma",
                                     {"a chapa gravada no arquivo", "chapas gravadas no arquivo"}};

// Entries that name no record, skipped while others are used.
std::string entradas_ignoradas(const ListaDoProjeto& l, const std::vector<const Json*>& entradas) {
  const std::size_t n = entradas.size();
  return n == 1 ? concatenar("A lista de ", l.lista_de, " do arquivo tem 1 entrada que não indica ", l.alguma,
                             " dele (", entradas_citadas(entradas), "): foi ignorada.")
                : concatenar("A lista de ", l.lista_de, " do arquivo tem ", std::to_string(n),
                             " entradas que não indicam ", l.alguma, " dele (", entradas_citadas(entradas),
                             "): foram ignoradas.");
}

// A list that names no record: it is made again of every record of the file.
std::string lista_refeita(const ListaDoProjeto& l, const std::vector<const Json*>& entradas) {
  return concatenar("A lista de ", l.lista_de, " do arquivo não indica ", l.alguma, " dele (",
                    entradas_citadas(entradas), "): ela foi refeita com ");
}

std::string gravadas(const ListaDoProjeto& l, std::size_t n) {
  return n == 1 ? l.gravadas.um : concatenar("as ", std::to_string(n), " ", l.gravadas.varios);
}

// The list rebuilt from every part record less the earlier records of edited parts that only
// the plan uses: a record the plan refers to whose name an earlier record, one the plan does not
// refer to, bears (the writer lists the list's parts first, then the plan's own).
std::vector<PartPtr> pecas_refeitas(const std::vector<PartPtr>& pecas, const std::vector<bool>& do_plano,
                                    std::size_t& anteriores, std::vector<std::string>& repetidos) {
  std::map<std::string, int> registros;
  std::set<std::string> fora_do_plano;
  std::vector<PartPtr> refeitas;
  anteriores = 0;
  for (std::size_t i = 0; i < pecas.size(); ++i) {
    const std::string& nome = pecas[i]->nome;
    if (++registros[nome] == 2) repetidos.push_back(nome);
    if (do_plano[i] && fora_do_plano.contains(nome)) {
      ++anteriores;
      continue;
    }
    if (!do_plano[i]) fora_do_plano.insert(nome);
    refeitas.push_back(pecas[i]);
  }
  return refeitas;
}

// The records a list member chooses, each once when `uma_vez`; the entries that name none go
// to `sem_registro`.
template <class Registro>
std::vector<Registro> escolhidos(const Json& v, const std::vector<Registro>& registros, bool uma_vez,
                                 std::vector<const Json*>& sem_registro) {
  std::vector<Registro> escolhidos;
  if (!v.is_array()) {
    sem_registro.push_back(&v);
    return escolhidos;
  }
  std::vector<bool> vistos(registros.size(), false);
  for (const auto& item : v) {
    auto i = posicao(&item, registros.size());
    if (!i) {
      sem_registro.push_back(&item);
    } else if (!uma_vez || !vistos[*i]) {
      vistos[*i] = true;
      escolhidos.push_back(registros[*i]);
    }
  }
  return escolhidos;
}

// The list's parts; every part in a file of a version that kept no such member. An entry that
// names no part is skipped with a warning; a member that yields no part while the file has
// parts gives the list rebuilt from the file's records, with a warning.
std::vector<PartPtr> pecas_do_projeto(const Json& projeto, const std::vector<PartPtr>& pecas,
                                      std::vector<std::string>& avisos) {
  const Json* v = membro(projeto, "pecas_do_projeto");
  if (!v) return pecas;
  std::vector<const Json*> sem_peca;
  std::vector<PartPtr> escolhidas = escolhidos(*v, pecas, true, sem_peca);
  if (sem_peca.empty()) return escolhidas;
  if (!escolhidas.empty() || pecas.empty()) {
    avisos.push_back(entradas_ignoradas(LISTA_DE_PECAS, sem_peca));
    return escolhidas;
  }
  std::size_t anteriores = 0;
  std::vector<std::string> repetidos;
  std::vector<PartPtr> refeitas = pecas_refeitas(pecas, usadas_pelo_plano(projeto, pecas.size()), anteriores, repetidos);
  std::string aviso = lista_refeita(LISTA_DE_PECAS, sem_peca);
  if (anteriores == 0)
    aviso += gravadas(LISTA_DE_PECAS, pecas.size());
  else
    aviso += concatenar(std::to_string(refeitas.size()), " das ", std::to_string(pecas.size()),
                        " peças gravadas no arquivo, sem ",
                        anteriores == 1 ? std::string("1 registro anterior de peça editada")
                                        : concatenar(std::to_string(anteriores),
                                                     " registros anteriores de peças editadas"),
                        " que só o plano usa");
  aviso += ".";
  if (!repetidos.empty()) {
    std::string nomes;
    for (std::size_t i = 0; i < repetidos.size(); ++i) nomes += concatenar(i ? ", " : "", "'", citar(repetidos[i]), "'");
    aviso += concatenar(" Confira ", nomes, ": há mais de um registro com ",
                        repetidos.size() == 1 ? "esse nome" : "cada um desses nomes", " no arquivo.");
  }
  avisos.push_back(std::move(aviso));
  return refeitas;
}

// The sheets at the listed positions; every sheet when the member is missing, is no list or
// names none, with a warning for what it named wrongly.
std::vector<SheetPtr> chapas_do_projeto(const Json* v, const std::vector<SheetPtr>& chapas,
                                        std::vector<std::string>& avisos) {
  if (!v) return chapas;
  std::vector<const Json*> sem_chapa;
  std::vector<SheetPtr> escolhidas = escolhidos(*v, chapas, false, sem_chapa);
  if (sem_chapa.empty()) return escolhidas.empty() ? chapas : escolhidas;
  if (!escolhidas.empty() || chapas.empty())
    avisos.push_back(entradas_ignoradas(LISTA_DE_CHAPAS, sem_chapa));
  else
    avisos.push_back(
        concatenar(lista_refeita(LISTA_DE_CHAPAS, sem_chapa), gravadas(LISTA_DE_CHAPAS, chapas.size()), "."));
  return escolhidas.empty() ? chapas : escolhidas;
}

// The project's configuration and the plan's are read alike: a figure only a form sets is
// read as its form's nearest limit, with a warning.
NestingConfig config_de(const Json* config, std::vector<std::string>& avisos, std::string_view qual) {
  static const Json vazio = Json::object();
  if (config && !config->is_null() && !config->is_object())
    throw Corrompido(concatenar("o valor ", qual, " não é um objeto JSON"));
  try {
    return config_de_objeto(config && !config->is_null() ? *config : vazio, &avisos, qual);
  } catch (const std::invalid_argument&) {  // an enumeration's text that is no value of it
    throw Corrompido("a configuração tem um valor desconhecido");
  } catch (const CampoDaConfigInvalido& e) {  // a value of another kind: null, or a text for a figure
    throw Corrompido(concatenar(e.campo(), " ", qual, " deve ser ", e.esperado()));
  }
}

// A reference that names no record, cited as it stands in the file, or as absent.
std::string caso_de_referencia(const Objeto& o, const Json& item, const char* campo) {
  if (!item.is_object()) return o.caso(item);
  const Json* v = o.membro(campo);
  return v ? concatenar("'", campo, "' ", citar(v->dump()), " ", o.lugar().em())
           : concatenar("sem '", campo, "' ", o.lugar().em());
}

std::string com_posicoes(std::size_t layouts, std::size_t posicoes) {
  if (posicoes == 0) return "";
  const std::string n = std::to_string(posicoes);
  if (layouts == 1) return posicoes == 1 ? " com sua posição" : concatenar(" com suas ", n, " posições");
  return concatenar(" com ", n, posicoes == 1 ? " posição" : " posições", " ao todo");
}

std::string com_unidades(std::size_t itens, std::size_t unidades) {
  if (unidades == 0) return "";
  return concatenar(" (", std::to_string(unidades), unidades == 1 ? " unidade" : " unidades",
                    itens > 1 ? " ao todo" : "", ")");
}

Layout layout_de(const Objeto& o, SheetPtr chapa, const Json& posicoes, const Listas& listas, std::size_t l,
                 std::size_t lidos) {
  Layout layout{.sheet = std::move(chapa)};
  layout.placements.reserve(posicoes.size());
  for (std::size_t k = 0; k < posicoes.size(); ++k) {
    const Objeto pos(posicoes[k], da_posicao(k, l), o.desvios());
    auto peca = posicao(pos.membro("peca"), listas.pecas.size());
    if (!peca) {
      o.desvios().anotar({"1 posição do plano não indica peça alguma do arquivo",
                          "posições do plano não indicam peça alguma do arquivo"},
                         {"foi descartada", "foram descartadas"}, caso_de_referencia(pos, posicoes[k], "peca"));
      continue;
    }
    Colocacao c = colocacao_de(pos);
    Placement p(listas.pecas[*peca], c.x_mm, c.y_mm, c.angulo_graus, pos.inteiro("instancia", 0));
    p.abas_mm = std::move(c.abas_mm);
    layout.placements.push_back(std::move(p));
  }
  const int numero_lido = o.inteiro("numero", 0, "sua ordem no plano");
  layout.numero = numero_lido != 0 ? numero_lido : static_cast<int>(lidos) + 1;
  layout.gerado_em = o.data("gerado_em");
  return layout;
}

// A plan whose confirmation date is no date is still confirmed: taken for unconfirmed, it
// could be confirmed again and its stock lowered twice.
std::optional<DataHora> confirmado_em(const Objeto& plano) {
  const Json* v = plano.membro("confirmado_em");
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_string()) try {
      return esquema::data_hora_de_texto(v->get_ref<const std::string&>());
    } catch (const std::invalid_argument&) {
    }
  const std::string segue = "o plano segue confirmado, com a data de agora";
  plano.desvios().valor("confirmado_em", DATA, {segue, segue}, plano.caso(*v));
  return agora_local();
}

NestingResult resultado_de(const Json& j, const Listas& listas, const NestingConfig& config,
                           std::vector<std::string>& avisos, Desvios& desvios) {
  const Objeto plano(j, {false, "plano"}, desvios);
  NestingResult r;
  const Json& layouts = lista(j, "layouts");
  r.layouts.reserve(layouts.size());
  for (std::size_t l = 0; l < layouts.size(); ++l) {
    const Json& item = layouts[l];
    const Objeto o(item, {false, numerado("layout", l)}, desvios);
    if (auto chapa = posicao(o.membro("chapa"), listas.chapas.size())) {
      r.layouts.push_back(layout_de(o, listas.chapas[*chapa], lista(item, "posicoes"), listas, l, r.layouts.size()));
      continue;
    }
    const Json* posicoes = o.membro("posicoes");
    desvios.anotar({"1 layout do plano não indica chapa alguma do arquivo",
                    "layouts do plano não indicam chapa alguma do arquivo"},
                   {"foi descartado", "foram descartados"}, caso_de_referencia(o, item, "chapa"),
                   posicoes && posicoes->is_array() ? posicoes->size() : 0, com_posicoes);
  }
  const Json& fora = lista(j, "nao_posicionadas");
  for (std::size_t i = 0; i < fora.size(); ++i) {
    const Objeto o(fora[i], {true, numerado("peça não posicionada", i)}, desvios);
    const int quantidade = o.inteiro("quantidade", 0);
    if (auto peca = posicao(o.membro("peca"), listas.pecas.size())) {
      r.nao_posicionadas.push_back(
          {.part = listas.pecas[*peca], .quantidade = quantidade, .motivo = o.texto("motivo", "")});
      continue;
    }
    desvios.anotar({"1 peça não posicionada do plano não indica peça alguma do arquivo",
                    "peças não posicionadas do plano não indicam peça alguma do arquivo"},
                   {"foi descartada", "foram descartadas"}, caso_de_referencia(o, fora[i], "peca"),
                   static_cast<std::size_t>(std::max(0, quantidade)), com_unidades);
  }
  r.estrategia = plano.texto("estrategia", "");
  r.tempo_s = plano.numero("tempo_s", 0.0);
  r.iteracoes = plano.inteiro("iteracoes", 0);
  const Json* do_plano = plano.membro("config");
  r.config = do_plano && !do_plano->is_null() ? config_de(do_plano, avisos, DA_CONFIGURACAO_DO_PLANO) : config;
  r.confirmado_em = confirmado_em(plano);
  for (const auto& aviso : lista(j, "avisos")) r.avisos.push_back(aviso.is_string() ? aviso.get<std::string>() : aviso.dump());
  return r;
}

// The manifest as JSON once its format is known to be readable and its counts within the
// limits. Its nesting is bounded before it is parsed, so that nothing after the parser
// recurses deeper than that (copies, comparisons and dump() of nlohmann are recursive).
Json manifesto_de(Arquivo& arquivo, const std::string& nome, const LimitesDoArquivo& limites) {
  auto bytes = arquivo.membro(std::string(NOME_MANIFESTO), limites.bytes_manifesto,
                              [&] { throw manifesto_grande_demais(nome, limites.bytes_manifesto); });
  if (!bytes) throw Corrompido("não há " + std::string(NOME_MANIFESTO));
  if (!utf8_valido(*bytes)) throw Corrompido(std::string(NOME_MANIFESTO) + " não está em UTF-8");
  const EstruturaJson estrutura = estrutura_json(*bytes, PROFUNDIDADE_MAXIMA);
  if (estrutura.profundidade > PROFUNDIDADE_MAXIMA)
    throw Corrompido(std::string(NOME_MANIFESTO) + " passa de " + std::to_string(PROFUNDIDADE_MAXIMA) +
                     " níveis de listas e objetos");
  verificar_estrutura(estrutura, nome, limites);
  Json j;
  try {
    j = Json::parse(*bytes);
  } catch (const Json::exception& e) {  // out_of_range for a number beyond double (1e400) too
    throw Corrompido(concatenar(NOME_MANIFESTO, " não é JSON válido: ", citacoes_curtas(e.what())));
  }
  bytes.reset();
  const Json* formato = membro(j, "formato");
  if (!formato || !formato->is_number_integer())
    throw ProjectFileError("'" + nome + "' não é um arquivo de projeto do Ravelin.");
  // A negative number is a signed integer, every other one unsigned.
  if (formato->is_number_unsigned() && formato->get<std::uint64_t>() > static_cast<std::uint64_t>(FORMATO))
    throw ProjectFileError("'" + nome + "' foi gerado por uma versão mais nova do Ravelin (formato " + formato->dump() +
                           "; esta versão lê até " + std::to_string(FORMATO) +
                           "). Atualize o programa para abrir este arquivo.");
  verificar_contagens(j, nome, limites);
  return j;
}

// A member that should hold an object and holds another kind of value (null is none).
const Json* objeto_ou_nada(const Objeto& o, const char* campo, std::string_view sem) {
  const Json* v = o.membro(campo);
  if (!v || v->is_null()) return nullptr;
  if (v->is_object()) return v;
  o.desvios().valor(campo, OBJETO, lido_como(sem), o.caso(*v));
  return nullptr;
}

Project projeto_de(const fs::path& caminho, const std::string& nome, const LimitesDoArquivo& limites,
                   std::vector<std::string>& avisos) {
  static const Json vazio = Json::object();
  Arquivo arquivo(caminho, nome, limites.descompactado);
  const Json j = manifesto_de(arquivo, nome, limites);
  Desvios desvios;
  const Json* lido = objeto_ou_nada(Objeto(j, {false, "arquivo"}, desvios), "projeto", "um projeto vazio");
  const Json& projeto = lido ? *lido : vazio;
  const Objeto o(projeto, {false, "projeto"}, desvios);
  Listas listas;
  Leitura leitura{arquivo, nome, limites, avisos, desvios};
  const auto& pecas = lista(projeto, "pecas");
  for (std::size_t i = 0; i < pecas.size(); ++i) listas.pecas.push_back(peca_de(pecas[i], i, leitura));
  const auto& materiais = lista(projeto, "materiais");
  for (std::size_t i = 0; i < materiais.size(); ++i) listas.materiais.push_back(material_de(materiais[i], i, desvios));
  const auto& chapas = lista(projeto, "chapas");
  for (std::size_t i = 0; i < chapas.size(); ++i)
    listas.chapas.push_back(chapa_de(chapas[i], i, listas.materiais, desvios));

  Project p;
  p.nome = o.texto("nome", nome_do_arquivo(caminho.stem()));
  p.parts = pecas_do_projeto(projeto, listas.pecas, avisos);
  p.sheets = chapas_do_projeto(o.membro("chapas_do_projeto"), listas.chapas, avisos);
  if (const Json* m = objeto_ou_nada(o, "maquina", "nenhuma máquina")) p.machine = maquina_de(*m, desvios);
  p.config = config_de(o.membro("config"), avisos, DA_CONFIGURACAO);
  if (const Json* r = objeto_ou_nada(o, "resultado", "nenhum plano"))
    p.result = resultado_de(*r, listas, p.config, avisos, desvios);
  p.observacoes = o.texto("observacoes", "");
  p.criado_em = o.data("criado_em");
  p.atualizado_em = o.data("atualizado_em");
  p.caminho_arquivo = texto_de_caminho(caminho);
  for (auto& aviso : desvios.avisos()) avisos.push_back(std::move(aviso));
  return p;
}

}  // namespace

void conferir_faixas(const Json& projeto) {
  Desvios desvios;  // the writer's own manifest: its kinds are the reader's
  const auto& pecas = lista(projeto, "pecas");
  for (std::size_t i = 0; i < pecas.size(); ++i) {
    const Objeto peca(pecas[i], {true, peca_citada(nome_de_peca(pecas[i], i, desvios))}, desvios);
    profundidade_de(peca);
  }
  std::vector<MaterialPtr> materiais;
  const auto& lidos = lista(projeto, "materiais");
  for (std::size_t i = 0; i < lidos.size(); ++i) materiais.push_back(material_de(lidos[i], i, desvios));
  const auto& chapas = lista(projeto, "chapas");
  for (std::size_t i = 0; i < chapas.size(); ++i) chapa_de(chapas[i], i, materiais, desvios);
  if (const Json* m = membro(projeto, "maquina"); m && m->is_object()) maquina_de(*m, desvios);
  if (const Json* config = membro(projeto, "config"); config && config->is_object()) config_de_objeto(*config);
  const Json* resultado = membro(projeto, "resultado");
  if (!resultado || !resultado->is_object()) return;
  if (const Json* config = membro(*resultado, "config"); config && config->is_object())
    config_de_objeto(*config, nullptr, DA_CONFIGURACAO_DO_PLANO);
  const Json& layouts = lista(*resultado, "layouts");
  for (std::size_t l = 0; l < layouts.size(); ++l) {
    const Json& posicoes = lista(layouts[l], "posicoes");
    for (std::size_t k = 0; k < posicoes.size(); ++k) colocacao_de(Objeto(posicoes[k], da_posicao(k, l), desvios));
  }
}

Project ler(const fs::path& caminho, const LimitesDoArquivo& limites, std::vector<std::string>* avisos) {
  const std::string nome = nome_do_arquivo(caminho);
  const auto corrompido = [&](const std::string& causa) {
    return ProjectFileError("'" + nome + "' não é um arquivo de projeto do Ravelin ou está corrompido (" + causa +
                            ").");
  };
  // The reader's own errors and a record's failed validation pass; whatever else a library or
  // a record raises on such a file is the damaged file's.
  try {
    std::vector<std::string> descartados;
    return projeto_de(caminho, nome, limites, avisos ? *avisos : descartados);
  } catch (const ProjectFileError&) {
    throw;
  } catch (const ValidationError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw corrompido("não há memória para lê-lo");
  } catch (const std::exception& e) {
    throw corrompido(citacoes_curtas(e.what()));
  }
}

}  // namespace ravelin::arquivo_projeto
