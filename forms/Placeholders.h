// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "forms/CodePage.h"

#include <QString>

#include <string>
#include <vector>

namespace tazek::Tool {

// The game's string bytes as text a translator edits, with every code as a placeholder that
// translation tools keep whole:
//   {s80} to {s95}   a substitution the game fills in (a name, a number), by its byte in hexadecimal
//   {c1} to {c4}     a change of colour
//   {nl} and {nl14}  a new line (bytes 0x0D and 0x14)
//   {tab:N}          a tab to column N (byte 0x19, then N); {tab1D:N} the same with byte 0x1D
//   {end}            the end code 0x15
//   {xNN}            any other byte that is no letter in the code page, and "{" itself
// Every other byte is its letter in the code page, so the text gives back every byte.
class Placeholders
{
public:
    enum class Kind { LETTERS, SUBSTITUTION, COLOUR, NEW_LINE, TAB, END, BYTE };
    struct Token
    {
        Kind kind;
        // The token's bytes: a run of letters, or one code with its column for a tab.
        std::string bytes;
    };

    // The string split into runs of letters and single codes.
    static std::vector<Token> tokens(const std::string& bytes);
    // A code's placeholder, such as "{s83}"; a run of letters in the code page, with "{" and bytes
    // the code page lacks as {xNN}.
    static QString text(const Token& token, const CodePage& codePage);
    static QString text(const std::string& bytes, const CodePage& codePage);
    // What a code does, for a tooltip: "substitution 0x83", "new line"; empty for letters.
    static QString meaning(const Token& token);
    // The bytes of an edited text. Throws for a malformed placeholder; a character the code page
    // cannot write is added once to `missing`, or throws when `missing` is null.
    static std::string bytes(const QString& text, const CodePage& codePage, QString* missing = nullptr);
    // A translation must keep every code; it may move them.
    static bool isCode(const Token& token) { return token.kind != Kind::LETTERS; }
};

} // namespace tazek::Tool
