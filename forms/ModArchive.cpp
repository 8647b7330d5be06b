// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ModArchive.h"

#include "forms/FileBytes.h"
#include "lbx/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace tazek::Tool {

namespace {

void put(std::string& bytes, size_t at, uint32_t value, unsigned int width)
{
    // Writes the low `width` bytes of `value` little-endian. Example: 0x0102 with width 2 gives
    // 0x02, then 0x01.
    for (unsigned int k = 0; k < width; ++k)
        bytes[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

// Where the offset table ends in an archive of `count` entries.
size_t tableEnd(size_t count)
{
    // The offset table starts at byte 8 and holds count+1 offsets of 4 bytes each. Example: 3
    // entries end it at 8 + 16 = 24.
    return 8 + 4 * (count + 1);
}

} // namespace

ModArchive::ModArchive(const std::string& path) : path_(path)
{
    std::vector<unsigned int> offsets;
    std::string error;
    // The lbx reader checks the file and gives the entry offsets before anything else is done.
    if (!Lbx::File::header(path, &error, &offsets, nullptr))
        throw std::runtime_error(error);
    // The descriptor stays open so entries can be read lazily, and unchanged ones copied when
    // writing.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        throw std::runtime_error(FileBytes::systemError("open", path));
    header_.resize(Lbx::File::HEADER_SIZE);
    try {
        FileBytes::readAt(fd_, 0, header_.data(), header_.size(), path);
    } catch (...) {
        ::close(fd_);
        throw;
    }
    // n+1 offsets give n entries, each sized by the gap to the next offset.
    for (size_t i = 0; i + 1 < offsets.size(); ++i)
        slots_.push_back({offsets[i], offsets[i + 1] - offsets[i], false, false, {}});
}

ModArchive::~ModArchive()
{
    if (fd_ >= 0)
        ::close(fd_);
}

ModArchive::ModArchive(ModArchive&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), header_(std::move(other.header_)), slots_(std::move(other.slots_))
{
    // The moved-from object holds -1, so only one destructor closes the descriptor.
    other.fd_ = -1;
}

const std::string& ModArchive::entry(size_t index)
{
    // at throws on an index past the end. The returned reference points into the slot vector, so
    // append or truncate may invalidate it.
    Slot& slot = slots_.at(index);
    if (!slot.loaded) {
        slot.bytes.resize(static_cast<size_t>(slot.size));
        FileBytes::readAt(fd_, slot.offset, slot.bytes.data(), slot.bytes.size(), path_);
        slot.loaded = true;
    }
    return slot.bytes;
}

void ModArchive::set(size_t index, std::string bytes)
{
    Slot& slot = slots_.at(index);
    slot.size = bytes.size();
    slot.bytes = std::move(bytes);
    slot.loaded = true;
    // Changed slots are written from memory; unchanged ones are copied from the source file.
    slot.changed = true;
}

void ModArchive::append(std::string bytes)
{
    slots_.emplace_back();
    set(slots_.size() - 1, std::move(bytes));
}

void ModArchive::truncate(size_t count)
{
    if (count < slots_.size())
        slots_.resize(count);
}

void ModArchive::restoreHeader(const std::string& earlier)
{
    const size_t from = tableEnd(slots_.size());
    // The current count and offsets are kept, and the rest comes from the earlier header, but only
    // when both headers are the same size.
    if (earlier.size() == header_.size() && from < header_.size())
        header_.replace(from, std::string::npos, earlier, from, std::string::npos);
}

uint64_t ModArchive::size() const
{
    uint64_t size = header_.size();
    for (const Slot& slot : slots_)
        size += slot.size;
    return size;
}

std::string ModArchive::headerBytes() const
{
    if (slots_.size() > Lbx::File::MAX_ENTRIES)
        throw std::runtime_error("lbx files cannot contain more than " + std::to_string(Lbx::File::MAX_ENTRIES) +
                                 " files");
    if (size() > UINT32_MAX)
        throw std::runtime_error("lbx files cannot be larger than " + std::to_string(UINT32_MAX) + " bytes");
    std::string bytes = header_;
    // The count goes in 2 bytes at offset 0, and bytes 2 to 7 are kept from header_. Example:
    // entries of 10 and 20 bytes get offsets HEADER_SIZE, HEADER_SIZE+10 and HEADER_SIZE+30.
    put(bytes, 0, static_cast<uint32_t>(slots_.size()), 2);
    uint32_t offset = Lbx::File::HEADER_SIZE;
    put(bytes, 8, offset, 4);
    for (size_t i = 0; i < slots_.size(); ++i) {
        offset += static_cast<uint32_t>(slots_[i].size);
        put(bytes, 8 + 4 * (i + 1), offset, 4);
    }
    return bytes;
}

void ModArchive::write(int fd, const std::string& path) const
{
    const std::string head = headerBytes();
    FileBytes::writeAll(fd, head.data(), head.size(), path);
    for (size_t i = 0; i < slots_.size();) {
        if (slots_[i].changed) {
            FileBytes::writeAll(fd, slots_[i].bytes.data(), slots_[i].bytes.size(), path);
            ++i;
            continue;
        }
        // Unchanged entries lie end to end in the file: one copy takes them all.
        const uint64_t begin = slots_[i].offset;
        uint64_t end = begin;
        // The first slot always joins, since `end` starts at its offset. A run stops at a changed
        // slot or a gap. Example: slots at 100 (10 bytes) and 110 (5 bytes) copy 15 bytes from 100
        // in one call.
        for (; i < slots_.size() && !slots_[i].changed && slots_[i].offset == end; ++i)
            end += slots_[i].size;
        FileBytes::copyRange(fd_, begin, end - begin, fd, path_, path);
    }
}

void ModArchive::copy(int fd, const std::string& path) const
{
    struct stat status;
    if (::fstat(fd_, &status) != 0)
        throw std::runtime_error(FileBytes::systemError("read", path_));
    // Copies the source file as it is on disk, by its current size, without the in-memory changes.
    FileBytes::copyRange(fd_, 0, static_cast<uint64_t>(status.st_size), fd, path_, path);
}

} // namespace tazek::Tool
