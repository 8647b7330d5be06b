// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

typedef struct zip zip_t;

namespace tazek::Tool {

// The zip container of a mod, read as untrusted input: a member is read only when its declared
// size is within the limit and within a ratio of its compressed size, and only up to that size.
class ModZip
{
public:
    // Deflate cannot pack more than about 1032 bytes into one; a member that claims more lies.
    static constexpr uint64_t MAX_RATIO = 1100;

    struct Member
    {
        std::string name;
        std::string bytes;
        // Compressed data gains nothing from deflate.
        bool compress = true;
    };
    // A zip of `members` in their order.
    static std::string pack(const std::vector<Member>& members);

    // Throws, naming `path`, when it is no zip.
    explicit ModZip(const std::string& path);
    ~ModZip();
    ModZip(const ModZip&) = delete;
    ModZip& operator=(const ModZip&) = delete;

    // The first member's name.
    std::string first() const;
    bool has(const std::string& name) const;
    // The bytes of member `name`; throws when it is missing, declares more than `limit` bytes,
    // inflates past its declared size or ratio, or fails its checksum.
    std::string read(const std::string& name, uint64_t limit) const;

private:
    std::string path_;
    zip_t* zip_ = nullptr;
};

} // namespace tazek::Tool
