#pragma once
// ZIP archives for the project-file tests: written through libzip, listed member by member,
// and built by hand: with two members of one name, or with a deflated member that unpacks to
// far more than it occupies.
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ravelin::teste {

using Membros = std::vector<std::pair<std::string, std::string>>;

inline void escrever_zip(const std::filesystem::path& caminho, const Membros& membros) {
  int erro = 0;
  zip_t* za = zip_open(caminho.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
  if (!za) throw std::runtime_error("zip_open");
  for (const auto& [nome, dados] : membros) {
    zip_source_t* s = zip_source_buffer(za, dados.data(), dados.size(), 0);
    if (zip_file_add(za, nome.c_str(), s, ZIP_FL_ENC_UTF_8) < 0) throw std::runtime_error("zip_file_add");
  }
  if (zip_close(za) != 0) throw std::runtime_error("zip_close");
}

struct MembroLido {
  std::string nome;
  std::int32_t metodo;
  std::string dados;
};

inline std::vector<MembroLido> ler_zip(const std::filesystem::path& caminho) {
  int erro = 0;
  zip_t* za = zip_open(caminho.c_str(), ZIP_RDONLY, &erro);
  if (!za) throw std::runtime_error("zip_open");
  std::vector<MembroLido> out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    std::string dados(st.size, '\0');
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    zip_fread(f, dados.data(), dados.size());
    zip_fclose(f);
    out.push_back({st.name, st.comp_method, std::move(dados)});
  }
  zip_discard(za);
  return out;
}

namespace detalhe_zip {

inline void u16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
inline void u32(std::string& s, std::uint32_t v) {
  u16(s, v & 0xffff);
  u16(s, v >> 16);
}

// `megas` MiB of zero bytes as one raw deflate stream: one MiB compressed after a full flush
// needs nothing before it, so its bytes repeat.
inline std::string zeros_deflados(unsigned megas, std::uint32_t& crc) {
  const std::string mega(1 << 20, '\0');
  z_stream z{};
  deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string bloco(1 << 16, '\0'), fim(64, '\0');
  auto passo = [&](std::string& saida, int flush, const std::string& entrada) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(entrada.data()));
    z.avail_in = static_cast<uInt>(entrada.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = static_cast<uInt>(saida.size());
    deflate(&z, flush);
    saida.resize(saida.size() - z.avail_out);
  };
  passo(bloco, Z_FULL_FLUSH, mega);
  passo(fim, Z_FINISH, std::string());
  deflateEnd(&z);
  std::string stream;
  crc = 0;
  const uLong crc_mega = crc32(0, reinterpret_cast<const Bytef*>(mega.data()), static_cast<uInt>(mega.size()));
  for (unsigned i = 0; i < megas; ++i) {
    stream += bloco;
    crc = static_cast<std::uint32_t>(crc32_combine(crc, crc_mega, static_cast<z_off_t>(mega.size())));
  }
  return stream + fim;
}

}  // namespace detalhe_zip

namespace detalhe_zip {

struct Entrada {
  std::string nome, dados;
  unsigned metodo;
  std::uint32_t crc, tamanho;
};

inline Entrada guardada(const std::string& nome, const std::string& dados) {
  return {nome, dados, 0,
          static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(dados.data()),
                                           static_cast<uInt>(dados.size()))),
          static_cast<std::uint32_t>(dados.size())};
}

// The entries as they stand, headers and central directory written here: no library checks them.
inline void escrever_entradas(const std::filesystem::path& caminho, const std::vector<Entrada>& entradas) {
  std::string arquivo, central;
  for (const auto& e : entradas) {
    const auto deslocamento = static_cast<std::uint32_t>(arquivo.size());
    auto cabecalho = [&](std::string& s, bool do_diretorio) {
      u32(s, do_diretorio ? 0x02014b50 : 0x04034b50);
      if (do_diretorio) u16(s, 20);
      u16(s, 20);
      u16(s, 0);
      u16(s, e.metodo);
      u16(s, 0);
      u16(s, 0x21);
      u32(s, e.crc);
      u32(s, static_cast<std::uint32_t>(e.dados.size()));
      u32(s, e.tamanho);
      u16(s, static_cast<unsigned>(e.nome.size()));
      u16(s, 0);
      if (do_diretorio) {
        u16(s, 0), u16(s, 0), u16(s, 0);
        u32(s, 0);
        u32(s, deslocamento);
      }
      s += e.nome;
    };
    cabecalho(arquivo, false);
    arquivo += e.dados;
    cabecalho(central, true);
  }
  const auto inicio_central = static_cast<std::uint32_t>(arquivo.size());
  arquivo += central;
  u32(arquivo, 0x06054b50);
  u16(arquivo, 0), u16(arquivo, 0);
  u16(arquivo, static_cast<unsigned>(entradas.size()));
  u16(arquivo, static_cast<unsigned>(entradas.size()));
  u32(arquivo, static_cast<std::uint32_t>(central.size()));
  u32(arquivo, inicio_central);
  u16(arquivo, 0);
  std::ofstream(caminho, std::ios::binary).write(arquivo.data(), static_cast<std::streamsize>(arquivo.size()));
}

}  // namespace detalhe_zip

// An archive of stored members as given, two of one name included.
inline void escrever_zip_cru(const std::filesystem::path& caminho, const Membros& membros) {
  std::vector<detalhe_zip::Entrada> entradas;
  for (const auto& [n, d] : membros) entradas.push_back(detalhe_zip::guardada(n, d));
  detalhe_zip::escrever_entradas(caminho, entradas);
}

// An archive of `primeiros` (stored) followed by `nome`: `megas` MiB of zeros, deflated,
// whose headers declare `declarado` bytes unpacked.
inline void escrever_zip_com_bomba(const std::filesystem::path& caminho, const Membros& primeiros,
                                   const std::string& nome, unsigned megas, std::uint32_t declarado) {
  using namespace detalhe_zip;
  std::vector<Entrada> entradas;
  for (const auto& [n, d] : primeiros) entradas.push_back(guardada(n, d));
  std::uint32_t crc = 0;
  std::string bomba = zeros_deflados(megas, crc);
  entradas.push_back({nome, std::move(bomba), 8, crc, declarado});
  escrever_entradas(caminho, entradas);
}

}  // namespace ravelin::teste
