// SPDX-License-Identifier: GPL-3.0-or-later
#include "lbx/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace tazek::Lbx {

// Looked at before it is opened, so that a device is never opened; opened without blocking, so
// that a pipe swapped in meanwhile cannot hang the program; and looked at again once open.
InputFile::InputFile(std::string path) : path_(std::move(path))
{
    struct stat info;
    if (stat(path_.c_str(), &info) != 0) {
        fail(errno);
        return;
    }
    // A directory, device, pipe or socket fails here with error 0, before any open, so fail
    // records "not a regular file".
    if (!S_ISREG(info.st_mode)) {
        fail(0);
        return;
    }
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        fail(errno);
        return;
    }
    // The second check covers the file actually opened, since the path may have been replaced
    // after stat; on failure the descriptor is closed and fd_ is not set.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        fail(0);
        ::close(fd);
        return;
    }
    fd_ = fd;
    // The size comes from the opened file, so reads are bounded by what it held at open time.
    size_ = static_cast<uint64_t>(info.st_size);
}

void InputFile::fail(int error)
{
    reason_ = error == 0 ? "not a regular file" : std::strerror(error);
    // Lowercases the first letter of the message so that it can follow other words.
    reason_[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason_[0])));
    // A missing file leaves cause_ unset; any other failure keeps its reason in parentheses.
    if (error != ENOENT)
        cause_ = " (" + reason_ + ")";
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void InputFile::read(uint64_t offset, char* data, size_t size) const
{
    while (size > 0) {
        // pread may return fewer bytes than asked, so the loop goes on from where it stopped, and
        // an interrupted call is retried.
        ssize_t got = pread(fd_, data, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw std::runtime_error("could not read '" + path_ + "'");
        // Zero means end of file before all bytes arrived, so the file shrank after it was opened.
        if (got == 0)
            throw std::runtime_error("'" + path_ + "' changed while it was read");
        data += got;
        size -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
}

void InputFile::read(uint64_t offset, const std::vector<Span>& spans) const
{
    std::vector<iovec> parts;
    for (const Span& span : spans) {
        // Empty spans are dropped, because a call left with only empty parts would return 0 and be
        // taken as a shrunken file.
        if (span.size > 0)
            parts.push_back({span.data, span.size});
    }
    for (size_t first = 0; first < parts.size();) {
        // Each call passes at most IOV_MAX parts.
        const int count = static_cast<int>(std::min<size_t>(parts.size() - first, IOV_MAX));
        ssize_t got = preadv(fd_, &parts[first], count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw std::runtime_error("could not read '" + path_ + "'");
        if (got == 0)
            throw std::runtime_error("'" + path_ + "' changed while it was read");
        offset += static_cast<uint64_t>(got);
        // Skip what is filled; a part filled halfway goes on where it stopped.
        for (auto done = static_cast<size_t>(got); done > 0;) {
            // For example, with parts of 4 and 8 bytes and 6 bytes read, the first part is done
            // and the second advances by 2, leaving 6.
            const size_t step = std::min(done, parts[first].iov_len);
            parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + step;
            parts[first].iov_len -= step;
            done -= step;
            if (parts[first].iov_len == 0)
                ++first;
        }
    }
}

} // namespace tazek::Lbx
