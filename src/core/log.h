#pragma once
// Named loggers with one line layout for the log file and standard error:
// "2026-12-15 06:00:00,123 INFO    ravelin                message".
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ravelin {

enum class NivelLog { DEBUG = 10, INFO = 20, WARNING = 30, ERROR = 40, CRITICAL = 50 };

std::string_view nome_do_nivel(NivelLog nivel);

class Logger {
 public:
  explicit Logger(std::string nome) : nome_(std::move(nome)) {}
  const std::string& nome() const { return nome_; }
  void log(NivelLog nivel, std::string_view mensagem) const;
  void debug(std::string_view m) const { log(NivelLog::DEBUG, m); }
  void info(std::string_view m) const { log(NivelLog::INFO, m); }
  void warning(std::string_view m) const { log(NivelLog::WARNING, m); }
  void error(std::string_view m) const { log(NivelLog::ERROR, m); }
  void critical(std::string_view m) const { log(NivelLog::CRITICAL, m); }

 private:
  std::string nome_;
};

// The logger of that name; the same object for the same name, alive for the whole process.
const Logger& obter_logger(std::string_view nome);

// Process-wide level (INFO by default): lines below it are dropped.
void definir_nivel_log(NivelLog nivel);

// Adds the log file (UTF-8, appended, never truncated). Standard error is always an output
// unless turned off with definir_saida_padrao(false).
void configurar_arquivo_de_log(const std::filesystem::path& caminho);
void definir_saida_padrao(bool ligada);

std::string formatar_linha_log(std::chrono::system_clock::time_point quando, NivelLog nivel,
                               std::string_view logger, std::string_view mensagem);

struct RegistroLog {
  NivelLog nivel;
  std::string logger;
  std::string mensagem;
  std::string linha;  // the formatted line
};

// While alive, collects every line that passes the level (tests read them).
class CapturaDeLog {
 public:
  CapturaDeLog();
  ~CapturaDeLog();
  CapturaDeLog(const CapturaDeLog&) = delete;
  CapturaDeLog& operator=(const CapturaDeLog&) = delete;
  std::vector<RegistroLog> registros() const;
  std::vector<std::string> mensagens() const;
  bool contem(std::string_view trecho) const;

  struct Estado;

 private:
  std::shared_ptr<Estado> estado_;
};

}  // namespace ravelin
