// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/ToolInputs.h"

#include <QThreadPool>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tazek::Fuzz::image(data, size);
    // Qt converts large pictures on pool threads that idle on afterwards; LeakSanitizer's tracer
    // crashes now and then while stopping them for its leak check. Joining them after every input
    // leaves the process single-threaded whenever a leak check can run.
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
