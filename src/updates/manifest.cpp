/*
 * Reads, filters and writes the signed release list. ler_manifesto parses the outer JSON and
 * passes it to ler_manifesto_objeto, which verifies the signature over the decoded payload before
 * parsing that payload as a second JSON document. Entries then go through ler_lancamento, which
 * normalises the fields and has problema_do_lancamento judge them; a refused entry is dropped
 * while the others stay. gerar_manifesto applies the same rules and signs the same form of
 * message, so the two sides must change together. On the result, melhor_para chooses among the
 * releases do_canal lets through.
 */
#include "updates/manifest.h"
#include "updates/manifest_json.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "core/exceptions.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/pacote.h"
#include "core/texto.h"
#include "updates/tempo.h"
#include "updates/versioning.h"

namespace ravelin {

namespace {

using Json = nlohmann::ordered_json;

const Logger& log_atualizacao() { return obter_logger("ravelin.atualizacao"); }

bool comeca_com_https(std::string_view url) {
  return url.size() >= 8 && minusculas(url.substr(0, 8)) == "https://";
}

// A whole number the way a lenient reader takes one: a fraction cut towards zero, a text of
// digits read as its number, a truth value as 0 or 1; beyond 64 bits it saturates.
std::optional<std::int64_t> inteiro(const Json& v) {
  constexpr auto MAXIMO = std::numeric_limits<std::int64_t>::max();
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  // The parser stores non-negative whole numbers as unsigned, so one above the signed maximum has
  // to be capped before the cast.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(MAXIMO) ? MAXIMO : static_cast<std::int64_t>(u);
  }
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    // 9.2e18 lies just under 2^63 (about 9.223e18), so a value that passes this test fits the cast
    // below, which would otherwise be undefined.
    if (std::fabs(d) >= 9.2e18) return d > 0 ? MAXIMO : std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(d));
  }
  if (!v.is_string()) return std::nullopt;
  std::string_view t = aparar(v.get_ref<const std::string&>());
  bool negativo = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negativo = t[0] == '-';
    t.remove_prefix(1);
  }
  if (t.empty()) return std::nullopt;
  std::int64_t n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    // The test comes before the multiplication, so the product cannot overflow. Once n holds the
    // maximum, further digits leave it there. "12" goes from 0 to 1 to 12.
    n = n > (MAXIMO - (c - '0')) / 10 ? MAXIMO : n * 10 + (c - '0');
  }
  // n never exceeds the maximum, so its negative is always representable; a huge negative text
  // stops one above the type's minimum.
  return negativo ? -n : n;
}

// An explicit null counts as absent. The pointer leads into the document and is valid only while
// that document lives unchanged.
const Json* membro(const Json& o, const char* nome) {
  auto it = o.find(nome);
  return (it == o.end() || it->is_null()) ? nullptr : &*it;
}

// A value that is not text is taken as its JSON form, so the number 2 reads as "2" and is left to
// the later rules to judge.
std::optional<std::string> texto(const Json& o, const char* nome) {
  const Json* v = membro(o, nome);
  if (!v) return std::nullopt;
  return v->is_string() ? v->get<std::string>() : v->dump();
}

// Absent is false; a number counts when it is not zero, and a text, list or object when it is not
// empty.
bool verdade(const Json* v) {
  if (!v) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0.0;
  if (v->is_string()) return !v->get_ref<const std::string&>().empty();
  return !v->empty();  // a list or an object
}

std::optional<Lancamento> ler_lancamento(const Json& e) {
  if (!e.is_object()) return std::nullopt;
  auto versao = texto(e, "versao_produto");
  auto url = texto(e, "url");
  auto sha = texto(e, "sha256");
  const Json* tamanho_j = membro(e, "tamanho");
  std::optional<std::int64_t> tamanho = tamanho_j ? inteiro(*tamanho_j) : std::nullopt;
  // An unreadable size counts as missing here, while a readable one of zero or less is refused
  // later by problema_do_lancamento. The fields after this point are optional and fall back to
  // defaults.
  if (!versao || !url || !sha || !tamanho) {
    log_atualizacao().warning("Lançamento ignorado no manifesto: campos obrigatórios ausentes.");
    return std::nullopt;
  }
  Lancamento l;
  l.versao = std::string(aparar(*versao));
  l.url = std::string(aparar(*url));
  // Lower-cased because problema_do_lancamento accepts only the digits a to f in lower case.
  l.sha256 = minusculas(aparar(*sha));
  l.tamanho = *tamanho;
  l.canal = minusculas(aparar(texto(e, "canal").value_or("")));
  if (l.canal.empty()) l.canal = std::string(CANAL_PADRAO);
  l.notas = texto(e, "notas").value_or("");
  l.publicado_em = texto(e, "publicado_em").value_or("");
  l.obrigatoria = verdade(membro(e, "obrigatoria"));
  l.versao_minima = std::string(aparar(texto(e, "versao_minima").value_or("")));
  if (std::string problema = problema_do_lancamento(l); !problema.empty()) {
    log_atualizacao().warning("Lançamento " + (l.versao.empty() ? std::string("?") : l.versao) +
                              " ignorado no manifesto: " + problema);
    return std::nullopt;
  }
  return l;
}

