// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/VideoDecoder.h"

#include "lbx/Video.h"

#include <dlfcn.h>

#include <stdexcept>

namespace tazek::Tool {

namespace {

// The module's one entry: a decoder for `path`, or null with the reason in `error`.
using Create = VideoDecoder* (*)(const char* path, char* error, size_t errorSize);

// Loaded once and kept: decoders made by it may live until the program ends.
Create loadModule()
{
    static Create create = nullptr;
    static std::string failure;
    if (create || !failure.empty()) {
        if (!create)
            throw std::runtime_error(failure);
        return create;
    }
    const std::string path = VideoDecoder::modulePath();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module)
        create = reinterpret_cast<Create>(dlsym(module, "tazek_video_decoder"));
    if (!create) {
        const char* why = dlerror();
        failure = "videos cannot be decoded here: the module '" + path + "' could not be loaded" +
                  (why ? std::string(" (") + why + ")" : "");
        throw std::runtime_error(failure);
    }
    return create;
}

} // namespace

std::string VideoDecoder::modulePath()
{
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&VideoDecoder::modulePath), &info) || !info.dli_fname)
        return "tazek/tazek-video.so";
    const std::string library = info.dli_fname;
    const size_t slash = library.rfind('/');
    return (slash == std::string::npos ? "" : library.substr(0, slash + 1)) + "tazek/tazek-video.so";
}

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::string& path)
{
    // The header is checked before the decoder trusts it.
    const Lbx::Video header(path);
    const Create create = loadModule();
    char error[512] = "";
    std::unique_ptr<VideoDecoder> decoder(create(path.c_str(), error, sizeof error));
    if (!decoder)
        throw std::runtime_error(error);
    return decoder;
}

} // namespace tazek::Tool
