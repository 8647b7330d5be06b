// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/ModArchive.h"

#include "lbx/File.h"
#include "lbx/InputFile.h"

#include <stdexcept>

namespace tazek::Tool {

namespace {

void put(std::string& bytes, size_t at, uint32_t value, unsigned int width)
{
    for (unsigned int k = 0; k < width; ++k)
        bytes[at + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

// Where the offset table ends in an archive of `count` entries.
size_t tableEnd(size_t count)
{
    return 8 + 4 * (count + 1);
}

} // namespace

ModArchive ModArchive::read(const std::string& path)
{
    std::vector<unsigned int> offsets;
    std::string error;
    if (!Lbx::File::header(path, &error, &offsets, nullptr))
        throw std::runtime_error(error);
    Lbx::InputFile file(path);
    if (!file.isOpen() || file.size() != offsets.back())
        throw std::runtime_error("'" + path + "' changed while it was read");
    ModArchive archive;
    archive.header_.resize(Lbx::File::HEADER_SIZE);
    file.read(0, archive.header_.data(), archive.header_.size());
    std::vector<Lbx::InputFile::Span> spans;
    archive.entries.resize(offsets.size() - 1);
    for (size_t i = 0; i + 1 < offsets.size(); ++i) {
        archive.entries[i].resize(offsets[i + 1] - offsets[i]);
        spans.push_back({archive.entries[i].data(), archive.entries[i].size()});
    }
    file.read(offsets[0], spans);
    return archive;
}

void ModArchive::restoreHeader(const std::string& earlier)
{
    const size_t from = tableEnd(entries.size());
    if (earlier.size() == header_.size() && from < header_.size())
        header_.replace(from, std::string::npos, earlier, from, std::string::npos);
}

uint64_t ModArchive::size() const
{
    uint64_t size = header_.size();
    for (const std::string& entry : entries)
        size += entry.size();
    return size;
}

std::string ModArchive::bytes() const
{
    if (entries.size() > Lbx::File::MAX_ENTRIES)
        throw std::runtime_error("lbx files cannot contain more than " + std::to_string(Lbx::File::MAX_ENTRIES) +
                                 " files");
    if (size() > UINT32_MAX)
        throw std::runtime_error("lbx files cannot be larger than " + std::to_string(UINT32_MAX) + " bytes");
    std::string bytes = header_;
    put(bytes, 0, static_cast<uint32_t>(entries.size()), 2);
    uint32_t offset = Lbx::File::HEADER_SIZE;
    put(bytes, 8, offset, 4);
    for (size_t i = 0; i < entries.size(); ++i) {
        offset += static_cast<uint32_t>(entries[i].size());
        put(bytes, 8 + 4 * (i + 1), offset, 4);
    }
    bytes.reserve(size());
    for (const std::string& entry : entries)
        bytes += entry;
    return bytes;
}

} // namespace tazek::Tool
