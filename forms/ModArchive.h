// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace tazek::Tool {

// An archive as raw bytes: its header area and its entries, untyped. A mod rewrites only the
// count and the offsets, so every other header byte (padding, a tag) comes back as it was.
class ModArchive
{
public:
    // Throws, naming the path, for a file that is no archive.
    static ModArchive read(const std::string& path);

    std::vector<std::string> entries;

    const std::string& header() const { return header_; }
    // Puts back the header bytes of `earlier` beyond this archive's offsets; a revert that takes
    // added entries away gives the padding they covered back.
    void restoreHeader(const std::string& earlier);
    uint64_t size() const;
    std::string bytes() const;

private:
    std::string header_;
};

} // namespace tazek::Tool
