// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The picture commands: graphics, animations, cursors and palettes out to images and back.
// Each handler reads its own arguments from the global list and returns the text to print.
namespace tazek::Tool {

std::string extractAnimation();
std::string extractCursor();
std::string extractGraphic();
std::string extractPalette();
std::string createGraphic();
std::string createCursor();

} // namespace tazek::Tool
