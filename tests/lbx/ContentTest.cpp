// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Content.h"

#include "lbx/Abcost.h"
#include "lbx/Leader.h"
#include "lbx/Race.h"
#include "lbx/Sound.h"
#include "lbx/Text.h"
#include "tests/support/Entries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

using tazek::Lbx::Content;
using namespace tazek::Test;

namespace {

Bytes race()
{
    // 407 bytes, zero except bytes 0 and 2; the accessor test below expects these bytes to be
    // detected as a race.
    Bytes bytes(407, 0);
    bytes[0] = 13;
    bytes[2] = 31;
    return bytes;
}

// Two strings in records of five bytes.
Bytes smallText()
{
    Bytes bytes;
    // Two records of five bytes: "ab" padded with three zeros, then "hello", which fills its
    // record.
    put2(bytes, 2);
    put2(bytes, 5);
    putText(bytes, "ab");
    bytes.insert(bytes.end(), 3, 0);
    putText(bytes, "hello");
    return bytes;
}

} // namespace

TEST(Content, aDefaultEntryIsNamedEmptyAndHasNoBytes)
{
    Content content;
    // A default entry has type EMPTY, no bytes and a null data pointer, and is named "empty" in
    // messages.
    EXPECT_EQ(content.type(), Content::EMPTY);
    EXPECT_EQ(content.typeStr(), "empty");
    EXPECT_EQ(content.size(), 0u);
    EXPECT_EQ(content.data(), nullptr);
    EXPECT_EQ(messageOf([&] { content.text(); }), "empty is of type empty , not text");
}

TEST(Content, everyTypeHasItsNameAndOtherValuesAreInvalid)
{
    const char* names[] = {"abcost", "cursor", "empty", "font", "graphic",
                           "leader", "race",   "sound", "text", "unknown"};
    // TYPE values 0 to 9 name the types in alphabetical order; 10 and -1 fall outside and are
    // "invalid".
    for (int type = 0; type < 10; ++type)
        EXPECT_EQ(Content::typeStr(Content::TYPE(type)), names[type]);
    EXPECT_EQ(Content::typeStr(Content::TYPE(10)), "invalid");
    EXPECT_EQ(Content::typeStr(Content::TYPE(-1)), "invalid");
}

TEST(Content, theFirstViewInDetectionOrderWins)
{
    // 56 bytes that are a text of one 52-byte record and also end in four zero bytes.
    Bytes both;
    put2(both, 1);
    put2(both, 52);
    putText(both, "ability costs");
    both.resize(56, 0);
    // These bytes also make a valid text, but the abcost view is tried first and wins.
    EXPECT_EQ(entry(both)->type(), Content::ABCOST);
    both[40] = 'x';
    both[55] = 1;
    // With bytes 40 and 55 changed, the abcost view no longer matches and the text view is found.
    EXPECT_EQ(entry(both)->type(), Content::TEXT);
    EXPECT_EQ(entry(Bytes(5, '\xFF'))->type(), Content::UNKNOWN);
}

