// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The installation commands: every archive out to editable files, and back.
// Each handler reads its own arguments from the global list and returns the text to print.
namespace tazek::Tool {

std::string exportAll();
std::string rebuild();

} // namespace tazek::Tool
