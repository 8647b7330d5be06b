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

// Writes the character sheets of every style, or of `only`, beside the metrics file `path`, then
// the metrics; gives the sheets' file names.
std::vector<std::string> writeFontFiles(const Lbx::Content::Font::Data& data, const std::string& path,
                                        std::optional<unsigned int> only);
// The font of the metrics file at `path` and the sheets it names; a style without a sheet keeps
// the glyphs of `base`, and without a base it is refused.
Lbx::Content* readFontFiles(const std::string& path, const Lbx::Content* base);

std::string extractSheets();
std::string createFont();
std::string renderText();

} // namespace tazek::Tool
