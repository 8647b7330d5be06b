// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lbx/Font.h"

#include <optional>
#include <string>
#include <vector>

// A font entry as a metrics file and character sheets beside it, and back.
namespace tazek::Tool {

// Writes the character sheets of every style, or of `only`, beside the metrics file `path`, then
// the metrics; gives the sheets' file names.
std::vector<std::string> writeFontFiles(const Lbx::Content::Font::Data& data, const std::string& path,
                                        std::optional<unsigned int> only);
// The font of the metrics file at `path` and the sheets it names; a style without a sheet keeps
// the glyphs of `base`, and without a base it is refused.
Lbx::Content* readFontFiles(const std::string& path, const Lbx::Content* base);

} // namespace tazek::Tool
