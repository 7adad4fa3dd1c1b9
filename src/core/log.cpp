/*
 * Formats each log line once and sends it to standard error, an optional file and the live
 * captures. Level, outputs, loggers and the list of captures sit in one process-wide state behind
 * one mutex, which log() holds from the level test to the last output, so lines never interleave.
 * A capture registers there by weak pointer when built and leaves when destroyed; reading it takes
 * just its own mutex.
 */
#include "core/log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>

namespace ravelin {

struct CapturaDeLog::Estado {
  mutable std::mutex mutex;
  std::vector<RegistroLog> registros;
};

namespace {

struct Central {
  std::mutex mutex;
  NivelLog nivel = NivelLog::INFO;
  bool saida_padrao = true;
  std::ofstream arquivo;
  // std::less<> lets find() take a string_view without building a string. Entries are never
  // erased, so the references given out by obter_logger stay valid after the lock is released.
  std::map<std::string, std::unique_ptr<Logger>, std::less<>> loggers;
  std::vector<std::weak_ptr<CapturaDeLog::Estado>> capturas;
};

Central& central() {
  static Central c;
  return c;
}

}  // namespace

std::string_view nome_do_nivel(NivelLog nivel) {
  switch (nivel) {
    case NivelLog::DEBUG: return "DEBUG";
    case NivelLog::INFO: return "INFO";
    case NivelLog::WARNING: return "WARNING";
    case NivelLog::ERROR: return "ERROR";
    case NivelLog::CRITICAL: return "CRITICAL";
  }
  return "INFO";
}

std::string formatar_linha_log(std::chrono::system_clock::time_point quando, NivelLog nivel,
                               std::string_view logger, std::string_view mensagem) {
  using namespace std::chrono;
  auto t = system_clock::to_time_t(quando);
  auto ms = duration_cast<milliseconds>(quando.time_since_epoch()).count() % 1000;
  if (ms < 0) ms += 1000;
  std::tm local{};
  // localtime_r fills the caller's buffer. localtime would share a static one between threads, and
  // this function can be called without the log mutex.
  localtime_r(&t, &local);
  char data[32];
  std::strftime(data, sizeof data, "%Y-%m-%d %H:%M:%S", &local);
  // The widths are minimums: CRITICAL, with eight letters, or a logger name longer than 22 pushes
  // the message right instead of being cut.
  return fmt::format("{},{:03d} {:<7} {:<22} {}", data, static_cast<int>(ms), nome_do_nivel(nivel), logger,
                     mensagem);
}

void Logger::log(NivelLog nivel, std::string_view mensagem) const {
  auto& c = central();
  std::lock_guard lock(c.mutex);
  if (static_cast<int>(nivel) < static_cast<int>(c.nivel)) return;
  std::string linha = formatar_linha_log(std::chrono::system_clock::now(), nivel, nome_, mensagem);
  if (c.saida_padrao) {
    std::fwrite(linha.data(), 1, linha.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (c.arquivo.is_open()) {
    c.arquivo << linha << '\n';
    c.arquivo.flush();
  }
  std::erase_if(c.capturas, [](const auto& w) { return w.expired(); });
  for (auto& w : c.capturas) {
    if (auto e = w.lock()) {
      // Lock order is the central mutex first, then the capture's. Readers take the second alone,
      // so the two cannot deadlock.
      std::lock_guard l2(e->mutex);
      e->registros.push_back({nivel, nome_, std::string(mensagem), linha});
    }
  }
}

const Logger& obter_logger(std::string_view nome) {
  auto& c = central();
  std::lock_guard lock(c.mutex);
  auto it = c.loggers.find(nome);
  if (it == c.loggers.end())
    it = c.loggers.emplace(std::string(nome), std::make_unique<Logger>(std::string(nome))).first;
  return *it->second;
}

void definir_nivel_log(NivelLog nivel) {
  auto& c = central();
  std::lock_guard lock(c.mutex);
  c.nivel = nivel;
}

void configurar_arquivo_de_log(const std::filesystem::path& caminho) {
  auto& c = central();
  std::lock_guard lock(c.mutex);
  // An open stream refuses a second open(), so the old file is closed first. If the new one fails
  // to open, is_open() stays false and log() skips the file.
  if (c.arquivo.is_open()) c.arquivo.close();
  c.arquivo.open(caminho, std::ios::out | std::ios::app | std::ios::binary);
}

void definir_saida_padrao(bool ligada) {
  auto& c = central();
  std::lock_guard lock(c.mutex);
  c.saida_padrao = ligada;
}

CapturaDeLog::CapturaDeLog() : estado_(std::make_shared<Estado>()) {
  auto& c = central();
  std::lock_guard lock(c.mutex);
  c.capturas.push_back(estado_);
}

CapturaDeLog::~CapturaDeLog() {
  auto& c = central();
  std::lock_guard lock(c.mutex);
  std::erase_if(c.capturas, [this](const auto& w) { return w.expired() || w.lock() == estado_; });
}

// Returns a copy, so callers walk the records without holding the lock while other threads go on
// logging.
std::vector<RegistroLog> CapturaDeLog::registros() const {
  std::lock_guard lock(estado_->mutex);
  return estado_->registros;
}

std::vector<std::string> CapturaDeLog::mensagens() const {
  std::vector<std::string> out;
  for (auto& r : registros()) out.push_back(r.mensagem);
  return out;
}

bool CapturaDeLog::contem(std::string_view trecho) const {
  for (auto& r : registros())
    if (r.mensagem.find(trecho) != std::string::npos) return true;
  return false;
}

}  // namespace ravelin
