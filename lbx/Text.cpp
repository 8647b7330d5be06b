// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Text.h"

#include "lbx/Write.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <stdexcept>

// Layout, little-endian:
//   0  2      C, the number of strings
//   2  2      W, the width of every record
//   4  C × W  the records; a string shorter than W ends with a zero byte
// A record may pack further zero-separated strings after its first (the pools of the message
// archives). Inside strings, 0x80 to 0x95 are markers the game fills in (a race name, a number)
// and 0x01 to 0x04, 0x0D, 0x14, 0x19 and 0x1D control codes.
namespace tazek::Lbx {

namespace {

const unsigned int maxField = 0xFFFF;
// The game replaces these bytes by a name, a number and so on.
const unsigned char markerFirst = 0x80;
const unsigned char markerLast = 0x95;

bool isHex(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

unsigned int hexValue(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                                       : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
}

// The narrowest of the widths 100 and 200 that leaves room for a terminating zero, else the longest string.
unsigned int widthFor(const std::vector<std::string>& strings)
{
    size_t longest = 0;
    for (const std::string& text : strings)
        longest = std::max(longest, text.size());
    if (longest > maxField)
        throw std::runtime_error("text entries cannot hold strings longer than " + std::to_string(maxField) + " bytes");
    if (longest < 100)
        return 100;
    if (longest < 200)
        return 200;
    return static_cast<unsigned int>(longest);
}

} // namespace

Content::Text::Text(std::string name, char* data, unsigned int size, TYPE type)
    : AbstractContent(std::move(name), data, size, type)
{
    // Fewer than 4 bytes cannot hold the count and width, so the view stays invalid with no
    // strings and no pieces.
    if (size < 4)
        return;
    unsigned int count = read2(0);
    unsigned int width = read2(2);
    // The size must match exactly: 3 records of width 100 need 3 × 100 + 4 = 304 bytes. Any other
    // size leaves valid_ false and the string lists empty.
    if (count * width + 4 != size)
        return;
    valid_ = true;
    count_ = count;
    width_ = width;
    for (unsigned int i = 0; i < count; ++i) {
        const char* record = data + 4 + i * width;
        // strnlen stops at the width, so a record with no zero byte gives a string of exactly
        // width bytes.
        strings_.emplace_back(record, strnlen(record, width));
        split(i, record);
    }
}

// The record's first string, then each run of non-zero bytes after a zero.
void Content::Text::split(unsigned int index, const char* record)
{
    // This is where this record's pieces begin, so the room pass below touches only the pieces
    // added here.
    const size_t first = pieces_.size();
    unsigned int at = 0;
    do {
        // The do loop always pushes the first piece, even when it is empty because the record
        // starts with a zero, so every record has at least one piece.
        const unsigned int length = static_cast<unsigned int>(strnlen(record + at, width_ - at));
        pieces_.push_back(Piece{index, at, 0, std::string(record + at, length)});
        at += length;
        while (at < width_ && record[at] == 0)
            ++at;
    } while (at < width_);
    for (size_t k = first; k < pieces_.size(); ++k) {
        const bool last = k + 1 == pieces_.size();
        // A piece may grow up to one zero before the next piece, or to the record's end if it is
        // the last. In the trace above, room is 4 - 1 - 0 = 3 for "AB" and 10 - 4 = 6 for "CD".
        pieces_[k].room = (last ? width_ : pieces_[k + 1].offset - 1) - pieces_[k].offset;
    }
}

Content* Content::Text::edit(const std::vector<std::string>& strings) const
{
    if (strings.size() != pieces_.size())
        throw std::runtime_error("'" + name_ + "' holds " + std::to_string(pieces_.size()) + " strings, not " +
                                 std::to_string(strings.size()));
    std::unique_ptr<char[]> bytes(new char[size_]);
    // Starting from a copy of the original keeps unchanged pieces and all padding byte for byte.
    std::memcpy(bytes.get(), data_, size_);
    for (size_t k = 0; k < pieces_.size(); ++k) {
        const Piece& piece = pieces_[k];
        const std::string& text = strings[k];
        if (text == piece.bytes)
            continue;
        const std::string where = "'" + name_ + "' string " + std::to_string(k) + " (record " +
                                  std::to_string(piece.record) + ", offset " + std::to_string(piece.offset) + ")";
        // On reading, a zero inside the string would split it into two pieces and change the piece
        // count.
        if (text.find('\0') != std::string::npos)
            throw std::runtime_error(where + " holds a zero byte, which would end it early");
        if (text.size() > piece.room)
            throw std::runtime_error(where + " is " + std::to_string(text.size()) + " bytes long, but its room is " +
                                     std::to_string(piece.room) + " bytes");
        char* start = bytes.get() + 4 + piece.record * width_ + piece.offset;
        // Clearing the whole room first removes the tail of a longer old string. Because room
        // stops short of the zero before the next piece, that zero survives.
        std::fill_n(start, piece.room, '\0');
        std::copy(text.begin(), text.end(), start);
    }
    // The new Content receives the released buffer, and the caller owns the returned Content.
    return new Content(name_, bytes.release(), size_);
}

std::string Content::Text::escape(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            text += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F || (byte >= markerFirst && byte <= markerLast)) {
            text += "\\x";
            text += digits[byte >> 4];
            text += digits[byte & 0xF];
        } else {
            text += c;
        }
    }
    return text;
}

