#include "lbx/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <stdexcept>

namespace tazek::Lbx {

InputFile::InputFile(std::string path) : path_(std::move(path))
{
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(info.st_size);
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void InputFile::read(uint64_t offset, char* data, size_t size) const
{
    while (size > 0) {
        ssize_t got = pread(fd_, data, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw std::runtime_error("could not read '" + path_ + "'");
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
        if (span.size > 0)
            parts.push_back({span.data, span.size});
    }
    for (size_t first = 0; first < parts.size();) {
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
