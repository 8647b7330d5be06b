// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/PaletteArgs.h"

#include "forms/Convert.h"
#include "lbx/Content.h"
#include "lbx/Cursor.h"
#include "lbx/Graphic.h"
#include "tool/cli/Args.h"

#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>

namespace tazek::Tool {

namespace {

using Lbx::Content;
using Palette = std::unique_ptr<uint8_t[]>;

// Shared by every palette-source error so they all list the accepted forms.
const std::string PALETTE_SOURCE = "path to gimp palette, grapic, cursor or lbx file";

// An empty argument does not count as an option.
bool isOption(const std::string& argument)
{
    return !argument.empty() && argument[0] == '-';
}

// The argument at the cursor as a GIMP palette, or null when it is none; nothing is consumed then.
// A file that starts as one is one: its own error is the one to report.
Palette readGimpPalette()
{
    if (!Convert::isGimpPalette(arg[ac]))
        return nullptr;
    Palette palette(Convert::paletteRead(arg[ac]));
    ++ac;
    return palette;
}

// The first source as an entry: a graphic's palette is final, a cursor's may be overlaid.
Palette readEntryPalette(bool* final)
{
    std::unique_ptr<Content> content(parseContent());
    if (content->type() == Content::GRAPHIC) {
        if (nonOptionLeft())
            error("end of palette definition after graphic palette");
        *final = true;
        return Palette(content->graphic()->paletteCopy());
    }
    if (content->type() != Content::CURSOR)
        error(PALETTE_SOURCE);
    return Palette(content->cursor()->paletteCopy());
}

// Lays the palette part of a graphic over `palette`.
void readOverlay(uint8_t* palette)
{
    std::unique_ptr<Content> content(parseContent());
    content->graphic()->palette(palette);
    if (nonOptionLeft())
        error("end of palette definition");
}

// Skips the option word and takes every following non-option argument as an image path. At least
// one path is required.
uint8_t** readImages(bool cursor, unsigned int* width, unsigned int* height, unsigned int* frames)
{
    ++ac;
    std::vector<std::string> paths;
    while (nonOptionLeft())
        paths.push_back(arg[ac++]);
    if (paths.empty())
        error("path to image");
    // The other images must match the first, which is measured before any is decoded.
    if (cursor) {
        Convert::imageSize(paths[0], width, height);
        if (*width != Content::Cursor::SIDE || *height != Content::Cursor::SIDE)
            throw std::runtime_error("cursor size has to be 24x24 pixels");
    }
    // spriteRead receives width and height and may set them. The frame count is the number of
    // paths.
    uint8_t** images = Convert::spriteRead(paths, width, height);
    *frames = static_cast<unsigned int>(paths.size());
    return images;
}

// A cursor's cells are fixed at Cursor::SIDE, while a graphic's cell width and height come from
// the arguments. The frame count follows, and nothing else may follow that.
uint8_t** readSprite(bool cursor, unsigned int* width, unsigned int* height, unsigned int* frames)
{
    ++ac;
    if (!argLeft())
        error("path to sprite");
    const std::string path = arg[ac++];
    uint32_t cellWidth = Content::Cursor::SIDE;
    uint32_t cellHeight = Content::Cursor::SIDE;
    if (!cursor) {
        cellWidth = parseSize("width of individual spirite image");
        cellHeight = parseSize("height of individual spirite image");
    }
    const uint32_t count = parseSize("number of frames in sprite");
    if (nonOptionLeft())
        error("end of sprite defition");
    uint8_t** sprite = Convert::spriteRead(path, cellWidth, cellHeight, count);
    *width = cellWidth;
    *height = cellHeight;
    *frames = count;
    return sprite;
}

// Every frame of a graphic entry, drawn with the palette that may follow it.
uint8_t** readGraphic(unsigned int* width, unsigned int* height, unsigned int* frames)
{
    ++ac;
    std::unique_ptr<Content> content(parseContent());
    Content::Graphic* graphic = content->graphic();
    if (nonOptionLeft())
        error("end of graphic definition");
    Palette palette(parsePalette(true));
    if (palette)
        graphic->setPalette(palette.get());
    // Casting to size_t before multiplying keeps large frames from overflowing 32-bit arithmetic:
    // 65535 × 65535 × 4 is more than 2^32.
    const size_t bytes = size_t(graphic->width()) * graphic->height() * 4;
    Convert::FrameSet set;
    for (unsigned int i = 0; i < graphic->frames(); ++i) {
        set.push_back(std::make_unique<uint8_t[]>(bytes));
        std::memcpy(set.back().get(), graphic->frame(i), bytes);
    }
    *width = graphic->width();
    *height = graphic->height();
    *frames = graphic->frames();
    return Convert::releaseFrames(set);
}

} // namespace

// Tries a GIMP palette first, then an entry. A graphic palette returns at once. A GIMP or cursor
// palette can then have a graphic's palette part laid over it. Ownership passes to the caller
// through release.
uint8_t* parsePalette(bool optional)
{
    if (ac != 2) {
        if (!argLeft() || (arg[ac] != "-p" && arg[ac] != "--palette")) {
            if (optional)
                return nullptr;
            error("-p or --palette");
        }
        oc = ac++;
    }
    if (!argLeft())
        error(PALETTE_SOURCE);
    Palette palette = readGimpPalette();
    if (!palette) {
        bool final = false;
        palette = readEntryPalette(&final);
        if (final)
            return palette.release();
    }
    // Unless an option comes next, the following arguments are read as the overlay graphic.
    if (!argLeft() || !isOption(arg[ac]))
        readOverlay(palette.get());
    return palette.release();
}

// Chooses the reader from the option word. With no arguments left, the option compares as empty
// and matches none of them.
uint8_t** parsePx(bool optional, bool cursor, unsigned int* width, unsigned int* height, unsigned int* frames)
{
    const std::string option = argLeft() ? arg[ac] : "";
    if (option == "-i" || option == "--images")
        return readImages(cursor, width, height, frames);
    if (option == "-s" || option == "--sprite")
        return readSprite(cursor, width, height, frames);
    if (option == "-g" || option == "--graphic")
        return readGraphic(width, height, frames);
    if (optional)
        return nullptr;
    error("graphic, sprite or image(s)");
}

} // namespace tazek::Tool
