/*
 * Turns an ASCII DXF into (code, value) pairs read through one sliding buffer, and checks the
 * section structure before values are interpreted. Each pair takes two lines: proximo asks
 * ler_linha for both, and ler_linha calls encher when no line feed is left between inicio_ and
 * fim_. The sum byte_do_buffer_ + inicio_ is the file offset of the next unread byte; posicao
 * saves it and ir_para restores it, so a caller can return to a section after mapear_secoes has
 * read through to EOF.
 */
#include "importers/dxf_tags.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/numeros.h"
#include "core/texto.h"
#include "importers/decodificacao.h"

namespace ravelin {

namespace {

constexpr std::size_t TAMANHO_DO_BUFFER = 1 << 20;
constexpr std::string_view SENTINELA_BINARIA = "AutoCAD Binary DXF";
constexpr std::string_view MARCA_UTF8 = "\xEF\xBB\xBF";

std::string_view sem_brancos(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

std::string na_linha(std::size_t linha) { return " na linha " + std::to_string(linha); }

// Leading blanks are normal here, so "  10" gives 10. At most four digits are accepted after the
// sign, which keeps v far from overflow; the range check then admits -5 to 1071. A lone "-" or an
// empty line gives nullopt.
std::optional<int> codigo_de_grupo(std::string_view t) {
  t = sem_brancos(t);
  bool negativo = !t.empty() && t.front() == '-';
  if (negativo) t.remove_prefix(1);
  if (t.empty() || t.size() > 4) return std::nullopt;
  int v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (negativo) v = -v;
  if (v < -5 || v > 1071) return std::nullopt;
  return v;
}

std::string erro_do_sistema() { return std::error_code(errno, std::generic_category()).message(); }

}  // namespace

LeitorDeTags::LeitorDeTags(const std::filesystem::path& caminho) : buffer_(TAMANHO_DO_BUFFER) {
  // Cleared so that an old errno is not reported as the reason; if the failed open leaves it at 0,
  // the generic text is used.
  errno = 0;
  arquivo_.open(caminho, std::ios::binary);
  if (!arquivo_) throw ErroDeArquivoDXF(errno ? erro_do_sistema() : "o arquivo não pôde ser aberto");
  encher();
  // Some editors start a text file with the UTF-8 byte-order mark: the same file without it.
  if (std::string_view(buffer_.data() + inicio_, fim_ - inicio_).starts_with(MARCA_UTF8)) inicio_ += MARCA_UTF8.size();
  if (std::string_view(buffer_.data() + inicio_, fim_ - inicio_).substr(0, SENTINELA_BINARIA.size()) ==
      SENTINELA_BINARIA)
    throw ErroDeEstruturaDXF("DXF binário não é lido; salve o desenho como DXF ASCII (texto)");
}

// Moves the unread bytes to the front, then appends what the file gives. Views handed out earlier
// no longer hold their text after this. False means that no byte was added.
bool LeitorDeTags::encher() {
  if (fim_do_arquivo_) return false;
  if (inicio_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + inicio_, fim_ - inicio_);
    // Grows by exactly what inicio_ loses, so file offsets computed from the two stay the same
    // across the move.
    byte_do_buffer_ += inicio_;
    fim_ -= inicio_;
    inicio_ = 0;
  }
  // A line longer than the buffer grows it, up to what the file holds.
  if (fim_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  errno = 0;
  arquivo_.read(buffer_.data() + fim_, static_cast<std::streamsize>(buffer_.size() - fim_));
  const auto lidos = static_cast<std::size_t>(arquivo_.gcount());
  if (arquivo_.bad()) throw ErroDeArquivoDXF(errno ? erro_do_sistema() : "a leitura do arquivo falhou");
  if (nulo_ == SEM_NULO)
    if (const void* z = std::memchr(buffer_.data() + fim_, '\0', lidos))
      nulo_ = byte_do_buffer_ + static_cast<std::uint64_t>(static_cast<const char*>(z) - buffer_.data());
  fim_ += lidos;
  // A read that ends short sets the stream's fail state; the bytes it did deliver still count, and
  // the next call returns false at once.
  if (!arquivo_) fim_do_arquivo_ = true;
  return lidos > 0;
}

// A last line without a line feed is still returned; false comes only when no byte is left. A
// trailing carriage return is dropped, so CRLF files read the same.
bool LeitorDeTags::ler_linha(std::string_view& linha) {
  std::size_t procurado = inicio_;
  for (;;) {
    const char* inicio = buffer_.data() + procurado;
    const void* lf = std::memchr(inicio, '\n', fim_ - procurado);
    if (lf) {
      const std::size_t fim = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.data());
      linha = std::string_view(buffer_.data() + inicio_, fim - inicio_);
      inicio_ = fim + 1;
      break;
    }
    // Kept as a length, not a position, because encher may shift the buffer: with inicio_ 900 and
    // fim_ 1000, the 100 bytes already searched lie at 0 to 99 afterwards and the search resumes
    // at 100.
    const std::size_t ja_visto = fim_ - inicio_;
    if (!encher()) {
      if (inicio_ == fim_) return false;
      linha = std::string_view(buffer_.data() + inicio_, fim_ - inicio_);
      inicio_ = fim_;
      break;
    }
    procurado = inicio_ + ja_visto;
  }
  ++linha_;
  if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
  if (nulo_ < byte_do_buffer_ + static_cast<std::uint64_t>(linha.data() + linha.size() - buffer_.data()))
    throw ErroDeEstruturaDXF("byte nulo" + na_linha(linha_) + ": não é um arquivo de texto");
  return true;
}

bool LeitorDeTags::proximo(TagDXF& tag) {
  if (devolvido_) {
    devolvido_ = false;
    tag = ultimo_;
    return true;
  }
  for (;;) {
    // Taken again on each turn, so after skipped comments it points at the pair that is returned,
    // not at the first comment.
    antes_do_ultimo_ = {byte_do_buffer_ + inicio_, linha_};
    std::string_view linha;
    if (!ler_linha(linha)) return false;
    // Converted to a number before the value is read, since that second read may move the buffer
    // under linha.
    const auto codigo = codigo_de_grupo(linha);
    if (!codigo) throw ErroDeEstruturaDXF("código de grupo inválido '" + citar(linha) + "'" + na_linha(linha_));
    std::string_view valor;
    if (!ler_linha(valor))
      throw ErroDeEstruturaDXF("o arquivo termina sem o valor do código " + std::to_string(*codigo) +
                               na_linha(linha_) + " (arquivo truncado)");
    if (*codigo == 999) continue;
    ultimo_ = {*codigo, valor};
    tag = ultimo_;
    return true;
  }
}

LeitorDeTags::Posicao LeitorDeTags::posicao() const {
  // With a pair handed back, the next pair is the last one read, so its own start is the answer.
  if (devolvido_) return antes_do_ultimo_;
  return {byte_do_buffer_ + inicio_, linha_};
}

void LeitorDeTags::ir_para(Posicao p) {
  // Reading to the end leaves the fail bit set, and seekg would then do nothing.
  arquivo_.clear();
  arquivo_.seekg(static_cast<std::streamoff>(p.byte));
  if (!arquivo_) throw ErroDeArquivoDXF("a leitura do arquivo falhou");
  inicio_ = fim_ = 0;
  byte_do_buffer_ = p.byte;
  // The bytes are read again from the new position, so encher searches them for a null again.
  nulo_ = SEM_NULO;
  fim_do_arquivo_ = false;
  linha_ = p.linha;
  devolvido_ = false;
}

// Leaves the reader just past the EOF pair, so ir_para is needed before reading a section.
// Sections with the same name each get their own entry.
std::vector<SecaoDXF> mapear_secoes(LeitorDeTags& leitor) {
  std::vector<SecaoDXF> secoes;
  TagDXF tag;
  for (;;) {
    if (!leitor.proximo(tag)) throw ErroDeEstruturaDXF("o arquivo termina sem EOF (arquivo truncado)");
    const std::string_view valor = sem_brancos(tag.valor);
    if (tag.codigo == 0 && valor == "EOF") break;
    if (tag.codigo != 0 || valor != "SECTION")
      throw ErroDeEstruturaDXF("esperado SECTION ou EOF" + na_linha(leitor.linha()) + ", encontrado '" +
                               citar(valor) + "'");
    if (!leitor.proximo(tag) || tag.codigo != 2)
      throw ErroDeEstruturaDXF("seção sem nome" + na_linha(leitor.linha()));
    // The name is copied because the next read invalidates tag.valor; the position is taken now,
    // before the first pair of the content.
    SecaoDXF secao{std::string(sem_brancos(tag.valor)), leitor.posicao()};
    for (;;) {
      if (!leitor.proximo(tag))
        throw ErroDeEstruturaDXF("a seção " + citar(secao.nome) + " não termina (arquivo truncado)");
      if (tag.codigo != 0) continue;
      const std::string_view v = sem_brancos(tag.valor);
      if (v == "ENDSEC") break;
      if (v == "SECTION" || v == "EOF")
        throw ErroDeEstruturaDXF("a seção " + citar(secao.nome) + " não tem ENDSEC" + na_linha(leitor.linha()));
    }
    secoes.push_back(std::move(secao));
  }
  return secoes;
}

double real_dxf(const TagDXF& tag, std::size_t linha) {
  if (auto v = ler_numero(sem_brancos(tag.valor))) return *v;
  throw ErroDeEstruturaDXF("valor numérico inválido '" + citar(tag.valor) + "'" + na_linha(linha));
}

std::int64_t inteiro_dxf(const TagDXF& tag, std::size_t linha) {
  if (auto v = ler_inteiro(sem_brancos(tag.valor))) return *v;
  throw ErroDeEstruturaDXF("valor inteiro inválido '" + citar(tag.valor) + "'" + na_linha(linha));
}

namespace {

int hexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// For example "\U+00E7" gives v = 0xE7 and is written as "ç". An escape with fewer than four hex
// digits, or one naming a surrogate (D800 to DFFF), stays as written.
std::string texto_dxf(std::string_view valor) {
  std::string t = utf8_valido(valor) ? std::string(valor) : decodificar_texto(valor);
  if (t.find("\\U+") == std::string::npos) return t;
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t.compare(i, 3, "\\U+") == 0 && i + 7 <= t.size()) {
      int v = 0;
      bool ok = true;
      for (std::size_t k = i + 3; k < i + 7; ++k) {
        const int h = hexa(t[k]);
        ok = ok && h >= 0;
        v = v * 16 + std::max(h, 0);
      }
      if (ok && !(v >= 0xD800 && v <= 0xDFFF)) {
        out += para_utf8(static_cast<char32_t>(v));
        // Six here and one from the loop step over the seven characters of the escape.
        i += 6;
        continue;
      }
    }
    out += t[i];
  }
  return out;
}

}  // namespace ravelin
