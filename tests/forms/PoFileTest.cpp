// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/PoFile.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

using tazek::Test::messageOf;
using tazek::Tool::PoFile;

namespace {

// Checks PoFile, the gettext catalogue reader and writer: text() writes the header and entries,
// and parse() reads them back, using the file name in its messages. Each entry carries a context,
// id, str, comments and a fuzzy flag. The tests cover a write and read round trip with quotes,
// backslashes, newlines and non-ASCII text, input shaped the way other translation tools write it,
// and line-numbered errors for malformed input.
TEST(PoFile, ReadsBackWhatItWrites)
{
    PoFile file;
    file.header = {{"Content-Type", "text/plain; charset=UTF-8"}, {"X-Code-Page", "1251"}};
    // Fields in order: context, id, str, comments, fuzzy; quotes and backslashes must be escaped
    // on write and restored on read.
    file.entries.push_back({"A.LBX:0:0:0", "say \"hi\" \\ {s80}", QString::fromUtf8("скажи"), {"room 9 bytes"}, false});
    // An id ending in a newline, and a fuzzy entry with an empty translation.
    file.entries.push_back({"A.LBX:0:1:0", "two\nlines\n", "", {}, true});
    file.entries.push_back({"A.LBX:0:1:1", "ends\nwithout", "", {"a", "b"}, false});
    const PoFile back = PoFile::parse(file.text(), "a.po");
    ASSERT_EQ(back.entries.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(back.entries[k].context, file.entries[k].context);
        EXPECT_EQ(back.entries[k].id, file.entries[k].id);
        EXPECT_EQ(back.entries[k].str, file.entries[k].str);
        EXPECT_EQ(back.entries[k].comments, file.entries[k].comments);
        EXPECT_EQ(back.entries[k].fuzzy, file.entries[k].fuzzy);
    }
    // Header fields are looked up without regard to case.
    EXPECT_EQ(back.field("x-code-page"), "1251");
}

TEST(PoFile, ReadsWhatTranslationToolsWrite)
{
    // Translator comments, references, previous-msgid lines and obsolete #~ entries are skipped,
    // while the fuzzy flag is kept. Continued strings are joined, and the header entry with an
    // empty msgid is not counted among the entries.
    const PoFile file = PoFile::parse("# translator's note\n"
                                      "msgid \"\"\n"
                                      "msgstr \"X-Code-Page: 437\\n\"\n"
                                      "\n"
                                      "#: somewhere\n"
                                      "#, fuzzy, c-format\n"
                                      "#| msgid \"old\"\n"
                                      "msgctxt \"A\"\n"
                                      "msgid \"a\"\n"
                                      "\"b\"\n"
                                      "msgstr \"\"\n"
                                      "\"c\\td\"\n"
                                      "#~ msgid \"gone\"\n"
                                      "#~ msgstr \"weg\"\n",
                                      "t.po");
    ASSERT_EQ(file.entries.size(), 1u);
    EXPECT_EQ(file.entries[0].id, "ab");
    EXPECT_EQ(file.entries[0].str, "c\td");
    EXPECT_TRUE(file.entries[0].fuzzy);
    EXPECT_EQ(file.field("X-Code-Page"), "437");
}

TEST(PoFile, NamesTheLineOfWhatItCannotRead)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"msgid \"a\"\nmsgstr b\n", "'p.po' line 2: a string must be in double quotes"},
        {"msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"\"\n", "'p.po' line 3: an entry without msgstr"},
        {"msgstr \"a\"\n", "'p.po' line 1: msgstr without msgid"},
        {"msgid \"\\q\"\nmsgstr \"\"\n", "'p.po' line 1: unknown escape '\\q'"},
        {"\"loose\"\n", "'p.po' line 1: a string with no keyword before it"},
        {"msgid \"a\"\nmsgfoo \"\"\n", "'p.po' line 2: unknown keyword 'msgfoo'"},
        {"msgid \"\xff\"\nmsgstr \"\"\n", "'p.po' is not UTF-8"},
    };
    // Only the start of each message is compared, so the parser may add more text after it.
    for (const auto& c : cases)
        EXPECT_EQ(messageOf([&] { PoFile::parse(c.text, "p.po"); }).substr(0, std::string(c.message).size()), c.message)
            << c.text;
}

} // namespace
