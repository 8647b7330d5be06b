#include "fuzz/ToolInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tazek::Fuzz::image(data, size);
    return 0;
}
