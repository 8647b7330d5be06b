// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The handlers of the command table; each reads its own arguments from the global list.
namespace tazek::Tool {

std::string list();
std::string info();
std::string type();
std::string version();
std::string magicGraphic();

std::string extractAnimation();
std::string extractBinary();
std::string extractCursor();
std::string extractFont();
std::string extractGraphic();
std::string extractPalette();

std::string createLbx();
std::string createGraphic();
std::string createCursor();
std::string createDebug();

std::string exportAll();
std::string rebuild();

} // namespace tazek::Tool
