// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Mod.h"
#include "forms/ModZip.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/tool/ToolFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tazek::Test {
namespace {

// Builds a text-table entry: a two-byte count, a two-byte width, then each string padded with NULs
// to that width; three strings of width 16 give 4 + 3 × 16 = 52 bytes.
Bytes textTable(const std::vector<std::string>& strings, uint16_t width = 16)
{
    Bytes bytes;
    put2(bytes, static_cast<uint16_t>(strings.size()));
    put2(bytes, width);
    for (const std::string& string : strings)
        putText(bytes, string + std::string(width - string.size(), '\0'));
    return bytes;
}

// Deterministic filler that varies with the position and the seed, with values from 0 to 250; the
// k / 97 term shifts the sequence every 97 bytes, e.g. seed 1 gives byte 0 = 1 and byte 97 = (679
// + 1 + 1) % 251 = 179.
Bytes pattern(size_t size, unsigned int seed)
{
    Bytes bytes(size);
    for (size_t k = 0; k < size; ++k)
        bytes[k] = static_cast<char>((k * 7 + seed + k / 97) % 251);
    return bytes;
}

// Overwrites bytes from offset `at` with the string and keeps the size; `at` plus the string's
// length must stay within the bytes. The parameter is taken by value, so the caller's bytes stay
// unchanged.
Bytes patched(Bytes bytes, size_t at, const std::string& with)
{
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

using Result = tazek::Test::Run;

// The original strings of A.LBX entry 0, used by the fixture and by every variant that keeps that
// table unchanged.
const std::vector<std::string> strings = {"Hello", "World", "Third"};

class ModCommandsTest : public ::testing::Test
{
protected:
    // Builds two identical installations: "orig" stays the reference, and "game" is the one that
    // mods are applied to and reverted from.
    ModCommandsTest()
    {
        for (const char* folder : {"orig", "game"}) {
            std::filesystem::create_directory(dir.file(folder));
            writeFile(dir.file(folder) + "/A.LBX", archive({textTable(strings), pattern(30000, 1), text("small")}));
            writeFile(dir.file(folder) + "/B.LBX", archive({pattern(5000, 2)}));
        }
    }

    // A modified copy of the original folder, with B.LBX as it was unless given.
    std::string variant(const std::string& name, const std::vector<Bytes>& a, const std::vector<Bytes>& b = {})
    {
        const std::string folder = dir.file(name);
        std::filesystem::create_directory(folder);
        writeFile(folder + "/A.LBX", archive(a));
        // Given no entries, B.LBX is copied byte for byte from orig, so the mod sees it unchanged.
        writeFile(folder + "/B.LBX", b.empty() ? readFile(dir.file("orig/B.LBX")) : archive(b));
        return folder;
    }

    // Runs -mm with orig as the original side, the id, and the name "The <id>", writing <id>.zip;
    // a failed make is recorded, but the path is still returned.
    std::string make(const std::string& modified, const std::string& id)
    {
        const std::string path = dir.file(id + ".zip");
        const Result r = tool({"-mm", dir.file("orig"), modified, "--id", id, "--name", "The " + id, "-o", path});
        EXPECT_EQ(r.status, 0) << r.err;
        return path;
    }

    Result run(const std::vector<std::string>& args) { return tool(args); }

    void expectOk(const std::vector<std::string>& args)
    {
        const Result r = tool(args);
        EXPECT_EQ(r.status, 0) << r.err;
    }

    // Compares the folder listings and the bytes of both archives; the tests use it to show that a
    // revert gave back the original exactly.
    void expectSame(const std::string& folder, const std::string& other)
    {
        EXPECT_EQ(listFolder(folder), listFolder(other));
        for (const char* name : {"A.LBX", "B.LBX"})
            EXPECT_EQ(readFile(folder + "/" + name), readFile(other + "/" + name)) << folder << " " << name;
    }

    TempDir dir;
    // Derived from `dir`, so `dir` must stay declared first: members are initialised in the order
    // of declaration.
    const std::string game = dir.file("game");
};

TEST_F(ModCommandsTest, aMadeModAppliesToTheModifiedBytesAndRevertsToTheOriginalOnes)
{
    // Changes one string of entry 0, seven bytes of entry 1 and one byte of B.LBX entry 0, and
    // adds entry 3.
    const std::string modified = variant("mod",
                                         {textTable({"Hello", "Earth", "Third"}),
                                          patched(pattern(30000, 1), 100, "changed"), text("small"), text("added")},
                                         {patched(pattern(5000, 2), 7, "x")});
    const std::string mod = make(modified, "first");
    // The zip stays under 2000 bytes, though entry 1 alone is 30000 bytes; -mi below reports entry
    // 1 stored as a delta and the table change as one string.
    EXPECT_LT(readFile(mod).size(), 2000u);

    const Result info = run({"-mi", mod});
    EXPECT_EQ(info.status, 0) << info.err;
    for (const char* part :
         {"id:\tfirst\n", "name:\tThe first\n", "A.LBX: 2 of 3 entries changed, 1 added, ", "\t0\ttext\t1 string\n",
          "\t1\tunknown\tdelta", "\t3\tunknown\twhole, 5 bytes, added\n", "B.LBX: 1 of 1 entry changed"})
        EXPECT_NE(info.out.find(part), std::string::npos) << part << "\n" << info.out;

    const Result applied = run({"-am", mod, game});
    // A.LBX entries 1 and 3 plus B.LBX entry 0 make the 3 entries, and entry 0's change counts as
    // 1 string; the revert message counts all 4 changed entries.
    EXPECT_EQ(applied.out, "applied mod 'first': 3 entries and 1 string in 2 archives\nwritten to '" + game + "'\n");
    EXPECT_EQ(readFile(game + "/A.LBX"), readFile(modified + "/A.LBX"));
    EXPECT_EQ(readFile(game + "/B.LBX"), readFile(modified + "/B.LBX"));
    EXPECT_EQ(run({"-lm", game}).out, "1. 'first' The first \n\tA.LBX\t0\ttext\tstring at record 1, offset 0\twins\n"
                                      "\tA.LBX\t1\tunknown\twins\n\tA.LBX\t3\tunknown\twins\n"
                                      "\tB.LBX\t0\tunknown\twins\n");
    // Applying a mod id that is already in the journal is refused.
    EXPECT_EQ(run({"-am", mod, game}).err, "error: mod 'first' is applied to '" + game + "' already\n");

    EXPECT_EQ(run({"-rm", "first", game}).out, "reverted mod 'first': 4 entries of '" + game + "' as before\n");
    expectSame(game, dir.file("orig"));
    EXPECT_EQ(run({"-lm", game}).out, "no mods applied to '" + game + "'\n");
}

TEST_F(ModCommandsTest, twoModsOfDifferentStringsOfOneEntryApplyAndRevertInEitherOrder)
{
    const std::string one =
        make(variant("one", {textTable({"Howdy", "World", "Third"}), pattern(30000, 1), text("small")}), "one");
    const std::string two =
        make(variant("two", {textTable({"Hello", "World", "3rd"}), pattern(30000, 1), text("small")}), "two");
    const Bytes both = archive({textTable({"Howdy", "World", "3rd"}), pattern(30000, 1), text("small")});
    for (const std::vector<std::string>& order :
         {std::vector<std::string>{"one", "two"}, std::vector<std::string>{"two", "one"}}) {
        // Both mods are applied in one command in the same order each pass; only the order of the
        // reverts varies, and each order must restore orig exactly.
        expectOk({"-am", one, two, game});
        EXPECT_EQ(readFile(game + "/A.LBX"), both);
        expectOk({"-rm", order[0], game});
        expectOk({"-rm", order[1], game});
        expectSame(game, dir.file("orig"));
    }
}

TEST_F(ModCommandsTest, aConflictIsRefusedWithBothNamesUnlessTheLaterModWins)
{
    const std::string one =
        make(variant("one", {textTable(strings), patched(pattern(30000, 1), 5, "one"), text("small")}), "one");
    const std::string two =
        make(variant("two", {textTable(strings), patched(pattern(30000, 1), 9, "two"), text("small")}), "two");
    const Bytes before = readFile(game + "/A.LBX");
    // Both mods change entry 1 at different offsets, so without --later-wins the whole apply is
    // refused and A.LBX is left unchanged.
    EXPECT_EQ(run({"-am", one, two, game}).err,
              "error: mods 'one' and 'two' both change 'A.LBX' entry 1, differently; --later-wins lets 'two' win\n");
    EXPECT_EQ(readFile(game + "/A.LBX"), before);
    expectOk({"-am", one, game});
    // With --later-wins the second mod overrides entry 1, and -lm then marks that entry of 'one'
    // as overridden by 'two'.
    expectOk({"-am", two, game, "--later-wins"});
    EXPECT_EQ(readFile(game + "/A.LBX"), readFile(dir.file("two/A.LBX")));
    const Result list = run({"-lm", game});
    EXPECT_NE(list.out.find("1. 'one' The one \n\tA.LBX\t1\tunknown\toverridden by 'two'\n"), std::string::npos)
        << list.out;
    // The overridden mod cannot be reverted first; reverting 'two' brings back exactly what 'one'
    // had written.
    EXPECT_EQ(run({"-rm", "one", game}).err, "error: revert 'two' first: it changes what mod 'one' changed\n");
    expectOk({"-rm", "two", game});
    EXPECT_EQ(readFile(game + "/A.LBX"), readFile(dir.file("one/A.LBX")));
    expectOk({"-rm", "one", game});
    expectSame(game, dir.file("orig"));
}

TEST_F(ModCommandsTest, aWrongBaseIsRefusedNamingTheEntryAndWhatWasFound)
{
    const std::string mod =
        make(variant("mod", {textTable({"Hello", "World", "3rd"}), pattern(30000, 1), text("other")}), "mod");
    // Entry 2 holds five other bytes than the mod was made against, so the error gives both sizes
    // with their sha256 hashes.
    writeFile(game + "/A.LBX", archive({textTable(strings), pattern(30000, 1), text("mine!")}));
    const Bytes before = readFile(game + "/A.LBX");
    const std::string error = run({"-am", mod, game}).err;
    EXPECT_NE(error.find("error: mod 'mod' does not fit 'A.LBX' entry 2: it was made for 5 bytes, sha256 "),
              std::string::npos)
        << error;
    EXPECT_NE(error.find(", found the original (5 bytes, sha256 "), std::string::npos) << error;
    EXPECT_EQ(readFile(game + "/A.LBX"), before);
    // Now entry 2 fits, but string 2 of the table differs, so the mismatch is reported down to the
    // string's record and offset.
    writeFile(game + "/A.LBX", archive({textTable({"Hello", "World", "Fourth"}), pattern(30000, 1), text("small")}));
    EXPECT_EQ(run({"-am", mod, game}).err,
              "error: mod 'mod' does not fit 'A.LBX' entry 0 string at record 2, offset 0: it was made for other "
              "bytes, found the original\n");
    // Neither refused apply creates the journal folder.
    EXPECT_FALSE(exists(game + "/.tazek-mods"));
}

TEST_F(ModCommandsTest, anApplyThatCannotWriteLeavesTheGameAsItWas)
{
    const std::string mod =
        make(variant("mod", {textTable({"Hello", "World", "3rd"}), pattern(30000, 1), text("small")}), "mod");
    const std::vector<std::string> before = listFolder(game);
    const Bytes archive = readFile(game + "/A.LBX");
    Result failed;
    {
        // Within this block, file writes are capped at half the archive's size, so writing the new
        // A.LBX fails; the checks below show the folder and its bytes unchanged.
        FileSizeLimit lowered(archive.size() / 2);
        failed = run({"-am", mod, game});
    }
    EXPECT_NE(failed.err.find("error: could not write to "), std::string::npos) << failed.err;
    EXPECT_EQ(listFolder(game), before);
    EXPECT_EQ(readFile(game + "/A.LBX"), archive);
}

TEST_F(ModCommandsTest, applyingToAnotherFolderWritesOnlyTheChangedArchives)
{
    const std::string mod =
        make(variant("mod", {textTable({"Hello", "World", "3rd"}), pattern(30000, 1), text("small")}), "mod");
    // With -o only the archive that the mod changes is written to the other folder, and the game
    // folder itself stays as orig.
    expectOk({"-am", mod, game, "-o", dir.file("out")});
    EXPECT_EQ(listFolder(dir.file("out")), std::vector<std::string>{"A.LBX"});
    EXPECT_EQ(readFile(dir.file("out/A.LBX")), readFile(dir.file("mod/A.LBX")));
    expectSame(game, dir.file("orig"));
}

TEST_F(ModCommandsTest, anExportFolderStandsForTheArchivesItWasExportedFrom)
{
    const std::string modified =
        variant("mod", {textTable({"Hello", "World", "3rd"}), pattern(30000, 1), text("small")});
    // An export of the whole folder and an export of A.LBX alone each serve as the original side
    // of -mm.
    expectOk({"-ex", dir.file("orig"), "-q", "-o", dir.file("all")});
    expectOk({"-ex", dir.file("orig/A.LBX"), "-q", "-o", dir.file("one")});
    for (const std::vector<std::string>& sides : {std::vector<std::string>{dir.file("all"), modified},
                                                  std::vector<std::string>{dir.file("one"), modified + "/A.LBX"}}) {
        // Without --id the mod is reverted below as "m", the base name of m.zip.
        expectOk({"-mm", sides[0], sides[1], "-o", dir.file("m.zip")});
        expectOk({"-am", dir.file("m.zip"), game});
        EXPECT_EQ(readFile(game + "/A.LBX"), readFile(modified + "/A.LBX"));
        expectOk({"-rm", "m", game});
    }
}

TEST_F(ModCommandsTest, makingRefusesArchivesThatLoseEntriesOrHaveNoOriginal)
{
    const std::string fewer = variant("fewer", {textTable(strings)});
    EXPECT_EQ(toolError({"-mm", dir.file("orig"), fewer, "-o", dir.file("m.zip")}),
              "'A.LBX' has 1 entries in the modified version, fewer than its 3: a mod cannot remove entries");
    // An archive in the modified folder that orig lacks is refused as having no original.
    writeFile(fewer + "/C.LBX", archive({text("new")}));
    EXPECT_NE(toolError({"-mm", dir.file("orig"), fewer, "-o", dir.file("m.zip")}).find("has no original"),
              std::string::npos);
    // Identical folders give no mod; the check after it shows that no zip was written by any of
    // these refused makes.
    EXPECT_EQ(toolError({"-mm", dir.file("orig"), game, "-o", dir.file("m.zip")}),
              "'" + dir.file("orig") + "' and '" + game + "' hold the same entries");
    EXPECT_FALSE(exists(dir.file("m.zip")));
}

// A mod of one change of entry 0 of `archive`, made by hand as a hostile one would be.
Tool::Mod handMade(const std::string& archive, uint64_t size)
{
    // The base is 5 bytes with a hash of 64 'a's, and the result has the given size, while the
    // data holds at most 100 bytes, so a huge size needs no huge buffer.
    Tool::Mod mod;
    mod.id = "hostile";
    Tool::Mod::EntryChange change;
    change.base = {5, std::string(64, 'a')};
    change.result = {size, std::string(64, 'b')};
    change.data = std::string(static_cast<size_t>(std::min<uint64_t>(size, 100)), 'x');
    mod.archives.push_back({archive, 100, 1, "", {change}});
    return mod;
}

TEST_F(ModCommandsTest, hostileModFilesAreRefusedAndNothingIsWritten)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* message;
    };
    std::string lying = handMade("A.LBX", 100).pack();
    // The uncompressed size of the data member, told smaller than it is in both of its headers.
    lying[lying.find(std::string("PK\3\4", 4), 1) + 22] = 10;
    // rfind finds the last central directory header, where the uncompressed size starts at offset
    // 24.
    lying[lying.rfind(std::string("PK\1\2", 4)) + 24] = 10;
    const std::vector<Case> cases = {
        {"a parent folder", handMade("../A.LBX", 100).pack(), "is no file name of an installation"},
        {"an absolute path", handMade("/tmp/A.LBX", 100).pack(), "is no file name of an installation"},
        {"a sub-folder", handMade("sub/A.LBX", 100).pack(), "is no file name of an installation"},
        {"the journal's folder", handMade(".tazek-mods", 100).pack(), "is no file name of an installation"},
        {"a huge entry", handMade("A.LBX", uint64_t{1} << 40).pack(), "'size' is 1099511627776, not from 0 to"},
        {"a member that inflates past its size", lying, "inflates to other than its declared 10 bytes"},
        {"no zip", "not a zip at all", "is no mod: "},
        {"no manifest first", Tool::ModZip::pack({{"other", "x", true}, {"mod.json", "{}", true}}),
         "its first member is not mod.json"},
        {"a manifest that is no JSON", Tool::ModZip::pack({{"mod.json", "{", true}}), "is no JSON object"},
        {"a manifest of another format", Tool::ModZip::pack({{"mod.json", "{\"format\": 2}", true}}),
         "is not a mod of format"},
    };
    const std::vector<std::string> before = listFolder(game);
    // Each case must fail both -am and -mi with its message, and must leave the game folder's
    // listing and bytes as they were.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.file("bad.zip"), Bytes(c.bytes.begin(), c.bytes.end()));
        const std::string error = toolError({"-am", dir.file("bad.zip"), game});
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(toolError({"-mi", dir.file("bad.zip")}).find(c.message), std::string::npos);
        EXPECT_EQ(listFolder(game), before);
        expectSame(game, dir.file("orig"));
    }
}

TEST_F(ModCommandsTest, aZipBombIsRefusedBeforeItInflates)
{
    // 20 << 20 = 20971520 spaces; the check expects a refusal on the declared size against
    // 16777216 without inflating the member.
    const std::string bomb = Tool::ModZip::pack({{"mod.json", std::string(20 << 20, ' '), true}});
    writeFile(dir.file("bomb.zip"), Bytes(bomb.begin(), bomb.end()));
    EXPECT_NE(toolError({"-mi", dir.file("bomb.zip")}).find("declares 20971520 bytes, more than the 16777216"),
              std::string::npos);
}

} // namespace
} // namespace tazek::Test
