// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench/generator/Installation.h"
#include "forms/Palettes.h"
#include "lbx/Content.h"
#include "lbx/Cursor.h"
#include "lbx/Font.h"
#include "lbx/Graphic.h"
#include "lbx/Magic.h"
#include "lbx/Sound.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using tazek::Bench::Installation;
using tazek::Lbx::Content;
using tazek::Lbx::File;
using tazek::Test::readFile;
using tazek::Test::run;
using tazek::Test::TempDir;
using Graphic = Content::Graphic;
namespace Magic = tazek::Lbx::Magic;

namespace {

// Builds one small synthetic game installation and checks what it holds. SetUpTestSuite writes the
// installation at scale SMALL with seed 7 into a temporary folder, then opens each catalogue
// archive into the static files_ vector in enum order; every test reads that shared state through
// archive() or forEachGraphic. The tests compare entry counts with Installation::entries and the
// Magic tables, and draw each graphic with the palette that Palettes builds from the opened
// archives. They also check fonts, sounds, seed determinism, and the command-line tool working on
// the written files. Because archives are shared, the palette test detaches each palette it sets.
constexpr double SMALL = 0.001;

// One small installation for the whole suite, written and opened once.
class Generator : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder is allocated here and deleted in TearDownTestSuite, so its files stay on disk
        // for every test of the suite, including the ones that hand paths to the external tool.
        folder_ = new TempDir;
        // The scale and seed match the ones IsTheSameForTheSameSeedAndDiffersForAnother uses to
        // rebuild MAINMENU, so that test can compare its bytes with the file written here.
        Installation(SMALL, 7).write(folder_->path());
        // LBX_UNKNOWN serves as the count of catalogue archives: each value below it is opened in
        // order, so files_[f] holds archive f and archive() can index by enum value.
        for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f)
            files_.emplace_back(new File(path(File::LBX_FILE(f))));
    }
    static void TearDownTestSuite()
    {
        // The opened archives are released before the folder that holds their files is deleted.
        files_.clear();
        delete folder_;
    }

    // The on-disk name is the catalogue name plus ".LBX" inside the suite folder; tests pass this
    // path to the external tool.
    static std::string path(File::LBX_FILE file) { return folder_->file(File::LBX_FILE_NAME(file) + ".LBX"); }
    // There is no bounds check, so file must be a catalogue value below LBX_UNKNOWN, because
    // files_ holds only those.
    static File& archive(File::LBX_FILE file) { return *files_[file]; }

    // Walks the archives in enum order and the entries in index order, and calls visit(file,
    // index, graphic) only for entries typed GRAPHIC; other entries get no call.
    template <class Visit>
    static void forEachGraphic(Visit visit)
    {
        for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f) {
            for (unsigned int i = 0; i < files_[f]->size(); ++i) {
                if (files_[f]->at(i)->type() == Content::GRAPHIC)
                    visit(File::LBX_FILE(f), i, files_[f]->at(i)->graphic());
            }
        }
    }

    // A heap pointer, so that SetUpTestSuite decides when the folder is created; it is null before
    // setup.
    static TempDir* folder_;
    // Holds one opened archive per catalogue value, in enum order; it is filled once in setup and
    // cleared at teardown.
    static std::vector<std::unique_ptr<File>> files_;
};

TempDir* Generator::folder_ = nullptr;
std::vector<std::unique_ptr<File>> Generator::files_;

} // namespace

TEST_F(Generator, WritesEveryArchiveOfTheCatalogueWithTheRecordedEntryCounts)
{
    // Where Magic::size gives zero the second check is skipped, and only the generator's own count
    // is compared.
    for (unsigned int f = 0; f < File::LBX_UNKNOWN; ++f) {
        const File::LBX_FILE file = File::LBX_FILE(f);
        // Names the archive in any failure raised in this loop body.
        SCOPED_TRACE(File::LBX_FILE_NAME(file));
        EXPECT_EQ(archive(file).size(), Installation::entries(file));
        if (Magic::size(file) != 0) {
            EXPECT_EQ(Installation::entries(file), Magic::size(file));
        }
    }
}

