// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/ByteReader.h"

namespace tazek::Lbx {

// A start position past the end leaves the reader failed from the outset.
ByteReader::ByteReader(const char* data, size_t size, size_t position)
    : data_(data), size_(size), position_(position), good_(position <= size)
{
}

bool ByteReader::claim(size_t count)
{
    // The test compares against what is left instead of adding to position_, so a huge count
    // cannot overflow. With size 10, position 8 and count 4, only 2 bytes are left and the claim
    // fails.
    if (!good_ || size_ - position_ < count) {
        good_ = false;
        return false;
    }
    return true;
}

uint8_t ByteReader::read1()
{
    if (!claim(1))
        return 0;
    return static_cast<uint8_t>(data_[position_++]);
}

uint16_t ByteReader::read2()
{
    if (!claim(2))
        return 0;
    // The low byte is read in its own statement, because two calls in one expression would have no
    // fixed order.
    const uint8_t low = read1();
    return static_cast<uint16_t>(low | read1() << 8);
}

uint32_t ByteReader::read4()
{
    // Claiming all four bytes first means a short record consumes nothing; the inner reads then
    // cannot fail.
    if (!claim(4))
        return 0;
    const uint32_t low = read2();
    return low | static_cast<uint32_t>(read2()) << 16;
}

void ByteReader::skip(size_t count)
{
    if (claim(count))
        position_ += count;
}

void ByteReader::seek(size_t position)
{
    // Seeking exactly to size_ is allowed and leaves atEnd() true.
    if (!good_ || position > size_) {
        good_ = false;
        return;
    }
    position_ = position;
}

const char* ByteReader::take(size_t count)
{
    if (!claim(count))
        return nullptr;
    const char* start = data_ + position_;
    position_ += count;
    return start;
}

} // namespace tazek::Lbx
