#pragma once
// The group-code layer of an ASCII DXF: the file read a buffer at a time as (code, value)
// pairs, and the map of its sections, checked before anything is interpreted. A file that
// is not an ASCII DXF (binary DXF, another format, cut short) is refused here.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

// The file is not a DXF this reader understands; the text says where and why.
class ErroDeEstruturaDXF : public std::runtime_error {
 public:
  explicit ErroDeEstruturaDXF(const std::string& texto) : std::runtime_error(texto) {}
};

// The operating system refused the file (open or read); the text is the system's.
class ErroDeArquivoDXF : public std::runtime_error {
 public:
  explicit ErroDeArquivoDXF(const std::string& texto) : std::runtime_error(texto) {}
};

struct TagDXF {
  int codigo = 0;
  std::string_view valor;  // valid until the next read
};

class LeitorDeTags {
 public:
  explicit LeitorDeTags(const std::filesystem::path& caminho);

  // The next pair, comments (999) skipped; false at the end of the file. A code line that
  // is no group code, or a code without its value line, is an ErroDeEstruturaDXF.
  bool proximo(TagDXF& tag);
  // The last pair read comes again on the next call (one pair deep).
  void devolver() { devolvido_ = true; }

  // Where the next pair starts, to come back to it with `ir_para`.
  struct Posicao {
    std::uint64_t byte = 0;
    std::size_t linha = 0;
  };
  Posicao posicao() const;
  void ir_para(Posicao p);
  std::size_t linha() const { return linha_; }  // line of the last value read, from 1

 private:
  bool ler_linha(std::string_view& linha);
  bool encher();

  std::ifstream arquivo_;
  std::vector<char> buffer_;
  std::size_t inicio_ = 0, fim_ = 0;  // unread bytes of the buffer
  std::uint64_t byte_do_buffer_ = 0;  // file offset of buffer_[0]
  // File offset of the first null byte read into the buffer, looked for once per read instead
  // of once per line; the line that holds it is refused.
  std::uint64_t nulo_ = SEM_NULO;
  static constexpr std::uint64_t SEM_NULO = UINT64_MAX;
  bool fim_do_arquivo_ = false;
  std::size_t linha_ = 0;
  bool devolvido_ = false;
  TagDXF ultimo_;
  std::string valor_;  // the last value, kept while the buffer moves
  Posicao antes_do_ultimo_;
};

// Where each section starts (just after its name), in file order.
struct SecaoDXF {
  std::string nome;
  LeitorDeTags::Posicao inicio;
};

// Reads the whole file once: every SECTION has a name and an ENDSEC, nothing but sections
// at the top level, and EOF at the end. ErroDeEstruturaDXF otherwise.
std::vector<SecaoDXF> mapear_secoes(LeitorDeTags& leitor);

// A value as a real or an integer; ErroDeEstruturaDXF naming the line when it is none.
double real_dxf(const TagDXF& tag, std::size_t linha);
std::int64_t inteiro_dxf(const TagDXF& tag, std::size_t linha);

// A name or text of the file as UTF-8: "\U+00E7" escapes of older releases decoded, bytes
// that are not UTF-8 read as Windows-1252.
std::string texto_dxf(std::string_view valor);

}  // namespace ravelin
