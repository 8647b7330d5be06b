// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tazek::Tool {

// A new 1024-byte palette owned by the caller, or null when an optional one is absent.
uint8_t* parsePalette(bool optional);
// A new frame set (array and frames owned by the caller), or null when an optional one is absent.
uint8_t** parsePx(bool optional, bool cursor, unsigned int* width, unsigned int* height, unsigned int* frames);

} // namespace tazek::Tool
