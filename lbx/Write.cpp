// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/Write.h"

#include "lbx/AbstractContent.h"
#include "lbx/OutputFile.h"

#include <iomanip>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace tazek::Lbx {

namespace {

// Thousands of differing fields help nobody: past this many lines only a count is kept, which
// the failure reports. The count is shared, since the writers of one re-encoding report together.
constexpr unsigned int REPORTED_LINES = 40;
unsigned int reportedLines = 0;
unsigned int unreportedLines = 0;

void reportRest()
{
    if (unreportedLines > 0)
        std::cerr << "debug ... and " << unreportedLines << " more differences\n";
    reportedLines = 0;
    unreportedLines = 0;
}

} // namespace

Content::Write::Write() = default;
Content::Write::Write(const Write& other) = default;
Content::Write::~Write() = default;

template <unsigned int Width>
void Content::Write::addNumber(const std::string& name, unsigned int value, bool debug)
{
    // A field reaching past the reference has nothing to compare with; the final size check reports it.
    unsigned int at = size();
    if (debug && reference_ && at <= referenceSize_ && Width <= referenceSize_ - at) {
        unsigned int should = Width == 1   ? AbstractContent::read1(reference_, at)
                              : Width == 2 ? AbstractContent::read2(reference_, at)
                                           : AbstractContent::read4(reference_, at);
        // Only a difference is reported; skipping the call spares a copy of the label for each field.
        if (value != should)
            debugAdd(name, value, should);
    }
    for (unsigned int i = 0; i < Width; ++i)
        bytes_.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

void Content::Write::add1(std::string name, unsigned char value, bool debug)
{
    addNumber<1>(name, value, debug);
}

void Content::Write::add2(std::string name, unsigned short value, bool debug)
{
    addNumber<2>(name, value, debug);
}

void Content::Write::add4(std::string name, unsigned int value, bool debug)
{
    addNumber<4>(name, value, debug);
}

void Content::Write::add1(std::string name, unsigned char value)
{
    addNumber<1>(name, value, true);
}

void Content::Write::add2(std::string name, unsigned short value)
{
    addNumber<2>(name, value, true);
}

void Content::Write::add4(std::string name, unsigned int value)
{
    addNumber<4>(name, value, true);
}

void Content::Write::add(const char* data, unsigned int size)
{
    bytes_.insert(bytes_.end(), data, data + size);
}

void Content::Write::add(Write& other)
{
    std::unique_ptr<char[]> bytes(other.gen());
    add(bytes.get(), other.size());
}

unsigned int Content::Write::size() const
{
    return static_cast<unsigned int>(bytes_.size());
}

void Content::Write::reserve(size_t size)
{
    bytes_.reserve(size);
}

void Content::Write::clear()
{
    bytes_.clear();
}

void Content::Write::setDebug(std::string name, const char* data, unsigned int size)
{
    debugName_ = std::move(name);
    reference_ = data;
    referenceSize_ = size;
}

void Content::Write::debugAdd(std::string name, unsigned int is, unsigned int should)
{
    if (is == should)
        return;
    mismatch_ = true;
    if (reportedLines == REPORTED_LINES) {
        ++unreportedLines;
        return;
    }
    ++reportedLines;
    std::ostringstream line;
    line << "debug " << debugName_ << " - is " << std::setw(5) << is << ", should be " << std::setw(5) << should
         << "  '" << name << "'\n";
    std::cerr << line.str();
}

void Content::Write::checkReference()
{
    if (!reference_)
        return;
    debugAdd("size", size(), referenceSize_);
    if (mismatch_) {
        reportRest();
        throw std::runtime_error("debug " + debugName_);
    }
}

char* Content::Write::gen()
{
    checkReference();
    char* bytes = new char[bytes_.size()];
    std::copy(bytes_.begin(), bytes_.end(), bytes);
    return bytes;
}

// Straight from the builder: a copy would double what a large archive costs.
void Content::Write::write(std::string path)
{
    checkReference();
    write(path, bytes_.data(), size());
}

void Content::Write::write(std::string path, const char* data, unsigned int size)
{
    try {
        OutputFile::write(path, data, size);
    } catch (const OutputFile::Error& e) {
        throw std::runtime_error("could not write to " + path + " (" + e.what() + ")");
    }
}

} // namespace tazek::Lbx
