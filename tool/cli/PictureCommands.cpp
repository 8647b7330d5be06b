// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/cli/PictureCommands.h"
#include "config/Helpers.h"
#include "forms/AnimationLoop.h"
#include "forms/Convert.h"
#include "forms/GifWrite.h"
#include "forms/IndexedImage.h"
#include "forms/IndexedPicture.h"
#include "forms/Palettes.h"
#include "lbx/Content.h"
#include "lbx/Cursor.h"
#include "lbx/File.h"
#include "lbx/Font.h"
#include "lbx/GameFrames.h"
#include "lbx/Glass.h"
#include "lbx/Graphic.h"
#include "lbx/Palette.h"
#include "tool/cli/Args.h"
#include "tool/cli/PaletteArgs.h"
#include <stdexcept>

#include <QFileInfo>

#include <memory>

namespace tazek::Tool {

namespace {

using Lbx::Content;
using Palette = std::unique_ptr<uint8_t[]>;

constexpr uint32_t CURSOR_SIZE = Content::Cursor::SIDE;
constexpr uint32_t CURSOR_IMAGES = Content::Cursor::IMAGES;
// The header stores no speed; ten frames a second suits the game's animations.
constexpr unsigned int ANIMATION_FRAME_MS = 100;

// The palette word of "-p": the palette the game's tables name for the entry.
const std::string GAME_PALETTE = "game";

// The option word "-p" or "--palette".
bool isPaletteOption(const std::string& argument)
{
    return argument == "-p" || argument == "--palette";
}

// "-p game" after the content read from `start`: the palette the game draws that entry with,
// found over the archive's folder as the window finds it. Null when another palette follows.
Palette parseGamePalette(uint32_t start)
{
    if (!argLeft() || !isPaletteOption(arg[ac]) || ac + 1 >= arg.size() || arg[ac + 1] != GAME_PALETTE)
        return nullptr;
    oc = ac;
    ac += 2;
    if (!Lbx::File::check(arg[start]))
        throw std::runtime_error("'-p game' needs an archive path and entry index, not the content file '" +
                                 arg[start] + "'");
    const QFileInfo archive(QString::fromStdString(arg[start]));
    Palettes palettes(archive.absolutePath().toStdString());
    // The archive's upper-cased base name selects the file enumerator. For example, "main.lbx"
    // gives "MAIN".
    const auto file = Lbx::File::LBX_ENUM(archive.completeBaseName().toUpper().toStdString());
    // The argument right after the archive path is read as the entry index for the palette lookup.
    return Palette(palettes.initialPalette(file, Config::Helpers::toSize(arg[start + 1])));
}

// A "-p game" palette takes precedence. Otherwise the palette is optional and may be null.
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

// "-ag" or "--as-game" before the output: the frames as the game draws them.
bool parseAsGame()
{
    if (!argLeft() || (arg[ac] != "-ag" && arg[ac] != "--as-game"))
        return false;
    ++ac;
    return true;
}

struct PictureForm
{
    bool indexed = false;
    bool asGame = false;
};

// "-ix" and "-ag" in either order.
PictureForm parsePictureForm()
{
    // Each flag is accepted once. A repeated "-ix" ends the loop and is left for the next parser.
    PictureForm form;
    for (;;) {
        if (!form.indexed && parseIndexed())
            form.indexed = true;
        else if (!form.asGame && parseAsGame())
            form.asGame = true;
        else
            return form;
    }
}

// The glass colours of the installation that holds the archive read from `start`; the known
// ones for a content file.
Lbx::Glass installationGlass(uint32_t start)
{
    // A content file has no installation folder, so a default Glass is used.
    if (!Lbx::File::check(arg[start]))
        return Lbx::Glass();
    Palettes palettes(QFileInfo(QString::fromStdString(arg[start])).absolutePath().toStdString());
    return palettes.glass();
}

// A graphic without its own palette part renders with none: say which word gives it one.
void requirePalette(Content::Graphic* graphic)
{
    // Calling palette() lets the graphic raise its own error, which is rethrown with the hint
    // appended. If it does not throw, nothing is added.
    if (graphic->hasPalette())
        return;
    try {
        graphic->palette();
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(e.what()) + "; use '-p game' for the palette the game draws it with");
    }
}

// Width, height and frame count are stored as uint16_t in the header, so each is capped here.
constexpr uint32_t MAX_GRAPHIC_VALUE = 0xFFFF;
using Header = Content::Graphic::Header;

// The options of a new graphic, in the header that stores them.
struct GraphicOptions
{
    Header header;
    // The header values alone cannot show whether a word was given, so these flags record it and a
    // second occurrence is rejected.
    bool clearOnceGiven = false;
    bool clearModGiven = false;
};

struct FlagWord
{
    const char* shortName;
    const char* longName;
    uint16_t flag;
};

// Each word sets one header bit. readFlagWord rejects a word whose bit is already set.
const FlagWord FLAG_WORDS[] = {
    {"c", "clear", Content::Graphic::CLEAR},
    {"l", "loop", Content::Graphic::LOOP},
    {"r", "raw", Content::Graphic::RAW},
    {"s", "shadows", Content::Graphic::SHADOWS},
};

// Splits "name[first,second]"; false for anything else, a trailing or a second comma included.
bool splitBracket(const std::string& word, std::string* name, std::string* first, std::string* second)
{
    if (word.empty() || word.back() != ']')
        return false;
    const std::string inner = word.substr(0, word.size() - 1);
    const size_t open = inner.rfind('[');
    if (open == std::string::npos)
        return false;
    *name = inner.substr(0, open);
    const std::string values = inner.substr(open + 1);
    const size_t comma = values.find(',');
    *first = values.substr(0, comma);
    *second = comma == std::string::npos ? "" : values.substr(comma + 1);
    const bool malformed = comma != std::string::npos && (second->empty() || second->find(',') != std::string::npos);
    return !name->empty() && !values.empty() && !malformed;
}

// Applies a bracket word; false when it is none or is given twice.
bool readBracketWord(const std::string& word, GraphicOptions& options)
{
    std::string name;
    std::string first;
    std::string second;
    if (!splitBracket(word, &name, &first, &second))
        return false;
    if (name == "p" || name == "palette") {
        Header& header = options.header;
        // A palette word needs both numbers and may appear once; the PALETTE bit shows it was
        // already given.
        if (first.empty() || second.empty() || (header.flags & Content::Graphic::PALETTE))
            return false;
        header.paletteOffset = Config::Helpers::toUint16(first);
        header.paletteSize = Config::Helpers::toUint16(second);
        header.flags |= Content::Graphic::PALETTE;
        // The palette part holds colours of the palette's entries only.
        return header.paletteOffset + header.paletteSize <= Content::Palette::COLOURS;
    }
    const bool clearMod = name == "cm" || name == "clearmod";
    const bool clearOnce = name == "co" || name == "clearonce";
    // The clear words take exactly one value.
    if ((!clearMod && !clearOnce) || first.empty() || !second.empty())
        return false;
    bool& given = clearMod ? options.clearModGiven : options.clearOnceGiven;
    if (given)
        return false;
    given = true;
    (clearMod ? options.header.clearMod : options.header.clearOnce) = Config::Helpers::toUint8(first);
    return true;
}

bool readFlagWord(const std::string& word, GraphicOptions& options)
{
    for (const FlagWord& flagWord : FLAG_WORDS) {
        if (word == flagWord.shortName || word == flagWord.longName) {
            if (options.header.flags & flagWord.flag)
                return false;
            options.header.flags |= flagWord.flag;
            return true;
        }
    }
    // Words that are not plain flags go on to bracket parsing, which also rejects unknown words.
    return readBracketWord(word, options);
}

GraphicOptions parseGraphicOptions()
{
    if (!argLeft())
        error("list of image options or palette");
    GraphicOptions options;
    // "n" or "none" means default options and consumes just that word.
    if (arg[ac] == "n" || arg[ac] == "none") {
        ++ac;
        return options;
    }
    // Reads words until an option. If an option comes first, the defaults are returned without
    // consuming anything.
    while (nonOptionLeft()) {
        if (!readFlagWord(arg[ac], options))
            error("image option or palette");
        ++ac;
    }
    return options;
}

// The pixel input of a creation command, owned. From indexed PNGs the frames hold their indices
// in the fake palette (IndexedImage::fakeFrames), and no colour is looked up.
struct Pixels
{
    Convert::FrameSet frames;
    IndexedImage::FakeFrames indexed;
    unsigned int width = 0;
    unsigned int height = 0;

