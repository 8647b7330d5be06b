// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/EntryBytes.h"
#include "tests/support/Fixtures.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Entries, palettes and images for the command tests, built in code.
namespace tazek::Test {

using Palette = std::vector<uint8_t>;
using Color = std::array<uint8_t, 3>;

// A graphic of raw frames (one palette index per pixel) with the palette part of `palette` from
// `paletteOffset` on when `paletteSize` is not 0.
Bytes rawGraphic(uint16_t width, uint16_t height, const std::vector<std::vector<uint8_t>>& frames,
                 const Palette& palette = {}, uint16_t paletteOffset = 0, uint16_t paletteSize = 0);
// A GIMP palette file of `colors`.
std::string gimpText(const std::vector<Color>& colors);

struct Image
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels; // RGBA, rows without gaps
};
Image readImage(const std::string& path);
void writeImage(const std::string& path, const Image& image);

// Runs tazek-tool as a user would on a machine without any display or window system, with
// `extraEnv` ("NAME=value") added to its environment.
Run tool(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {});
// The error line of a run that must fail, without "error: " and the line feed; a run that does not
// fail as a command should gives a text saying how it ended.
std::string toolError(const std::vector<std::string>& args);

// Starts the tool without waiting for it; its output streams go nowhere.
pid_t startTool(const std::vector<std::string>& args);

// The bytes of entry `index` of the archive at `path`.
Bytes entryBytes(const std::string& path, unsigned int index);
// `text` with the first `from` replaced by `to`; throws when `from` is missing.
std::string replaced(std::string text, const std::string& from, const std::string& to);

} // namespace tazek::Test
