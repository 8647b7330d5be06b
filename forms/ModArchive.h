// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tazek::Tool {

// An archive as raw bytes: its header area and its entries, untyped. An entry is read only when it
// is asked for, and a written archive takes its unchanged entries straight from the file, so a mod
// of a few entries of a large archive costs little more than copying the file. Only the count and
// the offsets of the header change: its other bytes (padding, a tag) come back as they were.
class ModArchive
{
public:
    // Throws, naming the path, for a file that is no archive.
    explicit ModArchive(const std::string& path);
    ~ModArchive();
    ModArchive(ModArchive&& other) noexcept;
    ModArchive(const ModArchive&) = delete;
    ModArchive& operator=(const ModArchive&) = delete;
    ModArchive& operator=(ModArchive&&) = delete;

    size_t count() const { return slots_.size(); }
    // Entry `index` (below count()), read from the file on first use.
    const std::string& entry(size_t index);
    void set(size_t index, std::string bytes);
    void append(std::string bytes);
    void truncate(size_t count);

    const std::string& header() const { return header_; }
    // Puts back the header bytes of `earlier` beyond this archive's offsets; a revert that takes
    // added entries away gives the padding they covered back.
    void restoreHeader(const std::string& earlier);
    uint64_t size() const;
    // The whole archive to the file `fd`; throws, naming `path`, when it cannot be written.
    void write(int fd, const std::string& path) const;
    // The file it was read from, byte for byte, to `fd`, whatever was set since.
    void copy(int fd, const std::string& path) const;

private:
    struct Slot
    {
        uint64_t offset = 0; // in the file, while the entry is unchanged
        uint64_t size = 0;
        bool loaded = false;
        bool changed = false;
        std::string bytes;
    };
    std::string headerBytes() const;

    std::string path_;
    int fd_ = -1;
    std::string header_;
    std::vector<Slot> slots_;
};

} // namespace tazek::Tool
