// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/AbstractContent.h"

#include "lbx/Write.h"

#include <stdexcept>

namespace tazek::Lbx {

// The view only borrows `data`. valid_ starts false, and each derived constructor sets it once its
// own checks pass. Content::gen tests that flag to choose a view.
Content::AbstractContent::AbstractContent(std::string name, char* data, unsigned int size, TYPE type)
    : name_(std::move(name)), data_(data), size_(size), type_(type)
{
}

Content::AbstractContent::~AbstractContent() = default;

std::string Content::AbstractContent::typeStr() const
{
    return typeStr(type_);
}

std::string Content::AbstractContent::typeStr(TYPE type)
{
    return Content::typeStr(type);
}

uint8_t Content::AbstractContent::read1(unsigned int index) const
{
    return read1(data_, index);
}

uint16_t Content::AbstractContent::read2(unsigned int index) const
{
    return read2(data_, index);
}

uint32_t Content::AbstractContent::read4(unsigned int index) const
{
    return read4(data_, index);
}

uint8_t Content::AbstractContent::read1(const char* data, unsigned int index)
{
    return static_cast<uint8_t>(data[index]);
}

uint16_t Content::AbstractContent::read2(const char* data, unsigned int index)
{
    // The first byte is the low one. Bytes 0x34 then 0x12 give 0x1234.
    return static_cast<uint16_t>(read1(data, index) | read1(data, index + 1) << 8);
}

uint32_t Content::AbstractContent::read4(const char* data, unsigned int index)
{
    // Two little-endian halves, low half first. Bytes 01 02 03 04 read as 0x04030201.
    return static_cast<uint32_t>(read2(data, index)) | static_cast<uint32_t>(read2(data, index + 2)) << 16;
}

// Both unique_ptrs free the bytes and the new entry if construction or the type check throws.
Content* Content::AbstractContent::genContent(Write& write, TYPE type)
{
    std::string name = "created " + typeStr(type);
    std::unique_ptr<char[]> bytes(write.gen());
    unsigned int size = write.size();
    std::unique_ptr<Content> content(new Content(std::move(name), bytes.release(), size));
    // The new Content runs detection again from scratch. If the written bytes land on another
    // kind, the encoder produced something its own detector rejects.
    if (content->type() != type)
        throw std::runtime_error("bug in " + typeStr(type) + " creation, sorry");
    return content.release();
}

Content* Content::AbstractContent::refuseDebug(Content* content)
{
    // Used as the createDebug row of the kinds table for views that have no encoder.
    throw std::runtime_error("error: debug creation not implemented for " + content->typeStr() + ", sorry.");
}

} // namespace tazek::Lbx
