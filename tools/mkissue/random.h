// splitmix64: cheap, and the same sequence on every platform, so that a
// generated issue is the same for a seed wherever it is made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
    bool Percent(uint32_t p) { return Below(100) < p; }
    // True with the given chance in parts per million.
    bool Chance(uint64_t ppm) { return Next() % 1000000 < ppm; }
    template <typename T, std::size_t N>
    const T& Pick(const std::array<T, N>& items) {
        return items[Below(N)];
    }

  private:
    uint64_t state_;
};
