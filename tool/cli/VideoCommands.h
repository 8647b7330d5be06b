// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Videos out to PNG and WAVE files.
namespace tazek::Tool {

std::string extractVideo();

} // namespace tazek::Tool
