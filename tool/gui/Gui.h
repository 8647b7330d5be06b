// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tazek::Tool::Gui {

// Runs the window until it is closed.
int show(std::string path, std::string help);

} // namespace tazek::Tool::Gui
