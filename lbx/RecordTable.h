// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Content.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tazek::Lbx {

// One named field of a fixed-width record, at `offset` from the record's start.
struct RecordField
{
    enum Kind { NUMBER, TEXT, FLAGS };

    std::string name;
    unsigned int offset = 0;
    unsigned int width = 0; // bytes: 1, 2 or 4 for numbers and flags
    Kind kind = NUMBER;
    // NUMBER: the values the game accepts; a negative minimum makes the field signed.
    int64_t minimum = 0;
    int64_t maximum = 0;
    // FLAGS: the names of the bits, bit 0 first; where `selector` names a NUMBER field, its
    // value picks the list. Bits without a name are called "bit N".
    std::vector<std::vector<std::string>> bitNames;
    std::string selector;
};

// A table of a 4-byte header (16-bit count, 16-bit width) and count records of width bytes,
// read and edited field by field in a copy of the entry's bytes.
class RecordTable
{
public:
    // Throws unless the bytes hold exactly `count` records of `width` bytes under that header.
    RecordTable(std::string name, const char* data, unsigned int size, unsigned int count, unsigned int width,
                const std::vector<RecordField>& fields);

    unsigned int count() const { return count_; }
    const std::vector<RecordField>& fields() const { return fields_; }
    // Throws for a name that is no field.
    const RecordField& field(const std::string& name) const;

    int64_t number(unsigned int record, const RecordField& field) const;
    // The bytes up to the first zero.
    std::string text(unsigned int record, const RecordField& field) const;
    std::vector<std::string> flags(unsigned int record, const RecordField& field) const;
    // The value as a table shows it: a number, an escaped text or the set flags' names.
    std::string display(unsigned int record, const RecordField& field) const;

    // Each setter leaves the bytes alone when the value is unchanged, and throws for a value
    // the field cannot hold, naming the entry, the record and the field.
    void setNumber(unsigned int record, const RecordField& field, int64_t value);
    // The text is zero-ended within the field, and the rest of the field zeroed.
    void setText(unsigned int record, const RecordField& field, const std::string& bytes);
    void setFlags(unsigned int record, const RecordField& field, const std::vector<std::string>& names);

    // A new entry with the table's name and its bytes as they stand; the caller owns it.
    Content* content() const;

private:
    const std::vector<std::string>& namesFor(unsigned int record, const RecordField& field) const;
    uint32_t raw(unsigned int record, const RecordField& field) const;
    void put(unsigned int record, const RecordField& field, uint32_t value);
    char* at(unsigned int record, const RecordField& field);
    const char* at(unsigned int record, const RecordField& field) const;
    std::string where(unsigned int record, const RecordField& field) const;

    std::string name_;
    std::vector<char> bytes_;
    unsigned int count_;
    unsigned int width_;
    const std::vector<RecordField>& fields_;
};

} // namespace tazek::Lbx
