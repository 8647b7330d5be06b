// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The archive commands: listing and describing entries, taking them out and packing them.
// Each handler reads its own arguments from the global list and returns the text to print.
namespace tazek::Tool {

std::string list();
std::string info();
std::string type();
std::string version();
std::string magicGraphic();
std::string extractBinary();
std::string createLbx();
std::string createDebug();

} // namespace tazek::Tool