TEST(Content, eachAccessorGivesItsViewOrNamesBothTypes)
{
    struct Case
    {
        Bytes bytes;
        Content::TYPE type;
        std::function<void(const Content&)> access;
    };
    // Each case's bytes are detected as its type; its own accessor works, and every other accessor
    // throws a message naming the entry, its type and the type asked for.
    const Case cases[] = {
        {race(), Content::RACE, [](const Content& c) { EXPECT_NE(c.race(), nullptr); }},
        {Bytes(3957, 0), Content::LEADER, [](const Content& c) { EXPECT_NE(c.leader(), nullptr); }},
        {Bytes(57, 0), Content::ABCOST, [](const Content& c) { EXPECT_NE(c.abcost(), nullptr); }},
        {wave(4), Content::SOUND, [](const Content& c) { EXPECT_NE(c.sound(), nullptr); }},
        {smallText(), Content::TEXT, [](const Content& c) { EXPECT_EQ(c.text()->size(), 2u); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Content> content = entry(c.bytes, "NAME.LBX[3]");
        ASSERT_EQ(content->type(), c.type);
        c.access(*content);
        for (const Case& other : cases) {
            if (other.type == c.type)
                continue;
            EXPECT_EQ(messageOf([&] { other.access(*content); }),
                      "NAME.LBX[3] is of type " + Content::typeStr(c.type) + " , not " + Content::typeStr(other.type));
        }
    }
}

TEST(Content, theDescriptionLineAlignsTypeSizeAndViewInformation)
{
    // The type is right-aligned in 7 columns and the size in 11, then four spaces and the view's
    // own information, which is empty for an unknown entry.
    EXPECT_EQ(entry(Bytes(5, '\xFF'))->info(), "unknown          5    ");
    EXPECT_EQ(entry(race())->info(), "   race        407    Race");
    EXPECT_EQ(Content().info(), "  empty          0    ");
    EXPECT_EQ(entry(Bytes(5, '\xFF'))->contentInfo(), "");
}

TEST(Content, aCopyOwnsEqualBytesThatOutliveTheOriginal)
{
    std::unique_ptr<Content> original = entry(smallText(), "original");
    Content copy(*original);
    // The copy holds its own bytes at another address, keeps working after the original is
    // destroyed and is still named "original" in messages.
    EXPECT_NE(copy.data(), original->data());
    original.reset();
    EXPECT_EQ(bytesOf(copy), smallText());
    EXPECT_EQ(copy.text()->get(1), "hello");
    EXPECT_EQ(messageOf([&] { copy.race(); }), "original is of type text , not race");

    Content empty{Content()};
    EXPECT_EQ(empty.type(), Content::EMPTY);
    EXPECT_EQ(empty.size(), 0u);
}

TEST(Content, aFileIsReadWholeAndNamedByItsPath)
{
    TempDir dir;
    writeFile(dir.file("race"), race());
    writeFile(dir.file("nothing"), Bytes());
    // A content read from a path holds the whole file and takes the path as its name; an empty
    // file is EMPTY.
    Content loaded(dir.file("race"));
    EXPECT_EQ(bytesOf(loaded), race());
    EXPECT_EQ(messageOf([&] { loaded.text(); }), dir.file("race") + " is of type race , not text");
    EXPECT_EQ(Content(dir.file("nothing")).type(), Content::EMPTY);
}

TEST(Content, aMissingFileOrAFolderCannotBeRead)
{
    TempDir dir;
    // A missing path and a folder give different messages, both quoting the path.
    EXPECT_EQ(messageOf([&] { Content content(dir.file("missing")); }),
              "'" + dir.file("missing") + "' could not be opened");
    EXPECT_EQ(messageOf([&] { Content content(dir.path()); }),
              "'" + dir.path() + "' could not be opened (not a regular file)");
}

TEST(Content, aFileBeyondThe32BitSizesIsRefusedBeforeItIsRead)
{
    TempDir dir;
    std::string path = dir.file("huge");
    writeFile(path, Bytes());
    std::filesystem::resize_file(path, uint64_t(1) << 32); // sparse: takes no room on disk
    // 2^32 bytes is one more than a 32-bit size can hold, so the file is refused before any bytes
    // are read.
    EXPECT_EQ(messageOf([&] { Content content(path); }), "'" + path + "' is too large for an entry");
}

TEST(Content, writeStoresTheBytesUnchangedOrQuotesThePathItCouldNotWrite)
{
    TempDir dir;
    // Line ends and a zero byte in the middle must come back unchanged, so a text-mode translation
    // or a stop at the first zero would show.
    Bytes bytes{'\n', '\r', '\n', 0, 'x'};
    std::unique_ptr<Content> content = entry(bytes);
    content->write(dir.file("out"));
    EXPECT_EQ(readFile(dir.file("out")), bytes);
    std::string missing = dir.file("missing/out");
    EXPECT_EQ(messageOf([&] { content->write(missing); }),
              "could not write to '" + missing + "' (no such file or directory)");
    // Only the first file exists afterwards; the failed write left nothing in the folder.
    EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"out"});
}

TEST(Content, debugCreationIsRefusedForTheTypesThatHaveNoEncoder)
{
    const std::pair<Bytes, std::string> cases[] = {{wave(4), "sound"},
                                                   {Bytes(3957, 0), "leader"},
                                                   {race(), "race"},
                                                   {Bytes(56, 0), "abcost"},
                                                   {Bytes(5, 1), "unknown"}};
    for (const auto& [bytes, name] : cases) {
        std::unique_ptr<Content> content = entry(bytes);
        // Each entry's debugCreate throws the same message, naming its type.
        EXPECT_EQ(messageOf([&] { std::unique_ptr<Content>(content->debugCreate()); }),
                  "error: debug creation not implemented for " + name + ", sorry.");
    }
}
