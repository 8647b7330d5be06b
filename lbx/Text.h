// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AbstractContent.h"

#include <vector>

namespace tazek::Lbx {

// A table of short strings in fixed-width records. A record may also pack several
// zero-separated strings (a pool); each of them is a piece with its record and offset.
class Content::Text : public Content::AbstractContent
{
public:
    struct Piece
    {
        unsigned int record = 0;
        unsigned int offset = 0; // from the start of the record
        // What the string may grow to: up to the zero before the next piece, or to the record's end.
        unsigned int room = 0;
        std::string bytes;
    };

    Text(std::string name, char* data, unsigned int size, TYPE type);

    std::string info() override;
    // The number of strings, not of bytes.
    unsigned int size() const;
    std::string get(unsigned int index) const;
    unsigned int count() const { return count_; }
    unsigned int width() const { return width_; }
    // Every string of every record: the first of each record (even when empty), then each
    // further run of non-zero bytes.
    const std::vector<Piece>& pieces() const { return pieces_; }
    // A new entry with this one's name, count, width and bytes, but piece i holding strings[i]
    // wherever that differs; refuses a string that does not fit its room or holds a zero byte.
    Content* edit(const std::vector<std::string>& strings) const;

    // Readable text for a string's bytes: "\\" for a backslash and "\xNN" for the markers
    // 0x80 to 0x95, control codes and other bytes below 0x20; everything else stays as it is.
    static std::string escape(const std::string& bytes);
    // The bytes of an escaped text; throws for a malformed escape.
    static std::string unescape(const std::string& text);

    // Refuse lists the 16-bit count and width cannot describe.
    static Content* create(std::vector<std::string>& strings);
    static void create(Write& write, std::vector<std::string>& strings);
    static Content* createDebug(Content* content);

private:
    void split(unsigned int index, const char* record);

    std::vector<std::string> strings_;
    std::vector<Piece> pieces_;
    unsigned int count_ = 0;
    unsigned int width_ = 0;
};

} // namespace tazek::Lbx
