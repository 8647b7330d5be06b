// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The text and record commands: text entries, leader and race tables out to JSON and back in.
// Each handler reads its own arguments from the global list and returns the text to print.
namespace tazek::Tool {

std::string extractText();
std::string importText();
std::string extractRecords();
std::string importRecords();

} // namespace tazek::Tool
