// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ModDelta.h"

#include <zstd.h>

#include <memory>
#include <stdexcept>

namespace tazek::Tool {

namespace {

// The largest window a frame may ask for: entries are far smaller, and a hostile frame's request
// for more is refused before any memory is taken.
const int maxWindowLog = 30;

struct FreeCCtx
{
    void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};
struct FreeDCtx
{
    void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// The smallest window that reaches from the end of the result back to the start of the base.
int windowLog(size_t span)
{
    int log = 10;
    while (log < maxWindowLog && (size_t{1} << log) < span)
        ++log;
    return log;
}

void check(size_t code, const char* what)
{
    if (ZSTD_isError(code))
        throw std::runtime_error(std::string(what) + ": " + ZSTD_getErrorName(code));
}

// One context per thread, kept: a fresh one allocates and clears its tables for every entry, which
// cost more than compressing the undo data of an apply.
ZSTD_CCtx* compressor()
{
    thread_local const std::unique_ptr<ZSTD_CCtx, FreeCCtx> context(ZSTD_createCCtx());
    if (!context)
        throw std::bad_alloc();
    check(ZSTD_CCtx_reset(context.get(), ZSTD_reset_session_and_parameters), "zstd reset");
    return context.get();
}

ZSTD_DCtx* decompressor()
{
    thread_local const std::unique_ptr<ZSTD_DCtx, FreeDCtx> context(ZSTD_createDCtx());
    if (!context)
        throw std::bad_alloc();
    check(ZSTD_DCtx_reset(context.get(), ZSTD_reset_session_and_parameters), "zstd reset");
    return context.get();
}

} // namespace

std::string ModDelta::make(const std::string& base, const std::string& result, int level)
{
    ZSTD_CCtx* const context = compressor();
    check(ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, level), "zstd level");
    check(ZSTD_CCtx_setParameter(context, ZSTD_c_windowLog, windowLog(base.size() + result.size())), "zstd window");
    check(ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 1), "zstd size flag");
    if (!base.empty())
        check(ZSTD_CCtx_refPrefix(context, base.data(), base.size()), "zstd prefix");
    // A delta is mostly far smaller than its bound: left uninitialised, the bound's pages that the
    // delta does not reach are never touched, and the delta keeps only what it uses.
    const size_t bound = ZSTD_compressBound(result.size());
    const std::unique_ptr<char[]> scratch(new char[bound]);
    const size_t size = ZSTD_compress2(context, scratch.get(), bound, result.data(), result.size());
    check(size, "could not compress");
    return std::string(scratch.get(), size);
}

std::string ModDelta::apply(const std::string& base, const std::string& delta, size_t size)
{
    if (ZSTD_getFrameContentSize(delta.data(), delta.size()) != size)
        throw std::runtime_error("its delta does not make " + std::to_string(size) + " bytes");
    ZSTD_DCtx* const context = decompressor();
    check(ZSTD_DCtx_setParameter(context, ZSTD_d_windowLogMax, maxWindowLog), "zstd window");
    if (!base.empty())
        check(ZSTD_DCtx_refPrefix(context, base.data(), base.size()), "its delta is broken");
    std::string result(size, '\0');
    const size_t made = ZSTD_decompressDCtx(context, result.data(), result.size(), delta.data(), delta.size());
    check(made, "its delta is broken");
    if (made != size)
        throw std::runtime_error("its delta does not make " + std::to_string(size) + " bytes");
    return result;
}

} // namespace tazek::Tool
