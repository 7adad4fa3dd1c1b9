#include "persistence/padroes.h"

#include <fmt/format.h>

#include <ctime>

namespace ravelin::esquema {

std::string texto_de_data_hora(std::chrono::system_clock::time_point quando) {
  using namespace std::chrono;
  auto segundos = floor<seconds>(quando);
  auto micro = duration_cast<microseconds>(quando - segundos).count();
  std::time_t t = system_clock::to_time_t(segundos);
  std::tm local{};
  localtime_r(&t, &local);
  return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}.{:06d}", local.tm_year + 1900, local.tm_mon + 1,
                     local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(micro));
}

std::optional<sqlite::Valor> valor_de_insercao(const Coluna& coluna, std::chrono::system_clock::time_point agora) {
  const auto& p = coluna.padrao_insercao;
  if (auto b = std::get_if<bool>(&p)) return sqlite::Valor(std::int64_t{*b ? 1 : 0});
  if (auto i = std::get_if<std::int64_t>(&p)) return sqlite::Valor(*i);
  if (auto d = std::get_if<double>(&p)) return sqlite::Valor(*d);
  if (auto s = std::get_if<std::string>(&p)) return sqlite::Valor(*s);
  if (std::holds_alternative<Agora>(p)) return sqlite::Valor(texto_de_data_hora(agora));
  return std::nullopt;
}

}  // namespace ravelin::esquema
