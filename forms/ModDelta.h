// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tazek::Tool {

// New bytes as a zstd frame made with the base bytes as its prefix: what the two share costs
// almost nothing, so a changed picture travels as little more than its changed pixels.
class ModDelta
{
public:
    // The fast level keeps the undo data of an apply cheap; the best makes mods small.
    static constexpr int FAST = 1;
    static constexpr int BEST = 19;

    static std::string make(const std::string& base, const std::string& result, int level);
    // The `size` bytes the frame `delta` makes from `base`; throws for a frame that is broken or
    // does not make exactly `size` bytes. Allocates only `size`, which the caller has checked.
    static std::string apply(const std::string& base, const std::string& delta, size_t size);
};

} // namespace tazek::Tool
