// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tazek::Tool {

// Whole reads, writes and copies on file descriptors; each failure throws, naming the path.
class FileBytes
{
public:
    // "could not <what> '<path>' (<the system's reason>)", for the system call that just failed.
    static std::string systemError(const std::string& what, const std::string& path);
    static void readAt(int fd, uint64_t offset, char* data, size_t size, const std::string& path);
    static void writeAll(int fd, const char* data, size_t size, const std::string& path);
    static void writeAt(int fd, uint64_t offset, const char* data, size_t size, const std::string& path);
    // `size` bytes of `from` at `offset` to the end of `to`, inside the kernel where it can.
    static void copyRange(int from, uint64_t offset, uint64_t size, int to, const std::string& source,
                          const std::string& path);
    // Creates or truncates the file `path`, with the mode of any new file, and hands it to `writer`.
    // No safe writer of its own: for files under names that only a later rename makes visible.
    static void write(const std::string& path, const std::function<void(int, const std::string&)>& writer);
};

} // namespace tazek::Tool