    // Exactly one of the two sets is filled after parsePixels, so the count comes from whichever
    // is used.
    size_t count() const { return indexed.empty() ? frames.size() : indexed.size(); }
};

// The image files that the pixel input from `start` named, when every one is an indexed PNG.
std::vector<std::string> indexedFiles(uint32_t start)
{
    std::vector<std::string> paths;
    const std::string& option = arg[start];
    if (option == "-s" || option == "--sprite")
        paths.push_back(arg[start + 1]);
    else if (option == "-i" || option == "--images")
        for (uint32_t k = start + 1; k < ac && !arg[k].empty() && arg[k][0] != '-'; ++k)
            paths.push_back(arg[k]);
    for (const std::string& path : paths)
        if (!IndexedImage::isIndexed(path))
            return {};
    return paths;
}

Pixels parsePixels(bool cursor)
{
    const uint32_t start = ac;
    Pixels pixels;
    unsigned int count = 0;
    uint8_t** frames = parsePx(false, cursor, &pixels.width, &pixels.height, &count);
    pixels.frames = Convert::adoptFrames(frames, count);
    const std::vector<std::string> indexed = indexedFiles(start);
    // One indexed file holding several frames is treated as a sprite and split into count frames.
    // Otherwise each file supplies one frame.
    if (indexed.size() == 1 && count > 0) {
        pixels.indexed = IndexedImage::read(indexed[0]).fakeFrames(pixels.width, pixels.height, count);
    } else {
        for (const std::string& path : indexed)
            pixels.indexed.push_back(IndexedImage::read(path).fakeFrames(pixels.width, pixels.height, 1)[0]);
    }
    // Once indexed frames exist, the colour frames are dropped, so later code sees only one kind.
    if (!pixels.indexed.empty())
        pixels.frames.clear();
    return pixels;
}

void checkGraphicSize(const Pixels& pixels)
{
    // Checked before the casts in createGraphic, which would otherwise truncate silently.
    if (pixels.width > MAX_GRAPHIC_VALUE || pixels.height > MAX_GRAPHIC_VALUE)
        throw std::runtime_error("graphic size has to be at most 65535x65535 pixels");
    if (pixels.count() == 0)
        throw std::runtime_error("a graphic needs at least one frame, and no frame was given");
    if (pixels.count() > MAX_GRAPHIC_VALUE)
        throw std::runtime_error("graphics cannot contain more than 65535 frames");
}

} // namespace

