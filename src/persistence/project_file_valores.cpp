/*
 * Reads single values out of the project's JSON leniently: a value of the wrong kind is usually
 * replaced by a default or converted, and the deviation is noted instead of stopping the read. The
 * getters of Objeto find the member, convert it and report to a shared Desvios, which groups equal
 * deviations and turns them into warnings at the end. Exceptions are kept for what has no sensible
 * reading, such as an integer out of range or a member that should be a list and is not.
 */
#include "persistence/project_file_valores.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/concatenar.h"
#include "core/faixas.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "persistence/padroes.h"

namespace ravelin::arquivo_projeto {

namespace {

constexpr std::size_t CASOS_CITADOS = 5;

// quantos counts every case while casos holds only the first few, so the ellipsis appears when
// some were left out: 7 cases show five and ", …".
std::string juntar_casos(const std::vector<std::string>& casos, std::size_t quantos) {
  std::string texto = juntar(casos, ", ");
  if (quantos > casos.size()) texto += ", …";
  return texto;
}

// A whole value as an integer, so that 2^40 reads as itself; any other in the plain form.
std::string numero_em_texto(double v) {
  // The bound keeps the cast within 64 bits and below 2^53, under which a double holds every whole
  // number exactly. Infinity and NaN fail the test and take the plain form.
  if (v == std::trunc(v) && std::abs(v) < 9.0e15) return texto_plano(static_cast<std::int64_t>(v));
  return texto_plano(v);
}

}  // namespace

const Formas NUMERO{"um número", "números"};
const Formas INTEIRO{"um número inteiro", "números inteiros"};
const Formas TEXTO{"um texto", "textos"};
const Formas DATA{"uma data", "datas"};
const Formas LOGICO{"true nem false", "true nem false"};
const Formas LISTA{"uma lista", "listas"};
const Formas OBJETO{"um objeto", "objetos"};

Formas lido_como(std::string_view como) { return {concatenar("lido como ", como), concatenar("lidos como ", como)}; }

// Two deviations share a group when the singular forms of subject and outcome are equal, so the
// same member with another default makes a group of its own. Groups keep the order of first
// appearance, and the suffix function is the one given by the first call.
void Desvios::anotar(const Formas& sujeito, const Formas& desfecho, std::string caso, std::size_t soma,
                     std::function<std::string(std::size_t, std::size_t)> sufixo) {
  auto it = std::find_if(grupos_.begin(), grupos_.end(), [&](const Grupo& g) {
    return g.sujeito.um == sujeito.um && g.desfecho.um == desfecho.um;
  });
  if (it == grupos_.end()) it = grupos_.insert(grupos_.end(), Grupo{sujeito, desfecho, std::move(sufixo), {}, 0, 0});
  // Cases beyond the first five are dropped, but the count and the sum below still include them.
  if (it->casos.size() < CASOS_CITADOS) it->casos.push_back(std::move(caso));
  ++it->quantos;
  it->soma += soma;
}

// The singular already carries its "1", while the plural has no number because avisos() puts the
// count before it.
void Desvios::valor(std::string_view membro, const Formas& esperado, const Formas& desfecho, std::string caso) {
  anotar({concatenar("1 valor de '", membro, "' não é ", esperado.um),
          concatenar("valores de '", membro, "' não são ", esperado.varios)},
         desfecho, std::move(caso));
}

std::vector<std::string> Desvios::avisos() const {
  std::vector<std::string> avisos;
  for (const Grupo& g : grupos_) {
    const bool um = g.quantos == 1;
    avisos.push_back(concatenar(um ? g.sujeito.um : concatenar(std::to_string(g.quantos), " ", g.sujeito.varios),
                                " (", juntar_casos(g.casos, g.quantos), "): ", um ? g.desfecho.um : g.desfecho.varios,
                                g.sufixo ? g.sufixo(g.quantos, g.soma) : std::string(), "."));
  }
  return avisos;
}

// Accepts a decimal comma in text, so "12,5" is read as 12.5. Booleans, null, lists and objects
// give no number.
std::optional<double> numero_de(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  std::string t = v.get<std::string>();
  for (char& c : t)
    if (c == ',') c = '.';
  return ler_numero(t);
}

// Null, false, 0, empty text and an empty list or object all count as absent, as does a missing
// member.
bool ausente(const Json* v) {
  if (!v || v->is_null()) return true;
  if (v->is_boolean()) return !v->get<bool>();
  if (v->is_number()) return v->get<double>() == 0.0;
  if (v->is_string()) return v->get_ref<const std::string&>().empty();
  return v->empty();  // a list or an object
}

std::optional<std::size_t> posicao(const Json* v, std::size_t tamanho) {
  if (!v || !v->is_number_integer()) return std::nullopt;
  // Unsigned values are read as such, because one above the signed 64-bit maximum would turn
  // negative if read the other way. A fraction, or 1.0 written as a float, is not accepted as a
  // position.
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    return u < tamanho ? std::optional<std::size_t>(u) : std::nullopt;
  }
  auto i = v->get<std::int64_t>();
  return i >= 0 && static_cast<std::uint64_t>(i) < tamanho ? std::optional<std::size_t>(i) : std::nullopt;
}

