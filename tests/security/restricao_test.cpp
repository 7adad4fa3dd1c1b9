/*
 * Checks that access to a file or folder is narrowed to its owner, on two sides.
 * restringir_ao_usuario runs against real files and is judged by their permission bits, while the
 * icacls helpers are compared as plain text, so the Windows command line is checked without
 * running it.
 */
#include "security/restricao.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/log.h"
#include "pasta_temporaria.h"

namespace ravelin {
namespace {

namespace fs = std::filesystem;
using teste::modo;
using teste::PastaTemporaria;

TEST(RestringirAoUsuario, ArquivoEPastaFicamSoDoDono) {
  PastaTemporaria pasta;
  fs::path arquivo = pasta / "a.txt";
  std::ofstream(arquivo) << "x";
  // Permissions are opened wide first, so the owner-only bits below must come from the call. The
  // folder flag yields 0700 and not 0600, since a folder needs the execute bit to be entered.
  fs::permissions(arquivo, fs::perms::all);
  fs::path sub = pasta / "sub";
  fs::create_directory(sub);
  fs::permissions(sub, fs::perms::all);

  EXPECT_TRUE(restringir_ao_usuario(arquivo));
  EXPECT_EQ(modo(arquivo), 0600u);
  EXPECT_TRUE(restringir_ao_usuario(sub, true));
  EXPECT_EQ(modo(sub), 0700u);
}

TEST(RestringirAoUsuario, CaminhoInexistenteDaFalsoSemCriarNada) {
  PastaTemporaria pasta;
  CapturaDeLog log;
  EXPECT_FALSE(restringir_ao_usuario(pasta / "nao-existe"));
  EXPECT_FALSE(restringir_ao_usuario(pasta / "nao-existe", true));
  EXPECT_FALSE(fs::exists(pasta / "nao-existe"));
  // A missing path is reported by the return value alone, with no log line.
  EXPECT_TRUE(log.mensagens().empty());
}

TEST(Icacls, FerramentaNaPastaDoWindows) {
  // A null or empty Windows folder falls back to C:\Windows, and a trailing backslash is not
  // doubled.
  EXPECT_EQ(icacls::caminho_da_ferramenta(nullptr), "C:\\Windows\\System32\\icacls.exe");
  EXPECT_EQ(icacls::caminho_da_ferramenta(""), "C:\\Windows\\System32\\icacls.exe");
  EXPECT_EQ(icacls::caminho_da_ferramenta("D:\\WinNT\\"), "D:\\WinNT\\System32\\icacls.exe");
}

TEST(Icacls, ConcessoesPorSidComHerancaSoEmPasta) {
  struct Caso {
    std::string sid;
    bool pasta;
    std::vector<std::string> esperado;
  };
  // The inheritance marks (OI)(CI) appear only for a folder. An empty SID does not drop the first
  // grant: S-1-3-4 takes its place, and the other two stay.
  const std::vector<Caso> casos{
      {"S-1-5-21-1-2-3-1001", false,
       {"C:\\dados\\x", "/inheritance:r", "/grant:r", "*S-1-5-21-1-2-3-1001:(F)", "*S-1-5-18:(F)",
        "*S-1-5-32-544:(F)"}},
      {"S-1-5-21-1-2-3-1001", true,
       {"C:\\dados\\x", "/inheritance:r", "/grant:r", "*S-1-5-21-1-2-3-1001:(OI)(CI)(F)",
        "*S-1-5-18:(OI)(CI)(F)", "*S-1-5-32-544:(OI)(CI)(F)"}},
      {"", false,
       {"C:\\dados\\x", "/inheritance:r", "/grant:r", "*S-1-3-4:(F)", "*S-1-5-18:(F)", "*S-1-5-32-544:(F)"}},
  };
  for (const auto& c : casos) EXPECT_EQ(icacls::argumentos("C:\\dados\\x", c.sid, c.pasta), c.esperado);
}

TEST(Icacls, RecusaUsaSaidaAparadaSenaoErro) {
  EXPECT_EQ(icacls::mensagem_de_recusa("C:\\x", "  Acesso negado.\r\n", "outro"), "icacls recusou C:\\x: Acesso negado.");
  // Output that is blank after trimming counts as none, so the trimmed error text is used instead.
  EXPECT_EQ(icacls::mensagem_de_recusa("C:\\x", " \r\n", "\tfalha\n"), "icacls recusou C:\\x: falha");
}

}  // namespace
}  // namespace ravelin
