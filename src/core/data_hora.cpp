#include "core/data_hora.h"

#include <ctime>

namespace ravelin {

DataHora agora_local() {
  using namespace std::chrono;
  auto agora = system_clock::now();
  std::time_t t = system_clock::to_time_t(agora);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_gmtoff is the zone's offset at that instant, summer time included.
  auto deslocamento = seconds(local.tm_gmtoff);
  auto us = time_point_cast<microseconds>(agora).time_since_epoch() + deslocamento;
  return DataHora(us);
}

}  // namespace ravelin
