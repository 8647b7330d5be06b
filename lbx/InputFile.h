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
    // Directories, devices and unreadable paths leave the file closed.
    explicit InputFile(std::string path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    uint64_t size() const { return size_; }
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
    std::string path_;
    int fd_ = -1;
    uint64_t size_ = 0;
};

} // namespace tazek::Lbx
