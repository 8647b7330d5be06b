// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/VideoCommands.h"

#include "forms/VideoDecoder.h"
#include "forms/VideoExport.h"
#include "lbx/Video.h"
#include "lbx/Write.h"
#include "tool/cli/Args.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace tazek::Tool {

namespace {

// Takes the optional frames switch from the current argument position, so it must be called after
// the input path is parsed and before the output path; any other argument there is left for
// parseOutpath.
bool parseFramesOption()
{
    if (argLeft() && (arg[ac] == "--frames" || arg[ac] == "-f")) {
        ++ac;
        return true;
    }
    return false;
}

// `out` without a final ".png".
std::string base(const std::string& out)
{
    // Only a lowercase suffix is cut: "clip.png" (size 8) gives dot 4 and "clip"; "clip.PNG",
    // "x.gif" or a name shorter than four characters comes back whole.
    const size_t dot = out.size() >= 4 ? out.size() - 4 : std::string::npos;
    return dot != std::string::npos && out.compare(dot, 4, ".png") == 0 ? out.substr(0, dot) : out;
}

// Frame `k` of `count` beside `out`: its base, a dash and the number in at least four digits.
std::string framePath(const std::string& out, uint32_t k, uint32_t count)
{
    // The number's width grows with the largest frame number: 10 frames give "9", so four digits
    // and "clip-0003.png"; 12000 frames give "11999", so five digits and "clip-00003.png".
    const int digits = std::max<int>(4, static_cast<int>(std::to_string(count - 1).size()));
    char number[16];
    std::snprintf(number, sizeof number, "%0*u", digits, k);
    return base(out) + "-" + number + ".png";
}

// The path is recorded only after the write returns, so a write that throws adds nothing to the
// list that extractVideo removes.
void write(const std::string& path, const std::vector<char>& bytes, std::vector<std::string>& written)
{
    Lbx::Content::Write::write(path, bytes.data(), static_cast<unsigned int>(bytes.size()));
    written.push_back(path);
}

void extract(const std::string& path, bool frames, const std::string& out, std::vector<std::string>& written)
{
    const Lbx::Video video(path);
    std::unique_ptr<VideoDecoder> decoder = VideoDecoder::open(path);
    // Frames mode writes one PNG per frame, named by framePath; otherwise every frame goes into
    // the single image at `out`.
    if (frames)
        VideoExport::writeFrames(
            *decoder, video.frames(), [&](uint32_t k) { return framePath(out, k, video.frames()); }, written);
    else
        write(out, VideoExport::sheet(*decoder, video.frames()), written);
    const VideoDecoder::Sound sound = decoder->sound();
    // The WAVE file goes beside the images, at the base name with ".wav", and only when the video
    // has samples.
    if (!sound.samples.empty())
        write(base(out) + ".wav", VideoExport::wave(sound), written);
}

} // namespace

std::string extractVideo()
{
    const std::string path = parseInpath("path to video");
    const bool frames = parseFramesOption();
    const std::string out = parseOutpath();
    // A failed extraction leaves none of its files.
    std::vector<std::string> written;
    try {
        extract(path, frames, out, written);
    } catch (...) {
        // Removes every file written so far, then rethrows the original error to the caller.
        for (const std::string& file : written)
            std::remove(file.c_str());
        throw;
    }
    return "";
}

} // namespace tazek::Tool
