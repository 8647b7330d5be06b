// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tazek::Tool {

// What -v prints and the window's about box shows.
inline const std::string VERSION = "20180527-dev";

} // namespace tazek::Tool
