// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/RecordTable.h"
#include "lbx/Leader.h"
#include "lbx/Race.h"

#include "tests/support/Entries.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using tazek::Lbx::Content;
using tazek::Lbx::RecordTable;
using namespace tazek::Test;

namespace {

// A leader table is a 4-byte head and Content::Leader::COUNT records of this width, so record n
// starts at byte 4 + n * leaderWidth.
constexpr unsigned int leaderWidth = Content::Leader::WIDTH;

// A leader table whose record 2 is filled in field by field; the others hold their fill byte.
Bytes leaders()
{
    Bytes bytes = recordTable(Content::Leader::COUNT, leaderWidth);
    Bytes record;
    putText(record, std::string("Loknar\0\0\0\0\0\0\0\0\0", 15));
    // The bytes after the title's terminating zero are 0xFF, so a later edit can show whether
    // writing the same text leaves that tail untouched.
    putText(record, std::string("Commander\0\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 20));
    put1(record, 1);          // administrator
    put2(record, 1234);       // experience
    // Bits 0, 2 and 31 are set; the expected display names the first two and shows bit 31 by
    // number.
    put4(record, 0x80000005); // common skills
    put4(record, 0x00000102); // special skills
    put1(record, 7);
    put1(record, 8);
    put1(record, 9);
    put1(record, 42);     // picture
    put2(record, 300);    // skill value
    put1(record, 3);      // level
    put2(record, 0xFFFE); // location -2
    put1(record, 4);
    put1(record, 1);
    put1(record, 0xFF); // status -1
    put1(record, 0x80); // player -128
    // The record lands at index 2, and the other records keep the fill bytes that recordTable
    // wrote.
    std::copy(record.begin(), record.end(), bytes.begin() + 4 + 2 * leaderWidth);
    return bytes;
}

// Returns one displayed string per field, in the order that fields() lists them.
std::vector<std::string> displayed(const RecordTable& table, unsigned int record)
{
    std::vector<std::string> values;
    for (const tazek::Lbx::RecordField& field : table.fields())
        values.push_back(table.display(record, field));
    return values;
}

} // namespace

TEST(RecordTable, leaderFieldsReadAsNumbersTextsAndSkillNames)
{
    // The name given here is the one that error messages quote.
    std::unique_ptr<Content> content = entry(leaders(), "HERODATA.LBX[0]");
    ASSERT_EQ(content->type(), Content::LEADER);
    RecordTable table = content->leader()->table();
    EXPECT_EQ(table.count(), 67u);
    EXPECT_EQ(displayed(table, 2),
              (std::vector<std::string>{"Loknar", "Commander", "1", "1234", "assassin, diplomat, bit 31",
                                        "farming leader, tactics", "7", "8", "9", "42", "300", "3", "-2", "4", "1",
                                        "-1", "-128"}));
    // A captain's special skills have their own names.
    table.setNumber(2, table.field("type"), 0);
    EXPECT_EQ(table.display(2, table.field("specialSkills")), "fighter pilot, bit 8");
}

TEST(RecordTable, editsLandInTheirFieldsOnlyAndUnchangedValuesTouchNothing)
{
    const Bytes original = leaders();
    std::unique_ptr<Content> content = entry(original, "HERODATA.LBX[0]");
    RecordTable table = content->leader()->table();
    // Rewriting the same title and the same flags, bit 31 included, must leave the bytes
    // identical, including the 0xFF tail of the title.
    table.setText(2, table.field("title"), "Commander");
    table.setFlags(2, table.field("commonSkills"), {"assassin", "diplomat", "bit 31"});
    EXPECT_EQ(bytesOf(*std::unique_ptr<Content>(table.content())), original);

    table.setText(2, table.field("name"), "Jo");
    table.setNumber(2, table.field("location"), -300);
    // A new flag list replaces the whole mask, so bit 31 and the other old bits are cleared and
    // only the trader bit remains.
    table.setFlags(2, table.field("commonSkills"), {"trader"});
    std::unique_ptr<Content> edited(table.content());
    Bytes expected = original;
    const size_t record = 4 + 2 * leaderWidth;
    // The remaining letters of the longer old name are overwritten with zeros.
    std::copy_n("Jo\0\0\0\0", 6, expected.begin() + record);
    // The field is stored low byte first: -300 is 0xFED4, written as D4 then FE.
    expected[record + 53] = static_cast<char>(0xD4); // -300
    expected[record + 54] = static_cast<char>(0xFE);
    // The trader flag is bit 9, which is 0x200 stored low byte first.
    std::copy_n("\x00\x02\x00\x00", 4, expected.begin() + record + 38);
    EXPECT_EQ(bytesOf(*edited), expected);
    EXPECT_EQ(edited->type(), Content::LEADER);
}

TEST(RecordTable, valuesOutsideAFieldAreRefusedNamingEntryRecordAndField)
{
    std::unique_ptr<Content> content = entry(leaders(), "HERODATA.LBX[0]");
    RecordTable table = content->leader()->table();
    const std::string at = "'HERODATA.LBX[0]' record 2 field ";
    // Each bound follows from the field's width and sign: status is one signed byte, experience is
    // two unsigned bytes, and the 15-byte name field accepts at most 14 bytes of text.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[&] { table.setNumber(2, table.field("type"), 2); }, at + "'type': 2 is outside 0 to 1"},
        {[&] { table.setNumber(2, table.field("status"), 128); }, at + "'status': 128 is outside -128 to 127"},
        {[&] { table.setNumber(2, table.field("experience"), -1); }, at + "'experience': -1 is outside 0 to 65535"},
        {[&] { table.setText(2, table.field("name"), std::string(15, 'x')); },
         at + "'name' is 15 bytes long, but holds at most 14"},
        {[&] { table.setFlags(2, table.field("commonSkills"), {"juggler"}); }, at + "'commonSkills' has no flag "
                                                                                    "'juggler'"},
        {[&] { table.field("colour"); }, "'HERODATA.LBX[0]' records have no field 'colour'"},
        {[&] { table.number(67, table.field("type")); }, "'HERODATA.LBX[0]' has no record 67"},
    };
    for (const auto& [action, message] : cases)
        EXPECT_EQ(messageOf(action), message);
    EXPECT_EQ(messageOf([&] { table.setText(2, table.field("name"), std::string(14, 'x')); }), "no error");
}

TEST(RecordTable, raceRecordsHaveGovernmentLevelsAndPicksInOrder)
{
    Bytes bytes = recordTable(13, 31);
    // Race record 5 starts at 4 + 5 * 31 = 159; within a record, offset 1 is population and offset
    // 30 is warlord.
    bytes[4 + 5 * 31 + 1] = 3;  // Human population
    bytes[4 + 5 * 31 + 30] = 0; // Human warlord
    std::unique_ptr<Content> content = entry(bytes, "RACESTUF.LBX[0]");
    ASSERT_EQ(content->type(), Content::RACE);
    RecordTable table = content->race()->table();
    // 31 fields over a 31-byte record means one byte per field.
    ASSERT_EQ(table.fields().size(), 31u);
    EXPECT_EQ(table.fields()[9].name, "spying");
    EXPECT_EQ(table.fields()[30].name, "warlord");
    EXPECT_EQ(content->race()->raceName(5), "Human");
    EXPECT_EQ(table.number(5, table.field("population")), 3);
    table.setNumber(5, table.field("warlord"), 1);
    EXPECT_EQ(messageOf([&] { table.setNumber(5, table.field("farming"), 4); }),
              "'RACESTUF.LBX[0]' record 5 field 'farming': 4 is outside 0 to 3");
    // The same edit is made to the expected bytes, so the comparison proves that setNumber changed
    // only that one byte.
    bytes[4 + 5 * 31 + 30] = 1;
    EXPECT_EQ(bytesOf(*std::unique_ptr<Content>(table.content())), bytes);
}

TEST(RecordTable, aLeaderSizedEntryWithAnotherHeaderHasNoTable)
{
    // Zero bytes of the leader size are typed LEADER by their size alone, but their zero head does
    // not describe 67 records of 59 bytes, so table() refuses them.
    std::unique_ptr<Content> content = entry(Bytes(3957, 0), "X.LBX[1]");
    ASSERT_EQ(content->type(), Content::LEADER);
    EXPECT_EQ(messageOf([&] { content->leader()->table(); }), "'X.LBX[1]' is not a table of 67 records of 59 bytes");
}
