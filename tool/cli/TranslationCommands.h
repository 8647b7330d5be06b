// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A translator's commands: the game's strings out to PO files and back, their checks, and glyphs
// for a new alphabet drawn from an outline font.
namespace tazek::Tool {

std::string exportPo();
std::string importPo();
std::string checkPo();
std::string fontFrom();

} // namespace tazek::Tool
