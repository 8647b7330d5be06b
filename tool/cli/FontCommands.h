// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Font.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The font commands beside the specified ones: character sheets out and back in, and sample text.
namespace tazek::Tool {

using Colours = std::optional<std::array<uint8_t, Lbx::Content::Font::COLOURS>>;

// An optional "-c" or "--colours" and a colour set: 8 palette indices separated by commas, or one
// index, the first of 8 in a row.
Colours parseColours();
// "\n" is a line feed, "\xHH" the byte HH and "\\" a backslash; every other byte stands for itself.
std::string unescape(const std::string& text);

std::string extractFont();
std::string extractSheets();
std::string createFont();
std::string renderText();

} // namespace tazek::Tool
