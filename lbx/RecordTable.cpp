// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/RecordTable.h"

#include "lbx/AbstractContent.h"
#include "lbx/Text.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tazek::Lbx {

namespace {

const unsigned int headerSize = 4;
// namesFor returns this by reference when no name list applies, so it must outlive every call.
const std::vector<std::string> noNames;

std::string bitName(const std::vector<std::string>& names, unsigned int bit)
{
    // setFlags matches names through this same function, so an unnamed bit is set by writing "bit
    // 5".
    return bit < names.size() && !names[bit].empty() ? names[bit] : "bit " + std::to_string(bit);
}

} // namespace

RecordTable::RecordTable(std::string name, const char* data, unsigned int size, unsigned int count, unsigned int width,
                         const std::vector<RecordField>& fields)
    : name_(std::move(name)), count_(count), width_(width), fields_(fields)
{
    // The header must repeat the expected count and width: for races, 13 and 31 in a 407-byte
    // entry.
    if (size != headerSize + count * width || Content::AbstractContent::read2(data, 0) != count ||
        Content::AbstractContent::read2(data, 2) != width)
        throw std::runtime_error("'" + name_ + "' is not a table of " + std::to_string(count) + " records of " +
                                 std::to_string(width) + " bytes");
    // Edits change only this copy; content() is the way to get them out.
    bytes_.assign(data, data + size);
}

const RecordField& RecordTable::field(const std::string& name) const
{
    // The first field with the name wins.
    for (const RecordField& field : fields_)
        if (field.name == name)
            return field;
    throw std::runtime_error("'" + name_ + "' records have no field '" + name + "'");
}

const char* RecordTable::at(unsigned int record, const RecordField& field) const
{
    // Only the record index is checked here.
    if (record >= count_)
        throw std::runtime_error("'" + name_ + "' has no record " + std::to_string(record));
    return bytes_.data() + headerSize + record * width_ + field.offset;
}

char* RecordTable::at(unsigned int record, const RecordField& field)
{
    // Reuses the const lookup; casting the constness away holds because bytes_ belongs to this
    // non-const object.
    return const_cast<char*>(static_cast<const RecordTable*>(this)->at(record, field));
}

uint32_t RecordTable::raw(unsigned int record, const RecordField& field) const
{
    const char* bytes = at(record, field);
    uint32_t value = 0;
    // Little-endian, last byte first: bytes 0x34 0x12 give 0x1234.
    for (unsigned int k = field.width; k-- > 0;)
        value = value << 8 | static_cast<uint8_t>(bytes[k]);
    return value;
}

void RecordTable::put(unsigned int record, const RecordField& field, uint32_t value)
{
    char* bytes = at(record, field);
    // Low byte first; bits above the field's width are dropped.
    for (unsigned int k = 0; k < field.width; ++k)
        bytes[k] = static_cast<char>(value >> (8 * k));
}

std::string RecordTable::where(unsigned int record, const RecordField& field) const
{
    return "'" + name_ + "' record " + std::to_string(record) + " field '" + field.name + "'";
}

int64_t RecordTable::number(unsigned int record, const RecordField& field) const
{
    const uint32_t value = raw(record, field);
    const unsigned int bits = 8 * field.width;
    // Signed fields are sign-extended by hand: one byte holding 0xFE becomes 254 − 256 = −2. The
    // bits < 64 test keeps the shift defined.
    if (field.minimum < 0 && bits > 0 && bits < 64 && (value >> (bits - 1)) & 1)
        return int64_t(value) - (int64_t(1) << bits);
    return value;
}

std::string RecordTable::text(unsigned int record, const RecordField& field) const
{
    const char* bytes = at(record, field);
    // strnlen stops at the width, so a field filled with no zero still reads safely.
    return std::string(bytes, strnlen(bytes, field.width));
}

const std::vector<std::string>& RecordTable::namesFor(unsigned int record, const RecordField& field) const
{
    size_t set = 0;
    // The selector field's value in this same record picks the name list; a negative value counts
    // as 0, and a value past the lists leaves every bit as "bit N".
    if (!field.selector.empty())
        set = static_cast<size_t>(std::max<int64_t>(0, number(record, this->field(field.selector))));
    return set < field.bitNames.size() ? field.bitNames[set] : noNames;
}

std::vector<std::string> RecordTable::flags(unsigned int record, const RecordField& field) const
{
    const uint32_t mask = raw(record, field);
    const std::vector<std::string>& names = namesFor(record, field);
    std::vector<std::string> result;
    for (unsigned int bit = 0; bit < 8 * field.width; ++bit)
        if ((mask >> bit) & 1)
            result.push_back(bitName(names, bit));
    return result;
}

std::string RecordTable::display(unsigned int record, const RecordField& field) const
{
    switch (field.kind) {
    case RecordField::TEXT:
        return Content::Text::escape(text(record, field));
    case RecordField::FLAGS: {
        std::string joined;
        for (const std::string& name : flags(record, field))
            joined += (joined.empty() ? "" : ", ") + name;
        return joined;
    }
    default:
        return std::to_string(number(record, field));
    }
}

void RecordTable::setNumber(unsigned int record, const RecordField& field, int64_t value)
{
    // Returning before the range check lets a value already stored, even one outside the range, be
    // written back without an error.
    if (value == number(record, field))
        return;
    if (value < field.minimum || value > field.maximum)
        throw std::runtime_error(where(record, field) + ": " + std::to_string(value) + " is outside " +
                                 std::to_string(field.minimum) + " to " + std::to_string(field.maximum));
    // Negative values land in two's complement: −2 in one byte becomes 0xFE.
    put(record, field, static_cast<uint32_t>(value));
}

void RecordTable::setText(unsigned int record, const RecordField& field, const std::string& bytes)
{
    if (bytes == text(record, field))
        return;
    if (bytes.find('\0') != std::string::npos)
        throw std::runtime_error(where(record, field) + " holds a zero byte, which would end it early");
    // One byte must stay free for the ending zero, so an 8-byte field holds at most 7.
    if (bytes.size() >= field.width)
        throw std::runtime_error(where(record, field) + " is " + std::to_string(bytes.size()) +
                                 " bytes long, but holds at most " + std::to_string(field.width - 1));
    char* start = at(record, field);
    // The whole field is zeroed first, so no tail of a longer old text remains.
    std::fill_n(start, field.width, '\0');
    std::copy(bytes.begin(), bytes.end(), start);
}

void RecordTable::setFlags(unsigned int record, const RecordField& field, const std::vector<std::string>& names)
{
    // The names are those of the record's current selector value, so a selector change belongs
    // before setting flags that depend on it.
    const std::vector<std::string>& known = namesFor(record, field);
    uint32_t mask = 0;
    for (const std::string& name : names) {
        unsigned int bit = 0;
        // Each name is searched over every bit of the field; repeated names set the same bit
        // again.
        while (bit < 8 * field.width && bitName(known, bit) != name)
            ++bit;
        if (bit == 8 * field.width)
            throw std::runtime_error(where(record, field) + " has no flag '" + name + "'");
        mask |= uint32_t(1) << bit;
    }
    // The list replaces the whole mask: bits not named are cleared.
    put(record, field, mask);
}

Content* RecordTable::content() const
{
    // The unique_ptr holds the buffer until release hands it to the new Content.
    std::unique_ptr<char[]> data(new char[bytes_.size()]);
    std::copy(bytes_.begin(), bytes_.end(), data.get());
    return new Content(name_, data.release(), static_cast<unsigned int>(bytes_.size()));
}

} // namespace tazek::Lbx
