// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/Helpers.h"
#include "forms/AnimationLoop.h"
#include "forms/Convert.h"
#include "forms/GifWrite.h"
#include "forms/IndexedImage.h"
#include "forms/IndexedPicture.h"
#include "forms/Palettes.h"
#include "lbx/Content.h"
#include "lbx/Cursor.h"
#include "lbx/Font.h"
#include "lbx/Graphic.h"
#include "tool/cli/Args.h"
#include "tool/cli/Commands.h"
#include "tool/cli/FontCommands.h"
#include "tool/cli/PaletteArgs.h"

#include <QFileInfo>

#include <memory>

namespace tazek::Tool {

namespace {

using Lbx::Content;
using Palette = std::unique_ptr<uint8_t[]>;

// Cursor images are square, SIDE pixels on each side.
constexpr uint32_t CURSOR_SIZE = Content::Cursor::SIDE;
constexpr uint32_t CURSOR_IMAGES = Content::Cursor::IMAGES;
// The header stores no speed; ten frames a second suits the game's animations.
constexpr unsigned int ANIMATION_FRAME_MS = 100;

// The palette word of "-p": the palette the game's tables name for the entry.
const std::string GAME_PALETTE = "game";

bool isPaletteOption(const std::string& argument)
{
    return argument == "-p" || argument == "--palette";
}

// "-p game" after the content read from `start`: the palette the game draws that entry with,
// found over the archive's folder as the window finds it. Null when another palette follows.
Palette parseGamePalette(uint32_t start)
{
    // Only the pair "-p game" or "--palette game" is taken here; any other palette is left for
    // parsePalette.
    if (!argLeft() || !isPaletteOption(arg[ac]) || ac + 1 >= arg.size() || arg[ac + 1] != GAME_PALETTE)
        return nullptr;
    // Later argument errors name the palette option.
    oc = ac;
    ac += 2;
    // A loose content file has no archive name or entry index through which to find the game's
    // palette.
    if (!Lbx::File::check(arg[start]))
        throw std::runtime_error("'-p game' needs an archive path and entry index, not the content file '" +
                                 arg[start] + "'");
    const QFileInfo archive(QString::fromStdString(arg[start]));
    Palettes palettes(archive.absolutePath().toStdString());
    // The archive's base name, upper-cased, selects the LBX_ENUM value.
    const auto file = Lbx::File::LBX_ENUM(archive.completeBaseName().toUpper().toStdString());
    // arg[start + 1] is the entry index read earlier by parseContent.
    return Palette(palettes.initialPalette(file, Config::Helpers::toSize(arg[start + 1])));
}

Palette parseAnyPalette(uint32_t start)
{
    Palette palette = parseGamePalette(start);
    return palette ? std::move(palette) : Palette(parsePalette(true));
}

// "-ix" or "--indexed" before the output: write palette indices, not colours.
bool parseIndexed()
{
    if (!argLeft() || (arg[ac] != "-ix" && arg[ac] != "--indexed"))
        return false;
    ++ac;
    return true;
}

// A graphic without its own palette part renders with none: say which word gives it one.
void requirePalette(Content::Graphic* graphic)
{
    if (graphic->hasPalette())
        return;
    try {
        graphic->palette();
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(e.what()) + "; use '-p game' for the palette the game draws it with");
    }
}

} // namespace

// Arguments are read in order: content, optional palette, output.
std::string extractAnimation()
{
    std::unique_ptr<Content> content(parseContent());
    const AnimationLoop loop = AnimationLoop::of(*content);
    Palette palette(parsePalette(true));
    // A null palette lets ofGraphic fall back to the graphic's own.
    const IndexedPicture picture = IndexedPicture::ofGraphic(*content, palette.get());
    GifWrite::write(parseOutpath(), picture, loop, ANIMATION_FRAME_MS);
    return "";
}

std::string extractBinary()
{
    std::unique_ptr<Content> content(parseLbxContent());
    content->write(parseOutpath());
    return "";
}

std::string extractCursor()
{
    const uint32_t start = ac;
    std::unique_ptr<Content> content(parseContent());
    // A non-option after the content is a single image index; otherwise all images are written as
    // one sprite.
    const bool single = nonOptionLeft();
    // Indices at or above CURSOR_IMAGES are refused.
    const uint32_t index = single ? parseIndex("cursor index, palette or output", CURSOR_IMAGES) : 0;
    // The palette comes after the index; start lets "-p game" find the archive and entry.
    Palette palette = parseAnyPalette(start);
    Content::Cursor* cursor = content->cursor();
    if (palette)
        cursor->setPalette(palette.get());
    if (parseIndexed()) {
        // -1 asks for all images.
        IndexedImage image = IndexedImage::fromCursor(*cursor, single ? int(index) : -1);
        if (palette)
            image.setColors(palette.get());
        image.write(parseOutpath());
    } else if (single) {
        uint8_t* image = cursor->get(index);
        Convert::imageWrite(parseOutpath(), image, CURSOR_SIZE, CURSOR_SIZE);
    } else {
        uint8_t** images = cursor->pixarray();
        Convert::spriteWrite(parseOutpath(), images, CURSOR_SIZE, CURSOR_SIZE, CURSOR_IMAGES);
    }
    return "";
}

std::string extractFont()
{
    std::unique_ptr<Content> content(parseContent());
    // Font and character indices are checked against the style and character counts.
    const uint32_t font = parseIndex("font index", Content::Font::STYLES);
    const uint32_t character = parseIndex("character index", Content::Font::CHARACTERS);
    Palette palette(parsePalette(false));
    const Colours colours = parseColours();
    const std::string path = parseOutpath();
    Content::Font* view = content->font();
    view->setPalette(palette.get());
    // Without colours from the arguments, a null pointer is passed on.
    view->setColours(colours ? colours->data() : nullptr);
    const uint32_t width = view->width(font, character);
    const uint32_t height = view->height(font);
    // A character without pixels has no picture to write.
    if (width == 0 || height == 0)
        return "";
    std::unique_ptr<uint8_t[]> glyph(view->glyph(font, character));
    Convert::imageWrite(path, glyph.get(), width, height);
    return "";
}

std::string extractGraphic()
{
    const uint32_t start = ac;
    std::unique_ptr<Content> content(parseContent());
    Content::Graphic* graphic = content->graphic();
    const bool single = nonOptionLeft();
    // Unlike cursors, the frame index has no upper limit here.
    const uint32_t index = single ? parseSize("frame index, palette or output") : 0;
    Palette palette = parseAnyPalette(start);
    if (palette)
        graphic->setPalette(palette.get());
    else
        requirePalette(graphic);
    if (parseIndexed()) {
        const IndexedImage image =
            IndexedImage::fromGraphic(*graphic, palette ? palette.get() : graphic->palette(), single ? int(index) : -1);
        image.write(parseOutpath());
    } else if (single) {
        uint8_t* frame = graphic->frame(index);
        Convert::imageWrite(parseOutpath(), frame, graphic->width(), graphic->height());
    } else {
        uint8_t** frames = graphic->pixarray();
        Convert::spriteWrite(parseOutpath(), frames, graphic->width(), graphic->height(), graphic->frames());
    }
    return "";
}

std::string extractPalette()
{
    Palette palette(parsePalette(false));
    Convert::paletteWrite(parseOutpath(), palette.get());
    return "";
}

} // namespace tazek::Tool
