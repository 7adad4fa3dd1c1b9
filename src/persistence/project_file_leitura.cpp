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

namespace ravelin::arquivo_projeto {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// A fault of the file's content, reported with the "corrompido" message.
struct Corrompido : std::runtime_error {
  using std::runtime_error::runtime_error;
};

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

// ---- Lenient values: missing means absent, null, false, zero or empty ----

const Json* membro(const Json& objeto, const char* nome) {
  if (!objeto.is_object()) return nullptr;
  auto it = objeto.find(nome);
  return it == objeto.end() ? nullptr : &*it;
}

bool ausente(const Json* v) {
  if (!v || v->is_null()) return true;
  if (v->is_boolean()) return !v->get<bool>();
  if (v->is_number()) return v->get<double>() == 0.0;
  if (v->is_string()) return v->get_ref<const std::string&>().empty();
  return v->empty();  // a list or an object
}

bool verdadeiro(const Json& v) { return !ausente(&v); }

// A JSON number unchanged; a text with a decimal comma or point; nothing else.
std::optional<double> numero(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  if (!v->is_string()) return std::nullopt;
  std::string t = v->get<std::string>();
  for (char& c : t)
    if (c == ',') c = '.';
  return ler_numero(t);
}

double numero_ou(const Json* v, double padrao) {
  auto n = numero(v);
  return n && *n != 0.0 ? *n : padrao;
}

int inteiro_ou(const Json* v, int padrao) {
  auto n = numero(v);
  if (!n || *n == 0.0 || !std::isfinite(*n) || std::abs(*n) > std::numeric_limits<int>::max()) return padrao;
  return static_cast<int>(std::trunc(*n));
}

// A stock: a stored 0 is none in stock, as the form and the store keep it; only a value that
// is no number is missing.
int estoque_ou(const Json* v, int padrao) {
  auto n = numero(v);
  if (n && *n == 0.0) return 0;
  return inteiro_ou(v, padrao);
}

// Here only a value that is no number counts as missing: 0 stays 0.
std::optional<double> opcional(const Json* v) {
  if (!v || v->is_boolean()) return std::nullopt;
  return numero(v);
}

std::optional<double> medida_opcional(const Json* v, std::string_view campo) {
  auto n = opcional(v);
  if (n) medida_utilizavel(*n, campo);
  return n;
}

std::string texto_ou(const Json* v, std::string padrao) {
  if (ausente(v)) return padrao;
  return v->is_string() ? v->get<std::string>() : v->dump();
}

DataHora data(const Json* v) {
  if (v && v->is_string()) try {
      return esquema::data_hora_de_texto(v->get_ref<const std::string&>());
    } catch (const std::invalid_argument&) {
    }
  return agora_local();
}

// A list member: none when missing or null, a damaged file when it is anything else.
const Json& lista(const Json& objeto, const char* nome) {
  static const Json vazia = Json::array();
  const Json* v = membro(objeto, nome);
  if (!v || v->is_null()) return vazia;
  if (!v->is_array()) throw Corrompido("'" + std::string(nome) + "' não é uma lista");
  return *v;
}

// The position when it is an integer within the list.
std::optional<std::size_t> posicao(const Json* v, std::size_t tamanho) {
  if (!v || !v->is_number_integer()) return std::nullopt;
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    return u < tamanho ? std::optional<std::size_t>(u) : std::nullopt;
  }
  auto i = v->get<std::int64_t>();
  return i >= 0 && static_cast<std::uint64_t>(i) < tamanho ? std::optional<std::size_t>(i) : std::nullopt;
}

template <class E>
E enumeracao(const Json* v, const char* campo, std::string_view padrao) {
  const std::string t = texto_ou(v, std::string(padrao));
  try {
    return de_texto<E>(t);
  } catch (const std::invalid_argument&) {
    throw Corrompido(concatenar("valor desconhecido '", citar(t), "' em '", campo, "'"));
  }
}

