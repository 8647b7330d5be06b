// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/LbxInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Each input goes only through Lbx::Video's header and frame-table checks.
    tazek::Fuzz::video(data, size);
    return 0;
}
