// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Mods: make one from two versions of the archives, show it, apply, list and revert.
namespace tazek::Tool {

std::string makeMod();
std::string modInfo();
std::string applyMod();
std::string listMods();
std::string revertMod();

} // namespace tazek::Tool