// ---- Records ----

MaterialPtr material_de(const Json& j) {
  return std::make_shared<Material>(Material{.nome = texto_ou(membro(j, "nome"), "Material"),
                                             .densidade_kg_m3 = opcional(membro(j, "densidade_kg_m3")),
                                             .custo_por_m2 = opcional(membro(j, "custo_por_m2")),
                                             .observacoes = texto_ou(membro(j, "observacoes"), "")});
}

SheetPtr chapa_de(const Json& j, std::size_t i, const std::vector<MaterialPtr>& materiais) {
  auto m = posicao(membro(j, "material"), materiais.size());
  const std::string qual = " da chapa " + std::to_string(i + 1);
  auto medida = [&](const char* campo, double padrao) {
    return medida_utilizavel(numero_ou(membro(j, campo), padrao), concatenar(campo, qual));
  };
  auto de_formulario = [&](const char* campo, const Faixa& faixa) {
    return na_faixa(numero_ou(membro(j, campo), 0.0), faixa, concatenar(campo, qual));
  };
  return Sheet::criar({.largura_mm = medida("largura_mm", 0.0),
                       .altura_mm = medida("altura_mm", 0.0),
                       .espessura_mm = medida("espessura_mm", 1.0),
                       .material = m ? materiais[*m] : nullptr,
                       .quantidade = estoque_ou(membro(j, "quantidade"), 1),
                       .margem_mm = de_formulario("margem_mm", FAIXA_MARGEM_MM),
                       .eh_sobra = !ausente(membro(j, "eh_sobra")),
                       .nome = texto_ou(membro(j, "nome"), ""),
                       .recuo_borda_mm = de_formulario("recuo_borda_mm", FAIXA_DISTANCIA_BORDA_MM)});
}

MachinePtr maquina_de(const Json& j) {
  const Json* parametros = membro(j, "parametros");
  return std::make_shared<Machine>(Machine{
      .nome = texto_ou(membro(j, "nome"), "Máquina"),
      .tipo_processo = enumeracao<ProcessType>(membro(j, "tipo_processo"), "tipo_processo", "laser"),
      .dialeto_controlador = texto_ou(membro(j, "dialeto_controlador"), "GRBL"),
      .fabricante = texto_ou(membro(j, "fabricante"), ""),
      .kerf_padrao_mm = na_faixa(numero_ou(membro(j, "kerf_padrao_mm"), 0.0), FAIXA_KERF_MM, "kerf_padrao_mm da máquina"),
      .velocidade_corte_mm_min = numero_ou(membro(j, "velocidade_corte_mm_min"), 0.0),
      .velocidade_deslocamento_mm_min = numero_ou(membro(j, "velocidade_deslocamento_mm_min"), 0.0),
      .potencia_padrao = numero_ou(membro(j, "potencia_padrao"), 0.0),
      .area_util_x_mm = medida_opcional(membro(j, "area_util_x_mm"), "area_util_x_mm da máquina"),
      .area_util_y_mm = medida_opcional(membro(j, "area_util_y_mm"), "area_util_y_mm da máquina"),
      .observacoes = texto_ou(membro(j, "observacoes"), ""),
      .observacoes_mcodes_proprietarios = texto_ou(membro(j, "observacoes_mcodes_proprietarios"), ""),
      .parametros = parametros && parametros->is_object() ? parametros_de_objeto(*parametros) : Parametros{}});
}

// The outlines are counted as they are met, before each is built.
struct Leitura {
  Arquivo& arquivo;
  const std::string& nome;
  const LimitesDoArquivo& limites;
  std::vector<std::string>& avisos;
  std::size_t pontos = 0;
};

std::string nome_de_peca(const Json& j, std::size_t i) {
  return texto_ou(membro(j, "nome"), "Peça " + std::to_string(i + 1));
}

std::string peca_citada(const std::string& nome) { return concatenar("peça '", citar(nome), "'"); }

