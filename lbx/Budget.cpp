// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Budget.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace tazek::Lbx {

uint64_t Budget::pixels()
{
    const char* text = std::getenv(PIXELS_VARIABLE);
    // An unset or empty variable falls back to DEFAULT_PIXELS, which is 2^26 = 67108864.
    if (!text || !*text)
        return DEFAULT_PIXELS;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // The first-character test rejects leading spaces and signs that strtoull would skip or
    // accept. For example, "-1" would wrap to a huge value. `end` must reach the terminator, so
    // "100k" fails, and errno catches values beyond unsigned long long.
    if (*end != '\0' || errno != 0 || *text < '0' || *text > '9')
        throw std::runtime_error(std::string("invalid ") + PIXELS_VARIABLE + " '" + text +
                                 "', expected a number of pixels");
    return value;
}

void Budget::checkPixels(const std::string& what, uint64_t pixels)
{
    // The variable is read again on every check, so a change to the environment takes effect on
    // the next picture.
    const uint64_t limit = Budget::pixels();
    if (pixels > limit)
        throw std::runtime_error(what + " needs " + std::to_string(pixels) + " pixels, more than the limit of " +
                                 std::to_string(limit) + " (" + PIXELS_VARIABLE + ")");
}

} // namespace tazek::Lbx