TEST_F(Generator, DrawsEveryGraphicWithThePaletteSourcesThatTheTablesName)
{
    // Palettes takes a plain array of File pointers indexed by enum value, so raw pointers are
    // copied out of the owning unique_ptrs once, before the walk.
    std::vector<File*> table;
    for (const auto& file : files_)
        table.push_back(file.get());
    forEachGraphic([&](File::LBX_FILE file, unsigned int index, Graphic* graphic) {
        SCOPED_TRACE(File::LBX_FILE_NAME(file) + " " + std::to_string(index));
        File::LBX_FILE source;
        unsigned int entry;
        // When palInt names a source for this graphic, the entry it names must be a cursor set.
        const bool based = Magic::palInt(file, index, &source, &entry);
        if (based) {
            EXPECT_EQ(archive(source).at(entry)->type(), Content::CURSOR);
        }
        // An external source counts only if its entry index lies inside the source archive; that
        // graphic must then carry its own palette.
        const bool overlaid = Magic::palExt(file, index, &source, &entry) && entry < archive(source).size();
        if (overlaid) {
            EXPECT_TRUE(archive(source).at(entry)->graphic()->hasPalette());
        }
        // A graphic with neither kind of source must carry a palette of its own.
        if (!based && !overlaid) {
            EXPECT_TRUE(graphic->hasPalette());
        }
        // initialPalette returns an owned array, which the unique_ptr frees when this lambda call
        // ends; a fresh Palettes is built for each graphic from the same table.
        std::unique_ptr<uint8_t[]> palette(tazek::Tool::Palettes(table.data()).initialPalette(file, index));
        graphic->setPalette(palette.get());
        EXPECT_NO_THROW(graphic->pixarray());
        // The graphic is detached from the array before it is freed, because later tests walk the
        // same shared archives.
        graphic->setPalette(nullptr);
    });
}

TEST_F(Generator, HoldsEveryKindOfEntryAndGraphicOption)
{
    // Gathers the distinct entry types across all archives; the generator must produce 10
    // different ones.
    std::set<Content::TYPE> types;
    for (const auto& file : files_) {
        for (unsigned int i = 0; i < file->size(); ++i)
            types.insert(file->at(i)->type());
    }
    EXPECT_EQ(types.size(), 10u);

    bool animated = false;
    bool raw = false;
    bool palette = false;
    bool clearMod = false;
    bool clearOnce = false;
    // Each flag latches once any graphic shows the option. Animation needs 10 or more frames
    // without CLEAR, and palette needs a palette of fewer than 256 colours. clearMod needs a value
    // above 1, and clearOnce needs the value of clearOnce() itself to count as clear.
    forEachGraphic([&](File::LBX_FILE, unsigned int, Graphic* graphic) {
        animated = animated || (graphic->frames() >= 10 && !graphic->hasFlag(Graphic::CLEAR));
        raw = raw || graphic->hasFlag(Graphic::RAW);
        palette = palette || (graphic->hasPalette() && graphic->paletteSize() < 256);
        clearMod = clearMod || graphic->clearMod() > 1;
        clearOnce = clearOnce || graphic->isClear(graphic->clearOnce());
    });
    EXPECT_TRUE(animated && raw && palette && clearMod && clearOnce);
    // The last entry of STARBG must be of BACKGROUND kind.
    EXPECT_EQ(archive(File::STARBG).at(Installation::entries(File::STARBG) - 1)->graphic()->kind(),
              Graphic::BACKGROUND);
}

TEST_F(Generator, DrawsGlassWhereTheGameDoesWithTheShadowsFlag)
{
    // Every graphic in these archives must have the SHADOWS flag. Across each archive's frames, at
    // least one pixel index must be 0xF0 or above.
    for (File::LBX_FILE file :
         {File::BEAMS, File::SPHERSFX, File::CMBTSFX, File::MAINMENU, File::RACESEL, File::BLDG0, File::BLDG5}) {
        uint64_t glass = 0;
        for (unsigned int i = 0; i < archive(file).size(); ++i) {
            Content* entry = archive(file).at(i);
            if (entry->type() != Content::GRAPHIC)
                continue;
            Graphic* graphic = entry->graphic();
            EXPECT_TRUE(graphic->hasFlag(Graphic::SHADOWS)) << File::LBX_FILE_NAME(file) << " " << i;
            // walk hands back runs of palette indices for each frame; the counter sums the indices
            // of 0xF0 and up over all runs of all frames in the archive.
            for (unsigned int f = 0; f < graphic->frames(); ++f)
                graphic->walk(f, [&glass](uint64_t, const uint8_t* indices, size_t count) {
                    glass += static_cast<uint64_t>(
                        std::count_if(indices, indices + count, [](uint8_t index) { return index >= 0xF0; }));
                });
        }
        EXPECT_GT(glass, 0u) << File::LBX_FILE_NAME(file);
    }
    // The glass colours follow the font's first two words.
    const char* font = archive(File::FONTS).at(0)->data();
    // The vector ends at offset 15, exclusive, so it covers the seven bytes at offsets 8 to 14 of
    // FONTS entry 0.
    EXPECT_EQ(std::vector<char>(font + 8, font + 15), (std::vector<char>{10, 0, 0, 0, 50, 63, 63}));
}

