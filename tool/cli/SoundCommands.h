// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Sound entries out to WAVE files and back in from them.
namespace tazek::Tool {

std::string extractSound();
std::string replaceSound();

} // namespace tazek::Tool
