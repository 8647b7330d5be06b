// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/, from the entries, archives,
// palettes and images that the tests build. Run it again when a format gains a case worth seeding.
#include "forms/Convert.h"
#include "lbx/Content.h"
#include "lbx/Font.h"
#include "lbx/Text.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GraphicFixtures.h"
#include "tests/support/Smacker.h"
#include "tests/tool/ToolFixtures.h"

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace tazek::Test;
namespace Lbx = tazek::Lbx;

namespace {

// A 4 by 3 picture with two frames, each built from runs and a line break.
Bytes twoFrameGraphic()
{
    GraphicSpec spec;
    spec.width = 4;
    spec.height = 3;
    spec.frames = {Frame(0).run(1, {1, 2, 3}).newLine(1).run(0, {4}).end(),
                   Frame(1).run(0, {5, 6, 7, 8}).newLine(1).run(2, {9, 10}).end()};
    return graphicBytes(spec);
}

// The three palette entries start at index 10, and the frame draws with indices 10 to 12, so every
// pixel hits a palette colour.
Bytes paletteGraphic()
{
    GraphicSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.flags = Graphic::PALETTE | Graphic::LOOP;
    spec.clearOnce = 1;
    spec.paletteOffset = 10;
    spec.palette = {{1, 63, 0, 0}, {1, 0, 63, 0}, {1, 0, 0, 63}};
    spec.frames = {Frame(0).run(0, {10, 11, 12}).newLine(1).run(1, {12}).end()};
    return graphicBytes(spec);
}

// The empty third string gives the seed a piece without bytes.
Bytes textEntry()
{
    std::vector<std::string> strings = {"Orion", "Antares", ""};
    std::unique_ptr<Lbx::Content> text(Lbx::Content::Text::create(strings));
    return Bytes(text->data(), text->data() + text->size());
}

// A few glyphs with runs, skips and the title style's shades; the other characters have no data.
Bytes glyphFont()
{
    Lbx::Content::Font::Data data;
    data.heights = {2, 3, 3, 4, 4, 6};
    data.horizontalSpacings = {1, 1, 1, 1, 1, 2, -1, 0};
    data.verticalSpacings = {0, 1, 1, 2, 2, 3, 0, -2};
    for (unsigned int k : {65u, 256u + 66u, 5u * 256u + 67u}) {
        data.widths[k] = 3;
        data.hasData[k] = true;
        data.shades[k].resize(3 * data.heights[k / 256]);
        for (size_t i = 0; i < data.shades[k].size(); ++i)
            data.shades[k][i] = static_cast<uint8_t>(i % 3 == 1 ? 0 : 1 + i % 8);
    }
    data.hasData[0] = true;
    std::unique_ptr<Lbx::Content> font(Lbx::Content::Font::create(data));
    return Bytes(font->data(), font->data() + font->size());
}

// Two records packing several strings, with a marker and a control code.
Bytes poolEntry()
{
    // The entry holds two records of 16 bytes each. Building each string with an explicit length
    // keeps its embedded zero bytes.
    Bytes bytes;
    put2(bytes, 2);
    put2(bytes, 16);
    putText(bytes, std::string("Orion\0\x80 won\0\0\x01x\0", 16));
    putText(bytes, std::string("\0\0Antares\0\0\0\0\0\0\0", 16));
    return bytes;
}

// The names here become the file names of the entry seeds.
std::map<std::string, Bytes> entries()
{
    Palette palette = distinctPalette();
    return {
        {"graphic-compressed", twoFrameGraphic()},
        {"graphic-palette", paletteGraphic()},
        {"graphic-raw", rawGraphic(3, 2, {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}}, palette, 0, 16)},
        {"cursor", cursorSet(palette, [](unsigned int i, unsigned int k) { return uint8_t((i * 7 + k) % 3); })},
        {"font", fontEntry({8, 10, 12, 6, 14, 16}, 5, 32)},
        {"font-glyphs", glyphFont()},
        {"text", textEntry()},
        {"text-pool", poolEntry()},
        {"leader", recordTable(67, 59)},
        {"race", recordTable(13, 31)},
        {"sound", wave(16)},
        {"sound-stereo", wave(8, 44100, 2)},
        {"empty", Bytes()},
        {"unknown", text("not an entry of any kind")},
    };
}

// Creates the folder first, so each target's directory exists before its first file is written.
void save(const std::string& folder, const std::string& name, const Bytes& bytes)
{
    std::filesystem::create_directories(folder);
    writeFile(folder + "/" + name, bytes);
}

// The mixed archive gets every entry except the cursor and the fonts, including the empty and
// unknown ones. The cursor and the font each get their own archive, and the font's is paired with
// an empty entry.
void seedLbx(const std::string& corpus)
{
    std::vector<Bytes> all;
    for (const auto& [name, bytes] : entries()) {
        save(corpus + "/entry", name, bytes);
        if (name != "cursor" && name.rfind("font", 0) != 0)
            all.push_back(bytes);
    }
    save(corpus + "/archive", "empty", archive({}));
    save(corpus + "/archive", "tagged-empty", archive({}, true));
    save(corpus + "/archive", "mixed", archive(all, true));
    save(corpus + "/archive", "cursor", archive({entries().at("cursor")}));
    save(corpus + "/archive", "font", archive({entries().at("font"), Bytes()}));
}

void seedVideo(const std::string& corpus)
{
    // One seed is a whole film and the other a header on its own.
    save(corpus + "/video", "film", smackerFilm());
    save(corpus + "/video", "header", smackerHeader({480, 160, 3, -7692, 5, {22050 | SMK_PRESENT | SMK_COMPRESSED}}));
}

void seedGimp(const std::string& corpus)
{
    Palette palette = distinctPalette();
    save(corpus + "/gimp-palette", "full", text(tazek::Tool::Convert::pal2gpl(palette.data(), "seed")));
    save(corpus + "/gimp-palette", "three", text(gimpText({{255, 0, 16}, {0, 0, 0}, {4, 8, 12}})));
    save(corpus + "/gimp-palette", "comments",
         text("GIMP Palette\nName: seed\nColumns: 16\n#\n# a comment\n  1\t2   3\tred\n4 5 6\n\n"));
}

// A 6 by 4 RGBA sheet in which every pixel with p % 5 == 0 is fully transparent. It is written in
// six formats so that each reader gets a seed.
void seedImages(const std::string& corpus)
{
    Image image;
    image.width = 6;
    image.height = 4;
    for (uint32_t p = 0; p < image.width * image.height; ++p)
        image.pixels.insert(image.pixels.end(),
                            {uint8_t(p * 10), uint8_t(255 - p), uint8_t(p % 3 * 100), uint8_t(p % 5 == 0 ? 0 : 255)});
    std::filesystem::create_directories(corpus + "/image");
    for (const char* format : {"png", "bmp", "jpg", "ppm", "xpm", "xbm"})
        writeImage(corpus + "/image/sheet." + format, image);
}

} // namespace

// A wrong argument count prints the usage and returns 2 without writing anything.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <corpus folder>\n";
        return 2;
    }
    const std::string corpus = argv[1];
    seedLbx(corpus);
    seedVideo(corpus);
    seedGimp(corpus);
    seedImages(corpus);
    return 0;
}
