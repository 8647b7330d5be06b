// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/FileBytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tazek::Tool {

// Reads errno, so it must be called right after the failing call, before anything else can change
// errno.
std::string FileBytes::systemError(const std::string& what, const std::string& path)
{
    return "could not " + what + " '" + path + "' (" + std::strerror(errno) + ")";
}

void FileBytes::readAt(int fd, uint64_t offset, char* data, size_t size, const std::string& path)
{
    // pread may return fewer bytes than asked, so it loops; 0 means the end of the file came
    // before `size` bytes.
    for (size_t done = 0; done < size;) {
        const ssize_t got = ::pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0)
            throw std::runtime_error(systemError("read", path));
        if (got == 0)
            throw std::runtime_error("could not read '" + path + "', it is shorter than before");
        done += static_cast<size_t>(got);
    }
}

void FileBytes::writeAll(int fd, const char* data, size_t size, const std::string& path)
{
    for (size_t done = 0; done < size;) {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        // A return of 0 is treated as a failure, so the loop cannot spin without progress.
        if (wrote <= 0)
            throw std::runtime_error(systemError("write to", path));
        done += static_cast<size_t>(wrote);
    }
}

void FileBytes::writeAt(int fd, uint64_t offset, const char* data, size_t size, const std::string& path)
{
    for (size_t done = 0; done < size;) {
        // Unlike writeAll, this leaves the descriptor's file position where it was.
        const ssize_t wrote = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (wrote <= 0)
            throw std::runtime_error(systemError("write to", path));
        done += static_cast<size_t>(wrote);
    }
}

void FileBytes::copyRange(int from, uint64_t offset, uint64_t size, int to, const std::string& source,
                          const std::string& path)
{
    off_t at = static_cast<off_t>(offset);
    while (size > 0) {
        // The kernel copy advances `at` and stops at its first 0 or error. Whatever is left goes
        // on from `at` through memory, in steps of at most 1 MiB: 3 MiB left means three 1 MiB
        // steps.
        const ssize_t copied = ::copy_file_range(from, &at, to, nullptr, size, 0);
        if (copied <= 0)
            break;
        size -= static_cast<uint64_t>(copied);
    }
    // Where the kernel cannot copy between these files, through memory.
    std::vector<char> buffer(size > 0 ? std::min<uint64_t>(size, 1 << 20) : 0);
    while (size > 0) {
        const size_t step = static_cast<size_t>(std::min<uint64_t>(size, buffer.size()));
        readAt(from, static_cast<uint64_t>(at), buffer.data(), step, source);
        writeAll(to, buffer.data(), step, path);
        at += static_cast<off_t>(step);
        size -= step;
    }
}

void FileBytes::write(const std::string& path, const std::function<void(int, const std::string&)>& writer)
{
    // The mode 0666 is reduced by the process umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw std::runtime_error(systemError("write to", path));
    try {
        // If the writer throws, the descriptor is closed and the exception is rethrown. A failing
        // close afterwards is reported, because it can carry a delayed write error.
        writer(fd, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0)
        throw std::runtime_error(systemError("write to", path));
}

} // namespace tazek::Tool
