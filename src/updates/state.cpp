/*
 * Loads, updates and saves the record of update checks, the newest release list seen, the ignored
 * version and the downloaded package. Loading starts from the defaults and overwrites them with
 * what the JSON holds; the marking and registering methods change memory only, so a caller must
 * save afterwards to keep the result. Times are stored as local ISO text and parsed again at each
 * comparison, where unreadable text counts as no mark. Problems with the data folder or the file
 * are turned into defaults, false or an empty optional instead of exceptions.
 */
#include "updates/state.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/erro_do_sistema.h"
#include "core/log.h"
#include "core/texto.h"
#include "persistence/dados.h"
#include "security/escrita_atomica.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;

const Logger& log_atualizacao() { return obter_logger("ravelin.atualizacao"); }

std::string texto(const Json& o, const char* nome) {
  auto it = o.find(nome);
  return (it != o.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

// Absent keys and values that are neither boolean nor text, such as null, count as true. Text is
// true only for the four words below, so "off" and an empty string are false.
bool booleano(const Json& o, const char* nome) {
  auto it = o.find(nome);
  if (it == o.end()) return true;
  if (it->is_boolean()) return it->get<bool>();
  if (!it->is_string()) return true;
  const std::string t = minusculas(aparar(it->get_ref<const std::string&>()));
  return t == "1" || t == "sim" || t == "yes" || t == "true";
}

// An explicit path wins; the default place is worked out only without one.
std::optional<fs::path> alvo(const std::optional<fs::path>& caminho) {
  return caminho ? caminho : caminho_estado_padrao();
}

// The packages folder's place, without creating it.
std::optional<fs::path> lugar_dos_pacotes() {
  try {
    return diretorio_dados() / NOME_PASTA_PACOTES;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<fs::path> caminho_estado_padrao() {
  try {
    return diretorio_dados() / NOME_ARQUIVO_ESTADO;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

Estado Estado::carregar(const std::optional<fs::path>& caminho, RelogioLocal relogio) {
  Estado e;
  // Set before the first early return, so that a state made of defaults still uses the caller's
  // clock.
  e.relogio = std::move(relogio);
  const auto arquivo = alvo(caminho);
  std::error_code ec;
  // A missing file is the normal first run and is not logged, unlike one that exists but cannot be
  // read or parsed.
  if (!arquivo || !fs::is_regular_file(*arquivo, ec)) return e;
  Json doc;
  try {
    std::ifstream f(*arquivo, std::ios::binary);
    if (!f) throw std::runtime_error("leitura");
    std::string bruto((std::istreambuf_iterator<char>(f)), {});
    if (f.bad()) throw std::runtime_error("leitura");
    doc = Json::parse(bruto);
  } catch (const std::exception&) {
    log_atualizacao().info("Estado de atualização ilegível em " + arquivo->string() + "; recomeçando do padrão.");
    return e;
  }
  // Valid JSON of another kind, such as a list, also leaves the defaults.
  if (!doc.is_object()) return e;
  e.ultima_verificacao = texto(doc, "ultima_verificacao");
  e.ultimo_contato = texto(doc, "ultimo_contato");
  e.ultima_publicacao = texto(doc, "ultima_publicacao");
  e.versao_ignorada = texto(doc, "versao_ignorada");
  e.pacote_pendente = texto(doc, "pacote_pendente");
  e.versao_pendente = texto(doc, "versao_pendente");
  // Same trimming and lower case as registrar_pacote, so a hand-edited digest compares equal to a
  // computed one.
  e.sha256_pendente = minusculas(aparar(texto(doc, "sha256_pendente")));
  const std::string canal = minusculas(aparar(texto(doc, "canal")));
  e.canal = canal_conhecido(canal) ? canal : std::string(CANAL_PADRAO);
  e.verificar_automaticamente = booleano(doc, "verificar_automaticamente");
  e.baixar_automaticamente = booleano(doc, "baixar_automaticamente");
  return e;
}

std::string Estado::serializar() const {
  const Json doc = {{"ultima_verificacao", ultima_verificacao},
                    {"ultimo_contato", ultimo_contato},
                    {"ultima_publicacao", ultima_publicacao},
                    {"versao_ignorada", versao_ignorada},
                    {"pacote_pendente", pacote_pendente},
                    {"versao_pendente", versao_pendente},
                    {"sha256_pendente", sha256_pendente},
                    {"canal", canal},
                    {"verificar_automaticamente", verificar_automaticamente},
                    {"baixar_automaticamente", baixar_automaticamente}};
  // A path that is not UTF-8 is written with replacement characters rather than not at all.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace);
}

bool Estado::salvar(const std::optional<fs::path>& caminho) const {
  const auto arquivo = alvo(caminho);
  if (!arquivo) return false;
  try {
    // The system_error handler must stay ahead of the general one, which would otherwise catch it
    // and lose the error code.
    escrever_atomico(*arquivo, serializar(), {.restrito = true});
  } catch (const std::system_error& e) {
    log_atualizacao().info("Não foi possível gravar o estado de atualização: " + texto_do_erro(e.code()));
    return false;
  } catch (const std::exception& e) {
    log_atualizacao().info(std::string("Não foi possível gravar o estado de atualização: ") + e.what());
    return false;
  }
  return true;
}

bool Estado::deve_verificar(double intervalo_h) const {
  if (!verificar_automaticamente) return false;
  const auto ultima = ler_data_iso(ultima_verificacao);
  if (!ultima) return true;
  // A mark later than the clock, as after the clock is set back, counts as zero time passed. With
  // 6 hours, a check at 06:00:00 makes the next one due at 12:00:00; an interval of zero or less
  // is due at once.
  const auto passado = std::max(relogio() - *ultima, DataHora::duration::zero());
  const std::chrono::duration<double, std::ratio<3600>> intervalo(std::max(intervalo_h, 0.0));
  return passado >= intervalo;
}

// Without a readable mark nothing is a step back, and an equal time is accepted, so the same list
// can be read again.
bool Estado::manifesto_regrediu(DataHora publicado_em) const {
  const auto marca = ler_data_iso(ultima_publicacao);
  return marca && std::chrono::floor<std::chrono::seconds>(publicado_em) < *marca;
}

bool Estado::ignora(std::string_view versao) const {
  // Compares trimmed text, not version keys: "1.2" and "1.2.0" differ. The empty test keeps an
  // empty version from matching an empty ignored one.
  return !versao.empty() && aparar(versao) == aparar(versao_ignorada);
}

std::optional<fs::path> Estado::caminho_pendente() const {
  if (pacote_pendente.empty()) return std::nullopt;
  const fs::path p(pacote_pendente);
  const auto pasta = lugar_dos_pacotes();
  std::error_code ec;
  if (!pasta || !p.is_absolute() || !p.has_filename() || p.filename() == "." || p.filename() == "..") return std::nullopt;
  // symlink_status looks at the link itself, where status would follow it and report the target as
  // a regular file.
  if (!fs::is_regular_file(fs::symlink_status(p, ec))) return std::nullopt;
  // Both folders are resolved before comparing, so links or ".." in the parent path do not matter,
  // but a file in a subfolder is refused.
  const fs::path onde = fs::weakly_canonical(p.parent_path(), ec);
  if (ec) return std::nullopt;
  const fs::path esperado = fs::weakly_canonical(*pasta, ec);
  if (ec || onde != esperado) return std::nullopt;
  return p;
}

void Estado::marcar_verificacao(bool contato) {
  ultima_verificacao = texto_iso(relogio());
  // Copies the text instead of asking the clock again, so both marks are identical after a
  // successful contact.
  if (contato) ultimo_contato = ultima_verificacao;
}

void Estado::registrar_publicacao(DataHora publicado_em) {
  const auto marca = ler_data_iso(ultima_publicacao);
  const auto novo = std::chrono::floor<std::chrono::seconds>(publicado_em);
  // The mark only moves forward; an older list leaves it alone, and an unreadable mark is
  // replaced.
  if (!marca || novo > *marca) ultima_publicacao = texto_iso(novo);
}

void Estado::registrar_pacote(std::string_view versao, const fs::path& caminho, std::string_view sha256) {
  versao_pendente = std::string(versao);
  pacote_pendente = caminho.string();
  sha256_pendente = minusculas(aparar(sha256));
  // Registering a package for the ignored version ends the ignoring.
  if (aparar(versao_ignorada) == aparar(versao)) versao_ignorada.clear();
}

// Forgets the package but leaves its file on disk.
void Estado::limpar_pacote() {
  pacote_pendente.clear();
  versao_pendente.clear();
  sha256_pendente.clear();
}

std::optional<fs::path> Estado::pasta_pacotes() {
  try {
    fs::path pasta = diretorio_dados() / NOME_PASTA_PACOTES;
    // An existing folder is not an error here, so this can be called before each download.
    fs::create_directories(pasta);
    return pasta;
  } catch (const std::exception& e) {
    log_atualizacao().info(std::string("Sem pasta para gravar atualizações: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace ravelin
