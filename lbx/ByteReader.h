// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

namespace tazek::Lbx {

// A little-endian cursor over bytes it does not own. A read that would pass the end reads
// nothing, returns zero and leaves the reader failed for good, so a decoder can read a whole
// record and test good() once.
class ByteReader
{
public:
    ByteReader(const char* data, size_t size, size_t position = 0);

    bool good() const { return good_; }
    size_t position() const { return position_; }
    size_t size() const { return size_; }
    // What is left from the position; zero once failed.
    size_t left() const { return good_ ? size_ - position_ : 0; }
    bool atEnd() const { return left() == 0; }

    uint8_t read1();
    uint16_t read2();
    uint32_t read4();
    // Moves forward `count` bytes, or fails.
    void skip(size_t count);
    // Moves to `position`, which may be the end but not beyond it.
    void seek(size_t position);
    // The next `count` bytes, which stay owned by the caller of the constructor; null on failure.
    const char* take(size_t count);

private:
    bool claim(size_t count);

    const char* data_;
    size_t size_;
    size_t position_;
    bool good_;
};

} // namespace tazek::Lbx
