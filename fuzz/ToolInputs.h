// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/Convert.h"
#include "forms/Mod.h"
#include "fuzz/LbxInputs.h"
#include "fuzz/ScratchFile.h"

#include <cstdint>
#include <memory>
#include <string>

// What the fuzzers do with the files of other programs that the command line reads: GIMP palettes,
// image files, whole or cut into sprite-sheet cells, and mods.
namespace tazek::Fuzz {

namespace Convert = Tool::Convert;

inline void gimpPalette(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    attempt([&] {
        std::unique_ptr<uint8_t[]> palette(Convert::gpl2pal(text));
        std::unique_ptr<uint8_t[]> again(Convert::gpl2pal(Convert::pal2gpl(palette.get(), "fuzz")));
        for (unsigned int k = 0; k < 1024; ++k) {
            if (k % 4 != 3 && palette[k] != again[k])
                broken("a palette written as GIMP text reads back with the same colours");
        }
    });
}

// The last byte, which image readers ignore after the picture's end, chooses the cells of the sheet.
inline void image(const uint8_t* data, size_t size)
{
    ScratchFile file(data, size);
    PictureBound bound;
    uint32_t width = 0;
    uint32_t height = 0;
    attempt([&] { std::unique_ptr<uint8_t[]> frame(Convert::imageRead(file.path(), &width, &height)); });
    const uint8_t choice = size > 0 ? data[size - 1] : 0;
    const uint32_t cellWidth = choice & 0x7;
    const uint32_t cellHeight = choice >> 3 & 0x7;
    const uint32_t count = choice >> 6;
    attempt([&] {
        uint8_t** frames = Convert::spriteRead(file.path(), cellWidth, cellHeight, count);
        Convert::FrameSet owned = Convert::adoptFrames(frames, count);
    });
}

// A mod that reads is packed again, and the packed one reads as the same mod.
inline void mod(const uint8_t* data, size_t size)
{
    ScratchFile file(data, size);
    attempt([&] {
        const Tool::Mod mod = Tool::Mod::read(file.path());
        const std::string packed = mod.pack();
        ScratchFile again(reinterpret_cast<const uint8_t*>(packed.data()), packed.size());
        if (Tool::Mod::read(again.path()).pack() != packed)
            broken("a mod packed again reads as the same mod");
    });
}

} // namespace tazek::Fuzz
