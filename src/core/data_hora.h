#pragma once
// Local wall-clock times without a time zone, as the store and the project file keep them.
#include <chrono>

namespace ravelin {

using DataHora = std::chrono::local_time<std::chrono::microseconds>;

DataHora agora_local();

}  // namespace ravelin
