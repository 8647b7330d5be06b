// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Placeholders.h"
#include "forms/CodePage.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

using tazek::Test::messageOf;
using tazek::Tool::CodePage;
using tazek::Tool::Placeholders;

namespace {

// Checks the two-way mapping between game string bytes and text with placeholders:
// Placeholders::text writes bytes as text under a CodePage, and Placeholders::bytes turns the text
// back, so each case must work in both directions. Further tests check that bytes 1 to 255 survive
// a round trip in six code pages, and that unknown placeholders and letters outside a code page
// are refused unless a string for missing letters is passed. A last test shows how CodePage names
// code pages and maps single bytes to letters.
TEST(Placeholders, WriteEveryCodeByItsMeaning)
{
    const struct
    {
        std::string bytes;
        const char* text;
    } cases[] = {
        {"a\x80z\x95", "a{s80}z{s95}"},
        {"\x01red\x04", "{c1}red{c4}"},
        {"one\rtwo\x14three", "one{nl}two{nl14}three"},
        {"\x19\x28x\x1d\x05", "{tab:40}x{tab1D:5}"},
        {"end\x15", "end{end}"},
        {"{brace}\x7f\x0b", "{x7B}brace}{x7F}{x0B}"},
        {"tab at the end\x19", "tab at the end{x19}"},
        {"\xcf\xf0\xe8", "При"},
    };
    const CodePage cp1251("1251");
    for (const auto& c : cases) {
        // Each row must hold in both directions, so a case fails if either conversion alone goes
        // wrong.
        EXPECT_EQ(Placeholders::text(c.bytes, cp1251), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(Placeholders::bytes(QString::fromUtf8(c.text), cp1251), c.bytes) << c.text;
    }
}

TEST(Placeholders, GiveBackEveryByteInEveryCodePage)
{
    std::string all;
    // Byte 0 is left out; the string holds every other byte once.
    for (int byte = 1; byte < 256; ++byte)
        all += static_cast<char>(byte);
    for (const char* name : {"1250", "1251", "1252", "437", "850", "latin1"}) {
        const CodePage codePage(name);
        EXPECT_EQ(Placeholders::bytes(Placeholders::text(all, codePage), codePage), all) << name;
    }
}

TEST(Placeholders, RefuseWhatTheyCannotWrite)
{
    const CodePage cp1252("windows-1252");
    // Each text is malformed or out of range, and bytes() must throw a message containing "unknown
    // placeholder".
    for (const char* text : {"{s96}", "{c5}", "{tab:0}", "{tab:256}", "{x00}", "{nope}", "open {s80"})
        EXPECT_NE(messageOf([&] { Placeholders::bytes(text, cp1252); }).find("unknown placeholder"), std::string::npos)
            << text;
    EXPECT_NE(messageOf([&] { Placeholders::bytes(QString::fromUtf8("Жar"), cp1252); }).find("code page 1252"),
              std::string::npos);
    QString missing;
    // Given a string for missing letters, bytes() drops each letter the code page lacks instead of
    // throwing and records it: "ЖaЖ\n" gives "a" and records Ж and the newline once each.
    EXPECT_EQ(Placeholders::bytes(QString::fromUtf8("ЖaЖ\n"), cp1252, &missing), "a");
    EXPECT_EQ(missing, QString::fromUtf8("Ж\n"));
}

TEST(CodePage, KnowsTheCodePagesTranslatorsUse)
{
    // Aliases such as cp1251 and IBM437 come back as the bare number.
    EXPECT_EQ(CodePage("cp1251").name(), "1251");
    EXPECT_EQ(CodePage("IBM437").name(), "437");
    EXPECT_EQ(CodePage("850").letter(0x81), QChar()); // a substitution, never a letter
    EXPECT_EQ(CodePage("850").letter(0x9A), QChar(0xDC));
    EXPECT_EQ(CodePage("1250").letter(0xB9), QChar(0x0105));
    EXPECT_NE(messageOf([] { CodePage("klingon"); }).find("unknown code page 'klingon'"), std::string::npos);
}

} // namespace
