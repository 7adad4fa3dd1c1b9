/*
 * Turns a user's selection of files and folders into an ordered list without repeats, and checks a
 * file and loads its bytes ahead of parsing. The name helpers all build on texto_de_caminho, so
 * messages and comparisons work on the same UTF-8 text. File system errors arrive as error codes:
 * conferir_arquivo turns them into ImportFailure, while the expansion records a folder it cannot
 * list and goes on.
 */
#include "importers/arquivos.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <system_error>

#include "core/exceptions.h"
#include "core/numeros.h"
#include "core/texto.h"

namespace ravelin {

namespace fs = std::filesystem;

std::string texto_de_caminho(const fs::path& caminho) {
  // path::string() would give the platform's narrow encoding, which on Windows need not be UTF-8,
  // so the UTF-8 form is copied unit by unit into a plain string.
  auto u8 = caminho.u8string();
  return std::string(u8.begin(), u8.end());
}

std::string nome_do_arquivo(const fs::path& caminho) { return texto_de_caminho(caminho.filename()); }

namespace {

// Position of the dot that starts the last extension, npos when there is none.
std::size_t ponto_da_extensao(const std::string& nome) {
  auto i = nome.rfind('.');
  // "peca.v2.dxf" gives 7, its last dot. A dot at position 0 marks a dot-file and a final dot has
  // nothing after it, so both count as no extension.
  if (i == std::string::npos || i == 0 || i + 1 == nome.size()) return std::string::npos;
  return i;
}

std::string sistema(const std::error_code& erro) { return erro.message(); }

}  // namespace

std::string extensao_de(const fs::path& caminho) {
  std::string nome = nome_do_arquivo(caminho);
  auto i = ponto_da_extensao(nome);
  return i == std::string::npos ? std::string() : nome.substr(i);
}

std::string nome_sem_extensao(const fs::path& caminho) {
  std::string nome = nome_do_arquivo(caminho);
  auto i = ponto_da_extensao(nome);
  return i == std::string::npos ? nome : nome.substr(0, i);
}

fs::path conferir_arquivo(const fs::path& caminho, std::int64_t limite_mb) {
  const std::string nome = nome_do_arquivo(caminho);
  std::error_code erro;
  fs::file_status estado = fs::status(caminho, erro);
  if (erro) throw ImportFailure("Não foi possível ler '" + nome + "': " + sistema(erro));
  if (!fs::is_regular_file(estado))
    throw ImportFailure("'" + texto_de_caminho(caminho) + "' não é um arquivo.");
  // Asked only once the path is known to be a regular file, because the size of a folder or device
  // is not defined portably.
  std::uintmax_t tamanho = fs::file_size(caminho, erro);
  if (erro) throw ImportFailure("Não foi possível ler '" + nome + "': " + sistema(erro));
  if (tamanho == 0) throw ImportFailure("'" + nome + "' está vazio.");
  // A negative limit is raised to 0 before the unsigned conversion, which would otherwise make it
  // enormous and let every file pass. 128 MB becomes 134217728 bytes.
  const auto limite_bytes = static_cast<std::uintmax_t>(std::max<std::int64_t>(limite_mb, 0)) * 1024u * 1024u;
  if (tamanho > limite_bytes) {
    double mb = static_cast<double>(tamanho) / 1024.0 / 1024.0;
    throw ImportFailure("'" + nome + "' tem " + texto_fixo(mb, 0) + " MB e o limite de importação é " +
                        std::to_string(limite_mb) +
                        " MB. Arquivo desse tamanho normalmente indica desenho com imagem embutida ou "
                        "arquivo corrompido — exporte só a geometria de corte.");
  }
  return caminho;
}

void conferir_contornos(std::int64_t quantidade, const std::string& origem, std::int64_t limite) {
  if (quantidade <= limite) return;
  throw ImportFailure("'" + origem + "' gerou " + std::to_string(quantidade) +
                      " contornos, acima do limite de " + std::to_string(limite) +
                      ". Verifique se o arquivo não está corrompido ou se não há hachuras e textos "
                      "explodidos em vez de geometria de corte.");
}

std::string ler_bytes(const fs::path& caminho) {
  std::ifstream entrada(caminho, std::ios::binary);
  std::string bytes;
  if (entrada) {
    entrada.seekg(0, std::ios::end);
    auto fim = entrada.tellg();
    entrada.seekg(0, std::ios::beg);
    if (fim > 0) {
      bytes.resize(static_cast<std::size_t>(fim));
      entrada.read(bytes.data(), fim);
      // Cut to what was really read: a file that shrank after it was measured gives its shorter
      // content, not trailing zero bytes.
      bytes.resize(static_cast<std::size_t>(entrada.gcount()));
    }
  }
  // A short read sets the end-of-file flag too and is accepted; a failed open or seek sets only
  // the failure flag and raises.
  if (!entrada && !entrada.eof())
    throw ImportFailure("Não foi possível ler '" + nome_do_arquivo(caminho) +
                        "': a leitura do arquivo foi interrompida");
  return bytes;
}

namespace {

#ifdef _WIN32
std::string caixa_da_plataforma(std::string t) { return minusculas(t); }
#else
std::string caixa_da_plataforma(std::string t) { return t; }
#endif

// The resolved absolute path in the platform's case; the path as written when that fails.
std::string chave_de(const fs::path& caminho) {
  std::error_code erro;
  fs::path absoluto = fs::absolute(caminho, erro);
  // Made absolute first, since weakly_canonical can leave a path relative when no leading part of
  // it exists. Both steps share one error code, so a failure in either falls back to the path as
  // written.
  fs::path resolvido = erro ? fs::path() : fs::weakly_canonical(absoluto, erro);
  return caixa_da_plataforma(texto_de_caminho(erro ? caminho : resolvido));
}

std::vector<fs::path> arquivos_da_pasta(const fs::path& pasta, const std::vector<std::string>& extensoes,
                                        std::error_code& erro) {
  std::vector<fs::path> achados;
  fs::directory_iterator it(pasta, erro), fim;
  for (; !erro && it != fim; it.increment(erro)) {
    // Kept apart from the folder's own error: an entry whose type cannot be read is skipped, and
    // the listing continues.
    std::error_code erro_do_item;
    if (!it->is_regular_file(erro_do_item)) continue;
    std::string ext = minusculas(extensao_de(it->path()));
    if (std::find(extensoes.begin(), extensoes.end(), ext) != extensoes.end()) achados.push_back(it->path());
  }
  // Directory iteration has no defined order; sorting makes the reading order, and the names given
  // from it, repeatable.
  std::stable_sort(achados.begin(), achados.end(), [](const fs::path& a, const fs::path& b) {
    return caixa_da_plataforma(texto_de_caminho(a)) < caixa_da_plataforma(texto_de_caminho(b));
  });
  return achados;
}

}  // namespace

CaminhosExpandidos expandir_caminhos(const std::vector<fs::path>& caminhos,
                                     const std::vector<std::string>& extensoes) {
  CaminhosExpandidos saida;
  std::set<std::string> vistos;
  auto acrescentar = [&](const fs::path& arquivo) {
    // The first appearance fixes a file's place in the order, whether it was named directly or
    // found in a folder.
    if (vistos.insert(chave_de(arquivo)).second) saida.arquivos.push_back(arquivo);
  };
  for (const auto& caminho : caminhos) {
    std::error_code erro;
    // A missing or unreadable path also answers false here and is kept as a file, unfiltered by
    // extension, so that the reading step reports it by name.
    if (!fs::is_directory(caminho, erro)) {
      acrescentar(caminho);
      continue;
    }
    auto achados = arquivos_da_pasta(caminho, extensoes, erro);
    // A listing that breaks off midway counts as unreadable as a whole: the files already found in
    // that folder are dropped.
    if (erro) {
      saida.pastas_ilegiveis.push_back({caminho, erro.message()});
      continue;
    }
    for (const auto& a : achados) acrescentar(a);
  }
  return saida;
}

}  // namespace ravelin