int valor_hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A "%" not followed by two hexadecimal digits is kept as it stands: "a%20b" gives "a b", and
// "100%" stays "100%".
std::string decodificar_percentuais(std::string_view t) {
  std::string s;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '%' && i + 2 < t.size() && valor_hex(t[i + 1]) >= 0 && valor_hex(t[i + 2]) >= 0) {
      s += static_cast<char>(valor_hex(t[i + 1]) * 16 + valor_hex(t[i + 2]));
      i += 2;
    } else {
      s += t[i];
    }
  }
  return s;
}

// Every character other than ASCII letters, digits, ".", "_" and "-" becomes "_".
std::string nome_seguro(std::string_view utf8) {
  std::string s;
  // Going by code point turns "é" into one "_", not one for each of its two bytes.
  for (char32_t c : para_u32(utf8)) {
    const bool livre = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
                       c == U'.' || c == U'_' || c == U'-';
    s += livre ? static_cast<char>(c) : '_';
  }
  return s;
}

// The last segment of an address's path, without query and fragment; a trailing "/" does
// not count.
std::string_view ultimo_segmento(std::string_view url) {
  std::size_t inicio = 0;
  if (auto esquema = url.find("://"); esquema != std::string_view::npos) {
    inicio = url.find('/', esquema + 3);
    if (inicio == std::string_view::npos) return {};
  }
  std::string_view caminho = url.substr(inicio);
  caminho = caminho.substr(0, caminho.find_first_of("?#"));
  while (!caminho.empty() && caminho.back() == '/') caminho.remove_suffix(1);
  auto barra = caminho.rfind('/');
  return barra == std::string_view::npos ? caminho : caminho.substr(barra + 1);
}

bool termina_em_exe(std::string_view nome) { return nome.size() >= 4 && minusculas(nome.substr(nome.size() - 4)) == ".exe"; }

}  // namespace

bool canal_conhecido(std::string_view canal) { return std::find(CANAIS.begin(), CANAIS.end(), canal) != CANAIS.end(); }

// The segment is cut out before decoding, so an encoded slash does not split it, and cleaned after
// decoding, so that slash cannot survive. "..%2F..%2Fx.exe" decodes to "../../x.exe", becomes
// ".._.._x.exe" and, without its leading dots, "_.._x.exe".
std::string Lancamento::nome_arquivo() const {
  std::string nome = nome_seguro(decodificar_percentuais(ultimo_segmento(url)));
  // For a name made only of dots the search returns npos and the whole name is erased, which leads
  // to the name built from the version. So does ".exe", left here as "exe".
  nome.erase(0, nome.find_first_not_of('.'));
  if (termina_em_exe(nome)) {
    // Keeps the first 116 characters and the ".exe" ending, 120 in all. The name is plain ASCII by
    // now, so the cut cannot split a character.
    if (nome.size() > 120) nome = nome.substr(0, 116) + nome.substr(nome.size() - 4);
    return nome;
  }
  return "Ravelin-" + nome_seguro(versao) + "-instalador.exe";
}

std::string Lancamento::descricao() const {
  return versao + (obrigatoria ? " (obrigatória)" : "") + " — " + texto_fixo(tamanho_mb(), 1) + " MB";
}

