// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// Decimal digits only: no sign, no blanks, no other base. The conversions throw
// std::runtime_error naming the text and the accepted range for anything else.
namespace tazek::Config::Helpers {

bool isSize(std::string text);
uint32_t toSize(std::string text);
uint8_t toUint8(std::string text);
uint16_t toUint16(std::string text);

} // namespace tazek::Config::Helpers
