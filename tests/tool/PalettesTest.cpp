// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Palettes.h"

#include "lbx/File.h"
#include "tests/tool/ToolFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using tazek::Lbx::File;
using tazek::Tool::Palettes;
using namespace tazek::Test;

namespace {

using Rgba = std::array<uint8_t, 4>;

// The colour of every palette-part entry that the fixture builds: green {8, 252, 8}, fully opaque.
const Rgba PART_COLOUR{8, 252, 8, 255};

// Palettes hold four bytes per colour, so colour k starts at byte 4k.
Rgba colour(const uint8_t* palette, unsigned int k)
{
    return {palette[4 * k], palette[4 * k + 1], palette[4 * k + 2], palette[4 * k + 3]};
}

// An opaque grey of level k, the ramp expected where no palette source is at hand.
Rgba grey(unsigned int k)
{
    const auto level = static_cast<uint8_t>(k);
    return {level, level, level, 255};
}

// The tables draw every BEAMS graphic on FONTS 3, lay BEAMS 0's palette part over it, and name no
// source for HELP 0, which has a palette part, nor for HELP 1, which has none; LOGO 0 is its own
// palette part.
class PalettesTest : public ::testing::Test
{
protected:
    // FONTS holds four cursor sets with the distinct palette; BEAMS holds a graphic with a part, a
    // plain graphic and a sound, and HELP holds one graphic with a part and one without. As the
    // tests show, the last two rawGraphic arguments place the part: 16 and 4 cover colours 16 to
    // 19, and 0 and 2 cover colours 0 and 1.
    PalettesTest()
    {
        const Palette part = paletteOf(std::vector<Color>(256, Color{8, 252, 8}));
        const Bytes cursor = cursorSet(distinctPalette(), [](unsigned int, unsigned int) { return 0; });
        writeFile(folder_.file("FONTS.LBX"), archive({cursor, cursor, cursor, cursor}));
        writeFile(folder_.file("BEAMS.LBX"),
                  archive({rawGraphic(2, 1, {{16, 17}}, part, 16, 4), rawGraphic(1, 1, {{1}}), wave(8)}));
        writeFile(folder_.file("HELP.LBX"), archive({rawGraphic(1, 1, {{1}}, part, 16, 4), rawGraphic(1, 1, {{1}})}));
        writeFile(folder_.file("LOGO.LBX"), archive({rawGraphic(1, 1, {{1}}, part, 0, 2)}));
    }

    // The starting palette of `file` `index`, by rules over the folder or over a loaded table.
    std::unique_ptr<uint8_t[]> initial(File::LBX_FILE file, unsigned int index, bool overTable)
    {
        // Built from a path, Palettes opens the archives itself; the caller owns the returned
        // buffer through the unique_ptr.
        if (!overTable)
            return std::unique_ptr<uint8_t[]>(Palettes(folder_.path()).initialPalette(file, index));
        // `loaded` owns the opened archives and keeps them alive until initialPalette returns,
        // while the table only points at them; an absent archive leaves its slot null.
        std::vector<std::unique_ptr<File>> loaded;
        // Sized LBX_UNKNOWN, so the table has a slot for every value below it, indexed by
        // LBX_FILE.
        std::vector<File*> table(File::LBX_UNKNOWN, nullptr);
        for (const File::LBX_FILE name : {File::FONTS, File::BEAMS, File::HELP, File::LOGO}) {
            if (!exists(Palettes::archivePath(folder_.path(), name)))
                continue;
            loaded.push_back(std::make_unique<File>(Palettes::archivePath(folder_.path(), name)));
            table[name] = loaded.back().get();
        }
        return std::unique_ptr<uint8_t[]>(Palettes(table.data()).initialPalette(file, index));
    }

