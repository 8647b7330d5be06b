// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Content.h"
#include "lbx/File.h"
#include "tests/tool/ToolFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace tazek::Test {
namespace {

// Builds a text entry: a two-byte record count, a two-byte record width, then the records; pool,
// for example, is 4 header bytes plus 12 record bytes.
Bytes textTable(uint16_t count, uint16_t width, const std::string& records)
{
    Bytes bytes;
    put2(bytes, count);
    put2(bytes, width);
    putText(bytes, records);
    return bytes;
}

// A pool of three strings with a marker, and a plain table with a byte of the code page.
const Bytes pool = textTable(1, 12, std::string("ab\0c\x80\0\0\0\0\0de", 12));
// Its second record, "yyyy", fills all 4 bytes with no zero after it.
const Bytes plain = textTable(2, 4, std::string("x\xC0\0\0yyyy", 8));

class TextCommandsTest : public ::testing::Test
{
protected:
    // Text at entries 0 and 2 with a sound between them, so text exports must skip entry 1.
    TextCommandsTest() { writeFile(lbx, archive({pool, wave(4), plain})); }

    // Runs -xt with `extra` (an entry index and/or an encoding) placed between the archive and -o,
    // and returns the JSON text.
    std::string json(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> args = {"-xt", lbx};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"-o", dir.file("t.json")});
        const tazek::Test::Run r = tool(args);
        EXPECT_EQ(r.status, 0) << r.err;
        const Bytes bytes = readFile(dir.file("t.json"));
        return std::string(bytes.begin(), bytes.end());
    }

    // Imports `text` into the archive in place and requires one exact line on the error stream, an
    // empty output stream and status 0.
    void import(const std::string& text, const std::string& expected)
    {
        writeFile(dir.file("t.json"), tazek::Test::text(text));
        const tazek::Test::Run r = tool({"-it", lbx, dir.file("t.json")});
        EXPECT_EQ(r.err, expected + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 0) << r.err;
    }

    TempDir dir;
    const std::string lbx = dir.file("T.LBX");
};

TEST_F(TextCommandsTest, exportListsEveryStringOfEveryTextEntryWithItsPlace)
{
    const std::string all = json();
    // In latin1, \x80 comes out as an escape and \xC0 as U+00C0; "c\x80" starts at offset 3 and
    // has room 6, the 10 - 3 - 1 bytes up to the zero before "de".
    for (const char* part :
         {"\"encoding\": \"latin1\"", "\"index\": 0", "\"index\": 2", "\"width\": 12", "\"offset\": 3", "\"room\": 6",
          "\"text\": \"c\\\\x80\"", "\"text\": \"de\"", "\"text\": \"x\u00C0\""})
        EXPECT_NE(all.find(part), std::string::npos) << part;
    // Entry 1 is the sound, so it never appears.
    EXPECT_EQ(all.find("\"index\": 1"), std::string::npos);
    // With index 2 and windows-1251, the same byte \xC0 reads as U+0410, and only entry 2 is
    // exported.
    const std::string one = json({"2", "windows-1251"});
    EXPECT_NE(one.find("\"text\": \"x\u0410\""), std::string::npos);
    EXPECT_EQ(one.find("\"index\": 0"), std::string::npos);
}

TEST_F(TextCommandsTest, anUnchangedImportLeavesTheArchiveAsItWas)
{
    const Bytes before = readFile(lbx);
    // Both encodings must round-trip; the last pass leaves the windows-1251 export in t.json for
    // the copy below.
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"windows-1251"}}) {
        import(json(extra), "nothing changed in '" + lbx + "'");
        EXPECT_EQ(readFile(lbx), before);
    }
    // Written to a separate file, the copy must match the original entry by entry.
    const tazek::Test::Run r = tool({"-it", lbx, dir.file("t.json"), "-o", dir.file("copy.lbx")});
    EXPECT_EQ(r.status, 0) << r.err;
    for (unsigned int i = 0; i < 3; ++i)
        EXPECT_EQ(entryBytes(dir.file("copy.lbx"), i), entryBytes(lbx, i)) << i;
}

