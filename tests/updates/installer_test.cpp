/*
 * Follows a downloaded package through instalar: the checks on the file, then its digest, then its
 * Authenticode signature, then the launch. The fixture replaces the signature check and the launch
 * with functions that return assinatura and record in iniciados, so nothing is run and a refusal
 * can be told by an empty list. The last test covers the PowerShell text helpers, which need no
 * Windows.
 */
#include "updates/installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../core/recusa.h"
#include "apoio.h"
#include "core/log.h"
#include "updates/signing.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;

std::string sha256_de(std::string_view dados) {
  ResumoSha256 r;
  r.atualizar(dados.data(), dados.size());
  return r.hexadecimal();
}

// pacote writes a file and returns its path; recusa runs the installation and returns the error
// text, or "" when it went through.
class Instalador : public ::testing::Test {
 protected:
  fs::path pacote(const std::string& nome, std::string_view conteudo = "MZ instalador") {
    teste::gravar_arquivo(pasta / nome, conteudo);
    return pasta / nome;
  }
  std::string recusa(const fs::path& p, std::string_view sha = "") {
    return mensagem_de_recusa<ErroInstalacao>([&] { instalar(p, sha, ajustes); });
  }

  teste::PastaTemporaria pasta;
  std::vector<std::pair<std::vector<std::string>, fs::path>> iniciados;
  // The default is "indisponivel", which does not block, so tests that are not about signatures
  // reach the launch.
  ConferenciaDeAssinatura assinatura{"indisponivel", ""};
  // The functions capture the fixture and read assinatura when called, so a test can assign a new
  // result without building the settings again.
  AjustesDoInstalador ajustes{
      .iniciar = [this](const std::vector<std::string>& a, const fs::path& p) { iniciados.emplace_back(a, p); },
      .conferir_assinatura = [this](const fs::path&) { return assinatura; }};
};

TEST_F(Instalador, PacoteQueNaoPodeRodar) {
  // A folder with an .exe name exists on disk but is not a file, and must be reported as missing.
  fs::create_directories(pasta / "pasta.exe");
  struct Caso {
    fs::path caminho;
    std::string motivo;
  };
  for (const Caso& c : std::vector<Caso>{
           {pasta / "sumiu.exe", "o arquivo da atualização não está mais no disco"},
           {pasta / "pasta.exe", "o arquivo da atualização não está mais no disco"},
           {pacote("Ravelin.exe.parcial"), "o download não foi concluído"},
           {pacote("Ravelin.zip"), "formato de pacote não suportado (.zip)"},
           {pacote("Ravelin"), "formato de pacote não suportado (sem extensão)"},
           {pacote("vazio.exe", ""), "o arquivo da atualização está vazio"},
           {pacote("SETUP.EXE"), ""},
       }) {
    // The same reason is checked twice: bare from problema_no_pacote, and wrapped in a sentence by
    // instalar.
    EXPECT_EQ(problema_no_pacote(c.caminho), c.motivo) << c.caminho;
    EXPECT_EQ(recusa(c.caminho), c.motivo.empty() ? "" : "Atualização não aplicada: " + c.motivo + ".");
  }
  // Just SETUP.EXE got through, which also shows that the extension is compared without regard to
  // case.
  EXPECT_EQ(iniciados.size(), 1u);
}

