// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace tazek::Lbx {

// How much a picture may ask for. A few header bytes can claim gigabytes of pixels, so every
// decoder checks the size it is about to allocate here first.
class Budget
{
public:
    // The largest pictures of the game, 640 x 480 in dozens of frames, fit many times over.
    static constexpr uint64_t DEFAULT_PIXELS = uint64_t{1} << 26;
    static constexpr const char* PIXELS_VARIABLE = "TAZEK_MAX_PIXELS";

    // The pixels one picture, or all frames of one animation, may hold: the environment
    // variable's value when it is set, else the default.
    static uint64_t pixels();
    // Throws, naming `what` and both numbers, when `pixels` exceeds the budget.
    static void checkPixels(const std::string& what, uint64_t pixels);
};

} // namespace tazek::Lbx
