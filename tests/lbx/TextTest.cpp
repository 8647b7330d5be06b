#include "lbx/Text.h"

#include "lbx/Write.h"
#include "tests/support/Entries.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using tazek::Lbx::Content;
using Text = tazek::Lbx::Content::Text;
using namespace tazek::Test;

namespace {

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
    std::unique_ptr<Content> content = entry(table(2, 5, std::string("ab\0zz", 5) + "hello"));
    ASSERT_EQ(content->type(), Content::TEXT);
    EXPECT_EQ(stringsOf(*content), (std::vector<std::string>{"ab", "hello"}));
    EXPECT_EQ(content->contentInfo(), "");
}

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
    std::unique_ptr<Content> content = created({std::string("ab\0cd", 5)});
    EXPECT_EQ(content->size(), 104u);
    EXPECT_EQ(content->data()[7], 'c');
    EXPECT_EQ(stringsOf(*content), std::vector<std::string>{"ab"});
}

TEST(Text, listsTheHeaderCannotDescribeAreRefused)
{
    EXPECT_EQ(createError(std::vector<std::string>(65536)), "text entries cannot hold more than 65535 strings");
    EXPECT_EQ(createError({std::string(65536, 'x')}), "text entries cannot hold strings longer than 65535 bytes");
    EXPECT_EQ(created(std::vector<std::string>(65535))->text()->size(), 65535u);
    EXPECT_EQ(stringsOf(*created({std::string(65535, 'x')}))[0].size(), 65535u);
}

TEST(Text, anEntryInTheWriterLayoutIsRecreatedByteForByte)
{
    std::unique_ptr<Content> original = created({"first", "", std::string(150, 'z')});
    testing::internal::CaptureStderr();
    std::unique_ptr<Content> recreated(original->debugCreate());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(bytesOf(*recreated), bytesOf(*original));
}

TEST(Text, recreatingAnotherWidthOrDirtyFillReportsEachDifference)
{
    std::unique_ptr<Content> narrow =
        entry(table(1, 30, std::string("ab\0\0\0\0\0\0\0\0\0\0\0\0\0x", 16) + std::string(14, '\0')));
    testing::internal::CaptureStderr();
    EXPECT_THROW(std::unique_ptr<Content>(narrow->debugCreate()), std::runtime_error);
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(report.substr(0, report.find('\n') + 1), "debug text - is   100, should be    30  'textsize'\n");
    EXPECT_NE(report.find("debug text - is     0, should be   120  'text fill'\n"), std::string::npos);
    EXPECT_NE(report.find("debug text - is   104, should be    34  'size'\n"), std::string::npos);

    testing::internal::CaptureStderr();
    try {
        std::unique_ptr<Content>(narrow->debugCreate());
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "debug text");
    }
    testing::internal::GetCapturedStderr();
}
