// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Content.h"
#include "lbx/File.h"
#include "tests/tool/ToolFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace tazek::Test {
namespace {

// Each test gets a new R.LBX whose entry 0 exports as leader records, entry 1 as race records and
// entry 2 is a sound, which the refusal cases use as an entry of the wrong kind.
class RecordCommandsTest : public ::testing::Test
{
protected:
    RecordCommandsTest() { writeFile(lbx, archive({leaders, races, wave(2)})); }

    // Exports the record entry at `index` with -xr into r.json and returns that file's text; a
    // failed run is reported, but the test goes on with whatever the file holds.
    std::string exported(const std::string& index)
    {
        const tazek::Test::Run r = tool({"-xr", lbx, index, "-o", json});
        EXPECT_EQ(r.status, 0) << r.err;
        const Bytes bytes = readFile(json);
        return std::string(bytes.begin(), bytes.end());
    }

    // Writes `text` as r.json and imports it with -ir into the archive in place, leaving the
    // caller to check the run.
    tazek::Test::Run imported(const std::string& text)
    {
        writeFile(json, tazek::Test::text(text));
        return tool({"-ir", lbx, json});
    }

    // Declared first so that lbx and json, which are built from it, find it ready in member order.
    TempDir dir;
    const std::string lbx = dir.file("R.LBX");
    const std::string json = dir.file("r.json");
    // Keeps the bytes the archive was made from, so edited entries can be compared against them.
    const Bytes leaders = recordTable(67, 59);
    const Bytes races = recordTable(13, 31);
};

TEST_F(RecordCommandsTest, recordsExportWithNamedFieldsAndComeBackUnchanged)
{
    const Bytes before = readFile(lbx);
    const std::string leaderJson = exported("0");
    // The doubled escapes leave a JSON string holding \x01, the tool's escape for a byte that is
    // not written as a letter.
    for (const char* part : {"\"kind\": \"leader\"", "\"experience\": 257", "\"location\": 257", "\"status\": 1",
                             "\"name\": \"\\\\x01", "\"assassin\",", "\"bit 24\""})
        EXPECT_NE(leaderJson.find(part), std::string::npos) << part;
    // Putting back the unchanged export is reported on the error stream as no change; the byte
    // comparison at the end checks that nothing was written either.
    EXPECT_EQ(imported(leaderJson).err, "nothing changed in '" + lbx + "'\n");
    const std::string raceJson = exported("1");
    for (const char* part : {"\"kind\": \"race\"", "\"race\": \"Alkari\"", "\"race\": \"Trilarian\"", "\"warlord\": 13",
                             "\"government\": 1"})
        EXPECT_NE(raceJson.find(part), std::string::npos) << part;
    EXPECT_EQ(imported(raceJson).err, "nothing changed in '" + lbx + "'\n");
    EXPECT_EQ(readFile(lbx), before);
}

TEST_F(RecordCommandsTest, anEditedFieldLandsInItsBytesAndNothingElseChanges)
{
    std::string text = replaced(exported("0"), "\"experience\": 257", "\"experience\": 1000");
    // The name becomes "Zed" and the old name's text is kept under a placeholder key, which the
    // next step renames to title.
    text = replaced(text, "\"name\": \"\\\\x01", "\"name\": \"Zed\", \"_\": \"");
    text = replaced(text, "\"_\": \"", "\"title\": \"");
    const tazek::Test::Run r = imported(replaced(text, "\"commonSkills\": [", "\"commonSkills\": [\"trader\", "));
    ASSERT_EQ(r.status, 0) << r.err;
    Bytes expected = leaders;
    // The first record starts at byte 4 of the entry; the name takes 15 bytes there, "Zed"
    // followed by twelve zeros.
    std::copy_n("Zed\0\0\0\0\0\0\0\0\0\0\0\0", 15, expected.begin() + 4);
    // Experience is stored little-endian at record offset 36: 1000 is 0x03E8, so byte 36 becomes
    // 0xE8 and byte 37 becomes 0x03.
    expected[4 + 36] = static_cast<char>(1000 & 0xFF);
    expected[4 + 37] = static_cast<char>(1000 >> 8);
    expected[4 + 39] = 0x03; // trader is bit 9
    EXPECT_EQ(entryBytes(lbx, 0), expected);
    // The race entry must keep every byte, even though the whole archive was rewritten.
    EXPECT_EQ(entryBytes(lbx, 1), races);
}

TEST_F(RecordCommandsTest, aRefusedImportNamesTheFieldAndLeavesTheArchiveUntouched)
{
    const Bytes before = readFile(lbx);
    const std::string leaderJson = exported("0");
    const std::string raceJson = exported("1");
    // Shared start of each message about a field of record 0 in entry 0.
    const std::string at = "'" + lbx + "[0]' record 0 field ";
    // Each case breaks one rule: a value outside its field's range, for example -200 for a field
    // that holds -128 to 127; an unknown flag; a fraction, refused while the JSON is read and so
    // named after the JSON file; an unknown field; and a record list pointed at entry 2, the
    // sound.
    const std::pair<std::string, std::string> cases[] = {
        {replaced(leaderJson, "\"type\": 1", "\"type\": 2"), at + "'type': 2 is outside 0 to 1"},
        {replaced(leaderJson, "\"status\": 1", "\"status\": -200"), at + "'status': -200 is outside -128 to 127"},
        {replaced(leaderJson, "\"assassin\"", "\"juggler\""), at + "'commonSkills' has no flag 'juggler'"},
        {replaced(leaderJson, "\"level\": 1", "\"level\": 1.5"), "'" + json +
                                                                     "' record 0: 'level' is not a whole "
                                                                     "number"},
        {replaced(leaderJson, "\"level\": 1", "\"colour\": 1"), "'" + lbx + "[0]' records have no field 'colour'"},
        {replaced(raceJson, "\"spying\": 1", "\"spying\": 4"),
         "'" + lbx + "[1]' record 0 field 'spying': 4 is outside 0 to 3"},
        {replaced(leaderJson, "\"entry\": 0", "\"entry\": 2"), "'" + lbx +
                                                                   "' entry 2 is of type sound, not leader "
                                                                   "or race"},
    };
    // Every refusal must leave the archive byte for byte as it was.
    for (const auto& [text, message] : cases) {
        writeFile(json, tazek::Test::text(text));
        EXPECT_EQ(toolError({"-ir", lbx, json}), message);
        EXPECT_EQ(readFile(lbx), before);
    }
}

} // namespace
} // namespace tazek::Test