    TempDir folder_;
};

TEST_F(PalettesTest, LaysThePalettePartThatTheTablesNameOverTheBasePalette)
{
    for (const bool overTable : {false, true}) {
        SCOPED_TRACE(overTable ? "table" : "folder");
        const auto palette = initial(File::BEAMS, 0, overTable);
        for (unsigned int k = 0; k < 256; ++k) {
            // BEAMS 0's part covers colours 16 to 19: colour 18 takes the part's green and colour
            // 20 keeps the base colour.
            const bool inPart = k >= 16 && k < 20;
            EXPECT_EQ(colour(palette.get(), k), inPart ? PART_COLOUR : pixel(distinctPalette(), uint8_t(k))) << k;
        }
    }
}

TEST_F(PalettesTest, StartsFromTheOneSourceThereIs)
{
    for (const bool overTable : {false, true}) {
        SCOPED_TRACE(overTable ? "table" : "folder");
        // BEAMS 1 has only a table base, FONTS 2 uses its own palette, and LOGO 0's part replaces
        // colours 0 and 1.
        const auto base = initial(File::BEAMS, 1, overTable);
        const auto own = initial(File::FONTS, 2, overTable);
        const auto part = initial(File::LOGO, 0, overTable);
        for (unsigned int k = 0; k < 256; ++k) {
            EXPECT_EQ(colour(base.get(), k), pixel(distinctPalette(), uint8_t(k))) << k;
            EXPECT_EQ(colour(own.get(), k), pixel(distinctPalette(), uint8_t(k))) << k;
        }
        EXPECT_EQ(colour(part.get(), 0), PART_COLOUR);
        EXPECT_EQ(colour(part.get(), 1), PART_COLOUR);
    }
}

TEST_F(PalettesTest, ShowsAGraphicWithoutSourcesInGreyUnderItsOwnPart)
{
    // Without FONTS there is no base, so HELP 0 shows its own part over the grey ramp, and BEAMS 1
    // shows the ramp alone.
    std::remove(folder_.file("FONTS.LBX").c_str());
    for (const bool overTable : {false, true}) {
        SCOPED_TRACE(overTable ? "table" : "folder");
        const auto unnamed = initial(File::HELP, 0, overTable);
        const auto missingBase = initial(File::BEAMS, 1, overTable);
        for (unsigned int k = 0; k < 256; ++k) {
            EXPECT_EQ(colour(unnamed.get(), k), k >= 16 && k < 20 ? PART_COLOUR : grey(k)) << k;
            EXPECT_EQ(colour(missingBase.get(), k), grey(k)) << k;
        }
    }
}

TEST_F(PalettesTest, ChoosesTheFirstPaletteThatMakesSenseAndSaysHow)
{
    using Choice = Palettes::Choice;
    struct Case
    {
        File::LBX_FILE file;
        unsigned int index;
        Choice::Origin origin;
        const char* sources;
    };
    // Each expected string names the base and then the part, separated by "|", with an empty side
    // where there is none; FONTS 1 serves as the main palette for entries that the tables do not
    // name.
    const Case withFonts[] = {
        {File::FONTS, 2, Choice::OWN, "FONTS 2|"},          {File::BEAMS, 0, Choice::TABLES, "FONTS 3|BEAMS 0"},
        {File::BEAMS, 1, Choice::TABLES, "FONTS 3|"},       {File::LOGO, 0, Choice::MAIN_UNDER_PART, "FONTS 1|LOGO 0"},
        {File::HELP, 0, Choice::GUESSED, "FONTS 1|HELP 0"}, {File::HELP, 1, Choice::GUESSED, "FONTS 1|"},
    };
    const Case withoutFonts[] = {
        {File::BEAMS, 0, Choice::RAMP, "|"},
        {File::LOGO, 0, Choice::RAMP, "|"},
        {File::HELP, 0, Choice::RAMP, "|"},
    };
    const auto text = [](const std::optional<Palettes::Source>& source) {
        return source ? File::LBX_FILE_NAME(source->file) + " " + std::to_string(source->index) : std::string();
    };
    const auto check = [&](const Case& c) {
        const Choice choice = Palettes(folder_.path()).choose(c.file, c.index);
        EXPECT_EQ(choice.origin, c.origin) << c.sources;
        EXPECT_EQ(text(choice.base) + "|" + text(choice.part), c.sources);
    };
    for (const Case& c : withFonts)
        check(c);
    // Choosing for a sound entry throws, and messageOf captures the exception's text.
    EXPECT_EQ(messageOf([&] { Palettes(folder_.path()).choose(File::BEAMS, 2); }),
              "BEAMS 2 is a sound entry, which has no palette");
    std::remove(folder_.file("FONTS.LBX").c_str());
    for (const Case& c : withoutFonts)
        check(c);

    // The description depends on whether a part is set, as the two expected texts show.
    Choice guessed{Palettes::Source{File::FONTS, 1}, std::nullopt, Choice::GUESSED};
    EXPECT_EQ(guessed.describe(), "not in the palette tables: the main palette");
    guessed.part = Palettes::Source{File::HELP, 0};
    EXPECT_EQ(guessed.describe(), "not in the palette tables: its own palette part over the main palette");
}

TEST_F(PalettesTest, TheInstallersMainPaletteIsInIfonts)
{
    const Bytes cursor = cursorSet(distinctPalette(), [](unsigned int, unsigned int) { return 0; });
    writeFile(folder_.file("IFONTS.LBX"), archive({cursor, cursor}));
    Palettes palettes(folder_.path());
    // The installer's main palette comes from IFONTS, while HELP's comes from FONTS entry 1.
    EXPECT_EQ(palettes.mainPalette(File::INSTALL)->file, File::IFONTS);
    EXPECT_EQ(palettes.mainPalette(File::HELP)->file, File::FONTS);
    EXPECT_EQ(palettes.mainPalette(File::HELP)->index, 1u);
}

TEST_F(PalettesTest, NamesWhyAnEntryHasNoPalette)
{
    struct Case
    {
        File::LBX_FILE file;
        unsigned int index;
        const char* message;
    };
    // The three refusals are a sound entry, an index past BEAMS's three entries, and an archive
    // that is not in the folder; the table path gives the same messages.
    const Case cases[] = {
        {File::BEAMS, 2, "BEAMS 2 is a sound entry, which has no palette"},
        {File::BEAMS, 3, "BEAMS has no entry 3"},
        {File::INSTALL, 0, "archive INSTALL is not at hand"},
    };
    for (const bool overTable : {false, true}) {
        for (const Case& c : cases)
            EXPECT_EQ(messageOf([&] { initial(c.file, c.index, overTable); }), c.message) << overTable;
    }
}

TEST_F(PalettesTest, NamesTheSourcesAtHandAndPassesOverABrokenArchive)
{
    using tazek::Lbx::Content;
    struct Case
    {
        File::LBX_FILE file;
        unsigned int index;
        Content::TYPE type;
        bool named;
        File::LBX_FILE sourceFile;
        unsigned int sourceIndex;
    };
    const Case cases[] = {
        {File::BEAMS, 0, Content::CURSOR, true, File::FONTS, 3},
        {File::BEAMS, 0, Content::GRAPHIC, true, File::BEAMS, 0},
        {File::BEAMS, 1, Content::GRAPHIC, false, File::LBX_UNKNOWN, 0},
        {File::HELP, 0, Content::CURSOR, false, File::LBX_UNKNOWN, 0},
    };
    Palettes palettes(folder_.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(File::LBX_FILE_NAME(c.file) + " " + std::to_string(c.index));
        File::LBX_FILE file = File::LBX_UNKNOWN;
        unsigned int index = 0;
        // Returns whether the tables name a source; where they do not, the outputs are expected to
        // hold LBX_UNKNOWN and 0, the values they start with.
        EXPECT_EQ(palettes.tableSource(c.file, c.index, c.type, &file, &index), c.named);
        EXPECT_EQ(file, c.sourceFile);
        EXPECT_EQ(index, c.sourceIndex);
    }

    // An unreadable FONTS neither stops construction nor lookups: the tables give no source, and
    // the palette falls back to the grey ramp.
    writeFile(folder_.file("FONTS.LBX"), text("not an archive"));
    Palettes broken(folder_.path());
    File::LBX_FILE file;
    unsigned int index;
    EXPECT_FALSE(broken.tableSource(File::BEAMS, 1, Content::CURSOR, &file, &index));
    std::unique_ptr<uint8_t[]> palette(broken.initialPalette(File::BEAMS, 1));
    EXPECT_EQ(colour(palette.get(), 5), grey(5));
}

} // namespace