// A missing or null member yields a shared empty list, so callers can loop without a test. The
// reference otherwise points into objeto, which must outlive its use.
const Json& lista(const Json& objeto, const char* nome) {
  static const Json vazia = Json::array();
  if (!objeto.is_object()) return vazia;
  auto it = objeto.find(nome);
  if (it == objeto.end() || it->is_null()) return vazia;
  if (!it->is_array()) throw Corrompido("'" + std::string(nome) + "' não é uma lista");
  return *it;
}

const Json* Objeto::membro(const char* nome) const {
  if (!j_.is_object()) return nullptr;
  auto it = j_.find(nome);
  return it == j_.end() ? nullptr : &*it;
}

std::string Objeto::caso(const Json& valor) const { return concatenar(citar(valor.dump()), " ", lugar_.em()); }

void Objeto::desvio(const char* nome, const Json& v, const Formas& esperado, const Formas& desfecho) const {
  desvios_.valor(nome, esperado, desfecho, caso(v));
}

double Objeto::numero(const char* nome, double padrao) const {
  const Json* v = membro(nome);
  if (!v) return padrao;
  const auto n = numero_de(*v);
  if (!n) {
    desvio(nome, *v, NUMERO, lido_como(texto_plano(padrao)));
    return padrao;
  }
  // Zero also gives the default, without a deviation: with a default of 5, both 0 and "0" are read
  // as 5.
  return *n != 0.0 ? *n : padrao;
}

// Unlike numero(), this keeps a zero as a value, and null means not informed without being noted.
std::optional<double> Objeto::opcional(const char* nome) const {
  const Json* v = membro(nome);
  if (!v || v->is_null()) return std::nullopt;
  auto n = v->is_boolean() ? std::nullopt : numero_de(*v);
  if (!n) desvio(nome, *v, NUMERO, lido_como("não informado"));
  return n;
}

int Objeto::inteiro(const char* nome, int padrao, std::string_view como) const {
  const Json* v = membro(nome);
  if (!v) return padrao;
  const auto n = numero_de(*v);
  if (!n) {
    desvio(nome, *v, INTEIRO, lido_como(como.empty() ? texto_plano(padrao) : std::string(como)));
    return padrao;
  }
  if (*n == 0.0) return padrao;
  constexpr double MENOR = std::numeric_limits<int>::min(), MAIOR = std::numeric_limits<int>::max();
  // Must come before the cast, as converting an out-of-range double to int is undefined. The
  // negated form also catches NaN, which fails both comparisons.
  if (!(*n >= MENOR && *n <= MAIOR))
    throw ForaDaFaixa(concatenar(nome, " ", lugar_.de(), " vale ", numero_em_texto(*n), ", fora da faixa de ",
                                 texto_plano(static_cast<std::int64_t>(MENOR)), " a ",
                                 texto_plano(static_cast<std::int64_t>(MAIOR))));
  const double inteiro = std::trunc(*n);
  // A fraction is cut toward zero and noted: 2.7 gives 2. Since the zero test came earlier, 0.4
  // gives 0 and not the default.
  if (inteiro != *n) desvio(nome, *v, INTEIRO, {"lido pela parte inteira", "lidos pela parte inteira"});
  return static_cast<int>(inteiro);
}

// Here zero is a real quantity, so it is caught before inteiro() would replace it with the
// default. Everything else follows the rules of inteiro().
int Objeto::estoque(const char* nome, int padrao) const {
  const Json* v = membro(nome);
  if (v) {
    const auto n = numero_de(*v);
    if (n && *n == 0.0) return 0;
  }
  return inteiro(nome, padrao);
}

std::string Objeto::texto(const char* nome, const std::string& padrao, std::string_view como) const {
  const Json* v = membro(nome);
  if (!v) return padrao;
  if (v->is_string()) return v->get_ref<const std::string&>().empty() ? padrao : v->get<std::string>();
  // A number or other non-empty value is taken as its JSON text without a deviation, so 12 becomes
  // "12". Only null, false, 0 and empty lists or objects reach the note below.
  if (!ausente(v)) return v->dump();
  const std::string citado = padrao.empty() ? std::string("vazio") : concatenar("'", citar(padrao), "'");
  desvio(nome, *v, TEXTO, lido_como(como.empty() ? citado : std::string(como)));
  return padrao;
}

bool Objeto::logico(const char* nome, bool padrao) const {
  const Json* v = membro(nome);
  if (!v) return padrao;
  if (v->is_boolean()) return v->get<bool>();
  // Other kinds go by whether they are empty: 1 is read as true, 0 and null as false, each with a
  // deviation.
  const bool lido = !ausente(v);
  desvio(nome, *v, LOGICO, lido_como(lido ? "true" : "false"));
  return lido;
}

DataHora Objeto::data(const char* nome) const {
  const Json* v = membro(nome);
  if (!v) return agora_local();
  // Text that is no valid date leaves the empty catch and joins the other wrong kinds at the
  // deviation below. A missing member gets the current time with no note.
  if (v->is_string()) try {
      return esquema::data_hora_de_texto(v->get_ref<const std::string&>());
    } catch (const std::invalid_argument&) {
    }
  desvio(nome, *v, DATA, lido_como("a data de agora"));
  return agora_local();
}

}  // namespace ravelin::arquivo_projeto
