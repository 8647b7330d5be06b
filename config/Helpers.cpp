// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/Helpers.h"

#include <stdexcept>

namespace tazek::Config::Helpers {

namespace {

// The value of `text` when it is decimal digits whose value is at most `max`.
bool parse(const std::string& text, uint32_t max, uint32_t* value)
{
    if (text.empty())
        return false;
    // The sum is kept in 64 bits and checked against max after every digit, so it never passes
    // max*10+9 and cannot overflow however long the text is; "300" with max 255 fails at its third
    // digit.
    uint64_t result = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + static_cast<uint64_t>(c - '0');
        if (result > max)
            return false;
    }
    *value = static_cast<uint32_t>(result);
    return true;
}

uint32_t convert(const std::string& text, uint32_t max)
{
    uint32_t value = 0;
    // Empty text, a sign, a blank or a value above max all end here, with a message naming the
    // accepted range.
    if (!parse(text, max, &value))
        throw std::runtime_error("'" + text + "' is not a number from 0 to " + std::to_string(max));
    return value;
}

} // namespace

bool isSize(std::string text)
{
    uint32_t value = 0;
    // Only the check is wanted; "4294967295" is a size, "4294967296" is not.
    return parse(text, UINT32_MAX, &value);
}

uint32_t toSize(std::string text)
{
    return convert(text, UINT32_MAX);
}

uint8_t toUint8(std::string text)
{
    // The cast cannot lose bits, because convert has already bounded the value by UINT8_MAX.
    return static_cast<uint8_t>(convert(text, UINT8_MAX));
}

uint16_t toUint16(std::string text)
{
    return static_cast<uint16_t>(convert(text, UINT16_MAX));
}

} // namespace tazek::Config::Helpers
