/*
 * Turns the contents a derived exporter makes into files on disk. exportar has gerar build every
 * content in memory, then derives each path from the chosen destination and writes the files one
 * after another, turning file system errors into FalhaAoGravar. gerar has to run before avisos and
 * extensao are read, since it may set both.
 */
#include "exporters/base_exporter.h"

#include <algorithm>
#include <system_error>

#include "core/erro_do_sistema.h"
#include "core/exceptions.h"
#include "core/layout.h"
#include "security/escrita_atomica.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

// An exported program goes to a USB stick or a shared folder: the ordinary mode, not the
// owner-only one of the temporary file.
constexpr fs::perms MODO_COMUM = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read;

[[noreturn]] void falha_ao_gravar(const fs::path& caminho, const std::error_code& ec) {
  throw FalhaAoGravar("Falha ao gravar '" + caminho.string() + "': " + texto_do_erro(ec));
}

}  // namespace

std::string com_crlf(std::string_view texto) {
  std::string out;
  // Leaves room for one added CR in every 16 characters; denser line ends only make the string
  // grow.
  out.reserve(texto.size() + texto.size() / 16);
  for (char c : texto) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string BaseExporter::nome_chapa(const Layout& layout, std::size_t total) {
  if (total == 1) return "";
  std::string numero = std::to_string(layout.numero);
  // Sheet 3 becomes "_chapa03" and sheet 120 "_chapa120".
  if (numero.size() < 2) numero.insert(0, 2 - numero.size(), '0');
  return "_chapa" + numero;
}

void BaseExporter::juntar_avisos(const std::vector<std::string>& novos) {
  for (const std::string& aviso : novos)
    if (std::find(avisos.begin(), avisos.end(), aviso) == avisos.end()) avisos.push_back(aviso);
}

ArquivosExportados BaseExporter::exportar(const std::vector<Layout>& layouts, const fs::path& destino,
                                          const ExportContext& contexto) {
  if (layouts.empty()) throw ExportError("Não há layout para exportar — rode a otimização primeiro.");
  const fs::path base = sufixo_e_extensao(destino.extension().string()) ? fs::path(destino).replace_extension()
                                                                         : destino;
  // Generated before anything touches the disk: a refused export leaves nothing behind.
  const std::vector<ArquivoExportado> arquivos = gerar(layouts, contexto);
  const fs::path pasta = base.parent_path();
  const std::string nome_base = base.filename().string();
  ArquivosExportados escritos;
  escritos.avisos = avisos;
  bool pasta_pronta = false;
  for (const auto& [sufixo, conteudo] : arquivos) {
    // The extension is appended as text, because replace_extension would cut a base name that
    // still holds a dot.
    const fs::path caminho = pasta / (nome_base + sufixo + extensao);
    // The folder is made once, before the first file; a destination without a folder part needs
    // none.
    if (!pasta_pronta && !pasta.empty()) {
      std::error_code ec;
      fs::create_directories(pasta, ec);
      if (ec) falha_ao_gravar(caminho, ec);
      pasta_pronta = true;
    }
    try {
      if (const auto* texto = std::get_if<std::string>(&conteudo))
        escrever_atomico(caminho, com_crlf(*texto));
      else
        escrever_atomico(caminho, std::get<std::vector<std::uint8_t>>(conteudo));
    } catch (const fs::filesystem_error& e) {
      falha_ao_gravar(caminho, e.code());
    }
    std::error_code ec;
    // The error is not looked at: the content is already written, so a file system that refuses
    // the mode does not fail the export.
    fs::permissions(caminho, MODO_COMUM, fs::perm_options::replace, ec);
    escritos.push_back(caminho);
  }
  return escritos;
}

}  // namespace ravelin