// The loop is taken from the content and the picture from the graphic with the optional palette.
// With "-ag", the game's rendering is indexed again by nearest colour, so the GIF keeps the same
// palette.
std::string extractAnimation()
{
    const uint32_t start = ac;
    std::unique_ptr<Content> content(parseContent());
    const AnimationLoop loop = AnimationLoop::of(*content);
    Palette palette(parsePalette(true));
    IndexedPicture picture = IndexedPicture::ofGraphic(*content, palette.get());
    if (parseAsGame()) {
        // The indices above give the colours; glass becomes the nearest of them.
        const Lbx::Glass glass = installationGlass(start);
        Lbx::GameFrames game(*content->graphic(), picture.palette(), &glass, true);
        picture = IndexedPicture::nearest(std::vector<const uint8_t*>(game.frames(), game.frames() + game.count()),
                                          picture.width(), picture.height(), picture.palette());
    }
    GifWrite::write(parseOutpath(), picture, loop, ANIMATION_FRAME_MS);
    return "";
}

// A non-option argument before the palette selects a single cursor image. With "-ix", an index of
// -1 means all images. Otherwise one image or a sprite of every image is written.
std::string extractCursor()
{
    const uint32_t start = ac;
    std::unique_ptr<Content> content(parseContent());
    const bool single = nonOptionLeft();
    const uint32_t index = single ? parseIndex("cursor index, palette or output", CURSOR_IMAGES) : 0;
    Palette palette = parseAnyPalette(start);
    Content::Cursor* cursor = content->cursor();
    if (palette)
        cursor->setPalette(palette.get());
    if (parseIndexed()) {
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

// The palette comes from "-p game" or "-p", or else from the graphic itself, whose absence
// requirePalette reports. When both "-ix" and "-ag" are given, indexed output wins.
std::string extractGraphic()
{
    const uint32_t start = ac;
    std::unique_ptr<Content> content(parseContent());
    Content::Graphic* graphic = content->graphic();
    const bool single = nonOptionLeft();
    const uint32_t index = single ? parseSize("frame index, palette or output") : 0;
    Palette palette = parseAnyPalette(start);
    if (palette)
        graphic->setPalette(palette.get());
    else
        requirePalette(graphic);
    const PictureForm form = parsePictureForm();
    // The same colours feed the indexed, as-game and plain paths, whichever palette supplied them.
    const uint8_t* colours = palette ? palette.get() : graphic->palette();
    if (form.indexed) {
        const IndexedImage image = IndexedImage::fromGraphic(*graphic, colours, single ? int(index) : -1);
        image.write(parseOutpath());
    } else if (form.asGame) {
        const Lbx::Glass glass = installationGlass(start);
        Lbx::GameFrames game(*graphic, colours, &glass, true);
        if (single)
            Convert::imageWrite(parseOutpath(), game.frame(index), graphic->width(), graphic->height());
        else
            Convert::spriteWrite(parseOutpath(), game.frames(), graphic->width(), graphic->height(), game.count());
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

// Reads arguments in this order: header options, a required palette, pixels, output path. The size
// checks come before the header casts. Indexed pixels are encoded directly, and otherwise colour
// frames are converted with the palette.
std::string createGraphic()
{
    Header header = parseGraphicOptions().header;
    Palette palette(parsePalette(false));
    Pixels pixels = parsePixels(false);
    const std::string path = parseOutpath();
    checkGraphicSize(pixels);
    header.width = static_cast<uint16_t>(pixels.width);
    header.height = static_cast<uint16_t>(pixels.height);
    header.frames = static_cast<uint16_t>(pixels.count());
    // These pointers are empty when indexed pixels are used, and only the colour branch reads
    // them.
    std::vector<uint8_t*> frames = Convert::framePointers(pixels.frames);
    std::unique_ptr<Content> graphic(pixels.indexed.empty()
                                         ? Content::Graphic::create(frames.data(), palette.get(), header)
                                         : IndexedImage::encodeGraphic(pixels.indexed, header, palette.get()));
    graphic->write(path);
    return "";
}

// Cursors must be 24×24 with at most CURSOR_IMAGES images. Fewer images are padded to exactly that
// count with zeroed frames, which are the transparent ones.
std::string createCursor()
{
    Palette palette(parsePalette(false));
    Pixels pixels = parsePixels(true);
    const std::string path = parseOutpath();
    if (pixels.width != CURSOR_SIZE || pixels.height != CURSOR_SIZE)
        throw std::runtime_error("cursor size has to be 24x24 pixels");
    if (pixels.count() > CURSOR_IMAGES)
        throw std::runtime_error("cursor files cannot contain more than 20 images");
    // Missing images are fully transparent.
    std::unique_ptr<Content> cursor;
    if (!pixels.indexed.empty()) {
        // vector<uint8_t>(n) is zero-filled, so padded indexed frames are all zero.
        pixels.indexed.resize(CURSOR_IMAGES, std::vector<uint8_t>(CURSOR_SIZE * CURSOR_SIZE * 4));
        cursor.reset(IndexedImage::encodeCursor(pixels.indexed, palette.get()));
    } else {
        while (pixels.frames.size() < CURSOR_IMAGES)
            pixels.frames.push_back(std::make_unique<uint8_t[]>(CURSOR_SIZE * CURSOR_SIZE * 4));
        std::vector<uint8_t*> images = Convert::framePointers(pixels.frames);
        cursor.reset(Content::Cursor::create(palette.get(), images.data()));
    }
    cursor->write(path);
    return "";
}

} // namespace tazek::Tool
