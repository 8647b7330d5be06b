// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Placeholders.h"

#include <stdexcept>

namespace tazek::Tool {

namespace {

using Kind = Placeholders::Kind;

// Each range and single code below maps to one Kind in kindOf. parseName and bytes turn
// placeholders back into these same values, so changing one here changes both directions.
constexpr unsigned char substitutionFirst = 0x80;
constexpr unsigned char substitutionLast = 0x95;
constexpr unsigned char colourFirst = 0x01;
constexpr unsigned char colourLast = 0x04;
constexpr unsigned char newLine = 0x0D;
constexpr unsigned char newLine14 = 0x14;
constexpr unsigned char endCode = 0x15;
constexpr unsigned char tab = 0x19;
constexpr unsigned char tab1D = 0x1D;
constexpr unsigned char firstLetter = 0x20;
constexpr unsigned char deleteCode = 0x7F;

// Gives upper-case hexadecimal padded to two digits: 10 gives "0A", 0x83 gives "83".
QString hex(unsigned int byte)
{
    return QString::number(byte, 16).toUpper().rightJustified(2, '0');
}

// The tests run in this order. A byte that falls through is BYTE below 0x20 or at 0x7F, and
// LETTERS otherwise. So 0x41 and 0xA0 are both LETTERS, while 0x05 and 0x7F are BYTE.
Kind kindOf(unsigned char byte)
{
    if (byte >= substitutionFirst && byte <= substitutionLast)
        return Kind::SUBSTITUTION;
    if (byte >= colourFirst && byte <= colourLast)
        return Kind::COLOUR;
    if (byte == newLine || byte == newLine14)
        return Kind::NEW_LINE;
    if (byte == tab || byte == tab1D)
        return Kind::TAB;
    if (byte == endCode)
        return Kind::END;
    return byte < firstLetter || byte == deleteCode ? Kind::BYTE : Kind::LETTERS;
}

// The byte of a placeholder's name (between the braces), with the column of a tab; false when
// the name is none of the notation's.
bool parseName(const QString& name, std::string* bytes)
{
    // ok starts false, so a name that matches no branch returns false with *bytes untouched. In a
    // matched branch, *bytes is written even when ok ends false.
    bool ok = false;
    // Reads the name from `from` onward as hexadecimal and sets ok; for "s83" with from 1 it reads
    // "83" as 0x83.
    auto hexByte = [&](int from) { return name.mid(from).toUInt(&ok, 16); };
    if (name.size() == 3 && name[0] == 's') {
        const unsigned int byte = hexByte(1);
        ok = ok && byte >= substitutionFirst && byte <= substitutionLast;
        *bytes = std::string(1, static_cast<char>(byte));
    } else if (name.size() == 2 && name[0] == 'c') {
        // The colour is decimal, so "c3" gives byte 3, while "c0" or "c5" fail the range check.
        const unsigned int colour = name.mid(1).toUInt(&ok);
        ok = ok && colour >= colourFirst && colour <= colourLast;
        *bytes = std::string(1, static_cast<char>(colour));
    } else if (name == "nl" || name == "nl14" || name == "end") {
        ok = true;
        *bytes = std::string(1, static_cast<char>(name == "nl" ? newLine : name == "end" ? endCode : newLine14));
    } else if (name.startsWith("tab:") || name.startsWith("tab1D:")) {
        // The column is the decimal after the colon, so "tab:40" and "tab1D:40" both give 40.
        // name[3] is the colon only for "tab:", which picks the 0x19 byte rather than 0x1D.
        const unsigned int column = name.mid(name.indexOf(':') + 1).toUInt(&ok);
        // The column must fit in the single byte that follows the tab code, and zero is refused.
        ok = ok && column > 0 && column < 256;
        *bytes = std::string{static_cast<char>(name[3] == ':' ? tab : tab1D), static_cast<char>(column)};
    } else if (name.size() == 3 && name[0] == 'x') {
        // An escaped byte takes exactly two hex digits; "x7B" gives '{', which is how a literal
        // brace is written. Zero is refused by the range check.
        const unsigned int byte = hexByte(1);
        ok = ok && byte > 0 && byte < 256;
        *bytes = std::string(1, static_cast<char>(byte));
    }
    return ok;
}

} // namespace

std::vector<Placeholders::Token> Placeholders::tokens(const std::string& bytes)
{
    std::vector<Token> result;
    // Walks the bytes once, adding each letter to the last LETTERS token and giving every code its
    // own token. For example, "Hi", 0x19, 0x28, 0x80 gives LETTERS "Hi", then TAB with column
    // 0x28, then SUBSTITUTION 0x80.
    for (size_t at = 0; at < bytes.size(); ++at) {
        const Kind kind = kindOf(static_cast<unsigned char>(bytes[at]));
        if (kind == Kind::LETTERS && !result.empty() && result.back().kind == Kind::LETTERS) {
            result.back().bytes += bytes[at];
        } else if (kind == Kind::TAB && at + 1 < bytes.size()) {
            result.push_back({kind, bytes.substr(at, 2)});
            // Skips the column byte so it is never classified on its own, even when its value
            // falls in a code range.
            ++at;
        } else {
            // A tab at the very end has no column: it stays a plain byte.
            result.push_back({kind == Kind::TAB ? Kind::BYTE : kind, bytes.substr(at, 1)});
        }
    }
    return result;
}

QString Placeholders::text(const Token& token, const CodePage& codePage)
{
    // tokens never yields an empty token, so bytes[0] exists; for a TAB, bytes[1] is its column.
    const auto first = static_cast<unsigned char>(token.bytes[0]);
    switch (token.kind) {
    case Kind::SUBSTITUTION:
        return "{s" + hex(first) + "}";
    case Kind::COLOUR:
        return "{c" + QString::number(first) + "}";
    case Kind::NEW_LINE:
        return first == newLine ? "{nl}" : "{nl14}";
    case Kind::TAB:
        return QString(first == tab ? "{tab:" : "{tab1D:") +
               QString::number(static_cast<unsigned char>(token.bytes[1])) + "}";
    case Kind::END:
        return "{end}";
    case Kind::BYTE:
        return "{x" + hex(first) + "}";
    case Kind::LETTERS:
        break;
    }
    // Letters go through the code page one byte at a time. A byte with no letter in the page, and
    // '{' itself, become {xNN}, so bytes reads them back as the same byte.
    QString text;
    for (const char c : token.bytes) {
        const QChar letter = codePage.letter(static_cast<unsigned char>(c));
        text += letter.isNull() || letter == '{' ? "{x" + hex(static_cast<unsigned char>(c)) + "}" : QString(letter);
    }
    return text;
}

// Joins each token's text; with a code page that has letters for H and i, the bytes "Hi", 0x19,
// 0x28, 0x80 become "Hi{tab:40}{s80}".
QString Placeholders::text(const std::string& bytes, const CodePage& codePage)
{
    QString result;
    for (const Token& token : tokens(bytes))
        result += text(token, codePage);
    return result;
}

QString Placeholders::meaning(const Token& token)
{
    const auto first = static_cast<unsigned char>(token.bytes[0]);
    switch (token.kind) {
    case Kind::SUBSTITUTION:
        return "substitution 0x" + hex(first) + ": the game puts a name, a number or the like here";
    case Kind::COLOUR:
        return "colour " + QString::number(first) + " from here on";
    case Kind::NEW_LINE:
        return "new line (0x" + hex(first) + ")";
    case Kind::TAB:
        return "tab to column " + QString::number(static_cast<unsigned char>(token.bytes[1])) + " (0x" + hex(first) +
               ")";
    case Kind::END:
        return "end of the string (0x15)";
    case Kind::BYTE:
        return "byte 0x" + hex(first);
    case Kind::LETTERS:
        break;
    }
    // Letters have no meaning text, so a tooltip shows nothing for them.
    return "";
}

std::string Placeholders::bytes(const QString& text, const CodePage& codePage, QString* missing)
{
    std::string result;
    // A placeholder is consumed whole and its bytes appended. Printable ASCII is copied as its own
    // byte without the code page. Anything else must come from the code page.
    for (int at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        unsigned char byte = 0;
        if (c == '{') {
            // The first closing brace after the opening one ends the name, so "{tab:40}" yields
            // the name "tab:40". Setting at to close lets the loop's increment resume after the
            // brace.
            const int close = text.indexOf('}', at);
            std::string code;
            if (close < 0 || !parseName(text.mid(at + 1, close - at - 1), &code))
                throw std::runtime_error("unknown placeholder at character " + std::to_string(at) + " of '" +
                                         text.toStdString() + "'; write a brace as {x7B}");
            result += code;
            at = close;
        } else if (c.unicode() >= firstLetter && c.unicode() < deleteCode) {
            result += static_cast<char>(c.unicode());
        } else if (codePage.byteOf(c, &byte)) {
            result += static_cast<char>(byte);
        } else if (missing) {
            if (!missing->contains(c))
                *missing += c;
        } else {
            throw std::runtime_error("the character '" + QString(c).toStdString() + "' (U+" +
                                     QString::number(c.unicode(), 16).toUpper().rightJustified(4, '0').toStdString() +
                                     ") of '" + text.toStdString() + "' has no letter in code page " + codePage.name());
        }
    }
    return result;
}

} // namespace tazek::Tool
