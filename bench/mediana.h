#pragma once
// The median of a benchmark's runs, in wall time and in this thread's processor time.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

namespace ravelin::bench {

// The median wall time of the runs and the median processor time of this thread: on a
// shared machine the second moves less with what else runs.
struct Mediana {
  double parede_s, cpu_s;
};

inline double cpu_s() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

template <class F>
Mediana mediana(int repeticoes, F&& f) {
  std::vector<double> parede, cpu;
  for (int k = 0; k < repeticoes; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpu_s();
    f();
    cpu.push_back(cpu_s() - c0);
    parede.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(parede.begin(), parede.end());
  std::sort(cpu.begin(), cpu.end());
  return {parede[parede.size() / 2], cpu[cpu.size() / 2]};
}

}  // namespace ravelin::bench
