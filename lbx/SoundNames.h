// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Content.h"

#include <string>
#include <vector>

namespace tazek::Lbx {

class File;

// The names of SOUND.LBX's sounds: its entry 0 is a table of 20-byte records, each up to 8 ASCII
// characters padded with zero bytes, and record i names entry i + 1. The table may hold more
// records than the archive has sounds.
class SoundNames
{
public:
    static constexpr unsigned int RECORD_SIZE = 20;

    // Whether the archive at `path` is the one whose entry 0 names its sounds (by its file name).
    static bool namedArchive(const std::string& path);
    // Whether `entry`, entry `index` of the archive at `path`, is that table.
    static bool isTable(const std::string& path, unsigned int index, const Content& entry);
    // Every record of a table, in order, a record's text up to its first zero byte.
    static std::vector<std::string> records(const char* data, unsigned int size);

    SoundNames() = default;
    // The names of `file`'s table; none for another archive.
    explicit SoundNames(File& file);
    // The names of `table`, entry 0 of the archive at `path`; none when it is not the table.
    SoundNames(const std::string& path, const Content& table);

    // The name of entry `index`, or "" when it has none.
    std::string of(unsigned int index) const;
    // That name made safe as a file name on every system (letters, digits and '-' kept, every other
    // byte '_'), or "" when it has none or nothing of it is left.
    std::string fileName(unsigned int index) const;
    const std::vector<std::string>& records() const { return records_; }
    // The info of entry `index` (as Content::contentInfo gives it) with the entry's name in front,
    // and the table described as one.
    std::string contentInfo(unsigned int index, const Content& entry) const;
    // The description line of entry `index` (as Content::info gives it) with that info.
    std::string info(unsigned int index, const Content& entry) const;

private:
    std::vector<std::string> records_;
    bool table_ = false;
};

} // namespace tazek::Lbx