// The expected digest may have spaces around it or capital letters. An empty one never matches
// here, although instalar takes an empty one as "not given" and skips the check.
TEST_F(Instalador, ResumoDoArquivoGuardado) {
  const fs::path p = pacote("a.exe", "conteúdo");
  const std::string certo = sha256_de("conteúdo");
  EXPECT_TRUE(conferir_sha256(p, certo));
  EXPECT_TRUE(conferir_sha256(p, "  " + certo + "\n"));
  std::string maiusculo = certo;
  // toupper is undefined for negative values, hence the cast to unsigned char first.
  for (char& c : maiusculo) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(conferir_sha256(p, maiusculo));
  EXPECT_FALSE(conferir_sha256(p, ""));
  EXPECT_FALSE(conferir_sha256(p, sha256_de("outro")));
  CapturaDeLog log;
  // A file that cannot be read counts as a mismatch and leaves a log line; no exception comes out.
  EXPECT_FALSE(conferir_sha256(pasta / "sumiu.exe", certo));
  ASSERT_EQ(log.mensagens().size(), 1u);
  EXPECT_TRUE(log.mensagens()[0].starts_with("Não foi possível reconferir sumiu.exe: "));
}

// A missing signature or a failed check lets the installation go on, because the digest has
// already matched; "invalida" is the one status that stops it.
TEST_F(Instalador, SoUmaAssinaturaInvalidaBloqueia) {
  struct Caso {
    ConferenciaDeAssinatura assinatura;
    std::string erro;
    std::string linha;
  };
  const std::string conteudo = "MZ instalador";
  for (const Caso& c : std::vector<Caso>{
           {{"invalida", "hashmismatch"},
            "A assinatura digital do instalador baixado não confere (hashmismatch). O arquivo foi alterado depois do "
            "download e não será executado. Baixe a atualização novamente.",
            ""},
           {{"ausente", ""}, "",
            "Instalador a.exe não tem assinatura Authenticode. Prosseguindo: o sha256 do manifesto assinado já conferiu."},
           {{"valida", "CN=Tessaly"}, "", "Assinatura Authenticode válida em a.exe (CN=Tessaly)."},
           {{"valida", ""}, "", "Assinatura Authenticode válida em a.exe (sem sujeito)."},
           {{"indisponivel", "PowerShell não encontrado"}, "", ""},
       }) {
    iniciados.clear();
    assinatura = c.assinatura;
    CapturaDeLog log;
    // The right digest is passed in, so the log has no line about a skipped check and the
    // signature line stands alone.
    EXPECT_EQ(recusa(pacote("a.exe", conteudo), sha256_de(conteudo)), c.erro);
    EXPECT_EQ(iniciados.size(), c.erro.empty() ? 1u : 0u);
    std::vector<std::string> linhas = log.mensagens();
    if (!c.erro.empty()) {
      EXPECT_TRUE(linhas.empty());
    } else {
      // pop_back on an empty vector is undefined, so the test stops here if nothing was logged.
      ASSERT_FALSE(linhas.empty());
      linhas.pop_back();  // "Aplicando atualização: ..."
      EXPECT_EQ(linhas, c.linha.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.linha});
    }
  }
}

// The replacement has the same length and differs in one letter, so the size cannot give it away.
// A valid signature does not make up for the wrong digest, and the log shows no signature line.
TEST_F(Instalador, ArquivoTrocadoDepoisDoDownloadNaoRodaNemAssinado) {
  assinatura = {"valida", "CN=Tessaly"};
  const fs::path p = pacote("a.exe", "MZ instalador");
  const std::string sha = sha256_de("MZ instalador");
  teste::gravar_arquivo(p, "MZ instaladoR");
  CapturaDeLog log;
  EXPECT_EQ(recusa(p, sha),
            "O instalador guardado não corresponde mais ao que o fornecedor publicou — ele foi alterado depois do "
            "download e não será executado. Baixe a atualização novamente.");
  EXPECT_EQ(log.mensagens(),
            std::vector<std::string>{"Pacote a.exe recusado na instalação: sha256 diferente do que foi baixado."});
  EXPECT_TRUE(iniciados.empty());
}

