/*
 * Parses ISO 8601 dates and times into local wall-clock values and writes them back as text. The
 * parser moves one index through the text, and each helper advances it only on success. A time
 * with a zone goes through UTC to the system's zone; one without is taken as local already, which
 * is why written text, having no zone, reads back unchanged.
 */
#include "updates/tempo.h"

#include <fmt/format.h>

#include <ctime>

namespace ravelin {

namespace {

using namespace std::chrono;

// Needs exactly n digits; on failure i stays where it was.
std::optional<int> digitos(std::string_view t, std::size_t& i, std::size_t n) {
  if (i + n > t.size()) return std::nullopt;
  int v = 0;
  for (std::size_t k = i; k < i + n; ++k) {
    if (t[k] < '0' || t[k] > '9') return std::nullopt;
    v = v * 10 + (t[k] - '0');
  }
  i += n;
  return v;
}

bool consumir(std::string_view t, std::size_t& i, char c) {
  if (i < t.size() && t[i] == c) {
    ++i;
    return true;
  }
  return false;
}

// The local wall-clock time of a UTC instant, in the system's zone at that instant. The
// seconds are taken as they are: the system clock's nanoseconds span only 1678 to 2261.
DataHora local_de(sys_seconds utc) {
  const std::time_t t = static_cast<std::time_t>(utc.time_since_epoch().count());
  std::tm local{};
  // tm_gmtoff is in seconds east of UTC and includes daylight saving time at that instant.
  localtime_r(&t, &local);
  return DataHora(duration_cast<microseconds>(utc.time_since_epoch() + seconds(local.tm_gmtoff)));
}

}  // namespace

std::optional<DataHora> ler_data_iso(std::string_view t) {
  std::size_t i = 0;
  auto ano = digitos(t, i, 4);
  if (!ano || !consumir(t, i, '-')) return std::nullopt;
  auto mes = digitos(t, i, 2);
  if (!mes || !consumir(t, i, '-')) return std::nullopt;
  auto dia = digitos(t, i, 2);
  if (!dia) return std::nullopt;
  const year_month_day data{year(*ano), month(static_cast<unsigned>(*mes)), day(static_cast<unsigned>(*dia))};
  // Refuses days the month does not have, such as 2026-02-30.
  if (!data.ok()) return std::nullopt;
  int h = 0, m = 0, s = 0;
  if (i < t.size()) {
    if (t[i] != 'T' && t[i] != ' ') return std::nullopt;
    ++i;
    auto hh = digitos(t, i, 2);
    if (!hh || !consumir(t, i, ':')) return std::nullopt;
    auto mm = digitos(t, i, 2);
    if (!mm) return std::nullopt;
    h = *hh;
    m = *mm;
    if (consumir(t, i, ':')) {
      auto ss = digitos(t, i, 2);
      if (!ss) return std::nullopt;
      s = *ss;
      if (consumir(t, i, '.') || consumir(t, i, ',')) {
        const std::size_t inicio = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        // A separator with no digit after it is refused.
        if (i == inicio) return std::nullopt;
      }
    }
    // Neither 24:00 nor a leap second written as 60 is accepted.
    if (h > 23 || m > 59 || s > 59) return std::nullopt;
  }
  const auto parede = local_days(data) + hours(h) + minutes(m) + seconds(s);
  if (i == t.size()) return DataHora(parede);

  int deslocamento = 0;
  if (consumir(t, i, 'Z')) {
    if (i != t.size()) return std::nullopt;
  } else {
    const char sinal = i < t.size() ? t[i] : '\0';
    if (sinal != '+' && sinal != '-') return std::nullopt;
    ++i;
    auto oh = digitos(t, i, 2);
    if (!oh) return std::nullopt;
    // The colon is optional, the minutes are not: "-0300" and "-03:00" pass, "-03" does not.
    consumir(t, i, ':');
    auto om = digitos(t, i, 2);
    if (!om || i != t.size() || *oh > 23 || *om > 59) return std::nullopt;
    deslocamento = (*oh * 60 + *om) * 60 * (sinal == '-' ? -1 : 1);
  }
  // The offset is subtracted to reach UTC: 06:00 at +02:00 is 04:00 UTC, or 01:00 on a system at
  // -03:00.
  return local_de(sys_seconds(parede.time_since_epoch() - seconds(deslocamento)));
}

std::string texto_iso(DataHora quando) {
  // floor, not truncation, keeps the time of day positive before 1970: one second before the epoch
  // is 1969-12-31T23:59:59.
  const auto dia = floor<days>(quando);
  const year_month_day data{dia};
  const hh_mm_ss hora{floor<seconds>(quando - dia)};
  return fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}", static_cast<int>(data.year()),
                     static_cast<unsigned>(data.month()), static_cast<unsigned>(data.day()), hora.hours().count(),
                     hora.minutes().count(), static_cast<long>(hora.seconds().count()));
}

std::string texto_de_dia(DataHora quando) { return texto_iso(quando).substr(0, 10); }

}  // namespace ravelin
