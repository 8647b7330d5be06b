// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Font.h"

#include <array>
#include <string>

// The metrics file of a font's character sheets: JSON with the header bytes no field describes and
// the bytes before the glyph data (as hexadecimal), the spacings, and per style its height, its
// sheet's file name (null when it has none) and per character its code, width and whether it has
// glyph data, one character a line. Where the entry says more of a character's data, so does the
// line: "same", the character whose data it shows (a code of its style, or [style, code]);
// "apart", stored apart from identical data; "asBefore", its offset stored as 0; "bytes", its stored
// bytes when they are not what its pixels code to. Without them identical glyphs share their data.
namespace tazek::Tool::FontMetrics {

using Sheets = std::array<std::string, Lbx::Content::Font::STYLES>;

std::string text(const Lbx::Content::Font::Data& data, const Sheets& sheets);
// Sets every field of `data` but the shades, and the sheet names; `path` names the file in messages.
void parse(const std::string& text, const std::string& path, Lbx::Content::Font::Data& data, Sheets& sheets);

} // namespace tazek::Tool::FontMetrics