// Expects fields already trimmed and lower-cased, as ler_lancamento leaves them; gerar_manifesto
// passes its releases as given, so an upper-case digest is refused there.
std::string problema_do_lancamento(const Lancamento& l) {
  if (!valida(l.versao)) return "número de versão não reconhecido";
  if (!comeca_com_https(l.url)) return "URL não é HTTPS";
  if (l.sha256.size() != 64 || !std::all_of(l.sha256.begin(), l.sha256.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
      }))
    return "sha256 não é um resumo de 64 dígitos hexadecimais";
  if (l.tamanho <= 0) return "tamanho declarado inválido";
  // The limit is 1024 times 1048576 bytes, and a size exactly equal to it passes.
  if (l.tamanho > LIMITE_TAMANHO) return "tamanho declarado acima do limite (1024 MB)";
  if (!l.versao_minima.empty() && !valida(l.versao_minima)) return "versão mínima não reconhecida";
  if (!canal_conhecido(l.canal)) return "canal desconhecido (" + l.canal + ")";
  return "";
}

// Releases of the default channel reach every channel: "beta" gets both kinds, while an empty or
// unknown name gets only the default ones. The list's order is kept.
std::vector<Lancamento> Manifesto::do_canal(std::string_view canal) const {
  std::vector<Lancamento> r;
  for (const auto& l : lancamentos)
    if (l.canal == CANAL_PADRAO || (!canal.empty() && l.canal == canal)) r.push_back(l);
  return r;
}

std::optional<Lancamento> Manifesto::melhor_para(std::string_view instalada, std::string_view canal) const {
  std::optional<Lancamento> melhor;
  std::optional<ChaveDeVersao> chave_melhor;
  for (auto& l : do_canal(canal)) {
    // A release is offered only when it is newer than the installed version and that version
    // reaches the minimum the release asks for; otherwise an older release may still be chosen.
    if (!mais_nova(l.versao, instalada) || !pelo_menos(instalada, l.versao_minima)) continue;
    auto k = chave(l.versao);
    // The strict comparison keeps the first of two equal versions. Moving from l is harmless,
    // since do_canal returned copies.
    if (!melhor || *k > *chave_melhor) {
      chave_melhor = k;
      melhor = std::move(l);
    }
  }
  return melhor;
}

std::optional<Manifesto> ler_manifesto(std::string_view dados, std::optional<Bytes> publica) {
  Json documento;
  try {
    documento = Json::parse(dados);
  } catch (const Json::exception&) {
    log_atualizacao().warning("Manifesto de atualização ilegível (JSON inválido).");
    return std::nullopt;
  }
  return ler_manifesto_objeto(documento, std::move(publica));
}

