/*
 * Checks a downloaded package and starts it as an installer. instalar runs the sequence and stops
 * at the first failure by throwing ErroInstalacao: the file's shape through problema_no_pacote,
 * then its digest through conferir_sha256, then the signature query, and last the start. The last
 * two steps come in through AjustesDoInstalador, so a caller can swap either one. The powershell
 * functions build the query's text and arguments, and turn its output into the same kind of result
 * that instalar reads.
 */
#include "updates/installer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "core/assets.h"
#include "core/log.h"
#include "core/texto.h"
#include "updates/client.h"
#include "updates/signing.h"

namespace ravelin {

namespace fs = std::filesystem;

namespace {

const Logger& log_atualizacao() { return obter_logger("ravelin.atualizacao"); }

constexpr std::size_t BLOCO_DE_LEITURA = 1048576;

}  // namespace

bool suportado() {
#if defined(_WIN32)
  return true;
#else
  return false;
#endif
}

bool instalado_do_pacote() { return raiz_das_fontes().empty(); }

std::string problema_no_pacote(const fs::path& pacote) {
  std::error_code ec;
  // With an error code passed in, a missing path gives false instead of throwing; a folder is
  // refused the same way.
  if (!fs::is_regular_file(pacote, ec)) return "o arquivo da atualização não está mais no disco";
  const std::string nome = pacote.filename().string();
  // Tested before the extension, so that "x.exe.parcial" is reported as an unfinished download and
  // not as an unsupported format.
  if (nome.ends_with(SUFIXO_PARCIAL)) return "o download não foi concluído";
  std::string sufixo = pacote.extension().string();
  // A name that ends in a dot has "." as its extension; cleared, it is reported as having none.
  if (sufixo == ".") sufixo.clear();
  if (std::find(EXTENSOES_ACEITAS.begin(), EXTENSOES_ACEITAS.end(), minusculas(sufixo)) == EXTENSOES_ACEITAS.end())
    return "formato de pacote não suportado (" + (sufixo.empty() ? std::string("sem extensão") : sufixo) + ")";
  // On failure file_size returns the largest value, not 0, so ec must be tested too, and after the
  // call.
  if (fs::file_size(pacote, ec) == 0 || ec) return "o arquivo da atualização está vazio";
  return "";
}

bool conferir_sha256(const fs::path& pacote, std::string_view esperado) {
  if (esperado.empty()) return false;
  ResumoSha256 resumo;
  std::ifstream f(pacote, std::ios::binary);
  std::vector<char> bloco(BLOCO_DE_LEITURA);
  // The last, short read sets eof and fail together, but gcount still tells how many bytes
  // arrived, so they are hashed before the loop ends. A file of 2500000 bytes goes in as two full
  // blocks and one of 402848.
  while (f) {
    f.read(bloco.data(), static_cast<std::streamsize>(bloco.size()));
    resumo.atualizar(bloco.data(), static_cast<std::size_t>(f.gcount()));
  }
  // A failed open or a read error leaves eof unset; the digest then covers only part of the file
  // and must not be compared.
  if (!f.eof()) {
    log_atualizacao().warning("Não foi possível reconferir " + pacote.filename().string() + ": " +
                              std::error_code(errno, std::generic_category()).message());
    return false;
  }
  return iguais_em_tempo_constante(resumo.hexadecimal(), minusculas(aparar(esperado)));
}

ConferenciaDeAssinatura conferir_authenticode(const fs::path& pacote) {
  if (!suportado()) return {"indisponivel", "conferência de Authenticode só existe no Windows"};
  const fs::path ferramenta = powershell::caminho(std::getenv("SYSTEMROOT"));
  std::error_code ec;
  if (!fs::exists(ferramenta, ec)) return {"indisponivel", "PowerShell não encontrado"};
  // Running the query (powershell::argumentos of powershell::comando of the full path) is the
  // Windows build's part; until it has one the outcome is unknown, which never blocks an
  // installer whose digest matched.
  (void)pacote;
  return {"indisponivel", "consulta ao PowerShell indisponível nesta versão"};
}

void iniciar_destacado(const std::vector<std::string>&, const fs::path&) {
  throw std::runtime_error("início destacado só existe no Windows");
}

void instalar(const fs::path& pacote, std::string_view sha256_esperado, const AjustesDoInstalador& ajustes) {
  const Logger& log = log_atualizacao();
  std::error_code ec;
  // Resolved once, so that the checks, the command and the working folder use the same path.
  fs::path caminho = fs::weakly_canonical(fs::absolute(pacote, ec), ec);
  if (ec) caminho = pacote;
  const std::string nome = caminho.filename().string();
  if (std::string problema = problema_no_pacote(caminho); !problema.empty())
    throw ErroInstalacao("Atualização não aplicada: " + problema + ".");

  if (!sha256_esperado.empty()) {
    if (!conferir_sha256(caminho, sha256_esperado)) {
      log.warning("Pacote " + nome + " recusado na instalação: sha256 diferente do que foi baixado.");
      throw ErroInstalacao(
          "O instalador guardado não corresponde mais ao que o fornecedor publicou — ele foi alterado depois do "
          "download e não será executado. Baixe a atualização novamente.");
    }
  } else {
    log.warning("Instalando " + nome + " sem reconferir o sha256: o resumo esperado não foi informado.");
  }

  // Only "invalida" stops the installation; "ausente" and "indisponivel" both go on to the start.
  const ConferenciaDeAssinatura assinatura = ajustes.conferir_assinatura(caminho);
  if (assinatura.resultado == "invalida")
    throw ErroInstalacao("A assinatura digital do instalador baixado não confere (" + assinatura.detalhe +
                         "). O arquivo foi alterado depois do download e não será executado. Baixe a atualização "
                         "novamente.");
  if (assinatura.resultado == "ausente")
    log.warning("Instalador " + nome +
                " não tem assinatura Authenticode. Prosseguindo: o sha256 do manifesto assinado já conferiu.");
  else if (assinatura.resultado == "valida")
    log.info("Assinatura Authenticode válida em " + nome + " (" +
             (assinatura.detalhe.empty() ? std::string("sem sujeito") : assinatura.detalhe) + ").");

  // The path and each switch are separate elements, so a path with blanks needs no quoting; the
  // joined text is only for the log.
  std::vector<std::string> comando = {caminho.string()};
  comando.insert(comando.end(), ARGUMENTOS.begin(), ARGUMENTOS.end());
  log.info("Aplicando atualização: " + juntar(comando, " "));
  try {
    ajustes.iniciar(comando, caminho.parent_path());
  } catch (const std::exception& e) {
    throw ErroInstalacao(std::string("Não foi possível iniciar o instalador (") + e.what() +
                         "). Se a janela de permissão do Windows foi cancelada, tente novamente.");
  }
}

namespace powershell {

std::string caminho(const char* systemroot) {
  std::string raiz = (systemroot != nullptr && *systemroot != '\0') ? systemroot : "C:\\Windows";
  while (!raiz.empty() && (raiz.back() == '\\' || raiz.back() == '/')) raiz.pop_back();
  return raiz + "\\System32\\WindowsPowerShell\\v1.0\\powershell.exe";
}

// Goes by code point, because the curly quotes take three bytes each in UTF-8. D'Ávila becomes
// 'D''Ávila', and a curly quote is doubled with itself, not with a straight one.
std::string entre_aspas(std::string_view texto) {
  std::string r = "'";
  for (char32_t c : para_u32(texto)) {
    const std::string s = para_utf8(c);
    r += s;
    if (c == U'\'' || c == U'\u2018' || c == U'\u2019' || c == U'\u201A' || c == U'\u201B') r += s;
  }
  return r + "'";
}

// -LiteralPath keeps brackets in a folder name from being read as a wildcard. ler_saida relies on
// the order of the two outputs.
std::string comando(const std::string& pacote) {
  return "$r = Get-AuthenticodeSignature -LiteralPath " + entre_aspas(pacote) +
         "; Write-Output $r.Status; Write-Output $r.SignerCertificate.Subject";
}

std::vector<std::string> argumentos(const std::string& comando) {
  return {"-NoProfile", "-NonInteractive", "-Command", comando};
}

// Any status other than "valid" or "notsigned", such as "HashMismatch", becomes "invalida" with
// the lower-cased status as detail, which makes instalar refuse. No output at all is
// "indisponivel", with the error text as detail.
ConferenciaDeAssinatura ler_saida(std::string_view saida, std::string_view erro) {
  const std::vector<std::string> linhas = linhas_aparadas(saida);
  if (linhas.empty()) return {"indisponivel", std::string(aparar(erro))};
  const std::string estado = minusculas(linhas[0]);
  const std::string sujeito = linhas.size() > 1 ? linhas[1] : "";
  if (estado == "valid") return {"valida", sujeito};
  if (estado == "notsigned") return {"ausente", sujeito};
  return {"invalida", estado};
}

}  // namespace powershell
}  // namespace ravelin
