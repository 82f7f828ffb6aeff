// A repeatable stream of picks, so that every run of a benchmark measures
// the same data.
#pragma once

#include <cstdint>
#include <string>

class SeededPicks {
 public:
  explicit SeededPicks(uint32_t seed) : seed_(seed) {}

  uint32_t below(uint32_t bound) {
    seed_ = seed_ * 1103515245u + 12345u;
    return (seed_ >> 16) % bound;
  }

  std::string digits(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += static_cast<char>('0' + below(10));
    return text;
  }

 private:
  uint32_t seed_;
};
