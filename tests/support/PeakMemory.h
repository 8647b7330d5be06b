// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace tazek::Test {

// The high-water mark of this process's resident memory, as VmHWM in /proc/self/status.
inline uint64_t peakBytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string word; status >> word;) {
        if (word == "VmHWM:") {
            uint64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

// Lowers the high-water mark to what is resident now, so that peakBytes() - residentBytes()
// measures what the code run in between needed at most.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline uint64_t residentBytes()
{
    resetPeak();
    return peakBytes();
}

} // namespace tazek::Test