std::string Content::Text::unescape(const std::string& text)
{
    std::string bytes;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\\') {
            bytes += text[k];
            continue;
        }
        if (k + 1 < text.size() && text[k + 1] == '\\') {
            bytes += '\\';
            ++k;
        } else if (k + 3 < text.size() && text[k + 1] == 'x' && isHex(text[k + 2]) && isHex(text[k + 3])) {
            bytes += static_cast<char>(hexValue(text[k + 2]) * 16 + hexValue(text[k + 3]));
            k += 3;
        } else {
            // A lone trailing backslash, or "\x" without two hex digits, lands here.
            throw std::runtime_error("bad escape at character " + std::to_string(k) + " of '" + text +
                                     "': use \\\\ for a backslash and \\xNN for byte NN");
        }
    }
    return bytes;
}

std::string Content::Text::info()
{
    return "";
}

unsigned int Content::Text::size() const
{
    // This counts records, one first string each, not pieces.
    return static_cast<unsigned int>(strings_.size());
}

std::string Content::Text::get(unsigned int index) const
{
    if (index >= strings_.size())
        throw std::runtime_error("invalid index '" + std::to_string(index) + "' for " + name_);
    return strings_[index];
}

Content* Content::Text::create(std::vector<std::string>& strings)
{
    Write write;
    create(write, strings);
    return genContent(write, TEXT);
}

void Content::Text::create(Write& write, std::vector<std::string>& strings)
{
    // This check comes before widthFor, and widthFor caps the width, so the 16-bit casts below
    // cannot truncate.
    if (strings.size() > maxField)
        throw std::runtime_error("text entries cannot hold more than " + std::to_string(maxField) + " strings");
    unsigned int width = widthFor(strings);
    write.add2("nr", static_cast<unsigned short>(strings.size()));
    write.add2("textsize", static_cast<unsigned short>(width));
    for (const std::string& text : strings) {
        // Each record is exactly width bytes. With width 100, "HI" is written as 'H', 'I' and 98
        // fill zeros.
        for (unsigned int j = 0; j < width; ++j) {
            if (j < text.size())
                write.add1("text", static_cast<unsigned char>(text[j]));
            else
                write.add1("text fill", 0);
        }
    }
}

Content* Content::Text::createDebug(Content* content)
{
    Text* view = content->text();
    std::vector<std::string> strings;
    for (unsigned int i = 0; i < view->size(); ++i)
        strings.push_back(view->get(i));
    Write write;
    // The reference is set before create, so every field is compared with the original bytes as it
    // is added.
    write.setDebug("text", content->data(), content->size());
    create(write, strings);
    return genContent(write, TEXT);
}

} // namespace tazek::Lbx
