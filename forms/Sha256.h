// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

namespace tazek::Tool {

// SHA-256 as lowercase hexadecimal. Checking a mod or an export is mostly hashing, and nettle
// uses the processor's SHA instructions, several times faster than Qt's own digest.
class Sha256
{
public:
    static std::string hex(const void* data, size_t size);
    static std::string hex(const std::string& bytes);
    // The file at `path`, read in pieces so that a large one costs no memory; empty when it
    // cannot be read.
    static std::string ofFile(const std::string& path);
};

} // namespace tazek::Tool
