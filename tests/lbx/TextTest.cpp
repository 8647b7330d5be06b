// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Text.h"

#include "lbx/Write.h"
#include "tests/support/Entries.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using tazek::Lbx::Content;
using Text = tazek::Lbx::Content::Text;
using namespace tazek::Test;

namespace {

// Text entry layout: a 2-byte count, a 2-byte width, then the record bytes unchanged.
Bytes table(uint16_t count, uint16_t width, const std::string& records)
{
    Bytes bytes;
    put2(bytes, count);
    put2(bytes, width);
    putText(bytes, records);
    return bytes;
}

std::vector<std::string> stringsOf(const Content& content)
{
    std::vector<std::string> strings;
    for (unsigned int i = 0; i < content.text()->size(); ++i)
        strings.push_back(content.text()->get(i));
    return strings;
}

std::unique_ptr<Content> created(std::vector<std::string> strings)
{
    return std::unique_ptr<Content>(Text::create(strings));
}

std::string createError(std::vector<std::string> strings)
{
    try {
        created(strings);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

} // namespace

TEST(Text, recordsAreCutAtTheirFirstZeroOrFilledCompletely)
{
    // "ab\0zz" is cut at its zero, and "hello" fills all 5 bytes with no zero and is read whole. A
    // text entry has no extra content info.
    std::unique_ptr<Content> content = entry(table(2, 5, std::string("ab\0zz", 5) + "hello"));
    ASSERT_EQ(content->type(), Content::TEXT);
    EXPECT_EQ(stringsOf(*content), (std::vector<std::string>{"ab", "hello"}));
    EXPECT_EQ(content->contentInfo(), "");
}

// The size must be exactly 4 + count × width: 2 × 5 + 4 = 14, so 15 and 13 bytes are UNKNOWN. A
// zero count with only the 4-byte header is still TEXT, while the 3-byte "abc" cannot even hold
// the header.
TEST(Text, onlyAnEntryOfExactlyCountTimesWidthPlusFourBytesIsAText)
{
    std::unique_ptr<Content> none = entry(table(0, 30, ""));
    ASSERT_EQ(none->type(), Content::TEXT);
    EXPECT_EQ(none->text()->size(), 0u);
    EXPECT_EQ(entry(table(2, 5, std::string(11, 'x')))->type(), Content::UNKNOWN);
    EXPECT_EQ(entry(table(2, 5, std::string(9, 'x')))->type(), Content::UNKNOWN);
    EXPECT_EQ(entry(text("abc"))->type(), Content::UNKNOWN);
}

TEST(Text, getRefusesAnIndexPastTheLastString)
{
    // The entry name given here appears in the index error.
    std::unique_ptr<Content> content = entry(table(1, 3, "abc"), "STRINGS.LBX[2]");
    EXPECT_EQ(content->text()->get(0), "abc");
    try {
        content->text()->get(1);
        ADD_FAILURE() << "index 1 was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "invalid index '1' for STRINGS.LBX[2]");
    }
}

TEST(Text, createPadsEveryStringToTheChosenWidth)
{
    // Both strings are under 100 bytes, so each record is zero-filled to width 100 and the entry
    // is 4 + 200 bytes. An empty list still gets a header with width 100.
    std::unique_ptr<Content> content = created({"a", "bc"});
    Bytes expected = table(2, 100, "a");
    expected.resize(4 + 100, 0);
    putText(expected, "bc");
    expected.resize(4 + 200, 0);
    EXPECT_EQ(bytesOf(*content), expected);
    EXPECT_EQ(content->type(), Content::TEXT);
    EXPECT_EQ(bytesOf(*created({})), table(0, 100, ""));
}

TEST(Text, theWidthIsOneHundredOrTwoHundredUntilTheLongestStringNeedsMore)
{
    // A string below 100 bytes fits width 100 with a terminating zero. A string of 100 to 199
    // bytes needs 200. From 200 bytes up the width is the longest length, with no zero: 250 gives
    // 4 + 2 × 250 = 504 bytes.
    const std::pair<size_t, unsigned int> widths[] = {{0, 100},   {99, 100},  {100, 200},
                                                      {199, 200}, {200, 200}, {250, 250}};
    for (const auto& [longest, width] : widths) {
        std::unique_ptr<Content> content = created({"x", std::string(longest, 'y')});
        EXPECT_EQ(content->size(), 4 + 2 * width) << longest;
        EXPECT_EQ(stringsOf(*content)[1], std::string(longest, 'y'));
    }
}

TEST(Text, aStringHoldingAZeroIsWrittenInFullButReadsBackCut)
{
    // One record of width 100 makes 104 bytes. Byte 7 is header 4 + offset 3, the 'c' after the
    // stored zero, yet reading stops at "ab".
    std::unique_ptr<Content> content = created({std::string("ab\0cd", 5)});
    EXPECT_EQ(content->size(), 104u);
    EXPECT_EQ(content->data()[7], 'c');
    EXPECT_EQ(stringsOf(*content), std::vector<std::string>{"ab"});
}

TEST(Text, listsTheHeaderCannotDescribeAreRefused)
{
    // Count and width are 2-byte fields, so 65535 strings, or a 65535-byte string as its own
    // width, is the most the header can describe.
    EXPECT_EQ(createError(std::vector<std::string>(65536)), "text entries cannot hold more than 65535 strings");
    EXPECT_EQ(createError({std::string(65536, 'x')}), "text entries cannot hold strings longer than 65535 bytes");
    EXPECT_EQ(created(std::vector<std::string>(65535))->text()->size(), 65535u);
    EXPECT_EQ(stringsOf(*created({std::string(65535, 'x')}))[0].size(), 65535u);
}

TEST(Text, anEntryInTheWriterLayoutIsRecreatedByteForByte)
{
    // The 150-byte string makes width 200, the layout create would choose again.
    std::unique_ptr<Content> original = created({"first", "", std::string(150, 'z')});
    testing::internal::CaptureStderr();
    // debugCreate rebuilds the entry with its own bytes as the writer's reference. An empty stderr
    // means every field matched.
    std::unique_ptr<Content> recreated(original->debugCreate());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(bytesOf(*recreated), bytesOf(*original));
}

TEST(Text, recreatingAnotherWidthOrDirtyFillReportsEachDifference)
{
    // One record of width 30 holds "ab", zeros, an 'x' at offset 15, then zeros: 34 bytes in all.
    std::unique_ptr<Content> narrow =
        entry(table(1, 30, std::string("ab\0\0\0\0\0\0\0\0\0\0\0\0\0x", 16) + std::string(14, '\0')));
    testing::internal::CaptureStderr();
    EXPECT_THROW(std::unique_ptr<Content>(narrow->debugCreate()), std::runtime_error);
    std::string report = testing::internal::GetCapturedStderr();
    // create picks width 100 for "ab", so the first difference reported is the width field, 100
    // against 30.
    EXPECT_EQ(report.substr(0, report.find('\n') + 1), "debug text - is   100, should be    30  'textsize'\n");
    // The rebuilt fill writes 0 where the entry holds 'x' (120).
    EXPECT_NE(report.find("debug text - is     0, should be   120  'text fill'\n"), std::string::npos);
    EXPECT_NE(report.find("debug text - is   104, should be    34  'size'\n"), std::string::npos);

    // The second run only checks the thrown message. Its stderr is discarded.
    testing::internal::CaptureStderr();
    try {
        std::unique_ptr<Content>(narrow->debugCreate());
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "debug text");
    }
    testing::internal::GetCapturedStderr();
}

TEST(TextPool, everyZeroSeparatedStringIsAPieceWithRecordOffsetAndRoom)
{
    // Each zero-separated run is a piece. Its room reaches the byte before the next piece's start,
    // or the record end. "cd" at 3 gets room 3 (3 to 5, one zero more than it needs), "ef" at 7
    // gets room 3 to the end of width 10, and the leading zeros of record 1 make an empty piece at
    // 0 with room 2.
    std::unique_ptr<Content> content =
        entry(table(2, 10, std::string("ab\0cd\0\0ef\0", 10) + std::string("\0\0\0xyz\0\0\0\0", 10)));
    const std::vector<Text::Piece>& pieces = content->text()->pieces();
    const std::vector<std::tuple<unsigned int, unsigned int, unsigned int, std::string>> expected = {
        {0, 0, 2, "ab"}, {0, 3, 3, "cd"}, {0, 7, 3, "ef"}, {1, 0, 2, ""}, {1, 3, 7, "xyz"}};
    ASSERT_EQ(pieces.size(), expected.size());
    for (size_t k = 0; k < pieces.size(); ++k)
        EXPECT_EQ(std::make_tuple(pieces[k].record, pieces[k].offset, pieces[k].room, pieces[k].bytes), expected[k])
            << k;
    EXPECT_EQ(content->text()->count(), 2u);
    EXPECT_EQ(content->text()->width(), 10u);
}

TEST(TextPool, editWritesOnlyTheChangedStringsInTheirRoom)
{
    const std::string records = std::string("ab\0cd\0\0ef\0", 10) + std::string("xy\0\x80\x81\0\0\0\0q", 10);
    std::unique_ptr<Content> content = entry(table(2, 10, records), "POOL.LBX[1]");
    std::vector<std::string> strings;
    for (const Text::Piece& piece : content->text()->pieces())
        strings.push_back(piece.bytes);

    // Unchanged strings give identical bytes, keeping bytes such as 0x80 and the trailing 'q' as
    // stored.
    std::unique_ptr<Content> same(content->text()->edit(strings));
    EXPECT_EQ(bytesOf(*same), bytesOf(*content));

    // "CDE" exactly fills the room of "cd" at offset 3. The empty "ef" zeroes its room 7 to 9, so
    // the expected bytes are "CDE" plus four zeros from record offset 3.
    strings[1] = "CDE";
    strings[2] = "";
    std::unique_ptr<Content> edited(content->text()->edit(strings));
    Bytes expected = bytesOf(*content);
    std::copy_n("CDE\0\0\0\0", 7, expected.begin() + 4 + 3);
    EXPECT_EQ(bytesOf(*edited), expected);
    EXPECT_EQ(edited->type(), Content::TEXT);
}

TEST(TextPool, editRefusesWhatDoesNotFitNamingEntryStringAndSizes)
{
    // In width 8, "ab" has room 2 and "cd" at offset 3 has room 5 to the record end.
    std::unique_ptr<Content> content = entry(table(1, 8, std::string("ab\0cd\0\0\0", 8)), "POOL.LBX[1]");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"abc", "cd"}, "'POOL.LBX[1]' string 0 (record 0, offset 0) is 3 bytes long, but its room is 2 bytes"},
        {{"ab", "cdefgh"}, "'POOL.LBX[1]' string 1 (record 0, offset 3) is 6 bytes long, but its room is 5 bytes"},
        {{std::string("a\0", 2), "cd"},
         "'POOL.LBX[1]' string 0 (record 0, offset 0) holds a zero byte, which "
         "would end it early"},
        {{"ab"}, "'POOL.LBX[1]' holds 2 strings, not 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(content->text()->edit(c.first)); }), c.second);
    // "cdefg" is exactly 5 bytes and fits its room.
    EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(content->text()->edit({"ab", "cdefg"})); }), "no error");
}

