// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tazek::Bench {

// splitmix64: the same seed gives the same bytes on every platform and library, which the
// standard distributions do not promise.
class Random
{
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    // A generator of its own for each part, so that parts do not depend on the order they are made in.
    Random(uint64_t seed, uint64_t a, uint64_t b = 0) : state_(seed ^ (a * 0x9E3779B97F4A7C15ull) ^ (b << 32)) {}

    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [low, high], both included.
    int between(int low, int high) { return low + static_cast<int>(next() % static_cast<uint64_t>(high - low + 1)); }
    bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }

private:
    uint64_t state_;
};

} // namespace tazek::Bench