TEST_F(Generator, GivesTheFontArchivesAFontAndTheCursorSetsThatTheTablesUse)
{
    // FONTS entry 0 must be a font; entries 1 to 6 and 10 of FONTS, and entry 1 of IFONTS, must be
    // cursor sets.
    EXPECT_EQ(archive(File::FONTS).at(0)->type(), Content::FONT);
    for (unsigned int index : {1u, 2u, 3u, 4u, 5u, 6u, 10u})
        EXPECT_EQ(archive(File::FONTS).at(index)->type(), Content::CURSOR) << index;
    EXPECT_EQ(archive(File::IFONTS).at(1)->type(), Content::CURSOR);
}

TEST_F(Generator, FontsCarryGlyphsThatRoundTripThroughDebugCreationAndSheets)
{
    for (File::LBX_FILE file : {File::FONTS, File::IFONTS}) {
        const Content& font = *archive(file).at(0);
        // hasData(5, 'A') and a size above 30000 bytes require real glyph data in both font
        // archives.
        EXPECT_TRUE(font.font()->hasData(5, 'A'));
        EXPECT_GT(font.size(), 30000u);
        TempDir out;
        const std::string entry = out.file("entry.bin");
        // Creating the entry in debug mode with -cd must succeed with empty stderr and give
        // exactly the bytes that -xb extracts raw from the archive.
        const auto debug = run(TAZEK_TOOL_PATH, {"-cd", path(file), "0", "-o", out.file("debug.bin")});
        EXPECT_EQ(debug.status, 0) << debug.err;
        EXPECT_EQ(debug.err, "");
        ASSERT_EQ(run(TAZEK_TOOL_PATH, {"-xb", path(file), "0", "-o", entry}).status, 0);
        EXPECT_EQ(readFile(out.file("debug.bin")), readFile(entry));

        // A second round trip: -xs exports entry 0 as sheets described by font.json, and -cf
        // rebuilds a font from that JSON; the rebuilt bytes must equal the raw entry.
        const auto sheets = run(TAZEK_TOOL_PATH, {"-xs", path(file), "0", "-o", out.file("font.json")});
        ASSERT_EQ(sheets.status, 0) << sheets.err;
        const auto rebuilt = run(TAZEK_TOOL_PATH, {"-cf", out.file("font.json"), "-o", out.file("rebuilt.bin")});
        ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
        EXPECT_EQ(readFile(out.file("rebuilt.bin")), readFile(entry));
    }
}

TEST_F(Generator, FontsAreLaidOutAsTheGamesAre)
{
    for (File::LBX_FILE file : {File::FONTS, File::IFONTS}) {
        const Content& entry = *archive(file).at(0);
        const Content::Font& font = *entry.font();
        // These are the first 16 bytes of each font entry; bytes 8 to 14 are the same ones the
        // glass test checks.
        const std::vector<char> glass = {25, 0, 0, 0, 50, 0, 0, 0, 10, 0, 0, 0, 50, 63, 63, 0};
        EXPECT_EQ(std::vector<char>(entry.data(), entry.data() + 16), glass);
        for (unsigned int style = 0; style < Content::Font::STYLES; ++style) {
            // In every style, codes 1 to 31 must share the offset of code 0.
            for (unsigned int c = 1; c < 32; ++c)
                EXPECT_EQ(font.offset(style, c), font.offset(style, 0)) << style << " " << c;
            // Code 255 must have no data and zero width, and code 200 must also have zero width.
            EXPECT_FALSE(font.hasData(style, 255));
            EXPECT_EQ(font.width(style, 255), 0);
            EXPECT_EQ(font.width(style, 200), 0);
        }
        // The entry minus its header must stay under 65535 bytes.
        EXPECT_LT(entry.size(), 65535u + Content::Font::HEADER);
    }
}