// The path has spaces and two kinds of apostrophe and must arrive as one argument, unquoted and
// unchanged. The log joins the arguments with spaces for reading only.
TEST_F(Instalador, ComandoEUmaListaDeArgumentosNaPastaDoPacote) {
  const fs::path p = pacote("D’Ávila's pasta/Ravelin 0.4.exe");
  CapturaDeLog log;
  EXPECT_EQ(recusa(p), "");
  ASSERT_EQ(iniciados.size(), 1u);
  EXPECT_EQ(iniciados[0].first, (std::vector<std::string>{p.string(), "/SILENT", "/SUPPRESSMSGBOXES", "/NORESTART",
                                                          "/CLOSEAPPLICATIONS"}));
  EXPECT_EQ(iniciados[0].second, p.parent_path());
  EXPECT_EQ(log.mensagens(),
            (std::vector<std::string>{
                "Instalando Ravelin 0.4.exe sem reconferir o sha256: o resumo esperado não foi informado.",
                "Aplicando atualização: " + p.string() + " /SILENT /SUPPRESSMSGBOXES /NORESTART /CLOSEAPPLICATIONS"}));
}

// No settings are passed, so the real launch and signature check run; outside Windows both report
// that they are not available. The signature result does not block, which is why the error comes
// from the launch.
TEST_F(Instalador, FalhaAoIniciarTemSuaMensagem) {
  EXPECT_EQ(mensagem_de_recusa<ErroInstalacao>([&] { instalar(pacote("a.exe")); }),
            "Não foi possível iniciar o instalador (início destacado só existe no Windows). Se a janela de permissão "
            "do Windows foi cancelada, tente novamente.");
  EXPECT_EQ(conferir_authenticode(pasta / "a.exe"),
            (ConferenciaDeAssinatura{"indisponivel", "conferência de Authenticode só existe no Windows"}));
  EXPECT_FALSE(suportado());
  EXPECT_FALSE(instalado_do_pacote());  // the tests run from the source tree
}

TEST(PowerShell, CaminhoArgumentosComandoELeitura) {
  // A null or empty Windows folder falls back to C:\Windows, and a final backslash is not doubled.
  EXPECT_EQ(powershell::caminho(nullptr), "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
  EXPECT_EQ(powershell::caminho(""), "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
  EXPECT_EQ(powershell::caminho("D:\\Win\\"), "D:\\Win\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
  // Each of the five quote characters doubled, nothing else touched.
  EXPECT_EQ(powershell::entre_aspas("C:\\D’Ávila\\it's ‘a’ ‚b‛ \"c\".exe"),
            "'C:\\D’’Ávila\\it''s ‘‘a’’ ‚‚b‛‛ \"c\".exe'");
  // The path sits between single quotes, where PowerShell expands nothing, so doubling the quote
  // is enough: o'a.exe becomes o''a.exe. The command writes the status first and the subject
  // second, the order that ler_saida expects.
  const std::string cmd = powershell::comando("C:\\x\\o'a.exe");
  EXPECT_EQ(cmd,
            "$r = Get-AuthenticodeSignature -LiteralPath 'C:\\x\\o''a.exe'; Write-Output $r.Status; Write-Output "
            "$r.SignerCertificate.Subject");
  EXPECT_EQ(powershell::argumentos(cmd), (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-Command", cmd}));
  struct Caso {
    const char* saida;
    const char* erro;
    ConferenciaDeAssinatura esperado;
  };
  // The first line is the status and the second the subject, both trimmed. For a bad signature the
  // detail is the status in lower case and the subject is dropped; with blank output the error
  // text becomes the detail.
  for (const Caso& c : {Caso{"Valid\r\nCN=Tessaly, O=Tessaly\r\n", "", {"valida", "CN=Tessaly, O=Tessaly"}},
                        Caso{"\n  NotSigned \n", "", {"ausente", ""}},
                        Caso{"HashMismatch\nCN=X\n", "", {"invalida", "hashmismatch"}},
                        Caso{"  \n", "  acesso negado \n", {"indisponivel", "acesso negado"}}})
    EXPECT_EQ(powershell::ler_saida(c.saida, c.erro), c.esperado) << c.saida;
}

}  // namespace
}  // namespace ravelin
