// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/ToolInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each input goes through the mod round trip; refusals are swallowed there.
    tazek::Fuzz::mod(data, size);
    return 0;
}
