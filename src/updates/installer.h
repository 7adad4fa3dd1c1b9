#pragma once
// Hands a downloaded package to its installer: the file is checked once more (name, size,
// the digest recorded at download, the code signature where the system can tell), then the
// installer starts as a process of its own and this returns at once.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/exceptions.h"

namespace ravelin {

inline const std::vector<std::string> ARGUMENTOS = {"/SILENT", "/SUPPRESSMSGBOXES", "/NORESTART",
                                                    "/CLOSEAPPLICATIONS"};
inline const std::vector<std::string> EXTENSOES_ACEITAS = {".exe"};
inline constexpr double TIMEOUT_ASSINATURA_S = 25.0;
inline constexpr unsigned long CREATE_NO_WINDOW = 134217728;
inline constexpr unsigned long DETACHED_PROCESS = 8;
inline constexpr unsigned long CREATE_NEW_PROCESS_GROUP = 512;

// Every refusal or failure of an installation, with its message ready to show.
class ErroInstalacao : public RavelinError {
 public:
  explicit ErroInstalacao(const std::string& mensagem) : RavelinError(mensagem) {}
};

// "valida", "ausente", "invalida" or "indisponivel", and a detail text.
struct ConferenciaDeAssinatura {
  std::string resultado;
  std::string detalhe;
  bool operator==(const ConferenciaDeAssinatura&) const = default;
};

// Starts a program from its argument list (never one command string) in a working folder.
using Iniciador = std::function<void(const std::vector<std::string>& argumentos, const std::filesystem::path& pasta)>;
using ConsultaDeAssinatura = std::function<ConferenciaDeAssinatura(const std::filesystem::path& pacote)>;

bool suportado();
bool instalado_do_pacote();
std::string problema_no_pacote(const std::filesystem::path& pacote);
bool conferir_sha256(const std::filesystem::path& pacote, std::string_view esperado);
ConferenciaDeAssinatura conferir_authenticode(const std::filesystem::path& pacote);

// The platform's detached start; on this system it refuses.
void iniciar_destacado(const std::vector<std::string>& argumentos, const std::filesystem::path& pasta);

struct AjustesDoInstalador {
  Iniciador iniciar = iniciar_destacado;
  ConsultaDeAssinatura conferir_assinatura = conferir_authenticode;
};

// Raises ErroInstalacao before starting anything when the package may not run.
void instalar(const std::filesystem::path& pacote, std::string_view sha256_esperado = "",
              const AjustesDoInstalador& ajustes = {});

// The code-signature query through the system's PowerShell.
namespace powershell {

// Under the Windows folder named by SYSTEMROOT (empty or unset: "C:\Windows").
std::string caminho(const char* systemroot);
// Between single quotes, every character PowerShell reads as a single quote (' ‘ ’ ‚ ‛)
// doubled, so that no folder name can end the quoted text.
std::string entre_aspas(std::string_view texto);
std::string comando(const std::string& pacote);
std::vector<std::string> argumentos(const std::string& comando);
// The query's output: status line, then the signer's subject.
ConferenciaDeAssinatura ler_saida(std::string_view saida, std::string_view erro);

}  // namespace powershell
}  // namespace ravelin
