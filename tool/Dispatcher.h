// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tazek::Tool {

// Runs the command named by the first argument, or the window; returns the text to print.
std::string dispatch();

} // namespace tazek::Tool
