// What the archive benchmarks share: timing, file sizes, Chinese names.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <sys/stat.h>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

inline int64_t fileSize(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

// GB2312 characters in a fixed pool, so names repeat the way real ones do.
inline std::string chinese(std::mt19937& random, int count, int pool) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    int pick = static_cast<int>(random() % pool);
    text += static_cast<char>(0xB0 + pick / 94);
    text += static_cast<char>(0xA1 + pick % 94);
  }
  return text;
}

struct Measure {
  double seconds = 1e9;
  int64_t bytes = 0;
};

// Runs `run` (which returns the bytes it wrote) and keeps the fastest of
// the runs measured so far.
template <typename Run>
void keepFastest(Measure& measure, Run run) {
  Clock::time_point start = Clock::now();
  int64_t bytes = run();
  double seconds = secondsSince(start);
  if (seconds < measure.seconds) measure = {seconds, bytes};
}

}  // namespace bench
