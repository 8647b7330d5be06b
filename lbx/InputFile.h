// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tazek::Lbx {

// A regular file opened for reading. Reads either deliver every byte asked for or throw, so
// a file that shrinks between validation and reading is reported instead of read as garbage.
class InputFile
{
public:
    // Directories, devices, pipes and unreadable paths leave the file closed; none of them is
    // opened in a way that could block or touch a device.
    explicit InputFile(std::string path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    uint64_t size() const { return size_; }
    // Why the file is closed: "not a regular file", "no such file or directory", ...
    const std::string& reason() const { return reason_; }
    // The reason as " (not a regular file)" to append to a message that names the path, or ""
    // for a file that does not exist, which the message says already.
    const std::string& cause() const { return cause_; }
    void read(uint64_t offset, char* data, size_t size) const;

    struct Span
    {
        char* data;
        size_t size;
    };
    // Fills `spans` in order with the bytes from `offset` on, in as few system calls as it can:
    // one read for a whole archive costs far less than one for each of its entries.
    void read(uint64_t offset, const std::vector<Span>& spans) const;

private:
    // `error` is errno, or 0 for a file that is not a regular one.
    void fail(int error);

    std::string path_;
    std::string reason_;
    std::string cause_;
    int fd_ = -1;
    uint64_t size_ = 0;
};

} // namespace tazek::Lbx