double profundidade_de(const Json& j, const std::string& peca) {
  return medida_utilizavel(numero_ou(membro(j, "profundidade_mm"), 0.0), concatenar("profundidade_mm da ", peca));
}

PartPtr peca_de(const Json& j, std::size_t i, Leitura& leitura) {
  const Json* nome = membro(j, "nome");
  const std::string nome_da_peca = nome_de_peca(j, i);
  const std::string peca = peca_citada(nome_da_peca);
  const std::string geometria = texto_ou(membro(j, "geometria"), nome_da_geometria(i));
  // A polygon takes at most 20 bytes a point (rings of 4 points at least), so a longer member
  // holds more points than allowed and is refused before it is all unpacked.
  const std::size_t limite = leitura.limites.pontos_por_contorno;
  auto wkb = leitura.arquivo.membro(geometria, 20 * std::uint64_t{limite} + 64, [&] {
    throw alem_do_limite(leitura.nome, concatenar("pontos no contorno da ", peca), limite);
  });
  if (!wkb)
    throw ProjectFileError(concatenar("A geometria da peça '", citar(texto_ou(nome, std::to_string(i + 1))),
                                      "' não está no arquivo — ele foi truncado ou remontado."));
  const Json* incluida = membro(j, "incluida");
  PartCampos campos{.nome = nome_da_peca,
                    .quantidade = inteiro_ou(membro(j, "quantidade"), 0),
                    .rotacao_permitida = enumeracao<RotationPolicy>(membro(j, "rotacao_permitida"),
                                                                    "rotacao_permitida", "90_graus"),
                    .prioridade = inteiro_ou(membro(j, "prioridade"), 0),
                    .observacoes = texto_ou(membro(j, "observacoes"), ""),
                    .tipo = enumeracao<PartType>(membro(j, "tipo"), "tipo", "corte"),
                    .profundidade_mm = profundidade_de(j, peca),
                    .origem = texto_ou(membro(j, "origem"), ""),
                    .incluida = incluida ? verdadeiro(*incluida) : true};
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

std::optional<std::vector<double>> abas_de(const Json* v, const std::string& qual) {
  if (!v || !v->is_array()) return std::nullopt;
  std::vector<double> abas;
  for (const auto& a : *v)
    if (auto n = numero(&a)) abas.push_back(medida_utilizavel(*n, concatenar("abas_mm", qual)));
  if (abas.empty()) return std::nullopt;
  return abas;
}

// Where a position puts its part: item k of the layout at l, both counted from 0.
struct Lugar {
  double x_mm, y_mm, angulo_graus;
  std::optional<std::vector<double>> abas_mm;
};

Lugar lugar_de(const Json& pos, std::size_t k, std::size_t l) {
  const std::string qual = concatenar(" da posição ", std::to_string(k + 1), " do layout ", std::to_string(l + 1));
  auto numero_da_posicao = [&](const char* campo) { return numero_ou(membro(pos, campo), 0.0); };
  return {medida_utilizavel(numero_da_posicao("x_mm"), concatenar("x_mm", qual)),
          medida_utilizavel(numero_da_posicao("y_mm"), concatenar("y_mm", qual)),
          finito(numero_da_posicao("angulo_graus"), concatenar("angulo_graus", qual)),
          abas_de(membro(pos, "abas_mm"), qual)};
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

// The list's parts; every part in a file of a version that kept no such member. An entry that
// names no part is skipped with a warning; a member that yields no part while the file has
// parts gives the list rebuilt from the file's records, with a warning.
std::vector<PartPtr> pecas_do_projeto(const Json& projeto, const std::vector<PartPtr>& pecas,
                                      std::vector<std::string>& avisos) {
  const Json* v = membro(projeto, "pecas_do_projeto");
  if (!v) return pecas;
  std::vector<PartPtr> escolhidas;
  std::vector<const Json*> sem_peca;
  if (v->is_array()) {
    std::vector<bool> vistas(pecas.size(), false);
    for (const auto& item : *v) {
      auto i = posicao(&item, pecas.size());
      if (!i) {
        sem_peca.push_back(&item);
      } else if (!vistas[*i]) {
        vistas[*i] = true;
        escolhidas.push_back(pecas[*i]);
      }
    }
  } else {
    sem_peca.push_back(v);
  }
  if (sem_peca.empty()) return escolhidas;
  const std::size_t n = sem_peca.size();
  if (!escolhidas.empty() || pecas.empty()) {
    avisos.push_back(n == 1 ? concatenar("A lista de peças do arquivo tem 1 entrada que não indica peça alguma dele (",
                                         entradas_citadas(sem_peca), "): foi ignorada.")
                            : concatenar("A lista de peças do arquivo tem ", std::to_string(n),
                                         " entradas que não indicam peça alguma dele (", entradas_citadas(sem_peca),
                                         "): foram ignoradas."));
    return escolhidas;
  }
  std::size_t anteriores = 0;
  std::vector<std::string> repetidos;
  std::vector<PartPtr> refeitas = pecas_refeitas(pecas, usadas_pelo_plano(projeto, pecas.size()), anteriores, repetidos);
  std::string aviso = concatenar("A lista de peças do arquivo não indica peça alguma dele (", entradas_citadas(sem_peca),
                                 "): ela foi refeita com ");
  if (anteriores == 0)
    aviso += pecas.size() == 1 ? std::string("a peça gravada no arquivo")
                               : concatenar("as ", std::to_string(pecas.size()), " peças gravadas no arquivo");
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

std::vector<SheetPtr> chapas_do_projeto(const Json* v, const std::vector<SheetPtr>& chapas) {
  if (!v || !v->is_array()) return chapas;
  std::vector<SheetPtr> escolhidas;
  for (const auto& item : *v)
    if (auto i = posicao(&item, chapas.size())) escolhidas.push_back(chapas[*i]);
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

NestingResult resultado_de(const Json& j, const Listas& listas, const NestingConfig& config,
                           std::vector<std::string>& avisos) {
  NestingResult r;
  const Json& layouts = lista(j, "layouts");
  r.layouts.reserve(layouts.size());
  for (std::size_t l = 0; l < layouts.size(); ++l) {
    const Json& item = layouts[l];
    auto chapa = posicao(membro(item, "chapa"), listas.chapas.size());
    if (!chapa) continue;
    Layout layout{.sheet = listas.chapas[*chapa]};
    const Json& posicoes = lista(item, "posicoes");
    layout.placements.reserve(posicoes.size());
    for (std::size_t k = 0; k < posicoes.size(); ++k) {
      const Json& pos = posicoes[k];
      auto peca = posicao(membro(pos, "peca"), listas.pecas.size());
      if (!peca) continue;
      Lugar lugar = lugar_de(pos, k, l);
      Placement p(listas.pecas[*peca], lugar.x_mm, lugar.y_mm, lugar.angulo_graus,
                  inteiro_ou(membro(pos, "instancia"), 0));
      p.abas_mm = std::move(lugar.abas_mm);
      layout.placements.push_back(std::move(p));
    }
    const int numero_lido = inteiro_ou(membro(item, "numero"), 0);
    layout.numero = numero_lido != 0 ? numero_lido : static_cast<int>(r.layouts.size()) + 1;
    layout.gerado_em = data(membro(item, "gerado_em"));
    r.layouts.push_back(std::move(layout));
  }
  for (const auto& item : lista(j, "nao_posicionadas")) {
    auto peca = posicao(membro(item, "peca"), listas.pecas.size());
    if (!peca) continue;
    r.nao_posicionadas.push_back({.part = listas.pecas[*peca],
                                  .quantidade = inteiro_ou(membro(item, "quantidade"), 0),
                                  .motivo = texto_ou(membro(item, "motivo"), "")});
  }
  r.estrategia = texto_ou(membro(j, "estrategia"), "");
  r.tempo_s = numero_ou(membro(j, "tempo_s"), 0.0);
  r.iteracoes = inteiro_ou(membro(j, "iteracoes"), 0);
  const Json* do_plano = membro(j, "config");
  r.config = do_plano && !do_plano->is_null() ? config_de(do_plano, avisos, DA_CONFIGURACAO_DO_PLANO) : config;
  if (const Json* confirmado = membro(j, "confirmado_em"); confirmado && confirmado->is_string()) r.confirmado_em = data(confirmado);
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

Project projeto_de(const fs::path& caminho, const std::string& nome, const LimitesDoArquivo& limites,
                   std::vector<std::string>& avisos) {
  static const Json vazio = Json::object();
  Arquivo arquivo(caminho, nome, limites.descompactado);
  const Json j = manifesto_de(arquivo, nome, limites);
  const Json* lido = membro(j, "projeto");
  const Json& projeto = lido && lido->is_object() ? *lido : vazio;
  Listas listas;
  Leitura leitura{arquivo, nome, limites, avisos};
  const auto& pecas = lista(projeto, "pecas");
  for (std::size_t i = 0; i < pecas.size(); ++i) listas.pecas.push_back(peca_de(pecas[i], i, leitura));
  for (const auto& m : lista(projeto, "materiais")) listas.materiais.push_back(material_de(m));
  const auto& chapas = lista(projeto, "chapas");
  for (std::size_t i = 0; i < chapas.size(); ++i) listas.chapas.push_back(chapa_de(chapas[i], i, listas.materiais));

  Project p;
  p.nome = texto_ou(membro(projeto, "nome"), nome_do_arquivo(caminho.stem()));
  p.parts = pecas_do_projeto(projeto, listas.pecas, avisos);
  p.sheets = chapas_do_projeto(membro(projeto, "chapas_do_projeto"), listas.chapas);
  if (const Json* m = membro(projeto, "maquina"); m && m->is_object()) p.machine = maquina_de(*m);
  p.config = config_de(membro(projeto, "config"), avisos, DA_CONFIGURACAO);
  if (const Json* r = membro(projeto, "resultado"); r && r->is_object()) p.result = resultado_de(*r, listas, p.config, avisos);
  p.observacoes = texto_ou(membro(projeto, "observacoes"), "");
  p.criado_em = data(membro(projeto, "criado_em"));
  p.atualizado_em = data(membro(projeto, "atualizado_em"));
  p.caminho_arquivo = texto_de_caminho(caminho);
  return p;
}

}  // namespace

void conferir_faixas(const Json& projeto) {
  const auto& pecas = lista(projeto, "pecas");
  for (std::size_t i = 0; i < pecas.size(); ++i) profundidade_de(pecas[i], peca_citada(nome_de_peca(pecas[i], i)));
  std::vector<MaterialPtr> materiais;
  for (const auto& m : lista(projeto, "materiais")) materiais.push_back(material_de(m));
  const auto& chapas = lista(projeto, "chapas");
  for (std::size_t i = 0; i < chapas.size(); ++i) chapa_de(chapas[i], i, materiais);
  if (const Json* m = membro(projeto, "maquina"); m && m->is_object()) maquina_de(*m);
  if (const Json* config = membro(projeto, "config"); config && config->is_object()) config_de_objeto(*config);
  const Json* resultado = membro(projeto, "resultado");
  if (!resultado || !resultado->is_object()) return;
  if (const Json* config = membro(*resultado, "config"); config && config->is_object())
    config_de_objeto(*config, nullptr, DA_CONFIGURACAO_DO_PLANO);
  const Json& layouts = lista(*resultado, "layouts");
  for (std::size_t l = 0; l < layouts.size(); ++l) {
    const Json& posicoes = lista(layouts[l], "posicoes");
    for (std::size_t k = 0; k < posicoes.size(); ++k) lugar_de(posicoes[k], k, l);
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
