// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tazek::Fuzz {

// A temporary file holding the input, for the readers that take a path; removed again at once.
class ScratchFile
{
public:
    // mkstemp overwrites the XXXXXX in path_ in place, so path_ then names the created file. An
    // unset or empty TMPDIR falls back to /tmp.
    ScratchFile(const uint8_t* data, size_t size)
    {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder && *folder ? folder : "/tmp") + "/tazek-fuzz-XXXXXX";
        int fd = mkstemp(path_.data());
        if (fd < 0)
            throw std::logic_error("cannot create a scratch file in " + path_);
        bool written = writeAll(fd, data, size);
        ::close(fd);
        // The destructor does not run when the constructor throws, so a failed write unlinks the
        // file here. logic_error is used so that attempt does not swallow it.
        if (!written) {
            unlink(path_.c_str());
            throw std::logic_error("cannot fill the scratch file " + path_);
        }
    }
    ~ScratchFile() { unlink(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& path() const { return path_; }

private:
    // write may store fewer bytes than asked for, so it loops. A zero or negative result stops the
    // loop with failure.
    static bool writeAll(int fd, const uint8_t* data, size_t size)
    {
        while (size > 0) {
            ssize_t done = ::write(fd, data, size);
            if (done <= 0)
                return false;
            data += done;
            size -= static_cast<size_t>(done);
        }
        return true;
    }

    std::string path_;
};

} // namespace tazek::Fuzz
