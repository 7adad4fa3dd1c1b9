/*
 * Turns times into the fixed-width text the store keeps and back again, and a column's insert
 * default into a storable value. Both formatters write the same layout; one first converts a clock
 * instant to the process's local zone, the other takes a time that is already local. The reader
 * checks separators, digits and ranges before it builds a time, and throws on the first mismatch.
 * A default of the current time goes through the clock formatter.
 */
#include "persistence/padroes.h"

#include <fmt/format.h>

#include <ctime>
#include <stdexcept>

namespace ravelin::esquema {

std::string texto_de_data_hora(std::chrono::system_clock::time_point quando) {
  using namespace std::chrono;
  // Floor rather than a cast toward zero, so that an instant before 1970 keeps a positive
  // fraction: -0.25 s becomes second -1 plus 750000 microseconds.
  auto segundos = floor<seconds>(quando);
  auto micro = duration_cast<microseconds>(quando - segundos).count();
  std::time_t t = system_clock::to_time_t(segundos);
  std::tm local{};
  localtime_r(&t, &local);
  return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}.{:06d}", local.tm_year + 1900, local.tm_mon + 1,
                     local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(micro));
}

std::string texto_de_data_hora(DataHora quando) {
  using namespace std::chrono;
  auto dia = floor<days>(quando);
  year_month_day data{dia};
  hh_mm_ss hora{quando - dia};
  return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}.{:06d}", static_cast<int>(data.year()),
                     static_cast<unsigned>(data.month()), static_cast<unsigned>(data.day()), hora.hours().count(),
                     hora.minutes().count(), static_cast<long>(hora.seconds().count()),
                     static_cast<long>(hora.subseconds().count()));
}

namespace {

// The digits at [inicio, inicio + n) as a number; -1 when any of them is not a digit.
int digitos(std::string_view t, std::size_t inicio, std::size_t n) {
  if (inicio + n > t.size()) return -1;
  int v = 0;
  for (std::size_t i = inicio; i < inicio + n; ++i) {
    // Signs and spaces are refused too, so -1 can only mean failure.
    if (t[i] < '0' || t[i] > '9') return -1;
    v = v * 10 + (t[i] - '0');
  }
  return v;
}

}  // namespace

DataHora data_hora_de_texto(std::string_view t) {
  using namespace std::chrono;
  auto recusar = [&]() -> DataHora { throw std::invalid_argument("data e hora ilegiveis: '" + std::string(t) + "'"); };
  if (t.size() < 19 || t[4] != '-' || t[7] != '-' || (t[10] != ' ' && t[10] != 'T') || t[13] != ':' || t[16] != ':')
    return recusar();
  int ano = digitos(t, 0, 4), mes = digitos(t, 5, 2), dia = digitos(t, 8, 2);
  int h = digitos(t, 11, 2), m = digitos(t, 14, 2), s = digitos(t, 17, 2);
  // A field that failed is -1 here; the test below rejects negatives before it asks data.ok(),
  // which then refuses dates such as 30 February.
  year_month_day data{year(ano), month(static_cast<unsigned>(mes)), day(static_cast<unsigned>(dia))};
  if (ano < 0 || mes < 0 || dia < 0 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || !data.ok())
    return recusar();
  long micro = 0;
  if (t.size() > 19) {
    if (t[19] != '.' || t.size() == 20) return recusar();
    // The weight of the first decimal: ".5" gives 5 * 100000 = 500000 microseconds. From the
    // seventh decimal on the weight is 0, so further digits are cut off, not rounded, but must
    // still be digits.
    long escala = 100000;
    for (std::size_t i = 20; i < t.size(); ++i) {
      if (t[i] < '0' || t[i] > '9') return recusar();
      micro += (t[i] - '0') * escala;
      escala /= 10;
    }
  }
  return local_days(data) + hours(h) + minutes(m) + seconds(s) + microseconds(micro);
}

std::optional<sqlite::Valor> valor_de_insercao(const Coluna& coluna, std::chrono::system_clock::time_point agora) {
  const auto& p = coluna.padrao_insercao;
  if (auto b = std::get_if<bool>(&p)) return sqlite::Valor(std::int64_t{*b ? 1 : 0});
  if (auto i = std::get_if<std::int64_t>(&p)) return sqlite::Valor(*i);
  if (auto d = std::get_if<double>(&p)) return sqlite::Valor(*d);
  if (auto s = std::get_if<std::string>(&p)) return sqlite::Valor(*s);
  if (std::holds_alternative<Agora>(p)) return sqlite::Valor(texto_de_data_hora(agora));
  // Absent means no default at all, which differs from a default of 0 or empty text.
  return std::nullopt;
}

}  // namespace ravelin::esquema
