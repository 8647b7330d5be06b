// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/tool/ToolFixtures.h"

#include "lbx/Content.h"
#include "lbx/File.h"
#include "tests/support/GraphicFixtures.h"

#include <QImage>

#include <fcntl.h>
#include <spawn.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

// The process environment, handed to posix_spawn so the child gets the same variables.
extern char** environ;

namespace tazek::Test {

// Each frame is zero-padded to width times height rounded up to a multiple of 4 (3 by 3 pixels
// gives 12 bytes); palette colours are read 4 bytes per entry from `palette` and divided by 4, so
// 255 becomes 63, which means `palette` must hold 4 * (paletteOffset + paletteSize) bytes.
Bytes rawGraphic(uint16_t width, uint16_t height, const std::vector<std::vector<uint8_t>>& frames,
                 const Palette& palette, uint16_t paletteOffset, uint16_t paletteSize)
{
    const uint32_t padded = (width * height + 3u) / 4u * 4u;
    GraphicSpec spec;
    spec.width = width;
    spec.height = height;
    spec.flags = Graphic::RAW;
    if (paletteSize) {
        spec.flags |= Graphic::PALETTE;
        spec.paletteOffset = paletteOffset;
        for (unsigned int i = paletteOffset; i < paletteOffset + paletteSize; ++i)
            spec.palette.push_back(
                {0, uint8_t(palette[4 * i] / 4), uint8_t(palette[4 * i + 1] / 4), uint8_t(palette[4 * i + 2] / 4)});
    }
    for (const auto& frame : frames) {
        Bytes bytes(frame.begin(), frame.end());
        bytes.resize(padded, 0);
        spec.frames.push_back(bytes);
    }
    return graphicBytes(spec);
}

// Writes a header, then one "R G B" line of decimal values per colour, so {255, 0, 16} gives "255
// 0 16".
std::string gimpText(const std::vector<Color>& colors)
{
    std::string text = "GIMP Palette\nName: test\n#\n";
    for (const Color& color : colors)
        text += std::to_string(color[0]) + " " + std::to_string(color[1]) + " " + std::to_string(color[2]) + "\n";
    return text;
}

// Converts whatever Qt decoded into RGBA8888 and copies width * 4 bytes of each scanline, matching
// the gapless rows that Image promises.
Image readImage(const std::string& path)
{
    QImage image(QString::fromStdString(path));
    if (image.isNull())
        throw std::runtime_error("no image at " + path);
    image = image.convertToFormat(QImage::Format_RGBA8888);
    Image result;
    result.width = static_cast<uint32_t>(image.width());
    result.height = static_cast<uint32_t>(image.height());
    for (int y = 0; y < image.height(); ++y)
        result.pixels.insert(result.pixels.end(), image.constScanLine(y), image.constScanLine(y) + image.width() * 4);
    return result;
}

// The QImage wraps the pixel buffer directly with a row stride of width * 4, so `pixels` must hold
// width * height * 4 bytes; Qt picks the file format from the path's suffix.
void writeImage(const std::string& path, const Image& image)
{
    const QImage wrapped(image.pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                         static_cast<int>(image.width * 4), QImage::Format_RGBA8888);
    if (!wrapped.save(QString::fromStdString(path)))
        throw std::runtime_error("could not write fixture " + path);
}

// The environment is shared by the whole process, so the removed variables are put back after the
// run for the code that follows.
Run tool(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    // The child inherits our environment; take the display away from it for this run only.
    std::vector<std::pair<const char*, std::string>> saved;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (const char* value = std::getenv(variable)) {
            // Copied into a std::string because the pointer from getenv is not guaranteed to stay
            // valid once the variable is unset.
            saved.emplace_back(variable, value);
            unsetenv(variable);
        }
    }
    Run result = run(TAZEK_TOOL_PATH, args, extraEnv);
    for (const auto& [variable, value] : saved)
        setenv(variable, value.c_str(), 1);
    return result;
}

// A proper failure has status 1, no output and one error line: "error: bad\n" gives "bad"; for an
// empty error stream the prefix check fails first, so back() is never called on an empty string.
std::string toolError(const std::vector<std::string>& args)
{
    const Run result = tool(args);
    const std::string prefix = "error: ";
    if (result.status != 1 || !result.out.empty() || result.err.compare(0, prefix.size(), prefix) != 0 ||
        result.err.back() != '\n')
        return "status " + std::to_string(result.status) + ", out '" + result.out + "', err '" + result.err + "'";
    return result.err.substr(prefix.size(), result.err.size() - prefix.size() - 1);
}

// argv points into `strings`, which lives until posix_spawn has returned; the child's standard
// input, output and error are all opened on /dev/null, and the caller is left to wait for or
// signal the returned pid.
pid_t startTool(const std::vector<std::string>& args)
{
    std::vector<std::string> strings{TAZEK_TOOL_PATH};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    pid_t pid = 0;
    // posix_spawn returns an error number rather than setting errno, so any nonzero value means
    // the child did not start.
    int failed = posix_spawn(&pid, TAZEK_TOOL_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        throw std::runtime_error("could not start the tool");
    return pid;
}

Bytes entryBytes(const std::string& path, unsigned int index)
{
    // The unique_ptr deletes the content once its bytes have been copied out.
    std::unique_ptr<Lbx::Content> content(Lbx::File::at(path, index));
    return Bytes(content->data(), content->data() + content->size());
}

// Only the first match is replaced; `text` is taken by value, so the caller's string is never
// changed.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at == std::string::npos)
        throw std::runtime_error("no '" + from + "' to replace");
    return text.replace(at, from.size(), to);
}

} // namespace tazek::Test