TEST_F(TextCommandsTest, anEditedStringLandsInItsRoomAndNothingElseChanges)
{
    import(replaced(replaced(json({"windows-1251"}), "\"text\": \"c\\\\x80\"", "\"text\": \"\\\\x01\u0411\u0401\""),
                    "\"text\": \"yyyy\"", "\"text\": \"z\""),
           "2 strings changed, written to '" + lbx + "'");
    // In windows-1251, U+0411 is 0xC1 and U+0401 is 0xA8, so the new string takes 3 of its 6 bytes
    // of room and zeros fill the rest.
    EXPECT_EQ(entryBytes(lbx, 0), textTable(1, 12, std::string("ab\0\x01\xC1\xA8\0\0\0\0de", 12)));
    EXPECT_EQ(entryBytes(lbx, 1), wave(4));
    // "z" replaces "yyyy" and zeros fill the record's 4 bytes.
    EXPECT_EQ(entryBytes(lbx, 2), textTable(2, 4, std::string("x\xC0\0\0z\0\0\0", 8)));
}

TEST_F(TextCommandsTest, aRefusedImportNamesTheCauseAndLeavesTheArchiveUntouched)
{
    const std::string all = json();
    const Bytes before = readFile(lbx);
    // Each case breaks one rule: "abc" is longer than the room of 2; \q is not an escape; U+0416
    // has no latin1 byte; offset 4 falls inside "c\x80"; the width differs from the entry; index 1
    // is the sound; the encoding is unknown; and the JSON is cut off.
    const std::pair<std::string, std::string> cases[] = {
        {replaced(all, "\"text\": \"ab\"", "\"text\": \"abc\""),
         "'" + lbx + "[0]' string 0 (record 0, offset 0) is 3 bytes long, but its room is 2 bytes"},
        {replaced(all, "\"text\": \"ab\"", "\"text\": \"a\\\\q\""), "bad escape at character 1 of 'a\\q': use \\\\ "
                                                                    "for a backslash and \\xNN for byte NN"},
        {replaced(all, "\"text\": \"ab\"", "\"text\": \"\u0416\""),
         "the character '\u0416' (U+0416) of '\u0416' has no letter in latin1; write markers and control codes as "
         "\\xNN"},
        {replaced(all, "\"offset\": 3", "\"offset\": 4"),
         "'" + lbx + "' entry 0 string 1: no string starts at record 0, offset 4"},
        {replaced(all, "\"width\": 12", "\"width\": 13"),
         "'" + lbx + "' entry 0 holds 1 records of 12 bytes, not what the file was made from"},
        {replaced(all, "\"index\": 2", "\"index\": 1"), lbx + "[1] is of type sound , not text"},
        {replaced(all, "\"latin1\"", "\"klingon\""),
         "unknown encoding 'klingon', expected latin1 or a code page such as windows-1251"},
        {"{\"entries\": [", "'" + dir.file("t.json") + "' is not valid JSON: unterminated array at byte 13"},
    };
    for (const auto& [text, message] : cases) {
        writeFile(dir.file("t.json"), tazek::Test::text(text));
        EXPECT_EQ(toolError({"-it", lbx, dir.file("t.json")}), message);
        EXPECT_EQ(readFile(lbx), before);
    }
    // No refused import may leave a temporary or partial file behind.
    EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"T.LBX", "t.json"}));
}

TEST_F(TextCommandsTest, exportRefusesWhatHoldsNoText)
{
    // Refused: a sound entry, an archive without text, and an index past the 3 entries.
    EXPECT_EQ(toolError({"-xt", lbx, "1", "-o", dir.file("t.json")}), lbx + "[1] is of type sound , not text");
    writeFile(dir.file("S.LBX"), archive({wave(2)}));
    EXPECT_EQ(toolError({"-xt", dir.file("S.LBX"), "-o", dir.file("t.json")}),
              "'" + dir.file("S.LBX") + "' holds no text entries");
    EXPECT_EQ(toolError({"-xt", lbx, "7", "-o", dir.file("t.json")}), "'" + lbx + "' has no entry 7, only 3");
}

} // namespace
} // namespace tazek::Test