TEST_F(Generator, SoundsPlayAtEveryRateTheGameUsesAndGoBackUnchanged)
{
    // Collects each (rate, channels) pair from the three sound archives and notes whether any
    // sound has an odd number of sample bytes.
    std::set<std::pair<unsigned int, unsigned int>> formats;
    bool odd = false;
    for (File::LBX_FILE file : {File::SOUND, File::STREAM, File::STREAMHD}) {
        File& sounds = archive(file);
        for (unsigned int i = 0; i < sounds.size(); ++i) {
            const Content& entry = *sounds.at(i);
            if (entry.type() != Content::SOUND)
                continue;
            const Content::Sound& sound = *entry.sound();
            formats.insert({sound.rate(), sound.channels()});
            odd = odd || sound.sampleBytes() % 2 == 1;
            // Sounds in STREAM and STREAMHD must all be 22050 Hz stereo, so every other format has
            // to come from SOUND.
            if (file != File::SOUND) {
                EXPECT_EQ(std::make_pair(sound.rate(), sound.channels()), std::make_pair(22050u, 2u));
            }
            // Rebuilding the sound from its own bytes with Sound::create must give the same bytes
            // back.
            const std::unique_ptr<Content> again(Content::Sound::create(entry.data(), entry.size()));
            EXPECT_EQ(std::string(again->data(), again->size()), std::string(entry.data(), entry.size()))
                << File::LBX_FILE_NAME(file) << " " << i;
        }
    }
    // Each of the five rates must appear in both mono and stereo. Since the streams give only
    // 22050 Hz stereo, SOUND needs the other nine pairs.
    for (const unsigned int rate : {22050u, 11025u, 10989u, 11000u, 44100u}) {
        EXPECT_TRUE(formats.count({rate, 1u}) && formats.count({rate, 2u})) << rate;
    }
    EXPECT_TRUE(odd);
    // These four stream entries must hold exactly this text instead of sound data.
    const std::string placeholder = "cats rule dogs drool\r\n";
    for (const auto& [file, index] : {std::make_pair(File::STREAM, 0u), std::make_pair(File::STREAM, 7u),
                                      std::make_pair(File::STREAM, 9u), std::make_pair(File::STREAMHD, 0u)}) {
        const Content& entry = *archive(file).at(index);
        EXPECT_EQ(std::string(entry.data(), entry.size()), placeholder) << File::LBX_FILE_NAME(file) << " " << index;
    }
    // Running -i on SOUND entry 0 must describe it as a name table of 72 names.
    EXPECT_NE(run(TAZEK_TOOL_PATH, {"-i", path(File::SOUND), "0"}).out.find("name table, 72 names"), std::string::npos);
}

TEST_F(Generator, IsTheSameForTheSameSeedAndDiffersForAnother)
{
    TempDir again;
    const std::string name = again.file("MAINMENU.LBX");
    // Only MAINMENU is rebuilt. Seed 7 must reproduce the file written in SetUpTestSuite byte for
    // byte, and seed 8 must give different bytes.
    Installation(SMALL, 7).archive(File::MAINMENU)->write(name);
    EXPECT_EQ(readFile(name), readFile(path(File::MAINMENU)));
    Installation(SMALL, 8).archive(File::MAINMENU)->write(name);
    EXPECT_NE(readFile(name), readFile(path(File::MAINMENU)));
}

TEST_F(Generator, WritesArchivesThatTheToolListsAndExtracts)
{
    // The listing of SHIPS must report 449 entries.
    const auto listed = run(TAZEK_TOOL_PATH, {"-l", path(File::SHIPS)});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("contains 449 files"), std::string::npos);

    TempDir out;
    // Extracts SHIPS entry 0 as a PNG, with -p followed by two archive and entry pairs: FONTS 1
    // and SHIPS 49. The test checks only that the output is not empty.
    const auto extracted = run(TAZEK_TOOL_PATH, {"-xg", path(File::SHIPS), "0", "-p", path(File::FONTS), "1",
                                                 path(File::SHIPS), "49", "-o", out.file("ship.png")});
    EXPECT_EQ(extracted.status, 0) << extracted.err;
    EXPECT_FALSE(readFile(out.file("ship.png")).empty());
}