std::optional<Manifesto> ler_manifesto_objeto(const Json& documento, std::optional<Bytes> publica) {
  const Logger& log = log_atualizacao();
  if (!documento.is_object()) {
    log.warning("Manifesto de atualização com formato inesperado.");
    return std::nullopt;
  }
  // An empty key, given or built in, ends the reading, because no signature could be checked with
  // it.
  const Bytes chave_do_fornecedor = publica ? std::move(*publica) : chave_publica();
  if (chave_do_fornecedor.empty()) {
    log.info("Build sem chave pública do fornecedor — atualização indisponível.");
    return std::nullopt;
  }
  Bytes payload, assinatura;
  try {
    const Json* p = membro(documento, "payload");
    const Json* a = membro(documento, "assinatura");
    // Thrown only to reach the handler below, so that a missing field and one that is not text end
    // with the same warning.
    if (!p || !a || !p->is_string() || !a->is_string()) throw ValidationError("");
    payload = de_texto(p->get_ref<const std::string&>());
    assinatura = de_texto(a->get_ref<const std::string&>());
  } catch (const ValidationError&) {
    log.warning("Manifesto de atualização sem payload ou assinatura.");
    return std::nullopt;
  }
  // The label is not part of the payload; it is put in front here just as gerar_manifesto does
  // when signing, and a change on one side alone makes every signature fail.
  Bytes mensagem(ROTULO_ATUALIZACAO.begin(), ROTULO_ATUALIZACAO.end());
  mensagem.insert(mensagem.end(), payload.begin(), payload.end());
  // Nothing inside the payload is parsed or used until this check passes.
  if (!verificar(chave_do_fornecedor, assinatura, mensagem)) {
    log.warning(
        "Manifesto de atualização descartado: não foi assinado pelo fornecedor. Nenhuma atualização será baixada.");
    return std::nullopt;
  }

  Json corpo;
  try {
    const std::string_view texto_payload(reinterpret_cast<const char*>(payload.data()), payload.size());
    if (!utf8_valido(texto_payload)) throw std::invalid_argument("utf-8");
    corpo = Json::parse(texto_payload);
  } catch (const std::exception&) {
    log.warning("Payload do manifesto de atualização ilegível.");
    return std::nullopt;
  }
  if (!corpo.is_object()) return std::nullopt;

  const Json* versao_j = membro(corpo, "versao");
  // A missing format number counts as 0 and is accepted, but one that is present and unreadable
  // refuses the list. With the supported format at 1, a 2 is refused below.
  const std::optional<std::int64_t> formato = versao_j ? inteiro(*versao_j) : std::optional<std::int64_t>(0);
  if (!formato) {
    log.warning("Manifesto de atualização com número de formato ilegível.");
    return std::nullopt;
  }
  if (*formato > VERSAO_MANIFESTO) {
    log.info("Manifesto de atualização em formato " + std::to_string(*formato) +
             ", mais novo que o suportado (1). Atualize o produto manualmente.");
    return std::nullopt;
  }
  const Json* data_j = membro(corpo, "publicado_em");
  std::optional<DataHora> publicado =
      data_j && data_j->is_string() ? ler_data_iso(data_j->get_ref<const std::string&>()) : std::nullopt;
  if (!publicado) {
    log.warning("Manifesto de atualização sem data de publicação válida.");
    return std::nullopt;
  }

  // An absent or malformed release list still gives a result, only with no releases in it, so the
  // caller can tell a verified list without offers from one that was refused.
  Manifesto m{*publicado, {}};
  if (const Json* lista = membro(corpo, "lancamentos"); lista && lista->is_array())
    for (const Json& e : *lista)
      if (auto l = ler_lancamento(e)) m.lancamentos.push_back(std::move(*l));
  if (m.lancamentos.empty()) log.info("Manifesto de atualização sem lançamento utilizável.");
  // Dereferencing the keys relies on problema_do_lancamento having refused unrecognised versions.
  // The stable sort keeps equal versions in the published order, and melhor_para then takes the
  // first of them.
  std::stable_sort(m.lancamentos.begin(), m.lancamentos.end(),
                   [](const Lancamento& a, const Lancamento& b) { return *chave(a.versao) > *chave(b.versao); });
  return m;
}

// Throws on the first bad release instead of dropping it, so a list is signed whole or not at all.
// The date is written as given and must be one ler_data_iso can read, or readers refuse the list.
std::string gerar_manifesto(const std::vector<Lancamento>& lancamentos, std::span<const std::uint8_t> semente,
                            std::string_view publicado_em) {
  if (lancamentos.empty()) throw ValidationError("O manifesto precisa de ao menos um lançamento.");
  // Canonical payload: keys sorted, no blanks, everything outside ASCII escaped.
  nlohmann::json lista = nlohmann::json::array();
  for (const auto& l : lancamentos) {
    if (std::string problema = problema_do_lancamento(l); !problema.empty())
      throw ValidationError("Lançamento " + l.versao + " inválido: " + problema);
    lista.push_back({{"versao_produto", l.versao},
                     {"canal", l.canal},
                     {"url", l.url},
                     {"sha256", l.sha256},
                     {"tamanho", l.tamanho},
                     {"notas", l.notas},
                     {"publicado_em", l.publicado_em},
                     {"obrigatoria", l.obrigatoria},
                     {"versao_minima", l.versao_minima}});
  }
  // nlohmann::json sorts its keys, unlike the Json alias, which keeps insertion order; that
  // sorting is what makes the payload canonical.
  const nlohmann::json corpo = {{"versao", VERSAO_MANIFESTO},
                                {"produto", std::string(app_name)},
                                {"publicado_em", std::string(publicado_em)},
                                {"lancamentos", lista}};
  const std::string payload = corpo.dump(-1, ' ', true);
  // The signature covers the label and the exact payload bytes, so the payload must not be
  // serialised again after this.
  std::string mensagem = std::string(ROTULO_ATUALIZACAO) + payload;
  Json envelope = {{"payload", para_texto(bytes_de(payload))},
                   {"assinatura", para_texto(assinar(semente, bytes_de(mensagem)))}};
  // The envelope's indentation lies outside the signed bytes and can change without affecting the
  // signature.
  return envelope.dump(2, ' ', true) + "\n";
}

}  // namespace ravelin