TEST(TextEscape, markersControlCodesAndBackslashesBecomeEscapesThatReadBackExactly)
{
    // Every byte from 1 to 255 must survive escape then unescape. Zero is left out, since strings
    // end at it.
    std::string every;
    for (int byte = 1; byte < 256; ++byte)
        every += static_cast<char>(byte);
    EXPECT_EQ(Text::unescape(Text::escape(every)), every);
    // 0x80, 0x95, the controls 0x01 and \r and the backslash are escaped with uppercase hex or
    // doubled, while 0x96 passes raw.
    EXPECT_EQ(Text::escape(std::string("a\x80\x95\x96\x01\r\\b", 8)), "a\\x80\\x95\x96\\x01\\x0D\\\\b");
    // unescape accepts lowercase hex digits as well.
    EXPECT_EQ(Text::unescape("\\x1d\\x1D"), "\x1d\x1d");
}

TEST(TextEscape, malformedEscapesAreRefused)
{
    // Refused: a lone backslash, an unknown escape letter, \x with fewer than two hex digits, and
    // a non-hex digit.
    for (const char* text : {"\\", "a\\q", "\\x", "\\x1", "\\xG0"})
        EXPECT_NE(messageOf([&] { Text::unescape(text); }).find("bad escape at character"), std::string::npos) << text;
}
